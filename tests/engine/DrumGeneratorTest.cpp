// The drum generator, one step at a time: which lanes and notes play, how
// long (ties), how often (rolls) and how loud (velocity codes, dynamics).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/Random.h"
#include "tests/support/FakeHost.h"

namespace cindral {
namespace {

// Program bytes of lane L are these + 10 L; bank bytes + L.

constexpr int kN1 = kCellNote1, kN3 = kCellNote1 + 2;

// 120 BPM, 48 kHz, 'Sync' "1/16": steps of 6,000 samples.
class DrumTest : public ::testing::Test {
protected:
    test::FakeHost host;
    // A fresh fake host and engine for each test, so changes to bank or program bytes never carry
    // over to the next test.
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);

    // Sets the timing that gives the 6,000-sample step every expected delay and countdown below is
    // built on.
    void SetUp() override { test::InitStepTiming(*e, 3); }

    // Points into the live current program, so writes change what the next Play sees. Lane L's
    // bytes start 10 L bytes in.
    int8_t* Prog(int lane) { return e->CurProgram().b + 10 * lane; }

    void ClearCells() {
        // Clears program 0's step record on every lane and every step.
        for (auto& row : e->mSteps[0].rows)
            for (int8_t& c : row) c = static_cast<int8_t>(0x80);  // "-", velocity code 16
    }
    void SetCell(int lane, int step, int value, int code = 16) {
        // Packs code into the top five bits and value into the low three. The default code 16 with
        // value 0 gives 0x80.
        e->mSteps[0].rows[lane][step] = static_cast<int8_t>((code << 3) | value);
    }

    // The notes one step plays: the records it adds to an empty output
    // list, then the roll repeats it leaves waiting, as records whose delay
    // and countdown count from the step's first sample (the step sits at
    // song position 0).
    std::vector<NoteRec_t> Play(int step) {
        // Both the output list and the pending roll repeats are reset, so each call sees only the
        // notes of this one step.
        e->mOutNotes = NoteList_t{};
        e->DropRollRepeats();
        e->mStep = static_cast<int8_t>(step);
        e->PlayDrumStep(4, &e->mOutNotes);
        std::vector<NoteRec_t> notes(e->mOutNotes.notes, e->mOutNotes.notes + e->mOutNotes.count);
        for (int i = 0; i < e->mRollCount; ++i) {
            const RollRepeat_t& r = e->mRollRepeats[i];
            NoteRec_t rec{};
            rec.inNote = kNoteNoKey;
            rec.outNote = r.note;
            rec.velocity = r.velocity;
            rec.channel = r.channel;
            // Repeat times are kept in beats and turned into samples at 24,000 per beat. For
            // example, at = 0.125 becomes an onDelay of 3,000.
            rec.onDelay = static_cast<float>(r.at * e->mSamplesPerBeat);
            rec.offCountdown = static_cast<float>((r.at + r.lengthBeats) * e->mSamplesPerBeat);
            notes.push_back(rec);
        }
        return notes;
    }

    void HoldKeys(std::initializer_list<int> keys) {
        e->mStepKeys = NoteList_t{};
        for (int k : keys) {
            NoteRec_t r{};
            r.inNote = r.outNote = static_cast<uint8_t>(k);
            r.velocity = 100;
            r.state = kNoteNew;
            e->mStepKeys.notes[e->mStepKeys.count++] = r;
        }
    }
};

// After the bank is initialised in drum mode, lane 1 plays its first note
// (42 - 6 = 36) at velocity 64 on every fourth step, for 90 % of a step.
TEST_F(DrumTest, InitialBankPlaysTheKickOnEveryFourthStep) {
    for (int step = 0; step < 16; ++step) {
        SCOPED_TRACE(step);
        const auto notes = Play(step);
        if (step % 4 != 0) {
            EXPECT_TRUE(notes.empty());
            continue;
        }
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].outNote, 36);
        EXPECT_EQ(notes[0].inNote, kNoteNoKey);
        EXPECT_EQ(notes[0].velocity, 64);
        EXPECT_EQ(notes[0].channel, 0);
        EXPECT_EQ(notes[0].state, kNoteNew);
        EXPECT_EQ(notes[0].held, 0);
        EXPECT_FLOAT_EQ(notes[0].onDelay, 0);
        // A note lasts 90 % of its length in steps: 0.9 × 6,000 = 5,400.
        EXPECT_FLOAT_EQ(notes[0].offCountdown, 5400);
    }
}

// Lengths in steps from the "Tie" cells that follow a note, in a 16-step
// pattern of lane 1 (every other cell "-").
TEST_F(DrumTest, TiesLengthenTheNoteBeforeThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cells;  // step, value
        int step;
        int expectedSteps;  // 0: nothing plays
    };
    std::vector<std::pair<int, int>> allTies;
    allTies.push_back({0, kN1});
    // Steps 1 to 15 are all ties, so the note at step 0 fills all 16 steps.
    for (int s = 1; s < 16; ++s) allTies.push_back({s, kCellTie});
    const Case cases[] = {
        {"n1 alone", {{0, kN1}}, 0, 1},
        {"n1 and two ties", {{0, kN1}, {1, kCellTie}, {2, kCellTie}}, 0, 3},
        {"a tie after a gap is not counted", {{0, kN1}, {2, kCellTie}}, 0, 1},
        {"a lone tie plays nothing", {{5, kCellTie}}, 5, 0},
        {"the tied steps play nothing", {{0, kN1}, {1, kCellTie}}, 1, 0},
        {"ties wrap past the pattern's end", {{15, kN1}, {0, kCellTie}, {1, kCellTie}}, 15, 3},
        {"every other cell a tie: one whole pattern", allTies, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCells();
        for (auto [step, value] : c.cells) SetCell(0, step, value);
        const auto notes = Play(c.step);
        if (c.expectedSteps == 0) {
            EXPECT_TRUE(notes.empty());
            continue;
        }
        ASSERT_EQ(notes.size(), 1u);
        // For example, three steps give 6,000 × 3 × 0.9 = 16,200.
        EXPECT_FLOAT_EQ(notes[0].offCountdown, 6000.0f * c.expectedSteps * 0.9f);
    }
}

TEST_F(DrumTest, TieCountStaysInsideAShortPattern) {
    ClearCells();
    e->CurProgram().b[prog::kSteps] = 4;  // 'Steps'
    // All 64 cells are ties, but with 'Steps' at 4 the count wraps within four cells. The note at
    // step 2 therefore lasts four steps: 4 × 5,400 = 21,600.
    for (int s = 0; s < 64; ++s) SetCell(0, s, kCellTie);
    SetCell(0, 2, kN1);
    const auto notes = Play(2);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_FLOAT_EQ(notes[0].offCountdown, 4 * 5400.0f);
}

// Rolls ignore the cell's value and play lane Note1 - 6.
TEST_F(DrumTest, RollsRepeatOrSpaceTheLaneNote) {
    struct Case {
        const char* name;
        // Roll bytes 0 to 3 are 1/4, 1/8, 1/16 and 1/32, as the case names give.
        int rollByte;
        int step;
        std::vector<float> delays;      // one per note
        std::vector<float> countdowns;  // from the step's first sample
    };
    const Case cases[] = {
        {"1/32 under 1/16: two notes half a step apart", 3, 5, {0, 3000}, {2700, 5700}},
        {"1/16: one note every step", 2, 5, {0}, {5400}},
        {"1/8: every second step, even", 1, 6, {0}, {5400}},
        {"1/8: every second step, odd", 1, 5, {}, {}},
        {"1/4: step 8", 0, 8, {0}, {5400}},
        {"1/4: step 6", 0, 6, {}, {}},
        {"a stored byte above 3 acts as 1/32", 9, 1, {0, 3000}, {2700, 5700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCells();
        // The cells are cleared, so the roll alone makes notes. It plays the default lane Note1
        // (42 - 6 = 36).
        e->mBank.b[bank::drum::kRoll] = static_cast<int8_t>(c.rollByte);
        const auto notes = Play(c.step);
        ASSERT_EQ(notes.size(), c.delays.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].outNote, 36);
            EXPECT_EQ(notes[i].inNote, kNoteNoKey);
            EXPECT_FLOAT_EQ(notes[i].onDelay, c.delays[i]);
            EXPECT_FLOAT_EQ(notes[i].offCountdown, c.countdowns[i]);
        }
    }
}

// Triplet steps: the ratio of roll to step is a whole number that floating
// point may only approach.
TEST_F(DrumTest, RollsOnTripletSteps) {
    struct Case {
        const char* name;
        double stepBeats;
        int rollByte, step;
        size_t notes;
    };
    const Case cases[] = {
        {"1/48 steps, 1/4 roll: step 12 plays", 1.0 / 12, 0, 12, 1},
        {"1/48 steps, 1/4 roll: step 11 is silent", 1.0 / 12, 0, 11, 0},
        {"1/12 steps, 1/4 roll: step 3 plays", 1.0 / 3, 0, 3, 1},
        {"1/12 steps, 1/4 roll: step 2 is silent", 1.0 / 3, 0, 2, 0},
        {"1/12 steps, 1/32 roll: two notes", 1.0 / 3, 3, 1, 2},
        {"1/6 steps, 1/16 roll: two notes", 2.0 / 3, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCells();
        e->mStepBeats = c.stepBeats;
        // Samples per step follow the step's length in beats at 24,000 samples per beat. For
        // example, 1/3 beat gives 8,000.
        e->mSamplesPerStep = 24000 * c.stepBeats;
        e->mBank.b[bank::drum::kRoll] = static_cast<int8_t>(c.rollByte);
        EXPECT_EQ(Play(c.step).size(), c.notes);
    }
}

TEST_F(DrumTest, RollPlaysNothingWithoutAMidiNoteOnNote1) {
    e->mBank.b[bank::drum::kRoll] = 2;
    for (int v : {0, 1, 5}) {
        SCOPED_TRACE(v);
        // Note values 0 to 5 name no MIDI note (0 is nothing, 1 to 5 are held keys), so a roll has
        // nothing to play.
        Prog(0)[prog::drum::kNote1] = static_cast<int8_t>(v);
        EXPECT_TRUE(Play(0).empty());
    }
    e->mBank.b[bank::drum::kRoll] = -9;  // a stored byte below -1 means no roll
    Prog(0)[prog::drum::kNote1] = 48;
    ClearCells();
    EXPECT_TRUE(Play(0).empty());
}

TEST_F(DrumTest, VelocityFromCodeAndDynamics) {
    struct Case {
        const char* name;
        int code;
        int amp, base;
        bool dynamics;
        int expected;
    };
    const Case cases[] = {
        {"code 31 is 127", 31, 64, 64, true, 127},
        {"code 16 is 64", 16, 64, 64, true, 64},
        {"code 20 is 80", 20, 64, 64, true, 80},
        {"amp 2.0 above the base: 1.5 x the distance", 20, 127, 64, true, 88},
        {"amp 2.0 below the base: 2 x the distance", 10, 127, 64, true, 16},
        {"amp 2.0 without dynamics", 20, 127, 64, false, 80},
        {"amp 0.5 halves the distance above", 24, 32, 64, true, 80},
        {"amp 2.0 is kept inside 1..127", 30, 127, 0, true, 127},
        {"amp 0 flattens to the base", 2, 0, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCells();
        SetCell(0, 0, kN1, c.code);
        // Amp 64 is a factor of 1, 127 is 2, 32 is 0.5 and 0 is 0. For example, code 20 (80) at
        // amp 127 and base 64 is 16 above the base. That distance grows by 1.5 to 24, giving 88.
        e->mBank.b[bank::drum::kVeloAmp] = static_cast<int8_t>(c.amp);
        e->mBank.b[bank::drum::kVeloBase] = static_cast<int8_t>(c.base);
        // The dynamics byte is per lane. When it is off, the amp is ignored.
        Prog(0)[prog::drum::kDynamics] = c.dynamics ? 1 : 0;
        const auto notes = Play(0);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].velocity, c.expected);
    }
}

// Each roll repeat starts from the velocity the one before ended on.
TEST_F(DrumTest, RollRepeatsCompoundTheDynamics) {
    ClearCells();
    SetCell(0, 0, 0, 20);  // "-" at velocity 80: a roll still takes the velocity
    e->mBank.b[bank::drum::kRoll] = 3;
    e->mBank.b[bank::drum::kVeloAmp] = 127;
    e->mBank.b[bank::drum::kVeloBase] = 64;
    const auto notes = Play(0);
    ASSERT_EQ(notes.size(), 2u);
    // The first repeat shapes 80 into 88. The second starts from 88 rather than 80 and reaches
    // 100.
    EXPECT_EQ(notes[0].velocity, 88);
    EXPECT_EQ(notes[1].velocity, 100);
}

TEST_F(DrumTest, SoloPlaysOnlyTheSelectedLane) {
    ClearCells();
    for (int lane = 0; lane < 6; ++lane) {
        SetCell(lane, 0, kN1);
        Prog(lane)[prog::drum::kNote1] = static_cast<int8_t>(60 + lane);
    }
    // Active flags are one bank byte per lane, so + 2 switches off lane 3.
    e->mBank.b[bank::drum::kActive + 2] = 0;
    EXPECT_EQ(Play(0).size(), 5u) << "an inactive lane is silent";

    // Solo ignores the active flags. The selected lane byte counts from 0, so 2 is lane 3, playing
    // 62 - 6 = 56.
    e->mBank.b[bank::drum::kSolo] = 1;
    e->mBank.b[bank::drum::kSelectedLane] = 2;
    auto notes = Play(0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].outNote, 62 - 6) << "lane 3 plays in solo, even inactive";

    e->mBank.b[bank::drum::kSelectedLane] = 9;  // a stored byte naming no lane
    EXPECT_TRUE(Play(0).empty());
}

TEST_F(DrumTest, LaneNotesNameInputKeysOrMidiNotes) {
    struct Case {
        const char* name;
        int value;
        std::initializer_list<int> keys;
        int expectedNote;  // -1 nothing
        int expectedInNote;
    };
    const Case cases[] = {
        {"value 3 with three keys: the third key", 3, {60, 64, 67}, 67, 67},
        {"value 3 with two keys: nothing", 3, {60, 64}, -1, 0},
        {"value 1 with no keys: nothing", 1, {}, -1, 0},
        {"value 0: nothing", 0, {60}, -1, 0},
        {"value 6: MIDI note 0", 6, {}, 0, kNoteNoKey},
        {"value 127: MIDI note 121", 127, {}, 121, kNoteNoKey},
        {"a negative stored byte: nothing", -20, {}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCells();
        SetCell(0, 0, kN3);
        Prog(0)[prog::drum::kNote1 + 2] = static_cast<int8_t>(c.value);
        HoldKeys(c.keys);
        const auto notes = Play(0);
        if (c.expectedNote < 0) {
            EXPECT_TRUE(notes.empty());
            continue;
        }
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].outNote, c.expectedNote);
        EXPECT_EQ(notes[0].inNote, c.expectedInNote);
    }
}

TEST_F(DrumTest, TranspositionNeverLeavesTheMidiRange) {
    ClearCells();
    SetCell(0, 0, kN1);
    Prog(0)[prog::drum::kNote1] = 127;
    // Note 121 plus 12 semitones would be 133, so the result is held at 127.
    e->mBank.b[bank::kTranspSemi] = 12;
    const auto notes = Play(0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].outNote, 127);
}

TEST_F(DrumTest, TriggerChanceDrawsOnlyBelow100) {
    ClearCells();
    SetCell(0, 0, kN1);
    ArpSeed(7);
    const int first = ArpRand();
    // Reseeding with the same number makes the next draw repeat only if the step took no draw of
    // its own.
    ArpSeed(7);
    EXPECT_EQ(Play(0).size(), 1u);
    EXPECT_EQ(ArpRand(), first) << "chance 100 draws nothing";

    // The first part played at the lane's default chance, which no draw showed to be 100. At 0,
    // the lane never plays.
    Prog(0)[prog::drum::kChance] = 0;
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(Play(0).empty());

    Prog(0)[prog::drum::kChance] = 50;
    ArpSeed(11);
    int played = 0;
    for (int i = 0; i < 1000; ++i) played += static_cast<int>(Play(0).size());
    // Over 1,000 steps at 50 %, the bounds 400 to 600 leave wide room for chance.
    EXPECT_GT(played, 400);
    EXPECT_LT(played, 600);
}

TEST_F(DrumTest, RandomCellPicksOneOfTheFiveNotes) {
    ClearCells();
    SetCell(0, 0, kCellRnd);
    for (int k = 0; k < 5; ++k) Prog(0)[prog::drum::kNote1 + k] = static_cast<int8_t>(70 + k);
    ArpSeed(3);
    int seen[5] = {};
    for (int i = 0; i < 500; ++i) {
        const auto notes = Play(0);
        ASSERT_EQ(notes.size(), 1u);
        // Note bytes 70 + k play 64 + k, so subtracting 64 recovers which of the five notes was
        // drawn.
        const int k = notes[0].outNote - 64;
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 5);
        ++seen[k];
    }
    for (int k = 0; k < 5; ++k) EXPECT_GT(seen[k], 50) << k;
}

TEST_F(DrumTest, RandomVelocityStaysInRange) {
    ClearCells();
    // Lane 1 starts at velocity 127 and lane 2 at code 0. With dynamics off, only the random
    // amount can move them, and any velocity off the ends counts as movement.
    SetCell(0, 0, kN1, 31);
    SetCell(1, 0, kN1, 0);
    Prog(0)[prog::drum::kRandVelocity] = 100;
    Prog(1)[prog::drum::kRandVelocity] = 100;
    // Lane 2 gets note 50 (MIDI 44), so its cell has a note to play.
    Prog(1)[prog::drum::kNote1] = 50;
    Prog(0)[prog::drum::kDynamics] = Prog(1)[prog::drum::kDynamics] = 0;
    ArpSeed(5);
    bool moved = false;
    for (int i = 0; i < 300; ++i) {
        for (const NoteRec_t& r : Play(0)) {
            EXPECT_LE(r.velocity, 127);
            if (r.velocity != 127 && r.velocity != 0) moved = true;
        }
    }
    EXPECT_TRUE(moved);
}

TEST_F(DrumTest, SelectedLaneLightsItsPlayedNote) {
    ClearCells();
    SetCell(0, 0, kN1);
    SetCell(1, 0, kN1);
    // Two lanes play, but only the selected lane (the second) sets the light and makes the single
    // editor call.
    e->mBank.b[bank::drum::kSelectedLane] = 1;
    Play(0);
    EXPECT_EQ(e->mDrumNoteLight[0], 3);
    EXPECT_EQ(std::count(host.editorCalls.begin(), host.editorCalls.end(), "DrumNoteLightOn"), 1);

    // Another engine of the plug-in object makes no editor call.
    e->mDrumNoteLight[0] = 0;
    host.editorCalls.clear();
    // With a nonzero index, the same step leaves the light at 0 and calls the editor nothing.
    e->mIndex = 1;
    Play(0);
    EXPECT_EQ(e->mDrumNoteLight[0], 0);
    EXPECT_TRUE(host.editorCalls.empty());
}

}  // namespace
}  // namespace cindral
