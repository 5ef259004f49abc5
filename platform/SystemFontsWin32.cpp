// The Windows build looks up no installed fonts yet: the editor's faces
// come from the fonts folder beside the module, and a name that resolves
// nowhere falls back to Windows' own Arial.
#include "platform/SystemFonts.h"

namespace cindral::systemfonts {

bool Lookup(const std::string&, int, Match*) { return false; }

bool HasName(const char*) { return false; }

std::vector<std::string> ApplicationFiles() { return {}; }

const char* FallbackFile(bool bold) { return bold ? "C:/Windows/Fonts/arialbd.ttf" : "C:/Windows/Fonts/arial.ttf"; }

void Release() {}

}  // namespace cindral::systemfonts
