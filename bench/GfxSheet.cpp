// The editor-like sheet of GfxSheetRedraw (GfxBench.cpp), also redrawn by
// the instruction counts (cindral_instructions).
#include "GfxSheet.h"

#include "platform/Lice.h"

#include <string>

namespace cindral::bench {

namespace {

// Scales a design coordinate by f and truncates toward zero, so S(13, 2) = 26 and S(272.5, 1) =
// 272.
int S(float v, float f) { return static_cast<int>(v * f); }

// A flat panel: a bordered round box when radius is above 0, otherwise a plain fill of its whole
// rectangle.
class Panel : public IControl {
public:
    Panel(IGraphics* g, const IRECT& r, IColor fill, IColor border, float radius)
        : IControl(r, g), fill(fill), border(border), radius(radius) {}
    bool Draw(IGraphics* g) override {
        const IColor clear;
        if (radius > 0)
            g->DrawRoundRectBordered(&border, &fill, &clear, &mDrawRect, 1, radius);
        else
            LICE_FillRect(g->GetDrawBitmap(), mDrawRect.L, mDrawRect.T, mDrawRect.R - mDrawRect.L + 1,
                          mDrawRect.B - mDrawRect.T + 1, fill.Pixel(), 1.0f, 0x10000);
        return true;
    }
    // The round box and the plain fill both write the whole rectangle.
    IRECT OpaqueRect() const override { return radius > 0 || fill.A == 255 ? mDrawRect : IRECT(); }
    IColor fill, border;
    float radius;
};

// A two-part box: the top half shows the caption on a flat back fill, the bottom half a bordered
// round box with the value text centered in it.
class ValueBox : public IControl {
public:
    ValueBox(IGraphics* g, const IRECT& r, float f, int n)
        : IControl(r, g),
          caption("Oxanium Medium", S(13, f), IColor(255, 0xA0, 0xB1, 0xD2), kAlignCenter, kQualityClearType),
          value("Oxanium SemiBold", S(14, f), IColor(255, 0xE8, 0xED, 0xF2), kAlignCenter, kQualityClearType),
          captionText("Gate " + std::to_string(n % 64 + 1)),
          valueText(std::to_string((n * 37) % 128)),
          lineWidth(f >= 2 ? static_cast<int>(f) : 1),
          radius(2 * f) {}
    bool Draw(IGraphics* g) override {
        const IColor border(255, 0x3C, 0x52, 0x79), fill(255, 0x30, 0x39, 0x6D), back(255, 0x08, 0x11, 0x31);
        // The halves split at the midpoint with no gap: for T = 50 and B = 90, top runs 50..70 and
        // the box 71..90.
        IRECT top(mDrawRect.L, mDrawRect.T, mDrawRect.R, (mDrawRect.T + mDrawRect.B) / 2);
        IRECT box(mDrawRect.L, top.B + 1, mDrawRect.R, mDrawRect.B);
        LICE_FillRect(g->GetDrawBitmap(), top.L, top.T, top.R - top.L + 1, top.B - top.T + 1, back.Pixel(), 1.0f, 0);
        g->DrawIText(&caption, captionText.c_str(), &top);
        // The back color goes behind the rounded corners, so they blend into the caption's fill
        // above.
        g->DrawRoundRectBordered(&border, &fill, &back, &box, lineWidth, radius);
        g->DrawIText(&value, valueText.c_str(), &box);
        return true;
    }
    // The caption's fill and the value's round box share the rectangle out.
    IRECT OpaqueRect() const override { return mDrawRect; }
    IText caption, value;
    std::string captionText, valueText;
    int lineWidth;
    float radius;
};

// Two concentric anti-aliased circles, the inner one half the radius, in a lit or a dark palette
// chosen by on; a rectangle 8 wide at scale 1 gives r = 4.
class Led : public IControl {
public:
    Led(IGraphics* g, const IRECT& r, bool on) : IControl(r, g), on(on) {}
    bool Draw(IGraphics* g) override {
        const IColor back(255, 0, 0, 0), outer(255, 0xB1, 0xC5, 0x0A), inner(255, 0xFF, 0xFF, 0x75),
            offOuter(255, 0, 0x2F, 0), offInner(255, 0, 0x80, 0x40);
        const float cx = (mDrawRect.L + mDrawRect.R) * 0.5f, cy = (mDrawRect.T + mDrawRect.B) * 0.5f;
        const float r = (mDrawRect.R - mDrawRect.L) * 0.5f;
        g->FillCircleAA(on ? &outer : &offOuter, &back, cx, cy, r);
        g->FillCircleAA(on ? &inner : &offInner, on ? &outer : &offOuter, cx, cy, r * 0.5f);
        return true;
    }
    bool on;
};

// An opaque background crossed by 65 vertical and 7 horizontal lines; the vertical ones come in
// pairs, two bright then two dim.
class Grid : public IControl {
public:
    Grid(IGraphics* g, const IRECT& r) : IControl(r, g) {}
    bool Draw(IGraphics* g) override {
        LICE_SysBitmap* b = g->GetDrawBitmap();
        const IRECT& d = mDrawRect;
        LICE_FillRect(b, d.L, d.T, d.R - d.L + 1, d.B - d.T + 1, 0xFF0C1B2A, 1.0f, 0x10000);
        for (int j = 0; j <= 64; ++j) {
            // Integer division spreads the lines: at scale 1 the width is 688, so j = 1 lands at
            // 262 + 10 = 272.
            const int x = d.L + (d.R - d.L) * j / 64;
            LICE_Line(b, x, d.T, x, d.B, j % 4 < 2 ? 0xFFD0D098 : 0xFF787860, 1.0f, 0, false);
        }
        for (int i = 0; i <= 6; ++i) {
            const int y = d.T + (d.B - d.T) * i / 6;
            LICE_Line(b, d.L, y, d.R, y, 0xFF787860, 1.0f, 0, false);
        }
        return true;
    }
    IRECT OpaqueRect() const override { return mDrawRect; }
};

}  // namespace

// Attaches 370 controls in drawing order: the back panel, four bordered panels, 50 boxes on the
// left, 250 on the right, 64 LEDs and the grid. n keeps counting across both box loops, so the
// captions go on numbering.
void BuildSheet(IGraphics& g, float f) {
    auto rect = [f](float l, float t, float r, float b) { return IRECT(S(l, f), S(t, f), S(r, f), S(b, f)); };
    // With radius 0 the default border color is never drawn.
    g.AttachControl(new Panel(&g, rect(0, 0, 963, 590), IColor(255, 1, 1, 1), IColor(), 0));
    g.AttachControl(
        new Panel(&g, rect(2, 2, 961, 40), IColor(255, 0x16, 0x25, 0x4D), IColor(255, 0x7D, 0x92, 0xB0), 3 * f));
    g.AttachControl(
        new Panel(&g, rect(2, 43, 250, 560), IColor(255, 8, 0x11, 0x31), IColor(255, 0x7D, 0x92, 0xB0), 3 * f));
    g.AttachControl(
        new Panel(&g, rect(253, 43, 961, 560), IColor(255, 8, 0x11, 0x31), IColor(255, 0x7D, 0x92, 0xB0), 3 * f));
    g.AttachControl(
        new Panel(&g, rect(2, 563, 961, 588), IColor(255, 1, 4, 0x1C), IColor(255, 0x7D, 0x92, 0xB0), 3 * f));
    int n = 0;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 5; ++col, ++n)
            g.AttachControl(new ValueBox(&g, rect(8 + col * 48, 50 + row * 50, 52 + col * 48, 90 + row * 50), f, n));
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 25; ++col, ++n)
            g.AttachControl(new ValueBox(&g, rect(260 + col * 28, 50 + row * 28, 286 + col * 28, 76 + row * 28), f, n));
    // Coordinates on a 10.5 pitch stay floats until S, so they are scaled before truncation: (262
    // + 10.5) * 2 = 545 exactly.
    for (int i = 0; i < 64; ++i)
        g.AttachControl(new Led(&g, rect(262 + i * 10.5f, 336, 270 + i * 10.5f, 344), i % 3 == 0));
    g.AttachControl(new Grid(&g, rect(262, 350, 950, 555)));
}

}  // namespace cindral::bench
