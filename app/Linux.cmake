# The native Linux program, its help pages, desktop entry and icons, where the Debian way puts them.
include(GNUInstallDirs)

add_executable(reruzere LinuxMain.cpp)
target_link_libraries(reruzere PRIVATE rz_program rz_forms rz_x11 rz_icon)
target_link_options(reruzere PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
install(TARGETS reruzere RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The Collimation window, with the measurement, the frame sources and the reader of the screen, is a
# module the program loads on first use (CollimationModule.cpp), so that a run that never measures
# maps none of its code.
# The module takes the toolkit from the program: its archives are linked by file, which leaves the
# toolkit's archive, and with it a second toolkit of the module's own, out.
target_sources(reruzere PRIVATE CollimationModule.cpp)
target_link_libraries(reruzere PRIVATE rz_modules)
rz_offer_headers(reruzere app/ScreenReaderModule.h)
add_library(reruzere-collimation MODULE CollimationEntry.cpp)
foreach(library IN ITEMS rz_collimation rz_x11_screen)
  target_include_directories(reruzere-collimation PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()
set(rz_module_archives rz_collimation rz_text_controls rz_x11_screen rz_sources rz_modules rz_measure rz_share rz_stb)
foreach(archive IN LISTS rz_module_archives)
  target_link_libraries(reruzere-collimation PRIVATE $<TARGET_FILE:${archive}>)
endforeach()
add_dependencies(reruzere-collimation ${rz_module_archives})
find_package(X11 REQUIRED)
target_link_libraries(reruzere-collimation PRIVATE X11::X11 X11::Xext X11::Xcomposite ${CMAKE_DL_LIBS})
# Sharing to phones and speaking: the server's, the QR code's and the voice's libraries are the
# module's alone.
find_package(Threads REQUIRED)
target_link_libraries(reruzere-collimation PRIVATE PkgConfig::RZ_HTTPLIB PkgConfig::RZ_QRCODEGEN PkgConfig::RZ_ESPEAK
                      ${RZ_PCAUDIO} Threads::Threads)
target_link_options(reruzere-collimation PRIVATE -Wl,--exclude-libs,ALL $<$<CONFIG:Release,MinSizeRel>:-s>)
set_target_properties(reruzere-collimation PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
install(TARGETS reruzere-collimation LIBRARY DESTINATION ${RZ_MODULE_DIR})

# The program exports the toolkit symbols the module takes, and only those (cmake/ModuleImports.cmake).
set(rz_imports ${CMAKE_CURRENT_BINARY_DIR}/collimation-imports)
add_custom_command(
  OUTPUT ${rz_imports}.list ${rz_imports}.rsp
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DMODULE=$<TARGET_FILE:reruzere-collimation> -DLIST=${rz_imports}.list
          -DRSP=${rz_imports}.rsp -P ${PROJECT_SOURCE_DIR}/cmake/ModuleImports.cmake
  DEPENDS reruzere-collimation ${PROJECT_SOURCE_DIR}/cmake/ModuleImports.cmake
  COMMENT "Listing the toolkit symbols the Collimation module takes from the program"
  VERBATIM)
add_custom_target(rz_collimation_imports DEPENDS ${rz_imports}.list ${rz_imports}.rsp)
add_dependencies(reruzere rz_collimation_imports)
target_link_options(reruzere PRIVATE LINKER:--dynamic-list=${rz_imports}.list @${rz_imports}.rsp)
set_property(TARGET reruzere APPEND PROPERTY LINK_DEPENDS ${rz_imports}.list ${rz_imports}.rsp)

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
