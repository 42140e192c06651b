# GoogleTest for the unit tests: the installed package where the target has one, otherwise built
# from the sources Debian's googletest package puts in /usr/src/googletest, as cross builds
# (arm64, Windows) need. Defines the targets GTest::gtest and GTest::gtest_main, once for the
# whole build however many test folders include this.
if(TARGET GTest::gtest)
  return()
endif()
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  set(RZ_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for a target without GoogleTest installed")
  if(NOT EXISTS "${RZ_GTEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest for this target and no sources at RZ_GTEST_SOURCE (${RZ_GTEST_SOURCE})")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${RZ_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  # Older sources name the targets only without the namespace.
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()
