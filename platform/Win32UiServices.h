// The drawn driver of UiServices for a Win32 editor window, the twin of
// UiServicesX11: popup menus, message boxes and the text entry are modal
// sessions drawn in the window's overlay and run in the editor loop's
// nested Win32 message loop; the file dialog is the system's
// (FileDialogJob of SpawnWin32.cpp, owned by our window, our window held
// back while it runs); web addresses, files and folders open through the
// shell and the connection test is wininet's (Spawn.h); the module folder
// comes from the module services.
//
// A request made while another modal request is open answers "nothing
// chosen" (null menu, dismissed box, cancelled entry, empty path).
//
// Every call: the editor thread.
#pragma once

#include "platform/ModalUi.h"
#include "platform/UiServices.h"
#include "platform/Win32EditorLoop.h"
#include "platform/Win32Window.h"

namespace cindral {

class Win32UiServices : public UiServices {
public:
    Win32UiServices(Win32EditorLoop& loop, Win32Window& window);

    // Colours, face and GUI scale of menus and boxes (from the skin).
    void SetStyle(const ModalStyle& style) { mStyle = style; }
    const ModalStyle& Style() const { return mStyle; }
    // The editor's mCoordScale: requests come in design units and are
    // scaled by it to window pixels.
    void SetCoordScale(float scale) { mCoordScale = scale > 0.0f ? scale : 1.0f; }

    IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const IRECT& anchor) override;
    int ShowMessageBox(const std::string& text, const std::string& caption, int type) override;
    // A dialog that fails shows its status text in a message box; the
    // answer is then empty.
    std::string ChooseFile(FileDialogAction action, const std::string& startFolder, const std::string& suggestedName,
                           const std::string& extension) override;
    bool OpenTextEntry(const IRECT& area, const IText& style, const std::string& initial, int maxLen,
                       std::string* committed) override;
    bool OpenURL(const std::string& target, const std::string& caption, const std::string& errorText) override;
    bool InternetAvailable() override;
    std::string PluginPath() override;
    bool IsFolderAvailable(const std::string& path) override;

    // Design units to window pixels (inclusive edges, as the sessions take them).
    IRECT ScaleRect(const IRECT& r) const;

private:
    Win32EditorLoop& mLoop;
    Win32Window& mWindow;
    ModalStyle mStyle;
    float mCoordScale = 1.0f;
};

}  // namespace cindral
