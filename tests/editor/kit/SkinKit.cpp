#include "tests/editor/kit/SkinKit.h"

#include "tests/editor/kit/GfxKit.h"

#include "TestSystem.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace gfxkit {

namespace fs = std::filesystem;

ModuleFolder::ModuleFolder() {
    const std::string folder =
        cindral::test::sys::MakeTempFolder((fs::temp_directory_path() / "cindral-module-XXXXXX").string());
    if (folder.empty()) return;
    mPath = folder + "/";
    std::error_code ec;
    fs::create_directories(mPath + "skins", ec);
    fs::create_directories(mPath + "Presets", ec);
    // A copy where a link needs rights a test does not have (Windows).
    fs::create_directory_symlink(ExecutableFolder() + "fonts", mPath + "fonts", ec);
    if (ec) fs::copy(ExecutableFolder() + "fonts", mPath + "fonts", fs::copy_options::recursive, ec);
}

ModuleFolder::~ModuleFolder() {
    if (mPath.empty()) return;
    std::error_code ec;
    fs::remove_all(mPath, ec);
}

std::string ModuleFolder::WriteSkin(const std::string& name, const std::string& text) const {
    const std::string path = SkinsFolder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return path;
}

bool ModuleFolder::RemoveSkin(const std::string& name) const {
    std::error_code ec;
    return fs::remove(SkinsFolder() + name, ec);
}

const std::vector<ProbeSlot>& ProbeSlots() {
    static const std::vector<ProbeSlot> slots = {
        {1, "box_LineColorNrm"},         {2, "box_LineColorSel"},       {3, "box_FillColorNrm"},
        {4, "box_FillColorSel"},         {5, "box_FontColorDef"},       {6, "box_FontColorNrm"},
        {7, "box_FontColorSel"},         {8, "box_LabelFontColorNrm"},  {9, "box_LabelFontColorSel"},
        {10, "box_SelFrameColor"},       {20, "boxArw_LineColorNrm"},   {21, "boxArw_LineColorSel"},
        {22, "boxArw_FillColorNrm"},     {23, "boxArw_FillColorSel"},   {24, "boxArw_MarkColorNrm"},
        {25, "boxArw_MarkColorSel"},     {30, "box_MarkColorProg"},     {31, "box_MarkColorBank"},
        {40, "bar_FillColor"},           {41, "bar_OutlineColor"},      {42, "bar_LabelFontColorNrm"},
        {43, "bar_LabelFontColorSel"},   {50, "editBox_FontColor"},     {51, "editBox_UnderlineColor"},
        {60, "btn_FillColorNrm"},        {61, "btn_FillColorSel"},      {62, "btn_LineColorNrm"},
        {63, "btn_LineColorSel"},        {64, "btn_FontColorNrm"},      {65, "btn_FontColorSel"},
        {70, "led_BackColor"},           {71, "led_OnColorOuter"},      {72, "led_OnColorInner"},
        {73, "led_OffColorOuter"},       {74, "led_OffColorInner"},     {80, "scr_BackColor"},
        {81, "scr_GridBackColor"},       {82, "scr_LineColorBright"},   {83, "scr_LineColorDark"},
        {84, "scr_LabelColorBright"},    {85, "scr_LabelColorDark"},    {86, "scr_BrickColorOn"},
        {87, "scr_BrickColorOff"},       {100, "gui_BackColor"},        {101, "gui_OutlineColor"},
        {102, "gui_BlockLabelColor"},    {103, "gui_TopPanelColor"},    {104, "gui_LeftPanelColor"},
        {105, "gui_MainPanelColor"},     {106, "gui_ChainsPanelColor"}, {107, "gui_InfoPanelColor"},
        {108, "gui_InfoPanelFontColor"}, {109, "gui_AuthorPanelColor"}, {110, "gui_MChainPanelColor"},
    };
    return slots;
}

// Red and green spread the slots over the colour wheel so that a picture
// drawn in probe colours stays readable; blue names the slot.
IColor ProbeColor(int slot) { return IColor(255, (slot * 37 + 60) & 0xFF, (slot * 91 + 30) & 0xFF, slot & 0xFF); }

int ProbeSlotOf(const IColor& color) {
    for (const ProbeSlot& p : ProbeSlots())
        if (ProbeColor(p.slot) == color) return p.slot;
    return -1;
}

int ProbeSlotAt(const LICE_SysBitmap& b, int x, int y) { return ProbeSlotOf(IColor::FromPixel(Probe(b, x, y))); }

void PaintProbeColors(Skin_t& skin) {
    for (int slot = 0; slot < kSkinColorSlots; ++slot) skin.colors[slot] = ProbeColor(slot);
}

namespace {

std::string DollarValue(const IColor& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%02X%02X%02X", c.B, c.G, c.R);
    return buf;
}

}  // namespace

std::string ProbeSkinText(const std::string& name) {
    std::string text = "[" + name + "]\n";
    for (const ProbeSlot& p : ProbeSlots()) text += std::string(p.key) + "=" + DollarValue(ProbeColor(p.slot)) + "\n";
    return text;
}

const std::vector<SparseKey>& SparseSkinKeys() {
    static const std::vector<SparseKey> keys = {
        {"box_LineColor", 1, IColor(255, 0xC0, 0x10, 0x10)},
        {"box_FontColorNrm", 6, IColor(255, 0x10, 0xC0, 0x10)},
        {"box_LabelFontColorNrm", 8, IColor(255, 0x10, 0x10, 0xC0)},
        {"btn_FontColor", 64, IColor(255, 0xC0, 0xC0, 0x10)},
        {"gui_BackColor", 100, IColor(255, 0x20, 0x20, 0x20)},
        {"gui_OutlineColor", 101, IColor(255, 0xC0, 0x10, 0xC0)},
        {"gui_LeftPanelColor", 104, IColor(255, 0x10, 0xC0, 0xC0)},
    };
    return keys;
}

std::string SparseSkinText(const std::string& name) {
    std::string text = "[" + name + "]\n";
    for (const SparseKey& k : SparseSkinKeys()) text += std::string(k.key) + " = " + DollarValue(k.color) + "\n";
    return text;
}

std::string WithCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace gfxkit
