// Taking over the work done on a scratch copy while blocks went on playing
// the live engine: what the work changed wins, what it left keeps the
// blocks' values, and notes and keys stay the blocks' own.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "engine/BankLayout.h"
#include "plugin/EngineTakeOver.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

// Builds a record that sounds one pitch both as the key taken in and as the note sent out, at
// velocity 100. The note-list case can then tell the blocks' notes from the work's by pitch alone.
NoteRec_t Note(uint8_t pitch) {
    NoteRec_t r{};
    r.inNote = r.outNote = pitch;
    r.velocity = 100;
    r.state = kNoteSounding;
    return r;
}

// Each case changes the live engine as the blocks would and a copy as the editor's work would.
// TakeOverEngine then merges the two, and the check reads the live engine afterwards.
TEST(EngineTakeOver, WhatTheWorkChangedWinsAndWhatItLeftKeepsTheBlocksValues) {
    struct Case {
        const char* name;
        std::function<void(ArpEngine&)> blocks;  // on the live engine meanwhile
        std::function<void(ArpEngine&)> work;    // on the copy
        std::function<void(const ArpEngine&)> check;
    } cases[] = {
        {"different bytes of the bank: both stay", [](ArpEngine& e) { e.mBank.b[bank::kCurChain] = 2; },
         [](ArpEngine& e) { e.mPrograms[3].b[prog::kSteps] = 11; },
         [](const ArpEngine& e) {
             EXPECT_EQ(e.mBank.b[bank::kCurChain], 2);
             EXPECT_EQ(e.mPrograms[3].b[prog::kSteps], 11);
         }},
        {"neighbouring bytes, each side one: both stay",
         [](ArpEngine& e) {
             e.mBank.b[bank::kCurChain] = 5;
             // Step 9 is set by the blocks. The work writes steps 8 and 10 of the same row, one on
             // either side, so the check at the end needs each single byte to come from its own
             // side.
             e.mSteps[2].rows[1][9] = 0x11;
         },
         [](ArpEngine& e) {
             // The work writes the two bank bytes next to the current-chain byte that the blocks
             // set in this case.
             e.mBank.b[bank::kChainQuant] = 3;
             e.mBank.b[bank::kChainVariation] = 2;
             e.mSteps[2].rows[1][8] = 0x22;
             e.mSteps[2].rows[1][10] = 0;
         },
         [](const ArpEngine& e) {
             EXPECT_EQ(e.mBank.b[bank::kCurChain], 5);
             EXPECT_EQ(e.mBank.b[bank::kChainQuant], 3);
             EXPECT_EQ(e.mBank.b[bank::kChainVariation], 2);
             EXPECT_EQ(e.mSteps[2].rows[1][8], 0x22);
             EXPECT_EQ(e.mSteps[2].rows[1][9], 0x11);
             EXPECT_EQ(e.mSteps[2].rows[1][10], 0);
         }},
        {"the same byte: the work wins", [](ArpEngine& e) { e.mBank.b[bank::kArpState] = kArpThru; },
         [](ArpEngine& e) { e.mBank.b[bank::kArpState] = kArpOff; },
         [](const ArpEngine& e) { EXPECT_EQ(e.mBank.b[bank::kArpState], kArpOff); }},
        {"a name goes whole", [](ArpEngine& e) { e.SetProgramName(4, "A much longer name"); },
         [](ArpEngine& e) { e.SetProgramName(4, "Short"); },
         [](const ArpEngine& e) { EXPECT_EQ(std::memcmp(e.mNames[4].text, "Short\0", 6), 0); }},
        {"a chain name goes whole, its slots byte by byte",
         [](ArpEngine& e) {
             // The blocks' name is longer than the work's. A name taken over whole must also carry
             // the work's terminator, which lands where the blocks' name still has a letter.
             std::strcpy(e.mChains[1].name, "Block chain name");
             e.mChains[1].slots[0] = 4;
         },
         [](ArpEngine& e) {
             std::strcpy(e.mChains[1].name, "Work");
             e.mChains[1].slots[1] = 5;
         },
         [](const ArpEngine& e) {
             // Five bytes are compared so that the terminator after "Work" is checked too.
             EXPECT_EQ(std::memcmp(e.mChains[1].name, "Work\0", 5), 0);
             EXPECT_EQ(e.mChains[1].slots[0], 4);
             EXPECT_EQ(e.mChains[1].slots[1], 5);
         }},
        {"sounding notes and held keys stay the blocks'",
         [](ArpEngine& e) {
             // The blocks leave one sounding note at pitch 60 and one held key at pitch 48.
             ArpEngine::AppendNote(&e.mOutNotes, Note(60));
             ArpEngine::AppendNote(&e.mKeysDown, Note(48));
         },
         [](ArpEngine& e) {
             // The work adds pitch 72 and ends the held notes, but only on the copy. The check
             // expects the live lists exactly as the blocks left them, with one entry in each.
             ArpEngine::AppendNote(&e.mOutNotes, Note(72));
             e.EndHeldNotes();
         },
         [](const ArpEngine& e) {
             ASSERT_EQ(NoteCount(e.mOutNotes), 1);
             EXPECT_EQ(e.mOutNotes.notes[0].outNote, 60);
             EXPECT_EQ(e.mOutNotes.notes[0].state, kNoteSounding);
             EXPECT_EQ(NoteCount(e.mKeysDown), 1);
         }},
        {"a request of the blocks survives one of the work", [](ArpEngine& e) { e.mOneShot.keysChanged = 1; },
         [](ArpEngine& e) { e.mOneShot.inputEvent = 1; },
         [](const ArpEngine& e) {
             // Each side raised a different one-shot flag, and both flags must still be set after
             // the take-over.
             EXPECT_EQ(e.mOneShot.keysChanged, 1);
             EXPECT_EQ(e.mOneShot.inputEvent, 1);
         }},
        {"mode, program and chain as the work chose them", [](ArpEngine& e) { e.mSongPos = 12.5; },
         [](ArpEngine& e) {
             e.mMode = kModeDrum;
             e.mProgram = 5;
             e.mChain = 3;
             e.mVariation = 1;
         },
         [](const ArpEngine& e) {
             EXPECT_EQ(e.mMode, kModeDrum);
             EXPECT_EQ(e.mProgram, 5);
             EXPECT_EQ(e.mChain, 3);
             EXPECT_EQ(e.mVariation, 1);
             // The work never touched the song position, so the blocks' 12.5 stands and not the
             // 3.0 that both snapshots hold.
             EXPECT_EQ(e.mSongPos, 12.5) << "the clock the work left alone";
         }},
        {"a position the work reset wins whole", [](ArpEngine& e) { e.mSongPos = 12.5; },
         [](ArpEngine& e) { e.mSongPos = 0.0; }, [](const ArpEngine& e) { EXPECT_EQ(e.mSongPos, 0.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeHost host;
        auto live = test::MakeEngine(&host);
        live->InitBank(InitScope::kWholeBank, 0);
        // Both snapshots inherit a song position of 3.0. A work value that differs from it counts
        // as the work's change and wins whole, as the reset to 0.0 in the last case does. A work
        // value equal to it leaves the blocks' 12.5 in place.
        live->mSongPos = 3.0;
        auto before = std::make_unique<ArpEngine>();
        auto after = std::make_unique<ArpEngine>();
        // Both copies are taken before the blocks run. Any byte where after differs from before is
        // therefore the work's change, and every other byte keeps what the blocks wrote into live.
        before->CopyFrom(*live);
        after->CopyFrom(*before);
        c.blocks(*live);
        c.work(*after);
        // Merges into live, with before as the base the work started from and after as its result.
        TakeOverEngine(*live, *before, *after);
        c.check(*live);
        EXPECT_EQ(live->Host(), &host) << "the live engine keeps its host";
    }
}

TEST(EngineTakeOver, AScratchCopyStandsForItsOriginalInTheClipboard) {
    test::FakeHost host;
    auto live = test::MakeEngine(&host);
    auto copy = std::make_unique<ArpEngine>();
    copy->CopyFrom(*live);
    auto copyOfCopy = std::make_unique<ArpEngine>();
    copyOfCopy->CopyFrom(*copy);
    // ClipboardSelf of a copy, and of a copy of that copy, leads back to the live engine. A copy's
    // host does not follow it, as the check at the end shows.
    EXPECT_EQ(&live->ClipboardSelf(), live.get());
    EXPECT_EQ(&copy->ClipboardSelf(), live.get());
    EXPECT_EQ(&copyOfCopy->ClipboardSelf(), live.get());
    EXPECT_EQ(copy->Host(), &NullEngineHost()) << "a copy keeps its own host";
}

}  // namespace
}  // namespace cindral
