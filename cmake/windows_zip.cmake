# "make windows": the three programs for 64-bit Windows, stripped, each with
# its version resource and icon, with the licence, the changelog and a
# read-me, in quorvex-VERSION-windows-x86_64.zip at the top of
# the build folder. The text files get CR LF line ends, which every Windows
# editor shows as lines. The unpacked folder stays beside the zip
# (zip/quorvex-VERSION-windows-x86_64/), and the Wine tests run the programs
# from there, so that what is tested is what ships. Two builds of one commit
# give the same zip byte for byte: the programs carry no link time, and the
# zip lists its files in one order, dated by the commit.
set(QUORVEX_WINDOWS_NAME quorvex-${QUORVEX_VERSION}-windows-x86_64)
set(quorvexZipRoot ${CMAKE_BINARY_DIR}/zip)
set(quorvexZipStage ${quorvexZipRoot}/${QUORVEX_WINDOWS_NAME})
set(quorvexZipFile ${CMAKE_BINARY_DIR}/${QUORVEX_WINDOWS_NAME}.zip)
set(quorvexZipTexts ${CMAKE_BINARY_DIR}/zip-texts)

string(LENGTH "Quorvex ${QUORVEX_VERSION} for 64-bit Windows" quorvexTitleLength)
string(REPEAT "=" ${quorvexTitleLength} QUORVEX_TITLE_RULE)
configure_file(packaging/windows/README.txt.in ${quorvexZipTexts}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE ${quorvexZipTexts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(packaging/windows/THIRD-PARTY.txt ${quorvexZipTexts}/THIRD-PARTY.txt @ONLY NEWLINE_STYLE CRLF)
# Copied as it stands (no @-substitution), rewritten only when it changed.
file(READ CHANGELOG.md quorvexChangelog)
string(REPLACE "\n" "\r\n" quorvexChangelog "${quorvexChangelog}")
file(WRITE ${quorvexZipTexts}/CHANGELOG.txt.new "${quorvexChangelog}")
configure_file(${quorvexZipTexts}/CHANGELOG.txt.new ${quorvexZipTexts}/CHANGELOG.txt COPYONLY)
set(quorvexZipTextFiles README.txt LICENSE.txt THIRD-PARTY.txt CHANGELOG.txt)
list(TRANSFORM quorvexZipTextFiles PREPEND ${quorvexZipTexts}/ OUTPUT_VARIABLE quorvexZipTextPaths)

# Each program's version resource: the version as numbers (a development
# build marked as a pre-release) and as text, its description and the icon.
enable_language(RC)
set(QUORVEX_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/quorvex.ico)
set(QUORVEX_FILE_FLAGS 0)
if(QUORVEX_VERSION MATCHES "-dev")
  set(QUORVEX_FILE_FLAGS VS_FF_PRERELEASE)
endif()
foreach(entry "quorvex:Quorvex chess engine (console and xboard)"
    "quorvex-uci:Quorvex chess engine (UCI)" "quorvex-tools:Quorvex developer tools")
  string(REGEX MATCH "^[^:]+" QUORVEX_PROGRAM "${entry}")
  string(REGEX REPLACE "^[^:]+:" "" QUORVEX_DESCRIPTION "${entry}")
  configure_file(packaging/windows/version.rc.in ${CMAKE_BINARY_DIR}/rc/${QUORVEX_PROGRAM}.rc @ONLY)
  target_sources(${QUORVEX_PROGRAM} PRIVATE ${CMAKE_BINARY_DIR}/rc/${QUORVEX_PROGRAM}.rc)
  set_property(SOURCE ${CMAKE_BINARY_DIR}/rc/${QUORVEX_PROGRAM}.rc APPEND PROPERTY
    OBJECT_DEPENDS ${QUORVEX_ICON})
  # No link time in the PE header, so that every build of a commit is the same.
  target_link_options(${QUORVEX_PROGRAM} PRIVATE -Wl,--no-insert-timestamp)
endforeach()

# The zip's members in one order, without the file system's other times
# (zip -X), each dated by the commit.
set(quorvexZipEntries)
foreach(name quorvex-tools.exe quorvex-uci.exe quorvex.exe ${quorvexZipTextFiles})
  list(APPEND quorvexZipEntries ${QUORVEX_WINDOWS_NAME}/${name})
endforeach()
list(SORT quorvexZipEntries)
find_program(QUORVEX_ZIP zip)
find_program(QUORVEX_TOUCH touch)
if(QUORVEX_ZIP AND QUORVEX_TOUCH)
  set(quorvexZipPack
    COMMAND ${CMAKE_COMMAND} -E chdir ${quorvexZipRoot}
      ${QUORVEX_TOUCH} -d @${QUORVEX_SOURCE_EPOCH} ${quorvexZipEntries}
    COMMAND ${CMAKE_COMMAND} -E chdir ${quorvexZipRoot}
      ${CMAKE_COMMAND} -E env TZ=UTC ${QUORVEX_ZIP} -X -D -q -9 ${quorvexZipFile} ${quorvexZipEntries})
else()
  message(STATUS "zip not found (Debian package zip): the Windows zip differs from build to build")
  set(quorvexZipPack COMMAND ${CMAKE_COMMAND} -E chdir ${quorvexZipRoot}
    ${CMAKE_COMMAND} -E tar cf ${quorvexZipFile} --format=zip ${QUORVEX_WINDOWS_NAME})
endif()

set(quorvexZipCommands)
foreach(program quorvex quorvex-uci quorvex-tools)
  list(APPEND quorvexZipCommands
    # strip writes the time into the PE header, unless told a time: none, as the link.
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
      ${CMAKE_STRIP} -o ${quorvexZipStage}/${program}.exe $<TARGET_FILE:${program}>)
endforeach()
add_custom_command(OUTPUT ${quorvexZipFile}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${quorvexZipRoot} ${quorvexZipFile}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${quorvexZipStage}
  ${quorvexZipCommands}
  COMMAND ${CMAKE_COMMAND} -E copy ${quorvexZipTextPaths} ${quorvexZipStage}
  ${quorvexZipPack}
  DEPENDS quorvex quorvex-uci quorvex-tools ${quorvexZipTextPaths}
  VERBATIM)
add_custom_target(windows-zip ALL DEPENDS ${quorvexZipFile})
