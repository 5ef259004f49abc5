/*
 * Two constant tables map chord type numbers and key numbers to their display names. Any number
 * outside a table gives "n/a" instead of reading past the table.
 */
#include "engine/ChordNames.h"

namespace cindral {

namespace {

constexpr const char* kChordTypeNames[kNumChordTypes] = {
    "4",    "5",      "5 add(b9)", "Maj",    "m",         "dim", "dim7",    "aug",  "aug6",  "(b5)",  "sus2",
    "sus4", "7sus4",  "7",         "7 add6", "Maj7",      "m7",  "m7 add6", "mM7",  "6",     "6(b5)", "m6",
    "add2", "m add2", "add4",      "m add4", "m add(b5)", "9",   "m9",      "Maj9", "9sus2", "m11",
};

// The index is twice the pitch class, plus 1 for major, so 7 is pitch class 3, major, "D# Maj".
constexpr const char* kKeyNames[kNumKeyNames] = {
    "C m",  "C Maj",  "C# m", "C# Maj", "D m",  "D Maj",  "D# m", "D# Maj", "E m",  "E Maj",  "F m", "F Maj",
    "F# m", "F# Maj", "G m",  "G Maj",  "G# m", "G# Maj", "A m",  "A Maj",  "A# m", "A# Maj", "B m", "B Maj",
};

}  // namespace

const char* ChordTypeName(int type) { return (type >= 0 && type < kNumChordTypes) ? kChordTypeNames[type] : "n/a"; }

const char* KeyName(int key) { return (key >= 0 && key < kNumKeyNames) ? kKeyNames[key] : "n/a"; }

}  // namespace cindral
