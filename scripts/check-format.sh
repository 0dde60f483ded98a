#!/usr/bin/env bash
# Checks that every C++ file under src/, tests/, bench/ and fuzz/ is formatted as the
# checked-in .clang-format says (clang-format 14, Debian's), prints the files that are
# not and exits non-zero if there is any. ./test.sh runs it first.
#
#   scripts/check-format.sh        check
#   scripts/check-format.sh --fix  reformat those same files in place (clang-format -i)
#
# The files are what git tracks there plus new files it does not ignore, so build
# folders never count; outside a git clone, every .cpp and .h in those folders.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

fix=false
case "${1:-}" in
"") ;;
--fix) fix=true ;;
*)
    echo "usage: scripts/check-format.sh [--fix]" >&2
    exit 2
    ;;
esac

folders=(src tests bench fuzz)
# Another major version formats some constructs differently; take 14 where it is.
clang_format=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z $clang_format ]]; then
    echo "clang-format is not installed (Debian: apt-get install clang-format)" >&2
    exit 1
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    pathspecs=()
    for folder in "${folders[@]}"; do
        pathspecs+=("$folder/*.cpp" "$folder/*.h")
    done
    # Deleted but not yet committed files are listed by --cached too; skip them.
    while IFS= read -r -d '' file; do
        [[ -f $file ]] && files+=("$file")
    done < <(git ls-files -z --cached --others --exclude-standard -- "${pathspecs[@]}" | sort -zu)
else
    while IFS= read -r -d '' file; do
        files+=("$file")
    done < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
fi

if $fix; then
    printf '%s\0' "${files[@]}" | xargs -0 "$clang_format" -i
    exit 0
fi

# One error line per misplaced piece, "file:line:column: error: ..."; one name per file.
status=0
report=$(printf '%s\0' "${files[@]}" |
    xargs -0 "$clang_format" --dry-run --Werror 2>&1 >/dev/null) || status=$?
misformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*\[-Wclang-format-violations\]$/\1/p' \
    <<<"$report" | uniq)
if [[ -n $misformatted ]]; then
    count=$(wc -l <<<"$misformatted")
    echo "Not formatted as .clang-format says ($count of ${#files[@]} files):" >&2
    sed 's/^/  /' <<<"$misformatted" >&2
    echo "Reformat them with: scripts/check-format.sh --fix   ($("$clang_format" --version))" >&2
    exit 1
fi
if [[ $status -ne 0 ]]; then
    # clang-format failed for another reason (a file it cannot read, a bad .clang-format).
    echo "$report" >&2
    echo "clang-format failed (exit status $status)" >&2
    exit 1
fi
echo "All ${#files[@]} C++ files are formatted as .clang-format says."
