// The step matrix editor's grid and lane painters: geometry, lines, labels
// and hints, and where each painter puts the cells of the visible page.
// Colours are read back through the probe skin, so a pixel names its slot.
#include "tests/editor/MatrixEditorFixture.h"

#include "editor/MatrixDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace matrixtest;

// ---- Grid ----------------------------------------------------------------------

TEST_F(MatrixEditorTest, GeometryFrameAndBackground) {
    // At f = 1 the grid starts 46 pixels right of the frame and 5 below it. Sixteen 29-pixel
    // columns make 464 pixels.
    model.steps = 16;
    Draw(kRowOctave);
    EXPECT_EQ(ed->mGridX, kL + 46);
    EXPECT_EQ(ed->mGridY, kT + 5);
    EXPECT_EQ(ed->mGridW, 16 * 29);
    EXPECT_EQ(ed->mActiveW, 16 * 29);
    EXPECT_EQ(ed->mGridH, kGridH);
    // The outline colour sits on the frame's left edge at mid height.
    EXPECT_EQ(SlotAt(kL, (kT + kB) / 2), kColorBarOutline);
    EXPECT_EQ(SlotAt(kL + 3, kT + 2), kColorScrBack);  // frame fill above the grid
    EXPECT_EQ(SlotAt(kR - 3, kB - 2), kColorScrBack);  // right of the grid
    // The grid background reaches one pixel past the grid's right edge.
    EXPECT_EQ(SlotAt(ed->mGridX + ed->mGridW, ed->mGridY + kGridH + 1), kColorScrGridBack);
}

TEST_F(MatrixEditorTest, LaneCodeBelowStepRowsDrawsNothing) {
    ed->SetLaneCode(100);
    LICE_SysBitmap* b = g.GetDrawBitmap();
    // The pixel is sampled before the draw, so the check is against whatever the fixture left, not
    // a fixed colour.
    const uint32_t before = gfxkit::Probe(*b, kL + 3, kT + 3);
    // Draw still returns true for this lane code.
    EXPECT_TRUE(ed->Draw(&g));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{kL, kT + 50}, {kL + 3, kT + 3}, {kL + 60, kT + 60}})
        EXPECT_EQ(gfxkit::Probe(*b, x, y), before) << x << "," << y;
}

TEST_F(MatrixEditorTest, VerticalLinesFrameEveryGroupOfFour) {
    const struct { int steps; } cases[] = {{16}, {6}, {0}};
    for (const auto& k : cases) {
        model.steps = k.steps;
        Clear();
        Draw(kRowOctave);
        // Between two horizontal lines, so that only vertical lines show.
        const int y = ed->mGridY + kGridH / 14;
        for (int j = 0; j <= 16; ++j) {
            const int x = ed->mGridX + j * 29;
            int want = kColorScrGridBack;
            if (j <= k.steps) want = j % 4 <= 1 ? kColorScrLineBright : kColorScrLineDark;
            EXPECT_EQ(SlotAt(x, y), want) << "steps " << k.steps << " line " << j;
        }
        if (k.steps == 0) {  // no horizontal lines either
            EXPECT_EQ(SlotAt(ed->mGridX + 1, ed->mGridY + kGridH), kColorScrGridBack);
        }
    }
}

TEST_F(MatrixEditorTest, HorizontalLinesFrameTheDefaultRow) {
    // Octave lane: 7 rows, default 0 = row 3, so lines 3 and 4 are bright,
    // besides the bottom and top lines.
    Draw(kRowOctave);
    const int x = ed->mGridX + 29 / 2;
    for (int j = 0; j <= 7; ++j) {
        // Line j counts up from the bottom: j = 0 lies at mGridY + kGridH and j = 7 at mGridY.
        const int y = ed->mGridY + (7 - j) * kGridH / 7;
        const bool bright = j == 0 || j == 7 || j == 3 || j == 4;
        EXPECT_EQ(SlotAt(x, y), bright ? kColorScrLineBright : kColorScrLineDark) << "line " << j;
    }
}

TEST_F(MatrixEditorTest, ColumnNumbersCountFromThePageAndBrightenEveryFourth) {
    // Page 1 with 5 steps numbers the columns 17 to 21. The first and the fifth, 17 and 21, are
    // bright.
    model.page = 1;
    model.steps = 5;
    gfxkit::TextLog log;
    Draw(kRowOctave);
    std::vector<std::pair<std::string, int>> numbers;
    // Texts whose top lies below the grid's bottom are the column numbers.
    for (const auto& r : log.records)
        if (r.box.T > ed->mGridY + kGridH) numbers.push_back({r.text, gfxkit::ProbeSlotOf(r.color)});
    const std::vector<std::pair<std::string, int>> want = {{"17", kColorScrLabelBright},
                                                           {"18", kColorScrLabelDark},
                                                           {"19", kColorScrLabelDark},
                                                           {"20", kColorScrLabelDark},
                                                           {"21", kColorScrLabelBright}};
    EXPECT_EQ(numbers, want);
    for (const auto& r : log.records)
        if (r.box.T > ed->mGridY + kGridH) {
            EXPECT_EQ(r.face, "Oxanium SemiBold");
            EXPECT_EQ(r.size, 12);
        }
}

TEST_F(MatrixEditorTest, RowLabelsByLane) {
    const struct Case {
        const char* name;
        int mode, lane, gateMode;
        std::vector<std::string> labels;  // bottom row first
    } cases[] = {
        {"scale step: even rows of 25",
         1,
         kRowScaleStep,
         1,
         {"0u", "2u", "4u", "6u", "8u", "10u", "12u", "14u", "16u", "18u", "20u", "22u", "24u"}},
        {"velocity bar lane: rows 1..7", 1, kRowVelocity, 1, {"16u", "32u", "48u", "64u", "80u", "96u", "112u"}},
        {"gate chance bar lane", 2, kRowGateStep, 2, {"10u", "20u", "30u", "40u", "50u", "60u", "70u", "80u", "90u"}},
        {"gate channel lane is not a bar lane",
         1,
         kRowGateStep,
         1,
         {"0u", "1u", "2u", "3u", "4u", "5u", "6u", "7u", "8u"}},
        {"step types spelled out", 1, kRowStepType, 1, {"Off", "Norm", "Rest", "Tie", "Chord", "Rndm"}},
    };
    for (const Case& k : cases) {
        model.mode = k.mode;
        model.values[cindral::kParamGateLaneMode] = k.gateMode;
        gfxkit::TextLog log;
        Draw(k.lane);
        std::vector<std::pair<int, std::string>> rows;
        for (const auto& r : log.records)
            if (r.box.R == kL + 46 - 5 && r.align == kAlignFar) rows.push_back({-r.box.T, r.text});
        std::sort(rows.begin(), rows.end());  // lowest on screen first
        std::vector<std::string> got;
        for (const auto& r : rows) got.push_back(r.second);
        EXPECT_EQ(got, k.labels) << k.name;
    }
}

// RewriteRowLabel edits the buffer in place. A text with no known spelling in that mode and lane
// is kept: "Rstx", "Rst" in mode 4, "s6" in mode 1 and "Rnd" in mode 3 come back unchanged.
TEST(MatrixRowLabels, RewritingByModeAndLane) {
    const struct {
        int mode, lane;
        const char* text;
        const char* shown;
    } cases[] = {
        {1, kRowStepType, "Rst", "Rest"},          {2, kRowStepType, "Fix", "Fixed"},
        {1, kRowStepType, "Rstx", "Rstx"},         {4, kRowStepType, "Rst", "Rst"},
        {4, kRowGuitarStepType, "Dn", "StrmDn"},   {4, kRowGuitarStepType, "cDn", "ChkDn"},
        {4, kRowGuitarStringsHit, "3", "str. 3"},  {4, kRowGuitarStringsHit, "all", "all"},
        {4, kRowGuitarStrumSpeed, "-", "No chng"}, {4, kRowGuitarOneString, "s6", "str 6"},
        {4, kRowGuitarOneString, "Rt", "Root"},    {1, kRowGuitarOneString, "s6", "s6"},
        {3, kRowStepType, "Rnd", "Rnd"},
    };
    for (const auto& k : cases) {
        char text[kMatrixTextSize];
        // snprintf copies the case text into a kMatrixTextSize buffer and terminates it.
        std::snprintf(text, sizeof text, "%s", k.text);
        matrixdraw::RewriteRowLabel(k.mode, k.lane, text, sizeof text);
        EXPECT_STREQ(text, k.shown) << k.mode << " " << k.lane << " " << k.text;
    }
}

TEST_F(MatrixEditorTest, StepsHintOutsideTheDrumMode) {
    const struct {
        int mode, steps;
        const char* hint;
    } cases[] = {
        {1, 1, "steps=1, quantized thru mode"},
        {2, 0, "steps=0, simple thru mode"},
        {4, 1, "steps=1, quantized thru mode"},
        {1, 16, nullptr},
        {3, 0, nullptr},
        {3, 1, nullptr},
    };
    for (const auto& k : cases) {
        model.mode = k.mode;
        model.values[cindral::kParamSteps] = k.steps;
        gfxkit::TextLog log;
        Draw(kRowOctave);
        std::string found;
        for (const auto& r : log.records)
            if (r.text.rfind("steps=", 0) == 0) {
                found = r.text;
                EXPECT_EQ(r.size, 16);
                EXPECT_EQ(r.box.L, ed->mGridX + 16 * 29 / 2 - 100);
                EXPECT_EQ(r.box.R - r.box.L, 200);
            }
        // No hint leaves found empty. Mode 3 never shows one, and 16 steps show none in any mode.
        EXPECT_EQ(found, k.hint ? k.hint : "") << "mode " << k.mode << " steps " << k.steps;
    }
}

TEST_F(MatrixEditorTest, LaneScaleByModeAndGateView) {
    const struct {
        int mode, lane, gateMode;
        int offset, divisions, step, count;
    } cases[] = {
        {1, kRowScaleStep, 0, 0, 25, 1, 25}, {1, kRowVelocity, 0, 0, 9, 16, 128}, {4, kRowVelocity, 0, 0, 9, 16, 128},
        {1, kRowGateStep, 0, -1, 9, 16, 9},  {2, kRowGateStep, 2, 0, 11, 10, 9},  {1, kRowGateStep, 1, 0, 9, 1, 9},
        {4, kRowGateStep, 0, 0, 9, 1, 9},
    };
    // Mode 1's gate lane scale depends on the gate view. View 0 gives offset -1 and step 16; view
    // 1 gives step 1. Mode 2 in view 2 gives 11 divisions of step 10. Mode 4's gate lane uses the
    // step-1 scale even in view 0.
    for (const auto& k : cases) {
        model.mode = k.mode;
        model.values[cindral::kParamGateLaneMode] = k.gateMode;
        const LaneScale sc = ed->GetLaneScale(k.lane);
        EXPECT_EQ(sc.offset, k.offset) << k.mode << " " << k.lane << " " << k.gateMode;
        EXPECT_EQ(sc.divisions, k.divisions) << k.mode << " " << k.lane << " " << k.gateMode;
        EXPECT_EQ(sc.step, k.step) << k.mode << " " << k.lane << " " << k.gateMode;
        EXPECT_EQ(sc.valueCount, k.count) << k.mode << " " << k.lane << " " << k.gateMode;
    }
}

TEST_F(MatrixEditorTest, MetricsFollowTheScale) {
    // At factor 1.5: 46 → 69, 5 → 7 (7.5 truncated), 10 → 15 and 29 → 43 (43.5 truncated).
    GetGUIScale()->factor = 1.5f;
    ed->OnResize();
    EXPECT_EQ(ed->mLabelWidth, 69);
    EXPECT_EQ(ed->mTopMargin, 7);
    EXPECT_EQ(ed->mBottomBand, 15);
    EXPECT_EQ(ed->mColumnW, 43);
}

// ---- Painters ------------------------------------------------------------------

TEST_F(MatrixEditorTest, ValueBricksSitInTheirRowAndWidenOverRests) {
    // Octave lane (-3..3): column c's value, its step type and the columns a
    // brick of that value must cover.
    model.steps = 10;
    // Type 1 draws on and types 0 and 2 draw off. Column 5 (value 2, type 1) is followed by rests
    // in columns 6 to 9, so its brick spreads to column 9. Each rest still draws its own off
    // brick.
    const int values[] = {-3, 3, 0, 1, 1, 2, -1, -2, 0, 1};
    const int types[] = {1, 0, 2, 1, 4, 1, 2, 2, 2, 2};
    for (int c = 0; c < 10; ++c) {
        model.values[kRowOctave + c] = values[c];
        model.values[kRowStepType + c] = types[c];
    }
    Draw(kRowOctave);
    const struct {
        const char* name;
        int column, value, slot;
    } cases[] = {
        {"lowest value in the bottom row", 0, -3, kColorScrBrickOn},
        {"highest value in the top row", 1, 3, kColorScrBrickOff},
        {"a rest is off", 2, 0, kColorScrBrickOff},
        {"a rest widens the step before it", 2, 3, kColorScrBrickOff},
        {"chord step on", 4, 1, kColorScrBrickOn},
        {"widened over three rests", 5, 2, kColorScrBrickOn},
        {"...to the second", 7, 2, kColorScrBrickOn},
        {"...and the last", 9, 2, kColorScrBrickOn},
        {"the rests keep their own rows", 7, -2, kColorScrBrickOff},
        {"the last column is not widened", 9, 1, kColorScrBrickOff},
        {"nothing in an empty row", 3, 3, kColorScrGridBack},
    };
    // BrickY(7, r) counts rows from the bottom of a 7-row lane, so octave value v sits in row v +
    // 3.
    for (const auto& k : cases) EXPECT_EQ(SlotAt(CellX(k.column), BrickY(7, k.value + 3)), k.slot) << k.name;
}

TEST_F(MatrixEditorTest, RestsNeverWidenOutsideTheArpeggiatorModes) {
    // In mode 4, type 2 is neither a rest nor off: column 1 draws its own on brick in row 4, and
    // column 0's brick stays in column 0.
    model.mode = 4;
    model.steps = 3;
    for (int c = 0; c < 3; ++c) {
        model.values[kRowOctave + c] = c;
        model.values[kRowStepType + c] = c == 0 ? 1 : 2;
    }
    Draw(kRowOctave);
    EXPECT_EQ(SlotAt(CellX(1), BrickY(7, 3)), kColorScrGridBack);  // column 0's row, not widened
    EXPECT_EQ(SlotAt(CellX(1), BrickY(7, 4)), kColorScrBrickOn);   // type 2 is not off in mode 4
}

TEST_F(MatrixEditorTest, ValueOutsideTheScaleDrawsNoBrickButTheTieStillCounts) {
    model.steps = 3;
    model.values[kRowOctave + 0] = 0;
    // Value 9 lies outside the octave range of -3 to 3, so column 1 draws no brick. Its rest type
    // still widens column 0 into it, and column 2's type 1 stops the spread.
    model.values[kRowOctave + 1] = 9;  // out of range
    model.values[kRowOctave + 2] = 1;
    model.values[kRowStepType + 0] = 1;
    model.values[kRowStepType + 1] = 2;
    model.values[kRowStepType + 2] = 1;
    Draw(kRowOctave);
    EXPECT_EQ(SlotAt(CellX(1), BrickY(7, 3)), kColorScrBrickOn);   // column 0 widened over it
    EXPECT_EQ(SlotAt(CellX(2), BrickY(7, 3)), kColorScrGridBack);  // but not further
    EXPECT_EQ(SlotAt(CellX(2), BrickY(7, 4)), kColorScrBrickOn);
}

TEST_F(MatrixEditorTest, BrickTextsOnlyInLanesWithFewRows) {
    model.steps = 2;
    const struct {
        const char* name;
        int lane;
        std::vector<std::string> texts;
    } cases[] = {
        {"octave bricks show the key-select text", kRowOctave, {"ks321", "ks320"}},
        {"scale-step lane has too many rows", kRowScaleStep, {}},
    };
    for (const auto& k : cases) {
        gfxkit::TextLog log;
        Draw(k.lane);
        std::vector<std::string> got;
        for (const auto& r : log.records)
            if (gfxkit::ProbeSlotOf(r.color) == kColorScrGridBack) {
                got.push_back(r.text);
                EXPECT_EQ(r.size, 14);
            }
        EXPECT_EQ(got, k.texts) << k.name;
    }
}

TEST_F(MatrixEditorTest, BitSetLaneDrawsOneBrickPerSetValue) {
    model.steps = 2;
    // Column 0's set holds 0, 3 and 6, so those three rows get on bricks. Column 1's empty set
    // draws none.
    model.bits[kRowKeySelect + 0] = {0, 3, 6};
    model.bits[kRowKeySelect + 1] = {};
    model.values[kRowStepType + 0] = 1;
    gfxkit::TextLog log;
    Draw(kRowKeySelect);
    for (int row = 0; row < 7; ++row) {
        const bool set = row == 0 || row == 3 || row == 6;
        EXPECT_EQ(SlotAt(CellX(0), BrickY(7, row)), set ? kColorScrBrickOn : kColorScrGridBack) << row;
        EXPECT_EQ(SlotAt(CellX(1), BrickY(7, row)), kColorScrGridBack) << row;
    }
    // On the key-select lane each brick names its own value.
    std::vector<std::string> got;
    for (const auto& r : log.records)
        if (gfxkit::ProbeSlotOf(r.color) == kColorScrGridBack) got.push_back(r.text);
    EXPECT_EQ(got, (std::vector<std::string>{"0", "3", "6"}));
}

TEST_F(MatrixEditorTest, BarLaneBarsAndZeroMark) {
    model.steps = 4;
    model.values[kRowVelocity + 0] = 127;
    model.values[kRowVelocity + 1] = 0;
    model.values[kRowVelocity + 2] = 64;
    model.values[kRowVelocity + 3] = 200;  // outside the lane
    // Column 2's type is left unset and draws in the off colour. Value 200 in column 3 lies
    // outside the lane and draws nothing.
    for (int c : {0, 1, 3}) model.values[kRowStepType + c] = 1;
    Draw(kRowVelocity);
    EXPECT_TRUE(ed->mBarLane);
    // The base line lies 127/128 of the grid height below the top, truncated to a whole pixel.
    const int base = static_cast<int>(127.0f / 128.0f * kGridH + ed->mGridY);
    const int mid0 = ed->mGridX + 29 / 2;
    // A full bar reaches from just below the grid top to the base line.
    EXPECT_EQ(SlotAt(mid0, ed->mGridY + 2), kColorScrBrickOn);
    EXPECT_EQ(SlotAt(mid0, base - 1), kColorScrBrickOn);
    EXPECT_NE(SlotAt(mid0, base + 2), kColorScrBrickOn);
    // Zero: a mark on the base line, nothing above it.
    EXPECT_EQ(SlotAt(mid0 + 29, base), kColorScrBrickOn);
    EXPECT_EQ(SlotAt(mid0 + 29, base - 5), kColorScrGridBack);
    // Half height, off step: off colour about halfway up.
    EXPECT_EQ(SlotAt(mid0 + 58, ed->mGridY + kGridH * 3 / 4), kColorScrBrickOff);
    EXPECT_EQ(SlotAt(mid0 + 58, ed->mGridY + kGridH / 4 + 3), kColorScrGridBack);
    // Out of range: nothing.
    EXPECT_EQ(SlotAt(mid0 + 87, base - 5), kColorScrGridBack);
}

TEST_F(MatrixEditorTest, DrumLaneAreasBarsBricksAndLabels) {
    model.mode = 3;
    model.steps = 3;
    model.values[kRowDrumLane + 0] = 0;
    model.cells[kRowDrumLane + 0] = 127;
    model.values[kRowDrumLane + 1] = 7;
    model.cells[kRowDrumLane + 1] = 0;
    model.values[kRowDrumLane + 2] = 3;
    model.cells[kRowDrumLane + 2] = 64;
    gfxkit::TextLog log;
    Draw(kRowDrumLane);
    // The value area is hv = kGridH / 2 - 7 high at the bottom. The velocity area is hu = kGridH -
    // hv - 14 high at the top. That leaves a 14-pixel gap between them.
    const int hv = kGridH / 2 - 7, hu = kGridH - hv - 14, yv = ed->mGridY + kGridH - hv;
    EXPECT_EQ(ed->mDrumAreas.valueHeight, hv);
    EXPECT_EQ(ed->mDrumAreas.veloHeight, hu);
    EXPECT_EQ(ed->mDrumAreas.valueTop, yv);
    EXPECT_FALSE(ed->mBarLane);
    const int mid = 29 / 2;
    // Value 0 at full velocity: a full off-coloured bar, off brick in the lowest row.
    EXPECT_EQ(SlotAt(ed->mGridX + mid, ed->mGridY + 2), kColorScrBrickOff);
    EXPECT_EQ(SlotAt(ed->mGridX + mid, ed->mGridY + hu - 2), kColorScrBrickOff);
    // With eight value rows each hv / 8 high, hv / 16 is half a row. So yv + hv - hv / 16 is the
    // middle of the bottom row, and yv + hv / 16 the middle of the top row.
    EXPECT_EQ(SlotAt(ed->mGridX + mid, yv + hv - hv / 16), kColorScrBrickOff);
    // Value 7 at velocity 0: brick in the top row, no bar.
    EXPECT_EQ(SlotAt(ed->mGridX + 29 + mid, yv + hv / 16), kColorScrBrickOn);
    EXPECT_EQ(SlotAt(ed->mGridX + 29 + mid, ed->mGridY + hu / 2 + 3), kColorScrGridBack);
    // Velocity 64 fills about the lower half of the velocity area.
    EXPECT_EQ(SlotAt(ed->mGridX + 58 + mid, ed->mGridY + hu * 3 / 4), kColorScrBrickOn);
    EXPECT_EQ(SlotAt(ed->mGridX + 58 + mid, ed->mGridY + hu / 4 + 3), kColorScrGridBack);
    // The gap between the areas holds no lines.
    EXPECT_EQ(SlotAt(ed->mGridX, ed->mGridY + hu + 5), kColorScrGridBack);
    std::vector<std::string> labels;
    // Far-aligned texts are the labels: value rows 0 to 7, then "Velo", then 16 to 112 for the
    // velocity area.
    for (const auto& r : log.records)
        if (r.align == kAlignFar) labels.push_back(r.text);
    const std::vector<std::string> want = {"0",    "1",  "2",  "3",  "4",  "5",  "6",  "7",
                                           "Velo", "16", "32", "48", "64", "80", "96", "112"};
    EXPECT_EQ(labels, want);
}

}  // namespace
