// Small setters the editor builder and the editor refresh share: the
// graphics object's operation-mode mask and a control's highlight.
#pragma once

#include "editor/IControl.h"
#include "editor/IGraphics.h"

#include <cstdint>

// Stores the mode mask: controls whose mode mask shares no bit with it are
// neither drawn nor hit. Editor thread.
inline void SetModeMask(IGraphics* graphics, uint32_t mask) {
    if (graphics != nullptr) graphics->mActiveModes = mask;
}

// Sets the control's highlight flag and marks it dirty. Editor thread.
inline void SetHighlight(IControl* control, bool on) {
    if (control == nullptr) return;
    control->mHighlight = on;
    control->SetDirty();
}
