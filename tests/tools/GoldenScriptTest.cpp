// Worked examples played through the render tool's script format; each
// tests/golden/NAME.txt has its expected output in NAME.expected.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/Random.h"
#include "tests/support/MidiOracle.h"
#include "tests/tools/RenderTestSupport.h"

namespace cindral::render::test {
namespace {

const Golden kGoldens[] = {
    {"chord_sixteenths", "steps of 6,000 samples, notes of 5,400"},
    {"swing", "'Swing' 20 moves the second step of a pair to 1.2 steps"},
    {"restart_play", "'Restart On' \"play\" with a 1-bar quantize waits for beat 8"},
    {"force_scale", "force to scale \"Major\" on C with scale steps 0, 1, -1, -8"},
    {"input_channel", "'MIDI In Channel' with thru \"except midi in ch.\""},
    {"cc_filters", "mod wheel passes, other controllers dropped, sustain inverted"},
    {"latch_sustain", "the sustain pedal latches the released key"},
    {"sample_accurate_off", "without sample-accurate timing notes sit on block starts"},
    {"rest_tie_gate", "rest and tie read-ahead, 'GateStep_' 16"},
    {"transport_stop", "a transport stop ends the sounding note"},
    {"mode_bank", "a switch to drum mode and back restores the edited bank"},
    {"song_position_rounded", "a song position six samples early plays the step once, on its own sample"},
    {"tempo_change_without_position", "a host without a musical position counts on through a tempo change"},
    {"start_rounded", "a start the host rounds plays beat 0 on the chord, 32 steps in two bars"},
    {"loop_start_rounded", "a loop start the host rounds plays its downbeat on the first pass"},
};

class GoldenScript : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenScript, MatchesExpectedOutput) { ExpectGolden(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Examples, GoldenScript, ::testing::ValuesIn(kGoldens),
                         [](const auto& info) { return std::string(info.param.name); });

// The chord example sets no block size: every size gives the same samples.
class GoldenBlockSize : public ::testing::TestWithParam<int> {};

TEST_P(GoldenBlockSize, ChordIsIndependentOfTheBlockSize) {
    const std::string script = ReadFile(GoldenPath("chord_sixteenths.txt"));
    const std::string expected = ReadFile(GoldenPath("chord_sixteenths.expected"));
    const ScriptResult r = RunScriptText("block " + std::to_string(GetParam()) + "\n" + script);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(FormatAll(r.events), expected);
}

INSTANTIATE_TEST_SUITE_P(Blocks, GoldenBlockSize, ::testing::Values(64, 512, 1000, 7, 4096, 8192),
                         [](const auto& info) { return "block_" + std::to_string(info.param); });

// Steps far shorter than a block: a block may hold several steps, and every
// one of them plays on its own sample. The expected output is that of small
// blocks; the scripts set no block size.
const Golden kShortSteps[] = {
    {"fast_sixtyfourths", "\"1/64\" at 300 BPM, host transport: a note every 600 samples"},
    {"swing_thirtyseconds_host", "\"1/32\" at 140 BPM, 'Swing' 33, host transport"},
    {"swing_thirtyseconds_clock", "\"1/32\" at 140 BPM, 'Swing' 33, internal clock started by the keys"},
    {"drum_fast_roll", "drum mode, \"1/64\" at 300 BPM with swing and a roll"},
    {"strum_fast", "strum mode, \"1/64\" at 300 BPM: strums with strings across steps"},
};

// A golden example played at one block size gives its expected output.
class GoldenAtBlockSize : public ::testing::TestWithParam<std::tuple<Golden, int>> {};

TEST_P(GoldenAtBlockSize, SameEventsAtEveryBlockSize) {
    const auto& [g, block] = GetParam();
    ExpectGoldenAtBlock(g, block);
}

INSTANTIATE_TEST_SUITE_P(ShortSteps, GoldenAtBlockSize,
                         ::testing::Combine(::testing::ValuesIn(kShortSteps),
                                            ::testing::Values(1, 64, 512, 4096, 8192)),
                         GoldenBlockName);

// A host's song position jittered by up to a millisecond at every block
// plays what exact positions play, at every block size.
INSTANTIATE_TEST_SUITE_P(HostRounding, GoldenAtBlockSize,
                         ::testing::Combine(::testing::Values(Golden{"song_position_jitter",
                                                                     "every step once, on its exact sample"}),
                                            ::testing::Values(64, 333, 512, 4096)),
                         GoldenBlockName);

// The three promises: no stuck note, every event on its own sample, the
// grid after any jump. Each example gives the same output at every block
// size, 1 to 8,192 frames.
const Golden kPromises[] = {
    {"release_after_in_channel", "'MIDI In Channel' changed while the key is held: its release still ends it"},
    {"release_after_thru_mode", "'MIDI Thru Mode' changed while the key is held: its copy still ends"},
    {"release_after_mode_switch", "a muting out-of-range key outlives a mode switch; its release ends it all"},
    {"drum_roll_swing", "a roll's second note ends before the next step strikes the same note"},
    {"drum_roll_tempo_loop", "roll repeats move with the tempo and go at a loop"},
    {"thru_key_length", "a thru note lasts exactly as long as its key"},
    {"short_tap", "a tap shorter than a step plays once"},
    {"chord_step_release", "a chord of 'Steps' 1 starts and ends on the grid points after its keys"},
    {"start_mid_step", "a transport start inside a step waits for the next step"},
    {"restart_key_tolerance", "a late key restarts the pattern at the tolerance deadline, nothing before"},
    {"key_at_stop", "a key pressed as the transport stops is kept and played"},
};

INSTANTIATE_TEST_SUITE_P(Promises, GoldenAtBlockSize,
                         ::testing::Combine(::testing::ValuesIn(kPromises),
                                            ::testing::Values(1, 7, 64, 333, 512, 4096, 8192)),
                         GoldenBlockName);

// The pattern wraps onto its first step once: long runs hold no note
// shorter than two samples and strike no note that still sounds, where a
// position a hair short of the pattern's end used to start its first step
// twice on consecutive samples.
TEST(GoldenPatternWrap, StepZeroStartsOncePerRound) {
    struct Case {
        const char* name;
        const char* script;
        size_t events;  // a note-on and a note-off for each step
    } cases[] = {
        {"ten minutes of 'Steps' 64, 'Sync' 1/64, 300 BPM, 'Swing' 20, blocks of 512",
         "block 512\ninit\nparam 40 64\nparam 42 0\nparam 55 20\ntempo 300\nplay\nat 0 on 60 100\n"
         "run 28800000\nstop\nrun 1000\n",
         96000},
        {"fifty seconds of the defaults, blocks of one sample",
         "block 1\ninit\nplay\nat 0 on 60 100\nrun 2400000\nstop\nrun 1000\n", 800},
    };
    for (const Case& c : cases) {
        const ScriptResult r = RunScriptText(c.script);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.events.size(), c.events) << c.name;
        EXPECT_EQ(cindral::test::CheckOutput(r.events), "") << c.name;
    }
}

TEST(GoldenShortSteps, SixtyFourthsAreExactlySixHundredSamplesApart) {
    const ScriptResult r = RunScriptText("block 4096\n" + ReadFile(GoldenPath("fast_sixtyfourths.txt")));
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<int64_t> ons, offs;
    for (const RenderEvent& e : r.events) ((e.status & 0xF0) == 0x90 ? ons : offs).push_back(e.sample);
    ASSERT_EQ(ons.size(), 40u);  // 24,000 samples of 600-sample steps
    ASSERT_EQ(offs.size(), 40u);
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i], static_cast<int64_t>(i) * 600);
        EXPECT_EQ(offs[i], static_cast<int64_t>(i) * 600 + 540);
    }
}

TEST(GoldenChord, StepsAreExactlySixThousandSamplesApart) {
    const ScriptResult r = RunScriptText(ReadFile(GoldenPath("chord_sixteenths.txt")));
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<int64_t> ons, lengths;
    for (size_t i = 0; i < r.events.size(); ++i) {
        const RenderEvent& on = r.events[i];
        if ((on.status & 0xF0) != 0x90) continue;
        ons.push_back(on.sample);
        for (size_t j = i + 1; j < r.events.size(); ++j)
            if ((r.events[j].status & 0xF0) == 0x80 && r.events[j].data1 == on.data1) {
                lengths.push_back(r.events[j].sample - on.sample);
                break;
            }
    }
    ASSERT_EQ(ons.size(), 16u);  // two bars of sixteenths
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i], static_cast<int64_t>(i) * 6000);
        EXPECT_EQ(lengths[i], 5400);
    }
}

// The mode switches of mode_bank.txt: the third bar is the first again (the
// edit came back through the mode bank), the second plays drums, and no
// note is left sounding across a switch.
TEST(GoldenModeBank, TheThirdBarRepeatsTheFirst) {
    constexpr int64_t kBar = 96000;
    const ScriptResult r = RunScriptText(ReadFile(GoldenPath("mode_bank.txt")));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(cindral::test::CheckOutput(r.events), "");
    std::vector<std::string> bars[3];
    for (const RenderEvent& e : r.events) {
        const int64_t bar = e.sample / kBar;
        ASSERT_LT(bar, 3);
        RenderEvent inBar = e;
        inBar.sample -= bar * kBar;
        bars[bar].push_back(FormatEvent(inBar));
    }
    ASSERT_FALSE(bars[0].empty());
    EXPECT_EQ(bars[2], bars[0]);
    EXPECT_NE(bars[1], bars[0]);
}

}  // namespace
}  // namespace cindral::render::test
