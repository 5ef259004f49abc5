// Whether some thread holds a plug-in object's lock, for tests that check
// what runs under it.
#pragma once

#include <thread>

#include "plugin/IPlugBase.h"

namespace cindral::test {

// Asked from another thread: the lock is recursive, so the calling thread's
// own try would succeed while it holds it.
inline bool PluginLockHeld(IPlugBase& plug) {
    bool free = false;
    std::thread([&] {
        free = plug.GetPluginLock().try_lock();
        if (free) plug.GetPluginLock().unlock();
    }).join();
    return !free;
}

}  // namespace cindral::test
