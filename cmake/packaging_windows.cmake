# The Windows release: "cmake --build build-win --target package" makes Skyrift-<version>-win64.zip and the
# installer Skyrift-<version>-win64.exe (makensis of Debian's nsis) from the install rules. Included by the
# top CMakeLists.txt after the programs, whose files it names.

# Text files for Notepad: Windows line ends.
set(skyrift_windows_text ${CMAKE_BINARY_DIR}/packaging/windows)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt.in ${skyrift_windows_text}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${skyrift_windows_text}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${skyrift_windows_text}/README.txt ${skyrift_windows_text}/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME Skyrift)
set(CPACK_PACKAGE_VENDOR Norvello)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Skyrift, a screen saver where ships fight over the desktop")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME Skyrift-${PROJECT_VERSION}-win64)
# The debugging information stays in the build tree.
set(CPACK_STRIP_FILES ON)
# Per generator: the zip opens to one folder that holds the pair, the installer takes the files as they are.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/windows/cpack_options.cmake)
# The installer's script is our own (packaging/windows/NSIS.template.in): it places the files, selects the
# saver and undoes all of it, which CPack's general template does not.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/packaging/windows)
set(CPACK_SKYRIFT_ICON ${SKYRIFT_ICON})
set(CPACK_SKYRIFT_COPYRIGHT "${SKYRIFT_COPYRIGHT}")
set(CPACK_SKYRIFT_VERSION_DOTS ${SKYRIFT_VERSION_DOTS})
# The files of the folder Skyrift\ by name, for the installer's script (cpack_options.cmake).
set(skyrift_folder_files Korvane.exe)
foreach(frame_file IN LISTS KORVANE_FRAME_FILES)
  get_filename_component(frame_name ${frame_file} NAME)
  list(APPEND skyrift_folder_files ${frame_name})
endforeach()
set(CPACK_SKYRIFT_FOLDER_FILES ${skyrift_folder_files})
include(CPack)
