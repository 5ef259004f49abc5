// Stand-ins for two places of the platform the plug-in was designed on: the
// folder of the loaded module (which holds the skins, fonts and manual) and
// the per-user roaming application-data folder (which holds the settings).
#pragma once

#include <cstddef>

namespace cindral {

// The folder of the shared library (or program) that holds this code, as an
// absolute path ending in "/". False, and "" in `out`, when it cannot be
// found or does not fit in `size` bytes. Any thread.
bool GetModuleFolder(char* out, size_t size);

// The per-user configuration folder: $XDG_CONFIG_HOME when it holds an
// absolute path, else $HOME/.config; no trailing "/". False, and "" in
// `out`, when neither variable gives an absolute path or the result does not
// fit in `size` bytes. Any thread (reads the environment).
bool GetUserConfigFolder(char* out, size_t size);

// Makes a folder and every missing parent. True when `path` names a folder
// afterwards, whether it was made now or existed. Any thread.
bool MakeFolders(const char* path);

}  // namespace cindral
