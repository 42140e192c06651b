# qrcodegen for the Windows build, which no MinGW package offers: compiled here from the upstream
# source that scripts/setup-debian.sh downloads into third_party/ and checks against its SHA-256
# (Debian's orig tarball of the version the Linux build uses). Defines rz_qrcodegen.
set(RZ_QRCODEGEN_TARBALL "${PROJECT_SOURCE_DIR}/third_party/qr-code-generator_1.8.0.orig.tar.gz"
    CACHE FILEPATH "qrcodegen's upstream source, for the Windows build")
if(NOT EXISTS "${RZ_QRCODEGEN_TARBALL}")
  message(FATAL_ERROR "${RZ_QRCODEGEN_TARBALL} is missing: run scripts/setup-debian.sh, which downloads it")
endif()
set(rz_qrcodegen_root "${CMAKE_BINARY_DIR}/qrcodegen")
set(rz_qrcodegen_dir "${rz_qrcodegen_root}/QR-Code-generator-1.8.0/cpp")
if(NOT EXISTS "${rz_qrcodegen_dir}/qrcodegen.cpp")
  file(ARCHIVE_EXTRACT INPUT "${RZ_QRCODEGEN_TARBALL}" DESTINATION "${rz_qrcodegen_root}" PATTERNS "*/cpp/qrcodegen.*")
endif()
add_library(rz_qrcodegen STATIC "${rz_qrcodegen_dir}/qrcodegen.cpp")
target_include_directories(rz_qrcodegen SYSTEM PUBLIC "${rz_qrcodegen_dir}")
# Third-party code: its warnings are not ours to fix.
target_compile_options(rz_qrcodegen PRIVATE -w)
