// The block selector: its two buttons and their lights, the page choice
// and what reaches the page callback, the split of its rectangle, the
// buttons' hover latch and their drawing.
#include "editor/ICindBlockSelector.h"
#include "editor/ICindLED.h"

#include "editor/IGraphics.h"
#include "tests/editor/CindTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using cindtest::kStale;
using cindtest::Px;
using cindtest::RecordingGraphics;
using cindtest::Slot;

// These are the arguments of one page callback. The defaulted == lets whole call lists be compared
// at once.
struct PageCall {
    int page, mask;
    bool repaint;
    bool operator==(const PageCall&) const = default;
};

// The fixture is a 400 by 120 surface at factor 1, with a selector whose page callback appends to
// calls.
class BlockSelectorTest : public ::testing::Test {
protected:
    RecordingGraphics g{400, 120};
    std::vector<PageCall> calls;
    std::unique_ptr<ICindBlockSelector> sel;

    void SetUp() override {
        cindtest::SetUpLook(g, 1.0f);
        // The callback captures this and writes into calls. sel is declared after calls, so it is
        // destroyed first and the callback never outlives the vector.
        sel = std::make_unique<ICindBlockSelector>(&g, [this](int page, int mask, bool repaint) {
            calls.push_back({page, mask, repaint});
        });
    }
};

// The build gives the two buttons pages 2 and 4, with lights masked to the same page. The current
// page is set to 2 without selecting a button or calling back, as the first case of the next test
// shows.
TEST_F(BlockSelectorTest, MakesTwoAttachedButtonsWithTheirOwnLights) {
    ASSERT_EQ(g.NControls(), 2) << "the buttons are attached; their lights and the selector are not";
    EXPECT_EQ(g.GetControl(0), sel->mButton1);
    EXPECT_EQ(g.GetControl(1), sel->mButton2);
    EXPECT_EQ(sel->mButton1->mPage, 2);
    EXPECT_EQ(sel->mButton2->mPage, 4);
    EXPECT_EQ(sel->mButton1->mParent, sel.get());
    EXPECT_FALSE(sel->mMouseEnabled) << "clicks belong to the buttons";
    EXPECT_EQ(sel->mCurrentPage, 2);
    for (ICindBlockSelectorButton* b : {sel->mButton1, sel->mButton2}) {
        EXPECT_EQ(b->mLED->mPageMask, static_cast<uint32_t>(b->mPage));
        EXPECT_TRUE(b->mLED->mFramed);
        EXPECT_FALSE(b->mHover || b->mSelected || b->mHoverLatch);
    }
    EXPECT_TRUE(calls.empty());
}

// Pages are bit masks: the first button owns 2 and the second owns 4. Only a page with a bit in 14
// (2, 4 or 8) calls back, and every call passes mask 14. A button is marked dirty only when its
// selected flag changes. So page 8 marks only the second button, since the first was already
// unselected.
TEST_F(BlockSelectorTest, SelectingAPageSetsTheButtonsAndCallsBackOnlyForLeftPanelPages) {
    struct Case {
        int page;
        bool repaint;
        bool sel1, sel2;      // the buttons' selected flags afterwards
        bool dirty1, dirty2;  // marked by this call
        bool called;
    } cases[] = {
        {2, false, true, false, true, false, true},  // the first selection after the build
        {2, true, true, false, false, false, true},  // already shown: no flag changes, still called
        {4, true, false, true, true, true, true},
        {1, true, false, true, false, false, false},  // no left-panel bit: nothing but the current page
        {16, false, false, true, false, false, false},
        {8, true, false, false, false, true, true},  // a page with no button of its own darkens both
        {6, false, true, true, true, true, true},    // both bits: both buttons
    };
    // The cases run in order on one selector, and each case's flags depend on the one before it.
    for (const Case& c : cases) {
        // Cleaning every control first makes the dirty flags show only what this call marked.
        cindtest::CleanAll(g);
        calls.clear();
        sel->SelectBlockPage(c.page, c.repaint);
        const std::string at = "page " + std::to_string(c.page);
        EXPECT_EQ(sel->mButton1->mSelected, c.sel1) << at;
        EXPECT_EQ(sel->mButton2->mSelected, c.sel2) << at;
        EXPECT_EQ(sel->mButton1->IsDirty(), c.dirty1) << at;
        EXPECT_EQ(sel->mButton2->IsDirty(), c.dirty2) << at;
        EXPECT_EQ(sel->mCurrentPage, c.page) << at << ": the current page follows in any case";
        if (c.called) {
            ASSERT_EQ(calls.size(), 1u) << at;
            EXPECT_EQ(calls[0], (PageCall{c.page, 14, c.repaint})) << at;
        } else {
            EXPECT_TRUE(calls.empty()) << at;
        }
    }
}

// Pressing the button of a page that is already shown still calls back, with repaint true. A
// right-button press switches pages just as a left-button press does.
TEST_F(BlockSelectorTest, AnyPressOnAButtonShowsItsPageWithRepaintEvenWhenShown) {
    sel->SelectBlockPage(2, false);
    calls.clear();
    IMouseMod left(true, false), right(false, true);
    sel->mButton1->OnMouseDown(5, 5, &left);
    sel->mButton2->OnMouseDown(5, 5, &right);
    EXPECT_EQ(calls, (std::vector<PageCall>{{2, 14, true}, {4, 14, true}}));
    EXPECT_EQ(sel->mCurrentPage, 4);
    EXPECT_TRUE(sel->mButton2->mSelected && !sel->mButton1->mSelected);
}

// With a null callback, nothing is called, but the button flags and the current page still change.
TEST_F(BlockSelectorTest, AnUnboundCallbackStillSwitchesTheButtons) {
    ICindBlockSelector bare(&g, nullptr);
    bare.SelectBlockPage(4, true);
    EXPECT_TRUE(bare.mButton2->mSelected);
    EXPECT_EQ(bare.mCurrentPage, 4);
}

// The latch makes hover changes mark the button dirty only at entry and exit. A second OnMouseOut
// after leaving marks nothing.
TEST_F(BlockSelectorTest, HoverMarksTheButtonOnceOnEntryAndOnceOnExit) {
    ICindBlockSelectorButton* b = sel->mButton1;
    b->OnMouseOver(3, 3, nullptr);
    EXPECT_TRUE(b->mHover && b->mHoverLatch && b->IsDirty());
    b->SetClean();
    b->OnMouseOver(4, 3, nullptr);
    EXPECT_FALSE(b->IsDirty()) << "moving within the button redraws nothing";
    b->OnMouseOut();
    EXPECT_TRUE(!b->mHover && !b->mHoverLatch && b->IsDirty());
    b->SetClean();
    b->OnMouseOut();
    EXPECT_FALSE(b->IsDirty());
}

// The expected rectangles fit half = (width - gap - 1) / 2, with the second button starting at the
// first's R + gap + 1. At factor 1: (183 - 10 - 1) / 2 = 86, giving 100..186 and 197..283. At
// factor 2: (368 - 20 - 1) / 2 = 173, giving 0..173 and 194..367. The light is 13 * factor square
// and centred vertically, with the same inset from the left edge: 4 at factor 1 and 7 at factor 2.
TEST_F(BlockSelectorTest, LayoutSplitsTheRectangleAroundAScaledGap) {
    struct Case {
        float factor;
        IRECT rect;
        IRECT b1, b2, led1;
    } cases[] = {
        {1.0f, IRECT(100, 10, 283, 31), IRECT(100, 10, 186, 31), IRECT(197, 10, 283, 31), IRECT(104, 14, 117, 27)},
        // An odd remainder leaves the right button a pixel short of the edge.
        {2.0f, IRECT(0, 10, 368, 50), IRECT(0, 10, 173, 50), IRECT(194, 10, 367, 50), IRECT(7, 17, 33, 43)},
    };
    for (const Case& c : cases) {
        // Setting the look again changes the factor. OnResize then recomputes the gap and both
        // buttons from it.
        cindtest::SetUpLook(g, c.factor);
        sel->mDrawRect = c.rect;
        sel->OnResize();
        EXPECT_EQ(sel->mGap, static_cast<int>(10 * c.factor)) << c.factor;
        EXPECT_EQ(sel->mButton1->mDrawRect, c.b1) << c.factor;
        EXPECT_EQ(sel->mButton1->mTargetRect, c.b1) << c.factor;
        EXPECT_EQ(sel->mButton2->mDrawRect, c.b2) << c.factor;
        EXPECT_EQ(sel->mButton2->mTargetRect, c.b2) << c.factor;
        EXPECT_EQ(sel->mButton1->mLED->mDrawRect, c.led1) << c.factor;
        EXPECT_EQ(sel->mButton1->mLED->mTargetRect, c.led1) << c.factor;
    }
}

// This skin radius is set to 0 so the box is drawn square. Colours are probed at (100, 20) on the
// left edge, at (150, 11) just inside the top, and at (110, 20) inside the light, which spans
// 104..117.
TEST_F(BlockSelectorTest, ButtonDrawsItsBoxCaptionAndALightThatFollowsTheSelection) {
    GetSkin()->radii[6] = 0.0f;
    sel->mDrawRect = IRECT(100, 10, 283, 31);
    sel->OnResize();
    const GUIScale_t& s = *GetGUIScale();
    struct Case {
        const char* name;
        int page;
        bool selected, hover;
        const char* caption;
        int textSlot;
        int ledSlot;  // the light's centre: inner colour lit or dark
    } cases[] = {
        {"plain", 2, false, false, "ARP / MAIN", 42, 74},
        {"selected", 4, true, false, "SETTINGS", 43, 72},
        {"hovered", 2, false, true, "ARP / MAIN", 43, 74},
        {"other page", 8, false, false, "???", 42, 74},
    };
    for (const Case& c : cases) {
        g.GetDrawBitmap()->Clear(kStale);
        ICindBlockSelectorButton b(&g, sel.get(), c.page);
        b.mDrawRect = sel->mButton1->mDrawRect;
        b.OnResize();
        b.mSelected = c.selected;
        b.mHover = c.hover;
        // The log is created before Draw so that it records the single caption draw this button
        // makes.
        gfxkit::TextLog log;
        b.Draw(&g);
        EXPECT_EQ(Px(g, 100, 20), Slot(41)) << c.name << ": border";
        EXPECT_EQ(Px(g, 150, 11), Slot(40)) << c.name << ": fill";
        ASSERT_EQ(log.records.size(), 1u) << c.name;
        const DrawTextRecord& t = log.records[0];
        EXPECT_EQ(t.text, c.caption) << c.name;
        EXPECT_EQ(t.face, "Oxanium Bold") << c.name;
        EXPECT_EQ(t.size, 14) << c.name;
        EXPECT_EQ(t.align, kAlignNear) << c.name;
        EXPECT_EQ(t.color, gfxkit::ProbeColor(c.textSlot)) << c.name;
        // The text box starts at 121, which is 4 past the light's right edge of 117. It ends at
        // 165 and at bottom 30, and is centred vertically for the bold face.
        EXPECT_EQ(t.box, IRECT(121, 10 + (31 - s.boldHeight - 10 + 1) / 2 - s.boldTop, 165, 30)) << c.name;
        // mSelected is set directly here, yet Draw still brings the light's lit state into line
        // with it.
        EXPECT_EQ(b.mLED->mLit, c.selected) << c.name;
        EXPECT_EQ(gfxkit::Hex(Px(g, 110, 20)), gfxkit::Hex(Slot(c.ledSlot))) << c.name << ": light";
    }
}

// A hidden button skips the light as well as the box and caption. Both probes keep the stale
// colour.
TEST_F(BlockSelectorTest, AHiddenButtonDrawsNothing) {
    sel->mDrawRect = IRECT(100, 10, 283, 31);
    sel->OnResize();
    sel->mButton1->mVisible = false;
    gfxkit::TextLog log;
    sel->mButton1->Draw(&g);
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(Px(g, 100, 20), kStale);
    EXPECT_EQ(Px(g, 110, 20), kStale);
}

// Pressing the second button marks both buttons dirty. Only the dirty controls are then redrawn,
// and the result must equal a full redraw. With a width of 299, half is (299 - 10 - 1) / 2 = 144,
// so the buttons span 10..154 and 165..309. The lights then sit at 14..27 and 169..182, which the
// probes at x 20 and 175 fall inside.
TEST_F(BlockSelectorTest, TheDrawPassShowsThePressedPageOnItsButton) {
    g.mWindowShown = true;
    g.mActivePages = kPagesAfterBuild;
    // Wide enough for the captions: text is not clipped, and a caption
    // running into the gap would be drawn over itself by every redraw.
    sel->mDrawRect = IRECT(10, 10, 309, 31);
    sel->OnResize();
    sel->SelectBlockPage(2, false);
    // The full redraw first leaves every control clean and the screen complete, so the later
    // incremental pass is compared against a finished picture.
    gfxkit::FullRedraw(g);
    IMouseMod left(true, false);
    sel->mButton2->OnMouseDown(200, 20, &left);
    EXPECT_TRUE(sel->mButton1->IsDirty() && sel->mButton2->IsDirty());
    IRECT all = g.FullRect();
    g.DrawDirtyControls(&all);
    EXPECT_EQ(gfxkit::Hex(Px(g, 20, 20)), gfxkit::Hex(Slot(74))) << "the first light went dark";
    EXPECT_EQ(gfxkit::Hex(Px(g, 175, 20)), gfxkit::Hex(Slot(72))) << "the second light is lit";
    EXPECT_EQ(gfxkit::IncrementalDiffersFromFull(g), "");
}

}  // namespace
