#!/usr/bin/env bash
# The program's Collimation window on each source (bench_sources.py): memory held, CPU while no
# frame comes, and a folder's frame-to-caption time. The program and its camera module as released
# (the `linux` preset), the donut writer from the tests' build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j2 --target reruzere reruzere-sources
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target rz_write_donut
python3 bench/bench_sources.py --exe build/linux/app/reruzere --write-donut build/native/tests/measure/rz_write_donut "$@"
