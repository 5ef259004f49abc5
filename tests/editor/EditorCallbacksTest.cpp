// The control callbacks that need a whole editor: the block selector's page
// switch with the repaint of its panel at the next tick, and the display's
// DPI change against the stored GUI scale.
#include "editor/GUIScale.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "plugin/ControlCallbacks.h"
#include "tests/editor/kit/EditorKit.h"
#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cindral::BindToPlugin;
using gfxkit::LogControl;
using gfxkit::TestEditor;

// Each case opens a fresh editor, so active pages and draw counts never carry over between cases.
// A full-window background control is attached first, then the log controls left and chain, which
// are registered as the pending controls of areas 0 and 2. In the "each panel" case the mask 0x7E
// clears bits 1 to 6 and both page bits are set, yet only the left panel's control is expected to
// draw.
TEST(EditorWindowCallbacks, BlockPageShowsThePagesAndRepaintsTheirPanelAtTheNextTick) {
    // page holds the bits to set, mask the bits cleared first, repaint is passed straight to the
    // callback, and the last two flags say which log control must draw at the next tick.
    struct Case {
        const char* name;
        int page, mask;
        bool repaint;
        bool leftRepainted, chainRepainted;
    } const cases[] = {
        {"the settings page of the left panel", kPageLeftSettings, 14, true, true, false},
        {"the main page of the left panel", kPageLeftMain, 14, true, true, false},
        {"chain page 2", kPageChain2, 0x70, true, false, true},
        {"a page of each panel: the left one is repainted", kPageLeftMain | kPageChain3, 0x7E, true, true, false},
        {"without repaint", kPageLeftSettings, 14, false, false, false},
        {"no page of either panel", 0, 14, true, false, false},
    };
    for (const Case& c : cases) {
        TestEditor ed;
        std::vector<std::string> log;
        LogControl* left = nullptr;
        LogControl* chain = nullptr;
        ASSERT_TRUE(ed.Open([&](IGraphicsWindow& g) {
            g.AttachControl(new LogControl(&g, "back", IRECT(0, 0, 963, 590), &log, -1, IColor(255, 1, 1, 1)));
            left = new LogControl(&g, "left", IRECT(10, 10, 200, 300), &log);
            chain = new LogControl(&g, "chain", IRECT(600, 10, 900, 300), &log);
            g.AttachControl(left);
            g.AttachControl(chain);
            g.SetPendingAreaControl(0, left);
            g.SetPendingAreaControl(2, chain);
        }));
        // The baseline pages and draw counts are taken after two ticks, so draws caused by opening
        // the window are not counted against the callback.
        ed.window.Tick(2);
        const uint32_t pages = ed.G().mActivePages;
        const int leftDraws = left->draws, chainDraws = chain->draws;

        cindral::BlockPageFunc blockPage = BindToPlugin<cindral::BlockPageCallback>(&ed.Plug());
        blockPage(c.page, c.mask, c.repaint);
        // The expected pages are the recorded ones with the mask's bits cleared and the page's
        // bits then set. For example, mask 14 clears bits 1, 2 and 3. With page 0, as in the last
        // case, only the clearing happens.
        EXPECT_EQ(ed.G().mActivePages, (pages & ~static_cast<uint32_t>(c.mask)) | static_cast<uint32_t>(c.page))
            << c.name;
        // The callback only marks the repaint; the draw itself must wait for the following Tick.
        EXPECT_EQ(left->draws, leftDraws) << c.name << ": nothing is drawn before the tick";
        ed.window.Tick();
        // A panel counts as repainted when its draw count grew over that one tick.
        EXPECT_EQ(left->draws > leftDraws, c.leftRepainted) << c.name;
        EXPECT_EQ(chain->draws > chainDraws, c.chainRepainted) << c.name;
    }
}

// The DPI callback sets the stored percent to dpi * 100 / 96 only while the system scale is
// chosen: 144 gives 150 and 120 gives 125. A result under the smallest scale is raised to 50, so
// 20 dpi, which gives 20, stores 50. A preset or a manual percentage keeps both the stored values
// and the window width.
TEST(EditorScaleCallbacks, DpiChangeFollowsTheDisplayOnlyWhileTheScaleIsTheSystems) {
    struct Case {
        const char* name;
        int index;    // the scale chosen before: -3 the system's, else a preset
        int percent;  // a manual percentage chosen before, 0 none
        int dpi;
        int storedIndex, storedPercent;
        const char* label;  // the GUI scale box's text afterwards
    } const cases[] = {
        {"system, 144 dpi", kScaleIndexSystem, 0, 144, kScaleIndexSystem, 150, "system (150%)"},
        {"system, 120 dpi", kScaleIndexSystem, 0, 120, kScaleIndexSystem, 125, "system (125%)"},
        {"system, 96 dpi", kScaleIndexSystem, 0, 96, kScaleIndexSystem, 100, "system (100%)"},
        {"system, 20 dpi: the smallest scale", kScaleIndexSystem, 0, 20, kScaleIndexSystem, 50, "system (50%)"},
        {"a preset stays", 1, 0, 144, 1, 100, nullptr},
        {"a manual percentage stays", 0, 130, 144, -1, 130, "130% (manual)"},
    };
    for (const Case& c : cases) {
        TestEditor ed;
        ASSERT_TRUE(ed.Open());
        cindral::Cindral& plug = ed.Plug();
        // The user's choice: the scale box (applied at the next tick) or a
        // manual percentage.
        if (c.percent != 0) {
            SetGUIScalePercent(plug.View(), c.percent);
        } else {
            plug.ChangeParam(cindral::kParamGuiScale, c.index, false, cindral::kChangeFromEditor, true);
            ed.window.Tick();
        }
        // Precondition: the scale in effect is the system's exactly when the case chose the system
        // scale and no manual percentage.
        ASSERT_EQ(GetGUIScale()->index == kScaleIndexSystem, c.index == kScaleIndexSystem && c.percent == 0) << c.name;
        // For a manual percentage the index is whatever SetGUIScalePercent stored, read back here,
        // and the DPI change must leave it as it is. That case's storedIndex field is therefore
        // not used.
        const int storedIndex = c.percent != 0 ? plug.View().ReadScaleSetting(kGuiScaleIndexParam) : c.storedIndex;
        // This width is the reference for the cases where the DPI change must not resize the
        // window.
        const int width = ed.G().mWidth;

        // The callback is installed where the window keeps it and is then called as the window
        // itself would call it.
        ed.G().mDpiCallback = BindToPlugin<cindral::OnDpiChanged>(&plug);
        ed.G().mDpiCallback(c.dpi);
        EXPECT_EQ(plug.View().ReadScaleSetting(kGuiScaleIndexParam), storedIndex) << c.name;
        EXPECT_EQ(plug.View().ReadScaleSetting(kGuiScalePercentParam), c.storedPercent) << c.name;
        if (c.index == kScaleIndexSystem && c.percent == 0) {
            EXPECT_EQ(GetGUIScale()->index, kScaleIndexSystem) << c.name;
            // The scale now in effect matches the stored percent: for 144 dpi the factor is 1.5.
            // The window takes that scale's width.
            EXPECT_FLOAT_EQ(GetGUIScale()->factor * 100.0f, static_cast<float>(c.storedPercent)) << c.name;
            EXPECT_EQ(ed.G().mWidth, GetGUIScale()->windowWidth) << c.name;
        } else {
            EXPECT_EQ(ed.G().mWidth, width) << c.name;
        }
        // The preset case has no label, so its text is not checked.
        if (c.label) {
            char text[kValueTextSize] = {};
            CindTextFunc label = BindToPlugin<cindral::ParamTextCallback>(&plug);
            // The scale parameter's text is written into the zeroed buffer of kValueTextSize
            // characters.
            label(cindral::kParamGuiScale, -1, text);
            EXPECT_STREQ(text, c.label) << c.name;
        }
    }
}

// Once the system scale is chosen, each later DPI change rewrites the stored percent: 144, 120,
// 192 and 96 give 150, 125, 200 and 100. The index stays the system's throughout.
TEST(EditorScaleCallbacks, TheSystemScaleFollowsEveryLaterDpiChange) {
    TestEditor ed;
    ASSERT_TRUE(ed.Open());
    cindral::Cindral& plug = ed.Plug();
    plug.ChangeParam(cindral::kParamGuiScale, kScaleIndexSystem, false, cindral::kChangeFromEditor, true);
    ed.window.Tick();
    cindral::DpiChangedFunc dpi = BindToPlugin<cindral::OnDpiChanged>(&plug);
    for (int d : {144, 120, 192, 96}) {
        dpi(d);
        EXPECT_EQ(plug.View().ReadScaleSetting(kGuiScaleIndexParam), kScaleIndexSystem) << d;
        EXPECT_EQ(plug.View().ReadScaleSetting(kGuiScalePercentParam), d * 100 / 96) << d;
        // The trailing newline is part of the search, so the settings text must hold the whole
        // value on its own line, not just a prefix of a longer number.
        EXPECT_NE(ed.SettingsText().find("gui_scale_percent=" + std::to_string(d * 100 / 96) + "\n"), std::string::npos)
            << d;
    }
}

}  // namespace
