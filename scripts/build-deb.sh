#!/usr/bin/env bash
# Builds the Debian package tovalin_<version>_<architecture>.deb with
# dpkg-buildpackage -us -uc -b, in a copy of the sources, so that the source tree
# gets no build files and nothing is written beside it. Prints the package's path
# as its last line.
#
#   scripts/build-deb.sh                  configure with Debian's flags, build, run the
#                                         tests and package (debian/rules)
#   scripts/build-deb.sh --prebuilt DIR   package the build folder DIR as it is: built
#                                         and tested already, installed with cmake --install
#   --output DIR                          where the copy and the package go
#                                         (default: build-deb/ in the source tree)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"

output=$root/build-deb
prebuilt=
while [[ $# -gt 0 ]]; do
    case $1 in
    --prebuilt) prebuilt=$(cd "$2" && pwd); shift 2 ;;
    --output) output=$2; shift 2 ;;
    *) echo "usage: scripts/build-deb.sh [--prebuilt BUILD_FOLDER] [--output FOLDER]" >&2; exit 2 ;;
    esac
done

"$root/scripts/ensure_packages.sh" "${program_packages[@]}" "${package_packages[@]}"

# The copy: what git tracks and the new files it does not ignore (so no build
# folders), or without git the tree minus its build folders.
copy=$output/tovalin
rm -rf "$copy"
mkdir -p "$copy"
output=$(cd "$output" && pwd)
copy=$output/tovalin
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -z --cached --others --exclude-standard |
        tar -C "$root" --null --files-from=- --ignore-failed-read -cf - |
        tar -C "$copy" -xf -
else
    tar -C "$root" --exclude='./build*' --exclude='./obj-*' --exclude=./.git -cf - . |
        tar -C "$copy" -xf -
fi
rm -f "$output"/tovalin_*

(cd "$copy" && TOVALIN_PREBUILT=$prebuilt dpkg-buildpackage -us -uc -b -j"$(nproc)")

package=$(ls "$output"/tovalin_*_"$(dpkg-architecture -qDEB_HOST_ARCH)".deb)
echo "$package"
