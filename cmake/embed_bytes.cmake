# cmake -DBYTES_DIR=<dir> -DPATTERN=<glob> -DOUTPUT=<file> -P embed_bytes.cmake
#
# Writes OUTPUT as the rows of a C++ array: {"<file name>", std::string_view("\x..", <size>)},
# one per file of BYTES_DIR matching PATTERN, in name order, so binary files kept in the tree
# (the website's images) are compiled into the program and found wherever it runs from.
if(NOT BYTES_DIR OR NOT PATTERN OR NOT OUTPUT)
  message(FATAL_ERROR "embed_bytes.cmake needs BYTES_DIR, PATTERN and OUTPUT")
endif()
file(GLOB files RELATIVE ${BYTES_DIR} ${BYTES_DIR}/${PATTERN})
list(SORT files)
set(rows "// Made by cmake/embed_bytes.cmake from ${BYTES_DIR}; edit those files instead.\n")
foreach(name IN LISTS files)
  file(SIZE ${BYTES_DIR}/${name} size)
  file(READ ${BYTES_DIR}/${name} hex HEX)
  # 32 bytes a line; every byte as \xNN, so no escape runs into the next character.
  string(REPEAT "[0-9a-f]" 64 line)
  string(REGEX REPLACE "(${line})" "\\1\"\n\"" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" hex "${hex}")
  string(APPEND rows "{\"${name}\", std::string_view(\"${hex}\", ${size})},\n")
endforeach()
file(WRITE ${OUTPUT} "${rows}")
