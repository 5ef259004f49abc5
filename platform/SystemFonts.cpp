// The Linux modules carry their own cairo and FreeType and link no font
// configuration library: a host's fontconfig, in whatever version, is
// never loaded or called by them. So no installed fonts are looked up, as
// on Windows: the editor's faces come from the fonts folder beside the
// module through the private registry, and a name that resolves nowhere
// (the menus' "Verdana", say) falls back to DejaVu Sans.
#include "platform/SystemFonts.h"

namespace cindral::systemfonts {

bool Lookup(const std::string&, int, Match*) { return false; }

bool HasName(const char*) { return false; }

const char* FallbackFile(bool bold) {
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void Release() {}

}  // namespace cindral::systemfonts
