// The Windows build looks up no installed fonts yet: the editor's faces
// come from the fonts folder beside the module, and a name that resolves
// nowhere falls back to Windows' own Arial.
#include "platform/SystemFonts.h"

#include "platform/CairoLocksWin32.h"

namespace cindral::systemfonts {

bool Lookup(const std::string&, int, Match*) { return false; }

bool HasName(const char*) { return false; }

std::vector<std::string> ApplicationFiles() { return {}; }

// The font registry links this file wherever it makes faces, and with it
// cairo's lock set-up (CairoLocksWin32.cpp), which runs before main or as
// the module attaches; the call is for a face made before that.
const char* FallbackFile(bool bold) {
    InitCairoLocks();
    return bold ? "C:/Windows/Fonts/arialbd.ttf" : "C:/Windows/Fonts/arial.ttf";
}

void Release() {}

}  // namespace cindral::systemfonts
