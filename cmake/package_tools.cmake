# Read by cpack before it builds the Debian package: without dpkg's tools, or
# file (by which CPack picks out the programs for dpkg-shlibdeps), it would
# stop half-way with a message about its own internals.
if(CPACK_GENERATOR STREQUAL "DEB")
  # cpack dates the package's files and members by SOURCE_DATE_EPOCH: the
  # commit's time unless the caller chose one.
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND DEFINED CPACK_QUORVEX_SOURCE_EPOCH)
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_QUORVEX_SOURCE_EPOCH})
  endif()
  foreach(entry "dpkg-deb:dpkg" "dpkg-shlibdeps:dpkg-dev" "dpkg:dpkg" "file:file")
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 tool)
    list(GET entry 1 package)
    # On the PATH only, as the tools are run.
    find_program(quorvexTool_${tool} ${tool} NO_DEFAULT_PATH PATHS ENV PATH)
    if(NOT quorvexTool_${tool})
      message(FATAL_ERROR "make package needs ${tool}, which is not on the PATH: on Debian or "
        "Ubuntu run 'sudo apt-get install ${package}'. No package was built.")
    endif()
  endforeach()
endif()
