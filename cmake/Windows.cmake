# The 64-bit Windows build (scripts/windows.sh configures build-win/ with
# cmake/mingw-w64-x86_64.cmake). Its programs and tests run under Wine
# through scripts/wine-run.sh, with a Wine prefix of the build tree's own.
# The Linux-only parts stay out: the X11 window layer, the sanitizer builds,
# the fuzz targets and the allocation checks that interpose malloc.
set(CINDRAL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
# MinGW's <cmath> names M_PI only when asked, under strict C++20.
add_compile_definitions(_USE_MATH_DEFINES)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${CINDRAL_WINE_PREFIX})

find_package(GTest REQUIRED)
include(GoogleTest)

add_subdirectory(engine)

# The render tool, its script runner, MIDI file writer and state files.
set(CINDRAL_TOOLS ${CMAKE_SOURCE_DIR}/tools)
add_library(cindral_render STATIC ${CINDRAL_TOOLS}/ScriptParser.cpp ${CINDRAL_TOOLS}/RenderScript.cpp
            ${CINDRAL_TOOLS}/MidiFile.cpp ${CINDRAL_TOOLS}/StateFile.cpp)
target_link_libraries(cindral_render PUBLIC cindral_engine)
add_executable(cindral-render ${CINDRAL_TOOLS}/cindral-render.cpp)
target_link_libraries(cindral-render PRIVATE cindral_render)

# The test programs. Each gtest case is a test of its own, listed by running
# the program under Wine after it is built.
set(CINDRAL_TESTS ${CMAKE_SOURCE_DIR}/tests)
function(cindral_win_discover target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 TEST_PREFIX win. ${ARGN})
endfunction()

file(GLOB CINDRAL_ENGINE_TESTS CONFIGURE_DEPENDS ${CINDRAL_TESTS}/engine/*.cpp ${CINDRAL_TESTS}/support/*.cpp)
add_executable(cindral_engine_tests ${CINDRAL_ENGINE_TESTS})
target_include_directories(cindral_engine_tests PRIVATE ${CINDRAL_TESTS})
target_link_libraries(cindral_engine_tests PRIVATE cindral_engine GTest::gtest_main)
target_compile_definitions(cindral_engine_tests PRIVATE
  CINDRAL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CINDRAL_BINARY_DIR="${CMAKE_BINARY_DIR}")
# On Windows the developer's bank name is an absolute path on drive D:,
# which the test machine does not have; the test that writes it by its
# plain name holds on Linux.
cindral_win_discover(cindral_engine_tests TEST_FILTER "-PresetFilesTest.DeveloperBankNameIsRunLengthCoded"
                     PROPERTIES LABELS engine TIMEOUT 120)

# The render tool's runner, the golden scripts and the block pass's checks.
# The block pass's allocation check stays Linux-only, as the module
# allocation checks do: in the MinGW build its replaced operator new does not
# see the allocations it must count (its own self-check counts none).
file(GLOB CINDRAL_TOOLS_TESTS CONFIGURE_DEPENDS ${CINDRAL_TESTS}/tools/*.cpp)
list(FILTER CINDRAL_TOOLS_TESTS EXCLUDE REGEX "/BlockPassAllocationTest\\.cpp$")
add_executable(cindral_tools_tests ${CINDRAL_TOOLS_TESTS})
target_link_libraries(cindral_tools_tests PRIVATE cindral_render GTest::gtest_main)
target_compile_definitions(cindral_tools_tests PRIVATE
  CINDRAL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CINDRAL_BINARY_DIR="${CMAKE_BINARY_DIR}")
cindral_win_discover(cindral_tools_tests PROPERTIES LABELS tools TIMEOUT 120)

# cindral-render.exe prints each golden script's expected lines, as the
# Linux tool does.
file(GLOB CINDRAL_GOLDEN_SCRIPTS CONFIGURE_DEPENDS ${CINDRAL_TESTS}/golden/*.expected)
foreach(expected ${CINDRAL_GOLDEN_SCRIPTS})
  get_filename_component(name ${expected} NAME_WE)
  add_test(NAME win.cindral_render.golden_${name}
           COMMAND ${CMAKE_COMMAND} -DRUN=${CMAKE_SOURCE_DIR}/scripts/wine-run.sh -DPREFIX=${CINDRAL_WINE_PREFIX}
                   -DPROGRAM=$<TARGET_FILE:cindral-render> -DARGS=${CINDRAL_TESTS}/golden/${name}.txt
                   -DEXPECTED=${expected} -P ${CMAKE_SOURCE_DIR}/cmake/CompareOutput.cmake)
  set_tests_properties(win.cindral_render.golden_${name} PROPERTIES LABELS tools)
endforeach()
add_test(NAME win.cindral_render.bad_line COMMAND cindral-render ${CINDRAL_TESTS}/golden/bad_line.txt)
set_tests_properties(win.cindral_render.bad_line PROPERTIES WILL_FAIL TRUE LABELS tools)

# The operating-system services on Windows: the Win32 files of platform/
# beside the shared ones, in the libraries the Linux build names.
set(CINDRAL_PLATFORM ${CMAKE_SOURCE_DIR}/platform)
add_library(cindral_platform_core STATIC ${CINDRAL_PLATFORM}/PathsWin32.cpp ${CINDRAL_PLATFORM}/ClockWin32.cpp
            ${CINDRAL_PLATFORM}/Locks.cpp ${CINDRAL_PLATFORM}/SharedLibraryWin32.cpp ${CINDRAL_PLATFORM}/FilesWin32.cpp
            ${CINDRAL_PLATFORM}/Win32Text.cpp)
target_link_libraries(cindral_platform_core PUBLIC shell32)
add_library(cindral_spawn STATIC ${CINDRAL_PLATFORM}/SpawnWin32.cpp)
target_link_libraries(cindral_spawn PUBLIC cindral_platform_core shell32 wininet)

# The plug-in core without the plug-in object.
file(GLOB CINDRAL_PLUGIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/plugin/*.cpp)
list(FILTER CINDRAL_PLUGIN_SOURCES EXCLUDE REGEX
     "/(Cindral|CindralEditor|ParamMenu|ProgramCommands|ChainCommands|StepRowCommands|FileCommands|ClipboardSource|MainMenu|ControlCallbacks|EditorBuilder|EditorLayout|EditorRefresh)\\.cpp$")
add_library(cindral_plugin STATIC ${CINDRAL_PLUGIN_SOURCES})
target_link_libraries(cindral_plugin PUBLIC cindral_engine cindral_platform_core)

# The Win32 services as the plug-in meets them (label platform).
add_executable(cindral_platform_win_tests ${CINDRAL_TESTS}/platform/win/PlatformWin32Test.cpp)
target_link_libraries(cindral_platform_win_tests PRIVATE cindral_plugin cindral_spawn ole32 GTest::gtest_main)
cindral_win_discover(cindral_platform_win_tests PROPERTIES LABELS platform TIMEOUT 120 RESOURCE_LOCK win-settings)

# With a Linux build beside it (CINDRAL_LINUX_BUILD, given by
# scripts/windows.sh when build/ exists): the demo and the bank chunk are
# the same on both platforms.
set(CINDRAL_LINUX_BUILD "" CACHE PATH "A Linux build of this tree, for the comparisons across platforms")
if(CINDRAL_LINUX_BUILD)
  add_test(NAME win.cindral_render.same_as_linux
           COMMAND ${CMAKE_COMMAND} -DLINUX_RENDER=${CINDRAL_LINUX_BUILD}/tools/cindral-render
                   -DRUN=${CMAKE_SOURCE_DIR}/scripts/wine-run.sh -DPREFIX=${CINDRAL_WINE_PREFIX}
                   -DWIN_RENDER=$<TARGET_FILE:cindral-render> -DDEMO=${CMAKE_SOURCE_DIR}/tools/demo.txt
                   -DWORK=${CMAKE_BINARY_DIR}/same-as-linux -P ${CMAKE_SOURCE_DIR}/cmake/SameOnBothPlatforms.cmake)
  set_tests_properties(win.cindral_render.same_as_linux PROPERTIES LABELS tools TIMEOUT 120)
endif()

# What is built needs nothing beside it but Windows: each program imports
# Windows' system libraries only (objdump -p).
add_test(NAME win.imports.system_libraries_only
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP}
                 "-DFILES=$<TARGET_FILE:cindral-render>;$<TARGET_FILE:cindral_engine_tests>;$<TARGET_FILE:cindral_platform_win_tests>"
                 -P ${CMAKE_SOURCE_DIR}/cmake/CheckWindowsImports.cmake)
set_tests_properties(win.imports.system_libraries_only PROPERTIES LABELS tools)

# The drawing, text, font and PNG layer on the cross-built cairo, pixman,
# FreeType, libpng and zlib (scripts/windows-deps.sh), without fontconfig.
add_library(cindral_win_gfx_deps INTERFACE)
target_include_directories(cindral_win_gfx_deps INTERFACE ${CINDRAL_WIN_DEPS}/include/cairo
                           ${CINDRAL_WIN_DEPS}/include/freetype2 ${CINDRAL_WIN_DEPS}/include/pixman-1
                           ${CINDRAL_WIN_DEPS}/include)
foreach(lib cairo pixman-1 freetype png16 z)
  target_link_libraries(cindral_win_gfx_deps INTERFACE ${CINDRAL_WIN_DEPS}/lib/lib${lib}.a)
endforeach()
# Nothing tested here uses the drawing layer and the editor yet, so they are
# built on request only (scripts/windows.sh cindral_editor), which keeps
# test.sh's Windows part within its time.
add_library(cindral_gfx STATIC EXCLUDE_FROM_ALL ${CINDRAL_PLATFORM}/Bitmap.cpp ${CINDRAL_PLATFORM}/Lice.cpp
            ${CINDRAL_PLATFORM}/Fonts.cpp ${CINDRAL_PLATFORM}/SystemFontsWin32.cpp ${CINDRAL_PLATFORM}/Text.cpp
            ${CINDRAL_PLATFORM}/Png.cpp)
target_link_libraries(cindral_gfx PRIVATE cindral_win_gfx_deps)
include(${CMAKE_SOURCE_DIR}/cmake/CindralFonts.cmake)

# The kit's popup menu and the scripted modal UI services.
add_library(cindral_ui STATIC EXCLUDE_FROM_ALL ${CINDRAL_PLATFORM}/IPopupMenu.cpp ${CINDRAL_PLATFORM}/ScriptedUi.cpp)
target_link_libraries(cindral_ui PUBLIC cindral_spawn)

# The editor's control base, graphics core, GUI scale and skins. Their
# tests need the editor test kit's Windows side (temporary folders, the
# environment), which is still to come.
file(GLOB CINDRAL_EDITOR_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/*.cpp)
add_library(cindral_editor STATIC EXCLUDE_FROM_ALL ${CINDRAL_EDITOR_SOURCES})
target_link_libraries(cindral_editor PUBLIC cindral_gfx cindral_ui cindral_platform_core cindral_engine)
