# The Debian package: "cpack -G DEB" in a build folder gives skyrift_<version>_<arch>.deb from the install
# rules, installed to /usr, with the copyright file, the changelog and the
# dependencies that dpkg-shlibdeps finds in the programs (without it, or without file, CPack stops).

set(SKYRIFT_DEB_MAINTAINER "Norvello <skyrift@norvello.example>" CACHE STRING
    "The Debian package's maintainer (name and mail address)")

# The package's own documentation, as Debian lays it out.
set(deb_doc ${CMAKE_INSTALL_DATADIR}/doc/skyrift)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${deb_doc})
find_program(GZIP gzip REQUIRED)
set(deb_changelog ${CMAKE_BINARY_DIR}/packaging/debian/changelog.gz)
add_custom_command(
  OUTPUT ${deb_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/debian
  COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/debian/changelog > ${deb_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(deb_changelog ALL DEPENDS ${deb_changelog})
install(FILES ${deb_changelog} DESTINATION ${deb_doc})

# Directories made by the installation are 755 whatever the umask of whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME skyrift)
set(CPACK_PACKAGE_VENDOR Norvello)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop screen saver where ships fight over your desktop")
# Lines of at most 80 characters, as Debian wants them; a blank line starts a paragraph.
set(CPACK_PACKAGE_DESCRIPTION [[
When the saver starts, a snapshot of the desktop becomes the battlefield:
small round ships appear one after another, chase each other, fire pairs of
coloured shots, ram and explode. Every explosion burns a crater into the
picture for good, so the desktop slowly fills with scars. Ships that score
kills climb through four ranks and fly and fight harder. Any key or mouse
movement ends the show and gives the screen back as it was.

The package holds skyrift, the saver's entry point with its options dialog
(number of ships, shield energy), and Korvane, the combat program, which also
runs as a hack of the X screen saver (xscreensaver) and as the saver of
XSecureLock. korvane-xscreensaver-enable makes it the current user's X screen
saver.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SKYRIFT_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# korvane-xscreensaver-enable is a Python program; the rest comes from the libraries the programs use.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xscreensaver")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xsecurelock, man-db")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The tools that find the dependencies are checked when the package is made, not when the build is set up:
# a build that never makes a package needs neither.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/debian/cpack_options.cmake)

include(CPack)
