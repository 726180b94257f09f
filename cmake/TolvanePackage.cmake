# How the game installs and ships: the program in games/, its data in share/games/tolvane/ (the
# place the program looks when no data/ sits beside it), the desktop entry, the icons, the
# AppStream metadata, the manual page and the Debian documentation; and the .deb built by CPack.

include(GNUInstallDirs)

# The date of the version in project(); the manual page and the changelogs show it.
set(TOLVANE_RELEASE_DATE 2026-12-12)
execute_process(COMMAND date -u -R -d ${TOLVANE_RELEASE_DATE}
  OUTPUT_VARIABLE TOLVANE_RELEASE_DATE_RFC OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(dist ${CMAKE_SOURCE_DIR}/dist)
set(shipped ${CMAKE_BINARY_DIR}/shipped)
# AppStream names the metadata file after the component id, a reversed domain name: the
# project's own placeholder domain, tolvane.invalid, until it has a real one.
set(TOLVANE_APPSTREAM_ID invalid.tolvane.tolvane)
configure_file(${dist}/tolvane.metainfo.xml.in ${shipped}/${TOLVANE_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${dist}/tolvane.6.in ${shipped}/tolvane.6 @ONLY)
configure_file(${dist}/changelog.in ${shipped}/changelog @ONLY)

# Debian wants manual pages and changelogs compressed, without a name or a time stamp inside
# (-n), so that two builds give the same bytes.
foreach(text tolvane.6 changelog)
  add_custom_command(OUTPUT ${shipped}/${text}.gz
    COMMAND gzip -9nkf ${shipped}/${text}
    DEPENDS ${shipped}/${text}
    COMMENT "Compressing ${text}"
    VERBATIM)
endforeach()
add_custom_target(shipped_texts ALL DEPENDS ${shipped}/tolvane.6.gz ${shipped}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS tolvane RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/tolvane)
install(FILES ${dist}/tolvane.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES ${shipped}/${TOLVANE_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${shipped}/tolvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${dist}/copyright ${shipped}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tolvane)

# What the package holds, and nothing else: `make package` builds this target, and the package
# target itself builds nothing, so the tests and benchmarks are left out.
add_custom_target(shipped)
add_dependencies(shipped tolvane data shipped_texts)
set(CMAKE_SKIP_PACKAGE_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tolvane Team")
set(CPACK_PACKAGE_CONTACT "The Tolvane Team <team@tolvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top-down arcade action game in a generated cave")
# CPack puts the summary first and indents each line of the rest itself.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Lead a column of up to four soldiers through a cave generated anew for every"
  "level, carry five flags home to your base under enemy fire, and climb the"
  "highscore tables of three difficulties. Enemies pour out of spawners near"
  "the column and hunt it down; every hit costs a soldier."
  "Plays with keyboard, mouse or game pad.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)
include(CPack)
