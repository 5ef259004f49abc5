#include "engine/Random.h"

#include <gtest/gtest.h>

#include <thread>

namespace cindral {
namespace {

TEST(ArpRand, FollowsTheClassicSequenceAndRange) {
    ArpSeed(1);
    // The classic C runtime sequence from seed 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int v : expected) EXPECT_EQ(ArpRand(), v);
    ArpSeed(12345);
    for (int i = 0; i < 10000; ++i) {
        int r = ArpRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandMax);
    }
}

TEST(ArpRand, StateBelongsToEachThread) {
    ArpSeed(1);
    int other = -1;
    std::thread t([&] {
        ArpSeed(99);
        other = ArpRand();
    });
    t.join();
    EXPECT_EQ(ArpRand(), 41);  // this thread's sequence was not disturbed
    ArpSeed(99);
    EXPECT_EQ(ArpRand(), other);
}

}  // namespace
}  // namespace cindral
