# The Debian packages the program needs to build and run; sourced by run.sh and test.sh.
# shellcheck shell=bash
program_packages=(
    build-essential cmake pkg-config
    qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite
    libqt5charts5-dev
    libopenbabel-dev
    libavogadro-dev libeigen3-dev
    xtb
    fonts-dejavu-core
    # jobs on a Slurm cluster reached over SSH
    openssh-client rsync
)
# What building the Debian package needs beyond that (scripts/build-deb.sh).
package_packages=(debhelper dpkg-dev)
# What the tests need beyond that; the package test builds, checks, installs and
# starts the package; the drawing tests of the 3D view need software OpenGL (Mesa's
# llvmpipe) on Xvfb; the format and lint checks need clang-format and clang-tidy (14 on
# Debian 12, with run-clang-tidy).
test_packages=(xvfb xauth "${package_packages[@]}" lintian desktop-file-utils appstream xdotool
    libgl1-mesa-dri clang-format clang-tidy)
# The local Slurm cluster (with accounting) and the sshd of the Slurm tests, which run
# as root; installed without starting their services (scripts/slurm-local.sh and
# scripts/sshd-local.sh start their own).
cluster_test_packages=(
    slurmctld slurmd slurm-client munge
    slurmdbd mariadb-server
    openssh-server
)
