// The round lights of lane titles, LED bars and block buttons.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

class ICindLED : public IControl {
public:
    // framed draws a ring in the outline colour. Editor thread.
    ICindLED(IGraphics* graphics, uint32_t pageMask, bool framed, int colorSlot);

    // Computes every pixel of the draw rectangle. Editor thread.
    bool Draw(IGraphics* graphics) override;

    // Switches the light; a change marks it dirty. Editor thread.
    void SetOn(bool on) {
        if (mLit == on) return;
        mLit = on;
        SetDirty();
    }

    bool mLit = false;
    bool mFramed;
    int mPanelSlot;
};
