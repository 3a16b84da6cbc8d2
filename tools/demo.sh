#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs the
# standard IVT experiment headless on the first simulated potentiostat: a
# constant potential on its cell for 10 s, a point every 0.1 s. Extra
# arguments go to the experiment after its data file (see the top of
# scripts/experiments/ivt.exp: the potentials and their times, the sample
# period, current limits, title, notes, potentiostat).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup-debian.sh"
"$root/tools/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DTVX_TESTS=OFF
out="$root/build/demo"
mkdir -p "$out"
"$root/build/release/bin/tarvix" run --save-curves="$out" "$root/scripts/experiments/ivt.exp" "$out/IVT.DTA" "$@"
echo "data file: $out/IVT.DTA"
echo "plots:     $out/ivt-CURVE.png, $out/ivt-CURVE.svg"
