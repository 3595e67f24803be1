# The layering of the tree: which folder may include headers from which. The table below is the one
# place the architecture is written down; to move an arrow, or to place a new folder, edit it.
#
#   cmake -DSOURCE_DIR=<tree> -P check_layering.cmake
#
# Scans src/<folder>/ and tools/ of the tree; prints "file:line: folder 'a' may not include 'b/...'" for
# each include that points against the arrows, and "file:line: folder 'a' may include <h> only in a
# folder p/" for a platform's header outside a folder named after that platform (the table PLATFORMS);
# names every folder the table does not place, and fails when there is any of these.

cmake_minimum_required(VERSION 3.20)

# folder -> the folders it may include from (besides its own)
set(LAYERS
  "common   ->"
  "combat   -> common"
  "settings -> common"
  "platform -> common"
  "show     -> platform settings combat common"
  "korvane  -> show platform settings combat common"
  "skyrift  -> platform settings common"
  "tools    -> settings common"
)

# platform... -> the headers only its own folders (<area>/<platform>/, for any of the platforms named)
# include, as a regular expression
set(PLATFORMS
  "win32 -> ^(windows|shellapi|commctrl|shlobj|winuser|wingdi)\\.h$"
  "x11   -> ^X11/"
  "wayland -> ^(wayland-.*|.*-client-protocol)\\.h$"
  "gtk   -> ^(gtk|gdk)/"
  "portal gnome -> ^(gio|glib)/|^glib(-object|-unix)?\\.h$"
)

if(NOT DEFINED SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}/src")
  message(FATAL_ERROR "layering: SOURCE_DIR must name a tree with a src/ folder (got '${SOURCE_DIR}')")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(known)
foreach(entry IN LISTS LAYERS)
  if(NOT entry MATCHES "^([A-Za-z0-9_]+)[ ]*->(.*)$")
    message(FATAL_ERROR "layering: cannot read the table entry '${entry}'")
  endif()
  set(name "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" targets)
  separate_arguments(targets UNIX_COMMAND "${targets}")
  list(APPEND known "${name}")
  set("allowed_${name}" ${name} ${targets})
endforeach()
foreach(name IN LISTS known)
  foreach(target IN LISTS allowed_${name})
    if(NOT target IN_LIST known)
      message(FATAL_ERROR "layering: '${name}' points to '${target}', which the table does not place")
    endif()
  endforeach()
endforeach()

set(extensions h hpp cpp cc rc in)
set(globs)
foreach(ext IN LISTS extensions)
  list(APPEND globs "*.${ext}")
endforeach()

# Folders of the tree, placed or not: an include is ours when it starts with one of them.
set(folders ${known})
set(violations 0)
set(scanned 0)
set(checked_dirs)  # pairs "folder|directory" to scan
file(GLOB children LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*")
list(SORT children)
foreach(child IN LISTS children)
  if(IS_DIRECTORY "${SOURCE_DIR}/src/${child}")
    list(APPEND folders "${child}")
    if(child IN_LIST known AND NOT child STREQUAL "tools")
      list(APPEND checked_dirs "${child}|src/${child}")
    else()
      message("src/${child}: folder '${child}' is not in the layering table")
      math(EXPR violations "${violations} + 1")
    endif()
  else()
    foreach(ext IN LISTS extensions)
      if(child MATCHES "\\.${ext}$")
        message("src/${child}: a source file outside the folders of the layering table")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endif()
endforeach()
if(IS_DIRECTORY "${SOURCE_DIR}/tools")
  list(APPEND checked_dirs "tools|tools")
endif()
list(REMOVE_DUPLICATES folders)

# The folder an include names: its first part, or for a relative path ("../x/y.h") where it lands.
function(included_folder path file_dir out)
  set(result "")
  if(path MATCHES "^\\.")
    get_filename_component(abs "${path}" ABSOLUTE BASE_DIR "${file_dir}")
    file(RELATIVE_PATH path "${SOURCE_DIR}/src" "${abs}")
    if(path MATCHES "^\\.\\./tools/")
      set(path "tools/")
    endif()
  endif()
  if(path MATCHES "^([^/]+)/")
    set(result "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

foreach(pair IN LISTS checked_dirs)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 folder)
  list(GET pair 1 dir)
  set(patterns)
  foreach(g IN LISTS globs)
    list(APPEND patterns "${SOURCE_DIR}/${dir}/${g}")
  endforeach()
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" ${patterns})
  list(SORT files)
  foreach(file IN LISTS files)
    math(EXPR scanned "${scanned} + 1")
    file(READ "${SOURCE_DIR}/${file}" content)
    if(NOT content MATCHES "include")
      continue()
    endif()
    # List separators and brackets would break the split into lines; no include path has them.
    string(REGEX REPLACE "[][;\\\\]" " " content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    get_filename_component(file_dir "${SOURCE_DIR}/${file}" DIRECTORY)
    set(line_no 0)
    foreach(line IN LISTS lines)
      math(EXPR line_no "${line_no} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      foreach(entry IN LISTS PLATFORMS)
        string(REGEX MATCH "^([a-z0-9 ]*[a-z0-9])[ ]*-> (.*)$" unused "${entry}")
        string(REPLACE " " "|" platform "${CMAKE_MATCH_1}")
        if(header MATCHES "${CMAKE_MATCH_2}" AND NOT file MATCHES "/(${platform})/")
          message("${file}:${line_no}: folder '${folder}' may include <${header}> only in a folder ${platform}/")
          math(EXPR violations "${violations} + 1")
        endif()
      endforeach()
      included_folder("${header}" "${file_dir}" target)
      if(target STREQUAL "" OR NOT target IN_LIST folders)
        continue()  # a system or third-party header, or one beside the file
      endif()
      if(NOT target IN_LIST allowed_${folder})
        message("${file}:${line_no}: folder '${folder}' may not include '${target}/...'")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(scanned EQUAL 0)
  message(FATAL_ERROR "layering: no source file found under ${SOURCE_DIR}/src or ${SOURCE_DIR}/tools")
endif()
if(violations GREATER 0)
  message(FATAL_ERROR "layering: ${violations} violation(s) in ${scanned} files; the allowed arrows are "
                      "the table at the top of ${CMAKE_CURRENT_LIST_FILE}")
endif()
message(STATUS "layering: ${scanned} files, every include follows the arrows")
