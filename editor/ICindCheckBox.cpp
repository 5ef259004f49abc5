/*
 * Draws and toggles a check box bound to one parameter through the set and get callbacks. A left
 * press writes 1 minus the current value, a right press calls the menu callback, and hover only
 * changes colours. Draw, PaintedRect and the helpers share one layout: a mark box 13 scaled pixels
 * wide at the left, then the caption 5 scaled pixels further on. PaintedRect widens the filled
 * background out to the measured end of the caption.
 */
#include "editor/ICindCheckBox.h"

#include "editor/IGraphics.h"
#include "engine/TextCopy.h"
#include "platform/Lice.h"

#include <algorithm>
#include <utility>

ICindCheckBox::ICindCheckBox(IGraphics* graphics, int paramIdx, int linkCount, int linkStride, const char* caption,
                             uint32_t pageMask, uint32_t modeMask, int colorSlot, CindSetFunc set, CindGetFunc get,
                             CindClickFunc menu)
    : IControl(IRECT(), graphics, paramIdx, linkCount, linkStride),
      mSet(std::move(set)),
      mGet(std::move(get)),
      mMenu(std::move(menu)),
      mPanelSlot(colorSlot) {
    mPageMask = pageMask;
    mModeMask = modeMask;
    cindral::CopyText(mCaption, sizeof mCaption, caption);
}

void ICindCheckBox::OnMouseDown(int, int, IMouseMod* mod) {
    // A press without modifiers is ignored, and the left button takes precedence over the right.
    if (!mod) return;
    if (mod->L) {
        // For a 0/1 value this toggles: 0 sends 1 and 1 sends 0.
        if (mSet) mSet(mParamIdx, mTag, 1 - Get());
    } else if (mod->R && mMenu) {
        mMenu(&mDrawRect, mParamIdx);
    }
}

void ICindCheckBox::OnMouseOver(int, int, IMouseMod*) {
    if (SwitchHover(mHover, true)) SetDirty();
}

void ICindCheckBox::OnMouseOut() {
    if (SwitchHover(mHover, false)) SetDirty();
}

bool ICindCheckBox::Draw(IGraphics* graphics) {
    if (!mVisible || !graphics) return true;
    const GUIScale_t& s = ControlScale();
    const float f = s.factor;
    const int w = s.lineWidth;
    const IColor back = SkinColor(mPanelSlot);
    // Slot 0 fills no background, so whatever lies under the box shows through.
    if (mPanelSlot != 0) FillRectSolid(graphics, PaintedRect(), back);

    const IColor outline = SkinColor(mHover ? kColorBoxLabelFontSel : kColorBoxLabelFontNrm);
    const IRECT box = MarkBox();
    const float radius = f * SkinRadius(kRadiusChkBox);
    // A skin radius of zero or less draws a square outline. Otherwise a rounded border is drawn
    // with no fill, and its corners are blended against the background colour.
    if (radius <= 0.0f)
        graphics->DrawRectOutline(&outline, &box, w);
    else
        graphics->DrawRoundRectBordered(&outline, nullptr, &back, &box, w, radius);

    if (Get() != 0) {
        const IColor mark = SkinColor(kColorBoxLabelFontNrm);
        // The mark is inset by two line widths, and its radius shrinks by one line width. At zero
        // or below it falls back to a square fill; for example, radius 3 and width 1 give an inner
        // radius of 2.
        const IRECT inner(box.L + 2 * w, box.T + 2 * w, box.R - 2 * w, box.B - 2 * w);
        const float innerRadius = radius - static_cast<float>(w);
        if (innerRadius <= 0.0f)
            FillRectSolid(graphics, inner, mark);
        else
            graphics->DrawRoundRectBordered(&mark, &mark, &back, &inner, w, innerRadius);
    }

    IText text = CaptionText();
    IRECT area = CaptionArea();
    graphics->DrawIText(&text, mCaption, &area);
    return true;
}

IRECT ICindCheckBox::MarkBox() const {
    const IRECT& r = mDrawRect;
    return IRECT(r.L, r.T, r.L + Trunc(13.0f * ControlScale().factor) - 1, r.B);
}

IText ICindCheckBox::CaptionText() const {
    const IColor colour = SkinColor(mHover ? kColorBoxLabelFontSel : kColorBoxLabelFontNrm);
    return IText("Oxanium Medium", ControlScale().valueFontSize, colour, kAlignNear, kQualityClearType);
}

IRECT ICindCheckBox::CaptionArea() const {
    const GUIScale_t& s = ControlScale();
    const IRECT& r = mDrawRect;
    // The caption top centres the caption font's x-height metrics within the row.
    return IRECT(MarkBox().R + Trunc(5.0f * s.factor), r.T + (r.B - r.T - s.captionXHeight + 1) / 2 - s.captionXTop,
                 r.R, r.B);
}

IRECT ICindCheckBox::PaintedRect() const {
    IRECT r = mDrawRect;
    // Without a graphics object or a caption there is nothing to measure, so the draw rectangle is
    // returned.
    if (!mGraphics || mCaption[0] == '\0') return r;
    IText text = CaptionText();
    IRECT m;
    mGraphics->MeasureIText(&text, mCaption, &m);
    // The right edge becomes the larger of the rectangle's edge and the caption's measured end, so
    // a short caption never shrinks it.
    r.R = std::max(r.R, CaptionArea().L + (m.R - m.L) + 1);
    return r;
}
