/*
 * Paints a round light straight into the draw bitmap, one pixel at a time. Each pixel takes its
 * colour from its distance to the centre: a gradient disc in the lit or unlit colour pair, then
 * bands one scaled unit wide that blend to the LED background, the ring colour and the panel
 * colour. All geometry is read from the draw rectangle at draw time.
 */
#include "editor/ICindLED.h"

#include "editor/IGraphics.h"
#include "platform/Lice.h"

#include <algorithm>
#include <cmath>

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
    // Half the longer side less two scaled units, which leaves room for the outer bands: a
    // rectangle with R-L = 16 at factor 1 gives r = 8 - 2 = 6.
    const float r = static_cast<float>(std::max(rc.R - rc.L, rc.B - rc.T)) * 0.5f - 2.0f * f;
    const IColor outer = SkinColor(mLit ? kColorLedOnOuter : kColorLedOffOuter);
    const IColor inner = SkinColor(mLit ? kColorLedOnInner : kColorLedOffInner);
    const IColor back = SkinColor(kColorLedBack), panel = SkinColor(mPanelSlot);
    // Unframed, the ring band takes the panel colour and blends into the panel.
    const IColor ring = mFramed ? SkinColor(kColorOutline) : panel;
    // Only rows and columns inside the bitmap are computed.
    const int x0 = std::max(rc.L, 0), x1 = std::min(rc.R, b->Width() - 1);
    const int y0 = std::max(rc.T, 0), y1 = std::min(rc.B, b->Height() - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            IColor c;
            // The weight sqrt(1 - d/r) is 1 at the centre and 0 at the rim; at d = r/2 it is about
            // 0.71.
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
