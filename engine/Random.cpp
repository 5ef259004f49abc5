#include "engine/Random.h"

#include <ctime>

namespace cindral {

namespace {
// A thread that never seeded starts from 1, as a fresh C runtime thread does.
// The initial-exec model keeps it in the thread's static block: a module
// loaded at run time would otherwise get its per-thread storage from malloc
// on each thread's first draw, on the audio thread. That block is a small
// reserve shared by every module of the process, so this stays 4 bytes.
__attribute__((tls_model("initial-exec"))) thread_local uint32_t tRandState = 1;
}  // namespace

int ArpRand() {
    tRandState = tRandState * 214013u + 2531011u;
    return static_cast<int>((tRandState >> 16) & 0x7FFF);
}

void ArpSeed(uint32_t seed) { tRandState = seed; }

void ArpSeedFromTime() { ArpSeed(static_cast<uint32_t>(std::time(nullptr))); }

}  // namespace cindral
