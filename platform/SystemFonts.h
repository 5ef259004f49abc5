// The fonts installed on the system, as the font layer (platform/Fonts.cpp)
// looks them up behind the editor's own faces. Neither build looks any up
// yet (SystemFonts.cpp, SystemFontsWin32.cpp): the editor's faces come from
// the fonts folder beside the module through the private registry, which
// needs nothing of the system, and other names fall back to the system's
// sans face. Any thread,
// under the font layer's lock.
#pragma once

#include <string>
#include <vector>

namespace cindral::systemfonts {

struct Match {
    std::string path;
    int index = 0;
    int weight = 400;
};

// An installed face of exactly this family (lower case) nearest to
// `weight`; a substitute of another family never counts.
bool Lookup(const std::string& lowerFamily, int weight, Match* out);
// True when a family or full name of an installed face is `name`.
bool HasName(const char* name);
// The face used when no name resolves: regular, or bold from weight 600 on.
const char* FallbackFile(bool bold);
// Frees what the lookups hold, at process exit.
void Release();

}  // namespace cindral::systemfonts
