#!/usr/bin/env bash
# Installs what building, running and testing need on a Debian machine (as root, or with sudo).
set -euo pipefail

packages=(
  cmake ninja-build g++ libgtest-dev python3        # native build and unit tests
  libx11-dev libxext-dev libxft-dev libfontconfig-dev libxrender-dev libxrandr-dev pkg-config  # the native X11 program
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64  # the Windows executable
  googletest                                        # GoogleTest's sources, built for the Windows contract tests
  fp-utils                                          # chmcmd, the help compiler
  wine wine64 xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick  # running it, end-to-end tests, screenshots
  openbox                                           # end-to-end tests under a window manager
  xcompmgr                                          # the native program's tests under a compositor
  weston xwayland                                   # the native program's test under a real Xwayland
  fonts-liberation                                  # Arial metrics, for Wine and for Xft
  zip                                               # the release bundle
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
