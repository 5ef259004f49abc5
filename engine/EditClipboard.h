// What the edit commands copied: where the data lies, not the data. A paste
// reads the source engine's records at that moment.
#pragma once

#include <cstdint>

namespace cindral {

class ArpEngine;

enum ClipKind : uint8_t {
    kClipEmpty = 0,
    kClipPage = 1,
    kClipProgram = 2,
    kClipChain = 3,
    kClipChainVar = 4,
    kClipDrumNotes = 8,
};

struct EditClipboard {
    uint8_t kind = kClipEmpty;
    uint8_t srcIndex = 0;  // source engine's index in its plug-in object's table
    int8_t chain = 0;
    int8_t variation = 0;
    int8_t program = 0;
    int8_t page = 0;
    uint8_t drumLane = 0;  // 0..5, 255 all lanes
    // Identity of the source: tracking by insert/delete compares this, never
    // the index, which is 0 in every plug-in object.
    const ArpEngine* srcEngine = nullptr;

    void Clear() { *this = EditClipboard{}; }
};

extern EditClipboard gClipboard;

}  // namespace cindral
