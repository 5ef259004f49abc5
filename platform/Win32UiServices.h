// The drawn driver of UiServices for a Win32 editor window (see
// DrawnUiServices.h for what every platform's driver does); its file
// dialog is the system's (FileDialogJob of SpawnWin32.cpp, owned by our
// window, our window held back while it runs); the connection test is
// wininet's (Spawn.h).
//
// Every call: the editor thread.
#pragma once

#include "platform/DrawnUiServices.h"
#include "platform/Win32EditorLoop.h"
#include "platform/Win32Window.h"

namespace cindral {

class Win32UiServices : public DrawnUiServices<Win32EditorLoop, Win32Window> {
public:
    Win32UiServices(Win32EditorLoop& loop, Win32Window& window) : DrawnUiServices(loop, window) {}

    // A dialog that fails shows its status text in a message box; the
    // answer is then empty.
    std::string ChooseFile(FileDialogAction action, const std::string& startFolder, const std::string& suggestedName,
                           const std::string& extension) override;
    bool IsFolderAvailable(const std::string& path) override;
};

}  // namespace cindral
