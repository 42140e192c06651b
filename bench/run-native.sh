#!/usr/bin/env bash
# Builds the native program (release, `linux` preset, and with counters, `linux-diag`) and the
# bare Xlib baseline, then bench_native.py measures them side by side on one Xvfb screen and
# prints the table.
#   --before DIR|REV  also an earlier build (see before.sh): its start-up, peak memory and binary
#                     size beside this build's, its start-up runs taking turns with the others
# Other arguments go on to bench_native.py (for example --runs 30).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/before.sh
parse_before "$@"

bash scripts/setup-debian.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j2
cmake --preset linux-diag >/dev/null
cmake --build --preset linux-diag -j2
before=()
if [[ -n $BEFORE ]]; then
  build_before linux reruzere
  before=(--before-program "$BEFORE/build/linux/app/reruzere")
fi

mkdir -p build/bench
g++ -std=c++20 -O2 -Wall -Wextra -o build/bench/baseline_x11 bench/baseline_x11.cpp $(pkg-config --cflags xft) -lX11 -lXext -lXft

python3 bench/bench_native.py \
  --program build/linux/app/reruzere \
  --diag-program build/linux-diag/app/reruzere \
  --baseline build/bench/baseline_x11 \
  --json build/bench/results-native.json \
  "${before[@]}" "${ARGS[@]}"
