// The record of the generic parameter menu that a right press on a
// parameter box opens: which parameter, under which descriptor, and what
// each top-level item in front of the values stands for. One per plug-in
// object, emptied at the start of every generic menu; the menus it points to
// belong to the function that shows them, for the menu's life.
#pragma once

#include <cstdint>

#include "engine/ParamInfo.h"

class IPopupMenu;

namespace cindral {

// What a top-level item in front of the value items does.
enum ParamMenuItemKind : int {
    kMenuItemSeparator = 1,
    kMenuItemReset = 2,  // "Reset": the descriptor's default
    kMenuItemLearn = 3,  // "press MIDI key...": arms MIDI learn
    kMenuItemNone = 4,   // "- (no key) -": the descriptor's minimum
    kMenuItemKeys = 6,   // "k1 .. k5", the submenu of a drum note's lane notes
};

// How value item k (counted after the kind entries) becomes a value.
enum class ParamMenuRule : uint8_t {
    kEach,     // minimum + k: short ranges, pitch classes, chord types
    kChuck,    // 16 k + 15 below k = 4, else 16 k: the chuck-strum velocity
    kEighths,  // 8 k: ranges up to 127 or 64
    kGate,     // 10 k + 10: 'Gate'
    kTens,     // minimum + 10 k: the other ranges of 30 values and more
    kNotes,    // no value items: the notes sit in the octave submenus
};

struct ParamMenuRecord {
    static constexpr int kNumSubmenus = 12;
    static constexpr int kMaxKinds = 8;
    static constexpr int kNumOctaves = 11;

    int16_t param = 0;
    ParamInfo_t info{};  // as GetChainVarValueInfo gives it for the playing chain and variation
    IPopupMenu* menu = nullptr;
    IPopupMenu* submenus[kNumSubmenus] = {};
    uint8_t learn = 0;    // a note-like value list (-11 .. -1)
    int firstOctave = 0;  // 1 when submenu 0 holds "k1 .. k5"
    int valueOffset = 0;  // added to a choice made in an octave submenu
    int hostItem = 0;     // position of "VST3 popup menu", 0 when absent
    int kinds[kMaxKinds] = {};
    int kindCount = 0;
    ParamMenuRule rule = ParamMenuRule::kEach;

    void Clear() { *this = ParamMenuRecord{}; }
    void AddKind(int kind) {
        if (kindCount < kMaxKinds) kinds[kindCount++] = kind;
    }
};

}  // namespace cindral
