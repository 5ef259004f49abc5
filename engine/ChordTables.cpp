// Constant chord data and the mask table built from it at compile time.
#include "engine/ChordTables.h"

#include <array>
#include <bit>
#include <initializer_list>
#include <utility>

namespace cindral {

namespace {

// clang-format off
enum : uint8_t {
    k4, k5, k5AddB9, kMaj, kMin, kDim, kDim7, kAug, kAug6, kB5, kSus2, kSus4, k7Sus4, k7, k7Add6,
    kMaj7, kMin7, kMin7Add6, kMinMaj7, k6, k6B5, kMin6, kAdd2, kMinAdd2, kAdd4, kMinAdd4,
    kMinAddB5, k9, kMin9, kMaj9, k9Sus2, kMin11,
};
// clang-format on

// Scale degrees for force to scale "detect from chord". Rule: the chord's own
// tones (mod 12) keep their places; the places it leaves open are filled from
// the major scale when it has a major third (or no third at all) and from the
// natural minor scale when it has a minor third. A tone sits on the place of
// its nearest scale step (1 and 2 the 2nd, 3 and 4 the 3rd, 5 the 4th, 6-8
// the 5th, 9 the 6th, 10 and 11 the 7th); when the 5th itself is also a
// chord tone, 6 moves to the 4th and 8 to the 6th.
constexpr ChordType_t kChordTypes[kNumChordTypeRecords] = {
    {0x0021, {0, 2, 4, 5, 7, 9, 11}, 7},  // "4" (Maj)
    {0x0081, {0, 2, 4, 5, 7, 9, 11}, 7},  // "5" (Maj)
    {0x0083, {0, 1, 4, 5, 7, 9, 11}, 7},  // "5 add(b9)" (Maj)
    {0x0091, {0, 2, 4, 5, 7, 9, 11}, 7},  // "Maj" (Maj)
    {0x0089, {0, 2, 3, 5, 7, 8, 10}, 7},  // "m" (min)
    {0x0049, {0, 2, 3, 5, 6, 8, 10}, 7},  // "dim" (min)
    {0x0249, {0, 2, 3, 5, 6, 9, 10}, 7},  // "dim7" (min)
    {0x0111, {0, 2, 4, 5, 8, 9, 11}, 7},  // "aug" (Maj)
    {0x0311, {0, 2, 4, 5, 8, 9, 11}, 7},  // "aug6" (Maj)
    {0x0051, {0, 2, 4, 5, 6, 9, 11}, 7},  // "(b5)" (Maj)
    {0x0085, {0, 2, 4, 5, 7, 9, 11}, 7},  // "sus2" (Maj)
    {0x00A1, {0, 2, 4, 5, 7, 9, 11}, 7},  // "sus4" (Maj)
    {0x04A1, {0, 2, 4, 5, 7, 9, 10}, 7},  // "7sus4" (Maj)
    {0x0491, {0, 2, 4, 5, 7, 9, 10}, 7},  // "7" (Maj)
    {0x0691, {0, 2, 4, 5, 7, 9, 10}, 7},  // "7 add6" (Maj)
    {0x0891, {0, 2, 4, 5, 7, 9, 11}, 7},  // "Maj7" (Maj)
    {0x0489, {0, 2, 3, 5, 7, 8, 10}, 7},  // "m7" (min)
    {0x0689, {0, 2, 3, 5, 7, 9, 10}, 7},  // "m7 add6" (min)
    {0x0889, {0, 2, 3, 5, 7, 8, 11}, 7},  // "mM7" (min)
    {0x0291, {0, 2, 4, 5, 7, 9, 11}, 7},  // "6" (Maj)
    {0x0251, {0, 2, 4, 5, 6, 9, 11}, 7},  // "6(b5)" (Maj)
    {0x0289, {0, 2, 3, 5, 7, 9, 10}, 7},  // "m6" (min)
    {0x0095, {0, 2, 4, 5, 7, 9, 11}, 7},  // "add2" (Maj)
    {0x008D, {0, 2, 3, 5, 7, 8, 10}, 7},  // "m add2" (min)
    {0x00B1, {0, 2, 4, 5, 7, 9, 11}, 7},  // "add4" (Maj)
    {0x00A9, {0, 2, 3, 5, 7, 8, 10}, 7},  // "m add4" (min)
    {0x00C9, {0, 2, 3, 6, 7, 8, 10}, 7},  // "m add(b5)" (min)
    {0x4491, {0, 2, 4, 5, 7, 9, 10}, 7},  // "9" (Maj)
    {0x4489, {0, 2, 3, 5, 7, 8, 10}, 7},  // "m9" (min)
    {0x4891, {0, 2, 4, 5, 7, 9, 11}, 7},  // "Maj9" (Maj)
    {0x44A1, {0, 2, 4, 5, 7, 9, 10}, 7},  // "9sus2" (Maj)
    {0x4429, {0, 2, 3, 5, 7, 8, 10}, 7},  // "m11" (min)
};

constexpr uint16_t Bits(std::initializer_list<int> intervals) {
    uint16_t m = 0;
    for (int k : intervals) m = static_cast<uint16_t>(m | (1u << k));
    return m;
}

constexpr ChordShape_t S(uint8_t type, std::initializer_list<int> shape, int root = 0, int bass = 0, int added = 0) {
    return ChordShape_t{
        type, 0, Bits(shape), static_cast<int8_t>(root), static_cast<uint8_t>(bass), static_cast<uint8_t>(added), 0};
}

// Grouped by chord type as the recogniser was designed; the record number is
// the position. Records 80, 81 and 112 complete their chord with its missing
// fifth or third (5, 4, 4): an added 7, 7 and 5 there would sound a tone
// foreign to the chord.
constexpr ChordShape_t kShapes[kNumChordShapes] = {
    /*   0 */ S(k5, {0, 7}),
    /*   1 */ S(k5AddB9, {0, 1, 7}),
    /*   2 */ S(k5AddB9, {0, 6, 11}, 11),
    /*   3 */ S(k5AddB9, {0, 5, 6}, 5),
    /*   4 */ S(k5AddB9, {0, 1}, 0, 0, 7),
    /*   5 */ S(k5AddB9, {0, 11}, 11, 0, 6),
    /*   6 */ S(k4, {0, 5}),
    /*   7 */ S(kMaj, {0, 4}, 0, 0, 7),
    /*   8 */ S(kMaj, {0, 8}, 8, 0, 3),
    /*   9 */ S(kMin, {0, 3}, 0, 0, 7),
    /*  10 */ S(kMin, {0, 9}, 9, 0, 4),
    /*  11 */ S(kMaj, {0, 4, 7}),
    /*  12 */ S(kMaj, {0, 3, 8}, 8),
    /*  13 */ S(kMaj, {0, 5, 9}, 5),
    /*  14 */ S(kMin, {0, 3, 7}),
    /*  15 */ S(kMin, {0, 4, 9}, 9),
    /*  16 */ S(kMin, {0, 5, 8}, 5),
    /*  17 */ S(kDim, {0, 3, 6}),
    /*  18 */ S(kDim, {0, 3, 9}, 9),
    /*  19 */ S(kDim, {0, 6, 9}, 6),
    /*  20 */ S(kDim7, {0, 3, 6, 9}),
    /*  21 */ S(kAug, {0, 4, 8}),
    /*  22 */ S(kAug6, {0, 4, 8, 9}),
    /*  23 */ S(kB5, {0, 4, 6}),
    /*  24 */ S(kB5, {0, 6, 10}, 6),
    /*  25 */ S(kSus2, {0, 2}, 0, 0, 7),
    /*  26 */ S(kSus2, {0, 10}, 10, 0, 5),
    /*  27 */ S(kSus2, {0, 2, 7}),
    /*  28 */ S(kSus4, {0, 5, 7}),
    /*  29 */ S(k7Sus4, {0, 5, 7, 10}),
    /*  30 */ S(k7Sus4, {0, 2, 7, 9}, 2),
    /*  31 */ S(k7, {0, 4, 7, 10}),
    /*  32 */ S(k7, {0, 3, 6, 8}, 8),
    /*  33 */ S(k7, {0, 3, 5, 9}, 5),
    /*  34 */ S(k7, {0, 2, 6, 9}, 2),
    /*  35 */ S(k7, {0, 4, 10}, 0, 0, 7),
    /*  36 */ S(k7, {0, 6, 8}, 8, 0, 3),
    /*  37 */ S(k7, {0, 2, 6}, 2, 0, 9),
    /*  38 */ S(k7Add6, {0, 4, 7, 9, 10}),
    /*  39 */ S(k7Add6, {0, 4, 9, 10}, 0, 0, 7),
    /*  40 */ S(kMaj7, {0, 4, 7, 11}),
    /*  41 */ S(kMaj7, {0, 3, 7, 8}, 8),
    /*  42 */ S(kMaj7, {0, 4, 5, 9}, 5),
    /*  43 */ S(kMaj7, {0, 1, 5, 8}, 1),
    /*  44 */ S(kMaj7, {0, 4, 11}, 0, 0, 7),
    /*  45 */ S(kMaj7, {0, 7, 8}, 8, 0, 3),
    /*  46 */ S(kMaj7, {0, 1, 5}, 1, 0, 8),
    /*  47 */ S(kMin7, {0, 3, 7, 10}),
    /*  48 */ S(kMin7, {0, 3, 5, 8}, 5),
    /*  49 */ S(kMin7, {0, 2, 5, 9}, 2),
    /*  50 */ S(kMin7, {0, 3, 10}, 0, 0, 7),
    /*  51 */ S(kMin7, {0, 7, 9}, 9, 0, 4),
    /*  52 */ S(kMin7, {0, 2, 5}, 2, 0, 9),
    /*  53 */ S(kMin7Add6, {0, 3, 7, 9, 10}),
    /*  54 */ S(kMin7Add6, {0, 3, 9, 10}, 0, 0, 9),
    /*  55 */ S(kMinMaj7, {0, 3, 7, 11}),
    /*  56 */ S(kMinMaj7, {0, 4, 5, 8}, 5),
    /*  57 */ S(kMinMaj7, {0, 1, 4, 8}, 1),
    /*  58 */ S(kMinMaj7, {0, 3, 11}, 0, 0, 7),
    /*  59 */ S(kMinMaj7, {0, 8, 9}, 9, 0, 4),
    /*  60 */ S(kMinMaj7, {0, 1, 4}, 1, 0, 8),
    /*  61 */ S(k6B5, {0, 4, 6, 9}),
    /*  62 */ S(k6, {0, 4, 7, 9}),
    /*  63 */ S(k6, {0, 2, 9}, 5, 0, 5),
    /*  64 */ S(kMin6, {0, 3, 7, 9}),
    /*  65 */ S(kMin6, {0, 2, 5, 8}, 5),
    /*  66 */ S(kMin6, {0, 3, 6, 10}, 3),
    /*  67 */ S(kMin6, {0, 2, 8}, 5, 0, 5),
    /*  68 */ S(kAdd2, {0, 2, 4, 7}),
    /*  69 */ S(kAdd2, {0, 2, 5, 10}, 10),
    /*  70 */ S(kAdd2, {0, 3, 8, 10}, 8),
    /*  71 */ S(kAdd2, {0, 5, 7, 9}, 5),
    /*  72 */ S(kAdd2, {0, 2, 4}, 0, 0, 7),
    /*  73 */ S(kAdd2, {0, 2, 10}, 10, 0, 5),
    /*  74 */ S(kAdd2, {0, 8, 10}, 8, 0, 3),
    /*  75 */ S(kMinAdd2, {0, 2, 3, 7}),
    /*  76 */ S(kMinAdd2, {0, 1, 5, 10}, 10),
    /*  77 */ S(kMinAdd2, {0, 4, 9, 11}, 9),
    /*  78 */ S(kMinAdd2, {0, 5, 7, 8}, 5),
    /*  79 */ S(kMinAdd2, {0, 2, 3}, 0, 0, 7),
    /*  80 */ S(kMinAdd2, {0, 1, 10}, 10, 0, 5),
    /*  81 */ S(kMinAdd2, {0, 9, 11}, 9, 0, 4),
    /*  82 */ S(kAdd4, {0, 4, 5, 7}),
    /*  83 */ S(kAdd4, {0, 1, 3, 8}, 8),
    /*  84 */ S(kAdd4, {0, 2, 7, 11}, 7),
    /*  85 */ S(kAdd4, {0, 5, 9, 10}, 5),
    /*  86 */ S(kAdd4, {0, 1, 3}, 8),
    /*  87 */ S(kMinAdd4, {0, 3, 5, 7}),
    /*  88 */ S(kMinAdd4, {0, 2, 4, 9}, 9),
    /*  89 */ S(kMinAdd4, {0, 2, 7, 10}, 7),
    /*  90 */ S(kMinAdd4, {0, 5, 8, 10}, 5),
    /*  91 */ S(kMinAddB5, {0, 3, 6, 7}),
    /*  92 */ S(kMinAddB5, {0, 3, 4, 9}, 9),
    /*  93 */ S(kMinAddB5, {0, 1, 6, 9}, 6),
    /*  94 */ S(kMinAddB5, {0, 5, 8, 11}, 5),
    /*  95 */ S(kMinAddB5, {0, 6, 7}, 0, 0, 7),
    /*  96 */ S(k9, {0, 2, 4, 7, 10}),
    /*  97 */ S(k9, {0, 2, 5, 8, 10}, 10),
    /*  98 */ S(k9, {0, 3, 6, 8, 10}, 8),
    /*  99 */ S(k9, {0, 3, 5, 7, 9}, 5),
    /* 100 */ S(k9, {0, 2, 4, 6, 9}, 2),
    /* 101 */ S(k9, {0, 2, 4, 10}, 0, 0, 7),
    /* 102 */ S(k9, {0, 2, 8, 10}, 10, 0, 5),
    /* 103 */ S(k9, {0, 6, 8, 10}, 8, 0, 3),
    /* 104 */ S(k9, {0, 2, 4, 6}, 2, 0, 9),
    /* 105 */ S(kMin9, {0, 2, 3, 7, 10}),
    /* 106 */ S(kMin9, {0, 1, 5, 8, 10}, 10, 1),
    /* 107 */ S(kMin9, {0, 4, 7, 9, 11}, 9),
    /* 108 */ S(kMin9, {0, 3, 5, 7, 8}, 5),
    /* 109 */ S(kMin9, {0, 2, 4, 5, 9}, 2),
    /* 110 */ S(kMin9, {0, 2, 3, 10}, 0, 0, 7),
    /* 111 */ S(kMin9, {0, 1, 8, 10}, 10, 0, 5),
    /* 112 */ S(kMin9, {0, 7, 9, 11}, 9, 0, 4),
    /* 113 */ S(kMin9, {0, 2, 4, 5}, 2, 0, 9),
    /* 114 */ S(kMaj9, {0, 2, 4, 7, 11}),
    /* 115 */ S(kMaj9, {0, 2, 5, 9, 10}, 10),
    /* 116 */ S(kMaj9, {0, 3, 7, 8, 10}, 8),
    /* 117 */ S(kMaj9, {0, 4, 5, 7, 9}, 5),
    /* 118 */ S(kMaj9, {0, 1, 3, 5, 8}, 1),
    /* 119 */ S(kMaj9, {0, 2, 4, 11}, 0, 0, 7),
    /* 120 */ S(kMaj9, {0, 2, 9, 10}, 10, 0, 5),
    /* 121 */ S(kMaj9, {0, 7, 8, 10}, 8, 0, 3),
    /* 122 */ S(kMaj9, {0, 1, 3, 5}, 1, 0, 8),
    /* 123 */ S(k9Sus2, {0, 2, 5, 7, 10}),
    /* 124 */ S(k9Sus2, {0, 3, 5, 8, 10}, 10),
    /* 125 */ S(k9Sus2, {0, 2, 5, 7, 9}, 7),
    /* 126 */ S(k9Sus2, {0, 3, 5, 7, 10}, 5),
    /* 127 */ S(k9Sus2, {0, 2, 4, 7, 9}, 2),
    /* 128 */ S(k9Sus2, {0, 2, 5, 10}, 0, 0, 7),
    /* 129 */ S(kMin11, {0, 2, 3, 5, 10}),
    /* 130 */ S(kMin11, {0, 1, 3, 8, 10}, 10, 1),
    /* 131 */ S(kMin11, {0, 2, 7, 9, 11}, 9),
    /* 132 */ S(kMin11, {0, 5, 7, 9, 10}, 7),
    /* 133 */ S(kMin11, {0, 2, 4, 5, 7}, 2),
    /* 134 */ S(kMin11, {0, 2, 3, 5, 10}, 2, 0, 7),
};

// ---- Mask table ---------------------------------------------------------------

// Shapes that name another record (128 -> 69, 134 -> 129): never chosen.
constexpr bool Unreachable(int r) { return r == 128 || r == 134; }

// Sets whose record is fixed by design although their shape is no record's.
struct MaskOverride {
    uint16_t shape;
    uint16_t record;
};
constexpr MaskOverride kOverrides[] = {
    {Bits({0, 2, 3, 6}), 129},
};

// Tie-break among equally good candidates: the commoner chord first.
constexpr uint8_t kTypePreference[kNumChordTypeRecords] = {
    kMaj,   kMin,      k7,     kMin7, kMaj7,    kSus4,  kSus2,     kDim,     kAug,   k6,      kMin6,
    k9,     kMin9,     kMaj9,  kAdd2, kMinAdd2, k7Sus4, kDim7,     kMinMaj7, kMin11, kAdd4,   kMinAdd4,
    k7Add6, kMin7Add6, k9Sus2, kAug6, k6B5,     kB5,    kMinAddB5, k5,       k4,     k5AddB9,
};

// Intervals above the lowest key (bit k) to a mask-table index (bit 11 - k).
constexpr int IndexOfShape(uint16_t shape) {
    int index = 0;
    for (int k = 1; k < 12; ++k)
        if (shape & (1u << k)) index |= 1 << (11 - k);
    return index;
}

constexpr uint16_t ShapeOfIndex(int index) {
    uint16_t shape = 1;
    for (int k = 1; k < 12; ++k)
        if (index & (1 << (11 - k))) shape = static_cast<uint16_t>(shape | (1u << k));
    return shape;
}

// Tie-break among candidates with as many keys present and missing: the
// commoner chord type, then the root on the lowest key, then the lower record.
constexpr std::array<int, kNumChordShapes> BuildTieRanks() {
    std::array<int, kNumChordShapes> rank{};
    for (int r = 0; r < kNumChordShapes; ++r) {
        int pref = kNumChordTypeRecords;
        for (int i = 0; i < kNumChordTypeRecords; ++i)
            if (kTypePreference[i] == kShapes[r].type) pref = i;
        rank[r] = (pref * 2 + (kShapes[r].rootOffset != 0 ? 1 : 0)) * 256 + r;
    }
    return rank;
}
constexpr std::array<int, kNumChordShapes> kTieRanks = BuildTieRanks();

// A set that is no record's shape takes the record with the most of its keys
// present and the fewest missing, then by kTieRanks.
constexpr uint16_t ChooseRecord(uint16_t set) {
    for (int r = 0; r < kNumChordShapes; ++r)
        if (!Unreachable(r) && kShapes[r].shapeMask == set) return static_cast<uint16_t>(r);
    for (const MaskOverride& o : kOverrides)
        if (o.shape == set) return o.record;
    int best = -1, bestScore = 0;
    for (int r = 0; r < kNumChordShapes; ++r) {
        if (Unreachable(r)) continue;
        const unsigned shape = kShapes[r].shapeMask;
        const int score = std::popcount(shape & set) * 16 - std::popcount(shape & ~set & 0xFFFu);
        if (best < 0 || score > bestScore || (score == bestScore && kTieRanks[r] < kTieRanks[best])) {
            best = r;
            bestScore = score;
        }
    }
    return static_cast<uint16_t>(best);
}

// Built in chunks, each its own constant evaluation, so that none grows
// beyond what every compiler allows.
constexpr int kChunkSize = 64;
using MaskChunk = std::array<uint16_t, kChunkSize>;

constexpr MaskChunk BuildMaskChunk(int chunk) {
    MaskChunk t{};
    for (int i = 0; i < kChunkSize; ++i) {
        const int index = chunk * kChunkSize + i;
        // The lowest key alone is no chord.
        t[i] = index == 0 ? kNoChordShape : ChooseRecord(ShapeOfIndex(index));
    }
    return t;
}

template <int C>
constexpr MaskChunk kMaskChunk = BuildMaskChunk(C);

template <int... C>
constexpr std::array<const MaskChunk*, sizeof...(C)> ChunkTable(std::integer_sequence<int, C...>) {
    return {&kMaskChunk<C>...};
}
constexpr auto kMaskChunks = ChunkTable(std::make_integer_sequence<int, kChordMaskEntries / kChunkSize>{});

// Every record but the two unreachable ones owns its shape's entry, so no two
// reachable records may share a shape.
constexpr bool ShapesDistinct() {
    for (int a = 0; a < kNumChordShapes; ++a)
        for (int b = a + 1; b < kNumChordShapes; ++b)
            if (!Unreachable(a) && !Unreachable(b) && kShapes[a].shapeMask == kShapes[b].shapeMask) return false;
    return true;
}
static_assert(ShapesDistinct());
static_assert(IndexOfShape(Bits({0, 4, 7})) == ((1 << 7) | (1 << 4)));

}  // namespace

const ChordType_t* ChordTypeInfo(int type) {
    return (type >= 0 && type < kNumChordTypeRecords) ? &kChordTypes[type] : nullptr;
}

const ChordShape_t* ChordShapeInfo(int record) {
    return (record >= 0 && record < kNumChordShapes) ? &kShapes[record] : nullptr;
}

uint16_t ChordShapeForMask(int index) {
    if (index < 0 || index >= kChordMaskEntries) return kNoChordShape;
    return (*kMaskChunks[index / kChunkSize])[index % kChunkSize];
}

const char* ChordSuffix(int type) {
    const ChordType_t* t = ChordTypeInfo(type);
    if (!t) return "";
    // A minor third without a major one makes the chord minor; chords without
    // a third (power, sus) count as major, as they are commonly heard.
    const bool minor = (t->toneMask & (1u << 3)) && !(t->toneMask & (1u << 4));
    return minor ? " m" : " Maj";
}

}  // namespace cindral
