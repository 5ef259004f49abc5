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
#include "editor/Skins.h"
#include "platform/EditorLoop.h"
#include "platform/Fonts.h"
#include "platform/Png.h"
#include "platform/UiServicesX11.h"
#include "platform/X11InputDriver.h"
#include "platform/X11Window.h"
#include "plugin/InitGlobalSettings.h"
#include "tools/EditorScript.h"
#include "tools/EditorSession.h"
#include "tools/EditorToolLines.h"
#include "tools/X11Script.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: cindral-editor --x11 [--script FILE] [--grab FILE] [--present shm|put]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script, grab, present;
    bool x11 = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--x11") {
            x11 = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        if (arg == "--script")
            script = argv[++i];
        else if (arg == "--grab")
            grab = argv[++i];
        else if (arg == "--present")
            present = argv[++i];
        else
            return Usage();
    }
    if (!x11 || (!present.empty() && present != "shm" && present != "put")) return Usage();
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

    // A display that has just lost its last client resets and refuses
    // connections for a moment.
    bool open = false;
    for (int tries = 0; tries < 100 && !open; ++tries) {
        open = session.Open();
        if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!open) {
        std::fprintf(stderr, "cindral-editor: %s\n", session.Error().c_str());
        return 1;
    }
    StyleFromSkin(services, session.Graphics());
    if (script.empty()) {
        loop.Run();
        return 0;
    }

    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "cindral-editor: cannot read %s\n", script.c_str());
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

    IStrBuf folder;
    session.Graphics().PluginPath(&folder);
    cindral::EditorScript lines(session, nullptr, nullptr, folder + "skins/");
    std::atomic<bool> finished{false};
    int result = 0;
    std::thread runner([&] {
        // The script starts once the window has shown its first frame.
        driver.Sync();
        result = RunX11Script(
            in, driver, [&](const std::string& line) { return EditorLine(session, lines, services, line); }, std::cout,
            [&](const std::string& word, int* x, int* y) {
                return cindral::ScriptTargetPoint(session.Graphics(), word, x, y);
            });
        if (!grab.empty()) {
            driver.Sync();
            LICE_SysBitmap pixels;
            std::string error;
            std::error_code ec;
            const std::filesystem::path parent = std::filesystem::path(grab).parent_path();
            if (!parent.empty()) std::filesystem::create_directories(parent, ec);
            if (driver.Grab(&pixels) && WritePng(&pixels, grab.c_str(), &error)) {
                std::cout << "grab " << grab << " " << pixels.Width() << "x" << pixels.Height() << "\n";
            } else {
                std::cout << "grab " << grab << " failed " << error << "\n";
                result = result ? result : 2;
            }
        }
        finished = true;
    });
    loop.Run(&finished);
    runner.join();
    window.Destroy();
    if (present == "shm" && !window.ShmRefusal().empty())
        std::cout << "present: put-image (" << window.ShmRefusal() << ")\n";
    return result;
}
