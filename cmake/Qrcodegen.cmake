# qrcodegen for the Windows build, which no MinGW package offers: compiled here from the upstream
# source that scripts/setup-debian.sh downloads into third_party/ and checks against its SHA-256
# (Debian's orig tarball of the version the Linux build uses). Defines rz_qrcodegen.
include(${CMAKE_CURRENT_LIST_DIR}/ThirdParty.cmake)
rz_unpack_source(QRCODEGEN qr-code-generator_1.8.0.orig.tar.gz "qrcodegen's upstream source" QR-Code-generator-1.8.0/cpp
                 qrcodegen.cpp PATTERNS "*/cpp/qrcodegen.*")
add_library(rz_qrcodegen STATIC "${RZ_QRCODEGEN_DIR}/qrcodegen.cpp")
target_include_directories(rz_qrcodegen SYSTEM PUBLIC "${RZ_QRCODEGEN_DIR}")
# Third-party code: its warnings are not ours to fix.
target_compile_options(rz_qrcodegen PRIVATE -w)
