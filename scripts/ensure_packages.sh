#!/usr/bin/env bash
# Installs, with apt-get, whichever of the named Debian packages are missing.
# Usage: scripts/ensure_packages.sh [--no-service-start] PACKAGE...
#   --no-service-start  keeps the packages' install scripts from starting their
#                       services (sshd, MariaDB, munge, ...): the tests start their
#                       own, on their own ports, and stop them by pid.
set -euo pipefail

no_service_start=false
if [[ ${1:-} == --no-service-start ]]; then
    no_service_start=true
    shift
fi

missing=()
for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
    as_root=(sudo)
fi
# invoke-rc.d asks this file whether it may start a service; 101 says no. Only a file
# added here is removed again.
policy=/usr/sbin/policy-rc.d
added_policy=false
if $no_service_start && [[ ! -e $policy ]]; then
    printf '#!/bin/sh\nexit 101\n' | "${as_root[@]}" tee "$policy" >/dev/null
    "${as_root[@]}" chmod 755 "$policy"
    added_policy=true
    trap '"${as_root[@]}" rm -f "$policy"' EXIT
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
if $added_policy; then
    "${as_root[@]}" rm -f "$policy"
    trap - EXIT
fi
