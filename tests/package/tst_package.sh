#!/usr/bin/env bash
# The Debian package, as a user meets it. It is made from the build folder given,
# which is built and tested already, so nothing is compiled or tested a second time
# (debian/rules, TOVALIN_PREBUILT). Then: no lintian errors; installed with dpkg -i;
# every file where it belongs and no other; the menu entry and the AppStream data
# valid, and the MIME and menu databases updated; /usr/bin/tovalin started on a
# virtual display with a structure on its command line until its window shows, the
# structure clicked (the installed structure reader reads it), and the window closed
# with Ctrl+Q; the package removed again, also when a step fails.
#
#   tst_package.sh SOURCE_FOLDER BUILD_FOLDER
#
# Needs root for dpkg. Exits with 77 (skipped) when not root, or when a tovalin
# package is installed already: the test would replace it and then remove it.
set -euo pipefail

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
step() { printf '\n== %s (at %d s)\n' "$*" "$SECONDS"; }

# The window check, run by the test itself under xvfb-run: window <source> <work>.
window_check() {
    local source=$1 work=$2 pid wid status
    mkdir -p "$work/run/mols"
    cp "$source/tests/data/water.xyz" "$work/run/mols/"
    cd "$work/run"
    # As a user starts it: the display of xvfb-run, and the program's own reader.
    env -u QT_QPA_PLATFORM -u TOVALIN_STRUCTURE_READER \
        /usr/bin/tovalin mols/water.xyz >out.txt 2>err.txt &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tovalin by Velmora$' | head -n 1) ||
        fail "no window showed within 30 s; the program said: $(cat out.txt err.txt)"
    echo "window $wid: $(xdotool getwindowgeometry "$wid" | tail -n 1)"

    # A click on the first row of "Loaded structures" fills the fields and runs the
    # structure reader on it; a reader that is not found says so at once.
    xdotool mousemove --window "$wid" 120 112 click 1
    sleep 1
    # The disk indicator follows the clicked structure's folder: with the folder gone
    # it reports every 500 ms, which shows that the click found the listed file.
    rm -r mols
    local waited=0
    until grep -q '^Error accessing disk usage information: ' out.txt; do
        ((waited++ < 50)) || fail "the click on the listed structure did not take; the program said: $(cat out.txt)"
        sleep 0.2
    done
    if grep -q 'could not' out.txt; then
        fail "the installed program could not read the structure: $(grep 'could not' out.txt)"
    fi

    xdotool windowfocus "$wid"
    xdotool key --clearmodifiers ctrl+q
    waited=0
    while kill -0 "$pid" 2>/dev/null; do
        ((waited++ < 50)) || fail "Ctrl+Q did not close the window"
        sleep 0.2
    done
    status=0
    wait "$pid" || status=$?
    trap - EXIT
    [[ $status -eq 0 ]] || fail "the program ended with status $status"
    echo "started, clicked and closed with Ctrl+Q; exit status 0"
}

if [[ ${1:-} == --window ]]; then
    window_check "$2" "$3"
    exit 0
fi

source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
[[ $(id -u) -eq 0 ]] || skip "installing a package needs root"

# One package test at a time on this machine: they install the same package.
exec 9>/tmp/tovalin-package-test.lock
flock -w 600 9 || fail "another package test held the lock for 10 minutes"
if dpkg-query -W -f='${Status}' tovalin 2>/dev/null | grep -q 'install ok installed'; then
    skip "a tovalin package is installed already"
fi

step "package the build in $build"
cmake --build "$build" --target tovalin tovalin-structure-reader >/dev/null
work=$build/package-test
rm -rf "$work"
mkdir -p "$work"
deb=$("$source/scripts/build-deb.sh" --prebuilt "$build" --output "$work" | tail -n 1)
[[ -f $deb ]] || fail "no package was made"
echo "$deb: $(stat -c %s "$deb") bytes"

step "lintian"
lintian --fail-on error --display-level '>=warning' "$deb" || fail "lintian found errors"

step "install with dpkg -i"
installed=false
remove() {
    if $installed; then
        echo "== remove the package"
        dpkg --purge tovalin >/dev/null || echo "could not remove the package" >&2
    fi
}
trap remove EXIT
installed=true
dpkg -i "$deb"

step "files"
expected=(
    /usr/bin/tovalin
    /usr/libexec/tovalin/tovalin-structure-reader
    /usr/share/applications/org.example.Tovalin.desktop
    /usr/share/doc/tovalin/changelog.Debian.gz
    /usr/share/doc/tovalin/copyright
    /usr/share/icons/hicolor/128x128/apps/org.example.Tovalin.png
    /usr/share/icons/hicolor/256x256/apps/org.example.Tovalin.png
    /usr/share/icons/hicolor/64x64/apps/org.example.Tovalin.png
    /usr/share/icons/hicolor/scalable/apps/org.example.Tovalin.svg
    /usr/share/lintian/overrides/tovalin
    /usr/share/man/man1/tovalin.1.gz
    /usr/share/metainfo/org.example.Tovalin.metainfo.xml
    /usr/share/mime/packages/org.example.Tovalin.xml
)
# The 3D view module and its warm-up program, in a build with them.
helpers=(/usr/libexec/tovalin/tovalin-structure-reader)
if [[ -e $build/src/libtovalin_view_module.so ]]; then
    expected+=(/usr/libexec/tovalin/libtovalin_view_module.so
               /usr/libexec/tovalin/tovalin-view-warm-up)
    helpers+=(/usr/libexec/tovalin/tovalin-view-warm-up)
fi
packaged=$(dpkg -L tovalin | while read -r path; do [[ -d $path ]] || echo "$path"; done | sort)
diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$packaged") ||
    fail "the package holds other files"
for program in /usr/bin/tovalin "${helpers[@]}"; do
    [[ -x $program ]] || fail "$program is not executable"
done
[[ $(/usr/bin/tovalin --version) == "tovalin 1.02" ]] || fail "tovalin --version: $(/usr/bin/tovalin --version)"

step "menu entry, AppStream data, MIME and menu databases"
desktop-file-validate /usr/share/applications/org.example.Tovalin.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.example.Tovalin.metainfo.xml
grep -q ':chemical/x-turbomole:coord$' /usr/share/mime/globs2 ||
    fail "the MIME database does not know coord files"
grep -q '^chemical/x-xyz=.*org\.example\.Tovalin\.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "the menu database does not offer Tovalin for XYZ files"

step "start /usr/bin/tovalin on a virtual display"
xvfb-run -a -s '-screen 0 1280x1024x24' "$0" --window "$source" "$work"

step "remove"
trap - EXIT
dpkg --purge tovalin >/dev/null
[[ ! -e /usr/bin/tovalin && ! -e /usr/libexec/tovalin ]] || fail "files are left after removal"
! grep -q ':chemical/x-turbomole:coord$' /usr/share/mime/globs2 ||
    fail "the MIME type of coord files is left after removal"
rm -rf "$work"
echo "package test passed in $SECONDS s"
