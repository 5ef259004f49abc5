#include "editor/ICindLabel.h"

#include "editor/IGraphics.h"
#include "editor/IGraphicsWin.h"
#include "engine/ParamIndex.h"
#include "engine/TextCopy.h"
#include "platform/IPopupMenu.h"
#include "platform/Lice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Stores the text cut to size - 1 characters; true when the stored text changed.
bool StoreText(char* dest, size_t size, const char* text) {
    char next[ICindLabel::kTextSize];
    cindral::CopyText(next, std::min(size, sizeof next), text);
    if (std::strcmp(dest, next) == 0) return false;
    std::memcpy(dest, next, std::strlen(next) + 1);
    return true;
}

int TextAlignOf(int align) {
    if (align == kLabelLeft) return kAlignNear;
    if (align == kLabelRight) return kAlignFar;
    return kAlignCenter;
}

// The text box of a centred one-line text in the bold face.
IRECT BoldTextBox(const IRECT& r) {
    const GUIScale_t& s = ControlScale();
    return IRECT(r.L + 1, r.T + (r.B - r.T - s.boldHeight + 1) / 2 - s.boldTop, r.R, r.B - 1);
}

}  // namespace

// ---- ICindLabel ----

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
    const int next = mDragStartValue + DragValueDelta(count, ControlScale().factor, mDragStartY - y);
    if (next != mLastDragValue) {
        mSet(mParamIdx, mTag, next);
        mLastDragValue = next;
    }
}

void ICindLabel::OnMouseWheel(int, int, IMouseMod*, int delta) {
    if (mParamIdx <= 0 || !mGet || !mSet) return;
    const int value = mGet(mParamIdx, mTag, nullptr, nullptr);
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
    const bool centre = mVerticalCentre == 1, remeasure = mMeasuredWidth == 0 || mRemeasure;
    IRECT m;
    if (!empty && (centre || remeasure)) graphics->MeasureIText(&text, mLabelText, &m);

    // The previous text is erased with the panel colour: a left-aligned
    // caption only over the width it last measured (its own text's on its
    // first draw). Every draw erases, the first and an empty text's too, so
    // that a redraw of the same state writes the same pixels whatever was
    // drawn before.
    if (mPanelSlot > 0) {
        const int width = mMeasuredWidth > 0 ? mMeasuredWidth : (empty ? 0 : m.R - m.L + 2);
        const bool whole = mStyle != 0 || mAlign != 0;
        if (whole || width > 0) FillRectSolid(graphics, IRECT(r.L, r.T, whole ? r.R : r.L + width, r.B), panel);
    }
    if (empty) return true;

    IRECT box(r.L, r.T, r.R + 1, r.B);
    if (centre) {
        const float height = static_cast<float>(m.B - m.T);
        box.T = r.T + static_cast<int>((static_cast<float>(r.B - r.T) - height * 0.9f) * 0.5f);
    }
    if (remeasure) {
        mRemeasure = false;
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
    if (mStyle != 0 || mAlign != 0 || mLabelText[0] == '\0' || !mGraphics) return r;
    int width = mMeasuredWidth;
    if (width == 0 || mRemeasure) {
        IText text;
        StyleText(&text);
        IRECT m;
        mGraphics->MeasureIText(&text, mLabelText, &m);
        width = std::max(width, m.R - m.L + 2);
    }
    r.R = std::max(r.R, r.L + width);
    return r;
}

// ---- ICindEdit ----

ICindEdit::ICindEdit(IGraphics* graphics, uint32_t pageMask, int colorSlot, CommitFunc commit, EnabledFunc enabled,
                     ClickFunc click)
    : IControl(IRECT(), graphics, -1, 1, 0),
      mCommit(std::move(commit)),
      mEnabled(std::move(enabled)),
      mClickFunc(std::move(click)),
      mPanelSlot(colorSlot) {
    mPageMask = pageMask;
    mTextEntryMaxLen = kMaxNameLen + 1;
}

void ICindEdit::SetText(const char* text) {
    if (StoreText(mFieldText, sizeof mFieldText, text)) SetDirty();
}

bool ICindEdit::EntryStillOpen() {
    // The window closes a cancelled entry, or one it could not open, without
    // telling the field; a field that kept waiting would never draw again.
    if (mEntryOpen) {
        if (auto* win = dynamic_cast<IGraphicsWin*>(mGraphics); win && win->mTextEntryControl != this)
            mEntryOpen = false;
    }
    return mEntryOpen;
}

namespace {

// The longest prefix of `text`, whole UTF-8 characters, whose measured
// advance is at most `width` pixels, into `out`.
void FitToWidth(IGraphics* graphics, IText* style, const char* text, int width, char* out, size_t outSize) {
    std::snprintf(out, outSize, "%s", text);
    const auto fits = [&](size_t n) {
        const char saved = out[n];
        out[n] = '\0';
        IRECT m;
        graphics->MeasureIText(style, out, &m);
        out[n] = saved;
        return m.R - m.L <= width;
    };
    size_t length = std::strlen(out);
    if (fits(length)) return;
    // Character starts: a byte that is not a UTF-8 continuation byte.
    const auto start = [&](size_t n) {
        return n == 0 || n >= length || (static_cast<unsigned char>(out[n]) & 0xC0) != 0x80;
    };
    size_t lo = 0, hi = length;  // fits(lo), !fits(hi)
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    while (lo > 0 && !start(lo)) --lo;
    out[lo] = '\0';
}

}  // namespace

bool ICindEdit::Draw(IGraphics* graphics) {
    if (!mVisible || EntryStillOpen() || !graphics) return true;
    const GUIScale_t& s = ControlScale();
    const IRECT& r = mDrawRect;
    if (mPanelSlot != 0) FillRectSolid(graphics, r, SkinColor(mPanelSlot));
    IText text("Oxanium Medium", s.captionFontSize, SkinColor(kColorEditBoxFont), kAlignNear, kQualityClearType);
    IRECT box(r.L, r.B - s.captionHeight - s.captionTop - 1, r.R, r.B);
    if (mFieldText[0] != '\0') {
        // A name longer than the field shows as much as fits: text past the
        // field's end would outlive the next, shorter name (the field erases
        // only itself) and run over the panel's border.
        char shown[sizeof(mFieldText)];
        FitToWidth(graphics, &text, mFieldText, r.R - r.L + 1, shown, sizeof(shown));
        graphics->DrawIText(&text, shown, &box);
    }
    const LICE_pixel underline = SkinColor(kColorEditBoxUnderline).Pixel();
    LICE_Line(graphics->GetDrawBitmap(), r.L, r.B, r.R, r.B, underline, 1.0f, LICE_BLIT_USE_ALPHA, false);
    if (s.lineWidth > 1)
        LICE_Line(graphics->GetDrawBitmap(), r.L, r.B + 1, r.R, r.B + 1, underline, 1.0f, LICE_BLIT_USE_ALPHA, false);
    return true;
}

void ICindEdit::OnMouseDown(int, int, IMouseMod* mod) {
    if (!mod) return;
    if (mod->L) {
        if (!mEnabled || !mEnabled(mKind) || !mGraphics) return;
        const GUIScale_t& s = ControlScale();
        mEntryOpen = true;
        IText text("Oxanium Medium", s.captionFontSizeUnscaled, SkinColor(kColorBoxFontNrm), kAlignCenter,
                   kQualityNonAntiAliased);
        // The graphics object converts the area to the window's logical units.
        IRECT area(mDrawRect.L - static_cast<int>(2.5f * s.factor), mDrawRect.B - s.captionHeight - s.captionTop - 1,
                   mDrawRect.R, mDrawRect.B);
        mGraphics->OpenTextEntry(this, &text, &area, mFieldText);
    } else if (mod->R && mClickFunc) {
        mClickFunc(mKind, &mDrawRect);
    }
}

void ICindEdit::TextFromTextEntry(const char* text) {
    mEntryOpen = false;
    char name[kTextSize];
    cindral::CopyText(name, sizeof name, text);
    if ((mKind == kEditProgramName || mKind == kEditChainName) && std::strlen(name) > kMaxNameLen)
        name[kMaxNameLen] = '\0';
    std::memcpy(mFieldText, name, sizeof mFieldText);
    SetDirty();
    if (mCommit) mCommit(mKind, mFieldText);
}

// ---- ICindMark ----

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
    const char* const* texts = items == 3 ? kGateViews : kScaleViews;
    IPopupMenu menu;
    for (int i = 0; i < items; ++i) menu.AddItem(texts[i]);
    if (!mGraphics) return;
    IRECT anchor(mDrawRect.L, mDrawRect.T + 1, mDrawRect.R, mDrawRect.B + 1);
    IPopupMenu* chosen = mGraphics->ShowPopupMenu(&menu, &anchor);
    if (chosen == &menu && menu.GetChosenItemIdx() >= 0 && menu.GetChosenItemIdx() < items)
        mSet(mParamIdx, mTag, menu.GetChosenItemIdx());
}

void ICindMark::OnMouseDown(int, int, IMouseMod* mod) {
    if (!mod) return;
    if (mKind == kMarkGateView || mKind == kMarkScaleView) {
        ShowViewMenu(mKind == kMarkGateView ? 3 : 2);
        return;
    }
    if (!mod->L) {
        if (mod->R && mMenu) mMenu(&mDrawRect, mParamIdx);
        return;
    }
    switch (mKind) {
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
    const int h = r.B - r.T + 1 - 4 * w;
    const int g = h - 2 * w;
    int third = g / 3;
    if (g % 3 == 0) third -= 1;
    const int k = h == 3 ? 1 : third, gap = h == 3 ? 0 : w;
    const IColor on = SkinColor(kColorLedOnInner), off = SkinColor(kColorLedOffInner);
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
    const IColor c = mHover ? SkinColor(kColorBarLabelFontSel) : soloShown ? label : IGraphics::Mix(fill, label, 0.6f);
    const float fw = static_cast<float>(w);
    if (soloShown) {
        graphics->DrawRoundRectBordered(&c, &c, &fill, &r, w, fw);
        DrawLetter(graphics, "S", fill);
        return;
    }
    FillRectSolid(graphics, r, fill);
    const IRECT inset(r.L + w, r.T + w, r.R - w, r.B - w);
    graphics->DrawRoundRectBordered(&c, &fill, &fill, &inset, w, fw);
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

// ---- ICindLED ----

ICindLED::ICindLED(IGraphics* graphics, uint32_t pageMask, bool framed, int colorSlot)
    : IControl(IRECT(), graphics, -1, 1, 0), mFramed(framed), mPanelSlot(colorSlot) {
    mPageMask = pageMask;
}

bool ICindLED::Draw(IGraphics* graphics) {
    if (!mVisible || !graphics) return true;
    LICE_SysBitmap* b = graphics->GetDrawBitmap();
    if (!b || !b->Bits()) return true;
    const float f = ControlScale().factor;
    const IRECT& rc = mDrawRect;
    const float cx = static_cast<float>((rc.L + rc.R) / 2), cy = static_cast<float>((rc.T + rc.B) / 2);
    const float r = static_cast<float>(std::max(rc.R - rc.L, rc.B - rc.T)) * 0.5f - 2.0f * f;
    const IColor outer = SkinColor(mLit ? kColorLedOnOuter : kColorLedOffOuter);
    const IColor inner = SkinColor(mLit ? kColorLedOnInner : kColorLedOffInner);
    const IColor back = SkinColor(kColorLedBack), panel = SkinColor(mPanelSlot);
    const IColor ring = mFramed ? SkinColor(kColorOutline) : panel;
    // Only rows and columns inside the bitmap are computed.
    const int x0 = std::max(rc.L, 0), x1 = std::min(rc.R, b->Width() - 1);
    const int y0 = std::max(rc.T, 0), y1 = std::min(rc.B, b->Height() - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            IColor c;
            if (d < r)
                c = IGraphics::Mix(outer, inner, std::sqrt(1.0f - d / r));
            else if (d <= r + f)
                c = IGraphics::Mix(outer, back, std::fabs(d - r) / f);
            else if (d <= r + 2.0f * f)
                c = IGraphics::Mix(back, ring, std::fabs(d - r - f) / f);
            else
                c = IGraphics::Mix(ring, panel, std::min(1.0f, std::fabs(d - r - 2.0f * f) / f));
            b->PutPixel(x, y, c.Pixel());
        }
    }
    return true;
}
