/*
 * Builds the probe skin: a fixed table pairs each keyed colour slot with one key, ProbeColor gives
 * each slot a colour whose blue byte is the slot number, SkinFileColor writes a colour in the skin
 * file's $BBGGRR form, and ProbeSkinText joins them into one section.
 */
#include "tools/ProbeSkin.h"

#include <cstdio>

namespace gfxkit {

const std::vector<ProbeSlot>& ProbeSlots() {
    // Built once on the first call and shared after; slot numbers run from 1 to 110 with gaps, so
    // the blue byte alone tells any two apart.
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

std::string SkinFileColor(const IColor& c) {
    char buf[16];
    // Blue first, red last: slot 1, with red 97, green 121 and blue 1, becomes "$017961".
    std::snprintf(buf, sizeof buf, "$%02X%02X%02X", c.B, c.G, c.R);
    return buf;
}

std::string ProbeSkinText(const std::string& name) {
    std::string text = "[" + name + "]\n";
    // One "key=$BBGGRR" line per slot in table order under the "[name]" heading, each ending in
    // LF: the first after the heading is "box_LineColorNrm=$017961".
    for (const ProbeSlot& p : ProbeSlots()) text += std::string(p.key) + "=" + SkinFileColor(ProbeColor(p.slot)) + "\n";
    return text;
}

}  // namespace gfxkit
