# The Debian package of the native program: `cpack --config <build>/CPackConfig.cmake` writes
# dist/reruzere_<version>_<arch>.deb. The architecture comes from the target processor, so a
# cross build packages for its target, not for the build machine.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(rz_deb_arch arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(rz_deb_arch amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  set(rz_deb_arch armhf)
else()
  message(FATAL_ERROR "No Debian architecture known for processor ${CMAKE_SYSTEM_PROCESSOR}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reruzere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGE_CONTACT "Reruzere developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "telescope collimation aid: circles over the camera picture")
set(CPACK_PACKAGE_DESCRIPTION "Reruzere lays a see-through, click-through overlay with two coloured circles and \
three numbered screw markers over the live camera picture of a defocused star, for judging \
whether the secondary mirror's shadow is centred. A control panel moves, sizes, colours, \
stretches and turns them. It needs no compositor and works over VNC. Its Collimation window \
measures the shadow's offset live, from the screen, a folder of frames or an INDI camera, and \
guides the user screw by screw; reruzere-measure measures saved frames (PNG, FITS), a folder and \
an INDI camera from the command line.")
set(CPACK_DEBIAN_FILE_NAME reruzere_${PROJECT_VERSION}_${rz_deb_arch}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${rz_deb_arch})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the binaries link, listed by hand (ldd of the program and of reruzere-measure): the X
# libraries, CFITSIO when the tool reads FITS, and the C and C++ runtimes. RandR is opened when
# present, so it is not required. A face with Arial's metrics is required too: the panel's texts
# are laid out for them and are cut short in wider faces.
set(rz_deb_depends "libx11-6, libxext6, libxcomposite1, libxft2, libfontconfig1, libxrender1")
if(RZ_HAVE_FITS)
  string(APPEND rz_deb_depends ", libcfitsio10")
endif()
# The camera module (loaded on first use of a folder or a camera) links INDI's client library.
if(TARGET rz_indi)
  string(APPEND rz_deb_depends ", libindiclient1")
endif()
# The Collimation module shares to phones (cpp-httplib, qrcodegen) and speaks (espeak-ng).
string(APPEND rz_deb_depends ", libcpp-httplib0.11, libqrcodegencpp1, libespeak-ng1, libpcaudio0")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${rz_deb_depends}, libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1, \
fonts-liberation | fonts-liberation2 | fonts-croscore")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libxrandr2")
set(CPACK_STRIP_FILES ON)
include(CPack)
