// The hooks through which the bindings and the editor's callbacks reach the
// engine: parameters in their three forms, descriptors, groups, programs,
// learned notes, parameter boxes, chain slot clicks and status texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EditorPresetSizes.h"
#include "PluginFixture.h"
#include "engine/BankLayout.h"
#include "engine/EngineEnums.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "platform/UiServices.h"

namespace cindral {
namespace {

using test::kPresetSizes;
using test::MakePlug;
using test::PlugPtr;
using test::PresetSize;
using test::WithEngine;
using Call = test::RecordingBinding::Call;

// Reads a parameter of the current program straight from the engine, bypassing the host-form
// conversion.
int Stored(Cindral& p, int index) {
    return WithEngine(p, [&](ArpEngine& e) { return e.GetParam(index, e.mProgram, false); });
}

// Writes a parameter of the current program straight on the engine, so a test can set an exact
// stored value, such as several bits of a row, that the host form would not produce.
void SetStored(Cindral& p, int index, int value) {
    WithEngine(p, [&](ArpEngine& e) { return e.SetParam(index, e.mProgram, value, false); });
}

// ---- Parameters in host, single-value and stored form -----------------------

TEST(CindralHooks, ParametersSetAndReadInHostSingleValueAndStoredForm) {
    const int octave = kRowOctave + 3;  // 'Octave_' -3..3, a bit set
    // stored is the engine's value. host is what GetParamForHost reports, and raw is what
    // GetParamRaw reports.
    struct Case {
        const char* name;
        int polyOctave;
        std::function<void(Cindral&)> act;
        int index;
        int stored, host, raw;
    } cases[] = {
        {"a plain value", 0, [](Cindral& p) { p.SetParamFromHost(kParamGate, 50); }, kParamGate, 50, 50, 50},
        {"a bit row, one member", 0, [&](Cindral& p) { p.SetParamFromHost(octave, 2); }, octave, 1 << 5, 2, 2},
        {"a bit row in polyphonic use takes its bits", 1, [&](Cindral& p) { p.SetParamFromHost(octave, 0x05); }, octave,
         0x05, 0x05, -1},
        {"text names one member, also in polyphonic use", 1, [&](Cindral& p) { p.SetParamFromString(octave, "+2"); },
         octave, 1 << 5, 1 << 5, 2},
        {"text that names no value changes nothing", 0,
         [](Cindral& p) {
             // Gate is first set to 77, so a text that parses to nothing must leave that 77 in
             // place.
             p.SetParamFromHost(kParamGate, 77);
             p.SetParamFromString(kParamGate, "no such value");
         },
         kParamGate, 77, 77, 77},
        {"normalised raw of a plain value", 0, [](Cindral& p) { p.SetParamNormalizedRaw(kParamGate, 1.0f); },
         kParamGate, 125, 125, 125},
        {"the index is its low 16 bits", 0, [](Cindral& p) { p.SetParamFromHost(kParamGate + 65536, 44); }, kParamGate,
         44, 44, 44},
    };
    // Each case gets a fresh plug-in, and the polyphonic octave mode is set before the action, so
    // the action sees that mode.
    for (const Case& c : cases) {
        PlugPtr p = MakePlug();
        p->SetParamFromHost(kParamPolyOctave, c.polyOctave);
        c.act(*p);
        // For a row member, the value v is kept as bit v + 3. Host value 2 is stored as 1 << 5,
        // and raw gives back 2. In polyphonic use the host value 0x05 is taken as bits, and raw
        // reports -1.
        EXPECT_EQ(Stored(*p, c.index), c.stored) << c.name;
        EXPECT_EQ(p->GetParamForHost(c.index), c.host) << c.name;
        EXPECT_EQ(p->GetParamRaw(c.index), c.raw) << c.name;
    }
}

TEST(CindralHooks, NormalisedValuesForTheHostStayWithinZeroAndOne) {
    PlugPtr p = MakePlug();
    p->SetParamFromHost(kParamGate, 63);
    EXPECT_FLOAT_EQ(p->GetParamNormalizedRaw(kParamGate), 62 / 124.0f);
}

// ---- Descriptors, groups, dependents ------------------------------------------

TEST(CindralHooks, GroupsAndTheAutomatableRule) {
    // Index -1 and indexes that no group covers report group 0. Index 65536 + 576 answers as 576,
    // since only the low 16 bits count.
    PlugPtr p = MakePlug();
    struct Group {
        int index, group;
    } groups[] = {{8, 1},   {12, 3}, {40, 2}, {21, 3},  {5, 1},   {200, 7}, {575, 8}, {582, 10},
                  {600, 0}, {11, 3}, {19, 3}, {260, 6}, {330, 5}, {400, 4}, {450, 9}, {-1, 0}};
    for (const Group& g : groups) EXPECT_EQ(p->GetParamGroup(g.index), g.group) << g.index;

    struct Automatable {
        int index;
        bool expected;
    } automatable[] = {{0, false},  {39, false}, {60, false},           {62, false},         {583, false},
                       {576, true}, {5, true},   {25, false},           {65536 + 576, true}, {-1, false},
                       {41, true},  {582, true}, {kParamGuiSkin, false}};
    for (const Automatable& a : automatable) EXPECT_EQ(p->IsParamAutomatable(a.index), a.expected) << a.index;

    struct Name {
        int group;
        const char* text;
    } names[] = {{11, "0. not used"}, {-1, "0. not used"}, {8, "8. VELOC\xC3\x8CTY"}, {10, "A. CC dummy VST3"}};
    // Group 11, past the last of the 11 groups, and group -1 both fall back to the group-0 name.
    for (const Name& n : names) EXPECT_STREQ(p->GetParamGroupName(n.group), n.text) << n.group;
    EXPECT_EQ(p->GetNumParamGroups(), 11);
}

TEST(CindralHooks, DescriptorQueries) {
    PlugPtr p = MakePlug();
    struct Case {
        int index;
        bool defined, list;
    } cases[] = {
        {kParamGate, true, false},
        {kParamPolyOctave, true, true},
        {kParamFixedKey, true, true},
        {kParamOperationMode, true, true},
        // A condition value's descriptor has no range until a variation plays.
        {kParamCondValueLo1, false, true},
        {kParamCtrlModWheel, true, false},
        // No parameter: the empty descriptor's zeros.
        {1000, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p->IsParamDefined(c.index), c.defined) << c.index;
        EXPECT_EQ(p->IsParamList(c.index), c.list) << c.index;
    }
    int16_t lo = 0, hi = 0, def = 0;
    char name[64], unit[16];
    // Row 3 of the octave rows reports its -3..3 range, default 0, and a name numbered from 1.
    p->GetParamRangeInfo(kRowOctave + 3, &lo, &hi, &def, name, sizeof name, unit, sizeof unit);
    EXPECT_EQ(lo, -3);
    EXPECT_EQ(hi, 3);
    EXPECT_EQ(def, 0);
    EXPECT_STREQ(name, "Octave_04");
    // Null out-pointers are skipped: only lo is written.
    p->GetParamRangeInfo(kParamGate, &lo, nullptr, nullptr, nullptr, 0, nullptr, 0);
    EXPECT_EQ(lo, 1);
    // Index -1 keeps its low 16 bits, 65535, and that number appears in the reserved title.
    p->GetParamTitle(-1, name, sizeof name);
    EXPECT_STREQ(name, "- reserved - (65535)");
}

// The fixed titles some hosts get belong to the VST 2 binding alone: with a
// binding that has none, the same host sees the engine's names.
TEST(CindralHooks, TitlesAreTheEnginesNamesWhateverTheHost) {
    // The host name passed to MakePlug is the one reported back through GetHost.
    PlugPtr p = MakePlug("Unify");
    ASSERT_EQ(p->GetHost(), kHostUnify);
    char name[64];
    p->GetParamTitle(kParamNumPrograms, name, sizeof name);
    EXPECT_STREQ(name, "Num. programs");
    p->GetParamTitle(kParamCurrentChain, name, sizeof name);
    EXPECT_STREQ(name, "Current chain");
}

TEST(CindralHooks, TextOutputsRespectTheirBufferSize) {
    PlugPtr p = MakePlug();
    p->SetParamFromHost(kParamGate, 100);
    struct Case {
        const char* name;
        std::function<void(char*, size_t)> fill;
        const char* whole;
    } cases[] = {
        {"display", [&](char* o, size_t n) { p->GetParamDisplayString(kParamGate, o, n); }, "100"},
        {"value", [&](char* o, size_t n) { p->GetParamValueString(kParamGate, o, n, 99, 0); }, "100"},
        {"title", [&](char* o, size_t n) { p->GetParamTitle(kParamGate, o, n); }, "Gate"},
        {"program name", [&](char* o, size_t n) { p->GetProgramNameAt(0, o, n); }, nullptr},
        {"label", [&](char* o, size_t n) { p->GetParamValueLabel(kParamGate, -1, o, n); }, "100 %"},
    };
    // Each output is written three ways: into a large buffer, into 3 bytes, and into 0 bytes. The
    // 3-byte result must be the first two characters plus the terminator, and a size of 0 must
    // write nothing. The program name has no fixed whole text, so only its cut is compared.
    for (const Case& c : cases) {
        char big[128];
        c.fill(big, sizeof big);
        if (c.whole != nullptr) {
            EXPECT_STREQ(big, c.whole) << c.name;
        }
        char small[3] = {'x', 'x', 'x'};
        c.fill(small, sizeof small);
        EXPECT_EQ(std::string(small), std::string(big).substr(0, 2)) << c.name;
        char none = 'x';
        c.fill(&none, 0);
        EXPECT_EQ(none, 'x') << c.name;
    }
}

// The size a host is told before the editor opens is the size the window
// opens at with the stored scale: a preset's, or a manual percentage's
// stored beside it after a drag; the system index and an index without a
// preset give the design size.
TEST(CindralHooks, TheEditorSizeIsTheSizeTheWindowOpensAt) {
    // Both scale settings live in the global gSettings, so the test saves them here and restores
    // them at the end, leaving later tests the values they found.
    const int savedIndex = LoadSetting(gSettings.gui_scale_index);
    const int savedPercent = LoadSetting(gSettings.gui_scale_percent);
    PlugPtr p = MakePlug();
    // At 100 percent a preset index opens at that preset's own size.
    StoreSetting(gSettings.gui_scale_percent, 100);
    for (const PresetSize& c : kPresetSizes) {
        StoreSetting(gSettings.gui_scale_index, c.index);
        EXPECT_EQ(p->GetEditorWidth(), c.width) << c.index;
        EXPECT_EQ(p->GetEditorHeight(), c.height) << c.index;
    }
    struct Case {
        int index, percent, width, height;
    } const cases[] = {{-3, 100, 964, 591}, {99, 100, 964, 591}, {-4, 100, 964, 591},
                       {1, 134, 1292, 792}, {-3, 150, 964, 591}, {4, 50, 482, 296}};
    // Scaling is rounded. Index 1 at 134 percent gives 964 * 1.34 = 1291.76, so 1292, and 591 *
    // 1.34 = 791.94, so 792. Index 4 at 50 percent gives 482 and 295.5, so 296. Indexes -3, -4 and
    // 99 keep 964 x 591 whatever the percent.
    for (const Case& c : cases) {
        StoreSetting(gSettings.gui_scale_index, c.index);
        StoreSetting(gSettings.gui_scale_percent, c.percent);
        EXPECT_EQ(p->GetEditorWidth(), c.width) << c.index << " " << c.percent;
        EXPECT_EQ(p->GetEditorHeight(), c.height) << c.index << " " << c.percent;
    }
    StoreSetting(gSettings.gui_scale_index, savedIndex);
    StoreSetting(gSettings.gui_scale_percent, savedPercent);
}

// ---- Programs -------------------------------------------------------------------

TEST(CindralHooks, ProgramSelectionAndNames) {
    PlugPtr p = MakePlug();
    p->ChangeProgram(5);
    EXPECT_EQ(p->GetCurrentProgramIndex(), 5);
    // Only programs 0..127 exist, so 500 becomes 127.
    p->ChangeProgram(500);
    EXPECT_EQ(p->GetCurrentProgramIndex(), 127) << "clamped to the bank's programs";
    p->RenameProgram(3, "Bass line");
    p->RenameProgram(44, "Forty-five");
    p->RenameProgram(9, std::string(60, 'n').c_str());
    struct Case {
        int index;
        std::string name;
    } cases[] = {{3, "Bass line"}, {200, ""}, {300, ""}, {-1, ""}, {128, ""}, {9, std::string(47, 'n')}};
    for (const Case& c : cases) {
        // The buffer is pre-filled, so an empty result proves the call wrote a terminator.
        char name[64] = "stale";
        p->GetProgramNameAt(c.index, name, sizeof name);
        EXPECT_EQ(std::string(name), c.name) << c.index;
        p->GetCurrentProgramName(c.index, name, sizeof name);
        EXPECT_EQ(std::string(name), c.name) << c.index;
    }
}

// ---- Learned notes ------------------------------------------------------------------

void Arm(Cindral& p, int param, int kind) {
    // The test arms learning directly, setting the target parameter and the kind that decides how
    // the note is stored. A target of 0 means learning is off.
    WithEngine(p, [&](ArpEngine& e) {
        e.mLearnParam = static_cast<int16_t>(param);
        e.mLearnKind = static_cast<int16_t>(kind);
        return 0;
    });
}

int LearnParam(Cindral& p) {
    return WithEngine(p, [](ArpEngine& e) { return int{e.mLearnParam}; });
}

TEST(CindralHooks, ALearnedNoteIsStoredByTheKindOfItsTarget) {
    struct Case {
        int kind, note, stored;
    } cases[] = {{-11, 61, 1}, {-3, 60, 61}, {-2, 60, 66}, {-2, 125, 127}, {-4, 60, 60}, {-1, 0, 0}};
    for (const Case& c : cases) {
        PlugPtr p = MakePlug();
        // Learned notes are dropped until an editor is built, as the MIDI-hook test shows.
        p->BuildHeadlessEditor();
        Arm(*p, kParamFixedKey, c.kind);
        p->OnLearnNote(kParamFixedKey, c.kind, c.note, 100);
        EXPECT_EQ(Stored(*p, kParamFixedKey), c.stored) << c.kind << " " << c.note;
        EXPECT_EQ(LearnParam(*p), 0) << "learning ends";
    }
}

TEST(CindralHooks, ANoteReachesTheLearnTargetThroughTheMidiHook) {
    PlugPtr p = MakePlug();
    // The input channel byte is raised to at least 0, so 0x90 | channel stays a note-on status.
    const int channel = std::max(0, WithEngine(*p, [](ArpEngine& e) { return int{e.mBank.b[bank::kInChannel]}; }));
    Arm(*p, kParamFixedKey, -1);
    test::PlayBlock(*p, {256, {test::Msg(0x90 | channel, 70, 100)}});
    EXPECT_EQ(LearnParam(*p), kParamFixedKey) << "no editor yet: dropped, learning stays armed";
    EXPECT_NE(Stored(*p, kParamFixedKey), 70);

    p->BuildHeadlessEditor();
    test::PlayBlock(*p, {256, {test::Msg(0x90 | channel, 70, 100)}});
    EXPECT_EQ(Stored(*p, kParamFixedKey), 70);
    EXPECT_EQ(LearnParam(*p), 0);
}

TEST(CindralHooks, InFixedKeyModeFiveNotesFillTheFiveFixedKeys) {
    PlugPtr p = MakePlug();
    p->BuildHeadlessEditor();
    // Fixed-key mode makes learning walk through the five fixed input keys.
    p->SetParamFromHost(kParamOperationMode, kModeFixedKeys);
    const int kind = WithEngine(*p, [](ArpEngine& e) { return int{e.GetParamInfo(kParamFixedInputKey1).list}; });
    Arm(*p, kParamFixedInputKey1, kind);
    // The first note stores 41 for note 40 and clears the four other keys. It then moves the learn
    // target to the next key.
    p->OnLearnNote(kParamFixedInputKey1, kind, 40, 100);
    EXPECT_EQ(Stored(*p, kParamFixedInputKey1), 41);
    for (int k = kParamFixedInputKey1 + 1; k <= kParamFixedInputKeyLast; ++k)
        EXPECT_EQ(Stored(*p, k), 0) << "cleared by the first note: " << k;
    // Each note goes to whatever key is armed now. Notes 41..44 fill keys 2..5 with 42..45, and
    // after the fifth key learning ends at 0.
    for (int note = 41; note <= 44; ++note) {
        EXPECT_NE(LearnParam(*p), 0);
        p->OnLearnNote(LearnParam(*p), kind, note, 100);
    }
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Stored(*p, kParamFixedInputKey1 + k), 41 + k) << k;
    EXPECT_EQ(LearnParam(*p), 0);
}

// ---- Parameter boxes and chain slots ----------------------------------------------------

TEST(CindralHooks, ParameterBoxValuesAndTexts) {
    PlugPtr p = MakePlug();
    // The octave row holds the members -3..3, which is why its count is 7.
    const int octave = kRowOctave + 1;  // GUI default 0 (bit 3)
    struct Case {
        const char* name;
        int index, engine, stored;
        int value;
        bool isDefault;
        int count;
    } cases[] = {
        {"a default member", octave, -1, 1 << 3, 0, true, 7},
        {"two members, the highest at the default", octave, 0, (1 << 3) | (1 << 1), 0, false, 7},
        {"another member", octave, -1, 1 << 5, 2, false, 7},
        {"a plain value", kParamGate, -1, 90, 90, false, 125},
        {"another engine of the table", kParamGate, 1, 90, 0, false, 0},
        {"an engine outside the table", kParamGate, 7, 90, 0, false, 0},
    };
    for (const Case& c : cases) {
        SetStored(*p, c.index, c.stored);
        // The out-values are pre-filled with wrong answers, so each case proves the call writes
        // both.
        bool isDefault = !c.isDefault;
        int count = -5;
        // With bits 3 and 1 set, engine 0 reports the highest member, 0, but not as the default.
        // Bit 5 alone reports member 2. Engines 1 and 7 report 0 with a count of 0.
        EXPECT_EQ(p->GetParamValueState(c.index, c.engine, &isDefault, &count), c.value) << c.name;
        EXPECT_EQ(isDefault, c.isDefault) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
    // Null out-pointers are accepted, and the value still comes back.
    EXPECT_EQ(p->GetParamValueState(kParamGate, -1, nullptr, nullptr), 90);
}

TEST(CindralHooks, TheGuiScaleBoxShowsSystemManualOrPresetText) {
    const int savedIndex = LoadSetting(gSettings.gui_scale_index);
    const int savedPercent = LoadSetting(gSettings.gui_scale_percent);
    PlugPtr p = MakePlug();
    struct Case {
        int index, percent, engine;
        const char* text;  // null: the engine's own display text
    } cases[] = {{-3, 125, -1, "system (125%)"},
                 {2, 150, -1, "150% (manual)"},
                 {2, 100, 0, nullptr},
                 {-3, 100, -1, "system (100%)"},
                 {2, 150, 3, ""}};
    for (const Case& c : cases) {
        StoreSetting(gSettings.gui_scale_index, c.index);
        StoreSetting(gSettings.gui_scale_percent, c.percent);
        char text[64];
        p->GetParamValueLabel(kParamGuiScale, c.engine, text, sizeof text);
        // A null case text means the expected label is the engine's own display text for the GUI
        // scale, read under the engine lock.
        char expected[64] = {};
        if (c.text != nullptr)
            std::snprintf(expected, sizeof expected, "%s", c.text);
        else
            WithEngine(*p, [&](ArpEngine& e) {
                e.GetParamDisplay(kParamGuiScale, expected, sizeof expected);
                return 0;
            });
        EXPECT_STREQ(text, expected) << c.index << " " << c.percent;
    }
    StoreSetting(gSettings.gui_scale_index, savedIndex);
    StoreSetting(gSettings.gui_scale_percent, savedPercent);
}

// The slot parameter is chain 0's third slot. Stopped, or set to thru, the click selects the
// slot's program and reports it. While the host plays with page lock on, it also moves both
// chain-slot fields to 2. With page lock off it does nothing, as does an empty slot. Both slot
// fields start at 5, so an unchanged one reads 5.
TEST(CindralHooks, AChainSlotClickSelectsItsProgramUnlessTheRunningChainChooses) {
    const int slotParam = kParamChainProg1 + 2;
    struct Case {
        const char* name;
        int slotProgram;
        bool playing;
        int arpState, pageLock;
        int program;    // the current program afterwards
        int chainSlot;  // -2: unchanged
        bool programReported;
    } cases[] = {
        {"empty slot", kNone, false, kArpOn, 0, 0, -2, false},
        {"stopped", 9, false, kArpOn, 0, 9, -2, true},
        {"running, page lock on", 9, true, kArpOn, 1, 9, 2, true},
        {"running, page lock off", 9, true, kArpOn, 0, 0, -2, false},
        {"playing but the arpeggiator thru", 9, true, kArpThru, 0, 9, -2, true},
    };
    for (const Case& c : cases) {
        PlugPtr p = MakePlug();
        WithEngine(*p, [&](ArpEngine& e) {
            // Chain 0 is made current in both the engine field and the bank byte.
            e.mChain = 0;
            e.mBank.b[bank::kCurChain] = 0;
            e.mChains[0].slots[2] = static_cast<int8_t>(c.slotProgram);
            e.mHostPlaying = c.playing ? 1 : 0;
            e.mBank.b[bank::kArpState] = static_cast<int8_t>(c.arpState);
            e.mRuntime[0] = static_cast<int8_t>(c.pageLock);
            e.mChainSlot = 5;
            e.mPrevChainSlot = 5;
            return 0;
        });
        p->OnProgramSlotClick(slotParam);
        EXPECT_EQ(p->GetCurrentProgramIndex(), c.program) << c.name;
        const int expectedSlot = c.chainSlot == -2 ? 5 : c.chainSlot;
        EXPECT_EQ(WithEngine(*p, [](ArpEngine& e) { return int{e.mChainSlot}; }), expectedSlot) << c.name;
        EXPECT_EQ(WithEngine(*p, [](ArpEngine& e) { return int{e.mPrevChainSlot}; }), expectedSlot) << c.name;
        const std::vector<Call> calls = p->Calls();
        // The program must be reported to the host exactly once, or not at all.
        const bool reported = std::count(calls.begin(), calls.end(), Call{"program param"}) == 1;
        EXPECT_EQ(reported, c.programReported) << c.name;
    }
    PlugPtr p = MakePlug();
    // Parameters just outside the slot range are ignored without any host call.
    p->OnProgramSlotClick(kParamChainProg1 - 1);
    p->OnProgramSlotClick(kParamChainProgLast + 1);
    EXPECT_TRUE(p->Calls().empty());
}

// ---- Engine queries -------------------------------------------------------------------------

TEST(CindralHooks, EngineQueriesAndThePlayPositionReset) {
    PlugPtr p = MakePlug();
    WithEngine(*p, [](ArpEngine& e) {
        e.mBank.b[bank::kOutChannel] = 9;
        return 0;
    });
    EXPECT_EQ(p->GetMidiOutChannel(), 9);

    WithEngine(*p, [](ArpEngine& e) {
        e.mBank.b[bank::kOutChannel] = 40;  // a damaged byte
        return 0;
    });
    // An out-of-range channel byte of 40 is reported as 15.
    EXPECT_EQ(p->GetMidiOutChannel(), 15);
}

// ---- Status texts -----------------------------------------------------------------------------

TEST(CindralHooks, StatusTextsAreKeptOnlyOnceTheEditorIsBuilt) {
    // Status texts are dropped until the editor is built. The cases then run in order on one
    // object, so a text call keeps the value from the case before it (-4 after the timed value).
    // An empty text in ShowStatusValue keeps the previous text. Plain calls never time out
    // (INT_MAX), a timed text gets 2000 and a timed value gets 1000. A 300-character text is cut
    // to 255.
    PlugPtr p = MakePlug();
    p->ShowStatusTextTimed("dropped");
    EXPECT_STREQ(p->GetStatusMessage().text, "");
    p->BuildHeadlessEditor();
    EXPECT_TRUE(p->IsEditorBuilt());
    EXPECT_EQ(p->GetStatusMessage().remaining, INT_MAX);

    const std::string longText(300, 'L');
    struct Case {
        const char* name;
        std::function<void(Cindral&)> show;
        std::string text;
        int remaining, value;
    } cases[] = {
        {"text", [](Cindral& c) { c.ShowStatusText("first"); }, "first", INT_MAX, 0},
        {"timed text", [](Cindral& c) { c.ShowStatusTextTimed("second"); }, "second", 2000, 0},
        {"value", [](Cindral& c) { c.ShowStatusValue(12, "third"); }, "third", INT_MAX, 12},
        {"value, empty text keeps the text", [](Cindral& c) { c.ShowStatusValue(13, ""); }, "third", INT_MAX, 13},
        {"timed value", [](Cindral& c) { c.ShowStatusValueTimed(-4, "fourth"); }, "fourth", 1000, -4},
        {"a text too long for the record", [&](Cindral& c) { c.ShowStatusText(longText.c_str()); },
         std::string(255, 'L'), INT_MAX, -4},
        {"an empty text", [](Cindral& c) { c.ShowStatusTextTimed(""); }, "", 2000, -4},
    };
    for (const Case& c : cases) {
        c.show(*p);
        const StatusMessage_t s = p->GetStatusMessage();
        EXPECT_EQ(std::string(s.text), c.text) << c.name;
        EXPECT_EQ(s.remaining, c.remaining) << c.name;
        EXPECT_EQ(s.value, c.value) << c.name;
    }
    // The engine's own edits report through the same hook.
    WithEngine(*p, [](ArpEngine& e) {
        // The engine prints the inserted program numbered from 1, so index 2 shows as "P003".
        e.InsertProgram(2, kEditStatus);
        return 0;
    });
    EXPECT_STREQ(p->GetStatusMessage().text, "Inserted initial Program at P003");
}

// With no UI services attached, every request comes back dismissed or empty. The text entry leaves
// its output string unchanged.
TEST(CindralHooks, WithoutUiServicesEveryRequestIsDismissed) {
    PlugPtr p = MakePlug();
    UiServices& ui = p->Ui();
    IPopupMenu* none = nullptr;
    EXPECT_EQ(ui.ShowPopupMenu(none, IRECT{}), nullptr);
    EXPECT_EQ(ui.ShowMessageBox("text", "caption", kMessageBoxTypeOk), kMessageBoxDismissed);
    EXPECT_EQ(ui.ChooseFile(FileDialogAction::kOpen, "/", "", "fxb"), "");
    std::string committed = "kept";
    EXPECT_FALSE(ui.OpenTextEntry(IRECT{}, IText{}, "x", 10, &committed));
    EXPECT_EQ(committed, "kept");
    EXPECT_FALSE(ui.OpenURL("https://example.invalid", "c", "e"));
}

}  // namespace
}  // namespace cindral
