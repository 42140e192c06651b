# cpp-httplib for the Windows build, which no MinGW package offers: its single header from the
# upstream source that scripts/setup-debian.sh downloads into third_party/ and checks against its
# SHA-256 (Debian's orig tarball of the same version the Linux build uses). Defines rz_httplib,
# header-only, on Windows' own sockets (ws2_32).
include(${CMAKE_CURRENT_LIST_DIR}/ThirdParty.cmake)
rz_unpack_source(HTTPLIB cpp-httplib_0.11.4+ds.orig.tar.xz "cpp-httplib's upstream source" yhirose-cpp-httplib-7992b14
                 httplib.h PATTERNS "*/httplib.h" "*/LICENSE")
add_library(rz_httplib INTERFACE)
target_include_directories(rz_httplib SYSTEM INTERFACE "${RZ_HTTPLIB_DIR}")
target_link_libraries(rz_httplib INTERFACE ws2_32)
