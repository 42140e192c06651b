# Each library offers only its own headers to the targets that use it: an include directory of
# its own in the build tree, holding links to those headers under the paths the code names them
# by ("toolkit/Form.h"). A target sees a platform's headers only when it links that platform, so
# a form that includes one fails to build. Where the file system makes no links, copies are made,
# refreshed whenever CMake runs again.
function(rz_offer_headers target)
  set(root ${CMAKE_BINARY_DIR}/headers/${target})
  file(REMOVE_RECURSE ${root})
  foreach(pattern IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${pattern})
    foreach(header IN LISTS headers)
      cmake_path(GET header PARENT_PATH folder)
      file(MAKE_DIRECTORY ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC COPY_ON_ERROR)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
