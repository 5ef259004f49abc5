// The editor's size presets: parameter 952 'GUI_Scale' chooses a factor of
// the 964 x 591 design size. The plug-in object answers the host's size
// questions from this table and the editor's GUI scale scales by it, both
// through EditorSide, so the two never disagree.
#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>

namespace cindral {

constexpr int kEditorDesignWidth = 964;
constexpr int kEditorDesignHeight = 591;
// Preset index that follows the display's DPI.
constexpr int kEditorSystemIndex = -3;
// The stored percentage that means "a preset, not a manual percentage",
// and the range of a manual one.
constexpr int kEditorPresetPercent = 100;
constexpr int kEditorMinPercent = 50;
constexpr int kEditorMaxPercent = 400;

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

// A side of the editor's window at a scale factor: the design side times
// the factor, rounded up. The GUI scale sizes the window by it and the size
// questions of the hosts are answered by it, so they never disagree. Any
// thread.
inline int EditorSide(int designSide, float factor) {
    return static_cast<int>(std::ceil(factor * static_cast<float>(designSide)));
}

// The factor the stored scale settings open an editor at: the preset of
// `index`, or a manual percentage (50..400) stored beside a preset index.
// The system index follows the display, which only a window knows: 1.
// Any thread.
inline float StoredEditorFactor(int index, int percent) {
    if (percent == kEditorPresetPercent || index == kEditorSystemIndex) return EditorPresetFactor(index);
    return static_cast<float>(std::clamp(percent, kEditorMinPercent, kEditorMaxPercent)) / 100.0f;
}

// The editor's window size as the stored scale settings open it. Any thread.
inline int EditorWidthFor(int index, int percent) {
    return EditorSide(kEditorDesignWidth, StoredEditorFactor(index, percent));
}
inline int EditorHeightFor(int index, int percent) {
    return EditorSide(kEditorDesignHeight, StoredEditorFactor(index, percent));
}

}  // namespace cindral
