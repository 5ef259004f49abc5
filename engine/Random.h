// The system's pseudo-random numbers: 0..32767 with state per thread, as the
// generators and randomising edits expect. glibc's rand() has another range
// and one shared state, so we keep our own.
#pragma once

#include <cstdint>

namespace cindral {

constexpr int kRandMax = 32767;

int ArpRand();                 // 0..32767 from this thread's state
void ArpSeed(uint32_t seed);   // seed this thread's state
void ArpSeedFromTime();        // start-up seeding of the loading thread

}  // namespace cindral
