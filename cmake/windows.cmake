# The Windows build's own parts: resources compiled by windres (icon, version, manifest, dialogs), and the
# zip that CPack makes of the programs. Included by the top CMakeLists.txt when building for Windows.

enable_language(RC)

# The version as Windows writes it: four numbers.
set(skyrift_version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
if(PROJECT_VERSION_PATCH)
  list(APPEND skyrift_version_parts ${PROJECT_VERSION_PATCH})
else()
  list(APPEND skyrift_version_parts 0)
endif()
list(APPEND skyrift_version_parts 0)
list(JOIN skyrift_version_parts "," SKYRIFT_VERSION_COMMAS)
list(JOIN skyrift_version_parts "." SKYRIFT_VERSION_DOTS)

# skyrift_add_resources(TARGET RC_TEMPLATE MANIFEST_TEMPLATE MANIFEST_VARIABLE): the manifest and the
# resource script filled in (paths, version) in the build folder, compiled into the target; the icon
# comes from the asset generator.
function(skyrift_add_resources target rc_template manifest_template manifest_variable)
  get_filename_component(name ${rc_template} NAME_WLE)
  get_filename_component(manifest_name ${manifest_template} NAME_WLE)
  set(${manifest_variable} ${CMAKE_CURRENT_BINARY_DIR}/${manifest_name})
  configure_file(${manifest_template} ${${manifest_variable}} @ONLY)
  configure_file(${rc_template} ${CMAKE_CURRENT_BINARY_DIR}/${name} @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name})
  # windres does not see what the script names: the icon and the manifest.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name} PROPERTIES
    OBJECT_DEPENDS "${SKYRIFT_ICON};${${manifest_variable}}")
  add_dependencies(${target} korvane_assets)
endfunction()

# Installed and zipped as the user installs it: Skyrift.scr and its folder Skyrift\ side by side.
set(CMAKE_INSTALL_BINDIR .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Skyrift)
set(CPACK_PACKAGE_VENDOR Norvello)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Skyrift, a screen saver where ships fight over the desktop")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME Skyrift-${PROJECT_VERSION}-win64)
# The zip opens to one folder that holds the pair.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The debugging information stays in the build tree.
set(CPACK_STRIP_FILES ON)
include(CPack)
