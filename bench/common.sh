# What the benchmark scripts share; sourced, not run (its name has a dot, so
# bench/run does not take it for a benchmark).
#
#   source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
#   bench_init NAME        log/die prefixed with NAME, a temporary folder $tmp,
#                          and an exit trap that ends $helper_pid and the Xvfb
#                          started here, then removes $tmp
#   bench_tools CMD=PKG..  installs the Debian package of each missing command
#   bench_build TARGET..   configures BUILD_DIR (Release) when needed, builds
#   bench_display          starts an Xvfb (installing it first when missing)
#                          when there is no $DISPLAY; Qt on xcb
#   bench_print ROWS       raw rows under bench/run, else a table
# shellcheck shell=bash

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_root=$(cd "$bench_dir/.." && pwd)
build_dir=${BUILD_DIR:-$repo_root/build}

bench_init() {
    bench_name=$1
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/tovalin-bench-$bench_name.XXXXXX")
    xvfb_pid=
    helper_pid=
    trap bench_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

log() { printf '%s: %s\n' "$bench_name" "$*" >&2; }
die() { log "$*"; exit 1; }

bench_end() {
    local pid=$1
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
}

bench_cleanup() {
    local status=$?
    trap - EXIT INT TERM
    bench_end "$helper_pid"
    bench_end "$xvfb_pid"
    rm -rf "$tmp"
    exit "$status"
}

bench_tools() {
    local pair missing=()
    for pair in "$@"; do
        command -v "${pair%%=*}" >/dev/null || missing+=("${pair#*=}")
    done
    ((${#missing[@]})) || return 0
    log "installing ${missing[*]}"
    [[ $(id -u) -eq 0 ]] || die "need root to install ${missing[*]} (or install them first)"
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get install -y -qq "${missing[@]}" >"$tmp/apt.log" 2>&1; then
        apt-get update -qq >>"$tmp/apt.log" 2>&1 || true
        apt-get install -y -qq "${missing[@]}" >>"$tmp/apt.log" 2>&1 ||
            { cat "$tmp/apt.log" >&2; die "could not install ${missing[*]}"; }
    fi
}

bench_build() {
    if [[ ! -f $build_dir/CMakeCache.txt ]]; then
        log "configuring $build_dir (Release)"
        cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >"$tmp/configure.log" 2>&1 ||
            { cat "$tmp/configure.log" >&2; die "cmake configure failed"; }
    fi
    local build_type
    build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
    [[ $build_type == Release ]] ||
        log "warning: $build_dir is a '${build_type:-default}' build, not Release; numbers are not comparable"
    log "building $* in $build_dir"
    cmake --build "$build_dir" -j2 --target "$@" >"$tmp/build.log" 2>&1 ||
        { tail -n 40 "$tmp/build.log" >&2; die "build failed"; }
}

bench_display() {
    if [[ -z ${DISPLAY:-} ]]; then
        bench_tools Xvfb=xvfb
        # -displayfd: Xvfb picks a free display and writes its number once it
        # accepts connections.
        Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp \
            3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 200); do
            [[ -s $tmp/display ]] && break
            kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; die "Xvfb did not start"; }
            sleep 0.05
        done
        [[ -s $tmp/display ]] || die "Xvfb did not report a display"
        DISPLAY=":$(head -n1 "$tmp/display")"
        export DISPLAY
        log "started Xvfb on $DISPLAY"
    fi
    # Make sure the programs talk to the X server, and keep Qt from complaining
    # about a missing runtime directory.
    export QT_QPA_PLATFORM=xcb
    mkdir -m 700 "$tmp/runtime"
    export XDG_RUNTIME_DIR=$tmp/runtime
}

bench_print() {
    if [[ -n ${BENCH_ROWS:-} ]]; then
        printf '%s\n' "$1"
        return
    fi
    local table
    table=$(printf 'figure\tthis program\tbaseline\tratio\ttarget\tmet\n%s\n' "$1")
    if command -v column >/dev/null; then
        printf '%s\n' "$table" | column -t -s $'\t'
    else
        printf '%s\n' "$table" | tr '\t' '|'
    fi
}
