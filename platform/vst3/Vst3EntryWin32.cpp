// The VST 3 module's entry points on Windows: hosts call InitDll after
// loading the DLL and ExitDll before freeing it, where Linux hosts call
// ModuleEntry and ModuleExit (vst3/ModuleEntry.cpp), which do the work on
// both platforms. Only the names listed in vst3/Cindral.def are exported.
// The last exit also unregisters the editor's window class, which the
// first editor window registered for this module instance.
#include <mutex>

#include "platform/Win32Window.h"

extern "C" bool ModuleEntry(void* libraryHandle);
extern "C" bool ModuleExit();

namespace {
std::mutex gEntries;
int gEntryCount = 0;
}  // namespace

// The host's main thread.
extern "C" bool InitDll() {
    if (!ModuleEntry(nullptr)) return false;
    std::lock_guard<std::mutex> lock(gEntries);
    ++gEntryCount;
    return true;
}

// The host's main thread.
extern "C" bool ExitDll() {
    const bool ok = ModuleExit();
    std::lock_guard<std::mutex> lock(gEntries);
    if (ok && gEntryCount > 0 && --gEntryCount == 0) cindral::UnregisterWin32WindowClass();
    return ok;
}
