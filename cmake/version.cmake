# The version every artefact of this build says, and the time its files are
# dated by, both from the source's commit:
#   QUORVEX_VERSION         X.Y.Z for a release's own commit (the commit that
#                           set the project() line to X.Y.Z, or tagged
#                           vX.Y.Z), otherwise
#                           X.(Y+1).0-dev+g<commit>: a development build
#                           between release X.Y.Z and the next
#   QUORVEX_DEBIAN_VERSION  the same for dpkg, which orders "~dev" before the
#                           release it leads to
#   QUORVEX_SOURCE_EPOCH    the commit's time (seconds since 1970), the
#                           SOURCE_DATE_EPOCH of every file the build dates
#   QUORVEX_SOURCE_DATE     that time's day, YYYY-MM-DD, in UTC
# Where they come from, first found first:
# 1. version.txt at the top of the source: the release tarball's stamp (the
#    version, the epoch, the day), written by tools/release.sh;
# 2. git, when the source folder is the top of a git work tree;
# 3. cmake/source-commit.txt as "git archive" fills it in (export-subst):
#    the release when the commit is tagged vX.Y.Z, the project() line's
#    version, else a development build of that commit;
# 4. none: a development build of an unknown commit, dated 1 January 1970.
# As a script (cmake -DSOURCE=folder [-DOUT=file] -P cmake/version.cmake) it
# reads the project() line itself and writes the stamp, version.txt's three
# lines (version, epoch, day), to OUT or prints it: tools/release.sh stamps
# the source tarball so.
if(CMAKE_SCRIPT_MODE_FILE)
  set(PROJECT_SOURCE_DIR ${SOURCE})
  file(STRINGS ${SOURCE}/CMakeLists.txt quorvexProjectLine REGEX "^project[(]Quorvex VERSION ")
  if(NOT quorvexProjectLine MATCHES "VERSION (([0-9]+)[.]([0-9]+)[.]([0-9]+)) ")
    message(FATAL_ERROR "${SOURCE}/CMakeLists.txt: no project(Quorvex VERSION X.Y.Z ...) line")
  endif()
  set(PROJECT_VERSION ${CMAKE_MATCH_1})
  set(PROJECT_VERSION_MAJOR ${CMAKE_MATCH_2})
  set(PROJECT_VERSION_MINOR ${CMAKE_MATCH_3})
  set(PROJECT_VERSION_PATCH ${CMAKE_MATCH_4})
endif()

math(EXPR quorvexNextMinorNumber "${PROJECT_VERSION_MINOR} + 1")
set(quorvexNextMinor ${PROJECT_VERSION_MAJOR}.${quorvexNextMinorNumber}.0)
set(quorvexCommit "")
set(quorvexRelease OFF)
set(QUORVEX_SOURCE_EPOCH 0)

find_package(Git QUIET)
set(quorvexGitTop "")
if(GIT_FOUND AND NOT EXISTS ${PROJECT_SOURCE_DIR}/version.txt)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE quorvexGitTop
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE quorvexGitResult)
  # A tarball unpacked inside some other work tree is not that tree's commit.
  if(NOT quorvexGitResult EQUAL 0 OR NOT quorvexGitTop STREQUAL PROJECT_SOURCE_DIR)
    set(quorvexGitTop "")
  endif()
endif()

if(EXISTS ${PROJECT_SOURCE_DIR}/version.txt)
  file(STRINGS ${PROJECT_SOURCE_DIR}/version.txt quorvexStamp)
  list(GET quorvexStamp 0 QUORVEX_VERSION)
  list(GET quorvexStamp 1 QUORVEX_SOURCE_EPOCH)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/version.txt)
elseif(quorvexGitTop)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%H%n%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE quorvexHead
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REPLACE "\n" ";" quorvexHead "${quorvexHead}")
  list(GET quorvexHead 0 quorvexCommit)
  list(GET quorvexHead 1 QUORVEX_SOURCE_EPOCH)
  # The release commit is the one whose own change (against its first
  # parent) sets the version: later commits are development builds.
  execute_process(COMMAND ${GIT_EXECUTABLE} diff HEAD^1 HEAD -- CMakeLists.txt
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE quorvexHeadDiff ERROR_QUIET)
  string(REGEX REPLACE "[.]" "[.]" quorvexVersionPattern ${PROJECT_VERSION})
  if(quorvexHeadDiff MATCHES "\n[+]project[(]Quorvex VERSION ${quorvexVersionPattern} ")
    set(quorvexRelease ON)
  endif()
  # A shallow clone has no parent to compare with: the release's tag says it.
  execute_process(COMMAND ${GIT_EXECUTABLE} tag --points-at HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE quorvexHeadTags ERROR_QUIET)
  if(quorvexHeadTags MATCHES "(^|\n)v${quorvexVersionPattern}(\n|$)")
    set(quorvexRelease ON)
  endif()
  # Configure again when the checked-out commit moves.
  foreach(gitFile HEAD logs/HEAD)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${gitFile}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE gitPath
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    get_filename_component(gitPath ${gitPath} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
    if(EXISTS ${gitPath})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${gitPath})
    endif()
  endforeach()
else()
  file(READ ${PROJECT_SOURCE_DIR}/cmake/source-commit.txt quorvexArchived)
  if(quorvexArchived MATCHES "^([0-9a-f]+) ([0-9]+) ?([^ \n]*)")
    set(quorvexCommit ${CMAKE_MATCH_1})
    set(QUORVEX_SOURCE_EPOCH ${CMAKE_MATCH_2})
    # git describe of the commit: the release's own tag, vX.Y.Z, exactly.
    if(CMAKE_MATCH_3 STREQUAL "v${PROJECT_VERSION}")
      set(quorvexRelease ON)
    endif()
  endif()
endif()

if(NOT DEFINED QUORVEX_VERSION)
  if(quorvexRelease)
    set(QUORVEX_VERSION ${PROJECT_VERSION})
  elseif(quorvexCommit)
    string(SUBSTRING ${quorvexCommit} 0 12 quorvexShort)
    set(QUORVEX_VERSION ${quorvexNextMinor}-dev+g${quorvexShort})
  else()
    set(QUORVEX_VERSION ${quorvexNextMinor}-dev+unknown)
  endif()
endif()
if(NOT QUORVEX_VERSION MATCHES "^[0-9]+[.][0-9]+[.][0-9]+(-dev[+][0-9a-z]+)?$")
  message(FATAL_ERROR "version '${QUORVEX_VERSION}' is not X.Y.Z or X.Y.Z-dev+COMMIT")
endif()
string(REPLACE "-dev+" "~dev+" QUORVEX_DEBIAN_VERSION ${QUORVEX_VERSION})

# string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH when it is set.
set(quorvexEpochBefore "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${QUORVEX_SOURCE_EPOCH})
string(TIMESTAMP QUORVEX_SOURCE_DATE "%Y-%m-%d" UTC)
if(quorvexEpochBefore STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${quorvexEpochBefore}")
endif()
set(QUORVEX_STAMP "${QUORVEX_VERSION}\n${QUORVEX_SOURCE_EPOCH}\n${QUORVEX_SOURCE_DATE}\n")
if(CMAKE_SCRIPT_MODE_FILE)
  if(OUT)
    file(WRITE ${OUT} "${QUORVEX_STAMP}")
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${QUORVEX_STAMP}")
  endif()
else()
  message(STATUS "Quorvex ${QUORVEX_VERSION} of ${QUORVEX_SOURCE_DATE}")
endif()
