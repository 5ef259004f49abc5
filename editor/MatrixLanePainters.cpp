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

void ICindMatrixEditor::DrawDrumLane(IGraphics* g) {
    const int n = Steps(), page = Page(), code = mBaseParamIdx, lw = ControlScale().lineWidth;
    const float s = ControlScale().factor;
    LICE_SysBitmap* b = g->GetDrawBitmap();
    const int gx = mGridX, gy = mGridY, gh = mGridH, cw = mColumnW;

    // Velocity above, the drum value below, a gap between them.
    const int gap = Scaled(14, s);
    const int hv = gh / 2 - gap / 2;
    const int hu = gh - hv - gap;
    const int yv = gy + gh - hv;
    mDrumValueHeight = hv;
    mDrumVeloHeight = hu;
    mDrumValueTop = yv;

    for (int j = 0; j <= n; ++j) {
        const int x = gx + j * cw, slot = j % 4 <= 1 ? kColorScrLineBright : kColorScrLineDark;
        Line(b, x, gy, x, gy + hu, slot);
        Line(b, x, yv, x, yv + hv, slot);
    }

    const int inkH = ControlScale().chordHeight, inkTop = ControlScale().chordTop;
    const int labelL = mDrawRect.L, labelR = mDrawRect.L + mLabelWidth - 5;
    auto label = [&](int lineY, const char* text) {
        const int bottom = lineY - inkTop;
        DrawTextAt(g, Scaled(12, s), SkinColor(kColorScrLabelBright), kAlignFar, text,
                   IRECT(labelL, bottom - inkH, labelR, bottom));
    };

    for (int k = 0; k <= 8; ++k) {
        const int y = yv + (8 - k) * hv / 8;
        const bool bright = k == 0 || k == 1 || k == 6 || k == 8;
        Line(b, gx + 1, y, gx + mActiveW, y, bright ? kColorScrLineBright : kColorScrLineDark);
        if (k < 8) {
            char text[kMatrixTextSize] = {};
            if (FormatValueCallback) FormatValueCallback(code, text, k, false);
            text[kMatrixTextSize - 1] = '\0';
            label(y, text);
        }
    }
    for (int o = 0; o <= 8; ++o) {
        const int y = gy + (8 - o) * hu / 8;
        const bool bright = o == 0 || o == 4 || o == 8;
        Line(b, gx + 1, y, gx + mActiveW, y, bright ? kColorScrLineBright : kColorScrLineDark);
        if (o < 8) {
            char text[16];
            if (o == 0)
                std::snprintf(text, sizeof text, "Velo");
            else
                std::snprintf(text, sizeof text, "%i", 16 * o);
            label(y, text);
        }
    }

    for (int c = 0; c < n; ++c) {
        const int param = code + kColumns * page + c;
        const int w = Value(param);
        const int vel = GetCellCallback ? GetCellCallback(param) : 0;
        const int slot = w != 0 ? kColorScrBrickOn : kColorScrBrickOff;
        const int barTop = static_cast<int>(static_cast<float>((127 - vel) * hu) / 128.0f + static_cast<float>(gy));
        Fill(b, gx + lw + c * cw + cw / 4 + 1, barTop + lw, cw - cw / 2 - 2 * lw - 1, gy + hu - lw - (barTop + lw) + 1,
             slot);
        const int top = static_cast<int>(static_cast<float>((7 - w) * hv) / 8.0f + static_cast<float>(yv + 1));
        const int bottom = static_cast<int>(static_cast<float>((8 - w) * hv) / 8.0f + static_cast<float>(yv));
        Fill(b, gx + 1 + c * cw + lw, top + lw, cw - 2 * lw - 1, bottom - lw - (top + lw) + 1, slot);
    }
}
