#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and runs every test.
# Exits non-zero when any step or test fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$root/scripts/packages.sh"

"$root/scripts/ensure_packages.sh" "${program_packages[@]}" "${test_packages[@]}"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "$(nproc)"
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
