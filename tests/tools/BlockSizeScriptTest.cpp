// The same script gives the same MIDI at every block size: random scripts in
// every operation mode, with keys, pedals and program changes at arbitrary
// samples (not only where a run ends), transport starts, jumps, loops and
// tempo changes between runs, played at blocks of 1, 64, 512 and 4,096
// frames. Every message must come on the same sample or one apart.
#include <gtest/gtest.h>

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

// What a script changes between runs, in every mode. 'Sample-accurate
// timing' stays on: without it notes sit on block starts by design.
const Range kCommonParams[] = {
    {kParamSteps, 0, 16},          {kParamGate, 1, 125},
    {kParamSync, 0, 16},           {kParamLatch, 0, 3},
    {kParamInputQuantize, 0, 11},  {kParamQuantTolerance, 0, 10},
    {kParamSwing, -50, 50},        {kParamRestartOn, 0, 3},
    {kParamPageLock, 0, 1},        {kParamPatternPage, 0, 3},
    {kParamClockOffset, -60, 60},  {kParamArpState, 0, 7},
    {kParamInputRangeLow, 0, 60},  {kParamInputRangeHigh, 60, 127},
    {kParamMidiInChannel, -1, 1},  {kParamMidiThruMode, 0, 3},
    {kParamCurrentProgram, 0, 3},  {kParamCurrentChain, -1, 2},
    {kParamChainQuantize, 0, 12},  {kParamChainProg1, -1, 3},
    {kParamChainProg1 + 1, -1, 3}, {kParamTranspSemi, -5, 5},
};

const Range kArpParams[] = {
    {kParamOutOfRangeKeys, 0, 2}, {kParamOrderAlgorithm, 0, 9}, {kParamMissingKeySubst, 0, 4},
    {kParamRandVelocity, 0, 100}, {kParamRandGate, 0, 100},     {kParamRandStart, 0, 100},
    {kParamGateLaneMode, 0, 2},
};

const Range kArpRows[] = {
    {row::kStepType, 0, 5},
    {row::kGate, -47, 48},
    {row::kKeySelect, 1, 127},
    {row::kOctave, 1, 127},
};

class BlockScriptMaker {
public:
    explicit BlockScriptMaker(uint32_t seed) : mRng(seed) {}

    std::string Make() {
        const int rates[] = {44100, 48000, 96000};
        Line() << "rate " << rates[Rand(0, 2)];
        Line() << "tempo " << Rand(60, 300);
        mMode = Rand(1, 4);
        Line() << "mode " << mMode;
        Line() << "init";
        for (int i = Rand(0, 10); i > 0; --i) Param();
        for (int phase = Rand(10, 30); phase > 0; --phase) Phase();
        // Every key up, the transport stopped, everything run out.
        Line() << "param " << kParamLatch << " 0";
        Line() << "param " << kParamFltSustain << " 0";
        for (const auto& [ch, key] : mHeld) Line() << "at " << mNow << " off " << key << " " << ch;
        mHeld.clear();
        Line() << "stop";
        Line() << "run 150000";
        return mText.str();
    }

private:
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mRng); }

    std::ostream& Line() {
        if (mText.tellp() > 0) mText << "\n";
        return mText;
    }

    template <size_t N>
    void ParamFrom(const Range (&list)[N]) {
        const Range& r = list[Rand(0, static_cast<int>(N) - 1)];
        Line() << "param " << r.index << " " << Rand(r.lo, r.hi);
    }

    void Param() {
        const int kind = Rand(0, 9);
        if (kind < 5) {
            ParamFrom(kCommonParams);
        } else if (mMode <= 2) {
            if (kind < 8)
                ParamFrom(kArpParams);
            else {
                const Range& r = kArpRows[Rand(0, 3)];
                Line() << "param " << LaneCode(r.index) + Rand(0, 15) << " " << Rand(r.lo, r.hi);
            }
        } else if (mMode == 3) {
            // A lane's roll, its first note, or a cell.
            const int lane = Rand(0, 5);
            const int shift = kDrumLaneParams * lane;
            if (kind < 7)
                Line() << "param " << kParamDrumRoll + shift << " " << Rand(-1, 3);
            else if (kind < 8)
                Line() << "param " << kParamDrumNote1 + shift << " " << Rand(30, 90);
            else
                Line() << "param " << kFirstStepParam + 64 * lane + Rand(0, 15) << " " << Rand(0, 7);
        } else {
            Line() << "param " << kParamGuitarSpeed << " " << Rand(-5, 5);
        }
    }

    // Input at arbitrary samples inside the coming run, then the run; or a
    // change between runs.
    void Phase() {
        const int kind = Rand(0, 9);
        if (kind < 6) {
            const int run = Rand(1, 30000);
            for (int i = Rand(0, 4); i > 0; --i) Input(mNow + Rand(0, run - 1));
            Line() << "run " << run;
            mNow += run;
        } else if (kind == 6) {
            Line() << (Rand(0, 2) ? "play" : "stop");
        } else if (kind == 7) {
            Line() << "position " << Rand(0, 64) / 4.0 + (Rand(0, 3) == 0 ? Rand(1, 99) / 100.0 : 0.0);
        } else if (kind == 8) {
            Line() << "tempo " << Rand(60, 300);
        } else {
            const int mode = Rand(0, 5) == 0 ? Rand(1, 4) : 0;
            if (mode != 0 && mode != mMode) {
                Line() << "param " << kParamOperationMode << " " << mode;
                mMode = mode;
            } else {
                Param();
            }
        }
    }

    // Inputs of a run are written in time order, so that a key's release
    // follows its press; a key is held for at least two samples.
    void Input(int64_t at) {
        at = mLastAt = std::max(at, mLastAt);
        const int kind = Rand(0, 9);
        const int ch = Rand(1, 2);
        if (kind < 4) {
            const int key = Rand(36, 84);
            if (mHeld.count({ch, key})) return;
            Line() << "at " << at << " on " << key << " " << Rand(1, 127) << " " << ch;
            mHeld.insert({ch, key});
            mPressedAt[ch * 128 + key] = at;
        } else if (kind < 8 && !mHeld.empty()) {
            auto it = mHeld.begin();
            std::advance(it, Rand(0, static_cast<int>(mHeld.size()) - 1));
            const int64_t off = std::max(at, mPressedAt[it->first * 128 + it->second] + 2);
            mLastAt = off;
            Line() << "at " << off << " off " << it->second << " " << it->first;
            mHeld.erase(it);
        } else if (kind == 8) {
            Line() << "at " << at << " cc 64 " << (Rand(0, 1) ? 127 : 0);
        } else {
            Line() << "at " << at << " program " << Rand(0, 3);
        }
    }

    std::mt19937 mRng;
    int mMode = 1;
    int64_t mNow = 0;
    int64_t mLastAt = 0;
    std::set<std::pair<int, int>> mHeld;  // channel, key
    int64_t mPressedAt[17 * 128] = {};
    std::ostringstream mText;
};

TEST(BlockSizeScripts, EveryBlockSizeGivesTheSameEvents) {
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        const std::string script = BlockScriptMaker(seed * 104729u).Make();
        std::vector<RenderEvent> first;
        for (int block : {1, 64, 512, 4096}) {
            ArpSeed(1);
            const ScriptResult r = RunScriptText("block " + std::to_string(block) + "\n" + script);
            ASSERT_TRUE(r.ok) << r.error << "\n" << script;
            if (block == 1) {
                first = r.events;
                continue;
            }
            const std::string differs = cindral::test::CompareWithinOneSample(first, r.events);
            ASSERT_EQ(differs, "") << "block 1 against block " << block << ", seed " << seed << "\n" << script;
        }
    }
}

}  // namespace
}  // namespace cindral::render::test
