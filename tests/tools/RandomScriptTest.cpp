// Invariants of the engine's MIDI output over many random scripts in modes
// 1 and 2 (seeded, so a failure names the script that shows it): valid bytes,
// offsets inside their block, time never going back, every note-on ended by
// its note-off on the same channel before the note sounds again, and nothing
// sounding once the keys are released and the transport has stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "engine/ParamIndex.h"
#include "engine/Random.h"
#include "tests/support/MidiOracle.h"
#include "tests/tools/RenderTestSupport.h"

namespace cindral::render::test {
namespace {

struct Range {
    int index, lo, hi;
};

// Parameters a script changes at random.
const Range kParams[] = {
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
    {kParamSampleAccurate, 0, 1},
    {kParamClockOffset, -128, 127},
    {kParamArpState, 0, 7},
    {kParamOutOfRangeKeys, 0, 2},
    {kParamOutputVeloMode, 0, 2},
    {kParamMidiOutChannel, 0, 15},
    {kParamCurrentProgram, 0, 3},
    {kParamCurrentChain, -1, 3},
    {kParamChainQuantize, 0, 12},
    {kParamChainProg1, -1, 3},
    {kParamChainProg1 + 1, -1, 3},
    {kParamChainProg1 + 2, -1, 3},
};

// Value ranges of the six step rows (row 4 kept to gates of at most 8 steps,
// so that the final run outlasts every note).
const Range kRows[kNumRows] = {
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
        for (int i = Rand(0, 12); i > 0; --i) Param();
        for (int i = Rand(0, 40); i > 0; --i) StepValue();
        for (int phase = Rand(20, 60); phase > 0; --phase) Action(blocks);
        // Release everything, stop, and let every note run out.
        const int64_t end = std::max(mNow, mLastAt);
        for (int key : mHeld) Line() << "at " << end << " off " << key;
        mHeld.clear();
        Line() << "at " << end << " cc 64 0";
        Line() << "run " << end - mNow + 1;
        Line() << "param 43 0";
        Line() << "stop";
        Line() << "block 4096";
        Line() << "run 3000000";
        return mText.str();
    }

private:
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mRng); }

    std::ostream& Line() {
        if (mText.tellp() > 0) mText << "\n";
        return mText;
    }

    void Param() {
        const Range& r = kParams[Rand(0, static_cast<int>(std::size(kParams)) - 1)];
        Line() << "param " << r.index << " " << Rand(r.lo, r.hi);
    }

    void StepValue() {
        const Range& r = kRows[Rand(0, 5)];
        Line() << "param " << LaneCode(r.index) + Rand(0, 15) << " " << Rand(r.lo, r.hi);
    }

    void Action(const int* blocks) {
        const int kind = Rand(0, 19);
        // Input times never go back, so a key's release follows its press.
        const int64_t at = mLastAt = std::max<int64_t>(mLastAt, mNow + Rand(0, 3000));
        if (kind < 6) {
            const int key = Rand(30, 100);
            Line() << "at " << at << " on " << key << " " << Rand(1, 127);
            mHeld.insert(key);
        } else if (kind < 10 && !mHeld.empty()) {
            auto it = mHeld.begin();
            std::advance(it, Rand(0, static_cast<int>(mHeld.size()) - 1));
            Line() << "at " << at << " off " << *it;
            mHeld.erase(it);
        } else if (kind == 10) {
            Line() << "at " << at << " cc 64 " << (Rand(0, 1) ? 127 : 0);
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
        } else {
            const int n = Rand(1, 30000);
            Line() << "run " << n;
            mNow += n;
        }
    }

    std::mt19937 mRng;
    int mMode;
    int64_t mNow = 0;
    int64_t mLastAt = 0;
    std::set<int> mHeld;
    std::ostringstream mText;
};

using cindral::test::CheckOutput;

class RandomScripts : public ::testing::TestWithParam<int> {};

TEST_P(RandomScripts, OutputKeepsTheInvariants) {
    const int mode = GetParam();
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        const std::string script = ScriptMaker(seed * 7919u + static_cast<uint32_t>(mode), mode).Make();
        ArpSeed(1);  // as cindral-render starts, so that the tool replays a failure
        const ScriptResult r = RunScriptText(script);
        ASSERT_TRUE(r.ok) << r.error << "\n" << script;
        const std::string broken = CheckOutput(r.events);
        ASSERT_EQ(broken, "") << "mode " << mode << ", seed " << seed << "\n" << script;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomScripts, ::testing::Values(1, 2),
                         [](const auto& info) { return "mode_" + std::to_string(info.param); });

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
    using cindral::test::Restrikes;
    struct Case {
        const char* name;
        std::vector<RenderEvent> events;
        Restrikes restrikes;
        const char* fault;
    };
    const Restrikes kNo = Restrikes::kForbidden, kCounted = Restrikes::kCounted;
    const Case cases[] = {
        {"ok", {{0, 0, 64, 0x90, 60, 9}, {10, 10, 64, 0x80, 60, 0}}, kNo, ""},
        {"stuck", {{0, 0, 64, 0x90, 60, 9}}, kNo, "never ended"},
        {"off_on_other_channel", {{0, 0, 64, 0x90, 60, 9}, {5, 5, 64, 0x81, 60, 0}}, kNo, "never ended"},
        {"double_on",
         {{0, 0, 64, 0x90, 60, 9}, {1, 1, 64, 0x90, 60, 9}, {2, 2, 64, 0x80, 60, 0}},
         kNo,
         "still sounding"},
        {"double_on_counted_one_off",
         {{0, 0, 64, 0x90, 60, 9}, {1, 1, 64, 0x90, 60, 9}, {2, 2, 64, 0x80, 60, 0}},
         kCounted,
         "never ended"},
        {"double_on_counted_two_offs",
         {{0, 0, 64, 0x90, 60, 9}, {1, 1, 64, 0x90, 60, 9}, {2, 2, 64, 0x80, 60, 0}, {3, 3, 64, 0x80, 60, 0}},
         kCounted,
         ""},
        {"offset", {{70, 70, 64, 0x90, 60, 9}, {80, 16, 64, 0x80, 60, 0}}, kNo, "outside its block"},
        {"between_blocks_offset", {{70, 3, 0, 0x90, 60, 9}}, kNo, "outside its block"},
        {"time", {{70, 6, 64, 0x90, 60, 9}, {60, 60, 64, 0x80, 60, 0}}, kNo, "time went back"},
        {"bytes", {{0, 0, 64, 0x90, 128, 9}}, kNo, "invalid MIDI bytes"},
    };
    for (const Case& c : cases) {
        const std::string got = CheckOutput(c.events, c.restrikes);
        if (c.fault[0] == '\0')
            EXPECT_EQ(got, "") << c.name;
        else
            EXPECT_NE(got.find(c.fault), std::string::npos) << c.name << ": " << got;
    }
}

}  // namespace
}  // namespace cindral::render::test
