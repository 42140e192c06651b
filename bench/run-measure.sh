#!/usr/bin/env bash
# Builds the measurement's benchmark with optimisation (build/bench-measure) and runs it: the
# median time of one analysis of a 600 x 600 and of a 1200 x 1200 frame, on one thread.
# An argument sets the number of runs per frame (200).
#   --before DIR|REV  also the earlier build's benchmark (see before.sh), built from its own
#                     sources; the two take turns, 5 rounds of 40 runs each unless an argument
#                     sets the runs per round
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/before.sh
parse_before "$@"

build() {
  cmake -S "$1" -B "$1/build/bench-measure" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRZ_X11=OFF >/dev/null
  cmake --build "$1/build/bench-measure" -j2 --target rz_bench_measure
}
build .
if [[ -z $BEFORE ]]; then
  exec build/bench-measure/bench/rz_bench_measure "${ARGS[@]}"
fi
build "$BEFORE"
(( ${#ARGS[@]} )) || ARGS=(40)
python3 bench/turns.py --build "this build" build/bench-measure/bench/rz_bench_measure \
  --build before "$BEFORE/build/bench-measure/bench/rz_bench_measure" -- "${ARGS[@]}"
