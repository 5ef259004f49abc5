// The system's pseudo-random numbers: 0..32767 with state per thread, as the
// generators and randomising edits expect. glibc's rand() has another range
// and one shared state, so we keep our own.
#pragma once

#include <cstdint>

namespace cindral {

constexpr int kRandMax = 32767;

int ArpRand();                // 0..32767 from this thread's state
void ArpSeed(uint32_t seed);  // seed this thread's state
void ArpSeedFromTime();       // start-up seeding of the loading thread

// The draws the generators make, each one ArpRand() call. They leave the
// scaling to the caller, in the caller's order of operations, so that every
// result stays what the generators have always produced.

// A draw in 0 .. 1, never 1: rand() / 32768.
inline double RandUnit() { return ArpRand() / 32768.0; }

// "Random within +- range": a draw centred on zero, rand() - 16383.5, which
// divided by kRandSpan spreads evenly over -0.5 .. +0.5.
inline double RandCentered() { return ArpRand() - 16383.5; }
constexpr double kRandSpan = 32767.0;

}  // namespace cindral
