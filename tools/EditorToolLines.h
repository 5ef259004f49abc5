// What the editor tools in a real window (cindral-editor --x11 on Linux,
// cindral-editor.exe --win32 on Windows) share: the drawn menus' style from
// the skin, and the shot language's lines with "tick". `Services` is the
// platform's drawn UI services (UiServicesX11, Win32UiServices), which take
// a style and the editor's scale alike.
//
// Every call: the editor thread.
#pragma once

#include "editor/Skins.h"
#include "platform/ModalUi.h"
#include "tools/EditorScript.h"
#include "tools/EditorSession.h"
#include "tools/X11Script.h"

#include <cstdlib>
#include <string>

namespace cindral {

// Menus and boxes in the skin's colours, at the editor's scale.
template <class Services>
void StyleFromSkin(Services& services, const IGraphicsWin& g) {
    ModalStyle style;
    if (const Skin_t* s = GetSkin()) {
        const auto pick = [s](int slot, const IColor& fallback) {
            return s->colors[slot].Zero() ? fallback : s->colors[slot];
        };
        style.palette.face = pick(3, style.palette.face);
        style.palette.text = pick(6, style.palette.text);
        style.palette.hotFace = pick(4, style.palette.hotFace);
        style.palette.hotText = pick(7, style.palette.hotText);
        style.palette.greyText = pick(8, style.palette.greyText);
        style.palette.frame = pick(1, style.palette.frame);
    }
    style.guiScale = g.mGuiScale;
    services.SetStyle(style);
    services.SetCoordScale(g.mCoordScale);
}

// The shot language.
template <class Services>
ScriptLineAnswer EditorLine(EditorSession& session, EditorScript& script, Services& services,
                            const std::string& line) {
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

}  // namespace cindral
