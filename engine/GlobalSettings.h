// Per-user settings shared by every plug-in object of the module. The
// engine reads and writes the seven integers as parameters 951-957; the
// settings file belongs to the plug-in layer.
#pragma once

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

extern GlobalSettings_t gSettings;

}  // namespace cindral
