// Chain and chain-variation commands: the clipboard through deletes, the
// duplicate of the default variation, clone, copy and paste texts, every
// refusal with bank and clipboard unchanged, the selection submenus and the
// chain-name menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EditFixture.h"
#include "engine/EditClipboard.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "engine/RecordsMutex.h"

namespace cindral {
namespace {

using test::EditSession;
using test::MenuLines;
using test::RecordsOf;
using test::WithEngine;
using Lines = std::vector<std::string>;
using Call = test::RecordingBinding::Call;

// Codes of the chain and chain-variation commands.
constexpr int kReset = 0, kCopy = 3, kPaste = 4, kDuplicate = 5, kInsert = 6, kDelete = 7, kInit = 9, kInitAll = 10,
              kClone = 11;
// The anchor handed to the Show...Menu calls; the tests check only what each menu requests and
// selects, never its placement.
const IRECT kRect{5, 6, 7, 8};

// Copies the clipboard under gRecordsMutex, so the test reads one consistent snapshot. The
// clipboard is a single global, so a copy made by one plug-in object shows up when another is
// queried, which the two-session tests rely on.
EditClipboard Clip() {
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    return gClipboard;
}

// Returns a copy of chain c taken inside WithEngine, so later commands do not change what the test
// compares against.
Chain_t ChainOf(Cindral& plug, int c) {
    return WithEngine(plug, [&](ArpEngine& e) { return e.mChains[c]; });
}

// Compares every byte of the two records, so a change to any field, including the name, fails the
// comparison.
bool Same(const Chain_t& a, const Chain_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(const ChainVar_t& a, const ChainVar_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every chain record gets bytes of its own, so a move shows.
void MarkChains(Cindral& plug) {
    // Gives each chain distinct bytes. For example, chain 2 gets params 2..5, slot i holds 20+i,
    // and every slot of its variation 1 holds 7. A chain or variation that moved to a neighbour's
    // place then no longer compares equal.
    WithEngine(plug, [](ArpEngine& e) {
        for (int c = 0; c < kNumChains; ++c) {
            Chain_t& ch = e.mChains[c];
            for (int i = 0; i < 4; ++i) ch.params[i] = static_cast<int8_t>(c + i);
            for (int i = 0; i < kNumSlots; ++i) ch.slots[i] = static_cast<int8_t>(10 * c + i);
            for (int v = 0; v < kNumChainVars; ++v) {
                for (int i = 0; i < kNumSlots; ++i) ch.vars[v].slots[i] = static_cast<int8_t>(c * 3 + v);
                ch.vars[v].params[0] = static_cast<int8_t>(v);
            }
        }
        // The lambda runs only for its writes; the value it returns is never used.
        return 0;
    });
}

// The test copies chain 5, or its variation 1, and then deletes another chain. The clipboard's
// index follows the shift. Deleting chain 3 moves the copy to 4, deleting chain 5 itself empties
// the clipboard, and deleting chain 7 leaves it at 5. The bank rows below the deleted chain move
// down by one.
TEST(ChainCommands, DeletingAChainMovesOnlyThisObjectsChainCopies) {
    struct Case {
        const char* name;
        int copyCode;  // copied from chain 5 (and its playing variation)
        bool variationCommand;
        int deleted;
        ClipKind kind;  // afterwards
        int chain;
    } cases[] = {
        {"a chain after the deleted one moves down", kCopy, false, 3, kClipChain, 4},
        {"the deleted chain empties the clipboard", kCopy, false, 5, kClipEmpty, kNone},
        {"a chain before the deleted one stays", kCopy, false, 7, kClipChain, 5},
        {"a variation moves with its chain", kCopy, true, 3, kClipChainVar, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        MarkChains(*s.plug);
        // Only the variation case plays a variation (index 1); kNone plays the chain's default
        // variation.
        s.PlayChain(5, c.variationCommand ? 1 : kNone);
        if (c.variationCommand)
            s.plug->Commands().DoChainVarCommand(c.copyCode);
        else
            s.plug->Commands().DoChainCommand(c.copyCode);
        // The snapshot is taken after the copy and before the delete, so the expected shift is
        // measured against the marked records alone.
        const auto before = RecordsOf(*s.plug);
        s.PlayChain(c.deleted);
        s.plug->Commands().DoChainCommand(kDelete);
        // The status text numbers chains from 1 with two digits. Deleting index 3 gives "C04". The
        // single-digit append holds because every deleted index here is below 9.
        EXPECT_EQ(s.Status(), "Deleted Chain at C0" + std::to_string(c.deleted + 1));
        const EditClipboard clip = Clip();
        EXPECT_EQ(clip.kind, c.kind);
        if (c.kind != kClipEmpty) {
            EXPECT_EQ(clip.chain, c.chain);
        }
        const auto after = RecordsOf(*s.plug);
        for (int i = 0; i < kNumChains - 1; ++i) {
            // Rows before the deleted one keep their place and later rows come from one row up.
            // With deleted = 3, after[3] must equal before[4] and after[2] must equal before[2].
            const Chain_t& expected = before.chains[i < c.deleted ? i : i + 1];
            EXPECT_TRUE(Same(after.chains[i], expected)) << "chain " << i;
        }
        // Only the freed last row is rebuilt, with its default name.
        EXPECT_STREQ(after.chains[kNumChains - 1].name, "Chain 16") << "the last chain starts anew";
    }
}

TEST(ChainCommands, DeletingAChainLeavesOtherKindsAndOtherObjects) {
    EditSession a, b;
    a.SelectProgram(5);
    // This puts a copy of a non-chain kind on the clipboard, to show that a chain delete leaves
    // other kinds alone.
    a.plug->Commands().DoProgramCommand(3);  // a program copy
    a.PlayChain(1);
    a.plug->Commands().DoChainCommand(kDelete);
    EXPECT_EQ(Clip().kind, kClipProgram) << "a chain delete keeps another kind";
    EXPECT_EQ(Clip().program, 5);

    // Object b now owns the chain copy. If a had made it, a's deletion of chain 1 would have moved
    // it from 2 down to 1.
    b.PlayChain(2);
    b.plug->Commands().DoChainCommand(kCopy);
    a.plug->Commands().DoChainCommand(kDelete);  // A deletes its chain 1 again
    EXPECT_EQ(Clip().kind, kClipChain);
    EXPECT_EQ(Clip().chain, 2) << "another object's copy stays";
}

// The test copies variation 0, 2 or 1 of chain 4 and then deletes variation 1. A copy of 0 stays
// at 0, a copy of 2 moves to 1, and a copy of the deleted variation empties the clipboard. The
// variations after 1 move down, and the last is rebuilt.
TEST(ChainCommands, DeletingAVariationMovesTheCopiesOfThatChain) {
    struct Case {
        int copied;
        ClipKind kind;
        int variation;
    } cases[] = {{0, kClipChainVar, 0}, {2, kClipChainVar, 1}, {1, kClipEmpty, kNone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copied);
        EditSession s;
        MarkChains(*s.plug);
        s.PlayChain(4, c.copied);
        s.plug->Commands().DoChainVarCommand(kCopy);
        // Taken after the copy, so only the delete separates before from after.
        const Chain_t before = ChainOf(*s.plug, 4);
        s.PlayChain(4, 1);
        s.plug->Commands().DoChainVarCommand(kDelete);
        // Chain 4 and variation 1 are printed from 1: "C05:V2".
        EXPECT_EQ(s.Status(), "Deleted ChainVar at C05:V2");
        EXPECT_EQ(Clip().kind, c.kind);
        if (c.kind != kClipEmpty) {
            EXPECT_EQ(Clip().variation, c.variation);
        }
        const Chain_t after = ChainOf(*s.plug, 4);
        // Variation 0 sits before the deleted one and keeps its bytes. Variation 2 moves into
        // place 1.
        EXPECT_TRUE(Same(after.vars[0], before.vars[0]));
        EXPECT_TRUE(Same(after.vars[1], before.vars[2]));
        EXPECT_EQ(after.vars[2].slots[0], kNone) << "the last variation starts anew";
    }
}

// With no variation playing, the default variation is the chain's own params and slots.
// Duplicating it writes them into vars[0] and pushes the existing variations up by one place. A
// second duplicate, from variation 0, lands in variation 1.
TEST(ChainCommands, DuplicatingTheDefaultVariationMakesTheChainsOwnVariationOne) {
    EditSession s;
    MarkChains(*s.plug);
    s.PlayChain(2);
    const Chain_t before = ChainOf(*s.plug, 2);
    s.plug->Commands().DoChainVarCommand(kDuplicate);
    EXPECT_EQ(s.Status(), "Duplicated Chain variaion C03:def -> C03:V1");
    const Chain_t after = ChainOf(*s.plug, 2);
    // ChainVar_t and Chain_t differ in layout, so only the params and slots arrays are compared,
    // not whole records.
    EXPECT_EQ(0, std::memcmp(after.vars[0].params, before.params, sizeof before.params));
    EXPECT_EQ(0, std::memcmp(after.vars[0].slots, before.slots, sizeof before.slots));
    EXPECT_TRUE(Same(after.vars[1], before.vars[0])) << "the variations after it move up";
    EXPECT_TRUE(Same(after.vars[2], before.vars[1]));

    // With variation 0 playing, the text names it "1" and its duplicate "V2": both are numbered
    // from 1.
    s.PlayChain(2, 0);
    s.plug->Commands().DoChainVarCommand(kDuplicate);
    EXPECT_EQ(s.Status(), "Duplicated Chain variaion C03:1 -> C03:V2");
}

TEST(ChainCommands, CloneTillTheLastChain) {
    EditSession s;
    MarkChains(*s.plug);
    // The default count of 8 chains in use fixes the loop bounds below. Clone copies chain 1 into
    // chains 2..7, printed from 1 as "3 .. 8".
    ASSERT_EQ(s.Stored(kParamNumChains), 8);
    s.PlayChain(1);
    const auto before = RecordsOf(*s.plug);
    s.plug->Commands().DoChainCommand(kClone);
    EXPECT_EQ(s.Status(), "Chain 2 cloned to chains 3 .. 8");
    const auto after = RecordsOf(*s.plug);
    for (int c = 2; c < 8; ++c) EXPECT_TRUE(Same(after.chains[c], before.chains[1])) << "chain " << c;
    // Chain 8 lies past the chains in use, so it must keep its marked bytes.
    EXPECT_TRUE(Same(after.chains[8], before.chains[8])) << "past 'Num. chains' nothing changes";
}

// The default variation is written "V---" in the copy text and "Vdef" in the paste text. Numbered
// variations are printed from 1, so index 2 appears as "V3" and index 1 as "V2".
TEST(ChainCommands, CopyAndPasteTexts) {
    struct Case {
        const char* name;
        bool variations;
        int fromChain, fromVar, toChain, toVar;
        const char *copyText, *pasteText;
    } cases[] = {
        {"a chain", false, 1, kNone, 4, kNone, "Copying Chain C02 ...", "Copied Chain C02 -> C05"},
        {"the default variation", true, 1, kNone, 3, 1, "Copying ChainVar C02:V--- ...",
         "Copied to ChainVar C02:Vdef -> C04:V2"},
        {"a variation onto the default one", true, 1, 2, 3, kNone, "Copying ChainVar C02:V3 ...",
         "Copied to ChainVar C02:V3 -> C04:Vdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        MarkChains(*s.plug);
        s.PlayChain(c.fromChain, c.fromVar);
        if (c.variations)
            s.plug->Commands().DoChainVarCommand(kCopy);
        else
            s.plug->Commands().DoChainCommand(kCopy);
        EXPECT_EQ(s.Status(), c.copyText);
        const Chain_t from = ChainOf(*s.plug, c.fromChain);
        s.PlayChain(c.toChain, c.toVar);
        if (c.variations)
            s.plug->Commands().DoChainVarCommand(kPaste);
        else
            s.plug->Commands().DoChainCommand(kPaste);
        EXPECT_EQ(s.Status(), c.pasteText);
        const Chain_t to = ChainOf(*s.plug, c.toChain);
        // A chain paste copies the whole record, name included. A variation paste is checked on
        // its slots only.
        if (!c.variations) {
            EXPECT_TRUE(Same(to, from));
        } else {
            // kNone is below zero. A negative index means the default variation, whose slots are
            // the chain's own; any other index picks vars[index].
            const int8_t* slots = c.toVar < 0 ? to.slots : to.vars[c.toVar].slots;
            const int8_t* fromSlots = c.fromVar < 0 ? from.slots : from.vars[c.fromVar].slots;
            EXPECT_EQ(0, std::memcmp(slots, fromSlots, kNumSlots));
        }
    }
}

// Each case sets up, snapshots the bank and the clipboard, and runs one command that must refuse.
// The test then checks the refusal text and its 2000 timeout. It also checks that the records
// compare equal and that the clipboard matches byte for byte.
TEST(ChainCommands, RefusalsChangeNeitherBankNorClipboard) {
    struct Case {
        const char* name;
        std::function<void(EditSession&)> setup;
        bool variations;
        int code;
        const char* text;
    } cases[] = {
        {"chain copy without a chain", nullptr, false, kCopy, "Can't copy, no chain selected"},
        {"chain paste without a copied chain", nullptr, false, kPaste, "Can't paste, no chain was copied"},
        {"chain paste without a chain",
         [](EditSession& s) {
             // The copy fills the clipboard and Reset (code 0) leaves no chain selected. The paste
             // then fails for the missing chain rather than for a missing copy.
             s.PlayChain(2);
             s.plug->Commands().DoChainCommand(kCopy);
             s.plug->Commands().DoChainCommand(kReset);
         },
         false, kPaste, "Can't paste, no chain selected"},
        {"chain duplicate without a chain", nullptr, false, kDuplicate, "Can't duplicate, no chain selected"},
        {"chain duplicate of the last chain",
         [](EditSession& s) {
             // The test raises 'Num. chains' to the full bank so that index kNumChains - 1 is in
             // use. Duplicating it leaves nowhere to put the copy.
             s.SetStored(kParamNumChains, kNumChains);
             s.PlayChain(kNumChains - 1);
         },
         false, kDuplicate, "Can't duplicate, since it is the last Chain\r\n(no space to place duplicated Chain)"},
        {"chain insert without a chain", nullptr, false, kInsert, "Can't insert, no chain selected"},
        {"chain delete without a chain", nullptr, false, kDelete, "Can't delete, no chain selected"},
        {"chain initialise without a chain", nullptr, false, kInit, "Can't initialize, no chain selected"},
        {"chain clone without a chain", nullptr, false, kClone, "Can't clone, no chain selected"},
        {"chain clone of the last chain in use", [](EditSession& s) { s.PlayChain(7); }, false, kClone,
         "This is the last chain, no more slots to clone"},
        {"variation copy without a chain", nullptr, true, kCopy, "Can't copy, no chain selected"},
        {"variation paste without a copied variation", [](EditSession& s) { s.PlayChain(1); }, true, kPaste,
         "Can't paste, no chain variation was copied"},
        {"variation paste without a chain",
         [](EditSession& s) {
             // The same order as the chain case: a variation is copied, then Reset clears the
             // chain selection before the variation paste.
             s.PlayChain(2, 0);
             s.plug->Commands().DoChainVarCommand(kCopy);
             s.plug->Commands().DoChainCommand(kReset);
         },
         true, kPaste, "Can't paste, no chain selected"},
        {"variation duplicate without a chain", nullptr, true, kDuplicate, "Can't duplicate, no chain selected"},
        {"variation duplicate of the last variation", [](EditSession& s) { s.PlayChain(1, 2); }, true, kDuplicate,
         "Can't duplicate, since it is the last ChainVar\r\n(no space to place duplicated ChainVar)"},
        {"variation delete of the default variation", [](EditSession& s) { s.PlayChain(1); }, true, kDelete,
         "Can't delete, no chain variation selected"},
        {"variation insert at the default variation", [](EditSession& s) { s.PlayChain(1); }, true, kInsert,
         "Can't insert, no chain variation selected"},
        {"init all variations without a chain", nullptr, true, kInitAll, "Can't initialize, no chain selected"},
        {"variation clone without a chain", nullptr, true, kClone, "Can't clone, no chain selected"},
        {"variation clone of the last variation", [](EditSession& s) { s.PlayChain(1, 2); }, true, kClone,
         "This is the last chain variation,\r\nno more space to clone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s;
        MarkChains(*s.plug);
        if (c.setup) c.setup(s);
        const auto before = RecordsOf(*s.plug);
        const EditClipboard clip = Clip();
        if (c.variations)
            s.plug->Commands().DoChainVarCommand(c.code);
        else
            s.plug->Commands().DoChainCommand(c.code);
        EXPECT_EQ(s.Status(), c.text);
        // A refusal is shown as timed text, with the same 2000 a timed status gets.
        EXPECT_EQ(s.Remaining(), 2000);
        EXPECT_TRUE(RecordsOf(*s.plug) == before);
        const EditClipboard now = Clip();
        // Compares every byte of the clipboard, so a refusal may not touch even fields of the
        // record that the kind leaves unused.
        EXPECT_EQ(std::memcmp(&now, &clip, sizeof now), 0);
    }
}

// Object a copies variation 0 of chain 3, and object b runs "initialise all". The global copy must
// survive b's command and vanish only when a runs the same command. b's chain 1 must come back
// with every variation's first slot empty.
TEST(ChainCommands, InitialiseAllEmptiesOnlyThisObjectsClipboard) {
    struct Case {
        bool variations;
        const char* text;
    } cases[] = {{false, "All chains were initialized"}, {true, "Chain variations for Chain C02 were initialized"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EditSession a, b;
        a.PlayChain(3, 0);
        a.plug->Commands().DoChainVarCommand(kCopy);
        b.PlayChain(1, 1);
        auto initAll = [&](EditSession& s) {
            if (c.variations)
                s.plug->Commands().DoChainVarCommand(kInitAll);
            else
                s.plug->Commands().DoChainCommand(kInitAll);
        };
        initAll(b);
        EXPECT_EQ(b.Status(), c.text);
        EXPECT_EQ(Clip().kind, kClipChainVar) << "another object's copy stays";
        const Chain_t chain = ChainOf(*b.plug, 1);
        // In the chain case this holds because every chain was reset. In the variation case it
        // holds because chain 1 is b's current chain.
        for (const ChainVar_t& v : chain.vars) EXPECT_EQ(v.slots[0], kNone);

        // For the variation case "initialise all" works on the playing chain, so a must play chain
        // 3, the chain its copy came from.
        a.PlayChain(3, 0);
        initAll(a);
        EXPECT_EQ(Clip().kind, kClipEmpty);
    }
}

TEST(ChainCommands, TheMenusListTheirCommandsAndSelect) {
    EditSession s;
    // The submenu items read "03: <name>", so the answer needs chain 2's current name.
    const std::string third = WithEngine(*s.plug, [](ArpEngine& e) { return std::string(e.mChains[2].name); });
    s.ui.AnswerMenu({"Select Chain", "03: " + third});
    s.plug->Commands().ShowChainMenu(kRect);
    const std::string menu = s.LastRequest();
    EXPECT_EQ(MenuLines(menu, 1),
              (Lines{"Reset", "Select Chain", "<separator>", "Copy ...", "Paste", "Duplicate", "Insert initial",
                     "Delete", "<separator>", "Initialize", "Initialize all chains", "Clone till the last",
                     "<separator>", "VST3 popup menu"}));
    // One submenu item is listed for each of the 8 chains in use.
    EXPECT_EQ(MenuLines(menu, 2).size(), 8u) << "one item per chain in use";
    EXPECT_EQ(s.Stored(kParamCurrentChain), 2);
    EXPECT_EQ(WithEngine(*s.plug, [](ArpEngine& e) { return int{e.mChain}; }), 2) << "at once";
    // The plug-in object is also the recording binding, whose call log shows exactly one "begin"
    // for the current chain.
    const auto calls = static_cast<test::RecordingBinding&>(*s.plug).Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call{"begin", kParamCurrentChain}), 1) << "reported to the host";

    // "chain variation 2" is index 1; the default variation comes first in the submenu.
    s.ui.AnswerMenu({"Select chainVar", "chain variation 2"});
    s.plug->Commands().ShowChainVarMenu(kRect);
    EXPECT_EQ(MenuLines(s.LastRequest(), 1),
              (Lines{"Reset", "Select chainVar", "<separator>", "Copy ...", "Paste", "Duplicate", "Insert initial",
                     "Delete ", "<separator>", "Initialize", "Init all chain variations", "Clone till the last",
                     "<separator>", "VST3 popup menu"}));
    EXPECT_EQ(MenuLines(s.LastRequest(), 2),
              (Lines{"default variation", "chain variation 1", "chain variation 2", "chain variation 3"}));
    EXPECT_EQ(s.Stored(kParamChainVariation), 1);
    EXPECT_EQ(WithEngine(*s.plug, [](ArpEngine& e) { return int{e.mVariation}; }), 1);

    // The menu is built before Reset acts, so its check mark still shows the earlier selection.
    // Reset then sets the stored variation to kNone.
    s.ui.AnswerMenu({"Reset"});
    s.plug->Commands().ShowChainVarMenu(kRect);
    EXPECT_EQ(test::CheckedLines(s.LastRequest()), Lines{"chain variation 2"});
    EXPECT_EQ(s.Stored(kParamChainVariation), kNone);
}

// With no chain playing, the chain-name menu is not shown; only a refusal text appears. With chain
// 2 playing, the test renames program 6 to "Groove" and picks "Copy name from prog. 7", which
// copies that name into the chain. Reset then restores the default name.
TEST(ChainCommands, TheChainNameMenu) {
    EditSession s;
    s.plug->Commands().ShowChainNameMenu(kRect);
    EXPECT_TRUE(s.ui.Requests().empty());
    EXPECT_EQ(s.Status(), "Can't change parameter,\r\nsince current Chain is '---'");

    s.PlayChain(2);
    // The menu offers the current program's name, numbered from 1, so program 6 appears as "prog.
    // 7".
    s.SelectProgram(6);
    s.plug->RenameProgram(6, "Groove");
    s.ui.AnswerMenu({"Copy name from prog. 7"});
    s.plug->Commands().ShowChainNameMenu(kRect);
    EXPECT_EQ(MenuLines(s.LastRequest(), 1), (Lines{"Reset", "<separator>", "Copy name from prog. 7"}));
    EXPECT_STREQ(ChainOf(*s.plug, 2).name, "Groove");

    s.ui.AnswerMenu({"Reset"});
    s.plug->Commands().ShowChainNameMenu(kRect);
    EXPECT_STREQ(ChainOf(*s.plug, 2).name, "Chain 03");
}

}  // namespace
}  // namespace cindral
