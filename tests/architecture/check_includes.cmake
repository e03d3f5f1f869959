# Holds the include graph of the app's areas to its layering: screens -> shell -> net and
# platform, and app over everything. Each area may include only the areas listed for it,
# and no file reaches out of its folder by a relative path. The build enforces the same
# through each target's include path; this check names the offending line.
#   cmake -DSOURCE_DIR=<repository root> -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)

set(allowed_net_amf "net/amf")
set(allowed_net_protocol "net/protocol;net/amf")
set(allowed_net_client "net/client;net/protocol;net/amf")
set(allowed_platform "platform")
set(allowed_shell "shell;net/client;net/protocol;net/amf;platform")
foreach(screen account exam finder letters guidance)
  set(allowed_${screen} "${screen};${allowed_shell}")
endforeach()

set(failures "")
foreach(area net/amf net/protocol net/client platform shell account exam finder letters guidance)
  string(REPLACE "/" "_" key ${area})
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${area}/*.h ${SOURCE_DIR}/${area}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
      if(included MATCHES "\\.\\./")
        list(APPEND failures "${file}: reaches out of its folder: ${included}")
        continue()
      endif()
      if(NOT included MATCHES "/")
        continue() # beside the including file
      endif()
      # The area of the included file: net/<part> or the first folder.
      if(included MATCHES "^net/([a-z_]+)/")
        set(target_area "net/${CMAKE_MATCH_1}")
      else()
        string(REGEX REPLACE "/.*$" "" target_area "${included}")
      endif()
      if(NOT target_area IN_LIST allowed_${key})
        list(APPEND failures "${file}: ${area} may not include ${target_area} (${included})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "includes against the layering:\n  ${text}")
endif()
message(STATUS "include graph: every arrow points down")
