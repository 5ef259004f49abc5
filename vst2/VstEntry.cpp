#include "vst2/VstEntry.h"

#include <mutex>

#include "editor/GUIScale.h"
#include "editor/Skins.h"
#include "plugin/Cindral.h"
#include "plugin/InitGlobalSettings.h"

namespace cindral {

namespace {

// The effects made and not yet closed. A VST 2 module has no exit call, so
// the last close is the module's last moment to free its process-wide
// records before the host unloads it.
std::mutex gEffectsMutex;
int gOpenEffects = 0;

}  // namespace

vst2::AEffect* CreateVstEffect(vst2::HostCallback host) noexcept {
    // The object asks its host for its name while it is being made.
    if (host == nullptr) return nullptr;
    try {
        InitGlobalSettingsOnce();
        Cindral* plug = Cindral::Create(host);
        if (plug == nullptr) return nullptr;
        std::lock_guard<std::mutex> lock(gEffectsMutex);
        ++gOpenEffects;
        return plug->Effect();
    } catch (...) {
        return nullptr;
    }
}

void VstEffectClosed() noexcept {
    std::lock_guard<std::mutex> lock(gEffectsMutex);
    if (gOpenEffects == 0 || --gOpenEffects > 0) return;
    // Every editor went with its effect: nothing points at the records now,
    // and the next effect makes them anew.
    DestroyGUIScale();
    DestroySkin();
}

}  // namespace cindral
