# CFITSIO for the Windows build, which no MinGW package offers: compiled here as a static library
# from the upstream source that scripts/setup-debian.sh downloads into third_party/ and checks
# against its SHA-256. Defines rz_cfitsio. zlib comes from Debian's libz-mingw-w64-dev.
include(${CMAKE_CURRENT_LIST_DIR}/ThirdParty.cmake)
rz_unpack_source(CFITSIO cfitsio_4.2.0.orig.tar.gz "CFITSIO's upstream source" cfitsio-4.2.0 fitsio.h)

# The target's own zlib, never the build machine's.
find_path(RZ_MINGW_ZLIB_INCLUDE zlib.h PATHS /usr/${RZ_MINGW_PREFIX}/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(RZ_MINGW_ZLIB NAMES libz.a PATHS /usr/${RZ_MINGW_PREFIX}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT RZ_MINGW_ZLIB_INCLUDE OR NOT RZ_MINGW_ZLIB)
  message(FATAL_ERROR "zlib for MinGW-w64 not found: install libz-mingw-w64-dev (scripts/setup-debian.sh)")
endif()

enable_language(C)
# The library's own list of sources, less the Fortran wrappers and the drivers for shared memory
# and GridFTP; no network drivers (HAVE_NET_SERVICES unset): frames are read from memory or disk.
set(rz_cfitsio_sources
    buffers.c cfileio.c checksum.c drvrfile.c drvrmem.c drvrnet.c editcol.c edithdu.c eval_f.c eval_l.c eval_y.c
    fits_hcompress.c fits_hdecompress.c fitscore.c getcol.c getcolb.c getcold.c getcole.c getcoli.c getcolj.c
    getcolk.c getcoll.c getcols.c getcolsb.c getcolui.c getcoluj.c getcoluk.c getkey.c group.c grparser.c histo.c
    imcompress.c iraffits.c modkey.c pliocomp.c putcol.c putcolb.c putcold.c putcole.c putcoli.c putcolj.c
    putcolk.c putcoll.c putcols.c putcolsb.c putcolu.c putcolui.c putcoluj.c putcoluk.c putkey.c quantize.c
    region.c ricecomp.c scalnull.c simplerng.c swapproc.c wcssub.c wcsutil.c zcompress.c zuncompress.c)
list(TRANSFORM rz_cfitsio_sources PREPEND "${RZ_CFITSIO_DIR}/")
add_library(rz_cfitsio STATIC ${rz_cfitsio_sources})
target_include_directories(rz_cfitsio SYSTEM PUBLIC "${RZ_CFITSIO_DIR}")
target_include_directories(rz_cfitsio SYSTEM PRIVATE "${RZ_MINGW_ZLIB_INCLUDE}")
target_link_libraries(rz_cfitsio PRIVATE "${RZ_MINGW_ZLIB}")
# Third-party code: its warnings are not ours to fix.
target_compile_options(rz_cfitsio PRIVATE -w)
