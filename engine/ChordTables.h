// Constant chord data: the 32 chord types, the 135 shape records that
// recognise them from held keys, and the mask table from a set of pitch
// classes to its shape record.
#pragma once

#include <cstdint>

namespace cindral {

constexpr int kNumChordTypeRecords = 32;
constexpr int kNumChordShapes = 135;
constexpr int kChordMaskEntries = 2048;
constexpr uint16_t kNoChordShape = 0xFFFF;

struct ChordType_t {
    uint16_t toneMask;   // bit k: the tone k semitones above the root (k up to 15)
    uint8_t degrees[7];  // scale degrees for force to scale, ascending semitones
    uint8_t degreeCount;
};

struct ChordShape_t {
    uint8_t type;  // chord type 0-31
    uint8_t zero;
    uint16_t shapeMask;  // bit k: a key k semitones above the lowest key (k 0-11)
    int8_t rootOffset;   // the root lies this far above the lowest key
    uint8_t bassFlag;    // 1: the lowest key is the bass (a slash chord)
    uint8_t added;       // interval above the lowest key completing the chord, 0 none
    uint8_t added2;
};
static_assert(sizeof(ChordShape_t) == 8);

// nullptr outside 0..31 / 0..134.
const ChordType_t* ChordTypeInfo(int type);
const ChordShape_t* ChordShapeInfo(int record);

// The mask table: index = the 11 lower bits of a 12-bit pitch-class mask
// whose bit 11 is the lowest key and bit 11 - k the pitch class k above it.
// Answers the shape record number or kNoChordShape (only for index 0, the
// lowest key alone).
uint16_t ChordShapeForMask(int index);

// " Maj" or " m", by the chord type's third; "" outside 0..31.
const char* ChordSuffix(int type);

}  // namespace cindral
