# Cross-compiling the native program for 64-bit ARM Linux (Raspberry Pi 4 and 5) with Debian's
# cross compiler (package g++-aarch64-linux-gnu) against the multiarch ":arm64" development
# packages, which put the target's libraries in /usr/lib/aarch64-linux-gnu beside the build
# machine's own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(RZ_TARGET_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${RZ_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${RZ_TARGET_TRIPLET}-g++)

# Libraries are looked for in lib/aarch64-linux-gnu under each prefix, so the build machine's
# libraries in lib/<its own triplet> are never picked up. The cross runtime's own tree comes
# first; "/" keeps the multiarch directories reachable under the ONLY modes below.
set(CMAKE_LIBRARY_ARCHITECTURE ${RZ_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${RZ_TARGET_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config (used for fontconfig) must read the arm64 .pc files, not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${RZ_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# CTest runs the arm64 tests through user-mode emulation. -L names the arm64 library root:
# with multiarch that is / itself, where libc6:arm64 puts its loader beside its C library. The
# cross tree /usr/aarch64-linux-gnu holds another glibc build, whose loader would be paired with
# the multiarch C library. The end-to-end tests start the program and their probe through it too,
# and scripts/cross-arm64.sh reads it from the cache for the smoke test of the package.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L / CACHE STRING "What runs the arm64 programs here")
