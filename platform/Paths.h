// Stand-ins for the places of the platform the plug-in was designed on: the
// folder of the loaded module (which holds the skins, fonts and manual), the
// per-user roaming application-data folder (which holds the settings), the
// running program and the desktop; and the file listing of a folder.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace cindral {

// Copies the whole text, terminated, into out when it fits in `size` bytes;
// else leaves "" there (when size allows) and answers false. Every answer
// below comes out so. Any thread.
inline bool CopyOut(char* out, size_t size, const std::string& text) {
    if (size == 0) return false;
    if (text.size() >= size) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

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

// Lists the files of a folder whose names end in a suffix: `pattern` is the
// folder, "/", then "*" and the suffix ("/x/skins/*.ini"). The suffix
// matches without regard to ASCII case; folders and names of 64 bytes or
// more (a cut name would open another file) are left out, and a pattern
// whose last part does not start with "*" lists nothing. The names are sorted bytewise, so numbering follows the same
// order on every machine, and the first `capacity` of them are copied into
// `names`. Returns how many were copied; 0 when the folder cannot be read.
// Any thread.
constexpr int kListNameSize = 64;
int ListFiles(const char* pattern, char (*names)[kListNameSize], int capacity);

// The path of the running program's file. False, and "" in `out`, when it
// cannot be read or does not fit in `size` bytes. Any thread.
bool HostPath(char* out, size_t size);

// The user's desktop folder, ending in "/": $XDG_DESKTOP_DIR when it holds
// an absolute path, else the XDG_DESKTOP_DIR line of user-dirs.dirs in the
// configuration folder, else "Desktop" in $HOME. False, and "" in `out`,
// when none gives an absolute path or it does not fit. Any thread.
bool GetDesktopPath(char* out, size_t size);

}  // namespace cindral
