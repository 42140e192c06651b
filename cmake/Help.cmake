# The program's help: the HTML Help sources in help/ compiled into <exe name>.chm beside the
# executable, because the Help button opens exactly that file and nothing else.
#
# Included from a CMakeLists, this file defines
#   rz_add_help(<target>)   build the help file beside <target>'s executable (part of ALL);
#   rz_add_help_test()      a CTest case that checks the help sources.
# Run as a script (cmake -P) it is the build step itself:
#   -DRZ_HELP_SOURCE=<help dir>                       always: check the sources;
#   -DRZ_HELP_STAGE=<dir> -DRZ_HELP_COMPILER=<path>   also compile the project inside <dir>.
#
# The compilers write the .chm next to the project file, so the sources are compiled from a
# copy in the build tree. The Free Pascal compiler chmcmd reports a missing page or anchor only
# as a message and still succeeds, and the other compiler, hhc, succeeds with exit code 1; the
# checks below therefore do not rely on either compiler's verdict.

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.20)  # the policies the functions below are written for
endif()

# Reads the project file's settings: the [FILES] list and the options the checks need.
function(_rz_help_read_project project files_var compiled_var contents_var index_var topic_var)
  file(STRINGS "${project}" lines)
  set(section "")
  set(files "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^\\[(.*)\\]$")
      set(section "${CMAKE_MATCH_1}")
    elseif(line STREQUAL "" OR line MATCHES "^;")
    elseif(section STREQUAL "FILES")
      list(APPEND files "${line}")
    elseif(section STREQUAL "OPTIONS" AND line MATCHES "^([^=]+)=(.*)$")
      string(TOLOWER "${CMAKE_MATCH_1}" key)
      string(REPLACE " " "_" key "${key}")
      set(opt_${key} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  foreach(key IN ITEMS compiled_file contents_file index_file default_topic)
    if("${opt_${key}}" STREQUAL "")
      string(REPLACE "_" " " option "${key}")
      message(FATAL_ERROR "${project}: [OPTIONS] has no '${option}'")
    endif()
  endforeach()
  set(${files_var} "${files}" PARENT_SCOPE)
  set(${compiled_var} "${opt_compiled_file}" PARENT_SCOPE)
  set(${contents_var} "${opt_contents_file}" PARENT_SCOPE)
  set(${index_var} "${opt_index_file}" PARENT_SCOPE)
  set(${topic_var} "${opt_default_topic}" PARENT_SCOPE)
endfunction()

# Appends to errors_var every link of <file> (href, src, and the Local entries of the contents
# and index) that does not lead to a file of the help, or to an anchor that is not there.
function(_rz_help_check_links dir file listed errors_var)
  set(errors "${${errors_var}}")
  file(READ "${dir}/${file}" text)
  string(REGEX MATCHALL "(href|src|name=\"Local\" value)=\"[^\"]*\"" refs "${text}")
  foreach(ref IN LISTS refs)
    string(REGEX REPLACE "^.*=\"([^\"]*)\"$" "\\1" target "${ref}")
    if(target MATCHES "^[A-Za-z][A-Za-z0-9+.-]*:")
      continue()  # another scheme: nothing inside the help to check
    endif()
    string(REGEX REPLACE "#.*$" "" page "${target}")
    if(page STREQUAL "")
      set(page "${file}")
    endif()
    if(NOT page IN_LIST listed)
      list(APPEND errors "${file}: link to '${target}': '${page}' is not a file of the help")
      continue()
    endif()
    if(target MATCHES "#(.+)$")
      set(anchor "${CMAKE_MATCH_1}")
      file(READ "${dir}/${page}" target_text)
      string(FIND "${target_text}" "name=\"${anchor}\"" by_name)
      string(FIND "${target_text}" "id=\"${anchor}\"" by_id)
      if(by_name EQUAL -1 AND by_id EQUAL -1)
        list(APPEND errors "${file}: link to '${target}': no anchor '${anchor}' in ${page}")
      endif()
    endif()
  endforeach()
  set(${errors_var} "${errors}" PARENT_SCOPE)
endfunction()

# Fails with a list of every fault found in the help sources of <dir>.
function(rz_check_help_sources dir)
  file(GLOB projects RELATIVE "${dir}" "${dir}/*.hhp")
  list(LENGTH projects count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${dir}: expected one .hhp project file, found ${count}")
  endif()
  _rz_help_read_project("${dir}/${projects}" listed compiled contents index topic)

  set(errors "")
  foreach(f IN LISTS listed contents index)
    if(NOT EXISTS "${dir}/${f}")
      list(APPEND errors "${projects}: '${f}' does not exist")
    endif()
  endforeach()
  if(errors)  # the checks below read these files
    list(JOIN errors "\n  " message)
    message(FATAL_ERROR "Help sources are broken:\n  ${message}")
  endif()
  if(NOT topic IN_LIST listed)
    list(APPEND errors "${projects}: default topic '${topic}' is not in [FILES]")
  endif()

  # A page left out of [FILES] is left out of the .chm, and every link to it breaks there.
  file(GLOB pages RELATIVE "${dir}" "${dir}/*.htm" "${dir}/*.html")
  foreach(p IN LISTS pages)
    if(NOT p IN_LIST listed)
      list(APPEND errors "${p} is not listed in [FILES] of ${projects}")
    endif()
  endforeach()

  # The viewer shows the pages, the contents and the index in the ANSI code page, where any
  # byte above 127 is a gamble; the pages use character references instead. Pictures are not text.
  foreach(f IN LISTS listed contents index projects)
    if(NOT f MATCHES "\\.(html?|hhc|hhk|hhp|css)$")
      continue()
    endif()
    file(READ "${dir}/${f}" hex HEX)
    string(REGEX MATCH "^(..)*[89a-f]." high "${hex}")
    if(high)
      string(LENGTH "${high}" offset)
      math(EXPR offset "${offset} / 2 - 1")
      list(APPEND errors "${f}: byte ${offset} is not ASCII")
    endif()
  endforeach()

  foreach(f IN LISTS listed contents index)
    if(f MATCHES "\\.(html?|hhc|hhk)$")
      _rz_help_check_links("${dir}" "${f}" "${listed}" errors)
    endif()
  endforeach()

  # Every page has a title and a place in the contents, or the reader can never reach it.
  file(READ "${dir}/${contents}" contents_text)
  foreach(p IN LISTS listed)
    if(p MATCHES "\\.html?$")
      file(READ "${dir}/${p}" text)
      if(NOT text MATCHES "<title>[^<]+</title>")
        list(APPEND errors "${p} has no <title>")
      endif()
      string(FIND "${contents_text}" "value=\"${p}\"" at)
      if(at EQUAL -1)
        list(APPEND errors "${p} is not in the contents ${contents}")
      endif()
    endif()
  endforeach()

  if(errors)
    list(JOIN errors "\n  " message)
    message(FATAL_ERROR "Help sources are broken:\n  ${message}")
  endif()
endfunction()

# Compiles a checked copy of the sources in <stage>; the .chm is left there.
function(rz_compile_help source stage compiler)
  file(GLOB projects RELATIVE "${source}" "${source}/*.hhp")
  _rz_help_read_project("${source}/${projects}" listed compiled contents index topic)
  file(REMOVE_RECURSE "${stage}")
  file(MAKE_DIRECTORY "${stage}")
  foreach(f IN LISTS listed contents index)
    file(COPY "${source}/${f}" DESTINATION "${stage}")
  endforeach()
  # The project file is an INI file, whose readers on Windows expect CRLF line ends.
  file(READ "${source}/${projects}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${stage}/${projects}" "${text}")

  execute_process(COMMAND "${compiler}" "${projects}"
    WORKING_DIRECTORY "${stage}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  get_filename_component(name "${compiler}" NAME_WE)
  string(TOLOWER "${name}" name)
  if(name STREQUAL "hhc")
    set(ok_result 1)
  else()
    set(ok_result 0)
  endif()
  if(NOT result STREQUAL ok_result OR NOT EXISTS "${stage}/${compiled}")
    message(FATAL_ERROR "${compiler} failed on ${projects} (exit ${result}):\n${out}")
  endif()
endfunction()

function(rz_add_help target)
  set(source "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../help")
  get_filename_component(source "${source}" ABSOLUTE)
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")

  # Searched on the build machine even when cross-compiling. chmcmd comes first: it is the
  # one found on Linux, and on Windows it is only there if installed on purpose.
  set(program_files_x86 "ProgramFiles(x86)")
  find_program(RZ_HELP_COMPILER NAMES chmcmd hhc
    PATHS "$ENV{${program_files_x86}}/HTML Help Workshop" "$ENV{ProgramFiles}/HTML Help Workshop"
    NO_CMAKE_FIND_ROOT_PATH
    DOC "CHM compiler for the help file: chmcmd or hhc")
  if(NOT RZ_HELP_COMPILER)
    message(WARNING "No CHM compiler (chmcmd or hhc) found: the help file "
      "for ${target} is skipped and the Help button will find "
      "nothing. On Debian, install the package fp-utils; or set RZ_HELP_COMPILER.")
    return()
  endif()
  message(STATUS "Help file for ${target} compiled with ${RZ_HELP_COMPILER}")

  file(GLOB projects "${source}/*.hhp")
  _rz_help_read_project("${projects}" listed compiled contents index topic)
  file(GLOB sources CONFIGURE_DEPENDS "${source}/*")
  set(stage "${CMAKE_CURRENT_BINARY_DIR}/${target}_help")
  add_custom_command(OUTPUT "${stage}/${compiled}"
    COMMAND "${CMAKE_COMMAND}" "-DRZ_HELP_SOURCE=${source}" "-DRZ_HELP_STAGE=${stage}"
            "-DRZ_HELP_COMPILER=${RZ_HELP_COMPILER}" -P "${script}"
    DEPENDS ${sources} "${script}"
    COMMENT "Compiling the help file ${compiled}"
    VERBATIM)
  # Named after the executable, as the Help button looks for it.
  set(dir "$<TARGET_FILE_DIR:${target}>")
  add_custom_target(${target}_help ALL
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${stage}/${compiled}"
            "${dir}/$<TARGET_FILE_BASE_NAME:${target}>.chm"
    DEPENDS "${stage}/${compiled}"
    VERBATIM)
endfunction()

function(rz_add_help_test)
  get_filename_component(source "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../help" ABSOLUTE)
  add_test(NAME help_sources
    COMMAND "${CMAKE_COMMAND}" "-DRZ_HELP_SOURCE=${source}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT RZ_HELP_SOURCE)
    message(FATAL_ERROR "Set RZ_HELP_SOURCE to the folder of the help sources")
  endif()
  rz_check_help_sources("${RZ_HELP_SOURCE}")
  if(RZ_HELP_STAGE AND RZ_HELP_COMPILER)
    rz_compile_help("${RZ_HELP_SOURCE}" "${RZ_HELP_STAGE}" "${RZ_HELP_COMPILER}")
  endif()
endif()
