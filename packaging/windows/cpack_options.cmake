# Read by CPack for each generator of the Windows release.
if(CPACK_GENERATOR STREQUAL "ZIP")
  # The zip opens to one folder, Skyrift-<version>-win64\, that holds the pair.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # The installer's script names each file in the install tree itself: the files of the folder Skyrift\
  # one by one, so that the uninstaller removes exactly what was installed and nothing a user put there.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_SKYRIFT_NSIS_INSTALL_FILES "")
  set(CPACK_SKYRIFT_NSIS_DELETE_FILES "")
  foreach(name IN LISTS CPACK_SKYRIFT_FOLDER_FILES)
    string(APPEND CPACK_SKYRIFT_NSIS_INSTALL_FILES "  File \"\${INST_DIR}/Skyrift/${name}\"\n")
    string(APPEND CPACK_SKYRIFT_NSIS_DELETE_FILES "  Delete \"$INSTDIR\\${name}\"\n")
  endforeach()
endif()
