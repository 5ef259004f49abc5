# Fails unless the DLL FILE exports exactly the names EXPORTS (a ;-list), as
# objdump -p lists its export table: no name missing, none beside them.
#   cmake -DOBJDUMP=... -DFILE=... -DEXPORTS=... -P CheckWindowsExports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${FILE}")
endif()
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${FILE} has no export table")
endif()
string(SUBSTRING "${dump}" ${start} -1 table)
string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")  # up to the first blank line
# Below the heading, each entry's line ends in its name. (The brackets of the
# lines stay out of the matches: CMake's lists treat them specially.)
string(FIND "${table}" "\n" eol)
math(EXPR eol "${eol} + 1")
string(SUBSTRING "${table}" ${eol} -1 table)
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_@]*[ \t]*(\n|$)" names "${table}")
set(found "")
foreach(name ${names})
  string(STRIP "${name}" name)
  list(APPEND found ${name})
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/ExpectExactly.cmake)
cindral_expect_exactly("${FILE}" "${found}" "${EXPORTS}")
message(STATUS "${FILE} exports ${found}")
