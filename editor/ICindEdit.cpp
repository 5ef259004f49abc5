#include "editor/ICindEdit.h"

#include "editor/ICindLabel.h"

#include "editor/IGraphics.h"
#include "editor/IGraphicsWindow.h"
#include "engine/TextCopy.h"
#include "platform/Lice.h"

#include <cstdio>
#include <cstring>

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
        if (auto* win = dynamic_cast<IGraphicsWindow*>(mGraphics); win && win->mTextEntryControl != this)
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
