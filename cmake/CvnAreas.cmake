# Areas of the tree as library targets, linked only downward:
#   screens (account, exam, finder, letters, guidance) -> shell -> net, platform
# and app links them all.
#
# Each area target sees, on its include path, only its own folder and the folders of the
# targets it links, through a directory of its own in the build tree that holds one
# symbolic link per visible folder. Includes are written from the repository root
# ("shell/control.h"), so an include of a folder above the area names a path that is not
# there, and the build fails.

set(CVN_INCLUDE_VIEWS ${CMAKE_BINARY_DIR}/include_views)

# cvn_include_view(<target> <folder>): puts <folder> (relative to the repository root, e.g.
# "net/amf") on <target>'s public include path, and nothing else of the tree.
function(cvn_include_view target folder)
  set(view ${CVN_INCLUDE_VIEWS}/${target})
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${view}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${view}>)
endfunction()

# cvn_area(<target> FOLDER <folder> [QT] SOURCES ... [LINKS ...]): one static library for
# the folder, seeing only itself and what it links.
function(cvn_area target)
  cmake_parse_arguments(A "QT" "FOLDER" "SOURCES;LINKS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  cvn_include_view(${target} ${A_FOLDER})
  if(A_LINKS)
    target_link_libraries(${target} PUBLIC ${A_LINKS})
  endif()
endfunction()

# cvn_add_layouts(): the calling folder's qml/ files become resources of the app at
# qrc:/<folder>/qml/..., so layouts import each other by relative directory, and are
# compiled ahead of time (app/CMakeLists.txt).
function(cvn_add_layouts)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/qml/*.qml ${CMAKE_CURRENT_SOURCE_DIR}/qml/*.js)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  list(TRANSFORM files PREPEND ${folder}/)
  set_property(GLOBAL APPEND PROPERTY CVN_LAYOUT_FILES ${files})
endfunction()

# cvn_screen_area(<area> SCREENS <stem>... [SOURCES ...]): a screen folder. Each screen
# stem names its controller, <stem>.cpp and <stem>.h beside this file; SOURCES adds any
# other file of the folder. The area links the shell, and its layouts (qml/) go to the app.
function(cvn_screen_area area)
  cmake_parse_arguments(S "" "" "SCREENS;SOURCES" ${ARGN})
  set(sources ${S_SOURCES})
  foreach(stem IN LISTS S_SCREENS)
    list(APPEND sources ${stem}.cpp ${stem}.h)
  endforeach()
  cvn_area(cvn_${area} FOLDER ${area} SOURCES ${sources} LINKS cvn_shell)
  cvn_add_layouts()
endfunction()
