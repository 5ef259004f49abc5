#include "platform/UiServicesX11.h"

#include "platform/Paths.h"
#include "platform/Spawn.h"

#include <sys/stat.h>

namespace cindral {
namespace {

// Shows nothing and takes no input: the editor waits while the desktop's
// file dialog is open; the loop ends when the dialog's tool exits.
class DialogWaitSession : public ModalSession {
public:
    void Handle(const ModalInput&) override {}
    bool Done() const override { return false; }
    void Render(LICE_SysBitmap*) override {}
    IRECT Bounds() const override { return IRECT(); }
};

}  // namespace

UiServicesX11::UiServicesX11(EditorLoop& loop, X11Window& window) : mLoop(loop), mWindow(window) {}

IRECT UiServicesX11::ScaleRect(const IRECT& r) const {
    const float s = mCoordScale;
    return IRECT(static_cast<int>(r.L * s), static_cast<int>(r.T * s), static_cast<int>(r.R * s),
                 static_cast<int>(r.B * s));
}

IPopupMenu* UiServicesX11::ShowPopupMenu(IPopupMenu* menu, const IRECT& anchor) {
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

int UiServicesX11::ShowMessageBox(const std::string& text, const std::string& caption, int) {
    if (mLoop.InModal() || !mWindow.IsOpen()) return kMessageBoxDismissed;
    MessageBoxSession session(text, caption, mWindow.Width(), mWindow.Height(), mStyle);
    mLoop.RunModal(session);
    return session.Done() ? kMessageBoxOk : kMessageBoxDismissed;
}

std::string UiServicesX11::ChooseFile(FileDialogAction action, const std::string& startFolder,
                                      const std::string& suggestedName, const std::string& extension) {
    if (mLoop.InModal() || !mWindow.IsOpen()) return {};
    FileDialogRequest request;
    request.action = action;
    request.startFolder = startFolder;
    request.fileName = suggestedName;
    request.extension = extension;
    FileDialogJob job;
    if (job.Start(request)) {
        DialogWaitSession wait;
        mLoop.RunModal(wait, &job);
        // The window went away first: the dialog is closed unanswered.
        if (!job.Finished()) job.Abandon();
    }
    const FileDialogResult& result = job.Result();
    if (!result.status.empty()) ShowMessageBox(result.status, kFileDialogTitle, kMessageBoxTypeOk);
    return result.path;
}

bool UiServicesX11::OpenTextEntry(const IRECT& area, const IText& style, const std::string& initial, int maxLen,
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

bool UiServicesX11::OpenURL(const std::string& target, const std::string& caption, const std::string& errorText) {
    const OpenTargetResult r = OpenWithDesktop(target, errorText);
    if (!r.opened) ShowMessageBox(r.message, caption, kMessageBoxTypeOk);
    return r.opened;
}

bool UiServicesX11::InternetAvailable() { return ConnectionAvailable(); }

std::string UiServicesX11::PluginPath() {
    char folder[4096];
    return GetModuleFolder(folder, sizeof folder) ? std::string(folder) : std::string();
}

bool UiServicesX11::IsFolderAvailable(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace cindral
