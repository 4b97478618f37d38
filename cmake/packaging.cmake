# Packaging: a Debian package through CPack, and the Windows version resource.

# Installing and packaging take what is built and never build it first, so packaging a
# build tree (and the package test) cannot relink the binaries other tests are running.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR Tandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bitmasks for LED displays")
# Debian wants the long description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane computes the bitmasks that light chosen elements of a seven-segment\n"
    "digit, a fifteen-segment digit and an 8 x 8 dot matrix, in binary, hexadecimal\n"
    "or decimal notation, for use in firmware source code. Click the segments and\n"
    "dots to switch them on or off, then copy the masks or import them from the\n"
    "clipboard.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${QUORVANE_MAKER_URL}")
set(CPACK_PACKAGE_CONTACT "${QUORVANE_CONTACT}")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME quorvane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVANE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages the binary links; dpkg-shlibdeps works out their versions when it is
# there, otherwise they are named here (SQLiteCpp is linked in statically).
find_program(QUORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUORVANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libqt6dbus6 (>= 6.4), libqt6serialport6 (>= 6.4), libsqlite3-0, libicu72, libstdc++6, libc6")
endif()
# Wayland sessions need Qt's Wayland platform plugin; X11 works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)

# Windows: the executable's version resource.
if(WIN32)
  # "development" -> "Development"; anything but a stable release is flagged as a pre-release.
  string(SUBSTRING "${QUORVANE_STAGE}" 0 1 _qv_initial)
  string(SUBSTRING "${QUORVANE_STAGE}" 1 -1 _qv_rest)
  string(TOUPPER "${_qv_initial}" _qv_initial)
  set(QUORVANE_RC_STAGE "${_qv_initial}${_qv_rest}")
  if(QUORVANE_STAGE STREQUAL "stable")
    set(QUORVANE_RC_FILEFLAGS 0)
  else()
    set(QUORVANE_RC_FILEFLAGS VS_FF_PRERELEASE)
  endif()
  set(QUORVANE_VERSION_RC ${CMAKE_BINARY_DIR}/quorvane_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/quorvane.rc.in ${QUORVANE_VERSION_RC} @ONLY)
  if(TARGET quorvane)
    target_sources(quorvane PRIVATE ${QUORVANE_VERSION_RC})
  endif()
endif()
