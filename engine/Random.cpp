#include "engine/Random.h"

#include <ctime>

namespace cindral {

namespace {
// A thread that never seeded starts from 1, as a fresh C runtime thread does.
thread_local uint32_t tRandState = 1;
}  // namespace

int ArpRand() {
    tRandState = tRandState * 214013u + 2531011u;
    return static_cast<int>((tRandState >> 16) & 0x7FFF);
}

void ArpSeed(uint32_t seed) { tRandState = seed; }

void ArpSeedFromTime() { ArpSeed(static_cast<uint32_t>(std::time(nullptr))); }

}  // namespace cindral
