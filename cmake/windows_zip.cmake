# "make windows": the three programs for 64-bit Windows, stripped, with the
# licence and a read-me, in quorvex-VERSION-windows-x86_64.zip at the top of
# the build folder. The text files get CR LF line ends, which every Windows
# editor shows as lines. The unpacked folder stays beside the zip
# (zip/quorvex-VERSION-windows-x86_64/), and the Wine tests run the programs
# from there, so that what is tested is what ships.
set(QUORVEX_WINDOWS_NAME quorvex-${PROJECT_VERSION}-windows-x86_64)
set(quorvexZipRoot ${CMAKE_BINARY_DIR}/zip)
set(quorvexZipStage ${quorvexZipRoot}/${QUORVEX_WINDOWS_NAME})
set(quorvexZipFile ${CMAKE_BINARY_DIR}/${QUORVEX_WINDOWS_NAME}.zip)
set(quorvexZipTexts ${CMAKE_BINARY_DIR}/zip-texts)

configure_file(packaging/windows/README.txt.in ${quorvexZipTexts}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE ${quorvexZipTexts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(packaging/windows/THIRD-PARTY.txt ${quorvexZipTexts}/THIRD-PARTY.txt @ONLY NEWLINE_STYLE CRLF)

set(quorvexZipCommands)
foreach(program quorvex quorvex-uci quorvex-tools)
  list(APPEND quorvexZipCommands
    COMMAND ${CMAKE_STRIP} -o ${quorvexZipStage}/${program}.exe $<TARGET_FILE:${program}>)
endforeach()
add_custom_command(OUTPUT ${quorvexZipFile}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${quorvexZipRoot} ${quorvexZipFile}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${quorvexZipStage}
  ${quorvexZipCommands}
  COMMAND ${CMAKE_COMMAND} -E copy ${quorvexZipTexts}/README.txt ${quorvexZipTexts}/LICENSE.txt
    ${quorvexZipTexts}/THIRD-PARTY.txt ${quorvexZipStage}
  COMMAND ${CMAKE_COMMAND} -E chdir ${quorvexZipRoot}
    ${CMAKE_COMMAND} -E tar cf ${quorvexZipFile} --format=zip ${QUORVEX_WINDOWS_NAME}
  DEPENDS quorvex quorvex-uci quorvex-tools ${quorvexZipTexts}/README.txt
    ${quorvexZipTexts}/LICENSE.txt ${quorvexZipTexts}/THIRD-PARTY.txt
  VERBATIM)
add_custom_target(windows-zip ALL DEPENDS ${quorvexZipFile})
