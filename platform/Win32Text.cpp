/*
 * Converts between UTF-8 and UTF-16 with the Windows code-page calls, and turns wide paths into
 * UTF-8 with forward slashes.
 */
#include "platform/Win32Text.h"

#include <windows.h>

namespace cindral {

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) return {};
    // Each conversion first asks for the needed length, then fills a buffer of exactly that size.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0);
    // Because invalid sequences are an error, bad input makes the count 0 and the answer empty,
    // just as empty input does.
    if (n <= 0) return {};
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string WideToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), utf8.data(), n,
                        nullptr, nullptr);
    return utf8;
}

std::string PortablePath(const std::wstring& path) {
    std::string utf8 = WideToUtf8(path);
    for (char& c : utf8)
        if (c == '\\') c = '/';
    return utf8;
}

}  // namespace cindral
