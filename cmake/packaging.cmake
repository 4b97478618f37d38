# Packaging: a Debian package through CPack, and the Windows version resource.

set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR Tandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bitmasks for LED displays")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane computes the bitmasks that light chosen elements of a seven-segment digit, a fifteen-segment digit and an 8 x 8 dot matrix, in binary, hexadecimal or decimal notation.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${QUORVANE_MAKER_URL}")
set(CPACK_PACKAGE_CONTACT Tandrel)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME quorvane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER Tandrel)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages the binary links; dpkg-shlibdeps works out their versions when it is
# there, otherwise they are named here (SQLiteCpp is linked in statically).
find_program(QUORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUORVANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libqt6dbus6 (>= 6.4), libsqlite3-0, libicu72, libstdc++6, libc6")
endif()
# Wayland sessions need Qt's Wayland platform plugin; X11 works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)

# Windows: the executable's version resource.
if(WIN32)
  set(QUORVANE_VERSION_RC ${CMAKE_BINARY_DIR}/quorvane_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/quorvane.rc.in ${QUORVANE_VERSION_RC} @ONLY)
  if(TARGET quorvane)
    target_sources(quorvane PRIVATE ${QUORVANE_VERSION_RC})
  endif()
endif()
