// Small drawing helpers of the step matrix editor: lines and fills in skin
// colours in its modes, and text placed by the top of its text box. Editor
// thread.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/GUIScale.h"
#include "editor/ICindMatrixEditor.h"
#include "editor/IGraphics.h"
#include "platform/Lice.h"

#include <cstddef>

namespace matrixdraw {

// Lines and fills honour the colour's own alpha; lines are not anti-aliased.
inline void Line(LICE_SysBitmap* b, int x1, int y1, int x2, int y2, int slot) {
    LICE_Line(b, x1, y1, x2, y2, SkinColor(slot).Pixel(), 1.0f, LICE_BLIT_USE_ALPHA, false);
}
inline void Fill(LICE_SysBitmap* b, int x, int y, int w, int h, int slot) {
    LICE_FillRect(b, x, y, w, h, SkinColor(slot).Pixel(), 1.0f, LICE_BLIT_USE_ALPHA);
}

// The text in "Oxanium SemiBold" at the size (at least 1), its text box
// starting at box.T; empty texts draw nothing.
inline void DrawTextAt(IGraphics* g, int size, const IColor& color, int align, const char* text, IRECT box) {
    if (!text || !*text) return;
    IText t("Oxanium SemiBold", size > 0 ? size : 1, color, align);
    g->DrawIText(&t, text, &box);
}

// The text top that centres ink of the given height and top row in the
// band from top to bottom.
inline int CentredTop(int top, int bottom, int inkHeight, int inkTop) {
    return (top + bottom - inkHeight) / 2 - inkTop;
}

// The drum lane: a gap between its velocity and value areas (design
// pixels); the value area's rows, one for each drum value 0-7; the
// velocity area's lines, each a velocity step of 16; velocities reach 127
// and are edited in steps of 4.
constexpr int kDrumAreaGap = 14;
constexpr int kDrumValueRows = 8;
constexpr int kDrumVeloLines = 8;
constexpr int kDrumVeloPerLine = 16;
constexpr int kMaxVelocity = 127;
constexpr float kVelocityScale = 128.0f;
constexpr int kVelocityEditStep = 4;

// Row labels spelled out where the label column has room for them, by
// operation mode and lane code; other texts stay.
void RewriteRowLabel(int mode, int lane, char* text, size_t size);

}  // namespace matrixdraw
