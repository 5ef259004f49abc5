#include "plugin/InitGlobalSettings.h"

#include <mutex>

#include "engine/GlobalSettings.h"
#include "engine/ParamInfo.h"
#include "engine/Random.h"
#include "plugin/SettingsFile.h"

namespace cindral {

void InitGlobalSettings() {
    // Slots of the record in parameter order (951 + slot). Only these four
    // take their descriptor's default; the two unused dummy ints and the
    // fixed-key option start at 0 whatever their descriptors say.
    constexpr int kFromDescriptor[] = {0 /* skin */, 1 /* GUI scale */, 6 /* GUI percent */, 2 /* octaves */};
    constexpr int kFromZero[] = {3, 4, 5};
    for (int slot : kFromDescriptor)
        StoreSetting(gSettings.Ints()[slot], GetBaseParamInfo(kFirstSettingParam + slot).def);
    for (int slot : kFromZero) StoreSetting(gSettings.Ints()[slot], 0);
    ArpSeedFromTime();
    LoadSettingsFile();
}

void InitGlobalSettingsOnce() {
    static std::once_flag once;
    std::call_once(once, InitGlobalSettings);
}

}  // namespace cindral
