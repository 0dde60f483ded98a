#!/usr/bin/env bash
# Installs what is missing, checks the format (scripts/check-format.sh), builds the
# program and its tests with warnings as errors and runs every test, three times over
# the same sources:
#   build/       the plain Release build: the whole suite, then, as root, the Slurm
#                tests (label "slurm") against a local cluster, once without and
#                once with accounting (scripts/slurm-local.sh, scripts/sshd-local.sh);
#   build-asan/  AddressSanitizer and UndefinedBehaviorSanitizer: the whole suite but
#                the Slurm tests;
#   build-tsan/  ThreadSanitizer: the job tests (watcher threads, queued signals, stop).
# After the plain build, clang-tidy looks over the files a change touches
# (scripts/check-tidy.sh). A misformatted file, a compiler warning, a clang-tidy finding,
# a failing test or a sanitizer report fails the run (non-zero exit).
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
as_root=false
if [[ $(id -u) -eq 0 ]]; then
    as_root=true
    "$root/scripts/ensure_packages.sh" --no-service-start "${cluster_test_packages[@]}"
fi
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

step() { printf '\n=== %s\n' "$*"; }

# The Slurm tests against a real single-node cluster, once without accounting (the
# ending comes from squeue and the job's files) and once with it (from sacct). The
# cluster and the sshd are stopped by their pids whatever happens.
sshd_folder=
stop_cluster() {
    if [[ -n $sshd_folder ]]; then
        "$root/scripts/sshd-local.sh" stop "$sshd_folder" || true
        rm -rf "$sshd_folder"
    fi
    "$root/scripts/slurm-local.sh" stop || true
}
slurm_tests() {
    if ! $as_root; then
        echo "The Slurm tests need root (the local cluster runs as root): they skip."
        (cd "$root/build" && ctest --output-on-failure -L slurm)
        return
    fi
    trap stop_cluster EXIT
    local accounting
    for accounting in 0 1; do
        echo "--- Slurm tests, accounting $([[ $accounting == 1 ]] && echo on || echo off)"
        SLURM_LOCAL_ACCT=$accounting "$root/scripts/slurm-local.sh" up
        eval "$("$root/scripts/slurm-local.sh" env)" # export SLURM_CONF=...
        sshd_folder=$(mktemp -d "${TMPDIR:-/tmp}/tovalin-sshd.XXXXXX")
        "$root/scripts/sshd-local.sh" start "$sshd_folder"
        # In parallel: each program waits on its own jobs most of the time. Not more at
        # once than the node has CPUs: a job queued behind the others' would outwait
        # the tests' limits.
        (cd "$root/build" &&
            TOVALIN_TEST_SSHD=$sshd_folder ctest --output-on-failure -j "$jobs" -L slurm)
        stop_cluster
        sshd_folder=
    done
    trap - EXIT
}

# A failed check names itself on the last line, whatever the tool printed above it.
check() {
    local what=$1
    shift
    "$@" || {
        echo "FAILED: $what" >&2
        exit 1
    }
}

step "format (scripts/check-format.sh)"
check "files not formatted as .clang-format says; scripts/check-format.sh --fix reformats them" \
    "$root/scripts/check-format.sh"

step "plain build (build/)"
# Warnings are errors in the test builds only (TOVALIN_WERROR); the compile commands are
# clang-tidy's.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DTOVALIN_WERROR=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
check "the plain build (compiler warnings are errors)" cmake --build "$root/build" -j "$jobs"

step "clang-tidy (scripts/check-tidy.sh, build/)"
check "clang-tidy findings (.clang-tidy)" "$root/scripts/check-tidy.sh" "$root/build"

step "plain suite (build/)"
(cd "$root/build" && ctest --output-on-failure -j "$jobs" -LE slurm)

step "Slurm tests against a local cluster (build/)"
slurm_tests
$plain_only && exit 0

# A sanitizer build with line tables for the reports: sanitized <folder>
# <sanitizers> <optimisation>. The address build is not optimised, which halves its
# compile time; ThreadSanitizer wants -O1 to run at a fair speed.
sanitized() {
    local folder=$1 sanitizers=$2 optimisation=$3
    cmake -S "$root" -B "$root/$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVALIN_WERROR=ON \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$optimisation -g1" "-DTOVALIN_SANITIZE=$sanitizers" \
        >/dev/null
}

step "AddressSanitizer and UndefinedBehaviorSanitizer build and suite (build-asan/)"
sanitized build-asan address,undefined -O0
check "the AddressSanitizer build (compiler warnings are errors)" \
    cmake --build "$root/build-asan" -j "$jobs"
(cd "$root/build-asan" &&
    ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$jobs" -LE slurm)

step "ThreadSanitizer build and job tests (build-tsan/)"
sanitized build-tsan thread -O1
check "the ThreadSanitizer build (compiler warnings are errors)" \
    cmake --build "$root/build-tsan" -j "$jobs" --target job_tests
(cd "$root/build-tsan" &&
    TSAN_OPTIONS="halt_on_error=1:suppressions=$root/tests/sanitizers/tsan.supp" \
    ctest --output-on-failure -j "$jobs" -L jobs)
