/*
 * Draws the bar frame in the screen-back colour, only while its bar shows it.
 */
#include "editor/ICindLEDBarFrame.h"

ICindLEDBarFrame::ICindLEDBarFrame(IGraphics* graphics, uint32_t pageMask) : IControl(IRECT(), graphics, -1, 1, 0) {
    mPageMask = pageMask;
}

bool ICindLEDBarFrame::Draw(IGraphics* graphics) {
    if (mShown) DrawBarFrame(graphics, mDrawRect, kColorScrBack);
    return true;
}
