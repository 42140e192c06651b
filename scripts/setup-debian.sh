#!/usr/bin/env bash
# Installs what building, running and testing need on a Debian machine (as root, or with sudo).
#
#   scripts/setup-debian.sh          the native and the Windows builds, their tests and scripts
#   scripts/setup-debian.sh --arm64  also the arm64 cross build: its compiler, qemu, and the
#                                    target's libraries as multiarch ":arm64" packages
#
# It also downloads CFITSIO's upstream source into third_party/ (never committed) for the Windows
# build, which compiles it (cmake/Cfitsio.cmake): no MinGW package offers it. It takes it from the
# archives of this machine's own apt sources.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ libgtest-dev python3        # native build and unit tests
  libx11-dev libxext-dev libxft-dev libfontconfig-dev libxrender-dev libxrandr-dev libxcomposite-dev pkg-config  # the native X11 program
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64  # the Windows executable
  libz-mingw-w64-dev                                # zlib for the Windows build's CFITSIO
  googletest                                        # GoogleTest's sources, built for the Windows contract tests
  fp-utils                                          # chmcmd, the help compiler
  wine wine64 xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick  # running it, end-to-end tests, screenshots
  openbox                                           # end-to-end tests under a window manager
  xcompmgr                                          # the native program's tests under a compositor
  weston xwayland                                   # the native program's test under a real Xwayland
  fonts-liberation                                  # Arial metrics, for Wine and for Xft
  zip                                               # the release bundle
  libstb-dev libcfitsio-dev                         # reruzere-measure: PNG (stb, also for Windows) and FITS
  libpng-dev                                        # 16-bit PNG files for the measurement tool's tests
  libfftw3-dev                                      # the FFTs of the wave-optics donuts in the measurement's tests
  libindi-dev indi-bin                              # INDI cameras: the client library, and indiserver with its simulators for the tests
  clang-16 libclang-rt-16-dev                       # the fuzzers (scripts/fuzz.sh): clang (16: the first to capture structured bindings in lambdas), libFuzzer, the sanitizers' runtimes
)
# The arm64 cross build. Its libraries are the target's: each is installed as <name>:arm64.
arm64_host_packages=(
  crossbuild-essential-arm64 g++-aarch64-linux-gnu  # the cross compiler and arm64 C runtime
  qemu-user-static                                  # runs the arm64 tests and program here
)
arm64_packages=(
  libx11-dev libxext-dev libxft-dev libfontconfig-dev libxrender-dev libxrandr-dev libxcomposite-dev libgtest-dev
  libstdc++6                                        # the C++ runtime the emulated programs load
  libcfitsio-dev libpng-dev                         # reruzere-measure's FITS reader; 16-bit PNGs in its tests
  libindiclient1                                    # INDI cameras: the runtime only, built against the amd64 libindi-dev's headers
                                                    # (the same version; libindi-dev:arm64 would remove libindi-dev)
)

arm64=false
case "${1-}" in
  "") ;;
  --arm64) arm64=true ;;
  *) echo "usage: $0 [--arm64]" >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

wanted=("${packages[@]}")
if $arm64; then
  wanted+=("${arm64_host_packages[@]}" "${arm64_packages[@]/%/:arm64}")
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
  fi
fi

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # The package lists must be fresh, and know an architecture just added, before installing.
  $sudo apt-get update -qq
  # Waits for another package manager (an unattended upgrade on a fresh machine) instead of failing.
  $sudo apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

# CFITSIO's upstream source as Debian's archive serves it, checked against the SHA-256 that
# Debian's source package (cfitsio 4.2.0-3) gives for it, and kept once checked. It is fetched from
# the archives this machine's apt sources name (deb822 `URIs:` and one-line `deb` entries), through
# apt's own downloader, so a local mirror, a proxy or an archive snapshot set up for apt works here.
cfitsio=third_party/cfitsio_4.2.0.orig.tar.gz
cfitsio_sha256=eba53d1b3f6e345632bb09a7b752ec7ced3d63ec5153a848380f3880c5d61889
if ! echo "$cfitsio_sha256  $cfitsio" | sha256sum --check --status 2>/dev/null; then
  mkdir -p third_party
  archives=()
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    archives+=($(sed -n -e 's/^URIs:[[:space:]]*//p' \
                        -e 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\2/p' "$list"))
  done
  for archive in "${archives[@]}"; do
    echo "Downloading $(basename "$cfitsio") from the archive at ${archive%%/*}//…/${archive##*/}"
    if /usr/lib/apt/apt-helper download-file "${archive%/}/pool/main/c/cfitsio/$(basename "$cfitsio")" \
        "$PWD/$cfitsio.part" "SHA256:$cfitsio_sha256" >/dev/null 2>&1; then
      mv "$cfitsio.part" "$cfitsio"
      break
    fi
    rm -f "$cfitsio.part"
  done
  [ -f "$cfitsio" ] || { echo "$cfitsio: no archive of this machine's apt sources serves it with its SHA-256" >&2; exit 1; }
fi
