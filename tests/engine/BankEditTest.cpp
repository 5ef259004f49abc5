/*
 * Exercises the bank-editing operations of ArpEngine: setting up a bank and its programs in each
 * operation mode; inserting, deleting, copying and naming programs; the shared clipboard; program
 * and page selection; step swaps, pattern shifts, the key-select mirror and the row conversions;
 * and the status texts and editor calls these produce. Each test uses a BankEdit fixture that owns
 * a FakeHost and an engine built on it. The host records editor calls, status texts, reported
 * parameters and program reports. The fixture switches the engine to mode 1 and then empties that
 * log, so assertions see only the calls made by the test itself. Tests read and write the engine's
 * fields directly to set up cases and to check the results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/EditClipboard.h"
#include "engine/Random.h"
#include "support/FakeHost.h"
#include "support/TestRandom.h"

namespace cindral {
namespace {

// The host is declared before the engine, so it is constructed first and already exists when
// MakeEngine receives its address.
class BankEdit : public ::testing::Test {
protected:
    test::FakeHost host;
    // The engine keeps the address of `host`; later `host = FakeHost{}` assignments reuse the same
    // object, so the engine writes into the freshly emptied log and not into a stale one.
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);

    // Every test starts from a whole bank initialised in mode 1.
    void SetUp() override { InitInMode(1); }

    // A fresh bank of operation mode m, the editor log emptied.
    void InitInMode(int m) {
        // The mode switch runs first and the log reset second, so the editor calls made by the
        // initialisation itself never appear in a test's expectations.
        test::SetOperationMode(*e, m, kEditRefresh);
        host = test::FakeHost{};
    }
    // Row returns a writable pointer into program p's step block. Cell reads the same byte as
    // unsigned, so bit patterns such as 0x80 compare as 128 rather than -128.
    int8_t* Row(int row, int p) { return e->mSteps[p].rows[row]; }
    uint8_t Cell(int row, int p, int s) { return static_cast<uint8_t>(e->mSteps[p].rows[row][s]); }
    // Writes the stored 'Steps' byte directly, with no clamp, so tests can feed values such as -5
    // or 100; a negative p selects the current program.
    void SetSteps(int n, int p = -1) { e->mPrograms[p < 0 ? e->mProgram : p].b[prog::kSteps] = static_cast<int8_t>(n); }
    // Tags program i so that moves can be followed: velocity of step 0 = i.
    void TagPrograms() {
        // A fresh program holds 96 in this cell (see the mode 1 and 2 defaults below), so any
        // value from 0 to 127 other than 96 shows where an old program ended up after a move.
        for (int i = 0; i < kNumPrograms; ++i) e->mSteps[i].rows[row::kVelocity][0] = static_cast<int8_t>(i);
    }
};

// ---- InitBank -----------------------------------------------------------

TEST_F(BankEdit, InitBankGivesNamesDefaultsAndChainsInEveryMode) {
    // Before each initialisation the chain, variation and program are moved away from their
    // defaults, so the checks prove that the reset happened in that mode.
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        e->mChain = 3;
        e->mVariation = 1;
        e->SelectProgram(9, 0);
        InitInMode(mode);

        EXPECT_EQ(e->mMode, mode);
        EXPECT_EQ(e->mProgram, 0);
        EXPECT_EQ(e->GetParam(kParamCurrentProgram, 0, false), 0);  // 'Current program'
        EXPECT_EQ(e->mChain, kNone);
        EXPECT_EQ(e->mVariation, kNone);
        EXPECT_EQ(e->mShiftSum, 0);
        EXPECT_EQ(e->mPageCount, 1);
        for (int p = 0; p < kNumPrograms; ++p) {
            char want[32];
            // %02d only pads, so program 1 is "Program 01" and program 128 is "Program 128".
            std::snprintf(want, sizeof want, "Program %02d", p + 1);
            ASSERT_STREQ(e->mNames[p].text, want);
            ASSERT_EQ(e->mPrograms[p].b[prog::kVersion], 22);
            ASSERT_EQ(e->mPrograms[p].b[prog::kSteps], 16);
            ASSERT_EQ(e->mPrograms[p].b[prog::kGate], 90);
            ASSERT_EQ(e->mPrograms[p].b[prog::kSync], 5);
        }
        for (int c = 0; c < kNumChains; ++c) {
            char want[32];
            std::snprintf(want, sizeof want, "Chain %02d", c + 1);
            const Chain_t& ch = e->mChains[c];
            ASSERT_STREQ(ch.name, want);
            // A fresh chain has every parameter byte and every slot at -1. Each variation has two
            // five-byte conditions whose first and third bytes are -1 and whose second byte is 0.
            for (int8_t b : ch.params) ASSERT_EQ(b, -1);
            for (int8_t s : ch.slots) ASSERT_EQ(s, -1);
            for (const ChainVar_t& v : ch.vars) {
                for (int8_t s : v.slots) ASSERT_EQ(s, -1);
                for (int k = 0; k < 2; ++k) {
                    ASSERT_EQ(v.cond[5 * k], -1);
                    ASSERT_EQ(v.cond[5 * k + 1], 0);
                    ASSERT_EQ(v.cond[5 * k + 2], -1);
                }
            }
        }
    }
}

TEST_F(BankEdit, InitBankRowBytesOfTheArpeggiatorModes) {
    for (int mode = 1; mode <= 2; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        InitInMode(mode);
        // Both arpeggiator modes select lane 2 by default, while drum mode selects lane 0.
        EXPECT_EQ(e->GetParam(kParamSelectedLane, 0, false), 2);  // 'Selected lane'
        for (int p : {0, 1, 77, 127})
            for (int s = 0; s < kNumSteps; ++s) {
                // 0x04 is bit 2, which is k1 in the bit map used by the mirror test, and 0x08 on
                // the octave row means octave 0.
                ASSERT_EQ(Cell(row::kKeySelect, p, s), 0x04);  // k1
                ASSERT_EQ(Cell(row::kOctave, p, s), 0x08);     // octave 0
                ASSERT_EQ(Cell(row::kStepType, p, s), 1);
                ASSERT_EQ(Cell(row::kVelocity, p, s), 96);
                ASSERT_EQ(Cell(row::kScaleStep, p, s), 0);
                ASSERT_EQ(Cell(row::kGate, p, s), 0);
            }
    }
    InitInMode(2);
    // In mode 2, bytes 23 to 27 of a program hold these five default fixed keys; program 40 is
    // checked as one sample.
    const int fixedKeys[] = {49, 51, 53, 56, 58};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(e->mPrograms[40].b[23 + k], fixedKeys[k]);
}

TEST_F(BankEdit, InitBankInDrumModeSetsCellsPatternAndTail) {
    // A stale byte is written first, to prove that drum initialisation overwrites every cell and
    // not only the cells that are still zero.
    e->mSteps[5].rows[2][7] = 0x3B;  // stale bytes are replaced
    InitInMode(3);
    EXPECT_EQ(e->GetParam(kParamSelectedLane, 0, false), 0);
    EXPECT_EQ(e->mBank.b[bank::drum::kSelectedLane], 0);
    EXPECT_EQ(e->mBank.b[bank::drum::kVeloAmp], 64);
    EXPECT_EQ(e->mBank.b[bank::drum::kVeloBase], 64);
    EXPECT_EQ(e->mBank.b[bank::drum::kSolo], 0);
    for (int p = 0; p < kNumPrograms; ++p)
        for (int r = 0; r < kNumRows; ++r)
            for (int s = 0; s < kNumSteps; ++s) {
                // In program 0, row 0 holds 0x81 on every fourth step (steps 0, 4, 8 and so on),
                // and every other cell holds 0x80. For example, step 4 expects 0x81 and step 5
                // expects 0x80.
                const uint8_t want = (p == 0 && r == 0 && s % 4 == 0) ? 0x81 : 0x80;
                ASSERT_EQ(Cell(r, p, s), want) << "p " << p << " row " << r << " step " << s;
            }
    EXPECT_EQ(e->mPrograms[9].b[prog::drum::kNote1], 42);
    // Lane n's note byte sits at kNote1 + (n - 1) * kLaneStride, so lane 6 uses a stride factor of
    // 5.
    EXPECT_EQ(e->mPrograms[9].b[prog::drum::kNote1 + prog::drum::kLaneStride * 5], 66);  // lane 6
}

TEST_F(BankEdit, InitBankInStrumModeSetsStepTypePatternOnProgramZero) {
    InitInMode(4);
    for (int s = 0; s < kNumSteps; ++s) {
        // Program 0 repeats the step types 1, 0, 2, 0 every four steps. Every other program keeps
        // type 0 and velocity 96.
        const int want = s % 4 == 0 ? 1 : (s % 4 == 2 ? 2 : 0);
        ASSERT_EQ(Row(row::kStepType, 0)[s], want) << s;
        ASSERT_EQ(Row(row::kStepType, 1)[s], 0) << s;
        ASSERT_EQ(Row(row::kVelocity, 1)[s], 96) << s;
    }
    EXPECT_EQ(e->mPrograms[3].b[prog::guitar::kVoicing], 1);
}

TEST_F(BankEdit, InitBankScopeTwoKeepsTheLowBankBytesAndTheInputRange) {
    // These three setters prepare the check of kModeSwitch: output channel and input range must
    // survive it, while chain quantize goes back from 2 to its default of 6.
    e->SetParam(kParamMidiOutChannel, 0, 9, false);  // 'MIDI Out Channel', byte 2
    e->SetParam(kParamInputRangeLow, 0, 30, false);  // 'Input range (low)', byte 22
    e->SetParam(kParamChainQuantize, 0, 2, false);   // 'Chain quantize', byte 12
    e->InitBank(InitScope::kModeSwitch, 0);
    EXPECT_EQ(e->mBank.b[bank::kOutChannel], 9);
    EXPECT_EQ(e->mBank.b[bank::kInRangeLow], 30);
    EXPECT_EQ(e->mBank.b[bank::kChainQuant], 6);  // reset to its default
}

TEST_F(BankEdit, InitialisingProgramsIgnoresTheCurrentProgramsGateLaneMode) {
    // The current program shows row 4 as "Chance_" (default 100); the other
    // programs' rows must still get the plain gate default 0.
    e->SelectProgram(5, 0);
    // The current program's gate lane mode 2 must not leak into the defaults written by
    // InsertProgram or by a program-only bank initialisation.
    e->mPrograms[5].b[prog::kGateLaneMode] = 2;
    e->InsertProgram(10, 0);
    for (int s = 0; s < kNumSteps; ++s) ASSERT_EQ(Row(row::kGate, 10)[s], 0);
    e->InitBank(InitScope::kProgramOnly, 0);
    for (int p = 0; p < kNumPrograms; ++p)
        for (int s = 0; s < kNumSteps; ++s) ASSERT_EQ(Row(row::kGate, p)[s], 0) << p;
}

TEST_F(BankEdit, AFreshBankTakesTheEnginesOperationMode) {
    struct Case {
        const char* name;
        int engineMode, storedMode, want;
    };
    // A stored mode from 1 to 4 wins over the engine's mode. A stored 0 or an out-of-range byte
    // such as 9 falls back to the engine's mMode. For example, a stored 0 with engine mode 3 gives
    // 3, and a stored 4 with engine mode 1 gives 4.
    const Case cases[] = {{"zeroed bank", 1, 0, 1},
                          {"zeroed bank, drum engine", 3, 0, 3},
                          {"stored byte out of range", 2, 9, 2},
                          {"stored mode wins", 1, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->mMode = static_cast<uint8_t>(c.engineMode);
        e->mBank.b[bank::kMode] = static_cast<int8_t>(c.storedMode);
        e->InitBank(InitScope::kWholeBank, 0);
        EXPECT_EQ(e->mMode, c.want);
        EXPECT_EQ(e->GetParam(kParamOperationMode, 0, false), c.want);
    }
}

// ---- Insert and delete ----------------------------------------------------

TEST_F(BankEdit, InsertAndDeleteRenumberProgramsAndSlots) {
    struct Case {
        const char* name;
        bool insert;
        int p;
        std::vector<int> before, after;  // slot values
    };
    // Insert at p raises every slot at or above p by one, and a slot that would pass 126 becomes
    // -1: for insert 10, 10 goes to 11, 125 to 126, and both 126 and 127 go to -1. Delete at p
    // sets slots equal to p to -1 and lowers the slots above p by one; for delete 10, 127 goes to
    // 126. An empty slot stays -1.
    const Case cases[] = {
        {"insert 10", true, 10, {9, 10, 11, 125, 126, 127, -1}, {9, 11, 12, 126, -1, -1, -1}},
        {"insert 0", true, 0, {0, 5, 126, 127}, {1, 6, -1, -1}},
        {"insert 127", true, 127, {0, 126, 127}, {0, 126, -1}},
        {"delete 10", false, 10, {9, 10, 11, 127, -1}, {9, -1, 10, 126, -1}},
        {"delete 0", false, 0, {0, 1, 127}, {-1, 0, 126}},
        {"delete 127", false, 127, {126, 127}, {126, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new bank, so the moves made by the previous case cannot carry
        // over.
        InitInMode(1);
        TagPrograms();
        // The same values in a chain's slots and in a variation's slots.
        for (size_t i = 0; i < c.before.size(); ++i) {
            e->mChains[3].slots[i] = static_cast<int8_t>(c.before[i]);
            e->mChains[15].vars[2].slots[i] = static_cast<int8_t>(c.before[i]);
        }
        if (c.insert)
            e->InsertProgram(c.p, 0);
        else
            e->DeleteProgram(c.p);
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(e->mChains[3].slots[i], c.after[i]) << "chain slot " << i;
            EXPECT_EQ(e->mChains[15].vars[2].slots[i], c.after[i]) << "variation slot " << i;
        }
        // After an insert, programs above p come from q - 1 and p is fresh. After a delete,
        // programs from p upward come from q + 1 and program 127 is fresh.
        for (int q = 0; q < kNumPrograms; ++q) {
            const int tag = e->mSteps[q].rows[row::kVelocity][0];
            if (c.insert) {
                if (q < c.p)
                    ASSERT_EQ(tag, q);
                else if (q == c.p)
                    ASSERT_EQ(tag, 96) << "fresh program";
                else
                    ASSERT_EQ(tag, q - 1) << q;
            } else {
                if (q < c.p)
                    ASSERT_EQ(tag, q);
                else if (q < 127)
                    ASSERT_EQ(tag, q + 1) << q;
                else
                    ASSERT_EQ(tag, 96) << "fresh last program";
            }
        }
        // The fresh program is always named by its own index, whether it was created by an insert
        // or by the refill of the last place after a delete.
        const int fresh = c.insert ? c.p : 127;
        char want[32];
        std::snprintf(want, sizeof want, "Program %02d", fresh + 1);
        EXPECT_STREQ(e->mNames[fresh].text, want);
    }
}

TEST_F(BankEdit, InsertedProgramsKeepTheirNames) {
    // Names move with their programs: "Bass" at 20 goes to 21 after an insert at 3, then back to
    // 20 after deleting program 0, while the refilled last place is named "Program 128".
    e->SetProgramName(20, "Bass");
    e->InsertProgram(3, 0);
    EXPECT_STREQ(e->mNames[21].text, "Bass");
    EXPECT_STREQ(e->mNames[3].text, "Program 04");
    e->DeleteProgram(0);
    EXPECT_STREQ(e->mNames[20].text, "Bass");
    EXPECT_STREQ(e->mNames[127].text, "Program 128");
}

// ---- Clipboard ----------------------------------------------------------------

TEST_F(BankEdit, ClipboardFollowsProgramEditsOfItsOwnEngineOnly) {
    // A second engine on its own host shows that the global clipboard only follows edits of the
    // engine recorded in srcEngine.
    test::FakeHost otherHost;
    auto other = test::MakeEngine(&otherHost);
    gClipboard.Clear();

    enum Op { Insert, Delete, InitBankOp };
    struct Step {
        Op op;
        int p;
        bool onOther;  // the edit runs in the other engine
    };
    struct Case {
        const char* name;
        uint8_t kind;
        int recorded;
        bool fromOther;  // the copy came from the other engine
        std::vector<Step> steps;
        uint8_t wantKind;
        int wantProgram;
    };
    // For the clipboard's source engine: a delete below the recorded program lowers it, deleting
    // that program empties the clipboard, and an insert at or below it raises it. A program pushed
    // past 126 empties the clipboard. Chain kinds ignore program edits. A bank initialisation
    // empties the kind but leaves the recorded program at 4. Edits in the other engine change
    // nothing.
    const Case cases[] = {
        {"delete below moves down", kClipProgram, 10, false, {{Delete, 3, false}}, kClipProgram, 9},
        {"delete it empties", kClipProgram, 10, false, {{Delete, 3, false}, {Delete, 9, false}}, kClipEmpty, -1},
        {"delete above keeps", kClipProgram, 10, false, {{Delete, 11, false}}, kClipProgram, 10},
        {"insert at it moves up", kClipProgram, 10, false, {{Insert, 10, false}}, kClipProgram, 11},
        {"insert below moves up", kClipPage, 10, false, {{Insert, 0, false}}, kClipPage, 11},
        {"insert above keeps", kClipProgram, 10, false, {{Insert, 11, false}}, kClipProgram, 10},
        {"126 pushed out", kClipProgram, 126, false, {{Insert, 5, false}}, kClipEmpty, -1},
        {"127 pushed out", kClipDrumNotes, 127, false, {{Insert, 127, false}}, kClipEmpty, -1},
        {"other engine's insert", kClipProgram, 10, false, {{Insert, 0, true}}, kClipProgram, 10},
        {"other engine's delete", kClipProgram, 10, false, {{Delete, 10, true}}, kClipProgram, 10},
        {"edit here, copy there", kClipProgram, 10, true, {{Delete, 3, false}}, kClipProgram, 10},
        {"chains ignore programs", kClipChain, 10, false, {{Delete, 10, false}}, kClipChain, 10},
        {"bank init empties", kClipChainVar, 4, false, {{InitBankOp, 0, false}}, kClipEmpty, 4},
        {"other bank init keeps", kClipProgram, 4, false, {{InitBankOp, 0, true}}, kClipProgram, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clipboard is cleared and then filled by hand, so each case begins with exactly one
        // recorded program and one source engine.
        gClipboard.Clear();
        gClipboard.kind = c.kind;
        gClipboard.program = static_cast<int8_t>(c.recorded);
        gClipboard.srcEngine = c.fromOther ? other.get() : e.get();
        for (const Step& s : c.steps) {
            ArpEngine& target = s.onOther ? *other : *e;
            if (s.op == Insert)
                target.InsertProgram(s.p, 0);
            else if (s.op == Delete)
                target.DeleteProgram(s.p);
            else
                target.InitBank(InitScope::kProgramOnly, 0);
        }
        EXPECT_EQ(gClipboard.kind, c.wantKind);
        EXPECT_EQ(gClipboard.program, c.wantProgram);
    }
    // gClipboard is global and outlives the fixture, so it is cleared again to keep other tests
    // free of this state.
    gClipboard.Clear();
}

// ---- Selecting, naming and copying --------------------------------------------

TEST_F(BankEdit, SelectProgramClampsToTheProgramsPresent) {
    struct Case {
        const char* name;
        int numPrograms;  // stored byte 7
        int p;
        int want;
    };
    // Expected results from the program-count byte: with 120, a request of 200 gives 127; with 8,
    // it gives 15; a negative request gives 0; with the bad byte -5, a request of 50 gives 7.
    const Case cases[] = {
        {"200 of 128", 120, 200, 127}, {"200 of 16", 8, 200, 15}, {"negative", 120, -3, 0},
        {"in range", 120, 64, 64},     {"bad byte 7", -5, 50, 7}, {"byte 7 too big", 127, 200, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Program 1 is selected first, so each case really changes the selection.
        e->SelectProgram(1, 0);
        e->mBank.b[bank::kNumPrograms] = static_cast<int8_t>(c.numPrograms);
        e->SelectProgram(c.p, 0);
        EXPECT_EQ(e->mProgram, c.want);
        EXPECT_EQ(e->mBank.b[bank::kCurProgram], c.want);
        // The index, the bank's current-program byte, CurProgram and ArpProg must all point at the
        // same clamped program.
        EXPECT_EQ(&e->CurProgram(), &e->mPrograms[c.want]);
        EXPECT_EQ(e->ArpProg(), &e->mPrograms[c.want].b[prog::kTail]);
    }
}

TEST_F(BankEdit, SelectProgramFlags) {
    // Program 0 is already current, so without flag 0x10 neither flag 1 nor flag 4 has any effect.
    e->SelectProgram(0, 1 | 4);
    EXPECT_EQ(host.programReports, 0);
    EXPECT_TRUE(host.editorCalls.empty()) << "same program without 0x10 does nothing";

    e->SelectProgram(0, 1 | 4 | 0x10);
    EXPECT_EQ(host.programReports, 1);

    host = test::FakeHost{};
    // Flag 4 alone produces one program report. Flag 1 alone produces no report but exactly one
    // RefreshProgramView.
    e->SelectProgram(5, 4);
    EXPECT_EQ(host.programReports, 1);
    e->SelectProgram(6, 1);
    EXPECT_EQ(host.programReports, 1);
    EXPECT_EQ(std::count(host.editorCalls.begin(), host.editorCalls.end(), "RefreshProgramView"), 1);
}

TEST_F(BankEdit, SelectProgramUpdatesTheRunState) {
    // SelectProgram copies the new program's order byte into mPrevOrderAlg and resets both the
    // shift sum and the 'Pattern shift' parameter to 0.
    e->mPrograms[7].b[prog::kOrder] = 3;
    e->mShiftSum = 5;
    e->mRuntime[1] = 5;
    e->SelectProgram(7, 0);
    EXPECT_EQ(e->mPrevOrderAlg, 3);
    EXPECT_EQ(e->mShiftSum, 0);
    EXPECT_EQ(e->GetParam(kParamPatternShift, 7, false), 0);
    EXPECT_EQ(e->mOneShot.inputEvent, 0);

    InitInMode(2);
    e->mOneShot.inputEvent = 0;
    e->SelectProgram(3, 0);
    // In mode 1 the input event stays 0; in mode 2, selecting a program sets it to 1.
    EXPECT_EQ(e->mOneShot.inputEvent, 1) << "mode 2 rebuilds the step keys from the fixed keys";
}

TEST_F(BankEdit, HeldNotesStopOnlyForProgramsOfFewerThanTwoSteps) {
    // Four output notes with the states new, retrigger, sounding and sounding, and held counts 1,
    // 2, 1 and 0.
    auto fill = [&] {
        e->mOutNotes.count = 4;
        const int states[] = {kNoteNew, kNoteRetrigger, kNoteSounding, kNoteSounding};
        const int held[] = {1, 2, 1, 0};
        for (int i = 0; i < 4; ++i) {
            e->mOutNotes.notes[i] = NoteRec_t{};
            e->mOutNotes.notes[i].state = states[i];
            e->mOutNotes.notes[i].held = static_cast<uint8_t>(held[i]);
        }
    };
    fill();
    // The program being left has 16 steps, so none of the notes is freed.
    e->SelectProgram(1, 0);  // the old program has 16 steps
    for (int i = 0; i < 4; ++i) EXPECT_NE(e->mOutNotes.notes[i].state, kNoteFree);

    fill();
    // SetSteps changes program 1, the program being left, to one step; selecting program 2 then
    // frees the three held notes and keeps the unheld one sounding.
    SetSteps(1);
    e->SelectProgram(2, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e->mOutNotes.notes[i].state, kNoteFree) << i;
    EXPECT_EQ(e->mOutNotes.notes[3].state, kNoteSounding) << "not key-held";
}

TEST_F(BankEdit, NamesKeepAtMost47Characters) {
    const std::string sixty(60, 'x');
    e->SetProgramName(4, sixty.c_str());
    // Only the first 47 characters of a 60-character name are kept; a null name gives an empty
    // string, and indexes 200 and -1 are ignored.
    EXPECT_EQ(std::string(e->mNames[4].text), sixty.substr(0, 47));
    e->SetProgramName(4, nullptr);
    EXPECT_STREQ(e->mNames[4].text, "");
    e->SetProgramName(200, "x");  // refused
    e->SetProgramName(-1, "x");

    // A chunk may leave a name without its terminator.
    std::memset(e->mNames[9].text, 'A', kNameSize);
    e->CopyProgram(10, 9, e.get());
    EXPECT_EQ(std::string(e->mNames[10].text), std::string(47, 'A'));
    e->CopyProgram(300, 9, e.get());
    e->CopyProgram(10, -2, e.get());
}

TEST_F(BankEdit, CopyProgramReadsAnotherEngine) {
    test::FakeHost otherHost;
    auto other = test::MakeEngine(&otherHost);
    // The source engine gets a mode 1 bank of its own, then one parameter, one step cell and the
    // name of program 3 are changed, so the copy can be checked field by field.
    other->mBank.b[bank::kMode] = 1;
    other->InitBank(InitScope::kWholeBank, 0);
    other->mPrograms[3].b[prog::kGate] = 40;
    other->mSteps[3].rows[row::kVelocity][9] = 11;
    other->SetProgramName(3, "Lead");
    e->CopyProgram(50, 3, other.get());
    EXPECT_EQ(e->mPrograms[50].b[prog::kGate], 40);
    EXPECT_EQ(e->mSteps[50].rows[row::kVelocity][9], 11);
    EXPECT_STREQ(e->mNames[50].text, "Lead");
}

// ---- Pages ----------------------------------------------------------------

TEST_F(BankEdit, PageCountAndStepsOnTheLastPage) {
    struct Case {
        int steps;  // stored 'Steps'
        int count;
        int onLast;
    };
    // Pages hold 16 steps each, and the count is limited to 1 to 4. For example: 17 steps gives 2
    // pages with 1 step on the last; 49 gives 4 pages with 1 step on the last; 100 is capped at 4
    // full pages; 0 or -5 gives 1 page with 0 steps.
    const Case cases[] = {{0, 1, 0},  {1, 1, 1},   {16, 1, 16}, {17, 2, 1},   {32, 2, 16},
                          {33, 3, 1}, {64, 4, 16}, {49, 4, 1},  {100, 4, 16}, {-5, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("steps " + std::to_string(c.steps));
        SetSteps(c.steps);
        // A request for page 99 clamps to the last page; the bank's page byte and the parameter's
        // maximum follow the page count.
        e->SelectPage(99);
        EXPECT_EQ(e->mPageCount, c.count);
        EXPECT_EQ(e->mPage, c.count - 1);
        EXPECT_EQ(e->mStepsOnPage, c.onLast);
        EXPECT_EQ(e->mBank.b[bank::kPatternPage], c.count - 1);  // 'Pattern page'
        EXPECT_EQ(e->GetParamInfo(kParamPatternPage).max, c.count - 1);
        if (c.count > 1) {
            e->SelectPage(0);
            EXPECT_EQ(e->mStepsOnPage, 16);
        }
        e->SelectPage(-4);
        EXPECT_EQ(e->mPage, 0);
    }
}

TEST_F(BankEdit, TheCursorFollowsThePage) {
    struct Case {
        const char* name;
        int steps, cursor, page, want;
    };
    // The cursor keeps its place within the page: 5 on page 0 becomes 37 on page 2 and 21 on page
    // 1. 13 on page 2 would be 45, so it is limited to 39 with 40 steps. 37 goes back to 5 on page
    // 0, and -1 stays -1.
    const Case cases[] = {
        {"same place on page 2", 40, 5, 2, 37},
        {"same place on page 1", 40, 5, 1, 21},
        {"not beyond the last step", 40, 13, 2, 39},
        {"no cursor stays none", 40, -1, 2, -1},
        {"back to page 0", 40, 37, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSteps(c.steps);
        // The cursor's own page is selected first, so the move starts from a consistent page and
        // cursor.
        e->SelectPage(c.cursor >= 16 ? c.cursor / 16 : 0);
        e->mCursorStep = static_cast<int8_t>(c.cursor);
        e->SelectPage(c.page);
        EXPECT_EQ(e->mCursorStep, c.want);
    }
}

TEST_F(BankEdit, ClampPageAfterTheStepsShrink) {
    // Shrinking from 64 to 20 steps: page 3 falls back to page 1, cursor 60 to step 19, and the
    // last page holds 4 steps. With 0 steps the cursor becomes 0, not -1.
    SetSteps(64);
    e->SelectPage(3);
    e->mCursorStep = 60;
    SetSteps(20);
    e->ClampPage();
    EXPECT_EQ(e->mPage, 1);
    EXPECT_EQ(e->mCursorStep, 19);
    EXPECT_EQ(e->mStepsOnPage, 4);

    SetSteps(0);
    e->ClampPage();
    EXPECT_EQ(e->mPage, 0);
    EXPECT_EQ(e->mCursorStep, 0);
    EXPECT_EQ(e->mStepsOnPage, 0);
}

TEST_F(BankEdit, SelectPageTellsTheEditor) {
    SetSteps(48);
    e->mStep = 35;
    e->SelectPage(2);
    // The exact order of editor calls for a page change, including ClearStepLedHighlight twice;
    // only parameter 61 is refreshed.
    const std::vector<std::string> want = {"RefreshParamControls", "ClearStepLedHighlight", "PageLedSetLit",
                                           "MatrixSetLit",         "MatrixSetPage",         "ClearStepLedHighlight",
                                           "RefreshLaneGroups",    "RefreshPanelSelector"};
    EXPECT_EQ(host.editorCalls, want);
    EXPECT_EQ(host.refreshedParams, std::vector<int>{61});
}

// ---- Swaps, shifts, mirror and row conversions ----------------------------

TEST_F(BankEdit, SwapStepsSwapsAllSixRows) {
    // Each cell gets r * 10 + s, so after the swap every value shows which row and step it came
    // from.
    for (int r = 0; r < kNumRows; ++r)
        for (int s = 0; s < kNumSteps; ++s) Row(r, 0)[s] = static_cast<int8_t>(r * 10 + s);
    e->SwapSteps(2, 5, 1);
    for (int r = 0; r < kNumRows; ++r) {
        EXPECT_EQ(Row(r, 0)[2], r * 10 + 5);
        EXPECT_EQ(Row(r, 0)[5], r * 10 + 2);
        EXPECT_EQ(Row(r, 0)[3], r * 10 + 3);
    }
    EXPECT_EQ(host.editorCalls, std::vector<std::string>{"RefreshProgramView"});
    StepBlock_t before = e->mSteps[0];
    // With out-of-range indexes (64, 300 or -1) the swaps leave the block byte-for-byte unchanged.
    for (auto [a, b] : {std::pair{64, 1}, {1, 300}, {-1, 0}}) e->SwapSteps(a, b, 0);
    EXPECT_EQ(std::memcmp(&before, &e->mSteps[0], sizeof before), 0);
}

TEST_F(BankEdit, ShiftPatternRotatesTheFirstStepsOfEveryRow) {
    SetSteps(4);
    for (int r = 0; r < kNumRows; ++r)
        for (int s = 0; s < kNumSteps; ++s) Row(r, 0)[s] = static_cast<int8_t>(r * 10 + s);
    // A shift of 3 on 4 steps moves old step s to (s + 3) % 4. Steps 4 and above stay put,
    // parameter 62 is reported and the shift reads 3.
    e->ShiftPattern(3);
    for (int r = 0; r < kNumRows; ++r) {
        // Old steps 0, 1, 2, 3 land at 3, 0, 1, 2.
        EXPECT_EQ(Row(r, 0)[3], r * 10 + 0);
        EXPECT_EQ(Row(r, 0)[0], r * 10 + 1);
        EXPECT_EQ(Row(r, 0)[1], r * 10 + 2);
        EXPECT_EQ(Row(r, 0)[2], r * 10 + 3);
        for (int s = 4; s < kNumSteps; ++s) ASSERT_EQ(Row(r, 0)[s], r * 10 + s);
    }
    EXPECT_EQ(e->GetParam(kParamPatternShift, 0, false), 3);
    EXPECT_EQ(host.reported, std::vector<int>{62});
    EXPECT_EQ(host.editorCalls, std::vector<std::string>{"RefreshProgramView"});
}

TEST_F(BankEdit, ShiftPatternInvertsAndClampsItsSum) {
    ArpSeed(7);
    SetSteps(7);
    for (int r = 0; r < kNumRows; ++r)
        for (int s = 0; s < kNumSteps; ++s) Row(r, 0)[s] = static_cast<int8_t>(ArpRand() & 0x7F);
    const StepBlock_t before = e->mSteps[0];
    // A shift of +1 followed by -1 restores the random pattern.
    e->ShiftPattern(1);
    EXPECT_NE(std::memcmp(&before, &e->mSteps[0], sizeof before), 0);
    e->ShiftPattern(-1);
    EXPECT_EQ(std::memcmp(&before, &e->mSteps[0], sizeof before), 0);
    // The rotations of -15 and +15 cancel each other, but the sum is limited to -8 to 8: 0 - 15
    // stops at -8, and -8 + 15 gives 7.
    e->ShiftPattern(-15);  // a negative shift larger than the steps
    e->ShiftPattern(15);
    EXPECT_EQ(std::memcmp(&before, &e->mSteps[0], sizeof before), 0);
    EXPECT_EQ(e->mShiftSum, 7) << "the sum stopped at -8 before the +15";

    SetSteps(16);
    for (int s = 0; s < 16; ++s) Row(row::kVelocity, 0)[s] = static_cast<int8_t>(s);
    // Nine shifts of one on 16 steps rotate by 9, so value s ends at (s + 9) % 16, while the sum
    // stops at 8. The 13 reports are the 4 earlier shifts plus these 9.
    for (int i = 0; i < 9; ++i) e->ShiftPattern(1);
    EXPECT_EQ(e->mShiftSum, 8);
    EXPECT_EQ(e->GetParam(kParamPatternShift, 0, false), 8);
    for (int s = 0; s < 16; ++s) EXPECT_EQ(Row(row::kVelocity, 0)[(s + 9) % 16], s);
    EXPECT_EQ(host.reported.size(), 13u);
}

TEST_F(BankEdit, ShiftPatternWithoutStepsOnlyCountsTheShift) {
    // For each of these step counts, a shift of -2 still updates the sum and reports parameter 62.
    // Only a stored count above 64 rotates the whole 64-step row, which moves value 0 to step 62.
    for (int steps : {0, 1, 100, -3}) {
        SCOPED_TRACE(steps);
        SetSteps(steps);
        e->mShiftSum = 0;
        for (int s = 0; s < kNumSteps; ++s) Row(row::kVelocity, 0)[s] = static_cast<int8_t>(s);
        host.reported.clear();
        e->ShiftPattern(-2);
        EXPECT_EQ(e->mShiftSum, -2);
        EXPECT_EQ(host.reported, std::vector<int>{62});
        if (steps == 100) {  // stored beyond 64: the whole row rotates
            EXPECT_EQ(Row(row::kVelocity, 0)[62], 0);
        } else {
            for (int s = 0; s < kNumSteps; ++s) ASSERT_EQ(Row(row::kVelocity, 0)[s], s);
        }
    }
    // A shift of zero leaves the sum at -2.
    e->ShiftPattern(0);
    EXPECT_EQ(e->mShiftSum, -2);
}

TEST_F(BankEdit, MirrorKeySelectRowSwapsKeysBelowTheHighest) {
    struct Case {
        const char* name;
        std::vector<uint8_t> before, after;
    };
    // Keys are mirrored up to the highest key used in the row, while the Fix, Rt and none bits
    // stay. With k3 highest, k1 and k3 swap: 0x05 (Fix, k1) becomes 0x11, and 0x84 becomes 0x90.
    // With k5 highest, k1 and k5 swap and k2 and k4 swap: 0x0C becomes 0x60.
    const Case cases[] = {
        // bits: 0 Fix, 1 Rt, 2-6 k1-k5, 7 none
        {"highest k3", {0x05, 0x12, 0x08, 0x84}, {0x11, 0x06, 0x08, 0x90}},
        {"highest k5", {0x40, 0x20, 0x0C, 0x03}, {0x04, 0x08, 0x60, 0x03}},
        {"only k1", {0x04, 0x01, 0x00, 0x80}, {0x04, 0x01, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is zeroed first, so the highest key depends only on the bytes of the case.
        std::memset(Row(row::kKeySelect, 6), 0, kNumSteps);
        for (size_t i = 0; i < c.before.size(); ++i) Row(row::kKeySelect, 6)[i] = static_cast<int8_t>(c.before[i]);
        e->MirrorKeySelectRow(6);
        for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(Cell(row::kKeySelect, 6, i), c.after[i]) << i;
        e->MirrorKeySelectRow(6);
        for (size_t i = 0; i < c.before.size(); ++i)
            EXPECT_EQ(Cell(row::kKeySelect, 6, i), c.before[i]) << "twice " << i;
    }
    e->MirrorKeySelectRow(128);  // refused
}

// With poly key select at 0, each step keeps only its highest set bit: 0x14 (k1, k3) becomes 0x10,
// and 0x03 (Fix, Rt) becomes 0x02.
TEST_F(BankEdit, ConvertRowPolyModeKeepsTheHighestMember) {
    e->mPrograms[0].b[prog::kPolyKeySel] = 0;
    Row(row::kKeySelect, 0)[0] = 0x14;  // k1, k3
    Row(row::kKeySelect, 0)[1] = 0x03;  // Fix, Rt
    e->ConvertRowPolyMode(kParamPolyKeySel);
    EXPECT_EQ(Cell(row::kKeySelect, 0, 0), 0x10);
    EXPECT_EQ(Cell(row::kKeySelect, 0, 1), 0x02);

    // The octave row converts only once its poly byte is 0; the highest bit of 0x09 is 0x08.
    e->mPrograms[0].b[prog::kPolyOctave] = 1;  // still polyphonic: nothing changes
    Row(row::kOctave, 0)[0] = 0x09;
    e->ConvertRowPolyMode(kParamPolyOctave);
    EXPECT_EQ(Cell(row::kOctave, 0, 0), 0x09);
    e->mPrograms[0].b[prog::kPolyOctave] = 0;
    e->ConvertRowPolyMode(kParamPolyOctave);
    EXPECT_EQ(Cell(row::kOctave, 0, 0), 0x08);
}

TEST_F(BankEdit, ConvertOneStringRowRoundTrips) {
    InitInMode(4);
    const int values[] = {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, -3, 100, -128};
    // Direction 1 maps the values -2 to 6 to single bits from 0x01 to 0x80, with 0 staying 0. The
    // values 7, -3, 100 and -128 become 0 and come back as 0.
    const uint8_t bits[] = {0x01, 0x02, 0x00, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0, 0, 0, 0};
    const int back[] = {-2, -1, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0};
    for (int i = 0; i < 13; ++i) Row(row::kScaleStep, 0)[i] = static_cast<int8_t>(values[i]);
    e->ConvertOneStringRow(1);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(Cell(row::kScaleStep, 0, i), bits[i]) << values[i];
    e->ConvertOneStringRow(0);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(Row(row::kScaleStep, 0)[i], back[i]) << values[i];
    // 0x0A holds bits 0x02 and 0x08; the lower bit, 0x02, stands for -1.
    Row(row::kScaleStep, 0)[0] = 0x0A;  // several bits: the lowest wins
    e->ConvertOneStringRow(0);
    EXPECT_EQ(Row(row::kScaleStep, 0)[0], -1);
}

// ---- Status texts and the scratch engine ------------------------------------

TEST_F(BankEdit, StatusTextsAreExact) {
    struct Case {
        const char* name;
        void (*op)(ArpEngine&);
        std::vector<std::string> want;
    };
    // The texts show programs as P plus three 1-based digits and chains as C plus two digits.
    // Insert, chain and bank texts appear only with flag 8 or kEditStatus, while delete gives a
    // text with no flag.
    const Case cases[] = {
        {"init program",
         [](ArpEngine& a) { a.InitProgram(0, InitScope::kProgramOnly, kEditStatus); },
         {"Program P001 was initialized"}},
        {"init program 128",
         [](ArpEngine& a) { a.InitProgram(127, InitScope::kProgramOnly, kEditRefresh | kEditStatus); },
         {"Program P128 was initialized"}},
        {"insert", [](ArpEngine& a) { a.InsertProgram(10, 8); }, {"Inserted initial Program at P011"}},
        {"delete", [](ArpEngine& a) { a.DeleteProgram(10); }, {"Program P011 was deleted"}},
        {"bank", [](ArpEngine& a) { a.InitBank(InitScope::kProgramOnly, kEditStatus); }, {"Bank was initialized"}},
        {"chain", [](ArpEngine& a) { a.InitChain(2, 8); }, {"Chain C03 was initialized"}},
        {"no chain", [](ArpEngine& a) { a.InitChain(-1, 8); }, {"Can't initialize, no chain selected"}},
        {"silent",
         [](ArpEngine& a) {
             a.InitProgram(0, InitScope::kProgramOnly, kEditRefresh);
             a.InsertProgram(3, 1);
             a.InitBank(InitScope::kWholeBank, kEditRefresh);
             a.InitChain(-1, 1);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is replaced for each case, so only that case's texts are compared.
        host = test::FakeHost{};
        c.op(*e);
        EXPECT_EQ(host.status, c.want);
    }
}

TEST_F(BankEdit, AScratchEngineMakesNoEditorCall) {
    // With mIndex 1, none of these edits calls the editor. Status texts, the parameter 62 report
    // and the program report still reach the host.
    e->mIndex = 1;
    e->InitBank(InitScope::kWholeBank, kEditRefresh | kEditStatus);
    e->InitProgram(3, InitScope::kProgramOnly, kEditRefresh | kEditStatus);
    e->InsertProgram(4, 9);
    e->DeleteProgram(4);
    e->SelectProgram(6, 1 | 4);
    e->SetProgramName(6, "x");
    SetSteps(40);
    e->SelectPage(2);
    e->UpdatePages();
    e->ClampPage();
    e->SwapSteps(1, 2, 1);
    e->ShiftPattern(2);
    e->ConvertRowPolyMode(kParamPolyKeySel);
    e->ConvertOneStringRow(0);
    e->InitChain(1, 9);
    EXPECT_TRUE(host.editorCalls.empty()) << host.editorCalls.front();
    EXPECT_EQ(host.status.size(), 5u) << "status texts depend on flag 8 alone";
    EXPECT_EQ(host.reported, std::vector<int>{62});
    EXPECT_EQ(host.programReports, 1);
}

TEST_F(BankEdit, AnEngineWithoutHostEditsQuietly) {
    // Without a host the edits still run, and the page change still takes effect.
    e->SetHost(nullptr);
    e->InitBank(InitScope::kWholeBank, kEditRefresh | kEditStatus);
    e->InsertProgram(2, 9);
    e->DeleteProgram(2);
    e->SelectProgram(3, 0x15);
    e->ShiftPattern(1);
    SetSteps(40);
    e->SelectPage(2);
    EXPECT_EQ(e->mPage, 2);
}

TEST_F(BankEdit, RefusedIndexesChangeNothing) {
    // A snapshot of every program, so the refused calls with indexes 128 and -1 can be checked
    // byte for byte and for the absence of status texts.
    const auto programs = std::make_unique<ProgramParams_t[]>(kNumPrograms);
    std::memcpy(programs.get(), e->mPrograms, sizeof e->mPrograms);
    e->InitProgram(128, InitScope::kWholeBank, kEditRefresh | kEditStatus);
    e->InitProgram(-1, InitScope::kWholeBank, kEditRefresh | kEditStatus);
    e->InsertProgram(128, 9);
    e->DeleteProgram(-1);
    EXPECT_EQ(std::memcmp(programs.get(), e->mPrograms, sizeof e->mPrograms), 0);
    EXPECT_TRUE(host.status.empty());
}

// Random edits with wild arguments and bytes never leave the records out of
// step or reach outside them (the sanitizer build watches the latter).
TEST_F(BankEdit, RandomEditsKeepTheBankConsistent) {
    // A fixed seed makes the 3000 random edits repeatable. The slots start anywhere from -1 to
    // 126.
    ArpSeed(2024);
    const auto rnd = test::RandIn;
    for (int c = 0; c < kNumChains; ++c)
        for (int s = 0; s < kNumSlots; ++s) e->mChains[c].slots[s] = static_cast<int8_t>(rnd(-1, 126));
    for (int i = 0; i < 3000; ++i) {
        switch (rnd(0, 11)) {
            case 0: e->InsertProgram(rnd(-5, 135), rnd(0, 31)); break;
            case 1: e->DeleteProgram(rnd(-5, 135)); break;
            case 2: e->CopyProgram(rnd(-5, 135), rnd(-5, 135), e.get()); break;
            case 3: e->SelectProgram(rnd(-300, 300), rnd(0, 31)); break;
            case 4: e->SelectPage(rnd(-10, 10)); break;
            case 5: e->ShiftPattern(rnd(-100, 100)); break;
            case 6: e->SwapSteps(rnd(-5, 70), rnd(-5, 70), 1); break;
            case 7:
                SetSteps(rnd(-128, 127));
                e->ClampPage();
                break;
            case 8:
                e->mCursorStep = static_cast<int8_t>(rnd(-128, 127));
                e->UpdatePages();
                break;
            case 9: e->mBank.b[bank::kNumPrograms] = static_cast<int8_t>(rnd(-128, 127)); break;
            case 10: e->MirrorKeySelectRow(rnd(-2, 130)); break;
            case 11:
                // This case removes a name's terminator and writes a random byte into a random
                // cell of the current program, feeding damaged data to the later edits.
                std::memset(e->mNames[rnd(0, 127)].text, 'N', kNameSize);
                e->mSteps[e->mProgram].rows[rnd(0, 5)][rnd(0, 63)] = static_cast<int8_t>(rnd(-128, 127));
                break;
        }
        // After every edit: the current program is non-negative and mirrored in the bank byte, the
        // page count is 1 to 4, the page is below the count, at most 16 steps are on a page, and
        // the shift sum is within -8 to 8.
        ASSERT_GE(e->mProgram, 0);
        ASSERT_EQ(e->mBank.b[bank::kCurProgram], e->mProgram);
        ASSERT_GE(e->mPageCount, 1);
        ASSERT_LE(e->mPageCount, 4);
        ASSERT_LT(e->mPage, e->mPageCount);
        ASSERT_LE(e->mStepsOnPage, 16);
        ASSERT_GE(e->mShiftSum, -8);
        ASSERT_LE(e->mShiftSum, 8);
        const int steps = e->ProgramSteps(e->mProgram);
        // The cursor is bounded only when it is set and the program has steps.
        if (e->mCursorStep >= 0 && steps > 0) {
            ASSERT_LT(e->mCursorStep, 64);
        }
        for (int c = 0; c < kNumChains; ++c)
            for (int s = 0; s < kNumSlots; ++s) {
                // Every slot stays from -1 to 126 whatever the edits were.
                ASSERT_GE(e->mChains[c].slots[s], -1);
                ASSERT_LT(e->mChains[c].slots[s], 127) << "127 counts as removed";
            }
    }
}

}  // namespace
}  // namespace cindral
