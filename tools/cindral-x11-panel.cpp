// cindral-x11-panel: the X11 window, its loops and the drawn UI services
// around a small test panel (tests/x11/kit), until the editor's own panels
// take its place in the editor tool.
//
//   cindral-x11-panel [--script FILE] [--grab FILE] [--present shm|put]
//
// Without a script the window stays open for a person to use. With one, its
// input lines go out through XTest from a thread of the tool's own while the
// editor loop serves the window; the panel's checks are
//   expect menu TEXT    the last menu answer ("More/Two", "none")
//   expect name TEXT    the name field's text
// --grab writes the window's pixels as a PNG once the script has run.
#include "platform/EditorLoop.h"
#include "platform/Fonts.h"
#include "platform/Png.h"
#include "platform/UiServicesX11.h"
#include "platform/X11InputDriver.h"
#include "platform/X11Window.h"
#include "tests/x11/kit/TestPanel.h"
#include "tools/X11Script.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

using cindral::ScriptLineAnswer;

int Usage() {
    std::fprintf(stderr, "usage: cindral-x11-panel [--script FILE] [--grab FILE] [--present shm|put]\n");
    return 2;
}

// The panel's own check lines; runs on the editor thread.
ScriptLineAnswer PanelLine(x11kit::TestPanel& panel, const std::string& line) {
    ScriptLineAnswer a;
    struct Check {
        const char* prefix;
        const std::string* value;
    };
    const Check checks[] = {{"expect menu ", &panel.menuResult}, {"expect name ", &panel.name}};
    for (const Check& c : checks) {
        if (line.compare(0, std::strlen(c.prefix), c.prefix) != 0) continue;
        const std::string want = line.substr(std::strlen(c.prefix));
        a.known = true;
        a.passed = *c.value == want;
        a.output = std::string(c.prefix) + *c.value;
        return a;
    }
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script, grab, present;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
    if (!present.empty() && present != "shm" && present != "put") return Usage();
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "cindral-x11-panel: no X display (DISPLAY is not set)\n");
        return 1;
    }
    UseSystemFonts(false);

    cindral::X11Window window;
    x11kit::TestPanel panel(window);
    cindral::EditorLoop loop(window);
    cindral::UiServicesX11 services(loop, window);
    panel.SetServices(&services);
    if (present == "put") window.ForcePresentPath(cindral::X11Window::PresentPath::kPut);

    // A display that has just lost its last client resets and refuses
    // connections for a moment.
    bool open = false;
    for (int tries = 0; tries < 100 && !open; ++tries) {
        open = window.CreateTopLevel("Cindral", x11kit::kPanelWidth, x11kit::kPanelHeight, &panel);
        if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!open) {
        std::fprintf(stderr, "cindral-x11-panel: %s\n", window.LastError().c_str());
        return 1;
    }
    if (script.empty()) {
        loop.Run();
        return 0;
    }

    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "cindral-x11-panel: cannot read %s\n", script.c_str());
        return 2;
    }
    cindral::X11InputDriver driver;
    if (!driver.Connected() || !driver.HasXTest()) {
        std::fprintf(stderr, "cindral-x11-panel: %s\n", driver.Error().c_str());
        return 2;
    }
    driver.SetTarget(window.NativeHandle());
    driver.Attach(window);
    if (present == "shm") window.ForcePresentPath(cindral::X11Window::PresentPath::kShm);

    std::atomic<bool> finished{false};
    int result = 0;
    std::thread runner([&] {
        // The script starts once the window shows its first frame.
        bool painted = false;
        for (int i = 0; i < 500 && !painted; ++i) {
            driver.Sync([&] { painted = panel.paints > 0; });
            if (!painted) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        result = RunX11Script(
            in, driver, [&](const std::string& line) { return PanelLine(panel, line); }, std::cout);
        if (!grab.empty()) {
            driver.Sync();
            LICE_SysBitmap pixels;
            std::string error;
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
