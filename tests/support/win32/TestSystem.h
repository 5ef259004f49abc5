// What the test kit asks of the system, on Windows: fresh temporary folders,
// environment variables, and the variable that moves the settings folder.
// The build puts tests/support/win32 or tests/support/linux on the test
// programs' include path, so the kit (tests/plugin/TestFolders.h,
// tests/editor/kit) picks up the one of the platform it builds for.
#pragma once

#include <direct.h>
#include <process.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <string>

namespace cindral::test::sys {

// The settings file lives in the roaming application-data folder, which
// Windows takes from the user's profile, not from the environment. The Wine
// prefix of the tests (scripts/wine-run.sh) lets that folder follow
// CINDRAL_APPDATA, so a test can give its settings a folder of its own; the
// kit checks that the move took (tests/editor/kit/KitTest.cpp).
constexpr const char* kSettingsFolderVariable = "CINDRAL_APPDATA";

// Makes a folder named `pattern` with its trailing XXXXXX replaced by a
// name no other folder has; its path, or "" when none could be made.
inline std::string MakeTempFolder(std::string pattern) {
    if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0) return {};
    static std::atomic<unsigned> counter{0};
    const unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         static_cast<unsigned>(_getpid()) << 16;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const unsigned value = seed * 2654435761u + (++counter) * 40503u;
        for (int i = 0; i < 6; ++i)
            pattern[pattern.size() - 6 + i] = "0123456789abcdefghijklmnopqrstuv"[(value >> (5 * i)) & 31];
        if (_mkdir(pattern.c_str()) == 0) return pattern;
    }
    return {};
}

// The C runtime's environment and the process's own (which Windows' calls
// read) change together.
// Names that differ only in case are one file, which keeps the spelling it
// was made with.
constexpr bool kFileNamesIgnoreCase = true;

// The running program's file as the C runtime received it at start-up,
// with "/" between its parts as the plug-in's paths have them.
inline std::string RunningProgramFile() {
    if (_pgmptr == nullptr) return {};
    std::string file = _pgmptr;
    for (char& c : file)
        if (c == '\\') c = '/';
    return file;
}

// The files of the face text falls back to when no name resolves
// (Windows' own Arial), regular and bold.
constexpr const char* kFallbackFontFile = "arial.ttf";
constexpr const char* kFallbackBoldFontFile = "arialbd.ttf";

// A file can refuse to open (EACCES) for the moment a move replaces it.
constexpr bool kReplacedFilesRefuseOpeningForAMoment = true;

inline void SetEnv(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }
inline void UnsetEnv(const char* name) { _putenv_s(name, ""); }

}  // namespace cindral::test::sys
