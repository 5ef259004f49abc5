#include "platform/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <cctype>

namespace cindral::systemfonts {

namespace {

std::string Lower(const char* s) {
    std::string out(s ? s : "");
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool FontconfigHasFamily(const FcPattern* font, const std::string& lowerFamily) {
    FcChar8* s = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &s) == FcResultMatch; ++i)
        if (Lower(reinterpret_cast<const char*>(s)) == lowerFamily) return true;
    return false;
}

}  // namespace

// A read-only match in fontconfig's default configuration; only a font of the
// family asked for counts, never fontconfig's own substitute.
bool Lookup(const std::string& lowerFamily, int weight, Match* out) {
    FcPattern* pat = FcPatternCreate();
    if (!pat) return false;
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(lowerFamily.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    bool found = false;
    FcChar8* file = nullptr;
    int index = 0;
    if (match && FontconfigHasFamily(match, lowerFamily) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        int fcWeight = 0;
        out->weight = FcPatternGetInteger(match, FC_WEIGHT, 0, &fcWeight) == FcResultMatch
                          ? FcWeightToOpenType(fcWeight)
                          : weight;
        out->path = reinterpret_cast<const char*>(file);
        out->index = index;
        found = true;
    }
    if (match) FcPatternDestroy(match);
    return found;
}

bool HasName(const char* name) {
    bool found = false;
    for (const char* object : {FC_FAMILY, FC_FULLNAME}) {
        FcPattern* pat = FcPatternCreate();
        FcObjectSet* os = FcObjectSetBuild(FC_FILE, nullptr);
        if (pat && os) {
            FcPatternAddString(pat, object, reinterpret_cast<const FcChar8*>(name));
            FcFontSet* set = FcFontList(nullptr, pat, os);
            found = set && set->nfont > 0;
            if (set) FcFontSetDestroy(set);
        }
        if (os) FcObjectSetDestroy(os);
        if (pat) FcPatternDestroy(pat);
        if (found) break;
    }
    return found;
}

std::vector<std::string> ApplicationFiles() {
    std::vector<std::string> files;
    FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files.emplace_back(reinterpret_cast<const char*>(file));
    }
    return files;
}

const char* FallbackFile(bool bold) {
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void Release() { FcFini(); }

}  // namespace cindral::systemfonts
