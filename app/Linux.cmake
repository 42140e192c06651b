# The native Linux program, its help pages, desktop entry and icons, where the Debian way puts them.
include(GNUInstallDirs)

add_executable(reruzere LinuxMain.cpp)
target_link_libraries(reruzere PRIVATE rz_program rz_forms rz_x11 rz_icon)
target_link_options(reruzere PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
install(TARGETS reruzere RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The help's pages beside the program, so that the build tree runs as installed: help/index.html.
file(GLOB rz_help_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/help/*.htm ${PROJECT_SOURCE_DIR}/help/*.css
     ${PROJECT_SOURCE_DIR}/help/*.png)
set(rz_help_dir ${CMAKE_CURRENT_BINARY_DIR}/help)
add_custom_command(
  OUTPUT ${rz_help_dir}/index.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${rz_help_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${rz_help_pages} ${rz_help_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/help/index.htm ${rz_help_dir}/index.html
  DEPENDS ${rz_help_pages}
  COMMENT "Copying the help's pages"
  VERBATIM)
add_custom_target(rz_help_pages ALL DEPENDS ${rz_help_dir}/index.html)
install(DIRECTORY ${rz_help_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/reruzere/help)

# The icon in the sizes launchers and menus ask for, drawn by the same code as the Windows icon.
add_subdirectory(icon)
set(rz_icon_files)
foreach(size IN ITEMS 16 24 32 48 64 128 256)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/reruzere.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RZ_MAKE_ICON} ${png} --png ${size}
    DEPENDS ${RZ_MAKE_ICON_DEPENDS}
    VERBATIM)
  list(APPEND rz_icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(rz_linux_icons ALL DEPENDS ${rz_icon_files})

set(rz_packaging ${PROJECT_SOURCE_DIR}/packaging/linux)
install(FILES ${rz_packaging}/reruzere.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The README's user part (up to its set-up section) and the copyright file.
file(READ ${PROJECT_SOURCE_DIR}/README.md rz_readme)
string(FIND "${rz_readme}" "\n## Set-up" rz_user_end)
string(SUBSTRING "${rz_readme}" 0 ${rz_user_end} rz_user_part)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/README.md "${rz_user_part}\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.md ${rz_packaging}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/reruzere)

include(${PROJECT_SOURCE_DIR}/cmake/DebianPackage.cmake)
