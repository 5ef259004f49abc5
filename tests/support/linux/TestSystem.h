// What the test kit asks of the system, on Linux: fresh temporary folders,
// environment variables, and the variable that moves the settings folder.
// The build puts tests/support/linux or tests/support/win32 on the test
// programs' include path, so the kit (tests/plugin/TestFolders.h,
// tests/editor/kit) picks up the one of the platform it builds for.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace cindral::test::sys {

// The settings file lives under $XDG_CONFIG_HOME (platform/Paths.h).
constexpr const char* kSettingsFolderVariable = "XDG_CONFIG_HOME";

// Makes a folder named `pattern` with its trailing XXXXXX replaced; its
// path, or "" when none could be made.
inline std::string MakeTempFolder(std::string pattern) {
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Names that differ only in case are different files.
constexpr bool kFileNamesIgnoreCase = false;

// The running program's file, as the system itself names it.
inline std::string RunningProgramFile() { return std::filesystem::canonical("/proc/self/exe").string(); }

// The files of the face text falls back to when no name resolves
// (DejaVu Sans), regular and bold.
constexpr const char* kFallbackFontFile = "DejaVuSans.ttf";
constexpr const char* kFallbackBoldFontFile = "DejaVuSans-Bold.ttf";

// A file replaced by a rename can be opened at every moment.
constexpr bool kReplacedFilesRefuseOpeningForAMoment = false;

inline void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }
inline void UnsetEnv(const char* name) { unsetenv(name); }

}  // namespace cindral::test::sys
