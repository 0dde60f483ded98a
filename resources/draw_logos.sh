#!/bin/bash
# Redraws resources/brand_mark.png and resources/program_badge.png, and the
# application icons packaging/icons/org.example.Tovalin-{64,128,256}.png and
# org.example.Tovalin.svg, from
# draw_logos.cpp. Run by hand after changing the drawing code; the build only
# embeds and installs the committed PNGs.
#
#   resources/draw_logos.sh
#
# Needs g++, pkg-config, the Qt 5 development files and DejaVu Sans Bold;
# missing Debian packages are installed with apt-get.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

need=()
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v pkg-config >/dev/null 2>&1 || need+=(pkg-config)
if ! pkg-config --exists Qt5Gui 2>/dev/null; then need+=(qtbase5-dev); fi
[ -f /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf ] || need+=(fonts-dejavu-core)
if [ ${#need[@]} -gt 0 ]; then
    echo "draw_logos.sh: installing ${need[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shellcheck disable=SC2046  # pkg-config output is meant to be split into words
g++ -std=c++17 -O2 -Wall -Wextra -fPIC -o "$work/draw_logos" "$here/draw_logos.cpp" \
    $(pkg-config --cflags --libs Qt5Gui)

# Draw into the temp folder first so a failed run leaves the committed images alone.
mkdir "$work/out"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" "$work/draw_logos" "$work/out"

cp "$work/out/brand_mark.png" "$work/out/program_badge.png" "$here/"
icons="$here/../packaging/icons"
cp "$work/out"/org.example.Tovalin-*.png "$work/out/org.example.Tovalin.svg" "$icons/"
echo "draw_logos.sh: wrote $here/brand_mark.png, $here/program_badge.png and the icons in $icons"
