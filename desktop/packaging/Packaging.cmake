# The suite as one Debian package, eudc-suite_<version>_<arch>.deb, made by
# CPack from the same install rules as `make install` (cpack installs into a
# staging folder under /usr). Everything a package needs beyond those rules
# is only documentation: the copyright, the changelog, the README and a
# manual page per program, written from its --help.
include(GNUInstallDirs)

set(SUITE_PACKAGE_MAINTAINER "EUDC Suite Authors <eudc-suite@example.org>"
    CACHE STRING "Maintainer field of the suite's Debian package")

set(_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/eudc-suite)
set(_pkg_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog ${_pkg_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${_pkg_dir}/changelog.gz
  COMMAND gzip -9nc ${_pkg_dir}/changelog > ${_pkg_dir}/changelog.gz
  DEPENDS ${_pkg_dir}/changelog VERBATIM)

# One line of what each program is, for its manual page's NAME.
set(_summary_charsmith "editor of end-user-defined characters in EUDC font files")
set(_summary_monocode "sets Chinese text in single-byte symbol fonts of a library font")
set(_summary_glyphsplit "copies the EUDC-area characters of library fonts into EUDC files")
set(_summary_fontroll "lists the installed library fonts with their coverage and files")
set(_summary_shapeout "exports text outlines as EPS, Illustrator, DXF or CGM drawings")
set(_summary_eudctool "command line for EUDC font files and their links")

set(_man_pages ${_pkg_dir}/changelog.gz)
foreach(program IN LISTS SUITE_DESKTOP_PROGRAMS ITEMS eudctool)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(_page ${_pkg_dir}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${_page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
            "-DSUMMARY=${_summary_${program}}" -DVERSION=${PROJECT_VERSION} -DOUT=${_page}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/ManPage.cmake
    DEPENDS ${program} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/ManPage.cmake VERBATIM)
  list(APPEND _man_pages ${_page})
  install(FILES ${_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(suite_package_docs ALL DEPENDS ${_man_pages})

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright
              ${_pkg_dir}/changelog.gz
        DESTINATION ${_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME eudc-suite)
set(CPACK_PACKAGE_VENDOR "EUDC Suite Authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SUITE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and tools for Traditional Chinese EUDC characters")
# CPack puts the summary first and indents every line of this by one space.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"charsmith draws end-user-defined characters (EUDC) of the Big5 user-defined
areas into EUDC font files, links them to font faces so that every program
on the desktop shows them, and registers their input-method readings.

The package also holds monocode, glyphsplit, fontroll and shapeout, tools
for a TrueType font library, and eudctool, the command line for EUDC files
and their links, which also builds packages that install an office's EUDC
characters on every machine.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-arphic-bsmi00lp, fonts-arphic-bkai00mp, fonts-arphic-uming, fonts-arphic-ukai")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pango1.0-tools")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Only what is installed goes in: no build tree, no source.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
