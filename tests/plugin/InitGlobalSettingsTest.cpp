/*
 * Tests InitGlobalSettings and its once-only wrapper against a temporary config folder. Without a
 * settings file, the defaults are written to Cindral/Cindral.ini in that folder; with a file, the
 * keys it lists are loaded over the defaults. It also seeds the loading thread's random generator
 * from the current time. The fixture points the settings folder at a fresh TempFolder, sets the
 * first 7 ints of the global record to 7 before each test and resets gSettings afterwards, so no
 * test sees another's state.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "TestFolders.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamInfo.h"
#include "engine/Random.h"
#include "plugin/InitGlobalSettings.h"

namespace cindral {
namespace {

using test::ReadWholeFile;
using test::ScopedEnv;
using test::TempFolder;
using test::WriteWholeFile;

class InitGlobalSettingsTest : public ::testing::Test {
protected:
    TempFolder config;
    test::ScopedSettingsFolder settings{config.Path()};
    std::string file = config / "Cindral/Cindral.ini";

    void SetUp() override {
        // Whatever the record held before start-up must not survive it.
        for (int i = 0; i < 7; ++i) gSettings.Ints()[i] = 7;
    }
    void TearDown() override { gSettings = GlobalSettings_t{}; }
};

TEST_F(InitGlobalSettingsTest, WithoutAFileTheDescriptorDefaultsAreWrittenAndTheRestStartsAtZero) {
    // The two dummies' descriptors default to 1, yet the record starts at 0.
    ASSERT_EQ(GetBaseParamInfo(954).def, 1);
    ASSERT_EQ(GetBaseParamInfo(955).def, 1);
    // The written file lists five settings and an empty last_path under [PATH]; the two dummy
    // output counts are not among the keys written.
    InitGlobalSettings();
    EXPECT_EQ(gSettings.skin_index, 0);
    EXPECT_EQ(gSettings.gui_scale_index, -3);
    EXPECT_EQ(gSettings.gui_scale_percent, 100);
    EXPECT_EQ(gSettings.octave_numbering, 0);
    EXPECT_EQ(gSettings.dummy_audio_outs_vst2, 0);
    EXPECT_EQ(gSettings.dummy_audio_outs_vst3, 0);
    EXPECT_EQ(gSettings.fixed_key_always_play, 0);
    EXPECT_EQ(ReadWholeFile(file),
              "[SETTINGS]\nskin_index=0\ngui_scale_index=-3\ngui_scale_percent=100\noctave_numbering=0\n"
              "fixed_key_always_play=0\n[PATH]\nlast_path=\n");
}

TEST_F(InitGlobalSettingsTest, TheFileOverridesTheDefaults) {
    std::filesystem::create_directories(config / "Cindral");
    WriteWholeFile(file, "octave_numbering=2\ngui_scale_percent=150\n");
    InitGlobalSettings();
    EXPECT_EQ(gSettings.octave_numbering, 2);
    EXPECT_EQ(gSettings.gui_scale_percent, 150);
    EXPECT_EQ(gSettings.gui_scale_index, -3);
    EXPECT_EQ(gSettings.fixed_key_always_play, 0);
}

// The time is read before and after the call, and the drawn value must equal the first draw of a
// generator seeded with some second in that window. firstDraw reseeds the generator, so it runs
// only after `drawn` has been taken.
TEST_F(InitGlobalSettingsTest, SeedsTheLoadingThreadsGeneratorFromTheTime) {
    const auto firstDraw = [](uint32_t seed) {
        ArpSeed(seed);
        return ArpRand();
    };
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    InitGlobalSettings();
    const int drawn = ArpRand();
    const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
    bool matched = false;
    for (uint32_t t = before; t <= after; ++t) matched = matched || drawn == firstDraw(t);
    EXPECT_TRUE(matched);
}

// The second call must neither reload the file nor reset the record, so a value set between the
// two calls survives.
TEST_F(InitGlobalSettingsTest, TheOnceWrapperRunsItOnlyOncePerProcess) {
    InitGlobalSettingsOnce();
    gSettings.skin_index = 42;  // a later entry point must not load over it
    InitGlobalSettingsOnce();
    EXPECT_EQ(gSettings.skin_index, 42);
}

}  // namespace
}  // namespace cindral
