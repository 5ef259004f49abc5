// The slots of the skin record by the name of the skin-file key that sets
// them: colour slot kColorBoxLineNrm is what "box_LineColorNrm" sets, flag
// kFlagNoOutline what "box_FlagNoOutline" sets, radius kRadiusBar what
// "bar_OutlineRoundR" sets. The names drop the key's "Color" (and the "gui_"
// of the window's own colours); where a slot has two keys the first one
// names it. Every control, panel and tool asks the skin by these names, and
// SkinsTest ties each name to the skin reader's key table, so a slot number
// is written here and nowhere else.
#pragma once

enum SkinColorSlot : int {
    kColorBoxLineNrm = 1,         // box_LineColorNrm
    kColorBoxLineSel = 2,         // box_LineColorSel
    kColorBoxFillNrm = 3,         // box_FillColorNrm
    kColorBoxFillSel = 4,         // box_FillColorSel
    kColorBoxFontDef = 5,         // box_FontColorDef
    kColorBoxFontNrm = 6,         // box_FontColorNrm
    kColorBoxFontSel = 7,         // box_FontColorSel
    kColorBoxLabelFontNrm = 8,    // box_LabelFontColorNrm
    kColorBoxLabelFontSel = 9,    // box_LabelFontColorSel
    kColorBoxSelFrame = 10,       // box_SelFrameColor
    kColorBoxArwLineNrm = 20,     // boxArw_LineColorNrm
    kColorBoxArwLineSel = 21,     // boxArw_LineColorSel
    kColorBoxArwFillNrm = 22,     // boxArw_FillColorNrm
    kColorBoxArwFillSel = 23,     // boxArw_FillColorSel
    kColorBoxArwMarkNrm = 24,     // boxArw_MarkColorNrm
    kColorBoxArwMarkSel = 25,     // boxArw_MarkColorSel
    kColorBoxMarkProg = 30,       // box_MarkColorProg
    kColorBoxMarkBank = 31,       // box_MarkColorBank
    kColorBarFill = 40,           // bar_FillColor
    kColorBarOutline = 41,        // bar_OutlineColor
    kColorBarLabelFontNrm = 42,   // bar_LabelFontColorNrm
    kColorBarLabelFontSel = 43,   // bar_LabelFontColorSel
    kColorEditBoxFont = 50,       // editBox_FontColor
    kColorEditBoxUnderline = 51,  // editBox_UnderlineColor
    kColorBtnFillNrm = 60,        // btn_FillColorNrm
    kColorBtnFillSel = 61,        // btn_FillColorSel
    kColorBtnLineNrm = 62,        // btn_LineColorNrm
    kColorBtnLineSel = 63,        // btn_LineColorSel
    kColorBtnFontNrm = 64,        // btn_FontColorNrm
    kColorBtnFontSel = 65,        // btn_FontColorSel
    kColorLedBack = 70,           // led_BackColor
    kColorLedOnOuter = 71,        // led_OnColorOuter
    kColorLedOnInner = 72,        // led_OnColorInner
    kColorLedOffOuter = 73,       // led_OffColorOuter
    kColorLedOffInner = 74,       // led_OffColorInner
    kColorScrBack = 80,           // scr_BackColor
    kColorScrGridBack = 81,       // scr_GridBackColor
    kColorScrLineBright = 82,     // scr_LineColorBright
    kColorScrLineDark = 83,       // scr_LineColorDark
    kColorScrLabelBright = 84,    // scr_LabelColorBright
    kColorScrLabelDark = 85,      // scr_LabelColorDark
    kColorScrBrickOn = 86,        // scr_BrickColorOn
    kColorScrBrickOff = 87,       // scr_BrickColorOff
    kColorBack = 100,             // gui_BackColor
    kColorOutline = 101,          // gui_OutlineColor
    kColorBlockLabel = 102,       // gui_BlockLabelColor
    kColorTopPanel = 103,         // gui_TopPanelColor
    kColorLeftPanel = 104,        // gui_LeftPanelColor
    kColorMainPanel = 105,        // gui_MainPanelColor
    kColorChainsPanel = 106,      // gui_ChainsPanelColor
    kColorInfoPanel = 107,        // gui_InfoPanelColor
    kColorInfoPanelFont = 108,    // gui_InfoPanelFontColor
    kColorAuthorPanel = 109,      // gui_AuthorPanelColor
    kColorMChainPanel = 110,      // gui_MChainPanelColor
};

// Style flags, slots 1..4 of the record's flags; 0 has no key.
enum SkinFlagSlot : int {
    kFlagHidePBMarks = 1,    // gui_FlagHidePBMarks
    kFlagNoOutline = 2,      // box_FlagNoOutline
    kFlagNewStyle = 3,       // box_FlagNewStyle
    kFlagSelFrameStyle = 4,  // box_SelFrameStyle
};

// Corner radii, slots 1..6 of the record's radii; 0 has no key.
enum SkinRadiusSlot : int {
    kRadiusBox = 1,      // box_OutlineRoundR
    kRadiusBoxStp = 2,   // boxStp_OutlineRoundR
    kRadiusChkBox = 3,   // chkBox_RoundR
    kRadiusOutline = 4,  // gui_OutlineRoundR
    kRadiusBtn = 5,      // btn_OutlineRoundR
    kRadiusBar = 6,      // bar_OutlineRoundR
};
