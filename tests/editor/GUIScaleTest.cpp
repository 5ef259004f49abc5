// The GUI scale: the record's sizes at every preset and at 134 %, the
// preset index of a factor, the range every factor is kept in, presets,
// percentages and corner drags stored through the engine and saved in the
// settings file of the test's own folder, the row scan of MeasureTextRows
// with a fake renderer, and the calibration with the real faces.
#include "editor/GUIScale.h"

#include "editor/IGraphics.h"
#include "engine/ArpEngine.h"
#include "engine/GlobalSettings.h"
#include "platform/Lice.h"
#include "plugin/SettingsFile.h"
#include "tests/editor/kit/KitTest.h"
#include "tests/plugin/TestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using cindral::gSettings;
using cindral::test::ReadWholeFile;
using cindral::test::ScopedSettingsFolder;
using cindral::test::TempFolder;
using Size = std::pair<int, int>;
using Stores = std::vector<std::pair<int, int>>;

// A graphics object with a settable display scale, a main window to report
// and the window side's resize of its own window.
class ScaleTestGraphics : public gfxkit::KitGraphics {
public:
    // Starts at the design size, the size the record gives at factor 1.0 in the table below.
    ScaleTestGraphics() : KitGraphics(kDesignWidth, kDesignHeight) {}
    // Returned for whatever window is asked, so a test sets it to choose what the system index
    // resolves to.
    float dpiScale = 1.0f;
    void* mainWindow = nullptr;
    // Each window passed to GetDpiScale, in call order, so a test can tell whether the main or the
    // parent window was asked, or that nothing was.
    std::vector<void*> dpiAsked;
    // Each size passed to ResizeOwnWindow; the drag test expects exactly one entry per drag, and
    // the no-op test none.
    std::vector<Size> ownResizes;

    float GetDpiScale(void* window) override {
        dpiAsked.push_back(window);
        return dpiScale;
    }
    void* GetMainWindow() override { return mainWindow; }
    // Records the size, then resizes through the base IGraphics, so mWidth, mHeight and the
    // logical size follow as the drag test checks.
    void ResizeOwnWindow(int w, int h) override {
        ownResizes.push_back({w, h});
        IGraphics::Resize(w, h);
    }
};

// The plug-in side of the scale operations: settings through a real
// engine, the real settings file, and a record of the editor calls.
class FakePlug : public GUIScaleHost {
public:
    // The graphics pointer may be null; the no-graphics test builds one that way to show every
    // operation then does nothing.
    explicit FakePlug(IGraphics* g) : graphics(g) {}
    IGraphics* graphics;
    // A real engine, so a stored value reads back through GetParam and reaches the file on the
    // next save.
    std::unique_ptr<cindral::ArpEngine> engine = std::make_unique<cindral::ArpEngine>();
    // Each StoreScaleSetting call as (parameter, value), in order; the tests expect the index
    // parameter first, then the percentage.
    Stores stores;
    // Counts SaveScaleSettings calls; each one also rewrites the real settings file.
    int saves = 0;
    int relayouts = 0;
    std::vector<Size> hostFrames;

    IGraphics* ScaleGraphics() override { return graphics; }
    // Reads slot 0 of the engine parameter, the same slot StoreScaleSetting and Start write, so a
    // store is visible here at once.
    int ReadScaleSetting(int param) override { return engine->GetParam(param, 0, false); }
    // Recorded before it is set, so a store shows up in stores even when the value equals what the
    // engine already held.
    void StoreScaleSetting(int param, int value) override {
        stores.push_back({param, value});
        engine->SetParam(param, 0, value, false);
    }
    void SaveScaleSettings() override {
        ++saves;
        // Writes the file of the folder the fixture's ScopedSettingsFolder points at, which
        // ExpectSaved then reads back.
        cindral::SaveSettingsFile();
    }
    void RelayoutEditor() override { ++relayouts; }
    void ResizeHostFrame(int w, int h) override { hostFrames.push_back({w, h}); }

    // The stored settings as they were before the operation under test.
    void Start(int index, int percent) {
        // Sets the engine directly rather than through StoreScaleSetting, so the start values
        // never appear in stores or saves.
        engine->SetParam(kGuiScaleIndexParam, 0, index, false);
        engine->SetParam(kGuiScalePercentParam, 0, percent, false);
        // Saved here so the file already holds the start values; a case that stores nothing must
        // then leave the text exactly as it was.
        cindral::SaveSettingsFile();
    }
};

// Each test: its own configuration folder with a fresh settings file, the
// scale record at its start values.
class GUIScaleOps : public ::testing::Test {
protected:
    // Declared before settingsFolder, so the folder exists when settingsFolder is built from its
    // path; members are built in declaration order.
    TempFolder config;
    ScopedSettingsFolder settingsFolder{config.Path()};
    ScaleTestGraphics g;
    // Declared after g, since it keeps a pointer to it.
    FakePlug plug{&g};

    void SetUp() override {
        // Clears the global settings first, so the load below reads only this test's fresh file.
        gSettings = cindral::GlobalSettings_t{};
        cindral::LoadSettingsFile();
        *CreateGUIScale(nullptr) = GUIScale_t{};
    }
    // Leaves default global settings for the next test, whichever fixture it uses.
    void TearDown() override { gSettings = cindral::GlobalSettings_t{}; }

    static std::string SettingsText() { return ReadWholeFile(gSettings.settings_file); }
    // The trailing newline keeps a value from matching a longer one: "gui_scale_percent=1\n" is
    // not found inside "gui_scale_percent=100\n".
    static std::string Line(const char* key, int value) {
        return std::string(key) + "=" + std::to_string(value) + "\n";
    }
    // The file holds these two values, and parameters 952 and 957 read them.
    void ExpectSaved(int index, int percent, const char* name) {
        // The file and the engine are both checked, since a value can be stored without being
        // saved, or saved from a stale engine.
        const std::string text = SettingsText();
        EXPECT_NE(text.find(Line("gui_scale_index", index)), std::string::npos) << name << "\n" << text;
        EXPECT_NE(text.find(Line("gui_scale_percent", percent)), std::string::npos) << name << "\n" << text;
        EXPECT_EQ(plug.ReadScaleSetting(kGuiScaleIndexParam), index) << name;
        EXPECT_EQ(plug.ReadScaleSetting(kGuiScalePercentParam), percent) << name;
    }
};

// ---- The record's sizes ----

TEST(GUIScaleRecord, SizesAtEveryPresetAndAt134Percent) {
    // One row per factor; the heights are rounded up, for example 591 x 0.75 = 443.25 gives 444
    // and 591 x 1.25 = 738.75 gives 739.
    struct Case {
        float x;
        int caption, captionUnscaled, value, box, outer, arrow, line, small, mark, width, height, index;
        int chord, button, smallFont, title;
    } const cases[] = {
        {0.5f, 7, 7, 7, 8, 12, 5, 1, 1, 5, 482, 296, -2, 6, 8, 5, 15},
        {0.75f, 10, 10, 10, 12, 16, 9, 1, 1, 7, 723, 444, -1, 9, 12, 8, 22},
        {1.0f, 14, 14, 14, 16, 20, 13, 1, 1, 9, 964, 591, 0, 12, 16, 11, 30},
        {1.25f, 16, 16, 17, 20, 26, 15, 1, 2, 11, 1205, 739, 1, 15, 20, 13, 37},
        {1.34f, 17, 17, 18, 21, 27, 17, 1, 2, 11, 1292, 792, 1, 16, 21, 14, 40},
        {1.5f, 19, 19, 21, 24, 30, 19, 1, 2, 13, 1446, 887, 2, 18, 24, 16, 45},
        {1.75f, 22, 22, 24, 28, 34, 21, 1, 2, 15, 1687, 1035, 3, 21, 28, 19, 52},
        {2.0f, 26, 26, 28, 32, 40, 25, 2, 2, 17, 1928, 1182, 4, 24, 32, 22, 60},
        {2.5f, 32, 32, 35, 40, 48, 31, 2, 2, 23, 2410, 1478, 5, 30, 40, 27, 75},
        {3.0f, 39, 39, 42, 48, 60, 39, 3, 3, 27, 2892, 1773, 6, 36, 48, 33, 90},
        {3.5f, 45, 45, 49, 56, 68, 45, 3, 3, 31, 3374, 2069, 7, 42, 56, 38, 105},
        {4.0f, 52, 52, 56, 64, 80, 51, 4, 4, 35, 3856, 2364, 8, 48, 64, 44, 120},
    };
    // Makes sure the record exists; GetGUIScale below only returns it.
    CreateGUIScale(nullptr);
    for (const Case& c : cases) {
        *GetGUIScale() = GUIScale_t{};
        // With no graphics object only the sizes are computed; the call returns the window height,
        // 792 at 1.34 (591 x 1.34 = 791.94, rounded up).
        EXPECT_EQ(SetGUIScale(nullptr, c.x, false), c.height) << c.x;
        const GUIScale_t& s = *GetGUIScale();
        EXPECT_FLOAT_EQ(s.factor, c.x);
        // 1.34 lies between the presets 1.25 and 1.5, so its index is 1, the lower one.
        EXPECT_EQ(s.index, c.index) << c.x;
        EXPECT_EQ(s.captionFontSize, c.caption) << c.x;
        EXPECT_EQ(s.captionFontSizeUnscaled, c.captionUnscaled) << c.x;
        EXPECT_EQ(s.valueFontSize, c.value) << c.x;
        EXPECT_EQ(s.boxHeight, c.box) << c.x;
        EXPECT_EQ(s.boxOuterHeight, c.outer) << c.x;
        EXPECT_EQ(s.arrowWidth, c.arrow) << c.x;
        EXPECT_EQ(s.lineWidth, c.line) << c.x;
        EXPECT_EQ(s.smallStep, c.small) << c.x;
        EXPECT_EQ(s.markSize, c.mark) << c.x;
        EXPECT_EQ(s.windowWidth, c.width) << c.x;
        EXPECT_EQ(s.windowHeight, c.height) << c.x;
        // Menu, panic and bold sizes have no column of their own: at every factor in the table
        // they equal the value font size.
        EXPECT_EQ(s.menuFontSize, c.value) << c.x;
        EXPECT_EQ(s.panicFontSize, c.value) << c.x;
        EXPECT_EQ(s.boldFontSize, c.value) << c.x;
        EXPECT_EQ(s.chordFontSize, c.chord) << c.x;
        EXPECT_EQ(s.buttonFontSize, c.button) << c.x;
        EXPECT_EQ(s.smallFontSize, c.smallFont) << c.x;
        EXPECT_EQ(s.titleFontSize, c.title) << c.x;
    }
    // The system flag keeps the index at -3 whatever the factor.
    SetGUIScale(nullptr, 1.5f, true);
    EXPECT_EQ(GetGUIScale()->index, kScaleIndexSystem);
    EXPECT_FLOAT_EQ(GetGUIScale()->factor, 1.5f);
}

// A factor maps to the highest preset not above it, so 0.749 is still -2 and 2.49 is still 4;
// indexes outside -2..8 give factor 1.0.
TEST(GUIScaleRecord, PresetIndexOfAFactorAndFactorOfAPresetIndex) {
    struct IndexCase {
        float x;
        int index;
    } const indexCases[] = {
        {0.749f, -2}, {0.75f, -1}, {0.999f, -1}, {1.0f, 0}, {1.249f, 0}, {1.25f, 1}, {1.5f, 2}, {1.75f, 3},
        {2.0f, 4},    {2.49f, 4},  {2.5f, 5},    {3.0f, 6}, {3.5f, 7},   {3.99f, 7}, {4.0f, 8},
    };
    for (const IndexCase& c : indexCases) EXPECT_EQ(ScaleIndexOfFactor(c.x), c.index) << c.x;

    struct FactorCase {
        int index;
        float factor;
    } const factorCases[] = {
        {-2, 0.5f}, {-1, 0.75f}, {0, 1.0f}, {1, 1.25f}, {2, 1.5f}, {3, 1.75f}, {4, 2.0f},
        {5, 2.5f},  {6, 3.0f},   {7, 3.5f}, {8, 4.0f},  {9, 1.0f}, {-4, 1.0f}, {1000, 1.0f},
    };
    ScaleTestGraphics g;
    for (const FactorCase& c : factorCases) EXPECT_FLOAT_EQ(GetScaleFactor(&g, c.index), c.factor) << c.index;
    // None of these preset indexes asked the display scale, even with a graphics object at hand.
    EXPECT_TRUE(g.dpiAsked.empty());
}

// Index -3 asks the display scale of the main window, or of the parent
// window the first editor was given when there is no main window.
TEST(GUIScaleRecord, TheSystemIndexAsksTheMainWindowElseTheParentWindow) {
    // Only their addresses are used, as two distinct window handles.
    int parent = 0, main = 0;
    *CreateGUIScale(nullptr) = GUIScale_t{};
    GetGUIScale()->parentWindow = &parent;
    ScaleTestGraphics g;
    g.dpiScale = 1.25f;
    // No main window yet, so the parent window stored in the record is asked.
    EXPECT_FLOAT_EQ(GetScaleFactor(&g, kScaleIndexSystem), 1.25f);
    g.mainWindow = &main;
    // Once a main window exists it is asked instead of the parent.
    EXPECT_FLOAT_EQ(GetScaleFactor(&g, kScaleIndexSystem), 1.25f);
    EXPECT_EQ(g.dpiAsked, (std::vector<void*>{&parent, &main}));
    // Without a graphics object there is nothing to ask, and the system index gives 1.0.
    EXPECT_FLOAT_EQ(GetScaleFactor(nullptr, kScaleIndexSystem), 1.0f);
}

// A factor of 0 would give an empty window and divide by zero; a huge one
// a gigantic bitmap. Every factor is kept within the range of 957.
TEST(GUIScaleRecord, FactorsAreKeptWithinHalfAndFour) {
    // Out-of-range factors are clamped to 0.5 or 4.0; NaN takes the neutral 1.0, with its 964 x
    // 591 window.
    struct Case {
        float x;
        float factor;
        int width, height;
    } const cases[] = {
        {0.0f, 0.5f, 482, 296},
        {-2.0f, 0.5f, 482, 296},
        {0.25f, 0.5f, 482, 296},
        {4.01f, 4.0f, 3856, 2364},
        {100.0f, 4.0f, 3856, 2364},
        {std::numeric_limits<float>::infinity(), 4.0f, 3856, 2364},
        {-std::numeric_limits<float>::infinity(), 0.5f, 482, 296},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, 964, 591},
    };
    CreateGUIScale(nullptr);
    for (const Case& c : cases) {
        *GetGUIScale() = GUIScale_t{};
        SetGUIScale(nullptr, c.x, false);
        EXPECT_FLOAT_EQ(GetGUIScale()->factor, c.factor) << c.x;
        EXPECT_EQ(GetGUIScale()->windowWidth, c.width) << c.x;
        EXPECT_EQ(GetGUIScale()->windowHeight, c.height) << c.x;
    }
}

// ---- Presets, percentages and drags ----

TEST_F(GUIScaleOps, PresetIndexesStoreAndSaveOnlyWhatChanged) {
    // Per these rows a preset index stores nothing when the stored percentage is already 100, even
    // if the stored index differs (-3 in the second row); the system index and an unknown index
    // always store.
    struct Case {
        const char* name;
        int index;
        float dpi;
        int startIndex, startPercent;
        float factor;
        int recordIndex;
        bool stores;
        int storedIndex, storedPercent;
        int width, height;
    } const cases[] = {
        {"preset 7 after a percentage", 7, 1.0f, 7, 250, 3.5f, 7, true, 7, 100, 3374, 2069},
        // In preset mode the caller has stored 952 already (the parameter
        // reaction, or the stored settings at open): nothing more to store.
        {"preset 7 in preset mode", 7, 1.0f, -3, 100, 3.5f, 7, false, -3, 100, 3374, 2069},
        {"system at 144 dpi", -3, 1.5f, 0, 100, 1.5f, -3, true, -3, 150, 1446, 887},
        {"system stores every time", -3, 1.5f, -3, 150, 1.5f, -3, true, -3, 150, 1446, 887},
        {"same preset in preset mode", 2, 1.0f, 2, 100, 1.5f, 2, false, 2, 100, 1446, 887},
        {"same preset after a percentage", 2, 1.0f, 2, 134, 1.5f, 2, true, 2, 100, 1446, 887},
        {"unknown index", 12, 1.0f, 0, 100, 1.0f, 0, true, 0, 100, 964, 591},
        {"system above the range", -3, 6.0f, 0, 100, 4.0f, -3, true, -3, 400, 3856, 2364},
        {"system below the range", -3, 0.25f, 0, 100, 0.5f, -3, true, -3, 50, 482, 296},
    };
    for (const Case& c : cases) {
        // Restores the stored values and the file for each case; the scale record itself carries
        // over from the previous case.
        plug.Start(c.startIndex, c.startPercent);
        // Snapshot for the cases that must not write: their file has to stay byte for byte the
        // same.
        const std::string before = SettingsText();
        plug.stores.clear();
        plug.saves = plug.relayouts = 0;
        plug.hostFrames.clear();
        // Only matters to the -3 rows: 1.5 gives factor 1.5 and a stored percentage of 150, and
        // 6.0 is clamped to 4.0 and stored as 400.
        g.dpiScale = c.dpi;

        // Index 12 is unknown, so it falls back to factor 1.0 and stores index 0 with 100.
        SetGUIScaleIndex(plug, c.index);

        const GUIScale_t& s = *GetGUIScale();
        EXPECT_FLOAT_EQ(s.factor, c.factor) << c.name;
        EXPECT_EQ(s.index, c.recordIndex) << c.name;
        if (c.stores) {
            EXPECT_EQ(plug.stores,
                      (Stores{{kGuiScaleIndexParam, c.storedIndex}, {kGuiScalePercentParam, c.storedPercent}}))
                << c.name;
            EXPECT_EQ(plug.saves, 1) << c.name;
            ExpectSaved(c.storedIndex, c.storedPercent, c.name);
        } else {
            EXPECT_TRUE(plug.stores.empty()) << c.name;
            EXPECT_EQ(plug.saves, 0) << c.name;
            EXPECT_EQ(SettingsText(), before) << c.name;
        }
        // The size, the draw bitmap and the logical size all follow the record's rounded-up
        // window.
        EXPECT_EQ(Size(g.mWidth, g.mHeight), Size(c.width, c.height)) << c.name;
        EXPECT_EQ(Size(g.GetDrawBitmap()->Width(), g.GetDrawBitmap()->Height()), Size(c.width, c.height)) << c.name;
        EXPECT_EQ(Size(g.mLogicalWidth, g.mLogicalHeight), Size(c.width, c.height)) << c.name;
        EXPECT_FLOAT_EQ(g.mGuiScale, c.factor) << c.name;
        // The coordinate scale stays 1 at every factor; the scale lives in mGuiScale.
        EXPECT_FLOAT_EQ(g.mCoordScale, 1.0f) << c.name;
        // The editor is laid out again on every call, whether anything was stored or not.
        EXPECT_EQ(plug.relayouts, 1) << c.name;
        // A preset or system change asks the host to resize its frame once, to the record's
        // window.
        EXPECT_EQ(plug.hostFrames, (std::vector<Size>{{c.width, c.height}})) << c.name;
    }
}

TEST_F(GUIScaleOps, PercentagesStoreAndSaveOnlyWhenTheyDiffer) {
    // A percentage stores only when, after clamping to 50..400, it differs from the stored one:
    // 900 clamps to 400, which is already stored, so nothing is written.
    struct Case {
        const char* name;
        int startIndex, startPercent, percent;
        float factor;
        int recordIndex;
        bool stores;
        int storedPercent;
    } const cases[] = {
        {"manual 134", 0, 100, 134, 1.34f, 1, true, 134},
        {"the stored percentage again", 1, 134, 134, 1.34f, 1, false, 134},
        {"100 while stored", -3, 100, 100, 1.0f, 0, false, 100},
        {"above the range", 0, 100, 500, 4.0f, 8, true, 400},
        {"below the range", 0, 100, 10, 0.5f, -2, true, 50},
        {"the range's end when stored", 8, 400, 900, 4.0f, 8, false, 400},
    };
    for (const Case& c : cases) {
        plug.Start(c.startIndex, c.startPercent);
        const std::string before = SettingsText();
        plug.stores.clear();
        plug.saves = plug.relayouts = 0;
        plug.hostFrames.clear();

        // The stored index is the preset index of the new factor, for example 134 gives index 1
        // and 10 (clamped to 50) gives -2.
        SetGUIScalePercent(plug, c.percent);

        const GUIScale_t& s = *GetGUIScale();
        // The factor comes from the percentage, so it is compared with a tolerance rather than as
        // an exact float.
        EXPECT_NEAR(s.factor, c.factor, 1e-6) << c.name;
        EXPECT_EQ(s.index, c.recordIndex) << c.name;
        if (c.stores) {
            EXPECT_EQ(plug.stores,
                      (Stores{{kGuiScaleIndexParam, c.recordIndex}, {kGuiScalePercentParam, c.storedPercent}}))
                << c.name;
            EXPECT_EQ(plug.saves, 1) << c.name;
            ExpectSaved(c.recordIndex, c.storedPercent, c.name);
        } else {
            EXPECT_TRUE(plug.stores.empty()) << c.name;
            EXPECT_EQ(plug.saves, 0) << c.name;
            EXPECT_EQ(SettingsText(), before) << c.name;
        }
        // Unlike a drag, a percentage sets the window to the record's rounded-up size.
        EXPECT_EQ(Size(g.mWidth, g.mHeight), Size(s.windowWidth, s.windowHeight)) << c.name;
        EXPECT_EQ(plug.relayouts, 1) << c.name;
        EXPECT_EQ(plug.hostFrames, (std::vector<Size>{{s.windowWidth, s.windowHeight}})) << c.name;
    }
}

// The smaller ratio to 964 x 591 wins and the other side follows; only the
// editor's own window is resized (the window procedure asks the host).
TEST_F(GUIScaleOps, CornerDragsKeepTheAspectAndStoreLandingsOnPresetsAs100) {
    // 1300 x 1000 gives 1300/964 = 1.349 against 1000/591 = 1.692, so the width wins; the height
    // becomes 591 x 1.349 = 796.97, truncated to 796, and is stored as 134.
    struct Case {
        const char* name;
        int startPercent;
        int w, h;
        float factor;
        int window_w, window_h;
        int recordIndex;
        bool stores;
        int storedPercent;
    } const cases[] = {
        {"below the range", 100, 400, 400, 0.5f, 482, 295, -2, true, 100},
        {"onto preset 150 %", 100, 1446, 1000, 1.5f, 1446, 886, 2, true, 100},
        {"manual, width limits", 100, 1300, 1000, 1300.0f / 964.0f, 1300, 796, 1, true, 134},
        {"manual, height limits", 100, 2000, 700, 700.0f / 591.0f, 1141, 700, 0, true, 118},
        {"the stored percentage", 134, 1300, 1000, 1300.0f / 964.0f, 1300, 796, 1, false, 134},
        {"above the range", 100, 5000, 5000, 4.0f, 3856, 2364, 8, true, 100},
    };
    for (const Case& c : cases) {
        plug.Start(0, c.startPercent);
        // Back to the design size, so every drag differs from the current size; a drag to the
        // current size would do nothing.
        g.Resize(kDesignWidth, kDesignHeight);
        const std::string before = SettingsText();
        plug.stores.clear();
        plug.saves = plug.relayouts = 0;
        g.ownResizes.clear();

        // 2000 x 700 gives 700/591 = 1.184 against 2.07, so the height wins and the width is 964 x
        // 1.184 = 1141.8, truncated to 1141.
        ResizeDragGUIScale(plug, c.w, c.h);

        const GUIScale_t& s = *GetGUIScale();
        EXPECT_FLOAT_EQ(s.factor, c.factor) << c.name;
        EXPECT_EQ(s.index, c.recordIndex) << c.name;
        // The editor's own window takes the truncated size, for example 482 x 295 below the range
        // (591 x 0.5 = 295.5).
        EXPECT_EQ(g.ownResizes, (std::vector<Size>{{c.window_w, c.window_h}})) << c.name;
        EXPECT_EQ(Size(g.mLogicalWidth, g.mLogicalHeight), Size(c.window_w, c.window_h)) << c.name;
        EXPECT_FLOAT_EQ(g.mGuiScale, c.factor) << c.name;
        if (c.stores) {
            EXPECT_EQ(plug.stores,
                      (Stores{{kGuiScaleIndexParam, c.recordIndex}, {kGuiScalePercentParam, c.storedPercent}}))
                << c.name;
            ExpectSaved(c.recordIndex, c.storedPercent, c.name);
        } else {
            EXPECT_TRUE(plug.stores.empty()) << c.name;
            // A start of 134 already matches, so nothing is stored even though the record's index
            // changes from the stored 0 to 1.
            EXPECT_EQ(SettingsText(), before) << c.name;
        }
        EXPECT_EQ(plug.relayouts, 1) << c.name;
        // A drag never asks the host to resize its frame.
        EXPECT_TRUE(plug.hostFrames.empty()) << c.name;
    }
    // The record's window is the rounded-up size, the dragged window the
    // truncated one: at 1446 x 1000 they differ by a row, by design.
    ResizeDragGUIScale(plug, 1446, 1000);
    // 591 x 1.5 = 886.5: the record rounds it up to 887, the window truncates it to 886.
    EXPECT_EQ(Size(GetGUIScale()->windowWidth, GetGUIScale()->windowHeight), Size(1446, 887));
    EXPECT_EQ(Size(g.mWidth, g.mHeight), Size(1446, 886));
}

TEST_F(GUIScaleOps, NothingHappensWithoutAGraphicsObjectOrForTheCurrentSize) {
    // Every operation must return early here: no stores, saves, relayouts or frame resizes.
    FakePlug none(nullptr);
    none.Start(0, 100);
    const std::string before = SettingsText();
    SetGUIScaleIndex(none, 7);
    SetGUIScalePercent(none, 250);
    ResizeDragGUIScale(none, 2000, 2000);
    EXPECT_TRUE(none.stores.empty());
    EXPECT_EQ(none.saves + none.relayouts, 0);
    EXPECT_TRUE(none.hostFrames.empty());
    EXPECT_EQ(SettingsText(), before);
    // Still the 1.0 that SetUp left, so the record was not touched either.
    EXPECT_FLOAT_EQ(GetGUIScale()->factor, 1.0f);

    // A drag to the current logical size is a no-op, without a relayout or a resize.
    ResizeDragGUIScale(plug, g.mLogicalWidth, g.mLogicalHeight);
    EXPECT_TRUE(plug.stores.empty());
    EXPECT_EQ(plug.relayouts, 0);
    EXPECT_TRUE(g.ownResizes.empty());
}

// ---- MeasureTextRows with a fake renderer ----

// Measures a fixed box and paints a band of rows instead of glyphs, so the
// row scan alone decides the result.
class BandGraphics : public gfxkit::KitGraphics {
public:
    // The bitmap starts opaque black, so only the painted band is lit.
    BandGraphics() : KitGraphics(200, 200) { GetDrawBitmap()->Clear(0xFF000000); }
    // Returned by every measure call, whatever the text or font.
    IRECT measured{0, 0, 20, 15};
    // A rowFrom below 0 paints nothing, since the loop in DrawIText requires y >= 0.
    int rowFrom = -1, rowTo = -1, colFrom = 0, colTo = 0;
    IColor ink{255, 255, 255, 255};
    std::vector<IRECT> drawBoxes;
    std::vector<IColor> drawColors;

    bool MeasureIText(IText*, const char*, IRECT* r) override {
        *r = measured;
        return true;
    }
    // Ignores the text and the box: it records them, then paints ink into rows rowFrom..rowTo and
    // columns colFrom..colTo, both ends included.
    bool DrawIText(IText* t, const char*, IRECT* r) override {
        drawBoxes.push_back(*r);
        drawColors.push_back(t->mColor);
        for (int y = rowFrom; y >= 0 && y <= rowTo; ++y)
            for (int x = colFrom; x <= colTo; ++x) GetDrawBitmap()->PutPixel(x, y, ink.Pixel());
        return true;
    }
};

TEST(GUIScaleMeasure, TheLitBandGivesTopAndHeight) {
    // The measured box is 20 wide: columns 0..29 are scanned.
    struct Case {
        const char* name;
        int rowFrom, rowTo, colFrom, colTo;
        IColor ink;
        int top, height;
    } const cases[] = {
        {"band 3..12", 3, 12, 5, 10, IColor(255, 255, 255, 255), 3, 10},
        {"band from row 0", 0, 4, 5, 10, IColor(255, 255, 255, 255), 0, 5},
        {"band past row 99", 95, 120, 5, 10, IColor(255, 255, 255, 255), 95, -1},
        {"band ending at row 99", 90, 99, 5, 10, IColor(255, 255, 255, 255), 90, -1},
        {"no ink", -1, -1, 0, 0, IColor(255, 255, 255, 255), -1, -1},
        {"average 81 is lit", 3, 12, 5, 10, IColor(255, 81, 81, 81), 3, 10},
        {"average 80 is not", 3, 12, 5, 10, IColor(255, 80, 80, 82), -1, -1},
        {"blue alone", 3, 12, 5, 10, IColor(255, 0, 0, 243), 3, 10},
        {"the last scanned column", 3, 12, 29, 29, IColor(255, 255, 255, 255), 3, 10},
        {"beyond the scanned columns", 3, 12, 30, 40, IColor(255, 255, 255, 255), -1, -1},
    };
    for (const Case& c : cases) {
        BandGraphics g;
        g.rowFrom = c.rowFrom;
        g.rowTo = c.rowTo;
        g.colFrom = c.colFrom;
        g.colTo = c.colTo;
        g.ink = c.ink;
        // Given in black; the measurement draws it in white, as the next test shows.
        IText t("Oxanium Bold", 14, IColor(255, 0, 0, 0));
        // Both start at 7 so each case proves both outputs are written.
        int height = 7, top = 7;
        EXPECT_EQ(MeasureTextRows(&g, &t, "Sample", &height, &top), c.top) << c.name;
        EXPECT_EQ(top, c.top) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

// The black box covers (0, m.top) with width w + 11 and down to m.bottom +
// 10; the text goes in white into (0, m.top, w + 10, m.bottom + 10). Rows
// above m.top keep what was there, and the scan sees them.
TEST(GUIScaleMeasure, TheBlackBoxAndTheTextBoxFollowTheMeasuredBox) {
    BandGraphics g;
    // White this time, so rows left above the black box read as ink.
    g.GetDrawBitmap()->Clear(0xFFFFFFFF);
    g.measured = IRECT(0, 4, 20, 15);
    IText t("Oxanium Bold", 14, IColor(255, 0, 0, 0));
    int height = 0, top = 0;
    MeasureTextRows(&g, &t, "Sample", &height, &top);
    // The text box is (0, 4, 20 + 10, 15 + 10), drawn once.
    EXPECT_EQ(g.drawBoxes, (std::vector<IRECT>{IRECT(0, 4, 30, 25)}));
    EXPECT_EQ(g.drawColors, (std::vector<IColor>{IColor(255, 255, 255, 255)}));
    // The colour is changed on the caller's IText itself and stays white afterwards.
    EXPECT_EQ(t.mColor, IColor(255, 255, 255, 255));
    const LICE_SysBitmap& b = *g.GetDrawBitmap();
    struct Probe {
        int x, y;
        LICE_pixel pixel;
    } const probes[] = {
        {0, 4, 0xFF000000}, {30, 25, 0xFF000000}, {31, 4, 0xFFFFFFFF}, {0, 26, 0xFFFFFFFF}, {0, 3, 0xFFFFFFFF},
    };
    // (30, 25) is still black, so the black box reaches one past the text box's right edge; (31,
    // 4), (0, 26) and (0, 3) keep the white.
    for (const Probe& p : probes)
        EXPECT_EQ(gfxkit::Hex(b.GetPixel(p.x, p.y)), gfxkit::Hex(p.pixel)) << p.x << "," << p.y;
    // The white rows 0..3 above the box are the only ink, since BandGraphics paints no band here:
    // top 0, height 4.
    EXPECT_EQ(top, 0);
    EXPECT_EQ(height, 4);

    // An empty text is not drawn.
    MeasureTextRows(&g, &t, "", &height, &top);
    // Still one box: an empty text is never passed to DrawIText.
    EXPECT_EQ(g.drawBoxes.size(), 1u);
}

// ---- Calibration with the real faces ----

struct MeasuredSample {
    // Each sample ties a label to the record's font size, measured height and measured top, as
    // member pointers into GUIScale_t.
    const char* name;
    int32_t GUIScale_t::*size;
    int32_t GUIScale_t::*height;
    int32_t GUIScale_t::*top;
};
// One entry per measured text; the first two both use the caption size, with tall and short
// letters.
const MeasuredSample kMeasured[] = {
    {"caption TIyg", &GUIScale_t::captionFontSize, &GUIScale_t::captionHeight, &GUIScale_t::captionTop},
    {"caption oooo", &GUIScale_t::captionFontSize, &GUIScale_t::captionXHeight, &GUIScale_t::captionXTop},
    {"value TIT", &GUIScale_t::valueFontSize, &GUIScale_t::valueHeight, &GUIScale_t::valueTop},
    {"MENU", &GUIScale_t::menuFontSize, &GUIScale_t::menuHeight, &GUIScale_t::menuTop},
    {"PANIC", &GUIScale_t::panicFontSize, &GUIScale_t::panicHeight, &GUIScale_t::panicTop},
    {"KEY SELECT", &GUIScale_t::boldFontSize, &GUIScale_t::boldHeight, &GUIScale_t::boldTop},
    {"Chord", &GUIScale_t::chordFontSize, &GUIScale_t::chordHeight, &GUIScale_t::chordTop},
    {"OK", &GUIScale_t::buttonFontSize, &GUIScale_t::buttonHeight, &GUIScale_t::buttonTop},
    {"small oooo", &GUIScale_t::smallFontSize, &GUIScale_t::smallHeight, &GUIScale_t::smallTop},
    {"title CIND", &GUIScale_t::titleFontSize, &GUIScale_t::titleHeight, &GUIScale_t::titleTop},
};

TEST(GUIScaleCalibration, RealFacesGiveInkThatGrowsWithTheSize) {
    gfxkit::KitGraphics g(kDesignWidth, kDesignHeight);
    g.InstallEditorFonts();
    // Stops the test before any measuring if one of the editor's faces failed to install.
    for (const EditorFont& f : kEditorFonts) ASSERT_TRUE(g.IsFontInstalled(f.name)) << f.name;
    CreateGUIScale(nullptr);
    const float factors[] = {0.5f, 1.0f, 2.0f, 3.0f, 4.0f};
    std::vector<GUIScale_t> records;
    for (float x : factors) {
        *GetGUIScale() = GUIScale_t{};
        SetGUIScale(&g, x, false);
        // Copied by value, since the next SetGUIScale overwrites the same record.
        records.push_back(*GetGUIScale());
    }
    // The fonts are removed before the checks; the copied records hold everything measured.
    g.RemoveEditorFonts();

    for (size_t i = 0; i < records.size(); ++i) {
        const GUIScale_t& s = records[i];
        for (const MeasuredSample& m : kMeasured) {
            // No measured text may start above the scanned area.
            EXPECT_GE(s.*m.top, 0) << m.name << " at " << factors[i];
            // With the editor's faces even the title at 400 % ends above row 99,
            // so no control meets the -1 of ink that runs past the scan.
            EXPECT_GT(s.*m.height, 0) << m.name << " at " << factors[i];
            EXPECT_LT(s.*m.top + s.*m.height, 100) << m.name << " at " << factors[i];
            // Growth is only compared against a previous height that was positive.
            if (i > 0 && records[i - 1].*m.height > 0) {
                EXPECT_GT(s.*m.height, records[i - 1].*m.height) << m.name << " at " << factors[i];
            }
        }
        // "oooo" has no ascenders or descenders: it starts lower and is shorter.
        EXPECT_GT(s.captionXTop, s.captionTop) << factors[i];
        EXPECT_LT(s.captionXHeight, s.captionHeight) << factors[i];
    }
}

}  // namespace
