#!/usr/bin/env bash
# Builds the release native program and the X11 probe, then bench_share.py measures what sharing
# to a phone adds while the Collimation window measures. Arguments go on to bench_share.py
# (for example --runs 5 --seconds 30).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j2
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target rz_x11_probe
python3 bench/bench_share.py --program build/linux/app/reruzere --probe build/native/tests/e2e/x11/rz_x11_probe "$@"
