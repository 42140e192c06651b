#!/usr/bin/env bash
# The INDI source against indiserver's CCD simulator (its own frames, 1280 x 1024, 16 bits) on a
# free loopback port: the time from a frame's arrival to Take returning it (median and worst of
# 50 exposures of 0.01 s the source asks itself), then the CPU time (user + system, /usr/bin/time)
# of 30 s of listening to the camera while nobody exposes it.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/bench-measure -G Ninja -DCMAKE_BUILD_TYPE=Release -DRZ_X11=OFF >/dev/null
cmake --build build/bench-measure -j2 --target rz_bench_indi
bench=build/bench-measure/bench/rz_bench_indi

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
indiserver -p "$port" -u "rz-bench-indi-$port" -r 0 indi_simulator_telescope indi_simulator_ccd 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do indi_getprop -h 127.0.0.1 -p "$port" -t 1 "CCD Simulator.CONNECTION.*" >/dev/null 2>&1 && break; sleep 0.2; done
indi_setprop -h 127.0.0.1 -p "$port" "Telescope Simulator.CONNECTION.CONNECT=On" "CCD Simulator.CONNECTION.CONNECT=On"

"$bench" "127.0.0.1:$port" latency 50 2>/dev/null
/usr/bin/time -f "CPU while waiting: %U s user, %S s system, peak %M KB resident" "$bench" "127.0.0.1:$port" idle 30 2>&1 |
  grep -v 'creating new connection'
