# cmake -DTEXT_DIR=<dir> -DPATTERN=<glob> -DOUTPUT=<file> -P embed_texts.cmake
#
# Writes OUTPUT as the rows of a C++ array: {"<file name>", R"cvn_text(<contents>)cvn_text"},
# one per file of TEXT_DIR matching PATTERN, in name order, so text kept in reviewable files
# (the website's page fragments) is compiled into the program.
if(NOT TEXT_DIR OR NOT PATTERN OR NOT OUTPUT)
  message(FATAL_ERROR "embed_texts.cmake needs TEXT_DIR, PATTERN and OUTPUT")
endif()
file(GLOB files RELATIVE ${TEXT_DIR} ${TEXT_DIR}/${PATTERN})
list(SORT files)
set(rows "// Made by cmake/embed_texts.cmake from ${TEXT_DIR}; edit those files instead.\n")
foreach(name IN LISTS files)
  file(READ ${TEXT_DIR}/${name} text)
  string(FIND "${text}" ")cvn_text\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name} holds the raw string's end marker )cvn_text\"")
  endif()
  string(APPEND rows "{\"${name}\", R\"cvn_text(${text})cvn_text\"},\n")
endforeach()
file(WRITE ${OUTPUT} "${rows}")
