#include "vst2/VstEntry.h"

#include "plugin/Cindral.h"
#include "plugin/InitGlobalSettings.h"

namespace cindral {

vst2::AEffect* CreateVstEffect(vst2::HostCallback host) noexcept {
    // The object asks its host for its name while it is being made.
    if (host == nullptr) return nullptr;
    try {
        InitGlobalSettingsOnce();
        Cindral* plug = Cindral::Create(host);
        if (plug == nullptr) return nullptr;
        return plug->Effect();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace cindral
