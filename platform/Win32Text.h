// UTF-8 inside the system, UTF-16 at the Win32 API: the conversions the
// Windows files of platform/ share. Windows builds only.
#pragma once

#include <string>

namespace cindral {

// The UTF-16 form of UTF-8 text; "" for text that is not valid UTF-8.
std::wstring Utf8ToWide(const std::string& text);
// The UTF-8 form of UTF-16 text; "" for text that cannot be converted.
std::string WideToUtf8(const std::wstring& text);
// A Windows path with "/" between its parts, as the shared code splits paths.
std::string PortablePath(const std::wstring& path);

}  // namespace cindral
