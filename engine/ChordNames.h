// Names of the 32 chord types and of the 24 keys ("C m" ... "B Maj"), shared
// by the value texts and the chord recogniser.
#pragma once

namespace cindral {

constexpr int kNumChordTypes = 32;
constexpr int kNumKeyNames = 24;

// Chord type 0..31 ("4", "5", ... "m11"); "n/a" for anything else.
const char* ChordTypeName(int type);

// Key 0..23: minor before major for each pitch class from C ("C m", "C Maj",
// "C# m" ... "B Maj"); "n/a" for anything else.
const char* KeyName(int key);

}  // namespace cindral
