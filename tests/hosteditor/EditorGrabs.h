// The host tool's editor tests on both platforms look at its grabs alike:
// a still script whose editor shows the same picture at every open, and
// the questions asked of a grab.
#pragma once

#include <cstdio>
#include <set>
#include <string>

#include "platform/Bitmap.h"

namespace cindral::test {

// One second with nothing playing: nothing the editor shows changes.
inline const std::string kStillSecond = "run 48000\n";

// How many colours every third pixel of every third row shows: an empty
// or black window has one or two, the editor dozens.
inline size_t ColoursOf(const LICE_SysBitmap& pixels) {
    std::set<LICE_pixel> colours;
    for (int y = 0; y < pixels.Height(); y += 3)
        for (int x = 0; x < pixels.Width(); x += 3) colours.insert(pixels.Bits()[y * pixels.RowSpan() + x]);
    return colours.size();
}

// Where two pictures first differ, with how many pixels differ; empty
// when they are the same.
inline std::string PictureDifference(const LICE_SysBitmap& a, const LICE_SysBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return "sizes differ: " + std::to_string(a.Width()) + " x " + std::to_string(a.Height()) + " and " +
               std::to_string(b.Width()) + " x " + std::to_string(b.Height());
    long count = 0;
    std::string first;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const LICE_pixel pa = a.Bits()[y * a.RowSpan() + x] & 0xFFFFFF,
                             pb = b.Bits()[y * b.RowSpan() + x] & 0xFFFFFF;
            if (pa == pb) continue;
            if (count++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %06X and %06X", x, y, static_cast<unsigned>(pa),
                              static_cast<unsigned>(pb));
                first = text;
            }
        }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ, the first at " + first;
}

}  // namespace cindral::test
