#!/usr/bin/env bash
# Builds the screen-read benchmark with optimisation (build/bench-screen-read) and runs it on an
# Xvfb display of its own: the time of one read of the screen beneath the overlay, through MIT-SHM
# and through the socket. An argument sets the number of reads per case (200).
#   --before DIR|REV  also the earlier build's benchmark (see before.sh), built from its own
#                     sources; the two take turns on the one display, 5 rounds of 40 reads each
#                     unless an argument sets the reads per round
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/before.sh
parse_before "$@"

build() {
  cmake -S "$1" -B "$1/build/bench-screen-read" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$1/build/bench-screen-read" -j2 --target rz_bench_screen_read
}
build .
if [[ -z $BEFORE ]]; then
  exec python3 tests/e2e/x11/with_xvfb.py build/bench-screen-read/bench/rz_bench_screen_read "${ARGS[@]}"
fi
build "$BEFORE"
(( ${#ARGS[@]} )) || ARGS=(40)
python3 tests/e2e/x11/with_xvfb.py python3 bench/turns.py \
  --build "this build" build/bench-screen-read/bench/rz_bench_screen_read \
  --build before "$BEFORE/build/bench-screen-read/bench/rz_bench_screen_read" -- "${ARGS[@]}"
