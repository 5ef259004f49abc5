/*
 * A round variation button. A left or right press sends its stored value to the chain-variation
 * parameter through the set callback, and Draw shows a filled or an outlined circle.
 */
#include "editor/ICindCircle.h"

#include "editor/IGraphics.h"
#include "engine/ParamIndex.h"

#include <utility>

ICindCircle::ICindCircle(IGraphics* graphics, int colorSlot, CindSetFunc set)
    : IControl(IRECT(), graphics, cindral::kParamChainVariation, 1, 0), mSet(std::move(set)), mPanelSlot(colorSlot) {
    mPageMask = kPageChain2;
    mModeMask = 15;
}

void ICindCircle::OnMouseDown(int, int, IMouseMod* mod) {
    // The press is dropped when there are no modifiers, when neither the left nor the right button
    // is down, when the parameter index is 0 or less, or when there is no set callback. Otherwise
    // it sends mValue, so it selects a value rather than toggling one.
    if (!mod || !(mod->L || mod->R) || mParamIdx <= 0 || !mSet) return;
    mSet(cindral::kParamChainVariation, mTag, mValue);
}

bool ICindCircle::Draw(IGraphics* graphics) {
    if (!mVisible || !graphics) return true;
    const float f = ControlScale().factor;
    const IColor color = SkinColor(kColorBoxLabelFontNrm);
    const IColor back = SkinColor(mPanelSlot);
    const IRECT& r = mDrawRect;
    const float cx = static_cast<float>(r.L + r.R) / 2.0f, cy = static_cast<float>(r.T + r.B) / 2.0f;
    // The radius is half the inclusive width. For example, L = 0 and R = 11 give radius 6 and
    // centre 5.5.
    const float radius = static_cast<float>(r.R - r.L + 1) / 2.0f;
    // An outlined circle uses a border one scale factor wide.
    if (mFilled)
        graphics->FillCircleAA(&color, &back, cx, cy, radius);
    else
        graphics->FillCircleBordered(&color, &back, cx, cy, radius, f);
    return true;
}
