# Checks the manual beside each built module (cmake -P):
#   MODULE_DIRS  the modules' folders, separated by "|"
#   NAME         the manual's file name, as the editor opens it
#   PICTURES     how many editor pictures the manual holds at least
#   PDFINFO, PDFIMAGES  poppler-utils' tools
#   SHOT         the shot tool, RUN an optional runner before it (Wine)
#   SCRIPT       a shot script that picks the main menu's local manual
#   WORK         a scratch folder
#   AUTHOR, SUBJECT, CREATOR  the document information the PDF must carry
#   SHOT_DIRS    optional: each module folder as the shot tool names it,
#                "|"-separated in the order of MODULE_DIRS
# Each folder must hold NAME, a PDF that pdfinfo reads with at least 10
# pages, the author, subject and creator given, and at least PICTURES
# images, each at 200 pixels an inch or more on its page (sharp when
# printed); and the editor given that folder as its module's asks to open
# exactly the file there.
foreach(var MODULE_DIRS NAME PICTURES PDFINFO PDFIMAGES SHOT SCRIPT WORK AUTHOR SUBJECT CREATOR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "CheckManual: ${var} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" dirs "${MODULE_DIRS}")
if(DEFINED SHOT_DIRS)
  string(REPLACE "|" ";" shot_dirs "${SHOT_DIRS}")
else()
  set(shot_dirs ${dirs})
endif()
separate_arguments(run UNIX_COMMAND "${RUN}")
set(failures "")
set(index 0)
foreach(dir IN LISTS dirs)
  list(GET shot_dirs ${index} shot_dir)
  math(EXPR index "${index} + 1")
  set(pdf ${dir}/${NAME})
  if(NOT EXISTS ${pdf})
    string(APPEND failures "${dir}: no ${NAME}\n")
    continue()
  endif()
  file(READ ${pdf} head LIMIT 5 HEX)
  if(NOT head STREQUAL "255044462d")  # "%PDF-"
    string(APPEND failures "${pdf}: does not begin as a PDF does\n")
  endif()
  execute_process(COMMAND ${PDFINFO} ${pdf} RESULT_VARIABLE rc OUTPUT_VARIABLE info ERROR_VARIABLE err)
  string(REGEX MATCH "Pages: +([0-9]+)" pages_line "${info}")
  set(pages "${CMAKE_MATCH_1}")
  if(NOT rc EQUAL 0 OR pages STREQUAL "" OR pages LESS 10)
    string(APPEND failures "${pdf}: pdfinfo answers ${rc}, ${pages} pages (at least 10): ${err}\n")
  endif()
  foreach(field Author Subject Creator)
    string(TOUPPER ${field} wanted)
    string(REGEX MATCH "(^|\n)${field}: +([^\n]*)" field_line "${info}")
    if(NOT CMAKE_MATCH_2 STREQUAL "${${wanted}}")
      string(APPEND failures "${pdf}: ${field} is \"${CMAKE_MATCH_2}\", not \"${${wanted}}\"\n")
    endif()
  endforeach()
  execute_process(COMMAND ${PDFIMAGES} -list ${pdf} RESULT_VARIABLE rc OUTPUT_VARIABLE list ERROR_VARIABLE err)
  string(REGEX MATCHALL "\n +[0-9]+ +[0-9]+ +image +[0-9]+ +[0-9]+ +[a-z]+ +[0-9]+ +[0-9]+ +[a-z]+ +[a-z]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+"
         images "${list}")
  list(LENGTH images count)
  if(NOT rc EQUAL 0 OR count LESS PICTURES)
    string(APPEND failures "${pdf}: ${count} images listed, at least ${PICTURES}: ${err}\n")
  endif()
  foreach(image IN LISTS images)
    string(REGEX MATCH "([0-9]+) +([0-9]+)$" ppi "${image}")
    if(CMAKE_MATCH_1 LESS 200 OR CMAKE_MATCH_2 LESS 200)
      string(APPEND failures "${pdf}: an image at ${CMAKE_MATCH_1} x ${CMAKE_MATCH_2} pixels an inch:${image}\n")
    endif()
  endforeach()

  # The main menu's "PDF, English (EN)" in that folder.
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/config)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${WORK}/config CINDRAL_APPDATA=Z:${WORK}/config
                          ${run} ${SHOT} --module ${shot_dir} ${SCRIPT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "/$" "" folder "${shot_dir}")
  string(REGEX MATCHALL "request url [^\n]*" requests "${out}")
  set(wanted "request url \"${folder}/${NAME}\"")
  if(NOT rc EQUAL 0 OR NOT requests STREQUAL wanted)
    string(APPEND failures "${dir}: the main menu asked for [${requests}], not [${wanted}] (exit ${rc})\n${out}${err}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the manual is beside every module: ${MODULE_DIRS}")
