/*
 * Checks the parameter descriptor table: for each index, GetParamInfo must give a name, range,
 * default, storage record and offset, value list and kind that depend on the engine's mode and
 * stored bytes. A case table builds an engine for each case, sets its mode, pokes one or two bytes
 * and compares every field of the descriptor. Sweep tests walk every index across 64 engine states
 * to check rules that hold for the whole table: defaults inside ranges, distinct storage offsets,
 * lists long enough, and no writes to the engine during a lookup. Value-list entries and group
 * names are checked last, including list and entry numbers outside the table, which give an empty
 * string.
 */
#include "engine/ParamInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "engine/ArpEngine.h"
#include "engine/Random.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

// One change to an engine's state before a descriptor is asked for.
struct Poke {
    // A default Poke has where == kNothing, which Apply skips, so the unused second slot of
    // Case::pokes changes nothing.
    enum Where { kNothing, kBank, kProg, kPages, kRawMode, kCond } where = kNothing;
    // Byte index into the bank, program or condition array; kPages, kRawMode and kNothing ignore
    // it.
    int at = 0;
    // Apply narrows this to int8_t or uint8_t, so values such as -5, 100 or 200 reach the engine
    // as raw stored bytes would.
    int value = 0;
};

// Holds the descriptor fields in the order ExpectInfo compares them; step is not part of it and is
// checked by the empty-descriptor and drum-lane tests instead.
struct Expect {
    const char* name;
    int min, max, def, store, offset, list, kind;
    const char* unit;
};

// Indexes with no row all give this: zero fields and empty strings, except kind 1. The
// empty-descriptor test expects kKindInt for the same indexes.
constexpr Expect kEmptyInfo{"", 0, 0, 0, 0, 0, 0, 1, ""};

// Chain 0, variation 0 is the active variation for kCond pokes.
void Apply(ArpEngine& e, const Poke& p) {
    // Each case writes exactly one engine field; a case's two pokes are applied in order, so a
    // later poke to the same byte would win.
    switch (p.where) {
        case Poke::kNothing: break;
        case Poke::kBank: e.mBank.b[p.at] = static_cast<int8_t>(p.value); break;
        // CurProgram is the engine's current program, so kProg pokes reach the program that
        // GetParamInfo reads for gate lane mode and OneString poly.
        case Poke::kProg: e.CurProgram().b[p.at] = static_cast<int8_t>(p.value); break;
        case Poke::kPages: e.mPageCount = static_cast<uint8_t>(p.value); break;
        case Poke::kRawMode: e.mMode = static_cast<uint8_t>(p.value); break;
        // Chain 0, variation 0 is made active before the write, so condition rows 680 and up read
        // the byte just written. In the cases, condition 1 uses cond[0] and condition 2 uses
        // cond[5].
        case Poke::kCond:
            e.mChain = 0;
            e.mVariation = 0;
            e.mChains[0].vars[0].cond[p.at] = static_cast<int8_t>(p.value);
            break;
    }
}

void SetMode(ArpEngine& e, int mode) { test::SetModeOnly(e, mode); }

// Uses EXPECT rather than ASSERT so one failing case reports every field that differs; the
// caller's SCOPED_TRACE names the case.
void ExpectInfo(const ParamInfo_t& p, const Expect& x) {
    EXPECT_STREQ(p.name, x.name);
    EXPECT_EQ(p.min, x.min);
    EXPECT_EQ(p.max, x.max);
    EXPECT_EQ(p.def, x.def);
    EXPECT_EQ(p.store, x.store);
    EXPECT_EQ(p.offset, x.offset);
    EXPECT_EQ(p.list, x.list);
    EXPECT_EQ(p.kind, x.kind);
    EXPECT_STREQ(p.unit, x.unit);
}

// gtest builds a new fixture for each TEST_F, so changes a test makes to e stay inside that test.
class ParamTableTest : public ::testing::Test {
protected:
    test::FakeHost host;
    // host is declared first, so it is constructed before this initializer passes its address to
    // MakeEngine.
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);
};

// ---- Descriptor rules: (mode, state, index) -> descriptor --------------------

struct Case {
    const char* what;
    // The mode is set before the pokes. Cases with mode 0 follow it with a kRawMode poke to store
    // modes (0, 9) that SetMode is not asked to produce.
    int mode;
    // Up to two pokes; a case written with {} or one poke leaves the rest as kNothing.
    Poke pokes[2];
    int index;
    Expect x;
};

// clang-format off
const Case kCases[] = {
    // Dynamic ranges, per engine.
    {"11 follows Num. chains 8", 1, {{Poke::kBank, bank::kNumChains, 8}}, 11,
     {"Current chain", -1, 7, -1, 2, 11, 21, 1, ""}},
    {"11 with Num. chains 1", 3, {{Poke::kBank, bank::kNumChains, 1}}, 11,
     {"Current chain", -1, 0, -1, 2, 11, 21, 1, ""}},
    {"11 with stored Num. chains 0 clamps to 1", 1, {{Poke::kBank, bank::kNumChains, 0}}, 11,
     {"Current chain", -1, 0, -1, 2, 11, 21, 1, ""}},
    {"11 with stored Num. chains 100 clamps to 16", 4, {{Poke::kBank, bank::kNumChains, 100}}, 11,
     {"Current chain", -1, 15, -1, 2, 11, 21, 1, ""}},
    {"11 with stored Num. chains -5 clamps to 1", 1, {{Poke::kBank, bank::kNumChains, -5}}, 11,
     {"Current chain", -1, 0, -1, 2, 11, 21, 1, ""}},
    {"61 is Page selected over 2 pages", 1, {{Poke::kPages, 0, 2}}, 61,
     {"Page selected", 0, 1, 0, 5, 30, 16, 1, ""}},
    {"61 over 4 pages", 3, {{Poke::kPages, 0, 4}}, 61,
     {"Page selected", 0, 3, 0, 5, 30, 16, 1, ""}},
    {"61 before pages are counted", 2, {{Poke::kPages, 0, 0}}, 61,
     {"Page selected", 0, 0, 0, 5, 30, 16, 1, ""}},
    {"61 with a page count past 4", 4, {{Poke::kPages, 0, 200}}, 61,
     {"Page selected", 0, 3, 0, 5, 30, 16, 1, ""}},

    // Chuck strum variants (mode 4, index 90 by bank byte 50).
    {"chuck none", 4, {{Poke::kBank, bank::guitar::kChuckMode, 0}}, 90,
     {"Chuck strum: none", 0, 0, 0, 2, 51, 58, 1, ""}},
    {"chuck channel", 4, {{Poke::kBank, bank::guitar::kChuckMode, 1}}, 90,
     {"Chuck strum: channel", 0, 16, 0, 2, 51, 21, 1, ""}},
    {"chuck octave", 4, {{Poke::kBank, bank::guitar::kChuckMode, 2}}, 90,
     {"Chuck strum: octave", -3, 3, 0, 2, 51, 0, 1, "oct."}},
    {"chuck velocity", 4, {{Poke::kBank, bank::guitar::kChuckMode, 3}}, 90,
     {"Chuck strum: velocity", 0, 127, 112, 2, 51, 0, 1, ""}},
    {"chuck AGML2 is empty", 4, {{Poke::kBank, bank::guitar::kChuckMode, 4}}, 90,
     {"Chuck strum: AGML2", 0, 0, 0, 2, 51, 58, 1, ""}},
    {"chuck mode 5 from a stored byte is none", 4, {{Poke::kBank, bank::guitar::kChuckMode, 5}}, 90,
     {"Chuck strum: none", 0, 0, 0, 2, 51, 58, 1, ""}},
    {"chuck mode -1 from a stored byte is none", 4, {{Poke::kBank, bank::guitar::kChuckMode, -1}}, 90,
     {"Chuck strum: none", 0, 0, 0, 2, 51, 58, 1, ""}},
    {"chuck mode itself", 4, {}, 89, {"Chuck strum mode", 0, 4, 0, 2, 50, 58, 1, ""}},
    {"90 outside mode 4 ignores the chuck byte", 2, {{Poke::kBank, bank::guitar::kChuckMode, 2}}, 90,
     {"Fixed input key 5", 0, 127, 58, 1, 27, -3, 1, ""}},
    {"90 in mode 3", 3, {{Poke::kBank, bank::guitar::kChuckMode, 2}}, 90, kEmptyInfo},

    // The mode picks the table for 39-171.
    {"84 in mode 1", 1, {}, 84, {"Clock offset, ms", -128, 127, 0, 2, 44, 0, 1, "ms"}},
    {"85 in mode 1 is empty", 1, {}, 85, kEmptyInfo},
    {"85 in mode 2 is the stored blank", 2, {}, 85, {"", 0, 0, 0, 0, 45, 0, 1, ""}},
    {"86 in mode 1 is empty", 1, {}, 86, kEmptyInfo},
    {"86 in mode 2", 2, {}, 86, {"Fixed input key 1", 0, 127, 49, 1, 23, -3, 1, ""}},
    {"86 in mode 3", 3, {}, 86, {"Drum lane (selected)", 0, 5, 0, 2, 46, 5, 1, ""}},
    {"86 in mode 4", 4, {}, 86, {"Gtr chord voicing", 0, 4, 1, 1, 23, 56, 1, ""}},
    {"87 in mode 2 is program byte 24", 2, {}, 87,
     {"Fixed input key 2", 0, 127, 51, 1, 24, -3, 1, ""}},
    {"87 in mode 3 is bank byte 47", 3, {}, 87, {"Velo amp: value", 0, 127, 64, 2, 47, 0, 5, ""}},
    {"87 in mode 4 is bank byte 48", 4, {}, 87, {"Palm mute: note", 0, 127, 0, 2, 48, -3, 1, ""}},
    {"91 in mode 2 is empty", 2, {}, 91, kEmptyInfo},
    {"91 in mode 3", 3, {}, 91, {"Drum lane solo", 0, 1, 0, 2, 49, 2, 1, ""}},
    {"91 in mode 4", 4, {}, 91, {"OneString poly", 0, 1, 0, 1, 34, 2, 1, ""}},
    {"92 in mode 4 is a blank", 4, {}, 92, {"", 0, 0, 0, 1, 0, 0, 1, ""}},
    {"99 in mode 4", 4, {}, 99, {"Velo amp: value", 0, 127, 64, 2, 46, 0, 5, ""}},
    {"99 in mode 3", 3, {}, 99, {"Drum1: Active", 0, 1, 1, 2, 50, 2, 1, ""}},
    {"100 in mode 4", 4, {}, 100, {"Velo amp: base velocity", 0, 127, 64, 2, 47, 0, 1, ""}},
    {"101 in mode 4 is empty", 4, {}, 101, kEmptyInfo},
    {"94 in mode 1 is empty", 1, {}, 94, kEmptyInfo},
    {"94 in mode 3", 3, {}, 94, {"Drum1: Note1", 0, 127, 42, 1, 31, -2, 1, ""}},
    {"lane 6 roll", 3, {}, 169, {"Drum6: Roll", -1, 3, -1, 2, 61, 49, 1, ""}},
    {"lane 4 note 3", 3, {}, 94 + 39 + 2, {"Drum4: Note3", 0, 127, 58, 1, 63, -2, 1, ""}},
    {"171 in mode 3 is a blank", 3, {}, 171, kEmptyInfo},
    {"171 in mode 4 is empty", 4, {}, 171, kEmptyInfo},
    {"unknown stored mode acts as mode 1", 0, {{Poke::kRawMode, 0, 9}}, 86, kEmptyInfo},
    {"mode 0 acts as mode 1", 0, {{Poke::kRawMode, 0, 0}}, 84,
     {"Clock offset, ms", -128, 127, 0, 2, 44, 0, 1, "ms"}},

    // Table 1 and table 2 rows that hosts see or storage hinges on.
    {"host typo kept", 1, {}, 15, {"Flt: Prog. chnage msg", 0, 2, 0, 2, 15, 7, 1, ""}},
    {"MIDI In Channel", 1, {}, 1, {"MIDI In Channel", -1, 15, -1, 2, 1, 1, 1, ""}},
    {"Num. programs", 1, {}, 7, {"Num. programs", 0, 120, 120, 2, 7, -90, 1, ""}},
    {"Next chain", 1, {}, 24, {"Next chain", -1, 18, -1, 4, 3, 31, 1, ""}},
    {"25 is empty", 1, {}, 25, kEmptyInfo},
    {"first slot", 1, {}, 31, {"ChainProg_01", -1, 127, -1, 4, 4, 17, 1, ""}},
    {"last slot", 4, {}, 38, {"ChainProg_08", -1, 127, -1, 4, 11, 17, 1, ""}},
    {"range pair low end is store 5", 1, {}, 45, {"Input range (low)", 0, 127, 0, 5, 22, -1, 1, ""}},
    {"range pair high end is store 2", 1, {}, 46,
     {"Input range (high)", 0, 127, 127, 2, 23, -1, 1, ""}},
    {"Page lock is run-time byte 0", 1, {}, 60, {"Page lock", 0, 1, 0, 0, 0, 2, 1, ""}},
    {"Pattern shift is run-time byte 1", 2, {}, 62, {"Pattern shift", -8, 8, 0, 0, 1, 0, 1, ""}},

    // Step rows.
    {"ScaleStep range 0", 1, {{Poke::kBank, bank::kSemitoneRange, 0}}, 192, {"ScaleStep_", -12, 12, 0, 1, 0, 0, 1, ""}},
    {"ScaleStep range 1", 1, {{Poke::kBank, bank::kSemitoneRange, 1}}, 200, {"ScaleStep_", 0, 12, 0, 1, 0, 0, 1, ""}},
    {"ScaleStep range 2", 2, {{Poke::kBank, bank::kSemitoneRange, 2}}, 255, {"ScaleStep_", -7, 7, 0, 1, 0, 0, 1, ""}},
    {"ScaleStep range 3", 2, {{Poke::kBank, bank::kSemitoneRange, 3}}, 192, {"ScaleStep_", 0, 7, 0, 1, 0, 0, 1, ""}},
    {"ScaleStep stored range 9", 1, {{Poke::kBank, bank::kSemitoneRange, 9}}, 192,
     {"ScaleStep_", -12, 12, 0, 1, 0, 0, 1, ""}},
    {"ScaleStep stored range -2", 1, {{Poke::kBank, bank::kSemitoneRange, -2}}, 192,
     {"ScaleStep_", -12, 12, 0, 1, 0, 0, 1, ""}},
    {"Octave row is a bit set", 1, {}, 256, {"Octave_", -3, 3, 0, 1, 0, 0, 2, ""}},
    {"KeySelect row", 2, {}, 383, {"KeySelect_", -1, 5, 1, 1, 0, 19, 2, ""}},
    {"StepType row", 1, {}, 384, {"StepType_", 0, 5, 1, 1, 0, 18, 1, ""}},
    {"gate lane mode 0", 1, {{Poke::kProg, prog::kGateLaneMode, 0}}, 448, {"GateStep_", -47, 80, 0, 1, 0, 0, 1, ""}},
    {"gate lane mode 1", 1, {{Poke::kProg, prog::kGateLaneMode, 1}}, 448, {"GateStep_", 0, 16, 0, 1, 0, 0, 1, ""}},
    {"gate lane mode 2", 1, {{Poke::kProg, prog::kGateLaneMode, 2}}, 511, {"Chance_", 0, 100, 100, 1, 0, 0, 1, "%"}},
    {"gate lane mode 2 in mode 2", 2, {{Poke::kProg, prog::kGateLaneMode, 2}}, 448,
     {"Chance_", 0, 100, 100, 1, 0, 0, 1, "%"}},
    {"stored gate lane mode 3", 1, {{Poke::kProg, prog::kGateLaneMode, 3}}, 448,
     {"GateStep_", -47, 80, 0, 1, 0, 0, 1, ""}},
    {"gate lane mode leaves row 5 alone", 1, {{Poke::kProg, prog::kGateLaneMode, 2}}, 512,
     {"Velocity_", 0, 127, 96, 1, 0, 0, 1, ""}},
    {"drum row 1", 3, {{Poke::kBank, bank::kSemitoneRange, 3}}, 192, {"DrumLane1_", 0, 7, 0, 1, 0, 48, 3, ""}},
    {"drum row 5 ignores gate lane mode", 3, {{Poke::kProg, prog::kGateLaneMode, 2}}, 448,
     {"DrumLane5_", 0, 7, 0, 1, 0, 48, 3, ""}},
    {"drum row 6", 3, {}, 575, {"DrumLane6_", 0, 7, 0, 1, 0, 48, 3, ""}},
    {"OneString single", 4, {{Poke::kProg, prog::guitar::kOneStringPoly, 0}}, 192, {"OneString_", -2, 6, 0, 1, 0, 57, 1, ""}},
    {"OneString poly", 4, {{Poke::kProg, prog::guitar::kOneStringPoly, 1}}, 255, {"OneString_", -2, 6, 0, 1, 0, 57, 2, ""}},
    {"OneString poly byte 2", 4, {{Poke::kProg, prog::guitar::kOneStringPoly, 2}}, 192,
     {"OneString_", -2, 6, 0, 1, 0, 57, 1, ""}},
    {"OneString poly leaves row 1 alone", 4, {{Poke::kProg, prog::guitar::kOneStringPoly, 1}}, 256,
     {"StringsHit_", -5, 5, 0, 1, 0, 55, 1, ""}},
    {"guitar step type", 4, {}, 384, {"StepType_", -3, 4, 0, 1, 0, 54, 1, ""}},
    {"guitar velocity spread ignores gate lane mode", 4, {{Poke::kProg, prog::kGateLaneMode, 2}}, 448,
     {"VeloSpread_", -5, 5, 0, 1, 0, 0, 1, ""}},

    // Host controllers and the gaps around them.
    {"172 is empty", 1, {}, 172, kEmptyInfo},
    {"191 is empty", 3, {}, 191, kEmptyInfo},
    {"first controller", 1, {}, 576, {"CtrlModWheel_VST3", 0, 127, 0, 7, 0, 0, 1, ""}},
    {"last controller", 4, {}, 582, {"CtrlPolyPressure_VST3", 0, 127, 0, 7, 6, 0, 1, ""}},
    {"583 is empty", 1, {}, 583, kEmptyInfo},
    {"600 is empty", 2, {}, 600, kEmptyInfo},
    {"negative index is empty", 1, {}, -1, kEmptyInfo},

    // Conditions of the active variation.
    {"input without a variation", 1, {}, 680, {"chainVar: input 1", -1, 14, -1, 4, 0, 50, 1, ""}},
    {"operator without a variation", 1, {}, 681, {"chainVar: operator 1", 0, 5, 0, 4, 0, 51, 1, ""}},
    {"value without a variation", 1, {}, 682, {"chainVar: valueLo 1", -1, -1, -1, 4, 0, 3, 1, ""}},
    {"operator for chord type", 1, {{Poke::kCond, 0, 3}}, 681,
     {"chainVar: operator 1", 0, 1, 0, 4, 0, 51, 1, ""}},
    {"operator for simple chord", 3, {{Poke::kCond, 0, 4}}, 681,
     {"chainVar: operator 1", 0, 1, 0, 4, 0, 51, 1, ""}},
    {"operator for num. keys", 1, {{Poke::kCond, 0, 5}}, 681,
     {"chainVar: operator 1", 0, 5, 0, 4, 0, 51, 1, ""}},
    {"operator 2 follows condition 2 only", 1, {{Poke::kCond, 0, 5}, {Poke::kCond, 5, 3}}, 686,
     {"chainVar: operator 2", 0, 1, 0, 4, 0, 51, 1, ""}},
    {"operator 1 ignores condition 2", 1, {{Poke::kCond, 0, 5}, {Poke::kCond, 5, 3}}, 681,
     {"chainVar: operator 1", 0, 5, 0, 4, 0, 51, 1, ""}},
    {"input key value", 1, {{Poke::kCond, 0, 0}}, 682,
     {"chainVar: input key", -1, 127, -1, 4, 0, -4, 1, ""}},
    {"chord type value", 2, {{Poke::kCond, 0, 3}}, 684,
     {"chainVar: chord type", -1, 31, -1, 4, 0, -21, 1, ""}},
    {"simple chord value of condition 2", 4, {{Poke::kCond, 5, 4}}, 689,
     {"chainVar: simple chord", -1, 23, -1, 4, 0, -22, 1, ""}},
    {"highest velocity value (typo kept)", 1, {{Poke::kCond, 0, 13}}, 683,
     {"chainVar: hightst velo", -1, 127, -1, 4, 0, 3, 1, ""}},
    {"aftertouch value", 1, {{Poke::kCond, 0, 14}}, 682,
     {"chainVar: aftertouch", -1, 127, -1, 4, 0, 3, 1, ""}},
    {"input -1 value", 1, {{Poke::kCond, 0, -1}}, 682,
     {"chainVar: no param", -1, -1, -1, 4, 0, 3, 1, ""}},
    {"stored input 15 value", 1, {{Poke::kCond, 0, 15}}, 682,
     {"chainVar: no param", -1, -1, -1, 4, 0, 3, 1, ""}},
    {"stored input -100 value", 1, {{Poke::kCond, 0, -100}}, 684,
     {"chainVar: no param", -1, -1, -1, 4, 0, 3, 1, ""}},

    // Settings.
    {"950 reserved", 1, {}, 950, {"reserved", 0, 1, 0, 6, 0, 0, 1, ""}},
    {"skin", 1, {}, 951, {"GUI_Skin", 0, 1, 0, 6, 0, -99, 1, ""}},
    {"scale", 1, {}, 952, {"GUI_Scale", -3, 8, -3, 6, 0, 41, 1, ""}},
    {"VST2 outs (typo kept)", 1, {}, 954, {"DummyAuduoOuts_VST2", 0, 1, 1, 6, 0, 45, 1, ""}},
    {"VST3 outs (typo kept)", 1, {}, 955, {"DummyAuduoOuts_VST3", 0, 1, 1, 6, 0, 45, 1, ""}},
    {"scale percent", 1, {}, 957, {"GUI_Scale_Percent", 50, 400, 100, 6, 0, 0, 4, ""}},
    {"958 page selected", 1, {{Poke::kPages, 0, 1}}, 958, {"Page selected", 0, 3, 0, 5, 30, 16, 1, ""}},
    {"959 is empty", 1, {}, 959, kEmptyInfo},
};
// clang-format on

TEST_F(ParamTableTest, DescriptorsFollowModeAndState) {
    // Each case is labelled by its text through SCOPED_TRACE, because the loop itself gives no
    // other clue which row failed.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A fresh engine for each case, so bytes poked by one case never reach the next; the
        // fixture's e is not used here.
        auto eng = test::MakeEngine(&host);
        // SetMode runs first, so the pokes can override whatever it stores. The mode 0 cases rely
        // on this to write raw mode bytes.
        SetMode(*eng, c.mode);
        for (const Poke& p : c.pokes) Apply(*eng, p);
        // Example: "11 follows Num. chains 8" stores 8 chains, so Current chain runs from -1 to 7,
        // one below the chain count.
        ExpectInfo(eng->GetParamInfo(c.index), c.x);
    }
}

TEST_F(ParamTableTest, EmptyDescriptorHasStepOneAndNoName) {
    // Covers a negative index, the gaps at 25 and 172, the span after the host controllers (600),
    // the span after the chain-variation rows (700, 949) and an index past the settings (1100).
    for (int index : {-5, 25, 172, 600, 700, 949, 1100}) {
        SCOPED_TRACE(index);
        // GetBaseParamInfo takes no engine, so it can only report the table's fixed rows, never
        // mode- or state-dependent ones.
        const ParamInfo_t& p = GetBaseParamInfo(index);
        EXPECT_TRUE(p.IsEmpty());
        // step is checked here because Expect does not carry it.
        EXPECT_EQ(p.step, 1);
        EXPECT_EQ(p.kind, kKindInt);
        EXPECT_STREQ(p.name, "");
    }
}

// The engine state is set to values that change GetParamInfo, yet the base table must still give
// its fixed rows. Index 11 keeps max 15 whatever the chain count, 61 is named Pattern page, 86 is
// the drum lane row and 90 is empty.
TEST_F(ParamTableTest, BaseDescriptorIgnoresModeAndState) {
    SetMode(*e, 4);
    e->mBank.b[bank::kSemitoneRange] = 3;
    // Gate lane mode 2 would rename row 448 for GetParamInfo; the base table must still call it
    // GetStep_.
    e->CurProgram().b[prog::kGateLaneMode] = 2;
    struct BaseCase {
        int index;
        const char* name;
        int min, max;
    } const cases[] = {
        {11, "Current chain", -1, 15},        {61, "Pattern page", 0, 3},
        {86, "Drum lane (selected)", 0, 5},   {90, "", 0, 0},
        {94, "Drum1: Note1", 0, 127},         {192, "ScaleStep_", -12, 12},
        {448, "GateStep_", -47, 80},          {575, "Velocity_", 0, 127},
        {682, "chainVar: valueLo 1", -1, -1}, {958, "Page selected", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const ParamInfo_t& p = GetBaseParamInfo(c.index);
        EXPECT_STREQ(p.name, c.name);
        EXPECT_EQ(p.min, c.min);
        EXPECT_EQ(p.max, c.max);
    }
}

// GetChainVarValueInfo reads the chain and variation it is given, not the active ones. Value rows
// follow the condition input stored there, input and operator rows stay as in the base table, and
// out-of-range selections fall back to the base value row.
TEST_F(ParamTableTest, ChainVarValueInfoUsesTheGivenVariation) {
    e->mChains[2].vars[1].cond[0] = 9;   // condition 1: k1 note
    e->mChains[2].vars[1].cond[5] = 3;   // condition 2: chord type
    // The active variation is set to a different input, so a wrong answer would show if the method
    // read mChain/mVariation instead of its arguments.
    e->mChains[0].vars[0].cond[0] = 12;  // the active variation says otherwise
    e->mChain = 0;
    e->mVariation = 0;
    struct CvCase {
        const char* what;
        int index, chain, variation;
        const char* name;
        int min, max;
    } const cases[] = {
        {"value of condition 1", 682, 2, 1, "chainVar: k1 note", -1, 11},
        {"value of condition 2", 689, 2, 1, "chainVar: chord type", -1, 31},
        {"operator stays the base row", 686, 2, 1, "chainVar: operator 2", 0, 5},
        {"input stays the base row", 680, 2, 1, "chainVar: input 1", -1, 14},
        {"no variation given", 682, 2, -1, "chainVar: valueLo 1", -1, -1},
        {"variation out of range", 682, 2, 3, "chainVar: valueLo 1", -1, -1},
        {"chain out of range", 682, 16, 1, "chainVar: valueLo 1", -1, -1},
        {"negative chain", 682, -1, 1, "chainVar: valueLo 1", -1, -1},
        {"other index asks GetParamInfo", 11, 2, 1, "Current chain", -1, 15},
    };
    // With 16 chains stored, chain 2 is valid and chain 16 is not, since chains run from 0 to 15.
    // Current chain then has max 16 - 1 = 15, as the last case expects.
    e->mBank.b[bank::kNumChains] = 16;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is taken by value, unlike the reference returned by GetBaseParamInfo.
        const ParamInfo_t p = e->GetChainVarValueInfo(c.index, c.chain, c.variation);
        EXPECT_STREQ(p.name, c.name);
        EXPECT_EQ(p.min, c.min);
        EXPECT_EQ(p.max, c.max);
    }
}

// ---- Invariants over the whole table ------------------------------------------

// States that switch every variant on at least once.
void ForEachState(const std::function<void(ArpEngine&, const std::string&)>& fn) {
    // Builds 4 modes × 16 variants = 64 engines, one for each call of fn. The moduli let every
    // dynamic row take each of its values at least once within a mode.
    test::FakeHost host;
    for (int mode = 1; mode <= 4; ++mode) {
        for (int variant = 0; variant < 16; ++variant) {
            auto eng = test::MakeEngine(&host);
            SetMode(*eng, mode);
            // Gives chain counts 1 to 16 across the variants.
            eng->mBank.b[bank::kNumChains] = static_cast<int8_t>(1 + variant);
            eng->mBank.b[bank::kSemitoneRange] = static_cast<int8_t>(variant % 4);
            eng->mBank.b[bank::guitar::kChuckMode] = static_cast<int8_t>(variant % 5);
            // Page counts 0 to 4 include the zero count, which the cases show gives Page selected
            // a max of 0.
            eng->mPageCount = static_cast<uint8_t>(variant % 5);
            eng->CurProgram().b[prog::kGateLaneMode] = static_cast<int8_t>(variant % 3);
            eng->CurProgram().b[prog::guitar::kOneStringPoly] = static_cast<int8_t>(variant % 2);
            // Variant 0 keeps the default conditions. The others make chain 1 active with
            // variation 0, 1 or 2.
            if (variant > 0) {
                eng->mChain = 1;
                eng->mVariation = static_cast<int8_t>(variant % 3);
                // variant - 1 gives condition-1 inputs 0 to 14 and 15 - variant gives condition-2
                // inputs 14 to 0, so each input the conditions allow appears in both slots.
                eng->mChains[1].vars[variant % 3].cond[0] = static_cast<int8_t>(variant - 1);
                eng->mChains[1].vars[variant % 3].cond[5] = static_cast<int8_t>(15 - variant);
            }
            // The mode and variant go into a label, and callers pass it to SCOPED_TRACE so a
            // failure names its state.
            fn(*eng, "mode " + std::to_string(mode) + " variant " + std::to_string(variant));
        }
    }
}

// Within 0 to 171, no two named rows may point at the same byte of one record, and each offset
// must lie inside its record. Chain offsets must be below 12 and run-time offsets below 2.
TEST(ParamTableInvariants, StoredOffsetsAreDistinctInsideTheirRecords) {
    ForEachState([](ArpEngine& eng, const std::string& where) {
        SCOPED_TRACE(where);
        std::set<int> program, bank;
        for (int index = 0; index <= 171; ++index) {
            const ParamInfo_t p = eng.GetParamInfo(index);
            if (p.IsEmpty()) continue;  // unnamed 80 still owns bank byte 40
            SCOPED_TRACE(index);
            // sizeof the record is the bound, so an offset equal to the record size fails.
            if (p.store == kStoreProgram) {
                EXPECT_LT(p.offset, sizeof(ProgramParams_t));
                EXPECT_TRUE(program.insert(p.offset).second) << p.name;
            } else if (p.store == kStoreBank || p.store == kStoreBankLow) {
                EXPECT_LT(p.offset, sizeof(BankParams_t));
                EXPECT_TRUE(bank.insert(p.offset).second) << p.name;
            } else if (p.store == kStoreChain) {
                EXPECT_LT(p.offset, 12);
            } else if (p.store == kStoreRuntime) {
                EXPECT_LT(p.offset, 2);
            }
        }
    });
}

// Also covers empty rows and indexes outside the table, which must still give min <= def <= max (0
// <= 0 <= 0).
TEST(ParamTableInvariants, DefaultsLieInsideTheirRanges) {
    ForEachState([](ArpEngine& eng, const std::string& where) {
        SCOPED_TRACE(where);
        for (int index = -10; index <= 1100; ++index) {
            const ParamInfo_t p = eng.GetParamInfo(index);
            EXPECT_LE(p.min, p.max) << index;
            EXPECT_GE(p.def, p.min) << index << " " << p.name;
            EXPECT_LE(p.def, p.max) << index << " " << p.name;
        }
    });
}

// Counts entries up to the first empty one, capped at kListEntries. EntriesAndBounds checks that
// no entries follow that point, so this is the list's length.
int ListCount(int list) {
    int n = 0;
    while (n < kListEntries && ValueListEntry(list, n)[0] != '\0') ++n;
    return n;
}

// A row with a list needs at least max - min + 1 entries so that each value has a text. Example:
// MIDI In Channel runs from -1 to 15 with list 1, so it needs 17 entries, and list 1 has entries 0
// to 16.
TEST(ParamTableInvariants, ListsNameEveryValueOfTheirDescriptors) {
    std::set<int> used;
    ForEachState([&used](ArpEngine& eng, const std::string& where) {
        SCOPED_TRACE(where);
        for (int index = -10; index <= 1100; ++index) {
            const ParamInfo_t p = eng.GetParamInfo(index);
            // Rows with a negative or zero list number are not value-list lookups and are skipped.
            if (p.list <= 0) continue;
            // The list is recorded before the skip below, so lists 3 and 17 still count as used.
            used.insert(p.list);
            if (p.list == 3 || p.list == 17) continue;  // these fall back to the number
            EXPECT_GE(ListCount(p.list), p.max - p.min + 1) << index << " " << p.name;
        }
    });
    // Every list is used but those kept for stored formats of other devices.
    const std::set<int> unused = {20, 27, 29, 34, 35, 36, 37, 38, 46};
    // Comparing two booleans fails in both directions: a list outside the unused set that no row
    // uses, and a list in that set that some row uses.
    for (int list = 1; list <= kNumValueLists; ++list)
        EXPECT_EQ(used.count(list) == 0, unused.count(list) == 1) << "list " << list;
}

// GetParamInfo must only read: the bank, the current program and chain 1 (the chain ForEachState
// writes conditions to) are copied, every index is queried, and the bytes are compared.
TEST(ParamTableInvariants, NoDescriptorChangesItsEngine) {
    ForEachState([](ArpEngine& eng, const std::string& where) {
        SCOPED_TRACE(where);
        // These are copies, so memcmp compares against the bytes as they were before any query.
        const BankParams_t bank = eng.mBank;
        const ProgramParams_t prog = eng.CurProgram();
        const Chain_t chain = eng.mChains[1];
        for (int index = -10; index <= 1100; ++index) (void)eng.GetParamInfo(index);
        EXPECT_EQ(std::memcmp(&bank, &eng.mBank, sizeof bank), 0);
        EXPECT_EQ(std::memcmp(&prog, &eng.CurProgram(), sizeof prog), 0);
        EXPECT_EQ(std::memcmp(&chain, &eng.mChains[1], sizeof chain), 0);
    });
}

// Drum lanes 2 to 6 repeat lane 1's 13 rows at 94 + 13k, with the lane digit in the name and
// per-lane defaults, offsets and dynamics step. Example: lane 4, note 3 is index 94 + 39 + 2 =
// 135, with default notes[2] = 58 and program offset 61 + (33 - 31) = 63, matching the case table.
TEST(ParamTableInvariants, DrumLanesFollowTheDifferenceTable) {
    struct Lane {
        int notes[5];
        int active, roll, firstProgramByte, dynamicsStep;
    } const lanes[6] = {
        {{42, 41, 0, 0, 0}, 50, 56, 31, 0},    {{44, 46, 45, 43, 0}, 51, 57, 41, 0},
        {{48, 52, 50, 60, 62}, 52, 58, 51, 0}, {{55, 63, 58, 57, 65}, 53, 59, 61, 0},
        {{49, 51, 53, 54, 56}, 54, 60, 71, 1}, {{66, 67, 68, 69, 70}, 55, 61, 81, 1},
    };
    test::FakeHost host;
    auto eng = test::MakeEngine(&host);
    SetMode(*eng, 3);
    for (int k = 0; k < 6; ++k) {
        for (int r = 0; r < 13; ++r) {
            const int index = 94 + 13 * k + r;
            SCOPED_TRACE(index);
            // kParamDrumNote1 + r is lane 1's row r, the template the other lanes are compared
            // against.
            const ParamInfo_t lane1 = eng->GetParamInfo(kParamDrumNote1 + r);
            const ParamInfo_t p = eng->GetParamInfo(index);
            std::string name = lane1.name;
            // Position 4 is the digit after "Drum", so "Drum1: Note1" becomes "Drum4: Note1" for k
            // = 3.
            if (!name.empty()) name[4] = static_cast<char>('1' + k);
            EXPECT_EQ(p.name, name);
            EXPECT_EQ(p.min, lane1.min);
            EXPECT_EQ(p.max, lane1.max);
            EXPECT_EQ(p.store, lane1.store);
            EXPECT_EQ(p.list, lane1.list);
            EXPECT_EQ(p.kind, lane1.kind);
            EXPECT_STREQ(p.unit, lane1.unit);
            // Only the first five rows (the notes) have their own defaults for each lane; a 0 in
            // notes marks a lane with fewer notes.
            EXPECT_EQ(p.def, r < 5 ? lanes[k].notes[r] : lane1.def);
            int offset = lane1.offset;
            // Rows 5 and 10 have their own bank bytes per lane. Lane 1's rows at program byte 31
            // and above move by the same amount from each lane's first program byte. Other rows
            // keep lane 1's offset.
            if (r == 5)
                offset = lanes[k].active;
            else if (r == 10)
                offset = lanes[k].roll;
            else if (lane1.offset >= 31)
                offset = lanes[k].firstProgramByte + lane1.offset - 31;
            EXPECT_EQ(p.offset, offset);
            // Row 9's step is 0 for lanes 1 to 4 and 1 for lanes 5 and 6; all other rows copy lane
            // 1.
            EXPECT_EQ(p.step, r == 9 ? lanes[k].dynamicsStep : lane1.step);
        }
    }
}

// Two engines with different stored bytes are queried in turn, so the descriptors must come from
// each engine's own state. With semitone range 0, a spans -12 to 12 and b, with range 3, spans 0
// to 7. Chain counts 8 and 3 give max 7 and 2, and page counts 4 and 2 give max 3 and 1.
TEST(ParamTableInvariants, EnginesAnswerFromTheirOwnState) {
    test::FakeHost host;
    auto a = test::MakeEngine(&host);
    auto b = test::MakeEngine(&host);
    a->mBank.b[bank::kSemitoneRange] = 0;
    a->mBank.b[bank::kNumChains] = 8;
    a->mPageCount = 4;
    b->mBank.b[bank::kSemitoneRange] = 3;
    b->mBank.b[bank::kNumChains] = 3;
    b->mPageCount = 2;
    // Ask b after a and a again after b: neither answer may leak into the other.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a->GetParamInfo(kRowScaleStep).min, -12);
        EXPECT_EQ(b->GetParamInfo(kRowScaleStep).min, 0);
        EXPECT_EQ(b->GetParamInfo(kRowScaleStep).max, 7);
        EXPECT_EQ(a->GetParamInfo(kRowScaleStep).max, 12);
        EXPECT_EQ(a->GetParamInfo(kParamCurrentChain).max, 7);
        EXPECT_EQ(b->GetParamInfo(kParamCurrentChain).max, 2);
        EXPECT_EQ(a->GetParamInfo(kParamPatternPage).max, 3);
        EXPECT_EQ(b->GetParamInfo(kParamPatternPage).max, 1);
    }
}

// The skin maximum is one value shared by every engine and the base table, so setting it once
// shows in a, b and GetBaseParamInfo alike.
TEST(ParamTableInvariants, SkinMaximumIsSharedByEveryEngine) {
    test::FakeHost host;
    auto a = test::MakeEngine(&host);
    auto b = test::MakeEngine(&host);
    EXPECT_EQ(a->GetParamInfo(kParamGuiSkin).max, 1);
    SetSkinParamMax(6);
    EXPECT_EQ(a->GetParamInfo(kParamGuiSkin).max, 6);
    EXPECT_EQ(b->GetParamInfo(kParamGuiSkin).max, 6);
    EXPECT_EQ(GetBaseParamInfo(kParamGuiSkin).max, 6);
    SetSkinParamMax(-3);  // no skins found: never an inverted range
    // -3 is raised to 0, so the range 0 to 0 stays valid.
    EXPECT_EQ(a->GetParamInfo(kParamGuiSkin).max, 0);
    // Puts the shared maximum back to 1 so later tests in the same process see the starting value.
    SetSkinParamMax(1);
    EXPECT_EQ(GetBaseParamInfo(kParamGuiSkin).max, 1);
}

// A fixed seed makes each failure repeat. 200 trials fill the mode, bank, current program, one
// condition block, page count and active chain and variation with random bytes. ASSERT stops at
// the first broken descriptor instead of reporting thousands.
TEST(ParamTableInvariants, RandomStoredBytesNeverBreakADescriptor) {
    ArpSeed(1234);
    test::FakeHost host;
    auto eng = test::MakeEngine(&host);
    for (int trial = 0; trial < 200; ++trial) {
        eng->mMode = static_cast<uint8_t>(ArpRand() & 0xFF);
        for (int8_t& byte : eng->mBank.b) byte = static_cast<int8_t>(ArpRand() & 0xFF);
        for (int8_t& byte : eng->CurProgram().b) byte = static_cast<int8_t>(ArpRand() & 0xFF);
        // Only one randomly chosen chain and variation (0 to 2) gets random condition bytes each
        // trial; earlier trials' bytes stay in place.
        for (int8_t& byte : eng->mChains[ArpRand() % kNumChains].vars[ArpRand() % 3].cond)
            byte = static_cast<int8_t>(ArpRand() & 0xFF);
        eng->mPageCount = static_cast<uint8_t>(ArpRand() & 0xFF);
        // Chain values from -20 to 19 and variation values from -5 to 4 include active selections
        // outside the valid chains and variations.
        eng->mChain = static_cast<int8_t>(ArpRand() % 40 - 20);
        eng->mVariation = static_cast<int8_t>(ArpRand() % 10 - 5);
        for (int index = -10; index <= 1100; ++index) {
            const ParamInfo_t p = eng->GetParamInfo(index);
            ASSERT_LE(p.min, p.max) << index;
            ASSERT_GE(p.def, p.min) << index;
            ASSERT_LE(p.def, p.max) << index;
            // A length below the array size means the terminating zero lies inside the array.
            ASSERT_LT(std::strlen(p.name), sizeof p.name);
            ASSERT_LT(std::strlen(p.unit), sizeof p.unit);
            // Random chain and variation arguments, many out of range, must also give a valid
            // range.
            const ParamInfo_t q = eng->GetChainVarValueInfo(index, ArpRand() % 40 - 20, ArpRand() % 10 - 5);
            ASSERT_LE(q.min, q.max) << index;
        }
    }
}

// ---- Value lists and group names ----------------------------------------------

TEST(ParamTableLists, EntriesAndBounds) {
    // Out-of-range list numbers (0, 60, -1) and entry numbers (-1, 32) give an empty string, as do
    // entries past a list's end such as 1/17 and 59/11.
    struct ListCase {
        int list, entry;
        const char* text;
    } const cases[] = {
        {1, 0, "any"},
        {1, 16, "16"},
        {1, 17, ""},
        {3, 0, "---"},
        {3, 1, ""},
        {17, 0, "-"},
        {17, 5, ""},
        {51, 1, "^!=  (not equal)"},
        {51, 4, "^[]   (in range)"},
        {52, 3, "only midi in ch."},
        {57, 8, "s6"},
        {59, 10, "1/4"},
        {59, 11, ""},
        {10, 9, "chord as play, low root"},
        {0, 0, ""},
        {60, 0, ""},
        {-1, 0, ""},
        {2, -1, ""},
        {2, 32, ""},
        {29, 31, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + "/" + std::to_string(c.entry));
        EXPECT_STREQ(ValueListEntry(c.list, c.entry), c.text);
    }
    // Lists are dense: no gap before their last entry, and entries fit 31 bytes.
    for (int list = 1; list <= kNumValueLists; ++list) {
        const int n = ListCount(list);
        EXPECT_GE(n, 1) << list;
        for (int i = 0; i < kListEntries; ++i) {
            // kListEntrySize counts the terminator, so a text must be strictly shorter than it.
            EXPECT_LT(std::strlen(ValueListEntry(list, i)), size_t{kListEntrySize}) << list;
            // Every slot from the first empty entry to kListEntries must stay empty, which is why
            // ListCount can stop at the first empty string.
            if (i >= n) {
                EXPECT_STREQ(ValueListEntry(list, i), "") << list << "/" << i;
            }
        }
    }
}

// Each list name of ParamInfo.h, the entry count of the list it names and
// its first entry, as the value-list table gives them: a name that pointed
// at a neighbour list would give a row the wrong value texts.
TEST(ParamTable, ListNamesNameTheirLists) {
    struct Named {
        const char* name;
        int list;
        int entries;
        const char* first;
    } const names[] = {
        {"kListChannelAny", kListChannelAny, 17, "any"},
        {"kListOffOn", kListOffOn, 2, "Off"},
        {"kListDashNone", kListDashNone, 1, "---"},
        {"kListQuantize", kListQuantize, 13, "none"},
        {"kListDrumLanes", kListDrumLanes, 6, "1. KICK"},
        {"kListSemitoneRange", kListSemitoneRange, 4, "-12 ... +12"},
        {"kListProgChangeFilter", kListProgChangeFilter, 3, "ignore"},
        {"kListSync", kListSync, 17, "1/64"},
        {"kListMissingKeySubst", kListMissingKeySubst, 5, "don't play"},
        {"kListOrderAlgorithm", kListOrderAlgorithm, 10, "by pitch"},
        {"kListOctaveTransp", kListOctaveTransp, 7, "-3"},
        {"kListSemitoneTransp", kListSemitoneTransp, 25, "-12"},
        {"kListRestartOn", kListRestartOn, 4, "beat 0"},
        {"kListScaleKey", kListScaleKey, 14, "off / key1"},
        {"kListScale", kListScale, 15, "off / chromatic"},
        {"kListOneToSixteen", kListOneToSixteen, 16, "1"},
        {"kListProgramSlot", kListProgramSlot, 1, "-"},
        {"kListStepType", kListStepType, 6, "Off"},
        {"kListKeySelect", kListKeySelect, 7, "Fix"},
        {"kListChannelOrNone", kListChannelOrNone, 17, "---"},
        {"kListOutOfRangeKeys", kListOutOfRangeKeys, 3, "truncate (default)"},
        {"kListOutputVelo", kListOutputVelo, 3, "velocity lane"},
        {"kListBankMsgFormat", kListBankMsgFormat, 3, "ctrl 0"},
        {"kListScaleMode", kListScaleMode, 2, "all keys"},
        {"kListMissingKeyTransp", kListMissingKeyTransp, 3, "none"},
        {"kListArpState", kListArpState, 8, "OFF"},
        {"kListFilter", kListFilter, 2, "ignore"},
        {"kListNextChain", kListNextChain, 20, "---"},
        {"kListInPort", kListInPort, 6, "din.1"},
        {"kListOutPort", kListOutPort, 14, "din.A"},
        {"kListLaneRows", kListLaneRows, 6, "Scale step"},
        {"kListSustainFilter", kListSustainFilter, 4, "ignore"},
        {"kListGuiScale", kListGuiScale, 12, "system"},
        {"kListOctNumbering", kListOctNumbering, 3, "C-2 .. G8 (Yamaha)"},
        {"kListSustainPolarity", kListSustainPolarity, 2, "normally low (-)"},
        {"kListLatchMode", kListLatchMode, 2, "all keys"},
        {"kListPpq", kListPpq, 9, "1 ppq"},
        {"kListOperationMode", kListOperationMode, 4, "arpeggiator"},
        {"kListDrumCell", kListDrumCell, 8, "-"},
        {"kListDrumRoll", kListDrumRoll, 5, "-"},
        {"kListCondInput", kListCondInput, 16, "---"},
        {"kListCondOperator", kListCondOperator, 6, "^=   (equal)"},
        {"kListThruMode", kListThruMode, 4, "disabled"},
        {"kListLatch", kListLatch, 4, "off"},
        {"kListGuitarStepType", kListGuitarStepType, 8, "cDn"},
        {"kListStringsHit", kListStringsHit, 11, "2-3"},
        {"kListChordVoicing", kListChordVoicing, 5, "input keys only"},
        {"kListOneString", kListOneString, 9, "5th"},
        {"kListChuckMode", kListChuckMode, 5, "none"},
        {"kListQuantTolerance", kListQuantTolerance, 11, "none"},
    };
    for (const Named& n : names) {
        SCOPED_TRACE(n.name);
        // A matching count and first entry rule out the list next to it, which would differ in at
        // least one of the two.
        EXPECT_EQ(ListCount(n.list), n.entries);
        EXPECT_STREQ(ValueListEntry(n.list, 0), n.first);
    }
}

// Groups 0 to 10 have names and 11 and -1 give an empty string. Group 10's name starts with "A."
// instead of "10.".
TEST(ParamTableLists, GroupNames) {
    EXPECT_STREQ(ParamGroupName(0), "0. not used");
    EXPECT_STREQ(ParamGroupName(7), "7. SCALE STEP");
    EXPECT_STREQ(ParamGroupName(8), "8. VELOC\xC3\x8CTY");
    EXPECT_EQ(std::strlen(ParamGroupName(8)), 12u);  // the I is two bytes
    EXPECT_STREQ(ParamGroupName(10), "A. CC dummy VST3");
    EXPECT_STREQ(ParamGroupName(11), "");
    EXPECT_STREQ(ParamGroupName(-1), "");
}

}  // namespace
}  // namespace cindral
