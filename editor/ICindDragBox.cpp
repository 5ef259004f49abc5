/*
 * Three controls work together here. ICindDragBox is a value box: a left press records the start
 * value and Y, a drag turns vertical travel into a value change through DragValueDelta, the wheel
 * adds its delta, and a right press calls the menu callback. It reads and writes only through the
 * bound callbacks. ICindDragBoxMark draws a store letter as pixel rows sized by a band.
 * ICindDragBoxBt owns a box, a mark and a caption label. It lays them out, sends mouse events to
 * the box inside the value zone, turns arrow clicks into single steps, and copies hover, grey and
 * highlight state to its parts.
 */
#include "editor/ICindDragBox.h"

#include "editor/ICindLabel.h"
#include "editor/IGraphics.h"
#include "engine/ParamInfo.h"
#include "platform/Lice.h"

#include <cmath>
#include <utility>

namespace {

// Letter bands: offsets inside the mark's square, bits per row and rows.
struct LetterBand {
    int x, y, width, rows;
};
// There are eleven bands, indexed 0 to 10. LetterRow rejects any other index and uses the sketch
// tables only for band 0.
constexpr LetterBand kLetterBands[11] = {
    {1, 1, 3, 3},   {1, 1, 5, 5},   {2, 1, 5, 7},   {2, 1, 7, 9},   {3, 2, 7, 9},   {3, 2, 9, 11},
    {3, 2, 11, 13}, {4, 2, 15, 19}, {5, 3, 17, 21}, {5, 3, 21, 25}, {6, 4, 23, 27},
};

// The smallest band's 3 x 3 sketches, rows top-down, bit 0 the left column.
uint32_t SketchRow(char letter, int row) {
    static const uint32_t kP[3] = {0b111, 0b111, 0b001}, kB[3] = {0b011, 0b111, 0b111};
    static const uint32_t kC[3] = {0b111, 0b001, 0b111}, kG[3] = {0b011, 0b101, 0b111};
    switch (letter) {
        case 'P': return kP[row];
        case 'B': return kB[row];
        case 'C': return kC[row];
        default: return kG[row];
    }
}

// Blocky capitals with strokes of t = width / 5 pixels (at least 1), the
// corners of the bowls cut off.
uint32_t BlockRow(char letter, int width, int rows, int row) {
    // The stroke thickness is width / 5, but at least 1: width 5 gives t = 1, width 15 gives t =
    // 3, and width 3 is raised to 1.
    const int t = width / 5 > 0 ? width / 5 : 1;
    auto span = [](int from, int to) {  // columns from..to
        uint32_t bits = 0;
        for (int k = from; k <= to; ++k) bits |= 1u << k;
        return bits;
    };
    auto in = [row](int from, int count) { return row >= from && row < from + count; };
    // stem covers the left t columns, side the right t columns, and bar every column except the
    // right t, which leaves the bowl's corners open. For example, width 7 and t = 1 give stem =
    // 0b1, side = 0b1000000 and bar = 0b0111111.
    const uint32_t stem = span(0, t - 1), side = span(width - t, width - 1), bar = span(0, width - 1 - t);
    switch (letter) {
        case 'P': {
            // P has a top bar and a second bar three fifths down. Rows above that bar close the
            // bowl with the side stroke; rows below keep only the stem. With 9 rows, mid = 5.
            const int mid = rows * 3 / 5;
            if (in(0, t) || in(mid, t)) return bar;
            return row < mid ? stem | side : stem;
        }
        case 'B': {
            // B has three bars, and mid centres the middle one. With 9 rows and t = 1, mid = 4.
            const int mid = (rows - t) / 2;
            if (in(0, t) || in(mid, t) || in(rows - t, t)) return bar;
            return stem | side;
        }
        case 'C': {
            // C's top and bottom rows start after the stem, which cuts off the outer corners.
            if (in(0, t) || in(rows - t, t)) return span(t, width - 1);
            return stem;
        }
        default: {  // G
            const int mid = rows / 2;
            if (in(0, t) || in(rows - t, t)) return span(t, width - 1);
            // G's middle bar runs from the centre column to the right edge, and rows below it add
            // the side stroke.
            if (in(mid, t)) return stem | span(width / 2, width - 1);
            return row > mid ? stem | side : stem;
        }
    }
}

// The band of a scale factor, by the scale record's limits.
int LetterBandOf(float f) { return ScaleIndexOfFactor(f) + 2; }

// Greying blends each colour halfway toward the colour behind it.
IColor HalfToward(const IColor& c, const IColor& target) { return IGraphics::Mix(c, target, 0.5f); }

}  // namespace

// ---- ICindDragBox ----

ICindDragBox::ICindDragBox(IGraphics* graphics, int paramIdx, int linkCount, int linkStride, int colorSlot,
                           uint32_t pageMask, uint32_t modeMask)
    : IControl(IRECT(0, 0, 1, 1), graphics, paramIdx, linkCount, linkStride) {
    mColorSlot = colorSlot;
    mPageMask = pageMask;
    mModeMask = modeMask;
    mHoverWhenGreyed = true;
}

void ICindDragBox::OnMouseDown(int, int y, IMouseMod* mod) {
    if (!mod) return;
    if (mod->L) {
        // A greyed box ignores left presses, but a right press still calls the menu callback.
        if (mGreyed) return;
        const int value = mGet(mParamIdx, mTag, nullptr, nullptr);
        // The drag is measured from this value and this Y. mLastDragValue keeps repeated drag
        // events at the same value from sending it again.
        mDragStartValue = mLastDragValue = value;
        mDragStartY = y;
        SetDirtyUnlessEmbedded();
        // mClick is told of every left press, after the box is marked.
        mClick(&mDrawRect, mParamIdx);
    } else if (mod->R) {
        mMenu(&mDrawRect, mParamIdx);
    }
}

void ICindDragBox::OnMouseUp(int, int, IMouseMod*) { SetDirtyUnlessEmbedded(); }

void ICindDragBox::OnMouseDrag(int, int y, int, int, IMouseMod* mod) {
    if (mGreyed || !mod || !mod->L) return;
    int count = 0;
    // Only the count is read here. The distance passed on is the start Y minus the current Y, so
    // upward travel is positive.
    mGet(mParamIdx, mTag, nullptr, &count);
    const int next = mDragStartValue + DragValueDelta(count, ControlScale().factor, mDragStartY - y);
    // Only a changed value is written and reported to mClick. No range clamp is applied in this
    // method.
    if (next != mLastDragValue) {
        mSet(mParamIdx, mTag, next);
        mClick(&mDrawRect, mParamIdx);
    }
    mLastDragValue = next;
}

void ICindDragBox::OnMouseWheel(int, int, IMouseMod*, int delta) {
    if (mGreyed) return;
    const int value = mGet(mParamIdx, mTag, nullptr, nullptr);
    // A zero delta writes nothing; otherwise the raw wheel delta is added to the current value.
    if (delta != 0) mSet(mParamIdx, mTag, value + delta);
}

void ICindDragBox::OnMouseOver(int, int, IMouseMod*) {
    // A greyed box does not light on hover, but OnMouseOut still clears a hover that was set
    // before greying.
    if (!mGreyed && SwitchHover(mHover, true)) SetDirtyUnlessEmbedded();
}

void ICindDragBox::OnMouseOut() {
    if (SwitchHover(mHover, false)) SetDirtyUnlessEmbedded();
}

bool ICindDragBox::Draw(IGraphics* graphics) {
    if (!mVisible || !graphics) return true;
    const GUIScale_t& s = ControlScale();
    bool isDefault = false;
    int count = 0;
    // One callback call gives both the default state and the count. The default colour is used
    // only while the box is not hovered.
    mGet(mParamIdx, mTag, &isDefault, &count);
    const IColor back = SkinColor(mColorSlot);
    IColor border, fill, text;
    if (mHover) {
        border = SkinColor(kColorBoxLineSel);
        fill = SkinColor(kColorBoxFillSel);
        text = SkinColor(kColorBoxFontSel);
    } else {
        border = SkinColor(kColorBoxLineNrm);
        fill = SkinColor(kColorBoxFillNrm);
        text = SkinColor(isDefault ? kColorBoxFontDef : kColorBoxFontNrm);
    }
    // Greying comes after the hover choice and moves each colour halfway toward the panel.
    if (mGreyed) {
        border = HalfToward(border, back);
        fill = HalfToward(fill, back);
        text = HalfToward(text, back);
    }
    // The highlight frame replaces the border last. When the skin's selection-frame style flag is
    // set, the fill and text colours swap.
    if (mHighlighted) {
        border = SkinColor(kColorBoxSelFrame);
        if (SkinFlag(kFlagSelFrameStyle) != 0) std::swap(fill, text);
    }
    // A zero radius draws a square box. ICindDragBoxBt sets mRadius from the skin in its OnResize.
    if (mRadius == 0.0f)
        graphics->FillRectBordered(&border, &fill, &mDrawRect, s.lineWidth);
    else
        graphics->DrawRoundRectBordered(&border, &fill, &back, &mDrawRect, s.lineWidth, mRadius * s.factor);

    char value[kValueTextSize] = {};
    mTextFunc(mParamIdx, mTag, value);
    // Forcing the last byte to zero keeps the text ending inside the buffer, whatever the text
    // callback wrote.
    value[kValueTextSize - 1] = '\0';
    // An empty value text leaves the box without text.
    if (value[0] == '\0') return true;
    IText style("Oxanium SemiBold", s.valueFontSize, text, kAlignCenter, kQualityClearType);
    const IRECT& r = mDrawRect;
    // The text box starts one pixel in from the left and centres the value font's height metrics
    // vertically.
    IRECT box(r.L + 1, r.T + (r.B - r.T - s.valueHeight + 1) / 2 - s.valueTop, r.R, r.B - 1);
    graphics->DrawIText(&style, value, &box);
    return true;
}

// ---- ICindDragBoxMark ----

ICindDragBoxMark::ICindDragBoxMark(IGraphics* graphics, int storeCode, uint32_t pageMask, uint32_t modeMask,
                                   int colorSlot)
    : IControl(IRECT(0, 0, 1, 1), graphics, -1, 1, 0), mStoreCode(storeCode) {
    mPageMask = pageMask;
    mModeMask = modeMask;
    // A colour slot of 0 or less falls back to the left panel's colour.
    mColorSlot = colorSlot > 0 ? colorSlot : kColorLeftPanel;
}

char ICindDragBoxMark::LetterOf(int storeCode) {
    switch (storeCode) {
        // Program maps to P, bank and bank range to B, chain to C and setting to G. Any other code
        // gives 0, and Draw then draws nothing.
        case cindral::kStoreProgram: return 'P';
        case cindral::kStoreBank:
        case cindral::kStoreBankRange: return 'B';
        case cindral::kStoreChain: return 'C';
        case cindral::kStoreSetting: return 'G';
        default: return 0;
    }
}

uint32_t ICindDragBoxMark::LetterRow(char letter, int band, int row) {
    // An out-of-range band or row gives an empty row instead of reading past the tables.
    if (band < 0 || band > 10) return 0;
    const LetterBand& b = kLetterBands[band];
    if (row < 0 || row >= b.rows) return 0;
    // Band 0 uses the fixed sketches; every other band builds its rows from the stroke rules in
    // BlockRow.
    return band == 0 ? SketchRow(letter, row) : BlockRow(letter, b.width, b.rows, row);
}

// While the skin hides marks, the mark only paints the panel colour, unless its owner has
// highlighted it on hover.
bool ICindDragBoxMark::ErasesOnly() const { return SkinFlag(kFlagHidePBMarks) != 0 && !mHighlight; }

bool ICindDragBoxMark::Draw(IGraphics* graphics) {
    if (!mVisible || !graphics) return true;
    const char letter = LetterOf(mStoreCode);
    if (!letter) return true;
    const IColor ink = SkinColor(mColorSlot);
    if (ErasesOnly()) {
        FillRectSolid(graphics, mDrawRect, ink);
        return true;
    }
    // Bank and setting marks take the bank colour; program, bank range and chain marks take the
    // program colour.
    const bool bankColour = mStoreCode == cindral::kStoreBank || mStoreCode == cindral::kStoreSetting;
    IColor back = SkinColor(bankColour ? kColorBoxMarkBank : kColorBoxMarkProg);
    // A greyed mark blends its background halfway toward the ink, which is the panel colour.
    if (mGreyed) back = HalfToward(back, ink);
    // The rounded corners blend with what lies under them: the panel, not
    // the mark drawn before.
    FillRectSolid(graphics, mDrawRect, ink);
    const IBlend copy{kBlendCopy, 1.0f};
    graphics->FillRoundRect(&back, &mDrawRect, &copy, 1, true);

    LICE_SysBitmap* bitmap = graphics->GetDrawBitmap();
    // Without a bitmap the background is drawn but the letter is not.
    if (!bitmap) return true;
    const int band = LetterBandOf(ControlScale().factor);
    const LetterBand& b = kLetterBands[band];
    // Each set bit k of row i paints one pixel in the panel colour, offset by the band's x and y,
    // with bit 0 as the leftmost column.
    for (int i = 0; i < b.rows; ++i) {
        const uint32_t bits = LetterRow(letter, band, i);
        for (int k = 0; k < b.width; ++k)
            if (bits >> k & 1u) bitmap->PutPixel(mDrawRect.L + b.x + k, mDrawRect.T + b.y + i, ink.Pixel());
    }
    return true;
}

// ---- ICindDragBoxBt ----

ICindDragBoxBt::ICindDragBoxBt(IGraphics* graphics, int paramIdx, int linkCount, int linkStride, int arrowMode,
                               const char* caption, uint32_t pageMask, uint32_t modeMask, int colorSlot, int storeCode,
                               CindSetFunc set, CindGetFunc get, CindTextFunc text, CindClickFunc click,
                               CindClickFunc menu)
    : IControl(IRECT(0, 0, 1, 1), graphics, paramIdx, linkCount, linkStride),
      mArrowMode(arrowMode),
      mPanelSlot(colorSlot) {
    mPageMask = pageMask;
    mModeMask = modeMask;
    mColorSlot = colorSlot;
    // The inner box shares the parameter, links, pages and modes and holds every callback. This
    // control reads and writes values only through the box.
    mBox = new ICindDragBox(graphics, paramIdx, linkCount, linkStride, colorSlot, pageMask, modeMask);
    mBox->SetCallbacks(std::move(set), std::move(get), std::move(text), std::move(click), std::move(menu));
    mBox->mEmbedded = true;
    mCaption = new ICindLabel(graphics, 0, kLabelCaption, pageMask, modeMask, kLabelLeft, 0, colorSlot, nullptr,
                              nullptr, nullptr);
    mCaption->SetText(caption);
    mMark = new ICindDragBoxMark(graphics, storeCode, pageMask, modeMask, colorSlot);
}

// The three parts are created in the constructor and not attached, so this control frees them.
ICindDragBoxBt::~ICindDragBoxBt() {
    delete mBox;
    delete mCaption;
    delete mMark;
}

void ICindDragBoxBt::OnResize() {
    const GUIScale_t& s = ControlScale();
    const int L = mDrawRect.L, R = mDrawRect.R, B = mDrawRect.B;
    const int h = s.boxHeight, a = s.arrowWidth, w = s.lineWidth, m = s.markSize;
    mBox->mRadius = SkinRadius(kRadiusBox);
    // Without arrows, or in the new style, the box takes the full width along the bottom.
    // Otherwise it leaves the arrow width plus a gap of 1 pixel (2 at factor 1.5 or above) on each
    // side. For example, arrowWidth 10 at factor 1 puts the box from L + 11 to R - 11.
    if (mArrowMode == kArrowsNone || SkinFlag(kFlagNewStyle) != 0) {
        FitPart(mBox, IRECT(L, B - h + 1, R, B));
    } else {
        const int g = s.factor >= 1.5f ? 2 : 1;
        FitPart(mBox, IRECT(L + g + a, B - h + 1, R - g - a, B));
    }
    if (mArrowMode == kArrowsBoth) {
        mLeftArrow = IRECT(L, B - h + 1, L + a - 1, B);
        mRightArrow = IRECT(R - a + 1, B - h + 1, R, B);
    } else {
        // Only kArrowsBoth gets arrow rectangles; every other mode gets empty ones.
        mLeftArrow = mRightArrow = IRECT();
    }
    // The caption sits one line width above the box, with its height taken from the caption
    // metrics. The mark's square is aligned to the right, with its bottom two line widths above
    // the box.
    FitPart(mCaption, IRECT(L, B - w - s.captionHeight - s.captionTop - h + 1, R, B - h - w + 1));
    const int M = B - 2 * w - h;
    FitPart(mMark, IRECT(R - m + 1, M - m + 1, R, M));
}

ICindDragBoxBt::ValueSpan ICindDragBoxBt::ValueColumns() const {
    const int a = ControlScale().arrowWidth;
    // The value columns exclude one arrow width on the left for any arrow mode, but on the right
    // only for kArrowsBoth.
    return {mArrowMode == kArrowsNone ? mDrawRect.L : mDrawRect.L + a,
            mArrowMode != kArrowsBoth ? mDrawRect.R : mDrawRect.R - a};
}

bool ICindDragBoxBt::InValueZone(int x, int y) const {
    const ValueSpan v = ValueColumns();
    // Only the bottom boxHeight rows count, the same rows the box takes in OnResize.
    return y > mDrawRect.B - ControlScale().boxHeight && x >= v.lo && x <= v.hi;
}

void ICindDragBoxBt::StepValue(int step) {
    // A greyed value box ignores its arrows as it ignores its own input.
    if (mBox->mGreyed) return;
    const int value = mBox->mGet(mParamIdx, mTag, nullptr, nullptr);
    if (step != 0) mBox->mSet(mParamIdx, mTag, value + step);
}

void ICindDragBoxBt::OnMouseDown(int x, int y, IMouseMod* mod) {
    // Presses on the caption line above the box are ignored.
    if (y <= mDrawRect.B - ControlScale().boxHeight) return;
    const ValueSpan v = ValueColumns();
    // A press left of the value columns steps down, one right of them steps up, and a press
    // between goes to the box. For example, with kArrowsBoth, L = 0, R = 99 and arrowWidth 10: x
    // 0..9 steps -1 and x 90..99 steps +1.
    if (x < v.lo)
        StepValue(-1);
    else if (x > v.hi)
        StepValue(1);
    else
        mBox->OnMouseDown(x, y, mod);
}

void ICindDragBoxBt::OnMouseUp(int x, int y, IMouseMod* mod) {
    // Any release ends the drag, but only a release inside the value zone reaches the box.
    mDragInProgress = false;
    if (InValueZone(x, y)) mBox->OnMouseUp(x, y, mod);
    SetDirty();
}

void ICindDragBoxBt::OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* mod) {
    // A drag starts only if its first event is inside the value zone. After that, every move goes
    // to the box, even outside the zone.
    if (!mDragInProgress) {
        if (!InValueZone(x, y)) return;
        mDragInProgress = true;
    }
    mBox->OnMouseDrag(x, y, dX, dY, mod);
}

void ICindDragBoxBt::OnMouseWheel(int x, int y, IMouseMod* mod, int delta) {
    if (InValueZone(x, y)) mBox->OnMouseWheel(x, y, mod, delta);
}

void ICindDragBoxBt::OnMouseOver(int x, int y, IMouseMod* mod) {
    // Hover is passed on once per change, and the caption and mark highlight together with the
    // box.
    if (!SwitchHover(mHover, true)) return;
    mBox->OnMouseOver(x, y, mod);
    mCaption->mHighlight = mMark->mHighlight = true;
    mCaption->SetDirty();
    mMark->SetDirty();
    SetDirty();
}

void ICindDragBoxBt::OnMouseOut() {
    if (!SwitchHover(mHover, false)) return;
    mBox->OnMouseOut();
    mCaption->mHighlight = mMark->mHighlight = false;
    mCaption->SetDirty();
    mMark->SetDirty();
    SetDirty();
}

void ICindDragBoxBt::SetGreyed(bool grey) {
    // The box is dirtied only when its grey state changes, while the caption and mark are dirtied
    // on every call.
    const bool changed = mBox->mGreyed != grey;
    mBox->mGreyed = grey;
    if (changed) mBox->SetDirtyUnlessEmbedded();
    mCaption->mGreyed = grey;
    mCaption->SetDirty();
    mMark->mGreyed = grey;
    mMark->SetDirty();
}

void ICindDragBoxBt::SelectLink(int link) {
    // The box gets its linked parameter index before the base class switches this control: base
    // index plus link times stride. For example, base 40, stride 3 and link 2 give 46.
    if (mBox != nullptr) mBox->mParamIdx = mBox->mBaseParamIdx + link * mBox->mLinkStride;
    IControl::SelectLink(link);
}

void ICindDragBoxBt::SetHighlighted(bool on) {
    mHighlighted = on;
    mBox->mHighlighted = on;
    mBox->SetDirtyUnlessEmbedded();
    SetDirty();
}

bool ICindDragBoxBt::Draw(IGraphics* graphics) {
    if (!graphics) return true;
    // The box is drawn first so that the caption, mark and arrows lie over it.
    mBox->Draw(graphics);
    // A hidden mark only erases its corner of the caption line: drawn before
    // the caption, it leaves a caption that reaches the corner whole. A
    // shown mark is drawn over the caption.
    const bool erasesOnly = mMark->ErasesOnly();
    if (erasesOnly) mMark->Draw(graphics);
    mCaption->Draw(graphics);
    if (!erasesOnly) mMark->Draw(graphics);
    // In the new style, whenever arrows are on, flat triangles are drawn without boxes. Otherwise
    // only non-empty arrow rectangles get boxed arrows.
    const bool flat = SkinFlag(kFlagNewStyle) != 0 && mArrowMode != kArrowsNone;
    for (bool left : {true, false}) {
        const IRECT& r = left ? mLeftArrow : mRightArrow;
        if (flat)
            DrawFlatArrow(graphics, r, left);
        else if (!r.Empty())
            DrawBoxArrow(graphics, r, left);
    }
    return true;
}

// The union covers a caption that runs past the control's rectangle.
IRECT ICindDragBoxBt::PaintedRect() const { return Union(mDrawRect, mCaption->PaintedRect()); }

void ICindDragBoxBt::DrawFlatArrow(IGraphics* graphics, const IRECT& r, bool left) {
    if (!mVisible) return;
    IColor back, mark;
    // Highlighted arrows invert: the normal box font colour becomes the background and a box fill
    // colour becomes the triangle.
    if (mHighlighted) {
        back = SkinColor(kColorBoxFontNrm);
        mark = SkinColor(mHover ? kColorBoxFillSel : kColorBoxFillNrm);
    } else {
        back = SkinColor(mPanelSlot);
        mark = SkinColor(mHover ? kColorBoxArwMarkSel : kColorBoxArwMarkNrm);
    }
    if (mGreyed) mark = HalfToward(mark, back);
    const int t = static_cast<int>(3.0f * ControlScale().factor);
    // d adds a pixel to the lower half when the height is odd. For example, T = 0, B = 15 and t =
    // 3 give cy = 7 and d = 1, so the triangle spans rows 4 to 11.
    const int W = r.R - r.L, cy = (r.T + r.B) / 2, d = (r.B - r.T) % 2;
    LICE_SysBitmap* b = graphics->GetDrawBitmap();
    if (left) {
        // Flat triangles sit at one third and two thirds of the width, each pointing outward.
        const int x0 = r.L + W / 3;
        LICE_FillTriangle(b, x0 + t, cy - t, x0, cy, x0 + t, cy + t + d, mark.Pixel(), 1.0f, 0);
    } else {
        const int x1 = r.L + 2 * W / 3;
        LICE_FillTriangle(b, x1 - t, cy - t, x1, cy, x1 - t, cy + t + d, mark.Pixel(), 1.0f, 0);
    }
}

void ICindDragBoxBt::DrawBoxArrow(IGraphics* graphics, const IRECT& r, bool left) {
    if (!mVisible) return;
    const GUIScale_t& s = ControlScale();
    const IColor back = SkinColor(mPanelSlot);
    IColor fill = SkinColor(mHover ? kColorBoxArwFillSel : kColorBoxArwFillNrm);
    IColor border = SkinColor(mHover ? kColorBoxArwLineSel : kColorBoxArwLineNrm);
    IColor mark = SkinColor(mHover ? kColorBoxArwMarkSel : kColorBoxArwMarkNrm);
    if (mGreyed) {
        fill = HalfToward(fill, back);
        border = HalfToward(border, back);
        mark = HalfToward(mark, back);
    }
    // With the no-outline flag the border takes the fill colour, so no outline shows.
    if (SkinFlag(kFlagNoOutline) != 0) border = fill;
    if (mBox->mRadius == 0.0f)
        graphics->FillRectBordered(&border, &fill, &r, s.lineWidth);
    else
        graphics->DrawRoundRectBordered(&border, &fill, &back, &r, s.lineWidth, mBox->mRadius * s.factor);
    const int t = static_cast<int>(3.0f * s.factor);
    const int W = r.R - r.L, cy = (r.T + r.B) / 2, d = (r.B - r.T) % 2;
    // The triangle's flat side sits 60% of the width in from the arrow's outer edge, and its tip
    // points outward by t. For example, W = 10 and t = 3 put a left arrow's side at L + 6 and its
    // tip at L + 3.
    const int inset = static_cast<int>(0.6f * static_cast<float>(W));
    LICE_SysBitmap* b = graphics->GetDrawBitmap();
    if (left) {
        const int xl = r.L + inset;
        LICE_FillTriangle(b, xl - t, cy, xl, cy - t, xl, cy + t + d, mark.Pixel(), 1.0f, 0);
    } else {
        const int xr = r.R - inset;
        LICE_FillTriangle(b, xr + t, cy, xr, cy - t, xr, cy + t + d, mark.Pixel(), 1.0f, 0);
    }
}
