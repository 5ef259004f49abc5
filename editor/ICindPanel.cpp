/*
 * Paints the editor's backdrop. ICindBGPanel fills its rectangle with the background colour.
 * ICindPanel draws a bordered rounded box in its own colour slot. For the title kind it then adds
 * the title, the rules beside it, the subtitle and the version; for the corner kind it adds a
 * filled triangle. All sizes are taken from the current GUI scale at draw time.
 */
#include "editor/ICindPanel.h"

#include "editor/CindControlKit.h"
#include "editor/GUIScale.h"
#include "editor/IGraphics.h"
#include "engine/Version.h"
#include "platform/Lice.h"

#include <cstdio>

namespace {

constexpr int kClearType = kQualityClearType;

}  // namespace

// ---- ICindBGPanel ----

ICindBGPanel::ICindBGPanel(IGraphics* graphics) : IControl(IRECT(), graphics) { mColorSlot = kColorBack; }

bool ICindBGPanel::Draw(IGraphics* graphics) {
    FillRectSolid(graphics, mDrawRect, SkinColor(kColorBack));
    return true;
}

// ---- ICindPanel ----

ICindPanel::ICindPanel(IGraphics* graphics, int kind, int colorSlot)
    : IControl(IRECT(), graphics), mPanelColorSlot(colorSlot), mKind(kind) {
    mPageMask = kPageAlways;
    mModeMask = 15;
    // The panel keeps its slot in mPanelColorSlot as well, which is the value GetColorSlot
    // returns.
    mColorSlot = colorSlot;
}

bool ICindPanel::Draw(IGraphics* graphics) {
    const GUIScale_t& scale = ControlScale();
    const float f = scale.factor;
    const int w = scale.lineWidth;
    const float radius = SkinRadius(kRadiusOutline) * f;
    const IColor border = SkinColor(kColorOutline), fill = SkinColor(mPanelColorSlot), back = SkinColor(kColorBack);
    graphics->DrawRoundRectBordered(&border, &fill, &back, &mDrawRect, w, radius);

    if (mKind == kTitle) {
        DrawTitle(graphics, f);
    } else if (mKind == kCorner) {
        const IRECT& r = mDrawRect;
        // The triangle has its corners at the top right, bottom right and bottom left, each inset
        // two line widths from the edges.
        LICE_FillTriangle(graphics->GetDrawBitmap(), r.R - 2 * w, r.T + 2 * w, r.R - 2 * w, r.B - 2 * w, r.L + 2 * w,
                          r.B - 2 * w, SkinColor(kColorBoxLabelFontNrm).Pixel(), 1.0f, 0);
    }
    return true;
}

void ICindPanel::DrawTitle(IGraphics* graphics, float f) {
    const int titleHeight = ControlScale().titleHeight;
    const int titleTop = ControlScale().titleTop;
    const IRECT& r = mDrawRect;
    const int t = r.T + Scaled(10, f);
    const int s5 = Scaled(5, f), l90 = Scaled(90, f), l10 = Scaled(10, f);
    // The text boxes start at the absolute x 2 * Scaled(50, f) and run to the panel's right edge.
    const int left = 2 * Scaled(50, f);
    const IColor selected = SkinColor(kColorBoxLabelFontSel);
    LICE_SysBitmap* bmp = graphics->GetDrawBitmap();

    IText title("Oxanium Bold", Scaled(30, f), selected, kAlignCenter, kClearType);
    IRECT titleBox(left, t - titleTop, r.R, t + titleHeight);
    graphics->DrawIText(&title, kTitleText, &titleBox);
    // Where the centred title landed, placed as the text drawing centres it.
    const int tw = TextWidth(graphics, &title, kTitleText);
    // The ends of the title's ink; a box from 100 to 500 with a title 120 wide gives 240 and 360.
    const int xl = (titleBox.L + titleBox.R - tw) / 2, xr = xl + tw;

    const LICE_pixel rule = selected.Pixel();
    // Each side gets a long rule at the title's middle and two rules, shorter by l10, at its top
    // and bottom. All of them stay s5 clear of the text.
    const int mid = t + titleHeight / 2;
    LICE_Line(bmp, xl - l90 - s5, mid, xl - s5, mid, rule, 1.0f, 0, false);
    LICE_Line(bmp, xr + s5, mid, xr + s5 + l90, mid, rule, 1.0f, 0, false);
    for (const int y : {t + 1, t + titleHeight - 1}) {
        LICE_Line(bmp, xl - (l90 - l10) - s5, y, xl - s5, y, rule, 1.0f, 0, false);
        LICE_Line(bmp, xr + s5, y, xr + s5 + (l90 - l10), y, rule, 1.0f, 0, false);
    }

    IText sub("Oxanium Medium", Scaled(14, f), selected, kAlignCenter, kClearType);
    // The subtitle starts Scaled(6, f) below the title's bottom rules.
    IRECT subBox(left, t + titleHeight - 1 + Scaled(6, f), r.R, r.B - 2);
    graphics->DrawIText(&sub, kSubtitleText, &subBox);

    char version[32];
    // Prints the packed version as vMAJOR.MINOR.PATCH, aligned far in a box as wide as the
    // right-hand rules.
    const int32_t v = cindral::kPluginVersion;
    std::snprintf(version, sizeof version, "v%d.%d.%d", cindral::VersionMajor(v), cindral::VersionMinor(v),
                  cindral::VersionPatch(v));
    IText ver("Oxanium Medium", Scaled(14, f), SkinColor(kColorBoxLabelFontNrm), kAlignFar, kClearType);
    IRECT verBox(xr + s5, subBox.T, xr + s5 + l90, r.B - 2);
    graphics->DrawIText(&ver, version, &verBox);
}
