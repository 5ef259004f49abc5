/*
 * Implements the kit's fill control, pixel formatting, full redraw and redraw check, and ink box.
 * IncrementalDiffersFromFull copies the draw bitmap, clears it, has FullRedraw draw every control
 * again, then compares; the bitmap holds the full redraw afterwards.
 */
#include "tests/editor/kit/GfxKit.h"

#include "platform/Lice.h"

#include <algorithm>
#include <cstdio>

namespace gfxkit {

FillControl::FillControl(IGraphics* g, const IRECT& r, IColor c, int param) : IControl(r, g, param), color(c) {}

bool FillControl::Draw(IGraphics* g) {
    ++draws;
    LICE_FillRect(g->GetDrawBitmap(), mDrawRect.L, mDrawRect.T, mDrawRect.R - mDrawRect.L + 1,
                  mDrawRect.B - mDrawRect.T + 1, color.Pixel(), 1.0f, 0);
    return true;
}

uint32_t Probe(const LICE_SysBitmap& b, int x, int y) { return b.GetPixel(x, y); }

std::string Hex(uint32_t pixel) {
    char buf[16];
    // Eight uppercase hex digits, for example 0xFF102030 gives "FF102030".
    std::snprintf(buf, sizeof(buf), "%08X", pixel);
    return buf;
}

void FullRedraw(IGraphics& g) {
    for (IControl* c : g.mControlList) c->SetDirty();
    // Edges included, so the last column is mWidth - 1.
    IRECT all(0, 0, g.mWidth - 1, g.mHeight - 1);
    g.DrawDirtyControls(&all);
}

std::string IncrementalDiffersFromFull(IGraphics& g) {
    LICE_SysBitmap* b = g.GetDrawBitmap();
    if (!b || !b->Bits()) return "no draw bitmap";
    // RowSpan times Height pixels are copied, so the index below steps by RowSpan and not by
    // Width.
    const std::vector<LICE_pixel> incremental(b->Bits(), b->Bits() + static_cast<size_t>(b->RowSpan()) * b->Height());
    b->Clear(0xFF5A5A5A);  // a colour no test draws with, so uncovered pixels show
    FullRedraw(g);
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x) {
            const LICE_pixel inc = incremental[static_cast<size_t>(y) * b->RowSpan() + x];
            if (inc != b->GetPixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): incremental " + Hex(inc) +
                       ", full " + Hex(b->GetPixel(x, y));
        }
    return "";
}

Ink InkBox(const LICE_SysBitmap& b, LICE_pixel background) {
    Ink ink;
    // Bounds start inverted, so the first ink pixel sets all four; r stays -1 when every pixel is
    // background.
    int l = b.Width(), t = b.Height(), r = -1, bt = -1;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != background) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                bt = std::max(bt, y);
            }
    // No ink: ok stays false and box keeps its default.
    if (r < 0) return ink;
    ink.ok = true;
    ink.box = IRECT(l, t, r, bt);
    return ink;
}

}  // namespace gfxkit
