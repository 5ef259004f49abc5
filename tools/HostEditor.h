// cindral-host with the module's editor open, as a host shows it: each
// plug-in object gets a top-level window of the host's own (an X11 window
// on Linux, an HWND on Windows: tools/HostWindows.h), and its editor is
// opened inside it while the script plays.
// - VST 3: the controller's view is attached to the window with a frame
//   that offers a Linux run loop; the loop polls the descriptors the view
//   registers and calls its timers. On Windows the view registers none:
//   its window's own timer runs in the host's message loop.
// - VST 2: the editor rectangle (opcode 13), the open with the window's
//   handle (opcode 14), an idle call (opcode 19) every 16 ms and the close
//   (opcode 15).
// The blocks run on each plug-in's audio thread, paced to real time: the
// main thread, which is the host's user-interface thread, serves the
// editors until each block's time has come. With several instances every
// one plays the same script; the first one's messages are printed, and any
// other that sends different ones fails the run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tools/HostWindows.h"
#include "tools/HostedPlugin.h"
#include "tools/ScriptTool.h"

namespace cindral::host {

// The editor options of cindral-host. Main thread.
struct HostEditorOptions {
    bool editor = false;
    // Writes the first instance's host window as a PNG into grabFile this
    // long after the editors first opened, once what the editor drew until
    // then is on the screen (-1: not at a time)...
    int grabAfterMs = -1;
    // ... or once the script has played and the editor has settled.
    bool grabSettled = false;
    std::string grabFile;
    // Closes and reopens every editor this many times, spread evenly over
    // the script's playing time.
    int cycles = 0;
    int instances = 1;
    // The X display of the host's own connection, when it is not the
    // module's ($DISPLAY): a host whose requests reach the server sooner
    // than the module's do (empty: $DISPLAY).
    std::string hostDisplay;
    // How the host puts the editor's window into its own.
    HostEmbed hostEmbed = HostEmbed::kAtOnce;

    // Takes argv[*i] and its values when it is one of the options above;
    // a bad value gives false with *error set.
    bool TakeOption(int argc, char** argv, int* i, std::string* error);
    // The options given without --editor, or none: empty.
    std::string Conflict() const;
    // The help lines of the options.
    static const char* Usage();
};

// Loads one plug-in object of the module; null with a message.
using PluginLoader = std::function<std::unique_ptr<HostedPlugin>(std::string* error)>;

// Loads the instances, opens their editors and plays the tool's script
// through them; answers the tool's exit status. Main thread.
int RunWithEditor(render::ScriptTool& tool, const HostEditorOptions& options, const PluginLoader& load);

}  // namespace cindral::host
