// The three exports of the VST 3 module. Everything else in the module is
// hidden (-fvisibility=hidden and the version script Cindral.map), so its
// classes never meet identically named ones of other modules in a host.
#include <mutex>

#include "editor/GUIScale.h"
#include "editor/Skins.h"
#include "platform/vst3/Vst3Factory.h"
#include "plugin/InitGlobalSettings.h"
#include "vst3/PluginFactory.h"

#define CINDRAL_EXPORT extern "C" __attribute__((visibility("default")))

namespace cindral {

namespace {

std::mutex gEntryMutex;
int gEntryCount = 0;

// The settings record and the settings file, once per process. False when
// it failed; nothing is thrown into the host.
bool StartUp() {
    try {
        InitGlobalSettingsOnce();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

}  // namespace cindral

CINDRAL_EXPORT bool ModuleExit();

// Counted, so that only the last exit frees the process-wide records. The
// host's main thread.
CINDRAL_EXPORT bool ModuleEntry(void* /*libraryHandle*/) {
    {
        std::lock_guard<std::mutex> lock(cindral::gEntryMutex);
        ++cindral::gEntryCount;
    }
    if (cindral::StartUp()) return true;
    // A failed load is not followed by an exit.
    ModuleExit();
    return false;
}

// The last exit frees the editor's scale and skin records, which live until
// the module is unloaded (the host has released every object by now); an
// exit without its entry answers false. The host's main thread.
CINDRAL_EXPORT bool ModuleExit() {
    std::lock_guard<std::mutex> lock(cindral::gEntryMutex);
    if (cindral::gEntryCount == 0) return false;
    if (--cindral::gEntryCount == 0) {
        DestroyGUIScale();
        DestroySkin();
    }
    return true;
}

// The module's factory with one reference added for the caller. The host's
// main thread.
CINDRAL_EXPORT cindral::vst3::IPluginFactory* PLUGIN_API GetPluginFactory() {
    if (!cindral::StartUp()) return nullptr;
    cindral::PluginFactory& factory = cindral::PluginFactory::Instance();
    factory.addRef();
    return &factory;
}
