// The three round buttons that pick the chain variation.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

// One of the three round buttons that pick the chain variation.
class ICindCircle : public IControl {
public:
    // Editor thread.
    ICindCircle(IGraphics* graphics, int colorSlot, CindSetFunc set);

    // Editor thread, as every handler below.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    bool Draw(IGraphics* graphics) override;

    // The variation a press selects. Editor thread.
    void SetValue(int value) { mValue = value; }

    CindSetFunc mSet;
    int mPanelSlot;
    // Fills the circle (a variation that has content); a change marks it
    // dirty. Editor thread.
    void SetFilled(bool filled) {
        if (mFilled == filled) return;
        mFilled = filled;
        SetDirty();
    }

    bool mFilled = false;
    int mValue = 0;
};
