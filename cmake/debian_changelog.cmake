# Writes the Debian changelog from CHANGELOG.md, so that the package's
# history is the project's and follows every release: one entry per
# "## [X.Y.Z] - YYYY-MM-DD" section, dated that day, and for a development
# build one more at the top, for its own version, of the "Unreleased"
# section, dated by the commit. Each "- " item becomes a "  * " item.
#   cmake -DIN=CHANGELOG.md -DOUT=changelog -DVERSION=debian-version
#         -DEPOCH=commit-time -DMAINTAINER="name <address>" -P debian_changelog.cmake

# A day as RFC 5322 wants it ("Fri, 25 Dec 2026 00:00:00 +0000"), from the
# seconds since 1970; string(TIMESTAMP) reads them from SOURCE_DATE_EPOCH.
function(rfcDate epoch out)
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(${out} "${date}" PARENT_SCOPE)
endfunction()

# The seconds since 1970 of a day's midnight (UTC), by the civil calendar.
function(dayEpoch year month day out)
  set(y ${year})
  if(month LESS_EQUAL 2)
    math(EXPR y "${year} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR mp "(${month} + 9) % 12")
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  math(EXPR seconds "${days} * 86400")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

set(text "")
set(entryOpen OFF)
set(entryItems 0)
set(entryDate "")
macro(closeEntry)
  if(entryOpen)
    if(entryItems EQUAL 0)
      string(APPEND text "  * No notable change.\n")
    endif()
    string(APPEND text "\n -- ${MAINTAINER}  ${entryDate}\n\n")
  endif()
  set(entryOpen OFF)
  set(entryItems 0)
endmacro()

# Read as it stands: blank lines end an item, and a ";" in the text is no
# list separator.
file(READ ${IN} whole)
string(REPLACE ";" "\\;" whole "${whole}")
string(REPLACE "\n" ";" lines "${whole}")
set(inItem OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^## \\[Unreleased\\]")
    closeEntry()
    # A release's own build has nothing unreleased to list.
    if(VERSION MATCHES "~dev")
      rfcDate(${EPOCH} entryDate)
      string(APPEND text "quorvex (${VERSION}) UNRELEASED; urgency=medium\n\n")
      set(entryOpen ON)
    endif()
    set(inItem OFF)
  elseif(line MATCHES "^## \\[([0-9]+[.][0-9]+[.][0-9]+)\\] - ([0-9]+)-0?([0-9]+)-0?([0-9]+)$")
    closeEntry()
    set(release ${CMAKE_MATCH_1})
    dayEpoch(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} releaseEpoch)
    rfcDate(${releaseEpoch} entryDate)
    string(APPEND text "quorvex (${release}) unstable; urgency=medium\n\n")
    set(entryOpen ON)
    set(inItem OFF)
  elseif(NOT entryOpen OR line MATCHES "^#" OR line MATCHES "^\\[")
    set(inItem OFF)
  elseif(line MATCHES "^- (.*)")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    math(EXPR entryItems "${entryItems} + 1")
    set(inItem ON)
  elseif(inItem AND line MATCHES "^  +(.*)")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  elseif(line STREQUAL "")
    set(inItem OFF)
  else()
    # A sentence outside the lists ("The first release.") is an item too.
    string(APPEND text "  * ${line}\n")
    math(EXPR entryItems "${entryItems} + 1")
    set(inItem ON)
  endif()
endforeach()
closeEntry()
if(text STREQUAL "")
  message(FATAL_ERROR "${IN}: no release section to write a Debian changelog from")
endif()
file(WRITE ${OUT} "${text}")
