// The titles that head the groups of the left panel. They take no
// parameters and no callbacks.
//
// Every call: the editor thread.
#pragma once

#include "editor/IControl.h"

// A group title centred between two rules, on the left panel's colour. It
// lets the mouse through to whatever lies beneath.
class ICindBlockLabel : public IControl {
public:
    static constexpr int kTitleSize = 32;

    ICindBlockLabel(IGraphics* graphics, uint32_t pageMask, uint32_t modeMask, const char* title);
    bool Draw(IGraphics* graphics) override;
    const char* GetTitle() const { return mTitle; }

private:
    char mTitle[kTitleSize] = {};
};
