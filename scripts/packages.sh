# The Debian packages the program needs to build and run; sourced by run.sh and test.sh.
# shellcheck shell=bash
program_packages=(
    build-essential cmake pkg-config
    qtbase5-dev qtbase5-dev-tools
    libopenbabel-dev
    xtb
    fonts-dejavu-core
)
# What building the Debian package needs beyond that (scripts/build-deb.sh).
package_packages=(debhelper dpkg-dev)
# What the tests need beyond that; the package test builds, checks, installs and
# starts the package.
test_packages=(xvfb xauth "${package_packages[@]}" lintian desktop-file-utils appstream xdotool)
