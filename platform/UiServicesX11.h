// The drawn driver of UiServices for an X11 editor window (see
// DrawnUiServices.h for what every platform's driver does); its file
// dialogs are the desktop's, run by Spawn's FileDialogJob while the
// editor loop pumps the job's pipe.
//
// Every call: the editor thread.
#pragma once

#include "platform/DrawnUiServices.h"
#include "platform/EditorLoop.h"
#include "platform/X11Window.h"

namespace cindral {

class UiServicesX11 : public DrawnUiServices<EditorLoop, X11Window> {
public:
    UiServicesX11(EditorLoop& loop, X11Window& window) : DrawnUiServices(loop, window) {}

    // A dialog that cannot start, or fails, shows its status text in a
    // message box; the answer is then empty.
    std::string ChooseFile(FileDialogAction action, const std::string& startFolder, const std::string& suggestedName,
                           const std::string& extension) override;
    bool IsFolderAvailable(const std::string& path) override;
};

}  // namespace cindral
