# Wayland protocol code generated at build time by wayland-scanner from the XML files that Debian ships:
# wayland-protocols for the stable and staging ones, and the wlr files, which Debian 12 carries only inside
# librust-wayland-protocols-dev. Nothing generated is kept in the tree.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)

if(NOT WLR_PROTOCOLS_DIR)
  file(GLOB wlr_candidates LIST_DIRECTORIES true
       /usr/share/wlr-protocols/unstable
       /usr/share/cargo/registry/wayland-protocols-*/wlr-protocols/unstable)
  foreach(candidate IN LISTS wlr_candidates)
    if(EXISTS ${candidate}/wlr-layer-shell-unstable-v1.xml)
      set(found_wlr ${candidate})
    endif()
  endforeach()
  if(NOT found_wlr)
    message(FATAL_ERROR "no wlr protocol files (wlr-layer-shell-unstable-v1.xml): install "
                        "librust-wayland-protocols-dev, or set WLR_PROTOCOLS_DIR")
  endif()
  set(WLR_PROTOCOLS_DIR ${found_wlr} CACHE PATH "Folder of the wlr protocol XML files")
endif()

# wayland_protocol_library(NAME XML...): a static library NAME with each protocol's client code; its
# headers NAME-client-protocol.h are found as "<xml name>-client-protocol.h".
function(wayland_protocol_library name)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  file(MAKE_DIRECTORY ${out_dir})
  set(sources)
  foreach(xml IN LISTS ARGN)
    get_filename_component(base ${xml} NAME_WE)
    add_custom_command(
      OUTPUT ${out_dir}/${base}-client-protocol.h
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${out_dir}/${base}-client-protocol.h
      DEPENDS ${xml} VERBATIM)
    add_custom_command(
      OUTPUT ${out_dir}/${base}-protocol.c
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${out_dir}/${base}-protocol.c
      DEPENDS ${xml} VERBATIM)
    list(APPEND sources ${out_dir}/${base}-client-protocol.h ${out_dir}/${base}-protocol.c)
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${out_dir})
  target_link_libraries(${name} PUBLIC PkgConfig::WAYLAND_CLIENT)
endfunction()
