// The window half of the editor test kit: a control that logs every event
// it receives, and a whole editor for a test: a module folder (fonts/,
// skins/, Presets/), a settings folder of its own with a fresh
// settings file, the ScriptedUi answering every dialog (an unanswered
// request fails the test), a headless window and a real plug-in object with
// its editor (its own, the demo panels or the test's own controls).
#pragma once

#include "platform/HeadlessWindow.h"
#include "platform/ScriptedUi.h"
#include "tests/editor/kit/DemoPanels.h"
#include "tests/editor/kit/GfxKit.h"
#include "tests/editor/kit/SkinKit.h"
#include "tests/plugin/TestFolders.h"
#include "tools/EditorSession.h"

#include <memory>
#include <string>
#include <vector>

namespace gfxkit {

// A control that fills its rectangle with its colour and logs what reaches
// it: "down NAME X Y", "up NAME X Y", "drag NAME X Y DX DY", "dbl NAME X Y",
// "wheel NAME X Y D", "key NAME CODE", "over NAME", "out NAME", "text NAME
// TEXT" (a committed text entry).
class LogControl : public IControl {
public:
    LogControl(IGraphics* g, std::string name, const IRECT& r, std::vector<std::string>* log, int param = -1,
               IColor color = IColor(255, 40, 80, 120));
    bool Draw(IGraphics* g) override;
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    void OnMouseUp(int x, int y, IMouseMod* mod) override;
    void OnMouseDrag(int x, int y, int dx, int dy, IMouseMod* mod) override;
    void OnMouseDblClick(int x, int y, IMouseMod* mod) override;
    void OnMouseWheel(int x, int y, IMouseMod* mod, int delta) override;
    bool OnKeyDown(int x, int y, int code) override;
    void OnMouseOver(int x, int y, IMouseMod* mod) override;
    void OnMouseOut() override;
    void TextFromTextEntry(const char* text) override;

    std::string name;
    IColor color;
    int draws = 0;
    bool consumeKeys = false;
    std::string lastText;
    // The modifiers of the last mouse event.
    IMouseMod lastMod;

private:
    std::vector<std::string>* mLog;
};

// A whole editor in a headless window for one test.
class TestEditor {
public:
    // api: 1 behaves as the VST 3 module, 0 as the VST 2 module.
    explicit TestEditor(cindral::PluginApi api = cindral::kApiVst3);
    ~TestEditor();

    // Opens the editor (the plug-in's own unless build is given); false
    // with the reason added as a test failure.
    bool Open(const cindral::EditorSession::Builder& build = nullptr, uintptr_t parent = 0);
    // Opens the editor with the demo panels (held in `demo`).
    bool OpenDemo(uintptr_t parent = 0);

    ModuleFolder module;
    cindral::test::TempFolder config;
    cindral::test::ScopedSettingsFolder settingsFolder{config.Path()};
    cindral::ScriptedUi ui;
    cindral::HeadlessWindow window;
    std::unique_ptr<cindral::EditorSession> session;
    std::unique_ptr<cindral::DemoPanels> demo;

    cindral::Cindral& Plug() { return session->Plug(); }
    IGraphicsWindow& G() { return session->Graphics(); }
    // Where the screen first differs from the draw bitmap; empty when equal.
    std::string ScreenDiffersFromDrawBitmap();
    // Where the screen first differs from a full redraw of the same state
    // (every shown control drawn in list order into a bitmap of its own,
    // nothing marked or cleaned), with the topmost control there and the
    // count of differing pixels; empty when equal. A difference is an area
    // the incremental redraw left stale.
    std::string ScreenDiffersFromFullRedraw();
    // The settings file as it stands now.
    std::string SettingsText() const;

private:
    // The full redraw's bitmap, kept between calls: a run compares after
    // every action, and a new bitmap of the window's size each time is
    // mostly page faults.
    std::unique_ptr<LICE_SysBitmap> mFullRedraw;
};

}  // namespace gfxkit
