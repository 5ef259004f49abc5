// The passive backdrop of the editor: the window background and the framed
// and rounded panels on it (one of them carrying the product title, subtitle
// and version, another a corner triangle). They take no parameters and no
// callbacks; the builder creates them first so every other control draws
// over them.
//
// Every call: the editor thread.
#pragma once

#include "editor/IControl.h"

// The window background: the whole draw rectangle in gui_BackColor.
class ICindBGPanel : public IControl {
public:
    ICindBGPanel(IGraphics* graphics);
    bool Draw(IGraphics* graphics) override;
};

// A framed, rounded panel in one of the panel colour slots (103..109).
class ICindPanel : public IControl {
public:
    enum Kind { kPlain = 0, kTitle = 1, kCorner = 2 };

    static constexpr const char* kTitleText = "CINDRAL";
    static constexpr const char* kSubtitleText = "arpeggiator / step sequencer";

    ICindPanel(IGraphics* graphics, int kind, int colorSlot);
    bool Draw(IGraphics* graphics) override;
    // The bordered box fills its whole rectangle first.
    IRECT OpaqueRect() const override { return mDrawRect; }
    // The slot the builder gives to the controls that sit on this panel.
    int GetColorSlot() const { return mPanelColorSlot; }
    int GetKind() const { return mKind; }

private:
    void DrawTitle(IGraphics* graphics, float f);

    int mPanelColorSlot;
    int mKind;
};
