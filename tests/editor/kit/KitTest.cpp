#include "tests/editor/kit/KitTest.h"

#include "platform/Fonts.h"
#include "platform/Paths.h"
#include "platform/Png.h"
#include "TestSystem.h"

#include <cstdlib>
#include <filesystem>

namespace gfxkit {

std::string DumpPng(LICE_SysBitmap& b, const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string suite = info ? info->test_suite_name() : "none", test = info ? info->name() : "none";
    for (std::string* s : {&suite, &test})
        for (char& c : *s)
            if (c == '/') c = '_';
    const std::filesystem::path dir = std::filesystem::path(CINDRAL_BINARY_DIR) / "test-png" / suite / test;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = (dir / (name + ".png")).string();
    std::string error;
    return WritePng(&b, path.c_str(), &error) ? path : std::string();
}

std::string FontsFolder() { return ExecutableFolder() + "fonts/"; }

namespace {

// "/" between the parts, as platform/Paths.h answers paths.
std::string WithSlashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Tests never read the user's fonts or settings: system font lookups are
// off, the settings folder is a fresh temporary one (a settings folder
// that did not move stops every test), and at exit the caches of cairo
// and FreeType are released so that the leak checker reports only
// real leaks.
class GfxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        UseSystemFonts(false);
        namespace sys = cindral::test::sys;
        mConfig = sys::MakeTempFolder((std::filesystem::temp_directory_path() / "cindral-gfx-config-XXXXXX").string());
        ASSERT_FALSE(mConfig.empty()) << "no temporary folder for the settings";
        sys::SetEnv(sys::kSettingsFolderVariable, mConfig);
        char folder[4096];
        ASSERT_TRUE(cindral::GetUserConfigFolder(folder, sizeof folder) && WithSlashes(folder) == WithSlashes(mConfig))
            << "the settings folder stays at " << folder << " instead of " << mConfig << " (set by "
            << sys::kSettingsFolderVariable << ")";
    }
    void TearDown() override {
        ReleaseFontCachesAtExit();
        if (!mConfig.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(mConfig, ec);
        }
    }

private:
    std::string mConfig;
};

[[maybe_unused]] ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new GfxEnvironment);

}  // namespace
}  // namespace gfxkit
