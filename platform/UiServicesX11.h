// The drawn driver of UiServices for an X11 editor window: popup menus,
// message boxes and the text entry are modal sessions drawn in the window's
// overlay and run in the editor loop's nested loop; file dialogs, web
// addresses and the connection test go through Spawn; the module folder
// comes from the module services.
//
// A request made while another modal request is open answers "nothing
// chosen" (null menu, dismissed box, cancelled entry, empty path).
//
// Every call: the editor thread.
#pragma once

#include "platform/EditorLoop.h"
#include "platform/ModalUi.h"
#include "platform/UiServices.h"
#include "platform/X11Window.h"

namespace cindral {

class UiServicesX11 : public UiServices {
public:
    UiServicesX11(EditorLoop& loop, X11Window& window);

    // Colours, face and GUI scale of menus and boxes (from the skin).
    void SetStyle(const ModalStyle& style) { mStyle = style; }
    const ModalStyle& Style() const { return mStyle; }
    // The editor's mCoordScale: requests come in design units and are
    // scaled by it to window pixels.
    void SetCoordScale(float scale) { mCoordScale = scale > 0.0f ? scale : 1.0f; }

    IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const IRECT& anchor) override;
    int ShowMessageBox(const std::string& text, const std::string& caption, int type) override;
    // A dialog that cannot start, or fails, shows its status text in a
    // message box; the answer is then empty.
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
    EditorLoop& mLoop;
    X11Window& mWindow;
    ModalStyle mStyle;
    float mCoordScale = 1.0f;
};

}  // namespace cindral
