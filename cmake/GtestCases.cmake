# cindral_gtest_cases(<target> [NAME <part>] [TEST_FILTER <gtest filter>]
#                     [SHARDS <n>] [LABELS <labels>...] [TIMEOUT <seconds>]
#                     [RESOURCE_LOCK <lock>] [ENVIRONMENT <VAR=value>...])
# Runs a gtest program as one ctest test, cases.<target>[.<part>], or as <n>
# shards of its cases (.shard0 ...), each a process of its own: a process
# start costs more than most cases do (the fonts and the drawing libraries
# load anew; under Wine, a Windows process starts), so a case is no process.
# Each run writes its cases to cases/<test>.xml in the build tree, from
# which test.sh counts every case and names each failing one; a run that
# leaves no such file counts as one failure. TIMEOUT is one run's. The
# Windows build names its tests win.cases.*.
set(CINDRAL_CASES_DIR ${CMAKE_BINARY_DIR}/cases)

# How a test program is compiled. Its sources are compiled in batches
# (unity build: the test headers, GoogleTest's among them, are parsed once a
# batch rather than once a file), with line tables only and without
# optimisation: the programs' compile time is most of a build's, while what
# they test (the libraries and the plug-in objects) keeps the build's own
# options, and the sanitizer builds show that the tests' own code runs fast
# enough unoptimised. Called once a program, from cindral_gtest_cases.
function(cindral_test_program_build target)
  get_target_property(done ${target} CINDRAL_TEST_PROGRAM)
  if(done)
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    CINDRAL_TEST_PROGRAM ON
    UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE 8)
  target_compile_options(${target} PRIVATE -g1 -O0)
endfunction()
file(MAKE_DIRECTORY ${CINDRAL_CASES_DIR})
function(cindral_gtest_cases target)
  cmake_parse_arguments(C "" "NAME;TEST_FILTER;SHARDS;TIMEOUT;RESOURCE_LOCK" "LABELS;ENVIRONMENT" ${ARGN})
  cindral_test_program_build(${target})
  set(test cases.${target})
  set(report ${CINDRAL_CASES_DIR})
  if(WIN32)
    set(test win.${test})
    # Z: is Wine's drive for the Linux file system's root.
    set(report Z:${report})
  endif()
  if(C_NAME)
    set(test ${test}.${C_NAME})
  endif()
  set(args "")
  if(C_TEST_FILTER)
    set(args --gtest_filter=${C_TEST_FILTER})
  endif()
  if(NOT C_SHARDS)
    set(C_SHARDS 1)
  endif()
  if(NOT C_TIMEOUT)
    set(C_TIMEOUT 600)
  endif()
  math(EXPR last "${C_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(name ${test})
    set(env ${C_ENVIRONMENT})
    if(C_SHARDS GREATER 1)
      set(name ${test}.shard${shard})
      list(APPEND env GTEST_TOTAL_SHARDS=${C_SHARDS} GTEST_SHARD_INDEX=${shard})
    endif()
    add_test(NAME ${name} COMMAND ${target} ${args} --gtest_output=xml:${report}/${name}.xml)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${C_TIMEOUT})
    if(C_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${C_LABELS}")
    endif()
    if(C_RESOURCE_LOCK)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${C_RESOURCE_LOCK})
    endif()
    if(env)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    endif()
  endforeach()
endfunction()
