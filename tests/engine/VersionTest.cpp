/*
 * Checks that one packed version constant gives the version text, the VST 2 number and the build's
 * project version, and that the helpers handle other packed versions too.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Version.h"

namespace cindral {
namespace {

TEST(Version, TheOneConstantGivesTextVst2NumberAndProjectVersion) {
    EXPECT_EQ(kPluginVersion, 0x20808);
    EXPECT_STREQ(kVersionText.data(), "2.8.8");
    EXPECT_EQ(kVst2Version, 2808);
    // The build reads the project version from the same constant.
    EXPECT_STREQ(CINDRAL_VERSION, kVersionText.data());
}

TEST(Version, TextAndVst2NumberOfOtherVersions) {
    // Each byte is one field, and the VST 2 number is major*1000 + minor*100 + patch, so fields
    // over 9 carry: 0x0A0B0C gives 10000 + 1100 + 12 = 11112.
    struct Case {
        int32_t version;
        const char* text;
        int32_t vst2;
    } const cases[] = {
        {0x010203, "1.2.3", 1203},
        {0x000000, "0.0.0", 0},
        {0x0A0B0C, "10.11.12", 11112},
        {0x7FFFFF, "127.255.255", 152755},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(MakeVersionText(c.version).data(), c.text) << c.text;
        EXPECT_EQ(Vst2VersionNumber(c.version), c.vst2) << c.text;
    }
}

}  // namespace
}  // namespace cindral
