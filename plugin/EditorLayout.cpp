// The layout pass: every control the builder made gets its rectangle from
// design-pixel constants of the 964 x 591 window times the current GUI scale
// factor, each product truncated on its own, so the editor scales without a
// second set of positions. The lane layouts arrange the mode-dependent part
// of the left panel's ARP / MAIN page and rename and re-equip the six lane
// bars for the operation mode. The pass only places and marks; its callers
// redraw.
#include "plugin/Cindral.h"

#include "editor/EditorBuild.h"
#include "editor/GUIScale.h"
#include "editor/ICindButton.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindLEDBar.h"
#include "editor/ICindLabel.h"
#include "editor/ICindPanel.h"
#include "engine/ParamIndex.h"

namespace cindral {

namespace {

// A design length at factor x, truncated toward zero.
int Px(float x, int design) { return static_cast<int>(static_cast<float>(design) * x); }

// Where a control sits on the left panel's grid.
enum Span { kTitle, kNarrow, kWide, kFull, kLatch, kNotesOff, kNoteText, kNoteRow, kNoteMark, kNoteArrow };
struct Cell {
    int slot;
    int column;  // 1..4
    Span span;
};
constexpr int kRowCells = 5;
// One grid row; a slot of -1 ends it. A row whose first slot is a block
// title starts a group.
struct GridRow {
    Cell cells[kRowCells];
};
constexpr Cell kEnd = {-1, 0, kNarrow};
constexpr Cell Title(int slot) { return {slot, 1, kTitle}; }

// The ARP / MAIN page of each operation mode and the SETTINGS page: groups
// of rows, each group led by its title row. The CHAINS group takes two rows
// where the page has room, so its captions do not run into each other (the
// bank-message box is wide for its caption's sake). The drum page has room
// for one: its "restart chain on switch" check box sits beside "restart on"
// instead, where its text stays inside the panel (text running out of the
// panel would be cut by the neighbour's redraws).
const GridRow kMode1Rows[] = {
    {{Title(6), kEnd}},
    {{{7, 1, kNarrow}, {8, 2, kNarrow}, {11, 3, kWide}, kEnd}},
    {{{12, 1, kWide}, {9, 3, kNarrow}, {10, 4, kNarrow}, kEnd}},
    {{{13, 1, kWide}, {14, 3, kWide}, kEnd}},
    {{{15, 1, kNarrow}, {17, 2, kNarrow}, {16, 3, kLatch}, {23, 4, kNotesOff}, kEnd}},
    {{Title(24), kEnd}},
    {{{25, 1, kNarrow}, {26, 2, kNarrow}, {63, 3, kWide}, kEnd}},
    {{{27, 1, kNarrow}, {28, 2, kNarrow}, {62, 3, kWide}, kEnd}},
    {{{30, 1, kNarrow}, {31, 2, kNarrow}, {64, 3, kWide}, kEnd}},
    {{{29, 1, kWide}, kEnd}},
    {{Title(61), kEnd}},
    {{{66, 1, kNarrow}, {65, 2, kNarrow}, {67, 3, kNarrow}, {68, 4, kNarrow}, kEnd}},
    {{{69, 1, kNarrow}, {70, 2, kNarrow}, {71, 3, kNarrow}, kEnd}},
    {{Title(72), kEnd}},
    {{{73, 1, kWide}, {74, 3, kWide}, kEnd}},
    {{{75, 1, kWide}, {76, 3, kWide}, kEnd}},
};

const GridRow kMode2Rows[] = {
    {{Title(6), kEnd}},
    {{{7, 1, kNarrow}, {8, 2, kNarrow}, kEnd}},
    {{{15, 1, kNarrow}, {17, 2, kNarrow}, {16, 3, kLatch}, {23, 4, kNotesOff}, kEnd}},
    {{{18, 1, kNarrow}, {19, 2, kNarrow}, {20, 3, kNarrow}, {21, 4, kNarrow}, kEnd}},
    {{{22, 1, kNarrow}, kEnd}},
    {{Title(24), kEnd}},
    {{{25, 1, kNarrow}, {26, 2, kNarrow}, {63, 3, kWide}, kEnd}},
    {{{27, 1, kNarrow}, {28, 2, kNarrow}, {62, 3, kWide}, kEnd}},
    {{{30, 1, kNarrow}, {31, 2, kNarrow}, {64, 3, kWide}, kEnd}},
    {{Title(61), kEnd}},
    {{{66, 1, kNarrow}, {65, 2, kNarrow}, {67, 3, kNarrow}, {68, 4, kNarrow}, kEnd}},
    {{{69, 1, kNarrow}, {70, 2, kNarrow}, {71, 3, kNarrow}, kEnd}},
    {{Title(72), kEnd}},
    {{{73, 1, kWide}, {74, 3, kWide}, kEnd}},
    {{{75, 1, kWide}, {76, 3, kWide}, kEnd}},
};

const GridRow kMode3Rows[] = {
    {{Title(6), kEnd}},
    {{{7, 1, kNarrow}, {8, 2, kNarrow}, {12, 3, kWide}, kEnd}},
    {{{13, 1, kWide}, kEnd}},
    {{{15, 1, kNarrow}, {17, 2, kNarrow}, {16, 3, kLatch}, {23, 4, kNotesOff}, kEnd}},
    {{Title(24), kEnd}},
    {{{25, 1, kNarrow}, {26, 2, kNarrow}, {27, 3, kNarrow}, {28, 4, kNarrow}, kEnd}},
    {{{30, 1, kWide}, {76, 3, kWide}, kEnd}},
    {{Title(32), kEnd}},
    {{{36, 1, kWide}, {43, 3, kNarrow}, {44, 4, kNarrow}, kEnd}},
    {{{45, 1, kWide}, {39, 3, kNarrow}, {40, 4, kNarrow}, kEnd}},
    {{{37, 1, kNarrow}, {38, 2, kNarrow}, {41, 3, kNarrow}, {42, 4, kNarrow}, kEnd}},
    {{{33, 1, kNoteText}, {46, 4, kNoteArrow}, {34, 1, kNoteRow}, {35, 4, kNoteMark}, kEnd}},
    {{Title(61), kEnd}},
    {{{66, 1, kNarrow}, {65, 2, kNarrow}, {67, 3, kNarrow}, {68, 4, kNarrow}, kEnd}},
    {{Title(72), kEnd}},
    {{{73, 1, kNarrow}, {74, 2, kNarrow}, {75, 3, kWide}, kEnd}},
};

const GridRow kMode4Rows[] = {
    {{Title(6), kEnd}},
    {{{7, 1, kNarrow}, {8, 2, kNarrow}, {9, 3, kNarrow}, {10, 4, kNarrow}, kEnd}},
    {{{15, 1, kNarrow}, {17, 2, kNarrow}, {16, 3, kLatch}, {23, 4, kNotesOff}, kEnd}},
    {{Title(24), kEnd}},
    {{{25, 1, kNarrow}, {26, 2, kNarrow}, {28, 3, kNarrow}, {30, 4, kNarrow}, kEnd}},
    {{Title(47), kEnd}},
    {{{48, 1, kWide}, {49, 3, kNarrow}, {50, 4, kNarrow}, kEnd}},
    {{{51, 1, kWide}, {52, 3, kNarrow}, {53, 4, kNarrow}, kEnd}},
    {{{54, 1, kNarrow}, {55, 2, kNarrow}, {56, 3, kNarrow}, {57, 4, kNarrow}, kEnd}},
    {{{58, 1, kNarrow}, {59, 2, kNarrow}, {60, 3, kNarrow}, kEnd}},
    {{Title(61), kEnd}},
    {{{66, 1, kNarrow}, {65, 2, kNarrow}, {69, 3, kNarrow}, {71, 4, kNarrow}, kEnd}},
    {{Title(72), kEnd}},
    {{{73, 1, kWide}, {74, 3, kWide}, kEnd}},
    {{{75, 1, kWide}, {76, 3, kWide}, kEnd}},
};

const GridRow kSettingsRows[] = {
    {{Title(77), kEnd}},
    {{{81, 1, kWide}, {82, 3, kWide}, kEnd}},
    {{{83, 1, kWide}, kEnd}},
    {{Title(78), kEnd}},
    {{{85, 1, kWide}, {86, 3, kWide}, kEnd}},
    {{{87, 1, kWide}, {88, 3, kWide}, kEnd}},
    {{{89, 1, kWide}, {90, 3, kWide}, kEnd}},
    {{{91, 1, kWide}, kEnd}},
    {{Title(79), kEnd}},
    {{{92, 1, kWide}, {93, 3, kWide}, kEnd}},
    {{Title(80), kEnd}},
    {{{94, 1, kFull}, kEnd}},
    {{{95, 1, kWide}, {96, 3, kWide}, kEnd}},
    {{{84, 1, kWide}, kEnd}},
};

// Whether the row is a group's title row.
bool IsTitleRow(const GridRow& row) { return row.cells[0].span == kTitle; }

// A page's grid rows and their count.
struct GridPage {
    const GridRow* rows;
    int count;
};
template <int N>
constexpr GridPage Page(const GridRow (&rows)[N]) {
    return {rows, N};
}
// The ARP / MAIN page of operation modes 1 to 4.
constexpr GridPage kModePages[4] = {Page(kMode1Rows), Page(kMode2Rows), Page(kMode3Rows), Page(kMode4Rows)};

}  // namespace

// ---- The pass --------------------------------------------------------------------

void Cindral::LayoutControls() {
    AssertEditorThread();
    if (mEditorWindow == nullptr && GetGUI() == nullptr) return;
    // The pass places the editor the open hook built; controls a tool or
    // test attached itself are placed by the window's own pass.
    if (mOwnedEditorWindow == nullptr || mBGPanel == nullptr) {
        if (mEditorWindow != nullptr) mEditorWindow->RunLayoutPass();
        return;
    }
    IGraphics* g = GetGUI();
    const GUIScale_t* scale = GetGUIScale();
    if (g == nullptr || scale == nullptr) return;
    const GUIScale_t& s = *scale;
    const float x = s.factor;
    const int b = static_cast<int>(x);
    const int lw = s.lineWidth;
    const int W = s.windowWidth;

    Place(static_cast<IControl*>(mBGPanel), 0, 0, g->mWidth, g->mHeight);

    // The seven panels.
    const int header = Px(x, 50);
    const int leftW = Px(x, 350);
    const int T0 = 2 * b + header;
    const int laneL = 2 * b + leftW;
    const int laneW = W - 3 * b - leftW;
    const int laneH = Px(x, 405);
    const int chainT = T0 + laneH + b;
    const int chainH = Px(x, 76);
    const int infoT = chainT + chainH + b;
    const int leftH = Px(x, 573) - header;
    const int corner = Px(x, 14);
    const int creditsT = 3 * b + Px(x, 573);
    const int creditsW = W - 3 * b - corner;
    struct PanelPlace {
        int left, top, width, height;
    } const panels[kPanelCount] = {
        {b, b, W - 2 * b, header},
        {b, T0, leftW, leftH},
        {laneL, T0, laneW, laneH},
        {laneL, chainT, laneW, chainH},
        {laneL, infoT, laneW, T0 + leftH - infoT},
        {b, creditsT, creditsW, corner},
        {W - b - corner, creditsT, corner, corner},
    };
    for (int i = 0; i < kPanelCount; ++i)
        Place(static_cast<IControl*>(mPanels[i]), panels[i].left, panels[i].top, panels[i].width, panels[i].height);

    // The metrics the lane layouts and the editor refresh read.
    LayoutMetrics& m = mLayout;
    m.gap7 = Px(x, 7);
    m.gap8 = Px(x, 8);
    m.gap9 = Px(x, 9);
    m.gap5 = Px(x, 5);
    m.gap11 = Px(x, 11);
    m.gap4 = Px(x, 4);
    m.narrow = Px(x, 76);
    m.wide = 2 * m.narrow + m.gap9 - 1;
    m.rowHeight = Px(x, 28);
    m.boxHeight = s.boxHeight;
    m.column[0] = b + m.gap9 + lw;
    m.column[1] = m.column[0] + m.narrow + m.gap9 - 1;
    m.column[2] = leftW + m.column[1] - 2 * lw - 4 * m.gap9 - 3 * m.narrow + 2;
    m.column[3] = m.column[2] + m.narrow + m.gap9 - 1;
    m.fullRowWidth = leftW - 2 * m.gap9 - 2 * lw;
    m.selectorTop = T0 + m.gap8 + 1;
    m.firstRowTop = m.selectorTop + s.boxOuterHeight + m.gap7 - 2;
    m.chainLeft = laneL;
    m.chainRight = laneL + laneW - 1;
    m.chainRow1Top = chainT + Px(x, 6);
    m.chainRow2Top = m.chainRow1Top + m.rowHeight + m.gap4;
    m.slotRowLeft = laneL + Px(x, 221);
    m.slotRowWidth = 8 * Px(x, 29) - s.smallStep;
    m.headerLabelHeight = s.captionHeight + s.captionTop + 1;
    m.headerLabelTop = m.chainRow2Top + Px(x, 5);
    m.headerLabelBelowTop = m.chainRow2Top + Px(x, 17);
    m.headerLabelSingleTop = m.chainRow2Top + Px(x, 12);
    m.sendLeft = m.slotRowLeft + m.slotRowWidth + m.gap9;
    m.sendWidth = m.chainRight - s.lineWidth - m.gap9 - m.sendLeft + 1;
    m.cond2Left = laneL + Px(x, 416);
    m.condGap = 4;
    m.inputWidth = m.narrow + Px(x, 44);
    m.operatorWidth = m.narrow - Px(x, 15);
    m.condSpan = m.inputWidth + m.operatorWidth + m.condGap;
    m.narrow3 = (m.condSpan - 8) / 3;
    m.middle3 = m.condSpan - 8 - 2 * m.narrow3;
    m.wide2 = (m.condSpan - 4) / 2;
    m.other2 = m.condSpan - 4 - m.wide2;

    // The header: state and operation mode over the left panel's grid
    // columns 1 and 3, clear of the centred logo, the program buttons,
    // counter and name at the right edge; the block selector over the left panel.
    const int headerRowTop = b + (header - m.rowHeight) / 2;
    Place(mStateBox, m.column[0], headerRowTop, m.wide, m.rowHeight);
    Place(mModeBox, m.column[2], headerRowTop, m.wide, m.rowHeight);
    const int buttonW = Px(x, 22);
    const int counterW = Px(x, 56);
    const int buttonTop = b + (header - s.boxHeight) / 2;
    int px = W - (Px(x, 220) + m.gap9 + lw + b);
    Place(mControls[0], px, buttonTop, buttonW, s.boxHeight);
    px += buttonW + m.gap4;
    Place(mControls[kSlotCounter], px, buttonTop, counterW, s.boxHeight);
    px += counterW + m.gap4;
    Place(mControls[2], px, buttonTop, buttonW, s.boxHeight);
    px += buttonW + m.gap4;
    Place(mControls[1], px, buttonTop, buttonW, s.boxHeight);
    px += buttonW + m.gap9;
    Place(mControls[kSlotNameEdit], px, buttonTop, W - b - lw - m.gap9 - px, s.boxHeight);
    const int selectorW = Px(x, 184);
    Place(mControls[kSlotBlockSelector], b + (leftW - selectorW) / 2, m.selectorTop, selectorW, s.boxOuterHeight);

    // The lanes of the current mode, then the SETTINGS page.
    LayoutLanes(GetParamForHost(kParamOperationMode));
    const GridPage settings = Page(kSettingsRows);
    PlaceGrid(settings.rows, settings.count);

    LayoutLaneArea(laneL, T0, laneW, laneH);
    LayoutChainPanel();
    LayoutInfoPanel(laneL, infoT, laneW, T0 + leftH - infoT,
                    IRECT(b, creditsT, b + creditsW - 1, creditsT + corner - 1));
}

void Cindral::PlaceGrid(const void* rowTable, int rowCount) {
    const GridRow* rows = static_cast<const GridRow*>(rowTable);
    const LayoutMetrics& m = mLayout;
    const GUIScale_t* s = GetGUIScale();
    if (s == nullptr) return;
    const float x = s->factor;
    const int afterTitle = m.gap11 + m.gap8;
    const int rowStep = m.rowHeight + m.gap4;
    int titleTop = m.firstRowTop;
    int rowTop = 0;
    bool firstRow = true;
    bool anyRow = false;
    for (int r = 0; r < rowCount; ++r) {
        const GridRow& row = rows[r];
        if (IsTitleRow(row)) {
            if (anyRow) titleTop = rowTop + rowStep + m.gap7;
            Place(mControls[row.cells[0].slot], m.column[0], titleTop, m.fullRowWidth, m.gap11);
            firstRow = true;
            continue;
        }
        rowTop = firstRow ? titleTop + afterTitle : rowTop + rowStep;
        firstRow = false;
        anyRow = true;
        for (const Cell& c : row.cells) {
            if (c.slot < 0) break;
            const int left = m.column[c.column - 1];
            IControl* ctl = mControls[c.slot];
            const int rightEnd = m.column[3] + m.narrow;  // one past column 4
            switch (c.span) {
                case kTitle: break;
                case kNarrow: Place(ctl, left, rowTop, m.narrow, m.rowHeight); break;
                case kWide: Place(ctl, left, rowTop, m.wide, m.rowHeight); break;
                case kFull: Place(ctl, left, rowTop, rightEnd - left, m.rowHeight); break;
                case kLatch: Place(ctl, left, rowTop, m.narrow + Px(x, 14), m.rowHeight); break;
                case kNotesOff: {
                    const int inset = Px(x, 14);
                    Place(ctl, left + inset, rowTop + m.rowHeight - m.boxHeight, m.narrow - inset, m.boxHeight);
                    break;
                }
                case kNoteText: Place(ctl, left, rowTop, m.wide, m.rowHeight - m.boxHeight); break;
                case kNoteArrow: {
                    const int side = m.rowHeight - m.boxHeight - 2;
                    Place(ctl, left + (m.narrow - side) / 2, rowTop, side, side);
                    break;
                }
                case kNoteRow: {
                    // The five note boxes share the row evenly.
                    const int width = rightEnd - left - m.boxHeight - m.gap4;
                    if (auto* row = dynamic_cast<ICindDragBoxLine*>(ctl); row != nullptr && row->mCount > 0) {
                        row->mGap = s->smallStep;
                        row->mPitch = (width + row->mGap) / row->mCount;
                    }
                    Place(ctl, left, rowTop + m.rowHeight - m.boxHeight, width, m.boxHeight);
                    break;
                }
                case kNoteMark:
                    Place(ctl, rightEnd - m.boxHeight, rowTop + m.rowHeight - m.boxHeight, m.boxHeight, m.boxHeight);
                    break;
            }
        }
    }
}

// ---- The lane area -------------------------------------------------------------------

void Cindral::LayoutLaneArea(int laneL, int T0, int laneW, int laneH) {
    const GUIScale_t* scale = GetGUIScale();
    if (scale == nullptr) return;
    const GUIScale_t& s = *scale;
    const float x = s.factor;
    const int lw = s.lineWidth;
    const LayoutMetrics& m = mLayout;
    const int L = laneL + lw + m.gap9;
    const int R = laneL + laneW - 1 - lw - m.gap9;
    const int barH = s.boxOuterHeight;
    auto bar = [&](int lane) { return mControls[kSlotFirstLaneBar + lane]; };

    // Top: lanes 5 and 4; bottom: lanes 0 and 1, then 2 and 3 above them.
    const int top5 = T0 + m.gap8 + 1;
    const int top4 = top5 + barH - lw;
    const int bottom0 = T0 + laneH - m.gap8 - 2;
    const int top0 = bottom0 - barH + 1;
    const int top1 = top0 - barH + lw;
    const int top2 = top1 - m.gap8 - barH;
    const int top3 = top2 - barH + lw;
    Place(bar(5), L, top5, R - L + 1, barH);
    Place(bar(4), L, top4, R - L + 1, barH);
    Place(bar(3), L, top3, R - L + 1, barH);
    Place(bar(2), L, top2, R - L + 1, barH);
    Place(bar(1), L, top1, R - L + 1, barH);
    Place(bar(0), L, top0, R - L + 1, barH);

    const int matrixL = laneL + lw + Px(x, 85);
    const int matrixT = top4 + barH - 1 + m.gap8 + 1;
    const int matrixB = top3 - 2 * m.gap8 - Px(x, 17) - 1;
    Place(mControls[kSlotMatrix], matrixL, matrixT, R - matrixL + 1, matrixB - matrixT + 1);
    const int ledH = Px(x, 17);
    const int ledB = top3 - m.gap8 - 1;
    if (auto* leds = dynamic_cast<ICindLEDBar*>(mControls[kSlotStepLEDs])) {
        leds->mOffset = Px(x, 47);
        leds->mPitch = Px(x, 29);
        leds->mLEDSize = ledH - 4 * lw;
    }
    Place(mControls[kSlotStepLEDs], matrixL, ledB - ledH + 1, R - matrixL + 1, ledH);

    // The strip left of the matrix editor: "MENU", "main", the pattern page,
    // its LED bars and labels, the scroll and lock boxes and the shift row.
    const int stripL = laneL + m.gap9 + lw;
    const int stripW = matrixL - m.gap5 - stripL;
    int y = matrixT;
    Place(static_cast<IControl*>(mMenuButton), stripL, y, stripW, s.boxHeight);
    y += s.boxHeight + m.gap4;
    Place(static_cast<IControl*>(mMainLabel), stripL, y, stripW, s.captionHeight + s.captionTop + 1);
    y += s.captionHeight + s.captionTop + 1 + m.gap4;
    Place(static_cast<IControl*>(mPageBox), stripL, y, stripW, m.rowHeight);
    y += m.rowHeight + m.gap4;
    const int ledPitch = Px(x, 17);
    const int pageLedSize = Px(x, 12);
    for (int slot : {kSlotEditPageLEDs, kSlotPlayPageLEDs}) {
        if (auto* leds = dynamic_cast<ICindLEDBar*>(mControls[slot])) {
            leds->mOffset = 0;
            leds->mPitch = ledPitch;
            leds->mLEDSize = pageLedSize;
        }
    }
    Place(mControls[kSlotEditPageLEDs], stripL, y, stripW, pageLedSize);
    y += pageLedSize + m.gap4;
    for (int i = 0; i < kPageLabelCount; ++i)
        Place(static_cast<IControl*>(mPageLabels[i]), stripL + i * ledPitch, y, pageLedSize,
              s.captionHeight + s.captionTop + 1);
    y += s.captionHeight + s.captionTop + 1 + m.gap4;
    Place(mControls[kSlotPlayPageLEDs], stripL, y, stripW, pageLedSize);
    y += pageLedSize + m.gap8;
    Place(static_cast<IControl*>(mAutoScrollBox), stripL, y, stripW, s.boxHeight);
    y += s.boxHeight + m.gap4;
    Place(static_cast<IControl*>(mPageLockBox), stripL, y, stripW, s.boxHeight);
    y += s.boxHeight + m.gap8;
    Place(static_cast<IControl*>(mShiftLabel), stripL, y, stripW, s.captionHeight + s.captionTop + 1);
    y += s.captionHeight + s.captionTop + 1 + m.gap4;
    const int shiftW = (stripW - m.gap4) / 2;
    Place(static_cast<IControl*>(mShiftLeftButton), stripL, y, shiftW, s.boxHeight);
    Place(static_cast<IControl*>(mShiftRightButton), stripL + shiftW + m.gap4, y, stripW - shiftW - m.gap4,
          s.boxHeight);
}

// ---- The chain and info panels ----------------------------------------------------------

void Cindral::LayoutChainPanel() {
    const GUIScale_t* scale = GetGUIScale();
    if (scale == nullptr) return;
    const GUIScale_t& s = *scale;
    const float x = s.factor;
    const LayoutMetrics& m = mLayout;
    const int left = m.chainLeft + s.lineWidth + m.gap9;
    const int r1 = m.chainRow1Top, r2 = m.chainRow2Top, h = m.rowHeight;

    // Chain and variation selection on the left, always shown.
    Place(mChainControls[kChainCurrent], left, r1, Px(x, 100) - m.gap9, h);
    // "current chain" is wider than its box: the next-chain box keeps clear of it.
    Place(mChainControls[kChainNext], left + Px(x, 100), r1, m.narrow, h);
    Place(mChainControls[kChainVariation], left, r2, m.narrow, h);
    const int arrow = Px(x, 9);
    const int arrowL = m.slotRowLeft - m.gap9 - arrow;
    // The arrows alternate between the rows, the first on row 1.
    for (int i = kChainFirstArrow; i < kChainFirstCircle; ++i)
        Place(mChainControls[i], arrowL,
              ((i - kChainFirstArrow) % 2 == 0 ? r1 : r2) + h - m.boxHeight + (m.boxHeight - arrow) / 2, arrow, arrow);
    // The variation selector (three circles under their labels) and the
    // condition-direction button after it.
    const int circle = m.boxHeight;
    const int circlesL = left + m.narrow + m.gap9;
    for (int v = 0; v < 3; ++v) {
        const int cx = circlesL + v * (circle + m.gap5);
        Place(mChainControls[kChainFirstCircle + v], cx, r2 + h - circle, circle, circle);
        Place(mChainControls[kChainFirstVarLabel + v], cx, r2, circle, h - circle);
    }
    const int condL = circlesL + 3 * (circle + m.gap5);
    Place(mChainControls[kChainCondButton], condL, r2 + h - m.boxHeight, arrowL - m.gap4 - condL, m.boxHeight);

    // The program-sequence view: the slot row on row 1 with its header
    // labels below; the chain's name and its messages on the right.
    if (auto* row = dynamic_cast<ICindDragBoxLine*>(mChainControls[kChainProgramRow])) {
        row->mPitch = Px(x, 29);
        row->mGap = s.smallStep;
    }
    Place(mChainControls[kChainProgramRow], m.slotRowLeft, r1 + h - m.boxHeight, m.slotRowWidth, m.boxHeight);
    // The header and the condition texts move between their lines with
    // what plays; the refresh places them again.
    PlaceChainHeaderTexts(1);
    const int sendL = m.sendLeft;
    const int sendR = m.sendLeft + m.sendWidth - 1;
    // The volume box is as wide as its caption; bank and patch share the rest.
    const int volumeW = Px(x, 54);
    const int sendW = (sendR - sendL + 1 - volumeW - 2 * m.gap4) / 2;
    const int bankL = sendL + volumeW + m.gap4;
    Place(mChainControls[kChainVolume], sendL, r1, volumeW, h);
    Place(mChainControls[kChainBank], bankL, r1, sendW, h);
    Place(mChainControls[kChainPatch], bankL + sendW + m.gap4, r1, sendR - bankL - sendW - m.gap4 + 1, h);
    Place(mChainControls[kChainNameEdit], sendL, r2 + h - m.boxHeight, sendR - sendL + 1, m.boxHeight);

    // The condition view: input and operator on row 1, values on row 2.
    for (int c = 0; c < kCondCount; ++c) {
        const int origin = m.CondLeft(c);
        Place(mCondBoxes[0][c], origin, r1, m.inputWidth, h);
        Place(mCondBoxes[1][c], origin + m.inputWidth + m.condGap, r1, m.operatorWidth, h);
        PlaceCondValues(c);
    }
}

void Cindral::PlaceChainHeaderTexts(int conditions) {
    const LayoutMetrics& m = mLayout;
    bool chainPlays = false;
    {
        CommitScope lock(*this);
        chainPlays = LockedEngine().mChain != kNone;
    }
    // Alone in its column while no chain plays, the header takes the single
    // line; otherwise the upper one.
    Place(mChainControls[kChainSequenceText], m.slotRowLeft, chainPlays ? m.headerLabelTop : m.headerLabelSingleTop,
          m.slotRowWidth, m.headerLabelHeight);
    // A variation's conditions show where the chain's name is while the
    // default variation plays: one condition on the single line, two on
    // the upper line and the one below it.
    Place(mChainControls[kChainCondText], m.sendLeft, conditions > 1 ? m.headerLabelTop : m.headerLabelSingleTop,
          m.sendWidth, m.headerLabelHeight);
    Place(mChainControls[kChainFollowText], m.sendLeft, m.headerLabelBelowTop, m.sendWidth, m.headerLabelHeight);
}

void Cindral::PlaceCondValues(int cond) {
    if (cond < 0 || cond >= kCondCount) return;
    const LayoutMetrics& m = mLayout;
    const int origin = m.CondLeft(cond);
    const int r2 = m.chainRow2Top, h = m.rowHeight, gap = m.condGap;
    // Three boxes of the same width, the middle one taking the remainder.
    Place(mCondBoxes[2][cond], origin, r2, m.narrow3, h);
    Place(mCondBoxes[3][cond], origin + m.narrow3 + gap, r2, m.middle3, h);
    Place(mCondBoxes[4][cond], origin + m.narrow3 + m.middle3 + 2 * gap, r2, m.narrow3, h);
}

void Cindral::LayoutInfoPanel(int left, int top, int width, int height, const IRECT& credits) {
    const GUIScale_t* scale = GetGUIScale();
    if (scale == nullptr) return;
    const GUIScale_t& s = *scale;
    const float x = s.factor;
    const LayoutMetrics& m = mLayout;
    const int inner = left + s.lineWidth + m.gap9;
    const int lineH = (height - 2 * s.lineWidth) / 2;
    const int row1 = top + s.lineWidth, row2 = row1 + lineH;
    struct InfoPlace {
        int label, x, row, width;
    } const places[] = {
        {0, 0, 0, 48},    {1, 48, 0, 44},   {2, 100, 0, 48},  {3, 148, 0, 44},  {4, 200, 0, 36},
        {5, 236, 0, 28},  {6, 272, 0, 318}, {7, 0, 1, 112},   {8, 114, 1, 96},  {9, 212, 1, 72},
        {10, 286, 1, 96}, {11, 384, 1, 56}, {12, 440, 1, 60}, {13, 502, 1, 40}, {14, 542, 1, 48},
    };
    const int right = left + width - s.lineWidth - m.gap9;
    for (const InfoPlace& p : places) {
        const int l = inner + Px(x, p.x);
        const int w = l + Px(x, p.width) > right ? right - l : Px(x, p.width);
        Place(static_cast<IControl*>(mInfoLabels[p.label]), l, p.row == 0 ? row1 : row2, w, lineH);
    }
    // The credit labels share the credits panel: the author credit on the
    // left, the centred (empty) one in the middle, the web address on the right.
    const int creditsH = credits.B - credits.T + 1;
    const int third = (credits.R - credits.L + 1) / 3;
    const int creditOrder[3] = {15, 17, 16};
    for (int i = 0; i < 3; ++i)
        Place(static_cast<IControl*>(mInfoLabels[creditOrder[i]]), credits.L + m.gap9 + i * third, credits.T,
              third - m.gap9, creditsH);
}

// ---- The lane layouts -----------------------------------------------------------------

void Cindral::LayoutLanes(int mode) {
    if (mode < 1 || mode > 4) return;
    const GridPage& page = kModePages[mode - 1];
    PlaceGrid(page.rows, page.count);
    EquipLaneBars(mode);
}

void Cindral::EquipLaneBars(int mode) {
    const GUIScale_t* scale = GetGUIScale();
    const float x = scale != nullptr ? scale->factor : 1.0f;
    const bool arp = mode == 1 || mode == 2;
    // The gate lane's caption names what 'Gate lane mode' makes of it, as
    // the refresh shows it: a relayout keeps it.
    int gateMode = 0;
    if (arp) {
        CommitScope lock(*this);
        gateMode = LockedEngine().GetParam(kParamGateLaneMode, LockedEngine().mProgram, false);
    }
    for (int lane = kNumRows - 1; lane >= 0; --lane) {  // 512 first, 192 last
        auto* bar = dynamic_cast<ICindDragBoxBar*>(mControls[kSlotFirstLaneBar + lane]);
        if (bar == nullptr) continue;
        ICindLabel* title = bar->mTitle != nullptr ? bar->mTitle->mLabel : nullptr;
        const char* caption = LaneCaption(mode, lane, gateMode);
        SetLabelText(title, caption != nullptr ? caption : LaneCaption(mode, lane));
        if (bar->mTitle != nullptr) bar->mTitle->SetDirty();
        // The bar places its parts; the title takes the width of this
        // layout's mode even while the engine still reports the old mode.
        bar->OnResize();
        if (bar->mTitle != nullptr) {
            const IRECT& r = static_cast<IControl*>(bar)->mDrawRect;
            Place(static_cast<IControl*>(bar->mTitle), r.L + 1, r.T + 1, Px(x, mode == 3 ? 89 : 102), r.B - r.T - 1);
        }
        auto show = [](IControl* mark, bool on) {
            if (mark != nullptr) mark->SetVisible(on, true);
        };
        show(static_cast<IControl*>(bar->mGateMark), arp);
        show(static_cast<IControl*>(bar->mPolyMark), arp);
        show(static_cast<IControl*>(bar->mOneStringMark), mode == 4);
        show(static_cast<IControl*>(bar->mSoloMark), mode == 3);
        show(static_cast<IControl*>(bar->mRollMark), mode == 3);
        bar->SetDirty();
    }
}

}  // namespace cindral
