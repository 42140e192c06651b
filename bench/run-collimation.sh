#!/usr/bin/env bash
# Builds the release programs (native and Windows), the X11 probe and the Wine tests' probe, then
# bench_collimation.py measures what the Collimation window costs on both, beneath the synthetic
# star and beneath ten frames of a large fringed star made by wave optics (disc radius 150 px).
#   --before DIR|REV  also the earlier build's programs (see before.sh), hidden and measuring,
#                     taking turns with this build's
# Other arguments go on to bench_collimation.py (for example --runs 5 --seconds 30).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/before.sh
parse_before "$@"

bash scripts/setup-debian.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j2
cmake --preset windows >/dev/null
cmake --build --preset windows -j2
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target rz_x11_probe rz_e2e_probe rz_bench_wave_frames
before=()
if [[ -n $BEFORE ]]; then
  build_before linux reruzere
  build_before windows Reruzere
  before=(--before-program "$BEFORE/build/linux/app/reruzere" --before-exe "$BEFORE/build/windows/app/Reruzere.exe")
fi

mkdir -p build/bench
build/native/bench/rz_bench_wave_frames build/bench/wave-frames 150 10
python3 bench/bench_collimation.py \
  --program build/linux/app/reruzere \
  --probe build/native/tests/e2e/x11/rz_x11_probe \
  --exe build/windows/app/Reruzere.exe \
  --win-probe build/native/tests/e2e/probe.exe \
  --template build/bench/wine-template \
  --wave-frames build/bench/wave-frames --wave-radius 150 \
  --json build/bench/results-collimation.json \
  "${before[@]}" "${ARGS[@]}"
