/*
 * Tests how ArpEngine reads, writes, formats and parses its parameters by index. It covers where
 * each index stores its value (bank, program, step, run-time, chain, variation or the process-wide
 * settings record), how writes are clamped or refused, the normalised host form, bit-set and
 * drum-cell step encodings, step look-ahead across chain slots, and value texts, labels and text
 * parsing. The ParamAccess fixture builds one engine against a FakeHost, resets the global
 * settings before and after each test, and wraps the engine's buffer-filling text calls so they
 * return std::string. Most tests plant raw bytes through Prog and Step, then check what the public
 * calls report or write back. Snapshot serialises the engine's storage so a test can prove that a
 * refused write changed nothing. The parameterised suites run value texts, text round trips and a
 * full bounds sweep over several modes and chain states.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/ChordNames.h"
#include "engine/GlobalSettings.h"
#include "engine/NoteNames.h"
#include "engine/Random.h"
#include "engine/SkinNames.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

// Each test gets a fresh engine in mode 1 with eight chains, no chain or variation selected, and a
// 16-step program 0; the text helpers pass 64-byte buffers and copy the result out.
class ParamAccess : public ::testing::Test {
protected:
    // Declared before e, so it is built first and destroyed last; the engine is given its address
    // and never outlives it.
    test::FakeHost host;
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);

    // gSettings is process-wide, so it is reset here and in TearDown to keep one test's octave
    // numbering or GUI scale from leaking into the next.
    void SetUp() override {
        gSettings = GlobalSettings_t{};
        SetMode(1);
        // Eight chains give the current-chain parameter a real range; -1 in both selection bytes
        // is the "no chain" and "no variation" state that the Labels test shows as "---".
        e->mBank.b[bank::kNumChains] = 8;
        e->mBank.b[bank::kCurChain] = -1;
        e->mBank.b[bank::kChainVariation] = -1;
        // Program 0 plays 16 steps; the look-ahead tests rely on this when they ask about step 15
        // and beyond.
        e->mPrograms[0].b[prog::kSteps] = 16;
    }
    // Resetting here also covers tests that stop early on a failed ASSERT before their own
    // cleanup.
    void TearDown() override { gSettings = GlobalSettings_t{}; }

    // Indexes map to different rows and options per mode, so tests call this before touching
    // mode-specific parameters.
    void SetMode(int m) { test::SetModeOnly(*e, m); }
    // Returns a reference so tests can both plant and read the raw program byte at offset; program
    // defaults to 0.
    int8_t& Prog(int offset, int program = 0) { return e->mPrograms[program].b[offset]; }
    // Splits a step parameter index into its row and step and returns a reference into that
    // program's step table, so tests can plant bit sets and drum bytes directly.
    int8_t& Step(int index, int program = 0) { return e->mSteps[program].rows[StepRowOf(index)][StepOf(index)]; }
    // Reads the step byte as unsigned so masks with the top bit set, such as 0x80, compare equal
    // to unsigned literals without sign extension.
    uint8_t StepU(int index, int program = 0) { return static_cast<uint8_t>(Step(index, program)); }

    // v is counted from the parameter's min; the CurrentValueTexts test shows that -1 prints the
    // value currently stored.
    std::string Format(int index, int v, bool unit = false) {
        char b[64];
        e->FormatParamValue(index, b, sizeof b, v, unit);
        return b;
    }
    std::string Bits(int index, int v, bool listAll) {
        char b[64];
        e->FormatBitmaskValue(index, b, sizeof b, v, listAll);
        return b;
    }
    std::string Display(int index) {
        char b[64];
        e->GetParamDisplay(index, b, sizeof b);
        return b;
    }
    // listAll chooses between every member of a bit set and only the first member with a '*' mark.
    std::string ValueText(int index, bool listAll) {
        char b[64];
        e->GetParamValueText(index, b, sizeof b, listAll);
        return b;
    }
    std::string Label(int index) {
        char b[64];
        e->GetParamLabel(index, b, sizeof b);
        return b;
    }
    std::string Name(int index) {
        char b[64];
        e->GetParamName(index, b, sizeof b);
        return b;
    }
    // Value text of x (counted from zero, not from min).
    std::string FormatX(int index, int x, bool unit = false) {
        // For example, Swing has min -50, so FormatX(kParamSwing, 10) formats v = 60, which
        // BitSetTexts shows printing as "+10".
        return Format(index, x - e->GetParamInfo(index).min, unit);
    }
};

// ---- Names ----------------------------------------------------------------

TEST(NoteNames, FollowTheOctaveNumbering) {
    // note is the MIDI note and k the octave numbering. For note 60, k = 0, 1 and 2 give C3, C4
    // and C5. A k outside 0..2 falls back to the k = 0 names, and notes outside 0..127, INT_MIN
    // included, give "n/a".
    struct Case {
        int note, k;
        const char* expected;
    } cases[] = {
        {60, 0, "C3"},  {60, 1, "C4"},  {60, 2, "C5"},   {0, 0, "C-2"},   {127, 0, "G8"},      {0, 1, "C-1"},
        {127, 1, "G9"}, {0, 2, "C0"},   {127, 2, "G10"}, {61, 0, "C#3"},  {11, 0, "B-2"},      {68, 2, "G#5"},
        {60, 3, "C3"},  {60, -1, "C3"}, {-1, 0, "n/a"},  {128, 0, "n/a"}, {INT_MIN, 1, "n/a"},
    };
    for (const Case& c : cases) EXPECT_STREQ(NoteName(c.note, c.k), c.expected) << c.note << " k=" << c.k;

    // The one-argument NoteName follows gSettings. OctaveNumbering reports setting 3 as 0, and the
    // default-argument name matches the explicit one for every setting.
    for (int k : {0, 1, 2, 3}) {
        gSettings.octave_numbering = k;
        EXPECT_EQ(OctaveNumbering(), k == 3 ? 0 : k);
        EXPECT_STREQ(NoteName(60), NoteName(60, k));
    }
    // A plain TEST has no fixture TearDown, so the global record is reset by hand.
    gSettings = GlobalSettings_t{};
}

TEST(NoteNames, PitchChordAndKeyNames) {
    // Pitch classes run 0..11 from C; 12 and -1 give "n/a" and do not index past the table.
    EXPECT_STREQ(PitchName(0), "C");
    EXPECT_STREQ(PitchName(6), "F#");
    EXPECT_STREQ(PitchName(11), "B");
    EXPECT_STREQ(PitchName(12), "n/a");
    EXPECT_STREQ(PitchName(-1), "n/a");

    // Chord types are named for 0..31 only; 32 and -1 fall outside.
    EXPECT_STREQ(ChordTypeName(0), "4");
    EXPECT_STREQ(ChordTypeName(3), "Maj");
    EXPECT_STREQ(ChordTypeName(26), "m add(b5)");
    EXPECT_STREQ(ChordTypeName(31), "m11");
    EXPECT_STREQ(ChordTypeName(32), "n/a");
    EXPECT_STREQ(ChordTypeName(-1), "n/a");

    // Minor before major for each pitch class from C.
    for (int pc = 0; pc < 12; ++pc) {
        // Key names interleave: index 2*pc is the minor key of pitch class pc and 2*pc+1 the major
        // one, so 24 entries cover the twelve classes and index 24 is past the end.
        EXPECT_EQ(std::string(KeyName(2 * pc)), std::string(PitchName(pc)) + " m");
        EXPECT_EQ(std::string(KeyName(2 * pc + 1)), std::string(PitchName(pc)) + " Maj");
    }
    EXPECT_STREQ(KeyName(24), "n/a");
    EXPECT_STREQ(KeyName(-1), "n/a");
}

// Skin name provider for the tests: three names for 0..2 and nullptr for any other index, which
// exercises the engine's "n/a" path.
const char* TestSkins(int n) {
    static const char* names[] = {"Dark", "Light", "Night"};
    return (n >= 0 && n < 3) ? names[n] : nullptr;
}

TEST_F(ParamAccess, SkinNamesComeFromTheRegisteredSource) {
    EXPECT_EQ(Format(kParamGuiSkin, 0), "n/a");  // no editor yet
    // Once a source is registered, names come from it; indexes it answers with nullptr, 3 and 300,
    // still give "n/a". Unregistering with nullptr brings back "n/a" for every value.
    SetSkinNameSource(&TestSkins);
    EXPECT_EQ(Format(kParamGuiSkin, 1), "Light");
    EXPECT_EQ(Format(kParamGuiSkin, 2), "Night");
    EXPECT_EQ(Format(kParamGuiSkin, 3), "n/a");
    EXPECT_EQ(Format(kParamGuiSkin, 300), "n/a");
    SetSkinNameSource(nullptr);
    EXPECT_EQ(Format(kParamGuiSkin, 1), "n/a");
}

TEST_F(ParamAccess, ParamNames) {
    // Step-row names number the steps from 1 with two digits, so row offset 63 is "_64".
    EXPECT_EQ(Name(kParamNumPrograms), "Num. programs");
    EXPECT_EQ(Name(kRowVelocity), "Velocity_01");
    EXPECT_EQ(Name(kRowVelocity + 63), "Velocity_64");
    // Indexes without a parameter get a reserved name with the index padded to three characters,
    // sign included: 25 gives "025", -3 gives "-03", and 1100 is printed in full.
    EXPECT_EQ(Name(25), "- reserved - (025)");
    EXPECT_EQ(Name(1100), "- reserved - (1100)");
    EXPECT_EQ(Name(-3), "- reserved - (-03)");
    // An 8-byte buffer holds seven characters plus the terminator, so the name is cut to "Velocit"
    // and nothing is written past the buffer.
    char small[8];
    e->GetParamName(kRowVelocity + 63, small, sizeof small);
    EXPECT_STREQ(small, "Velocit");
    // The same index names different rows per mode; in mode 3 this one is drum lane 2, step 10.
    SetMode(3);
    EXPECT_EQ(Name(192 + 64 + 9), "DrumLane2_10");
}

// ---- Storage ----------------------------------------------------------------

TEST_F(ParamAccess, NumProgramsTakesMaxForAnyValueOutOfRange) {
    // Stored values run 0..120 and show as stored plus 8, so 0..120 displays as 8..128. Any
    // out-of-range write, 200 or -5, stores the maximum 120 instead of clamping to the nearer end,
    // and is reported as a change.
    EXPECT_TRUE(e->SetParam(kParamNumPrograms, 0, 200, false));
    EXPECT_EQ(e->GetParam(kParamNumPrograms, 0, false), 120);
    EXPECT_EQ(Display(kParamNumPrograms), "128");
    e->SetParam(kParamNumPrograms, 0, 10, false);
    EXPECT_EQ(Display(kParamNumPrograms), "18");
    EXPECT_TRUE(e->SetParam(kParamNumPrograms, 0, -5, false));
    EXPECT_EQ(e->GetParam(kParamNumPrograms, 0, false), 120);
}

TEST_F(ParamAccess, VersionBytesAreNeverWritten) {
    // Both version bytes are preset to 22 so that a write of the stored value is covered too;
    // SetParam refuses indexes 0 and 39 whether or not the value would change.
    e->mBank.b[bank::kVersion] = 22;
    Prog(0) = 22;
    for (int index : {0, 39})
        for (int v : {0, 5, 22, 127}) EXPECT_FALSE(e->SetParam(index, 0, v, false));
    // The normalised path is refused as well, and both reads still return the planted version.
    EXPECT_FALSE(e->SetParamNormalized(kParamPatchVerProg, 0.5f));
    EXPECT_EQ(e->mBank.b[bank::kVersion], 22);
    EXPECT_EQ(Prog(0), 22);
    EXPECT_EQ(e->GetParam(kParamPatchVerProg, 0, false), 22);
    EXPECT_EQ(e->GetParam(kParamPatchVer, 0, false), 22);
}

// Everything a set could reach by mistake.
std::vector<uint8_t> Snapshot(const ArpEngine& e) {
    // Concatenates the raw bytes of the bank, run-time, chains, programs and steps, plus the last
    // pressure byte. Two snapshots compare equal only if no byte in those places changed.
    std::vector<uint8_t> s;
    auto add = [&s](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        s.insert(s.end(), b, b + n);
    };
    add(&e.mBank, sizeof e.mBank);
    add(e.mRuntime, sizeof e.mRuntime);
    add(e.mChains, sizeof e.mChains);
    add(e.mPrograms, sizeof e.mPrograms);
    add(e.mSteps, sizeof e.mSteps);
    s.push_back(e.mLastPressure);
    return s;
}

// Each case names an index that has no storage in the given mode; the names note which run-time or
// program offset an unguarded write would hit.
TEST_F(ParamAccess, IndexesWithoutStorageStoreNothing) {
    struct Case {
        const char* name;
        int mode;
        int index;
    } cases[] = {
        {"drum mode 85 (run-time offset 45)", 3, 85},
        {"drum lane 1 spare 105 (run-time offset 40)", 3, 105},
        {"guitar 92 (program offset 0)", 4, 92},
        {"chuck strum none", 4, kParamGuitarChuckValue},
        {"arp 89", 1, 89},
        {"arp 93", 1, 93},
        {"mode 1 lane index 120", 1, 120},
        {"gap 25", 1, 25},
        {"gap 172", 1, 172},
        {"gap 600", 1, 600},
        {"host controller 576", 1, kParamCtrlModWheel},
        {"host program change 581", 1, kParamCtrlProgramChange},
        {"reserved setting 950", 1, kParamSettingsReserved},
        {"page selected 958", 1, kParamPageSelected},
        {"past the end 1100", 1, 1100},
        {"negative", 1, -1},
    };
    // A chain and variation are selected so chain-routed writes would have somewhere to land. The
    // run-time block is filled with 0x11 so a stray write of any of the test values shows in the
    // snapshot.
    e->mChain = 0;
    e->mVariation = 0;
    std::memset(e->mRuntime, 0x11, sizeof e->mRuntime);
    Prog(0) = 22;
    // For every case, raw and member-form writes of four values and one normalised write must all
    // be refused and leave the snapshot unchanged, and a read must return 0.
    for (const Case& c : cases) {
        SetMode(c.mode);
        const auto before = Snapshot(*e);
        for (int v : {-1, 1, 7, 100}) {
            EXPECT_FALSE(e->SetParam(c.index, 0, v, false)) << c.name;
            EXPECT_FALSE(e->SetParam(c.index, 0, v, true)) << c.name;
        }
        // The result is not checked here; the snapshot comparison after it catches any write the
        // normalised path makes.
        e->SetParamNormalized(c.index, 1.0f);
        EXPECT_EQ(Snapshot(*e), before) << c.name;
        EXPECT_EQ(e->GetParam(c.index, 0, false), 0) << c.name;
    }
}

// Chain 16 and -7 lie outside the bank's chains, and a variation without a chain counts as no
// chain. In all four states, chain-routed writes are refused and reads return the parameter's
// default.
TEST_F(ParamAccess, ChainParamsNeedAnActiveChain) {
    struct Case {
        const char* name;
        int8_t chain, variation;
    } noChain[] = {
        {"none", -1, -1},
        {"variation without chain", -1, 1},
        {"chain 16", 16, -1},
        {"chain -7", -7, 0},
    };
    for (const Case& c : noChain) {
        e->mChain = c.chain;
        e->mVariation = c.variation;
        // Taken after the chain fields are set, so only writes through SetParam can make the
        // comparison fail.
        const auto before = Snapshot(*e);
        for (int index :
             {kParamSendPatchNum, kParamSendBankNum, kParamSendVolume, kParamNextChain, kParamChainProg1,
              kParamChainProg1 + 4, kParamChainProgLast, kParamCondInput1, kParamCondValueHi1, kParamCondValueHi2}) {
            EXPECT_FALSE(e->SetParam(index, 0, 3, false)) << c.name << " " << index;
            EXPECT_EQ(e->GetParam(index, 0, false), e->GetParamInfo(index).def) << c.name << " " << index;
        }
        EXPECT_FALSE(e->SetParam(kParamChainVariation, 0, 1, false)) << c.name;
        EXPECT_EQ(Snapshot(*e), before) << c.name;
        // Set after the snapshot check, so the next pass's snapshot already includes it. Clearing
        // the chain variation to -1 must succeed and report the change even with no chain.
        e->mBank.b[bank::kChainVariation] = 0;
        EXPECT_TRUE(e->SetParam(kParamChainVariation, 0, -1, false)) << c.name;  // clearing needs no chain
        EXPECT_EQ(e->mBank.b[bank::kChainVariation], -1);
    }
    // A chain without a variation keeps the conditions out of reach.
    e->mChain = 2;
    // With chain 2 and variation 3, the condition input reads -1 and refuses writes, while the
    // chain variation itself can still be set to 1.
    e->mVariation = 3;
    EXPECT_FALSE(e->SetParam(kParamCondInput1, 0, 2, false));
    EXPECT_EQ(e->GetParam(kParamCondInput1, 0, false), -1);
    EXPECT_TRUE(e->SetParam(kParamChainVariation, 0, 1, false));
}

// The send parameters always write bytes 0..2 of the chain block. The next-chain and slot
// parameters write the same offsets in variation 1's block when a variation is active, and in the
// chain block otherwise.
TEST_F(ParamAccess, ChainParamsRouteToTheActiveVariation) {
    struct Case {
        int index;
        int value;
        bool toVariation;
        int byte;
    } cases[] = {
        {kParamSendPatchNum, 9, false, 0},    {kParamSendBankNum, 10, false, 1}, {kParamSendVolume, 11, false, 2},
        {kParamNextChain, 5, true, 3},        {kParamChainProg1, 7, true, 4},    {kParamChainProg1 + 3, 12, true, 7},
        {kParamChainProgLast, 127, true, 11},
    };
    // InitEngine and SetUp run again on each pass, so bytes written by the first pass do not break
    // the zeros the other block is checked against.
    for (int variation : {-1, 1}) {
        e->InitEngine();
        SetUp();
        e->mChain = 2;
        e->mVariation = static_cast<int8_t>(variation);
        for (const Case& c : cases) {
            ASSERT_TRUE(e->SetParam(c.index, 0, c.value, false)) << c.index;
            const Chain_t& ch = e->mChains[2];
            // Example: kParamChainProg1 + 3 with variation 1 lands in byte 7 of ch.vars[1], while
            // byte 7 of the chain block must stay 0.
            const bool inVar = variation >= 0 && c.toVariation;
            // Both blocks begin with the four parameters and the eight slots.
            const auto* chainBlock = reinterpret_cast<const int8_t*>(&ch);
            const auto* varBlock = reinterpret_cast<const int8_t*>(&ch.vars[1]);
            const int8_t* block = inVar ? varBlock : chainBlock;
            EXPECT_EQ(block[c.byte], c.value) << c.index << " variation " << variation;
            const int8_t* other = inVar ? chainBlock : varBlock;
            EXPECT_EQ(other[c.byte], 0) << c.index << " variation " << variation;
            EXPECT_EQ(e->GetParam(c.index, 0, false), c.value);
        }
    }
    e->mVariation = 1;
    // With variation 1 active, -1 is accepted as a condition value, and the second condition's
    // input is stored at cond[5].
    EXPECT_TRUE(e->SetParam(kParamCondValueMid1, 0, -1, false));  // "no param" condition value
    EXPECT_TRUE(e->SetParam(kParamCondInput2, 0, 7, false));
    EXPECT_EQ(e->mChains[2].vars[1].cond[5], 7);
    EXPECT_EQ(e->GetParam(kParamCondInput2, 0, false), 7);
}

TEST_F(ParamAccess, ProgramsOutsideTheBankAreRefused) {
    // Valid programs are 0..127. For -1, 128 and 1000, program and step writes are refused, no
    // byte changes, and a read returns Gate's default of 90.
    for (int program : {-1, 128, 1000}) {
        const auto before = Snapshot(*e);
        EXPECT_FALSE(e->SetParam(kParamGate, program, 50, false));
        EXPECT_FALSE(e->SetParam(kRowVelocity, program, 50, false));
        EXPECT_EQ(e->GetParam(kParamGate, program, false), 90);  // the default
        EXPECT_EQ(Snapshot(*e), before);
    }
    // Program 127 is the last valid one: its Gate byte at offset 2 is written while program 0's
    // stays 0.
    EXPECT_TRUE(e->SetParam(kParamGate, 127, 50, false));
    EXPECT_EQ(Prog(2, 127), 50);
    EXPECT_EQ(Prog(2, 0), 0);
}

TEST_F(ParamAccess, ValuesAreClampedAndChangesReported) {
    // An out-of-range write clamps to the nearer end and reports a change, while writing the value
    // already stored returns false. INT_MIN clamps to -50 without overflow.
    EXPECT_TRUE(e->SetParam(kParamSwing, 0, 80, false));  // 'Swing' -50..50
    EXPECT_EQ(e->GetParam(kParamSwing, 0, false), 50);
    EXPECT_FALSE(e->SetParam(kParamSwing, 0, 50, false));
    EXPECT_TRUE(e->SetParam(kParamSwing, 0, INT_MIN, false));
    EXPECT_EQ(e->GetParam(kParamSwing, 0, false), -50);
    // Run-time bytes.
    EXPECT_TRUE(e->SetParam(kParamPatternShift, 0, -20, false));
    EXPECT_EQ(e->mRuntime[1], -8);
    EXPECT_TRUE(e->SetParam(kParamPageLock, 0, 1, false));
    EXPECT_EQ(e->mRuntime[0], 1);
}

TEST_F(ParamAccess, SettingsLiveInTheProcessRecord) {
    // Settings writes return true even when the value is unchanged, unlike program bytes. They
    // still clamp: 9 stores the largest numbering, 2.
    EXPECT_TRUE(e->SetParam(kParamOctNumbering, 0, 1, false));
    EXPECT_EQ(gSettings.octave_numbering, 1);
    EXPECT_TRUE(e->SetParam(kParamOctNumbering, 0, 1, false));  // always reported
    EXPECT_TRUE(e->SetParam(kParamOctNumbering, 0, 9, false));
    EXPECT_EQ(gSettings.octave_numbering, 2);
    EXPECT_TRUE(e->SetParam(kParamGuiScalePercent, 0, 150, false));
    EXPECT_EQ(gSettings.gui_scale_percent, 150);
    EXPECT_EQ(e->GetParam(kParamGuiScalePercent, 0, false), 150);
    EXPECT_EQ(Display(kParamGuiScalePercent), "150");
    EXPECT_EQ(e->GetParam(kParamOctNumbering, 0, false), 2);
    // Fixed key text follows the global numbering: with numbering 1, note 60 reads "C4" instead of
    // "C3".
    gSettings.octave_numbering = 1;
    EXPECT_EQ(FormatX(kParamFixedKey, 60), "C4");  // 'Fixed key'
}

TEST_F(ParamAccess, NormalisedEnds) {
    // min and max are the member-form values (last argument true) that GetParam reports at the
    // normalised ends.
    struct Case {
        int index;
        int min, max;
    } cases[] = {
        {kParamGate, 1, 125},           {kParamSwing, -50, 50},     {kParamMidiOutChannel, 0, 15},
        {kParamClockOffset, -128, 127}, {kRowVelocity + 3, 0, 127}, {kRowGateStep, -47, 80},
    };
    for (const Case& c : cases) {
        // Any input at or above 1, infinity included, gives the maximum.
        for (float x : {1.0f, 2.0f, std::numeric_limits<float>::infinity()}) {
            e->SetParamNormalized(c.index, x);
            EXPECT_EQ(e->GetParam(c.index, 0, true), c.max) << c.index << " x=" << x;
        }
        EXPECT_FLOAT_EQ(e->GetParamNormalized(c.index), 1.0f) << c.index;
        // 0, negative inputs, -infinity and NaN all give the minimum, and the normalised read then
        // reports 0.
        for (float x :
             {0.0f, -0.5f, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
            // Starting from 1.0 makes each low write a real change, so an ignored write would
            // leave the maximum and fail the check.
            e->SetParamNormalized(c.index, 1.0f);
            e->SetParamNormalized(c.index, x);
            EXPECT_EQ(e->GetParam(c.index, 0, true), c.min) << c.index << " x=" << x;
        }
        EXPECT_FLOAT_EQ(e->GetParamNormalized(c.index), 0.0f) << c.index;
        // Every value survives the host's round trip.
        for (int v = c.min; v <= c.max; ++v) {
            // For each value v: read its normalised form x, move the parameter to the opposite
            // end, write x back, and expect v again, so rounding never lands on a neighbour.
            // Moving to max when v is min keeps the write-back a real change.
            e->SetParam(c.index, 0, v, false);
            const float x = e->GetParamNormalized(c.index);
            e->SetParam(c.index, 0, c.min == v ? c.max : c.min, false);
            e->SetParamNormalized(c.index, x);
            ASSERT_EQ(e->GetParam(c.index, 0, true), v) << c.index;
        }
    }
}

TEST_F(ParamAccess, NormalisedFormOfDegenerateRanges) {
    e->mBank.b[bank::kNumChains] = 1;  // 'Current chain' -1..0
    e->mBank.b[bank::kCurChain] = 0;
    EXPECT_EQ(e->GetParamNormalized(kParamCurrentChain), 0.0f);
    // A stored byte outside the range never gives the host more than 1.
    Prog(2) = 127;  // 'Gate' 1..125
    EXPECT_EQ(e->GetParamNormalized(kParamGate), 1.0f);
    Prog(2) = -100;
    // A stored byte below the range gives 0, never a negative value.
    EXPECT_EQ(e->GetParamNormalized(kParamGate), 0.0f);
    // Normalised writes of bit sets store one member.
    e->SetParamNormalized(kRowKeySelect, 0.5f);  // -1 + floor(7 * 0.5) = 2, "k2"
    // Member 2 (k2) is bit 3, because key select members start at -1 for bit 0; a single bit is
    // stored, not a mask of several.
    EXPECT_EQ(StepU(kRowKeySelect), 1u << 3);
}

// ---- Bit sets and drum cells ------------------------------------------------

TEST_F(ParamAccess, OneStringMembersAndMasks) {
    // Mode 4 with one-string polyphony on makes this row a bit set.
    SetMode(4);
    Prog(prog::guitar::kOneStringPoly) = 1;
    ASSERT_EQ(e->GetParamInfo(kRowGuitarOneString).kind, kKindBits);
    // Member form reads the highest set bit: bits 2..7 are members 1..6, bit 1 is -1, bit 0 is -2,
    // and an empty mask reads 0. So 0x03 reads -1, 0x81 reads 6 and 0x44 reads 5, while raw form
    // returns the byte as unsigned.
    struct Read {
        uint8_t mask;
        int member;
    } reads[] = {
        {0x00, 0}, {0x01, -2}, {0x02, -1}, {0x03, -1}, {0x04, 1}, {0x08, 2}, {0x80, 6}, {0x81, 6}, {0x44, 5},
    };
    for (const Read& r : reads) {
        Step(kRowGuitarOneString + 5) = static_cast<int8_t>(r.mask);
        EXPECT_EQ(e->GetParam(kRowGuitarOneString + 5, 0, true), r.member) << int(r.mask);
        EXPECT_EQ(e->GetParam(kRowGuitarOneString + 5, 0, false), r.mask) << int(r.mask);  // unsigned
    }
    // A member write replaces the whole byte with that member's bit, clearing the 0x55 planted
    // before each case. Member 0 empties the byte, and 9 and -5 clamp to 6 and -2.
    struct Write {
        int member;
        uint8_t mask;
    } writes[] = {
        {0, 0x00}, {6, 0x80}, {-2, 0x01}, {-1, 0x02}, {1, 0x04}, {9, 0x80}, {-5, 0x01},
    };
    for (const Write& w : writes) {
        Step(kRowGuitarOneString + 5) = 0x55;
        e->SetParam(kRowGuitarOneString + 5, 0, w.member, true);
        EXPECT_EQ(StepU(kRowGuitarOneString + 5), w.mask) << w.member;
    }
    // Raw masks are stored unchanged, the top bit included.
    EXPECT_TRUE(e->SetParam(kRowGuitarOneString, 0, 0xC1, false));
    EXPECT_EQ(e->GetParam(kRowGuitarOneString, 0, false), 0xC1);
}

TEST_F(ParamAccess, ArpBitSetsReadTheHighestMember) {
    // Octave members are the bit index minus 3 (0x08 is 0, bit 6 is +3), and key select members
    // the bit index minus 1. An empty mask reads the lowest member, -3 or -1. With two bits set
    // the higher member wins, so 0x14 reads 3.
    struct Case {
        int index;
        uint8_t mask;
        int member;
    } cases[] = {
        {kRowOctave, 0x00, -3},   {kRowOctave, 0x08, 0},    {kRowOctave, 0x41, 3},    {kRowKeySelect, 0x00, -1},
        {kRowKeySelect, 0x04, 1}, {kRowKeySelect, 0x14, 3}, {kRowKeySelect, 0x80, 6},
    };
    for (const Case& c : cases) {
        Step(c.index) = static_cast<int8_t>(c.mask);
        EXPECT_EQ(e->GetParam(c.index, 0, true), c.member) << c.index << " " << int(c.mask);
    }
    // Member writes store one bit: octave 0 is 0x08 and key select -1 is 0x01.
    EXPECT_TRUE(e->SetParam(kRowOctave, 0, 0, true));
    EXPECT_EQ(StepU(kRowOctave), 0x08u);
    EXPECT_TRUE(e->SetParam(kRowKeySelect, 0, -1, true));
    EXPECT_EQ(StepU(kRowKeySelect), 0x01u);
}

TEST_F(ParamAccess, KeySelectClickWithoutPolyphonyKeepsOneMember) {
    // With key select polyphony off, a click replaces the member instead of adding to it.
    Prog(prog::kPolyKeySel) = 0;
    Step(kRowKeySelect) = 0x04;  // k1
    // Clicking k3 on k1 leaves bit 4 alone; clicking the same member again does not empty the
    // step.
    e->ToggleStepValue(kRowKeySelect, 3);
    EXPECT_EQ(StepU(kRowKeySelect), 0x10u);
    e->ToggleStepValue(kRowKeySelect, 3);
    EXPECT_EQ(StepU(kRowKeySelect), 0x10u);
    // Seeded so the 200 clicks repeat on every run; whatever members they pick, exactly one bit
    // must stay set.
    ArpSeed(7);
    for (int i = 0; i < 200; ++i) {
        e->ToggleStepValue(kRowKeySelect, ArpRand() % 7 - 1);
        ASSERT_EQ(std::popcount(StepU(kRowKeySelect)), 1) << i;
    }
}

TEST_F(ParamAccess, KeySelectClickWithPolyphonyToggles) {
    // With polyphony on, a click toggles one member in or out: k3 joins k1 to give 0x14, then
    // clicking k1 removes it.
    Prog(prog::kPolyKeySel) = 1;
    Step(kRowKeySelect) = 0x04;
    e->ToggleStepValue(kRowKeySelect, 3);
    EXPECT_EQ(StepU(kRowKeySelect), 0x14u);
    e->ToggleStepValue(kRowKeySelect, 1);
    EXPECT_EQ(StepU(kRowKeySelect), 0x10u);
    e->ToggleStepValue(kRowKeySelect, 3);  // the last member stays
    EXPECT_EQ(StepU(kRowKeySelect), 0x10u);
    e->ToggleStepValue(kRowKeySelect, 9);  // no such member
    // -2 is below key select's first member, -1, and changes nothing either.
    e->ToggleStepValue(kRowKeySelect, -2);
    EXPECT_EQ(StepU(kRowKeySelect), 0x10u);
    // The octave row follows its own option.
    Prog(prog::kPolyOctave) = 0;
    Step(kRowOctave) = 0x08;
    e->ToggleStepValue(kRowOctave, 3);
    EXPECT_EQ(StepU(kRowOctave), 0x40u);
}

TEST_F(ParamAccess, ClicksOnOtherKinds) {
    // Plain step values clamp on a click: 200 stores 127.
    e->ToggleStepValue(kRowVelocity, 200);
    EXPECT_EQ(Step(kRowVelocity), 127);
    // One-string clicks: 0 clears the step at once, s6 is the top bit.
    SetMode(4);
    // With one-string polyphony on, s6 adds the top bit to 0x04, and -2 then adds bit 0.
    Prog(prog::guitar::kOneStringPoly) = 1;
    Step(kRowGuitarOneString) = 0x04;
    e->ToggleStepValue(kRowGuitarOneString, 6);
    EXPECT_EQ(StepU(kRowGuitarOneString), 0x84u);
    e->ToggleStepValue(kRowGuitarOneString, -2);
    EXPECT_EQ(StepU(kRowGuitarOneString), 0x85u);
    // Clicking 0 empties the byte, whatever members were set.
    e->ToggleStepValue(kRowGuitarOneString, 0);
    EXPECT_EQ(StepU(kRowGuitarOneString), 0x00u);
    // Drum cells are not clicked through here.
    SetMode(3);
    // The drum byte is unchanged after the click, so drum cells change only through SetParam.
    Step(kRowDrumLane1) = 0x2B;
    e->ToggleStepValue(kRowDrumLane1, 5);
    EXPECT_EQ(StepU(kRowDrumLane1), 0x2Bu);
}

TEST_F(ParamAccess, DrumCellsKeepTheirVelocityCode) {
    SetMode(3);
    Step(kRowDrumLane1 + 1) = 0x2B;  // code 5, cell 3 ("n3")
    // The raw read returns only the cell from the low three bits, and the value text is "n3".
    EXPECT_EQ(e->GetParam(kRowDrumLane1 + 1, 0, false), 3);
    EXPECT_EQ(ValueText(kRowDrumLane1 + 1, false), "n3");
    // Writing 6 replaces the low three bits and keeps code 5 in the upper bits, so 0x2B becomes
    // 0x2E and the velocity stays 20.
    EXPECT_TRUE(e->SetParam(kRowDrumLane1 + 1, 0, 6, false));
    EXPECT_EQ(StepU(kRowDrumLane1 + 1), 0x2Eu);
    EXPECT_EQ(e->GetDrumCellVelocity(kRowDrumLane1 + 1, 0), 20);
    EXPECT_TRUE(e->SetParam(kRowDrumLane1 + 1, 0, 99, false));  // clamped to 7 ("Rnd")
    EXPECT_EQ(StepU(kRowDrumLane1 + 1), 0x2Fu);

    // Velocity comes from the upper five bits, whatever the low bits hold: codes 1, 5 and 30 give
    // 4, 20 and 120, the top code gives 127, and code 0 gives 0.
    struct Case {
        uint8_t byte;
        int velocity;
    } cases[] = {
        {0xFF, 127}, {0x2B, 20}, {0x07, 0}, {0xF8, 127}, {0xF0, 120}, {0x08, 4},
    };
    for (const Case& c : cases) {
        // Uses the last step of lane 5 in program 5, covering the highest step offset and a
        // program other than 0.
        Step(LaneCode(5) + 63, 5) = static_cast<int8_t>(c.byte);
        EXPECT_EQ(e->GetDrumCellVelocity(LaneCode(5) + 63, 5), c.velocity) << int(c.byte);
    }
    // An out-of-range program (128), a drum parameter that is not a cell, and a non-drum row all
    // give velocity 0.
    EXPECT_EQ(e->GetDrumCellVelocity(kRowDrumLane1, 128), 0);
    EXPECT_EQ(e->GetDrumCellVelocity(kParamDrumChance, 0), 0);
    SetMode(1);
    Step(kRowScaleStep) = static_cast<int8_t>(0xFF);
    EXPECT_EQ(e->GetDrumCellVelocity(kRowScaleStep, 0), 0);  // not a drum row
}

TEST_F(ParamAccess, PolyphonicStepRows) {
    // Only the octave and key select rows in modes 1 and 2, and the one-string row in mode 4,
    // follow their polyphony option. The scale row, the other guitar rows, drum lanes and plain
    // parameters never count as polyphonic.
    struct Case {
        const char* name;
        int mode;
        int polyOct, polyKey, polyString;
        int index;
        bool poly;
    } cases[] = {
        {"octave, option off", 1, 0, 1, 0, kRowOctave, false},
        {"octave, option on", 1, 1, 0, 0, kRowOctave + 63, true},
        {"key select, option on", 2, 0, 1, 0, kRowKeySelect + 5, true},
        {"key select, option off", 2, 1, 0, 0, kRowKeySelect, false},
        {"scale row", 1, 1, 1, 1, kRowScaleStep, false},
        {"one string on", 4, 0, 0, 1, kRowGuitarOneString + 2, true},
        {"one string off", 4, 1, 1, 0, kRowGuitarOneString, false},
        {"guitar row 1", 4, 1, 1, 1, kRowGuitarStringsHit, false},
        {"drums", 3, 1, 1, 1, LaneCode(1), false},
        {"not a step", 1, 1, 1, 1, kParamPolyOctave, false},
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        Prog(prog::kPolyOctave) = static_cast<int8_t>(c.polyOct);
        Prog(prog::kPolyKeySel) = static_cast<int8_t>(c.polyKey);
        if (c.mode == 4) Prog(prog::guitar::kOneStringPoly) = static_cast<int8_t>(c.polyString);
        EXPECT_EQ(e->IsPolyStepParam(c.index), c.poly) << c.name;
    }
}

// ---- Look-ahead -------------------------------------------------------------

TEST_F(ParamAccess, StepAheadInsideAndPastTheProgram) {
    // Step s of programs 0, 4 and 9 holds p*10 + s%10, so a returned value names both its program
    // and its step: 92 is program 9, step 2.
    for (int p : {0, 4, 9})
        for (int s = 0; s < 64; ++s) Step(kRowVelocity + s, p) = static_cast<int8_t>(p * 10 + s % 10);
    Prog(prog::kSteps, 0) = 16;
    // Look-ahead returns the value of the step after the one given. Step 3 reads step 4, -1 reads
    // step 0, and 15, the last of 16 steps, wraps to step 0 when there is no chain.
    EXPECT_EQ(e->GetStepParamAhead(kRowVelocity, 3), 4);
    EXPECT_EQ(e->GetStepParamAhead(kRowVelocity, -1), 0);
    EXPECT_EQ(e->GetStepParamAhead(kRowVelocity, 15), 0);  // no chain: step 0

    // Chain 1 with slot 1 playing: slot 0 holds program 4, slot 3 holds program 9, and the
    // remaining slots are empty or damaged.
    e->mChain = 1;
    e->mChainSlot = 1;
    Chain_t& ch = e->mChains[1];
    std::memset(ch.slots, -1, sizeof ch.slots);
    ch.slots[0] = 4;
    ch.slots[3] = 9;
    ch.slots[2] = -100;  // a damaged slot counts as empty
    e->mVariation = kNone;
    // Past the end, the next non-empty slot after the playing one supplies the early steps: 15
    // reads program 9 step 0 (90), and 17 reads step 2 (92) because 18 is two past 16. A step
    // count of 0 or the damaged 100 ends the row at step 63, so 63 rolls over into the next slot.
    struct Case {
        const char* name;
        int steps, step, expected;
    } cases[] = {
        {"inside", 16, 10, 1},
        {"next slot, its step 0", 16, 15, 90},
        {"next slot, its step 2", 16, 17, 92},
        {"steps 0 wraps into the row", 0, 63, 90},
        {"steps damaged", 100, 63, 90},
    };
    for (const Case& c : cases) {
        Prog(prog::kSteps, 0) = static_cast<int8_t>(c.steps);
        EXPECT_EQ(e->GetStepParamAhead(kRowVelocity, c.step), c.expected) << c.name;
    }
    Prog(prog::kSteps, 0) = 16;
    ch.slots[3] = -1;
    // With slot 3 emptied, the search wraps round to slot 0 and program 4.
    EXPECT_EQ(e->GetStepParamAhead(kRowVelocity, 15), 40) << "wraps to slot 0";
    ch.slots[0] = -1;
    ch.slots[1] = 9;
    // The playing slot 1 is checked only after every other slot.
    EXPECT_EQ(e->GetStepParamAhead(kRowVelocity, 15), 90) << "the playing slot last";
    ch.slots[1] = -1;
    // With every slot empty, the look-ahead stays in the current program and reads its step 0.
    EXPECT_EQ(e->GetStepParamAhead(kRowVelocity, 15), 0) << "no slot: step 0 here";
    // With no slot playing there is no chain look-ahead even though slot 3 is filled. Indexes that
    // are not the start of a step row, or not steps at all, give 0.
    e->mChainSlot = -1;
    ch.slots[3] = 9;
    EXPECT_EQ(e->GetStepParamAhead(kRowVelocity, 15), 0) << "no slot playing";
    EXPECT_EQ(e->GetStepParamAhead(kRowVelocity + 1, 3), 0) << "not a row start";
    EXPECT_EQ(e->GetStepParamAhead(100, 3), 0);
}

// Past the program's end the look-ahead reads the slot list that plays next:
// a playing variation's own slots replace the chain's.
TEST_F(ParamAccess, StepAheadReadsThePlayingVariationsSlots) {
    // Step 0 of programs 0, 4 and 9 holds p*10 + 1, so 41 means program 4 and 91 means program 9.
    for (int p : {0, 4, 9}) Step(kRowVelocity, p) = static_cast<int8_t>(p * 10 + 1);
    e->mChain = 1;
    e->mChainSlot = 1;
    Chain_t& ch = e->mChains[1];
    std::memset(ch.slots, -1, sizeof ch.slots);
    ch.slots[3] = 4;
    std::memset(ch.vars[0].slots, -1, sizeof ch.vars[0].slots);
    struct Case {
        const char* name;
        int variation, variationSlot3, expected;
    } cases[] = {
        {"default variation: the chain's slot 3, program 4", kNone, 9, 41},
        {"variation 0: its slot 3, program 9", 0, 9, 91},
        {"variation 0 without programs: step 0 here", 0, kNone, 1},
    };
    // With kNone, the chain's slot list is used. Variation 0 uses its own list, and when its slot
    // 3 is empty too, step 0 of the current program (1) is read, not the chain's slot 3.
    for (const Case& c : cases) {
        e->mVariation = static_cast<int8_t>(c.variation);
        ch.vars[0].slots[3] = static_cast<int8_t>(c.variationSlot3);
        EXPECT_EQ(e->GetStepParamAhead(kRowVelocity, 15), c.expected) << c.name;
    }
}

// ---- Value texts ------------------------------------------------------------

struct TextState {
    // Defaults give mode 1, gate lane mode 0, chuck mode 0, octave numbering 0 and no selected
    // variation.
    int mode = 1;
    int gateLane = 0;
    int chuckMode = 0;
    int condInput = -2;  // -2: no active variation
    int octNumbering = 0;
};

struct TextCase {
    const char* name;
    TextState state;
    int index;
    int x;  // the value itself, not counted from min
    bool withUnit;
    const char* expected;
};

// Runs each TextCase on the fixture, so every case starts from SetUp's state.
class ValueTexts : public ParamAccess, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ValueTexts, Format) {
    const TextCase& c = GetParam();
    SetMode(c.state.mode);
    // State goes into the bytes the formatter reads: gate lane mode and chuck mode decide how the
    // gate and chuck parameters read, and condInput becomes the input of both conditions of chain
    // 0, variation 0.
    Prog(prog::kGateLaneMode) = static_cast<int8_t>(c.state.gateLane);
    e->mBank.b[bank::guitar::kChuckMode] = static_cast<int8_t>(c.state.chuckMode);
    gSettings.octave_numbering = c.state.octNumbering;
    if (c.state.condInput >= -1) {
        e->mChain = 0;
        e->mVariation = 0;
        e->mChains[0].vars[0].cond[0] = static_cast<int8_t>(c.state.condInput);
        e->mChains[0].vars[0].cond[5] = static_cast<int8_t>(c.state.condInput);
    }
    EXPECT_EQ(FormatX(c.index, c.x, c.withUnit), c.expected);
}

// Positional initialisers follow TextState's field order: kGate1 is mode 1 with gate lane 1,
// kChuckOct is mode 4 with chuck mode 2, and kOct1 sets octave numbering 1 while leaving condInput
// at -2.
constexpr TextState kArp{}, kGate1{1, 1}, kGate2{1, 2}, kDrum{3}, kFixed{2}, kGtr{4};
constexpr TextState kChuckOct{4, 0, 2}, kChuckVelo{4, 0, 3}, kOct1{1, 0, 0, -2, 1};
// The kCond states differ only in the condition input; 77 is a damaged input byte.
constexpr TextState kCondNote{1, 0, 0, 1}, kCondChord{1, 0, 0, 3}, kCondKey{1, 0, 0, 4}, kCondKeyIn{1, 0, 0, 0},
    kCondNone{1, 0, 0, -1}, kCondDamaged{1, 0, 0, 77};

// The gate factor texts fit 2 to the power x/16, with two decimals below 10 and one from 10: 16
// gives 2.00, 80 gives 32.0, 53 gives 9.93 and 54 gives 10.4. Velo amp reads 1.00 at 64, and the
// cases show 65 as 1.02 and 127 as 2.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueTexts,
    ::testing::Values(TextCase{"gate factor 2", kArp, kRowGateStep, 16, false, "2.00"},
                      TextCase{"gate factor 32", kArp, kRowGateStep, 80, false, "32.0"},
                      TextCase{"gate factor smallest", kArp, kRowGateStep, -47, false, "0.13"},
                      TextCase{"gate factor below 10", kArp, kRowGateStep, 53, false, "9.93"},
                      TextCase{"gate factor from 10", kArp, kRowGateStep, 54, false, "10.4"},
                      TextCase{"gate step 0 is empty", kArp, kRowGateStep, 0, false, "-"},
                      TextCase{"gate lane 1", kGate1, kRowGateStep + 4, 16, false, "16"},
                      TextCase{"chance automatic", kGate2, kRowGateStep, 100, false, "A"},
                      TextCase{"chance automatic, unit", kGate2, kRowGateStep, 100, true, "A %"},
                      TextCase{"chance 50", kGate2, kRowGateStep, 50, true, "50 %"},
                      TextCase{"velo amp 1", kDrum, kParamDrumVeloAmp, 64, false, "1.00"},
                      TextCase{"velo amp above 64", kDrum, kParamDrumVeloAmp, 65, false, "1.02"},
                      TextCase{"velo amp 2", kDrum, kParamDrumVeloAmp, 127, false, "2.00"},
                      TextCase{"velo amp 0", kGtr, kParamGuitarVeloAmp, 0, false, "0.00"},
                      TextCase{"chuck velocity low", kChuckVelo, kParamGuitarChuckValue, 63, false, "<= 63"},
                      TextCase{"chuck velocity high", kChuckVelo, kParamGuitarChuckValue, 64, true, ">= 64"},
                      TextCase{"chuck octave with unit", kChuckOct, kParamGuitarChuckValue, 2, true, "+2 oct."},
                      TextCase{"chuck octave below", kChuckOct, kParamGuitarChuckValue, -3, true, "-3 oct."},
                      TextCase{"slot empty", kArp, kParamChainProg1, -1, false, "-"},
                      TextCase{"slot program 1", kArp, kParamChainProg1, 0, false, "1"},
                      TextCase{"slot program 128", kArp, kParamChainProgLast, 127, false, "128"},
                      TextCase{"no chain", kArp, kParamCurrentChain, -1, false, "---"},
                      TextCase{"chain 4", kArp, kParamCurrentChain, 3, false, "4"},
                      TextCase{"current program", kArp, kParamCurrentProgram, 0, false, "1"},
                      TextCase{"host program change", kArp, kParamCtrlProgramChange, 127, false, "128"},
                      TextCase{"num programs", kArp, kParamNumPrograms, 0, false, "8"},
                      TextCase{"midi in any", kArp, kParamMidiInChannel, -1, false, "any"},
                      TextCase{"midi in 1", kArp, kParamMidiInChannel, 0, false, "1"},
                      TextCase{"midi out channel", kArp, kParamMidiOutChannel, 15, false, "16"},
                      TextCase{"swing plus", kArp, kParamSwing, 10, true, "+10 %"},
                      TextCase{"swing minus", kArp, kParamSwing, -10, true, "-10 %"},
                      TextCase{"swing 0", kArp, kParamSwing, 0, true, "0 %"},
                      TextCase{"swing without unit", kArp, kParamSwing, 10, false, "+10"},
                      TextCase{"clock offset", kArp, kParamClockOffset, 5, true, "+5 ms"},
                      TextCase{"master octave list", kArp, kParamTranspOct, 1, false, "+1"},
                      TextCase{"step type", kArp, kRowStepType + 7, 1, false, "Nrm"},
                      TextCase{"scale step plus", kArp, kRowScaleStep, 3, false, "+3"},
                      TextCase{"scale step minus", kArp, kRowScaleStep, -3, false, "-3"},
                      TextCase{"velocity step", kArp, kRowVelocity, 96, false, "96"},
                      TextCase{"velocity step 0", kArp, kRowVelocity, 0, false, "-"},
                      TextCase{"fixed key", kArp, kParamFixedKey, 57, false, "A2"},
                      TextCase{"fixed key, octave numbering 1", kOct1, kParamFixedKey, 60, false, "C4"},
                      TextCase{"input range low", kArp, kParamInputRangeLow, 0, false, "C-2"},
                      TextCase{"input range high", kArp, kParamInputRangeHigh, 127, false, "G8"},
                      TextCase{"drum note none", kDrum, kParamDrumNote1, 0, false, "-"},
                      TextCase{"drum note key", kDrum, kParamDrumNote1 + 1, 3, false, "k3"},
                      TextCase{"drum note lowest", kDrum, kParamDrumNote1 + 2, 6, false, "C-2"},
                      TextCase{"drum note 60", kDrum, kParamDrumNote1 + 2, 66, false, "C3"},
                      TextCase{"drum cell", kDrum, kRowKeySelect, 6, false, "Tie"},
                      TextCase{"fixed input key none", kFixed, kParamFixedInputKey1, 0, false, "---"},
                      TextCase{"fixed input key", kFixed, kParamFixedInputKeyLast, 61, false, "C3"},
                      TextCase{"palm mute note", kGtr, kParamGuitarPalmNote, 61, false, "C3"},
                      TextCase{"one string", kGtr, kRowScaleStep, 1, false, "s1"},
                      TextCase{"strings hit", kGtr, kRowOctave, 5, false, "6"},
                      TextCase{"strum speed", kGtr, kRowKeySelect, 2, false, "+2"},
                      TextCase{"guitar step type", kGtr, kRowGuitarStepType, -3, false, "cDn"},
                      TextCase{"condition input", kArp, kParamCondInput1, 2, false, "root note"},
                      TextCase{"condition operator", kArp, kParamCondOperator2, 1, false, "^!=  (not equal)"},
                      TextCase{"input note none", kCondNote, kParamCondValueLo1, -1, false, "---"},
                      TextCase{"input note C", kCondNote, kParamCondValueMid1, 0, false, "C"},
                      TextCase{"input note B", kCondNote, kParamCondValueHi2, 11, false, "B"},
                      TextCase{"chord type first", kCondChord, kParamCondValueHi1, 0, false, "4"},
                      TextCase{"chord type last", kCondChord, kParamCondValueHi1, 31, false, "m11"},
                      TextCase{"chord type past the names", kCondChord, kParamCondValueHi1, 40, false, "n/a"},
                      TextCase{"simple chord first", kCondKey, kParamCondValueLo1, 0, false, "C m"},
                      TextCase{"simple chord last", kCondKey, kParamCondValueLo1, 23, false, "B Maj"},
                      TextCase{"simple chord past the names", kCondKey, kParamCondValueLo1, 24, false, "n/a"},
                      TextCase{"input key", kCondKeyIn, kParamCondValueLo2, 60, false, "C3"},
                      TextCase{"input key past the notes", kCondKeyIn, kParamCondValueLo2, 128, false, "n/a"},
                      TextCase{"no condition input", kCondNone, kParamCondValueHi1, -1, false, "---"},
                      TextCase{"damaged condition input", kCondDamaged, kParamCondValueHi1, -1, false, "---"},
                      TextCase{"gui scale", kArp, kParamGuiScale, -3, false, "system"},
                      TextCase{"octave numbering list", kArp, kParamOctNumbering, 1, false, "C-1 .. G9 (Roland)"},
                      TextCase{"scale percent", kArp, kParamGuiScalePercent, 125, false, "125"},
                      TextCase{"note past the notes", kArp, kParamFixedKey, 128, false, "n/a"},
                      TextCase{"list below its first entry", kArp, kParamMidiOutChannel, -2, false, "n/a"},
                      TextCase{"chain below -1", kArp, kParamCurrentChain, -5, false, "---"},
                      TextCase{"list past 32 entries", kArp, kParamSync, 40, false, "40"}),
    [](const ::testing::TestParamInfo<TextCase>& i) {
        // gtest test names allow only letters, digits and underscores, so every other character of
        // the case name becomes '_'.
        std::string n = i.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Reuses one real ParamInfo_t and overwrites only its list field to reach each special formatter
// directly. This includes values outside a formatter's range and list codes that give "n/a" or an
// empty string.
TEST_F(ParamAccess, SpecialFormatters) {
    ParamInfo_t info = e->GetParamInfo(kParamNumPrograms);
    char b[64];
    struct Case {
        int list;
        int v;
        const char* expected;
    } cases[] = {
        {-90, 112, "120"}, {-1, 60, "C3"},   {-2, 5, "k5"},   {-2, -1, "n/a"},  {-2, 134, "n/a"},
        {-3, 0, "---"},    {-4, -7, "n/a"},  {-11, 0, "---"}, {-11, 13, "n/a"}, {-21, -4, "---"},
        {-22, 1, "C m"},   {-99, -1, "n/a"}, {-7, 3, ""},     {-50, 0, ""},
    };
    for (const Case& c : cases) {
        info.list = static_cast<int16_t>(c.list);
        e->FormatSpecialValue(info, b, sizeof b, c.v);
        EXPECT_STREQ(b, c.expected) << c.list << " " << c.v;
    }
}

TEST_F(ParamAccess, CurrentValueTexts) {
    Step(kRowVelocity + 2) = 96;
    EXPECT_EQ(Format(kRowVelocity + 2, -1), "96");
    EXPECT_EQ(ValueText(kRowVelocity + 2, true), "96");
    EXPECT_EQ(Display(kParamSwing), "0 %");
    // Swing lives at program offset 8; planting 10 there changes the display from "0 %" to "+10
    // %".
    Prog(8) = 10;
    EXPECT_EQ(Display(kParamSwing), "+10 %");
    // A stored byte below a list's first entry.
    e->mBank.b[bank::kOutChannel] = -3;
    EXPECT_EQ(Display(kParamMidiOutChannel), "n/a");
    // Drum rows show only through their value text.
    SetMode(3);
    // Low three bits of 7 is the "Rnd" cell.
    Step(LaneCode(4)) = 0x0F;
    EXPECT_EQ(Display(LaneCode(4)), "");
    EXPECT_EQ(ValueText(LaneCode(4), true), "Rnd");
    // Amplification.
    e->mBank.b[bank::drum::kVeloAmp] = 65;
    EXPECT_EQ(Display(kParamDrumVeloAmp), "1.02");
    EXPECT_EQ(ValueText(kParamDrumVeloAmp, false), "1.02");
}

TEST_F(ParamAccess, BitSetTexts) {
    // With listAll true, every member is printed lowest first and comma-separated; with false,
    // only the lowest member is printed, with '*' when there are more. Plain parameters format the
    // mask as a value counted from min, without unit.
    struct Case {
        const char* name;
        int mode;
        int index;
        int mask;
        bool listAll;
        const char* expected;
    } cases[] = {
        {"key select two, all", 1, kRowKeySelect, 0x14, true, "k1,k3"},
        {"key select two, first", 1, kRowKeySelect, 0x14, false, "k1*"},
        {"key select three, first", 1, kRowKeySelect, 0x15, false, "Fix*"},
        {"key select all", 1, kRowKeySelect, 0x7F, true, "Fix,Rt,k1,k2,k3,k4,k5"},
        {"key select empty", 1, kRowKeySelect, 0, true, ""},
        {"octave neutral", 1, kRowOctave, 0x08, false, "-"},
        {"octave neutral, all", 1, kRowOctave, 0x08, true, "0"},
        {"octave ends", 1, kRowOctave, 0x41, true, "-3,+3"},
        {"octave ends, first", 1, kRowOctave, 0x41, false, "-3*"},
        {"octave from the top bit", 1, kRowOctave, 0x80, true, "+4"},
        {"one string empty", 4, kRowGuitarOneString, 0x00, false, "-"},
        {"one string empty, all", 4, kRowGuitarOneString, 0x00, true, "-"},
        {"one string below", 4, kRowGuitarOneString, 0x03, true, "5th,Rt"},
        {"one string strings", 4, kRowGuitarOneString, 0x84, true, "s1,s6"},
        {"one string top", 4, kRowGuitarOneString, 0x80, false, "s6"},
        {"plain value", 1, kParamSwing, 60, true, "+10"},
        {"plain value has no unit", 1, kParamGate, 9, false, "10"},
    };
    // The neutral octave alone prints "-" in short form but "0" in the full list, and the top bit
    // 0x80 is +4. One-string rows need mode 4 with polyphony on, which is set for every case, and
    // an empty mask prints "-" in both forms.
    for (const Case& c : cases) {
        SetMode(c.mode);
        Prog(prog::guitar::kOneStringPoly) = 1;
        EXPECT_EQ(Bits(c.index, c.mask, c.listAll), c.expected) << c.name;
    }
}

TEST_F(ParamAccess, DisplayOfABitSetShowsItsFirstMember) {
    Step(kRowKeySelect) = 0x04;  // k1 alone; as a value it would print "k3"
    EXPECT_EQ(Display(kRowKeySelect), "k1");
    // Display uses the short bit-set form, so a second member adds the '*' mark; the label matches
    // the display, while the value text lists every member.
    Step(kRowKeySelect) = 0x14;
    EXPECT_EQ(Display(kRowKeySelect), "k1*");
    EXPECT_EQ(ValueText(kRowKeySelect, true), "k1,k3");
    EXPECT_EQ(Label(kRowKeySelect), "k1*");
    SetMode(4);
    Prog(prog::guitar::kOneStringPoly) = 1;
    // In mode 4 with one-string polyphony on, the top bit alone shows as s6 in both the display
    // and the current-value format.
    Step(kRowGuitarOneString) = static_cast<int8_t>(0x80);
    EXPECT_EQ(Display(kRowGuitarOneString), "s6");
    EXPECT_EQ(Format(kRowGuitarOneString, -1), "s6");  // the current value as a member
}

TEST_F(ParamAccess, Labels) {
    // Chain labels are 1-based. When the bank's selected chain differs from the playing mChain,
    // the label shows "playing > selected", so mChain 2 with selection 4 gives "3 > 5".
    e->mBank.b[bank::kNumChains] = 8;
    e->mChain = 2;
    e->mBank.b[bank::kCurChain] = 4;
    EXPECT_EQ(Label(kParamCurrentChain), "3 > 5");
    e->mBank.b[bank::kCurChain] = 2;
    EXPECT_EQ(Label(kParamCurrentChain), "3");
    e->mChain = -1;
    e->mBank.b[bank::kCurChain] = -1;
    EXPECT_EQ(Label(kParamCurrentChain), "---");
    // mChain 40 is outside the eight chains and labels as no chain; a selection still shows after
    // it.
    e->mChain = 40;  // damaged: no chain
    EXPECT_EQ(Label(kParamCurrentChain), "---");
    e->mBank.b[bank::kCurChain] = 0;
    EXPECT_EQ(Label(kParamCurrentChain), "--- > 1");

    e->mChain = 1;
    // Variation labels follow the same pattern: playing 0 with selection 2 gives "1 > 3".
    e->mVariation = 0;
    e->mBank.b[bank::kChainVariation] = 2;
    EXPECT_EQ(Label(kParamChainVariation), "1 > 3");
    e->mBank.b[bank::kChainVariation] = 0;
    EXPECT_EQ(Label(kParamChainVariation), "1");

    struct Op {
        int op;
        const char* label;
    } ops[] = {
        {0, "="}, {1, "!="}, {2, ">="}, {3, "<="}, {4, "[]"}, {5, "![]"},
    };
    e->mChains[1].vars[0].cond[5] = 5;  // condition 2 input: num. keys, all six operators
    // Labels use the short operator symbols, while the value text of the same operator is longer,
    // for example "^!=  (not equal)".
    for (const Op& o : ops) {
        e->mChains[1].vars[0].cond[6] = static_cast<int8_t>(o.op);
        EXPECT_EQ(Label(kParamCondOperator2), o.label) << o.op;
    }
    // Labels of plain parameters carry the unit, and an empty velocity step labels as "-".
    EXPECT_EQ(Label(kParamSwing), "0 %");
    e->mBank.b[bank::kNumChains] = 8;
    EXPECT_EQ(Label(kRowVelocity), "-");
}

// ---- Text to value ----------------------------------------------------------

TEST_F(ParamAccess, ValueFromText) {
    // found reports whether the text matched a value. A plain number is read as the value shown
    // with that number, so "2" for the current program is program index 1, and "0", which no
    // program shows, is not found. Units, trailing blanks, leading zeros and a trailing .0 are
    // accepted, while list entries, note names, bit-set members and drum cells are matched by
    // their text.
    struct Case {
        const char* name;
        int mode;
        int index;
        const char* text;
        int value;
        bool found;
    } cases[] = {
        {"swing with unit", 1, kParamSwing, "+10 %", 10, true},
        {"swing without unit", 1, kParamSwing, "+10", 10, true},
        {"swing trailing blanks", 1, kParamSwing, "-20   ", -20, true},
        // A number is the value shown as that number.
        {"swing number shown +10", 1, kParamSwing, "10", 10, true},
        {"program shown 2", 1, kParamCurrentProgram, "2", 1, true},
        {"program shown 2, as a decimal", 1, kParamCurrentProgram, "2.0", 1, true},
        {"program shown 2, with a zero", 1, kParamCurrentProgram, "02", 1, true},
        {"no program is shown 0", 1, kParamCurrentProgram, "0", 0, false},
        {"out channel shown 16", 1, kParamMidiOutChannel, "16.0", 15, true},
        {"garbage", 1, kParamSwing, "abc", 0, false},
        {"empty", 1, kParamSwing, "", 0, false},
        {"list entry", 1, kParamMidiInChannel, "any", -1, true},
        {"gate step empty", 1, kRowGateStep, "-", 0, true},
        {"gate factor", 1, kRowGateStep, "2.00", 16, true},
        {"note name", 1, kParamFixedKey, "C3", 60, true},
        {"member of a bit set", 1, kRowKeySelect, "k2", 2, true},
        {"num programs", 1, kParamNumPrograms, "128", 120, true},
        {"drum cell", 3, LaneCode(4), "Tie", 6, true},
        {"no storage", 1, 25, "0", 0, false},
        {"velo amp", 3, kParamDrumVeloAmp, "2.00", 127, true},
    };
    // found starts as the opposite of the expected result, so each case proves that the call wrote
    // it.
    for (const Case& c : cases) {
        SetMode(c.mode);
        bool found = !c.found;
        EXPECT_EQ(e->ParamValueFromText(c.index, c.text, &found), c.value) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
    SetMode(1);
    // The caller's text stays as it was.
    char host[] = "+10 %";
    EXPECT_EQ(e->ParamValueFromText(kParamSwing, host), 10);
    EXPECT_STREQ(host, "+10 %");
    // A 5000-digit number is beyond any int and must give 0 with found false, not a wrapped value;
    // a null text is handled the same way.
    const std::string huge(5000, '7');
    bool found = true;
    EXPECT_EQ(e->ParamValueFromText(kParamGate, huge.c_str(), &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(e->ParamValueFromText(kParamGate, nullptr, &found), 0);
    EXPECT_FALSE(found);
    // With gate lane mode 2, the automatic chance text reads back as 100; found is left to its
    // default argument.
    Prog(prog::kGateLaneMode) = 2;
    EXPECT_EQ(e->ParamValueFromText(kRowGateStep, "A %"), 100);
}

// Every value text of every index reads back as a value with the same text.
struct RoundTripState {
    // One engine state per run: mode, gate lane mode, one-string polyphony, chuck mode, semitone
    // range and the first condition's input. The second condition gets input 14 - condInput, so
    // the two conditions differ in each state.
    const char* name;
    int mode;
    int gateLane, oneStringPoly, chuckMode, semitoneRange, condInput;
};

class RoundTrip : public ParamAccess, public ::testing::WithParamInterface<RoundTripState> {};

TEST_P(RoundTrip, TextReadsBackToTheSameText) {
    const RoundTripState& s = GetParam();
    // Sixteen chains, four pages, chain 3 and variation 1 are the same for every state, so chain,
    // page and condition parameters have storage and ranges to format.
    SetMode(s.mode);
    Prog(prog::kGateLaneMode) = static_cast<int8_t>(s.gateLane);
    Prog(prog::guitar::kOneStringPoly) = static_cast<int8_t>(s.oneStringPoly);
    e->mBank.b[bank::guitar::kChuckMode] = static_cast<int8_t>(s.chuckMode);
    e->mBank.b[bank::kSemitoneRange] = static_cast<int8_t>(s.semitoneRange);
    e->mBank.b[bank::kNumChains] = 16;
    e->mPageCount = 4;
    e->mChain = 3;
    e->mVariation = 1;
    e->mChains[3].vars[1].cond[0] = static_cast<int8_t>(s.condInput);
    e->mChains[3].vars[1].cond[5] = static_cast<int8_t>(14 - s.condInput);
    // Three registered skins with a maximum of 2 give every skin value a name; both are reset at
    // the end.
    SetSkinNameSource(&TestSkins);
    SetSkinParamMax(2);

    int checked = 0;
    // Every index from -10 to 1100 with a non-empty info is checked for every value of its range,
    // counted from min, with and without unit. The parsed value need not equal the formatted one,
    // only format to the same text, because several values can share one text.
    for (int index = -10; index <= 1100; ++index) {
        const ParamInfo_t info = e->GetParamInfo(index);
        if (info.IsEmpty()) continue;
        for (int v = 0; v <= info.max - info.min; ++v) {
            for (bool unit : {false, true}) {
                const std::string text = Format(index, v, unit);
                bool found = false;
                const int32_t value = e->ParamValueFromText(index, text.c_str(), &found);
                // ASSERT stops at the first failing value, so one bad parameter does not flood the
                // output with thousands of failures.
                ASSERT_TRUE(found) << "index " << index << " v " << v << " text '" << text << "'";
                ASSERT_EQ(Format(index, value - info.min, unit), text) << "index " << index << " v " << v;
                ++checked;
            }
        }
    }
    // Fails if every info came back empty and nothing was checked.
    EXPECT_GT(checked, 0);
    SetSkinNameSource(nullptr);
    SetSkinParamMax(1);
}

// Covers each mode, every gate lane and chuck mode, one-string polyphony on and off, and several
// semitone ranges and condition inputs.
INSTANTIATE_TEST_SUITE_P(States, RoundTrip,
                         ::testing::Values(RoundTripState{"arp", 1, 0, 0, 0, 0, -1},
                                           RoundTripState{"arp_gate_lane_1", 1, 1, 0, 0, 1, 3},
                                           RoundTripState{"arp_chance", 1, 2, 0, 0, 2, 4},
                                           RoundTripState{"fixed_keys", 2, 0, 0, 0, 3, 0},
                                           RoundTripState{"drums", 3, 0, 0, 0, 0, 1},
                                           RoundTripState{"guitar_chuck_channel", 4, 0, 0, 1, 0, 5},
                                           RoundTripState{"guitar_chuck_octave", 4, 0, 1, 2, 0, 12},
                                           RoundTripState{"guitar_chuck_velocity", 4, 0, 1, 3, 0, 6}),
                         [](const ::testing::TestParamInfo<RoundTripState>& i) { return std::string(i.param.name); });

// ---- Robustness ---------------------------------------------------------------

// Every index against every raw byte in every storage place, in states with
// and without chain and variation, damaged selections included.
struct SweepState {
    // One sweep state: mode, chain, variation and program, written straight into the engine
    // fields.
    const char* name;
    int mode;
    int8_t chain, variation, program;
};

class Sweep : public ParamAccess, public ::testing::WithParamInterface<SweepState> {};

// True when a NUL lies within the first size bytes, meaning the text call left a terminated
// string.
bool Terminated(const char* b, size_t size) { return std::memchr(b, 0, size) != nullptr; }

TEST_P(Sweep, StaysInBounds) {
    const SweepState& s = GetParam();
    // The mode is written directly rather than through SetMode, so modes 0 and 200 reach the
    // engine unchanged.
    e->mMode = static_cast<uint8_t>(s.mode);
    e->mChain = s.chain;
    e->mVariation = s.variation;
    e->mProgram = s.program;
    const int32_t settings[] = {INT_MIN, -1, 2, INT_MAX};
    char b[64];
    // Each of the 256 fill bytes is written over every storage block, the page count and the chain
    // slot. The seven settings ints take INT_MIN, -1, 2 and INT_MAX in a rotation shifted by the
    // byte.
    for (int byte = 0; byte < 256; ++byte) {
        const int fill = byte;
        std::memset(&e->mBank, fill, sizeof e->mBank);
        std::memset(e->mRuntime, fill, sizeof e->mRuntime);
        std::memset(e->mChains, fill, sizeof e->mChains);
        std::memset(e->mPrograms, fill, sizeof e->mPrograms);
        std::memset(e->mSteps, fill, sizeof e->mSteps);
        e->mPageCount = static_cast<uint8_t>(fill);
        e->mChainSlot = static_cast<int8_t>(fill);
        for (int i = 0; i < 7; ++i) gSettings.Ints()[i] = settings[(byte + i) % 4];

        // For every index, each read and text call must stay in bounds, every normalised value
        // must lie in 0..1, and every text must be terminated.
        for (int index = -10; index <= 1100; ++index) {
            const int prog = ArpEngine::ProgramIndex(e->mProgram);
            (void)e->GetParamInfo(index);
            (void)e->GetParam(index, prog, true);
            (void)e->GetParam(index, prog, false);
            (void)e->GetParam(index, 200, false);
            // The range check uses >= and <=, so a NaN result fails it as well.
            const float n = e->GetParamNormalized(index);
            ASSERT_TRUE(n >= 0.0f && n <= 1.0f) << index;
            (void)e->IsPolyStepParam(index);
            (void)e->GetDrumCellVelocity(index, prog);
            e->GetParamName(index, b, sizeof b);
            ASSERT_TRUE(Terminated(b, sizeof b));
            e->GetParamValueText(index, b, sizeof b, byte & 1);
            ASSERT_TRUE(Terminated(b, sizeof b));
            e->GetParamDisplay(index, b, sizeof b);
            ASSERT_TRUE(Terminated(b, sizeof b));
            e->GetParamLabel(index, b, sizeof b);
            ASSERT_TRUE(Terminated(b, sizeof b));
            // v is near INT_MIN when byte % 5 is 0, near INT_MAX when it is 1, and byte - 2
            // otherwise, so formatting sees values that overflow when an offset is added.
            const int32_t v = (byte % 5 == 0) ? INT_MIN + byte : (byte % 5 == 1 ? INT_MAX - byte : byte - 2);
            e->FormatParamValue(index, b, sizeof b, v, true);
            ASSERT_TRUE(Terminated(b, sizeof b));
            e->FormatBitmaskValue(index, b, sizeof b, v, byte & 2);
            ASSERT_TRUE(Terminated(b, sizeof b));
            e->GetParamLabel(index, b, 3);  // short buffers truncate
            ASSERT_TRUE(Terminated(b, 3));
            // Null buffers with size 0 are passed to each text call as an edge case.
            e->GetParamName(index, nullptr, 0);
            e->GetParamLabel(index, nullptr, 0);
            e->GetParamValueText(index, nullptr, 0, true);
            e->FormatParamValue(index, nullptr, 0, v, true);
        }
        // Look-ahead runs over six lane rows at steps -2, 1, ... 64, reaching both ends of a row
        // and past them.
        for (int row = 0; row < 6; ++row)
            for (int step = -2; step <= 64; step += 3) (void)e->GetStepParamAhead(LaneCode(row), step);
        // Text parsing runs over every index only for fill bytes 0, 64, 128 and 192.
        if (byte % 64 == 0) {
            for (int index = -10; index <= 1100; ++index) (void)e->ParamValueFromText(index, "1", nullptr);
        }
        // Writes of every kind land only in their places (the sanitizer build
        // catches the rest).
        for (int index = -10; index <= 1100; index += 7) {
            // Every seventh index gets a raw or member-form write of byte - 128, a normalised
            // write of byte/200 (above 1 from byte 201), and a click on member -3..7.
            e->SetParam(index, e->mProgram, byte - 128, byte & 1);
            e->SetParamNormalized(index, static_cast<float>(byte) / 200.0f);
            e->ToggleStepValue(index, byte % 11 - 3);
        }
    }
}

// damaged_selection and damaged_mode put mode, chain, variation and program outside their ranges;
// the other states use valid ones.
INSTANTIATE_TEST_SUITE_P(
    States, Sweep,
    ::testing::Values(SweepState{"arp_no_chain", 1, -1, -1, 0}, SweepState{"fixed_keys_chain_variation", 2, 4, 2, 127},
                      SweepState{"drums_chain", 3, 15, -1, 5}, SweepState{"guitar_chain_variation", 4, 0, 0, 0},
                      SweepState{"damaged_selection", 0, 16, 3, -1}, SweepState{"damaged_mode", 200, -100, 100, 100}),
    [](const ::testing::TestParamInfo<SweepState>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace cindral
