#include "tests/editor/kit/KitTest.h"

#include "platform/Fonts.h"
#include "platform/Png.h"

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

// Tests never read the user's fonts or settings: fontconfig lookups are
// off, the configuration folder is a fresh temporary one, and at exit the
// process caches of cairo and fontconfig are released so that the leak
// checker reports only real leaks.
class GfxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        UseSystemFonts(false);
        char tmpl[] = "/tmp/cindral-gfx-config-XXXXXX";
        if (const char* dir = mkdtemp(tmpl)) {
            mConfig = dir;
            setenv("XDG_CONFIG_HOME", dir, 1);
        }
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
