# The Debian packages the program needs to build and run; sourced by run.sh and test.sh.
# shellcheck shell=bash
program_packages=(
    build-essential cmake pkg-config
    qtbase5-dev qtbase5-dev-tools
    libopenbabel-dev
    libavogadro-dev libeigen3-dev
    xtb
    fonts-dejavu-core
)
# What the tests need beyond that; the drawing tests of the 3D view need software
# OpenGL (Mesa's llvmpipe) on Xvfb.
test_packages=(xvfb xauth libgl1-mesa-dri)
