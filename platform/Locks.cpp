/*
 * Keeps the process-wide creation lock in a function-local static, built at first call.
 */
#include "platform/Locks.h"

namespace cindral {

CriticalSection& CreationLock() {
    static CriticalSection lock;
    return lock;
}

}  // namespace cindral
