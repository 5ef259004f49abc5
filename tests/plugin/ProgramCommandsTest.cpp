// Program and page commands: duplicate names, the refusals on the last
// program, clone, page copy and paste, page initialise, shuffle, the
// program menu, and the clipboard between two plug-in objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "EditFixture.h"
#include "engine/EditClipboard.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "engine/Random.h"
#include "engine/RecordsMutex.h"

namespace cindral {
namespace {

using test::EditSession;
using test::MenuLines;
using test::RecordsOf;
using test::WithEngine;

// Program codes of the program menu and the main menu.
constexpr int kCopy = 3, kPaste = 4, kDuplicate = 5, kDelete = 7, kShuffle = 10, kClone = 11;
// Page menu codes are positions in that menu; code 2 is taken by the separator, so Initialize is
// 3.
constexpr int kPageCopy = 0, kPagePaste = 1, kPageInit = 3;

// The records of one program slot: its parameters, its step block and its name.
struct Program {
    ProgramParams_t params;
    StepBlock_t steps;
    ProgramName_t name;
    // Names compare as texts: a copy leaves the bytes after the terminator.
    bool operator==(const Program& o) const {
        // Parameters and steps compare byte for byte; the name compares only up to its terminator.
        return std::memcmp(&params, &o.params, sizeof params) == 0 &&
               std::memcmp(&steps, &o.steps, sizeof steps) == 0 && std::strncmp(name.text, o.name.text, kNameSize) == 0;
    }
};

// Copies the records of slot p out of the engine, which WithEngine lets the test read.
Program ProgramOf(Cindral& plug, int p) {
    return WithEngine(plug, [&](ArpEngine& e) { return Program{e.mPrograms[p], e.mSteps[p], e.mNames[p]}; });
}

std::string NameOf(Cindral& plug, int p) { return ProgramOf(plug, p).name.text; }

void Rename(Cindral& plug, int p, const std::string& name) { plug.RenameProgram(p, name.c_str()); }

// Every step byte of program p set from f(row, step).
template <class F>
void FillSteps(Cindral& plug, int p, F f) {
    WithEngine(plug, [&](ArpEngine& e) {
        for (int r = 0; r < kNumRows; ++r)
            for (int s = 0; s < kNumSteps; ++s) e.mSteps[p].rows[r][s] = static_cast<int8_t>(f(r, s));
    });
}

// The clipboard is shared by every plug-in object, so it is read under gRecordsMutex.
EditClipboard Clip() {
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    return gClipboard;
}

TEST(ProgramCommands, DuplicateNamesTheCopyAfterItsOriginal) {
    const std::string long45(45, 'x');
    struct Case {
        std::string name, duplicate;
    } cases[] = {
        {"Bass 1", "Bass 2"}, {"Bass 9", "Bass A"}, {"Lead", "Lead 2"}, {"", " 2"}, {long45, long45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        s.SelectProgram(3);
        Rename(*s.plug, 3, c.name);
        const Program original = ProgramOf(*s.plug, 3);
        const Program pushed = ProgramOf(*s.plug, 4);
        // The copy goes into slot 4, and every later program moves up one slot, so slot 5 must now
        // hold what was in 4.
        s.plug->Commands().DoProgramCommand(kDuplicate);
        EXPECT_EQ(NameOf(*s.plug, 3), c.name) << "the original keeps its name";
        EXPECT_EQ(NameOf(*s.plug, 4), c.duplicate);
        Program copy = ProgramOf(*s.plug, 4);
        // Giving the copy the original's name leaves only parameters and steps to compare.
        copy.name = original.name;
        EXPECT_TRUE(copy == original) << "the copy's records are the original's";
        EXPECT_TRUE(ProgramOf(*s.plug, 5) == pushed) << "the following programs move up";
        // Status texts number programs from 1, so slot 3 is P004.
        EXPECT_EQ(s.Status(), "Duplicated Program P004 -> P005");
    }
}

TEST(ProgramCommands, DuplicateAndCloneRefuseOnTheLastProgram) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {kDuplicate, "Can't duplicate, since it is the last Program\r\n(no space to place duplicated Program)"},
        {kClone, "This is the last program,\r\nno more space to clone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EditSession s;
        // Slot 127 is the last one (P128), so there is no slot for a copy; the records must stay
        // exactly as they were.
        s.SelectProgram(127);
        const auto before = RecordsOf(*s.plug);
        s.plug->Commands().DoProgramCommand(c.code);
        EXPECT_TRUE(RecordsOf(*s.plug) == before);
        EXPECT_EQ(s.Status(), c.text);
        EXPECT_EQ(s.Remaining(), 2000);
    }
}

// Duplicating slot 126 writes "Keys 4" into 127, and the program that was there, "Gone", is
// dropped.
TEST(ProgramCommands, DuplicateOnTheNextToLastPushesTheLastOut) {
    EditSession s;
    s.SelectProgram(126);
    Rename(*s.plug, 126, "Keys 3");
    Rename(*s.plug, 127, "Gone");
    const Program original = ProgramOf(*s.plug, 126);
    s.plug->Commands().DoProgramCommand(kDuplicate);
    Program last = ProgramOf(*s.plug, 127);
    EXPECT_EQ(std::string(last.name.text), "Keys 4");
    last.name = original.name;
    EXPECT_TRUE(last == original);
    EXPECT_EQ(s.Status(), "Duplicated Program P127 -> P128");
}

// Clone overwrites slots 11 to 127 with slot 10, while the slots before it are left alone.
TEST(ProgramCommands, CloneCopiesTheProgramToEveryLaterOne) {
    EditSession s;
    s.SelectProgram(10);
    Rename(*s.plug, 10, "Clone me");
    FillSteps(*s.plug, 10, [](int r, int st) { return r * 7 + st; });
    const Program original = ProgramOf(*s.plug, 10);
    const Program before = ProgramOf(*s.plug, 9);
    s.plug->Commands().DoProgramCommand(kClone);
    for (int p = 11; p < kNumPrograms; ++p) EXPECT_TRUE(ProgramOf(*s.plug, p) == original) << "program " << p;
    EXPECT_TRUE(ProgramOf(*s.plug, 9) == before);
    EXPECT_EQ(s.Status(), "Program P011 was copied to P012 .. P128");
}

TEST(ProgramCommands, CopyAndPasteAProgram) {
    EditSession s;
    // Pasting before anything was copied is refused.
    s.plug->Commands().DoProgramCommand(kPaste);
    EXPECT_EQ(s.Status(), "Can't paste, no program was copied");

    s.SelectProgram(2);
    Rename(*s.plug, 2, "Source");
    FillSteps(*s.plug, 2, [](int r, int st) { return r + st; });
    s.plug->Commands().DoProgramCommand(kCopy);
    EXPECT_EQ(s.Status(), "Copying Program P003 ...");
    // The clipboard holds the source's kind and index, and the fields the kind does not use hold
    // kNone.
    const EditClipboard clip = Clip();
    EXPECT_EQ(clip.kind, kClipProgram);
    EXPECT_EQ(clip.program, 2);
    EXPECT_EQ(clip.chain, kNone) << "fields the kind does not use are -1";
    EXPECT_EQ(clip.variation, kNone);
    EXPECT_EQ(clip.page, kNone);

    s.SelectProgram(9);
    s.plug->Commands().DoProgramCommand(kPaste);
    EXPECT_TRUE(ProgramOf(*s.plug, 9) == ProgramOf(*s.plug, 2));
    EXPECT_EQ(s.Status(), "Copied Program P003 -> P010");
}

// The copy is of slot 9; deleting slot 2 moves it to slot 8, and deleting slot 8 then empties the
// clipboard.
TEST(ProgramCommands, DeletingProgramsMovesTheCopy) {
    EditSession s;
    s.SelectProgram(9);
    s.plug->Commands().DoProgramCommand(kCopy);
    s.SelectProgram(2);
    s.plug->Commands().DoProgramCommand(kDelete);
    EXPECT_EQ(Clip().program, 8) << "the copy follows its program";
    s.SelectProgram(8);
    s.plug->Commands().DoProgramCommand(kDelete);
    EXPECT_EQ(Clip().kind, kClipEmpty) << "its program is gone";
}

TEST(ProgramCommands, APageIsPastedOntoTheVisiblePage) {
    EditSession s;
    // Both programs get 64 steps, so the copied page and the target page both lie within the
    // program.
    for (int p : {1, 9}) WithEngine(*s.plug, [&](ArpEngine& e) { return e.SetParam(kParamSteps, p, 64, false); });
    FillSteps(*s.plug, 1, [](int r, int st) { return r * 10 + st; });
    FillSteps(*s.plug, 9, [](int, int) { return -3; });
    s.SelectProgram(1);
    // Pages hold 16 steps: page 1 ("Page 2") is steps 16 to 31, and page 3 is steps 48 to 63.
    WithEngine(*s.plug, [](ArpEngine& e) { e.SelectPage(1); });
    s.plug->Commands().DoPageCommand(kPageCopy);
    EXPECT_EQ(s.Status(), "Copying Page 2 from P02 ...");

    s.SelectProgram(9);
    WithEngine(*s.plug, [](ArpEngine& e) { e.SelectPage(3); });
    s.plug->Commands().DoPageCommand(kPagePaste);
    EXPECT_EQ(s.Status(), "Pasted from Page 2 / Program 2");
    const Program target = ProgramOf(*s.plug, 9);
    // A target step st at 48 or above takes source step st - 32; step 50, for example, gets row
    // r's value r * 10 + 18, and every other step keeps -3.
    for (int r = 0; r < kNumRows; ++r)
        for (int st = 0; st < kNumSteps; ++st)
            EXPECT_EQ(target.steps.rows[r][st], st >= 48 ? r * 10 + st - 32 : -3) << "row " << r << " step " << st;
}

TEST(ProgramCommands, PagePasteRefusesWithoutACopiedPage) {
    EditSession s;
    // A copied program is not a copied page, so the page paste refuses and changes no records.
    s.plug->Commands().DoProgramCommand(kCopy);  // a program, not a page
    const auto before = RecordsOf(*s.plug);
    s.plug->Commands().DoPageCommand(kPagePaste);
    EXPECT_TRUE(RecordsOf(*s.plug) == before);
    EXPECT_EQ(s.Status(), "Can't paste, no page was copied");
}

TEST(ProgramCommands, PageInitialiseSetsTheRowDefaultsOfThatPageOnly) {
    struct Case {
        const char* name;
        int mode;
    } cases[] = {{"arpeggiator", kModeArp}, {"drum sequencer: cells keep their velocity", kModeDrum}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        if (c.mode != kModeArp) s.SetMode(c.mode);
        s.SelectProgram(4);
        // With 32 steps the program holds page 1, steps 16 to 31, which is the page being
        // initialised.
        WithEngine(*s.plug, [](ArpEngine& e) { return e.SetParam(kParamSteps, 4, 32, false); });
        FillSteps(*s.plug, 4, [](int, int st) { return 0x55 ^ st; });
        WithEngine(*s.plug, [](ArpEngine& e) { e.SelectPage(1); });
        s.plug->Commands().DoPageCommand(kPageInit);
        EXPECT_EQ(s.Status(), "Page 2 for Program 5 was initialized");
        WithEngine(*s.plug, [&](ArpEngine& e) {
            for (int r = 0; r < kNumRows; ++r) {
                const ParamInfo_t info = e.GetParamInfo(LaneCode(r));
                for (int st = 0; st < kNumSteps; ++st) {
                    const int8_t old = static_cast<int8_t>(0x55 ^ st);
                    const int8_t now = e.mSteps[4].rows[r][st];
                    // Steps outside page 1 keep their fill. In drum mode only the low three bits
                    // take the row default and the rest of the byte stays; in arpeggiator mode the
                    // value read back is the row's default.
                    if (st < 16 || st >= 32)
                        EXPECT_EQ(now, old) << "row " << r << " step " << st;
                    else if (c.mode == kModeDrum)
                        EXPECT_EQ(now, static_cast<int8_t>((old & ~7) | info.def)) << "row " << r << " step " << st;
                    else
                        EXPECT_EQ(e.GetParam(LaneCode(r) + st, 4, true), info.def) << "row " << r << " step " << st;
                }
            }
            return 0;
        });
    }
}

TEST(ProgramCommands, ShuffleSwapsWholeStepsOfTheProgramsSteps) {
    // Step s of row r holds r * 10 + s, so every row tells where its step came from.
    auto run = [](int steps, uint32_t seed) {
        EditSession s;
        s.SelectProgram(0);
        s.SetStored(kParamSteps, steps);
        FillSteps(*s.plug, 0, [](int r, int st) { return r * 10 + st; });
        // Seeding the random generator makes each run's shuffle the same every time.
        ArpSeed(seed);
        s.plug->Commands().DoProgramCommand(kShuffle);
        return ProgramOf(*s.plug, 0).steps;
    };
    // With 3 steps the shuffle must leave every step where it was.
    const StepBlock_t three = run(3, 1);
    for (int r = 0; r < kNumRows; ++r)
        for (int st = 0; st < kNumSteps; ++st) EXPECT_EQ(three.rows[r][st], r * 10 + st) << "3 steps swap nothing";

    const StepBlock_t sixteen = run(16, 12345);
    bool moved = false;
    std::vector<int> seen;
    for (int st = 0; st < kNumSteps; ++st) {
        const int from = sixteen.rows[0][st];
        // Each row at st holds r * 10 + from, so whole columns move together and no row is
        // shuffled on its own.
        for (int r = 1; r < kNumRows; ++r) EXPECT_EQ(sixteen.rows[r][st], r * 10 + from) << "rows move alike";
        if (st >= 16) {
            EXPECT_EQ(from, st) << "only the program's steps move";
        }
        if (st < 16) seen.push_back(from);
        moved |= from != st;
    }
    // Sorted, the first 16 sources must be 0 to 15: a permutation with no step lost or repeated.
    // Steps from 16 on never move.
    std::sort(seen.begin(), seen.end());
    for (int st = 0; st < 16; ++st) EXPECT_EQ(seen[static_cast<size_t>(st)], st) << "a permutation";
    EXPECT_TRUE(moved);
}

TEST(ProgramCommands, TheProgramMenuHoldsTheHostsItemInTheVst3ModuleOnly) {
    struct Case {
        PluginApi api;
        size_t items;
    } cases[] = {{kApiVst3, 14}, {kApiVst2, 12}};
    for (const Case& c : cases) {
        EditSession s(c.api);
        // "Duplicate" sits at position 5, which is kDuplicate, so slot 1 becomes a copy named
        // "Menu 2".
        s.ui.AnswerMenu({"Duplicate"});
        s.SelectProgram(0);
        Rename(*s.plug, 0, "Menu 1");
        s.plug->Commands().ShowProgramMenu(IRECT{1, 2, 3, 4});
        EXPECT_EQ(MenuLines(s.LastRequest(), 1).size(), c.items);
        EXPECT_EQ(NameOf(*s.plug, 1), "Menu 2") << "the chosen position is the command code";
    }
}

TEST(ProgramCommands, TheProgramAndPageMenusListTheirItemsAtTheirCodes) {
    using Lines = std::vector<std::string>;
    const std::string sep = "<separator>";
    EditSession s(kApiVst3);
    s.ui.AnswerDismiss();
    s.plug->Commands().ShowProgramMenu(IRECT{1, 2, 3, 4});
    // Positions match the command codes: Copy 3, Paste 4, Duplicate 5, Insert initial 6, Delete 7,
    // Shuffle 10, Clone 11; the separators take 2 and 8.
    EXPECT_EQ(MenuLines(s.LastRequest(), 1),
              (Lines{"Load from file (*.fxp)", "Save to file (*.fxp)", sep, "Copy ... ", "Paste", "Duplicate",
                     "Insert initial", "Delete", sep, "Initialize", "Shuffle steps", "Clone till the last", sep,
                     "VST3 popup menu"}));
    s.ui.AnswerDismiss();
    s.plug->Commands().ShowPageMenu(IRECT{1, 2, 3, 4});
    EXPECT_EQ(MenuLines(s.LastRequest(), 1), (Lines{"Copy ...", "Paste", sep, "Initialize"}));

    // A choice hands its position to the command: "Initialize" is code 3.
    s.ui.AnswerMenu({"Initialize"});
    s.plug->Commands().ShowPageMenu(IRECT{1, 2, 3, 4});
    // Nothing was selected, so the page and program are the first of each, shown as 1 and 1.
    EXPECT_EQ(s.Status(), "Page 1 for Program 1 was initialized");
}

TEST(ProgramCommands, TheClipboardFollowsItsSourceObject) {
    // Both sessions share one clipboard, which names A as its source.
    EditSession a, b;
    a.SelectProgram(5);
    a.plug->Commands().DoProgramCommand(kCopy);
    // Changed after the copy: a paste reads the source as it is then.
    Rename(*a.plug, 5, "Changed in A");
    FillSteps(*a.plug, 5, [](int r, int st) { return r - st; });
    const Program source = ProgramOf(*a.plug, 5);

    // B's own inserts and deletes never move A's copy.
    b.SelectProgram(1);
    // Code 6 is "Insert initial" in the program menu.
    b.plug->Commands().DoProgramCommand(6);  // insert initial
    b.plug->Commands().DoProgramCommand(kDelete);
    // B's insert and delete leave the index of A's copy at 5.
    EXPECT_EQ(Clip().program, 5);

    b.SelectProgram(20);
    b.plug->Commands().DoProgramCommand(kPaste);
    EXPECT_TRUE(ProgramOf(*b.plug, 20) == source);
    // The paste reads A's slot 5 as it is now, after the rename and the new steps, not as it was
    // when copied.
    EXPECT_EQ(b.Status(), "Copied Program P006 -> P021");

    // A new object empties the clipboard.
    { test::PlugPtr c = test::MakePlug(); }
    b.plug->Commands().DoProgramCommand(kPaste);
    EXPECT_EQ(b.Status(), "Can't paste, no program was copied");

    // The source's destruction empties it too.
    a.plug->Commands().DoProgramCommand(kCopy);
    a.plug->SetUiServices(nullptr);
    a.plug.reset();
    const auto before = RecordsOf(*b.plug);
    b.plug->Commands().DoProgramCommand(kPaste);
    EXPECT_EQ(b.Status(), "Can't paste, no program was copied");
    // The refused paste leaves B's records exactly as they were.
    EXPECT_TRUE(RecordsOf(*b.plug) == before);
}

}  // namespace
}  // namespace cindral
