// cindral-editor: the plug-in's editor in a top-level X11 window.
//
//   cindral-editor --x11 [--script FILE] [--grab FILE] [--present shm|put]
//
// Without a script the window stays open for a person to use. A script is in
// the shot tool's language (tools/EditorScript.h), with input sent as real
// events through XTest from a thread of the tool's own, so that it keeps
// flowing while the editor sits in a menu or the text entry:
//   click X Y [L|R|M], dblclick X Y, drag X0 Y0 X1 Y1, move X Y,
//   wheel X Y DELTA, key NAME, type TEXT
// where a point may also be a target word ("param:N", "control:I", with an
// optional "@DX,DY"), found in the editor as the shot tool finds it.
// Set-up, output and check lines of the shot language run on the editor
// thread (the UI requests are the window's own, so answer and request
// lines are not served); "tick [N]" runs the editor's timer N more times at
// once, so that a check after it sees what the timer applies (a committed
// text). The menus and dialogs are the window's own: a script answers them
// with input (keys and clicks into the drawn menu).
// --grab writes the window's pixels as a PNG once the script has run;
// --present forces the present path. Each line prints a result line; a
// failed check makes the tool exit 1, an unknown line 2.
//
// The editor's module folder is the folder of this program (its fonts/ and
// skins/). Settings are read from and saved to the configuration folder.
#include "platform/EditorLoop.h"
#include "platform/Fonts.h"
#include "platform/UiServicesX11.h"
#include "platform/X11InputDriver.h"
#include "platform/X11Window.h"
#include "plugin/InitGlobalSettings.h"
#include "tools/EditorSession.h"
#include "tools/EditorToolLines.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

// A display that has just lost its last client resets and refuses
// connections for a moment.
bool OpenWithRetries(cindral::EditorSession& session) {
    for (int tries = 0; tries < 100; ++tries) {
        if (session.Open()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    cindral::EditorToolOptions options;
    const std::string& present = options.present;
    if (!cindral::ParseEditorToolOptions(argc, argv, "--x11", true, &options) ||
        (!present.empty() && present != "shm" && present != "put")) {
        std::fprintf(stderr, "usage: cindral-editor --x11 [--script FILE] [--grab FILE] [--present shm|put]\n");
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "cindral-editor: no X display (DISPLAY is not set)\n");
        return 1;
    }
    UseSystemFonts(false);
    cindral::InitGlobalSettingsOnce();

    cindral::X11Window window;
    cindral::EditorLoop loop(window);
    cindral::UiServicesX11 services(loop, window);
    cindral::EditorSession session(window, services);
    if (present == "put") window.ForcePresentPath(cindral::X11Window::PresentPath::kPut);
    if (!OpenWithRetries(session)) {
        std::fprintf(stderr, "cindral-editor: %s\n", session.Error().c_str());
        return 1;
    }
    StyleFromSkin(services, session.Graphics());
    if (options.script.empty()) {
        loop.Run();
        return 0;
    }

    std::ifstream in(options.script);
    if (!in) {
        std::fprintf(stderr, "cindral-editor: cannot read %s\n", options.script.c_str());
        return 2;
    }
    cindral::X11InputDriver driver;
    if (!driver.Connected() || !driver.HasXTest()) {
        std::fprintf(stderr, "cindral-editor: %s\n", driver.Error().c_str());
        return 2;
    }
    driver.SetTarget(window.NativeHandle());
    driver.Attach(window);
    if (present == "shm") window.ForcePresentPath(cindral::X11Window::PresentPath::kShm);
    const int result = cindral::PlayScriptInWindow(in, driver, session, services, loop, options.grab);
    window.Destroy();
    if (present == "shm" && !window.ShmRefusal().empty())
        std::cout << "present: put-image (" << window.ShmRefusal() << ")\n";
    return result;
}
