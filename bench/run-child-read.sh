#!/usr/bin/env bash
# What reading each frame in a child process would cost the folder source: rz_bench_child_read
# (release build, in build/bench-measure) on one 600 x 600 16-bit FITS frame of the tool's
# benchmark, 200 times each way, in a process as resident as the program with a folder open
# (15 MiB, bench/RESULTS.md) and in one of 200 MiB.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/bench-measure -G Ninja -DCMAKE_BUILD_TYPE=Release -DRZ_X11=OFF >/dev/null
cmake --build build/bench-measure -j2 --target rz_bench_tool_frames rz_bench_child_read
frames=build/bench-measure/child-read-frames
rm -rf "$frames"
build/bench-measure/bench/rz_bench_tool_frames "$frames" 1
for resident in 15 200; do
  echo "resident $resident MiB:"
  build/bench-measure/bench/rz_bench_child_read "$resident" 200 "$(ls "$frames"/fits/*.fits | head -1)"
done
