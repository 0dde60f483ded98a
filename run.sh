#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/ and starts Tovalin.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$root/scripts/packages.sh"

"$root/scripts/ensure_packages.sh" "${program_packages[@]}"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target tovalin -j "$(nproc)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display is available to show the window; run it on a virtual one with: xvfb-run -a ./run.sh" >&2
    exit 1
fi
exec "$root/build/src/tovalin" "$@"
