// What the editor tools in a real window (cindral-editor --x11 on Linux,
// cindral-editor.exe --win32 on Windows) share: their options, the drawn
// menus' style from the skin, the shot language's lines with "tick", and
// the script's run beside the editor's loop. `Services` is the platform's
// drawn UI services (UiServicesX11, Win32UiServices), which take a style
// and the editor's scale alike; `Driver` its input driver (X11InputDriver,
// Win32InputDriver), `Loop` its editor loop (EditorLoop, Win32EditorLoop).
//
// Every call: the editor thread (the tool's main thread).
#pragma once

#include "editor/SkinColors.h"
#include "editor/Skins.h"
#include "platform/ModalUi.h"
#include "platform/Png.h"
#include "tools/EditorScript.h"
#include "tools/EditorSession.h"
#include "tools/InputScript.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <istream>
#include <string>
#include <thread>

namespace cindral {

// The tools' command line: the platform's word (--x11, --win32), then
// --script FILE, --grab FILE and, where the tool has it, --present PATH.
struct EditorToolOptions {
    std::string script, grab, present;
};

// False on anything else, or without the platform's word.
inline bool ParseEditorToolOptions(int argc, char** argv, const std::string& platformWord, bool takesPresent,
                                   EditorToolOptions* options) {
    bool platform = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == platformWord) {
            platform = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        if (arg == "--script")
            options->script = argv[++i];
        else if (arg == "--grab")
            options->grab = argv[++i];
        else if (arg == "--present" && takesPresent)
            options->present = argv[++i];
        else
            return false;
    }
    return platform;
}

// Menus and boxes in the skin's colours, at the editor's scale.
template <class Services>
void StyleFromSkin(Services& services, const IGraphicsWindow& g) {
    ModalStyle style;
    if (const Skin_t* s = GetSkin()) {
        const auto pick = [s](int slot, const IColor& fallback) {
            return s->colors[slot].Zero() ? fallback : s->colors[slot];
        };
        style.palette.face = pick(kColorBoxFillNrm, style.palette.face);
        style.palette.text = pick(kColorBoxFontNrm, style.palette.text);
        style.palette.hotFace = pick(kColorBoxFillSel, style.palette.hotFace);
        style.palette.hotText = pick(kColorBoxFontSel, style.palette.hotText);
        style.palette.greyText = pick(kColorBoxLabelFontNrm, style.palette.greyText);
        style.palette.frame = pick(kColorBoxLineNrm, style.palette.frame);
    }
    style.guiScale = g.mGuiScale;
    services.SetStyle(style);
    services.SetCoordScale(g.mCoordScale);
}

// The shot language.
template <class Services>
ScriptLineAnswer EditorLine(EditorSession& session, EditorScript& script, Services& services, const std::string& line) {
    ScriptLineAnswer a;
    // The timer runs by itself here; a tick line runs it once more at once,
    // so that what a check reads next is settled.
    if (line == "tick" || line.compare(0, 5, "tick ") == 0) {
        int n = 1;
        if (line.size() > 5) n = std::atoi(line.c_str() + 5);
        WindowMessage m;
        m.type = WindowMessageType::kTimer;
        m.timerId = kEditorTimerId;
        for (int i = 0; i < n; ++i) session.Graphics().OnWindowMessage(m);
        a.known = n >= 0;
        a.output = "tick " + std::to_string(n);
        return a;
    }
    const EditorLineResult r = script.Line(line);
    a.known = r.known;
    a.passed = r.passed;
    for (const std::string& o : r.output) a.output += (a.output.empty() ? "" : "\n") + o;
    StyleFromSkin(services, session.Graphics());
    return a;
}

// Plays the script from a thread of its own (so that input keeps flowing
// while the editor sits in a menu or the text entry) while `loop` serves
// the editor, then writes the window's pixels to `grab` when one is named.
// Answers the script's status (RunInputScript), 2 also when the grab fails.
template <class Driver, class Services, class Loop>
int PlayScriptInWindow(std::istream& in, Driver& driver, EditorSession& session, Services& services, Loop& loop,
                       const std::string& grab) {
    IStrBuf folder;
    session.Graphics().PluginPath(&folder);
    EditorScript lines(session, nullptr, nullptr, folder + "skins/");
    std::atomic<bool> finished{false};
    int result = 0;
    std::thread runner([&] {
        // The script starts once the window has shown its first frame.
        driver.Sync();
        result = RunInputScript(
            in, driver, [&](const std::string& line) { return EditorLine(session, lines, services, line); }, std::cout,
            [&](const std::string& word, int* x, int* y) { return ScriptTargetPoint(session.Graphics(), word, x, y); });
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
    return result;
}

}  // namespace cindral
