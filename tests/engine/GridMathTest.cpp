// The block pass's floor and ceiling take a short way for the usual
// positions; every value must round as the library rounds it.
#include "engine/GridMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/TestRandom.h"

namespace cindral {
namespace {

TEST(GridMath, RoundsAsTheLibraryDoes) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double cases[] = {0.0,     -0.0,    0.25,    0.999999999, 1.0,     1.0 + 1e-9, 7.5,   -0.25,
                            -1.0,    -1.5,    -1e-12,  4.5e15 - 1,  4.5e15,  4.5e15 + 2, 1e300, -1e300,
                            kInf,    -kInf,   123456789.000000001,  2147483648.5, -2147483649.5};
    for (double x : cases) {
        SCOPED_TRACE(x);
        EXPECT_EQ(FloorOf(x), std::floor(x));
        EXPECT_EQ(CeilOf(x), std::ceil(x));
    }
    EXPECT_TRUE(std::isnan(FloorOf(std::nan(""))));
    EXPECT_TRUE(std::isnan(CeilOf(std::nan(""))));
}

TEST(GridMath, RandomPositionsRoundAsTheLibraryDoes) {
    ArpSeed(27);
    for (int i = 0; i < 100000; ++i) {
        // Positions in beats and in steps, a little below 0 up to 10^17.
        const double x = (test::RandIn(0, 32767) / 32768.0 - 0.1) * std::pow(10.0, test::RandIn(0, 17));
        ASSERT_EQ(FloorOf(x), std::floor(x)) << x;
        ASSERT_EQ(CeilOf(x), std::ceil(x)) << x;
    }
}

}  // namespace
}  // namespace cindral
