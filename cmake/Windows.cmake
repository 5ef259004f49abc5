# The 64-bit Windows build (scripts/windows.sh configures build-win/ with
# cmake/mingw-w64-x86_64.cmake). Its programs and tests run under Wine
# through scripts/wine-run.sh, with a Wine prefix of the build tree's own.
# The Linux-only parts stay out: the X11 window layer, the sanitizer builds,
# the fuzz targets and the allocation checks that interpose malloc.
set(CINDRAL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
# What the plug-in interfaces look like on Windows (platform/win32).
include_directories(${CMAKE_SOURCE_DIR}/platform/win32)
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
# The block-size comparison plays 150 scripts at four block sizes, one of
# them a single frame: about 20 s of one core, which a loaded machine can
# stretch well past two minutes.
cindral_win_discover(cindral_tools_tests PROPERTIES LABELS tools TIMEOUT 600)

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
            ${CINDRAL_PLATFORM}/Win32Text.cpp ${CINDRAL_PLATFORM}/HostEditorSupportWin32.cpp)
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
# The plug-in object links the drawing layer and the editor's libraries;
# their tests wait for the editor test kit's Windows side.
add_library(cindral_gfx STATIC ${CINDRAL_PLATFORM}/Bitmap.cpp ${CINDRAL_PLATFORM}/Lice.cpp
            ${CINDRAL_PLATFORM}/Fonts.cpp ${CINDRAL_PLATFORM}/SystemFontsWin32.cpp ${CINDRAL_PLATFORM}/Text.cpp
            ${CINDRAL_PLATFORM}/Png.cpp)
target_link_libraries(cindral_gfx PRIVATE cindral_win_gfx_deps)
include(${CMAKE_SOURCE_DIR}/cmake/CindralFonts.cmake)

# The kit's popup menu and the scripted modal UI services.
add_library(cindral_ui STATIC ${CINDRAL_PLATFORM}/IPopupMenu.cpp ${CINDRAL_PLATFORM}/ScriptedUi.cpp)
target_link_libraries(cindral_ui PUBLIC cindral_spawn)

# The editor's control base, graphics core, GUI scale and skins. Their
# tests need the editor test kit's Windows side (temporary folders, the
# environment), which is still to come.
file(GLOB CINDRAL_EDITOR_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/*.cpp)
add_library(cindral_editor STATIC ${CINDRAL_EDITOR_SOURCES})
target_link_libraries(cindral_editor PUBLIC cindral_gfx cindral_ui cindral_platform_core cindral_engine)

# ---- The plug-in object and the modules ----------------------------------
# The editor's window in a host's window is still to come on Windows: the
# platform answers that it has none (HostEditorSupportWin32.cpp), so the
# VST 3 module's createView answers null and the VST 2 module's flags have
# no editor bit. HostEditorWindowWin32.cpp completes the link.
add_library(cindral_host_window STATIC ${CINDRAL_PLATFORM}/HostEditorWindowWin32.cpp)

# The plug-in object on one binding, as plugin/CMakeLists.txt makes it on
# Linux: Cindral.cpp, its editor side and its edit commands, plus the
# binding's own files (the extra arguments).
set(CINDRAL_OBJECT_SOURCES "")
foreach(name Cindral CindralEditor ParamMenu ProgramCommands ChainCommands StepRowCommands FileCommands
        ClipboardSource MainMenu ControlCallbacks EditorBuilder EditorLayout EditorRefresh)
  list(APPEND CINDRAL_OBJECT_SOURCES ${CMAKE_SOURCE_DIR}/plugin/${name}.cpp)
endforeach()
function(cindral_add_plugin_object target header class)
  add_library(${target} STATIC ${CINDRAL_OBJECT_SOURCES} ${ARGN})
  target_compile_definitions(${target} PUBLIC CINDRAL_BINDING_HEADER="${header}" CINDRAL_BINDING=${class})
  target_link_libraries(${target} PUBLIC cindral_plugin cindral_ui cindral_editor cindral_host_window)
endfunction()

# The VST 3 module, built as Windows hosts load it:
#   Cindral.vst3/Contents/x86_64-win/Cindral.vst3, fonts in Contents/Resources.
# It exports exactly GetPluginFactory, InitDll and ExitDll (vst3/Cindral.def).
set(CINDRAL_VST3 ${CMAKE_SOURCE_DIR}/vst3)
cindral_add_plugin_object(cindral_object_vst3 "vst3/IPlugVST3.h" cindral::IPlugVST3
  ${CINDRAL_VST3}/IPlugVST3.cpp ${CINDRAL_VST3}/IPlugVST3Controller.cpp ${CINDRAL_VST3}/IPlugVST3View.cpp)
set(CINDRAL_VENDOR_URL "https://vantor-labs.example/cindral" CACHE STRING "The vendor's web address in the factory")
set(CINDRAL_VENDOR_EMAIL "support@vantor-labs.example" CACHE STRING "The vendor's e-mail address in the factory")
set(CINDRAL_VST3_BUNDLE ${CMAKE_BINARY_DIR}/Cindral.vst3)
add_library(Cindral_vst3 MODULE ${CINDRAL_VST3}/ModuleEntry.cpp ${CINDRAL_VST3}/PluginFactory.cpp
            ${CINDRAL_PLATFORM}/vst3/Vst3EntryWin32.cpp ${CINDRAL_VST3}/Cindral.def)
target_link_libraries(Cindral_vst3 PRIVATE cindral_object_vst3)
target_compile_definitions(Cindral_vst3 PRIVATE CINDRAL_VENDOR_URL="${CINDRAL_VENDOR_URL}"
                           CINDRAL_VENDOR_EMAIL="${CINDRAL_VENDOR_EMAIL}")
set_target_properties(Cindral_vst3 PROPERTIES
  OUTPUT_NAME Cindral PREFIX "" SUFFIX ".vst3"
  LIBRARY_OUTPUT_DIRECTORY ${CINDRAL_VST3_BUNDLE}/Contents/x86_64-win)
add_dependencies(Cindral_vst3 cindral_fonts)
add_custom_command(TARGET Cindral_vst3 POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CINDRAL_VST3_BUNDLE}/Contents/Resources/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${CINDRAL_FONT_STAGED} ${CINDRAL_VST3_BUNDLE}/Contents/Resources/fonts/
  VERBATIM)

# The VST 2 module vst2/Cindral.dll, exporting VSTPluginMain and main
# (vst2/Cindral.def), fonts/ beside it.
set(CINDRAL_VST2 ${CMAKE_SOURCE_DIR}/vst2)
cindral_add_plugin_object(cindral_object_vst2 "vst2/IPlugVST.h" cindral::IPlugVST
  ${CINDRAL_VST2}/IPlugVST.cpp ${CINDRAL_VST2}/Vst2ParamTitles.cpp ${CINDRAL_VST2}/VstEntry.cpp)
add_library(Cindral_vst2 MODULE ${CINDRAL_PLATFORM}/vst2/Vst2EntryWin32.cpp ${CINDRAL_VST2}/Cindral.def)
target_link_libraries(Cindral_vst2 PRIVATE cindral_object_vst2)
set_target_properties(Cindral_vst2 PROPERTIES
  OUTPUT_NAME Cindral PREFIX "" SUFFIX ".dll" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/vst2)
cindral_copy_fonts(Cindral_vst2)

# Each module exports exactly its entry points, and imports Windows' system
# libraries only (objdump -p).
add_test(NAME win.exports.vst3_module
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DFILE=$<TARGET_FILE:Cindral_vst3>
                 "-DEXPORTS=GetPluginFactory;InitDll;ExitDll" -P ${CMAKE_SOURCE_DIR}/cmake/CheckWindowsExports.cmake)
add_test(NAME win.exports.vst2_module
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DFILE=$<TARGET_FILE:Cindral_vst2>
                 "-DEXPORTS=VSTPluginMain;main" -P ${CMAKE_SOURCE_DIR}/cmake/CheckWindowsExports.cmake)
add_test(NAME win.imports.modules_system_libraries_only
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP}
                 "-DFILES=$<TARGET_FILE:Cindral_vst3>;$<TARGET_FILE:Cindral_vst2>;$<TARGET_FILE:cindral-host>"
                 -P ${CMAKE_SOURCE_DIR}/cmake/CheckWindowsImports.cmake)
set_tests_properties(win.exports.vst3_module win.exports.vst2_module win.imports.modules_system_libraries_only
                     PROPERTIES LABELS modules)

# ---- The host tool --------------------------------------------------------
# cindral-host.exe plays scripts through the built modules as on Linux. Its
# --editor run refuses (tools/HostEditorWin32.cpp); the Linux run loop it
# offers a view waits on no descriptor (platform/PollWin32.cpp).
add_library(cindral_vst3_host STATIC ${CINDRAL_TOOLS}/Vst3HostObjects.cpp ${CINDRAL_TOOLS}/Vst3Module.cpp
            ${CINDRAL_TOOLS}/Vst3Instance.cpp ${CINDRAL_PLATFORM}/PollWin32.cpp)
target_link_libraries(cindral_vst3_host PUBLIC cindral_platform_core)
target_compile_definitions(cindral_vst3_host PRIVATE CINDRAL_MACHINE="${CMAKE_SYSTEM_PROCESSOR}")
add_library(cindral_host STATIC ${CINDRAL_TOOLS}/HostedPlugin.cpp ${CINDRAL_TOOLS}/HostScript.cpp
            ${CINDRAL_TOOLS}/AudioThread.cpp ${CINDRAL_TOOLS}/Vst3Plugin.cpp ${CINDRAL_TOOLS}/Vst2Module.cpp
            ${CINDRAL_TOOLS}/Vst2Plugin.cpp)
target_link_libraries(cindral_host PUBLIC cindral_render cindral_vst3_host)
add_executable(cindral-host ${CINDRAL_TOOLS}/cindral-host.cpp ${CINDRAL_TOOLS}/HostEditorOptions.cpp
               ${CINDRAL_TOOLS}/HostEditorWin32.cpp)
target_link_libraries(cindral-host PRIVATE cindral_host)
add_dependencies(cindral-host Cindral_vst3 Cindral_vst2)

# With the Linux build beside it: cindral-host.exe plays the demo through
# each Windows module under Wine with the Linux lines and MIDI file, and the
# modules' states cross between the platforms byte for byte.
if(CINDRAL_LINUX_BUILD)
  foreach(kind vst3 vst2)
    if(kind STREQUAL "vst3")
      set(linux_module ${CINDRAL_LINUX_BUILD}/Cindral.vst3)
      set(win_module ${CINDRAL_VST3_BUNDLE})
    else()
      set(linux_module ${CINDRAL_LINUX_BUILD}/vst2/Cindral.so)
      set(win_module $<TARGET_FILE:Cindral_vst2>)
    endif()
    add_test(NAME win.cindral_host.${kind}_same_as_linux
             COMMAND ${CMAKE_COMMAND} -DKIND=--${kind} -DLINUX_HOST=${CINDRAL_LINUX_BUILD}/tools/cindral-host
                     -DLINUX_MODULE=${linux_module} -DRUN=${CMAKE_SOURCE_DIR}/scripts/wine-run.sh
                     -DPREFIX=${CINDRAL_WINE_PREFIX} -DWIN_HOST=$<TARGET_FILE:cindral-host> -DWIN_MODULE=${win_module}
                     -DDEMO=${CMAKE_SOURCE_DIR}/tools/demo.txt -DWORK=${CMAKE_BINARY_DIR}/host-same-as-linux-${kind}
                     -P ${CMAKE_SOURCE_DIR}/cmake/HostSameOnBothPlatforms.cmake)
    set_tests_properties(win.cindral_host.${kind}_same_as_linux PROPERTIES LABELS modules TIMEOUT 180)
  endforeach()
  # Every golden script (without its render-only 'init' lines) through both
  # platforms' VST 3 modules alike.
  file(GLOB CINDRAL_GOLDEN_SCRIPT_FILES CONFIGURE_DEPENDS ${CINDRAL_TESTS}/golden/*.txt)
  foreach(script ${CINDRAL_GOLDEN_SCRIPT_FILES})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME win.cindral_host.golden_${name}_same_as_linux
             COMMAND ${CMAKE_COMMAND} -DLINUX_HOST=${CINDRAL_LINUX_BUILD}/tools/cindral-host
                     -DLINUX_MODULE=${CINDRAL_LINUX_BUILD}/Cindral.vst3 -DRUN=${CMAKE_SOURCE_DIR}/scripts/wine-run.sh
                     -DPREFIX=${CINDRAL_WINE_PREFIX} -DWIN_HOST=$<TARGET_FILE:cindral-host>
                     -DWIN_MODULE=${CINDRAL_VST3_BUNDLE} -DSCRIPT=${script} -DWORK=${CMAKE_BINARY_DIR}/host-golden
                     -P ${CMAKE_SOURCE_DIR}/cmake/HostScriptOnBothPlatforms.cmake)
    set_tests_properties(win.cindral_host.golden_${name}_same_as_linux PROPERTIES LABELS modules TIMEOUT 120)
  endforeach()
endif()

# The modules as a Windows host meets them: the IDs' Windows layout, the COM
# result codes, no editor offered (label modules).
add_executable(cindral_modules_win_tests ${CINDRAL_TESTS}/platform/win/ModulesWin32Test.cpp)
target_link_libraries(cindral_modules_win_tests PRIVATE cindral_host GTest::gtest_main)
target_compile_definitions(cindral_modules_win_tests PRIVATE CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}"
                           CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>")
add_dependencies(cindral_modules_win_tests Cindral_vst3 Cindral_vst2)
cindral_win_discover(cindral_modules_win_tests PROPERTIES LABELS modules TIMEOUT 120)

# The VST 3 module's tests through our own host, loaded as a host loads it
# (label modules). The view's tests wait for the editor's window on Windows,
# and the export check there reads the Linux symbol table (the Windows
# exports are checked above with objdump).
file(GLOB CINDRAL_VST3_TESTS CONFIGURE_DEPENDS ${CINDRAL_TESTS}/vst3/*Test.cpp)
list(FILTER CINDRAL_VST3_TESTS EXCLUDE REGEX "/Vst3ViewTest\\.cpp$")
add_executable(cindral_vst3_tests ${CINDRAL_VST3_TESTS} ${CINDRAL_TESTS}/vst3/ModuleFixture.cpp)
target_include_directories(cindral_vst3_tests PRIVATE ${CINDRAL_TESTS} ${CINDRAL_TESTS}/plugin)
target_compile_options(cindral_vst3_tests PRIVATE -include ${CINDRAL_TESTS}/platform/win/PosixTestCompat.h)
target_link_libraries(cindral_vst3_tests PRIVATE cindral_vst3_host cindral_engine GTest::gtest_main)
target_compile_definitions(cindral_vst3_tests PRIVATE CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}")
add_dependencies(cindral_vst3_tests Cindral_vst3)
cindral_win_discover(cindral_vst3_tests TEST_FILTER "-Vst3Module.ExportsExactlyTheThreeEntryPointsAndFindsEveryLibrary"
                     PROPERTIES LABELS modules TIMEOUT 120)

# The headless window of tests: injected messages, a manual timer, a
# presented screen bitmap.
add_library(cindral_headless_window STATIC ${CINDRAL_PLATFORM}/HeadlessWindow.cpp)
target_link_libraries(cindral_headless_window PUBLIC cindral_ui cindral_gfx)

# The VST 2 binding through a recording host callback: the plug-in object on
# IPlugVST made as the module's entry point makes it (label modules).
file(GLOB CINDRAL_VST2_TESTS CONFIGURE_DEPENDS ${CINDRAL_TESTS}/vst2/*Test.cpp)
add_executable(cindral_vst2_tests ${CINDRAL_VST2_TESTS} ${CINDRAL_TESTS}/plugin/TestConfigHome.cpp)
target_include_directories(cindral_vst2_tests PRIVATE ${CINDRAL_TESTS} ${CINDRAL_TESTS}/plugin)
target_compile_options(cindral_vst2_tests PRIVATE -include ${CINDRAL_TESTS}/platform/win/PosixTestCompat.h)
target_link_libraries(cindral_vst2_tests PRIVATE cindral_object_vst2 cindral_headless_window GTest::gtest_main)
# The flags' test expects the editor bit, which the Windows module does not
# set yet (ModulesWin32Test checks its flags).
cindral_win_discover(cindral_vst2_tests TEST_FILTER "-IPlugVST.EffectRecordAfterCreation"
                     PROPERTIES LABELS modules TIMEOUT 120)

# The host tool's module kinds in process: the host name's effects, the
# VST 2 host callback's answers (label modules).
add_executable(cindral_hosted_plugin_tests ${CINDRAL_TESTS}/hosttool/HostedPluginTest.cpp)
target_include_directories(cindral_hosted_plugin_tests PRIVATE ${CINDRAL_TESTS}/plugin)
target_compile_options(cindral_hosted_plugin_tests PRIVATE -include ${CINDRAL_TESTS}/platform/win/PosixTestCompat.h)
target_link_libraries(cindral_hosted_plugin_tests PRIVATE cindral_host GTest::gtest_main)
target_compile_definitions(cindral_hosted_plugin_tests PRIVATE CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}"
                           CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>")
add_dependencies(cindral_hosted_plugin_tests Cindral_vst3 Cindral_vst2)
cindral_win_discover(cindral_hosted_plugin_tests PROPERTIES LABELS modules TIMEOUT 120)
