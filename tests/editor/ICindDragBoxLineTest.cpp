// Box rows and lane bars: paging and greying by the active count, layout,
// the parts a bar makes for its lane, what its SetDirty reaches in each
// operation mode, the lane title's press and hover, and the bar frames.
#include "editor/ICindDragBoxBar.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindLED.h"
#include "editor/ICindLEDBarFrame.h"
#include "editor/ICindLabel.h"
#include "editor/ICindMark.h"

#include "editor/ICindDragBox.h"
#include "editor/IGraphics.h"
#include "engine/ParamInfo.h"
#include "tests/editor/CindTestKit.h"
#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using cindtest::kStale;
using cindtest::Px;
using cindtest::RecordingGraphics;
using cindtest::Slot;

// Fixture for rows and bars: a recording graphics context plus parameter callbacks backed by the
// values map. Writes go through set and reads come back through get, so a test can steer a bar by
// storing a value before it asks.
class LaneTest : public ::testing::Test {
protected:
    RecordingGraphics g{640, 200};
    std::map<int, int> values;
    std::vector<std::string> sets;
    // Each write is logged as "param extra value" for exact comparison, and also stored so that a
    // later get returns it.
    CindSetFunc set = [this](int p, int e, int v) {
        sets.push_back(std::to_string(p) + " " + std::to_string(e) + " " + std::to_string(v));
        values[p] = v;
    };
    // Every read reports 16 as the value count when n is given. It returns values[p], which
    // std::map default-inserts as 0 for a parameter never written.
    CindGetFunc get = [this](int p, int, bool*, int* n) {
        if (n) *n = 16;
        return values[p];
    };
    CindTextFunc text = [](int, int, char* out) { out[0] = '\0'; };
    CindClickFunc click = [](IRECT*, int) {};

    void SetUp() override { cindtest::SetUpLook(g, 1.0f); }

    // The caller owns the row and wraps it in a unique_ptr; the arguments are first parameter, box
    // count, linked page count and stride, and the shared click callback fills both click slots.
    ICindDragBoxLine* Row(int first, int count, int linkCount, int stride) {
        return new ICindDragBoxLine(&g, kPageMatrix, 15, first, count, linkCount, stride, 40, set, get, text, click,
                                    click);
    }
};

// Box i on page p shows parameter 256 + 16p + i, and greying starts at active − 16p. For example,
// page 2 with 40 active gives 40 − 32 = 8, and page 3 with 50 active gives 50 − 48 = 2. Any result
// of 16 or more greys nothing.
TEST_F(LaneTest, PagingRetargetsEveryBoxAndGreysBeyondTheActiveCount) {
    std::unique_ptr<ICindDragBoxLine> row(Row(256, 16, 4, 16));
    // The constructor attaches its 16 boxes to the graphics, but not the row itself.
    EXPECT_EQ(g.NControls(), 16) << "the boxes are attached, the row is not";
    // 256 + 48 is box 0's parameter on page 3 (stride 16 × 3). Its link there shows that each box
    // registers all four pages it can show.
    EXPECT_EQ(g.GetParamLinks(256 + 48)->control, row->mBoxes[0]) << "each box links its four pages";
    struct Case {
        int page, active;
        int firstGreyed;  // 16: none
    } cases[] = {{2, 40, 8}, {0, 40, 16}, {3, 64, 16}, {3, 50, 2}, {0, 1, 1}};
    for (const Case& c : cases) {
        // The active count is set before CleanAll, so only the marks made by SetPage remain to be
        // checked.
        row->SetActiveCount(c.active);
        cindtest::CleanAll(g);
        row->SetPage(c.page);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(row->mBoxes[i]->mParamIdx, 256 + 16 * c.page + i) << c.page << "/" << i;
            EXPECT_EQ(row->mBoxes[i]->mGreyed, i >= c.firstGreyed) << c.page << "/" << c.active << " box " << i;
            EXPECT_TRUE(row->mBoxes[i]->IsDirty()) << "SetPage marks every box, changed or not";
        }
    }
    cindtest::CleanAll(g);
    // The loop leaves the row on page 0 with 1 active, so repeating that count changes no box's
    // greying and marks nothing.
    row->SetActiveCount(1);  // page 0, count 1: nothing changes
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(row->mBoxes[i]->IsDirty()) << i;
    // Raising the count to 3 ungreys only boxes 1 and 2, so only those two are marked. Box 0 was
    // already live and box 3 onward stay greyed.
    row->SetActiveCount(3);
    EXPECT_TRUE(row->mBoxes[1]->IsDirty() && row->mBoxes[2]->IsDirty() && !row->mBoxes[3]->IsDirty());
}

TEST_F(LaneTest, DrumNotesRowShowsTheNotesOfTheSelectedLane) {
    // With stride 13, page 5 starts 65 past the first parameter: 94 + 65 = 159. No active count is
    // set here, and every box is expected to stay ungreyed.
    std::unique_ptr<ICindDragBoxLine> row(Row(94, 5, 6, 13));
    row->SetPage(5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(row->mBoxes[i]->mParamIdx, 94 + 65 + i);
        EXPECT_FALSE(row->mBoxes[i]->mGreyed);
    }
}

// Pitch 29 and gap 1 make each box 29 − 1 − 1 wide in IRECT terms: 100..127, then 129..156. The
// last box instead runs to the row's right edge, 535..564, and takes its corner radius from skin
// radius 2.
TEST_F(LaneTest, RowLayoutGivesTheLastBoxTheRestOfTheRow) {
    std::unique_ptr<ICindDragBoxLine> row(Row(192, 16, 4, 16));
    GetSkin()->radii[2] = 3.0f;
    row->mPitch = 29;
    row->mGap = 1;
    row->mDrawRect = IRECT(100, 20, 100 + 16 * 29, 35);
    row->OnResize();
    EXPECT_EQ(row->mBoxes[0]->mDrawRect, IRECT(100, 20, 127, 35));
    EXPECT_EQ(row->mBoxes[1]->mTargetRect, IRECT(129, 20, 156, 35));
    EXPECT_EQ(row->mBoxes[15]->mDrawRect, IRECT(100 + 15 * 29, 20, 100 + 16 * 29, 35)) << "gap + 1 wider";
    EXPECT_EQ(row->mBoxes[15]->mRadius, 3.0f);
    EXPECT_EQ(row->mTargetRect, row->mDrawRect);
}

// Moving the highlight marks only the box that loses it and the box that gains it; −1 clears it
// and records −1.
TEST_F(LaneTest, HighlightMovesFromBoxToBox) {
    std::unique_ptr<ICindDragBoxLine> row(Row(31, 8, 1, 0));
    row->HighlightBox(2);
    cindtest::CleanAll(g);
    row->HighlightBox(5);
    EXPECT_FALSE(row->mBoxes[2]->mHighlighted);
    EXPECT_TRUE(row->mBoxes[5]->mHighlighted);
    EXPECT_TRUE(row->mBoxes[2]->IsDirty() && row->mBoxes[5]->IsDirty() && !row->mBoxes[3]->IsDirty());
    row->HighlightBox(-1);
    EXPECT_FALSE(row->mBoxes[5]->mHighlighted);
    EXPECT_EQ(row->mHighlightedBox, -1);
}

// ---- Lane bars ----

TEST_F(LaneTest, EachLaneGetsItsMarks) {
    // For each lane, the parameter of each optional mark, with −1 when the bar makes no such mark.
    // The table gives lane 0 a one-string mark, lanes 1 and 2 polyphony marks, and lane 4 a gate
    // mark.
    struct Case {
        int lane;
        int gateParam, polyParam, oneStringParam;  // -1: absent
    } cases[] = {
        {0, -1, -1, 91},
        // The octave and key-select rows hold bit sets: their polyphony marks.
        {1, -1, 65, -1},
        {2, -1, 66, -1},
        {3, -1, -1, -1},
        {4, 69, -1, -1},
        {5, -1, -1, -1},
    };
    for (const Case& c : cases) {
        // Each bar's row starts at 192 + 64 × lane, so lane 4 starts at 448. Its solo and roll
        // marks use 99 + 13 × lane and 104 + 13 × lane, which for lane 4 is 151 and 156.
        ICindDragBoxBar bar(&g, c.lane, "LANE", 192 + 64 * c.lane, set, get, text, click, click);
        auto param = [](ICindMark* m) { return m ? m->mParamIdx : -1; };
        EXPECT_EQ(param(bar.mGateMark), c.gateParam) << c.lane;
        if (bar.mGateMark) {
            EXPECT_EQ(bar.mGateMark->mKind, kMarkGateView);
        }
        EXPECT_EQ(param(bar.mPolyMark), c.polyParam) << c.lane;
        EXPECT_EQ(param(bar.mOneStringMark), c.oneStringParam) << c.lane;
        EXPECT_EQ(bar.mSoloMark->mParamIdx, 99 + 13 * c.lane) << c.lane;
        EXPECT_EQ(bar.mRollMark->mParamIdx, 104 + 13 * c.lane) << c.lane;
        EXPECT_FALSE(bar.mSoloMark->mVisible || bar.mRollMark->mVisible) << c.lane;
        EXPECT_STREQ(bar.mTitle->mLabel->GetText(), "LANE");
        EXPECT_EQ(bar.mRow->mBoxes[0]->mParamIdx, 192 + 64 * c.lane) << c.lane;
        EXPECT_EQ(bar.mRow->mCount, 16);
    }
}

// values[6] feeds get, so parameter 6 selects the mode both bars see. In every mode SetDirty
// reaches the frame, the title and all 16 boxes. The marks it reaches depend on the mode: the gate
// mark in modes 1 and 2, solo and roll in mode 3, and the scale bar's one-string mark in mode 4.
TEST_F(LaneTest, BarSetDirtyReachesTheMarksOfTheMode) {
    ICindDragBoxBar gate(&g, 4, "GATE TIME", 448, set, get, text, click, click);
    ICindDragBoxBar scale(&g, 0, "SCALE STEP", 192, set, get, text, click, click);
    struct Case {
        int mode;
        bool gateMark, solo, oneString;
    } cases[] = {{1, true, false, false}, {2, true, false, false}, {3, false, true, false}, {4, false, false, true}};
    for (const Case& c : cases) {
        values[6] = c.mode;
        cindtest::CleanAll(g);
        gate.SetDirty();
        scale.SetDirty();
        EXPECT_TRUE(gate.mFrame->IsDirty() && gate.mTitle->IsDirty()) << c.mode;
        EXPECT_EQ(gate.mGateMark->IsDirty(), c.gateMark) << c.mode;
        EXPECT_EQ(gate.mSoloMark->IsDirty(), c.solo) << c.mode;
        EXPECT_EQ(gate.mRollMark->IsDirty(), c.solo) << c.mode;
        EXPECT_EQ(scale.mOneStringMark->IsDirty(), c.oneString) << c.mode;
        for (int i = 0; i < 16; ++i) EXPECT_TRUE(gate.mRow->mBoxes[i]->IsDirty()) << c.mode;
    }
}

// The bar is 10..600 by 20..44, and the layout changes with the mode. The title is inset one pixel
// and ends at 112 in mode 1 and at 99 in mode 3. The marks are squares of side 24 − 6w whose top
// is 3w below the bar's top. The row begins at 134 and is centred vertically: with a box height of
// 15 its top is 20 + (44 − 15 − 20 + 1) / 2 = 25.
TEST_F(LaneTest, BarLayoutPlacesTitleMarksAndRow) {
    const GUIScale_t& s = *GetGUIScale();
    const int w = s.lineWidth, h = s.boxHeight;
    for (int mode : {1, 3}) {
        values[6] = mode;
        ICindDragBoxBar bar(&g, 4, "GATE TIME", 448, set, get, text, click, click);
        bar.mDrawRect = IRECT(10, 20, 600, 44);
        bar.OnResize();
        EXPECT_EQ(bar.mFrame->mDrawRect, bar.mDrawRect);
        EXPECT_EQ(bar.mTitle->mDrawRect, IRECT(11, 21, 10 + (mode == 1 ? 102 : 89), 43)) << mode;
        const int side = 44 - 6 * w - 20;
        EXPECT_EQ(bar.mGateMark->mDrawRect, IRECT(116, 20 + 3 * w, 116 + side, 20 + 3 * w + side));
        // The roll mark's target starts 13 pixels left of the gate mark's and is 5w narrower.
        EXPECT_EQ(bar.mRollMark->mTargetRect, IRECT(103, 20 + 3 * w, 103 + side - 5 * w, 20 + 3 * w + side));
        const int top = 20 + (44 - h - 20 + 1) / 2;
        EXPECT_EQ(bar.mRow->mDrawRect, IRECT(134, top, 134 + 16 * 29, top + h - 1));
        EXPECT_EQ(bar.mRow->mBoxes[1]->mDrawRect.L, 134 + 29);
        EXPECT_EQ(bar.mRow->mGap, s.smallStep);
        // The title's light is a 13-pixel square centred vertically.
        const IRECT& t = bar.mTitle->mDrawRect;
        // For the title 21..43, e = (22 − 13) / 2 = 4, so its light spans 15..28 by 25..38.
        const int e = (t.B - t.T - 13) / 2;
        EXPECT_EQ(bar.mTitle->mLight->mDrawRect, IRECT(t.L + e, t.T + e, t.L + e + 13, t.T + e + 13));
    }
}

// A press with either button writes the bar's lane index, here 3, to parameter 9 with −1 as the
// extra argument. Once the title's owner is cleared, a press writes nothing.
TEST_F(LaneTest, AnyPressOnATitleSelectsItsLaneAndHoverLightsTheLabel) {
    ICindDragBoxBar bar(&g, 3, "STEP TYPE", 384, set, get, text, click, click);
    IMouseMod left(true, false), right(false, true);
    bar.mTitle->OnMouseDown(1, 1, &right);
    bar.mTitle->OnMouseDown(1, 1, &left);
    EXPECT_EQ(sets, (std::vector<std::string>{"9 -1 3", "9 -1 3"}));
    bar.mTitle->mOwner = nullptr;
    bar.mTitle->OnMouseDown(1, 1, &left);
    EXPECT_EQ(sets.size(), 2u) << "a title without its bar selects nothing";

    cindtest::CleanAll(g);
    // Hover lights the label and marks the title for redraw; mouse-out clears the light.
    bar.mTitle->OnMouseOver(1, 1, nullptr);
    EXPECT_TRUE(bar.mTitle->mLabel->mHighlight && bar.mTitle->IsDirty());
    bar.mTitle->OnMouseOut();
    EXPECT_FALSE(bar.mTitle->mLabel->mHighlight);
}

// The plain frame draws slot 41 on its edge and slot 40 inside. The LED frame leaves the buffer
// untouched until mShown is set, after which its edge uses slot 41 and its inside slot 80.
TEST_F(LaneTest, FramesDrawInBarColoursAndTheLedFrameOnlyWhenShown) {
    GetSkin()->radii[6] = 0.0f;
    ICindFrameRect frame(&g, kPageMatrix);
    frame.mDrawRect = IRECT(10, 10, 40, 30);
    frame.Draw(&g);
    EXPECT_EQ(Px(g, 10, 20), Slot(41));
    EXPECT_EQ(Px(g, 20, 20), Slot(40));

    ICindLEDBarFrame led(&g, kPageMatrix);
    led.mDrawRect = IRECT(50, 10, 80, 30);
    led.Draw(&g);
    // The LED frame is not shown, so the pixel keeps kStale.
    EXPECT_EQ(Px(g, 60, 20), kStale);
    led.mShown = true;
    led.Draw(&g);
    EXPECT_EQ(Px(g, 50, 20), Slot(41));
    EXPECT_EQ(Px(g, 60, 20), Slot(80));
}

}  // namespace
