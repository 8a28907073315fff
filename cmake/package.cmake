# The manual page, the package's documents and the Debian package (make deb, through CPack).

# Whoever publishes the package names its maintainer here (-DAMOBA_MAINTAINER="Name <address>"): the package's
# control file, its changelog and its copyright file's contact all take it from this one setting.
set(AMOBA_MAINTAINER "amoba developers <amoba@example.org>" CACHE STRING "The Debian package's maintainer")
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)

# The manual page names the directory compiled into the program and where the documents are, so it is made
# at configure time.
set(AMOBA_INSTALLED_DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/amoba)
set(AMOBA_INSTALLED_DOCDIR ${CMAKE_INSTALL_FULL_DATADIR}/doc/amoba)
configure_file(${CMAKE_SOURCE_DIR}/packaging/amoba.6.in ${CMAKE_BINARY_DIR}/packaging/amoba.6 @ONLY)
# The software centres' description of the game, with the project's version.
configure_file(${CMAKE_SOURCE_DIR}/packaging/org.example.amoba.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/org.example.amoba.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.example.amoba.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The documents the manual page points to, and the licence.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/headless.md ${CMAKE_SOURCE_DIR}/docs/exit-codes.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/amoba)

# Debian keeps manual pages and changelogs compressed, without a time stamp in the gzip header.
find_program(AMOBA_GZIP gzip)
set(AMOBA_DOC_OUTPUTS)
if(AMOBA_GZIP)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/amoba.6.gz
    COMMAND ${AMOBA_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/amoba.6 > ${CMAKE_BINARY_DIR}/packaging/amoba.6.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/amoba.6
    VERBATIM)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${AMOBA_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
    VERBATIM)
  list(APPEND AMOBA_DOC_OUTPUTS ${CMAKE_BINARY_DIR}/packaging/amoba.6.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/amoba.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/amoba)
else()
  install(FILES ${CMAKE_BINARY_DIR}/packaging/amoba.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
add_custom_target(amoba_docs ALL DEPENDS ${AMOBA_DOC_OUTPUTS})
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/amoba)
# What lintian --pedantic --info still says of the package, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME amoba)

# The package: its dependencies are found by dpkg-shlibdeps from the program's shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME amoba)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${AMOBA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four in a row against the computer, on an upright 7 x 8 board")
# The extended description; CPack puts the summary line before it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Dirmegos amoba is a game of four in a row for one player. You and the
computer drop pieces into the seven columns of an upright board of eight
rows in turn; four of your pieces in a row, across, up and down or on a
slant, win the game. The computer looks one move ahead.

The game's texts are Hungarian, and English on request (--lang en). It
runs in a resizable window with the sound of a small PC speaker, and
without a window from a script of timed keys for testing.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
# Only what is installed goes into the package; the tools and tests install nothing.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
