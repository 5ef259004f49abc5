// What the timing benchmarks weigh their figures against.
#pragma once

namespace cindral::bench {

// One frame at 60 Hz, in milliseconds.
constexpr double kFrameMs = 1000.0 / 60.0;
// The real-time length of a 64-frame block at 48 kHz, in seconds.
constexpr double kBlockSeconds = 64.0 / 48000.0;

}  // namespace cindral::bench
