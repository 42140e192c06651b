#!/usr/bin/env bash
# Builds the screen-read benchmark with optimisation (build/bench-screen-read) and runs it on an
# Xvfb display of its own: the time of one read of the screen beneath the overlay, through MIT-SHM
# and through the socket. An argument sets the number of reads per case (200).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/bench-screen-read -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-screen-read -j2 --target rz_bench_screen_read
python3 tests/e2e/x11/with_xvfb.py build/bench-screen-read/bench/rz_bench_screen_read "$@"
