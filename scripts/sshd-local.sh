#!/usr/bin/env bash
# sshd-local.sh - a throw-away OpenSSH server on 127.0.0.1 for the tests that reach
# the Slurm cluster over SSH: its own port, host key and client key in one folder,
# root login by key only, no PAM, no systemd. Stopped by its pid.
#
# Usage:
#   sshd-local.sh start DIR [BANNER]
#                             make DIR (keys, sshd_config, ssh_config), start sshd on a
#                             free port and wait until it accepts connections; with
#                             BANNER, a file every session prints on its standard
#                             output before the command runs, as a login node's chatty
#                             start-up files do (rsync then fails there, as it does on
#                             such a node)
#   sshd-local.sh stop DIR    stop the sshd started in DIR (by the pid in DIR/sshd.pid)
#
# What DIR holds afterwards:
#   port             the port sshd listens on (127.0.0.1 only)
#   ssh_config       for clients: ssh -F DIR/ssh_config -p PORT root@127.0.0.1
#                    (the throw-away key, known hosts kept in DIR)
#   client_key       the key sshd accepts for root; stranger_key, one it refuses
#   sshd.pid         the pid of sshd;   sshd.log   its log
#   login-shell      with BANNER: the sessions' command (ForceCommand), which prints
#                    it and runs the command the client gave
# Sessions get SLURM_CONF as it was when sshd started (sshd_config SetEnv), as a
# login node of a cluster has its configuration.
# Outside DIR: /run/sshd, the empty folder Debian's sshd needs, is made if missing.
set -euo pipefail

say() { echo "[sshd-local] $*"; }
die() { echo "[sshd-local] ERROR: $*" >&2; exit 1; }

[ "$(id -u)" = 0 ] || die "must run as root (the tests log in as root)"
usage() { sed -n '2,26p' "$0"; exit 2; }
[ $# = 2 ] || { [ $# = 3 ] && [ "$1" = start ]; } || usage
dir=$2
banner=${3:-}

alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

do_start() {
    command -v ssh-keygen >/dev/null && [ -x /usr/sbin/sshd ] ||
        die "openssh-server and openssh-client are needed"
    if [ -n "$banner" ]; then
        [ -f "$banner" ] || die "no banner file $banner"
        banner=$(cd "$(dirname "$banner")" && pwd)/$(basename "$banner")
    fi
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    if [ -f "$dir/sshd.pid" ] && alive "$(cat "$dir/sshd.pid")"; then
        die "already running in $dir (pid $(cat "$dir/sshd.pid"))"
    fi
    chmod 700 "$dir"
    rm -f "$dir"/{host_key,client_key,stranger_key}{,.pub} "$dir/known_hosts"
    ssh-keygen -q -t ed25519 -N '' -C tovalin-test-host -f "$dir/host_key"
    ssh-keygen -q -t ed25519 -N '' -C tovalin-test-client -f "$dir/client_key"
    ssh-keygen -q -t ed25519 -N '' -C tovalin-test-stranger -f "$dir/stranger_key"
    cp "$dir/client_key.pub" "$dir/authorized_keys"
    : > "$dir/known_hosts"
    mkdir -p /run/sshd

    local port pid attempt
    for attempt in $(seq 1 20); do
        port=$((20000 + RANDOM % 40000))
        listening "$port" && continue
        cat > "$dir/sshd_config" <<CONF
ListenAddress 127.0.0.1:$port
HostKey $dir/host_key
PidFile none
AuthorizedKeysFile $dir/authorized_keys
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
# the keys live under /tmp, which others may write to
StrictModes no
PrintMotd no
PrintLastLog no
X11Forwarding no
AllowTcpForwarding no
AllowAgentForwarding no
LogLevel INFO
CONF
        if [ -n "${SLURM_CONF:-}" ]; then
            echo "SetEnv SLURM_CONF=$SLURM_CONF" >> "$dir/sshd_config"
        fi
        if [ -n "$banner" ]; then
            printf '#!/bin/bash\ncat %q\nexec /bin/bash -c "$SSH_ORIGINAL_COMMAND"\n' \
                "$banner" > "$dir/login-shell"
            chmod 755 "$dir/login-shell"
            # sshd hands the line to the user's shell.
            printf 'ForceCommand %q\n' "$dir/login-shell" >> "$dir/sshd_config"
        fi
        /usr/sbin/sshd -t -f "$dir/sshd_config" || die "sshd rejects $dir/sshd_config"
        /usr/sbin/sshd -D -e -f "$dir/sshd_config" >> "$dir/sshd.log" 2>&1 < /dev/null &
        pid=$!
        for _ in $(seq 1 100); do
            listening "$port" && break
            alive "$pid" || break
            sleep 0.05
        done
        if alive "$pid" && listening "$port"; then
            echo "$pid" > "$dir/sshd.pid"
            echo "$port" > "$dir/port"
            cat > "$dir/ssh_config" <<CONF
Host *
    Port $port
    User root
    IdentityFile $dir/client_key
    IdentitiesOnly yes
    UserKnownHostsFile $dir/known_hosts
    GlobalKnownHostsFile /dev/null
CONF
            say "sshd pid $pid on 127.0.0.1:$port; clients: ssh -F $dir/ssh_config 127.0.0.1"
            return 0
        fi
        alive "$pid" && kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null || true
    done
    tail -n 20 "$dir/sshd.log" >&2 || true
    die "sshd did not start"
}

do_stop() {
    [ -f "$dir/sshd.pid" ] || return 0
    local pid; pid=$(cat "$dir/sshd.pid")
    if alive "$pid"; then
        kill -TERM "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do alive "$pid" || break; sleep 0.1; done
        alive "$pid" && kill -KILL "$pid" 2>/dev/null || true
        say "stopped sshd (pid $pid)"
    fi
    rm -f "$dir/sshd.pid"
}

case "$1" in
    start) do_start ;;
    stop) do_stop ;;
    *) usage ;;
esac
