// The layout pass: every control the builder made gets its rectangle from
// design-pixel constants of the 964 x 591 window times the current GUI scale
// factor, each product truncated on its own, so the editor scales without a
// second set of positions. The lane layouts arrange the mode-dependent part
// of the left panel's ARP / MAIN page and rename and re-equip the six lane
// bars for the operation mode. The pass only places and marks; its callers
// redraw.
#include "plugin/Cindral.h"
#include "plugin/EditorView.h"

#include "editor/EditorBuild.h"
#include "editor/GUIScale.h"
#include "editor/ICindBlockSelector.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxBar.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindLEDBar.h"
#include "editor/ICindLabel.h"
#include "editor/ICindMark.h"
#include "engine/ParamIndex.h"

namespace cindral {

namespace {

// Where a control sits on the left panel's grid.
enum Span { kNarrow, kWide, kFull, kLatch, kNotesOff, kNoteText, kNoteRow, kNoteMark, kNoteArrow };
struct Cell {
    int slot;
    int column;  // 1..4
    Span span;
};
constexpr int kRowCells = 5;
// One grid row; a slot of -1 ends it.
struct GridRow {
    Cell cells[kRowCells];
};
constexpr Cell kEnd = {-1, 0, kNarrow};

// ---- The groups of rows ------------------------------------------------------------
// Each group of the left panel's pages is one table, shared by the pages
// that show it; a page that shows fewer of a group's rows takes the first
// ones. The CHAINS group takes two rows where the page has room, so its
// captions do not run into each other (the bank-message box is wide for its
// caption's sake). The drum page has room for one: its "restart chain on
// switch" check box sits beside "restart on" instead, where its text stays
// inside the panel (text running out of the panel would be cut by the
// neighbour's redraws).

// Input quantize, its tolerance, the latch and the all-notes-off button: in
// every mode.
constexpr GridRow kQuantizeRow = {{{kSlotInputQuantize, 1, kNarrow},
                                   {kSlotQuantTolerance, 2, kNarrow},
                                   {kSlotLatch, 3, kLatch},
                                   {kSlotNotesOff, 4, kNotesOff},
                                   kEnd}};

// INPUT FILTER, one table per mode.
const GridRow kInputFilterArp[] = {
    {{{kSlotInputRangeLow, 1, kNarrow}, {kSlotInputRangeHigh, 2, kNarrow}, {kSlotOutOfRangeKeys, 3, kWide}, kEnd}},
    {{{kSlotOrderAlgorithm, 1, kWide}, {kSlotInputWrapLow, 3, kNarrow}, {kSlotInputWrapHigh, 4, kNarrow}, kEnd}},
    {{{kSlotMissingKeySubst, 1, kWide}, {kSlotMissingKeyTransp, 3, kWide}, kEnd}},
    kQuantizeRow,
};
const GridRow kInputFilterFixed[] = {
    {{{kSlotInputRangeLow, 1, kNarrow}, {kSlotInputRangeHigh, 2, kNarrow}, kEnd}},
    kQuantizeRow,
    {{{kSlotFixedInputKey1, 1, kNarrow},
      {kSlotFixedInputKey1 + 1, 2, kNarrow},
      {kSlotFixedInputKey1 + 2, 3, kNarrow},
      {kSlotFixedInputKey1 + 3, 4, kNarrow},
      kEnd}},
    {{{kSlotFixedInputKey1 + 4, 1, kNarrow}, kEnd}},
};
const GridRow kInputFilterDrum[] = {
    {{{kSlotInputRangeLow, 1, kNarrow}, {kSlotInputRangeHigh, 2, kNarrow}, {kSlotOrderAlgorithm, 3, kWide}, kEnd}},
    {{{kSlotMissingKeySubst, 1, kWide}, kEnd}},
    kQuantizeRow,
};
const GridRow kInputFilterGuitar[] = {
    {{{kSlotInputRangeLow, 1, kNarrow},
      {kSlotInputRangeHigh, 2, kNarrow},
      {kSlotInputWrapLow, 3, kNarrow},
      {kSlotInputWrapHigh, 4, kNarrow},
      kEnd}},
    kQuantizeRow,
};

// ARP ENGINE: the arpeggiator modes' rows (mode 2 without the output
// velocity), the drum sequencer's and the guitar strum's.
const GridRow kArpEngineArp[] = {
    {{{kSlotSteps, 1, kNarrow}, {kSlotSync, 2, kNarrow}, {kSlotScaleKey, 3, kWide}, kEnd}},
    {{{kSlotGate, 1, kNarrow}, {kSlotSwing, 2, kNarrow}, {kSlotScale, 3, kWide}, kEnd}},
    {{{kSlotRestartOn, 1, kNarrow}, {kSlotFixedKey, 2, kNarrow}, {kSlotScaleMode, 3, kWide}, kEnd}},
    {{{kSlotOutputVeloMode, 1, kWide}, kEnd}},
};
const GridRow kArpEngineDrum[] = {
    {{{kSlotSteps, 1, kNarrow}, {kSlotSync, 2, kNarrow}, {kSlotGate, 3, kNarrow}, {kSlotSwing, 4, kNarrow}, kEnd}},
    {{{kSlotRestartOn, 1, kWide}, {kSlotChainRestart, 3, kWide}, kEnd}},
};
const GridRow kArpEngineGuitar[] = {
    {{{kSlotSteps, 1, kNarrow}, {kSlotSync, 2, kNarrow}, {kSlotSwing, 3, kNarrow}, {kSlotRestartOn, 4, kNarrow}, kEnd}},
};

// DRUM LANE (mode 3) and GUITAR STRUM (mode 4).
const GridRow kDrumLane[] = {
    {{{kSlotDrumSelectedLane, 1, kWide}, {kSlotDrumActive, 3, kNarrow}, {kSlotDrumDynamics, 4, kNarrow}, kEnd}},
    {{{kSlotDrumLaneSolo, 1, kWide}, {kSlotDrumRandVelocity, 3, kNarrow}, {kSlotDrumRandStart, 4, kNarrow}, kEnd}},
    {{{kSlotDrumVeloAmp, 1, kNarrow},
      {kSlotDrumVeloBase, 2, kNarrow},
      {kSlotDrumChance, 3, kNarrow},
      {kSlotDrumRoll, 4, kNarrow},
      kEnd}},
    {{{kSlotDrumNotesText, 1, kNoteText},
      {kSlotDrumNotesArrow, 4, kNoteArrow},
      {kSlotDrumNotes, 1, kNoteRow},
      {kSlotDrumNotesMark, 4, kNoteMark},
      kEnd}},
};
const GridRow kGuitarStrum[] = {
    {{{kSlotGuitarVoicing, 1, kWide}, {kSlotGuitarPalmNote, 3, kNarrow}, {kSlotGuitarPalmChannel, 4, kNarrow}, kEnd}},
    {{{kSlotGuitarChuckMode, 1, kWide}, {kSlotGuitarChuckValue, 3, kNarrow}, {kSlotGuitarSpeed, 4, kNarrow}, kEnd}},
    {{{kSlotGuitarSpeedRand, 1, kNarrow},
      {kSlotGuitarSpread, 2, kNarrow},
      {kSlotGuitarSpreadRand, 3, kNarrow},
      {kSlotGuitarHitsRand, 4, kNarrow},
      kEnd}},
    {{{kSlotGuitarCapo, 1, kNarrow}, {kSlotGuitarVeloAmp, 2, kNarrow}, {kSlotGuitarVeloBase, 3, kNarrow}, kEnd}},
};

// OUTPUT FILTER: the arpeggiator modes' rows (the drum sequencer shows the
// first one) and the guitar strum's.
const GridRow kOutputFilterArp[] = {
    {{{kSlotTranspSemi, 1, kNarrow},
      {kSlotTranspOct, 2, kNarrow},
      {kSlotOutputWrapLow, 3, kNarrow},
      {kSlotOutputWrapHigh, 4, kNarrow},
      kEnd}},
    {{{kSlotRandVelocity, 1, kNarrow}, {kSlotRandGate, 2, kNarrow}, {kSlotRandStart, 3, kNarrow}, kEnd}},
};
const GridRow kOutputFilterGuitar[] = {
    {{{kSlotTranspSemi, 1, kNarrow},
      {kSlotTranspOct, 2, kNarrow},
      {kSlotRandVelocity, 3, kNarrow},
      {kSlotRandStart, 4, kNarrow},
      kEnd}},
};

// CHAINS on two rows, and on the drum page's one.
const GridRow kChainsTwoRows[] = {
    {{{kSlotNumChains, 1, kWide}, {kSlotChainQuantize, 3, kWide}, kEnd}},
    {{{kSlotSendBankMsgFormat, 1, kWide}, {kSlotChainRestart, 3, kWide}, kEnd}},
};
const GridRow kChainsOneRow[] = {
    {{{kSlotNumChains, 1, kNarrow}, {kSlotChainQuantize, 2, kNarrow}, {kSlotSendBankMsgFormat, 3, kWide}, kEnd}},
};

// The SETTINGS page's groups.
const GridRow kMidiRouting[] = {
    {{{kSlotMidiInChannel, 1, kWide}, {kSlotMidiOutChannel, 3, kWide}, kEnd}},
    {{{kSlotMidiThruMode, 1, kWide}, kEnd}},
};
const GridRow kMidiFilters[] = {
    {{{kSlotFltProgChange, 1, kWide}, {kSlotFltPitchBend, 3, kWide}, kEnd}},
    {{{kSlotFltModWheel, 1, kWide}, {kSlotFltAftertouch, 3, kWide}, kEnd}},
    {{{kSlotFltSustain, 1, kWide}, {kSlotSustainPolarity, 3, kWide}, kEnd}},
    {{{kSlotFltOtherCC, 1, kWide}, kEnd}},
};
const GridRow kTimingClock[] = {
    {{{kSlotSampleAccurate, 1, kWide}, {kSlotClockOffset, 3, kWide}, kEnd}},
};
const GridRow kGuiSettings[] = {
    {{{kSlotGuiSkin, 1, kFull}, kEnd}},
    {{{kSlotGuiScale, 1, kWide}, {kSlotOctNumbering, 3, kWide}, kEnd}},
    {{{kSlotSemitoneRange, 1, kWide}, kEnd}},
};

}  // namespace

// ---- The pages ---------------------------------------------------------------------

// A group: its title's slot and its rows (the first `count` of a table).
struct GridGroup {
    int title;
    const GridRow* rows;
    int count;
};

namespace {

template <int N>
constexpr GridGroup Group(int title, const GridRow (&rows)[N], int count = N) {
    return {title, rows, count};
}

// The ARP / MAIN page of each operation mode, and the SETTINGS page.
const GridGroup kMode1Page[] = {
    Group(kSlotInputFilterTitle, kInputFilterArp),
    Group(kSlotArpEngineTitle, kArpEngineArp),
    Group(kSlotOutputFilterTitle, kOutputFilterArp),
    Group(kSlotChainsTitle, kChainsTwoRows),
};
const GridGroup kMode2Page[] = {
    Group(kSlotInputFilterTitle, kInputFilterFixed),
    Group(kSlotArpEngineTitle, kArpEngineArp, 3),
    Group(kSlotOutputFilterTitle, kOutputFilterArp),
    Group(kSlotChainsTitle, kChainsTwoRows),
};
const GridGroup kMode3Page[] = {
    Group(kSlotInputFilterTitle, kInputFilterDrum), Group(kSlotArpEngineTitle, kArpEngineDrum),
    Group(kSlotDrumLaneTitle, kDrumLane),           Group(kSlotOutputFilterTitle, kOutputFilterArp, 1),
    Group(kSlotChainsTitle, kChainsOneRow),
};
const GridGroup kMode4Page[] = {
    Group(kSlotInputFilterTitle, kInputFilterGuitar),
    Group(kSlotArpEngineTitle, kArpEngineGuitar),
    Group(kSlotGuitarTitle, kGuitarStrum),
    Group(kSlotOutputFilterTitle, kOutputFilterGuitar),
    Group(kSlotChainsTitle, kChainsTwoRows),
};
const GridGroup kSettingsPage[] = {
    Group(kSlotMidiRoutingTitle, kMidiRouting),
    Group(kSlotMidiFiltersTitle, kMidiFilters),
    Group(kSlotTimingTitle, kTimingClock),
    Group(kSlotGuiTitle, kGuiSettings),
};

// A page's groups and their count.
struct GridPage {
    const GridGroup* groups;
    int count;
};
template <int N>
constexpr GridPage Page(const GridGroup (&groups)[N]) {
    return {groups, N};
}
// The ARP / MAIN page of operation modes 1 to 4.
constexpr GridPage kModePages[4] = {Page(kMode1Page), Page(kMode2Page), Page(kMode3Page), Page(kMode4Page)};
constexpr GridPage kSettingsGrid = Page(kSettingsPage);

}  // namespace

// ---- The pass --------------------------------------------------------------------

// The seven panels' edges and the lengths they are made of, at one scale.
struct PanelFrame {
    int unit;  // the space between panels: one pixel per whole scale step
    int windowWidth;
    int headerHeight;  // the title panel
    int leftWidth, leftHeight;
    int contentTop;  // the top of the panels under the header
    int laneLeft, laneWidth, laneHeight;
    int chainTop, chainHeight;
    int infoTop, infoHeight;
    int cornerSize;  // the resize corner, as high as the credits panel
    int creditsTop, creditsWidth;
};

namespace {

PanelFrame FramePanels(const GUIScale_t& s) {
    const float x = s.factor;
    PanelFrame f{};
    f.unit = static_cast<int>(x);
    f.windowWidth = s.windowWidth;
    f.headerHeight = Scaled(50, x);
    f.leftWidth = Scaled(350, x);
    f.leftHeight = Scaled(573, x) - f.headerHeight;
    f.contentTop = 2 * f.unit + f.headerHeight;
    f.laneLeft = 2 * f.unit + f.leftWidth;
    f.laneWidth = f.windowWidth - 3 * f.unit - f.leftWidth;
    f.laneHeight = Scaled(405, x);
    f.chainTop = f.contentTop + f.laneHeight + f.unit;
    f.chainHeight = Scaled(76, x);
    f.infoTop = f.chainTop + f.chainHeight + f.unit;
    f.infoHeight = f.contentTop + f.leftHeight - f.infoTop;
    f.cornerSize = Scaled(14, x);
    f.creditsTop = 3 * f.unit + Scaled(573, x);
    f.creditsWidth = f.windowWidth - 3 * f.unit - f.cornerSize;
    return f;
}

// The metrics the grid, the lane area, the chain panel and the editor
// refresh place their controls by.
LayoutMetrics MetricsFor(const GUIScale_t& s, const PanelFrame& f) {
    const float x = s.factor;
    const int lineWidth = s.lineWidth;
    LayoutMetrics m;
    m.groupGap = Scaled(7, x);
    m.sectionGap = Scaled(8, x);
    m.margin = Scaled(9, x);
    m.smallGap = Scaled(5, x);
    m.titleHeight = Scaled(11, x);
    m.rowGap = Scaled(4, x);
    m.narrow = Scaled(76, x);
    m.wide = 2 * m.narrow + m.margin - 1;
    m.rowHeight = Scaled(28, x);
    m.boxHeight = s.boxHeight;
    m.column[0] = f.unit + m.margin + lineWidth;
    m.column[1] = m.column[0] + m.narrow + m.margin - 1;
    m.column[2] = f.leftWidth + m.column[1] - 2 * lineWidth - 4 * m.margin - 3 * m.narrow + 2;
    m.column[3] = m.column[2] + m.narrow + m.margin - 1;
    m.fullRowWidth = f.leftWidth - 2 * m.margin - 2 * lineWidth;
    m.selectorTop = f.contentTop + m.sectionGap + 1;
    m.firstRowTop = m.selectorTop + s.boxOuterHeight + m.groupGap - 2;
    m.chainLeft = f.laneLeft;
    m.chainRight = f.laneLeft + f.laneWidth - 1;
    m.chainRow1Top = f.chainTop + Scaled(6, x);
    m.chainRow2Top = m.chainRow1Top + m.rowHeight + m.rowGap;
    m.slotRowLeft = f.laneLeft + Scaled(221, x);
    m.slotRowWidth = 8 * Scaled(29, x) - s.smallStep;
    m.headerLabelHeight = s.captionHeight + s.captionTop + 1;
    m.headerLabelTop = m.chainRow2Top + Scaled(5, x);
    m.headerLabelBelowTop = m.chainRow2Top + Scaled(17, x);
    m.headerLabelSingleTop = m.chainRow2Top + Scaled(12, x);
    m.sendLeft = m.slotRowLeft + m.slotRowWidth + m.margin;
    m.sendWidth = m.chainRight - lineWidth - m.margin - m.sendLeft + 1;
    m.cond2Left = f.laneLeft + Scaled(416, x);
    m.condGap = 4;
    m.inputWidth = m.narrow + Scaled(44, x);
    m.operatorWidth = m.narrow - Scaled(15, x);
    m.condSpan = m.inputWidth + m.operatorWidth + m.condGap;
    m.threeValueOuter = (m.condSpan - 8) / 3;
    m.threeValueMiddle = m.condSpan - 8 - 2 * m.threeValueOuter;
    m.twoValueFirst = (m.condSpan - 4) / 2;
    m.twoValueSecond = m.condSpan - 4 - m.twoValueFirst;
    return m;
}

}  // namespace

void Cindral::LayoutControls() {
    AssertEditorThread();
    if (mEditorWindow == nullptr && GetGUI() == nullptr) return;
    // The pass places the editor the open hook built; controls a tool or
    // test attached itself are placed by the window's own pass.
    if (mOwnedEditorWindow == nullptr || !mView.IsBuilt()) {
        if (mEditorWindow != nullptr) mEditorWindow->RunLayoutPass();
        return;
    }
    mView.LayoutControls();
}

void EditorView::LayoutControls() {
    IGraphics* g = mPlug.GetGUI();
    const GUIScale_t* scale = GetGUIScale();
    if (g == nullptr || scale == nullptr) return;

    Place(static_cast<IControl*>(Background()), 0, 0, g->mWidth, g->mHeight);
    const PanelFrame frame = FramePanels(*scale);
    PlacePanels(frame);
    // The metrics the lane layouts and the editor refresh read.
    mLayout = MetricsFor(*scale, frame);
    LayoutHeader(*scale, frame);

    // The lanes of the current mode, then the SETTINGS page.
    LayoutLanes(mPlug.GetParamForHost(kParamOperationMode));
    PlaceGrid(kSettingsGrid.groups, kSettingsGrid.count);

    LayoutLaneArea(frame.laneLeft, frame.contentTop, frame.laneWidth, frame.laneHeight);
    LayoutChainPanel();
    const IRECT credits(frame.unit, frame.creditsTop, frame.unit + frame.creditsWidth - 1,
                        frame.creditsTop + frame.cornerSize - 1);
    LayoutInfoPanel(frame.laneLeft, frame.infoTop, frame.laneWidth, frame.infoHeight, credits);
}

void EditorView::PlacePanels(const PanelFrame& f) {
    const int u = f.unit, right = f.windowWidth - u - f.cornerSize;
    struct PanelPlace {
        int left, top, width, height;
    } const panels[kPanelCount] = {
        {u, u, f.windowWidth - 2 * u, f.headerHeight},          // the title panel
        {u, f.contentTop, f.leftWidth, f.leftHeight},           // the left panel
        {f.laneLeft, f.contentTop, f.laneWidth, f.laneHeight},  // the lane panel
        {f.laneLeft, f.chainTop, f.laneWidth, f.chainHeight},   // the chain panel
        {f.laneLeft, f.infoTop, f.laneWidth, f.infoHeight},     // the info panel
        {u, f.creditsTop, f.creditsWidth, f.cornerSize},        // the credits
        {right, f.creditsTop, f.cornerSize, f.cornerSize},      // the resize corner
    };
    for (int i = 0; i < kPanelCount; ++i)
        Place(static_cast<IControl*>(Panel(i)), panels[i].left, panels[i].top, panels[i].width, panels[i].height);
}

void EditorView::LayoutHeader(const GUIScale_t& s, const PanelFrame& f) {
    const float x = s.factor;
    const LayoutMetrics& m = mLayout;
    const int u = f.unit, lineWidth = s.lineWidth;
    // State and operation mode over the left panel's grid columns 1 and 3,
    // clear of the centred logo.
    const int rowTop = u + (f.headerHeight - m.rowHeight) / 2;
    Place(StateBox(), m.column[0], rowTop, m.wide, m.rowHeight);
    Place(ModeBox(), m.column[2], rowTop, m.wide, m.rowHeight);
    // The program buttons, counter and name at the right edge.
    const int buttonWidth = Scaled(22, x);
    const int counterWidth = Scaled(56, x);
    const int buttonTop = u + (f.headerHeight - s.boxHeight) / 2;
    int left = f.windowWidth - (Scaled(220, x) + m.margin + lineWidth + u);
    Place(mSlots[kSlotProgramPrev], left, buttonTop, buttonWidth, s.boxHeight);
    left += buttonWidth + m.rowGap;
    Place(mSlots[kSlotCounter], left, buttonTop, counterWidth, s.boxHeight);
    left += counterWidth + m.rowGap;
    Place(mSlots[kSlotProgramNext], left, buttonTop, buttonWidth, s.boxHeight);
    left += buttonWidth + m.rowGap;
    Place(mSlots[kSlotProgramChooser], left, buttonTop, buttonWidth, s.boxHeight);
    left += buttonWidth + m.margin;
    Place(mSlots[kSlotNameEdit], left, buttonTop, f.windowWidth - u - lineWidth - m.margin - left, s.boxHeight);
    // The block selector over the left panel.
    const int selectorWidth = Scaled(184, x);
    Place(mSlots[kSlotBlockSelector], u + (f.leftWidth - selectorWidth) / 2, m.selectorTop, selectorWidth,
          s.boxOuterHeight);
}

void EditorView::PlaceGrid(const GridGroup* groups, int groupCount) {
    const LayoutMetrics& m = mLayout;
    const GUIScale_t* s = GetGUIScale();
    if (s == nullptr) return;
    const int afterTitle = m.titleHeight + m.sectionGap;
    const int rowStep = m.rowHeight + m.rowGap;
    int titleTop = m.firstRowTop;
    int rowTop = 0;
    for (int i = 0; i < groupCount; ++i) {
        const GridGroup& group = groups[i];
        // A group's title keeps the group gap below the last row of the one before.
        if (i > 0) titleTop = rowTop + rowStep + m.groupGap;
        Place(mSlots[group.title], m.column[0], titleTop, m.fullRowWidth, m.titleHeight);
        for (int r = 0; r < group.count; ++r) {
            rowTop = r == 0 ? titleTop + afterTitle : rowTop + rowStep;
            for (const Cell& c : group.rows[r].cells) {
                if (c.slot < 0) break;
                PlaceCell(*s, c.slot, c.column, c.span, rowTop);
            }
        }
    }
}

void EditorView::PlaceCell(const GUIScale_t& s, int slot, int column, int span, int rowTop) {
    const LayoutMetrics& m = mLayout;
    const float x = s.factor;
    const int left = m.column[column - 1];
    IControl* ctl = mSlots[slot];
    const int rightEnd = m.column[3] + m.narrow;  // one past column 4
    const int boxTop = rowTop + m.rowHeight - m.boxHeight;
    switch (span) {
        case kNarrow: Place(ctl, left, rowTop, m.narrow, m.rowHeight); break;
        case kWide: Place(ctl, left, rowTop, m.wide, m.rowHeight); break;
        case kFull: Place(ctl, left, rowTop, rightEnd - left, m.rowHeight); break;
        case kLatch: Place(ctl, left, rowTop, m.narrow + Scaled(14, x), m.rowHeight); break;
        case kNotesOff: {
            const int inset = Scaled(14, x);
            Place(ctl, left + inset, boxTop, m.narrow - inset, m.boxHeight);
            break;
        }
        case kNoteText: Place(ctl, left, rowTop, m.wide, m.rowHeight - m.boxHeight); break;
        case kNoteArrow: {
            const int side = m.rowHeight - m.boxHeight - 2;
            Place(ctl, left + (m.narrow - side) / 2, rowTop, side, side);
            break;
        }
        case kNoteRow: {
            // The five note boxes share the row evenly (the drum lane's note
            // row is the grid's only box row).
            const int width = rightEnd - left - m.boxHeight - m.rowGap;
            if (ICindDragBoxLine* row = DrumNotes(); row != nullptr && row->mCount > 0)
                row->SetSpacing((width + s.smallStep) / row->mCount, s.smallStep);
            Place(ctl, left, boxTop, width, m.boxHeight);
            break;
        }
        case kNoteMark: Place(ctl, rightEnd - m.boxHeight, boxTop, m.boxHeight, m.boxHeight); break;
    }
}

// ---- The lane area -------------------------------------------------------------------

void EditorView::LayoutLaneArea(int laneLeft, int top, int laneWidth, int laneHeight) {
    const GUIScale_t* scale = GetGUIScale();
    if (scale == nullptr) return;
    const GUIScale_t& s = *scale;
    const float x = s.factor;
    const int lineWidth = s.lineWidth;
    const LayoutMetrics& m = mLayout;
    const int barsLeft = laneLeft + lineWidth + m.margin;
    const int barsRight = laneLeft + laneWidth - 1 - lineWidth - m.margin;
    const int barHeight = s.boxOuterHeight;
    auto bar = [&](int lane) { return LaneBar(lane); };

    // Top: lanes 5 and 4; bottom: lanes 0 and 1, then 2 and 3 above them.
    const int top5 = top + m.sectionGap + 1;
    const int top4 = top5 + barHeight - lineWidth;
    const int bottom0 = top + laneHeight - m.sectionGap - 2;
    const int top0 = bottom0 - barHeight + 1;
    const int top1 = top0 - barHeight + lineWidth;
    const int top2 = top1 - m.sectionGap - barHeight;
    const int top3 = top2 - barHeight + lineWidth;
    Place(bar(5), barsLeft, top5, barsRight - barsLeft + 1, barHeight);
    Place(bar(4), barsLeft, top4, barsRight - barsLeft + 1, barHeight);
    Place(bar(3), barsLeft, top3, barsRight - barsLeft + 1, barHeight);
    Place(bar(2), barsLeft, top2, barsRight - barsLeft + 1, barHeight);
    Place(bar(1), barsLeft, top1, barsRight - barsLeft + 1, barHeight);
    Place(bar(0), barsLeft, top0, barsRight - barsLeft + 1, barHeight);

    const int matrixL = laneLeft + lineWidth + Scaled(85, x);
    const int matrixT = top4 + barHeight - 1 + m.sectionGap + 1;
    const int matrixB = top3 - 2 * m.sectionGap - Scaled(17, x) - 1;
    Place(mSlots[kSlotMatrix], matrixL, matrixT, barsRight - matrixL + 1, matrixB - matrixT + 1);
    const int ledH = Scaled(17, x);
    const int ledB = top3 - m.sectionGap - 1;
    if (ICindLEDBar* leds = StepLEDs()) leds->SetGeometry(Scaled(47, x), Scaled(29, x), ledH - 4 * lineWidth);
    Place(mSlots[kSlotStepLEDs], matrixL, ledB - ledH + 1, barsRight - matrixL + 1, ledH);

    // The strip left of the matrix editor: "MENU", "main", the pattern page,
    // its LED bars and labels, the scroll and lock boxes and the shift row.
    const int stripL = laneLeft + m.margin + lineWidth;
    const int stripW = matrixL - m.smallGap - stripL;
    int y = matrixT;
    Place(static_cast<IControl*>(MenuButton()), stripL, y, stripW, s.boxHeight);
    y += s.boxHeight + m.rowGap;
    Place(static_cast<IControl*>(MainLabel()), stripL, y, stripW, s.captionHeight + s.captionTop + 1);
    y += s.captionHeight + s.captionTop + 1 + m.rowGap;
    Place(static_cast<IControl*>(PageBox()), stripL, y, stripW, m.rowHeight);
    y += m.rowHeight + m.rowGap;
    const int ledPitch = Scaled(17, x);
    const int pageLedSize = Scaled(12, x);
    for (ICindLEDBar* leds : {EditPageLEDs(), PlayPageLEDs()})
        if (leds != nullptr) leds->SetGeometry(0, ledPitch, pageLedSize);
    Place(mSlots[kSlotEditPageLEDs], stripL, y, stripW, pageLedSize);
    y += pageLedSize + m.rowGap;
    for (int i = 0; i < kPageLabelCount; ++i)
        Place(static_cast<IControl*>(PageLabel(i)), stripL + i * ledPitch, y, pageLedSize,
              s.captionHeight + s.captionTop + 1);
    y += s.captionHeight + s.captionTop + 1 + m.rowGap;
    Place(mSlots[kSlotPlayPageLEDs], stripL, y, stripW, pageLedSize);
    y += pageLedSize + m.sectionGap;
    Place(static_cast<IControl*>(AutoScrollBox()), stripL, y, stripW, s.boxHeight);
    y += s.boxHeight + m.rowGap;
    Place(static_cast<IControl*>(PageLockBox()), stripL, y, stripW, s.boxHeight);
    y += s.boxHeight + m.sectionGap;
    Place(static_cast<IControl*>(ShiftLabel()), stripL, y, stripW, s.captionHeight + s.captionTop + 1);
    y += s.captionHeight + s.captionTop + 1 + m.rowGap;
    const int shiftW = (stripW - m.rowGap) / 2;
    Place(static_cast<IControl*>(ShiftLeftButton()), stripL, y, shiftW, s.boxHeight);
    Place(static_cast<IControl*>(ShiftRightButton()), stripL + shiftW + m.rowGap, y, stripW - shiftW - m.rowGap,
          s.boxHeight);
}

// ---- The chain and info panels ----------------------------------------------------------

void EditorView::LayoutChainPanel() {
    const GUIScale_t* scale = GetGUIScale();
    if (scale == nullptr) return;
    const GUIScale_t& s = *scale;
    const float x = s.factor;
    const LayoutMetrics& m = mLayout;
    const int left = m.chainLeft + s.lineWidth + m.margin;
    const int r1 = m.chainRow1Top, r2 = m.chainRow2Top, h = m.rowHeight;

    // Chain and variation selection on the left, always shown.
    Place(ChainControl(kChainCurrent), left, r1, Scaled(100, x) - m.margin, h);
    // "current chain" is wider than its box: the next-chain box keeps clear of it.
    Place(ChainControl(kChainNext), left + Scaled(100, x), r1, m.narrow, h);
    Place(ChainControl(kChainVariation), left, r2, m.narrow, h);
    const int arrow = Scaled(9, x);
    const int arrowL = m.slotRowLeft - m.margin - arrow;
    // The arrows alternate between the rows, the first on row 1.
    for (int i = kChainFirstArrow; i < kChainFirstCircle; ++i)
        Place(ChainControl(i), arrowL,
              ((i - kChainFirstArrow) % 2 == 0 ? r1 : r2) + h - m.boxHeight + (m.boxHeight - arrow) / 2, arrow, arrow);
    // The variation selector (three circles under their labels) and the
    // condition-direction button after it.
    const int circle = m.boxHeight;
    const int circlesL = left + m.narrow + m.margin;
    for (int v = 0; v < 3; ++v) {
        const int cx = circlesL + v * (circle + m.smallGap);
        Place(ChainControl(kChainFirstCircle + v), cx, r2 + h - circle, circle, circle);
        Place(ChainControl(kChainFirstVarLabel + v), cx, r2, circle, h - circle);
    }
    const int condL = circlesL + 3 * (circle + m.smallGap);
    Place(ChainControl(kChainCondButton), condL, r2 + h - m.boxHeight, arrowL - m.rowGap - condL, m.boxHeight);

    // The program-sequence view: the slot row on row 1 with its header
    // labels below; the chain's name and its messages on the right.
    if (ICindDragBoxLine* row = ProgramRow()) row->SetSpacing(Scaled(29, x), s.smallStep);
    Place(ChainControl(kChainProgramRow), m.slotRowLeft, r1 + h - m.boxHeight, m.slotRowWidth, m.boxHeight);
    // The header and the condition texts move between their lines with
    // what plays; the refresh places them again.
    PlaceChainHeaderTexts(1);
    const int sendL = m.sendLeft;
    const int sendR = m.sendLeft + m.sendWidth - 1;
    // The volume box is as wide as its caption; bank and patch share the rest.
    const int volumeW = Scaled(54, x);
    const int sendW = (sendR - sendL + 1 - volumeW - 2 * m.rowGap) / 2;
    const int bankL = sendL + volumeW + m.rowGap;
    Place(ChainControl(kChainVolume), sendL, r1, volumeW, h);
    Place(ChainControl(kChainBank), bankL, r1, sendW, h);
    Place(ChainControl(kChainPatch), bankL + sendW + m.rowGap, r1, sendR - bankL - sendW - m.rowGap + 1, h);
    Place(ChainControl(kChainNameEdit), sendL, r2 + h - m.boxHeight, sendR - sendL + 1, m.boxHeight);

    // The condition view: input and operator on row 1, values on row 2.
    for (int c = 0; c < kCondCount; ++c) {
        const int origin = m.CondLeft(c);
        Place(CondBox(0, c), origin, r1, m.inputWidth, h);
        Place(CondBox(1, c), origin + m.inputWidth + m.condGap, r1, m.operatorWidth, h);
        PlaceCondValues(c);
    }
}

void EditorView::PlaceChainHeaderTexts(int conditions) {
    const LayoutMetrics& m = mLayout;
    bool chainPlays = false;
    {
        Cindral::CommitScope lock(mPlug);
        chainPlays = mPlug.LockedEngine().mChain != kNone;
    }
    // Alone in its column while no chain plays, the header takes the single
    // line; otherwise the upper one.
    Place(ChainControl(kChainSequenceText), m.slotRowLeft, chainPlays ? m.headerLabelTop : m.headerLabelSingleTop,
          m.slotRowWidth, m.headerLabelHeight);
    // A variation's conditions show where the chain's name is while the
    // default variation plays: one condition on the single line, two on
    // the upper line and the one below it.
    Place(ChainControl(kChainCondText), m.sendLeft, conditions > 1 ? m.headerLabelTop : m.headerLabelSingleTop,
          m.sendWidth, m.headerLabelHeight);
    Place(ChainControl(kChainFollowText), m.sendLeft, m.headerLabelBelowTop, m.sendWidth, m.headerLabelHeight);
}

void EditorView::PlaceCondValues(int cond) {
    if (cond < 0 || cond >= kCondCount) return;
    const LayoutMetrics& m = mLayout;
    const int origin = m.CondLeft(cond);
    const int r2 = m.chainRow2Top, h = m.rowHeight, gap = m.condGap;
    // Three boxes of the same width, the middle one taking the remainder.
    Place(CondBox(2, cond), origin, r2, m.threeValueOuter, h);
    Place(CondBox(3, cond), origin + m.threeValueOuter + gap, r2, m.threeValueMiddle, h);
    Place(CondBox(4, cond), origin + m.threeValueOuter + m.threeValueMiddle + 2 * gap, r2, m.threeValueOuter, h);
}

void EditorView::LayoutInfoPanel(int left, int top, int width, int height, const IRECT& credits) {
    const GUIScale_t* scale = GetGUIScale();
    if (scale == nullptr) return;
    const GUIScale_t& s = *scale;
    const float x = s.factor;
    const LayoutMetrics& m = mLayout;
    const int inner = left + s.lineWidth + m.margin;
    const int lineH = (height - 2 * s.lineWidth) / 2;
    const int row1 = top + s.lineWidth, row2 = row1 + lineH;
    struct InfoPlace {
        int label, x, row, width;
    } const places[] = {
        {0, 0, 0, 48},    {1, 48, 0, 44},   {2, 100, 0, 48},  {3, 148, 0, 44},  {4, 200, 0, 36},
        {5, 236, 0, 28},  {6, 272, 0, 318}, {7, 0, 1, 112},   {8, 114, 1, 96},  {9, 212, 1, 72},
        {10, 286, 1, 96}, {11, 384, 1, 56}, {12, 440, 1, 60}, {13, 502, 1, 40}, {14, 542, 1, 48},
    };
    const int right = left + width - s.lineWidth - m.margin;
    for (const InfoPlace& p : places) {
        const int l = inner + Scaled(p.x, x);
        const int w = l + Scaled(p.width, x) > right ? right - l : Scaled(p.width, x);
        Place(static_cast<IControl*>(InfoLabel(p.label)), l, p.row == 0 ? row1 : row2, w, lineH);
    }
    // The credit labels share the credits panel: the author credit on the
    // left, the centred (empty) one in the middle, the web address on the right.
    const int creditsH = credits.B - credits.T + 1;
    const int third = (credits.R - credits.L + 1) / 3;
    const int creditOrder[3] = {kCreditAuthor, kCreditMiddle, kCreditWeb};
    for (int i = 0; i < 3; ++i)
        Place(static_cast<IControl*>(InfoLabel(creditOrder[i])), credits.L + m.margin + i * third, credits.T,
              third - m.margin, creditsH);
}

// ---- The lane layouts -----------------------------------------------------------------

void EditorView::LayoutLanes(int mode) {
    if (mode < 1 || mode > 4) return;
    const GridPage& page = kModePages[mode - 1];
    PlaceGrid(page.groups, page.count);
    EquipLaneBars(mode);
}

void EditorView::EquipLaneBars(int mode) {
    const GUIScale_t* scale = GetGUIScale();
    const float x = scale != nullptr ? scale->factor : 1.0f;
    const bool arp = mode == 1 || mode == 2;
    // The gate lane's caption names what 'Gate lane mode' makes of it, as
    // the refresh shows it: a relayout keeps it.
    int gateMode = 0;
    if (arp) {
        Cindral::CommitScope lock(mPlug);
        gateMode = mPlug.LockedEngine().GetParam(kParamGateLaneMode, mPlug.LockedEngine().mProgram, false);
    }
    for (int lane = kNumRows - 1; lane >= 0; --lane) {  // 512 first, 192 last
        ICindDragBoxBar* bar = LaneBar(lane);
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
            Place(static_cast<IControl*>(bar->mTitle), r.L + 1, r.T + 1, Scaled(mode == 3 ? 89 : 102, x),
                  r.B - r.T - 1);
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

void EditorView::ShowModeScreen(int mode) {
    LayoutLanes(mode);
    ICindBlockSelector* selector = BlockSelector();
    if (selector != nullptr && selector->mCurrentPage == 2) selector->SelectBlockPage(2, true);
}

}  // namespace cindral
