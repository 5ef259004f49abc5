// Mouse editing of the step matrix editor. Every edit goes through the
// editor's callbacks; the handlers read the grid geometry the last drawing
// left, so a press before the first drawing finds an empty grid.
#include "editor/ICindMatrixEditor.h"
#include "editor/MatrixDrawing.h"
#include "engine/EngineEnums.h"

#include <cmath>

using namespace cindral;
using namespace matrixdraw;

namespace {

// t within 0..1; a NaN (a degenerate grid) counts as 0.
float Clamp01(float t) {
    if (!(t > 0.0f)) return 0.0f;
    return t > 1.0f ? 1.0f : t;
}

}  // namespace

int ICindMatrixEditor::ColumnAt(int x) const {
    const int dx = x - mGridX;
    if (mGridW <= 0 || dx < 0 || dx >= mGridW) return -1;
    return dx * kColumns / mGridW;
}

void ICindMatrixEditor::OnMouseDown(int x, int y, IMouseMod* mod) {
    if (mOverlayKind == kOverlayConfirm) {
        ConfirmPress(x, y);
        return;
    }
    if (mOverlayKind != kOverlayNone) {
        // Any press closes the message and edits nothing.
        mOverlayKind = kOverlayNone;
        SetDirty();
        return;
    }
    if (!mod) return;
    if (Mode() == kModeDrum)
        EditDrumLaneAt(x, y, mod);
    else
        EditValueLaneAt(x, y, mod);
}

void ICindMatrixEditor::EditValueLaneAt(int x, int y, IMouseMod* mod) {
    const int n = Steps(), page = Page(), code = mBaseParamIdx;
    const LaneScale sc = GetLaneScale(code);
    const int D = sc.divisions, N = sc.valueCount;
    if (D <= 0) return;
    const float half = mBarLane ? 0.0f : static_cast<float>(mGridH) / static_cast<float>(D) * 0.5f;
    const float span = static_cast<float>(mGridH) - 2.0f * half;
    if (!(span > 0.0f)) return;
    const float t = Clamp01(1.0f - static_cast<float>(y - mGridY - static_cast<int>(half)) / span);
    const int c = ColumnAt(x);
    if (c < 0) return;
    int param = 0, value = 0;
    if (c < n) {
        param = code + kColumns * page + c;
        const ParamInfo_t* info = Info(param);
        if (!info) return;
        value = info->min + sc.offset +
                static_cast<int>(static_cast<float>(N - 1) * t + 0.5f - static_cast<float>(sc.offset));
    }
    mLastColumn = c;
    if (c >= n) return;

    if (mod->R) {
        // A right press near a bar keeps the bar's value for the menu.
        if (mBarLane) {
            const int current = Value(param);
            if (current - value >= -12 && current - value <= 12) value = current;
        }
        IRECT anchor(x, y, x + 1, y + 1);
        if (MatrixMenuCallback) MatrixMenuCallback(&anchor, param, false, value);
    } else if (mod->L) {
        if (MatrixToggleBitCallback) MatrixToggleBitCallback(param, value);
    }
}

void ICindMatrixEditor::EditDrumLaneAt(int x, int y, IMouseMod* mod) {
    const int n = Steps(), page = Page(), code = mBaseParamIdx;
    const float s = ControlScale().factor;
    IRECT anchor(x, y, x + 1, y + 1);

    const DrumAreas& areas = mDrumAreas;
    if (y <= areas.valueTop) {
        // Velocity area; a press just below it still counts, as velocity 0,
        // but not one further down in the gap.
        if (static_cast<float>(y) > static_cast<float>(mGridY + areas.veloHeight) + 2.0f * s) return;
        const int c = ColumnAt(x);
        if (c < 0 || areas.veloHeight <= 0) return;
        mLastColumn = c;
        if (c >= n) return;
        const float t = Clamp01(1.0f - static_cast<float>(y - mGridY) / static_cast<float>(areas.veloHeight));
        int velocity = static_cast<int>(t * kVelocityScale * (1.0f / kVelocityEditStep)) * kVelocityEditStep;
        if (velocity > kMaxVelocity) velocity = kMaxVelocity;
        if (mod->R) {
            if (MatrixMenuCallback) MatrixMenuCallback(&anchor, code, true, velocity);
        } else if (mod->L) {
            if (SetCellCallback) SetCellCallback(code + kColumns * page + c, velocity);
            SetDirty();
        }
        return;
    }

    const int c = ColumnAt(x);
    if (c < 0) return;
    if (c >= n) {
        mLastColumn = c;
        return;
    }
    const int param = code + kColumns * page + c;
    const ParamInfo_t* info = Info(param);
    if (!info) return;
    mLastColumn = c;
    // The value whose row centre lies nearest: half a row at either end
    // belongs to the lowest and the highest value.
    const float half = static_cast<float>(areas.valueHeight) * (1.0f / kDrumValueRows) * 0.5f;
    const float span = static_cast<float>(areas.valueHeight) - 2.0f * half;
    if (!(span > 0.0f)) return;
    const float t = Clamp01(1.0f - static_cast<float>(y - static_cast<int>(half) - areas.valueTop) / span);
    const int value = info->min + static_cast<int>(t * static_cast<float>(kDrumValueRows - 1) + 0.5f);
    // The drum menu only needs the lane, so it gets the lane code.
    if (mod->R) {
        if (MatrixMenuCallback) MatrixMenuCallback(&anchor, code, false, value);
    } else if (mod->L) {
        if (MatrixSetParamCallback) MatrixSetParamCallback(param, value);
    }
}

void ICindMatrixEditor::OnMouseDrag(int x, int y, int, int, IMouseMod* mod) {
    if (mOverlayKind != kOverlayNone || mLastColumn == -1 || !mod || !mod->L) return;
    if (y - mGridY < 0 || y - mGridY >= mGridH) return;
    const int c = ColumnAt(x);
    if (c < 0) return;
    const int n = Steps(), last = mLastColumn;
    if (c < n && c != last) {
        // Every column crossed since the last one, at the current height.
        const int from = c > last ? last + 1 : c, to = c > last ? c : last - 1;
        for (int i = from; i <= to; ++i)
            OnMouseDown(mGridX + static_cast<int>((static_cast<float>(i) + 0.5f) * static_cast<float>(mGridW) /
                                                  static_cast<float>(kColumns)),
                        y, mod);
    }
    mLastColumn = c;
}

void ICindMatrixEditor::OnMouseWheel(int x, int y, IMouseMod*, int notches) {
    if (mOverlayKind != kOverlayNone) return;
    const int n = Steps(), mode = Mode(), page = Page();
    const int c = ColumnAt(x);
    if (c < 0 || c >= n) return;
    const int param = mBaseParamIdx + kColumns * page + c;
    if (mode == kModeDrum && y <= mDrumAreas.valueTop) {
        if (y >= mGridY + mDrumAreas.veloHeight || !GetCellCallback) return;
        const int old = GetCellCallback(param), velocity = old + kVelocityEditStep * notches;
        if (velocity != old) {
            if (SetCellCallback) SetCellCallback(param, velocity);
            SetDirty();
        }
        return;
    }
    // The wheel needs no height: it works anywhere in the column.
    if (!MatrixGetParamCallback) return;
    const int old = MatrixGetParamCallback(param, true), value = old + notches;
    if (value != old && MatrixSetParamCallback) MatrixSetParamCallback(param, value);
}

void ICindMatrixEditor::OnMouseOver(int x, int y, IMouseMod*) {
    if (mOverlayKind != kOverlayConfirm) return;
    mLastMouseX = x;
    mLastMouseY = y;
    SetDirty();
}
