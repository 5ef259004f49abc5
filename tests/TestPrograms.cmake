# The test programs, one definition each for both platforms
# (cmake/TestProgram.cmake): the files it compiles, then what differs on
# Linux and on Windows. A new test file goes into a program's SOURCES; the
# configure stops while a *Test.cpp is in none. Under Wine the suites that
# need something only Linux has (the X11 window, malloc interposed) are left
# out, and each Windows section names what it leaves out and why.
# -DCINDRAL_WIN_EDITOR_TESTS=OFF leaves the editor's headless suites out of
# a quick Windows build.

# The engine: parameters, bank edits, MIDI input, clock, generators, state
# chunks, LZSS, preset files and upgrades.
set(CINDRAL_ENGINE_TEST_FILES
  engine/ArpEngineTest.cpp engine/ArpGeneratorTest.cpp engine/BankEditTest.cpp engine/BankLayoutTest.cpp
  engine/BlockPassTest.cpp engine/ChainConditionsTest.cpp engine/ChainsTest.cpp engine/ChordsTest.cpp
  engine/ChunksTest.cpp engine/ClockTest.cpp engine/DefaultBanksTest.cpp engine/DrumGeneratorTest.cpp
  engine/GridMathTest.cpp engine/GuitarGeneratorTest.cpp engine/KeyListsTest.cpp engine/LzssTest.cpp
  engine/MidiInputTest.cpp engine/ParamAccessTest.cpp engine/ParamIndexTest.cpp engine/ParamReactionsTest.cpp
  engine/ParamTableTest.cpp engine/PresetFilesTest.cpp engine/RandomTest.cpp engine/TextCopyTest.cpp
  engine/UpgradesTest.cpp engine/VersionTest.cpp)
# The plug-in core: plug-in base, host identification, echo guard, settings
# file, start-up, edit and file commands (their dialogs answered by the
# scripted driver) and the platform services under them, on the recording
# binding of the tests. A global test environment (plugin/TestConfigHome.cpp)
# points the settings at a fresh temporary folder, so no test touches the
# real user's settings.
set(CINDRAL_PLUGIN_TEST_FILES
  plugin/ChainCommandsTest.cpp plugin/CindralContractsTest.cpp plugin/CindralHooksTest.cpp
  plugin/CindralReportsTest.cpp plugin/CindralTest.cpp plugin/CindralThreadsTest.cpp plugin/ControlCallbacksTest.cpp
  plugin/EchoGuardTest.cpp plugin/EditCommandsThreadsTest.cpp plugin/EngineTakeOverTest.cpp
  plugin/FileCommandsTest.cpp plugin/HostCodeTest.cpp plugin/IPlugBaseTest.cpp plugin/InitGlobalSettingsTest.cpp
  plugin/ParamMenuTest.cpp plugin/PendingReportsTest.cpp plugin/PlatformServicesTest.cpp
  plugin/PluginThreadsTest.cpp plugin/ProgramCommandsTest.cpp plugin/SettingsFileTest.cpp
  plugin/StepRowCommandsTest.cpp)

# The drawing layer, fonts, text, PNG, control base and graphics core; also
# built under ThreadSanitizer, whose run includes the two-thread text test.
cindral_test_program(cindral_gfx_tests KIT TSAN INCLUDES . plugin
  SOURCES editor/ICindBlockSelectorTest.cpp editor/ICindButtonTest.cpp editor/ICindDragBoxLineTest.cpp
          editor/ICindDragBoxTest.cpp editor/ICindLEDBarTest.cpp editor/ICindLabelTest.cpp
          editor/ICindMatrixEditorTest.cpp editor/ICindPanelTest.cpp editor/IControlTest.cpp
          editor/IGraphicsTest.cpp editor/MatrixMouseTest.cpp editor/MatrixOverlaysTest.cpp
          platform/FontsTest.cpp platform/LiceTest.cpp platform/PngTest.cpp platform/TextTest.cpp
  LINUX LABELS gfx TIMEOUT 600
  WINDOWS WHEN CINDRAL_WIN_EDITOR_TESTS LABELS gfx TIMEOUT 1200)

# The editor's mailbox between a host thread and the timer (label window);
# also built under ThreadSanitizer.
cindral_test_program(cindral_editor_threads_tests KIT TSAN INCLUDES . plugin
  SOURCES editor/EditorMailboxThreadsTest.cpp
  LIBS cindral_editor_kit
  LINUX LABELS window TIMEOUT 600 ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1"
  WINDOWS WHEN CINDRAL_WIN_EDITOR_TESTS LABELS window TIMEOUT 1200)

# The ThreadSanitizer build runs only the threading tests (files named
# *ThreadsTest.cpp) of the engine, the plug-in core and the editor, besides
# the drawing tests above.
set(CINDRAL_THREADS_TEST_FILES ${CINDRAL_ENGINE_TEST_FILES} ${CINDRAL_PLUGIN_TEST_FILES})
list(FILTER CINDRAL_THREADS_TEST_FILES INCLUDE REGEX "ThreadsTest\\.cpp$")
cindral_test_program(cindral_threads_tests TSAN INCLUDES .
  SOURCES ${CINDRAL_THREADS_TEST_FILES} plugin/TestConfigHome.cpp
  LIBS cindral_object_recording
  LINUX WHEN CINDRAL_TSAN TIMEOUT 600 ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1")

# GUI scale and skins (labels scale and skins) and the module services
# they use (label window): the record's sizes, calibration with the real
# faces, storing and saving through the settings file in a temporary
# settings folder, skin files in a module folder per test. The desktop
# folder's test reads the XDG variables of Linux.
cindral_test_program(cindral_scale_skins_tests KIT INCLUDES . plugin
  SOURCES editor/GUIScaleTest.cpp editor/SkinsTest.cpp platform/ListFilesTest.cpp
  LIBS cindral_plugin
  LINUX PARTS "GUIScale*=scale" "Skin*=skins" "ListFiles*:HostPath*:DesktopPath*=window" TIMEOUT 600
  WINDOWS WHEN CINDRAL_WIN_EDITOR_TESTS TEST_FILTER "-DesktopPath.*" LABELS scale skins window TIMEOUT 1200)

cindral_test_program(cindral_engine_tests INCLUDES .
  SOURCES ${CINDRAL_ENGINE_TEST_FILES}
  LIBS cindral_engine
  DEFINES CINDRAL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CINDRAL_BINARY_DIR="${CMAKE_BINARY_DIR}"
  LINUX TIMEOUT 600
  # On Windows the developer's bank name is an absolute path on drive D:,
  # which the test machine does not have; the test that writes it by its
  # plain name holds on Linux.
  WINDOWS TEST_FILTER "-PresetFilesTest.DeveloperBankNameIsRunLengthCoded" LABELS engine TIMEOUT 600)

# The render tool's script runner and MIDI file, the golden scripts, the
# block pass's invariants over random scripts and its allocation check. This
# program replaces the global operator new, so it stays apart from the
# above. The block-size comparison plays 150 scripts at four block sizes,
# one of them a single frame: about 20 s of one core, which a loaded machine
# can stretch well past two minutes under Wine.
cindral_test_program(cindral_tools_tests
  SOURCES tools/BlockPassAllocationTest.cpp tools/BlockSizeScriptTest.cpp tools/DrumStrumScriptTest.cpp
          tools/GoldenScriptTest.cpp tools/RandomScriptTest.cpp tools/RenderScriptTest.cpp
  LIBS cindral_render
  DEFINES CINDRAL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CINDRAL_BINARY_DIR="${CMAKE_BINARY_DIR}"
  LINUX TIMEOUT 900
  # The block pass's allocation check stays Linux-only, as the module
  # allocation checks do: in the MinGW build its replaced operator new does
  # not see the allocations it must count (its own self-check counts none).
  WINDOWS LEAVE_OUT tools/BlockPassAllocationTest.cpp LABELS tools TIMEOUT 1200)

cindral_test_program(cindral_plugin_tests INCLUDES .
  SOURCES ${CINDRAL_PLUGIN_TEST_FILES} plugin/TestConfigHome.cpp
  LIBS cindral_object_recording
  LINUX TIMEOUT 600
  # Left out: the two tests of where Linux puts the settings
  # ($XDG_CONFIG_HOME, else $HOME/.config); on Windows they live in the
  # roaming application-data folder
  # (PlatformWin32.SettingsLiveInTheRoamingAppDataFolderWithLinuxBytes).
  WINDOWS WHEN CINDRAL_WIN_EDITOR_TESTS LABELS plugin TIMEOUT 900
          TEST_FILTER "-UserConfigFolder.XdgConfigHomeElseHomeDotConfig:SettingsFile.TheFileLandsWhereXdgConfigHomeOrHomeSays")

# Our declarations of the VST 3 and VST 2 interfaces (platform/vst3,
# platform/vst2): interface IDs, vtable slots, records and text conversion.
# Header-only, so the tests link nothing else.
cindral_test_program(cindral_vst_abi_tests
  SOURCES platform/Vst2EffectTest.cpp platform/Vst2MidiTest.cpp platform/Vst3InterfaceIdsTest.cpp
          platform/Vst3StringsTest.cpp platform/Vst3VtableTest.cpp
  LINUX TIMEOUT 300)

# The editor's child programs (file dialogs, xdg-open, reaping) against the
# fake tools of tests/platform/fake-bin, and the connection test.
cindral_test_program(cindral_spawn_tests
  SOURCES platform/SpawnTest.cpp
  LIBS cindral_spawn
  DEFINES CINDRAL_FAKE_BIN="${CMAKE_SOURCE_DIR}/tests/platform/fake-bin"
  LINUX LABELS spawn TIMEOUT 300)

# The kit's popup menu and the scripted UI driver.
cindral_test_program(cindral_ui_services_tests INCLUDES .
  SOURCES platform/IPopupMenuTest.cpp platform/ScriptedUiTest.cpp
  LIBS cindral_ui
  LINUX LABELS ui-services TIMEOUT 300
  WINDOWS WHEN CINDRAL_WIN_EDITOR_TESTS LABELS ui-services TIMEOUT 600)

# The drawn menus, message box and text entry; they also write PNG files
# for a person to look at.
cindral_test_program(cindral_modal_ui_tests KIT INCLUDES . plugin
  SOURCES platform/ModalUiTest.cpp
  LIBS cindral_modal_ui
  LINUX DEFINES CINDRAL_MODAL_PNG_DIR="${CMAKE_SOURCE_DIR}/out/modal" LABELS modal-ui TIMEOUT 600
  WINDOWS WHEN CINDRAL_WIN_EDITOR_TESTS DEFINES CINDRAL_MODAL_PNG_DIR="${CMAKE_SOURCE_DIR}/out/modal-windows"
          LABELS modal-ui TIMEOUT 1200)

# The X11 back-end's translations (no server needed).
cindral_test_program(cindral_x11_translate_tests
  SOURCES platform/X11TranslateTest.cpp
  LIBS cindral_x11
  LINUX LABELS window TIMEOUT 300)

# The X11 window, its input, the drawn UI services and the loops, in real
# windows (label x11): they skip without a display and share one server, so
# they never run side by side.
cindral_test_program(cindral_x11_tests KIT INCLUDES . plugin
  SOURCES x11/UiServicesX11Test.cpp x11/X11InputTest.cpp x11/X11WindowTest.cpp
  LIBS cindral_x11_kit cindral_x11_input
  DEFINES CINDRAL_FAKE_BIN="${CMAKE_SOURCE_DIR}/tests/platform/fake-bin"
  LINUX LABELS x11 RESOURCE_LOCK x11-display TIMEOUT 900)

# The editor window's procedure on the headless back-end, the editor with a
# real plug-in object (the corner drag, the scale and skin settings, the
# mailbox, scripted runs) and the script runner (labels window, scale and
# skins).
cindral_test_program(cindral_window_tests KIT INCLUDES . plugin
  SOURCES editor/IGraphicsWinTest.cpp editor/HeadlessWindowTest.cpp editor/EditorWindowTest.cpp
          editor/EditorWindowNameFieldTest.cpp editor/MainMenuTest.cpp editor/EditorCallbacksTest.cpp
          editor/EditorBuildTest.cpp editor/EditorLaneChainTest.cpp editor/EditorUserEditsTest.cpp
          editor/EditorLayoutTest.cpp editor/EditorLifeCycleTest.cpp editor/EditorRefreshTest.cpp
          editor/EditorRedrawTest.cpp
  LIBS cindral_editor_kit cindral_editor_script
  LINUX PARTS "WindowProc*:Headless*:EditorWindow*:EditorScript*:EditorBuild*:EditorLayout*:EditorLifeCycle*:EditorRefresh*:EditorRedraw*=window"
              "EditorScale*=scale" "EditorSkins*=skins" TIMEOUT 900
  WINDOWS WHEN CINDRAL_WIN_EDITOR_TESTS LABELS window scale skins TIMEOUT 1200)

# The VST 3 editor view's size handshake on the VST 3 module's own plug-in
# object, its editor in a headless window (label window).
cindral_test_program(cindral_vst3_view_tests KIT INCLUDES ${CMAKE_SOURCE_DIR} . plugin
  SOURCES vst3view/Vst3ViewSizeTest.cpp
  LIBS cindral_object_vst3 cindral_headless_window
  LINUX LABELS window TIMEOUT 300
  WINDOWS WHEN CINDRAL_WIN_EDITOR_TESTS LABELS window TIMEOUT 1200)

# The VST 2 binding through a recording host callback: the plug-in object on
# IPlugVST made as the module's entry point makes it, driven through its
# effect record. Under Wine (label modules) the test kit's POSIX calls come
# from a small shim.
cindral_test_program(cindral_vst2_tests INCLUDES . plugin
  SOURCES vst2/IPlugVSTProcessTest.cpp vst2/IPlugVSTTest.cpp plugin/TestConfigHome.cpp
  LIBS cindral_object_vst2 cindral_headless_window
  LINUX TIMEOUT 600
  WINDOWS OPTIONS -include ${CMAKE_SOURCE_DIR}/tests/platform/win/PosixTestCompat.h LABELS modules TIMEOUT 600)

# The VST 3 module through our own host (tools/Vst3*.h): it is loaded as a
# host loads it, once per test program, and each test makes its own
# instance.
cindral_test_program(cindral_vst3_tests INCLUDES . plugin
  SOURCES vst3/Vst3FactoryTest.cpp vst3/Vst3ForeignHostTest.cpp vst3/Vst3MidiEventsTest.cpp
          vst3/Vst3ParametersTest.cpp vst3/Vst3ProcessTest.cpp vst3/Vst3StateTest.cpp vst3/Vst3ViewTest.cpp
          vst3/ModuleFixture.cpp
  LIBS cindral_vst3_host cindral_engine
  DEFINES CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}"
  DEPENDS Cindral_vst3
  LINUX LABELS vst3 TIMEOUT 600
  # The export check reads the Linux symbol table (the Windows exports are
  # checked with objdump), and the view's platform type is the HWND there
  # (ModulesWin32Test).
  WINDOWS OPTIONS -include ${CMAKE_SOURCE_DIR}/tests/platform/win/PosixTestCompat.h LABELS modules TIMEOUT 600
          TEST_FILTER "-Vst3Module.ExportsExactlyTheThreeEntryPointsAndFindsEveryLibrary:Vst3View.SupportsOnlyTheX11EmbedPlatformType")

# The editor in a test-made host window through both bindings: the VST 3
# view with our frame and run loop, the VST 2 editor opcodes (label x11).
cindral_test_program(cindral_host_window_tests FONTS INCLUDES . plugin
  SOURCES hostwindow/HostEditorWindowTest.cpp vst3/ModuleFixture.cpp
  LIBS cindral_vst3_host cindral_object_vst2 cindral_x11_input
  DEFINES CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}"
  DEPENDS Cindral_vst3
  LINUX LABELS x11 RESOURCE_LOCK x11-display TIMEOUT 600)

# The module's audio path allocates nothing: process calls on fresh threads
# with malloc and its relatives counted. The program replaces malloc, which
# the sanitizers replace themselves, so it exists only in builds without
# them; the replacements keep their names against inlining and built-in
# knowledge of malloc.
cindral_test_program(cindral_vst3_allocation_tests INCLUDES . plugin
  SOURCES vst3alloc/ModuleAllocationTest.cpp vst3/ModuleFixture.cpp alloc/AllocationCounter.cpp
  LIBS cindral_vst3_host
  DEFINES CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}"
  DEPENDS Cindral_vst3
  LINUX WHEN NOT CINDRAL_SANITIZE OPTIONS -fno-builtin TIMEOUT 300)

# The same check on the VST 2 module: its effect set up through the
# dispatcher, process calls with the host's events and automation on fresh
# threads; the host callback records into fixed storage.
cindral_test_program(cindral_vst2_allocation_tests INCLUDES . plugin
  SOURCES vst2alloc/ModuleAllocationTest.cpp alloc/AllocationCounter.cpp
  LIBS cindral_host
  DEFINES CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>"
  DEPENDS Cindral_vst2
  LINUX WHEN NOT CINDRAL_SANITIZE OPTIONS -fno-builtin TIMEOUT 300)

# The render tool and the host tool as their users run them: the demo alike
# through the engine and both modules, state files, refusals (label tools);
# and the build's own lists and counts: every test file in a test program,
# every case of a run counted once.
cindral_test_program(cindral_host_tool_tests INCLUDES . plugin ${CMAKE_SOURCE_DIR}
  SOURCES hosttool/HostToolTest.cpp hosttool/TestListsTest.cpp hosttool/TestCountsTest.cpp
  DEFINES CINDRAL_HOST_TOOL="$<TARGET_FILE:cindral-host>" CINDRAL_RENDER_TOOL="$<TARGET_FILE:cindral-render>"
          CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}" CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>"
          CINDRAL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CINDRAL_CMAKE="${CMAKE_COMMAND}"
  DEPENDS cindral-host cindral-render Cindral_vst2
  LINUX LABELS tools TIMEOUT 600)

# The host tool's module kinds in process: the host name's effects, the
# VST 2 host callback's answers.
cindral_test_program(cindral_hosted_plugin_tests INCLUDES plugin
  SOURCES hosttool/HostedPluginTest.cpp
  LIBS cindral_host
  DEFINES CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}" CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>"
  DEPENDS Cindral_vst3 Cindral_vst2
  LINUX LABELS tools TIMEOUT 600
  WINDOWS OPTIONS -include ${CMAKE_SOURCE_DIR}/tests/platform/win/PosixTestCompat.h LABELS modules TIMEOUT 600)

# Random scripts through both modules in process: the same lines through
# VST 3 and VST 2 in every mode, and no note left sounding under hostile
# input. Fewer scripts under the sanitizers, which run several times slower.
# In four shards: the longest cases, side by side where there are cores.
if(CINDRAL_SANITIZE)
  set(CINDRAL_MODULE_SCRIPTS 12)
  set(CINDRAL_HOSTILE_SCRIPTS 4)
else()
  set(CINDRAL_MODULE_SCRIPTS 300)
  set(CINDRAL_HOSTILE_SCRIPTS 40)
endif()
cindral_test_program(cindral_module_script_tests INCLUDES ${CMAKE_SOURCE_DIR} plugin
  SOURCES hosttool/ModuleScriptTest.cpp
  LIBS cindral_host
  DEFINES CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}" CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>"
          CINDRAL_MODULE_SCRIPTS=${CINDRAL_MODULE_SCRIPTS} CINDRAL_HOSTILE_SCRIPTS=${CINDRAL_HOSTILE_SCRIPTS}
  DEPENDS Cindral_vst3 Cindral_vst2
  LINUX SHARDS 4 LABELS tools module-scripts TIMEOUT 1800)

# cindral-host with the editor open in windows of its own while a script
# plays (label x11): both modules, several instances, editors closed and
# reopened, the host's window grabbed.
cindral_test_program(cindral_host_editor_tests INCLUDES . plugin
  SOURCES hosteditor/HostEditorToolTest.cpp hosteditor/SlowDisplay.cpp
  LIBS cindral_gfx cindral_x11_input
  DEFINES CINDRAL_HOST_TOOL="$<TARGET_FILE:cindral-host>" CINDRAL_EDITOR_TOOL="$<TARGET_FILE:cindral-editor>"
          CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}" CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>"
          CINDRAL_STAND_IN_CAIRO="$<TARGET_FILE:cindral_stand_in_cairo>"
  DEPENDS cindral-host cindral-editor Cindral_vst3 Cindral_vst2 cindral_stand_in_cairo
  LINUX LABELS x11 RESOURCE_LOCK x11-display TIMEOUT 1200)

# A host that loads a module, makes a plug-in object, destroys it and
# unloads the module keeps nothing of it. It links no drawing library, as
# many hosts do not; its test runs it under valgrind (tests/CMakeLists.txt).
cindral_test_program(cindral_module_unload_tests INCLUDES ${CMAKE_SOURCE_DIR} plugin
  SOURCES unload/ModuleUnloadTest.cpp
  LIBS cindral_host
  DEFINES CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}" CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>"
  DEPENDS Cindral_vst3 Cindral_vst2
  LINUX NO_CASES)

# Cycle after cycle with the editor open, the heap in use comes back to
# the same bytes (label x11). Not in the sanitizer build, whose allocator
# has no count of its own to read.
cindral_test_program(cindral_editor_reload_tests OWN_MAIN INCLUDES ${CMAKE_SOURCE_DIR} plugin
  SOURCES unload/EditorReloadTest.cpp
  LIBS cindral_host_editor
  DEFINES CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}" CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>"
          CINDRAL_UNLOAD_SCRIPT="${CMAKE_SOURCE_DIR}/tests/unload/chord.txt"
  DEPENDS Cindral_vst3 Cindral_vst2
  LINUX WHEN NOT CINDRAL_SANITIZE LABELS x11 RESOURCE_LOCK x11-display TIMEOUT 300)

# The Win32 services as the plug-in meets them (label platform).
cindral_test_program(cindral_platform_win_tests
  SOURCES platform/win/PlatformWin32Test.cpp
  LIBS cindral_plugin cindral_spawn ole32
  WINDOWS LABELS platform TIMEOUT 600 RESOURCE_LOCK win-settings)

# The modules as a Windows host meets them: the IDs' Windows layout, the COM
# result codes, the view's platform type "HWND" (label modules).
cindral_test_program(cindral_modules_win_tests
  SOURCES platform/win/ModulesWin32Test.cpp
  LIBS cindral_host
  DEFINES CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}" CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>"
  DEPENDS Cindral_vst3 Cindral_vst2
  WINDOWS LABELS modules TIMEOUT 600)

# The programs below run in real windows under a display of their own
# (tests/CMakeLists.txt adds their tests): the system's file dialog, opened
# for real and answered by posted messages from a second thread;
cindral_test_program(cindral_file_dialog_win_tests INCLUDES .
  SOURCES platform/win/FileDialogWin32Test.cpp
  LIBS cindral_spawn
  WINDOWS NO_CASES)

# both modules' editors in a window made by the test as the host's: 20
# opens, each drawn, dragged and closed, and what a present puts on the
# screen;
cindral_test_program(cindral_host_window_win_tests FONTS INCLUDES .
  SOURCES platform/win/HostWindowWin32Test.cpp platform/win/Win32WindowPresentTest.cpp
  LIBS cindral_host cindral_editor_script cindral_win32_input
  DEFINES CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}" CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>"
  DEPENDS Cindral_vst3 Cindral_vst2
  WINDOWS WHEN CINDRAL_XVFB_RUN NO_CASES)

# cindral-host.exe --editor through both modules, as the Linux tool's tests
# run it.
cindral_test_program(cindral_host_editor_win_tests INCLUDES plugin
  SOURCES platform/win/HostEditorToolWin32Test.cpp
  LIBS cindral_gfx
  DEFINES CINDRAL_HOST_TOOL="$<TARGET_FILE:cindral-host>" CINDRAL_EDITOR_TOOL="$<TARGET_FILE:cindral-editor>"
          CINDRAL_VST3_BUNDLE="${CINDRAL_VST3_BUNDLE}" CINDRAL_VST2_MODULE="$<TARGET_FILE:Cindral_vst2>"
  DEPENDS cindral-host cindral-editor
  WINDOWS WHEN CINDRAL_XVFB_RUN NO_CASES)
