// The editor's layout metrics: window pixels at the current GUI scale, which
// the layout pass (EditorView::LayoutControls) stores for the lane layouts and
// the editor refresh that place controls again later. Editor thread.
#pragma once

namespace cindral {

struct LayoutMetrics {
    // Spacings: between a panel's line and its content, and between the
    // grid's columns; between the rows of a group; above a group's title
    // (after the last row of the group before); between the sections of the
    // lane area; a small gap (the strip left of the matrix editor, the
    // variation circles). A group's title row is titleHeight high.
    int margin = 0, rowGap = 0, groupGap = 0, sectionGap = 0, smallGap = 0, titleHeight = 0;
    // Box widths: one grid column, two columns; a box row's height and the
    // value box's height inside it.
    int narrow = 0, wide = 0, rowHeight = 0, boxHeight = 0;
    int column[4] = {};  // left edges of the left panel's four grid columns
    int fullRowWidth = 0;
    int selectorTop = 0, firstRowTop = 0;
    int chainLeft = 0, chainRight = 0, chainRow1Top = 0, chainRow2Top = 0;
    int slotRowLeft = 0, slotRowWidth = 0;
    // The chain panel's text lines on row 2: the upper one, the one
    // below it, and the single line centred between them.
    int headerLabelHeight = 0, headerLabelTop = 0, headerLabelBelowTop = 0, headerLabelSingleTop = 0;
    // The column right of the slot row (the chain's sends and name).
    int sendLeft = 0, sendWidth = 0;
    // A condition's boxes: the second condition's left edge, the gap between
    // boxes, the input and operator widths and the span of both together.
    int cond2Left = 0, condGap = 0, inputWidth = 0, operatorWidth = 0, condSpan = 0;
    // The value boxes under them share the span: three values as two outer
    // boxes of one width and a middle one taking the remainder; two values
    // (a range) as a first and a second box.
    int threeValueOuter = 0, threeValueMiddle = 0, twoValueFirst = 0, twoValueSecond = 0;
    // The left edge of condition `cond`'s boxes (0: the first condition).
    int CondLeft(int cond) const { return cond == 0 ? slotRowLeft : cond2Left; }
};

// The layout pass's own records (EditorLayout.cpp): the seven panels' edges
// at one scale, and a group of rows of the left panel's grid.
struct PanelFrame;
struct GridGroup;

}  // namespace cindral
