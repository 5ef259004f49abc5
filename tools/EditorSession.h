// A plug-in object with its editor in a window: the editor tools and the
// editor tests build on it. It holds the plug-in object (on the headless
// binding) and opens its editor over a window back-end. By default the
// plug-in's own open hook builds the editor (OpenEditorOn: the scale and
// skin records, the faces, every control, the skins of the module's folder
// with the stored skin selected, the stored GUI scale and the layout); the
// session then opens the window. A test that needs other content gives a
// builder instead: its controls get the same records, faces, skins and
// scale, and the window's own layout pass.
//
// The window back-end and the UI services belong to the caller and must
// outlive the session. The module's folder (skins/, fonts/, Presets/) is
// the one the graphics object's PluginPath names: the UI services' folder
// when they name one, else the folder of the running program.
//
// Every call: the editor thread.
#pragma once

#include "plugin/Cindral.h"

#include <functional>
#include <memory>

namespace cindral {

class UiServices;
class Window;

class EditorSession {
public:
    // Attaches a test's own controls instead of the editor's.
    using Builder = std::function<void(IGraphicsWindow&)>;

    // The plug-in object behaves as the module of `api` (1 VST 3, 0 VST 2).
    EditorSession(Window& window, UiServices& ui, PluginApi api = kApiVst3);
    // Closes the window and releases the editor's fonts when it was the
    // last editor of the process to hold them.
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Builds the editor (the first time) and opens its window: top-level, or
    // a child of `parent`. With `rescanSkins` the process-wide skin record
    // starts over and scans the module's skins folder again (every test and
    // tool has a folder of its own); otherwise a record already scanned is
    // kept. False, with the back-end's reason in Error(), when the window
    // cannot open; a later call tries the window again.
    bool Open(uintptr_t parent = 0, const Builder& build = nullptr, bool rescanSkins = true);

    Cindral& Plug() { return *mPlug; }
    IGraphicsWindow& Graphics() { return *mGraphics; }
    // True when the plug-in's open hook built the editor (no builder given).
    bool RealEditor() const { return mReal; }
    Window& Back() { return mWindow; }
    const HeadlessBinding& Binding() const { return *mPlug; }
    std::string Error() const { return mError; }

    // Draws the dirty controls and presents the window's damage now, as a
    // paint would; for changes made outside the window's messages.
    void DrawNow();

private:
    void Build(uintptr_t parent, const Builder& build, bool rescanSkins);

    Window& mWindow;
    std::unique_ptr<Cindral> mPlug;
    // The graphics object: the plug-in's own for the real editor, else
    // mOwnGraphics.
    IGraphicsWindow* mGraphics = nullptr;
    std::unique_ptr<IGraphicsWindow> mOwnGraphics;
    bool mReal = false;
    bool mHoldsFonts = false;
    std::string mError;
};

}  // namespace cindral
