#!/usr/bin/env bash
# Makes xtb-reports/md_unstable_water, the real report of a dynamics that xtb 6.5.1
# finds unstable: water.xyz, GFN2-xTB, the $md block Tovalin writes for a 1 ps run
# with a 2 fs time step. xtb draws its starting velocities at random, and now and then
# (about 1 start in 70 here) the run breaks off in its first steps: the report says
# "MD is unstable, emergency exit" and "but still taking it as converged!", then ends
# as a finished run, and xtb exits with status 0. The script starts that run in fresh
# folders, four at a time, until one breaks off, at most 600 starts, and keeps that
# run's report (job.out), exit status (rc.txt) and trajectory (xtb.trj). Needs the xtb
# package.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' '$md' '    temp=298.15' '    time=1' '    dump=50' '    step=2' \
    '    velo=false' '    nvt=true' '    hmass=4' '    shake=2' '    sccacc=2.0' \
    '    restart=false' '$end' > "$work/input.inp"

run() {
    mkdir "$1"
    cp water.xyz "$work/input.inp" "$1/"
    (
        cd "$1"
        status=0
        OMP_NUM_THREADS=1 XTBPATH=/usr/share/xtb xtb --gfn 2 water.xyz --input input.inp \
            --md > job.out 2> job.err || status=$?
        echo "$status" > rc.txt
    )
}

for ((start = 0; start < 600; start += 4)); do
    for i in 0 1 2 3; do
        run "$work/$((start + i))" &
    done
    wait
    for i in 0 1 2 3; do
        folder=$work/$((start + i))
        if grep -q '^ MD is unstable, emergency exit' "$folder/job.out"; then
            mkdir -p xtb-reports/md_unstable_water
            cp "$folder/job.out" "$folder/rc.txt" "$folder/xtb.trj" xtb-reports/md_unstable_water/
            echo "start $((start + i + 1)) broke off" >&2
            exit 0
        fi
    done
done
echo "no start of 600 broke off" >&2
exit 1
