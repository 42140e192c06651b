# stb_image and stb_image_write from Debian's libstb-dev, used as headers only, so the same files
# serve the native, the arm64 and the Windows build. The headers hold no code for a particular
# system, so a cross build may take them from the build machine.
find_path(RZ_STB_DIR stb_image_write.h PATH_SUFFIXES stb PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT RZ_STB_DIR)
  message(FATAL_ERROR "stb_image_write.h not found: install libstb-dev (scripts/setup-debian.sh)")
endif()
add_library(rz_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/../stb/Stb.cpp ${CMAKE_CURRENT_LIST_DIR}/../stb/PngWrite.cpp)
target_include_directories(rz_stb PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
# The program's build offers stb/'s headers like every library's; the icon tool's own small
# build names the source root itself.
if(COMMAND rz_offer_headers)
  rz_offer_headers(rz_stb stb/*.h)
endif()
target_include_directories(rz_stb SYSTEM PUBLIC ${RZ_STB_DIR})
# Third-party code: its warnings are not ours to fix. Nor is its copying of no bytes into a
# buffer not yet made (a PNG whose first image chunk is empty: memcpy(NULL, p, 0)), harmless but
# reported by UndefinedBehaviorSanitizer's nonnull check, which the sanitizer builds leave out here.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../stb/Stb.cpp
                            PROPERTIES COMPILE_OPTIONS "$<IF:$<CXX_COMPILER_ID:MSVC>,/w,-w;-fno-sanitize=nonnull-attribute>")
