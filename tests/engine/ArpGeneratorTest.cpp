// The arpeggiator generator of modes 1 and 2 and the note transform: force
// to scale, transposition and the output range; gate lanes, velocity modes,
// humanise and the chance rule, heard through the block pass.
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "tests/engine/BlockPassSupport.h"

namespace cindral {
namespace {

using test::EngineFixture;

// Program and bank bytes of the transform.

constexpr int kK1 = 4, kK2 = 8;  // "KeySelect_" bits

struct TransformCase {
    const char* name;
    int mode, keyByte, scale, scaleMode, semi, oct, wrapLow, wrapHigh;
    int note;
    bool force;
    int scaleStep;
    bool transpose;
    int expected;
};

// Defaults: mode 1, no scale, no transposition, full output range.
constexpr TransformCase T(const char* name, int note, int scaleStep, int expected, int keyByte = 2, int scale = 2) {
    return {name, 1, keyByte, scale, 0, 0, 0, 0, 127, note, true, scaleStep, true, expected};
}

const TransformCase kTransformCases[] = {
    // Force to scale, "fixed, C" and "Major".
    T("major_61_step0_down_to_60", 61, 0, 60),
    T("major_61_step1_up_to_62", 61, 1, 62),
    T("major_71_step1_carries_octave", 71, 1, 72),
    T("major_60_step_minus1_carries_down", 60, -1, 59),
    T("major_60_step_minus8_two_octaves", 60, -8, 47),
    T("major_on_D_keeps_Csharp", 61, 0, 61, 4),
    T("pentatonic_minor_61_step1", 61, 1, 63, 2, 7),
    T("blues_six_degrees_wrap", 70, 1, 72, 2, 9),
    // Without forcing the scale step counts semitones.
    T("scale_off_adds_semitones", 61, 2, 63, 2, 0),
    T("key1_without_step_keys", 61, 2, 63, 0, 2),
    T("detect_without_chord", 61, 2, 63, 1, 1),
    T("damaged_scale_byte", 61, 2, 63, 2, 99),
    T("damaged_key_byte", 61, 2, 63, 50, 2),
    {"force_flag_off", 1, 2, 2, 0, 0, 0, 0, 127, 61, false, 2, true, 63},
    {"semi_transposed_step0_unforced", 1, 2, 2, 1, 0, 0, 0, 127, 61, true, 0, true, 61},
    {"semi_transposed_step1_forced", 1, 2, 2, 1, 0, 0, 0, 127, 61, true, 1, true, 62},
    {"drum_mode_never_forces", 3, 2, 2, 0, 0, 0, 0, 127, 61, true, 0, true, 61},
    // Transposition in every mode; octaves only with `transpose`.
    {"semi_in_drum_mode", 3, 0, 0, 0, 3, 0, 0, 127, 60, false, 0, true, 63},
    {"semi_in_strum_mode", 4, 0, 0, 0, -5, 0, 0, 127, 60, false, 0, false, 55},
    {"octave_with_transpose", 2, 0, 0, 0, 0, 1, 0, 127, 60, false, 0, true, 72},
    {"no_octave_without_transpose", 2, 0, 0, 0, 0, 1, 0, 127, 60, false, 0, false, 60},
    // The output range folds only in mode 1.
    {"fold_up_into_range", 1, 0, 0, 0, 0, 0, 60, 72, 50, false, 0, true, 62},
    {"fold_down_into_range", 1, 0, 0, 0, 0, 0, 60, 72, 80, false, 0, true, 68},
    {"fold_narrow_range_takes_low", 1, 0, 0, 0, 0, 0, 60, 65, 54, false, 0, true, 60},
    {"no_fold_in_mode_2", 2, 0, 0, 0, 0, 0, 60, 72, 80, false, 0, true, 80},
    {"no_fold_without_transpose", 1, 0, 0, 0, 0, 0, 60, 72, 80, false, 0, false, 80},
    // Stored transpositions never leave the MIDI range.
    {"clamp_high_mode_2", 2, 0, 0, 0, 12, 3, 0, 127, 120, false, 0, true, 127},
    {"clamp_low_mode_3", 3, 0, 0, 0, -12, -3, 0, 127, 5, false, 0, true, 0},
    {"clamp_forced_high", 1, 2, 2, 0, 0, 0, 0, 127, 127, true, 12, false, 127},
};

class TransformNoteTest : public EngineFixture, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformNoteTest, Case) {
    const TransformCase& c = GetParam();
    e->mMode = static_cast<uint8_t>(c.mode);
    int8_t* prog = e->CurProgram().b;
    prog[prog::kScaleKey] = static_cast<int8_t>(c.keyByte);
    prog[prog::kScale] = static_cast<int8_t>(c.scale);
    prog[prog::kScaleMode] = static_cast<int8_t>(c.scaleMode);
    prog[prog::kTranspOct] = static_cast<int8_t>(c.oct);
    e->mBank.b[bank::kTranspSemi] = static_cast<int8_t>(c.semi);
    e->mBank.b[bank::kOutWrapLow] = static_cast<int8_t>(c.wrapLow);
    e->mBank.b[bank::kOutWrapHigh] = static_cast<int8_t>(c.wrapHigh);
    EXPECT_EQ(e->TransformNote(static_cast<int16_t>(c.note), c.force, static_cast<int16_t>(c.scaleStep), c.transpose),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransformNoteTest, ::testing::ValuesIn(kTransformCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, TransformNoteKeyOneUsesTheFirstStepKey) {
    // "off / key1": the key is the first step key's pitch class (D here).
    e->CurProgram().b[prog::kScaleKey] = 0;
    e->CurProgram().b[prog::kScale] = 2;
    e->mStepKeys.count = 1;
    e->mStepKeys.notes[0].outNote = 62;
    EXPECT_EQ(e->TransformNote(60, true, 0, true), 59);  // C is no degree of D major
    EXPECT_EQ(e->TransformNote(61, true, 0, true), 61);
}

// ---- Gate, channel and velocity of a step ----------------------------------

struct GateCase {
    const char* name;
    int steps, gate, laneValue;
    int64_t length;
};

const GateCase kGateCases[] = {
    {"no_lane_value", 2, 90, 0, 5400},         {"lane_16_doubles", 2, 90, 16, 10800},
    {"lane_minus16_halves", 2, 90, -16, 2700}, {"lane_80_limited_below_two_steps", 2, 90, 80, 11940},
    {"gate_1_percent", 2, 1, 0, 60},
};

class GateLaneTest : public EngineFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateLaneTest, NoteLength) {
    const GateCase& c = GetParam();
    Param(kParamSteps, c.steps);
    Param(kParamGate, c.gate);
    StepParam(row::kGate, 0, c.laneValue);
    StepParam(row::kStepType, 1, 0);  // "Off": the first step's note may run on
    Key(60);
    Run(12000);
    const std::vector<int64_t> lengths = Lengths();
    ASSERT_FALSE(lengths.empty());
    EXPECT_EQ(lengths[0], c.length);
}

INSTANTIATE_TEST_SUITE_P(Cases, GateLaneTest, ::testing::ValuesIn(kGateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, GateLaneModeOneSendsEachStepOnItsChannel) {
    Param(kParamMidiOutChannel, 2);  // 'MIDI Out Channel' 3
    Param(kParamGateLaneMode, 1);    // 'Gate lane mode': a channel a step
    Param(kParamSteps, 2);
    StepParam(row::kGate, 0, 5);
    StepParam(row::kGate, 1, 0);
    Key(60);
    Run(12000);
    const auto ons = Ons();
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].m.status, 0x94);  // the fifth channel
    EXPECT_EQ(ons[1].m.status, 0x92);  // 0 keeps 'MIDI Out Channel'
}

struct VelocityCase {
    const char* name;
    int mode, lane, key, expected;
};

const VelocityCase kVelocityCases[] = {
    {"lane", 0, 80, 30, 80},
    {"input_key", 1, 80, 30, 30},
    {"lane_plus_key", 2, 80, 100, 84},
    {"lane_plus_key_high", 2, 127, 127, 127},
    {"lane_plus_key_below_one", 2, 40, 30, 0},
};

class VelocityModeTest : public EngineFixture, public ::testing::WithParamInterface<VelocityCase> {};

TEST_P(VelocityModeTest, FirstNote) {
    const VelocityCase& c = GetParam();
    Param(kParamOutputVeloMode, c.mode);
    StepParam(row::kVelocity, 0, c.lane);
    Key(60, c.key);
    Run(1000);
    const auto ons = Ons();
    if (c.expected == 0) {
        // A velocity-0 note-on is a note-off: nothing sounds.
        EXPECT_TRUE(ons.empty());
        return;
    }
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].m.data2, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, VelocityModeTest, ::testing::ValuesIn(kVelocityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Humanise and chance ---------------------------------------------------

TEST_F(EngineFixture, RandomVelocityStaysInTheMidiRange) {
    ArpSeed(3);
    Param(kParamRandVelocity, 100);  // 'Randomize velocity'
    for (int s = 0; s < 16; ++s) StepParam(row::kVelocity, s, 120);
    Key(60);
    Run(6000 * 200);
    int lo = 127, hi = 0;
    for (const auto& t : Ons()) {
        lo = std::min<int>(lo, t.m.data2);
        hi = std::max<int>(hi, t.m.data2);
    }
    EXPECT_EQ(Ons().size(), 200u);
    EXPECT_EQ(hi, 127);  // pushed past 127 and limited
    EXPECT_LT(lo, 90);   // and well below the lane
    EXPECT_GE(lo, 1);
}

TEST_F(EngineFixture, RandomStartPlacesNotesOnTheirOwnSampleAlsoInLaterBlocks) {
    ArpSeed(5);
    Param(kParamRandStart, 100);  // 'Randomize start time': up to half a step late
    Param(kParamSteps, 2);        // k1, k2: a pitch comes back every other step
    StepParam(row::kKeySelect, 1, kK2);
    Key(60);
    Key(64);
    Run(6000 * 64);
    const auto ons = Ons();
    const auto lengths = Lengths();
    ASSERT_EQ(ons.size(), 64u);
    int offBlockStart = 0, laterBlock = 0;
    for (size_t i = 0; i < ons.size(); ++i) {
        const int64_t step = static_cast<int64_t>(i) * 6000;
        EXPECT_GE(ons[i].sample, step);
        EXPECT_LT(ons[i].sample, step + 3000);
        if (ons[i].sample % 512 != 0) ++offBlockStart;
        if (ons[i].sample / 512 > step / 512) ++laterBlock;
        EXPECT_NEAR(static_cast<double>(lengths[i]), 5400.0, 1.0);  // the gate counts from the note-on
    }
    EXPECT_GT(offBlockStart, 55);
    EXPECT_GT(laterBlock, 40);
}

TEST_F(EngineFixture, RandomGateSpreadsTheLengthAroundTheGate) {
    ArpSeed(9);
    Param(kParamRandGate, 100);  // 'Randomize gate/step': +-50 % of a step
    Param(kParamSteps, 2);
    StepParam(row::kKeySelect, 1, kK2);
    Key(60);
    Key(64);
    Run(6000 * 100);
    int64_t lo = 1 << 30, hi = 0;
    for (int64_t len : Lengths()) {
        ASSERT_GT(len, 0);
        lo = std::min(lo, len);
        hi = std::max(hi, len);
    }
    EXPECT_GE(lo, 2400 - 1);
    EXPECT_LT(lo, 3500);
    EXPECT_GT(hi, 7000);
    EXPECT_LE(hi, 8400 + 1);
}

struct ChanceCase {
    const char* name;
    int chance;
    int minNotes, maxNotes;  // of 64 steps
};

const ChanceCase kChanceCases[] = {
    {"never", 0, 0, 1},
    {"half", 50, 16, 48},
    {"always", 100, 64, 64},
};

class ChanceTest : public EngineFixture, public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(ChanceTest, StepsPlayByTheirChance) {
    const ChanceCase& c = GetParam();
    ArpSeed(17);
    Param(kParamGateLaneMode, 2);  // row 4 is "Chance_"
    for (int s = 0; s < 16; ++s) StepParam(row::kGate, s, c.chance);
    Key(60);
    Run(6000 * 64);
    const int n = static_cast<int>(Ons().size());
    EXPECT_GE(n, c.minNotes);
    EXPECT_LE(n, c.maxNotes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChanceTest, ::testing::ValuesIn(kChanceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The chance of a rest decides whether it rests: a rest that loses its
// chance plays as "Nrm", and the step before it keeps its own length.
TEST_F(EngineFixture, ARestThatLosesItsChancePlays) {
    struct Case {
        const char* name;
        int restChance;
        size_t notes;
        int64_t firstLength;
    };
    const Case cases[] = {{"rest_kept", 100, 2, 11400}, {"rest_lost", 0, 4, 5400}};
    for (const Case& c : cases) {
        SetUp();
        out.clear();
        now = 0;
        collected = host.midi.size();
        ArpSeed(1);
        Param(kParamGateLaneMode, 2);
        Param(kParamSteps, 2);
        StepParam(row::kStepType, 1, 2);  // "Rst"
        StepParam(row::kGate, 0, 100);
        StepParam(row::kGate, 1, c.restChance);
        Key(60);
        Run(24000);
        EXPECT_EQ(Ons().size(), c.notes) << c.name;
        EXPECT_EQ(Lengths()[0], c.firstLength) << c.name;
    }
}

// ---- Step types and keys ---------------------------------------------------

TEST_F(EngineFixture, ScaleStepRowMovesNotesAlongTheForcedScale) {
    Param(kParamScaleKey, 2);  // "fixed, C"
    Param(kParamScale, 2);     // "Major"
    Param(kParamSteps, 3);
    StepParam(row::kScaleStep, 1, 2);
    StepParam(row::kScaleStep, 2, -3);
    Key(64);
    Run(18000);
    const auto ons = Ons();
    ASSERT_EQ(ons.size(), 3u);
    EXPECT_EQ(ons[0].m.data1, 64);
    EXPECT_EQ(ons[1].m.data1, 67);  // two degrees up: E F G
    EXPECT_EQ(ons[2].m.data1, 59);  // three down: D C B
}

TEST_F(EngineFixture, OneStepPatternHoldsTheChordWhileKeysAreDown) {
    Param(kParamSteps, 1);  // run mode 3: one chord a step
    Param(kRowKeySelect, kK1 | kK2);
    Key(60);
    Key(67);
    Run(48000);
    EXPECT_EQ(Ons().size(), 2u);
    for (int64_t len : Lengths()) EXPECT_EQ(len, -1);  // still sounding
    Key(60, 0);
    Key(67, 0);
    Run(48000);
    EXPECT_EQ(Ons().size(), 2u);
    for (int64_t len : Lengths()) EXPECT_GE(len, 48000);
}

TEST_F(EngineFixture, StepTypeOffPlaysNothingAndNoKeysPlayNothing) {
    Param(kParamSteps, 2);
    StepParam(row::kStepType, 1, 0);
    Run(24000);  // no keys
    EXPECT_TRUE(out.empty());
    Key(60);
    Run(24000);
    EXPECT_EQ(Ons().size(), 2u);  // steps 0 of two cycles
}

}  // namespace
}  // namespace cindral
