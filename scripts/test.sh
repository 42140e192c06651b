#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit tests and the X11
# platform contract suite (also under AddressSanitizer and UndefinedBehaviorSanitizer), the
# fuzzers of the readers, the measurement and the INDI BLOBs for a minute each, the end-to-end tests of the real executable under Wine on a virtual display and of the native
# program on Xvfb; a Linux build without INDI; then the arm64 build (scripts/cross-arm64.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh

cmake --preset windows >/dev/null
cmake --build --preset windows -j2

cmake --preset native -DRZ_E2E_EXE="$PWD/build/windows/app/Reruzere.exe" >/dev/null
cmake --build --preset native -j2

cmake --preset native-sanitize >/dev/null
cmake --build --preset native-sanitize -j2 --target rz_unit_tests rz_x11_unit_tests rz_x11_contract rz_x11_display_tests rz_indi_tests \
  rz_wave_tests rz_share_tests

ctest --preset native-sanitize -j2

# A Linux build without INDI (-DRZ_INDI=OFF), built once so that it keeps building: the camera
# module and the tool, asked for a camera, say that this build reads none.
cmake --preset native-noindi >/dev/null
cmake --build --preset native-noindi -j2
ctest --preset native-noindi
# The readers, the measurement and the INDI camera's BLOBs under libFuzzer, a minute each with as
# many workers as processors and memory allow (scripts/fuzz.sh --seconds S --workers N for longer runs): enough to find a damaged
# header size again (README, Fuzzing), and 4 minutes of CI's 60 on 2 cores.
bash scripts/fuzz.sh 60
ctest --preset native --output-on-failure

# The arm64 build, last: its tests under qemu, its packages and their smoke test.
bash scripts/cross-arm64.sh
