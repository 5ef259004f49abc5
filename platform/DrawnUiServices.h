// What the drawn drivers of UiServices share on every window system:
// popup menus, message boxes and the text entry are modal sessions drawn
// in the window's overlay and run in the editor loop's nested loop; web
// addresses, files and folders open through Spawn (web addresses only
// after the connection test); the module folder comes from the module
// services. Each platform's driver adds its file dialog and folder test.
//
// A request made while another modal request is open answers "nothing
// chosen" (null menu, dismissed box, cancelled entry, empty path).
//
// Every call: the editor thread.
#pragma once

#include "platform/ModalUi.h"
#include "platform/Paths.h"
#include "platform/Spawn.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

#include <string>

namespace cindral {

// Loop: the platform's editor loop (InModal, RunModal, RunTextEntry);
// Window: its window (IsOpen, Width, Height).
template <class Loop, class Window>
class DrawnUiServices : public UiServices {
public:
    DrawnUiServices(Loop& loop, Window& window) : mLoop(loop), mWindow(window) {}

    // Colours, face and GUI scale of menus and boxes (from the skin).
    void SetStyle(const ModalStyle& style) { mStyle = style; }
    const ModalStyle& Style() const { return mStyle; }
    // The editor's mCoordScale: requests come in design units and are
    // scaled by it to window pixels.
    void SetCoordScale(float scale) { mCoordScale = scale > 0.0f ? scale : 1.0f; }

    // Design units to window pixels (inclusive edges, as the sessions take them).
    IRECT ScaleRect(const IRECT& r) const {
        const float s = mCoordScale;
        return IRECT(static_cast<int>(r.L * s), static_cast<int>(r.T * s), static_cast<int>(r.R * s),
                     static_cast<int>(r.B * s));
    }

    IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const IRECT& anchor) override {
        if (!menu) return nullptr;
        menu->ClearChosenInTree();
        if (Busy()) return nullptr;
        PopupMenuSession session(menu, ScaleRect(anchor), mWindow.Width(), mWindow.Height(), mStyle);
        mLoop.RunModal(session);
        IPopupMenu* chosen = session.Chosen();
        // A loop that ended without a choice (the window went away) leaves none.
        if (!chosen) menu->ClearChosenInTree();
        return chosen;
    }

    int ShowMessageBox(const std::string& text, const std::string& caption, int) override {
        if (Busy()) return kMessageBoxDismissed;
        MessageBoxSession session(text, caption, mWindow.Width(), mWindow.Height(), mStyle);
        mLoop.RunModal(session);
        return session.Done() ? kMessageBoxOk : kMessageBoxDismissed;
    }

    bool OpenTextEntry(const IRECT& area, const IText& style, const std::string& initial, int maxLen,
                       std::string* committed) override {
        if (Busy()) return false;
        const IRECT r = ScaleRect(area);
        TextEntryBox box;
        box.area = IRECT(r.L, r.T, r.R + 1, r.B + 1);
        box.style = style;
        // The entry draws without anti-aliasing.
        box.style.mQuality = kQualityNonAntiAliased;
        box.style.mCached = nullptr;
        box.initial = initial;
        box.maxLen = maxLen;
        std::string text;
        if (mLoop.RunTextEntry(box, &text) != TextEntrySession::kCommit) return false;
        if (committed) *committed = text;
        return true;
    }

    bool OpenURL(const std::string& target, const std::string& caption, const std::string& errorText) override {
        const OpenTargetResult r = OpenWithDesktop(target, errorText);
        if (!r.opened) ShowMessageBox(r.message, caption, kMessageBoxTypeOk);
        return r.opened;
    }

    bool InternetAvailable() override { return ConnectionAvailable(); }

    std::string PluginPath() override {
        char folder[4096];
        return GetModuleFolder(folder, sizeof folder) ? std::string(folder) : std::string();
    }

protected:
    // Another modal request is open, or there is no window to draw in.
    bool Busy() const { return mLoop.InModal() || !mWindow.IsOpen(); }

    // A dialog's failure is shown in a message box; the answer is then the
    // path it gave (empty).
    std::string Answer(const FileDialogResult& result) {
        if (!result.status.empty()) ShowMessageBox(result.status, kFileDialogTitle, kMessageBoxTypeOk);
        return result.path;
    }

    Loop& mLoop;
    Window& mWindow;

private:
    ModalStyle mStyle;
    float mCoordScale = 1.0f;
};

}  // namespace cindral
