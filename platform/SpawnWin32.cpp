// The editor's outside services of platform/Spawn.h on Windows: the file
// dialog is the system's (GetOpenFileNameW / GetSaveFileNameW, modal on the
// calling thread, which is the editor's), the shell opens web addresses,
// files and folders (ShellExecuteW, the target as one argument, so nothing
// parses it as a command), and the connection test is wininet's. Windows
// keeps no child processes for us to reap. Paths are UTF-8 with "/" inside
// the system and UTF-16 with "\" at the calls.
#include "platform/Spawn.h"

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <wininet.h>

#include <atomic>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Win32Text.h"

namespace cindral {

namespace {

std::atomic<int> gConnectionTestMode{static_cast<int>(ConnectionTestMode::kSystem)};

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// "C:/..." or "C:\..." or a server share ("//server/..." or "\\server\...").
bool IsAbsoluteWindowsPath(const std::string& path) {
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        (path[2] == '/' || path[2] == '\\'))
        return true;
    return path.size() >= 3 && (path[0] == '/' || path[0] == '\\') && (path[1] == '/' || path[1] == '\\');
}

std::wstring WithBackslashes(std::wstring path) {
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder the dialog opens in: the start folder, or the folder of a
// file it names, or else its nearest existing parent; "" (the system's
// choice) for a path that is not absolute or has no existing part.
std::wstring DialogFolder(const std::string& start) {
    if (!IsAbsoluteWindowsPath(start)) return {};
    std::wstring dir = WithBackslashes(Utf8ToWide(start));
    while (!dir.empty() && !IsFolder(dir)) {
        const size_t slash = dir.find_last_of(L'\\');
        dir.erase(slash == std::wstring::npos ? 0 : slash);
    }
    // "C:" alone is the drive's current folder; its root is meant.
    if (dir.size() == 2 && dir[1] == L':') dir += L'\\';
    return dir;
}

// A program name may hold characters no Windows file name takes.
std::wstring SuggestedName(const std::string& name) {
    std::wstring n = Utf8ToWide(name);
    for (wchar_t& c : n)
        if (c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) c = L'_';
    return n;
}

}  // namespace

FileDialogJob::~FileDialogJob() { Abandon(); }

// The dialog runs to its end inside Start: the common dialogs bring their own
// modal loop, which keeps the editor's window (its owner) painted and
// disabled meanwhile. Start answers false, with the result set, as a dialog
// that needs no waiting.
bool FileDialogJob::Start(const FileDialogRequest& request) {
    if (started_) return false;
    started_ = true;
    finished_ = true;
    tool_ = "comdlg32";
    const std::wstring extension = Utf8ToWide(request.extension);
    const std::wstring pattern = L"*." + extension;
    // Description and pattern, each ending in a NUL, and a NUL after the pair.
    std::wstring filter = pattern + L'\0' + pattern + L'\0';
    filter.push_back(L'\0');
    // As long as the system's classic path limit: a longer choice fails the
    // dialog (FNERR_BUFFERTOOSMALL) and is refused below.
    std::vector<wchar_t> file(MAX_PATH, L'\0');
    if (request.action == FileDialogAction::kSave) {
        const std::wstring suggested = SuggestedName(request.fileName) + L"." + extension;
        if (suggested.size() < file.size()) suggested.copy(file.data(), suggested.size());
    }
    const std::wstring folder = DialogFolder(request.startFolder);
    const std::wstring title = Utf8ToWide(kFileDialogTitle);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = reinterpret_cast<HWND>(request.owner);
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The host's current folder stays the host's.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (request.action == FileDialogAction::kSave)
        dialog.Flags |= OFN_OVERWRITEPROMPT;
    else
        dialog.Flags |= OFN_FILEMUSTEXIST;

    const BOOL chosen =
        request.action == FileDialogAction::kSave ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen) {
        // 0: the user cancelled; anything else is the dialog's own failure.
        const DWORD code = CommDlgExtendedError();
        if (code != 0) Conclude(static_cast<int>(code), true);
        return false;
    }
    const std::string path = PortablePath(std::wstring(file.data()));
    if (path.empty()) {
        Conclude(static_cast<int>(FNERR_INVALIDFILENAME), true);
        return false;
    }
    result_.path = path;
    return false;
}

bool FileDialogJob::Pump() { return finished_; }

void FileDialogJob::Abandon() {
    if (started_ && !finished_) {
        finished_ = true;
        result_ = FileDialogResult{};
    }
}

// A failed dialog: the status names the dialog and its error code, as the
// Linux tools' exit statuses are named.
void FileDialogJob::Conclude(int waitStatus, bool) {
    finished_ = true;
    result_.path.clear();
    result_.status = "The file dialog (" + tool_ + ") failed with exit status " + std::to_string(waitStatus);
}

FileDialogResult RunFileDialog(const FileDialogRequest& request) {
    FileDialogJob job;
    job.Start(request);
    return job.Result();
}

bool IsWebAddress(const std::string& target) {
    return StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://");
}

OpenTargetResult OpenWithDesktop(const std::string& target, const std::string& errorText) {
    OpenTargetResult refused{false, errorText};
    const std::wstring wide = WithBackslashes(Utf8ToWide(target));
    if (wide.empty()) return refused;
    if (IsWebAddress(target)) {
        // The shell takes web addresses up to wininet's length.
        if (Utf8ToWide(target).size() > INTERNET_MAX_URL_LENGTH || !ConnectionAvailable()) return refused;
    } else if (wide.size() >= MAX_PATH || !IsAbsoluteWindowsPath(target) ||
               GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // The shell opens local paths up to the classic path limit.
        return refused;
    }
    // ShellExecuteW answers a value above 32 when the shell took the target.
    const std::wstring file = IsWebAddress(target) ? Utf8ToWide(target) : wide;
    const auto answer = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (answer <= 32) return refused;
    return {true, {}};
}

bool InterfacesShowConnection(const ifaddrs*) { return false; }

bool ConnectionAvailable() {
    switch (static_cast<ConnectionTestMode>(gConnectionTestMode.load())) {
        case ConnectionTestMode::kAlwaysOnline: return true;
        case ConnectionTestMode::kAlwaysOffline: return false;
        case ConnectionTestMode::kSystem: break;
    }
    DWORD flags = 0;
    return InternetGetConnectedState(&flags, 0) != FALSE;
}

void SetConnectionTestMode(ConnectionTestMode mode) { gConnectionTestMode.store(static_cast<int>(mode)); }

void ReapChildren() {}

int UnreapedChildCount() { return 0; }

void ForgetZenityVersion() {}

}  // namespace cindral
