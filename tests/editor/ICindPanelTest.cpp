// The window background, the panels (plain, title, corner) and the group
// titles: their colours, the title panel's texts and rules at several
// scales, and the group title letting clicks through.
#include "editor/GUIScale.h"
#include "editor/ICindBlockLabel.h"
#include "editor/ICindPanel.h"
#include "editor/Skins.h"
#include "platform/Lice.h"
#include "tests/editor/kit/KitTest.h"
#include "tests/editor/kit/SkinKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace gfxkit;

namespace {

constexpr int kW = 964, kH = 591;

// Every slot of the skin record holds its probe colour for the test, and
// the scale record is calibrated at the factor; both come back afterwards.
class PanelTest : public ::testing::Test {
protected:
    KitGraphics g{kW, kH};
    Skin_t savedSkin;
    GUIScale_t savedScale;

    void SetUp() override {
        Skin_t* skin = CreateSkin();
        savedSkin = *skin;
        PaintProbeColors(*skin);
        skin->radii[4] = 6.0f;
        GUIScale_t* scale = CreateGUIScale(nullptr);
        savedScale = *scale;
        SetScale(1.0f);
    }
    void TearDown() override {
        *GetSkin() = savedSkin;
        *GetGUIScale() = savedScale;
    }
    void SetScale(float f) {
        SetGUIScale(&g, f, false);
        // The calibration leaves samples in the corner; start from one colour.
        LICE_FillRect(g.GetDrawBitmap(), 0, 0, kW, kH, 0xFF000000, 1.0f, 0);
    }
    int SlotAt(int x, int y) { return ProbeSlotAt(*g.GetDrawBitmap(), x, y); }
    // Adds the control at the rectangle and draws everything once.
    template <class C>
    C* Place(C* c, const IRECT& r) {
        c->mDrawRect = c->mTargetRect = r;
        g.AttachControl(c);
        FullRedraw(g);
        return c;
    }
    // How many pixels of the row, walking from x by step, hold the slot.
    int RunOf(int x, int y, int step, int slot) {
        int n = 0;
        while (x >= 0 && x < kW && SlotAt(x, y) == slot) ++n, x += step;
        return n;
    }
};

TEST_F(PanelTest, TheBackgroundFillsItsWholeRectangleAndNothingMore) {
    Place(new ICindBGPanel(&g), IRECT(10, 20, 300, 200));
    EXPECT_EQ(SlotAt(10, 20), 100);
    EXPECT_EQ(SlotAt(300, 200), 100);
    EXPECT_EQ(SlotAt(155, 110), 100);
    EXPECT_NE(SlotAt(301, 200), 100);
    EXPECT_NE(SlotAt(300, 201), 100);
    EXPECT_NE(SlotAt(9, 20), 100);
}

TEST_F(PanelTest, PanelsFrameTheirOwnColourAndTellItToTheBuilder) {
    struct Case {
        int kind, slot;
        int innerSlot;  // near the bottom-right corner, inside the frame
    } const cases[] = {
        {ICindPanel::kPlain, 103, 103},
        {ICindPanel::kPlain, 109, 109},
        {ICindPanel::kCorner, 105, 8},  // the corner triangle covers it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " slot " << c.slot);
        KitGraphics fresh(kW, kH);
        auto* p = new ICindPanel(&fresh, c.kind, c.slot);
        EXPECT_EQ(p->GetColorSlot(), c.slot);
        EXPECT_EQ(p->mPageMask, 1u);
        EXPECT_EQ(p->mModeMask, 15u);
        p->mDrawRect = p->mTargetRect = IRECT(100, 100, 300, 250);
        fresh.AttachControl(p);
        FullRedraw(fresh);
        auto at = [&](int x, int y) { return ProbeSlotAt(*fresh.GetDrawBitmap(), x, y); };
        EXPECT_EQ(at(200, 100), 101) << "top border";
        EXPECT_EQ(at(100, 175), 101) << "left border";
        EXPECT_EQ(at(100, 100), 100) << "rounded corner shows the background";
        EXPECT_EQ(at(120, 120), c.slot) << "upper left stays the panel's colour";
        EXPECT_EQ(at(290, 240), c.innerSlot);
        // The triangle stays two line widths inside the frame.
        EXPECT_EQ(at(299, 175), c.slot);
        EXPECT_EQ(at(104, 240), c.slot);
    }
}

// The title's texts, faces and colours, and the rules beside it: at f = 1
// the middle ones are 90 pixels long and the outer ones 80, each 5 pixels
// from the title, all growing with the scale.
TEST_F(PanelTest, TheTitlePanelDrawsTitleSubtitleVersionAndScaledRules) {
    for (const float f : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "factor " << f);
        SetScale(f);
        const GUIScale_t& s = *GetGUIScale();
        auto* p = new ICindPanel(&g, ICindPanel::kTitle, 106);
        const IRECT r(0, 0, static_cast<int>(500 * f), static_cast<int>(100 * f));
        TextLog log;
        p->mDrawRect = p->mTargetRect = r;
        p->Draw(&g);
        delete p;

        const DrawTextRecord* title = FindText(log.records, "CINDRAL");
        const DrawTextRecord* sub = FindText(log.records, "arpeggiator / step sequencer");
        const DrawTextRecord* ver = FindText(log.records, "v2.8.8");
        ASSERT_TRUE(title && sub && ver);
        EXPECT_EQ(title->face, std::string("Oxanium Bold"));
        EXPECT_EQ(title->size, static_cast<int>(30 * f));
        EXPECT_EQ(ProbeSlotOf(title->color), 9);
        EXPECT_EQ(title->quality, 3);
        const int t = static_cast<int>(10 * f);
        EXPECT_EQ(title->box, IRECT(2 * static_cast<int>(50 * f), t - s.titleTop, r.R, t + s.titleHeight));
        EXPECT_EQ(sub->face, std::string("Oxanium Medium"));
        EXPECT_EQ(sub->size, static_cast<int>(14 * f));
        EXPECT_EQ(ProbeSlotOf(sub->color), 9);
        EXPECT_EQ(sub->box.T, t + s.titleHeight - 1 + static_cast<int>(6 * f));
        EXPECT_EQ(ProbeSlotOf(ver->color), 8);
        EXPECT_EQ(ver->align, kAlignFar);

        // The title's ink edges, as the centred text lands.
        IText style("Oxanium Bold", static_cast<int>(30 * f), IColor(), kAlignCenter, 3);
        IRECT m;
        ASSERT_TRUE(g.MeasureIText(&style, "CINDRAL", &m));
        const int xl = (title->box.L + title->box.R - (m.R - m.L)) / 2, xr = xl + (m.R - m.L);
        const int s5 = static_cast<int>(5 * f), l90 = static_cast<int>(90 * f), l80 = l90 - static_cast<int>(10 * f);
        const int mid = t + s.titleHeight / 2;
        EXPECT_EQ(RunOf(xl - s5, mid, -1, 9), l90 + 1) << "left middle rule";
        EXPECT_EQ(RunOf(xr + s5, mid, +1, 9), l90 + 1) << "right middle rule";
        EXPECT_EQ(RunOf(xl - s5, t + 1, -1, 9), l80 + 1) << "left top rule";
        EXPECT_EQ(RunOf(xr + s5, t + s.titleHeight - 1, +1, 9), l80 + 1) << "right bottom rule";
        EXPECT_EQ(ver->box, IRECT(xr + s5, sub->box.T, xr + s5 + l90, r.B - 2));
    }
}

TEST_F(PanelTest, GroupTitlesSitBetweenRulesThatStopShortOfTheText) {
    for (const float f : {1.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "factor " << f);
        SetScale(f);
        KitGraphics fresh(kW, kH);
        auto* label = new ICindBlockLabel(&fresh, kPageLeftMain, 3, "ARPEGGIATOR");
        const IRECT r(20, 40, 20 + static_cast<int>(220 * f), 40 + static_cast<int>(18 * f));
        label->mDrawRect = label->mTargetRect = r;
        fresh.AttachControl(label);
        fresh.mActivePages = kPagesAfterBuild;
        TextLog log;
        FullRedraw(fresh);
        auto at = [&](int x, int y) { return ProbeSlotAt(*fresh.GetDrawBitmap(), x, y); };

        const DrawTextRecord* text = FindText(log.records, "ARPEGGIATOR");
        ASSERT_TRUE(text);
        EXPECT_EQ(ProbeSlotOf(text->color), 102);
        EXPECT_EQ(text->size, static_cast<int>(14 * f));
        IText style("Oxanium Medium", static_cast<int>(14 * f), IColor(), kAlignCenter, 3);
        IRECT m;
        ASSERT_TRUE(fresh.MeasureIText(&style, "ARPEGGIATOR", &m));
        const int gap = static_cast<int>((r.R - r.L - (m.R - m.L)) / 2.0f - 5 * f);
        const int y = r.T + (r.B - r.T) / 2;
        EXPECT_EQ(at(r.L, r.T), 104) << "the left panel's colour behind";
        EXPECT_EQ(at(r.L, y), 102);
        EXPECT_EQ(at(r.L + gap, y), 102);
        EXPECT_EQ(at(r.L + gap + 1, y), 104);
        EXPECT_EQ(at(r.R, y), 102);
        EXPECT_EQ(at(r.R - gap, y), 102);
        EXPECT_EQ(at(r.R - gap - 1, y), 104);
    }
}

TEST_F(PanelTest, ClicksOnAGroupTitleReachTheControlBeneath) {
    auto* below = new FillControl(&g, IRECT(0, 0, 200, 100), IColor(255, 1, 2, 3));
    const int belowIdx = g.AttachControl(below);
    auto* label = new ICindBlockLabel(&g, kPageAlways, kAllModes, "GROUP");
    label->mDrawRect = label->mTargetRect = IRECT(10, 10, 190, 30);
    g.AttachControl(label);
    EXPECT_EQ(g.GetMouseControlIdx(50, 20), belowIdx);
    EXPECT_EQ(g.GetMouseControlIdx(500, 20), -1);
}

TEST_F(PanelTest, GroupTitlesKeepAtMost31CharactersAndHiddenOnesDrawNothing) {
    const std::string longTitle(40, 'A');
    ICindBlockLabel label(&g, kPageAlways, kAllModes, longTitle.c_str());
    EXPECT_EQ(std::string(label.GetTitle()), std::string(31, 'A'));

    label.mDrawRect = IRECT(10, 10, 190, 30);
    label.mVisible = false;
    label.Draw(&g);
    EXPECT_NE(SlotAt(100, 20), 104);
}

// A box too narrow for the title and its gaps draws no rules: they would
// run outward over the controls beside it.
TEST_F(PanelTest, ABoxTooNarrowForTheGapsDrawsNoRulesOutsideIt) {
    IText style("Oxanium Medium", 14, IColor(), kAlignCenter, 3);
    IRECT m;
    ASSERT_TRUE(g.MeasureIText(&style, "GROUP", &m));
    const int L = 300, R = L + (m.R - m.L) + 4, T = 40, B = 58;
    Place(new ICindBlockLabel(&g, kPageAlways, kAllModes, "GROUP"), IRECT(L, T, R, B));
    const int y = T + (B - T) / 2;
    for (int x = L - 20; x < L; ++x) EXPECT_NE(SlotAt(x, y), 102) << x;
    for (int x = R + 1; x <= R + 20; ++x) EXPECT_NE(SlotAt(x, y), 102) << x;
}

}  // namespace
