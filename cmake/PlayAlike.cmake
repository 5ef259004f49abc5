# What the scripts that compare the Linux and Windows builds share: running
# a tool with its printed lines kept (CRs dropped) and comparing two files.

function(play label)  # play(LABEL TOOL...) runs the tool, sets ${label}_out
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: exit ${rc}\n${err}")
  endif()
  string(REPLACE "\r" "" out "${out}")
  set(${label}_out "${out}" PARENT_SCOPE)
endfunction()

function(expect_same_file a b what)
  file(SHA256 ${a} ha)
  file(SHA256 ${b} hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "${what}: ${a} and ${b} differ")
  endif()
  message(STATUS "${what}: the same bytes")
endfunction()
