// The module's start-up: the settings record gets its start values, the
// loading thread's random generator its seed, and the settings file is read.
#pragma once

namespace cindral {

// Copies the defaults of the skin, GUI-scale, GUI-percent and octave
// settings from their descriptors into gSettings (the other three ints
// start at 0), seeds this thread's generator from the time and loads the
// settings file. Loading thread; use InitGlobalSettingsOnce from entry points.
void InitGlobalSettings();

// Runs InitGlobalSettings once per process, whichever entry point of
// whichever module comes first; later callers wait for it to finish. Any thread.
void InitGlobalSettingsOnce();

}  // namespace cindral
