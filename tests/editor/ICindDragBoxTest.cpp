// Parameter boxes: the value box's drag rule and callbacks, its colours,
// the store mark's letters, and the parameter box's layout, arrows and
// mouse routing.
#include "editor/ICindDragBox.h"
#include "editor/ICindLabel.h"

#include "editor/IGraphics.h"
#include "tests/editor/CindTestKit.h"
#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using cindtest::kStale;
using cindtest::Model;
using cindtest::Px;
using cindtest::RecordingGraphics;
using cindtest::Slot;

// The box's callbacks on the model; a click logs "click PARAM".
void Bind(Model& m, ICindDragBox& b) {
    // The value box's set, get and text callbacks come from the model. A click logs "click PARAM",
    // and the menu callback logs through the model under "menu", as "menu 30 20" in the press test
    // shows.
    b.mSet = m.Set();
    b.mGet = m.Get();
    b.mTextFunc = m.Text();
    b.mClick = [&m](IRECT*, int p) { m.calls.push_back("click " + std::to_string(p)); };
    b.mMenu = m.Click("menu");
}

// Fixture for the drag boxes. TearDown restores the look because several tests change skin flags
// and radii, and those settings would otherwise carry into later tests.
class DragBoxTest : public ::testing::Test {
protected:
    RecordingGraphics g{240, 120};
    Model m;
    void SetUp() override { cindtest::SetUpLook(g, 1.0f); }
    void TearDown() override { cindtest::SetUpLook(g, 1.0f); }

    // The value box is returned by value and spans 20..60 by 20..36. Slot 105 is the panel that
    // greyed colours are mixed toward in the colour test.
    ICindDragBox Box(int param = 30) {
        ICindDragBox b(&g, param, 1, 0, 105, kPageAlways, kAllModes);
        Bind(m, b);
        b.mDrawRect = b.mTargetRect = IRECT(20, 20, 60, 36);
        return b;
    }
};

// Drag amounts at f = 1 with 16 values: one step per 1.5 .. 1.9 raw units
// upward; truncation toward zero makes the first downward step come late.
TEST_F(DragBoxTest, DragStepsByTheScaledSquareRootRule) {
    struct Case {
        const char* name;
        float f;
        int count, dy, delta;
    } cases[] = {
        {"no travel", 1.0f, 16, 0, 0},         {"25 up", 1.0f, 16, 25, 1},
        {"raw 0.5 up", 1.0f, 16, 9, 1},        {"raw 0.45 up", 1.0f, 16, 8, 0},
        {"raw -1.4 down", 1.0f, 16, -25, 0},   {"raw -1.5 down", 1.0f, 16, -27, -1},
        {"half scale 25 up", 0.5f, 16, 25, 3}, {"128 values 100 up", 1.0f, 128, 100, 16},
    };
    // Positive dy means upward here. The box itself receives screen motion, where an upward drag
    // of 25 arrives as dY −25, as the press test shows.
    for (const Case& c : cases) EXPECT_EQ(DragValueDelta(c.count, c.f, c.dy), c.delta) << c.name;
}

// Value 10 with tag 1, traced through each event. The press logs a click. The first drag (25 up)
// gives +1, so 11 is set. One more pixel is still +1, so nothing is set. Another 24 makes 50 up in
// total, which gives +3, so 13 is set against the value at press. A drag without modifiers does
// nothing. The release logs a click. The wheel at −3 sets 10, the wheel at 0 does nothing, and a
// right press opens the menu.
TEST_F(DragBoxTest, PressDragReleaseAndWheelReachTheCallbacks) {
    IMouseMod left(true, false), right(false, true);
    m.values[30] = 10;
    ICindDragBox b = Box();
    b.mTag = 1;
    b.OnMouseDown(30, 100, &left);
    EXPECT_TRUE(b.IsDirty());
    b.OnMouseDrag(30, 75, 0, -25, &left);  // +1
    b.OnMouseDrag(30, 74, 0, -1, &left);   // still +1: no call
    b.OnMouseDrag(30, 50, 0, -24, &left);  // +3 (raw 2.8)
    b.OnMouseDrag(30, 40, 0, -10, nullptr);
    b.OnMouseUp(30, 50, &left);
    b.OnMouseWheel(30, 50, &left, -3);
    b.OnMouseWheel(30, 50, &left, 0);
    b.OnMouseDown(30, 50, &right);
    EXPECT_EQ(m.calls, (std::vector<std::string>{"click 30", "set 30 1 11", "click 30", "set 30 1 13", "click 30",
                                                 "set 30 1 10", "menu 30 20"}));
    EXPECT_EQ(m.values[30], 10);
}

// Even with mHoverWhenGreyed set, a greyed box makes no callback for press, drag, wheel or hover,
// and mHover stays false.
TEST_F(DragBoxTest, AGreyedBoxIgnoresPressDragWheelAndHover) {
    IMouseMod left(true, false);
    ICindDragBox b = Box();
    b.mGreyed = true;
    EXPECT_TRUE(b.mHoverWhenGreyed);
    b.OnMouseDown(30, 100, &left);
    b.OnMouseDrag(30, 0, 0, -100, &left);
    b.OnMouseWheel(30, 0, &left, 2);
    b.OnMouseOver(30, 0, &left);
    EXPECT_TRUE(m.calls.empty());
    EXPECT_FALSE(b.mHover);
}

// The parameter box marks an embedded value box for it, so an embedded box's own press, release,
// over and out events leave it clean.
TEST_F(DragBoxTest, AnEmbeddedBoxNeverMarksItselfDirty) {
    IMouseMod left(true, false);
    ICindDragBox b = Box();
    b.mEmbedded = true;
    b.OnMouseDown(30, 30, &left);
    b.OnMouseUp(30, 30, &left);
    b.OnMouseOver(30, 30, &left);
    b.OnMouseOut();
    EXPECT_FALSE(b.IsDirty());
}

// Pixel (20, 28) lies on the left border and (22, 22) in the fill. The border, fill and text slots
// used are: normal 1, 3, 6; default text 5; hover 2, 4, 7; greyed the normal colours mixed halfway
// toward slot 105; highlighted border 10. Skin flag 4 swaps fill and text.
TEST_F(DragBoxTest, ColoursFollowHoverDefaultGreyAndHighlight) {
    const IColor back = gfxkit::ProbeColor(105);
    struct Case {
        const char* name;
        bool hover, isDefault, greyed, highlighted, swap;
        IColor border, fill, text;
    } cases[] = {
        {"normal", false, false, false, false, false, gfxkit::ProbeColor(1), gfxkit::ProbeColor(3),
         gfxkit::ProbeColor(6)},
        {"default", false, true, false, false, false, gfxkit::ProbeColor(1), gfxkit::ProbeColor(3),
         gfxkit::ProbeColor(5)},
        {"hover", true, true, false, false, false, gfxkit::ProbeColor(2), gfxkit::ProbeColor(4), gfxkit::ProbeColor(7)},
        {"greyed", false, false, true, false, false, IGraphics::Mix(gfxkit::ProbeColor(1), back, 0.5f),
         IGraphics::Mix(gfxkit::ProbeColor(3), back, 0.5f), IGraphics::Mix(gfxkit::ProbeColor(6), back, 0.5f)},
        {"highlighted", false, false, false, true, false, gfxkit::ProbeColor(10), gfxkit::ProbeColor(3),
         gfxkit::ProbeColor(6)},
        {"highlighted swapped", false, false, false, true, true, gfxkit::ProbeColor(10), gfxkit::ProbeColor(6),
         gfxkit::ProbeColor(3)},
    };
    for (const Case& c : cases) {
        GetSkin()->flags[4] = c.swap ? 1 : 0;
        m.isDefault = c.isDefault;
        ICindDragBox b = Box();
        b.mHover = c.hover;
        b.mGreyed = c.greyed;
        b.mHighlighted = c.highlighted;
        gfxkit::TextLog log;
        b.Draw(&g);
        EXPECT_EQ(Px(g, 20, 28), c.border.Pixel()) << c.name;
        EXPECT_EQ(Px(g, 22, 22), c.fill.Pixel()) << c.name;
        // Exactly one text record is expected, in the value font face at the scale's
        // valueFontSize.
        ASSERT_EQ(log.records.size(), 1u) << c.name;
        EXPECT_EQ(log.records[0].color, c.text) << c.name;
        EXPECT_EQ(log.records[0].face, "Oxanium SemiBold") << c.name;
        EXPECT_EQ(log.records[0].size, GetGUIScale()->valueFontSize) << c.name;
    }
    // With empty model text the box makes no text call at all.
    m.text.clear();
    ICindDragBox b = Box();
    gfxkit::TextLog log;
    b.Draw(&g);
    EXPECT_TRUE(log.records.empty()) << "an empty value text draws nothing";
}

// ---- Store mark ----

TEST_F(DragBoxTest, StoreMarkLettersAndColours) {
    // Bit 0 is the letter's left column: row 4 of 'P' lights only the stem.
    EXPECT_EQ(ICindDragBoxMark::LetterRow('P', 1, 0), 0b01111u);
    EXPECT_EQ(ICindDragBoxMark::LetterRow('P', 1, 1), 0b10001u);
    EXPECT_EQ(ICindDragBoxMark::LetterRow('P', 1, 3), 0b01111u);
    EXPECT_EQ(ICindDragBoxMark::LetterRow('P', 1, 4), 0b00001u);

    GetSkin()->flags[1] = 0;
    struct Case {
        int code;
        int backSlot;  // -1: no mark drawn
        char letter;
    } cases[] = {{1, 30, 'P'}, {2, 31, 'B'}, {3, 30, 'B'}, {4, 30, 'C'}, {6, 31, 'G'}, {5, -1, 0}, {0, -1, 0}};
    for (const Case& c : cases) {
        // Clearing to kStale lets a mark that draws nothing be told apart from one that draws.
        g.GetDrawBitmap()->Clear(kStale);
        ICindDragBoxMark mark(&g, c.code, kPageAlways, kAllModes, 0);
        mark.mDrawRect = IRECT(40, 40, 48, 48);  // markSize 9 at f = 1
        mark.Draw(&g);
        EXPECT_EQ(ICindDragBoxMark::LetterOf(c.code), c.letter) << c.code;
        if (c.backSlot < 0) {
            EXPECT_EQ(Px(g, 44, 44), kStale) << c.code;
            continue;
        }
        // Column 48 is the mark's right edge and shows its back colour. Column 42, two in from the
        // left, is the stem, and column 41 beside it is still background.
        EXPECT_EQ(Px(g, 48, 44), Slot(c.backSlot)) << c.code;
        // Band 2: 5 x 7 letters from (2, 1); every letter has its left stem
        // lit halfway down, in the panel colour (slot 104 for 0).
        EXPECT_EQ(Px(g, 42, 44), Slot(104)) << c.code;
        EXPECT_EQ(Px(g, 41, 44), Slot(c.backSlot)) << c.code;
    }
}

// With skin flag 1 set, the unhighlighted mark draws the panel slot passed in (40) at its edge.
// Highlighted, it shows code 1's back slot 30.
TEST_F(DragBoxTest, HiddenStoreMarksShowOnlyWhileHighlighted) {
    GetSkin()->flags[1] = 1;
    ICindDragBoxMark mark(&g, 1, kPageAlways, kAllModes, 40);
    mark.mDrawRect = IRECT(40, 40, 48, 48);
    mark.Draw(&g);
    EXPECT_EQ(Px(g, 48, 44), Slot(40));
    mark.mHighlight = true;
    mark.Draw(&g);
    EXPECT_EQ(Px(g, 48, 44), Slot(30));
}

// ---- Parameter box ----

class ParamBoxTest : public DragBoxTest {
protected:
    // Skin flag 3 selects the new style. The box is built with caption "Gate" over 10..90 by
    // 10..50, and its inner value box is bound to the model before layout.
    std::unique_ptr<ICindDragBoxBt> Bt(int arrowMode, bool newStyle) {
        GetSkin()->flags[3] = newStyle ? 1 : 0;
        auto bt = std::make_unique<ICindDragBoxBt>(&g, 30, 1, 0, arrowMode, "Gate", kPageAlways, kAllModes, 105, 1,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
        Bind(m, *bt->ValueBox());
        bt->mDrawRect = bt->mTargetRect = IRECT(10, 10, 90, 50);
        bt->OnResize();
        return bt;
    }
};

// The value box fills the bottom h rows, 50 − h + 1..50. With old-style arrows it is narrowed by
// an arrow plus a one-pixel gap on each side. In the new style it spans the full width while the
// arrow zones remain. The store mark sits in the right corner above the value box, and the caption
// fills the band above that.
TEST_F(ParamBoxTest, LayoutPlacesValueBoxArrowsMarkAndCaption) {
    const GUIScale_t& s = *GetGUIScale();
    const int h = s.boxHeight, a = s.arrowWidth, w = s.lineWidth, mk = s.markSize;
    struct Case {
        const char* name;
        int arrowMode;
        bool newStyle;
        IRECT box, left;
    } cases[] = {
        {"arrows", 0, false, IRECT(10 + 1 + a, 50 - h + 1, 90 - 1 - a, 50), IRECT(10, 50 - h + 1, 10 + a - 1, 50)},
        {"no arrows", 1, false, IRECT(10, 50 - h + 1, 90, 50), IRECT()},
        {"new style", 0, true, IRECT(10, 50 - h + 1, 90, 50), IRECT(10, 50 - h + 1, 10 + a - 1, 50)},
    };
    for (const Case& c : cases) {
        auto bt = Bt(c.arrowMode, c.newStyle);
        EXPECT_EQ(bt->ValueBox()->mDrawRect, c.box) << c.name;
        EXPECT_EQ(bt->ValueBox()->mTargetRect, c.box) << c.name;
        EXPECT_EQ(bt->mLeftArrow, c.left) << c.name;
        // M is the store mark's bottom edge: 2w and the box height above the bottom.
        const int M = 50 - 2 * w - h;
        EXPECT_EQ(bt->StoreMark()->mDrawRect, IRECT(90 - mk + 1, M - mk + 1, 90, M)) << c.name;
        EXPECT_EQ(bt->Caption()->mDrawRect,
                  IRECT(10, 50 - w - s.captionHeight - s.captionTop - h + 1, 90, 50 - h - w + 1))
            << c.name;
        EXPECT_STREQ(bt->Caption()->GetText(), "Gate") << c.name;
        EXPECT_TRUE(bt->ValueBox()->mEmbedded) << c.name;
    }
}

// The model holds 5. A press on the left arrow at x 10 sets 4 with extra −1, and the right arrow
// at 90 sets 6. One pixel inside the arrow reaches the value box as a click. The row just above
// the value box, the caption, does nothing. Without arrows the left edge belongs to the value box.
TEST_F(ParamBoxTest, PressesStepAtTheArrowsAndReachTheValueBoxInside) {
    const GUIScale_t& s = *GetGUIScale();
    const int a = s.arrowWidth, y = 50 - s.boxHeight + 2;
    IMouseMod left(true, false);
    struct Case {
        const char* name;
        int arrowMode, x, y;
        std::vector<std::string> calls;
    } cases[] = {
        {"left arrow", 0, 10, y, {"set 30 -1 4"}},        {"right arrow", 0, 90, y, {"set 30 -1 6"}},
        {"inside", 0, 10 + a, y, {"click 30"}},           {"caption", 0, 50, 50 - s.boxHeight, {}},
        {"no arrows, left edge", 1, 10, y, {"click 30"}},
    };
    for (const Case& c : cases) {
        m.calls.clear();
        m.values[30] = 5;
        auto bt = Bt(c.arrowMode, false);
        bt->OnMouseDown(c.x, c.y, &left);
        EXPECT_EQ(m.calls, c.calls) << c.name;
    }
    // Arrows of a greyed box do nothing, as its value box does.
    m.calls.clear();
    auto bt = Bt(0, false);
    // SetGreyed greys the caption and the store mark while the parameter box's own mGreyed stays
    // false. Its arrows and value box still ignore presses.
    bt->SetGreyed(true);
    bt->OnMouseDown(10, y, &left);
    bt->OnMouseDown(50, y, &left);
    EXPECT_TRUE(m.calls.empty());
    EXPECT_TRUE(bt->Caption()->mGreyed && bt->StoreMark()->mGreyed && !bt->mGreyed);
}

// A drag counts only after a press inside the value box. Once started, it follows the pointer
// anywhere: 50 pixels up moves 0 to 3. Release ends it. The wheel acts only over the value box.
TEST_F(ParamBoxTest, ADragThatStartsInsideFollowsTheMouseAnywhere) {
    const GUIScale_t& s = *GetGUIScale();
    const int y = 50 - s.boxHeight + 2;
    IMouseMod left(true, false);
    m.values[30] = 0;
    auto bt = Bt(0, false);
    bt->OnMouseDrag(10, 0, 0, 0, &left);  // outside before any drag: ignored
    EXPECT_FALSE(bt->mDragInProgress);
    bt->OnMouseDown(50, y, &left);
    bt->OnMouseDrag(50, y, 0, 0, &left);
    bt->OnMouseDrag(200, y - 50, 150, -50, &left);  // far outside, still the box's
    EXPECT_EQ(m.values[30], 3);
    bt->OnMouseUp(200, y - 50, &left);
    EXPECT_FALSE(bt->mDragInProgress);
    bt->OnMouseWheel(200, y, &left, 1);
    EXPECT_EQ(m.values[30], 3) << "the wheel outside the zone does nothing";
    bt->OnMouseWheel(50, y, &left, 1);
    EXPECT_EQ(m.values[30], 4);
}

// Hover over the value box row sets hover on the box and on its value box, and lights the caption
// and the mark. Mouse-out clears all four, and SetHighlighted passes down to the value box.
TEST_F(ParamBoxTest, HoverHighlightsCaptionAndMark) {
    auto bt = Bt(0, false);
    bt->OnMouseOver(50, 45, nullptr);
    EXPECT_TRUE(bt->mHover && bt->ValueBox()->mHover && bt->Caption()->mHighlight && bt->StoreMark()->mHighlight);
    EXPECT_TRUE(bt->IsDirty());
    bt->OnMouseOut();
    EXPECT_FALSE(bt->mHover || bt->ValueBox()->mHover || bt->Caption()->mHighlight || bt->StoreMark()->mHighlight);
    bt->SetHighlighted(true);
    EXPECT_TRUE(bt->mHighlighted && bt->ValueBox()->mHighlighted);
}

// A caption long enough to reach the store mark's corner: a mark the skin
// hides leaves the caption's ink there; a highlighted mark covers it.
TEST_F(ParamBoxTest, AHiddenMarkLeavesACaptionThatReachesItsCornerWhole) {
    // With skin flag 1 hiding marks, the long caption's ink is counted inside the mark's inclusive
    // rectangle as any pixel that is not panel slot 105. After hover the shown mark's back, slot
    // 30, covers that corner.
    GetSkin()->flags[1] = 1;
    auto bt = std::make_unique<ICindDragBoxBt>(&g, 30, 1, 0, 0, "WWWWWWWWWWWWWWWW", kPageAlways, kAllModes, 105, 1,
                                               nullptr, nullptr, nullptr, nullptr, nullptr);
    Bind(m, *bt->ValueBox());
    bt->mDrawRect = bt->mTargetRect = IRECT(10, 10, 90, 50);
    bt->OnResize();
    const IRECT mark = bt->StoreMark()->mDrawRect;
    const auto inkInMark = [&] {
        int ink = 0;
        for (int y = mark.T; y <= mark.B; ++y)
            for (int x = mark.L; x <= mark.R; ++x) ink += Px(g, x, y) != Slot(105);
        return ink;
    };
    bt->Draw(&g);
    EXPECT_GT(inkInMark(), 0) << "the caption's letters in the corner";
    bt->OnMouseOver(50, 45, nullptr);
    bt->Draw(&g);
    EXPECT_EQ(Px(g, mark.R, (mark.T + mark.B) / 2), Slot(30)) << "the shown mark over the caption";
}

// With skin flag 2 at 0, arrows are framed: border slot 20 at the left edge, fill 22, and the
// triangle slot 24 at 60 % of the arrow width. The new style draws only a flat triangle, with its
// tip a third of the way in. Arrow mode 1 draws no triangle.
TEST_F(ParamBoxTest, ArrowsAreFramedOrFlat) {
    const GUIScale_t& s = *GetGUIScale();
    const int cy = (50 - s.boxHeight + 1 + 50) / 2;
    GetSkin()->flags[2] = 0;
    auto framed = Bt(0, false);
    framed->Draw(&g);
    EXPECT_EQ(Px(g, 10, cy), Slot(20)) << "arrow border";
    EXPECT_EQ(Px(g, 10 + s.arrowWidth - 2, 50 - s.boxHeight + 2), Slot(22)) << "arrow fill";
    const int xl = 10 + static_cast<int>(0.6f * static_cast<float>(s.arrowWidth - 1));
    EXPECT_EQ(Px(g, xl, cy), Slot(24)) << "arrow triangle";

    // The buffer is cleared between boxes so that pixels left by the previous one cannot satisfy
    // the checks.
    g.GetDrawBitmap()->Clear(kStale);
    auto flat = Bt(0, true);
    flat->Draw(&g);
    const int x0 = 10 + (s.arrowWidth - 1) / 3;
    EXPECT_EQ(Px(g, x0, cy), Slot(24)) << "flat triangle tip";
    EXPECT_NE(Px(g, 10, cy), Slot(20)) << "no arrow frame";

    auto none = Bt(1, false);
    g.GetDrawBitmap()->Clear(kStale);
    none->Draw(&g);
    EXPECT_NE(Px(g, x0, cy), Slot(24));
}

}  // namespace
