// The block pass: note-on and note-off offsets at any block size, notes of
// one pitch that meet inside a block, the all-notes-off request, a missing
// sample rate, and the step display requests.
#include <gtest/gtest.h>

#include <random>

#include "engine/Random.h"
#include "tests/engine/BlockPassSupport.h"

namespace cindral {
namespace {

using BlockPass = test::EngineFixture;

constexpr int kRowKeySelect = 2;

TEST_F(BlockPass, AnyBlockSizesGiveTheSameSamples) {
    Param(40, 3);
    StepParam(kRowKeySelect, 1, 8);
    StepParam(kRowKeySelect, 2, 16);
    Param(72, 60);  // random start: notes inside steps, across blocks
    ArpSeed(21);
    Key(60);
    Key(64);
    Key(67);
    Run(100000, 512);
    const std::vector<test::TimedMsg> fixed = out;

    SetUp();
    out.clear();
    now = 0;
    host.midi.clear();
    Param(40, 3);
    StepParam(kRowKeySelect, 1, 8);
    StepParam(kRowKeySelect, 2, 16);
    Param(72, 60);
    ArpSeed(21);
    Key(60);
    Key(64);
    Key(67);
    std::mt19937 rng(4);
    Block(512);  // the keys' block, as above
    while (now < 100000) Block(static_cast<int>(std::min<int64_t>(1 + rng() % 700, 100000 - now)));

    ASSERT_EQ(out.size(), fixed.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].sample, fixed[i].sample) << i;
        EXPECT_EQ(out[i].m.status, fixed[i].m.status) << i;
        EXPECT_EQ(out[i].m.data1, fixed[i].m.data1) << i;
    }
}

TEST_F(BlockPass, OffsetsStayInsideTheirBlock) {
    Param(72, 100);
    Param(71, 100);
    ArpSeed(2);
    Key(60);
    Key(62);
    std::mt19937 rng(8);
    for (int b = 0; b < 400; ++b) {
        const int n = 1 + static_cast<int>(rng() % 2000);
        const size_t first = host.midi.size();
        Block(n);
        for (size_t i = first; i < host.midi.size(); ++i) {
            ASSERT_GE(host.midi[i].offset, 0);
            ASSERT_LT(host.midi[i].offset, n);
        }
    }
    EXPECT_GT(Ons().size(), 50u);
}

TEST_F(BlockPass, WithoutSampleAccurateTimingEveryOffsetIsZero) {
    Param(83, 0);
    Param(72, 100);
    ArpSeed(6);
    Key(60);
    Run(60000, 1000);
    ASSERT_GT(out.size(), 10u);
    for (const auto& t : out) EXPECT_EQ(t.m.offset, 0);
}

// A note longer than its step meets the next note of its pitch inside a
// large block: its note-off must not come after the new note-on.
TEST_F(BlockPass, ALongNoteMeetsItsRetriggerInOneBlock) {
    Param(41, 125);
    Key(60);
    Run(96000, 4096);
    const auto ons = Ons();
    ASSERT_EQ(ons.size(), 16u);
    bool sounding = false;
    for (const auto& t : out) {
        if (t.IsOn()) {
            EXPECT_FALSE(sounding) << "note-on at " << t.sample << " while the note sounds";
            sounding = true;
        } else if (t.IsOff()) {
            sounding = false;
        }
    }
    for (size_t i = 0; i < ons.size(); ++i) EXPECT_EQ(ons[i].sample, static_cast<int64_t>(i) * 6000);
}

TEST_F(BlockPass, AShortNoteEndsInsideItsOwnBlock) {
    Param(41, 10);  // 600 samples, far less than a block of 4,096
    Key(60);
    Run(48000, 4096);
    const auto lengths = Lengths();
    ASSERT_EQ(lengths.size(), 8u);
    for (int64_t len : lengths) EXPECT_EQ(len, 600);
}

TEST_F(BlockPass, AllNotesOffRequestEndsTheSoundingNotesInItsBlock) {
    Param(41, 100);
    Key(60);
    Key(64);
    Param(320, 4 | 8);  // both keys on the first two steps
    Param(321, 4 | 8);
    Run(3072);
    ASSERT_EQ(Ons().size(), 2u);
    e->mAllNotesOff = 1;
    const size_t before = out.size();
    Block(512);
    ASSERT_EQ(out.size(), before + 2);
    for (size_t i = before; i < out.size(); ++i) {
        EXPECT_TRUE(out[i].IsOff());
        EXPECT_EQ(out[i].m.offset, 0);
    }
    EXPECT_EQ(e->mOutNotes.count, 0);
    Run(6000);
    EXPECT_EQ(Ons().size(), 4u);  // the keys still play at the next step
}

TEST_F(BlockPass, NoSampleRateNoBlock) {
    host.sampleRate = 0;
    Key(60);
    Run(20000);
    EXPECT_TRUE(host.midi.empty());
    EXPECT_EQ(e->mStep, kNone);
    host.sampleRate = 48000;
    Run(512);
    EXPECT_EQ(Ons().size(), 1u);
}

TEST_F(BlockPass, ANewStepRequestsTheStepDisplayAndLightsItsLed) {
    Key(60);
    Run(512);
    ASSERT_FALSE(host.refreshBits.empty());
    EXPECT_EQ(host.refreshBits.back() & 0x1090u, 0x1090u);
    ASSERT_FALSE(host.litSteps.empty());
    EXPECT_EQ(host.litSteps.back(), 0);
    EXPECT_EQ(e->mShownStep, 0);
    Run(6000);
    EXPECT_EQ(host.litSteps.back(), 1);
    EXPECT_EQ(e->mShownStep, 1);
}

TEST_F(BlockPass, PageScrollFollowsThePlayingPage) {
    Param(40, 32);
    Param(54, 1);  // 'Page scroll'
    Key(60);
    Run(6000 * 16 + 512);
    EXPECT_EQ(e->mStep, 16);
    EXPECT_EQ(e->mPage, 1);
    EXPECT_EQ(host.litSteps.back(), 0);  // step 16 is LED 0 of page 2
}

TEST_F(BlockPass, AnEngineOtherThanTheLiveOneMakesNoEditorCall) {
    e->mIndex = 1;
    host.editorCalls.clear();
    Param(40, 32);
    Param(54, 1);
    Key(60);
    Run(6000 * 20);
    EXPECT_GT(Ons().size(), 15u);
    EXPECT_TRUE(host.editorCalls.empty()) << host.editorCalls.front();
}

TEST_F(BlockPass, TheStopOfTheInternalClockEndsEveryNote) {
    Param(43, 2);  // "latch+sust": the notes last until an all-notes-off
    Param(41, 125);
    Key(60);
    Run(2000);
    Key(60, 0);
    Param(43, 0);
    Run(48000 * 2);  // the clock stops 1.2 s after the last key
    EXPECT_EQ(e->mClockState, 0);
    bool sounding = false;
    for (const auto& t : out) sounding = t.IsOn() ? true : (t.IsOff() ? false : sounding);
    EXPECT_FALSE(sounding);
    EXPECT_EQ(e->mOutNotes.count, 0);
}

}  // namespace
}  // namespace cindral
