# Read by CPack before it makes a package. Without dpkg-shlibdeps CPack would still make the .deb, with
# a Depends that names none of the libraries the programs link: it would install where they cannot run.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(missing "")
  # Each tool with the Debian package that brings it.
  foreach(tool_and_package IN ITEMS "dpkg-shlibdeps:dpkg-dev" "file:file")
    string(REPLACE ":" ";" tool_and_package "${tool_and_package}")
    list(GET tool_and_package 0 tool)
    list(GET tool_and_package 1 package)
    find_program(skyrift_deb_tool_${tool} ${tool})
    if(NOT skyrift_deb_tool_${tool})
      list(APPEND missing "${tool} (Debian package ${package})")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "The Debian package cannot be made without ${missing}, not installed here: "
                        "sudo apt-get install dpkg-dev file")
  endif()
endif()
