# cindral_test_program(<target> SOURCES <file>... [KIT] [FONTS] [OWN_MAIN] [TSAN]
#                      [INCLUDES <dir>...] [LIBS <lib>...] [DEFINES <def>...]
#                      [DEPENDS <target>...]
#                      [LINUX <on Linux>...] [WINDOWS <on Windows>...])
# One test program for both platforms: the files it compiles and what it
# links, then what differs on each platform as values. A program is built
# on the platforms it has a section for, and under ThreadSanitizer only with
# TSAN. Files and folders are relative to tests/.
#   KIT       the editor kit's environment (tests/editor/kit/KitTest.cpp,
#             cindral_gfx_kit, the fonts beside the program, and the build
#             folder for its PNG dumps); FONTS only the fonts
#   OWN_MAIN  the program has a main() of its own
# A platform's section:
#   WHEN <condition>...     built only where the condition holds
#   LEAVE_OUT <file>...     files of SOURCES not compiled there
#   DEFINES, OPTIONS        compile definitions and options there
#   NO_CASES                its tests are added by hand (a command around it),
#                           and it compiles with the build's own options
#   PARTS <filter>=<label>... one ctest test a part, named and labelled
#                           <label>, running the cases the filter names
#   the rest goes to cindral_gtest_cases (TEST_FILTER, SHARDS, LABELS,
#   TIMEOUT, RESOURCE_LOCK, ENVIRONMENT).
# Every file a section compiles is recorded, built or not, so that
# cindral_check_test_files can tell a test file that no program compiles on
# any platform. Run as a script (cmake -P), it only records.
function(cindral_test_program target)
  set(section COMMON)
  set(COMMON_ARGS "")
  set(LINUX_ARGS "")
  set(WINDOWS_ARGS "")
  set(has_LINUX OFF)
  set(has_WINDOWS OFF)
  foreach(arg IN LISTS ARGN)
    if(arg STREQUAL "LINUX" OR arg STREQUAL "WINDOWS")
      set(section ${arg})
      set(has_${arg} ON)
    else()
      list(APPEND ${section}_ARGS "${arg}")
    endif()
  endforeach()
  cmake_parse_arguments(T "KIT;FONTS;OWN_MAIN;TSAN" "" "SOURCES;INCLUDES;LIBS;DEFINES;DEPENDS" ${COMMON_ARGS})
  if(T_KIT)
    list(APPEND T_SOURCES editor/kit/KitTest.cpp)
  endif()
  foreach(platform LINUX WINDOWS)
    if(has_${platform})
      cmake_parse_arguments(${platform} "" "" "LEAVE_OUT" ${${platform}_ARGS})
      set(files ${T_SOURCES})
      if(${platform}_LEAVE_OUT)
        list(REMOVE_ITEM files ${${platform}_LEAVE_OUT})
      endif()
      set_property(GLOBAL APPEND PROPERTY CINDRAL_TEST_PROGRAM_FILES ${files})
    endif()
  endforeach()
  if(WIN32)
    set(platform WINDOWS)
  else()
    set(platform LINUX)
  endif()
  if(CMAKE_SCRIPT_MODE_FILE OR NOT has_${platform} OR (CINDRAL_TSAN AND NOT T_TSAN))
    return()
  endif()
  cmake_parse_arguments(P "NO_CASES" "TEST_FILTER;SHARDS;TIMEOUT;RESOURCE_LOCK"
                        "WHEN;LEAVE_OUT;DEFINES;OPTIONS;PARTS;LABELS;ENVIRONMENT" ${${platform}_ARGS})
  if(P_WHEN AND NOT (${P_WHEN}))
    return()
  endif()

  set(tests ${CMAKE_SOURCE_DIR}/tests)
  set(files ${T_SOURCES})
  if(P_LEAVE_OUT)
    list(REMOVE_ITEM files ${P_LEAVE_OUT})
  endif()
  list(TRANSFORM files PREPEND ${tests}/)
  add_executable(${target} ${files})
  foreach(dir IN LISTS T_INCLUDES)
    if(NOT IS_ABSOLUTE ${dir})
      set(dir ${tests}/${dir})
    endif()
    target_include_directories(${target} PRIVATE ${dir})
  endforeach()
  set(main GTest::gtest_main)
  if(T_OWN_MAIN)
    set(main GTest::gtest)
  endif()
  if(T_KIT)
    list(APPEND T_LIBS cindral_gfx_kit)
    list(APPEND T_DEFINES CINDRAL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  endif()
  target_link_libraries(${target} PRIVATE ${T_LIBS} ${main})
  if(T_DEFINES OR P_DEFINES)
    target_compile_definitions(${target} PRIVATE ${T_DEFINES} ${P_DEFINES})
  endif()
  if(P_OPTIONS)
    target_compile_options(${target} PRIVATE ${P_OPTIONS})
  endif()
  if(T_DEPENDS)
    add_dependencies(${target} ${T_DEPENDS})
  endif()
  if(T_KIT OR T_FONTS)
    cindral_copy_fonts(${target})
  endif()
  if(P_NO_CASES)
    return()
  endif()

  set(run "")
  foreach(key TEST_FILTER SHARDS TIMEOUT RESOURCE_LOCK)
    if(P_${key})
      list(APPEND run ${key} ${P_${key}})
    endif()
  endforeach()
  if(P_ENVIRONMENT)
    list(APPEND run ENVIRONMENT ${P_ENVIRONMENT})
  endif()
  if(NOT P_PARTS)
    if(P_LABELS)
      list(APPEND run LABELS ${P_LABELS})
    endif()
    cindral_gtest_cases(${target} ${run})
  endif()
  foreach(part IN LISTS P_PARTS)
    string(REPLACE "=" ";" part ${part})
    list(GET part 0 filter)
    list(GET part 1 label)
    cindral_gtest_cases(${target} NAME ${label} TEST_FILTER ${filter} LABELS ${label} ${run})
  endforeach()
endfunction()

# cindral_check_test_files(<tests folder>)
# Stops with the name of every *Test.cpp under the folder that no
# cindral_test_program compiles on any platform: a test file outside every
# program would never run, and nothing would say so.
function(cindral_check_test_files folder)
  set(watch "")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(watch CONFIGURE_DEPENDS)
  endif()
  file(GLOB_RECURSE found ${watch} RELATIVE ${folder} ${folder}/*Test.cpp)
  get_property(compiled GLOBAL PROPERTY CINDRAL_TEST_PROGRAM_FILES)
  if(compiled)
    list(REMOVE_ITEM found ${compiled})
  endif()
  if(found)
    list(TRANSFORM found PREPEND "  tests/")
    list(JOIN found "\n" names)
    message(FATAL_ERROR "These test files are compiled into no test program, so their tests never run; "
                        "add each to a program's SOURCES in tests/TestPrograms.cmake:\n${names}")
  endif()
endfunction()
