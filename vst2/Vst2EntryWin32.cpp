// The VST 2 module's entry point on Windows. vst2/Cindral.def exports it as
// VSTPluginMain and, for older hosts, as main too; the Linux module's
// vst2/ModuleExports.cpp makes its second name with an assembler alias, which
// MinGW-w64's g++ does not give a DLL.
#include <windows.h>

#include "platform/Win32Window.h"
#include "platform/vst2/Vst2Effect.h"
#include "vst2/VstEntry.h"

// Creates one plug-in object and answers its effect record; null without a
// host callback or on failure. Any host thread.
extern "C" cindral::vst2::AEffect* VSTPluginMain(cindral::vst2::HostCallback host) {
    return cindral::CreateVstEffect(host);
}

// VST 2 has no exit call: the editor's window class, which the first editor
// window registered for this module instance, goes when the host frees the
// DLL (not at the process's end, when the system takes it anyway).
extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) cindral::UnregisterWin32WindowClass();
    return TRUE;
}
