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

class ShortStepGolden : public ::testing::TestWithParam<std::tuple<Golden, int>> {};

TEST_P(ShortStepGolden, EveryStepPlaysAtEveryBlockSize) {
    const auto& [g, block] = GetParam();
    ExpectGoldenAtBlock(g, block);
}

INSTANTIATE_TEST_SUITE_P(Examples, ShortStepGolden,
                         ::testing::Combine(::testing::ValuesIn(kShortSteps),
                                            ::testing::Values(1, 64, 512, 4096, 8192)),
                         GoldenBlockName);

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
