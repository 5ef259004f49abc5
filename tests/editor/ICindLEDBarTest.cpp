// LED bars: the parts a bar makes, where it places them, which light burns
// after SetLit, and the two-click step swap of the step bar with the mouse
// and through SelectStep.
#include "editor/ICindLED.h"
#include "editor/ICindLEDBar.h"

#include "editor/IGraphics.h"
#include "tests/editor/CindTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using cindtest::Px;
using cindtest::RecordingGraphics;
using cindtest::Slot;

using Swap = std::pair<int, int>;

// Fixture for LED bars. Each swap callback is recorded as a (from, to) pair.
class LEDBarTest : public ::testing::Test {
protected:
    RecordingGraphics g{700, 120};
    std::vector<Swap> swaps;

    void SetUp() override { cindtest::SetUpLook(g, 1.0f); }

    // The bars the editor builds: the step lights and a page bar.
    std::unique_ptr<ICindLEDBar> StepBar() {
        // The step bar has 16 unframed lights with its frame shown, offset 46, pitch 30, light
        // size 13 and panel slot 80. The page bar has 4 framed lights with no frame shown, offset
        // 0, pitch 17, size 12 and slot 105.
        return std::make_unique<ICindLEDBar>(&g, 16, false, true, 46, 30, 13, 80, [this](int from, int to) {
            swaps.push_back({from, to});
        });
    }
    std::unique_ptr<ICindLEDBar> PageBar() {
        return std::make_unique<ICindLEDBar>(&g, 4, true, false, 0, 17, 12, 105, [this](int from, int to) {
            swaps.push_back({from, to});
        });
    }
    // Which lights burn, as a string of 0 and 1.
    static std::string Lit(const ICindLEDBar& bar) {
        // One character per light, in order, so a whole row compares as a single string.
        std::string s;
        for (int i = 0; i < bar.mLEDCount; ++i) s += bar.mLEDs[i]->mLit ? '1' : '0';
        return s;
    }
    static std::string Dirty(const ICindLEDBar& bar) {
        std::string s;
        for (int i = 0; i < bar.mLEDCount; ++i) s += bar.mLEDs[i]->IsDirty() ? '1' : '0';
        return s;
    }
};

// The frame is attached first, as control 0, and the lights follow at 1..n; the bar itself is not
// attached. A count of 40 still makes only 16 lights. Every part is on kPageMatrix, and the lit,
// first-step and selected indices start at −1.
TEST_F(LEDBarTest, MakesItsFrameFirstThenItsLights) {
    struct Case {
        int count;
        bool framed, frame;
        int slot;
        int made;
    } cases[] = {{16, false, true, 80, 16}, {4, true, false, 105, 4}, {40, false, false, 80, 16}};
    for (const Case& c : cases) {
        RecordingGraphics own(100, 50);
        ICindLEDBar bar(&own, c.count, c.framed, c.frame, 0, 17, 12, c.slot, nullptr);
        ASSERT_EQ(own.NControls(), 1 + c.made) << c.count << ": the bar itself is not attached";
        EXPECT_EQ(own.GetControl(0), bar.mFrame) << c.count;
        EXPECT_EQ(bar.mFrame->mShown, c.frame) << c.count;
        EXPECT_EQ(bar.mLEDCount, c.made) << c.count;
        EXPECT_EQ(bar.mPageMask, kPageMatrix);
        EXPECT_EQ(bar.mFrame->mPageMask, kPageMatrix);
        for (int i = 0; i < c.made; ++i) {
            EXPECT_EQ(own.GetControl(1 + i), bar.mLEDs[i]) << c.count << "/" << i;
            EXPECT_EQ(bar.mLEDs[i]->mPageMask, kPageMatrix);
            EXPECT_EQ(bar.mLEDs[i]->mFramed, c.framed);
            EXPECT_EQ(bar.mLEDs[i]->mPanelSlot, c.slot);
            EXPECT_FALSE(bar.mLEDs[i]->mLit);
        }
        EXPECT_EQ(bar.mLitLED, -1);
        EXPECT_EQ(bar.mFirstStep, -1);
        EXPECT_EQ(bar.mSelectedLED, -1);
    }
}

// A light of size s spans s − 1 in IRECT terms, as in 154..166, and the next light is one pitch
// further on. For the page bar the top is 40 + (16 + 1 − 2 − 12) / 2 + 1 = 42.
TEST_F(LEDBarTest, LayoutCentresTheLightsAndStartsThemAtTheOffset) {
    struct Case {
        const char* name;
        float factor;
        int offset, pitch, size;
        IRECT rect;
        IRECT first, second;
    } cases[] = {
        // top: 300 + (16 + 1 - 2 - 13) / 2 + 1; left: 100 + 46 + (30 - 13 - 1) / 2
        {"steps", 1.0f, 46, 30, 13, IRECT(100, 300, 600, 316), IRECT(154, 302, 166, 314), IRECT(184, 302, 196, 314)},
        {"pages", 1.0f, 0, 17, 12, IRECT(20, 40, 90, 56), IRECT(20, 42, 31, 53), IRECT(37, 42, 48, 53)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ICindLEDBar> bar = c.offset ? StepBar() : PageBar();
        // Offset, pitch and size are set before OnResize, which reads them.
        bar->mOffset = c.offset;
        bar->mPitch = c.pitch;
        bar->mLEDSize = c.size;
        bar->mDrawRect = c.rect;
        bar->OnResize();
        EXPECT_EQ(bar->mFrame->mDrawRect, c.rect) << c.name;
        EXPECT_EQ(bar->mFrame->mTargetRect, c.rect) << c.name;
        EXPECT_EQ(bar->mLEDs[0]->mDrawRect, c.first) << c.name;
        EXPECT_EQ(bar->mLEDs[0]->mTargetRect, c.first) << c.name;
        EXPECT_EQ(bar->mLEDs[1]->mDrawRect, c.second) << c.name;
    }
}

// At factor 2 the frame lines are lw wide; at factor 1 they are the −2 and +1 terms. Light 15's
// left edge is 94 + (58 − 26 − 1) / 2 + 15 × 58, where the centring term is the 15.
TEST_F(LEDBarTest, LayoutKeepsTheLinesOfTheFrameOutOfTheCentring) {
    cindtest::SetUpLook(g, 2.0f);
    const int lw = GetGUIScale()->lineWidth;
    std::unique_ptr<ICindLEDBar> bar = StepBar();
    bar->mOffset = 94;
    bar->mPitch = 58;
    bar->mLEDSize = 26;
    bar->mDrawRect = IRECT(0, 0, 640, 33);
    bar->OnResize();
    const int top = (33 + 1 - 2 * lw - 26) / 2 + lw;
    EXPECT_EQ(bar->mLEDs[15]->mDrawRect, IRECT(94 + 15 + 15 * 58, top, 94 + 15 + 15 * 58 + 25, top + 25));
}

// mLitLED takes n even when no light matches it, as −1 and 16 show. Only the light that goes dark
// and the light that comes on are marked.
TEST_F(LEDBarTest, SetLitMovesTheLightAndMarksOnlyWhatChanged) {
    std::unique_ptr<ICindLEDBar> bar = StepBar();
    struct Case {
        int n;
        const char* lit;    // afterwards
        const char* dirty;  // marked by this call
    } cases[] = {
        {3, "0001000000000000", "0001000000000000"},
        {3, "0001000000000000", "0000000000000000"},  // already lit: nothing
        {5, "0000010000000000", "0001010000000000"},
        {-1, "0000000000000000", "0000010000000000"},  // darkens, lights none
        {16, "0000000000000000", "0000000000000000"},  // beyond the row: lights none
        {2, "0010000000000000", "0010000000000000"},   // nothing was lit to darken
    };
    for (const Case& c : cases) {
        cindtest::CleanAll(g);
        bar->SetLit(c.n);
        EXPECT_EQ(Lit(*bar), c.lit) << c.n;
        EXPECT_EQ(Dirty(*bar), c.dirty) << c.n;
        EXPECT_EQ(bar->mLitLED, c.n);
    }
}

// A run of SelectStep calls and where the protocol ends up.
struct StepCase {
    const char* name;
    std::vector<int> steps;
    std::vector<Swap> swaps;
    int firstStep, selected, blinksOwed;
    const char* lit;
};

// A step maps to light step mod 16, so 19 is light 3 and 23 is light 7. A second, different step
// calls the swap, darkens the first light, selects the target and owes it four blinks. Picking the
// same step again, or −1, cancels. Step 19 after 3 lands on the same light but is a different
// step, so it still swaps.
TEST_F(LEDBarTest, TwoStepsSwapAndTheTargetBlinks) {
    const StepCase cases[] = {
        {"first click", {19}, {}, 19, 3, 0, "0001000000000000"},
        {"swap", {19, 23}, {{19, 23}}, -1, 7, 4, "0000000000000000"},
        {"across pages", {60, 2}, {{60, 2}}, -1, 2, 4, "0000000000000000"},
        {"same step cancels", {3, 3}, {}, -1, -1, 0, "0000000000000000"},
        {"minus one cancels", {3, -1}, {}, -1, -1, 0, "0000000000000000"},
        {"same light, other page", {3, 19}, {{3, 19}}, -1, 3, 4, "0000000000000000"},
        // While the swapped step still blinks, a click swaps nothing: that
        // light goes dark and the clicked one blinks.
        {"click while blinking", {19, 23, 40}, {{19, 23}}, -1, 8, 4, "0000000000000000"},
        {"minus one ends blinking", {19, 23, -1}, {{19, 23}}, -1, -1, 4, "0000000000000000"},
        {"cancel with nothing picked", {-1}, {}, -1, -1, 0, "0000000000000000"},
        // A step below -1 has no light: it cancels like -1 instead of
        // reaching before the row.
        {"negative step", {5, -7}, {}, -1, -1, 0, "0000000000000000"},
        {"negative step alone", {-20}, {}, -1, -1, 0, "0000000000000000"},
    };
    for (const StepCase& c : cases) {
        swaps.clear();
        std::unique_ptr<ICindLEDBar> bar = StepBar();
        for (int s : c.steps) bar->SelectStep(s);
        EXPECT_EQ(swaps, c.swaps) << c.name;
        EXPECT_EQ(bar->mFirstStep, c.firstStep) << c.name;
        EXPECT_EQ(bar->mSelectedLED, c.selected) << c.name;
        EXPECT_EQ(bar->mBlinksOwed, c.blinksOwed) << c.name;
        EXPECT_EQ(Lit(*bar), c.lit) << c.name;
    }
}

// The first pick marks light 3. The swap marks only light 3, which goes dark. The −1 marks light
// 7, the selected target.
TEST_F(LEDBarTest, ChangesAreMarkedOnTheLightsTheyTouch) {
    std::unique_ptr<ICindLEDBar> bar = StepBar();
    cindtest::CleanAll(g);
    bar->SelectStep(19);
    EXPECT_EQ(Dirty(*bar), "0001000000000000");
    cindtest::CleanAll(g);
    bar->SelectStep(23);
    EXPECT_EQ(Dirty(*bar), "0001000000000000") << "the first light goes dark; the target waits for the timer";
    cindtest::CleanAll(g);
    bar->SelectStep(-1);
    EXPECT_EQ(Dirty(*bar), "0000000100000000");
}

// On the four-light bar, 23 maps to light 7, which does not exist, so the pick of step 2 stands
// until step 1 completes a swap.
TEST_F(LEDBarTest, StepsWithoutALightOnAShortBarAreIgnored) {
    std::unique_ptr<ICindLEDBar> bar = PageBar();
    bar->SelectStep(2);
    bar->SelectStep(23);  // light 7 of four
    EXPECT_TRUE(swaps.empty());
    EXPECT_EQ(bar->mFirstStep, 2);
    EXPECT_EQ(Lit(*bar), "0010");
    bar->SelectStep(1);
    EXPECT_EQ(swaps, (std::vector<Swap>{{2, 1}}));
}

// The bar is on page 1, so light 3 picks step 16 + 3 = 19 and light 7 picks 23. A right press, the
// gap at 170, x 153 just before light 0 and a press without modifiers all pick nothing. The edges
// 244 and 376 both count.
TEST_F(LEDBarTest, LeftClicksOnTheStepBarPickTheStepUnderThePointer) {
    std::unique_ptr<ICindLEDBar> bar = StepBar();
    bar->mDrawRect = IRECT(100, 300, 600, 316);
    bar->OnResize();  // light i spans 154 + 30 i .. 166 + 30 i
    bar->mPage = 1;
    IMouseMod left(true, false), right(false, true);
    bar->OnMouseDown(160, 305, &right);
    bar->OnMouseDown(170, 305, &left);  // between lights 0 and 1
    bar->OnMouseDown(153, 305, &left);
    bar->OnMouseDown(160, 305, nullptr);
    EXPECT_EQ(bar->mFirstStep, -1);
    bar->OnMouseDown(244, 330, &left);  // light 3's left edge; the height is not looked at
    EXPECT_EQ(bar->mFirstStep, 19);
    bar->OnMouseDown(376, 305, &left);  // light 7's right edge
    EXPECT_EQ(swaps, (std::vector<Swap>{{19, 23}}));
    EXPECT_EQ(bar->mSelectedLED, 7);
    EXPECT_EQ(bar->mBlinksOwed, 4);
}

// Page bars ignore every press across their width.
TEST_F(LEDBarTest, ClicksOnThePageBarsDoNothing) {
    std::unique_ptr<ICindLEDBar> bar = PageBar();
    bar->mDrawRect = IRECT(20, 40, 90, 56);
    bar->OnResize();
    IMouseMod left(true, false);
    for (int x = 20; x <= 90; ++x) bar->OnMouseDown(x, 45, &left);
    EXPECT_EQ(bar->mFirstStep, -1);
    EXPECT_EQ(bar->mSelectedLED, -1);
    EXPECT_EQ(Lit(*bar), "0000");
}

// After a full redraw, SetLit(2) repaints only the dirty controls. The lit light's centre shows
// slot 72, an unlit one slot 74 and the frame's border slot 41, and the incremental image must
// match a full one.
TEST_F(LEDBarTest, TheDrawPassShowsTheLitLightInsideTheFrame) {
    GetSkin()->radii[6] = 0.0f;
    g.mWindowShown = true;
    g.mActivePages = kPagesAfterBuild;
    std::unique_ptr<ICindLEDBar> bar = StepBar();
    g.AttachControl(bar.get());
    bar->mDrawRect = bar->mTargetRect = IRECT(100, 30, 600, 46);
    bar->OnResize();
    gfxkit::FullRedraw(g);
    bar->SetLit(2);
    IRECT all = g.FullRect();
    g.DrawDirtyControls(&all);
    const IRECT& on = bar->mLEDs[2]->mDrawRect;
    const IRECT& off = bar->mLEDs[1]->mDrawRect;
    EXPECT_EQ(gfxkit::Hex(Px(g, (on.L + on.R) / 2, (on.T + on.B) / 2)), gfxkit::Hex(Slot(72)));
    EXPECT_EQ(gfxkit::Hex(Px(g, (off.L + off.R) / 2, (off.T + off.B) / 2)), gfxkit::Hex(Slot(74)));
    EXPECT_EQ(Px(g, 100, 38), Slot(41)) << "the frame's border";
    EXPECT_EQ(gfxkit::IncrementalDiffersFromFull(g), "");
    g.mControlList.pop_back();  // the bar stays with the test
}

}  // namespace
