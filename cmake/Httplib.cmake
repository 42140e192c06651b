# cpp-httplib for the Windows build, which no MinGW package offers: its single header from the
# upstream source that scripts/setup-debian.sh downloads into third_party/ and checks against its
# SHA-256 (Debian's orig tarball of the same version the Linux build uses). Defines rz_httplib,
# header-only, on Windows' own sockets (ws2_32).
set(RZ_HTTPLIB_TARBALL "${PROJECT_SOURCE_DIR}/third_party/cpp-httplib_0.11.4+ds.orig.tar.xz"
    CACHE FILEPATH "cpp-httplib's upstream source, for the Windows build")
if(NOT EXISTS "${RZ_HTTPLIB_TARBALL}")
  message(FATAL_ERROR "${RZ_HTTPLIB_TARBALL} is missing: run scripts/setup-debian.sh, which downloads it")
endif()
set(rz_httplib_root "${CMAKE_BINARY_DIR}/cpp-httplib")
set(rz_httplib_dir "${rz_httplib_root}/yhirose-cpp-httplib-7992b14")
if(NOT EXISTS "${rz_httplib_dir}/httplib.h")
  file(ARCHIVE_EXTRACT INPUT "${RZ_HTTPLIB_TARBALL}" DESTINATION "${rz_httplib_root}" PATTERNS "*/httplib.h" "*/LICENSE")
endif()
add_library(rz_httplib INTERFACE)
target_include_directories(rz_httplib SYSTEM INTERFACE "${rz_httplib_dir}")
target_link_libraries(rz_httplib INTERFACE ws2_32)
