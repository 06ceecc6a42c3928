# "make package": a Debian package of the install tree above, for prefix /usr,
# built by CPack's DEB generator into the build folder as
# quorvex_VERSION_ARCH.deb. Its dependencies are computed from the programs by
# dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VERSION ${QUORVEX_DEBIAN_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PACKAGE_CONTACT "${QUORVEX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small chess engine for xboard and UCI interfaces")
# The summary above is the synopsis line; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvex plays chess against you at a text prompt, or inside a chess GUI.
It checks every move against the rules (castling, en passant and
promotion included), thinks by iterative-deepening alpha-beta search with
a capture search, and announces checkmate, stalemate and draws by
repetition and the fifty-move rule.
.
The package holds two engine programs on the same engine: quorvex, for
xboard and the console (xboard protocol version 1), and quorvex-uci, for
GUIs that speak UCI. Both appear in xboard's engine list once installed.
It also holds quorvex-tools, the developer tools: perft, divide, eval,
search, bench (a fixed benchmark), openings, which checks every move of a
file of opening lines in coordinate notation, and analyse, which writes a
PGN game back with the engine's evaluation of every move and its mistakes
marked.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(CMAKE_CROSSCOMPILING)
  # dpkg-shlibdeps knows only the machine's own architecture's libraries, so
  # a cross-built package states what the programs need: the symbol versions
  # they use, at most GLIBC_2.34 and GLIBCXX_3.4.30 (GCC 12), which
  # tests/arm64/qemu_test.sh checks, as dpkg-shlibdeps finds them natively.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  else()
    message(FATAL_ERROR "no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | polyglot")
# Every file in the package dated by the commit (cmake/package_tools.cmake
# tells cpack), so that two builds of a commit give the same package.
set(CPACK_QUORVEX_SOURCE_EPOCH ${QUORVEX_SOURCE_EPOCH})
# Checks for the Debian tools before packaging, to say what to install.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_tools.cmake)
include(CPack)
