// The private font registry on the real Oxanium files, the system's fallback
// face.
#include "platform/Fonts.h"

#include "platform/FontCache.h"

#include "TestSystem.h"
#include "tests/editor/kit/KitTest.h"
#include "tests/plugin/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const char* const kFiles[] = {"Oxanium-Regular.ttf", "Oxanium-Medium.ttf", "Oxanium-SemiBold.ttf", "Oxanium-Bold.ttf",
                              "Oxanium-ExtraBold.ttf"};

std::string Base(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class FontRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : kFiles) ASSERT_TRUE(InstallFont((gfxkit::FontsFolder() + f).c_str())) << f;
    }
    void TearDown() override {
        for (const char* f : kFiles) UninstallFont((gfxkit::FontsFolder() + f).c_str());
    }
};

// Static font files name Regular and Bold as styles of family "Oxanium"
// while Medium, SemiBold and ExtraBold are families of their own; full names
// reach every face.
TEST_F(FontRegistry, EditorFaceNamesResolveToTheirWeights) {
    const struct {
        const char* name;
        const char* file;
        int weight;
    } cases[] = {
        {"Oxanium Regular", "Oxanium-Regular.ttf", 400},
        {"Oxanium Medium", "Oxanium-Medium.ttf", 500},
        {"Oxanium SemiBold", "Oxanium-SemiBold.ttf", 600},
        {"Oxanium Bold", "Oxanium-Bold.ttf", 700},
        {"Oxanium ExtraBold", "Oxanium-ExtraBold.ttf", 800},
        {"oxanium semibold", "Oxanium-SemiBold.ttf", 600},
        {"Oxanium", "Oxanium-Regular.ttf", 400},
    };
    for (const auto& c : cases) {
        ResolvedFace f;
        ASSERT_TRUE(ResolveFace(c.name, &f)) << c.name;
        EXPECT_EQ(f.source, ResolvedFace::kRegistry) << c.name;
        EXPECT_EQ(Base(f.path), c.file) << c.name;
        EXPECT_EQ(f.weight, c.weight) << c.name;
        EXPECT_TRUE(IsFontInstalled(c.name)) << c.name;
    }
}

// The fallback face is the system's own: DejaVu Sans on Linux, Arial on
// Windows (TestSystem.h).
TEST_F(FontRegistry, UnknownFacesFallBackToTheSystemsFaceWithSystemLookupsOff) {
    using cindral::test::sys::kFallbackBoldFontFile;
    using cindral::test::sys::kFallbackFontFile;
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Verdana", kFallbackFontFile},
        {"Nowhere Medium", kFallbackFontFile},
        {"Nowhere SemiBold", kFallbackBoldFontFile},
        {"Nowhere Black", kFallbackBoldFontFile},
    };
    for (const auto& c : cases) {
        ResolvedFace f;
        ASSERT_TRUE(ResolveFace(c.name, &f)) << c.name;
        EXPECT_EQ(f.source, ResolvedFace::kFallback) << c.name;
        EXPECT_EQ(Base(f.path), c.file) << c.name;
        EXPECT_FALSE(IsFontInstalled(c.name)) << c.name;
    }
}

// A text size is the height of the face's cell (its Windows ascent plus
// descent), as a font asked for by height is on the platform the editor was
// drawn for, not its em. Oxanium's cell is 1.25 em while its own line
// (ascender plus descender, what the font reports) is 1.0 em: at size 20 the
// em and the line are 16 pixels. The fallback face's cell and line are the
// same (DejaVu Sans 1.16 em, Arial 1.12 em), so its line is the size.
TEST_F(FontRegistry, ATextSizeIsTheCellHeightOfItsFace) {
    const struct {
        const char* name;
        int size;
        double line;
    } cases[] = {
        {"Oxanium Medium", 20, 16.0},
        {"Oxanium Bold", 14, 11.2},
        {"Oxanium SemiBold", 40, 32.0},
        {"Verdana", 20, 20.0},
    };
    for (const auto& c : cases) {
        IText text(c.name, c.size, IColor(255, 0, 0, 0));
        FontUse use;
        ASSERT_TRUE(AcquireFont(&text, &use)) << c.name;
        EXPECT_NEAR(use.ascent + use.descent, c.line, 1.0) << c.name;
        ReleaseFont(&use);
    }
}

TEST(FontRegistryLife, UninstallDropsTheFacesAndTheirCachedFonts) {
    const std::string bold = gfxkit::FontsFolder() + "Oxanium-Bold.ttf";
    IText text("Oxanium Bold", 20, IColor(255, 0, 0, 0));
    IRECT before, after;

    ASSERT_TRUE(InstallFont(bold.c_str()));
    ASSERT_TRUE(MeasureITextBox(&text, "WIDE TEXT", &before));
    ASSERT_TRUE(UninstallFont(bold.c_str()));
    EXPECT_FALSE(IsFontInstalled("Oxanium Bold"));
    ResolvedFace f;
    ASSERT_TRUE(ResolveFace("Oxanium Bold", &f));
    EXPECT_EQ(f.source, ResolvedFace::kFallback);
    // The style still holds the cached font; it is built again on the fallback.
    ASSERT_TRUE(MeasureITextBox(&text, "WIDE TEXT", &after));
    EXPECT_NE(before.R - before.L, after.R - after.L);
    EXPECT_FALSE(UninstallFont(bold.c_str()));
    EXPECT_FALSE(InstallFont((gfxkit::FontsFolder() + "no-such-file.ttf").c_str()));
}

// An installed file is read once: it can be removed (or replaced, as an
// update does) while its faces are in use, and sizes built afterwards still
// come from it. A file held open could be neither on Windows.
TEST(FontRegistryLife, AnInstalledFileCanBeRemovedWhileItsFacesAreInUse) {
    cindral::test::TempFolder t;
    const std::string original = gfxkit::FontsFolder() + "Oxanium-Bold.ttf", copy = t / "Oxanium-Bold.ttf";
    ASSERT_TRUE(std::filesystem::copy_file(original, copy));
    ASSERT_TRUE(InstallFont(copy.c_str()));
    IText small("Oxanium Bold", 14, IColor(255, 0, 0, 0));
    IRECT before;
    ASSERT_TRUE(MeasureITextBox(&small, "WIDE TEXT", &before));

    std::error_code ec;
    EXPECT_TRUE(std::filesystem::remove(copy, ec)) << ec.message();
    IText large("Oxanium Bold", 28, IColor(255, 0, 0, 0));
    IRECT fromCopy;
    ASSERT_TRUE(MeasureITextBox(&large, "WIDE TEXT", &fromCopy));
    ASSERT_TRUE(UninstallFont(copy.c_str()));

    // The same size from the file that is still there: the same face.
    ASSERT_TRUE(InstallFont(original.c_str()));
    IText again("Oxanium Bold", 28, IColor(255, 0, 0, 0));
    IRECT fromOriginal;
    ASSERT_TRUE(MeasureITextBox(&again, "WIDE TEXT", &fromOriginal));
    EXPECT_EQ(fromCopy.R - fromCopy.L, fromOriginal.R - fromOriginal.L);
    EXPECT_TRUE(UninstallFont(original.c_str()));
}

// Paths are UTF-8 inside the system: the plug-in's fonts install from a
// folder named in any script, as a module folder may be on every platform.
TEST(FontRegistryLife, AFileInAFolderNamedInAnotherScriptInstalls) {
    cindral::test::TempFolder t;
    const std::string folder = t / "Schrift \u00fc \u266b \u5b57";
    const std::string copy = folder + "/Oxanium-Bold.ttf";
    const auto wide = [](const std::string& utf8) {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    };
    ASSERT_TRUE(std::filesystem::create_directory(wide(folder)));
    ASSERT_TRUE(std::filesystem::copy_file(gfxkit::FontsFolder() + "Oxanium-Bold.ttf", wide(copy)));
    ASSERT_TRUE(InstallFont(copy.c_str()));
    EXPECT_TRUE(IsFontInstalled("Oxanium Bold"));
    ResolvedFace f;
    ASSERT_TRUE(ResolveFace("Oxanium Bold", &f));
    EXPECT_EQ(f.source, ResolvedFace::kRegistry);
    IText text("Oxanium Bold", 20, IColor(255, 0, 0, 0));
    IRECT box;
    EXPECT_TRUE(MeasureITextBox(&text, "WIDE TEXT", &box));
    EXPECT_TRUE(UninstallFont(copy.c_str()));
}

}  // namespace
