/*
 * Keeps one process-wide skin record: the colours, flags and corner radii the editor draws with.
 * The built-in skin is skin 0, and every section of each listed skin file becomes one more skin.
 * ScanSkins lists the files once and records each section's name, file number and the position
 * just past its header line. LoadSkin or SelectSkin later reopens that file, seeks to the recorded
 * position and applies key lines up to the next section, then fills unset colours from related
 * slots. Every public entry point except GetSkin and GetSkinName creates the record on first use
 * through Record().
 */
#include "editor/Skins.h"

#include "editor/IGraphics.h"
#include "editor/SkinColors.h"
#include "platform/Files.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

const char* const kDefaultSkinName = "Vantor: DarkBlue (default)";

// Several keys may set the same slot, so a file can use either spelling. Each key string appears
// once, so FindSlot's first match is the only match.
const SkinKey kSkinColorKeys[] = {
    {"box_LineColorNrm", kColorBoxLineNrm},
    {"box_LineColor", kColorBoxLineNrm},
    {"box_LineColorSel", kColorBoxLineSel},
    {"box_FillColorNrm", kColorBoxFillNrm},
    {"box_FillColor", kColorBoxFillNrm},
    {"box_FillColorSel", kColorBoxFillSel},
    {"box_FillColorActive", kColorBoxFillSel},
    {"box_FontColorDef", kColorBoxFontDef},
    {"box_FontColor", kColorBoxFontDef},
    {"box_FontColorNrm", kColorBoxFontNrm},
    {"box_FontColorActive", kColorBoxFontNrm},
    {"box_FontColorSel", kColorBoxFontSel},
    {"box_LabelFontColorNrm", kColorBoxLabelFontNrm},
    {"box_LabelFontColorInActive", kColorBoxLabelFontNrm},
    {"box_LabelFontColorSel", kColorBoxLabelFontSel},
    {"box_LabelFontColor", kColorBoxLabelFontSel},
    {"box_SelFrameColor", kColorBoxSelFrame},
    {"boxArw_LineColorNrm", kColorBoxArwLineNrm},
    {"boxArw_LineColorSel", kColorBoxArwLineSel},
    {"boxArw_FillColorNrm", kColorBoxArwFillNrm},
    {"boxArw_FillColorSel", kColorBoxArwFillSel},
    {"boxArw_MarkColorNrm", kColorBoxArwMarkNrm},
    {"boxArw_MarkColorSel", kColorBoxArwMarkSel},
    {"box_MarkColorProg", kColorBoxMarkProg},
    {"box_MarkColorBank", kColorBoxMarkBank},
    {"bar_FillColor", kColorBarFill},
    {"bar_OutlineColor", kColorBarOutline},
    {"bar_LabelFontColorNrm", kColorBarLabelFontNrm},
    {"bar_LabelFontColor", kColorBarLabelFontNrm},
    {"bar_LabelFontColorSel", kColorBarLabelFontSel},
    {"bar_LabelFontColorHighlight", kColorBarLabelFontSel},
    {"editBox_FontColor", kColorEditBoxFont},
    {"editBox_UnderlineColor", kColorEditBoxUnderline},
    {"btn_FillColorNrm", kColorBtnFillNrm},
    {"btn_FillColor", kColorBtnFillNrm},
    {"btn_FillColorSel", kColorBtnFillSel},
    {"btn_FillColorActive", kColorBtnFillSel},
    {"btn_LineColorNrm", kColorBtnLineNrm},
    {"btn_LineColorSel", kColorBtnLineSel},
    {"btn_FontColorNrm", kColorBtnFontNrm},
    {"btn_FontColor", kColorBtnFontNrm},
    {"btn_FontColorSel", kColorBtnFontSel},
    {"led_BackColor", kColorLedBack},
    {"led_OnColorOuter", kColorLedOnOuter},
    {"led_OnColorInner", kColorLedOnInner},
    {"led_OffColorOuter", kColorLedOffOuter},
    {"led_OffColorInner", kColorLedOffInner},
    {"scr_BackColor", kColorScrBack},
    {"scr_GridBackColor", kColorScrGridBack},
    {"scr_LineColorBright", kColorScrLineBright},
    {"scr_LineColorDark", kColorScrLineDark},
    {"scr_LabelColorBright", kColorScrLabelBright},
    {"scr_LabelColorDark", kColorScrLabelDark},
    {"scr_BrickColorOn", kColorScrBrickOn},
    {"scr_BrickColorOff", kColorScrBrickOff},
    {"gui_BackColor", kColorBack},
    {"panels_BackColor", kColorBack},
    {"gui_OutlineColor", kColorOutline},
    {"panels_OutlineColor", kColorOutline},
    {"gui_BlockLabelColor", kColorBlockLabel},
    {"panels_BlockLabelColor", kColorBlockLabel},
    {"gui_TopPanelColor", kColorTopPanel},
    {"panels_TopPanelColor", kColorTopPanel},
    {"gui_LeftPanelColor", kColorLeftPanel},
    {"panels_SettingsPanelColor", kColorLeftPanel},
    {"gui_MainPanelColor", kColorMainPanel},
    {"gui_ChainsPanelColor", kColorChainsPanel},
    {"gui_InfoPanelColor", kColorInfoPanel},
    {"panels_InfoPanelColor", kColorInfoPanel},
    {"gui_InfoPanelFontColor", kColorInfoPanelFont},
    {"info_panel_LabelFontColor", kColorInfoPanelFont},
    {"gui_AuthorPanelColor", kColorAuthorPanel},
    {"gui_MChainPanelColor", kColorMChainPanel},
};
const int kSkinColorKeyCount = static_cast<int>(std::size(kSkinColorKeys));

const SkinKey kSkinFlagKeys[] = {
    {"gui_FlagHidePBMarks", kFlagHidePBMarks},
    {"box_FlagNoOutline", kFlagNoOutline},
    {"box_FlagNewStyle", kFlagNewStyle},
    {"box_SelFrameStyle", kFlagSelFrameStyle},
};
const int kSkinFlagKeyCount = static_cast<int>(std::size(kSkinFlagKeys));

const SkinKey kSkinRadiusKeys[] = {
    {"box_OutlineRoundR", kRadiusBox},     {"boxStp_OutlineRoundR", kRadiusBoxStp}, {"chkBox_RoundR", kRadiusChkBox},
    {"gui_OutlineRoundR", kRadiusOutline}, {"btn_OutlineRoundR", kRadiusBtn},       {"bar_OutlineRoundR", kRadiusBar},
};
const int kSkinRadiusKeyCount = static_cast<int>(std::size(kSkinRadiusKeys));

namespace {

// Null until CreateSkin runs. It is back to null after DestroySkin, and the next Record() call
// then builds a fresh record at its start values.
Skin_t* gSkin = nullptr;

// Accessors that go through here never see a null record; the first call creates one.
Skin_t& Record() { return gSkin ? *gSkin : *CreateSkin(); }

// The built-in skin "Vantor: DarkBlue (default)", all opaque.
struct DefaultColor {
    int slot;
    // 0xRRGGBB, red in the high byte; PutDefaultSkin splits it with shifts.
    uint32_t rgb;
};
// Slots missing from this table keep the IColor() that PutDefaultSkin writes first. The built-in
// skin does not run the fallbacks.
constexpr DefaultColor kDefaultColors[] = {
    {kColorBoxLineNrm, 0x3C5279},      {kColorBoxLineSel, 0x5060A0},      {kColorBoxFillNrm, 0x30396D},
    {kColorBoxFillSel, 0x384580},      {kColorBoxFontDef, 0xA0B1D2},      {kColorBoxFontNrm, 0xE8EDF2},
    {kColorBoxFontSel, 0xE8EDF2},      {kColorBoxLabelFontSel, 0xE8EDF2}, {kColorBoxSelFrame, 0xE8EDF2},
    {kColorBoxLabelFontNrm, 0xB5C3E0}, {kColorEditBoxFont, 0xB5C3E0},     {kColorBoxArwLineNrm, 0x2D4275},
    {kColorBoxArwLineSel, 0x404060},   {kColorBoxArwFillNrm, 0x20325D},   {kColorBoxArwFillSel, 0x20325D},
    {kColorBtnFillNrm, 0x20325D},      {kColorBtnFontSel, 0x20325D},      {kColorBoxArwMarkNrm, 0x5B76B0},
    {kColorBoxArwMarkSel, 0xC0C0E8},   {kColorBoxMarkProg, 0x536AA2},     {kColorBoxMarkBank, 0x3C527D},
    {kColorBarFill, 0x01061C},         {kColorBarOutline, 0x7D92B0},      {kColorEditBoxUnderline, 0x7D92B0},
    {kColorOutline, 0x7D92B0},         {kColorBarLabelFontNrm, 0xA0B1D9}, {kColorBtnFillSel, 0xA0B1D9},
    {kColorBtnLineSel, 0xA0B1D9},      {kColorBtnFontNrm, 0xA0B1D9},      {kColorBarLabelFontSel, 0xF3F6F9},
    {kColorBtnLineNrm, 0x748AA9},      {kColorLedBack, 0x000000},         {kColorLedOnOuter, 0xB1C50A},
    {kColorLedOnInner, 0xFFFF75},      {kColorLedOffOuter, 0x002F00},     {kColorLedOffInner, 0x008040},
    {kColorScrBack, 0x020622},         {kColorScrGridBack, 0x0C1B2A},     {kColorScrLineBright, 0xD0D098},
    {kColorScrLineDark, 0x787860},     {kColorScrLabelBright, 0xD0D0A0},  {kColorScrLabelDark, 0x707058},
    {kColorScrBrickOn, 0xBCC9A9},      {kColorScrBrickOff, 0x687060},     {kColorBack, 0x010101},
    {kColorBlockLabel, 0xD9E1A1},      {kColorTopPanel, 0x16254D},        {kColorLeftPanel, 0x081131},
    {kColorMainPanel, 0x081131},       {kColorMChainPanel, 0x081131},     {kColorChainsPanel, 0x02061C},
    {kColorInfoPanel, 0x01041C},       {kColorAuthorPanel, 0x01041C},     {kColorInfoPanelFont, 0xAAB9D9},
};
constexpr uint16_t kDefaultFlags[kSkinFlagCount] = {0, 1, 0, 1, 0};
// Used only by PutDefaultSkin; a loaded skin starts from kLoadedRadii instead.
constexpr float kDefaultRadii[kSkinRadiusCount] = {0.0f, 2.0f, 0.0f, 2.0f, 3.0f, 2.0f, 3.0f};
// A loaded skin starts from these radii and no flags.
constexpr float kLoadedRadii[kSkinRadiusCount] = {0.0f, 2.0f, 2.0f, 2.0f, 3.0f, 2.0f, 3.0f};

// Unset slots take a related slot's colour, in this order: target, source.
constexpr int kFallbacks[][2] = {
    {kColorBarOutline, kColorOutline},
    {kColorBoxFontSel, kColorBoxFontNrm},
    {kColorBoxSelFrame, kColorBoxFontNrm},
    {kColorBoxArwLineNrm, kColorBoxLineNrm},
    {kColorBoxArwLineSel, kColorBoxLineSel},
    {kColorBoxArwFillNrm, kColorBoxFillNrm},
    {kColorBoxArwFillSel, kColorBoxFillSel},
    {kColorBoxLineSel, kColorBoxLineNrm},
    {kColorBoxArwLineSel, kColorBoxLineNrm},
    {kColorBoxArwFillNrm, kColorBtnFillNrm},
    {kColorBoxArwFillSel, kColorBtnFillSel},
    {kColorBoxArwMarkNrm, kColorBtnFontNrm},
    {kColorBoxArwMarkSel, kColorBtnFontNrm},
    {kColorBarLabelFontNrm, kColorBoxLabelFontNrm},
    {kColorBoxMarkProg, kColorBoxLabelFontNrm},
    {kColorBoxMarkBank, kColorBoxFillNrm},
    {kColorEditBoxFont, kColorBoxLabelFontSel},
    {kColorEditBoxUnderline, kColorBoxLabelFontNrm},
    {kColorBtnFontSel, kColorBtnFontNrm},
    {kColorBtnLineNrm, kColorBtnFontNrm},
    {kColorBtnLineSel, kColorBtnFontNrm},
    {kColorMainPanel, kColorLeftPanel},
    {kColorChainsPanel, kColorLeftPanel},
    {kColorAuthorPanel, kColorBack},
    {kColorMChainPanel, kColorLeftPanel},
};

// The longest line read at once; the rest of a longer line is the next one.
constexpr int kLineBufferSize = 255;
// Key lines this short or shorter cannot hold a key and a value.
constexpr size_t kShortestKeyLine = 8;

// Keeps only the low byte of each component, so callers can pass shifted words unmasked:
// Opaque(0x123456 >> 8, ...) takes 0x34 as the first colour byte.
IColor Opaque(uint32_t r, uint32_t g, uint32_t b) { return IColor(255, r & 0xFF, g & 0xFF, b & 0xFF); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads a line and drops its line end, a CR LF as well as an LF.
bool ReadLine(std::FILE* f, char (&line)[kLineBufferSize]) {
    // fgets stores at most kLineBufferSize - 1 = 254 characters and a terminator; false at end of
    // stream or on an error.
    if (!std::fgets(line, kLineBufferSize, f)) return false;
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
    // Only one CR directly before the dropped LF goes, so "x\r\n" and "x\n" both read as "x".
    if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
    return true;
}

// Linear search with strcmp, so keys are case-sensitive; -1 tells callers the key belongs to no
// slot of this table.
int FindSlot(const SkinKey* table, int count, const char* key) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(table[i].key, key) == 0) return table[i].slot;
    return -1;
}

void PutColorByKey(Skin_t& skin, const char* key, const IColor& color) {
    const int slot = FindSlot(kSkinColorKeys, kSkinColorKeyCount, key);
    // An unknown key is ignored silently, as the file format requires.
    if (slot >= 0) skin.colors[slot] = color;
}

// A hexadecimal number as "%x" reads it (blanks, a sign and a 0x prefix
// allowed); false when there are no digits. Out-of-range values saturate.
bool ReadHex(const char* text, uint32_t* out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 16);
    // No digit consumed, as in "$" or "$zz": the line changes nothing.
    if (end == text) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

void ApplyKeyValue(Skin_t& skin, const char* key, const char* value) {
    uint32_t v = 0;
    // The first character alone chooses the kind of value; an empty value or one starting with a
    // letter, "-" or "." sets nothing.
    if (value[0] == '$') {
        // "$" form, red in the low byte: $563412 gives components 0x12, 0x34, 0x56.
        if (ReadHex(value + 1, &v)) PutColorByKey(skin, key, Opaque(v, v >> 8, v >> 16));
    } else if (value[0] == '0' && value[1] == 'x') {
        // The check is case-sensitive, so "0X123456" falls through to the digit branch and is read
        // as a flag.
        if (ReadHex(value, &v)) PutColorByKey(skin, key, Opaque(v >> 16, v >> 8, v));
    } else if (std::isdigit(static_cast<unsigned char>(value[0]))) {
        // A "." anywhere in the value makes it a radius, even after other text.
        if (std::strchr(value, '.')) {
            const int slot = FindSlot(kSkinRadiusKeys, kSkinRadiusKeyCount, key);
            const float r = std::strtof(value, nullptr);
            // A radius far beyond any box, or infinite, would only break the
            // corner arithmetic.
            if (slot >= 0 && !std::isnan(r)) skin.radii[slot] = std::fmin(std::fmax(r, 0.0f), kMaxSkinRadius);
        } else {
            const int slot = FindSlot(kSkinFlagKeys, kSkinFlagKeyCount, key);
            // Base 0 reads C notation: "010" is 8 and "0x1F" is 31.
            const long n = std::strtol(value, nullptr, 0);
            // The uint16_t cast keeps only the low 16 bits, so "70000" stores 4464.
            if (slot >= 0) skin.flags[slot] = static_cast<uint16_t>(static_cast<int>(n));
        }
    }
}

// One key line after its line end is gone: trailing blanks off, too-short
// lines and lines without a key skipped, the key without trailing blanks,
// the value without leading blanks.
void ApplyKeyLine(Skin_t& skin, char* line) {
    // Works in place: trailing blanks and the blanks before "=" are overwritten with terminators.
    size_t n = std::strlen(line);
    while (n > 0 && IsBlank(line[n - 1])) line[--n] = '\0';
    // The length is measured after trailing blanks are removed, so an empty line or "a=$1" is
    // skipped.
    if (n <= kShortestKeyLine) return;
    // Only the first "=" splits the line; any later one belongs to the value.
    char* eq = std::strchr(line, '=');
    if (!eq || eq == line) return;
    char* keyEnd = eq;
    while (keyEnd > line && IsBlank(keyEnd[-1])) --keyEnd;
    // A key made only of blanks is skipped. Leading blanks stay in the key, so an indented key
    // never matches a table entry.
    if (keyEnd == line) return;
    *keyEnd = '\0';
    const char* value = eq + 1;
    while (IsBlank(*value)) ++value;
    // Example: "box_FillColor = $102030" applies key "box_FillColor" with value "$102030".
    ApplyKeyValue(skin, line, value);
}

// The name of a section line: after the "[", up to the last "]" or the
// line end, at most 63 characters.
void SectionName(const char* line, char (&name)[kSkinNameSize]) {
    const char* start = line + 1;
    // The last "]" ends the name, so "[A]x]" gives "A]x". A line without "]" uses everything after
    // "[".
    const char* close = std::strrchr(start, ']');
    size_t len = close ? static_cast<size_t>(close - start) : std::strlen(start);
    // Cut to 63 characters so the terminator always fits in names[k].
    if (len > kSkinNameSize - 1) len = kSkinNameSize - 1;
    std::memcpy(name, start, len);
    name[len] = '\0';
}

}  // namespace

Skin_t::Skin_t() {
    // All slots start opaque black rather than unset, so nothing draws in zero colours before a
    // skin is chosen.
    for (IColor& c : colors) c = IColor(255, 0, 0, 0);
    // names is zero-filled by its member initializer before this body runs, so copying at most 63
    // bytes leaves a terminated name.
    std::strncpy(names[0], kDefaultSkinName, kSkinNameSize - 1);
}

// ---- The reader ----

void ScanSkinSections(Skin_t& skin, std::FILE* f, int fileIndex) {
    char line[kLineBufferSize];
    // skinCount starts at 1, so the first section found becomes skin 1; numbering carries on
    // across files.
    while (skin.skinCount < kMaxSkins && ReadLine(f, line)) {
        if (line[0] != '[') continue;
        // Taken after the header line has been read, so the position is the start of the following
        // line, where ReadSkinKeys begins.
        const long offset = std::ftell(f);
        // A position that is unknown or too large for int32_t ends the scan of this file; sections
        // recorded so far stay.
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
        // The next section header ends the skin. That line is consumed, which is harmless because
        // each load seeks afresh.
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
    // Each packed word is split high byte first: 0x123456 gives components 0x12, 0x34, 0x56.
    for (const DefaultColor& d : kDefaultColors) skin.colors[d.slot] = Opaque(d.rgb >> 16, d.rgb >> 8, d.rgb);
    std::memcpy(skin.flags, kDefaultFlags, sizeof skin.flags);
    std::memcpy(skin.radii, kDefaultRadii, sizeof skin.radii);
}

bool LoadSkinFromStream(Skin_t& skin, int k, std::FILE* f) {
    // Index 0 is the built-in skin and has no file position.
    if (k < 1 || k >= skin.skinCount || k >= kMaxSkins) return false;
    // The recorded position is exact on this platform: the first key may sit
    // directly under the section line.
    if (std::fseek(f, skin.fileOffset[k], SEEK_SET) != 0) return false;
    // Set only after the seek succeeds, so a failed seek leaves the record unchanged.
    skin.selected = k;
    for (IColor& c : skin.colors) c = IColor();
    // A loaded skin keeps flags at 0 unless its file names them.
    std::memset(skin.flags, 0, sizeof skin.flags);
    std::memcpy(skin.radii, kLoadedRadii, sizeof skin.radii);
    ReadSkinKeys(skin, f);
    FillUnsetSkinColors(skin);
    return true;
}

// ---- The process-wide record ----

Skin_t* GetSkin() { return gSkin; }

Skin_t* CreateSkin() {
    // Idempotent; a second call returns the same record.
    if (!gSkin) gSkin = new Skin_t;
    return gSkin;
}

void DestroySkin() {
    delete gSkin;
    gSkin = nullptr;
}

void ScanSkins() {
    Skin_t& s = Record();
    // Set even when the scan below does not run, so SkinsScanned reports that a scan was tried.
    s.scanned = true;
    // fileCount other than -1 means the files were listed already, so the scan runs once per
    // record. Without graphics nothing is listed and fileCount stays -1, so a later call can still
    // scan.
    if (s.fileCount != -1 || !s.graphics) return;
    s.graphics->PluginPath(&s.skinsPath);
    s.skinsPath += "skins/";
    s.fileCount = s.graphics->ListFiles((s.skinsPath + "*.ini").c_str(), s.fileNames, kMaxSkinFiles);
    for (int i = 0; i < s.fileCount && s.skinCount < kMaxSkins; ++i) {
        std::FILE* f = OpenSkinFile(i);
        // This also stops at the first index that OpenSkinFile rejects, such as one at or beyond
        // kMaxSkinFiles.
        if (!f) break;  // the skins found so far stay
        ScanSkinSections(s, f, i);
        std::fclose(f);
    }
}

void SelectSkin(int index) {
    const Skin_t& s = Record();
    // 0, negative and too-large indices all give the built-in skin.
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
    // LoadSkinFromStream runs only when the file opened; the file is closed whether or not the
    // load succeeded.
    const bool loaded = f && LoadSkinFromStream(s, k, f);
    if (f) std::fclose(f);
    if (!loaded) {
        s.selected = k;
        // selected stays k, so the chosen index still shows while built-in values are drawn.
        PutDefaultSkin(s);
    }
}

std::FILE* OpenSkinFile(int i) {
    const Skin_t& s = Record();
    // Guards both the listed count and the array size, since fileCount comes from the listing
    // call.
    if (i < 0 || i >= s.fileCount || i >= kMaxSkinFiles) return nullptr;
    // Binary, not text mode: a skin is found again by the position recorded
    // in the scan, and the Windows C library's text mode reports wrong
    // positions in a file whose lines end in LF alone. The reader drops a CR
    // before the LF itself, so both line ends read alike.
    return cindral::OpenFile((s.skinsPath + s.fileNames[i]).c_str(), "rb");
}

void SetSkinColorByKey(const char* key, const IColor* color) {
    // A null key or colour is ignored. This call creates the record when it is missing.
    if (key && color) PutColorByKey(Record(), key, *color);
}

void SetSkinGraphics(IGraphics* graphics) { Record().graphics = graphics; }

int GetSkinCount() { return Record().skinCount; }

bool SkinsScanned() { return Record().scanned; }

const char* GetSkinName(int k) {
    // Does not create the record. Before one exists only index 0 has a name, the built-in one.
    if (!gSkin) return k == 0 ? kDefaultSkinName : nullptr;
    return (k >= 0 && k < gSkin->skinCount) ? gSkin->names[k] : nullptr;
}
