// Temporary folders and environment variables for tests that touch files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "TestSystem.h"

namespace cindral::test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempFolder {
public:
    TempFolder() {
        // "/" between the parts on every platform, as the plug-in's own paths.
        mPath = sys::MakeTempFolder(
            (std::filesystem::temp_directory_path() / "cindral-test-XXXXXX").generic_string());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// Sets (or, with nullopt, unsets) an environment variable and puts the old
// value back at the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : mName(name) {
        if (const char* old = std::getenv(name)) mOld = old;
        if (value)
            sys::SetEnv(name, *value);
        else
            sys::UnsetEnv(name);
    }
    ~ScopedEnv() {
        if (mOld)
            sys::SetEnv(mName.c_str(), *mOld);
        else
            sys::UnsetEnv(mName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

// Points the settings folder (where the settings file lives, platform/Paths.h)
// at `folder` for the scope, as the platform lets a process move it.
class ScopedSettingsFolder {
public:
    explicit ScopedSettingsFolder(const std::string& folder) : mEnv(sys::kSettingsFolderVariable, folder) {}

private:
    ScopedEnv mEnv;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace cindral::test
