// Small drawing helpers of the step matrix editor: the GUI scale and skin
// colours it draws with, lines and fills in its modes, and text placed by
// the top of its text box. Editor thread.
#pragma once

#include "editor/GUIScale.h"
#include "editor/ICindMatrixEditor.h"
#include "editor/IGraphics.h"
#include "editor/Skins.h"
#include "platform/Lice.h"

#include <cstddef>

namespace matrixdraw {

// The GUI scale factor, 1 before the scale record exists.
inline float ScaleFactor() {
    const GUIScale_t* gs = GetGUIScale();
    return gs ? gs->factor : 1.0f;
}
// The scaled line width, at least 1.
inline int LineWidth() {
    const GUIScale_t* gs = GetGUIScale();
    return gs && gs->lineWidth > 0 ? gs->lineWidth : 1;
}
// A design size at scale s, truncated toward zero.
inline int Scaled(float design, float s) { return static_cast<int>(design * s); }

// The colour of a skin slot; opaque black before the skin record exists.
inline const IColor& SkinColor(int slot) {
    static const IColor kBlack(255, 0, 0, 0);
    const Skin_t* skin = GetSkin();
    return skin && slot >= 0 && slot < kSkinColorSlots ? skin->colors[slot] : kBlack;
}

// Lines and fills honour the colour's own alpha; lines are not anti-aliased.
inline void Line(LICE_SysBitmap* b, int x1, int y1, int x2, int y2, int slot) {
    LICE_Line(b, x1, y1, x2, y2, SkinColor(slot).Pixel(), 1.0f, LICE_BLIT_USE_ALPHA, false);
}
inline void Fill(LICE_SysBitmap* b, int x, int y, int w, int h, int slot) {
    LICE_FillRect(b, x, y, w, h, SkinColor(slot).Pixel(), 1.0f, LICE_BLIT_USE_ALPHA);
}

// The text in "Oxanium SemiBold" at the size, its text box starting at
// box.T; empty texts draw nothing.
inline void DrawTextAt(IGraphics* g, int size, int slot, int align, const char* text, IRECT box) {
    if (!text || !*text) return;
    IText t("Oxanium SemiBold", size > 0 ? size : 1, SkinColor(slot), align);
    g->DrawIText(&t, text, &box);
}

// The text top that centres ink of the given height and top row in the
// band from top to bottom.
inline int CentredTop(int top, int bottom, int inkHeight, int inkTop) {
    return (top + bottom - inkHeight) / 2 - inkTop;
}

// Row labels spelled out where the label column has room for them, by
// operation mode and lane code; other texts stay.
void RewriteRowLabel(int mode, int lane, char* text, size_t size);

}  // namespace matrixdraw
