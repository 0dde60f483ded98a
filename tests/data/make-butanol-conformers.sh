#!/usr/bin/env bash
# Makes butanol-conformers.xyz, the conformer ensemble of the study tests: butan-1-ol
# built from its SMILES by Open Babel (--gen3d), then its conformers searched by Open
# Babel's Confab (RMSD cut-off 0.3 Å, energy window 50 kcal/mol). Confab gives eight
# conformers whose GFN2-xTB single-point energies all differ; the second is the lowest.
# Each frame's comment line names it. Needs the openbabel package.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
obabel -:"CCCCO" --gen3d -O "$work/butanol.sdf"
obabel "$work/butanol.sdf" -O "$work/conformers.xyz" --confab --conf 1000 --rcutoff 0.3 \
    --ecutoff 50
awk '/^15$/ { n++; print; getline; print "butan-1-ol conformer " n; next } { print }' \
    "$work/conformers.xyz" > butanol-conformers.xyz
