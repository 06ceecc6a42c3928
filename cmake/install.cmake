# The layout of a Debian chess engine, under any prefix: the programs in the
# games directory (/usr/games for prefix /usr; the developer tools too, since
# a package of section games keeps its programs there), manual pages in sections 6 and 1, and the plugin files and
# logo by which xboard lists the installed engines. Tests and build helpers
# have no install rules.
set(QUORVEX_INSTALL_GAMESDIR games CACHE STRING "The engine programs' folder, under the prefix")
set(QUORVEX_INSTALL_MANDIR share/man CACHE STRING "The manual pages' folder, under the prefix")
set(QUORVEX_INSTALL_PLUGINDIR share/games/plugins
  CACHE STRING "The chess GUI plugin folder, under the prefix")
set(QUORVEX_INSTALL_DOCDIR share/doc/quorvex
  CACHE STRING "The copyright and changelog folder, under the prefix")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# 1. Before the first file is copied, so that a mistake leaves no half tree:
# the DESTDIR folder must exist and every destination must be writable.
set(quorvexInstallDirs ${QUORVEX_INSTALL_GAMESDIR}
  ${QUORVEX_INSTALL_MANDIR} ${QUORVEX_INSTALL_PLUGINDIR} ${QUORVEX_INSTALL_DOCDIR})
install(CODE "set(quorvexInstallDirs \"${quorvexInstallDirs}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_check.cmake\")")

# 2. The programs.
install(TARGETS quorvex quorvex-uci quorvex-tools RUNTIME DESTINATION ${QUORVEX_INSTALL_GAMESDIR})

# 3. The manual pages, with the version and the commit's day in their title line, compressed as
# Debian ships them (man reads them either way). gzip -n leaves out the time
# stamp, so that every build is the same.
find_program(QUORVEX_GZIP gzip)
# The file as Debian ships it, compressed where gzip is found; the file
# installed is left in the variable named by out.
function(quorvexCompressed file output out)
  if(QUORVEX_GZIP)
    add_custom_command(OUTPUT ${output}
      COMMAND ${QUORVEX_GZIP} -9 -n -c ${file} > ${output}
      DEPENDS ${file} VERBATIM)
    set(${out} ${output} PARENT_SCOPE)
  else()
    set(${out} ${file} PARENT_SCOPE)
  endif()
endfunction()
set(quorvexManPages quorvex.6 quorvex-uci.6 quorvex-tools.1)
set(quorvexManOutputs)
foreach(page ${quorvexManPages})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/man/${page})
  set(stamped ${CMAKE_CURRENT_BINARY_DIR}/man/${page})
  add_custom_command(OUTPUT ${stamped}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${stamped} -DVERSION=${QUORVEX_VERSION}
      -DDATE=${QUORVEX_SOURCE_DATE}
      -P ${CMAKE_CURRENT_LIST_DIR}/man_version.cmake
    DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/man_version.cmake VERBATIM)
  quorvexCompressed(${stamped} ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz output)
  list(APPEND quorvexManOutputs ${output})
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${output} DESTINATION ${QUORVEX_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(quorvex-man ALL DEPENDS ${quorvexManOutputs})

# 4. xboard's plugin files, one per protocol folder: "xboard" for quorvex,
# "uci" for quorvex-uci (xboard runs those through its UCI adapter). Each
# names the command; the command is written out at install time, when the
# prefix is final (cmake --install --prefix, or the package's /usr).
install(CODE "set(quorvexGamesDir \"${QUORVEX_INSTALL_GAMESDIR}\")
  set(quorvexPluginDir \"${QUORVEX_INSTALL_PLUGINDIR}\")
  set(quorvexPluginStage \"${CMAKE_CURRENT_BINARY_DIR}/plugins\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_plugins.cmake\")")
# xboard finds a logo by the plugin's name.
install(FILES packaging/quorvex.png DESTINATION ${QUORVEX_INSTALL_PLUGINDIR}/logos)
install(FILES packaging/quorvex.png DESTINATION ${QUORVEX_INSTALL_PLUGINDIR}/logos
  RENAME quorvex-uci.png)

# 5. The copyright, the Debian changelog (written from CHANGELOG.md, one
# entry a release) and the project's own changelog, as Debian's policy
# puts them.
set(quorvexDebianChangelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog)
add_custom_command(OUTPUT ${quorvexDebianChangelog}
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUT=${quorvexDebianChangelog}
    -DVERSION=${QUORVEX_DEBIAN_VERSION} -DEPOCH=${QUORVEX_SOURCE_EPOCH}
    -DMAINTAINER=${QUORVEX_MAINTAINER} -P ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake
  VERBATIM)
set(quorvexDocs ${quorvexDebianChangelog} ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(quorvexDocOutputs)
foreach(doc ${quorvexDocs})
  get_filename_component(docName ${doc} NAME)
  quorvexCompressed(${doc} ${CMAKE_CURRENT_BINARY_DIR}/packaging/${docName}.gz output)
  list(APPEND quorvexDocOutputs ${output})
endforeach()
add_custom_target(quorvex-changelog ALL DEPENDS ${quorvexDocOutputs})
install(FILES ${quorvexDocOutputs} DESTINATION ${QUORVEX_INSTALL_DOCDIR})
configure_file(packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright DESTINATION ${QUORVEX_INSTALL_DOCDIR})

# 6. lintian's override of the one hardening flag left out, with the figure
# that keeps it out (see the file).
install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME quorvex)
