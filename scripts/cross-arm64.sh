#!/usr/bin/env bash
# The arm64 (Raspberry Pi 4/5) program from a Debian machine of another architecture: installs
# the cross compiler, qemu and the ":arm64" development packages where missing, cross-builds the
# program and its tests (preset linux-arm64), runs every test under qemu (the unit tests, the
# platform contract suite and the end-to-end tests on Xvfb), packs the arm64 .deb and tarball
# into dist/, and smoke-tests the program unpacked from that .deb under qemu on Xvfb.
# Run as root or with sudo; scripts/test.sh runs it last.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/linux-arm64

bash scripts/setup-debian.sh --arm64

cmake --preset linux-arm64 >/dev/null
cmake --build --preset linux-arm64 -j"$(nproc)"
ctest --preset linux-arm64 -j"$(nproc)"
bash scripts/package-linux.sh "$build"

version=$(sed -n 's/^project(Reruzere VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
deb=dist/reruzere_${version}_arm64.deb
architecture=$(dpkg-deb -f "$deb" Architecture)
[ "$architecture" = arm64 ] || { echo "$deb is for $architecture, not arm64" >&2; exit 1; }

# The emulator the toolchain file names, as CMake keeps it: a list.
emulator=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:STRING=//p' "$build/CMakeCache.txt")
python3 tests/smoke/smoke.py --deb "$deb" --probe "$build/tests/e2e/x11/rz_x11_probe" \
  --emulator="${emulator//;/ }"
echo "arm64: every test, the packages and the smoke test of $deb passed."
