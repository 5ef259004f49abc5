// Mouse editing of the step matrix editor: which callback a press, a drag
// or a wheel turn calls, with which parameter and value, in the value,
// bar and drum lanes. Every case draws first, as the window does, so that
// the handlers see the grid geometry.
#include "tests/editor/MatrixEditorFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace matrixtest;

// Adds helpers that build the mouse modifiers for a press, a drag and a wheel turn.
class MatrixMouseTest : public MatrixEditorTest {
protected:
    // Five pixels into column c, near its left edge, where CellX instead takes the column centre.
    int ColX(int c) const { return ed->mGridX + c * 29 + 5; }
    // The first two IMouseMod arguments are the left and right buttons, so exactly one of them is
    // down.
    void Press(int x, int y, bool right = false) {
        IMouseMod mod(!right, right);
        ed->OnMouseDown(x, y, &mod);
    }
    // The drag deltas are passed as zero, so the editor has only the absolute position to work
    // from.
    void DragTo(int x, int y, bool left = true) {
        IMouseMod mod(left, !left);
        ed->OnMouseDrag(x, y, 0, 0, &mod);
    }
    // No button is held, and notches is signed: positive steps up, negative steps down.
    void Wheel(int x, int y, int notches) {
        IMouseMod mod;
        ed->OnMouseWheel(x, y, &mod, notches);
    }
};

// The height maps onto the octave range, from 3 at the top to -3 at the bottom. The second page
// offsets the parameter by 16 steps, so column 2 becomes +18. A column beyond the page's step
// count is remembered without an edit, and a press outside the grid's width does neither.
TEST_F(MatrixMouseTest, LeftPressSetsTheValueAtTheMouseHeight) {
    const struct Case {
        const char* name;
        int page, steps, x, y;
        std::vector<Call> calls;
        int lastColumn;
    } cases[] = {
        {"top of the grid", 0, 16, 2, kT + 5, {{"toggle", kRowOctave + 2, 3}}, 2},
        {"above the grid clamps", 0, 16, 2, kT, {{"toggle", kRowOctave + 2, 3}}, 2},
        {"bottom of the grid", 0, 16, 0, kT + 5 + kGridH, {{"toggle", kRowOctave + 0, -3}}, 0},
        {"middle row", 0, 16, 15, kT + 5 + kGridH / 2, {{"toggle", kRowOctave + 15, 0}}, 15},
        {"second page", 1, 16, 2, kT + 5, {{"toggle", kRowOctave + 18, 3}}, 2},
        {"beyond the page's steps moves the last column", 0, 4, 6, kT + 50, {}, 6},
        {"left of the grid", 0, 16, -1, kT + 50, {}, -1},
        {"right of the grid", 0, 16, 16, kT + 50, {}, -1},
    };
    for (const Case& k : cases) {
        model.page = k.page;
        model.steps = k.steps;
        model.calls.clear();
        Draw(kRowOctave);
        // Reset before each press, so the expected mLastColumn is what this press alone left.
        ed->mLastColumn = -1;
        // Column -1 means one pixel left of the grid, and 16 or more means the first pixel past
        // its right edge; otherwise the case's column is used.
        Press(k.x < 0 ? ed->mGridX - 1 : (k.x >= 16 ? ed->mGridX + ed->mGridW : ColX(k.x)), k.y);
        EXPECT_EQ(model.calls, k.calls) << k.name;
        EXPECT_EQ(ed->mLastColumn, k.lastColumn) << k.name;
    }
}

// Nothing has been drawn, so the editor has no grid geometry and the press must neither edit nor
// record a column.
TEST_F(MatrixMouseTest, PressBeforeTheFirstDrawingDoesNothing) {
    Press(kL + 100, kT + 100);
    EXPECT_TRUE(model.calls.empty());
    EXPECT_EQ(ed->mLastColumn, -1);
}

// A right press opens the menu at the bar's own value when the mouse is within 12 value units of
// it, and at the mouse's value from 13 on. Example: dy 63 reads 90, 10 below the bar, so the menu
// gets 100; dy 68 is 13 below and gets 87.
TEST_F(MatrixMouseTest, RightPressNearABarKeepsTheBarsValue) {
    model.values[kRowVelocity + 3] = 100;
    const struct Case {
        const char* name;
        int dy;  // from the grid top
        int menuValue;
    } cases[] = {
        {"10 below the bar keeps it", 63, 100},  // the mouse is at 90
        {"13 below opens at the mouse", 68, 87},
        {"12 above keeps it", 25, 100},  // the mouse is at 112
        {"13 above opens at the mouse", 24, 113},
    };
    for (const Case& k : cases) {
        model.calls.clear();
        model.anchors.clear();
        model.velocityAreas.clear();
        Draw(kRowVelocity);
        const int x = ColX(3), y = ed->mGridY + k.dy;
        Press(x, y, true);
        ASSERT_EQ(model.calls.size(), 1u) << k.name;
        EXPECT_EQ(model.calls[0], (Call{"menu", kRowVelocity + 3, k.menuValue})) << k.name;
        // The menu anchor is a one-pixel rectangle at the mouse.
        EXPECT_EQ(model.anchors[0], IRECT(x, y, x + 1, y + 1)) << k.name;
        // Outside drum mode, the velocity-area flag is false.
        EXPECT_FALSE(model.velocityAreas[0]) << k.name;
    }
}

// hv = 108 - 7 = 101 and hu = 216 - 101 - 14 = 101, so the velocity area runs down from gy to gy +
// 101 and the value area from yv = gy + 115. A press counts as velocity 0 up to 2 pixels below its
// area; from 3 pixels into the 14-pixel gap it does nothing. Velocity moves in steps of 4, which
// gives 64 at 50 pixels down. A right press reports the lane, not the step, and flags whether it
// hit the velocity area.
TEST_F(MatrixMouseTest, DrumPressesInTheVelocityAndValueAreas) {
    model.mode = 3;
    const int hv = kGridH / 2 - 7, hu = kGridH - hv - 14, gy = kT + 5, yv = gy + kGridH - hv;
    const struct Case {
        const char* name;
        int y;
        bool right;
        std::vector<Call> calls;
        bool velocityArea;
    } cases[] = {
        {"top margin is full velocity", gy - 3, false, {{"cell", kRowDrumLane + 1, 127}}, false},
        {"bottom of the velocity area is 0", gy + hu, false, {{"cell", kRowDrumLane + 1, 0}}, false},
        {"just below still counts as 0", gy + hu + 2, false, {{"cell", kRowDrumLane + 1, 0}}, false},
        {"further into the gap does nothing", gy + hu + 3, false, {}, false},
        {"half height in steps of 4", gy + 50, false, {{"cell", kRowDrumLane + 1, 64}}, false},
        {"top of the value area", yv + 1, false, {{"set", kRowDrumLane + 1, 7}}, false},
        {"bottom of the value area", yv + hv, false, {{"set", kRowDrumLane + 1, 0}}, false},
        {"velocity menu gets the lane", gy + 50, true, {{"menu", kRowDrumLane, 64}}, true},
        {"value menu gets the lane", yv + 1, true, {{"menu", kRowDrumLane, 7}}, false},
    };
    for (const Case& k : cases) {
        model.calls.clear();
        model.velocityAreas.clear();
        Draw(kRowDrumLane);
        // Marked clean after the draw, so IsDirty shows only what the press did.
        ed->SetClean();
        Press(ColX(1), k.y, k.right);
        EXPECT_EQ(model.calls, k.calls) << k.name;
        if (k.right) {
            ASSERT_EQ(model.velocityAreas.size(), 1u) << k.name;
            EXPECT_EQ(model.velocityAreas[0], k.velocityArea) << k.name;
        }
        // The velocity goes round the engine, so the editor redraws itself.
        const bool cell = !k.calls.empty() && k.calls[0].what == "cell";
        EXPECT_EQ(ed->IsDirty(), cell) << k.name;
    }
}

// Each drag paints the columns from the last painted one (exclusive) to the mouse's column
// (inclusive), in ascending order, all at the mouse's current height. Example: 2 to 6 at
// mid-height writes 3..6 as 0; going back from 6 to 4 at the top writes 4 then 5 as 3, and leaves
// 4 as the last column.
TEST_F(MatrixMouseTest, DragPaintsEveryCrossedColumnAtTheCurrentHeight) {
    Draw(kRowOctave);
    const int top = kT + 5, mid = kT + 5 + kGridH / 2;
    Press(ColX(2), top);
    DragTo(ColX(6), mid);
    DragTo(ColX(4), top);
    const std::vector<Call> want = {
        {"toggle", kRowOctave + 2, 3}, {"toggle", kRowOctave + 3, 0}, {"toggle", kRowOctave + 4, 0},
        {"toggle", kRowOctave + 5, 0}, {"toggle", kRowOctave + 6, 0}, {"toggle", kRowOctave + 4, 3},
        {"toggle", kRowOctave + 5, 3},
    };
    EXPECT_EQ(model.calls, want);
    EXPECT_EQ(ed->mLastColumn, 4);
}

// None of these drags may edit: one without an earlier press (last column -1), one with the right
// button, and ones outside the grid's height.
TEST_F(MatrixMouseTest, DragsThatPaintNothing) {
    const struct Case {
        const char* name;
        bool pressFirst, left;
        int dy;
    } cases[] = {
        {"no press yet", false, true, 50},
        {"right button", true, false, 50},
        {"below the grid", true, true, kGridH},
        {"above the grid", true, true, -1},
    };
    for (const Case& k : cases) {
        model.calls.clear();
        Draw(kRowOctave);
        ed->mLastColumn = -1;
        if (k.pressFirst) Press(ColX(1), kT + 50);
        // Cleared again after the press, so only the drag's own calls are checked.
        model.calls.clear();
        DragTo(ColX(5), ed->mGridY + k.dy, k.left);
        EXPECT_TRUE(model.calls.empty()) << k.name;
    }
}

// With 8 steps, the press at column 10 edits nothing but still sets the last column. The drag back
// to 6 then paints only 6 and 7, skipping columns 8 and 9, which are beyond the steps.
TEST_F(MatrixMouseTest, DragFromAColumnBeyondThePageSteps) {
    model.steps = 8;
    Draw(kRowOctave);
    Press(ColX(10), kT + 5);
    EXPECT_TRUE(model.calls.empty());
    DragTo(ColX(6), kT + 5);
    EXPECT_EQ(model.calls, (std::vector<Call>{{"toggle", kRowOctave + 6, 3}, {"toggle", kRowOctave + 7, 3}}));
    EXPECT_EQ(ed->mLastColumn, 6);
}

// Each notch moves a value by 1 wherever the mouse is in the column: 2 + 1 = 3, and 2 - 2 = 0. A
// bit-set lane steps its highest member, 4 + 1 = 5. A drum velocity moves 4 per notch, 40 + 2 * 4
// = 48. No turn, or a turn over the drum gap, calls nothing.
TEST_F(MatrixMouseTest, WheelStepsTheCellUnderTheMouse) {
    const struct Case {
        const char* name;
        int mode, lane, dy, notches;
        std::vector<Call> calls;
    } cases[] = {
        {"value lane, anywhere in the column", 1, kRowOctave, 3, 1, {{"set", kRowOctave + 1, 3}}},
        {"value lane, downwards", 1, kRowOctave, 200, -2, {{"set", kRowOctave + 1, 0}}},
        {"no turn calls nothing", 1, kRowOctave, 50, 0, {}},
        {"bit-set lane steps the highest set value", 1, kRowKeySelect, 50, 1, {{"set", kRowKeySelect + 1, 5}}},
        {"drum velocity by 4 a notch", 3, kRowDrumLane, 20, 2, {{"cell", kRowDrumLane + 1, 48}}},
        {"drum gap does nothing", 3, kRowDrumLane, kGridH / 2, 1, {}},
        {"drum value area", 3, kRowDrumLane, kGridH - 5, 1, {{"set", kRowDrumLane + 1, 3}}},
    };
    for (const Case& k : cases) {
        model.mode = k.mode;
        model.calls.clear();
        // Reseeded each case; the callbacks never change the model, but the mode changes between
        // cases.
        model.values[kRowOctave + 1] = 2;
        model.bits[kRowKeySelect + 1] = {1, 4};
        model.cells[kRowDrumLane + 1] = 40;
        model.values[kRowDrumLane + 1] = 2;
        Draw(k.lane);
        Wheel(ColX(1), ed->mGridY + k.dy, k.notches);
        EXPECT_EQ(model.calls, k.calls) << k.name;
    }
    // One step per page, so column 1 lies beyond the steps and the wheel must not edit.
    model.mode = 1;
    model.steps = 1;
    model.calls.clear();
    Draw(kRowOctave);
    Wheel(ColX(1), ed->mGridY + 3, 1);  // beyond the page's steps
    EXPECT_TRUE(model.calls.empty());
}

// With a message or percentage box up, neither the wheel nor a drag edits. The first press closes
// the box and marks the editor dirty without editing, and only the second press edits.
TEST_F(MatrixMouseTest, AnOpenMessageTakesTheFirstPressOnly) {
    for (int kind : {kOverlayMessage, kOverlayPercent}) {
        model.calls.clear();
        Draw(kRowOctave);
        ed->mOverlayKind = kind;
        // With last column 0, a live left drag to column 3 would paint columns 1..3, so empty
        // calls show the drag was refused.
        ed->mLastColumn = 0;
        ed->SetClean();
        Wheel(ColX(1), kT + 50, 1);
        DragTo(ColX(3), kT + 5);
        Press(ColX(1), kT + 5);
        EXPECT_TRUE(model.calls.empty()) << kind;
        EXPECT_EQ(ed->mOverlayKind, kOverlayNone) << kind;
        EXPECT_TRUE(ed->IsDirty()) << kind;
        Press(ColX(1), kT + 5);
        EXPECT_EQ(model.calls, (std::vector<Call>{{"toggle", kRowOctave + 1, 3}})) << kind;
    }
}

}  // namespace
