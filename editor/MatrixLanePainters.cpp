// The four painters that fill the matrix grid with the cells of the visible
// page: value lanes as bricks in their value's row, bit-set lanes as one
// brick per set value, bar lanes as bars from a base line, and the drum lane
// with its velocity bars above and its note bricks below.
#include "editor/ICindMatrixEditor.h"
#include "editor/MatrixDrawing.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"

#include <algorithm>
#include <cstdio>

using namespace cindral;
using namespace matrixdraw;

// A rest in the arpeggiator modes lengthens the step before it, so it shows
// in the off colour like a step that is off.
bool ICindMatrixEditor::StepIsOn(int stepType, int mode) const {
    if (stepType == kStepOff) return false;
    return !(IsArpMode(mode) && stepType == kStepRst);
}

void ICindMatrixEditor::DrawBrick(IGraphics* g, const LaneScale& sc, int m, int v, int c, int ties, bool on,
                                  const char* text) {
    const int D = sc.divisions, lw = ControlScale().lineWidth;
    const float F = static_cast<float>(D) - static_cast<float>(v - sc.offset - m) / static_cast<float>(sc.step);
    const int top = static_cast<int>((F - 1.0f) * static_cast<float>(mGridH) / static_cast<float>(D) +
                                     static_cast<float>(mGridY + 1));
    const int bottom =
        static_cast<int>(F * static_cast<float>(mGridH) / static_cast<float>(D) + static_cast<float>(mGridY)) - 1;
    const int x = mGridX + 1 + c * mColumnW + lw;
    Fill(g->GetDrawBitmap(), x, top + lw, (ties + 1) * mColumnW - 2 * lw - 1, bottom - top - 2 * lw + 1,
         on ? kColorScrBrickOn : kColorScrBrickOff);
    if (!text || !*text) return;
    const int inkH = ControlScale().valueHeight, inkTop = ControlScale().valueTop;
    const int boxTop = CentredTop(top + lw, bottom - lw, inkH, inkTop);
    DrawTextAt(g, Scaled(14, ControlScale().factor), SkinColor(kColorScrGridBack), kAlignCenter, text,
               IRECT(x, boxTop, mGridX + 1 + c * mColumnW + (ties + 1) * mColumnW - lw - 2, bottom - lw));
}

void ICindMatrixEditor::DrawValueLane(IGraphics* g, const LaneScale& sc, const ParamInfo_t& info) {
    const int n = Steps(), mode = Mode(), page = Page(), code = mBaseParamIdx, m = info.min;
    int ties = 0;
    // Last column first, so that a brick widened over the rests after it is
    // painted over their own bricks.
    for (int c = n - 1; c >= 0; --c) {
        const int param = code + kColumns * page + c;
        const int v = Value(param);
        const int t = Value(kRowStepType + kColumns * page + c);
        char text[kMatrixTextSize] = {};
        if (!IsArpMode(mode)) {
            if (MatrixParamTextCallback) MatrixParamTextCallback(kRowStepType + kColumns * page + c, text);
        } else if (code == kRowKeySelect) {
            if (FormatValueCallback) FormatValueCallback(param, text, v - sc.offset - m, false);
        } else if (MatrixParamTextCallback) {
            MatrixParamTextCallback(kRowKeySelect + kColumns * page + c, text);
        }
        text[kMatrixTextSize - 1] = '\0';
        if (v >= sc.min && v <= sc.max)
            DrawBrick(g, sc, m, v, c, ties, StepIsOn(t, mode), sc.divisions < 10 ? text : nullptr);
        ties = IsArpMode(mode) && t == kStepRst ? ties + 1 : 0;
    }
}

void ICindMatrixEditor::DrawBitSetLane(IGraphics* g, const LaneScale& sc, const ParamInfo_t& info) {
    const int n = Steps(), mode = Mode(), page = Page(), code = mBaseParamIdx, m = info.min;
    const int textLane = IsArpMode(mode) ? kRowKeySelect : kRowGuitarStepType;
    const bool texts = sc.divisions <= 9;
    int ties = 0;
    for (int c = n - 1; c >= 0; --c) {
        const int param = code + kColumns * page + c;
        const int t = Value(kRowStepType + kColumns * page + c);
        char text[kMatrixTextSize] = {};
        if (code != textLane && MatrixParamTextCallback) MatrixParamTextCallback(textLane + kColumns * page + c, text);
        text[kMatrixTextSize - 1] = '\0';
        for (int v = info.min; v <= info.max; ++v) {
            if (!MatrixIsBitSetCallback || !MatrixIsBitSetCallback(param, v)) continue;
            if (v < sc.min || v > sc.max) continue;
            if (code == textLane) {
                text[0] = '\0';
                if (FormatValueCallback) FormatValueCallback(param, text, v - sc.offset - m, false);
                text[kMatrixTextSize - 1] = '\0';
            }
            DrawBrick(g, sc, m, v, c, ties, StepIsOn(t, mode), texts ? text : nullptr);
        }
        ties = IsArpMode(mode) && t == kStepRst ? ties + 1 : 0;
    }
}

void ICindMatrixEditor::DrawBarLane(IGraphics* g, const LaneScale& sc) {
    const int n = Steps(), mode = Mode(), page = Page(), code = mBaseParamIdx, lw = ControlScale().lineWidth;
    const int cnt = sc.max - sc.min + 1;
    if (cnt <= 0) return;
    LICE_SysBitmap* b = g->GetDrawBitmap();
    const float gh = static_cast<float>(mGridH), gy = static_cast<float>(mGridY);
    const int base = static_cast<int>(static_cast<float>(sc.max) / static_cast<float>(cnt) * gh + gy);
    for (int c = 0; c < n; ++c) {
        const int d = Value(code + kColumns * page + c);
        if (d < sc.min || d > sc.max) continue;
        const int slot =
            StepIsOn(Value(kRowStepType + kColumns * page + c), mode) ? kColorScrBrickOn : kColorScrBrickOff;
        // The offset counts in pixels here: it lifts the gate lane's bars by one.
        const int y = static_cast<int>(static_cast<float>(sc.max - d + 1) * gh / static_cast<float>(cnt) + gy +
                                       static_cast<float>(sc.offset));
        const int left = mGridX + c * mColumnW + mColumnW / 4 + 1 + lw;
        const int right = mGridX + c * mColumnW + mColumnW / 4 + 1 + mColumnW - mColumnW / 2 - lw - 2;
        if (d > 0) {
            const int top = std::max(y, mGridY + 2);
            Fill(b, left, top, right - left + 1, base - 1 - top + 1, slot);
        } else if (d < 0) {
            Fill(b, left, base, right - left + 1, y - 1 - base + 1, slot);
        } else {
            // A zero is a small mark on the base line, not an empty column.
            const int mid = (left + right) / 2;
            Fill(b, mid - lw, base - 1, 2 * lw + 1, 3, slot);
        }
    }
}

ICindMatrixEditor::DrumAreas ICindMatrixEditor::DrumLaneAreas() const {
    // The value area takes the lower half less half the gap; the velocity
    // area what is left above the gap.
    const int gap = Scaled(kDrumAreaGap, ControlScale().factor);
    DrumAreas a;
    a.valueHeight = mGridH / 2 - gap / 2;
    a.veloHeight = mGridH - a.valueHeight - gap;
    a.valueTop = mGridY + mGridH - a.valueHeight;
    return a;
}

void ICindMatrixEditor::DrawDrumLane(IGraphics* g) {
    const int n = Steps(), page = Page(), code = mBaseParamIdx, lw = ControlScale().lineWidth;
    const float s = ControlScale().factor;
    LICE_SysBitmap* b = g->GetDrawBitmap();
    const int gridX = mGridX, gridY = mGridY, columnW = mColumnW;

    mDrumAreas = DrumLaneAreas();
    const int valueH = mDrumAreas.valueHeight, veloH = mDrumAreas.veloHeight, valueTop = mDrumAreas.valueTop;

    for (int j = 0; j <= n; ++j) {
        const int x = gridX + j * columnW, slot = j % 4 <= 1 ? kColorScrLineBright : kColorScrLineDark;
        Line(b, x, gridY, x, gridY + veloH, slot);
        Line(b, x, valueTop, x, valueTop + valueH, slot);
    }

    const int inkH = ControlScale().chordHeight, inkTop = ControlScale().chordTop;
    const int labelL = mDrawRect.L, labelR = mDrawRect.L + mLabelWidth - 5;
    auto label = [&](int lineY, const char* text) {
        const int bottom = lineY - inkTop;
        DrawTextAt(g, Scaled(12, s), SkinColor(kColorScrLabelBright), kAlignFar, text,
                   IRECT(labelL, bottom - inkH, labelR, bottom));
    };

    // Value lines from the bottom: the lowest two, the sixth and the top stand out.
    for (int line = 0; line <= kDrumValueRows; ++line) {
        const int y = valueTop + (kDrumValueRows - line) * valueH / kDrumValueRows;
        const bool bright = line == 0 || line == 1 || line == 6 || line == kDrumValueRows;
        Line(b, gridX + 1, y, gridX + mActiveW, y, bright ? kColorScrLineBright : kColorScrLineDark);
        if (line < kDrumValueRows) {
            char text[kMatrixTextSize] = {};
            if (FormatValueCallback) FormatValueCallback(code, text, line, false);
            text[kMatrixTextSize - 1] = '\0';
            label(y, text);
        }
    }
    // Velocity lines from the bottom, labelled with their velocity; the
    // bottom, middle and top lines stand out.
    for (int line = 0; line <= kDrumVeloLines; ++line) {
        const int y = gridY + (kDrumVeloLines - line) * veloH / kDrumVeloLines;
        const bool bright = line == 0 || line == kDrumVeloLines / 2 || line == kDrumVeloLines;
        Line(b, gridX + 1, y, gridX + mActiveW, y, bright ? kColorScrLineBright : kColorScrLineDark);
        if (line < kDrumVeloLines) {
            char text[16];
            if (line == 0)
                std::snprintf(text, sizeof text, "Velo");
            else
                std::snprintf(text, sizeof text, "%i", kDrumVeloPerLine * line);
            label(y, text);
        }
    }

    for (int c = 0; c < n; ++c) {
        const int param = code + kColumns * page + c;
        const int value = Value(param);
        const int velocity = GetCellCallback ? GetCellCallback(param) : 0;
        const int slot = value != 0 ? kColorScrBrickOn : kColorScrBrickOff;
        const int barTop = static_cast<int>(static_cast<float>((kMaxVelocity - velocity) * veloH) / kVelocityScale +
                                            static_cast<float>(gridY));
        Fill(b, gridX + lw + c * columnW + columnW / 4 + 1, barTop + lw, columnW - columnW / 2 - 2 * lw - 1,
             gridY + veloH - lw - (barTop + lw) + 1, slot);
        // The value's brick fills its row, the top row for the highest value.
        const float row = static_cast<float>(kDrumValueRows);
        const int top = static_cast<int>(static_cast<float>((kDrumValueRows - 1 - value) * valueH) / row +
                                         static_cast<float>(valueTop + 1));
        const int bottom = static_cast<int>(static_cast<float>((kDrumValueRows - value) * valueH) / row +
                                            static_cast<float>(valueTop));
        Fill(b, gridX + 1 + c * columnW + lw, top + lw, columnW - 2 * lw - 1, bottom - lw - (top + lw) + 1, slot);
    }
}
