#!/usr/bin/env bash
# The arm64 (Raspberry Pi 4/5) program from a Debian machine of another architecture: installs
# the cross compiler, qemu and the ":arm64" development packages where missing, cross-builds the
# program and the unit tests (preset linux-arm64), runs the unit tests under qemu, packs the arm64
# .deb and tarball into dist/, and smoke-tests the arm64 program under qemu on a virtual display.
# Run as root or with sudo. Not part of scripts/test.sh: it takes minutes (see the README).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/linux-arm64
screen=1920x1080
# Where the 1920 x 1080 screen puts the overlay and the panel's client area (X,Y,WxH), as the
# end-to-end tests of the Windows program expect them too.
overlay_rect=474,54,972x972
panel_rect=1000,371,624x169

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# --- Packages ---------------------------------------------------------------------------------
host_packages=(
  cmake ninja-build g++ pkg-config                    # the build, and the host-side icon tool
  crossbuild-essential-arm64 g++-aarch64-linux-gnu    # the cross compiler and arm64 C runtime
  qemu-user-static                                    # runs the arm64 tests and program
  libx11-dev libxext-dev                              # the smoke check, a host program
  xvfb x11-utils fonts-liberation                     # the virtual display; Arial's metrics for Xft
)
arm64_packages=(
  libx11-dev libxext-dev libxft-dev libfontconfig-dev libxrender-dev libxrandr-dev libgtest-dev
  libstdc++6                                          # the C++ runtime the emulated programs load
)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi
missing=()
for p in "${host_packages[@]}"; do installed "$p" || missing+=("$p"); done
for p in "${arm64_packages[@]}"; do installed "$p:arm64" || missing+=("$p:arm64"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # The package lists must know the arm64 architecture before its packages can be installed.
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- Build, unit tests, packages --------------------------------------------------------------
cmake --preset linux-arm64 >/dev/null
cmake --build --preset linux-arm64 -j"$(nproc)"
ctest --preset linux-arm64 -j"$(nproc)"
bash scripts/package-linux.sh "$build"

# --- Smoke test of the arm64 program under qemu on Xvfb ---------------------------------------
smoke_dir=$root/build/smoke
mkdir -p "$smoke_dir"
g++ -std=c++20 -O2 -Wall -Wextra -o "$smoke_dir/x11_smoke" tests/smoke/x11_smoke.cpp -lX11 -lXext

xvfb_pid=""
program_pid=""
# Ends what this script started, each by its own PID.
# shellcheck disable=SC2317  # called by the EXIT trap
stop() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap stop EXIT
trap 'exit 130' INT TERM

# shellcheck source=display.sh
source scripts/display.sh
start_xvfb "$screen" "$smoke_dir/xvfb.log"

# -L as in cmake/aarch64-linux-gnu.cmake: the multiarch arm64 loader and libraries.
qemu-aarch64-static -L / "$build/app/reruzere" >"$smoke_dir/reruzere-arm64.log" 2>&1 &
program_pid=$!
smoke_status=0
"$smoke_dir/x11_smoke" "$overlay_rect" "$panel_rect" || smoke_status=$?

# The close request must end the program, with code 0, within a bounded wait.
program_status=""
for _ in $(seq 300); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    program_status=0
    wait "$program_pid" || program_status=$?
    program_pid=""
    break
  fi
  sleep 0.1
done
if [ -z "$program_status" ]; then
  echo "FAIL: the arm64 program did not end within 30 s of the close request" >&2
  exit 1
fi
echo "The arm64 program ended with code $program_status."
[ "$smoke_status" -eq 0 ] && [ "$program_status" -eq 0 ] || { echo "Smoke test failed; see $smoke_dir" >&2; exit 1; }
echo "arm64: unit tests, packages and smoke test passed."
