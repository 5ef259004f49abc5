#include "platform/CairoLocksWin32.h"

#include <mutex>

// cairo's own initialiser of its locks (cairo-mutex.c), which a DLL build
// calls from DllMain.
extern "C" void _cairo_mutex_initialize(void);

namespace cindral {

void InitCairoLocks() {
    static std::once_flag once;
    std::call_once(once, [] { _cairo_mutex_initialize(); });
}

// Before main, or as the DLL attaches: before any editor can make a face.
namespace {
[[maybe_unused]] const bool kCairoLocksReady = (InitCairoLocks(), true);
}  // namespace

}  // namespace cindral
