#!/usr/bin/env bash
# Builds what the benchmarks need and runs them: the program's release and diagnostic builds, the
# native unit tests, and the two Windows helpers of bench/ (the baseline and the driver); then
# bench.py prints the table. Arguments go on to bench.py (for example --runs 20).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows >/dev/null
cmake --build --preset windows -j2
cmake --preset windows-diag >/dev/null
cmake --build --preset windows-diag -j2
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target rz_unit_tests

# Cross-compiled like the end-to-end probe: static, so they need no DLL beyond Windows' own.
mkdir -p build/bench
cxx=x86_64-w64-mingw32-g++-posix
"$cxx" -std=c++20 -O2 -Wall -Wextra -static -mwindows -o build/bench/baseline.exe bench/baseline.cpp
"$cxx" -std=c++20 -O2 -Wall -Wextra -static -I. -o build/bench/driver.exe bench/driver.cpp

python3 bench/bench.py \
  --exe build/windows/app/Reruzere.exe \
  --diag-exe build/windows-diag/app/Reruzere.exe \
  --baseline build/bench/baseline.exe \
  --driver build/bench/driver.exe \
  --unit-tests build/native/tests/rz_unit_tests \
  --json build/bench/results.json \
  "$@"
