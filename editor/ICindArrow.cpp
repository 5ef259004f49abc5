/*
 * Draws a panel arrow: a shaft of s parallel one-pixel lines plus a head, sized from the control
 * scale's factor. Direction 0 or 1 is an elbow with a rounded corner, ending in an upward head at
 * the top-left or a rightward head at the bottom-right; 2 is a straight rightward arrow; 3 is a
 * step with two rounded corners. Draw builds the shaft and arcs, and DrawHead adds the head.
 */
#include "editor/ICindArrow.h"

#include "editor/IGraphics.h"
#include "platform/Lice.h"

ICindArrow::ICindArrow(IGraphics* graphics, uint32_t pageMask, uint32_t modeMask, int colorSlot, int direction)
    : IControl(IRECT(), graphics, -1, 1, 0), mDirection(direction), mPanelSlot(colorSlot) {
    mPageMask = pageMask;
    mModeMask = modeMask;
}

// Lays s copies of the head, moving the apex by grow per layer across the shaft, so the head is as
// thick as the shaft. Each arm runs 3s pixels on a diagonal.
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
            // At one pixel thick the arms are put pixel by pixel: with s = 1, len = 3, so each arm
            // is four pixels, apex included.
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
            // Each run stops k short of the corner at (L, B) so that the arc can close the gap.
            for (int j = 0; j < s; ++j) {
                line(L + k, B - j, R, B - j);
                line(L + j, T, L + j, B - k);
            }
            // Quarter arc centred k in from the corner, with radius about 3f and thickness s; back
            // gives the panel colour behind it.
            graphics->FillArcAA(&color, &back, static_cast<float>(L + k), static_cast<float>(B - k), 3.0f * f + 0.5f,
                                sw, -180.0f, -90.0f);
            // grow is -1 for the right head so its layers stack upward, matching the shaft lines
            // at B - j.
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
            // Bottom run to the midpoint G, a vertical at G, then a top run to R, each stopped k
            // short of its corner.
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
