/*
 * Checks what the engine does after a parameter changes: it stores the value with SetParam, then
 * reacts through OnParamChange. The FakeHost records reports, refreshes, editor calls and MIDI,
 * and the tests compare these with the engine's own state. The ParamReactions fixture starts each
 * test in mode 1 with an empty host record, and Change acts as an editor control would. Mode-bank
 * tests use ModeBankRig, whose host may keep a saved mode bank. There, each switch sequence
 * returns the bank expected at its end, built by BuiltInBank or CopyOfEngine and compared byte for
 * byte by SameBank.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ArpEngine.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

class ParamReactions : public ::testing::Test {
protected:
    test::FakeHost host;
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);

    // Every test starts in mode 1; tests for other modes call InitInMode again.
    void SetUp() override { InitInMode(1); }
    void InitInMode(int m) {
        // The mode switch itself makes host calls.
        test::SetOperationMode(*e, m, kEditRefresh);
        // Cleared after the switch, so checks see only the calls the test itself causes.
        host = test::FakeHost{};
    }
    // What an editor control does: store, then react.
    void Change(int index, int value, int flags = 7) {
        e->SetParam(index, e->mProgram, value, true);
        e->OnParamChange(index, flags);
    }
    // Points straight into the engine's step block for program p, or the current program when p is
    // negative. Writes through it change the engine without any reaction.
    int8_t* Row(int row, int p = -1) { return e->mSteps[p < 0 ? e->mProgram : p].rows[row]; }
    // True if the engine asked the editor for this call by name at any time since the host was
    // last reset.
    bool Called(const char* name) const {
        return std::find(host.editorCalls.begin(), host.editorCalls.end(), name) != host.editorCalls.end();
    }
};

// The records a bank switch exchanges: programs, their steps and names, and
// the chains.
bool SameBank(const ArpEngine& a, const ArpEngine& b) {
    // Compares raw bytes of the four arrays only. The mode, current program and mBank are not
    // included, so the mode-bank table checks mode and program separately.
    return std::memcmp(a.mPrograms, b.mPrograms, sizeof a.mPrograms) == 0 &&
           std::memcmp(a.mSteps, b.mSteps, sizeof a.mSteps) == 0 &&
           std::memcmp(a.mNames, b.mNames, sizeof a.mNames) == 0 &&
           std::memcmp(a.mChains, b.mChains, sizeof a.mChains) == 0;
}

// A fresh engine's bank after the switch's own way into `mode`: initialised,
// then the built-in bank of the mode.
std::unique_ptr<ArpEngine> BuiltInBank(int mode) {
    // Made with no host, so the reference is built without host calls.
    auto ref = test::MakeEngine(nullptr);
    test::SetModeOnly(*ref, mode);
    // InitBank comes before LoadDefaultBank, so anything the built-in bank does not set keeps its
    // initialised value, as in a real switch.
    ref->InitBank(InitScope::kModeSwitch, kEditRefresh);
    ref->LoadDefaultBank(2, false);
    return ref;
}

// A copy of an engine's bank records, to compare with later.
std::unique_ptr<ArpEngine> CopyOfEngine(const ArpEngine& e) {
    // A default-constructed engine with no host. Only the four arrays that SameBank compares are
    // copied, so it is only fit for SameBank.
    auto copy = std::make_unique<ArpEngine>();
    std::memcpy(copy->mPrograms, e.mPrograms, sizeof e.mPrograms);
    std::memcpy(copy->mSteps, e.mSteps, sizeof e.mSteps);
    std::memcpy(copy->mNames, e.mNames, sizeof e.mNames);
    std::memcpy(copy->mChains, e.mChains, sizeof e.mChains);
    return copy;
}

// Each case resets the host and reacts to one index with given flags. Flags 1 refresh only, 4
// report only, 0 do nothing, and 7 do all three. Index 800 with flags 7 is reported and updates
// the info line, but refreshes nothing.
TEST_F(ParamReactions, ReportsAndRefreshesByFlags) {
    struct Case {
        const char* name;
        int index, flags;
        bool reported, infoLine, refreshed;
    };
    const Case cases[] = {
        {"editor", 41, 7, true, true, true},
        {"host", 41, 1, false, false, true},
        {"follow-up", 41, 0, false, false, false},
        {"report only", 41, 4, true, false, false},
        {"700-950 refresh nothing", 800, 7, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per case so one case's calls cannot satisfy the next case's checks.
        host = test::FakeHost{};
        e->OnParamChange(c.index, c.flags);
        EXPECT_EQ(!host.reported.empty(), c.reported);
        EXPECT_EQ(Called("UpdateInfoLine"), c.infoLine);
        EXPECT_EQ(!host.refreshedParams.empty(), c.refreshed);
    }
    host = test::FakeHost{};
    // With mIndex 1 the engine acts as the scratch engine. The change of kParamGate is still
    // reported to the host as index 41, but no editor call is made.
    e->mIndex = 1;
    e->OnParamChange(kParamGate, 7);
    EXPECT_EQ(host.reported, std::vector<int>{41}) << "a scratch engine still reports";
    EXPECT_TRUE(host.editorCalls.empty());
}

TEST_F(ParamReactions, ProgramPageAndShiftParameters) {
    Change(kParamCurrentProgram, 12);  // 'Current program'
    // The value is taken as the program number itself: 12 selects program 12.
    EXPECT_EQ(e->mProgram, 12);
    EXPECT_TRUE(Called("RefreshProgramView"));

    Change(kParamNumPrograms, 2);  // 'Num. programs' 10: the current program moves down to 9
    EXPECT_EQ(e->mProgram, 9);

    // Program 9 is current now, so this and the Change below both target its step count.
    e->mPrograms[9].b[prog::kSteps] = 40;
    Change(kParamSteps, 40);       // 'Steps'
    // With 40 steps, page 2 holds the last 8 steps.
    Change(kParamPatternPage, 2);  // 'Pattern page'
    EXPECT_EQ(e->mPage, 2);
    EXPECT_EQ(e->mStepsOnPage, 8);
    // Cutting to 20 steps leaves no page 2. The page drops to 1, which holds the last 4 steps.
    Change(kParamSteps, 20);
    EXPECT_EQ(e->mPage, 1) << "fewer steps clamp the page";
    EXPECT_EQ(e->mStepsOnPage, 4);

    // Each velocity cell holds its own step number, so a rotation shows in where value 0 lands.
    for (int s = 0; s < kNumSteps; ++s) Row(row::kVelocity)[s] = static_cast<int8_t>(s);
    // A shift of 3 rotates the row forward by 3, so value 0 moves from step 0 to step 3.
    Change(kParamPatternShift, 3);  // 'Pattern shift'
    EXPECT_EQ(e->mShiftSum, 3);
    EXPECT_EQ(Row(row::kVelocity)[3], 0);
    // The value is a total shift, not a delta. Going from 3 to -2 rotates by -5, so value 0 moves
    // from step 3 to (3 - 5) mod 20 = 18.
    Change(kParamPatternShift, -2);
    EXPECT_EQ(e->mShiftSum, -2);
    EXPECT_EQ(Row(row::kVelocity)[18], 0) << "-2 after +3 rotates by -5 in 20 steps";
    // Step 20 lies past the 20 active steps, so the rotation leaves its value of 20 in place.
    EXPECT_EQ(Row(row::kVelocity)[20], 20) << "steps beyond 'Steps' stay";
}

TEST_F(ParamReactions, OperationModeSwitches) {
    // 1 -> 2: the fixed input keys of every program return to their defaults.
    e->mPrograms[50].b[prog::fixed::kInputKey1] = 7;
    e->mPrograms[50].b[prog::drum::kNote1 + prog::drum::kLaneStride] = 9;  // outside the mode-2 tail: kept
    Change(kParamOperationMode, 2);
    EXPECT_EQ(e->mMode, 2);
    // The reset covers every program, from program 50 through the last, program 127, and every key
    // from kInputKey1 to kInputKey1 + 4.
    EXPECT_EQ(e->mPrograms[50].b[prog::fixed::kInputKey1], 49);
    EXPECT_EQ(e->mPrograms[127].b[prog::fixed::kInputKey1 + 4], 58);
    EXPECT_EQ(e->mPrograms[50].b[prog::drum::kNote1 + prog::drum::kLaneStride], 9);
    // A mode change shows the mode screen in the editor.
    EXPECT_TRUE(Called("ShowModeScreen"));

    // 2 -> 1: the bank stays.
    e->mPrograms[50].b[prog::fixed::kInputKey1] = 7;
    Change(kParamOperationMode, 1);
    EXPECT_EQ(e->mMode, 1);
    // The 7 written while in mode 2 survives the return to mode 1, so this switch leaves the bank
    // alone.
    EXPECT_EQ(e->mPrograms[50].b[prog::fixed::kInputKey1], 7);

    // 1 -> 3 without a mode bank: the built-in drum bank over an initialised one.
    e->SetParam(kParamMidiOutChannel, 0, 5, false);  // 'MIDI Out Channel', kept by the switch
    Change(kParamOperationMode, 3);
    EXPECT_EQ(e->mMode, 3);
    EXPECT_EQ(e->mBank.b[bank::kOutChannel], 5);
    // The whole bank matches a freshly built reference that went through the same
    // initialise-then-load steps.
    EXPECT_TRUE(SameBank(*e, *BuiltInBank(3)));

    // The same mode again does nothing.
    e->mSteps[0].rows[0][4] = 0;
    Change(kParamOperationMode, 3);
    EXPECT_EQ(e->mSteps[0].rows[0][4], 0);
}

// ---- Mode bank ----------------------------------------------------------------

// One plug-in object: an engine whose host keeps a mode bank, starting in
// mode 1 with a bank of defaults.
struct ModeBankRig {
    // Declared before the engine so the host outlives it and exists when the engine is made.
    test::FakeHost host;
    std::unique_ptr<ArpEngine> e;

    explicit ModeBankRig(bool withModeBank) {
        // Must happen before MakeEngine, so the engine has the mode bank from its first call.
        if (withModeBank) host.UseModeBank();
        e = test::MakeEngine(&host);
        test::SetOperationMode(*e, kModeArp);
    }
    // Goes through the same two steps as a change from the host: store without the last flag, then
    // react with kChangeRefresh.
    void Switch(int mode) {
        e->SetParam(kParamOperationMode, e->mProgram, mode, false);
        e->OnParamChange(kParamOperationMode, kChangeRefresh);
    }
    // Changes both a name and step cell rows[1][7], so any kept edit shows in SameBank's name and
    // step comparisons.
    void EditProgram(int p, const char* name) {
        e->SetProgramName(p, name);
        e->mSteps[p].rows[1][7] = 3;
    }
    // Returns the host's record of whose bank it holds and for which mode. {-1, -1} means nothing
    // has been saved.
    std::pair<int, int> Marker() const { return {host.modeBank.engineIndex, host.modeBank.mode}; }
};

// The switch sequences of the table below; each answers the bank expected
// at its end.
std::unique_ptr<ArpEngine> RenamedThereAndBack(ModeBankRig& r) {
    r.e->SetProgramName(5, "Renamed five");
    // Program 9 is selected before the snapshot, yet the table expects program 0 after the return;
    // the snapshot covers only the four bank arrays.
    r.e->SelectProgram(9, 0);
    auto before = CopyOfEngine(*r.e);
    r.Switch(3);
    r.Switch(1);
    EXPECT_STREQ(r.e->mNames[5].text, "Renamed five");
    return before;
}

// The edit made in mode 3 is not kept: returning to 3 yields the built-in drum bank. The marker
// {0, 1} shows the saved bank is still mode 1's.
std::unique_ptr<ArpEngine> DrumEditThroughStrum(ModeBankRig& r) {
    r.Switch(3);
    r.EditProgram(2, "Edited drums");
    r.Switch(4);
    r.Switch(3);
    return BuiltInBank(3);
}

std::unique_ptr<ArpEngine> FixedKeysThenDrums(ModeBankRig& r) {
    // Set before the snapshot. Getting 7 back after 1 -> 2 -> 3 -> 1 shows mode 1's bank was saved
    // before mode 2 reset the keys.
    r.e->mPrograms[50].b[prog::fixed::kInputKey1] = 7;
    auto before = CopyOfEngine(*r.e);
    r.Switch(2);
    // The 1 -> 2 reset covers every program's keys, checked here on the first key of program 50
    // and the fifth of program 127.
    EXPECT_EQ(r.e->mPrograms[50].b[prog::fixed::kInputKey1], 49);
    EXPECT_EQ(r.e->mPrograms[127].b[prog::fixed::kInputKey1 + 4], 58);
    r.Switch(3);
    EXPECT_TRUE(SameBank(*r.e, *BuiltInBank(3))) << "2 -> 3";
    r.Switch(1);
    return before;
}

std::unique_ptr<ArpEngine> MarkerResetInDrums(ModeBankRig& r) {
    r.Switch(3);
    // An engineIndex of -1 makes the saved bank look like nobody's. The next switch therefore
    // saves the edited drum bank anew and loads the built-in mode-1 bank, and 1 -> 3 restores the
    // drums, leaving marker {0, 3}.
    r.host.modeBank.engineIndex = -1;
    r.EditProgram(2, "Edited drums");
    auto drums = CopyOfEngine(*r.e);
    r.Switch(1);
    EXPECT_TRUE(SameBank(*r.e, *BuiltInBank(1))) << "3 -> 1";
    r.Switch(3);
    return drums;
}

std::unique_ptr<ArpEngine> ThereAndBack(ModeBankRig& r) {
    // With no mode bank, the return to mode 1 loads the built-in mode-1 bank and the marker stays
    // {-1, -1}.
    r.Switch(3);
    r.Switch(1);
    return BuiltInBank(1);
}

std::unique_ptr<ArpEngine> DamagedThereAndBack(ModeBankRig& r) {
    r.Switch(3);
    // XOR with 0xFF flips all eight bits, so the byte is sure to differ from what was saved; the
    // restore falls back to the built-in bank.
    r.host.modeBankBuffer->data[0] ^= 0xFF;  // the chunk's tag
    r.Switch(1);
    return BuiltInBank(1);
}

TEST(ModeBank, SwitchesSaveRestoreOrLoadTheBuiltInBank) {
    struct Case {
        const char* name;
        bool withModeBank;
        // Runs the switch sequence on the rig and returns the engine holding the bank expected at
        // the end.
        std::unique_ptr<ArpEngine> (*run)(ModeBankRig&);
        int mode, program;  // at the end
        std::pair<int, int> marker;
    };
    const Case cases[] = {
        {"1 -> 3 -> 1 restores the mode-1 bank", true, RenamedThereAndBack, 1, 0, {0, 1}},
        {"3 -> 4 -> 3 gives the built-in drum bank, not the edit", true, DrumEditThroughStrum, 3, 0, {0, 1}},
        {"1 -> 2 saved the bank before its keys were reset", true, FixedKeysThenDrums, 1, 0, {0, 1}},
        {"a reset marker saves anew", true, MarkerResetInDrums, 3, 0, {0, 3}},
        {"no mode bank: nothing is saved", false, ThereAndBack, 1, 0, {-1, -1}},
        {"a damaged saved bank falls back to the built-in bank", true, DamagedThereAndBack, 1, 0, {0, 1}},
    };
    // Each case builds its own rig, so no saved bank or marker carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModeBankRig rig(c.withModeBank);
        const auto expected = c.run(rig);
        EXPECT_TRUE(SameBank(*rig.e, *expected));
        EXPECT_EQ(rig.e->mMode, c.mode);
        // The mode and program are checked both in the engine fields and in the bank bytes, which
        // are kept separately.
        EXPECT_EQ(rig.e->mBank.b[bank::kMode], c.mode);
        EXPECT_EQ(rig.e->mProgram, c.program);
        EXPECT_EQ(rig.e->mBank.b[bank::kCurProgram], c.program);
        EXPECT_EQ(rig.Marker(), c.marker);
    }
}

TEST(ModeBank, TwoPluginObjectsKeepTheirOwnBanks) {
    // Each rig has its own host and so its own mode bank.
    ModeBankRig a(true), b(true);
    a.e->SetProgramName(3, "Bank A");
    b.e->SetProgramName(3, "Bank B");
    a.Switch(3);
    b.Switch(3);
    // Renaming A's drum bank after both switches must not reach B's saved mode-1 bank, nor A's
    // own.
    a.e->SetProgramName(3, "Drums A");
    a.Switch(1);
    b.Switch(1);
    EXPECT_STREQ(a.e->mNames[3].text, "Bank A");
    EXPECT_STREQ(b.e->mNames[3].text, "Bank B");
}

// In mode 3 the drum lane and the selected lane follow each other both ways.
TEST_F(ParamReactions, DrumLaneSelectionsStayEqual) {
    InitInMode(3);
    Change(kParamDrumSelectedLane, 4);
    EXPECT_EQ(e->GetParam(kParamSelectedLane, 0, false), 4);
    EXPECT_TRUE(Called("BindDrumLaneControls"));
    Change(kParamSelectedLane, 1);
    EXPECT_EQ(e->GetParam(kParamDrumSelectedLane, 0, false), 1);

    e->mDrumNoteLight[2] = 3;
    e->SetParam(kParamDrumLaneSolo, 0, 1, false);  // 'Drum lane solo'
    // Reset after storing the solo flag, so only the lane change below counts.
    host = test::FakeHost{};
    // Although flags 0 refresh nothing in ReportsAndRefreshesByFlags, with solo on this lane
    // change still turns off the lit note. It also refreshes six parameters, 13 indices apart.
    Change(kParamSelectedLane, 5, 0);
    EXPECT_EQ(e->mDrumNoteLight[2], 0);
    EXPECT_TRUE(Called("DrumNoteLightOff"));
    EXPECT_EQ(host.refreshedParams, (std::vector<int>{99, 112, 125, 138, 151, 164}));

    InitInMode(1);
    const int8_t drumLane = e->mBank.b[bank::drum::kSelectedLane];
    // Outside mode 3, changing the selected lane leaves the drum lane's bank byte alone and only
    // moves the matrix row.
    Change(kParamSelectedLane, 4);  // outside drum mode only the matrix row follows
    EXPECT_EQ(e->mBank.b[bank::drum::kSelectedLane], drumLane);
    EXPECT_TRUE(Called("ShowMatrixRow"));
}

TEST_F(ParamReactions, OrderAlgorithmMirrorsOnADirectionChange) {
    struct Case {
        int from, to;
        bool mirrored;
    };
    // Each case sets the previous algorithm, then changes to a new one. A mirror happens only on
    // the marked pairs, and only then does mPrevOrderAlg take the new value.
    const Case cases[] = {{0, 1, true}, {1, 3, false}, {3, 6, true}, {6, 8, false},
                          {8, 5, true}, {5, 9, true},  {0, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        e->mPrevOrderAlg = static_cast<int8_t>(c.from);
        // The row is cleared so only steps 0 and 1 carry key bits.
        std::memset(Row(row::kKeySelect), 0, kNumSteps);
        Row(row::kKeySelect)[0] = 0x04;  // k1
        Row(row::kKeySelect)[1] = 0x10;  // k3
        Change(kParamOrderAlgorithm, c.to);
        // A mirror exchanges key bits, so step 0's 0x04 becomes 0x10.
        EXPECT_EQ(Row(row::kKeySelect)[0], c.mirrored ? 0x10 : 0x04);
        EXPECT_EQ(e->mPrevOrderAlg, c.mirrored ? c.to : c.from);
    }
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        InitInMode(mode);
        e->mPrevOrderAlg = 0;
        // Values with the top bit set, cast to int8_t, stand in for the data this row holds in
        // modes 3 and 4.
        Row(row::kKeySelect)[0] = static_cast<int8_t>(0x84);
        Row(row::kKeySelect)[1] = static_cast<int8_t>(0x90);
        const StepBlock_t before = e->mSteps[0];
        Change(kParamOrderAlgorithm, 1);
        // The whole step block is compared byte for byte, not just the two cells.
        EXPECT_EQ(std::memcmp(&before, &e->mSteps[0], sizeof before), 0) << "row 2 holds no key bits";
    }
}

TEST_F(ParamReactions, GateLaneModeResetsTheGateRowInArpModesOnly) {
    // Going to mode 2 fills every step of the gate row with 100 and refreshes the lane captions.
    Change(kParamGateLaneMode, 2);
    // ASSERT stops at the first wrong step, so one fault does not repeat kNumSteps times.
    for (int s = 0; s < kNumSteps; ++s) ASSERT_EQ(Row(row::kGate)[s], 100);
    EXPECT_TRUE(Called("RefreshLaneCaptions"));
    Row(row::kGate)[0] = 50;
    // Repeating the current value does not reset the row, so the 50 written above stays.
    Change(kParamGateLaneMode, 2);  // unchanged mode: the row stays
    EXPECT_EQ(Row(row::kGate)[0], 50);
    Change(kParamGateLaneMode, 1);
    // Going to mode 1 fills the row with 0.
    for (int s = 0; s < kNumSteps; ++s) ASSERT_EQ(Row(row::kGate)[s], 0);

    InitInMode(3);  // row 4 is drum lane 5 here
    // The cell is saved first, so the check shows the mode-3 drum lane data survives the gate-mode
    // change.
    const int8_t cell = Row(row::kGate)[3];
    Change(kParamGateLaneMode, 2);
    EXPECT_EQ(Row(row::kGate)[3], cell);
}

TEST_F(ParamReactions, StepRowConversions) {
    // 'Polyphonic key sel.' back to 0 keeps the highest key of each step.
    Change(kParamPolyKeySel, 1);
    // 0x14 holds the two key bits 0x10 and 0x04; returning to 0 keeps only 0x10, the highest.
    Row(row::kKeySelect)[0] = 0x14;
    Change(kParamPolyKeySel, 0);
    EXPECT_EQ(Row(row::kKeySelect)[0], 0x10);
    EXPECT_TRUE(Called("MarkLaneBarDirty"));

    InitInMode(4);
    Row(row::guitar::kOneString)[0] = 3;
    Row(row::guitar::kOneString)[1] = -2;
    // Turning poly on converts each step's value: 3 becomes 0x10 and -2 becomes 0x01.
    Change(kParamGuitarOneStringPoly, 1);  // 'OneString poly'
    EXPECT_EQ(static_cast<uint8_t>(Row(row::guitar::kOneString)[0]), 0x10);
    EXPECT_EQ(Row(row::guitar::kOneString)[1], 0x01);
    // Turning poly off converts back, giving the original 3 and -2.
    Change(kParamGuitarOneStringPoly, 0);
    EXPECT_EQ(Row(row::guitar::kOneString)[0], 3);
    EXPECT_EQ(Row(row::guitar::kOneString)[1], -2);
}

TEST_F(ParamReactions, PreviewNotes) {
    InitInMode(3);
    e->SetParam(kParamMidiOutChannel, 0, 3, false);  // 'MIDI Out Channel'
    host.sampleRate = 44100.0;
    // Changing a note of the selected drum lane plays a preview on the output channel.
    Change(kParamDrumNote1 + 1, 66);  // 'Drum1: Note2' of the selected lane 0
    ASSERT_EQ(e->mOutNotes.count, 1);
    const NoteRec_t& n = e->mOutNotes.notes[0];
    EXPECT_EQ(n.outNote, 60);
    EXPECT_EQ(n.channel, 3);
    EXPECT_EQ(n.velocity, 64);
    EXPECT_EQ(n.state, kNoteNew);
    // The countdown 4410 is one tenth of the 44100 sample rate set above.
    EXPECT_FLOAT_EQ(n.offCountdown, 4410.0f);

    Change(kParamDrumNote1 + 1, 66);
    ASSERT_EQ(e->mOutNotes.count, 1) << "the same note again retriggers";
    // The same output note is retriggered in its record rather than added as a second note.
    EXPECT_EQ(e->mOutNotes.notes[0].state, kNoteRetrigger);

    // None of these three changes adds a note: an input-key value, an unselected lane, and a
    // change while the host is playing.
    Change(kParamDrumNote1 + 1, 3);                     // an input-key value: no preview
    Change(kParamDrumNote1 + 1 + kDrumLaneParams, 70);  // lane 2 is not selected
    host.playing = true;
    Change(kParamDrumNote1, 70);
    EXPECT_EQ(e->mOutNotes.count, 1);
    host.playing = false;

    // A full list drops its oldest note; a sounding one gets its note-off.
    e->mOutNotes.count = kMaxNotes;
    for (int i = 0; i < kMaxNotes; ++i) {
        e->mOutNotes.notes[i] = NoteRec_t{};
        e->mOutNotes.notes[i].outNote = static_cast<uint8_t>(20 + i);
        e->mOutNotes.notes[i].channel = 1;
        e->mOutNotes.notes[i].state = kNoteSounding;
        e->mOutNotes.notes[i].sounding = 1;
    }
    // The oldest record, note 20, is dropped and the rest move down one, so note 21 is now first.
    // The new preview, note 100, lands in the last record.
    Change(kParamDrumNote1, 106);
    EXPECT_EQ(e->mOutNotes.count, kMaxNotes);
    EXPECT_EQ(e->mOutNotes.notes[kMaxNotes - 1].outNote, 100);
    EXPECT_EQ(e->mOutNotes.notes[0].outNote, 21);
    ASSERT_EQ(host.midi.size(), 1u);
    // The dropped note gets a note-off: status 0x81 is MIDI note-off on channel nibble 1, the
    // channel stored in its record, for note 20.
    EXPECT_EQ(host.midi[0].status, 0x81);
    EXPECT_EQ(host.midi[0].data1, 20);

    InitInMode(4);
    e->mOutNotes.count = 0;
    // Channel 0 sends the palm-mute preview on the output channel.
    e->SetParam(kParamGuitarPalmChannel, 0, 0, false);  // 'Palm mute: channel' 0: the output channel
    Change(kParamGuitarPalmNote, 41);                   // 'Palm mute: note'
    ASSERT_EQ(e->mOutNotes.count, 1);
    EXPECT_EQ(e->mOutNotes.notes[0].outNote, 40);
    EXPECT_EQ(e->mOutNotes.notes[0].velocity, 96);
    Change(kParamGuitarPalmChannel, 10);
    Change(kParamGuitarPalmNote, 42);
    // A palm channel of 10 is stored as 9 in the note record.
    EXPECT_EQ(e->mOutNotes.notes[1].channel, 9);
}

TEST_F(ParamReactions, ChainSlotEditsReloadThePlayingSlot) {
    // Slot 3 of chain 2 is playing.
    e->mChain = 2;
    e->mChainSlot = 3;
    // Editing a slot other than the playing one asks for no reload.
    Change(kParamChainProg1 + 2, 7);
    EXPECT_EQ(e->mOneShot.slotReloadPending, 0);
    Change(kParamChainProg1 + 3, 7);
    EXPECT_EQ(e->mOneShot.slotReloadPending, 1);
    e->mOneShot.slotReloadPending = 0;
    e->mChainSlot = -1;
    // With no slot playing (-1), an edit to slot 0 also asks for a reload.
    Change(kParamChainProg1, 7);
    EXPECT_EQ(e->mOneShot.slotReloadPending, 1);
}

TEST_F(ParamReactions, ConditionInputResetsItsOperatorAndValuesOnceTheEditorIsBuilt) {
    struct Case {
        const char* name;
        bool editorBuilt;
        int inputParam, input, op;
        int wantOp, wantValue;
    };
    const Case cases[] = {
        {"chord type drops a range operator", true, kParamCondInput1, kInChordType, kOpIn, kOpEq, -1},
        {"simple chord, condition 2", true, kParamCondInput2, kInSimpleChord, kOpGe, kOpEq, -1},
        {"chord type keeps !=", true, kParamCondInput1, kInChordType, kOpNe, kOpNe, -1},
        {"a numeric input keeps its operator", true, kParamCondInput1, kInK1, kOpIn, kOpIn, -1},
        {"no editor: nothing changes", false, kParamCondInput1, kInChordType, kOpIn, kOpIn, 60},
    };
    e->mChain = 1;
    e->mVariation = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = test::FakeHost{};
        host.editorBuilt = c.editorBuilt;
        // The operator parameter sits kCondPosOperator after its input, and the three values at
        // kCondPosValueLo..kCondPosValueHi.
        const int op = c.inputParam + kCondPosOperator;
        // Starting from kInKeys means the operator under test is accepted before the input
        // changes.
        e->SetParam(c.inputParam, 0, kInKeys, false);  // a numeric input takes every operator
        e->SetParam(op, 0, c.op, false);
        for (int k = kCondPosValueLo; k <= kCondPosValueHi; ++k) e->SetParam(c.inputParam + k, 0, 60, false);
        Change(c.inputParam, c.input);
        EXPECT_EQ(e->GetParam(op, 0, false), c.wantOp);
        for (int k = kCondPosValueLo; k <= kCondPosValueHi; ++k)
            EXPECT_EQ(e->GetParam(c.inputParam + k, 0, false), c.wantValue);
        // The condition inputs are refreshed exactly when the operator was changed.
        EXPECT_EQ(Called("RefreshConditionInputs"), c.wantOp != c.op);
    }
}

TEST_F(ParamReactions, ChainMessagesGoOutOnTheOutputChannel) {
    // Channel nibble 2 below comes from this: 0xC2 is a program change and 0xB2 a control change,
    // both on channel nibble 2.
    host.midiOutChannel = 2;
    e->mChain = 0;
    Change(kParamSendBankNum, 0);  // 'SendBankNum' 0
    host.midi.clear();
    Change(kParamSendPatchNum, 5);  // 'SendPatchNum': bank 0 sends no bank select
    ASSERT_EQ(host.midi.size(), 1u);
    EXPECT_EQ(host.midi[0].status, 0xC2);
    EXPECT_EQ(host.midi[0].data1, 5);

    host.midi.clear();
    // A nonzero bank first sends controller 0, the bank select, with value 3. The program change
    // follows.
    Change(kParamSendBankNum, 3);  // the bank select, then the program again
    ASSERT_EQ(host.midi.size(), 2u);
    EXPECT_EQ(host.midi[0].status, 0xB2);
    EXPECT_EQ(host.midi[0].data1, 0);
    EXPECT_EQ(host.midi[0].data2, 3);
    EXPECT_EQ(host.midi[1].status, 0xC2);

    host.midi.clear();
    // The volume goes out as controller 7 with the value unchanged.
    Change(kParamSendVolume, 100);  // 'SendVolume'
    ASSERT_EQ(host.midi.size(), 1u);
    EXPECT_EQ(host.midi[0].status, 0xB2);
    EXPECT_EQ(host.midi[0].data1, 7);
    EXPECT_EQ(host.midi[0].data2, 100);

    host.midi.clear();
    // With the arpeggiator off, no program or volume message goes out, including for the value -1.
    e->SetParam(kParamArpState, 0, 0, false);  // 'ARP State' OFF: no messages
    Change(kParamSendPatchNum, 6);
    Change(kParamSendVolume, 90);
    Change(kParamSendVolume, -1);
    EXPECT_TRUE(host.midi.empty());
}

TEST_F(ParamReactions, SendAllNotesOffClearsTheKeys) {
    e->mBank.b[bank::kOutChannel] = 4;  // 'MIDI Out Channel'
    e->mKeysDown.count = 2;
    e->mKeysLatched.count = 2;
    e->mChord.type = 3;
    std::strcpy(e->mShownChordText, "CMaj");
    // Clears held and latched keys and resets the chord to 255 and "-", both in the chord and in
    // the text shown. It ends by sending controller 123 with value 0 on the output channel, status
    // 0xB4.
    Change(kParamSendAllNotesOff, 1);
    EXPECT_EQ(e->mKeysDown.count, 0);
    EXPECT_EQ(e->mKeysLatched.count, 0);
    EXPECT_EQ(e->mChord.type, 255);
    EXPECT_STREQ(e->mChord.text, "-");
    EXPECT_STREQ(e->mShownChordText, "-");
    ASSERT_FALSE(host.midi.empty());
    EXPECT_EQ(host.midi.back().status, 0xB4);
    EXPECT_EQ(host.midi.back().data1, 123);
    EXPECT_EQ(host.midi.back().data2, 0);
}

TEST_F(ParamReactions, ArpStateOffDropsKeyHeldNotes) {
    e->mOutNotes.count = 2;
    e->mOutNotes.notes[0] = NoteRec_t{};
    e->mOutNotes.notes[0].state = kNoteSounding;
    e->mOutNotes.notes[0].held = 1;
    e->mOutNotes.notes[1] = NoteRec_t{};
    e->mOutNotes.notes[1].state = kNoteSounding;
    // Setting the state already in effect changes no note.
    Change(kParamArpState, 1);  // the state in effect: nothing happens
    EXPECT_EQ(e->mOutNotes.notes[0].state, kNoteSounding);
    // Turning it off frees only notes marked held; the other sounding note stays.
    Change(kParamArpState, 0);
    EXPECT_EQ(e->mArpStateInEffect, 0);
    EXPECT_EQ(e->mOutNotes.notes[0].state, kNoteFree);
    EXPECT_EQ(e->mOutNotes.notes[1].state, kNoteSounding);
}

TEST_F(ParamReactions, ChainVariationNowOrAtTheNextStep) {
    e->mChain = 0;
    // Flags 0x10 | 1 apply the variation at once and refresh parameter 13 once.
    Change(kParamChainVariation, 1, 0x10 | 1);
    EXPECT_EQ(e->mVariation, 1);
    EXPECT_EQ(host.refreshedParams, std::vector<int>{13}) << "refreshes itself once";

    e->mStep = 3;
    // With input quantize set and step 3 under way, the next change waits: mVariation stays 1 and
    // variationPending is set.
    e->SetParam(kParamInputQuantize, 0, 2, false);  // 'Input quantize'
    Change(kParamChainVariation, 2, 1);
    EXPECT_EQ(e->mVariation, 1);
    EXPECT_EQ(e->mOneShot.variationPending, 1);

    e->mBank.b[bank::kChainVariation] = 77;  // a stored byte naming no variation
    // Reacting to a stored byte that names no variation sets mVariation to kNone and clears
    // mVariationFlag.
    e->OnParamChange(kParamChainVariation, 0x10);
    EXPECT_EQ(e->mVariation, kNone);
    EXPECT_EQ(e->mVariationFlag, 0);
}

}  // namespace
}  // namespace cindral
