/*
 * Checks EchoGuard, which holds one parameter index for 0.2 seconds of audio after a report. Arm
 * sets the index and restarts the time; CountDown subtracts frames divided by sample rate and
 * clears both once the time runs out. Blocks is true only for the armed index while time remains.
 * An index of zero or below means nothing is guarded, and a rate that cannot measure a block ends
 * the guard at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugin/EchoGuard.h"

namespace cindral {
namespace {

TEST(EchoGuard, AReportHoldsItsIndexFor0Point2Seconds) {
    EchoGuard g;
    EXPECT_EQ(g.Index(), 0);
    EXPECT_FALSE(g.Blocks(11));
    g.Arm(11);
    EXPECT_EQ(g.Index(), 11);
    EXPECT_FLOAT_EQ(g.TimeLeft(), 0.2f);
    EXPECT_TRUE(g.Blocks(11));
    EXPECT_FALSE(g.Blocks(12));
}

// One block is 512 / 44100 ≈ 0.011610 s, which leaves 0.188390. After 17 blocks 0.197370 s has
// passed and about 0.0026 s remains; the 18th block brings the total to 0.208980, past 0.2, so it
// clears the guard.
TEST(EchoGuard, BlocksOf512FramesAt44100CountItDownAndThe18thClearsIt) {
    EchoGuard g;
    g.Arm(11);
    g.CountDown(512, 44100.0);
    EXPECT_NEAR(g.TimeLeft(), 0.188390, 1e-6);
    for (int block = 2; block <= 17; ++block) g.CountDown(512, 44100.0);
    EXPECT_EQ(g.Index(), 11);
    EXPECT_TRUE(g.Blocks(11));
    EXPECT_GT(g.TimeLeft(), 0.0f);
    g.CountDown(512, 44100.0);
    EXPECT_EQ(g.Index(), 0);
    EXPECT_EQ(g.TimeLeft(), 0.0f);
    EXPECT_FALSE(g.Blocks(11));
}

TEST(EchoGuard, TheGuardIsOneIndexAndOneTime) {
    // Two reports in one block: only the second is guarded, with a fresh time.
    EchoGuard g;
    g.Arm(11);
    // 4410 frames at 44100 use 0.1 s, and then the second Arm restarts the full 0.2.
    g.CountDown(4410, 44100.0);
    g.Arm(13);
    EXPECT_FALSE(g.Blocks(11));
    EXPECT_TRUE(g.Blocks(13));
    EXPECT_FLOAT_EQ(g.TimeLeft(), 0.2f);
}

// An index of 0 or below arms nothing. Zero or negative frames leave both index and time as they
// were.
TEST(EchoGuard, NothingToGuardOrNothingToCount) {
    struct Case {
        const char* name;
        int index;
        int frames;
        double rate;
        int indexAfter;
        float timeAfter;
    } const cases[] = {
        {"index 0 is none", 0, 512, 44100.0, 0, 0.0f},
        {"negative index is none", -3, 512, 44100.0, 0, 0.0f},
        {"no frames", 5, 0, 44100.0, 5, 0.2f},
        {"negative frames", 5, -512, 44100.0, 5, 0.2f},
        // A sample rate that cannot measure a block ends the guard instead of
        // holding (or lengthening) it forever.
        {"zero rate", 5, 512, 0.0, 0, 0.0f},
        {"negative rate", 5, 512, -44100.0, 0, 0.0f},
        {"NaN rate", 5, 512, std::numeric_limits<double>::quiet_NaN(), 0, 0.0f},
        {"infinite rate", 5, 512, std::numeric_limits<double>::infinity(), 0, 0.0f},
    };
    for (const Case& c : cases) {
        EchoGuard g;
        g.Arm(c.index);
        g.CountDown(c.frames, c.rate);
        EXPECT_EQ(g.Index(), c.indexAfter) << c.name;
        EXPECT_FLOAT_EQ(g.TimeLeft(), c.timeAfter) << c.name;
    }
}

}  // namespace
}  // namespace cindral
