// The engine of a plug-in object under its lock, for tests on any binding.
#pragma once

#include "plugin/Cindral.h"

namespace cindral::test {

// Runs `f` on the object's engine under its lock.
template <class F>
auto WithEngine(Cindral& plug, F f) {
    Cindral::CommitScope lock(plug);
    return f(plug.CurrentEngine());
}

}  // namespace cindral::test
