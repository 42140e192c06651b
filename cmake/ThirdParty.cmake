# Upstream sources for the Windows build, which no MinGW package offers: scripts/setup-debian.sh
# downloads each tarball into third_party/ and checks it against its SHA-256; the build unpacks it
# once into the build tree.
#   rz_unpack_source(<NAME> <tarball> <description> <folder in the tarball> <a file in that folder> [PATTERNS ...])
# sets RZ_<NAME>_DIR to the unpacked folder; the tarball's path is the cache entry RZ_<NAME>_TARBALL.
function(rz_unpack_source name tarball description folder marker)
  set(tarball_var RZ_${name}_TARBALL)
  set(${tarball_var} "${PROJECT_SOURCE_DIR}/third_party/${tarball}" CACHE FILEPATH "${description}, for the Windows build")
  if(NOT EXISTS "${${tarball_var}}")
    message(FATAL_ERROR "${${tarball_var}} is missing: run scripts/setup-debian.sh, which downloads it")
  endif()
  string(MAKE_C_IDENTIFIER "${tarball}" unpacked)
  set(root "${CMAKE_BINARY_DIR}/third_party/${unpacked}")
  if(NOT EXISTS "${root}/${folder}/${marker}")
    cmake_parse_arguments(PARSE_ARGV 5 arg "" "" PATTERNS)
    set(patterns)
    if(arg_PATTERNS)
      set(patterns PATTERNS ${arg_PATTERNS})
    endif()
    file(ARCHIVE_EXTRACT INPUT "${${tarball_var}}" DESTINATION "${root}" ${patterns})
  endif()
  set(RZ_${name}_DIR "${root}/${folder}" PARENT_SCOPE)
endfunction()
