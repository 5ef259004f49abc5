// Per-user settings shared by every plug-in object of the module. The
// engine reads and writes the seven integers as parameters 951-957; the
// settings file belongs to the plug-in layer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace cindral {

struct GlobalSettings_t {
    int32_t skin_index = 0;
    int32_t gui_scale_index = -3;
    int32_t octave_numbering = 0;
    int32_t dummy_audio_outs_vst2 = 0;
    int32_t dummy_audio_outs_vst3 = 0;
    int32_t fixed_key_always_play = 0;
    int32_t gui_scale_percent = 100;
    char last_path[261] = {};
    char settings_folder[260] = {};
    char settings_file[260] = {};

    int32_t* Ints() { return &skin_index; }
};
static_assert(offsetof(GlobalSettings_t, gui_scale_percent) ==
              offsetof(GlobalSettings_t, skin_index) + 6 * sizeof(int32_t));

extern GlobalSettings_t gSettings;

// The block pass reads octave numbering and the fixed-key option without a
// lock while other threads may set them, so every touch of the seven ints is
// a relaxed atomic. The texts are guarded by gRecordsMutex. Any thread.
inline int32_t LoadSetting(int32_t& field) {
    return std::atomic_ref<int32_t>(field).load(std::memory_order_relaxed);
}
inline void StoreSetting(int32_t& field, int32_t value) {
    std::atomic_ref<int32_t>(field).store(value, std::memory_order_relaxed);
}

}  // namespace cindral
