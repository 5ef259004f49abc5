// Invariants of the engine's MIDI output over many random scripts starting
// in modes 1 and 2 (seeded, so a failure names the script that shows it):
// valid bytes, offsets inside their block, time never going back, every
// note-on ended by its note-off on the same channel before the note sounds
// again, no note-off for a note not sounding, no note shorter than two
// samples, and nothing sounding once the keys are released and the
// transport has stopped. While keys are held the scripts change what keys
// start: 'MIDI In Channel', 'MIDI Thru Mode', 'Out of range keys', the
// operation mode and the program. Every script also sets 'ARP State' with
// the host stopped and keys held, in any operation mode, and changes the
// tempo while the host plays without a musical position; one script in
// three takes its keys on all 16 channels. Each script plays again with the
// host's song position jittered by up to a millisecond at every block it
// runs on into, as hosts round it to their ticks: the same messages on the
// same samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "engine/Random.h"
#include "tests/support/MidiOracle.h"
#include "tests/support/ScriptCorners.h"
#include "tests/tools/RenderTestSupport.h"

namespace cindral::render::test {
namespace {

struct ValueRange {
    int index, lo, hi;
};

// Keys come on channels 1 and 2; the engine plays on channels 3-16. A key
// copied unchanged by 'MIDI Thru Mode' and a note of the engine then never
// share a channel (on one channel they would overlap by the player's own
// routing). Scripts over all channels count such overlaps instead.
constexpr int kKeyChannels = 2;
constexpr int kAllChannels = 16;

// Parameters a script changes at random; every one is used in every mode.
const ValueRange kParams[] = {
    {kParamSteps, 0, 16},
    {kParamGate, 1, 125},
    {kParamSync, 0, 11},
    {kParamLatch, 0, 3},
    {kParamMissingKeySubst, 0, 4},
    {kParamInputRangeLow, 0, 70},
    {kParamInputRangeHigh, 50, 127},
    {kParamOutputWrapLow, 0, 60},
    {kParamOutputWrapHigh, 60, 127},
    {kParamOrderAlgorithm, 0, 9},
    {kParamFixedKey, 0, 127},
    {kParamTranspOct, -3, 3},
    {kParamInputQuantize, 0, 11},
    {kParamTranspSemi, -12, 12},
    {kParamSwing, -50, 50},
    {kParamRestartOn, 0, 3},
    {kParamScaleKey, 0, 13},
    {kParamScale, 0, 14},
    {kParamScaleMode, 0, 1},
    {kParamPageLock, 0, 1},
    {kParamPatternPage, 0, 3},
    {kParamPolyOctave, 0, 1},
    {kParamPolyKeySel, 0, 1},
    {kParamMissingKeyTransp, 0, 2},
    {kParamGateLaneMode, 0, 2},
    {kParamRandVelocity, 0, 100},
    {kParamRandGate, 0, 100},
    {kParamRandStart, 0, 100},
    {kParamQuantTolerance, 0, 10},
    {kParamClockOffset, -128, 127},
    {kParamArpState, 0, 7},
    {kParamOutOfRangeKeys, 0, 2},
    {kParamOutputVeloMode, 0, 2},
    {kParamMidiOutChannel, kKeyChannels, 15},
    {kParamCurrentProgram, 0, 3},
    {kParamCurrentChain, -1, 3},
    {kParamChainQuantize, 0, 12},
    {kParamChainProg1, -1, 3},
    {kParamChainProg1 + 1, -1, 3},
    {kParamChainProg1 + 2, -1, 3},
    {kParamFltProgChange, 0, 2},
    {kParamFltSustain, 0, 3},
};

// What a held key started depends on these; the scripts change them while
// keys are down.
const ValueRange kRouting[] = {
    {kParamMidiInChannel, -1, kKeyChannels - 1},
    {kParamMidiThruMode, 0, 3},
    {kParamOutOfRangeKeys, 0, 2},
    {kParamOperationMode, 1, 4},
    {kParamCurrentProgram, 0, 3},
    {kParamInputRangeLow, 0, 70},
    {kParamArpState, 0, 7},
};

// Value ranges of the six step rows (row 4 kept to gates of at most 8 steps,
// so that the final run outlasts every note).
const ValueRange kRows[kNumRows] = {
    {row::kScaleStep, -12, 12}, {row::kOctave, 1, 127}, {row::kKeySelect, 1, 127},
    {row::kStepType, 0, 5},     {row::kGate, -47, 48},  {row::kVelocity, 0, 127},
};

class ScriptMaker {
public:
    ScriptMaker(uint32_t seed, int mode) : mRng(seed), mMode(mode) {}

    std::string Make() {
        const int rates[] = {44100, 48000, 96000};
        const int blocks[] = {32, 64, 100, 512, 1000, 4096};
        Line() << "rate " << rates[Rand(0, 2)];
        Line() << "tempo " << Rand(60, 300);
        Line() << "block " << blocks[Rand(0, 5)];
        Line() << "mode " << mMode;
        Line() << "init";
        Line() << "param " << kParamMidiOutChannel << " " << Rand(kKeyChannels, 15);
        // One script in four sits on block starts throughout; one in three
        // takes its keys on every channel.
        mBlockGranular = Rand(0, 3) == 0;
        mChannels = Rand(0, 2) == 0 ? kAllChannels : kKeyChannels;
        if (mBlockGranular) Line() << "param " << kParamSampleAccurate << " 0";
        for (int i = Rand(0, 12); i > 0; --i) Param();
        for (int i = Rand(0, 40); i > 0; --i) StepValue();
        // The state change comes anywhere, or (in half the scripts) last, so
        // that no later stop or start ends what it left sounding.
        const int phases = Rand(20, 60);
        const int stoppedState = Rand(0, 1) ? -1 : Rand(0, phases - 1), tempoWithoutPosition = Rand(0, phases - 1);
        for (int phase = phases; phase > 0; --phase) {
            if (phase - 1 == stoppedState) StoppedStateChange();
            if (phase - 1 == tempoWithoutPosition) TempoWithoutPosition();
            Action(blocks);
        }
        if (stoppedState < 0) StoppedStateChange();
        // Release everything, stop, and let every note run out.
        const int64_t end = std::max(mNow, mLastAt);
        for (const auto& [ch, key] : mHeld)
            Line() << "at " << std::max(end, mPressedAt[ch * 128 + key] + 2) << " off " << key << " " << ch;
        mHeld.clear();
        for (int ch = 1; ch <= mChannels; ++ch) Line() << "at " << end + 2 << " cc 64 0 " << ch;
        Line() << "run " << end - mNow + 3;
        Line() << "param 43 0";
        Line() << "stop";
        Line() << "block 4096";
        Line() << "run 3000000";
        return mText.str();
    }

    bool BlockGranular() const { return mBlockGranular; }
    // Keys on every channel meet the engine's notes on theirs.
    bool AllChannels() const { return mChannels == kAllChannels; }

private:
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mRng); }

    std::ostream& Line() {
        if (mText.tellp() > 0) mText << "\n";
        return mText;
    }

    void Param() {
        const ValueRange& r = kParams[Rand(0, static_cast<int>(std::size(kParams)) - 1)];
        Line() << "param " << r.index << " " << Rand(r.lo, r.hi);
    }

    void StepValue() {
        const ValueRange& r = kRows[Rand(0, 5)];
        int v = Rand(r.lo, r.hi);
        // A gate lane of channels plays channels 3-16 only.
        if (r.index == row::kGate && v >= 1 && v <= kKeyChannels) v += kKeyChannels;
        Line() << "param " << LaneCode(r.index) + Rand(0, 15) << " " << v;
    }

    // A change of what keys start, while keys are down.
    void Routing(int64_t at) {
        const ValueRange& r = kRouting[Rand(0, static_cast<int>(std::size(kRouting)) - 1)];
        if (r.index == kParamCurrentProgram && Rand(0, 1)) {
            // As a program change from the keyboard, when the filter takes it.
            Line() << "at " << at << " program " << Rand(0, 3) << " " << Rand(1, mChannels);
            return;
        }
        const int hi = r.index == kParamMidiInChannel ? mChannels - 1 : r.hi;
        Line() << "param " << r.index << " " << Rand(r.lo, hi);
    }

    void Press(int64_t at) { Press(at, Rand(30, 100), Rand(1, mChannels)); }

    void Press(int64_t at, int key, int ch) {
        if (mHeld.count({ch, key})) return;
        Line() << "at " << at << " on " << key << " " << Rand(1, 127) << " " << ch;
        mHeld.insert({ch, key});
        mPressedAt[ch * 128 + key] = at;
    }

    void Run(int n) {
        Line() << "run " << n;
        mNow += n;
    }

    // The host stops; in any operation mode keys start the clock, and a new
    // 'ARP State' (mostly one that stops the clock) comes while they are
    // held, or just after they went up, while the clock waits out its stop.
    void StoppedStateChange() {
        Line() << "stop";
        if (Rand(0, 2) != 0) Line() << "param " << kParamOperationMode << " " << Rand(1, 4);
        Line() << "param " << kParamArpState << " 1";
        const int64_t at = mLastAt = std::max(mLastAt, mNow);
        // A major or minor triad, which every strum voicing plays, or a key or two.
        if (Rand(0, 1)) {
            const int root = Rand(40, 80), ch = Rand(1, mChannels);
            for (const int interval : {0, Rand(3, 4), 7}) Press(at, root + interval, ch);
        } else {
            for (int n = Rand(1, 2); n > 0; --n) Press(at);
        }
        Run(static_cast<int>(at - mNow) + Rand(1000, 30000));
        const int states[] = {kArpOff, kArpThru, kArpOffCcThru};
        Line() << "param " << kParamArpState << " " << (Rand(0, 3) != 0 ? states[Rand(0, 2)] : Rand(0, 7));
    }

    // The host plays on without a musical position and changes its tempo.
    void TempoWithoutPosition() {
        Line() << "position none";
        Line() << "play";
        Run(Rand(1, 30000));
        Line() << "tempo " << Rand(60, 300);
    }

    void Action(const int* blocks) {
        const int kind = Rand(0, 21);
        // Input times never go back, so a key's release follows its press.
        const int64_t at = mLastAt = std::max<int64_t>(mLastAt, mNow + Rand(0, 3000));
        if (kind < 6) {
            Press(at);
        } else if (kind < 10 && !mHeld.empty()) {
            auto it = mHeld.begin();
            std::advance(it, Rand(0, static_cast<int>(mHeld.size()) - 1));
            Line() << "at " << at << " off " << it->second << " " << it->first;
            mHeld.erase(it);
        } else if (kind == 10) {
            Line() << "at " << at << " cc 64 " << (Rand(0, 1) ? 127 : 0) << " " << Rand(1, mChannels);
        } else if (kind == 11) {
            Line() << "at " << at << " cc 123 0";
        } else if (kind == 12) {
            Line() << (Rand(0, 1) ? "play" : "stop");
        } else if (kind == 13) {
            Line() << "position " << Rand(0, 64) / 4.0;
        } else if (kind == 14) {
            Param();
        } else if (kind == 15) {
            StepValue();
        } else if (kind == 16) {
            Line() << "tempo " << Rand(60, 300);
        } else if (kind == 17) {
            Line() << "block " << blocks[Rand(0, 5)];
        } else if (kind < 20) {
            Routing(at);
        } else {
            Run(Rand(1, 30000));
        }
    }

    std::mt19937 mRng;
    int mMode;
    bool mBlockGranular = false;
    int mChannels = kKeyChannels;
    int64_t mNow = 0;
    int64_t mLastAt = 0;
    std::set<std::pair<int, int>> mHeld;  // channel, key
    int64_t mPressedAt[(kAllChannels + 1) * 128] = {};
    std::ostringstream mText;
};

using cindral::test::CheckOutput;

class RandomScripts : public ::testing::TestWithParam<int> {};

TEST_P(RandomScripts, OutputKeepsTheInvariants) {
    const int mode = GetParam();
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        ScriptMaker maker(seed * 7919u + static_cast<uint32_t>(mode), mode);
        const std::string script = maker.Make();
        ArpSeed(1);  // as cindral-render starts, so that the tool replays a failure
        const ScriptResult r = RunScriptText(script);
        ASSERT_TRUE(r.ok) << r.error << "\n" << script;
        cindral::test::OutputRules rules;
        rules.cuts = ScriptActs(script);
        rules.blockGranular = maker.BlockGranular();
        if (maker.AllChannels()) rules.restrikes = cindral::test::Restrikes::kCounted;
        const std::string broken = CheckOutput(r.events, rules);
        ASSERT_EQ(broken, "") << "mode " << mode << ", seed " << seed << "\n" << script;
        ArpSeed(1);
        const ScriptResult jittered = RunScriptText("jitter 1\n" + script);
        ASSERT_TRUE(jittered.ok) << jittered.error;
        ASSERT_EQ(FormatAll(jittered.events), FormatAll(r.events))
            << "jittered positions, mode " << mode << ", seed " << seed << "\n"
            << script;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomScripts, ::testing::Values(1, 2),
                         [](const auto& info) { return "mode_" + std::to_string(info.param); });

// The scripts reach the corners where the hardest input met faults: a
// state that stops the keys' clock in every operation mode, a tempo change
// without a musical position, routing changes with keys held above the
// first two channels.
TEST(RandomScriptCheck, TheScriptsReachTheHardestCorners) {
    cindral::test::ScriptCorners all;
    for (const int mode : {1, 2})
        for (uint32_t seed = 1; seed <= 150; ++seed)
            all += cindral::test::CountScriptCorners(ScriptMaker(seed * 7919u + mode, mode).Make(), mode);
    for (int m = 1; m <= 4; ++m) EXPECT_GT(all.stoppedStateChanges[m], 10) << "operation mode " << m;
    EXPECT_GT(all.tempoWithoutPosition, 100);
    EXPECT_GT(all.routingOverAllChannels, 20);
}

// Two faults the random scripts found in MIDI input: both left notes
// sounding for ever.
TEST(RandomScriptFindings, LatchReleaseEndsThruNotes) {
    // 'ARP State' "THRU", sustain as "arp latch": pedal up must end the
    // thru note whose key went up while the pedal was down.
    const ScriptResult r =
        RunScriptText("init\nparam 5 2\nat 0 cc 64 127\nat 0 on 60 100\nat 1000 off 60\nat 2000 cc 64 0\nrun 100000\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(CheckOutput(r.events), "");
}

TEST(RandomScriptFindings, RangeChangeReleasesHeldKeys) {
    // A key held while 'Input range (low)' moves above it must still be
    // released by its note-off ('Out of range keys' "pass thru").
    const ScriptResult r =
        RunScriptText("init\nparam 16 1\nat 0 on 40 100\nrun 1000\nparam 45 48\nat 2000 off 40\nrun 200000\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(CheckOutput(r.events), "");
    EXPECT_LT(r.events.back().sample, 20000);
}

// The checker itself catches what it is there for.
TEST(RandomScriptCheck, FindsEachKindOfFault) {
    using cindral::test::OutputRules;
    using cindral::test::Restrikes;
    struct Case {
        const char* name;
        std::vector<RenderEvent> events;
        OutputRules rules;
        const char* fault;
    };
    const OutputRules kPlain;
    OutputRules counted, cutAt1, keyswitch, blocks;
    counted.restrikes = Restrikes::kCounted;
    cutAt1.cuts = {1};
    keyswitch.instantNotes = {60};
    blocks.blockGranular = true;
    const Case cases[] = {
        {"ok", {{0, 0, 64, 0x90, 60, 9}, {10, 10, 64, 0x80, 60, 0}}, kPlain, ""},
        {"stuck", {{0, 0, 64, 0x90, 60, 9}}, kPlain, "never ended"},
        {"off_on_other_channel", {{0, 0, 64, 0x90, 60, 9}, {5, 5, 64, 0x81, 60, 0}}, kPlain, "not sounding"},
        {"off_without_on", {{5, 5, 64, 0x80, 60, 0}}, kPlain, "not sounding"},
        {"off_as_velocity_0",
         {{0, 0, 64, 0x90, 60, 9}, {3, 3, 64, 0x90, 60, 0}, {4, 4, 64, 0x80, 60, 0}},
         kPlain,
         "not sounding"},
        {"double_on",
         {{0, 0, 64, 0x90, 60, 9}, {2, 2, 64, 0x90, 60, 9}, {4, 4, 64, 0x80, 60, 0}},
         kPlain,
         "still sounding"},
        {"double_on_counted_one_off",
         {{0, 0, 64, 0x90, 60, 9}, {2, 2, 64, 0x90, 60, 9}, {4, 4, 64, 0x80, 60, 0}},
         counted,
         "never ended"},
        {"double_on_counted_two_offs",
         {{0, 0, 64, 0x90, 60, 9}, {2, 2, 64, 0x90, 60, 9}, {4, 4, 64, 0x80, 60, 0}, {6, 6, 64, 0x80, 60, 0}},
         counted,
         ""},
        {"one_sample_note", {{0, 0, 64, 0x90, 60, 9}, {1, 1, 64, 0x80, 60, 0}}, kPlain, "a note of 1 samples"},
        {"no_time_note", {{7, 7, 64, 0x90, 60, 9}, {7, 7, 64, 0x80, 60, 0}}, kPlain, "a note of 0 samples"},
        {"two_samples_is_enough", {{0, 0, 64, 0x90, 60, 9}, {2, 2, 64, 0x80, 60, 0}}, kPlain, ""},
        {"cut_by_the_script", {{0, 0, 64, 0x90, 60, 9}, {1, 1, 64, 0x80, 60, 0}}, cutAt1, ""},
        {"a_keyswitch", {{0, 0, 64, 0x90, 60, 9}, {0, 0, 64, 0x80, 60, 0}}, keyswitch, ""},
        {"on_block_starts", {{0, 0, 64, 0x90, 60, 9}, {0, 0, 64, 0x80, 60, 0}}, blocks, ""},
        {"offset", {{70, 70, 64, 0x90, 60, 9}, {80, 16, 64, 0x80, 60, 0}}, kPlain, "outside its block"},
        {"between_blocks_offset", {{70, 3, 0, 0x90, 60, 9}}, kPlain, "outside its block"},
        {"time", {{70, 6, 64, 0x90, 60, 9}, {60, 60, 64, 0x80, 60, 0}}, kPlain, "time went back"},
        {"bytes", {{0, 0, 64, 0x90, 128, 9}}, kPlain, "invalid MIDI bytes"},
    };
    for (const Case& c : cases) {
        const std::string got = CheckOutput(c.events, c.rules);
        if (c.fault[0] == '\0')
            EXPECT_EQ(got, "") << c.name;
        else
            EXPECT_NE(got.find(c.fault), std::string::npos) << c.name << ": " << got;
    }
}

// The comparison of two block sizes: equal messages may lie one sample
// apart and change their order on a sample; anything else is a difference.
TEST(RandomScriptCheck, ComparesBlockSizesWithinOneSample) {
    struct Case {
        const char* name;
        std::vector<RenderEvent> a, b;
        const char* difference;
    };
    const RenderEvent on0{0, 0, 0, 0x90, 60, 9}, on1{1, 0, 0, 0x90, 60, 9}, on2{2, 0, 0, 0x90, 60, 9};
    const RenderEvent off5{5, 0, 0, 0x80, 60, 0}, other5{5, 0, 0, 0x90, 61, 9};
    const Case cases[] = {
        {"same", {on0, off5}, {on0, off5}, ""},
        {"one sample later", {on0, off5}, {on1, off5}, ""},
        {"two samples later", {on0, off5}, {on2, off5}, "'0 144 60 9' is '2 144 60 9'"},
        {"order on a sample", {other5, off5}, {off5, other5}, ""},
        {"missing", {on0, off5}, {on0}, "'5 128 60 0' is missing from the other"},
        {"extra", {on0}, {on0, other5}, "'5 144 61 9' is missing from the first"},
        {"earliest named first", {on0, off5}, {on2}, "'0 144 60 9' is '2 144 60 9'"},
    };
    for (const Case& c : cases) {
        const std::string got = cindral::test::CompareWithinOneSample(c.a, c.b);
        if (c.difference[0] == '\0')
            EXPECT_EQ(got, "") << c.name;
        else
            EXPECT_NE(got.find(c.difference), std::string::npos) << c.name << ": " << got;
    }
}

}  // namespace
}  // namespace cindral::render::test
