// The line-art arrows that connect the chain and drum panels' controls.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

// Connector line art: an L-shaped arrow with a rounded corner (directions 0
// and 1), a straight arrow (2) or a stepped arrow (3).
class ICindArrow : public IControl {
public:
    // Editor thread.
    ICindArrow(IGraphics* graphics, uint32_t pageMask, uint32_t modeMask, int colorSlot, int direction);

    // Editor thread.
    bool Draw(IGraphics* graphics) override;

    int mDirection;
    int mPanelSlot;

private:
    enum Head { kHeadUp, kHeadRight };
    // Two arms 3s long at 45 degrees from the apex, each s pixels thick; the
    // thickness grows along `grow` (+1 or -1) across the shaft.
    void DrawHead(IGraphics* graphics, int ax, int ay, Head head, int s, int grow, LICE_pixel color);
};
