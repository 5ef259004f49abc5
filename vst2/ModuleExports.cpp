// The two exports of the VST 2 module: VSTPluginMain, and main, the older
// name hosts still look up. Both are one function. Everything else in the
// module is hidden (-fvisibility=hidden and the version script Cindral.map),
// so its classes never meet identically named ones of other modules in a host.
#include "platform/vst2/Vst2Effect.h"
#include "vst2/VstEntry.h"

#define CINDRAL_EXPORT extern "C" __attribute__((visibility("default")))

// Creates one plug-in object and answers its effect record; null without a
// host callback or on failure. Any host thread.
CINDRAL_EXPORT cindral::vst2::AEffect* VSTPluginMain(cindral::vst2::HostCallback host) {
    return cindral::CreateVstEffect(host);
}

// C++ keeps the name main for a program's entry, which must answer an int, so
// the same function gets that symbol through an assembler name.
CINDRAL_EXPORT __attribute__((alias("VSTPluginMain"))) cindral::vst2::AEffect* VstPluginMainOldName(
    cindral::vst2::HostCallback host) __asm__("main");
