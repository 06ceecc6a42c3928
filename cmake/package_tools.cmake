# Read by cpack before it builds the Debian package: without dpkg's tools it
# would stop half-way with a message about its own internals, or build a
# package without dependencies.
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(entry "dpkg-deb:dpkg" "dpkg-shlibdeps:dpkg-dev" "dpkg:dpkg")
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 tool)
    list(GET entry 1 package)
    find_program(quorvexTool_${tool} ${tool})
    if(NOT quorvexTool_${tool})
      message(FATAL_ERROR "make package needs ${tool}, which is not installed: on Debian or "
        "Ubuntu run 'sudo apt-get install ${package}'. No package was built.")
    endif()
  endforeach()
endif()
