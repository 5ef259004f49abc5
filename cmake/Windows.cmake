# The 64-bit Windows build (scripts/windows.sh configures build-win/ with
# cmake/mingw-w64-x86_64.cmake). Its programs and tests run under Wine
# through scripts/wine-run.sh, with a Wine prefix of the build tree's own.
# The Linux-only parts stay out: the X11 window layer, the sanitizer builds,
# the fuzz targets and the allocation checks that interpose malloc.
set(CINDRAL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
# What the plug-in interfaces look like on Windows (platform/win32).
include_directories(${CMAKE_SOURCE_DIR}/platform/win32)
# What the test kit asks of the system, Windows' side (tests/support/win32).
include_directories(${CMAKE_SOURCE_DIR}/tests/support/win32)
# MinGW's <cmath> names M_PI only when asked, under strict C++20.
add_compile_definitions(_USE_MATH_DEFINES)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${CINDRAL_WINE_PREFIX})

find_package(GTest REQUIRED)

add_subdirectory(engine)

# The render tool, its script runner, MIDI file writer and state files.
set(CINDRAL_TOOLS ${CMAKE_SOURCE_DIR}/tools)
add_library(cindral_render STATIC ${CINDRAL_TOOLS}/ScriptParser.cpp ${CINDRAL_TOOLS}/RenderScript.cpp
            ${CINDRAL_TOOLS}/MidiFile.cpp ${CINDRAL_TOOLS}/StateFile.cpp)
target_link_libraries(cindral_render PUBLIC cindral_engine)
add_executable(cindral-render ${CINDRAL_TOOLS}/cindral-render.cpp)
target_link_libraries(cindral-render PRIVATE cindral_render)

# The test programs run under Wine once each, or in a few shards: their
# cases count one by one (cmake/GtestCases.cmake).
set(CINDRAL_TESTS ${CMAKE_SOURCE_DIR}/tests)
include(${CMAKE_SOURCE_DIR}/cmake/GtestCases.cmake)

file(GLOB CINDRAL_ENGINE_TESTS CONFIGURE_DEPENDS ${CINDRAL_TESTS}/engine/*.cpp ${CINDRAL_TESTS}/support/*.cpp)
add_executable(cindral_engine_tests ${CINDRAL_ENGINE_TESTS})
target_include_directories(cindral_engine_tests PRIVATE ${CINDRAL_TESTS})
target_link_libraries(cindral_engine_tests PRIVATE cindral_engine GTest::gtest_main)
target_compile_definitions(cindral_engine_tests PRIVATE
  CINDRAL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CINDRAL_BINARY_DIR="${CMAKE_BINARY_DIR}")
# On Windows the developer's bank name is an absolute path on drive D:,
# which the test machine does not have; the test that writes it by its
# plain name holds on Linux.
cindral_gtest_cases(cindral_engine_tests TEST_FILTER "-PresetFilesTest.DeveloperBankNameIsRunLengthCoded"
                    LABELS engine TIMEOUT 600)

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
cindral_gtest_cases(cindral_tools_tests LABELS tools TIMEOUT 1200)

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
target_link_libraries(cindral_spawn PUBLIC cindral_platform_core shell32 wininet comdlg32)

# The plug-in core without the plug-in object.
file(GLOB CINDRAL_PLUGIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/plugin/*.cpp)
list(FILTER CINDRAL_PLUGIN_SOURCES EXCLUDE REGEX
     "/(Cindral|CindralEditor|ParamMenu|ProgramCommands|ChainCommands|StepRowCommands|FileCommands|ClipboardSource|MainMenu|ControlCallbacks|EditorBuilder|EditorLayout|EditorRefresh)\\.cpp$")
add_library(cindral_plugin STATIC ${CINDRAL_PLUGIN_SOURCES})
target_link_libraries(cindral_plugin PUBLIC cindral_engine cindral_platform_core)

# The Win32 services as the plug-in meets them (label platform).
add_executable(cindral_platform_win_tests ${CINDRAL_TESTS}/platform/win/PlatformWin32Test.cpp)
target_link_libraries(cindral_platform_win_tests PRIVATE cindral_plugin cindral_spawn ole32 GTest::gtest_main)
cindral_gtest_cases(cindral_platform_win_tests LABELS platform TIMEOUT 600 RESOURCE_LOCK win-settings)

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
# FreeType's gzip support (ftgzip.o) carries its own copy of zlib, whose
# names are global in the cross-built library: a program that also needs
# zlib's inflate for libpng (cairo's PNG files, which the tools read and
# write) would get two of several names. It links a copy of the library
# with those names local to ftgzip.o. Cairo is built with fortified string
# calls (__memcpy_chk), which libssp provides.
set(CINDRAL_FT_ZLIB_NAMES crc32_combine crc32_combine64 crc32_combine_gen crc32_combine_gen64 crc32_combine_op
    crc32_z get_crc_table inflateInit_ inflateResetKeep inflateSyncPoint inflateUndermine inflateValidate
    inflate_copyright inflate_fast inflate_table zError z_errmsg zcalloc zcfree zlibCompileFlags zlibVersion
    zmemcmp zmemcpy zmemzero)
list(TRANSFORM CINDRAL_FT_ZLIB_NAMES PREPEND --localize-symbol= OUTPUT_VARIABLE CINDRAL_FT_LOCALIZE)
string(REPLACE "objdump" "objcopy" CINDRAL_OBJCOPY ${CMAKE_OBJDUMP})
set(CINDRAL_FREETYPE ${CMAKE_BINARY_DIR}/win-deps/libfreetype.a)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/win-deps)
execute_process(COMMAND ${CINDRAL_OBJCOPY} ${CINDRAL_FT_LOCALIZE} ${CINDRAL_WIN_DEPS}/lib/libfreetype.a
                        ${CINDRAL_FREETYPE} RESULT_VARIABLE CINDRAL_FT_COPIED)
if(NOT CINDRAL_FT_COPIED EQUAL 0)
  message(FATAL_ERROR "cannot make the FreeType library with local zlib names (${CINDRAL_OBJCOPY})")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CINDRAL_WIN_DEPS}/lib/libfreetype.a)
foreach(lib cairo pixman-1 freetype png16 z)
  if(lib STREQUAL "freetype")
    target_link_libraries(cindral_win_gfx_deps INTERFACE ${CINDRAL_FREETYPE})
  else()
    target_link_libraries(cindral_win_gfx_deps INTERFACE ${CINDRAL_WIN_DEPS}/lib/lib${lib}.a)
  endif()
endforeach()
# cairo is built with the C library's checked copies (__memcpy_chk), which
# MinGW keeps in libssp.
target_link_libraries(cindral_win_gfx_deps INTERFACE ssp)
# The plug-in object links the drawing layer and the editor's libraries;
# their tests wait for the editor test kit's Windows side.
add_library(cindral_gfx STATIC ${CINDRAL_PLATFORM}/Bitmap.cpp ${CINDRAL_PLATFORM}/Lice.cpp
            ${CINDRAL_PLATFORM}/Fonts.cpp ${CINDRAL_PLATFORM}/SystemFontsWin32.cpp ${CINDRAL_PLATFORM}/CairoLocksWin32.cpp
            ${CINDRAL_PLATFORM}/Text.cpp
            ${CINDRAL_PLATFORM}/Png.cpp)
target_link_libraries(cindral_gfx PRIVATE cindral_win_gfx_deps PUBLIC cindral_platform_core)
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
# The editor's window in a host's window: a Win32 child of the host's HWND
# (HostEditorWindowWin32.cpp over cindral_win32_window, below).
add_library(cindral_host_window STATIC ${CINDRAL_PLATFORM}/HostEditorWindowWin32.cpp)
target_link_libraries(cindral_host_window PUBLIC cindral_win32_window)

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
#   Cindral.vst3/Contents/x86_64-win/Cindral.vst3, fonts/ beside it.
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
# The module's folder (its file's, as on Linux) holds the fonts.
cindral_copy_fonts(Cindral_vst3)

# The VST 2 module vst2/Cindral.dll, exporting VSTPluginMain and main
# (vst2/Cindral.def), fonts/ beside it.
set(CINDRAL_VST2 ${CMAKE_SOURCE_DIR}/vst2)
cindral_add_plugin_object(cindral_object_vst2 "vst2/IPlugVST.h" cindral::IPlugVST
  ${CINDRAL_VST2}/IPlugVST.cpp ${CINDRAL_VST2}/Vst2ParamTitles.cpp ${CINDRAL_VST2}/VstEntry.cpp)
add_library(Cindral_vst2 MODULE ${CINDRAL_VST2}/Vst2EntryWin32.cpp ${CINDRAL_VST2}/Cindral.def)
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
# cindral-host.exe plays scripts through the built modules as on Linux; its
# --editor run opens the editors in Win32 windows of its own
# (tools/HostWindowsWin32.cpp, defined with the editor's window below). The
# Linux run loop it offers a view waits on no descriptor
# (platform/PollWin32.cpp).
add_library(cindral_vst3_host STATIC ${CINDRAL_TOOLS}/Vst3HostObjects.cpp ${CINDRAL_TOOLS}/Vst3Module.cpp
            ${CINDRAL_TOOLS}/Vst3Instance.cpp ${CINDRAL_PLATFORM}/PollWin32.cpp)
target_link_libraries(cindral_vst3_host PUBLIC cindral_platform_core)
target_compile_definitions(cindral_vst3_host PRIVATE CINDRAL_MACHINE="${CMAKE_SYSTEM_PROCESSOR}")
add_library(cindral_host STATIC ${CINDRAL_TOOLS}/HostedPlugin.cpp ${CINDRAL_TOOLS}/HostScript.cpp
            ${CINDRAL_TOOLS}/AudioThread.cpp ${CINDRAL_TOOLS}/Vst3Plugin.cpp ${CINDRAL_TOOLS}/Vst2Module.cpp
            ${CINDRAL_TOOLS}/Vst2Plugin.cpp)
target_link_libraries(cindral_host PUBLIC cindral_render cindral_vst3_host)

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

# The golden scripts the modules play as the engine does, through both
# Windows modules under Wine.
include(${CMAKE_SOURCE_DIR}/cmake/ModuleGoldens.cmake)
cindral_add_module_goldens(win.cindral_host $<TARGET_FILE:cindral-host> ${CINDRAL_VST3_BUNDLE}
                           $<TARGET_FILE:Cindral_vst2> ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${CINDRAL_WINE_PREFIX})

# The modules as a Windows host meets them: the IDs' Windows layout, the COM
# result codes, no editor offered (label modules).
add_executable(cindral_modules_win_tests ${CINDRAL_TESTS}/platform/win/ModulesWin32Test.cpp)
target_link_libraries(cindral_modules_win_tests PRIVATE cindral_host GTest::gtest_main)
target_compile_definitions(cindral_modules_win_tests PRIVATE CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}"
                           CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>")
add_dependencies(cindral_modules_win_tests Cindral_vst3 Cindral_vst2)
cindral_gtest_cases(cindral_modules_win_tests LABELS modules TIMEOUT 600)

# The VST 3 module's tests through our own host, loaded as a host loads it
# (label modules). The export check there reads the Linux symbol table (the
# Windows exports are checked above with objdump), and the view's platform
# type is the HWND here (ModulesWin32Test).
file(GLOB CINDRAL_VST3_TESTS CONFIGURE_DEPENDS ${CINDRAL_TESTS}/vst3/*Test.cpp)
add_executable(cindral_vst3_tests ${CINDRAL_VST3_TESTS} ${CINDRAL_TESTS}/vst3/ModuleFixture.cpp)
target_include_directories(cindral_vst3_tests PRIVATE ${CINDRAL_TESTS} ${CINDRAL_TESTS}/plugin)
target_compile_options(cindral_vst3_tests PRIVATE -include ${CINDRAL_TESTS}/platform/win/PosixTestCompat.h)
target_link_libraries(cindral_vst3_tests PRIVATE cindral_vst3_host cindral_engine GTest::gtest_main)
target_compile_definitions(cindral_vst3_tests PRIVATE CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}")
add_dependencies(cindral_vst3_tests Cindral_vst3)
cindral_gtest_cases(cindral_vst3_tests
  TEST_FILTER "-Vst3Module.ExportsExactlyTheThreeEntryPointsAndFindsEveryLibrary:Vst3View.SupportsOnlyTheX11EmbedPlatformType"
  LABELS modules TIMEOUT 600)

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
cindral_gtest_cases(cindral_vst2_tests LABELS modules TIMEOUT 600)

# The host tool's module kinds in process: the host name's effects, the
# VST 2 host callback's answers (label modules).
add_executable(cindral_hosted_plugin_tests ${CINDRAL_TESTS}/hosttool/HostedPluginTest.cpp)
target_include_directories(cindral_hosted_plugin_tests PRIVATE ${CINDRAL_TESTS}/plugin)
target_compile_options(cindral_hosted_plugin_tests PRIVATE -include ${CINDRAL_TESTS}/platform/win/PosixTestCompat.h)
target_link_libraries(cindral_hosted_plugin_tests PRIVATE cindral_host GTest::gtest_main)
target_compile_definitions(cindral_hosted_plugin_tests PRIVATE CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}"
                           CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>")
add_dependencies(cindral_hosted_plugin_tests Cindral_vst3 Cindral_vst2)
cindral_gtest_cases(cindral_hosted_plugin_tests LABELS modules TIMEOUT 600)

# ---- The editor's headless tests under Wine ----------------------------------
# The editor test kit's Windows side (tests/support/win32/TestSystem.h:
# temporary folders, the environment, a settings folder per test program,
# and Windows' own rules: names in any case one file, Arial the fallback
# face, a file being replaced refusing to open for a moment)
# and the suites of tests/CMakeLists.txt that need no real window: the
# drawing layer and controls, GUI scale and skins, the window procedure on
# the headless window, the whole editor with the plug-in object, the drawn
# menus and boxes, the scripted UI services, the VST 3 view's size handshake,
# the plug-in core with its file commands, and the shot tool's scripts.
# They run by default, as every other suite does; -DCINDRAL_WIN_EDITOR_TESTS=OFF
# leaves them out of a quick build. The libraries and the shot tool are
# built always: the editor's window on Windows uses them.
option(CINDRAL_WIN_EDITOR_TESTS "Build and run the editor's headless suites under Wine" ON)

# The plug-in object without a host, for the editor's tools and tests.
cindral_add_plugin_object(cindral_object_headless "plugin/HeadlessBinding.h" cindral::HeadlessBinding)
# The popup menu, message box and text entry drawn inside the editor window.
add_library(cindral_modal_ui STATIC ${CINDRAL_PLATFORM}/ModalUi.cpp)
target_link_libraries(cindral_modal_ui PUBLIC cindral_ui cindral_gfx)

set(CINDRAL_KIT ${CINDRAL_TESTS}/editor/kit)
add_library(cindral_gfx_kit STATIC ${CINDRAL_KIT}/GfxKit.cpp ${CINDRAL_KIT}/SkinKit.cpp)
target_link_libraries(cindral_gfx_kit PUBLIC cindral_editor cindral_platform_core)
# The programs that write PNGs link zlib's deflate beside FreeType's own
# copy of zlib (its gzip module, built in); the two hold the same functions,
# and the first one found serves both.
target_link_options(cindral_gfx_kit INTERFACE -Wl,--allow-multiple-definition)
add_library(cindral_editor_session STATIC ${CINDRAL_TOOLS}/EditorSession.cpp)
target_link_libraries(cindral_editor_session PUBLIC cindral_object_headless)
add_library(cindral_editor_kit STATIC ${CINDRAL_KIT}/EditorKit.cpp ${CINDRAL_KIT}/DemoPanels.cpp)
target_link_libraries(cindral_editor_kit PUBLIC cindral_editor_session cindral_headless_window cindral_gfx_kit
                                                GTest::gtest)
add_library(cindral_editor_script STATIC ${CINDRAL_TOOLS}/EditorScript.cpp)
target_link_libraries(cindral_editor_script PUBLIC cindral_editor_session cindral_headless_window cindral_gfx_kit)
add_executable(cindral-editor-shot ${CINDRAL_TOOLS}/cindral-editor-shot.cpp)
target_link_libraries(cindral-editor-shot PRIVATE cindral_editor_script)
cindral_copy_fonts(cindral-editor-shot)

if(CINDRAL_WIN_EDITOR_TESTS)
# cindral_win_editor_tests(<target> LABELS <labels> [FILTER <gtest filter>]
#                          SOURCES <files>): a test program with the kit's
# environment (KitTest.cpp) and fonts beside it, each case a test of its own.
function(cindral_win_editor_tests target)
  cmake_parse_arguments(T "" "FILTER" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${T_SOURCES} ${CINDRAL_KIT}/KitTest.cpp)
  target_include_directories(${target} PRIVATE ${CINDRAL_TESTS} ${CINDRAL_TESTS}/plugin)
  target_link_libraries(${target} PRIVATE ${T_LIBS} cindral_gfx_kit GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE CINDRAL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  cindral_copy_fonts(${target})
  set(filter "")
  if(T_FILTER)
    set(filter TEST_FILTER ${T_FILTER})
  endif()
  cindral_gtest_cases(${target} ${filter} LABELS ${T_LABELS} TIMEOUT 1200)
endfunction()

# The drawing layer, fonts, text, PNG, control base and graphics core.
file(GLOB CINDRAL_WIN_GFX_TESTS CONFIGURE_DEPENDS ${CINDRAL_TESTS}/platform/*.cpp ${CINDRAL_TESTS}/editor/*.cpp)
list(FILTER CINDRAL_WIN_GFX_TESTS EXCLUDE REGEX "/platform/(Vst|Spawn|ListFiles|IPopupMenu|ScriptedUi|ModalUi|X11)[^/]*$")
list(FILTER CINDRAL_WIN_GFX_TESTS EXCLUDE REGEX "/editor/(GUIScale|Skins|IGraphicsWin|HeadlessWindow|Editor|MainMenu)[^/]*$")
cindral_win_editor_tests(cindral_gfx_tests LABELS gfx SOURCES ${CINDRAL_WIN_GFX_TESTS})

# GUI scale, skins and the file listing under them. The desktop folder's
# test reads the XDG variables of Linux.
cindral_win_editor_tests(cindral_scale_skins_tests LABELS "scale;skins;window" LIBS cindral_plugin
  SOURCES ${CINDRAL_TESTS}/editor/GUIScaleTest.cpp ${CINDRAL_TESTS}/editor/SkinsTest.cpp
          ${CINDRAL_TESTS}/platform/ListFilesTest.cpp
  FILTER "-DesktopPath.*")

# The editor's mailbox between a host thread and the timer.
cindral_win_editor_tests(cindral_editor_threads_tests LABELS window LIBS cindral_editor_kit
                         SOURCES ${CINDRAL_TESTS}/editor/EditorMailboxThreadsTest.cpp)

# The kit's popup menu and the scripted UI driver; the drawn menus, message
# box and text entry (their PNGs go to out/modal-windows/).
add_executable(cindral_ui_services_tests ${CINDRAL_TESTS}/platform/IPopupMenuTest.cpp
               ${CINDRAL_TESTS}/platform/ScriptedUiTest.cpp)
target_include_directories(cindral_ui_services_tests PRIVATE ${CINDRAL_TESTS})
target_link_libraries(cindral_ui_services_tests PRIVATE cindral_ui GTest::gtest_main)
cindral_gtest_cases(cindral_ui_services_tests LABELS ui-services TIMEOUT 600)
cindral_win_editor_tests(cindral_modal_ui_tests LABELS modal-ui LIBS cindral_modal_ui
                         SOURCES ${CINDRAL_TESTS}/platform/ModalUiTest.cpp)
target_compile_definitions(cindral_modal_ui_tests PRIVATE CINDRAL_MODAL_PNG_DIR="${CMAKE_SOURCE_DIR}/out/modal-windows")

# The window procedure on the headless window and the whole editor with a
# real plug-in object.
cindral_win_editor_tests(cindral_window_tests LABELS "window;scale;skins" LIBS cindral_editor_kit cindral_editor_script
  SOURCES ${CINDRAL_TESTS}/editor/IGraphicsWinTest.cpp ${CINDRAL_TESTS}/editor/HeadlessWindowTest.cpp
          ${CINDRAL_TESTS}/editor/EditorWindowTest.cpp ${CINDRAL_TESTS}/editor/EditorWindowNameFieldTest.cpp
          ${CINDRAL_TESTS}/editor/MainMenuTest.cpp ${CINDRAL_TESTS}/editor/EditorCallbacksTest.cpp
          ${CINDRAL_TESTS}/editor/EditorBuildTest.cpp ${CINDRAL_TESTS}/editor/EditorLaneChainTest.cpp
          ${CINDRAL_TESTS}/editor/EditorUserEditsTest.cpp ${CINDRAL_TESTS}/editor/EditorLayoutTest.cpp
          ${CINDRAL_TESTS}/editor/EditorLifeCycleTest.cpp ${CINDRAL_TESTS}/editor/EditorRefreshTest.cpp
          ${CINDRAL_TESTS}/editor/EditorRedrawTest.cpp)

# The VST 3 view's size handshake on the module's own plug-in object, its
# editor in a headless window.
cindral_win_editor_tests(cindral_vst3_view_tests LABELS window LIBS cindral_object_vst3 cindral_headless_window
                         SOURCES ${CINDRAL_TESTS}/vst3view/Vst3ViewSizeTest.cpp)

# The plug-in core: plug-in base, host identification, echo guard, settings
# file, edit and file commands (their dialogs answered by the scripted
# driver), on the recording binding of the tests.
cindral_add_plugin_object(cindral_object_recording "tests/plugin/RecordingBinding.h" cindral::test::RecordingBinding)
file(GLOB CINDRAL_WIN_PLUGIN_TESTS CONFIGURE_DEPENDS ${CINDRAL_TESTS}/plugin/*.cpp)
add_executable(cindral_plugin_tests ${CINDRAL_WIN_PLUGIN_TESTS})
target_include_directories(cindral_plugin_tests PRIVATE ${CINDRAL_TESTS})
target_link_libraries(cindral_plugin_tests PRIVATE cindral_object_recording GTest::gtest_main)
# Left out: the two tests of where Linux puts the settings ($XDG_CONFIG_HOME,
# else $HOME/.config); on Windows they live in the roaming application-data
# folder (PlatformWin32.SettingsLiveInTheRoamingAppDataFolderWithLinuxBytes).
cindral_gtest_cases(cindral_plugin_tests
  TEST_FILTER "-UserConfigFolder.XdgConfigHomeElseHomeDotConfig:SettingsFile.TheFileLandsWhereXdgConfigHomeOrHomeSays"
  LABELS plugin TIMEOUT 900)

# The shot tool's scripts, as on Linux, in a folder of the build's own
# (out/shots/ under build-win/shots), with their settings in
# build-win/shot-config.
set(CINDRAL_SHOTS ${CINDRAL_TESTS}/editor/shots)
set(CINDRAL_WIN_SHOTS_ROOT ${CMAKE_BINARY_DIR}/shots)
file(MAKE_DIRECTORY ${CINDRAL_WIN_SHOTS_ROOT}/out/shots)
foreach(case "editor;png out/shots/editor-probe-400.png 3856x2364" "editor-edit;name Bass Line 2"
        "editor-drag;png out/shots/editor-drag.png 1446x886" "editor-messages;png out/shots/drum-lane-3.png 964x591")
  list(GET case 0 script)
  list(GET case 1 pass)
  string(REPLACE "-" "_" name ${script})
  add_test(NAME win.cindral_editor_shot.${name} COMMAND cindral-editor-shot ${CINDRAL_SHOTS}/${script}.txt
           WORKING_DIRECTORY ${CINDRAL_WIN_SHOTS_ROOT})
  set_tests_properties(win.cindral_editor_shot.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${pass}"
                       FAIL_REGULAR_EXPRESSION "FAILED|line [0-9]+:")
endforeach()
add_test(NAME win.cindral_editor_shot.failing_expect COMMAND cindral-editor-shot ${CINDRAL_SHOTS}/failing-expect.txt
         WORKING_DIRECTORY ${CINDRAL_WIN_SHOTS_ROOT})
set_tests_properties(win.cindral_editor_shot.failing_expect PROPERTIES WILL_FAIL TRUE)
add_test(NAME win.cindral_editor_shot.unknown_line COMMAND cindral-editor-shot ${CINDRAL_SHOTS}/unknown-line.txt
         WORKING_DIRECTORY ${CINDRAL_WIN_SHOTS_ROOT})
set_tests_properties(win.cindral_editor_shot.unknown_line PROPERTIES
                     PASS_REGULAR_EXPRESSION "line 2: unknown line: frobnicate")
set_tests_properties(win.cindral_editor_shot.editor win.cindral_editor_shot.editor_edit
                     win.cindral_editor_shot.editor_drag win.cindral_editor_shot.editor_messages
                     win.cindral_editor_shot.failing_expect win.cindral_editor_shot.unknown_line PROPERTIES
                     LABELS "window;scale;skins" TIMEOUT 120 RESOURCE_LOCK win-editor-shots
                     ENVIRONMENT "CINDRAL_APPDATA=Z:${CMAKE_BINARY_DIR}/shot-config")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/shot-config)

endif()  # CINDRAL_WIN_EDITOR_TESTS

# The system's file dialog, opened for real and answered by posted messages
# from a second thread (tests/platform/win/FileDialogWin32Test.cpp). It needs
# a display: the whole program runs as one test under xvfb-run, with Wine
# keeping the display (CINDRAL_WINE_DISPLAY=1), in a prefix of its own
# (wine-prefix-display), whose Wine session starts with the display (made
# first, then its set-up session left to end): a desktop started without a
# display never shows a window.
add_executable(cindral_file_dialog_win_tests ${CINDRAL_TESTS}/platform/win/FileDialogWin32Test.cpp)
target_include_directories(cindral_file_dialog_win_tests PRIVATE ${CINDRAL_TESTS})
target_link_libraries(cindral_file_dialog_win_tests PRIVATE cindral_spawn GTest::gtest_main)
find_program(CINDRAL_XVFB_RUN xvfb-run)
if(CINDRAL_XVFB_RUN)
  set(run ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
  set(prefix ${CMAKE_BINARY_DIR}/wine-prefix-display)
  add_test(NAME win.file_dialog.real_dialogs
           COMMAND sh -c "CINDRAL_WINE_PERSIST=0 '${run}' '${prefix}' cmd.exe /c echo >/dev/null 2>&1; WINEPREFIX='${prefix}' wineserver -w; exec '${CINDRAL_XVFB_RUN}' -a -s '-screen 0 1600x1000x24' env CINDRAL_WINE_DISPLAY=1 '${run}' '${prefix}' '$<TARGET_FILE:cindral_file_dialog_win_tests>'")
  set_tests_properties(win.file_dialog.real_dialogs PROPERTIES LABELS "ui-services;window" TIMEOUT 180
                       RESOURCE_LOCK win-display-prefix)
endif()

# With the Linux build beside it: the shot scripts draw the same pictures on
# both platforms, pixel for pixel (the same fonts, cairo and drawing code),
# except the ones named here with the reason.
if(CINDRAL_WIN_EDITOR_TESTS)
add_executable(cindral-compare-pngs ${CINDRAL_KIT}/cindral-compare-pngs.cpp)
target_link_libraries(cindral-compare-pngs PRIVATE cindral_gfx cindral_platform_core)
target_link_options(cindral-compare-pngs PRIVATE -Wl,--allow-multiple-definition)
if(CINDRAL_LINUX_BUILD)
  set(CINDRAL_PNG_DIFFERENCES "")
  add_test(NAME win.cindral_editor_shot.pngs_same_as_linux
           COMMAND ${CMAKE_COMMAND} -DLINUX_SHOT=${CINDRAL_LINUX_BUILD}/tools/cindral-editor-shot
                   -DRUN=${CMAKE_SOURCE_DIR}/scripts/wine-run.sh -DPREFIX=${CINDRAL_WINE_PREFIX}
                   -DWIN_SHOT=$<TARGET_FILE:cindral-editor-shot> -DCOMPARE=$<TARGET_FILE:cindral-compare-pngs>
                   "-DSCRIPTS=${CINDRAL_SHOTS}/editor.txt;${CINDRAL_SHOTS}/editor-edit.txt;${CINDRAL_SHOTS}/editor-drag.txt;${CINDRAL_SHOTS}/editor-messages.txt"
                   -DWORK=${CMAKE_BINARY_DIR}/pngs-same-as-linux "-DDIFFERENCES=${CINDRAL_PNG_DIFFERENCES}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/EditorPngsOnBothPlatforms.cmake)
  set_tests_properties(win.cindral_editor_shot.pngs_same_as_linux PROPERTIES LABELS "window;scale;skins" TIMEOUT 600)
endif()
endif()  # CINDRAL_WIN_EDITOR_TESTS
# ---- The editor's window on Windows -------------------------------------------
# The Win32 back-end of the window layer (a child of a host's HWND or a
# top-level window of our tools), its nested modal loop and the drawn UI
# services over it.
add_library(cindral_win32_window STATIC ${CINDRAL_PLATFORM}/Win32Window.cpp ${CINDRAL_PLATFORM}/Win32EditorLoop.cpp
            ${CINDRAL_PLATFORM}/Win32UiServices.cpp)
target_link_libraries(cindral_win32_window PUBLIC cindral_modal_ui cindral_spawn cindral_platform_core user32 gdi32)

# cindral-editor.exe --win32: the editor in a top-level window, playing the
# scripts of cindral-editor --x11 with real input (SendInput); its tests are
# with the other tests in real windows below.
add_executable(cindral-editor ${CINDRAL_TOOLS}/cindral-editor-win32.cpp ${CINDRAL_TOOLS}/X11Script.cpp
               ${CINDRAL_PLATFORM}/Win32InputDriver.cpp)
target_include_directories(cindral-editor PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(cindral-editor PRIVATE cindral_editor_script cindral_win32_window)
cindral_copy_fonts(cindral-editor)

# cindral-host.exe with --editor: the host's windows are HWNDs.
add_executable(cindral-host ${CINDRAL_TOOLS}/cindral-host.cpp ${CINDRAL_TOOLS}/HostEditorOptions.cpp
               ${CINDRAL_TOOLS}/HostEditor.cpp ${CINDRAL_TOOLS}/HostWindowsWin32.cpp
               ${CINDRAL_PLATFORM}/Win32InputDriver.cpp)
target_include_directories(cindral-host PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(cindral-host PRIVATE cindral_host cindral_win32_window)
add_dependencies(cindral-host Cindral_vst3 Cindral_vst2)

# The tests in real windows run under a display of their own (xvfb-run),
# with Wine keeping it (CINDRAL_WINE_DISPLAY=1); label "window" with the
# other editor suites. Without xvfb-run they are not made. They have a Wine
# prefix of their own, one at a time: a Wine session's desktop stays on the
# display its first program found, and the console tests beside them start
# theirs with none.
# Each starts once the prefix exists and the session before it has ended:
# a session left over from an earlier test keeps the display of that test,
# which is gone.
if(CINDRAL_XVFB_RUN)
  set(run ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
  set(prefix ${CMAKE_BINARY_DIR}/wine-prefix-display)
  set(CINDRAL_WIN_DISPLAY_RUN sh -c "CINDRAL_WINE_PERSIST=0 '${run}' '${prefix}' cmd.exe /c echo >/dev/null 2>&1\nWINEPREFIX='${prefix}' wineserver -w\nexec \"$@\""
      sh ${CINDRAL_XVFB_RUN} -a -s "-screen 0 1600x1000x24" env CINDRAL_WINE_DISPLAY=1 ${run} ${prefix})
  # Both modules' editors in a window made by the test as the host's: 20
  # opens, each drawn, dragged and closed (tests/platform/win/HostWindowWin32Test.cpp);
  # what a present puts on the screen (Win32WindowPresentTest.cpp).
  add_executable(cindral_host_window_win_tests ${CINDRAL_TESTS}/platform/win/HostWindowWin32Test.cpp
                 ${CINDRAL_TESTS}/platform/win/Win32WindowPresentTest.cpp ${CINDRAL_PLATFORM}/Win32InputDriver.cpp)
  target_include_directories(cindral_host_window_win_tests PRIVATE ${CINDRAL_TESTS})
  target_link_libraries(cindral_host_window_win_tests PRIVATE cindral_host cindral_editor_script cindral_win32_window
                        GTest::gtest_main)
  target_compile_definitions(cindral_host_window_win_tests PRIVATE CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}"
                             CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>")
  add_dependencies(cindral_host_window_win_tests Cindral_vst3 Cindral_vst2)
  cindral_copy_fonts(cindral_host_window_win_tests)
  add_test(NAME win.host_window.modules_in_a_host_hwnd
           COMMAND ${CINDRAL_WIN_DISPLAY_RUN} $<TARGET_FILE:cindral_host_window_win_tests>)
  set_tests_properties(win.host_window.modules_in_a_host_hwnd PROPERTIES LABELS "window;modules" TIMEOUT 300
                       RESOURCE_LOCK win-display-prefix
                       ENVIRONMENT "CINDRAL_APPDATA=Z:${CMAKE_BINARY_DIR}/window-config")

  # cindral-host.exe --editor through both modules, as the Linux tool's
  # tests run it (tests/platform/win/HostEditorToolWin32Test.cpp).
  add_executable(cindral_host_editor_win_tests ${CINDRAL_TESTS}/platform/win/HostEditorToolWin32Test.cpp)
  target_include_directories(cindral_host_editor_win_tests PRIVATE ${CINDRAL_TESTS}/plugin)
  target_link_libraries(cindral_host_editor_win_tests PRIVATE cindral_gfx GTest::gtest_main)
  target_compile_definitions(cindral_host_editor_win_tests PRIVATE CINDRAL_HOST_TOOL="$<TARGET_FILE:cindral-host>"
                             CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}" CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>")
  add_dependencies(cindral_host_editor_win_tests cindral-host)
  add_test(NAME win.cindral_host.editor_in_host_windows
           COMMAND ${CINDRAL_WIN_DISPLAY_RUN} $<TARGET_FILE:cindral_host_editor_win_tests>)
  set_tests_properties(win.cindral_host.editor_in_host_windows PROPERTIES LABELS "window;modules" TIMEOUT 300
                       RESOURCE_LOCK win-display-prefix
                       ENVIRONMENT "CINDRAL_APPDATA=Z:${CMAKE_BINARY_DIR}/window-config")

  # The editor tool's smoke script, as cindral-editor --x11 plays it on
  # Linux: a box dragged, a choice in a drawn context menu taken with the
  # keys and a typed program name, each checked, and the window grabbed to
  # out/windows-editor.png for a person to open; a check that does not hold
  # is reported as failed.
  add_test(NAME win.cindral_editor.smoke
           COMMAND ${CINDRAL_WIN_DISPLAY_RUN} $<TARGET_FILE:cindral-editor> --win32
                   --script ${CINDRAL_TESTS}/editor/x11/smoke.txt --grab ${CMAKE_SOURCE_DIR}/out/windows-editor.png)
  add_test(NAME win.cindral_editor.failing_expect
           COMMAND ${CINDRAL_WIN_DISPLAY_RUN} $<TARGET_FILE:cindral-editor> --win32
                   --script ${CINDRAL_TESTS}/editor/x11/failing-expect.txt)
  set_tests_properties(win.cindral_editor.smoke PROPERTIES FAIL_REGULAR_EXPRESSION "FAILED|line [0-9]+:")
  set_tests_properties(win.cindral_editor.failing_expect PROPERTIES
                       PASS_REGULAR_EXPRESSION "FAILED: expect name Nobody")
  set_tests_properties(win.cindral_editor.smoke win.cindral_editor.failing_expect PROPERTIES
                       LABELS window TIMEOUT 120 RESOURCE_LOCK win-display-prefix
                       ENVIRONMENT "CINDRAL_APPDATA=Z:${CMAKE_BINARY_DIR}/window-config")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/window-config)

# The user manual beside the modules.
include(${CMAKE_SOURCE_DIR}/cmake/CindralManual.cmake)
