#!/usr/bin/env bash
# Builds the measurement's benchmark with optimisation (build/bench-measure) and runs it: the
# median time of one analysis of a 600 x 600 and of a 1200 x 1200 frame, on one thread.
# An argument sets the number of runs per frame (200).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/bench-measure -G Ninja -DCMAKE_BUILD_TYPE=Release -DRZ_X11=OFF >/dev/null
cmake --build build/bench-measure -j2 --target rz_bench_measure
build/bench-measure/bench/rz_bench_measure "$@"
