#include "platform/Win32UiServices.h"

#include <windows.h>

#include "platform/Paths.h"
#include "platform/Spawn.h"
#include "platform/Win32Text.h"

namespace cindral {

Win32UiServices::Win32UiServices(Win32EditorLoop& loop, Win32Window& window) : mLoop(loop), mWindow(window) {}

IRECT Win32UiServices::ScaleRect(const IRECT& r) const {
    const float s = mCoordScale;
    return IRECT(static_cast<int>(r.L * s), static_cast<int>(r.T * s), static_cast<int>(r.R * s),
                 static_cast<int>(r.B * s));
}

IPopupMenu* Win32UiServices::ShowPopupMenu(IPopupMenu* menu, const IRECT& anchor) {
    if (!menu) return nullptr;
    menu->ClearChosenInTree();
    if (mLoop.InModal() || !mWindow.IsOpen()) return nullptr;
    PopupMenuSession session(menu, ScaleRect(anchor), mWindow.Width(), mWindow.Height(), mStyle);
    mLoop.RunModal(session);
    IPopupMenu* chosen = session.Chosen();
    // A loop that ended without a choice (the window went away) leaves none.
    if (!chosen) menu->ClearChosenInTree();
    return chosen;
}

int Win32UiServices::ShowMessageBox(const std::string& text, const std::string& caption, int) {
    if (mLoop.InModal() || !mWindow.IsOpen()) return kMessageBoxDismissed;
    MessageBoxSession session(text, caption, mWindow.Width(), mWindow.Height(), mStyle);
    mLoop.RunModal(session);
    return session.Done() ? kMessageBoxOk : kMessageBoxDismissed;
}

std::string Win32UiServices::ChooseFile(FileDialogAction action, const std::string& startFolder,
                                        const std::string& suggestedName, const std::string& extension) {
    if (mLoop.InModal() || !mWindow.IsOpen()) return {};
    FileDialogRequest request;
    request.action = action;
    request.startFolder = startFolder;
    request.fileName = suggestedName;
    request.extension = extension;
    request.owner = mWindow.NativeHandle();
    FileDialogJob job;
    // The system's dialog runs its own loop to the end inside Start.
    mLoop.RunBlocking([&] { job.Start(request); });
    const FileDialogResult& result = job.Result();
    if (!result.status.empty()) ShowMessageBox(result.status, kFileDialogTitle, kMessageBoxTypeOk);
    return result.path;
}

bool Win32UiServices::OpenTextEntry(const IRECT& area, const IText& style, const std::string& initial, int maxLen,
                                    std::string* committed) {
    if (mLoop.InModal() || !mWindow.IsOpen()) return false;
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

bool Win32UiServices::OpenURL(const std::string& target, const std::string& caption, const std::string& errorText) {
    const OpenTargetResult r = OpenWithDesktop(target, errorText);
    if (!r.opened) ShowMessageBox(r.message, caption, kMessageBoxTypeOk);
    return r.opened;
}

bool Win32UiServices::InternetAvailable() { return ConnectionAvailable(); }

std::string Win32UiServices::PluginPath() {
    char folder[4096];
    return GetModuleFolder(folder, sizeof folder) ? std::string(folder) : std::string();
}

bool Win32UiServices::IsFolderAvailable(const std::string& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace cindral
