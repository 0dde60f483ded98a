#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ with clang and runs one of them.
#
#   fuzz/run.sh <fuzz_structure_read|fuzz_builders|fuzz_result_readers> [seconds, default 60]
#
# The run starts from the committed corpus fuzz/corpus/<target>/ and writes what it
# finds to build-fuzz/corpus-new/<target>/; afterwards both are merged (-merge=1)
# into a minimal set that replaces the committed corpus (the seed-* files are
# always kept). Crashes, leaks and
# timeouts are written to build-fuzz/artifacts/<target>/, the logs to
# build-fuzz/logs/<target>/. Extra libFuzzer options can be given in
# FUZZ_FLAGS (e.g. FUZZ_FLAGS="-close_fd_mask=2" to silence Open Babel).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=${1:?usage: fuzz/run.sh <fuzz_structure_read|fuzz_builders|fuzz_result_readers> [seconds]}
seconds=${2:-60}
build="$root/build-fuzz"

CC=/usr/bin/clang CXX=/usr/bin/clang++ \
    cmake -S "$root" -B "$build" -DTOVALIN_FUZZ=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "$target" -j "$(nproc)"

corpus="$root/fuzz/corpus/$target"
scratch="$build/corpus-new/$target"
artifacts="$build/artifacts/$target"
logs="$build/logs/$target"
mkdir -p "$corpus" "$scratch" "$artifacts" "$logs"
log="$logs/fuzz.log"

export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Open Babel writes a warning to standard error for nearly every input: its
# standard error is closed (libFuzzer keeps its own reports on a copy).
quiet=()
[[ $target == fuzz_structure_read ]] && quiet=(-close_fd_mask=2)
# Open Babel's branches are invisible to libFuzzer: keep the whole structure files
# it is seeded with as starting points for mutation.
keep=()
[[ $target == fuzz_structure_read ]] && keep=(-keep_seed=1)

# With -jobs libFuzzer writes the run's output to fuzz-0.log in the current folder.
# It exits non-zero on a finding; the merge still runs so nothing is lost.
status=0
rm -f "$logs/fuzz-0.log"
(cd "$logs" && "$build/fuzz/$target" "$scratch" "$corpus" \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -workers=1 -jobs=1 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "${quiet[@]}" "${keep[@]}" ${FUZZ_FLAGS:-}) || status=$?
mv "$logs/fuzz-0.log" "$log"
grep -E '^(#[0-9]+.*DONE|stat::|==[0-9]+==ERROR|SUMMARY)' "$log" || true

merged="$build/corpus-merged/$target"
rm -rf "$merged"
mkdir -p "$merged"
"$build/fuzz/$target" -merge=1 -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    "${quiet[@]}" ${FUZZ_FLAGS:-} "$merged" "$corpus" "$scratch" >"$logs/merge.log" 2>&1
# The seed-* files stay whatever the merge thinks of them: Open Babel's branches
# are invisible to it, and the seeds are the realistic structure files.
for seed in "$corpus"/seed-*; do
    [[ -e $seed ]] && cp "$seed" "$merged/"
done
rm -rf "$corpus"
mv "$merged" "$corpus"
echo "corpus: $(ls "$corpus" | wc -l) files, $(du -sh "$corpus" | cut -f1) in $corpus"
exit "$status"
