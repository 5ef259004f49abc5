/*
 * Draws and handles the small marks of a matrix: toggles, gate-view and scale-view digit buttons,
 * a lane's solo/mute dot and a roll mark. Values are read through Get and written through the set
 * callback. View marks open a numbered popup on any press. The other kinds act on a left press and
 * pass a right press to the menu callback. Hover changes redraw the mark only when SwitchHover
 * reports a change.
 */
#include "editor/ICindMark.h"

#include "editor/IGraphics.h"
#include "engine/ParamIndex.h"
#include "platform/IPopupMenu.h"
#include "platform/Lice.h"

#include <cstdio>

namespace {

// The text box of a centred one-line text in the bold face.
IRECT BoldTextBox(const IRECT& r) {
    const GUIScale_t& s = ControlScale();
    // Centres the bold line height, then lifts the box by boldTop: T=0, B=20, boldHeight 12 and
    // boldTop 2 give 0 + 9/2 - 2 = 2.
    return IRECT(r.L + 1, r.T + (r.B - r.T - s.boldHeight + 1) / 2 - s.boldTop, r.R, r.B - 1);
}

}  // namespace

ICindMark::ICindMark(IGraphics* graphics, int paramIdx, int kind, CindSetFunc set, CindGetFunc get, CindClickFunc menu)
    : IControl(IRECT(), graphics, paramIdx, 1, 0),
      mKind(kind),
      mSet(std::move(set)),
      mGet(std::move(get)),
      mMenu(std::move(menu)) {
    mPageMask = kPageMatrix;
}

void ICindMark::ShowViewMenu(int items) {
    static const char* const kGateViews[] = {"1: GATE / STEP", "2: CHANNEL / STEP", "3: CHANCE / STEP"};
    static const char* const kScaleViews[] = {"1: SCALE STEP", "2: SEMITONE"};
    // Only a count of 3 picks the gate list; any other count reads the two-entry scale list, so
    // items must be 2 or 3.
    const char* const* texts = items == 3 ? kGateViews : kScaleViews;
    IPopupMenu menu;
    for (int i = 0; i < items; ++i) menu.AddItem(texts[i]);
    // The menu is built before this check; without a graphics object nothing is shown or written.
    if (!mGraphics) return;
    IRECT anchor(mDrawRect.L, mDrawRect.T + 1, mDrawRect.R, mDrawRect.B + 1);
    IPopupMenu* chosen = mGraphics->ShowPopupMenu(&menu, &anchor);
    // The value is written only when the shown menu comes back with an index in range; a cancelled
    // menu writes nothing.
    if (chosen == &menu && menu.GetChosenItemIdx() >= 0 && menu.GetChosenItemIdx() < items)
        mSet(mParamIdx, mTag, menu.GetChosenItemIdx());
}

void ICindMark::OnMouseDown(int, int, IMouseMod* mod) {
    if (!mod) return;
    // View marks open their menu for any button, before the left/right split.
    if (mKind == kMarkGateView || mKind == kMarkScaleView) {
        ShowViewMenu(mKind == kMarkGateView ? 3 : 2);
        return;
    }
    if (!mod->L) {
        if (mod->R && mMenu) mMenu(&mDrawRect, mParamIdx);
        return;
    }
    switch (mKind) {
        // Writes 1 - value, so 0 becomes 1 and 1 becomes 0.
        case kMarkToggle: mSet(mParamIdx, mTag, 1 - Get(mParamIdx)); break;
        case kMarkSoloMute: {
            const int active = Get(mParamIdx);
            const int solo = Get(cindral::kParamDrumLaneSolo);
            const int selected = Get(cindral::kParamSelectedLane);
            if (solo == 1) {
                // With solo on, a press moves the solo to this lane by selecting
                // it, or turns solo off on the lane that has it.
                const int lane = (mParamIdx - cindral::kParamDrumActive) / cindral::kDrumLaneParams;
                if (selected == lane)
                    mSet(cindral::kParamDrumLaneSolo, mTag, 0);
                else
                    mSet(cindral::kParamSelectedLane, mTag, lane);
            } else {
                mSet(mParamIdx, mTag, 1 - active);
            }
            break;
        }
        // A value of -1 becomes 2, and any other value becomes -1.
        case kMarkRoll: mSet(mParamIdx, mTag, Get(mParamIdx) != -1 ? -1 : 2); break;
        default: break;
    }
}

void ICindMark::OnMouseOver(int, int, IMouseMod*) {
    if (SwitchHover(mHover, true)) SetDirty();
}

void ICindMark::OnMouseOut() {
    if (SwitchHover(mHover, false)) SetDirty();
}

void ICindMark::DrawFrame(IGraphics* graphics) {
    const int w = ControlScale().lineWidth;
    const IColor border = SkinColor(mHover ? kColorLedOnInner : kColorLedOffInner), back = SkinColor(kColorScrBack);
    graphics->DrawRoundRectBordered(&border, &back, &back, &mDrawRect, w, static_cast<float>(w));
}

void ICindMark::DrawLetter(IGraphics* graphics, const char* letter, const IColor& color) {
    IText text("Oxanium Bold", ControlScale().boldFontSize, color, kAlignCenter, kQualityClearType);
    IRECT box = BoldTextBox(mDrawRect);
    graphics->DrawIText(&text, letter, &box);
}

void ICindMark::DrawToggle(IGraphics* graphics) {
    DrawFrame(graphics);
    const int w = ControlScale().lineWidth;
    const IRECT& r = mDrawRect;
    // Three bars span h: with w=1 and a height of 16, h=12, g=10, third=3, and the bars are 3, 4
    // and 3 rows with two 1-pixel gaps, which is 12. When g divides by 3, third drops by one and
    // the middle bar takes the spare rows.
    const int h = r.B - r.T + 1 - 4 * w;
    const int g = h - 2 * w;
    int third = g / 3;
    if (g % 3 == 0) third -= 1;
    // A 3-pixel area gives three 1-pixel bars with no gaps (g=1, third=0, middle=1).
    const int k = h == 3 ? 1 : third, gap = h == 3 ? 0 : w;
    const IColor on = SkinColor(kColorLedOnInner), off = SkinColor(kColorLedOffInner);
    // The outer bars show the value; the middle bar always takes the on colour.
    const IColor outer = Get(mParamIdx) != 0 ? on : off;
    LICE_SysBitmap* b = graphics->GetDrawBitmap();
    const int x = r.L + 2 * w;
    int y = r.T + 2 * w;
    LICE_FillRect(b, x, y, h, k, outer.Pixel(), 1.0f, LICE_BLIT_USE_ALPHA);
    y += k + gap;
    const int middle = g - 2 * third;
    LICE_FillRect(b, x, y, h, middle, on.Pixel(), 1.0f, LICE_BLIT_USE_ALPHA);
    y += middle + gap;
    LICE_FillRect(b, x, y, h, k, outer.Pixel(), 1.0f, LICE_BLIT_USE_ALPHA);
}

void ICindMark::DrawSoloMute(IGraphics* graphics) {
    const int w = ControlScale().lineWidth;
    const IRECT& r = mDrawRect;
    const int lane = (mParamIdx - cindral::kParamDrumActive) / cindral::kDrumLaneParams;
    const bool soloShown = Get(cindral::kParamDrumLaneSolo) == 1 && Get(cindral::kParamSelectedLane) == lane;
    const IColor fill = SkinColor(kColorBarFill), label = SkinColor(kColorBarLabelFontNrm);
    // Hover wins. Otherwise the full label colour is used while this lane holds solo, and a 0.6
    // mix of fill and label when it does not.
    const IColor c = mHover ? SkinColor(kColorBarLabelFontSel) : soloShown ? label : IGraphics::Mix(fill, label, 0.6f);
    const float fw = static_cast<float>(w);
    // The lane that holds solo shows a filled badge with "S" in place of the mute ring.
    if (soloShown) {
        graphics->DrawRoundRectBordered(&c, &c, &fill, &r, w, fw);
        DrawLetter(graphics, "S", fill);
        return;
    }
    FillRectSolid(graphics, r, fill);
    const IRECT inset(r.L + w, r.T + w, r.R - w, r.B - w);
    graphics->DrawRoundRectBordered(&c, &fill, &fill, &inset, w, fw);
    // A nonzero value adds the inner dot.
    if (Get(mParamIdx) != 0) {
        const IRECT dot(r.L + 3 * w, r.T + 3 * w, r.R - 3 * w, r.B - 3 * w);
        graphics->DrawRoundRectBordered(&c, &c, &fill, &dot, w, fw * 0.5f);
    }
}

void ICindMark::DrawRoll(IGraphics* graphics) {
    const int w = ControlScale().lineWidth;
    const IRECT& r = mDrawRect;
    const IColor fill = SkinColor(kColorBarFill), label = SkinColor(kColorBarLabelFontNrm);
    FillRectSolid(graphics, r, fill);
    const IColor e =
        mHover ? SkinColor(kColorBarLabelFontSel) : IGraphics::Mix(fill, label, Get(mParamIdx) == -1 ? 0.2f : 0.8f);
    // The middle bar takes whatever the two outer bars leave: a width of 17 with w=1 gives u=5 and
    // midWidth=5, so 5+1+5+1+5 = 17.
    const int u = (r.R - r.L + 1 - 2 * w) / 3;
    const int top = r.T + 2 * w, bottom = r.B - 2 * w;
    FillRectSolid(graphics, IRECT(r.L, top, r.L + u - 1, bottom), e);
    const int midLeft = r.L + u + w, midWidth = r.R - r.L + 1 - 2 * (w + u);
    FillRectSolid(graphics, IRECT(midLeft, top, midLeft + midWidth - 1, bottom), e);
    FillRectSolid(graphics, IRECT(r.R - u + 1, top, r.R, bottom), e);
}

bool ICindMark::Draw(IGraphics* graphics) {
    if (!mVisible || !graphics) return true;
    switch (mKind) {
        case kMarkToggle: DrawToggle(graphics); break;
        case kMarkGateView:
        case kMarkScaleView: {
            DrawFrame(graphics);
            char digit[12];
            // Shows the value plus one, so a stored 0 reads "1", matching the menu entries.
            std::snprintf(digit, sizeof digit, "%d", Get(mParamIdx) + 1);
            DrawLetter(graphics, digit, SkinColor(kColorLedOnInner));
            break;
        }
        case kMarkSoloMute: DrawSoloMute(graphics); break;
        case kMarkRoll: DrawRoll(graphics); break;
        default: break;
    }
    return true;
}
