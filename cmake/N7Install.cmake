# What `cmake --install` puts where, and the Debian package built from it (scripts/package).
# The programs go into bin/; the files they ship into share/n7viewer/, where an installed program
# finds them (src/app/filelocations.h); the user's own files are never installed.

set(N7_PROGRAMS n7viewer n7sim)
if(TARGET n7ctl)
  list(APPEND N7_PROGRAMS n7ctl)
endif()
install(TARGETS ${N7_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The panel picture and pixel maps that panelgen draws, the language and token files, and the
# default config.ini from the sources (build/bin/config.ini is the developer's own).
file(GLOB N7_TOKEN_NAMES RELATIVE ${PROJECT_SOURCE_DIR}/resources ${PROJECT_SOURCE_DIR}/resources/token_*.tok)
set(N7_SHIPPED_FILES panel.jpg N7_107.kb2 N7_110.kb2 p081_keys.kb2 n7viewer.lang ${N7_TOKEN_NAMES})
list(TRANSFORM N7_SHIPPED_FILES PREPEND ${N7_BIN_DIR}/)
install(FILES ${N7_SHIPPED_FILES} ${PROJECT_SOURCE_DIR}/resources/config.ini DESTINATION ${N7_SHARED_DIR})

# Desktop integration: menu entry, icon and AppStream metadata, all named by the application's id
# (reverse domain notation, as AppStream asks; the domain is a placeholder until the project has one).
set(N7_APP_ID org.example.n7viewer)
set(N7_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(N7_GENERATED ${CMAKE_BINARY_DIR}/packaging)
configure_file(${N7_PACKAGING}/n7viewer.desktop.in ${N7_GENERATED}/${N7_APP_ID}.desktop @ONLY)
configure_file(${N7_PACKAGING}/n7viewer.metainfo.xml.in ${N7_GENERATED}/${N7_APP_ID}.metainfo.xml @ONLY)
install(FILES ${N7_GENERATED}/${N7_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${N7_PACKAGING}/n7viewer.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${N7_APP_ID}.svg)
install(FILES ${N7_GENERATED}/${N7_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# n7_gzip(<source> <output>): compressed without name or time stamp, as Debian wants manual pages
# and changelogs.
function(n7_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSRC=${source} -DDST=${output} -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    COMMENT "Compressing ${output}")
endfunction()

set(N7_MAN_PAGES "")
foreach(program ${N7_PROGRAMS})
  n7_gzip(${N7_PACKAGING}/man/${program}.1 ${N7_GENERATED}/${program}.1.gz)
  list(APPEND N7_MAN_PAGES ${N7_GENERATED}/${program}.1.gz)
endforeach()
install(FILES ${N7_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package. Its dependencies come from the programs' libraries (dpkg-shlibdeps).
set(N7_PACKAGE_CONTACT "The n7viewer developers <n7viewer@example.org>" CACHE STRING "Maintainer of the package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME n7viewer)
set(CPACK_PACKAGE_VENDOR "The n7viewer developers")
set(CPACK_PACKAGE_CONTACT "${N7_PACKAGE_CONTACT}")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "companion program for N7 weighing indicators\n"
  "n7viewer reaches one digital weighing indicator over a serial line: it\n"
  "mirrors the front panel, edits the settings menu in setup sessions,\n"
  "calibrates, logs weight, saves and restores settings files and edits\n"
  "ticket layouts. n7ctl does its jobs from the command line, and n7sim is\n"
  "a simulated indicator to try them on.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# The copyright and changelog that Debian asks of every package.
configure_file(${N7_PACKAGING}/changelog.Debian.in ${N7_GENERATED}/changelog.Debian @ONLY)
n7_gzip(${N7_GENERATED}/changelog.Debian ${N7_GENERATED}/changelog.Debian.gz)
install(FILES ${N7_PACKAGING}/copyright ${N7_GENERATED}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Everything the install rules take, so one target builds what an installation needs.
add_custom_target(n7_shipped ALL DEPENDS ${N7_MAN_PAGES} ${N7_GENERATED}/changelog.Debian.gz)
add_dependencies(n7_shipped ${N7_PROGRAMS} panel_files n7viewer_lang token_files)

include(CPack)
