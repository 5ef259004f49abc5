/*
 * Builds and paints the step matrix. It reads the page, step count, operation mode, parameter
 * values and parameter info only through the stored callbacks. From these it derives a LaneScale
 * for the shown lane, rules the grid with column numbers and row labels, and hands the cells to
 * one of the lane painters. DrawMatrixGrid records the grid geometry and mBarLane as it draws, so
 * the painters and the mouse code work from the last drawing. Until OnResize runs, the metrics
 * keep their design values.
 */
#include "editor/ICindMatrixEditor.h"

#include "editor/GUIScale.h"
#include "editor/IGraphics.h"
#include "editor/MatrixDrawing.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "platform/Lice.h"

#include <cstdio>
#include <cstring>
#include <utility>

using namespace cindral;
using namespace matrixdraw;

// The control starts with a 1x1 rectangle and parameter -1, so mBaseParamIdx is -1 until
// SetLaneCode stores a lane.
ICindMatrixEditor::ICindMatrixEditor(IGraphics* graphics, CurrentPageFn currentPage, PageStepCountFn pageStepCount,
                                     OperationModeFn operationMode, GetParamFn getParam, ParamTextFn paramText,
                                     FormatValueFn formatValue, ParamInfoFn paramInfo, IsBitSetFn isBitSet,
                                     ToggleBitFn toggleBit, SetParamFn setParam, GetCellFn getCell, SetCellFn setCell,
                                     ScreenDialogFn screenDialog, MatrixMenuFn matrixMenu)
    : IControl(IRECT(0, 0, 1, 1), graphics, -1, 1),
      CurrentPageCallback(std::move(currentPage)),
      PageStepCountCallback(std::move(pageStepCount)),
      OperationModeCallback(std::move(operationMode)),
      MatrixGetParamCallback(std::move(getParam)),
      MatrixParamTextCallback(std::move(paramText)),
      FormatValueCallback(std::move(formatValue)),
      ParamInfoCallback(std::move(paramInfo)),
      MatrixIsBitSetCallback(std::move(isBitSet)),
      MatrixToggleBitCallback(std::move(toggleBit)),
      MatrixSetParamCallback(std::move(setParam)),
      GetCellCallback(std::move(getCell)),
      SetCellCallback(std::move(setCell)),
      ScreenDialogCallback(std::move(screenDialog)),
      MatrixMenuCallback(std::move(matrixMenu)) {
    mPageMask = kPageMatrix;
    mModeMask = kMatrixModeMask;
}

void ICindMatrixEditor::OnResize() {
    // Each metric is its design value scaled by the current GUI factor. The header holds the same
    // design values, so before any resize the grid draws at unscaled sizes.
    const float s = ControlScale().factor;
    mLabelWidth = Scaled(46, s);
    mTopMargin = Scaled(5, s);
    mBottomBand = Scaled(10, s);
    mColumnW = Scaled(29, s);
}

// Only stores the lane and does not call SetDirty, so the new lane appears at the next repaint of
// this control.
void ICindMatrixEditor::SetLaneCode(int code) { mBaseParamIdx = code; }

// ---- Callback readers ---------------------------------------------------------

// The page never holds more than 16 steps; a larger answer would paint and
// edit columns beyond the grid.
int ICindMatrixEditor::Steps() {
    // A missing callback counts as no steps. The answer is clamped to 0..kColumns, so -3 gives 0
    // and 20 gives 16.
    const int n = PageStepCountCallback ? PageStepCountCallback() : 0;
    return n < 0 ? 0 : (n > kColumns ? kColumns : n);
}
// Each reader falls back to 0, or to null info, when its callback is unbound, so an editor with
// empty callbacks still draws.
int ICindMatrixEditor::Mode() { return OperationModeCallback ? OperationModeCallback() : 0; }
int ICindMatrixEditor::Page() { return CurrentPageCallback ? CurrentPageCallback() : 0; }
int ICindMatrixEditor::Value(int param) { return MatrixGetParamCallback ? MatrixGetParamCallback(param, false) : 0; }
const ParamInfo_t* ICindMatrixEditor::Info(int param) { return ParamInfoCallback ? ParamInfoCallback(param) : nullptr; }

// ---- Lane scale ---------------------------------------------------------------

LaneScale ICindMatrixEditor::GetLaneScale(int code) {
    LaneScale sc;
    const ParamInfo_t* info = Info(code);
    // Without info the scale has no divisions, which makes PaintLane return and keeps
    // DrawRowLabels from running.
    if (!info) {
        sc.divisions = 0;
        sc.valueCount = 0;
        return sc;
    }
    sc.min = info->min;
    sc.max = info->max;
    sc.offset = 0;
    // One division per value, so a parameter from -12 to 12 gets 25 divisions and 25 values.
    sc.divisions = static_cast<int16_t>(info->max - info->min + 1);
    sc.valueCount = sc.divisions;
    // Only the low byte of info->step counts, read as signed; a low byte of 0xF0 gives a step of
    // -16.
    sc.step = static_cast<int16_t>(static_cast<int8_t>(info->step & 0xFF));
    // Rows a step of 0 would put every value in one band and divide by it.
    if (sc.step == 0) sc.step = 1;

    // Velocity and the rows after it up to kLastStepParam get 9 divisions 16 apart, showing 0, 16,
    // ..., 128. valueCount keeps the count taken from the info.
    if (code >= kRowVelocity && code <= kLastStepParam) {
        sc.divisions = 9;
        sc.step = 16;
    }
    const int mode = Mode();
    // In the arp modes the gate row follows the gate lane mode, and an unbound getter reads as
    // kGateLaneChannel, which keeps the info's scale. Gate mode shows -1, 15, 31, ..., 127 and
    // chance mode 0, 10, ..., 100.
    if (IsArpMode(mode) && code >= kRowGateStep && code < kRowVelocity) {
        switch (MatrixGetParamCallback ? MatrixGetParamCallback(kParamGateLaneMode, false) : kGateLaneChannel) {
            case kGateLaneGate:
                sc.offset = -1;
                sc.divisions = 9;
                sc.step = 16;
                break;
            case kGateLaneChance:
                sc.divisions = 11;
                sc.step = 10;
                break;
            default: break;
        }
    }
    return sc;
}

// ---- Drawing ------------------------------------------------------------------

bool ICindMatrixEditor::Draw(IGraphics* graphics) {
    DrawMatrixGrid(graphics);
    DrawOverlay(graphics);
    return true;
}

// Matches DrawMatrixGrid, which returns before painting the frame when the lane is below
// kFirstStepParam.
IRECT ICindMatrixEditor::OpaqueRect() const { return mBaseParamIdx >= kFirstStepParam ? mDrawRect : IRECT(); }

void ICindMatrixEditor::DrawColumnNumbers(IGraphics* g, int n, int page) {
    const float s = ControlScale().factor;
    const int inkH = ControlScale().chordHeight, inkTop = ControlScale().chordTop;
    const IRECT& r = mDrawRect;
    // Centres the text's ink in the band between the grid's bottom and the rectangle's bottom.
    const int top = (r.B + mGridY + mGridH - inkH) / 2 - inkTop + 1;
    for (int c = 0; c < n; ++c) {
        // Numbers count across pages, so on page 2 column 0 reads 33. Every fourth step (1, 5, 9,
        // ...) is bright.
        const int step = kColumns * page + c;
        char text[16];
        std::snprintf(text, sizeof text, "%d", step + 1);
        DrawTextAt(g, Scaled(12, s), SkinColor(step % 4 == 0 ? kColorScrLabelBright : kColorScrLabelDark), kAlignCenter,
                   text, IRECT(mGridX + c * mColumnW, top, mGridX + (c + 1) * mColumnW, r.B));
    }
}

namespace {

// One rewrite: the exact text `from` in lane `lane` becomes `to` when the mode matches.
struct LabelRewrite {
    int mode;  // 0: modes 1 and 2
    int lane;
    const char* from;
    const char* to;
};

// Short list texts spelled out where the row labels have room for them.
const LabelRewrite kLabelRewrites[] = {
    {0, kRowStepType, "Rst", "Rest"},
    {0, kRowStepType, "Chr", "Chord"},
    {0, kRowStepType, "Nrm", "Norm"},
    {0, kRowStepType, "Fix", "Fixed"},
    {0, kRowStepType, "Rt", "Root"},
    {0, kRowStepType, "Rnd", "Rndm"},
    {kModeGuitar, kRowGuitarStepType, "Dn", "StrmDn"},
    {kModeGuitar, kRowGuitarStepType, "Up", "StrmUp"},
    {kModeGuitar, kRowGuitarStepType, "Pk", "Pick"},
    {kModeGuitar, kRowGuitarStepType, "Sp", "ShrtPk"},
    // The short pick's text in the step-type list is "sPk"; it reads as the
    // entry above means it.
    {kModeGuitar, kRowGuitarStepType, "sPk", "ShrtPk"},
    {kModeGuitar, kRowGuitarStepType, "Mut", "Mute"},
    {kModeGuitar, kRowGuitarStepType, "cUp", "ChkUp"},
    {kModeGuitar, kRowGuitarStepType, "cDn", "ChkDn"},
    {kModeGuitar, kRowGuitarStrumSpeed, "-", "No chng"},
    {kModeGuitar, kRowGuitarOneString, "s1", "str 1"},
    {kModeGuitar, kRowGuitarOneString, "s2", "str 2"},
    {kModeGuitar, kRowGuitarOneString, "s3", "str 3"},
    {kModeGuitar, kRowGuitarOneString, "s4", "str 4"},
    {kModeGuitar, kRowGuitarOneString, "s5", "str 5"},
    {kModeGuitar, kRowGuitarOneString, "s6", "str 6"},
    {kModeGuitar, kRowGuitarOneString, "Rt", "Root"},
};

}  // namespace

void matrixdraw::RewriteRowLabel(int mode, int lane, char* text, size_t size) {
    // Guitar strings-hit labels other than "all" get a "str. " prefix. The prefix is built in a
    // scratch buffer because text is both the source and the target of the format.
    if (mode == kModeGuitar && lane == kRowGuitarStringsHit && std::strcmp(text, "all") != 0) {
        char tmp[kMatrixTextSize];
        std::snprintf(tmp, sizeof tmp, "str. %s", text);
        std::snprintf(text, size, "%s", tmp);
        return;
    }
    // The first entry whose mode, lane and exact text all match wins; mode 0 matches any arp mode.
    // Without a match the text stays as it is, and a replacement longer than size is cut.
    for (const LabelRewrite& w : kLabelRewrites) {
        const bool modeMatches = w.mode == 0 ? IsArpMode(mode) : w.mode == mode;
        if (modeMatches && w.lane == lane && std::strcmp(text, w.from) == 0) {
            std::snprintf(text, size, "%s", w.to);
            return;
        }
    }
}

void ICindMatrixEditor::DrawRowLabels(IGraphics* g, const LaneScale& sc, int mode) {
    const float s = ControlScale().factor;
    const int inkH = ControlScale().chordHeight, inkTop = ControlScale().chordTop;
    const int D = sc.divisions, h = mGridH, code = mBaseParamIdx;
    const int left = mDrawRect.L, right = mDrawRect.L + mLabelWidth - 5;
    for (int i = 0; i < D; ++i) {
        // Above 12 divisions only even rows get a label. Bar lanes skip the first and last rows,
        // so a 9-division bar lane labels rows 1..7.
        if (D > 12 && i % 2 != 0) continue;
        if (mBarLane && (i < 1 || i > D - 2)) continue;
        char text[kMatrixTextSize] = {};
        // The label is the row's value, offset + i * step; in gate mode row 2 reads -1 + 2 * 16 =
        // 31.
        if (FormatValueCallback) FormatValueCallback(code, text, sc.offset + i * sc.step, true);
        // Ends the text whatever the formatter wrote.
        text[kMatrixTextSize - 1] = '\0';
        RewriteRowLabel(mode, code, text, sizeof text);
        int top;
        // A bar lane's label is centred on horizontal line i, which DrawMatrixGrid rules with D-1
        // bands. A value lane's label is centred between the two edges of row i's band.
        if (mBarLane)
            top = mGridY + h * (D - 2 - i) / (D - 1) + h / (D - 1) - inkTop - inkH / 2;
        else
            top = (mGridY + h * (D - 1 - i) / D + mGridY + h * (D - i) / D - inkH) / 2 - inkTop;
        DrawTextAt(g, Scaled(12, s), SkinColor(kColorScrLabelBright), kAlignFar, text,
                   IRECT(left, top, right, top + inkH));
    }
}

void ICindMatrixEditor::DrawMatrixGrid(IGraphics* g) {
    const int code = mBaseParamIdx;
    // Without a lane or graphics nothing is drawn, not even the frame.
    if (code < kFirstStepParam || !g) return;

    const int n = Steps(), mode = Mode(), page = Page();
    const LaneScale sc = GetLaneScale(code);
    const float s = ControlScale().factor;
    const int lw = ControlScale().lineWidth;
    LICE_SysBitmap* b = g->GetDrawBitmap();
    const IRECT& r = mDrawRect;

    // Frame.
    const float radius = SkinRadius(kRadiusBar) * s;
    g->DrawRoundRectBordered(&SkinColor(kColorBarOutline), &SkinColor(kColorScrBack), &SkinColor(kColorMainPanel), &r,
                             lw, radius);

    // Geometry the painters and the mouse code read.
    mGridX = r.L + mLabelWidth;
    mGridY = r.T + mTopMargin;
    mGridW = kColumns * mColumnW;
    mActiveW = n * mColumnW;
    mGridH = r.B - r.T - 2 * mTopMargin - mBottomBand;

    LICE_FillRect(b, mGridX, mGridY, mGridW + 1, mGridH + 2, SkinColor(kColorScrGridBack).Pixel(), 1.0f,
                  LICE_BLIT_USE_ALPHA);
    DrawColumnNumbers(g, n, page);

    // The drum painter draws its own grid and labels.
    const ParamInfo_t* info = Info(code);
    // Reset on every drawing. Only velocity and the arp gate lane in gate or chance mode set it
    // below, so the drum path always leaves it false.
    mBarLane = false;
    // Drum mode, and any mode IsValidMode rejects, skip the ruled lines, labels and hint and go
    // straight to PaintLane.
    if (mode == kModeDrum || !IsValidMode(mode)) {
        PaintLane(g, sc, info, mode);
        return;
    }

    // Vertical lines: the first column of every group of four is framed in
    // bright lines.
    for (int j = 0; j <= n; ++j) {
        const int x = mGridX + j * mColumnW;
        Line(b, x, mGridY, x, mGridY + mGridH, j % 4 <= 1 ? kColorScrLineBright : kColorScrLineDark);
    }

    // The default row and whether values stand as bars from a base line.
    int C = info ? info->def - info->min - sc.offset : 0;
    if (code == kRowVelocity) mBarLane = true;
    if (IsArpMode(mode) && code == kRowGateStep) {
        const int v = Value(kParamGateLaneMode);
        if (v == kGateLaneGate || v == kGateLaneChance) {
            mBarLane = true;
            C = v == kGateLaneGate ? 3 : 5;
        }
    }

    // Horizontal lines, row 0 at the bottom; the default row is framed in
    // bright lines. Without steps there is nothing to rule.
    const int E = mBarLane ? sc.divisions - 1 : sc.divisions;
    if (E > 0 && n > 0)
        for (int j = 0; j <= E; ++j) {
            const int y = mGridY + (E - j) * mGridH / E;
            const bool bright = j == 0 || j == E || j == C || (!mBarLane && j == C + 1);
            Line(b, mGridX + 1, y, mGridX + mActiveW, y, bright ? kColorScrLineBright : kColorScrLineDark);
        }
    // A bar lane needs more than 2 divisions to have a labelled row between the two skipped end
    // rows.
    if (sc.divisions > (mBarLane ? 2 : 0)) DrawRowLabels(g, sc, mode);

    // The steps hint tells why the pattern does not play as drawn.
    const int steps = Value(kParamSteps);
    // Appears only for 0 or 1 steps, in a 200-pixel box centred on the whole grid width.
    if (steps == 0 || steps == 1) {
        const int x = mGridX + mGridW / 2 - 100, y = mGridY + mGridH / 2 - Scaled(15, s);
        const char* hint = steps == 1 ? "steps=1, quantized thru mode" : "steps=0, simple thru mode";
        DrawTextAt(g, Scaled(16, s), SkinColor(kColorScrLabelBright), kAlignCenter, hint,
                   IRECT(x, y, x + 200, y + Scaled(30, s)));
    }
    // The cells are painted after the rules and labels, so they cover them.
    PaintLane(g, sc, info, mode);
}

void ICindMatrixEditor::PaintLane(IGraphics* g, const LaneScale& sc, const ParamInfo_t* info, int mode) {
    // Drum mode ignores info and scale. Other lanes need info and at least one division, and a bar
    // lane takes precedence over the bit-set kind.
    if (mode == kModeDrum) {
        DrawDrumLane(g);
        return;
    }
    if (!info || sc.divisions <= 0) return;
    if (mBarLane)
        DrawBarLane(g, sc);
    else if (info->kind == kKindBits)
        DrawBitSetLane(g, sc, *info);
    else
        DrawValueLane(g, sc, *info);
}
