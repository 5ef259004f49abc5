// The places of platform/Paths.h on Windows. Paths are UTF-8 inside the
// system with "/" between their parts (Windows takes either separator);
// the Win32 calls get them as UTF-16.
#include "platform/Paths.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Win32Text.h"

namespace cindral {

namespace {

// A failed lookup returns INVALID_FILE_ATTRIBUTES, which has the directory bit set, so that value
// is ruled out first.
bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The file of a module handle (null: the program), as a UTF-8 path.
std::string ModuleFile(HMODULE module) {
    // GetModuleFileNameW fills the whole buffer when the name is cut, so only n < size proves the
    // name is whole. Otherwise the buffer doubles from MAX_PATH, and the function gives up once
    // one of 32768 or more characters is still too small.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        // A count of 0 is a failure, answered with an empty string.
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return PortablePath(path);
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

// A shell folder (CSIDL_...) as a UTF-8 path without a trailing "/".
std::string ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    // SHGFP_TYPE_CURRENT asks for the folder's current location, not its default one; an empty
    // answer also counts as failure.
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) || path[0] == L'\0') return {};
    std::string folder = PortablePath(path);
    while (folder.size() > 3 && folder.back() == '/') folder.pop_back();
    return folder;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithIgnoringCase(const std::string& name, const std::string& suffix) {
    if (name.size() < suffix.size()) return false;
    const size_t start = name.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (AsciiLower(name[start + i]) != AsciiLower(suffix[i])) return false;
    return true;
}

// Either separator counts, because Windows accepts both in a path.
size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

}  // namespace

bool GetModuleFolder(char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    HMODULE module = nullptr;
    // FROM_ADDRESS finds the module that contains this function, not the host program.
    // UNCHANGED_REFCOUNT takes no reference, so there is nothing to free.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&GetModuleFolder), &module))
        return false;
    const std::string path = ModuleFile(module);
    const size_t slash = LastSeparator(path);
    if (slash == std::string::npos) return false;
    // Keeps the separator itself: ".../plugin.dll" gives ".../".
    return CopyOut(out, size, path.substr(0, slash + 1));
}

bool GetUserConfigFolder(char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    const std::string folder = ShellFolder(CSIDL_APPDATA);
    // An empty folder fails before CopyOut, so `out` stays "".
    return !folder.empty() && CopyOut(out, size, folder);
}

bool MakeFolders(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    const std::wstring p = Utf8ToWide(path);
    // An empty conversion counts as failure.
    if (p.empty()) return false;
    // Each prefix ending before a separator is a parent; then the folder
    // itself. A drive ("C:") or a server share exists or not by itself.
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != L'/' && p[i] != L'\\') continue;
        const std::wstring prefix = p.substr(0, i);
        // A prefix ending in ":" is a drive, which cannot be created; a folder that exists is
        // passed over without a call.
        if (prefix.back() == L':' || IsFolder(prefix)) continue;
        // Failures on prefixes that start with two separators are ignored, because the server and
        // share parts of "//srv/share/x" cannot be created. The final IsFolder decides.
        if (!CreateDirectoryW(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS &&
            prefix.rfind(L"\\\\", 0) != 0 && prefix.rfind(L"//", 0) != 0)
            return false;
    }
    return IsFolder(p);
}

int ListFiles(const char* pattern, char (*names)[kListNameSize], int capacity) {
    if (pattern == nullptr || names == nullptr || capacity <= 0) return 0;
    const std::string p = pattern;
    const size_t slash = LastSeparator(p);
    // With no separator the folder is "./", so adding "*" still searches the current folder.
    const std::string folder = slash == std::string::npos ? "./" : p.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    if (last.empty() || last[0] != '*') return 0;
    const std::string suffix = last.substr(1);

    WIN32_FIND_DATAW entry{};
    // Every entry is enumerated with "*" and filtered here, so the suffix matches by the same
    // ASCII-case rule as on POSIX.
    HANDLE find = FindFirstFileW(Utf8ToWide(folder + "*").c_str(), &entry);
    // Nothing could be read, and the answer is 0, as for an empty list.
    if (find == INVALID_HANDLE_VALUE) return 0;
    std::vector<std::string> found;
    do {
        // Folders are dropped by their attribute, with no further lookup.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        const std::string name = WideToUtf8(entry.cFileName);
        // An entry whose converted name is empty is skipped.
        if (name.empty() || name.size() >= static_cast<size_t>(kListNameSize) || !EndsWithIgnoringCase(name, suffix))
            continue;
        found.push_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);

    // Sorting the UTF-8 bytes gives the same order as the POSIX listing.
    std::sort(found.begin(), found.end());
    const int count = static_cast<int>(std::min(found.size(), static_cast<size_t>(capacity)));
    for (int i = 0; i < count; ++i) std::memcpy(names[i], found[i].c_str(), found[i].size() + 1);
    return count;
}

bool HostPath(char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    // A null module handle names the program's own file.
    const std::string path = ModuleFile(nullptr);
    return !path.empty() && CopyOut(out, size, path);
}

bool GetDesktopPath(char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    const std::string desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
    // ShellFolder returns no trailing "/", so one is added to match the POSIX result.
    return !desktop.empty() && CopyOut(out, size, desktop + "/");
}

}  // namespace cindral
