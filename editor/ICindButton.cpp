#include "editor/ICindButton.h"

#include "editor/IGraphics.h"
#include "engine/ArpEngine.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "engine/TextCopy.h"
#include "platform/Lice.h"

#include <algorithm>
#include <cstring>
#include <utility>

using cindral::ArpEngine;

namespace {

constexpr int kLastProgram = 127;
// Program and chain selections from a button refresh the editor and report
// to the host, as the program box does.
constexpr int kProgramFlags = cindral::kEditRefresh | cindral::kEditReport;
constexpr uint8_t kChainFlags = cindral::kChangeRefresh | cindral::kChangeReport;

int Trunc(float v) { return static_cast<int>(v); }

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
    mModeMask = 15;
    cindral::CopyText(mCaption, sizeof mCaption, caption);
}

void ICindButton::SetCaption(const char* caption) {
    cindral::CopyText(mCaption, sizeof mCaption, caption);
    SetDirty();
}

void ICindButton::StepProgram(ArpEngine& engine) const {
    int next;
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
            if (mHooks.programChooser) mHooks.programChooser(mDrawRect, cindral::kParamCurrentProgram, true);
            break;
        case kButtonNotesOff: SendNotesOff(1); break;
        case kButtonCondition: {
            if (!mHooks.withEngine) break;
            int direction = -1;
            mHooks.withEngine([&direction](ArpEngine& e) {
                if (e.mVariation < 0) return;
                e.mVariationFlag = static_cast<uint8_t>(1 - e.mVariationFlag);
                direction = e.mVariationFlag;
                if (e.IsLiveEngine()) e.Host()->RefreshChainHeader();
            });
            if (direction >= 0) SetCaption(direction != 0 ? kConditionBack : kConditionForward);
            break;
        }
        default: break;
    }
}

void ICindButton::OnMouseUp(int, int, IMouseMod*) {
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
    const int t = Trunc(3.0f * f + 0.5f);
    const int cy = (T + B) / 2;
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
        if (mCaption[0] == '\0') return true;
        IText text = mKind == kButtonMenu
                         ? IText("Oxanium Bold", s.menuFontSize, font, kAlignCenter, kQualityClearType)
                         : IText("Oxanium Medium", s.panicFontSize, font, kAlignCenter, kQualityClearType);
        const IRECT& r = mDrawRect;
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
    if (mShowMenu) mShowMenu(mGraphics, mDrawRect);
}

// ---- ICindCheckBox ----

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
    if (!mod) return;
    if (mod->L) {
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
    if (mPanelSlot != 0) FillRectSolid(graphics, PaintedRect(), back);

    const IColor outline = SkinColor(mHover ? kColorBoxLabelFontSel : kColorBoxLabelFontNrm);
    const IRECT box = MarkBox();
    const float radius = f * SkinRadius(kRadiusChkBox);
    if (radius <= 0.0f)
        graphics->DrawRectOutline(&outline, &box, w);
    else
        graphics->DrawRoundRectBordered(&outline, nullptr, &back, &box, w, radius);

    if (Get() != 0) {
        const IColor mark = SkinColor(kColorBoxLabelFontNrm);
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
    return IRECT(MarkBox().R + Trunc(5.0f * s.factor), r.T + (r.B - r.T - s.captionXHeight + 1) / 2 - s.captionXTop,
                 r.R, r.B);
}

IRECT ICindCheckBox::PaintedRect() const {
    IRECT r = mDrawRect;
    if (!mGraphics || mCaption[0] == '\0') return r;
    IText text = CaptionText();
    IRECT m;
    mGraphics->MeasureIText(&text, mCaption, &m);
    r.R = std::max(r.R, CaptionArea().L + (m.R - m.L) + 1);
    return r;
}

// ---- ICindCircle ----

ICindCircle::ICindCircle(IGraphics* graphics, int colorSlot, CindSetFunc set)
    : IControl(IRECT(), graphics, cindral::kParamChainVariation, 1, 0), mSet(std::move(set)), mPanelSlot(colorSlot) {
    mPageMask = kPageChain2;
    mModeMask = 15;
}

void ICindCircle::OnMouseDown(int, int, IMouseMod* mod) {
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
    const float radius = static_cast<float>(r.R - r.L + 1) / 2.0f;
    if (mFilled)
        graphics->FillCircleAA(&color, &back, cx, cy, radius);
    else
        graphics->FillCircleBordered(&color, &back, cx, cy, radius, f);
    return true;
}

// ---- ICindArrow ----

ICindArrow::ICindArrow(IGraphics* graphics, uint32_t pageMask, uint32_t modeMask, int colorSlot, int direction)
    : IControl(IRECT(), graphics, -1, 1, 0), mDirection(direction), mPanelSlot(colorSlot) {
    mPageMask = pageMask;
    mModeMask = modeMask;
}

void ICindArrow::DrawHead(IGraphics* graphics, int ax, int ay, Head head, int s, int grow, LICE_pixel color) {
    LICE_SysBitmap* b = graphics->GetDrawBitmap();
    const int len = 3 * s;
    for (int j = 0; j < s; ++j) {
        // Apex of this layer; the arms run from it in unit steps.
        const int x = head == kHeadUp ? ax + grow * j : ax;
        const int y = head == kHeadUp ? ay : ay + grow * j;
        static constexpr int kUpArms[2][2] = {{-1, 1}, {1, 1}};
        static constexpr int kRightArms[2][2] = {{-1, -1}, {-1, 1}};
        const auto& arms = head == kHeadUp ? kUpArms : kRightArms;
        for (const auto& arm : arms) {
            if (s == 1) {
                for (int i = 0; i <= len; ++i) b->PutPixel(x + arm[0] * i, y + arm[1] * i, color);
            } else {
                LICE_Line(b, x, y, x + arm[0] * len, y + arm[1] * len, color, 1.0f, 0, false);
            }
        }
    }
}

bool ICindArrow::Draw(IGraphics* graphics) {
    if (!mVisible || !graphics) return true;
    const float f = ControlScale().factor;
    const int s = Trunc(f), k = Trunc(3.0f * f);
    // Below a factor of 1 the strokes would be zero pixels thick.
    if (s <= 0) return true;
    LICE_SysBitmap* b = graphics->GetDrawBitmap();
    const IColor color = SkinColor(kColorBoxLabelFontNrm);
    const IColor back = SkinColor(mPanelSlot);
    const LICE_pixel p = color.Pixel();
    const int L = mDrawRect.L, T = mDrawRect.T, R = mDrawRect.R, B = mDrawRect.B;
    auto line = [&](int x1, int y1, int x2, int y2) { LICE_Line(b, x1, y1, x2, y2, p, 1.0f, 0, false); };
    const float sw = static_cast<float>(s);

    switch (mDirection) {
        case 0:
        case 1:
            for (int j = 0; j < s; ++j) {
                line(L + k, B - j, R, B - j);
                line(L + j, T, L + j, B - k);
            }
            graphics->FillArcAA(&color, &back, static_cast<float>(L + k), static_cast<float>(B - k), 3.0f * f + 0.5f,
                                sw, -180.0f, -90.0f);
            if (mDirection == 0)
                DrawHead(graphics, L, T, kHeadUp, s, 1, p);
            else
                DrawHead(graphics, R, B, kHeadRight, s, -1, p);
            break;
        case 2:
            for (int j = 0; j < s; ++j) line(L, T + j, R, T + j);
            DrawHead(graphics, R, T, kHeadRight, s, 1, p);
            break;
        case 3: {
            const int G = (L + R) / 2;
            for (int j = 0; j < s; ++j) {
                line(L, B - j, G - k, B - j);
                line(G + k, T + j, R, T + j);
                line(G + j, T + k + 1, G + j, B - k + 1);
            }
            const float ring = static_cast<float>(k) + 0.5f;
            graphics->FillArcAA(&color, &back, static_cast<float>(G - k + s - 1), static_cast<float>(B - k), ring, sw,
                                90.0f, 180.0f);
            graphics->FillArcAA(&color, &back, static_cast<float>(G + k), static_cast<float>(T + k), ring, sw, -90.0f,
                                0.0f);
            DrawHead(graphics, R, T, kHeadRight, s, 1, p);
            break;
        }
        default: break;
    }
    return true;
}
