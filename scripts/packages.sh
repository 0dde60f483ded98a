# The Debian packages the program needs to build and run; sourced by run.sh and test.sh.
# shellcheck shell=bash
program_packages=(
    build-essential cmake pkg-config
    qtbase5-dev qtbase5-dev-tools
    libqt5charts5-dev
    libopenbabel-dev
    xtb
    fonts-dejavu-core
)
# What the tests need beyond that.
test_packages=(xvfb xauth)
