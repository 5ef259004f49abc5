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

TEST_F(BlockPass, AnyBlockSizesGiveTheSameSamples) {
    Param(kParamSteps, 3);
    StepParam(row::kKeySelect, 1, 8);
    StepParam(row::kKeySelect, 2, 16);
    Param(kParamRandStart, 60);  // random start: notes inside steps, across blocks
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
    collected = 0;
    Param(kParamSteps, 3);
    StepParam(row::kKeySelect, 1, 8);
    StepParam(row::kKeySelect, 2, 16);
    Param(kParamRandStart, 60);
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
    Param(kParamRandStart, 100);
    Param(kParamRandGate, 100);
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
    Param(kParamSampleAccurate, 0);
    Param(kParamRandStart, 100);
    ArpSeed(6);
    Key(60);
    Run(60000, 1000);
    ASSERT_GT(out.size(), 10u);
    for (const auto& t : out) EXPECT_EQ(t.m.offset, 0);
}

// A note longer than its step meets the next note of its pitch inside a
// large block: its note-off must not come after the new note-on.
TEST_F(BlockPass, ALongNoteMeetsItsRetriggerInOneBlock) {
    Param(kParamGate, 125);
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
    Param(kParamGate, 10);  // 600 samples, far less than a block of 4,096
    Key(60);
    Run(48000, 4096);
    const auto lengths = Lengths();
    ASSERT_EQ(lengths.size(), 8u);
    for (int64_t len : lengths) EXPECT_EQ(len, 600);
}

TEST_F(BlockPass, AllNotesOffRequestEndsTheSoundingNotesInItsBlock) {
    Param(kParamGate, 100);
    Key(60);
    Key(64);
    Param(kRowKeySelect, 4 | 8);  // both keys on the first two steps
    Param(kRowKeySelect + 1, 4 | 8);
    Run(3072);
    ASSERT_EQ(Ons().size(), 2u);
    e->mOneShot.allNotesOff = 1;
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
    Param(kParamSteps, 32);
    Param(kParamPageScroll, 1);  // 'Page scroll'
    Key(60);
    Run(6000 * 16 + 512);
    EXPECT_EQ(e->mStep, 16);
    EXPECT_EQ(e->mPage, 1);
    EXPECT_EQ(host.litSteps.back(), 0);  // step 16 is LED 0 of page 2
}

TEST_F(BlockPass, AnEngineOtherThanTheLiveOneMakesNoEditorCall) {
    e->mIndex = 1;
    host.editorCalls.clear();
    Param(kParamSteps, 32);
    Param(kParamPageScroll, 1);
    Key(60);
    Run(6000 * 20);
    EXPECT_GT(Ons().size(), 15u);
    EXPECT_TRUE(host.editorCalls.empty()) << host.editorCalls.front();
}

TEST_F(BlockPass, TheStopOfTheInternalClockEndsEveryNote) {
    Param(kParamLatch, 2);  // "latch+sust": the notes last until an all-notes-off
    Param(kParamGate, 125);
    Key(60);
    Run(2000);
    Key(60, 0);
    Param(kParamLatch, 0);
    Run(48000 * 2);  // the clock stops 1.2 s after the last key
    EXPECT_EQ(e->mClockState, 0);
    bool sounding = false;
    for (const auto& t : out) sounding = t.IsOn() ? true : (t.IsOff() ? false : sounding);
    EXPECT_FALSE(sounding);
    EXPECT_EQ(e->mOutNotes.count, 0);
}

TEST_F(BlockPass, AStoppedTransportStartsNoChordOfTheFixedKeys) {
    // Mode 2 plays its fixed input keys; with 'Steps' 1 the chord lasts
    // until an all-notes-off. The stop must not start one more.
    test::SetOperationMode(*e, kModeFixedKeys);
    Param(kParamSteps, 1);
    host.playing = true;
    Run(30000);
    ASSERT_GT(Ons().size(), 0u);
    host.playing = false;
    Run(200000);
    bool sounding = false;
    for (const auto& t : out) sounding = t.IsOn() ? true : (t.IsOff() ? false : sounding);
    EXPECT_FALSE(sounding);
    EXPECT_EQ(e->mOutNotes.count, 0);
}

// A roll's second note is due on the first sample of a block in which the
// next (swung) step begins: it keeps its own sample, whatever the block size.
TEST_F(BlockPass, ADelayedNoteBeforeTheNextStepKeepsItsSample) {
    for (int n : {64, 3000}) {
        SCOPED_TRACE(n);
        Restart();
        test::SetOperationMode(*e, kModeDrum);
        Param(kParamSwing, -25);   // 'Swing': step 1 at 4,500
        Param(kParamDrumRoll, 3);  // 'Drum1: Roll' "1/32": notes 3,000 apart
        host.playing = true;
        Run(21000, n);
        std::vector<int64_t> ons;
        for (const auto& t : Ons()) ons.push_back(t.sample);
        EXPECT_EQ(ons, (std::vector<int64_t>{0, 3000, 4500, 7500, 12000, 15000, 16500, 19500}));
    }
}

// A damaged roll byte above 3 plays as "1/32", and long blocks are cut into
// sub-blocks for it as for a stored "1/32": the repeat after a step that
// starts inside a sub-block (here one swung late) keeps its own sample.
TEST_F(BlockPass, ADamagedRollByteIsCutIntoSubBlocksAsItPlays) {
    for (int byte : {3, 5}) {
        for (int n : {64, 8192}) {
            SCOPED_TRACE("roll byte " + std::to_string(byte) + ", blocks of " + std::to_string(n));
            Restart();
            test::SetOperationMode(*e, kModeDrum);
            Param(kParamSwing, 20);  // 'Swing': step 1 at 7,200
            e->mBank.b[bank::drum::kRoll] = static_cast<int8_t>(byte);
            host.playing = true;
            Run(24000, n);
            std::vector<int64_t> ons;
            for (const auto& t : Ons()) ons.push_back(t.sample);
            EXPECT_EQ(ons, (std::vector<int64_t>{0, 3000, 7200, 10200, 12000, 15000, 19200, 22200}));
        }
    }
}

// A damaged 'MIDI Out Channel' byte (outside 0..15) sends every note and
// the all-notes-off on the plug-in's MIDI output channel, whatever made them.
void KeyOn(ArpEngine& e, int note) { e.ApplyMidiInput(0x90, 0, static_cast<uint8_t>(note), 100); }
void Change(ArpEngine& e, int index, int value) {
    e.SetParam(index, e.mProgram, value, false);
    e.OnParamChange(index, 0);
}

TEST_F(BlockPass, ADamagedOutChannelByteTakesThePlugInsChannel) {
    struct Case {
        const char* name;
        int mode;
        void (*play)(ArpEngine&, test::RefreshHost&);
    } cases[] = {
        {"arpeggiated notes", kModeArp,
         [](ArpEngine& e, test::RefreshHost& h) {
             h.playing = true;
             KeyOn(e, 60);
         }},
        {"thru notes", kModeArp,
         [](ArpEngine& e, test::RefreshHost&) {
             Change(e, kParamArpState, kArpThru);
             KeyOn(e, 60);
             e.ApplyMidiInput(0x80, 0, 60, 0);
         }},
        {"drum notes", kModeDrum, [](ArpEngine&, test::RefreshHost& h) { h.playing = true; }},
        {"strummed notes", kModeGuitar,
         [](ArpEngine& e, test::RefreshHost& h) {
             h.playing = true;
             for (int note : {60, 64, 67}) KeyOn(e, note);
         }},
        {"preview note", kModeDrum, [](ArpEngine& e, test::RefreshHost&) { Change(e, kParamDrumNote1, 66); }},
        {"all notes off", kModeArp, [](ArpEngine& e, test::RefreshHost&) { Change(e, kParamSendAllNotesOff, 1); }},
    };
    for (const Case& c : cases) {
        for (int byte : {16, 99, -3}) {
            SCOPED_TRACE(std::string(c.name) + ", byte " + std::to_string(byte));
            Restart();
            test::SetOperationMode(*e, c.mode);
            host.midiOutChannel = 9;
            e->mBank.b[bank::kOutChannel] = static_cast<int8_t>(byte);
            c.play(*e, host);
            Run(48000);
            int sent = 0;
            for (const test::TimedMsg& t : out) {
                if (t.type() != 0x80 && t.type() != 0x90 && t.type() != 0xB0) continue;
                ++sent;
                EXPECT_EQ(t.m.status & 0x0F, 9) << "status " << int(t.m.status) << " at " << t.sample;
            }
            EXPECT_GT(sent, 0);
        }
    }
}

// ---- Blocks longer than a step ----------------------------------------------

// Each case sets up the engine in its own way; the output at long blocks
// must be that of 64-frame blocks, step for step.
class LongBlocks : public test::EngineFixture {
protected:
    void PlayCase(const struct LongBlockCase& c, int n);
};

struct LongBlockCase {
    const char* name;
    void (*setup)(ArpEngine&, test::RefreshHost&);
    int64_t samples;
    int lateKey;  // pressed at sample 8,192 (a start of a block at every size); 0 none
};

const LongBlockCase kLongBlockCases[] = {
    {"chord_of_24_keys_on_sixtyfourths",
     [](ArpEngine& e, test::RefreshHost& h) {
         h.tempo = 300;
         h.playing = true;
         e.CurProgram().b[prog::kSync] = 0;                                                // "1/64"
         for (int s = 0; s < 16; ++s) e.SetParam(kRowStepType + s, e.mProgram, 4, false);  // "Chr"
         for (int k = 0; k < 24; ++k) e.ApplyMidiInput(0x90, 0, static_cast<uint8_t>(48 + k), 100);
     },
     30000, 0},
    {"chain_from_sixteenths_to_sixtyfourths",
     // The second slot's steps are four times shorter than the first's:
     // the block that reaches it must already be cut to them.
     [](ArpEngine& e, test::RefreshHost& h) {
         h.playing = true;
         e.mBank.b[bank::kNumChains] = 16;  // 'Num. chains'
         e.mPrograms[3].b[prog::kSteps] = 2;
         e.mPrograms[3].b[prog::kSync] = 5;  // "1/16"
         e.mPrograms[4].b[prog::kSteps] = 8;
         e.mPrograms[4].b[prog::kSync] = 0;  // "1/64"
         e.mChains[0].slots[0] = 3;
         e.mChains[0].slots[1] = 4;
         e.mBank.b[bank::kCurChain] = 0;
         e.ApplyChainSelection(true, 0);
         e.ApplyMidiInput(0x90, 0, 60, 100);
         e.ApplyMidiInput(0x90, 0, 64, 100);
     },
     60000, 67},
    {"one_chord_per_quarter_beat",
     // 'Steps' 1: the chord changes at the 1/4-beat input grid point after
     // the key, although the step itself is a whole bar.
     [](ArpEngine& e, test::RefreshHost& h) {
         h.tempo = 300;
         h.playing = true;
         e.CurProgram().b[prog::kSteps] = 1;
         e.CurProgram().b[prog::kSync] = 16;              // "1 bar"
         e.mBank.b[bank::kInputQuant] = 1;                // 'Input quantize' 1/4
         e.SetParam(kRowStepType, e.mProgram, 4, false);  // "Chr": every held key
         e.ApplyMidiInput(0x90, 0, 60, 100);
     },
     30000, 64},
    {"internal_clock_with_swing_and_random_start",
     [](ArpEngine& e, test::RefreshHost& h) {
         h.tempo = 200;
         e.CurProgram().b[prog::kSync] = 2;     // "1/32"
         e.CurProgram().b[prog::kSwing] = -40;  // 'Swing'
         e.CurProgram().b[prog::kSteps] = 3;
         ArpSeed(5);
         e.SetParam(kParamRandStart, e.mProgram, 70, false);  // 'Randomize start time'
         e.ApplyMidiInput(0x90, 0, 60, 100);
         e.ApplyMidiInput(0x90, 0, 67, 100);
     },
     40000, 64},
};

void LongBlocks::PlayCase(const LongBlockCase& c, int n) {
    constexpr int64_t kLateKeyAt = 8192;
    if (c.lateKey == 0) {
        Run(c.samples, n);
        return;
    }
    Run(kLateKeyAt, n);
    Key(c.lateKey);
    Run(c.samples - kLateKeyAt, n);
}

TEST_F(LongBlocks, OutputIsThatOfSmallBlocks) {
    for (const LongBlockCase& c : kLongBlockCases) {
        SCOPED_TRACE(c.name);
        Restart();
        c.setup(*e, host);
        PlayCase(c, 64);
        const std::vector<test::TimedMsg> reference = out;
        ASSERT_GE(Ons().size(), 2u);
        for (int n : {4096, 8192}) {
            SCOPED_TRACE(n);
            Restart();
            c.setup(*e, host);
            PlayCase(c, n);
            ASSERT_EQ(out.size(), reference.size());
            for (size_t i = 0; i < out.size(); ++i) {
                EXPECT_EQ(out[i].sample, reference[i].sample) << i;
                EXPECT_EQ(out[i].m.status, reference[i].m.status) << i;
                EXPECT_EQ(out[i].m.data1, reference[i].m.data1) << i;
                ASSERT_GE(out[i].m.offset, 0);
                ASSERT_LT(out[i].m.offset, n);
            }
        }
    }
}

// The heavy case of the benchmark: 24 keys as a chord on every step of 600
// samples, blocks of 4,096 frames. Each step's 24 notes end before the next
// step, so the 24 output records always suffice.
TEST_F(LongBlocks, EveryStepOfALongBlockPlaysTheWholeChord) {
    kLongBlockCases[0].setup(*e, host);
    Run(30000, 4096);
    const auto ons = Ons();
    ASSERT_EQ(ons.size(), 50u * 24);
    for (size_t i = 0; i < ons.size(); ++i) ASSERT_EQ(ons[i].sample, static_cast<int64_t>(i / 24) * 600) << i;
    for (int64_t len : Lengths()) ASSERT_EQ(len, 540);
}

TEST_F(LongBlocks, ChainSlotOfShorterStepsPlaysEachStep) {
    kLongBlockCases[1].setup(*e, host);
    Run(36000, 8192);
    std::vector<int64_t> starts;
    for (const auto& t : Ons())
        if (starts.empty() || starts.back() != t.sample) starts.push_back(t.sample);
    // Two sixteenths, eight sixty-fourths, two sixteenths again.
    EXPECT_EQ(starts,
              (std::vector<int64_t>{0, 6000, 12000, 13500, 15000, 16500, 18000, 19500, 21000, 22500, 24000, 30000}));
}

}  // namespace
}  // namespace cindral
