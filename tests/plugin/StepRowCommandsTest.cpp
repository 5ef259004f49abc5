// Step-row and drum-note commands: the step-row menu per mode and row,
// quantise, shift, the drum velocities, the row-wide set, reset, mute and
// flip, the drum solo and mute menu, and the drum notes copy and paste.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EditFixture.h"
#include "engine/BankLayout.h"
#include "engine/EditClipboard.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "engine/RecordsMutex.h"

namespace cindral {
namespace {

using test::EditSession;
using test::MenuLines;
using test::WithEngine;
using Lines = std::vector<std::string>;

// A fixed rectangle passed as the menu position in every menu call below.
const IRECT kRect{30, 40, 50, 60};
// Stands for a separator in the expected menu lines.
constexpr char kSep[] = "<separator>";

// Reads a cell of the current program through the engine. single is passed on unchanged to
// GetParam.
int Cell(EditSession& s, int index, bool single = false) {
    return WithEngine(*s.plug, [&](ArpEngine& e) { return e.GetParam(index, e.mProgram, single); });
}

// Reads the velocity of a drum cell in the current program.
int Velocity(EditSession& s, int index) {
    return WithEngine(*s.plug, [&](ArpEngine& e) { return e.GetDrumCellVelocity(index, e.mProgram); });
}

// Every menu starts with "Set all steps to '<shown>'" and a separator; what follows depends on the
// kind of row. Scale steps, octaves, channel, strings and velocity spread get only the shift pair.
// Gate, chance and velocity rows put reset and quantise first. Step types get only "Mute all
// steps", and key selection adds the flip. Drum lanes get the same list in both the value and the
// velocity area. The gate lane mode changes how kRowGateStep shows its value: 16 shows "2.00"
// under gate, while 3 shows "3" under channel.
TEST(StepRowCommands, TheMenuFollowsModeRowAndGateLaneMode) {
    const Lines shift = {"Shift values up", "Shift values down"};
    const Lines velocity = {"Reset velocity", "Quantize velocity", kSep, "Shift values up", "Shift values down"};
    const Lines mute = {"Mute all steps"};
    struct Case {
        const char* name;
        int mode;
        int gateLaneMode;
        int param;
        bool velocityArea;
        int value;
        Lines top;  // after "Set all steps to '...'" and its separator
        const char* shown;
    } cases[] = {
        {"arp scale steps", kModeArp, 0, kRowScaleStep + 3, false, 0, shift, "-"},
        {"arp octaves", kModeArp, 0, kRowOctave, false, 1, shift, "+1"},
        {"arp key selection",
         kModeFixedKeys,
         0,
         kRowKeySelect + 9,
         false,
         1,
         {"Shift values up", "Shift values down", kSep, "Flip keys k1 .. k5"},
         "k1"},
        {"arp step types", kModeFixedKeys, 0, kRowStepType, false, 1, mute, "Nrm"},
        {"arp gate",
         kModeArp,
         kGateLaneGate,
         kRowGateStep + 1,
         false,
         16,
         {"Reset gate/step", "Quantize gate/step", kSep, "Shift values up", "Shift values down"},
         "2.00"},
        {"arp channel", kModeArp, kGateLaneChannel, kRowGateStep, false, 3, shift, "3"},
        {"arp chance",
         kModeArp,
         kGateLaneChance,
         kRowGateStep,
         false,
         100,
         {"Reset chance/step", "Quantize chance/step", kSep, "Shift values up", "Shift values down"},
         "A"},
        {"arp velocity", kModeArp, 0, kRowVelocity + 63, false, 100, velocity, "100"},
        {"guitar velocity", kModeGuitar, 0, kRowGuitarVelocity, false, 96, velocity, "96"},
        {"guitar step types", kModeGuitar, 0, kRowGuitarStepType, false, 1, mute, "Dn"},
        {"guitar strings", kModeGuitar, 0, kRowGuitarOneString, false, 0, shift, "-"},
        {"guitar velocity spread", kModeGuitar, kGateLaneGate, kRowGuitarVeloSpread, false, 0, shift, "-"},
        {"drum lane values",
         kModeDrum,
         0,
         LaneCode(2) + 5,
         false,
         1,
         {"Quantize velocity", "Reset velocity", kSep, "Velocity up", "Velocity down", kSep, "Mute all steps"},
         "n1"},
        {"drum lane velocities",
         kModeDrum,
         0,
         LaneCode(5),
         true,
         64,
         {"Quantize velocity", "Reset velocity", kSep, "Velocity up", "Velocity down", kSep, "Mute all steps"},
         "64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        // Arp cases use the session in the mode it starts in.
        if (c.mode != kModeArp) s.SetMode(c.mode);
        s.SetStored(kParamGateLaneMode, c.gateLaneMode);
        // The menu is dismissed, so only the lines it offered are checked and no command runs.
        s.ui.AnswerDismiss();
        s.plug->Commands().ShowStepRowMenu(kRect, c.param, c.velocityArea, c.value);
        Lines top = {std::string("Set all steps to '") + c.shown + "'", kSep};
        top.insert(top.end(), c.top.begin(), c.top.end());
        EXPECT_EQ(MenuLines(s.LastRequest(), 1), top);
    }
    // Outside the step rows no menu opens.
    EditSession s;
    // One parameter just below the step rows and one just above them: neither may send any menu
    // request.
    for (int param : {kFirstStepParam - 1, kLastStepParam + 1})
        s.plug->Commands().ShowStepRowMenu(kRect, param, false, 0);
    EXPECT_TRUE(s.ui.Requests().empty());
}

// The grid depends on the gate lane mode. Under gate it is 16: 100 goes to 96, 105 to 112, and 127
// stays 127. Under chance it is 10: 95 goes to 90, 96 to 100. A gate step of -47 under gate stays
// -47.
TEST(StepRowCommands, QuantizeRowPicksItsGridByTheGateLaneMode) {
    struct Case {
        int rowBase;
        int gateLaneMode;
        int in, out;
    } cases[] = {
        {kRowVelocity, kGateLaneGate, 100, 96},   {kRowVelocity, kGateLaneGate, 105, 112},
        {kRowVelocity, kGateLaneGate, 127, 127},  {kRowGateStep, kGateLaneGate, -47, -47},
        {kRowVelocity, kGateLaneChance, 95, 90},  {kRowVelocity, kGateLaneChance, 96, 100},
        {kRowGateStep, kGateLaneChance, 96, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rowBase) + " " + std::to_string(c.in));
        EditSession s;
        s.SelectProgram(3);
        s.SetStored(kParamGateLaneMode, c.gateLaneMode);
        for (int step = 0; step < kNumSteps; ++step) s.SetValue(c.rowBase + step, c.in);
        // Program 3 is the one selected above, so Cell reads the quantised values.
        s.plug->Commands().QuantizeRow(c.rowBase, 3, 0);
        // Samples the first step, one in the middle, and the last step of the row.
        for (int step : {0, 17, 63}) EXPECT_EQ(Cell(s, c.rowBase + step, true), c.out) << "step " << step;
    }
}

// Bit rows move each member bit by one place; a bit at either end stays put. On the octave row
// 0x01 down stays 0x01, 0x40 up stays 0x40, and 0x03 up gives 0x06. On key select 0x41 up gives
// 0x02. Numeric rows move by a step and clamp: velocity by 8, with 124 up clamped to 127. The gate
// moves by 8, chance by 5, channel by 1, and the velocity spread by 1 whatever the gate lane mode.
// A scale step at -12 does not go lower.
TEST(StepRowCommands, ShiftValuesStayInsideTheRow) {
    struct Case {
        const char* name;
        int mode;
        std::function<void(EditSession&)> setup;
        int cell;
        int before;  // stored form
        const char* choice;
        int after;
    } cases[] = {
        {"the lowest member down stays", kModeArp, nullptr, kRowOctave + 5, 0x01, "Shift values down", 0x01},
        {"the top octave member up stays", kModeArp, nullptr, kRowOctave + 5, 0x40, "Shift values up", 0x40},
        {"two members move up together", kModeArp, nullptr, kRowOctave + 5, 0x03, "Shift values up", 0x06},
        {"a member above the row is dropped", kModeArp, nullptr, kRowKeySelect + 5, 0x41, "Shift values up", 0x02},
        {"velocity 124 up", kModeArp, nullptr, kRowVelocity + 5, 124, "Shift values up", 127},
        {"velocity down by 8", kModeArp, nullptr, kRowVelocity + 5, 100, "Shift values down", 92},
        {"a scale step at the minimum down", kModeArp, nullptr, kRowScaleStep + 5, -12, "Shift values down", -12},
        {"the gate by 8", kModeArp, nullptr, kRowGateStep + 5, 10, "Shift values up", 18},
        {"a chance by 5", kModeArp, [](EditSession& s) { s.SetStored(kParamGateLaneMode, kGateLaneChance); },
         kRowGateStep + 5, 50, "Shift values up", 55},
        {"a channel by 1", kModeArp, [](EditSession& s) { s.SetStored(kParamGateLaneMode, kGateLaneChannel); },
         kRowGateStep + 5, 4, "Shift values down", 3},
        {"strings, poly: bit 7 down", kModeGuitar, [](EditSession& s) { s.SetStored(kParamGuitarOneStringPoly, 1); },
         kRowGuitarOneString + 5, 0x80, "Shift values down", 0x40},
        {"strings, poly: bit 7 up stays", kModeGuitar,
         [](EditSession& s) { s.SetStored(kParamGuitarOneStringPoly, 1); }, kRowGuitarOneString + 5, 0x80,
         "Shift values up", 0x80},
        {"the velocity spread by 1 whatever the gate lane mode", kModeGuitar,
         [](EditSession& s) { s.SetStored(kParamGateLaneMode, kGateLaneGate); }, kRowGuitarVeloSpread + 5, 0,
         "Shift values up", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        if (c.mode != kModeArp) s.SetMode(c.mode);
        if (c.setup) c.setup(s);
        s.SetStored(c.cell, c.before);
        // Makes sure the stored form reads back unchanged before the command runs, so any later
        // difference comes from the shift.
        ASSERT_EQ(Cell(s, c.cell), c.before);
        s.ui.AnswerMenu({c.choice});
        s.plug->Commands().ShowStepRowMenu(kRect, c.cell, false, 0);
        EXPECT_EQ(Cell(s, c.cell), c.after);
    }
}

// In a drum cell byte, the low three bits hold the note code and the high five bits the velocity
// code, with code = (2 × velocity) >> 3. For example, 100 gives 200 >> 3 = 25. The command is
// opened on step 2 but changes the whole lane. Up adds 8 and stops at 127 (0 becomes 8, code 2).
// Down takes 8 and stops at 0. Quantise maps 100 to 96 and 4 to 0. Reset sets 64, code 16. The
// note code bits must survive every command.
TEST(StepRowCommands, DrumVelocities) {
    struct Case {
        const char* name;
        std::vector<int> before;  // velocities of steps 0, 1, 2
        const char* choice;
        std::vector<int> after;
        std::vector<int> codes;  // the cells' high five bits
    } cases[] = {
        {"up to the top", {120, 127, 0}, "Velocity up", {127, 127, 8}, {31, 31, 2}},
        {"down to nothing", {4, 127, 64}, "Velocity down", {0, 116, 56}, {0, 29, 14}},
        {"quantise", {127, 100, 4}, "Quantize velocity", {127, 96, 0}, {31, 24, 0}},
        {"reset", {127, 100, 4}, "Reset velocity", {64, 64, 64}, {16, 16, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        s.SetMode(kModeDrum);
        const int lane = LaneCode(1);
        for (int i = 0; i < 3; ++i) {
            s.SetStored(lane + i, kCellNote1 + i);  // the drum values stay
            const int byte = CellByte(s, lane + i);
            // Keeps the low three bits that SetStored just wrote and replaces only the velocity
            // bits.
            SetCellByte(s, lane + i, (byte & 7) | ((2 * c.before[static_cast<size_t>(i)]) & 0xF8));
        }
        s.ui.AnswerMenu({c.choice});
        s.plug->Commands().ShowStepRowMenu(kRect, lane + 2, false, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Velocity(s, lane + i), c.after[static_cast<size_t>(i)]) << "step " << i;
            EXPECT_EQ(CellByte(s, lane + i) >> 3, c.codes[static_cast<size_t>(i)]) << "step " << i;
            EXPECT_EQ(CellByte(s, lane + i) & 7, kCellNote1 + i) << "step " << i;
        }
    }
}

// Each command fills the whole row from a single menu choice. For a bit row, the value 2 ("+2") is
// stored as the single member 1 << 5. Reset velocity sets 96 on the arp row. Muting a drum lane
// clears each note code to kCellNone but keeps its velocity.
TEST(StepRowCommands, WholeRowCommands) {
    struct Case {
        const char* name;
        int mode;
        int param;
        bool velocityArea;
        int value;
        const char* choice;
        std::function<void(EditSession&)> check;
    } cases[] = {
        {"set all steps to a value", kModeArp, kRowStepType + 4, false, kStepChr, "Set all steps to 'Chr'",
         [](EditSession& s) {
             for (int st = 0; st < kNumSteps; ++st) EXPECT_EQ(Cell(s, kRowStepType + st), kStepChr);
         }},
        {"a bit row takes the single member", kModeArp, kRowOctave + 4, false, 2, "Set all steps to '+2'",
         [](EditSession& s) {
             for (int st = 0; st < kNumSteps; ++st) EXPECT_EQ(Cell(s, kRowOctave + st), 1 << 5);
         }},
        {"drum velocities set all velocities", kModeDrum, LaneCode(0), true, 100, "Set all steps to '100'",
         [](EditSession& s) {
             for (int st = 0; st < kNumSteps; ++st) EXPECT_EQ(Velocity(s, LaneCode(0) + st), 100);
         }},
        {"reset velocity", kModeArp, kRowVelocity, false, 0, "Reset velocity",
         [](EditSession& s) {
             for (int st = 0; st < kNumSteps; ++st) EXPECT_EQ(Cell(s, kRowVelocity + st), 96);
         }},
        {"mute all steps", kModeArp, kRowStepType, false, 0, "Mute all steps",
         [](EditSession& s) {
             for (int st = 0; st < kNumSteps; ++st) EXPECT_EQ(Cell(s, kRowStepType + st), kStepOff);
         }},
        {"mute a drum lane keeps its velocities", kModeDrum, LaneCode(0), false, 0, "Mute all steps",
         [](EditSession& s) {
             for (int st = 0; st < kNumSteps; ++st) {
                 EXPECT_EQ(CellByte(s, LaneCode(0) + st) & 7, kCellNone);
                 EXPECT_EQ(Velocity(s, LaneCode(0) + st), 64);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        if (c.mode != kModeArp) s.SetMode(c.mode);
        // Drum cases first set lane 0's velocities to 64 and put a note on every third step, so
        // the mute case has notes to clear and velocities to keep.
        if (c.mode == kModeDrum) {
            const int program = WithEngine(*s.plug, [](ArpEngine& e) { return int{e.mProgram}; });
            s.plug->Commands().SetRowVelocity(LaneCode(0), program, 0, 64);
            for (int st = 0; st < kNumSteps; st += 3) s.SetStored(LaneCode(0) + st, kCellNote1);
        }
        s.ui.AnswerMenu({c.choice});
        s.plug->Commands().ShowStepRowMenu(kRect, c.param, c.velocityArea, c.value);
        c.check(s);
    }
}

TEST(StepRowCommands, FlipKeysMirrorsTheKeyBits) {
    EditSession s;
    // Steps repeat bits 2, 3, 4 (k1, k2, k3) in turn.
    for (int st = 0; st < kNumSteps; ++st) s.SetStored(kRowKeySelect + st, 1 << (2 + st % 3));  // k1, k2, k3
    s.ui.AnswerMenu({"Flip keys k1 .. k5"});
    s.plug->Commands().ShowStepRowMenu(kRect, kRowKeySelect, false, 0);
    // Traced result: step 0's bit 2 becomes bit 4, step 1 keeps bit 3, and step 2's bit 4 becomes
    // bit 2.
    for (int st = 0; st < 3; ++st) EXPECT_EQ(Cell(s, kRowKeySelect + st), 1 << (4 - st)) << "k3, k2, k1";
}

// ---- Drum solo and mute --------------------------------------------------------------

TEST(DrumSoloMenu, SoloAndMute) {
    // The solo is a flag that applies to the selected lane. The menu says "Un-solo" only when the
    // flag is set and the clicked lane is the selected one. Choosing Solo sets the flag and moves
    // the selection to the clicked lane. Un-solo clears the flag and leaves the selection where it
    // was. Choosing Muted on the soloed lane clears both the solo and the lane's active flag.
    struct Case {
        const char* name;
        int solo, selected;
        int lane;
        Lines top;
        const char* choice;
        int soloAfter, selectedAfter, activeAfter;
    } cases[] = {
        {"un-solo on the soloed lane", 1, 2, 2, {"Un-solo", kSep, "Muted", "[x] Un-muted"}, "Un-solo", 0, 2, 1},
        {"solo on another lane moves the solo", 1, 2, 4, {"Solo", kSep, "Muted", "[x] Un-muted"}, "Solo", 1, 4, 1},
        {"solo without one", 0, 2, 3, {"Solo", kSep, "Muted", "[x] Un-muted"}, "Solo", 1, 3, 1},
        {"muted while soloing ends the solo", 1, 2, 2, {"Un-solo", kSep, "Muted", "[x] Un-muted"}, "Muted", 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        s.SetMode(kModeDrum);
        // The selected lane is changed through ChangeParam, and the test checks that
        // kParamDrumSelectedLane follows it.
        s.plug->ChangeParam(kParamSelectedLane, c.selected, false, kChangeRefresh, true);
        s.SetStored(kParamDrumLaneSolo, c.solo);
        // Each lane's parameters lie kDrumLaneParams apart, starting from kParamDrumActive.
        const int active = kParamDrumActive + kDrumLaneParams * c.lane;
        s.SetStored(active, 1);
        s.ui.AnswerMenu({c.choice});
        s.plug->Commands().ShowDrumSoloMenu(kRect, active);
        EXPECT_EQ(MenuLines(s.LastRequest(), 1), c.top);
        EXPECT_EQ(s.Stored(kParamDrumLaneSolo), c.soloAfter);
        EXPECT_EQ(s.Stored(kParamSelectedLane), c.selectedAfter);
        EXPECT_EQ(s.Stored(kParamDrumSelectedLane), c.selectedAfter) << "the drum lane follows";
        EXPECT_EQ(s.Stored(active), c.activeAfter);
    }
}

// ---- Drum notes --------------------------------------------------------------------------

ProgramParams_t RecordOf(EditSession& s, int p) {
    return WithEngine(*s.plug, [&](ArpEngine& e) { return e.mPrograms[p]; });
}

// Byte offset of lane and note in a program record; lanes are kLaneStride bytes apart.
int NoteByte(int lane, int note) { return prog::drum::kNote1 + prog::drum::kLaneStride * lane + note; }

// Program p's drum notes: lane k note n is 10 k + n + base.
void MarkNotes(EditSession& s, int p, int base) {
    // Gives each of the 6 × 5 note bytes its own value, so a paste shows which source byte landed
    // where. WithEngine hands back the lambda's result, so the lambda returns a value.
    WithEngine(*s.plug, [&](ArpEngine& e) {
        for (int k = 0; k < 6; ++k)
            for (int n = 0; n < 5; ++n) e.mPrograms[p].b[NoteByte(k, n)] = static_cast<int8_t>(base + 10 * k + n);
        return 0;
    });
}

// Copies from program index 1 (shown as P002) with lane 2 ("3. HHATS") selected, then pastes into
// index 6 (P007). Shown names are index + 1. Here a target lane of 0 marks the all-lanes case. All
// lanes copy lane k onto lane k; a single lane copies lane 2 onto the target lane.
TEST(DrumNotes, PasteCopiesNoteBytesOnly) {
    struct Case {
        const char* name;
        const char* copyItem;
        const char* copyText;
        int targetLane;
        const char* pasteText;
    } cases[] = {
        {"all lanes", "Copy drum notes / all lanes ...", "Copying drum notes from P002 ...", 0,
         "Drum notes copy P002 -> P007"},
        {"one lane onto the selected one", "Copy drum notes / lane ...", "Copying drum notes from P002 / 3. HHATS ...",
         4, "Drum notes copy P002/3. HHATS -> P007/5. TOMS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        s.SetMode(kModeDrum);
        MarkNotes(s, 1, 1);
        MarkNotes(s, 6, 70);
        s.SelectProgram(1);
        s.plug->ChangeParam(kParamDrumSelectedLane, 2, false, kChangeRefresh, true);
        s.ui.AnswerMenu({c.copyItem});
        s.plug->Commands().ShowDrumNotesMenu(kRect);
        EXPECT_EQ(s.Status(), c.copyText);

        s.SelectProgram(6);
        s.plug->ChangeParam(kParamDrumSelectedLane, c.targetLane, false, kChangeRefresh, true);
        const ProgramParams_t source = RecordOf(s, 1), before = RecordOf(s, 6);
        s.ui.AnswerMenu({"Paste drum notes"});
        s.plug->Commands().ShowDrumNotesMenu(kRect);
        EXPECT_EQ(s.Status(), c.pasteText);
        const ProgramParams_t after = RecordOf(s, 6);
        const bool allLanes = c.targetLane == 0;
        // Checks every byte of the record, so any change outside the expected note bytes fails the
        // test.
        for (int i = 0; i < prog::kSize; ++i) {
            int expected = before.b[i];
            for (int k = 0; k < 6; ++k)
                for (int n = 0; n < 5; ++n)
                    if (i == NoteByte(k, n) && (allLanes || k == c.targetLane))
                        expected = source.b[NoteByte(allLanes ? k : 2, n)];
            EXPECT_EQ(after.b[i], expected) << "byte " << i;
        }
    }
}

// A clipboard holding a program copy cannot be pasted as drum notes; the records stay unchanged.
TEST(DrumNotes, PasteRefusesAnotherKindAndALaneOutOfRangeMeansAllLanes) {
    EditSession s;
    s.SetMode(kModeDrum);
    s.plug->Commands().DoProgramCommand(3);  // a program copy
    const auto before = test::RecordsOf(*s.plug);
    // Command 5 attempts the paste.
    s.plug->Commands().DoDrumNotesCommand(5);
    EXPECT_EQ(s.Status(), "Can't paste, no drum notes were copied");
    EXPECT_TRUE(test::RecordsOf(*s.plug) == before);

    // Then program index 2's notes are copied with command 3, and the clipboard lane is forced to
    // 9, beyond the six lanes, under gRecordsMutex. The paste into index 8 treats it as all lanes
    // and writes 255 back.
    MarkNotes(s, 2, 1);
    s.SelectProgram(2);
    s.plug->Commands().DoDrumNotesCommand(3);
    {
        std::lock_guard<std::mutex> lock(gRecordsMutex);
        gClipboard.drumLane = 9;
    }
    s.plug->Commands().PasteDrumNotes(8, 0, 1);
    EXPECT_EQ(s.Status(), "Drum notes copy P003 -> P009");
    const ProgramParams_t to = RecordOf(s, 8), from = RecordOf(s, 2);
    // Note 4 of each of the six lanes is enough to show that every lane was copied.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(to.b[NoteByte(k, 4)], from.b[NoteByte(k, 4)]) << "lane " << k;
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    EXPECT_EQ(gClipboard.drumLane, 255) << "written back as all lanes";
}

// Choosing "4. CRASH" under "Select lane" sets the selected drum lane to 3. Resetting all lanes
// returns each note parameter of program P001 to its default.
TEST(DrumNotes, TheMenuSelectsAndResets) {
    EditSession s;
    s.SetMode(kModeDrum);
    s.ui.AnswerMenu({"Select lane", "4. CRASH"});
    s.plug->Commands().ShowDrumNotesMenu(kRect);
    EXPECT_EQ(MenuLines(s.LastRequest(), 1),
              (Lines{"Reset", "Select lane", kSep, "Copy drum notes / lane ...", "Copy drum notes / all lanes ...",
                     "Paste drum notes", kSep, "Reset drum notes / all lanes"}));
    EXPECT_EQ(s.Stored(kParamDrumSelectedLane), 3);

    MarkNotes(s, 0, 1);
    s.SelectProgram(0);
    s.ui.AnswerMenu({"Reset drum notes / all lanes"});
    s.plug->Commands().ShowDrumNotesMenu(kRect);
    EXPECT_EQ(s.Status(), "Reset drum notes P001");
    for (int k = 0; k < 6; ++k)
        for (int n = 0; n < 5; ++n) {
            // Note parameters follow the same per-lane stride as the other lane parameters.
            const int index = kParamDrumNote1 + kDrumLaneParams * k + n;
            EXPECT_EQ(s.Stored(index), GetBaseParamInfo(index).def) << index;
        }

    s.ui.AnswerMenu({"Reset"});
    s.plug->Commands().ShowDrumNotesMenu(kRect);
    // "Reset" makes a further request whose only checked line is "4. CRASH", and afterwards the
    // selected drum lane is 0.
    EXPECT_EQ(test::CheckedLines(s.ui.Requests().back()), Lines{"4. CRASH"});
    EXPECT_EQ(s.Stored(kParamDrumSelectedLane), 0);
}

}  // namespace
}  // namespace cindral
