// The few POSIX calls the shared test kit (tests/plugin/TestFolders.h, the
// module fixtures) makes, for the Windows test programs, which the build
// compiles with this header included first: environment variables through
// the C runtime, and mkdtemp through a fresh folder name. Tests only.
#pragma once

#include <cstdlib>
#include <direct.h>
#include <string>

inline int setenv(const char* name, const char* value, int /*overwrite*/) { return _putenv_s(name, value); }

inline int unsetenv(const char* name) { return _putenv_s(name, ""); }

// Replaces the trailing XXXXXX of `pattern` until a folder of that name can
// be made; null when none can.
inline char* mkdtemp(char* pattern) {
    std::string text(pattern);
    if (text.size() < 6 || text.compare(text.size() - 6, 6, "XXXXXX") != 0) return nullptr;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const unsigned value = (static_cast<unsigned>(std::rand()) << 8) ^ ++counter;
        for (int i = 0; i < 6; ++i) pattern[text.size() - 6 + i] = "0123456789abcdefghijklmnopqrstuv"[(value >> (5 * i)) & 31];
        if (_mkdir(pattern) == 0) return pattern;
    }
    return nullptr;
}
