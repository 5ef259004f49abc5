// The editor's size presets: parameter 952 'GUI_Scale' chooses a factor of
// the 964 x 591 design size. The plug-in object answers the host's size
// questions from this table and the editor's GUI scale scales by it, so the
// two never disagree.
#pragma once

#include <iterator>

namespace cindral {

constexpr int kEditorDesignWidth = 964;
constexpr int kEditorDesignHeight = 591;

// Factors of the preset indexes -2..8 (index -3 follows the display).
constexpr float kEditorPresetFactors[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f};
constexpr int kFirstEditorPresetIndex = -2;
constexpr int kLastEditorPresetIndex = kFirstEditorPresetIndex + static_cast<int>(std::size(kEditorPresetFactors)) - 1;

// The factor of a preset index; 1 for -3 and any index without a preset.
// Any thread.
constexpr float EditorPresetFactor(int index) {
    return (index >= kFirstEditorPresetIndex && index <= kLastEditorPresetIndex)
               ? kEditorPresetFactors[index - kFirstEditorPresetIndex]
               : 1.0f;
}

// The editor's size at a preset index: each side of the design size times
// the factor, truncated. Any thread.
constexpr int EditorWidthAt(int index) { return static_cast<int>(kEditorDesignWidth * EditorPresetFactor(index)); }
constexpr int EditorHeightAt(int index) { return static_cast<int>(kEditorDesignHeight * EditorPresetFactor(index)); }

}  // namespace cindral
