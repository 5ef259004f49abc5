// The VST 3 module's entry points on Windows: hosts call InitDll after
// loading the DLL and ExitDll before freeing it, where Linux hosts call
// ModuleEntry and ModuleExit (vst3/ModuleEntry.cpp), which do the work on
// both platforms. Only the names listed in vst3/Cindral.def are exported.
extern "C" bool ModuleEntry(void* libraryHandle);
extern "C" bool ModuleExit();

// The host's main thread.
extern "C" bool InitDll() { return ModuleEntry(nullptr); }

// The host's main thread.
extern "C" bool ExitDll() { return ModuleExit(); }
