// The parameter context menu (generic values, notes, chord types, the
// chuck-strum velocities, MIDI learn, the host's item, the refusals without
// a chain) and the program chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "EditFixture.h"
#include "engine/BankLayout.h"
#include "engine/ChordNames.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"

namespace cindral {
namespace {

using test::CheckedLines;
using test::EditSession;
using test::MenuAnchor;
using test::MenuLines;
using Lines = std::vector<std::string>;
using Call = test::RecordingBinding::Call;

// Every menu in these tests is opened with this rectangle, and kAnchor is the anchor line that the
// recorded request shows for it.
const IRECT kRect{10, 20, 110, 40};
constexpr char kAnchor[] = "menu 10,20,110,40";
// kHost is the host's own item, placed last after a separator in the VST 3 module; kSep is the
// form a separator takes in the recorded menu text.
constexpr char kHost[] = "VST3 popup menu";
constexpr char kSep[] = "<separator>";

Lines Join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Numbers from `from` to `to` inclusive in steps of `step`, with "+" before positive values when
// `plus` is set: Range(0, 16, 8, true) gives "0", "+8", "+16".
Lines Range(int from, int to, int step, bool plus = false) {
    Lines out;
    for (int v = from; v <= to; v += step) out.push_back((plus && v > 0 ? "+" : "") + std::to_string(v));
    return out;
}

// Prefixes "[x] " to every item equal to `which`, the form a checked line takes in the menu text.
Lines Checked(Lines items, const std::string& which) {
    for (std::string& item : items)
        if (item == which) item = "[x] " + item;
    return items;
}

const Lines kOctaves = {"C-2 .. B-2", "C-1 .. B-1", "C0 .. B0", "C1 .. B1", "C2 .. B2", "C3 .. B3",
                        "C4 .. B4",   "C5 .. B5",   "C6 .. B6", "C7 .. B7", "C8 .. G8"};
// A drum note's values start at note 0 with 6, so its last octave ends at C#8.
const Lines kDrumOctaves = {"C-2 .. B-2", "C-1 .. B-1", "C0 .. B0", "C1 .. B1", "C2 .. B2", "C3 .. B3",
                            "C4 .. B4",   "C5 .. B5",   "C6 .. B6", "C7 .. B7", "C8 .. C#8"};

// "---" first, then each chord type name in index order, the order in which the menu lists them.
Lines ChordNames() {
    Lines out{"---"};
    for (int t = 0; t < kNumChordTypes; ++t) out.push_back(ChordTypeName(t));
    return out;
}

// Chain 0 plays its variation 0, whose first condition reads `input`.
void ConditionOn(EditSession& s, int input) {
    s.PlayChain(0, 0);
    s.SetStored(kParamCondInput1, input);
}

// Each case sets a current value, queues an answer path, opens the context menu and checks the
// top-level lines, the checked lines at each level and the stored value. Gate at 30 checks "30"
// and choosing "50" stores 50, while Gate at 5 matches no item, so nothing is checked and "Reset"
// stores 90. For a drum note, 0 means no key and k1..k5 store 1..5, so choosing C-2 stores 6.
// Fixed key 57 checks octave "C2 .. B2" and "A2" inside it.
TEST(ParamMenu, ValuesCheckMarksAndChoices) {
    struct Case {
        const char* name;
        int mode;
        std::function<void(EditSession&)> setup;
        int param;
        int current;  // single-value form
        Lines top;    // the top-level lines, check marks included
        Lines checked;
        Lines choice;
        int stored;
    } cases[] = {
        {"'Gate' offers 10 .. 120",
         kModeArp,
         nullptr,
         kParamGate,
         30,
         Join({{"Reset", kSep}, Checked(Range(10, 120, 10), "30"), {kSep, kHost}}),
         {"30"},
         {"50"},
         50},
        {"'Gate' below its first item checks none",
         kModeArp,
         nullptr,
         kParamGate,
         5,
         Join({{"Reset", kSep}, Range(10, 120, 10), {kSep, kHost}}),
         {},
         {"Reset"},
         90},
        {"'Swing' offers -50 .. +50",
         kModeArp,
         nullptr,
         kParamSwing,
         -45,
         Join({{"Reset", kSep}, Checked(Range(-50, 50, 10, true), "-50"), {kSep, kHost}}),
         {"-50"},
         {"-20"},
         -20},
        {"a list of 8 entries from 0",
         kModeArp,
         nullptr,
         kParamArpState,
         2,
         {"Reset", kSep, "OFF", "ON", "[x] THRU", "OFF / CC thru", "2k auto on/off", "2k auto on/thru",
          "3k auto on/off", "3k auto on/thru", kSep, kHost},
         {"THRU"},
         {"2k auto on/off"},
         4},
        {"an operator list loses its leading ^",
         kModeArp,
         [](EditSession& s) { s.PlayChain(0, 0); },
         kParamCondOperator1,
         0,
         {"Reset", kSep, "[x] =   (equal)", "!=  (not equal)", ">= (greater or equal)", "<= (less or equal)",
          "[]   (in range)", "![]  (not in range)"},
         {"=   (equal)"},
         {"[]   (in range)"},
         kOpIn},
        {"'Fixed key' in octave submenus",
         kModeArp,
         nullptr,
         kParamFixedKey,
         57,
         Join({{"Reset", "press MIDI key...", kSep}, Checked(kOctaves, "C2 .. B2"), {kSep, kHost}}),
         {"C2 .. B2", "A2"},
         {"C0 .. B0", "D#0"},
         27},
        {"a drum note: first note of the first octave",
         kModeDrum,
         nullptr,
         kParamDrumNote1,
         0,
         Join({{"Reset", "press MIDI key...", kSep, "- (no key) -", "k1 .. k5"}, kDrumOctaves, {kSep, kHost}}),
         {},
         {"C-2 .. B-2", "C-2"},
         6},
        {"a drum note: no key",
         kModeDrum,
         nullptr,
         kParamDrumNote1,
         50,
         Join({{"Reset", "press MIDI key...", kSep, "- (no key) -", "k1 .. k5"},
               Checked(kDrumOctaves, "C1 .. B1"),
               {kSep, kHost}}),
         {"C1 .. B1", "G#1"},
         {"- (no key) -"},
         0},
        {"a drum note: a lane note",
         kModeDrum,
         nullptr,
         kParamDrumNote1,
         0,
         Join({{"Reset", "press MIDI key...", kSep, "- (no key) -", "k1 .. k5"}, kDrumOctaves, {kSep, kHost}}),
         {},
         {"k1 .. k5", "k3"},
         3},
        {"a chord type lists every chord",
         kModeArp,
         [](EditSession& s) { ConditionOn(s, kInChordType); },
         kParamCondValueLo1,
         -1,
         Join({{"Reset", kSep}, Checked(ChordNames(), "---")}),
         {"---"},
         {"Maj"},
         3},
        {"a pitch class",
         kModeArp,
         [](EditSession& s) { ConditionOn(s, kInNotes); },
         kParamCondValueLo1,
         -1,
         {"Reset", "press MIDI key...", kSep, "[x] - (no note) -", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A",
          "A#", "B"},
         {"- (no note) -"},
         {"E"},
         4},
        {"'Clock offset, ms' at 0",
         kModeArp,
         nullptr,
         kParamClockOffset,
         0,
         Join({{"Reset", kSep}, Checked(Range(0, 120, 8, true), "0"), {kSep, kHost}}),
         {"0"},
         {"+16"},
         16},
        {"'Clock offset, ms' below 0 checks none",
         kModeArp,
         nullptr,
         kParamClockOffset,
         -5,
         Join({{"Reset", kSep}, Range(0, 120, 8, true), {kSep, kHost}}),
         {},
         {"+16"},
         16},
        {"chuck-strum velocity: a threshold below 64",
         kModeGuitar,
         [](EditSession& s) { s.SetStored(kParamGuitarChuckMode, kChuckVelocity); },
         kParamGuitarChuckValue,
         112,
         {"Reset", kSep, "<= 15", "<= 31", "<= 47", "<= 63", ">= 64", ">= 80", ">= 96", "[x] >= 112"},
         {">= 112"},
         {"<= 47"},
         47},
        {"chuck-strum velocity: 64",
         kModeGuitar,
         [](EditSession& s) { s.SetStored(kParamGuitarChuckMode, kChuckVelocity); },
         kParamGuitarChuckValue,
         112,
         {"Reset", kSep, "<= 15", "<= 31", "<= 47", "<= 63", ">= 64", ">= 80", ">= 96", "[x] >= 112"},
         {">= 112"},
         {">= 64"},
         64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        if (c.mode != kModeArp) s.SetMode(c.mode);
        if (c.setup) c.setup(s);
        // The assert makes sure the value is held as given before the menu opens, so the checked
        // lines reflect `current`.
        s.SetValue(c.param, c.current);
        ASSERT_EQ(s.Value(c.param), c.current);
        // The answer is queued before the menu opens, and the scripted UI replies with this path
        // of item labels, one per menu level.
        s.ui.AnswerMenu(c.choice);
        s.plug->Commands().OnParamContextMenu(nullptr, kRect, c.param);
        const std::string menu = s.LastRequest();
        EXPECT_EQ(MenuAnchor(menu), kAnchor);
        // MenuLines(menu, 1) gives only the top-level lines; CheckedLines gives the checked line
        // at each level, outer level first.
        EXPECT_EQ(MenuLines(menu, 1), c.top);
        EXPECT_EQ(CheckedLines(menu), c.checked);
        EXPECT_EQ(s.Value(c.param), c.stored);
    }
}

// All records are compared before and after, so a dismissed menu must leave every stored value
// untouched, not only Gate.
TEST(ParamMenu, ADismissedMenuChangesNothing) {
    EditSession s;
    s.SetValue(kParamGate, 30);
    const auto before = test::RecordsOf(*s.plug);
    s.ui.AnswerDismiss();
    s.plug->Commands().OnParamContextMenu(nullptr, kRect, kParamGate);
    EXPECT_TRUE(test::RecordsOf(*s.plug) == before);
}

// Without a playing chain, each chain parameter opens no menu and shows a refusal status for 2000
// instead. "Current chain" is the exception: it opens a menu whose second line is "Select Chain".
TEST(ParamMenu, ChainParametersRefuseWithoutAPlayingChain) {
    for (int param : {kParamChainVariation, kParamSendPatchNum, kParamChainProg1, kParamCondInput1, kLastCondParam}) {
        SCOPED_TRACE(param);
        EditSession s;
        s.plug->Commands().OnParamContextMenu(nullptr, kRect, param);
        EXPECT_TRUE(s.ui.Requests().empty()) << "no menu";
        EXPECT_EQ(s.Status(), "Can't change parameter,\r\nsince current Chain is '---'");
        EXPECT_EQ(s.Remaining(), 2000);
    }
    // 'Current chain' itself opens the chain menu.
    EditSession s;
    s.ui.AnswerDismiss();
    s.plug->Commands().OnParamContextMenu(nullptr, kRect, kParamCurrentChain);
    const Lines top = MenuLines(s.LastRequest(), 1);
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top[1], "Select Chain");
}

// "press MIDI key..." puts the parameter into the engine's mLearnParam and shows a status with no
// time-out. The next note-on is then stored as a drum value, so note 60 becomes 66, and
// mLearnParam returns to 0.
TEST(ParamMenu, LearningADrumNoteTakesTheNextNoteOn) {
    EditSession s;
    s.SetMode(kModeDrum);
    s.ui.AnswerMenu({"press MIDI key..."});
    s.plug->Commands().OnParamContextMenu(nullptr, kRect, kParamDrumNote1);
    EXPECT_EQ(s.Status(), "waiting for MIDI note...");
    EXPECT_EQ(s.Remaining(), INT_MAX) << "no time-out";
    EXPECT_EQ(test::WithEngine(*s.plug, [](ArpEngine& e) { return int{e.mLearnParam}; }), kParamDrumNote1);

    test::PlayBlock(*s.plug, {256, {test::Msg(0x90, 60, 100)}});
    EXPECT_EQ(s.Stored(kParamDrumNote1), 66) << "note 60 as a drum note value";
    EXPECT_EQ(test::WithEngine(*s.plug, [](ArpEngine& e) { return int{e.mLearnParam}; }), 0) << "learning ended";
}

// Five note-on/note-off pairs fill keys 1 to 5 in order, each stored as the note plus 1 (60
// becomes 61), and learning ends after the fifth key.
TEST(ParamMenu, TheFixedInputKeysLearnFiveKeys) {
    EditSession s;
    s.SetMode(kModeFixedKeys);
    s.ui.AnswerMenu({"press MIDI keys, up to 5 ..."});
    s.plug->Commands().OnParamContextMenu(nullptr, kRect, kParamFixedInputKey1);
    ASSERT_EQ(MenuLines(s.LastRequest(), 1).at(1), "press MIDI keys, up to 5 ...");
    const int notes[] = {60, 64, 67, 71, 74};
    for (int note : notes) test::PlayBlock(*s.plug, {256, {test::Msg(0x90, note, 100), test::Msg(0x80, note, 0)}});
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s.Stored(kParamFixedInputKey1 + k), notes[k] + 1) << "key " << k + 1;
    EXPECT_EQ(test::WithEngine(*s.plug, [](ArpEngine& e) { return int{e.mLearnParam}; }), 0);
}

// The host item comes last, after a separator, only in the VST 3 module and only for parameters up
// to kLastHostParam; VST 2 and settings above that index do not get it.
TEST(ParamMenu, TheHostsItemComesLastInTheVst3ModuleOnly) {
    struct Case {
        const char* name;
        PluginApi api;
        int param;
        bool offered;
    } cases[] = {
        {"VST 3, a host parameter", kApiVst3, kParamGate, true},
        {"VST 3, the last host parameter", kApiVst3, kLastHostParam, true},
        {"VST 2", kApiVst2, kParamGate, false},
        {"VST 3, a setting above the host's parameters", kApiVst3, kParamOctNumbering, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s(c.api);
        // The answer has to be an item the menu contains, so the host item is chosen only where it
        // is offered.
        s.ui.AnswerMenu(c.offered ? Lines{kHost} : Lines{"Reset"});
        s.plug->Commands().OnParamContextMenu(nullptr, kRect, c.param);
        const Lines top = MenuLines(s.LastRequest(), 1);
        ASSERT_GE(top.size(), 2u);
        const bool last = top.back() == kHost && top[top.size() - 2] == kSep;
        EXPECT_EQ(last, c.offered);
        // Without an editor no control was pressed: the host is not asked
        // (the editor's tests press one).
        const auto calls = static_cast<test::RecordingBinding&>(*s.plug).Calls();
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const Call& k) { return k.what == "host menu"; }), 0);
    }
}

// The capo menu lists 0..12 with 0 checked, ends without a separator or host item, and choosing
// "2" stores 2.
TEST(ParamMenu, TheGuitarParametersHaveTheirOwnMenuWithoutTheHostsItem) {
    EditSession s;
    s.SetMode(kModeGuitar);
    s.ui.AnswerMenu({"2"});
    s.plug->Commands().OnParamContextMenu(nullptr, kRect, kParamGuitarCapo);
    EXPECT_EQ(MenuLines(s.LastRequest(), 1), Join({{"Reset", kSep}, Checked(Range(0, 12, 1), "0")}));
    EXPECT_EQ(s.Value(kParamGuitarCapo), 2);
}

// ---- The program chooser ------------------------------------------------------------

TEST(ProgramChooser, GroupsTheProgramsBySixteen) {
    // The stored byte 120 gives 128 programs and 0 gives 8. The top level is a separator followed
    // by groups of sixteen, with the group holding program 1 checked. The second level lists every
    // program as "Pnnn: name", so 128 programs give 16 * 7 + 16 items and 8 programs fill one
    // group with 8.
    struct Case {
        const char* name;
        int numProgramsByte;
        Lines groups;
        size_t lastGroupItems;
    } cases[] = {
        {"128 programs",
         120,
         {"Program 001 .. 016", "Program 017 .. 032", "Program 033 .. 048", "Program 049 .. 064", "Program 065 .. 080",
          "Program 081 .. 096", "Program 097 .. 112", "Program 113 .. 128"},
         16},
        {"8 programs", 0, {"Program 001 .. 016"}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        s.SetStored(kParamNumPrograms, c.numProgramsByte);
        s.ui.AnswerDismiss();
        // A dismissed chooser returns -999.
        EXPECT_EQ(s.plug->Commands().ShowProgramChooser(kRect, kParamCurrentProgram, true), -999);
        const std::string menu = s.LastRequest();
        Lines groups = c.groups;
        groups[0] = "[x] " + groups[0];  // program 1 is current
        groups.insert(groups.begin(), kSep);
        EXPECT_EQ(MenuLines(menu, 1), groups);
        const Lines items = MenuLines(menu, 2);
        ASSERT_EQ(items.size(), 16 * (c.groups.size() - 1) + c.lastGroupItems);
        EXPECT_EQ(items[0].rfind("[x] P001: ", 0), 0u);
        EXPECT_EQ(items.back().rfind(c.numProgramsByte == 0 ? "P008: " : "P128: ", 0), 0u);
    }
}

TEST(ProgramChooser, AppliedChoiceSelectsTheProgram) {
    EditSession s;
    // The second label is built from the engine's stored name for program 20, so the answer
    // matches the item text exactly.
    s.ui.AnswerMenu({"Program 017 .. 032", "P020: " + std::string(test::WithEngine(*s.plug, [](ArpEngine& e) {
                                               return std::string(e.mNames[19].text);
                                           }))});
    // The chooser returns the zero-based index of the chosen program (19 for P020) and also makes
    // it current.
    EXPECT_EQ(s.plug->Commands().ShowProgramChooser(kRect, kParamCurrentProgram, true), 19);
    EXPECT_EQ(s.plug->GetCurrentProgramIndex(), 19);
}

// A chain slot's menu starts with "- no program -", an item that stores the current program (shown
// as 6, stored as 5), and a separator. None of its items change the current program. The slot
// starts at 9, so every case's result is visible: no program stores kNone and P003 stores 2.
TEST(ProgramChooser, AChainSlotTakesNoProgramTheCurrentOneOrAChosenOne) {
    struct Case {
        const char* name;
        Lines choice;
        int stored;
    } cases[] = {
        {"no program", {"- no program -"}, kNone},
        {"the current program", {"=> Set step to prog. 6"}, 5},
        {"a chosen program", {"Program 001 .. 016", "P003: "}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        s.PlayChain(0);
        s.SelectProgram(5);
        s.SetStored(kParamChainProg1 + 2, 9);
        Lines choice = c.choice;
        // A two-level answer needs the program's name after "P003: " to match the item text.
        if (choice.size() == 2)
            choice[1] += test::WithEngine(*s.plug, [](ArpEngine& e) { return std::string(e.mNames[2].text); });
        s.ui.AnswerMenu(choice);
        s.plug->Commands().OnParamContextMenu(nullptr, kRect, kParamChainProg1 + 2);
        const Lines top = MenuLines(s.LastRequest(), 1);
        ASSERT_GE(top.size(), 3u);
        EXPECT_EQ(Lines(top.begin(), top.begin() + 3), (Lines{"- no program -", "=> Set step to prog. 6", kSep}));
        EXPECT_EQ(s.Stored(kParamChainProg1 + 2), c.stored);
        EXPECT_EQ(s.plug->GetCurrentProgramIndex(), 5) << "the slot's menu selects nothing";
    }
}

// A dismissed chooser keeps the slot at 4 and leaves all records unchanged, while the checked path
// shows stored index 4 as "P005" inside the first group.
TEST(ProgramChooser, ADismissedChooserChangesNothing) {
    EditSession s;
    s.PlayChain(0);
    s.SetStored(kParamChainProg1, 4);
    const auto before = test::RecordsOf(*s.plug);
    s.ui.AnswerDismiss();
    s.plug->Commands().OnParamContextMenu(nullptr, kRect, kParamChainProg1);
    EXPECT_EQ(s.Stored(kParamChainProg1), 4);
    EXPECT_TRUE(test::RecordsOf(*s.plug) == before);
    EXPECT_EQ(CheckedLines(s.LastRequest()),
              (Lines{"Program 001 .. 016", "P005: " + test::WithEngine(*s.plug, [](ArpEngine& e) {
                                               return std::string(e.mNames[4].text);
                                           })}));
}

}  // namespace
}  // namespace cindral
