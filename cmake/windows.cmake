# The Windows build's own parts: resources compiled by windres (icon, version, manifest, dialogs), and the
# install layout. Included by the top CMakeLists.txt when building for Windows; the zip and the installer
# come from packaging_windows.cmake.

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

# The copyright line of the licence, for the version resources.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE SKYRIFT_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)

# Installed, zipped and packed into the installer as the user keeps it: Skyrift.scr and its folder
# Skyrift\ (Korvane.exe and the frame files) side by side, with a short README and the licence.
set(CMAKE_INSTALL_BINDIR .)
set(KORVANE_INSTALL_DIR Skyrift)
