#include "editor/Skins.h"

#include "editor/IGraphics.h"
#include "platform/Files.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

const char* const kDefaultSkinName = "Vantor: DarkBlue (default)";

const SkinKey kSkinColorKeys[] = {
    {"box_LineColorNrm", 1},
    {"box_LineColor", 1},
    {"box_LineColorSel", 2},
    {"box_FillColorNrm", 3},
    {"box_FillColor", 3},
    {"box_FillColorSel", 4},
    {"box_FillColorActive", 4},
    {"box_FontColorDef", 5},
    {"box_FontColor", 5},
    {"box_FontColorNrm", 6},
    {"box_FontColorActive", 6},
    {"box_FontColorSel", 7},
    {"box_LabelFontColorNrm", 8},
    {"box_LabelFontColorInActive", 8},
    {"box_LabelFontColorSel", 9},
    {"box_LabelFontColor", 9},
    {"box_SelFrameColor", 10},
    {"boxArw_LineColorNrm", 20},
    {"boxArw_LineColorSel", 21},
    {"boxArw_FillColorNrm", 22},
    {"boxArw_FillColorSel", 23},
    {"boxArw_MarkColorNrm", 24},
    {"boxArw_MarkColorSel", 25},
    {"box_MarkColorProg", 30},
    {"box_MarkColorBank", 31},
    {"bar_FillColor", 40},
    {"bar_OutlineColor", 41},
    {"bar_LabelFontColorNrm", 42},
    {"bar_LabelFontColor", 42},
    {"bar_LabelFontColorSel", 43},
    {"bar_LabelFontColorHighlight", 43},
    {"editBox_FontColor", 50},
    {"editBox_UnderlineColor", 51},
    {"btn_FillColorNrm", 60},
    {"btn_FillColor", 60},
    {"btn_FillColorSel", 61},
    {"btn_FillColorActive", 61},
    {"btn_LineColorNrm", 62},
    {"btn_LineColorSel", 63},
    {"btn_FontColorNrm", 64},
    {"btn_FontColor", 64},
    {"btn_FontColorSel", 65},
    {"led_BackColor", 70},
    {"led_OnColorOuter", 71},
    {"led_OnColorInner", 72},
    {"led_OffColorOuter", 73},
    {"led_OffColorInner", 74},
    {"scr_BackColor", 80},
    {"scr_GridBackColor", 81},
    {"scr_LineColorBright", 82},
    {"scr_LineColorDark", 83},
    {"scr_LabelColorBright", 84},
    {"scr_LabelColorDark", 85},
    {"scr_BrickColorOn", 86},
    {"scr_BrickColorOff", 87},
    {"gui_BackColor", 100},
    {"panels_BackColor", 100},
    {"gui_OutlineColor", 101},
    {"panels_OutlineColor", 101},
    {"gui_BlockLabelColor", 102},
    {"panels_BlockLabelColor", 102},
    {"gui_TopPanelColor", 103},
    {"panels_TopPanelColor", 103},
    {"gui_LeftPanelColor", 104},
    {"panels_SettingsPanelColor", 104},
    {"gui_MainPanelColor", 105},
    {"gui_ChainsPanelColor", 106},
    {"gui_InfoPanelColor", 107},
    {"panels_InfoPanelColor", 107},
    {"gui_InfoPanelFontColor", 108},
    {"info_panel_LabelFontColor", 108},
    {"gui_AuthorPanelColor", 109},
    {"gui_MChainPanelColor", 110},
};
const int kSkinColorKeyCount = static_cast<int>(std::size(kSkinColorKeys));

const SkinKey kSkinFlagKeys[] = {
    {"gui_FlagHidePBMarks", 1},
    {"box_FlagNoOutline", 2},
    {"box_FlagNewStyle", 3},
    {"box_SelFrameStyle", 4},
};
const int kSkinFlagKeyCount = static_cast<int>(std::size(kSkinFlagKeys));

const SkinKey kSkinRadiusKeys[] = {
    {"box_OutlineRoundR", 1}, {"boxStp_OutlineRoundR", 2}, {"chkBox_RoundR", 3},
    {"gui_OutlineRoundR", 4}, {"btn_OutlineRoundR", 5},    {"bar_OutlineRoundR", 6},
};
const int kSkinRadiusKeyCount = static_cast<int>(std::size(kSkinRadiusKeys));

namespace {

Skin_t* gSkin = nullptr;

Skin_t& Record() { return gSkin ? *gSkin : *CreateSkin(); }

// The built-in skin "Vantor: DarkBlue (default)", all opaque.
struct DefaultColor {
    int slot;
    uint32_t rgb;
};
constexpr DefaultColor kDefaultColors[] = {
    {1, 0x3C5279},   {2, 0x5060A0},   {3, 0x30396D},   {4, 0x384580},   {5, 0xA0B1D2},   {6, 0xE8EDF2},
    {7, 0xE8EDF2},   {9, 0xE8EDF2},   {10, 0xE8EDF2},  {8, 0xB5C3E0},   {50, 0xB5C3E0},  {20, 0x2D4275},
    {21, 0x404060},  {22, 0x20325D},  {23, 0x20325D},  {60, 0x20325D},  {65, 0x20325D},  {24, 0x5B76B0},
    {25, 0xC0C0E8},  {30, 0x536AA2},  {31, 0x3C527D},  {40, 0x01061C},  {41, 0x7D92B0},  {51, 0x7D92B0},
    {101, 0x7D92B0}, {42, 0xA0B1D9},  {61, 0xA0B1D9},  {63, 0xA0B1D9},  {64, 0xA0B1D9},  {43, 0xF3F6F9},
    {62, 0x748AA9},  {70, 0x000000},  {71, 0xB1C50A},  {72, 0xFFFF75},  {73, 0x002F00},  {74, 0x008040},
    {80, 0x020622},  {81, 0x0C1B2A},  {82, 0xD0D098},  {83, 0x787860},  {84, 0xD0D0A0},  {85, 0x707058},
    {86, 0xBCC9A9},  {87, 0x687060},  {100, 0x010101}, {102, 0xD9E1A1}, {103, 0x16254D}, {104, 0x081131},
    {105, 0x081131}, {110, 0x081131}, {106, 0x02061C}, {107, 0x01041C}, {109, 0x01041C}, {108, 0xAAB9D9},
};
constexpr uint16_t kDefaultFlags[kSkinFlagCount] = {0, 1, 0, 1, 0};
constexpr float kDefaultRadii[kSkinRadiusCount] = {0.0f, 2.0f, 0.0f, 2.0f, 3.0f, 2.0f, 3.0f};
// A loaded skin starts from these radii and no flags.
constexpr float kLoadedRadii[kSkinRadiusCount] = {0.0f, 2.0f, 2.0f, 2.0f, 3.0f, 2.0f, 3.0f};

// Unset slots take a related slot's colour, in this order: target, source.
constexpr int kFallbacks[][2] = {
    {41, 101}, {7, 6},   {10, 6},  {20, 1},  {21, 2},    {22, 3},    {23, 4},    {2, 1},     {20, 1},
    {21, 1},   {22, 60}, {23, 61}, {24, 64}, {25, 64},   {42, 8},    {30, 8},    {31, 3},    {50, 9},
    {51, 8},   {65, 64}, {62, 64}, {63, 64}, {105, 104}, {106, 104}, {109, 100}, {110, 104},
};

// The longest line read at once; the rest of a longer line is the next one.
constexpr int kLineBufferSize = 255;
// Key lines this short or shorter cannot hold a key and a value.
constexpr size_t kShortestKeyLine = 8;

IColor Opaque(uint32_t r, uint32_t g, uint32_t b) { return IColor(255, r & 0xFF, g & 0xFF, b & 0xFF); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads a line and drops its line end, a CR LF as well as an LF.
bool ReadLine(std::FILE* f, char (&line)[kLineBufferSize]) {
    if (!std::fgets(line, kLineBufferSize, f)) return false;
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
    if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
    return true;
}

int FindSlot(const SkinKey* table, int count, const char* key) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(table[i].key, key) == 0) return table[i].slot;
    return -1;
}

void PutColorByKey(Skin_t& skin, const char* key, const IColor& color) {
    const int slot = FindSlot(kSkinColorKeys, kSkinColorKeyCount, key);
    if (slot >= 0) skin.colors[slot] = color;
}

// A hexadecimal number as "%x" reads it (blanks, a sign and a 0x prefix
// allowed); false when there are no digits. Out-of-range values saturate.
bool ReadHex(const char* text, uint32_t* out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 16);
    if (end == text) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

void ApplyKeyValue(Skin_t& skin, const char* key, const char* value) {
    uint32_t v = 0;
    if (value[0] == '$') {
        if (ReadHex(value + 1, &v)) PutColorByKey(skin, key, Opaque(v, v >> 8, v >> 16));
    } else if (value[0] == '0' && value[1] == 'x') {
        if (ReadHex(value, &v)) PutColorByKey(skin, key, Opaque(v >> 16, v >> 8, v));
    } else if (std::isdigit(static_cast<unsigned char>(value[0]))) {
        if (std::strchr(value, '.')) {
            const int slot = FindSlot(kSkinRadiusKeys, kSkinRadiusKeyCount, key);
            const float r = std::strtof(value, nullptr);
            // A radius far beyond any box, or infinite, would only break the
            // corner arithmetic.
            if (slot >= 0 && !std::isnan(r)) skin.radii[slot] = std::fmin(std::fmax(r, 0.0f), kMaxSkinRadius);
        } else {
            const int slot = FindSlot(kSkinFlagKeys, kSkinFlagKeyCount, key);
            const long n = std::strtol(value, nullptr, 0);
            if (slot >= 0) skin.flags[slot] = static_cast<uint16_t>(static_cast<int>(n));
        }
    }
}

// One key line after its line end is gone: trailing blanks off, too-short
// lines and lines without a key skipped, the key without trailing blanks,
// the value without leading blanks.
void ApplyKeyLine(Skin_t& skin, char* line) {
    size_t n = std::strlen(line);
    while (n > 0 && IsBlank(line[n - 1])) line[--n] = '\0';
    if (n <= kShortestKeyLine) return;
    char* eq = std::strchr(line, '=');
    if (!eq || eq == line) return;
    char* keyEnd = eq;
    while (keyEnd > line && IsBlank(keyEnd[-1])) --keyEnd;
    if (keyEnd == line) return;
    *keyEnd = '\0';
    const char* value = eq + 1;
    while (IsBlank(*value)) ++value;
    ApplyKeyValue(skin, line, value);
}

// The name of a section line: after the "[", up to the last "]" or the
// line end, at most 63 characters.
void SectionName(const char* line, char (&name)[kSkinNameSize]) {
    const char* start = line + 1;
    const char* close = std::strrchr(start, ']');
    size_t len = close ? static_cast<size_t>(close - start) : std::strlen(start);
    if (len > kSkinNameSize - 1) len = kSkinNameSize - 1;
    std::memcpy(name, start, len);
    name[len] = '\0';
}

}  // namespace

Skin_t::Skin_t() {
    for (IColor& c : colors) c = IColor(255, 0, 0, 0);
    std::strncpy(names[0], kDefaultSkinName, kSkinNameSize - 1);
}

// ---- The reader ----

void ScanSkinSections(Skin_t& skin, std::FILE* f, int fileIndex) {
    char line[kLineBufferSize];
    while (skin.skinCount < kMaxSkins && ReadLine(f, line)) {
        if (line[0] != '[') continue;
        const long offset = std::ftell(f);
        if (offset < 0 || offset > INT32_MAX) return;
        const int k = skin.skinCount;
        SectionName(line, skin.names[k]);
        skin.fileNo[k] = fileIndex;
        skin.fileOffset[k] = static_cast<int32_t>(offset);
        ++skin.skinCount;
    }
}

void ReadSkinKeys(Skin_t& skin, std::FILE* f) {
    char line[kLineBufferSize];
    while (ReadLine(f, line)) {
        if (line[0] == '[') return;
        if (line[0] == '/') continue;
        ApplyKeyLine(skin, line);
    }
}

void FillUnsetSkinColors(Skin_t& skin) {
    for (const auto& step : kFallbacks)
        if (skin.colors[step[0]].Zero()) skin.colors[step[0]] = skin.colors[step[1]];
}

void PutDefaultSkin(Skin_t& skin) {
    for (IColor& c : skin.colors) c = IColor();
    for (const DefaultColor& d : kDefaultColors) skin.colors[d.slot] = Opaque(d.rgb >> 16, d.rgb >> 8, d.rgb);
    std::memcpy(skin.flags, kDefaultFlags, sizeof skin.flags);
    std::memcpy(skin.radii, kDefaultRadii, sizeof skin.radii);
}

bool LoadSkinFromStream(Skin_t& skin, int k, std::FILE* f) {
    if (k < 1 || k >= skin.skinCount || k >= kMaxSkins) return false;
    // The recorded position is exact on this platform: the first key may sit
    // directly under the section line.
    if (std::fseek(f, skin.fileOffset[k], SEEK_SET) != 0) return false;
    skin.selected = k;
    for (IColor& c : skin.colors) c = IColor();
    std::memset(skin.flags, 0, sizeof skin.flags);
    std::memcpy(skin.radii, kLoadedRadii, sizeof skin.radii);
    ReadSkinKeys(skin, f);
    FillUnsetSkinColors(skin);
    return true;
}

// ---- The process-wide record ----

Skin_t* GetSkin() { return gSkin; }

Skin_t* CreateSkin() {
    if (!gSkin) gSkin = new Skin_t;
    return gSkin;
}

void DestroySkin() {
    delete gSkin;
    gSkin = nullptr;
}

void ScanSkins() {
    Skin_t& s = Record();
    s.scanned = true;
    if (s.fileCount != -1 || !s.graphics) return;
    s.graphics->PluginPath(&s.skinsPath);
    s.skinsPath += "skins/";
    s.fileCount = s.graphics->ListFiles((s.skinsPath + "*.ini").c_str(), s.fileNames, kMaxSkinFiles);
    for (int i = 0; i < s.fileCount && s.skinCount < kMaxSkins; ++i) {
        std::FILE* f = OpenSkinFile(i);
        if (!f) break;  // the skins found so far stay
        ScanSkinSections(s, f, i);
        std::fclose(f);
    }
}

void SelectSkin(int index) {
    const Skin_t& s = Record();
    if (index > 0 && index < s.skinCount)
        LoadSkin(index);
    else
        SetDefaultSkin();
}

void SetDefaultSkin() {
    Skin_t& s = Record();
    s.selected = 0;
    PutDefaultSkin(s);
}

void LoadSkin(int k) {
    Skin_t& s = Record();
    if (k < 1 || k >= s.skinCount) {
        SetDefaultSkin();
        return;
    }
    std::FILE* f = OpenSkinFile(s.fileNo[k]);
    const bool loaded = f && LoadSkinFromStream(s, k, f);
    if (f) std::fclose(f);
    if (!loaded) {
        s.selected = k;
        PutDefaultSkin(s);
    }
}

std::FILE* OpenSkinFile(int i) {
    const Skin_t& s = Record();
    if (i < 0 || i >= s.fileCount || i >= kMaxSkinFiles) return nullptr;
    // Binary, not text mode: a skin is found again by the position recorded
    // in the scan, and the Windows C library's text mode reports wrong
    // positions in a file whose lines end in LF alone. The reader drops a CR
    // before the LF itself, so both line ends read alike.
    return cindral::OpenFile((s.skinsPath + s.fileNames[i]).c_str(), "rb");
}

void SetSkinColorByKey(const char* key, const IColor* color) {
    if (key && color) PutColorByKey(Record(), key, *color);
}

void SetSkinGraphics(IGraphics* graphics) { Record().graphics = graphics; }

int GetSkinCount() { return Record().skinCount; }

bool SkinsScanned() { return Record().scanned; }

const char* GetSkinName(int k) {
    if (!gSkin) return k == 0 ? kDefaultSkinName : nullptr;
    return (k >= 0 && k < gSkin->skinCount) ? gSkin->names[k] : nullptr;
}
