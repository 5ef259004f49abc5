// The editor's outside services of platform/Spawn.h on Windows: the shell
// opens web addresses, files and folders (ShellExecuteW, the target as one
// argument, so nothing parses it as a command), and the connection test is
// wininet's. Windows keeps no child processes for us to reap. The file
// dialog of Windows comes with its editor window; until then no dialog
// starts, and the result says so.
#include "platform/Spawn.h"

#include <windows.h>
#include <shellapi.h>
#include <wininet.h>

#include <atomic>
#include <cctype>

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

}  // namespace

FileDialogJob::~FileDialogJob() { Abandon(); }

bool FileDialogJob::Start(const FileDialogRequest&) {
    started_ = true;
    finished_ = true;
    result_ = FileDialogResult{{}, kNoFileDialogText};
    return false;
}

bool FileDialogJob::Pump() { return finished_; }

void FileDialogJob::Abandon() {
    if (started_ && !finished_) {
        finished_ = true;
        result_ = FileDialogResult{};
    }
}

void FileDialogJob::Conclude(int, bool) {}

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
    const std::wstring wide = Utf8ToWide(target);
    if (wide.empty()) return refused;
    if (IsWebAddress(target)) {
        if (!ConnectionAvailable()) return refused;
    } else if (!IsAbsoluteWindowsPath(target) || GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return refused;
    }
    // ShellExecuteW answers a value above 32 when the shell took the target.
    const auto answer = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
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
