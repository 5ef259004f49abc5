# Checks a plug-in module file as a host's loader sees it: it defines exactly
# the dynamic symbols given, and every library it needs is found.
#   cmake -DMODULE=<file> -DEXPORTS=<name;name> -DNM=<nm> [-DREADELF=<readelf>
#         -DNEEDED=<library;library>] -P CheckModuleExports.cmake
# With NEEDED: the libraries it names are exactly those, and it takes no name
# of the drawing libraries or the C++ runtime from the process, which is how
# a host's own copies of them would reach it.
if(NOT EXISTS "${MODULE}")
  message(FATAL_ERROR "no module at ${MODULE}")
endif()
# Runs a tool on the module and puts in VAR, for each line of its output
# that matches PATTERN, what the pattern's one group catches; a failed run
# fails the check with the tool's name.
function(module_tool_lines var pattern tool)
  execute_process(COMMAND ${tool} ${ARGN} "${MODULE}" OUTPUT_VARIABLE out RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${tool} failed on ${MODULE}")
  endif()
  string(REGEX MATCHALL "${pattern}" lines "${out}")
  set(items "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "${pattern}" "\\1" item "${line}")
    list(APPEND items ${item})
  endforeach()
  set(${var} "${items}" PARENT_SCOPE)
endfunction()
# nm's lines end with the symbol's name.
module_tool_lines(names "[^\n]* ([^\n ]+)" ${NM} -D --defined-only)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ExpectExactly.cmake)
cindral_expect_exactly("${MODULE}" "${names}" "${EXPORTS}")
execute_process(COMMAND ldd "${MODULE}" OUTPUT_VARIABLE libraries RESULT_VARIABLE ldd_result)
if(NOT ldd_result EQUAL 0 OR libraries MATCHES "not found")
  message(FATAL_ERROR "ldd cannot resolve ${MODULE}:\n${libraries}")
endif()
if(DEFINED NEEDED)
  # readelf names each needed library in brackets: "(NEEDED) Shared library: [libc.so.6]".
  module_tool_lines(needed "\\(NEEDED\\)[^\n]*\\[([^\n]*)\\]" ${READELF} -d)
  list(SORT needed)
  set(expected ${NEEDED})
  list(SORT expected)
  if(NOT needed STREQUAL expected)
    message(FATAL_ERROR "${MODULE} needs [${needed}], not exactly [${expected}]")
  endif()
  execute_process(COMMAND ${NM} -D --undefined-only "${MODULE}" OUTPUT_VARIABLE undefined)
  string(REGEX MATCHALL "[^\n ]*(cairo_|pixman_|FT_|png_|inflate|deflate|GLIBCXX|CXXABI|GCC_)[^\n]*" foreign
         "${undefined}")
  if(foreign)
    message(FATAL_ERROR "${MODULE} takes names of the libraries it carries from the process: ${foreign}")
  endif()
endif()
message(STATUS "${MODULE} exports exactly ${names}; every library it needs is found")
