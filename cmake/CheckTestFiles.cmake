# cmake [-DTESTS=<folder>] -P cmake/CheckTestFiles.cmake
# The configure's check that every *Test.cpp under the folder (tests/ when
# none is given) is compiled into a test program, run over the program
# definitions of tests/TestPrograms.cmake alone, without configuring a
# build. Exits non-zero naming each file that is in no program.
cmake_minimum_required(VERSION 3.20)
if(NOT TESTS)
  set(TESTS ${CMAKE_CURRENT_LIST_DIR}/../tests)
endif()
get_filename_component(TESTS ${TESTS} ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/TestProgram.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../tests/TestPrograms.cmake)
cindral_check_test_files(${TESTS})
