// The tests' one way to draw at random: from this thread's ArpRand state,
// which a test seeds with ArpSeed, so a failure names its seed and replays.
#pragma once

#include "engine/Random.h"

namespace cindral::test {

// lo .. hi, both included.
inline int RandIn(int lo, int hi) { return lo + ArpRand() % (hi - lo + 1); }

}  // namespace cindral::test
