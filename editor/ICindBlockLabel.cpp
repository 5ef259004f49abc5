#include "editor/ICindBlockLabel.h"

#include "editor/CindControlKit.h"
#include "editor/GUIScale.h"
#include "editor/IGraphics.h"
#include "platform/Lice.h"

#include <cstring>

ICindBlockLabel::ICindBlockLabel(IGraphics* graphics, uint32_t pageMask, uint32_t modeMask, const char* title)
    : IControl(IRECT(), graphics) {
    mPageMask = pageMask;
    mModeMask = modeMask;
    mMouseEnabled = false;
    if (title) std::strncpy(mTitle, title, kTitleSize - 1);
}

bool ICindBlockLabel::Draw(IGraphics* graphics) {
    if (!mVisible) return true;
    const float f = ControlScale().factor;
    const IRECT& r = mDrawRect;
    // Copied, not blended: the label covers whatever lay under it.
    LICE_FillRect(graphics->GetDrawBitmap(), r.L, r.T, r.R - r.L + 1, r.B - r.T + 1, SkinColor(kColorLeftPanel).Pixel(),
                  1.0f, LICE_BLIT_MODE_COPY);

    IText text("Oxanium Medium", Scaled(14, f), SkinColor(kColorBlockLabel), kAlignCenter, kQualityClearType);
    const int tw = TextWidth(graphics, &text, mTitle);
    IRECT box = r;
    graphics->DrawIText(&text, mTitle, &box);

    const int y = r.T + (r.B - r.T) / 2;
    const int g = static_cast<int>((r.R - r.L - tw) / 2.0f - 5.0f * f);
    // A title wider than its box leaves no room for rules; drawn anyway they
    // would run outward over the neighbouring controls.
    if (g < 0) return true;
    const LICE_pixel rule = SkinColor(kColorBlockLabel).Pixel();
    LICE_Line(graphics->GetDrawBitmap(), r.L, y, r.L + g, y, rule, 1.0f, LICE_BLIT_USE_ALPHA, false);
    LICE_Line(graphics->GetDrawBitmap(), r.R - g, y, r.R, y, rule, 1.0f, LICE_BLIT_USE_ALPHA, false);
    return true;
}
