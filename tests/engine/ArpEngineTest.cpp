/*
 * Checks that InitEngine sets each listed field of an ArpEngine itself, that creating an engine
 * empties a clipboard holding another instance's program, and that the current-program, chain and
 * variation views stay within the records for bad indices.
 */
#include "engine/ArpEngine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/EditClipboard.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

TEST(ArpEngineInit, StartsFromTheDocumentedState) {
    test::FakeHost host;
    auto e = std::make_unique<ArpEngine>();
    // Dirty the object first: InitEngine must set every listed field itself.
    std::memset(static_cast<void*>(e.get()), 0x5A, sizeof(ArpEngine));
    e->SetHost(&host);
    e->InitEngine();

    for (const NoteList_t* l :
         {&e->mKeysDown, &e->mKeysLatched, &e->mKeysSorted, &e->mStepSnapshot, &e->mStepKeys, &e->mOutNotes})
        EXPECT_EQ(l->count, 0);
    for (int8_t f : {e->mStep, e->mShownStep, e->mChain, e->mPrevChain, e->mVariation, e->mChainSlot, e->mShownPlayPage,
                     e->mPrevGateLaneMode})
        EXPECT_EQ(f, -1);
    EXPECT_FLOAT_EQ(e->mTempo, 120.0f);
    EXPECT_EQ(e->mMode, 1);
    EXPECT_EQ(e->mArpStateInEffect, 1);
    EXPECT_EQ(e->mDisplayDirty, 1);
    EXPECT_FLOAT_EQ(e->mToleranceDeadline, -1.0f);
    EXPECT_EQ(e->Host(), &host);
    for (const ChordInfo_t* c : {&e->mChord, &e->mPrevChord}) {
        EXPECT_EQ(c->shape, -1);
        EXPECT_EQ(c->type, 255);
        EXPECT_STREQ(c->text, "-");
    }
    EXPECT_STREQ(e->mShownChordText, "-");
    EXPECT_STREQ(e->mShownPrevChordText, "-");

    // Byte by byte, so padding inside a record counts too.
    auto allZero = [](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            if (b[i]) return false;
        return true;
    };
    EXPECT_TRUE(allZero(&e->mBank, sizeof e->mBank));
    EXPECT_TRUE(allZero(e->mChains, sizeof e->mChains));
    EXPECT_TRUE(allZero(e->mPrograms, sizeof e->mPrograms));
    EXPECT_TRUE(allZero(e->mSteps, sizeof e->mSteps));
    EXPECT_TRUE(allZero(e->mNames, sizeof e->mNames));
    // InitEngine makes no editor calls on the host.
    EXPECT_TRUE(host.editorCalls.empty());
}

TEST(ArpEngineInit, EmptiesAnotherInstancesClipboard) {
    test::FakeHost hostA, hostB;
    auto a = test::MakeEngine(&hostA);
    // The clipboard as if engine a had copied program 7.
    gClipboard.kind = kClipProgram;
    gClipboard.program = 7;
    gClipboard.srcEngine = a.get();
    auto b = test::MakeEngine(&hostB);
    EXPECT_EQ(gClipboard.kind, kClipEmpty);
    EXPECT_EQ(gClipboard.srcEngine, nullptr);
}

TEST(ArpEngineViews, FollowTheCurrentProgramAndStayInBounds) {
    test::FakeHost host;
    auto e = test::MakeEngine(&host);
    e->mProgram = 5;
    EXPECT_EQ(&e->CurProgram(), &e->mPrograms[5]);
    EXPECT_EQ(e->ArpProg(), &e->mPrograms[5].b[prog::kTail]);
    EXPECT_EQ(e->DrumBank(), &e->mBank.b[bank::kTail]);
    e->mProgram = -3;  // a corrupt index never reaches outside the records
    EXPECT_EQ(&e->CurProgram(), &e->mPrograms[0]);
    e->mMode = 9;
    // An out-of-range mode falls back to 1, the mode InitEngine sets.
    EXPECT_EQ(e->Mode(), 1);
    e->mChain = 16;
    // Chain 16 and, below, variation 3 are out of range and give null, while chain 3 with
    // variation 2 points into mChains.
    EXPECT_EQ(e->ActiveChain(), nullptr);
    e->mChain = 3;
    e->mVariation = 3;
    EXPECT_EQ(e->ActiveVariation(), nullptr);
    e->mVariation = 2;
    EXPECT_EQ(e->ActiveVariation(), &e->mChains[3].vars[2]);
}

}  // namespace
}  // namespace cindral
