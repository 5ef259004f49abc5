// The Windows build looks up no installed fonts yet: the editor's faces
// come from the fonts folder beside the module, and a name that resolves
// nowhere falls back to Windows' own Arial.
#include "platform/SystemFonts.h"

#include <windows.h>

#include <string>

#include "platform/CairoLocksWin32.h"
#include "platform/Win32Text.h"

namespace cindral::systemfonts {

bool Lookup(const std::string&, int, Match*) { return false; }

bool HasName(const char*) { return false; }

// The font registry links this file wherever it makes faces, and with it
// cairo's lock set-up (CairoLocksWin32.cpp), which runs before main or as
// the module attaches; the call is for a face made before that.
const char* FallbackFile(bool bold) {
    InitCairoLocks();
    // Windows need not live on drive C:; its Fonts folder is where it is.
    static const std::string folder = [] {
        wchar_t windows[MAX_PATH] = {};
        const UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
        return (n > 0 && n < MAX_PATH ? PortablePath(windows) : std::string("C:/Windows")) + "/Fonts/";
    }();
    static const std::string regular = folder + "arial.ttf", boldFile = folder + "arialbd.ttf";
    return bold ? boldFile.c_str() : regular.c_str();
}

void Release() {}

}  // namespace cindral::systemfonts
