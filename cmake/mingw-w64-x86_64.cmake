# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-x86-64-posix).
# The posix flavour gives std::thread and friends through winpthread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RZ_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RZ_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RZ_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RZ_MINGW_PREFIX}-windres)

# Programs come from the build machine; libraries and headers only from the target's own tree,
# never from the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: libgcc, libstdc++ and winpthread are linked in, so it needs no DLL
# beyond those Windows itself has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
