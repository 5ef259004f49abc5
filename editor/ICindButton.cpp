/*
 * Handles presses and drawing for command buttons. OnMouseDown dispatches on mKind. Engine work
 * runs through the withEngine hook and the program chooser through programChooser. The notes-off
 * kind sends 1 on press and 0 on release through SendNotesOff. Draw picks the normal or hover skin
 * colours, draws a rounded box over the panel colour, then draws either the caption or the
 * triangles chosen by mVariant. ICindMainMenuButton replaces the press handler with its own menu
 * callback.
 */
#include "editor/ICindButton.h"

#include "editor/IGraphics.h"
#include "engine/ArpEngine.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "engine/TextCopy.h"
#include "platform/Lice.h"

#include <utility>

using cindral::ArpEngine;

namespace {

// The highest program a step can reach. Steps stop at 0 and at this value; they do not wrap.
constexpr int kLastProgram = 127;
// Program and chain selections from a button refresh the editor and report
// to the host, as the program box does.
constexpr int kProgramFlags = cindral::kEditRefresh | cindral::kEditReport;
// Chain selection takes the change-flag constants, held in a uint8_t, not the edit flags used for
// programs.
constexpr uint8_t kChainFlags = cindral::kChangeRefresh | cindral::kChangeReport;

}  // namespace

// ---- ICindButton ----

ICindButton::ICindButton(IGraphics* graphics, const char* caption, uint32_t pageMask, int colorSlot, int kind,
                         int variant, CindButtonHooks hooks)
    : IControl(IRECT(0, 0, 1, 1), graphics, -1, 1, 0),
      mVariant(variant),
      mKind(kind),
      mPanelSlot(colorSlot),
      mHooks(std::move(hooks)) {
    mPageMask = pageMask;
    // The four low mode bits are always set here; the constructor takes no mode mask.
    mModeMask = 15;
    cindral::CopyText(mCaption, sizeof mCaption, caption);
}

void ICindButton::SetCaption(const char* caption) {
    cindral::CopyText(mCaption, sizeof mCaption, caption);
    SetDirty();
}

void ICindButton::StepProgram(ArpEngine& engine) const {
    int next;
    // Left steps down and right steps up. At either end, or for any other variant, the press does
    // nothing. For example, program 127 with the right variant returns without touching the
    // engine.
    if (mVariant == kButtonLeft && engine.mProgram > 0)
        next = engine.mProgram - 1;
    else if (mVariant == kButtonRight && engine.mProgram < kLastProgram)
        next = engine.mProgram + 1;
    else
        return;
    // A playing chain would load its own program over the step.
    if (engine.mChain >= 0) engine.SelectChain(-1, kChainFlags);
    engine.SelectProgram(next, kProgramFlags);
}

void ICindButton::SendNotesOff(int value) {
    if (!mHooks.withEngine) return;
    // The value is captured by copy for the work the hook runs. The work first stores the value on
    // the current program, then calls OnParamChange with the editor as the source.
    mHooks.withEngine([value](ArpEngine& e) {
        e.SetParam(cindral::kParamSendAllNotesOff, e.mProgram, value, false);
        e.OnParamChange(cindral::kParamSendAllNotesOff, cindral::kChangeFromEditor);
    });
}

void ICindButton::OnMouseDown(int, int, IMouseMod*) {
    switch (mKind) {
        case kButtonShift:
            if (mHooks.withEngine)
                mHooks.withEngine([this](ArpEngine& e) { e.ShiftPattern(mVariant == kButtonLeft ? -1 : 1); });
            break;
        case kButtonProgramStep:
            if (mHooks.withEngine) mHooks.withEngine([this](ArpEngine& e) { StepProgram(e); });
            break;
        case kButtonProgramChoose:
            // The chooser opens at the button's rectangle for the current-program parameter, and
            // true asks it to apply the chosen program.
            if (mHooks.programChooser) mHooks.programChooser(mDrawRect, cindral::kParamCurrentProgram, true);
            break;
        case kButtonNotesOff: SendNotesOff(1); break;
        case kButtonCondition: {
            if (!mHooks.withEngine) break;
            // direction stays -1 when no variation is playing, which leaves the caption unchanged.
            // Otherwise it takes the flipped flag.
            int direction = -1;
            mHooks.withEngine([&direction](ArpEngine& e) {
                if (e.mVariation < 0) return;
                e.mVariationFlag = static_cast<uint8_t>(1 - e.mVariationFlag);
                direction = e.mVariationFlag;
                // Only the live engine refreshes the host's chain header.
                if (e.IsLiveEngine()) e.Host()->RefreshChainHeader();
            });
            // A nonzero flag shows "cond <<" and zero shows "cond >>". The caption is set after
            // the hook returns, outside the engine work.
            if (direction >= 0) SetCaption(direction != 0 ? kConditionBack : kConditionForward);
            break;
        }
        default: break;
    }
}

void ICindButton::OnMouseUp(int, int, IMouseMod*) {
    // The release sends 0, pairing with the 1 that the press sent.
    if (mKind == kButtonNotesOff) SendNotesOff(0);
}

void ICindButton::OnMouseOver(int, int, IMouseMod*) {
    if (SwitchHover(mHover, true)) SetDirty();
}

void ICindButton::OnMouseOut() {
    if (SwitchHover(mHover, false)) SetDirty();
}

void ICindButton::DrawTriangles(IGraphics* graphics, const IColor& color, float f) {
    LICE_SysBitmap* b = graphics->GetDrawBitmap();
    const LICE_pixel p = color.Pixel();
    const int L = mDrawRect.L, T = mDrawRect.T, R = mDrawRect.R, B = mDrawRect.B;
    // t is the triangle's half-height: 3 scaled pixels, rounded. Factor 1.5 gives Trunc(5.0) = 5.
    const int t = Trunc(3.0f * f + 0.5f);
    const int cy = (T + B) / 2;
    // half places the double triangle around the centre: half the width, plus 1.5 t, plus half a
    // pixel. For example, width 40 and t = 3 give half = 20 + 4.5 + 0.5 = 25. A left arrow's first
    // tip is then at R - 25 and its second tip 6 scaled pixels further right.
    const float half = static_cast<float>((R - L) / 2) + 1.5f * static_cast<float>(t) + 0.5f;
    switch (mVariant) {
        case kButtonLeft: {
            const int x1 = R - Trunc(half);
            for (int dx : {0, Trunc(6.0f * f)})
                LICE_FillTriangle(b, x1 + dx + t, cy - t, x1 + dx, cy, x1 + dx + t, cy + t, p, 1.0f, 0);
            break;
        }
        case kButtonRight: {
            const int x2 = L + Trunc(half);
            for (int dx : {0, Trunc(6.0f * f)})
                LICE_FillTriangle(b, x2 - dx - t, cy - t, x2 - dx, cy, x2 - dx - t, cy + t, p, 1.0f, 0);
            break;
        }
        case kButtonDown: {
            const int xc = L + (R - L) / 2;
            // The down triangle uses integer thirds of t: its base is at cy - t/3 and its tip at
            // cy + 2t/3. With t = 3 the base is at cy - 1 and the tip at cy + 2.
            LICE_FillTriangle(b, xc - t, cy - t / 3, xc, cy + 2 * t / 3, xc + t, cy - t / 3, p, 1.0f, 0);
            break;
        }
        default: break;
    }
}

bool ICindButton::Draw(IGraphics* graphics) {
    if (!mVisible || !graphics) return true;
    const GUIScale_t& s = ControlScale();
    const float f = s.factor;
    const IColor fill = SkinColor(mHover ? kColorBtnFillSel : kColorBtnFillNrm);
    const IColor line = SkinColor(mHover ? kColorBtnLineSel : kColorBtnLineNrm);
    const IColor font = SkinColor(mHover ? kColorBtnFontSel : kColorBtnFontNrm);
    const IColor back = SkinColor(mPanelSlot);
    graphics->DrawRoundRectBordered(&line, &fill, &back, &mDrawRect, s.lineWidth, f * SkinRadius(kRadiusBtn));

    if (mVariant == kButtonCaption) {
        // An empty caption leaves just the box.
        if (mCaption[0] == '\0') return true;
        // The menu button uses the bold menu font size; other caption buttons use the medium panic
        // font size.
        IText text = mKind == kButtonMenu
                         ? IText("Oxanium Bold", s.menuFontSize, font, kAlignCenter, kQualityClearType)
                         : IText("Oxanium Medium", s.panicFontSize, font, kAlignCenter, kQualityClearType);
        const IRECT& r = mDrawRect;
        // Both fonts are placed using the menu font's height and top metrics.
        IRECT box(r.L, r.T + (r.B - r.T - s.menuHeight + 1) / 2 - s.menuTop, r.R, r.B - 1);
        graphics->DrawIText(&text, mCaption, &box);
    } else {
        DrawTriangles(graphics, font, f);
    }
    return true;
}

// ---- ICindMainMenuButton ----

ICindMainMenuButton::ICindMainMenuButton(IGraphics* graphics, int colorSlot, ShowMenuFunc showMenu)
    : ICindButton(graphics, "MENU", kPageAlways, colorSlot, kButtonMenu, kButtonCaption),
      mShowMenu(std::move(showMenu)) {}

void ICindMainMenuButton::OnMouseDown(int, int, IMouseMod*) {
    // This replaces the base dispatch on mKind, so the menu button runs no engine work.
    if (mShowMenu) mShowMenu(mGraphics, mDrawRect);
}
