# Run by "cmake --install": writes and installs xboard's plugin files for the
# final prefix. Debian's own engines name the bare command, which a user's
# PATH finds in /usr/games or /usr/local/games; any other games folder is
# named in full.
set(gamesDir "${CMAKE_INSTALL_PREFIX}/${quorvexGamesDir}")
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
    "plugin spec 0.0\n${command}\nchess\n")
  file(INSTALL "${quorvexPluginStage}/${protocol}/${program}.eng"
    DESTINATION "${CMAKE_INSTALL_PREFIX}/${quorvexPluginDir}/${protocol}")
endforeach()
