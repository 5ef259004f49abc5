/*
 * Stores, styles, measures and draws label text, and turns mouse input into parameter writes
 * through the bound callbacks. A left press with a set callback writes the label's preset value.
 * The wheel adds its delta to the value read through get. A right press hands the rectangle to the
 * click callback. Drawing erases the panel behind the text first. The text width is cached, and it
 * is cleared by OnResize and marked stale by SetText. PaintedRect uses that width to report how
 * far a left-aligned caption paints.
 */
#include "editor/ICindLabel.h"

#include "editor/IGraphics.h"
#include "engine/TextCopy.h"
#include "platform/Lice.h"

#include <algorithm>
#include <cstring>

// The text is cut into a scratch buffer first, so the comparison sees the cut text. Equal text
// leaves dest untouched. dest must already hold a terminated string, since strcmp reads it.
bool StoreText(char* dest, size_t size, const char* text) {
    char next[ICindLabel::kTextSize];
    cindral::CopyText(next, std::min(size, sizeof next), text);
    if (std::strcmp(dest, next) == 0) return false;
    std::memcpy(dest, next, std::strlen(next) + 1);
    return true;
}

namespace {

// Any value other than left or right centres, out-of-range ones included.
int TextAlignOf(int align) {
    if (align == kLabelLeft) return kAlignNear;
    if (align == kLabelRight) return kAlignFar;
    return kAlignCenter;
}

}  // namespace

ICindLabel::ICindLabel(IGraphics* graphics, int paramIdx, int style, uint32_t pageMask, uint32_t modeMask, int align,
                       int verticalCentre, int colorSlot, CindSetFunc set, CindGetFunc get, CindClickFunc click)
    : IControl(IRECT(), graphics, paramIdx, 1, 0),
      mStyle(style),
      mAlign(align),
      mVerticalCentre(verticalCentre),
      mSet(std::move(set)),
      mGet(std::move(get)),
      mClick(std::move(click)),
      mPanelSlot(colorSlot) {
    mPageMask = pageMask;
    mModeMask = modeMask;
}

void ICindLabel::OnMouseDown(int, int y, IMouseMod* mod) {
    // A parameter index of 0 or below is unbound and ignores every button.
    if (mParamIdx <= 0 || !mod) return;
    if (mod->L) {
        if (mSet) {
            mDragArmed = false;
            mSet(mParamIdx, mTag, mValue);
        } else if (mGet) {
            const int value = mGet(mParamIdx, mTag, nullptr, nullptr);
            mDragStartValue = mLastDragValue = value;
            mDragStartY = y;
            mDragArmed = true;
        }
    } else if (mod->R && mClick) {
        mClick(&mDrawRect, mParamIdx);
    }
}

void ICindLabel::OnMouseDrag(int, int y, int, int, IMouseMod* mod) {
    if (mParamIdx <= 0 || !mod || !mod->L || !mDragArmed || !mGet || !mSet) return;
    int count = 0;
    mGet(mParamIdx, mTag, nullptr, &count);
    // The step is taken from the start value, not the last one, so a drag that returns to its
    // start restores the value. set is called only when the result changes.
    const int next = mDragStartValue + DragValueDelta(count, ControlScale().factor, mDragStartY - y);
    if (next != mLastDragValue) {
        mSet(mParamIdx, mTag, next);
        mLastDragValue = next;
    }
}

void ICindLabel::OnMouseWheel(int, int, IMouseMod*, int delta) {
    if (mParamIdx <= 0 || !mGet || !mSet) return;
    const int value = mGet(mParamIdx, mTag, nullptr, nullptr);
    // No range check happens here: a delta of -1 writes value - 1 as it stands.
    if (delta != 0) mSet(mParamIdx, mTag, value + delta);
}

void ICindLabel::OnResize() { mMeasuredWidth = 0; }

void ICindLabel::SetText(const char* text) {
    if (!StoreText(mLabelText, sizeof mLabelText, text)) return;
    mRemeasure = true;
    SetDirty();
}

void ICindLabel::StyleText(IText* text) const {
    const GUIScale_t& s = ControlScale();
    const float f = s.factor;
    // Hover and selection both switch to the selected colour.
    const bool lit = mHighlight || mSelected;
    const IColor nrm = SkinColor(kColorBoxLabelFontNrm), sel = SkinColor(kColorBoxLabelFontSel);
    switch (mStyle) {
        case kLabelCaption:
        case kLabelUnderline: *text = IText("Oxanium Medium", s.captionFontSize, lit ? sel : nrm); break;
        case kLabelInfo:
            *text = IText("Oxanium Regular", static_cast<int>(13.0f * f), SkinColor(kColorInfoPanelFont));
            break;
        case kLabelSemiBold: *text = IText("Oxanium SemiBold", static_cast<int>(12.0f * f), lit ? sel : nrm); break;
        case kLabelSmall: *text = IText("Oxanium Medium", s.smallFontSize, lit ? sel : nrm); break;
        case kLabelBar:
            *text =
                IText("Oxanium Bold", s.boldFontSize, SkinColor(lit ? kColorBarLabelFontSel : kColorBarLabelFontNrm));
            break;
        // Unknown styles keep the control's own text face. Quality and alignment are overridden
        // below for every style.
        default: *text = mText; break;
    }
    text->mQuality = kQualityClearType;
    text->mAlign = TextAlignOf(mAlign);
}

bool ICindLabel::Draw(IGraphics* graphics) {
    if (!mVisible || !graphics) return true;
    const IRECT& r = mDrawRect;
    const IColor panel = SkinColor(mPanelSlot);
    const bool empty = mLabelText[0] == '\0';

    IText text;
    StyleText(&text);
    if (mGreyed) text.mColor = IGraphics::Mix(text.mColor, panel, 0.5f);
    // Measuring is needed on every draw to centre vertically, and otherwise only when the cached
    // width must be renewed.
    const bool centre = mVerticalCentre == 1, remeasure = mMeasuredWidth == 0 || mRemeasure;
    IRECT m;
    if (!empty && (centre || remeasure)) graphics->MeasureIText(&text, mLabelText, &m);

    // The previous text is erased with the panel colour: a left-aligned
    // caption only over the width it last measured (its own text's on its
    // first draw). Every draw erases, the first and an empty text's too, so
    // that a redraw of the same state writes the same pixels whatever was
    // drawn before.
    if (mPanelSlot > 0) {
        // Until the remeasure below, the cached width is still the old text's, so a changed text
        // erases what was drawn before it. The measured width is used only when there is no cache.
        const int width = mMeasuredWidth > 0 ? mMeasuredWidth : (empty ? 0 : m.R - m.L + 2);
        // Every style except the left-aligned caption erases its whole rectangle.
        const bool whole = mStyle != 0 || mAlign != 0;
        if (whole || width > 0) FillRectSolid(graphics, IRECT(r.L, r.T, whole ? r.R : r.L + width, r.B), panel);
    }
    if (empty) return true;

    IRECT box(r.L, r.T, r.R + 1, r.B);
    if (centre) {
        const float height = static_cast<float>(m.B - m.T);
        // Centres 90% of the text height: a rectangle 20 high and text 10 high give T + (20 -
        // 9)/2, truncated to T + 5.
        box.T = r.T + static_cast<int>((static_cast<float>(r.B - r.T) - height * 0.9f) * 0.5f);
    }
    if (remeasure) {
        mRemeasure = false;
        // The width is cached only after the erase, so the next change of text erases this width.
        mMeasuredWidth = m.R - m.L + 2;
    }
    graphics->DrawIText(&text, mLabelText, &box);

    if (mStyle == kLabelUnderline)
        LICE_Line(graphics->GetDrawBitmap(), r.L, r.B, r.R, r.B, SkinColor(kColorEditBoxUnderline).Pixel(), 1.0f,
                  LICE_BLIT_USE_ALPHA, false);
    return true;
}

IRECT ICindLabel::PaintedRect() const {
    IRECT r = mDrawRect;
    // Only a left-aligned caption with text and a graphics object can paint past its rectangle.
    if (mStyle != 0 || mAlign != 0 || mLabelText[0] == '\0' || !mGraphics) return r;
    int width = mMeasuredWidth;
    if (width == 0 || mRemeasure) {
        IText text;
        StyleText(&text);
        IRECT m;
        mGraphics->MeasureIText(&text, mLabelText, &m);
        // The max keeps the old width, because the next draw erases over it before remeasuring.
        width = std::max(width, m.R - m.L + 2);
    }
    // Only widens: a text narrower than the rectangle leaves it as it is.
    r.R = std::max(r.R, r.L + width);
    return r;
}
