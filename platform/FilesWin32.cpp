/*
 * Windows version of the two file calls: UTF-8 paths and modes are widened for _wfopen, and a
 * replacement is written to a new file beside the target, flushed, closed, then moved over it.
 */
#include "platform/Files.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>

#include "platform/Win32Text.h"

namespace cindral {

std::FILE* OpenFile(const char* path, const char* mode) {
    const std::wstring widePath = path != nullptr ? Utf8ToWide(path) : std::wstring();
    const std::wstring wideMode = mode != nullptr ? Utf8ToWide(mode) : std::wstring();
    // A null path or mode gives an empty wide string, which fails as EINVAL.
    if (widePath.empty() || wideMode.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(widePath.c_str(), wideMode.c_str());
}

bool ReplaceFileContents(const char* path, const std::string& contents) {
    const std::wstring target = path != nullptr ? Utf8ToWide(path) : std::wstring();
    if (target.empty()) return false;
    // A name of this process and moment beside the target: the move below
    // stays on one volume, where it replaces the old file in one step.
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring temp;
    // Up to 100 names are tried: CREATE_NEW fails with ERROR_FILE_EXISTS when a name is taken, and
    // any other error gives up at once.
    for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        wchar_t suffix[48];
        std::swprintf(suffix, 48, L".%lu-%lu-%u.tmp", GetCurrentProcessId(), GetTickCount(), attempt);
        temp = target + suffix;
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    size_t written = 0;
    while (ok && written < contents.size()) {
        DWORD n = 0;
        // Writes go in chunks of at most 1 MiB so each count fits a DWORD; 2.5 MiB goes as 1, 1
        // and 0.5 MiB, and a write of zero bytes stops the loop.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size() - written, 1u << 20));
        ok = WriteFile(file, contents.data() + written, chunk, &n, nullptr) && n > 0;
        written += n;
    }
    // Flush and close still run after a failed write, so the handle is closed before the file is
    // deleted.
    ok = FlushFileBuffers(file) && ok;
    ok = CloseHandle(file) && ok;
    if (!ok || !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace cindral
