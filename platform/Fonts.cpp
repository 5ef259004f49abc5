#include "platform/Fonts.h"

#include "platform/FontCache.h"
#include "platform/Files.h"
#include "platform/SystemFonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

constexpr int kFallbackBoldFrom = 600;

// A registered file's faces are made from its bytes, read once at install:
// a face opened by path keeps its file open (mapped, on Windows) for as
// long as cairo keeps the face, and an open file can be neither deleted nor
// replaced there, so the plug-in's own fonts could not be removed or
// updated while the process lives.
using FontBytes = std::shared_ptr<const std::vector<unsigned char>>;

struct RegisteredFace {
    std::string path;
    int index = 0;
    int weight = 400;
    std::vector<std::string> keys;  // lower case
    FontBytes bytes;
};

}  // namespace

struct LICE_CachedFont {
    std::string face;  // lower case
    int size = 0;
    int quality = 0;
    cairo_scaled_font_t* scaled = nullptr;  // null: stale, built again on next use
    bool fromRegistry = false;
    std::string sourcePath;
    int ascent = 0, descent = 0;
};

namespace {

// One lock for the registry, the cache and the FreeType library, whose face
// creation is not safe from two threads at once.
std::mutex gLock;
std::vector<RegisteredFace> gRegistry;
std::map<std::tuple<std::string, int, int>, std::unique_ptr<LICE_CachedFont>> gCache;
std::atomic<bool> gSystemFonts{true};

// Made on first use, under the lock; freed with the drawing libraries'
// caches, after cairo has closed every face made from it.
FT_Library gLibrary = nullptr;

FT_Library Library() {
    if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) gLibrary = nullptr;
    return gLibrary;
}

std::string Lower(const char* s) {
    std::string out(s ? s : "");
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool SameName(const char* a, const char* b) { return Lower(a) == Lower(b); }

// Names of the sfnt name table as UTF-8: UTF-16BE for the Unicode and
// Windows platforms, bytes for Macintosh Roman.
std::string DecodeName(const FT_SfntName& n) {
    std::string out;
    if (n.platform_id == TT_PLATFORM_MACINTOSH) {
        out.assign(reinterpret_cast<const char*>(n.string), n.string_len);
        return out;
    }
    for (FT_UInt i = 0; i + 1 < n.string_len; i += 2) {
        unsigned cp = static_cast<unsigned>(n.string[i]) << 8 | n.string[i + 1];
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // surrogates never occur in these names
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// The English name of one name ID, preferring the Windows platform.
std::string FaceName(FT_Face face, FT_UShort nameId) {
    std::string best;
    int bestScore = -1;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName n;
        if (FT_Get_Sfnt_Name(face, i, &n) != 0 || n.name_id != nameId) continue;
        int score = -1;
        if (n.platform_id == TT_PLATFORM_MICROSOFT && n.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES)
            score = 3;
        else if (n.platform_id == TT_PLATFORM_MICROSOFT)
            score = 2;
        else if (n.platform_id == TT_PLATFORM_MACINTOSH && n.encoding_id == TT_MAC_ID_ROMAN &&
                 n.language_id == TT_MAC_LANGID_ENGLISH)
            score = 1;
        else if (n.platform_id == TT_PLATFORM_APPLE_UNICODE)
            score = 0;
        if (score > bestScore) {
            std::string s = DecodeName(n);
            if (!s.empty()) best = s, bestScore = score;
        }
    }
    return best;
}

// The face's OS/2 table, null when it has none or only the placeholder
// some old faces carry (version 0xFFFF).
const TT_OS2* Os2Table(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 && os2->version != 0xFFFF ? os2 : nullptr;
}

int FaceWeight(FT_Face face) {
    const TT_OS2* os2 = Os2Table(face);
    if (os2 && os2->usWeightClass > 0) return os2->usWeightClass;
    return (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
}

// The weight a face name asks for, from its last word, and the name without it.
int WeightFromName(const std::string& lowerName, std::string* family) {
    static const struct {
        const char* word;
        int weight;
    } kWords[] = {{"thin", 100},     {"extralight", 200}, {"light", 300},     {"regular", 400}, {"medium", 500},
                  {"semibold", 600}, {"bold", 700},       {"extrabold", 800}, {"black", 900}};
    const size_t blank = lowerName.rfind(' ');
    if (blank != std::string::npos) {
        const std::string last = lowerName.substr(blank + 1);
        for (const auto& w : kWords)
            if (last == w.word) {
                if (family) *family = lowerName.substr(0, blank);
                return w.weight;
            }
    }
    if (family) *family = lowerName;
    return 400;
}

// Paths are UTF-8 inside the system: the platform opens them by that name.
bool FileExists(const char* path) {
    FILE* f = cindral::OpenFile(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The whole file, or null when it cannot be read.
FontBytes ReadFontFile(const char* path) {
    FILE* f = cindral::OpenFile(path, "rb");
    if (!f) return nullptr;
    auto bytes = std::make_shared<std::vector<unsigned char>>();
    unsigned char chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || bytes->empty()) return nullptr;
    return bytes;
}

// The bytes a registered file was installed with; null for a face that
// is not registered (system and fallback faces are opened by path).
FontBytes RegisteredBytes(const std::string& path) {
    for (const RegisteredFace& f : gRegistry)
        if (f.path == path) return f.bytes;
    return nullptr;
}

bool RegistryLookup(const std::string& key, int weight, ResolvedFace* out) {
    const RegisteredFace* best = nullptr;
    for (const RegisteredFace& f : gRegistry)
        if (std::find(f.keys.begin(), f.keys.end(), key) != f.keys.end())
            if (!best || std::abs(f.weight - weight) < std::abs(best->weight - weight)) best = &f;
    if (!best) return false;
    out->path = best->path;
    out->index = best->index;
    out->weight = best->weight;
    out->source = ResolvedFace::kRegistry;
    return true;
}

bool SystemLookup(const std::string& lowerFamily, int weight, ResolvedFace* out) {
    cindral::systemfonts::Match m;
    if (!cindral::systemfonts::Lookup(lowerFamily, weight, &m)) return false;
    out->path = m.path;
    out->index = m.index;
    out->weight = m.weight;
    out->source = ResolvedFace::kSystem;
    return true;
}

bool ResolveLocked(const char* name, ResolvedFace* out) {
    const std::string key = Lower(name);
    std::string family;
    const int weight = WeightFromName(key, &family);
    if (RegistryLookup(key, weight, out)) return true;
    if (gSystemFonts.load()) {
        if (SystemLookup(key, weight, out)) return true;
        if (family != key && SystemLookup(family, weight, out)) return true;
    }
    out->path = cindral::systemfonts::FallbackFile(weight >= kFallbackBoldFrom);
    out->index = 0;
    out->weight = weight >= kFallbackBoldFrom ? 700 : 400;
    out->source = ResolvedFace::kFallback;
    return FileExists(out->path.c_str());
}

// Fixed options: no user setting changes a pixel.
cairo_font_options_t* FixedOptions(int quality) {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o,
                                     quality == kQualityNonAntiAliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    return o;
}

const cairo_user_data_key_t kFaceKey{};
const cairo_user_data_key_t kFaceBytesKey{};

// A face of the resolved file, with its cairo font face. A registered
// face reads a copy of the registry's bytes that cairo frees with the font
// face, after the face (cairo runs the destroy calls in the reverse order
// of their setting). Every destroy call is the libraries' own, never one of ours: cairo
// may run them after our module is gone.
cairo_font_face_t* OpenFace(FT_Library lib, const ResolvedFace& rf, FT_Face* faceOut) {
    FT_Face face = nullptr;
    unsigned char* copy = nullptr;
    if (const FontBytes bytes = RegisteredBytes(rf.path)) {
        copy = static_cast<unsigned char*>(std::malloc(bytes->size()));
        if (!copy) return nullptr;
        std::memcpy(copy, bytes->data(), bytes->size());
        if (FT_New_Memory_Face(lib, copy, static_cast<FT_Long>(bytes->size()), rf.index, &face) != 0) {
            std::free(copy);
            return nullptr;
        }
    } else if (FT_New_Face(lib, rf.path.c_str(), rf.index, &face) != 0) {
        return nullptr;
    }
    cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, 0);
    // cairo frees the face with the font face, through FreeType's own call.
    auto done = reinterpret_cast<cairo_destroy_func_t>(reinterpret_cast<void (*)()>(&FT_Done_Face));
    if (copy && cairo_font_face_set_user_data(ff, &kFaceBytesKey, copy, &std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(ff);
        FT_Done_Face(face);
        std::free(copy);
        return nullptr;
    }
    if (cairo_font_face_set_user_data(ff, &kFaceKey, face, done) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(ff);  // frees the copy; closing a memory face reads none of it
        FT_Done_Face(face);
        return nullptr;
    }
    *faceOut = face;
    return ff;
}

void DropFont(LICE_CachedFont* f) {
    if (f->scaled) cairo_scaled_font_destroy(f->scaled);
    f->scaled = nullptr;
}

// The em as a share of the face's cell: the Windows metrics of its OS/2
// table where it has them, else its horizontal header's ascender and
// descender; 1 for a face that gives neither.
double EmPerCell(FT_Face face) {
    if (face->units_per_EM == 0) return 1.0;
    double cell = 0.0;
    if (const TT_OS2* os2 = Os2Table(face))
        cell = static_cast<double>(os2->usWinAscent) + static_cast<double>(os2->usWinDescent);
    if (cell <= 0.0) cell = static_cast<double>(face->ascender) - static_cast<double>(face->descender);
    return cell > 0.0 ? face->units_per_EM / cell : 1.0;
}

bool BuildFont(LICE_CachedFont* f) {
    ResolvedFace rf;
    FT_Library lib = Library();
    if (!lib || f->size <= 0 || !ResolveLocked(f->face.c_str(), &rf)) return false;
    FT_Face face = nullptr;
    cairo_font_face_t* ff = OpenFace(lib, rf, &face);
    if (!ff) return false;
    cairo_matrix_t fm, ctm;
    const double em = f->size * EmPerCell(face);
    cairo_matrix_init_scale(&fm, em, em);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* opts = FixedOptions(f->quality);
    cairo_scaled_font_t* sf = cairo_scaled_font_create(ff, &fm, &ctm, opts);
    cairo_font_options_destroy(opts);
    cairo_font_face_destroy(ff);
    if (cairo_scaled_font_status(sf) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(sf);
        return false;
    }
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(sf, &fe);
    f->scaled = sf;
    f->fromRegistry = rf.source == ResolvedFace::kRegistry;
    f->sourcePath = rf.path;
    f->ascent = static_cast<int>(std::lround(fe.ascent));
    f->descent = static_cast<int>(std::lround(fe.descent));
    return true;
}

LICE_CachedFont* CacheFontLocked(IText* text) {
    LICE_CachedFont* f = text->mCached;
    if (!f || f->size != text->mSize || f->quality != text->mQuality || !SameName(f->face.c_str(), text->mFont)) {
        auto key = std::make_tuple(Lower(text->mFont), text->mSize, text->mQuality);
        auto& slot = gCache[key];
        if (!slot) {
            slot = std::make_unique<LICE_CachedFont>();
            slot->face = std::get<0>(key);
            slot->size = text->mSize;
            slot->quality = text->mQuality;
        }
        f = slot.get();
    }
    if (!f->scaled && !BuildFont(f)) return nullptr;
    text->mCached = f;
    return f;
}

}  // namespace

bool InstallFont(const char* path) {
    if (!path || !*path) return false;
    std::lock_guard<std::mutex> lock(gLock);
    FT_Library lib = Library();
    const FontBytes bytes = ReadFontFile(path);
    const auto size = static_cast<FT_Long>(bytes ? bytes->size() : 0);
    FT_Face first = nullptr;
    if (!lib || !bytes || FT_New_Memory_Face(lib, bytes->data(), size, -1, &first) != 0) return false;
    const long count = first->num_faces;
    FT_Done_Face(first);

    std::vector<RegisteredFace> faces;
    for (long i = 0; i < count; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(lib, bytes->data(), size, i, &face) != 0) continue;
        RegisteredFace rf;
        rf.path = path;
        rf.bytes = bytes;
        rf.index = static_cast<int>(i);
        rf.weight = FaceWeight(face);
        const std::string full = FaceName(face, TT_NAME_ID_FULL_NAME);
        const std::string family = FaceName(face, TT_NAME_ID_FONT_FAMILY);
        const std::string typoFamily = FaceName(face, TT_NAME_ID_TYPOGRAPHIC_FAMILY);
        const std::string typoStyle = FaceName(face, TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY);
        for (const std::string& name :
             {full, family, typoFamily.empty() || typoStyle.empty() ? std::string() : typoFamily + " " + typoStyle})
            if (!name.empty() && std::find(rf.keys.begin(), rf.keys.end(), Lower(name.c_str())) == rf.keys.end())
                rf.keys.push_back(Lower(name.c_str()));
        FT_Done_Face(face);
        if (!rf.keys.empty()) faces.push_back(std::move(rf));
    }
    if (faces.empty()) return false;

    // A second install of the same file replaces its faces.
    gRegistry.erase(
        std::remove_if(gRegistry.begin(), gRegistry.end(), [&](const RegisteredFace& f) { return f.path == path; }),
        gRegistry.end());
    for (RegisteredFace& f : faces) gRegistry.push_back(std::move(f));
    // A face may now resolve elsewhere than before: fonts that did not come
    // from this file are built again on their next use.
    for (auto& [key, font] : gCache)
        if (!font->fromRegistry || font->sourcePath == path) DropFont(font.get());
    return true;
}

bool UninstallFont(const char* path) {
    if (!path) return false;
    std::lock_guard<std::mutex> lock(gLock);
    const size_t before = gRegistry.size();
    gRegistry.erase(
        std::remove_if(gRegistry.begin(), gRegistry.end(), [&](const RegisteredFace& f) { return f.path == path; }),
        gRegistry.end());
    if (gRegistry.size() == before) return false;
    for (auto& [key, font] : gCache)
        if (font->sourcePath == path) DropFont(font.get());
    return true;
}

bool IsFontInstalled(const char* name) {
    if (!name || !*name) return false;
    {
        std::lock_guard<std::mutex> lock(gLock);
        const std::string key = Lower(name);
        for (const RegisteredFace& f : gRegistry)
            if (std::find(f.keys.begin(), f.keys.end(), key) != f.keys.end()) return true;
    }
    return gSystemFonts.load() && cindral::systemfonts::HasName(name);
}

void UseSystemFonts(bool on) { gSystemFonts.store(on); }

bool ResolveFace(const char* name, ResolvedFace* out) {
    std::lock_guard<std::mutex> lock(gLock);
    return ResolveLocked(name ? name : "", out);
}

LICE_CachedFont* CacheFont(IText* text) {
    if (!text) return nullptr;
    std::lock_guard<std::mutex> lock(gLock);
    return CacheFontLocked(text);
}

bool AcquireFont(IText* text, FontUse* out) {
    std::lock_guard<std::mutex> lock(gLock);
    LICE_CachedFont* f = CacheFontLocked(text);
    if (!f) return false;
    out->font = cairo_scaled_font_reference(f->scaled);
    out->ascent = f->ascent;
    out->descent = f->descent;
    return true;
}

void ReleaseFont(FontUse* use) {
    if (use->font) cairo_scaled_font_destroy(use->font);
    use->font = nullptr;
}

void ReleaseFontCachesAtExit() {
    std::lock_guard<std::mutex> lock(gLock);
    for (auto& [key, font] : gCache) DropFont(font.get());
    gCache.clear();
    gRegistry.clear();
    // cairo's caches hold the last references to our faces and close them
    // through FreeType, so they go before the library does.
    cairo_debug_reset_static_data();
    cindral::systemfonts::Release();
    if (gLibrary) FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
}

namespace {

// cairo, pixman and FreeType are linked into whatever links this layer (a
// plug-in module carries them inside, hidden), so when the module is
// unloaded, or the program ends, nobody else can reach what they hold: it
// is freed here, or each load of the module would lose it for good with
// the module's memory. Defined after the cache and the registry, so that
// it runs while they still exist.
struct ReleaseAtUnload {
    ~ReleaseAtUnload() { ReleaseFontCachesAtExit(); }
} gReleaseAtUnload;

}  // namespace
