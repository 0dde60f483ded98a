#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests and runs every test,
# three times over the same sources:
#   build/       the plain Release build: the whole suite;
#   build-asan/  AddressSanitizer and UndefinedBehaviorSanitizer: the whole suite;
#   build-tsan/  ThreadSanitizer: the job tests (watcher threads, queued signals, stop).
# Any failing test or sanitizer report fails the run (non-zero exit).
#
#   ./test.sh          everything
#   ./test.sh --plain  the plain build and suite only (a few minutes less)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$root/scripts/packages.sh"

plain_only=false
case "${1:-}" in
"") ;;
--plain) plain_only=true ;;
*)
    echo "usage: ./test.sh [--plain]" >&2
    exit 2
    ;;
esac

"$root/scripts/ensure_packages.sh" "${program_packages[@]}" "${test_packages[@]}"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

step() { printf '\n=== %s\n' "$*"; }

step "plain build and suite (build/)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "$jobs"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")
$plain_only && exit 0

# A sanitizer build with line tables for the reports: sanitized <folder>
# <sanitizers> <optimisation>. The address build is not optimised, which halves its
# compile time; ThreadSanitizer wants -O1 to run at a fair speed.
sanitized() {
    local folder=$1 sanitizers=$2 optimisation=$3
    cmake -S "$root" -B "$root/$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$optimisation -g1" "-DTOVALIN_SANITIZE=$sanitizers" \
        >/dev/null
}

step "AddressSanitizer and UndefinedBehaviorSanitizer build and suite (build-asan/)"
sanitized build-asan address,undefined -O0
cmake --build "$root/build-asan" -j "$jobs"
(cd "$root/build-asan" &&
    ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$jobs")

step "ThreadSanitizer build and job tests (build-tsan/)"
sanitized build-tsan thread -O1
cmake --build "$root/build-tsan" -j "$jobs" --target job_tests
(cd "$root/build-tsan" &&
    TSAN_OPTIONS="halt_on_error=1:suppressions=$root/tests/sanitizers/tsan.supp" \
    ctest --output-on-failure -j "$jobs" -L jobs)
