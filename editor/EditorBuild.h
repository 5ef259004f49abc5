// Small setters and tables the editor builder, the layout pass and the
// editor refresh share: the graphics object's operation-mode mask, a
// control's highlight and rectangle, a label's text and the lane bars'
// captions.
#pragma once

#include "editor/ICindLabel.h"
#include "editor/IControl.h"
#include "editor/IGraphics.h"

#include <cstdint>
#include <cstring>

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

// Sets the draw rectangle from a corner and a size, copies it into the
// target rectangle and lets composites place their parts. Editor thread.
inline void Place(IControl* control, int left, int top, int width, int height) {
    if (control == nullptr) return;
    control->mDrawRect = IRECT(left, top, left + width - 1, top + height - 1);
    control->mTargetRect = control->mDrawRect;
    control->OnResize();
}

// Sets the label's text when it differs; `markDirty` then also marks it
// dirty. Editor thread.
inline void SetLabelText(ICindLabel* label, const char* text, bool markDirty = false) {
    if (label == nullptr || std::strcmp(label->GetText(), text) == 0) return;
    label->SetText(text);
    if (markDirty) label->SetDirty();
}

// The caption of lane bar `lane` (0 = the first step row, 0..5) in operation
// mode `mode`; modes 1 and 2 (and any mode other than 3 and 4) share theirs,
// and there lane 4 names what 'Gate lane mode' (0..3) makes of it. Null for a
// lane or gate lane mode out of range. Any thread.
inline const char* LaneCaption(int mode, int lane, int gateLaneMode = 0) {
    static constexpr const char* kCaptions[3][6] = {
        {"SCALE STEP", "OCTAVE", "KEY SELECT", "STEP TYPE", "GATE TIME", "VELOCITY"},
        {"1. KICK", "2. SNARE", "3. HHATS", "4. CRASH", "5. TOMS", "6. PERC"},
        {"ONE STRING", "STRINGS HIT", "STRUM SPEED", "STEP TYPE", "VELO SPREAD", "VELOCITY"},
    };
    static constexpr const char* kGateCaptions[] = {"GATE TIME", "CHANNEL", "CHANCE", "RATCHET"};
    constexpr int kGateLane = 4;
    if (lane < 0 || lane >= 6) return nullptr;
    const int table = mode == 3 ? 1 : (mode == 4 ? 2 : 0);
    if (table == 0 && lane == kGateLane)
        return gateLaneMode >= 0 && gateLaneMode < 4 ? kGateCaptions[gateLaneMode] : nullptr;
    return kCaptions[table][lane];
}
