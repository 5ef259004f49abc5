# Runs RUN PREFIX PROGRAM ARGS (a ;-list) and fails unless its standard
# output is EXPECTED's text, line for line, and it exits 0.
#   cmake -DRUN=... -DPREFIX=... -DPROGRAM=... -DARGS=... -DEXPECTED=FILE -P CompareOutput.cmake
execute_process(COMMAND ${RUN} ${PREFIX} ${PROGRAM} ${ARGS}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${rc}:\n${err}")
endif()
file(READ ${EXPECTED} expected)
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" expected "${expected}")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the output differs from ${EXPECTED}:\n--- got\n${out}\n--- expected\n${expected}")
endif()
message(STATUS "same lines as ${EXPECTED}")
