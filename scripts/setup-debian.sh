#!/usr/bin/env bash
# Installs what building, running and testing need on a Debian machine (as root, or with sudo).
#
#   scripts/setup-debian.sh          the native and the Windows builds, their tests and scripts
#   scripts/setup-debian.sh --arm64  also the arm64 cross build: its compiler, qemu, and the
#                                    target's libraries as multiarch ":arm64" packages
#
# It also downloads the upstream sources of CFITSIO, cpp-httplib and qrcodegen into third_party/
# (never committed) for the Windows build, which compiles them (cmake/Cfitsio.cmake, Httplib.cmake,
# Qrcodegen.cmake): no MinGW package offers them. It takes them from the archives of this machine's
# own apt sources.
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
  libcpp-httplib-dev libqrcodegencpp-dev            # Share to phone: the page's server and the address's QR code
  chromium chromium-driver python3-selenium zbar-tools  # the phone page's tests: a real browser, headless; the QR code read back
  libespeak-ng-dev libpcaudio-dev                   # Speak: espeak-ng's voice, and whether its sound library finds a device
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
  libcpp-httplib-dev libqrcodegencpp-dev            # Share to phone: the page's server and the address's QR code
  libespeak-ng-dev libpcaudio-dev                   # Speak: espeak-ng's voice and its sound library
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

# Upstream sources for the Windows build as Debian's archive serves them, each checked against the
# SHA-256 that its Debian source package gives for it, and kept once checked. They are fetched from
# the archives this machine's apt sources name (deb822 `URIs:` and one-line `deb` entries), through
# apt's own downloader, so a local mirror, a proxy or an archive snapshot set up for apt works here.
#   debian_source FILE SHA256 POOL-FOLDER
debian_source() {
  local file=third_party/$1 sha256=$2 pool=$3
  echo "$sha256  $file" | sha256sum --check --status 2>/dev/null && return
  mkdir -p third_party
  local archives=() list archive
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    archives+=($(sed -n -e 's/^URIs:[[:space:]]*//p' \
                        -e 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\2/p' "$list"))
  done
  for archive in "${archives[@]}"; do
    echo "Downloading $1 from the archive at ${archive%%/*}//…/${archive##*/}"
    if /usr/lib/apt/apt-helper download-file "${archive%/}/pool/main/$pool/$1" "$PWD/$file.part" "SHA256:$sha256" \
        >/dev/null 2>&1; then
      mv "$file.part" "$file"
      return
    fi
    rm -f "$file.part"
  done
  echo "$file: no archive of this machine's apt sources serves it with its SHA-256" >&2
  exit 1
}
# CFITSIO (cfitsio 4.2.0-3); cpp-httplib, the phone page's server (0.11.4+ds-1+deb12u1); qrcodegen,
# its address's QR code (qr-code-generator 1.8.0-1.1).
debian_source cfitsio_4.2.0.orig.tar.gz eba53d1b3f6e345632bb09a7b752ec7ced3d63ec5153a848380f3880c5d61889 c/cfitsio
debian_source cpp-httplib_0.11.4+ds.orig.tar.xz 8b1a5df569003b6a4f24c68489bbda5c64aec94697bdc9ebba5d79408b2ae7eb \
  c/cpp-httplib
debian_source qr-code-generator_1.8.0.orig.tar.gz 2ec0a4d33d6f521c942eeaf473d42d5fe139abcfa57d2beffe10c5cf7d34ae60 \
  q/qr-code-generator
