#!/usr/bin/env bash
# Runs clang-tidy with the checked-in .clang-tidy over the C++ files of src/ and tests/
# that a change touches, with the compile commands of a built build folder (configured
# with CMAKE_EXPORT_COMPILE_COMMANDS=ON; built, so that moc's files exist). Any finding
# fails (exit 1). ./test.sh runs it after the plain build.
#
#   scripts/check-tidy.sh [--all] [BUILD_FOLDER]     (default: build/)
#
# Which files: all of src/ and tests/ take about 9 minutes of two cores, too long for
# every run of ./test.sh, so only the files a change touches are looked at:
#   - .ci/lint-base holds the id of a commit at which every file passed;
#   - the files looked at are the .cpp files under src/ and tests/ that differ between
#     the merge base of HEAD and that commit and the working tree (committed, staged,
#     unstaged or new), and for a changed header the .cpp files that include it, directly
#     or through other headers of the project;
#   - every file, when that commit is not in the clone's history (a shallow clone, a
#     rebased branch), when .clang-tidy changed since, or with --all.
# A header's findings show through the files that include it. Only files the build
# compiles are looked at (src/view_module/ only when it is built with Avogadro's
# libraries). After a passing --all, move the base on:
#   git rev-parse HEAD >.ci/lint-base
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

all=false
build=$root/build
while [[ $# -gt 0 ]]; do
    case $1 in
    --all) all=true ;;
    -*)
        echo "usage: scripts/check-tidy.sh [--all] [BUILD_FOLDER]" >&2
        exit 2
        ;;
    *) build=$(cd "$1" && pwd) ;;
    esac
    shift
done

database=$build/compile_commands.json
if [[ ! -f $database ]]; then
    echo "No $database: configure the build with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON and build it" >&2
    exit 1
fi
run_clang_tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
if [[ -z $run_clang_tidy ]]; then
    echo "run-clang-tidy is not installed (Debian: apt-get install clang-tidy)" >&2
    exit 1
fi
clang_tidy=$(command -v clang-tidy-14 || command -v clang-tidy)

is_source() { [[ $1 =~ ^(src|tests)/.*\.(cpp|h)$ ]]; }

# The changed files of src/ and tests/, or nothing printed and status 1 when every file
# is to be looked at.
changed_files() {
    $all && return 1
    local base
    base=$(tr -d '[:space:]' <.ci/lint-base 2>/dev/null) || return 1
    git cat-file -e "$base^{commit}" 2>/dev/null || return 1
    local since
    since=$(git merge-base HEAD "$base") || return 1
    local changed
    changed=$({
        git diff --name-only "$since" --
        git ls-files --others --exclude-standard
    } | sort -u)
    grep -qx '\.clang-tidy' <<<"$changed" && return 1
    local file
    while IFS= read -r file; do
        [[ -n $file && -f $file ]] && is_source "$file" && echo "$file"
    done <<<"$changed"
    return 0
}

# The .cpp files that include the headers named on standard input, directly or through
# other headers: a header is named in #include as its path under src/ or tests/, or by
# its bare name beside it.
includers() {
    local -A seen=()
    local pending=() header name spelled includer
    while IFS= read -r header; do
        pending+=("$header")
        seen[$header]=1
    done
    while [[ ${#pending[@]} -gt 0 ]]; do
        header=${pending[-1]}
        unset 'pending[-1]'
        name=${header##*/}
        spelled=${header#*/}
        while IFS= read -r includer; do
            [[ -n $includer && -z ${seen[$includer]:-} ]] || continue
            seen[$includer]=1
            if [[ $includer == *.h ]]; then
                pending+=("$includer")
            else
                echo "$includer"
            fi
        done < <(
            git grep --untracked -lF -e "#include \"$spelled\"" -- 'src/*.cpp' 'src/*.h' \
                'tests/*.cpp' 'tests/*.h' || true
            git grep --untracked -lF -e "#include \"$name\"" -- "${header%/*}/*.cpp" \
                "${header%/*}/*.h" || true
        )
    done
}

if changed=$(changed_files); then
    files=$({
        grep '\.cpp$' <<<"$changed" || true
        { grep '\.h$' <<<"$changed" || true; } | includers
    } | sort -u)
    scope="the files changed since $(cut -c1-12 .ci/lint-base)"
else
    files=$(git ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'tests/*.cpp' ||
        find src tests -name '*.cpp')
    scope="every file"
fi

# Of those, what the build compiles, as the anchored patterns run-clang-tidy takes.
compiled=$(python3 -c '
import json, os, re, sys
database, root = sys.argv[1], sys.argv[2]
built = {os.path.normpath(os.path.join(entry["directory"], entry["file"]))
         for entry in json.load(open(database))}
for name in sys.stdin.read().split("\n"):
    path = os.path.join(root, name)
    if name and path in built:
        print("^" + re.escape(path) + "$")
' "$database" "$root" <<<"$files")
if [[ -z $compiled ]]; then
    echo "clang-tidy: nothing to look at in $scope"
    exit 0
fi
count=$(wc -l <<<"$compiled")
echo "clang-tidy over $count files: $scope"

# Findings in the project's own headers, not in Qt's nor in what moc writes into the build.
header_filter="^$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$root")/(src|tests)/"
mapfile -t patterns <<<"$compiled"
# run-clang-tidy prints each clang-tidy command it runs, and has it colour its findings
# whatever the output is; only the findings are of use here, in plain text.
set +e
"$run_clang_tidy" -clang-tidy-binary "$clang_tidy" -p "$build" -j "$(nproc)" -quiet \
    -header-filter "$header_filter" "${patterns[@]}" 2>&1 |
    sed -e 's/\x1b\[[0-9;]*m//g' -e "\\|^$clang_tidy |d" -e '/^[0-9]* warnings\? generated\.$/d'
status=${PIPESTATUS[0]}
set -e
if [[ $status -ne 0 ]]; then
    echo "clang-tidy found something (above); fix it, or where the code is right keep it with" \
        "// NOLINT(<check>) and the reason on the same line" >&2
    exit 1
fi
echo "clang-tidy: no findings"
