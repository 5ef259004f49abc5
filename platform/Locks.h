// The locks the plug-in object and its module take. Both stand for the
// platform's critical sections, which a thread that holds one may enter
// again: a host may call back into the plug-in, on the same thread, from a
// host call the plug-in made while holding the lock.
#pragma once

#include <mutex>

namespace cindral {

using CriticalSection = std::recursive_mutex;
using CriticalSectionLock = std::lock_guard<CriticalSection>;

// The process-wide lock around creating and destroying plug-in objects.
// Lock order: this lock, then one plug-in lock, then the records mutex.
// Any thread.
CriticalSection& CreationLock();

}  // namespace cindral
