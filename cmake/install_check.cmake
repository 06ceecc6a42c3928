# Run by "cmake --install" before anything is copied (quorvexInstallDirs: the
# destinations under the prefix). Each fault stops the install with the reason
# and what to do; nothing has been copied yet.
set(destdir "$ENV{DESTDIR}")
if(NOT destdir STREQUAL "" AND NOT IS_DIRECTORY "${destdir}")
  message(FATAL_ERROR "DESTDIR folder '${destdir}' does not exist: create it first, or leave "
    "DESTDIR unset to install into the prefix itself. Nothing was installed.")
endif()
foreach(dir ${quorvexInstallDirs})
  set(target "${destdir}${CMAKE_INSTALL_PREFIX}/${dir}")
  # A folder not made yet is made in its nearest existing parent.
  set(existing "${target}")
  while(NOT EXISTS "${existing}")
    get_filename_component(existing "${existing}" DIRECTORY)
    if(existing STREQUAL "")
      set(existing ".")
    endif()
  endwhile()
  if(NOT IS_DIRECTORY "${existing}")
    message(FATAL_ERROR "cannot install into '${target}': '${existing}' is not a folder. "
      "Nothing was installed.")
  endif()
  # A probe file, copied and removed: what the install itself would do.
  set(probe "${existing}/.quorvex-install-probe")
  file(COPY_FILE "${CMAKE_CURRENT_LIST_FILE}" "${probe}" RESULT copyFault)
  file(REMOVE "${probe}")
  if(copyFault)
    message(FATAL_ERROR "cannot install into '${target}': '${existing}' is not writable. "
      "Choose a prefix of your own (make install PREFIX=\$HOME/.local), stage the files "
      "with DESTDIR, or install as root. Nothing was installed.")
  endif()
endforeach()
