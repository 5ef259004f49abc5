// Floor and ceiling for the grid tests that run on every sub-block. Song
// and step positions are nearly always non-negative and far below 2^52,
// where a truncating conversion is the floor: that costs a few
// instructions, the general rounding several times more. Other values
// (negative, huge, not a number) take the library's way.
#pragma once

#include <cmath>
#include <cstdint>

namespace cindral {

inline double FloorOf(double x) {
    if (x >= 0 && x < 4.5e15) return static_cast<double>(static_cast<int64_t>(x));
    return std::floor(x);
}

inline double CeilOf(double x) {
    if (x >= 0 && x < 4.5e15) {
        const double t = static_cast<double>(static_cast<int64_t>(x));
        return t < x ? t + 1 : t;
    }
    return std::ceil(x);
}

}  // namespace cindral
