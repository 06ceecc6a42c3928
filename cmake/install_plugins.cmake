# Run by "cmake --install": writes and installs xboard's plugin files for the
# final prefix. Debian's own engines name the bare command, which a user's
# PATH finds in /usr/games or /usr/local/games; any other games folder is
# named in full.
set(gamesDir "${CMAKE_INSTALL_PREFIX}/${quorvexGamesDir}")
# The first line by which xboard knows a plugin file (format 0.0), the same
# line that begins the files of Debian's own engines (fairymax.eng, for one).
string(ASCII 112 108 117 103 105 110 32 115 112 101 99 32 48 46 48 pluginHeader)
foreach(entry "xboard:quorvex" "uci:quorvex-uci")
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 protocol)
  list(GET entry 1 program)
  if(gamesDir STREQUAL "/usr/games" OR gamesDir STREQUAL "/usr/local/games")
    set(command "${program}")
  else()
    set(command "${gamesDir}/${program}")
  endif()
  file(WRITE "${quorvexPluginStage}/${protocol}/${program}.eng"
    "${pluginHeader}\n${command}\nchess\n")
  file(INSTALL "${quorvexPluginStage}/${protocol}/${program}.eng"
    DESTINATION "${CMAKE_INSTALL_PREFIX}/${quorvexPluginDir}/${protocol}")
endforeach()
