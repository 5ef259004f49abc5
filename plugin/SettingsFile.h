// The per-user settings file: "Cindral.ini" in a "Cindral" folder under the
// user's configuration folder. It keeps gSettings (skin, GUI scale, octave
// numbering, the fixed-key option and the last file-dialog path) between
// sessions. Both modules and every host process share the one file; the
// last writer wins.
#pragma once

#include <cstddef>

namespace cindral {

constexpr const char* kSettingsFolderName = "Cindral";
constexpr const char* kSettingsFileName = "Cindral.ini";
// The longest last_path kept; a longer one counts as no path.
constexpr size_t kMaxLastPath = 260;

// Names the settings folder and file in gSettings, makes the folder with any
// missing parents and reads the file into gSettings; writes the file from
// gSettings when it does not exist. Values out of their range fall back to
// their defaults. When the folder cannot be made, the folder name is
// cleared and the defaults stay. Loading thread, once per process.
void LoadSettingsFile();

// Rewrites the whole file from gSettings: a temporary file in the same
// folder, then renamed over the old one, so no reader ever sees half a file.
// Silent on failure, as nothing could be done about it. Any thread, outside
// the plug-in lock.
void SaveSettingsFile();

// Stores the path of the file chosen in the last file dialog. False, and
// nothing stored, for a path longer than kMaxLastPath or one that holds a
// CR or LF, which would break the file's line structure. Any thread.
bool SetLastPath(const char* path);

// Copies the last path into `out` (cut to fit). Any thread.
void GetLastPath(char* out, size_t size);

}  // namespace cindral
