/*
 * Reads the skin and scale records with fallbacks for when either is absent, turns drag travel
 * into value steps, and holds small drawing, measuring and layout helpers the editor's controls
 * share.
 */
#include "editor/CindControlKit.h"

#include "editor/IControl.h"
#include "editor/IGraphics.h"
#include "editor/Skins.h"
#include "platform/Lice.h"

#include <cmath>

const GUIScale_t& ControlScale() {
    // A function-local static, so the fallback reference handed out stays valid for the whole run.
    static const GUIScale_t kStartValues{};
    const GUIScale_t* s = GetGUIScale();
    return s ? *s : kStartValues;
}

const IColor kOpaqueBlack(255, 0, 0, 0);

const IColor& SkinColor(int slot) {
    const Skin_t* s = GetSkin();
    return s && slot >= 0 && slot < kSkinColorSlots ? s->colors[slot] : kOpaqueBlack;
}

int SkinFlag(int slot) {
    const Skin_t* s = GetSkin();
    return s && slot >= 0 && slot < kSkinFlagCount ? s->flags[slot] : 0;
}

float SkinRadius(int slot) {
    const Skin_t* s = GetSkin();
    return s && slot >= 0 && slot < kSkinRadiusCount ? s->radii[slot] : 0.0f;
}

int DragValueDelta(int count, float f, int dy) {
    // Example: count 16, f 1, dy 10 gives 4 * 20 * 10 * 0.07 / 100 = 0.56, then 1.06, so one step.
    const float raw = std::sqrt(static_cast<float>(count)) * (20.0f / f) * static_cast<float>(dy) * 0.07f / 100.0f;
    // Truncation after + 0.5 turns a small downward drag into 0, e.g. -0.56 + 0.5 = -0.06.
    return static_cast<int>(static_cast<double>(raw) + 0.5);
}

void FillRectSolid(IGraphics* graphics, const IRECT& r, const IColor& c) {
    if (!graphics) return;
    // Rectangles include both edges, so each size is one more than the difference.
    LICE_FillRect(graphics->GetDrawBitmap(), r.L, r.T, r.R - r.L + 1, r.B - r.T + 1, c.Pixel(), 1.0f,
                  LICE_BLIT_USE_ALPHA);
}

void DrawBarFrame(IGraphics* graphics, const IRECT& r, int fillSlot) {
    const GUIScale_t& s = ControlScale();
    const IColor border = SkinColor(kColorBarOutline), fill = SkinColor(fillSlot), back = SkinColor(kColorMainPanel);
    // Skin radii are in design pixels and are scaled by the factor here.
    graphics->DrawRoundRectBordered(&border, &fill, &back, &r, s.lineWidth, SkinRadius(kRadiusBar) * s.factor);
}

int TextWidth(IGraphics* g, IText* style, const char* text) {
    IRECT box;
    if (!g->MeasureIText(style, text, &box)) return 0;
    return box.R - box.L;
}

void FitPart(IControl* part, const IRECT& r) {
    if (!part) return;
    part->mDrawRect = part->mTargetRect = r;
    part->OnResize();
}

bool SwitchHover(bool& flag, bool on) {
    if (flag == on) return false;
    flag = on;
    return true;
}
