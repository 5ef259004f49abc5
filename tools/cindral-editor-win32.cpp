// cindral-editor.exe: the plug-in's editor in a top-level Win32 window, the
// Windows side of `cindral-editor --x11`.
//
//   cindral-editor.exe --win32 [--script FILE] [--grab FILE]
//
// Without a script the window stays open for a person to use. A script is
// the one `cindral-editor --x11` plays (tools/X11Script.h), with input sent
// as real input through SendInput from a thread of the tool's own, so that
// it keeps flowing while the editor sits in a menu or the text entry. The
// menus and dialogs are the window's own: a script answers them with input.
// --grab writes the window's pixels as a PNG once the script has run. Each
// line prints a result line; a failed check makes the tool exit 1, an
// unknown line 2.
//
// The editor's module folder is the folder of this program (its fonts/ and
// skins/). Settings are read from and saved to the configuration folder.
#include "platform/Fonts.h"
#include "platform/Png.h"
#include "platform/Win32EditorLoop.h"
#include "platform/Win32InputDriver.h"
#include "platform/Win32UiServices.h"
#include "platform/Win32Window.h"
#include "plugin/InitGlobalSettings.h"
#include "tools/EditorScript.h"
#include "tools/EditorSession.h"
#include "tools/EditorToolLines.h"
#include "tools/X11Script.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: cindral-editor --win32 [--script FILE] [--grab FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script, grab;
    bool win32 = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--win32") {
            win32 = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        if (arg == "--script")
            script = argv[++i];
        else if (arg == "--grab")
            grab = argv[++i];
        else
            return Usage();
    }
    if (!win32) return Usage();
    // Each result line as it happens: a run that hangs shows where.
    std::cout.setf(std::ios::unitbuf);
    UseSystemFonts(false);
    cindral::InitGlobalSettingsOnce();

    cindral::Win32Window window;
    cindral::Win32EditorLoop loop(window);
    cindral::Win32UiServices services(loop, window);
    cindral::EditorSession session(window, services);
    if (!session.Open()) {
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
    cindral::Win32InputDriver driver;
    driver.SetTarget(window.NativeHandle());
    driver.Attach(window);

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
    return result;
}
