// The plug-in's version, kept once: major in the upper 16 bits, then the
// minor and patch bytes. The build reads kPluginVersion from this file for
// the project version, so every place that shows a version agrees. It sits
// with the engine, the one layer that the plug-in core, the editor (its
// title shows the version) and the bindings all build on.
#pragma once

#include <array>
#include <cstdint>

namespace cindral {

constexpr int32_t kPluginVersion = 0x20808;

constexpr int VersionMajor(int32_t v) { return v >> 16; }
constexpr int VersionMinor(int32_t v) { return (v >> 8) & 0xFF; }
constexpr int VersionPatch(int32_t v) { return v & 0xFF; }

// The number a VST 2 host shows: (minor + major x 10) x 100 + patch.
constexpr int32_t Vst2VersionNumber(int32_t v) {
    return (VersionMinor(v) + VersionMajor(v) * 10) * 100 + VersionPatch(v);
}

// "major.minor.patch" as a zero-terminated text.
using VersionText = std::array<char, 16>;
constexpr VersionText MakeVersionText(int32_t v) {
    VersionText text{};
    size_t n = 0;
    const int parts[3] = {VersionMajor(v), VersionMinor(v), VersionPatch(v)};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) text[n++] = '.';
        int p = parts[i];
        char digits[5]{};
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + p % 10);
            p /= 10;
        } while (p > 0);
        while (k > 0) text[n++] = digits[--k];
    }
    return text;
}

constexpr VersionText kVersionText = MakeVersionText(kPluginVersion);
constexpr int32_t kVst2Version = Vst2VersionNumber(kPluginVersion);

}  // namespace cindral
