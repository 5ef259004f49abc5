/*
 * Tests chord recognition in two layers: the static tables, which map a set of pitch classes to a
 * shape record and a shape record to a chord type, and the fixture's Detect, which runs the
 * engine's recognition over a list of MIDI keys. The table tests check each record against the
 * others with bit arithmetic from the three helpers below. The recognition tests check the root,
 * bass, texts and empty-chord record that Detect fills, and the engine state it touches: the input
 * wrap range, the shown text, the display flag and the released-keys flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ChordNames.h"
#include "engine/ChordTables.h"
#include "engine/NoteNames.h"
#include "support/FakeHost.h"
#include "tests/support/KeyFixture.h"

namespace cindral {
namespace {

using ChordsTest = test::KeyFixture;

// Lists the set bits of a mask in ascending order; for example, 0b10010001 gives {0, 4, 7}.
std::vector<int> Intervals(uint16_t mask) {
    std::vector<int> v;
    for (int k = 0; k < 16; ++k)
        if (mask & (1u << k)) v.push_back(k);
    return v;
}

// Re-expresses each interval relative to the root and folds it into 0..11. The double modulo keeps
// negative differences in range: interval 0 with rootOffset 8 gives ((0 - 8) % 12 + 12) % 12 = 4.
uint16_t PitchClassesAboveRoot(uint16_t intervals, int rootOffset) {
    uint16_t pcs = 0;
    for (int k : Intervals(intervals)) pcs |= static_cast<uint16_t>(1u << (((k - rootOffset) % 12 + 12) % 12));
    return pcs;
}

// Folds tones above the octave onto their pitch class, so bit 14 (a ninth) becomes bit 2.
uint16_t ToneClasses(uint16_t toneMask) {
    uint16_t pcs = 0;
    for (int k : Intervals(toneMask)) pcs |= static_cast<uint16_t>(1u << (k % 12));
    return pcs;
}

// ---- Tables ---------------------------------------------------------------------

TEST(ChordTables, MaskTableNamesARecordForEverySetOfTwoOrMorePitchClasses) {
    EXPECT_EQ(ChordShapeForMask(0), kNoChordShape);  // the lowest key alone
    // Records 128 and 134 must never be the table's answer; the worked examples below show that
    // their shapes are named by records 69 and 129.
    for (int i = 1; i < kChordMaskEntries; ++i) {
        const uint16_t r = ChordShapeForMask(i);
        ASSERT_LT(r, kNumChordShapes) << "index " << i;
        EXPECT_NE(r, 128) << "index " << i;
        EXPECT_NE(r, 134) << "index " << i;
    }
    // Indices outside the table answer kNoChordShape instead of reading past it.
    EXPECT_EQ(ChordShapeForMask(-1), kNoChordShape);
    EXPECT_EQ(ChordShapeForMask(kChordMaskEntries), kNoChordShape);
}

TEST(ChordTables, RecordsAreWhatTheRecogniserNeeds) {
    for (int r = 0; r < kNumChordShapes; ++r) {
        SCOPED_TRACE("record " + std::to_string(r));
        const ChordShape_t* s = ChordShapeInfo(r);
        ASSERT_NE(s, nullptr);
        ASSERT_LT(s->type, kNumChordTypeRecords);
        EXPECT_EQ(s->zero, 0);
        EXPECT_EQ(s->added2, 0);
        // Bit 0 of shapeMask is the lowest key; keeping the mask below 1 << 12 keeps the shape
        // within one octave above it.
        EXPECT_TRUE(s->shapeMask & 1) << "the lowest key is in every shape";
        EXPECT_LT(s->shapeMask, 1u << 12);
        EXPECT_GE(s->rootOffset, 0);
        EXPECT_LT(s->rootOffset, 12);
        if (r == 134) continue;  // unreachable: its shape names record 129
        // The keys of the shape and the added interval are tones of the chord.
        uint16_t played = s->shapeMask;
        if (s->added) played |= static_cast<uint16_t>(1u << s->added);
        const uint16_t tones = ToneClasses(ChordTypeInfo(s->type)->toneMask);
        // Every played pitch class, measured from the root, must be one of the type's tones.
        EXPECT_EQ(PitchClassesAboveRoot(played, s->rootOffset) & ~tones, 0)
            << "record plays a tone foreign to " << ChordTypeName(s->type);
    }
    // Lookups out of range, including type 32, are expected to answer nullptr.
    EXPECT_EQ(ChordShapeInfo(-1), nullptr);
    EXPECT_EQ(ChordShapeInfo(kNumChordShapes), nullptr);
    EXPECT_EQ(ChordTypeInfo(32), nullptr);
}

TEST(ChordTables, ScaleDegreesAreTheChordTonesFilledFromTheScaleOfItsThird) {
    const uint16_t major = 0b101010110101;  // 0 2 4 5 7 9 11
    const uint16_t minor = 0b010110101101;  // 0 2 3 5 7 8 10
    for (int t = 0; t < kNumChordTypeRecords; ++t) {
        SCOPED_TRACE(ChordTypeName(t));
        const ChordType_t* c = ChordTypeInfo(t);
        ASSERT_EQ(c->degreeCount, 7);
        uint16_t degrees = 0;
        for (int i = 0; i < 7; ++i) {
            if (i > 0) {
                EXPECT_GT(c->degrees[i], c->degrees[i - 1]);
            }
            EXPECT_LT(c->degrees[i], 12);
            degrees |= static_cast<uint16_t>(1u << c->degrees[i]);
        }
        EXPECT_EQ(c->degrees[0], 0);
        const uint16_t tones = ToneClasses(c->toneMask);
        EXPECT_EQ(tones & ~degrees, 0) << "every chord tone is a degree";
        // Minor means a minor third without a major third. A type with both thirds, or with
        // neither, is checked against the major scale.
        const bool isMinor = (tones & (1u << 3)) && !(tones & (1u << 4));
        const uint16_t scale = isMinor ? minor : major;
        // Degrees that are not chord tones must come from the chosen scale.
        EXPECT_EQ(degrees & ~tones & ~scale, 0) << "other degrees come from the scale";
    }
    // Samples of the table.
    const uint8_t m7[7] = {0, 2, 3, 5, 7, 8, 10}, dom7[7] = {0, 2, 4, 5, 7, 9, 10}, dim[7] = {0, 2, 3, 5, 6, 8, 10};
    EXPECT_EQ(0, std::memcmp(ChordTypeInfo(16)->degrees, m7, 7));
    EXPECT_EQ(0, std::memcmp(ChordTypeInfo(13)->degrees, dom7, 7));
    EXPECT_EQ(0, std::memcmp(ChordTypeInfo(5)->degrees, dim, 7));
}

TEST(ChordTables, SuffixFollowsTheThird) {
    struct Case {
        int type;
        const char* suffix;
    } cases[] = {{3, " Maj"}, {4, " m"},  {5, " m"},  {6, " m"},    {7, " Maj"}, {11, " Maj"},
                 {1, " Maj"}, {16, " m"}, {18, " m"}, {27, " Maj"}, {31, " m"},  {40, ""}};
    // The suffix depends only on the type; type 40 is expected to give an empty suffix.
    for (const Case& c : cases) EXPECT_STREQ(ChordSuffix(c.type), c.suffix) << c.type;
}

// ---- Recognition ------------------------------------------------------------------

// Every reachable shape, in all twelve keys, close and spread, names its own
// record with its type, root, bass and texts.
TEST_F(ChordsTest, EveryShapeIsRecognisedInAllTwelveKeys) {
    for (int r = 0; r < kNumChordShapes; ++r) {
        // Skips the two records that the mask table never yields.
        if (r == 128 || r == 134) continue;
        const ChordShape_t* s = ChordShapeInfo(r);
        for (int key = 0; key < 12; ++key) {
            for (int spread = 0; spread < 2; ++spread) {
                // Lowest keys 36..47 cover each of the twelve pitch classes once.
                const int lowest = 36 + key;
                std::vector<int> notes;
                // Spread raises every key except the lowest by an octave. For example, {0, 4, 7}
                // at 36 becomes 36, 52, 55. The pitch-class set is unchanged, so the same record
                // is expected.
                for (int k : Intervals(s->shapeMask)) notes.push_back(lowest + k + (k && spread ? 12 : 0));
                SCOPED_TRACE("record " + std::to_string(r) + " lowest " + std::to_string(lowest) +
                             (spread ? " spread" : " close"));
                const ChordInfo_t c = Detect(notes);
                const int root = lowest + s->rootOffset;
                // With bassFlag set the lowest key is the bass; otherwise the root is.
                const int bass = s->bassFlag ? lowest : root;
                std::string text = std::string(PitchName(root % 12)) + ChordTypeName(s->type);
                // The slash part appears only when the bass differs from the root.
                if (bass != root) text += std::string("/") + PitchName(lowest % 12);
                EXPECT_EQ(c.shape, r);
                EXPECT_EQ(c.type, s->type);
                EXPECT_EQ(c.root, root);
                EXPECT_EQ(c.bass, bass);
                EXPECT_EQ(c.rootOffset, s->rootOffset);
                EXPECT_EQ(std::string(c.text), text);
                EXPECT_EQ(std::string(c.simpleText), std::string(PitchName(root % 12)) + ChordSuffix(s->type));
            }
        }
    }
}

// Traced example "E G C": the keys sit 0, 3 and 8 above E. Record 12 has a rootOffset of 8, so the
// root is 52 + 8 = 60, which gives "CMaj".
TEST_F(ChordsTest, WorkedExamples) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int shape, type, root, bass;
        const char* text;
        const char* simple;
    } cases[] = {
        {"C E G", {48, 52, 55}, 11, 3, 48, 48, "CMaj", "C Maj"},
        {"E G C: root on top", {52, 55, 60}, 12, 3, 60, 60, "CMaj", "C Maj"},
        {"m9 with its bass below", {50, 51, 55, 58, 60}, 106, 28, 60, 50, "Cm9/D", "C m"},
        {"m11 slash", {50, 51, 53, 58, 60}, 130, 31, 60, 50, "Cm11/D", "C m"},
        {"Maj7", {60, 64, 67, 71}, 40, 15, 60, 60, "CMaj7", "C Maj"},
        {"mM7 above the lowest key", {60, 61, 64, 68}, 57, 18, 61, 61, "C#mM7", "C# m"},
        {"{0 2 3 6} by design", {60, 62, 63, 66}, 129, 31, 60, 60, "Cm11", "C m"},
        {"shape of record 128", {60, 62, 65, 70}, 69, 22, 70, 70, "A#add2", "A# Maj"},
        {"shape of record 134", {60, 62, 63, 65, 70}, 129, 31, 60, 60, "Cm11", "C m"},
        {"keys doubled in octaves", {48, 52, 55, 60, 64, 67, 72}, 11, 3, 48, 48, "CMaj", "C Maj"},
        {"minor, spread", {45, 60, 64, 72}, 14, 4, 45, 45, "Am", "A m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChordInfo_t ch = Detect(c.keys);
        EXPECT_EQ(ch.shape, c.shape);
        EXPECT_EQ(ch.type, c.type);
        EXPECT_EQ(ch.root, c.root);
        EXPECT_EQ(ch.bass, c.bass);
        EXPECT_STREQ(ch.text, c.text);
        EXPECT_STREQ(ch.simpleText, c.simple);
    }
}

TEST_F(ChordsTest, NoKeyOrOneKeyIsNoChord) {
    // A single key has no shape and type 255, but its root and bass stay on that key.
    ChordInfo_t c = Detect({60});
    EXPECT_EQ(c.shape, -1);
    EXPECT_EQ(c.type, 255);
    EXPECT_EQ(c.root, 60);
    EXPECT_EQ(c.bass, 60);
    EXPECT_STREQ(c.text, "-");
    EXPECT_STREQ(c.simpleText, "-");
    // The same pitch class in octaves is one pitch class.
    c = Detect({48, 60, 72});
    EXPECT_EQ(c.shape, -1);
    EXPECT_EQ(c.root, 48);

    // Only an empty key list sets root and bass to -1.
    c = Detect({});
    EXPECT_EQ(c.shape, -1);
    EXPECT_EQ(c.root, -1);
    EXPECT_EQ(c.bass, -1);
    EXPECT_STREQ(c.text, "-");
}

// Every way of losing the chord leaves the same record: number -1, type
// 255, no root or bass, texts "-". A root left at 0 would make the "Rt" key
// select play note 0 and "detect from chord" force to scale in C.
TEST_F(ChordsTest, EveryEmptyChordIsTheSameRecord) {
    struct Case {
        const char* name;
        void (*empty)(ArpEngine&, test::FakeHost&);
    } cases[] = {
        {"a new engine", [](ArpEngine& a, test::FakeHost&) { a.InitEngine(); }},
        {"no keys detected",
         [](ArpEngine& a, test::FakeHost&) {
             // Each route below empties the chord by a different path through the engine.
             const NoteList_t none{};
             a.DetectChord(&a.mChord, &none);
             a.DetectChord(&a.mPrevChord, &none);
         }},
        {"transport stop",
         [](ArpEngine& a, test::FakeHost& h) {
             h.playing = true;
             a.ProcessBlock(64);
             h.playing = false;
             a.ProcessBlock(64);
         }},
        {"'Send All Notes Off'",
         [](ArpEngine& a, test::FakeHost&) {
             a.SetParam(kParamSendAllNotesOff, 0, 1, false);
             a.OnParamChange(kParamSendAllNotesOff, 0);
         }},
    };
    const ChordInfo_t empty = EmptyChord();
    EXPECT_EQ(empty.shape, -1);
    EXPECT_EQ(empty.type, 255);
    EXPECT_EQ(empty.root, -1);
    EXPECT_EQ(empty.bass, -1);
    EXPECT_STREQ(empty.text, "-");
    EXPECT_STREQ(empty.simpleText, "-");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the bank before each case so that one case cannot affect the next.
        e->InitBank(InitScope::kWholeBank, 0);
        // Both the current and previous chord start as C major, so each route must clear both of
        // them.
        e->mChord = Detect({60, 64, 67});
        e->mPrevChord = e->mChord;
        // Guards against a vacuous pass: the chord must be non-empty before the route runs.
        ASSERT_EQ(e->mChord.root, 60);
        c.empty(*e, host);
        // Compares field by field, including suffix, rootOffset and changed, which the text checks
        // alone would miss.
        for (const ChordInfo_t* got : {&e->mChord, &e->mPrevChord}) {
            EXPECT_EQ(got->shape, empty.shape);
            EXPECT_EQ(got->type, empty.type);
            EXPECT_STREQ(got->text, empty.text);
            EXPECT_STREQ(got->suffix, empty.suffix);
            EXPECT_STREQ(got->simpleText, empty.simpleText);
            EXPECT_EQ(got->root, empty.root);
            EXPECT_EQ(got->rootOffset, empty.rootOffset);
            EXPECT_EQ(got->bass, empty.bass);
            EXPECT_EQ(got->changed, empty.changed);
        }
    }
}

// A simplified chord text is always one of the 24 key names the chain
// conditions compare it with.
TEST_F(ChordsTest, SimplifiedTextIsAKeyNameForEverySet) {
    for (int index = 1; index < kChordMaskEntries; ++index) {
        std::vector<int> notes{60};
        // Bit 11 - k of the index adds key 60 + k, and key 60 is always present. For example,
        // index 1 gives {60, 71} and index 1024 gives {60, 61}.
        for (int k = 1; k < 12; ++k)
            if (index & (1 << (11 - k))) notes.push_back(60 + k);
        const ChordInfo_t c = Detect(notes);
        bool found = false;
        // The text passes if it matches any key name.
        for (int i = 0; i < kNumKeyNames; ++i) found |= std::strcmp(c.simpleText, KeyName(i)) == 0;
        EXPECT_TRUE(found) << "index " << index << " gives \"" << c.simpleText << "\"";
    }
}

TEST_F(ChordsTest, RootAndBassFoldIntoTheInputWrapRange) {
    // With a wrap range of 60..71, the E at 40 folds up to 64.
    e->mBank.b[bank::kInWrapLow] = 60;
    e->mBank.b[bank::kInWrapHigh] = 71;
    ChordInfo_t c = Detect({40, 44, 47});  // E major, two octaves low
    EXPECT_EQ(c.root, 64);
    EXPECT_EQ(c.bass, 64);
    EXPECT_STREQ(c.text, "EMaj");

    // Record 86 puts the root 8 above a lowest key of 120: 128 is no note.
    e->mBank.b[bank::kInWrapLow] = 0;
    e->mBank.b[bank::kInWrapHigh] = 127;
    // Even with the full 0..127 range, the expected root is 116, which is 128 - 12.
    c = Detect({120, 121, 123});
    EXPECT_EQ(c.shape, 86);
    EXPECT_EQ(c.root, 116);
    EXPECT_STREQ(c.text, "G#add4");
}

TEST_F(ChordsTest, ShownChordTextFollowsAndMarksTheDisplay) {
    // Clearing the flag first means only this Detect can set it.
    e->mDisplayDirty = 0;
    Detect({48, 52, 55});
    EXPECT_STREQ(e->mShownChordText, "CMaj");
    EXPECT_EQ(e->mDisplayDirty, 1);

    e->mDisplayDirty = 0;
    Detect({48, 52, 55});
    EXPECT_EQ(e->mDisplayDirty, 0) << "same text, nothing to redraw";

    // With mIndex 1 the shown text still updates, but the dirty flag is expected to stay 0.
    e->mIndex = 1;
    Detect({50, 53, 57});
    EXPECT_STREQ(e->mShownChordText, "Dm");
    EXPECT_EQ(e->mDisplayDirty, 0) << "only the plug-in's own engine marks its display";
}

TEST_F(ChordsTest, RecognitionClearsTheReleasedKeysFlag) {
    // Even a one-key Detect, which finds no chord, is expected to clear the flag.
    e->mKeysReleased = 1;
    Detect({60});
    EXPECT_EQ(e->mKeysReleased, 0);
}

}  // namespace
}  // namespace cindral
