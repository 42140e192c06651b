#!/usr/bin/env bash
# Builds the release programs (native and Windows), the X11 probe and the Wine tests' probe, then
# bench_collimation.py measures what the Collimation window costs on both. Arguments go on to it
# (for example --runs 5 --seconds 30).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j2
cmake --preset windows >/dev/null
cmake --build --preset windows -j2
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target rz_x11_probe rz_e2e_probe

mkdir -p build/bench
python3 bench/bench_collimation.py \
  --program build/linux/app/reruzere \
  --probe build/native/tests/e2e/x11/rz_x11_probe \
  --exe build/windows/app/Reruzere.exe \
  --win-probe build/native/tests/e2e/probe.exe \
  --template build/bench/wine-template \
  --json build/bench/results-collimation.json \
  "$@"
