// The frame an LED bar puts around its lights.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

// The frame an LED bar puts around its lights, drawn while its owner shows it.
class ICindLEDBarFrame : public IControl {
public:
    // Editor thread.
    ICindLEDBarFrame(IGraphics* graphics, uint32_t pageMask);
    bool Draw(IGraphics* graphics) override;
    // Shown, the bar frame fills its whole rectangle first.
    IRECT OpaqueRect() const override { return mShown ? mDrawRect : IRECT(); }

    bool mShown = false;
};
