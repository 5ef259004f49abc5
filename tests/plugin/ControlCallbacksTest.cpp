// The bodies behind the editor controls' callbacks, bound as the editor
// builder binds them and called against a real plug-in object: what each
// stores, what it reports to the host and which menu it opens.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EditFixture.h"
#include "engine/BankLayout.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "plugin/ControlCallbacks.h"

namespace cindral {
namespace {

using test::EditSession;
using test::WithEngine;
using Call = test::RecordingBinding::Call;

// Every callback as the builder makes it: a function object of the
// control's type holding the plug-in object alone.
struct Bound {
    // Every member is bound to the same object, so all callbacks act on one plug-in, and that
    // object must outlive the Bound.
    explicit Bound(Cindral* p)
        : set(BindToPlugin<SetParamCallback>(p)),
          get(BindToPlugin<GetParamCallback>(p)),
          text(BindToPlugin<ParamTextCallback>(p)),
          click(BindToPlugin<ParamClickCallback>(p)),
          menu(BindToPlugin<ParamMenuCallback>(p)),
          labelClick(BindToPlugin<LabelClickCallback>(p)),
          editClick(BindToPlugin<NameEditClickCallback>(p)),
          editEnabled(BindToPlugin<NameEditEnabledCallback>(p)),
          editCommit(BindToPlugin<NameEditCommitCallback>(p)),
          swap(BindToPlugin<StepSwapCallback>(p)),
          blockPage(BindToPlugin<BlockPageCallback>(p)),
          page(BindToPlugin<CurrentPageCallback>(p)),
          pageSteps(BindToPlugin<PageStepCountCallback>(p)),
          mode(BindToPlugin<OperationModeCallback>(p)),
          matrixGet(BindToPlugin<MatrixGetParamCallback>(p)),
          matrixText(BindToPlugin<MatrixParamTextCallback>(p)),
          format(BindToPlugin<FormatValueCallback>(p)),
          info(BindToPlugin<ParamInfoCallback>(p)),
          isBitSet(BindToPlugin<MatrixIsBitSetCallback>(p)),
          toggleBit(BindToPlugin<MatrixToggleBitCallback>(p)),
          matrixSet(BindToPlugin<MatrixSetParamCallback>(p)),
          getCell(BindToPlugin<GetCellCallback>(p)),
          setCell(BindToPlugin<SetCellCallback>(p)),
          dialog(BindToPlugin<ScreenDialogCallback>(p)),
          matrixMenu(BindToPlugin<MatrixMenuCallback>(p)),
          dpi(BindToPlugin<OnDpiChanged>(p)) {}

    CindSetFunc set;
    CindGetFunc get;
    CindTextFunc text;
    CindClickFunc click, menu, labelClick;
    ICindEdit::ClickFunc editClick;
    ICindEdit::EnabledFunc editEnabled;
    ICindEdit::CommitFunc editCommit;
    StepSwapFunc swap;
    BlockPageFunc blockPage;
    ICindMatrixEditor::CurrentPageFn page;
    ICindMatrixEditor::PageStepCountFn pageSteps;
    ICindMatrixEditor::OperationModeFn mode;
    ICindMatrixEditor::GetParamFn matrixGet;
    ICindMatrixEditor::ParamTextFn matrixText;
    ICindMatrixEditor::FormatValueFn format;
    ICindMatrixEditor::ParamInfoFn info;
    ICindMatrixEditor::IsBitSetFn isBitSet;
    ICindMatrixEditor::ToggleBitFn toggleBit;
    ICindMatrixEditor::SetParamFn matrixSet;
    ICindMatrixEditor::GetCellFn getCell;
    ICindMatrixEditor::SetCellFn setCell;
    ICindMatrixEditor::ScreenDialogFn dialog;
    ICindMatrixEditor::MatrixMenuFn matrixMenu;
    DpiChangedFunc dpi;
};

// A fixed rectangle for the menu-opening callbacks; some tests pass a local copy instead of its
// address.
IRECT gRect{30, 40, 50, 60};

// Reads the engine's descriptor under WithEngine and returns a copy, so it can be compared after
// the lock is gone.
ParamInfo_t InfoOf(EditSession& s, int index) {
    return WithEngine(*s.plug, [&](ArpEngine& e) { return e.GetParamInfo(index); });
}

int Mode(EditSession& s) {
    return WithEngine(*s.plug, [](ArpEngine& e) { return e.Mode(); });
}

// How often the host heard of `index` (begin, perform and end each count).
int Reports(const std::vector<Call>& calls, const char* what, int index) {
    int n = 0;
    for (const Call& c : calls)
        if (c.what == what && c.index == index) ++n;
    return n;
}

// Counts every "program change" call, whatever its index.
int ProgramChanges(const std::vector<Call>& calls) {
    int n = 0;
    for (const Call& c : calls) n += c.what == "program change" ? 1 : 0;
    return n;
}

// A substring match over every request the UI received, so item only needs to be a distinctive
// fragment of one menu.
bool Requested(const EditSession& s, const char* item) {
    for (const std::string& r : s.ui.Requests())
        if (r.find(item) != std::string::npos) return true;
    return false;
}

// ---- Parameter controls --------------------------------------------------------

TEST(ControlCallbacks, SetParamStoresTheClampedValueAndReportsItOnce) {
    // Only the low 16 bits of param count, which is why 0x10000 + kParamSteps still reaches
    // kParamSteps. Entries -1 and 0 of the engine table both address the object's own engine;
    // entry 2 is unset and 99 lies past the table.
    struct Case {
        const char* name;
        int param;  // as the control hands it over
        int engine;
        int delta;  // added to the maximum
        bool stored;
    } const cases[] = {
        {"a drag beyond the maximum stores the maximum", kParamSteps, -1, 5, true},
        {"the maximum itself", kParamSteps, -1, 0, true},
        {"entry 0 of the table is the own engine", kParamSteps, 0, 3, true},
        {"the index travels as 16 bits", 0x10000 + kParamSteps, -1, 2, true},
        {"an unset table entry changes nothing", kParamSteps, 2, 0, false},
        {"an index beyond the table changes nothing", kParamSteps, 99, 0, false},
    };
    for (const Case& c : cases) {
        EditSession s;
        Bound b(s.plug.get());
        const ParamInfo_t info = InfoOf(s, kParamSteps);
        // Starting at the minimum makes a stored write show as the maximum and a refused one as
        // the minimum.
        s.SetValue(kParamSteps, info.min);
        // Only calls made after this point are examined.
        const auto before = s.plug->Calls().size();
        b.set(c.param, c.engine, info.max + c.delta);
        EXPECT_EQ(s.Value(kParamSteps), c.stored ? info.max : info.min) << c.name;
        const std::vector<Call> all = s.plug->Calls();
        const std::vector<Call> calls(all.begin() + static_cast<long>(before), all.end());
        // A stored value is reported once each as begin, perform and end; a refused one is not
        // reported at all.
        for (const char* what : {"begin", "perform", "end"})
            EXPECT_EQ(Reports(calls, what, kParamSteps), c.stored ? 1 : 0) << c.name << ": " << what;
        // None of the host reports may be made while the records lock is held.
        for (const Call& call : calls) EXPECT_FALSE(call.underLock) << c.name << ": " << call.what;
    }
}

TEST(ControlCallbacks, GetParamAndTextReadTheOwnEngineOnly) {
    EditSession s;
    Bound b(s.plug.get());
    s.SetValue(kParamSteps, 12);
    const ParamInfo_t info = InfoOf(s, kParamSteps);
    bool isDefault = true;
    int count = 0;
    EXPECT_EQ(b.get(kParamSteps, -1, &isDefault, &count), 12);
    // count is the number of values in the range, both ends included.
    EXPECT_EQ(count, info.max - info.min + 1);
    EXPECT_EQ(isDefault, info.guiDef == 12);
    EXPECT_EQ(b.get(kParamSteps, -1, nullptr, nullptr), 12);
    // An engine other than the object's own reads as 0 here and as empty text below.
    EXPECT_EQ(b.get(kParamSteps, 3, nullptr, nullptr), 0);

    char text[kValueTextSize];
    // The buffer is filled with 'x' first, so the string comparison proves the callback wrote its
    // own terminator.
    std::memset(text, 'x', sizeof text);
    b.text(kParamSteps, -1, text);
    EXPECT_STREQ(text, "12");
    std::memset(text, 'x', sizeof text);
    b.text(kParamSteps, 3, text);
    EXPECT_STREQ(text, "");
}

// Clicking a chain program slot makes the program stored in that slot current; any other box
// leaves program 0, which was selected beforehand.
TEST(ControlCallbacks, ClickSelectsTheProgramOfAChainSlotOnly) {
    struct Case {
        const char* name;
        int param;
        int program;  // the current program afterwards
    } const cases[] = {
        {"the first chain program slot", kParamChainProg1, 5},
        {"the last slot, handed over with high bits", 0x20000 + kParamChainProgLast, 9},
        {"any other box", kParamSteps, 0},
    };
    for (const Case& c : cases) {
        EditSession s;
        Bound b(s.plug.get());
        // Chain 0 plays and program 0 is current; the two slots hold 5 and 9, so each case shows
        // which slot acted.
        s.PlayChain(0);
        s.SelectProgram(0);
        s.SetStored(kParamChainProg1, 5);
        s.SetStored(kParamChainProgLast, 9);
        IRECT r = gRect;
        b.click(&r, c.param);
        EXPECT_EQ(WithEngine(*s.plug, [](ArpEngine& e) { return int{e.mProgram}; }), c.program) << c.name;
    }
}

// The solo menu is recognised by its "Muted" item and the ordinary menu by "Reset". Only a lane's
// Active parameter, and only in the drum sequencer, opens the solo menu; lanes lie kDrumLaneParams
// apart.
TEST(ControlCallbacks, RightPressOnADrumLaneActiveOpensTheSoloMenuInTheDrumSequencer) {
    struct Case {
        const char* name;
        int mode;
        int param;
        bool soloMenu;
    } const cases[] = {
        {"drum lane 3 'Active' in the drum sequencer", kModeDrum, kParamDrumActive + 2 * kDrumLaneParams, true},
        {"drum lane 6 'Active'", kModeDrum, kParamDrumActive + 5 * kDrumLaneParams, true},
        {"drum lane 1 'Active' with high bits", kModeDrum, 0x10000 + kParamDrumActive, true},
        {"drum lane 3 'Trigger chance'", kModeDrum, kParamDrumChance + 2 * kDrumLaneParams, false},
        {"the same index in the arpeggiator", kModeArp, kParamDrumActive + 2 * kDrumLaneParams, false},
    };
    for (const Case& c : cases) {
        EditSession s;
        Bound b(s.plug.get());
        s.SetMode(c.mode);
        // This guards against a mode switch that did not happen, which would make the arpeggiator
        // case pass for the wrong reason.
        ASSERT_EQ(Mode(s), c.mode) << c.name;
        // A dismiss answer is queued, so the menu returns without a choice and exactly one request
        // is recorded.
        s.ui.AnswerDismiss();
        IRECT r = gRect;
        b.menu(&r, c.param);
        ASSERT_EQ(s.ui.Requests().size(), 1u) << c.name;
        EXPECT_EQ(Requested(s, "Muted"), c.soloMenu) << c.name << "\n" << s.LastRequest();
        EXPECT_EQ(Requested(s, "Reset"), !c.soloMenu) << c.name << "\n" << s.LastRequest();
    }
}

// A null item means the press must open no menu at all, so no answer is queued for it.
TEST(ControlCallbacks, LabelsAndNameFieldsOpenTheirMenus) {
    struct Case {
        const char* name;
        std::function<void(Bound&)> press;
        const char* item;  // an item of the menu expected; null: no menu
    } const cases[] = {
        {"the program counter label", [](Bound& b) { b.labelClick(&gRect, kParamCurrentProgram); },
         "Load from file (*.fxp)"},
        {"a variation label", [](Bound& b) { b.labelClick(&gRect, kParamChainVariation); }, nullptr},
        {"the program name field", [](Bound& b) { b.editClick(kEditProgramName, &gRect); }, "Load from file (*.fxp)"},
        {"the chain name field", [](Bound& b) { b.editClick(kEditChainName, &gRect); }, "Copy name from prog."},
        {"a field of no kind", [](Bound& b) { b.editClick(kEditNone, &gRect); }, nullptr},
    };
    for (const Case& c : cases) {
        EditSession s;
        Bound b(s.plug.get());
        s.PlayChain(0);
        if (c.item) s.ui.AnswerDismiss();
        c.press(b);
        ASSERT_EQ(s.ui.Requests().size(), c.item ? 1u : 0u) << c.name;
        if (c.item) {
            EXPECT_TRUE(Requested(s, c.item)) << c.name << "\n" << s.LastRequest();
        }
    }
}

// ---- Name fields ----------------------------------------------------------------

TEST(ControlCallbacks, TheChainNameFieldOpensAndCommitsOnlyWhileAChainPlays) {
    // The chain name field is disabled only when no chain is playing, and then its commit changes
    // nothing. A 60-character commit is stored as its first 47 characters, the cut string below.
    struct Case {
        const char* name;
        int chain;  // playing, kNone for none
        CindEditType_t kind;
        bool enabled;
        bool programRenamed, chainRenamed;
    } const cases[] = {
        {"program name, no chain", kNone, kEditProgramName, true, true, false},
        {"program name, chain 4", 3, kEditProgramName, true, true, false},
        {"chain name, no chain", kNone, kEditChainName, false, false, false},
        {"chain name, chain 4", 3, kEditChainName, true, false, true},
        {"no kind", 3, kEditNone, true, false, false},
    };
    const std::string longName(60, 'n');
    for (const Case& c : cases) {
        EditSession s;
        Bound b(s.plug.get());
        if (c.chain != kNone) s.PlayChain(c.chain);
        // Program 7 is current, so a program rename lands in names[7].
        s.SelectProgram(7);
        EXPECT_EQ(b.editEnabled(c.kind), c.enabled) << c.name;
        const test::BankRecords before = test::RecordsOf(*s.plug);
        b.editCommit(c.kind, longName.c_str());
        const test::BankRecords after = test::RecordsOf(*s.plug);
        const std::string cut(47, 'n');
        EXPECT_EQ(std::string(after.names[7].text) == cut, c.programRenamed) << c.name;
        if (c.chain != kNone) {
            EXPECT_EQ(std::string(after.chains[c.chain].name) == cut, c.chainRenamed) << c.name;
        }
        // When nothing is renamed the whole bank must be unchanged, which includes a refused
        // chain-name commit.
        if (!c.programRenamed && !c.chainRenamed) {
            EXPECT_TRUE(before == after) << c.name;
        }
    }
}

TEST(ControlCallbacks, ShortNamesAreStoredAsTyped) {
    EditSession s;
    Bound b(s.plug.get());
    s.PlayChain(2);
    s.SelectProgram(4);
    b.editCommit(kEditProgramName, "Verse");
    b.editCommit(kEditChainName, "Intro");
    const test::BankRecords r = test::RecordsOf(*s.plug);
    EXPECT_STREQ(r.names[4].text, "Verse");
    EXPECT_STREQ(r.chains[2].name, "Intro");
}

// ---- LED bars ----------------------------------------------------------------------

TEST(ControlCallbacks, StepSwapExchangesTheStepsOfAllSixRows) {
    // Only the low 8 bits of each argument count. Swapping a step with itself, or with a step past
    // the row, changes nothing.
    struct Case {
        const char* name;
        int from, to;
        int a, b;  // the steps that change places; -1 none
    } const cases[] = {
        {"steps 4 and 11", 3, 10, 3, 10},
        {"the low 8 bits of each argument", 0x100 + 3, 0x200 + 10, 3, 10},
        {"a step with itself", 3, 3, -1, -1},
        {"a step beyond the row", 3, 70, -1, -1},
    };
    for (const Case& c : cases) {
        EditSession s;
        Bound b(s.plug.get());
        for (int row = 0; row < kNumRows; ++row)
            for (int step = 0; step < kNumSteps; ++step) SetCellByte(s, LaneCode(row) + step, (row * 7 + step) & 0x3F);
        const test::BankRecords before = test::RecordsOf(*s.plug);
        b.swap(c.from, c.to);
        for (int row = 0; row < kNumRows; ++row) {
            for (int step = 0; step < kNumSteps; ++step) {
                // The expected source step: after a swap, step a holds b's pattern and step b
                // holds a's. With a and b at -1 no step matches, so the rows must stay as they
                // were.
                int src = step;
                if (step == c.a) src = c.b;
                if (step == c.b) src = c.a;
                ASSERT_EQ(CellByte(s, LaneCode(row) + step), (row * 7 + src) & 0x3F)
                    << c.name << ": row " << row << " step " << step;
            }
        }
        if (c.a < 0) {
            EXPECT_TRUE(before == test::RecordsOf(*s.plug)) << c.name;
        }
    }
}

// With no graphics object, a block page request must leave the mailbox with no pending areas.
TEST(ControlCallbacks, BlockPageWithoutAGraphicsObjectDoesNothing) {
    EditSession s;
    Bound b(s.plug.get());
    ASSERT_EQ(s.plug->GetGUI(), nullptr);
    b.blockPage(kPageLeftSettings, 14, true);
    EXPECT_EQ(s.plug->Mailbox().TakePendingAreas(), 0u);
}

// ---- The step matrix editor --------------------------------------------------------

TEST(ControlCallbacks, MatrixReadsPageStepsAndMode) {
    // In these cases pages hold 16 steps: 40 steps on page 2 leave 40 - 32 = 8, 20 guitar steps on
    // page 1 leave 4, and a full page shows 16.
    struct Case {
        int mode, steps, page;
        int shownPage, stepsOnPage;
    } const cases[] = {
        {kModeArp, 40, 2, 2, 8},
        {kModeArp, 40, 1, 1, 16},
        {kModeDrum, 16, 0, 0, 16},
        {kModeGuitar, 20, 1, 1, 4},
    };
    for (const Case& c : cases) {
        EditSession s;
        Bound b(s.plug.get());
        s.SetMode(c.mode);
        s.plug->ChangeParam(kParamSteps, c.steps, false, kChangeFromEditor);
        WithEngine(*s.plug, [&](ArpEngine& e) {
            e.SelectPage(c.page);
            return 0;
        });
        EXPECT_EQ(b.mode(), c.mode);
        EXPECT_EQ(b.page(), c.shownPage) << "mode " << c.mode << " steps " << c.steps;
        EXPECT_EQ(b.pageSteps(), c.stepsOnPage) << "mode " << c.mode << " steps " << c.steps;
    }
}

// matrixGet with true gives the value and with false the stored byte. The descriptor, looked up
// with high bits set, must match the engine's byte for byte. format turns 24 into "24".
TEST(ControlCallbacks, MatrixTextsAndDescriptorsAreThoseOfTheEngine) {
    EditSession s;
    Bound b(s.plug.get());
    s.SetMode(kModeDrum);
    const int cell = LaneCode(1) + 5;
    s.SetValue(cell, 3);
    EXPECT_EQ(b.matrixGet(cell, true), s.Value(cell));
    EXPECT_EQ(b.matrixGet(cell, false), s.Stored(cell));

    const ParamInfo_t* info = b.info(0x10000 + cell);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, kKindDrumCell);
    const ParamInfo_t expectedInfo = InfoOf(s, cell);
    EXPECT_EQ(std::memcmp(info, &expectedInfo, sizeof *info), 0);

    char text[kMatrixTextSize], expected[kMatrixTextSize];
    b.matrixText(cell, text);
    WithEngine(*s.plug, [&](ArpEngine& e) {
        e.GetParamValueText(cell, expected, sizeof expected, false);
        return 0;
    });
    EXPECT_STREQ(text, expected);
    b.format(kParamSteps, text, 24, false);
    EXPECT_STREQ(text, "24");
}

// In guitar row 1 the minimum is -2 and member is value minus minimum. Member 2 stands for the
// empty cell and is set only when the byte is 0. Member 0 is bit 0, and each member m from 3 to 8
// is bit m - 1: 3 is 0x04 and 8 is 0x80. Members 9 and -1 lie outside. In guitar row 2 and in the
// arpeggiator, member k is bit k.
TEST(ControlCallbacks, BitTestsFollowTheGuitarFirstRow) {
    struct Case {
        const char* name;
        int mode;
        int param;
        int stored;  // the step byte
        int member;  // value - minimum
        bool set;
    } const cases[] = {
        {"guitar row 1: the empty member on an empty cell", kModeGuitar, LaneCode(0), 0, 2, true},
        {"guitar row 1: the empty member on a set cell", kModeGuitar, LaneCode(0), 0x04, 2, false},
        {"guitar row 1: member 1 is bit 2", kModeGuitar, LaneCode(0), 0x04, 3, true},
        {"guitar row 1: member 1 is not bit 3", kModeGuitar, LaneCode(0) + 9, 0x08, 3, false},
        {"guitar row 1: member 6 is bit 7", kModeGuitar, LaneCode(0) + 63, 0x80, 8, true},
        {"guitar row 1: bit 0 keeps its place", kModeGuitar, LaneCode(0), 0x01, 0, true},
        {"guitar row 1: past the last member", kModeGuitar, LaneCode(0), 0xFF, 9, false},
        {"guitar row 1: below the minimum", kModeGuitar, LaneCode(0), 0xFF, -1, false},
        {"guitar row 2: bit k is member k", kModeGuitar, LaneCode(1), 0x04, 2, true},
        {"guitar row 2: an empty cell has no member 2", kModeGuitar, LaneCode(1), 0, 2, false},
        {"arpeggiator: member 3 is bit 3", kModeArp, LaneCode(0) + 1, 0x08, 3, true},
        {"arpeggiator: member 2 on an empty cell", kModeArp, LaneCode(0) + 1, 0, 2, false},
    };
    for (const Case& c : cases) {
        EditSession s;
        Bound b(s.plug.get());
        s.SetMode(c.mode);
        SetCellByte(s, c.param, c.stored);
        const ParamInfo_t info = InfoOf(s, c.param);
        // The member numbers in the table assume this minimum, so the test stops if it changes.
        if (c.mode == kModeGuitar && c.param < LaneCode(1)) {
            ASSERT_EQ(info.min, -2) << c.name;
        }
        EXPECT_EQ(b.isBitSet(c.param, info.min + c.member), c.set) << c.name;
    }
}

// In the arpeggiator, a toggle stores the value itself. With one-string poly on, guitar toggles
// flip bits: member 3 sets 0x04, a second toggle of the only set member keeps it, members 3 and 8
// give 0x84, and turning 3 off again leaves 0x80.
TEST(ControlCallbacks, MatrixEditsStoreAndReportTheStep) {
    struct Case {
        const char* name;
        int mode;
        bool oneStringPoly;
        std::vector<int> members;  // toggled in order, as value - minimum
        int byte;                  // the step byte afterwards, from an empty cell; -1: the value below
        int value;                 // value - minimum afterwards
    } const cases[] = {
        {"an arpeggiator step takes the value", kModeArp, false, {3}, -1, 3},
        {"guitar strings: member 1 sets bit 2", kModeGuitar, true, {3}, 0x04, 0},
        {"guitar strings: the last member stays", kModeGuitar, true, {3, 3}, 0x04, 0},
        {"guitar strings: members 1 and 6", kModeGuitar, true, {3, 8}, 0x84, 0},
        {"guitar strings: member 1 off again", kModeGuitar, true, {3, 8, 3}, 0x80, 0},
    };
    for (const Case& c : cases) {
        EditSession s;
        Bound b(s.plug.get());
        s.SetMode(c.mode);
        if (c.oneStringPoly) s.SetStored(kParamGuitarOneStringPoly, 1);
        const int param = LaneCode(0) + 6;
        SetCellByte(s, param, 0);
        const ParamInfo_t info = InfoOf(s, param);
        const auto before = s.plug->Calls().size();
        for (int m : c.members) b.toggleBit(param, info.min + m);
        if (c.byte >= 0) {
            EXPECT_EQ(CellByte(s, param), c.byte) << c.name;
            // Member 2 must read as set only for a zero byte; members 3 and 8 follow bits 2 and 7
            // (1 << (m - 1) is 4 and 128).
            for (int m : {2, 3, 8})
                EXPECT_EQ(b.isBitSet(param, info.min + m), (c.byte == 0 && m == 2) || (c.byte & (1 << (m - 1))))
                    << c.name << ": member " << m;
        } else {
            EXPECT_EQ(s.Value(param), info.min + c.value) << c.name;
        }
        const std::vector<Call> all = s.plug->Calls();
        const std::vector<Call> calls(all.begin() + static_cast<long>(before), all.end());
        // Each toggle is reported once, even one that leaves the byte unchanged, as the {3, 3}
        // case shows.
        EXPECT_EQ(Reports(calls, "perform", param), static_cast<int>(c.members.size())) << c.name;
    }

    // matrixSet clamps to the maximum, just as set does, and reports exactly one perform.
    EditSession s;
    Bound b(s.plug.get());
    const ParamInfo_t info = InfoOf(s, kParamSteps);
    b.matrixSet(kParamSteps, info.max + 9);
    EXPECT_EQ(s.Value(kParamSteps), info.max);
    EXPECT_EQ(Reports(s.plug->Calls(), "perform", kParamSteps), 1);
}

// The low 3 bits keep the cell value 5 and the velocity code sits in bits 3 to 7: code 31 gives
// 0xF8 | 0x05 = 0xFD, code 16 gives 0x85 and code 1 gives 0x0D. Input is clamped to 0..127; 124
// and 127 give code 31, 64 gives 16 and 7 gives 1. Read back, codes 31, 16, 1 and 0 give 127, 64,
// 4 and 0.
TEST(ControlCallbacks, SetCellKeepsTheCellValueAndStoresTheVelocityCode) {
    struct Case {
        const char* name;
        int mode;
        int value;
        int byte;      // stored afterwards from 0x05 (cell value 5, velocity code 0)
        int velocity;  // GetCellCallback afterwards
    } const cases[] = {
        {"200 is kept to 127: code 31", kModeDrum, 200, 0xFD, 127},
        {"127: code 31", kModeDrum, 127, 0xFD, 127},
        {"124: code 31", kModeDrum, 124, 0xFD, 127},
        {"64: code 16", kModeDrum, 64, 0x85, 64},
        {"7: code 1", kModeDrum, 7, 0x0D, 4},
        {"-5 is kept to 0: code 0", kModeDrum, -5, 0x05, 0},
        {"not a drum cell: unchanged", kModeArp, 100, 0x05, 0},
    };
    for (const Case& c : cases) {
        EditSession s;
        Bound b(s.plug.get());
        s.SetMode(c.mode);
        const int param = LaneCode(2) + 17;
        SetCellByte(s, param, 0x05);
        const auto before = s.plug->Calls().size();
        b.setCell(param, c.value);
        EXPECT_EQ(CellByte(s, param), c.byte) << c.name;
        EXPECT_EQ(b.getCell(param), c.velocity) << c.name;
        const std::vector<Call> all = s.plug->Calls();
        const std::vector<Call> calls(all.begin() + static_cast<long>(before), all.end());
        // Every call, even one that leaves an arpeggiator cell unchanged, makes exactly one
        // program change and no perform report, and none of them while locked.
        EXPECT_EQ(ProgramChanges(calls), 1) << c.name;
        EXPECT_EQ(Reports(calls, "perform", param), 0) << c.name;
        for (const Call& call : calls) EXPECT_FALSE(call.underLock) << c.name;
    }
}

// Only answer 1 to a mode-change dialog applies the stored Drum mode. Any other answer puts Arp
// back into the parameter and marks its box. Another action leaves Drum stored but not applied.
TEST(ControlCallbacks, ScreenDialogAppliesOrPutsBackTheOperationMode) {
    struct Case {
        const char* name;
        ScreenDialogAction_t action;
        int answer;
        int mode;       // the engine's mode afterwards
        int stored;     // 'Operation Mode' afterwards
        bool boxDirty;  // the mode box is redrawn (a mode change redraws it anyway)
    } const cases[] = {
        {"confirmed", kDialogModeChange, 1, kModeDrum, kModeDrum, false},
        {"cancelled", kDialogModeChange, 0, kModeArp, kModeArp, true},
        {"another answer counts as cancelled", kDialogModeChange, 7, kModeArp, kModeArp, true},
        {"another action", kDialogNothing, 1, kModeArp, kModeDrum, false},
    };
    for (const Case& c : cases) {
        EditSession s;
        Bound b(s.plug.get());
        ASSERT_EQ(Mode(s), kModeArp);
        s.SetStored(kParamOperationMode, kModeDrum);
        // The mailbox is emptied first, so only flags set by the dialog are seen below.
        s.plug->Mailbox().TakeParamDirty([](int) {});
        b.dialog(c.action, c.answer);
        EXPECT_EQ(Mode(s), c.mode) << c.name;
        EXPECT_EQ(s.Stored(kParamOperationMode), c.stored) << c.name;
        bool dirty = false;
        s.plug->Mailbox().TakeParamDirty([&](int p) { dirty = dirty || p == kParamOperationMode; });
        if (c.boxDirty) {
            EXPECT_TRUE(dirty) << c.name;
        }
    }
}

TEST(ControlCallbacks, MatrixMenuOpensTheStepRowMenu) {
    EditSession s;
    Bound b(s.plug.get());
    s.ui.AnswerDismiss();
    IRECT r = gRect;
    // Lane 1, step 4: a matrix right press must open the step row menu, recognised by its "Set all
    // steps to" item.
    b.matrixMenu(&r, LaneCode(1) + 4, false, 3);
    ASSERT_EQ(s.ui.Requests().size(), 1u);
    EXPECT_TRUE(Requested(s, "Set all steps to")) << s.LastRequest();
}

TEST(ControlCallbacks, DpiChangeWithoutAGraphicsObjectDoesNothing) {
    EditSession s;
    Bound b(s.plug.get());
    // With no graphics object, a DPI change must leave the stored scale percent untouched.
    const int before = s.Stored(kGuiScalePercentParam);
    b.dpi(144);
    EXPECT_EQ(s.Stored(kGuiScalePercentParam), before);
}

}  // namespace
}  // namespace cindral
