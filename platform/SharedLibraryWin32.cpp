/*
 * Loads a Windows DLL from a UTF-8 path, finds exported symbols in it and unloads it, keeping the
 * module handle in mHandle. Open first closes any module already held, so one object holds at most
 * one module, and Symbol and Close treat a null handle as nothing loaded. When loading fails, Open
 * reports the path with the system's message for the last error.
 */
#include "platform/SharedLibrary.h"

#include <windows.h>

#include "platform/Win32Text.h"

namespace cindral {

namespace {

std::string LastErrorText(const std::string& path) {
    // Read first, before any other call can replace the thread's last error code.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // FormatMessageW returns the character count without the terminator, or 0 on failure, which
    // leaves the message empty.
    std::string message = n > 0 ? WideToUtf8(std::wstring(text, n)) : std::string();
    if (text != nullptr) LocalFree(text);
    // System messages end in a line break and may end in a space; trimming keeps the text on one
    // line.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    // With no message text, "x.dll" gives "x.dll: cannot load (error N)", with N the numeric code.
    return path + ": " + (message.empty() ? "cannot load (error " + std::to_string(code) + ")" : message);
}

}  // namespace

bool SharedLibrary::Open(const std::string& path, std::string* error) {
    Close();
    const std::wstring wide = Utf8ToWide(path);
    // No error box stops a test run.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = wide.empty() ? nullptr : LoadLibraryW(wide.c_str());
    // Taken right after LoadLibraryW and before SetErrorMode, so the error code read is the one
    // the load left.
    const std::string why = module == nullptr ? LastErrorText(path) : std::string();
    SetErrorMode(oldMode);
    mHandle = module;
    if (mHandle != nullptr) return true;
    if (error != nullptr) *error = why;
    return false;
}

void* SharedLibrary::Symbol(const char* name) const {
    if (mHandle == nullptr || name == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(mHandle), name));
}

void SharedLibrary::Close() {
    if (mHandle != nullptr) FreeLibrary(static_cast<HMODULE>(mHandle));
    mHandle = nullptr;
}

}  // namespace cindral
