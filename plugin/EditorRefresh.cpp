// The editor refresh: the engine's notifications reach the editor's controls
// here. Every hook may be called on the audio thread inside a block, on a
// host thread or on the editor thread, always with the plug-in lock held, so
// none of them touches a control: each one leaves its request in the editor's
// mailbox (single atomic stores and ors, no allocation, nothing waits) and the
// editor's tick (or its opening) has the editor view carry the requests
// out on the editor thread, reading the engine under a short commit and then
// setting the controls. The idle tick's texts and lights come after. A request repeated before the tick counts once; a value posted
// twice keeps the latest.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/EditorBuild.h"
#include "editor/ICindButton.h"
#include "editor/ICindCheckBox.h"
#include "editor/ICindCircle.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxBar.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindEdit.h"
#include "editor/ICindLED.h"
#include "editor/ICindLEDBar.h"
#include "editor/ICindLabel.h"
#include "editor/ICindMatrixEditor.h"
#include "editor/IControl.h"
#include "engine/BankLayout.h"
#include "engine/ParamIndex.h"
#include "plugin/Cindral.h"
#include "plugin/EditorView.h"

namespace cindral {

namespace {

constexpr int kGateLane = 4;
constexpr int kScaleLane = 0;
// The second condition's operator sits one stride after the first, the same sum
// ShowConditionInputs forms as kOpParam1 + kCondParamStride * cond, so cond 0 and 1 match
// kOpParam1 and kOpParam2.
constexpr int kOpParam1 = kParamCondInput1 + 1;  // 681, the first condition's operator
constexpr int kOpParam2 = kOpParam1 + kCondParamStride;
// The confirmation page keeps the matrix editor's overlay as it stands.
constexpr uint32_t kConfirmPage = 0x200;
using Mail = EditorMailbox;
// The drum light slots come one per note, from kDrumLight0 to kDrumLight0 + kDrumNotes - 1.
constexpr int kDrumNotes = Mail::kDrumNotes;

// The mailbox slot of drum note `note`'s light (0..kDrumNotes-1).
Mail::Value DrumLight(int note) { return static_cast<Mail::Value>(Mail::kDrumLight0 + note); }

// The text is set only when it differs, so an unchanged edit is not redrawn. A null edit is
// skipped.
void SetEditText(ICindEdit* edit, const char* text) {
    if (edit != nullptr && std::strcmp(edit->GetText(), text) != 0) edit->SetText(text);
}

void Show(IControl* control, bool visible) {
    if (control != nullptr) control->SetVisible(visible, false);
}

// A box whose pending mark follows `pending`: the box and its value part
// take the highlight together.
void MarkPending(ICindDragBoxBt* box, bool pending) {
    // Returning when the mark already matches keeps an unchanged box from being redrawn. A null
    // box is ignored.
    if (box == nullptr || box->mHighlighted == pending) return;
    box->SetHighlighted(pending);
    box->SetDirty();
}

// What the chain panel's header shows, read from the engine.
struct ChainHeaderView {
    // This text stays as it is when no chain plays.
    char header[64] = "program sequence";
    char cond1[128] = {}, cond2[128] = {};
    int chain = kNone, variation = kNone;
    bool condView = false;
    // There is one flag per variation. All stay false unless the chain index is inside
    // 0..kNumChains-1.
    bool inUse[kNumChainVars] = {};
};

// With the plug-in lock held.
ChainHeaderView ReadChainHeader(const ArpEngine& e) {
    ChainHeaderView v;
    v.chain = e.mChain;
    v.variation = e.mVariation;
    v.condView = e.mVariationFlag != 0;
    // The numbers shown are 1-based: chain 0 with variation 2 gives "prog. seq. for chain 1 /
    // variation 3".
    if (v.chain != kNone) {
        if (v.variation == kNone)
            std::snprintf(v.header, sizeof v.header, "prog. seq. for chain %i / default variation", v.chain + 1);
        else
            std::snprintf(v.header, sizeof v.header, "prog. seq. for chain %i / variation %i", v.chain + 1,
                          v.variation + 1);
    }
    // Only a chain inside 0..kNumChains-1 indexes mChains. Any other returns with inUse all false
    // and both condition texts empty.
    if (v.chain < 0 || v.chain >= kNumChains) return v;
    for (int k = 0; k < kNumChainVars; ++k) {
        const ChainVar_t& var = e.mChains[v.chain].vars[k];
        // A variation counts as in use when its first slot, or the input byte of either of its two
        // conditions, holds anything but 0xFF.
        v.inUse[k] = static_cast<uint8_t>(var.slots[0]) != 0xFF ||
                     static_cast<uint8_t>(var.cond[kCondPosInput]) != 0xFF ||
                     static_cast<uint8_t>(var.cond[kCondParamStride + kCondPosInput]) != 0xFF;
    }
    // The condition texts are read only while a variation plays and the condition page is not
    // shown. Otherwise they stay empty, which ShowChainHeader treats as having no second
    // condition.
    if (v.variation != kNone && !v.condView) {
        e.GetChainVarConditionText(v.chain, v.variation, 0, v.cond1, sizeof v.cond1);
        e.GetChainVarConditionText(v.chain, v.variation, 1, v.cond2, sizeof v.cond2);
    }
    return v;
}

}  // namespace

// ---- Posting (any thread, plug-in lock held by the engine's caller) ----------------

bool Cindral::RefreshWanted() const { return IPlugBase::IsEditorBuilt(); }

void Cindral::RefreshProgramView() {
    // Without a built editor the call returns at once, so even the page clamp is skipped.
    if (!RefreshWanted()) return;
    // The engine's part runs at once, in the caller's commit; the controls
    // follow at the tick.
    {
        CommitScope lock(*this);
        LockedEngine().ClampPage();
    }
    // The post comes after the commit has closed, so the tick sees the clamped page.
    PostRefresh(Mail::kProgramView);
}

void Cindral::RefreshModeView() {
    if (!RefreshWanted()) return;
    {
        CommitScope lock(*this);
        ArpEngine& e = LockedEngine();
        // In drum mode the selected drum lane is replayed as a refresh change. In other modes the
        // bank's selected lane is posted as the matrix row.
        if (e.Mode() == kModeDrum)
            e.OnParamChange(kParamDrumSelectedLane, kChangeRefresh);
        else
            ShowMatrixRow(e.mBank.b[bank::kSelectedLane]);
    }
    PostRefresh(Mail::kModeView);
}
void Cindral::RefreshProgramName() { PostRefresh(Mail::kProgramName); }
void Cindral::RefreshChainName() { PostRefresh(Mail::kChainName); }
void Cindral::RefreshLaneGroups() { PostRefresh(Mail::kLaneGroups); }
void Cindral::RefreshChainHeader() { PostRefresh(Mail::kChainHeader); }
void Cindral::ClearStepLedHighlight() { PostRefresh(Mail::kClearStepSelection); }

// Only the gate and scale lanes have captions to refresh. Any other lane posts nothing.
void Cindral::RefreshLaneCaptions(int lane) {
    if (lane == kGateLane) PostRefresh(Mail::kGateCaption);
    if (lane == kScaleLane) PostRefresh(Mail::kScaleCaption);
}

void Cindral::RefreshConditionInputs(int opParam, bool switchPage) {
    // Any operator parameter other than the two condition operators posts nothing, and then
    // switchPage is ignored too.
    uint32_t bits = opParam == kOpParam1 ? Mail::kCondition1 : opParam == kOpParam2 ? Mail::kCondition2 : 0u;
    if (bits == 0) return;
    if (switchPage) bits |= Mail::kConditionPage;
    PostRefresh(bits);
}

// The value posts below keep only the latest value per slot until the tick takes it.
void Cindral::RefreshPanelSelector(int page) { PostRefresh(Mail::kPanelPage, page); }
void Cindral::ShowMatrixRow(int row) { PostRefresh(Mail::kMatrixRow, row); }
void Cindral::MatrixSetLit(int step) { PostRefresh(Mail::kStepLit, step); }
void Cindral::MatrixSetPage(int page) { PostRefresh(Mail::kLanePage, page); }
void Cindral::PageLedSetLit(int page) { PostRefresh(Mail::kEditPageLit, page); }
void Cindral::PlayPageLedSetLit(int page) { PostRefresh(Mail::kPlayPageLit, page); }
void Cindral::BindDrumLaneControls(int lane) {
    PostRefresh(Mail::kDrumLane, lane);
    // 'Drum lane (selected)' follows a lane picked by its title without a
    // refresh of its own.
    if (RefreshWanted()) mMailbox.PostParamDirty(kParamDrumSelectedLane);
}

void Cindral::MarkLaneBarDirty(int row) {
    // Each row has its own bit, kLaneBar0 shifted by the row. Row 2 posts kLaneBar0 << 2. Rows
    // outside 0..kNumRows-1 are dropped, which keeps the shift inside the lane bits.
    if (row >= 0 && row < kNumRows) PostRefresh(Mail::kLaneBar0 << row);
}

void Cindral::DrumNoteLightOn(int note) {
    // It posts 1 for on and 0 for off. ShowDrumLights lights a box for any value other than 0.
    if (note >= 0 && note < kDrumNotes) PostRefresh(DrumLight(note), 1);
}

void Cindral::DrumNoteLightOff(int note) {
    if (note >= 0 && note < kDrumNotes) PostRefresh(DrumLight(note), 0);
}

void Cindral::UpdateInfoLine(int index) {
    // The own engine only; a scratch copy's calls are replayed against it.
    if (index < 1) return;
    // Index 0 and negative indexes never reach the info line.
    PostRefresh(Mail::kInfoParam, index);
}

void Cindral::RefreshParamControls(int index) {
    // The index must fit the mailbox's parameter range.
    if (index < 0 || index >= Mail::kParamCount) return;
    // A parameter with an empty name has no controls marked dirty, though the chain, variation and
    // step marks below still apply.
    if (LockedEngine().GetParamInfo(index).name[0] != '\0') mMailbox.PostParamDirty(index);
    if (index == kParamCurrentChain) PostRefresh(Mail::kChainPending);
    if (index == kParamChainVariation) PostRefresh(Mail::kVariationPending);
    // A step parameter also redraws the whole matrix.
    if (IsStepParam(index)) PostRefresh(Mail::kMatrixDirty);
}

// ---- Carrying the posts out (editor thread) ------------------------------------------

void Cindral::DrainRefreshPosts() {
    // Draining is valid only on the editor thread, because it sets controls directly.
    AssertEditorThread();
    // With no window or no built editor the posts stay in the mailbox for a later drain.
    if (mEditorWindow == nullptr || !IPlugBase::IsEditorBuilt()) return;
    mView.CarryOutPosts(mMailbox);
}

// The order: the program-slot highlight; the views read from the engine
// (mode, program, chain header and name, conditions), the matrix row, lane
// groups and captions; the drum lane; the LED bars and the lane page; the
// panel selector; the dirty lane bars and matrix; the pending marks; the drum
// lights; the info line; the matrix overlay last, over what came before.
void EditorView::CarryOutPosts(EditorMailbox& mail) {
    // Each value slot is taken once per drain. kNothing means the slot was not posted since the
    // last take.
    auto take = [&mail](Mail::Value slot) { return mail.TakeValue(slot); };
    // All view bits are taken in one go. Anything posted after this belongs to the next tick.
    const uint32_t work = mail.TakeViews();
    if (const int slot = take(Mail::kChainSlot); slot != Mail::kNothing) {
        ICindDragBoxLine* row = ProgramRow();
        // A slot outside the row only takes the highlight away.
        if (row != nullptr && row->mHighlightedBox != slot) row->HighlightBox(slot);
    }
    if (work & Mail::kModeView) ShowModeView();
    if (work & Mail::kProgramView) ShowProgramView();
    if (work & Mail::kProgramName) ShowProgramName();
    if (work & Mail::kChainHeader) ShowChainHeader();
    if (work & Mail::kChainName) ShowChainName();
    // The one kConditionPage bit applies to whichever conditions were posted.
    if (work & Mail::kCondition1) ShowConditionInputs(0, (work & Mail::kConditionPage) != 0);
    if (work & Mail::kCondition2) ShowConditionInputs(1, (work & Mail::kConditionPage) != 0);
    // The matrix row comes before the lane groups. ShowMatrixRowNow refreshes the groups itself as
    // well.
    if (const int row = take(Mail::kMatrixRow); row != Mail::kNothing) ShowMatrixRowNow(row);
    if (work & Mail::kLaneGroups) ShowLaneGroups();
    if (work & Mail::kGateCaption) ShowLaneCaption(kGateLane);
    if (work & Mail::kScaleCaption) ShowLaneCaption(kScaleLane);
    // A lane outside the drum lane range is taken and dropped.
    if (const int lane = take(Mail::kDrumLane); lane != Mail::kNothing && lane >= 0 && lane < prog::drum::kNumLanes)
        BindDrumLane(lane);

    ICindLEDBar* stepBar = StepLEDs();
    // With no step bar the step value is still taken, and so dropped.
    if (const int step = take(Mail::kStepLit); step != Mail::kNothing && stepBar) stepBar->SetLit(step);
    // One lane page is applied to the row of every lane bar.
    if (const int page = take(Mail::kLanePage); page != Mail::kNothing)
        for (int lane = 0; lane < kNumRows; ++lane)
            if (ICindDragBoxBar* bar = LaneBar(lane)) bar->mRow->SetPage(page);
    // Here the bar is checked before the take, so a post made while the bar is missing stays in
    // the mailbox.
    if (ICindLEDBar* bar = EditPageLEDs())
        if (const int page = take(Mail::kEditPageLit); page != Mail::kNothing) bar->SetLit(page);
    if (ICindLEDBar* bar = PlayPageLEDs())
        if (const int page = take(Mail::kPlayPageLit); page != Mail::kNothing) bar->SetLit(page);
    // Clearing comes after the lit step has been set.
    if (work & Mail::kClearStepSelection) ClearStepSelection();
    if (const int page = take(Mail::kPanelPage); page != Mail::kNothing) ShowPanelSelector(page);

    for (int lane = 0; lane < kNumRows; ++lane)
        if (work & (Mail::kLaneBar0 << lane))
            if (ICindDragBoxBar* bar = LaneBar(lane)) bar->SetDirty();
    if ((work & Mail::kMatrixDirty) && Matrix()) Matrix()->SetDirty();
    // Both pending bits go to one call, which marks only the boxes whose bit is in work.
    if (work & (Mail::kChainPending | Mail::kVariationPending)) ShowChainPending(work);
    // This runs on every drain. It returns early when no light was posted.
    ShowDrumLights();
    if (const int param = take(Mail::kInfoParam); param != Mail::kNothing) ShowInfoLine(param);
    // The overlay is drawn last so that it sits over the matrix changes above.
    if (const int kind = take(Mail::kOverlay); kind != Mail::kNothing) ShowOverlay(kind);
}

void EditorView::BindDrumLane(int lane) {
    // The controls made over the six drum lanes follow the selected one.
    for (int i = 0; i < kDrumLaneCheckCount; ++i)
        if (ICindCheckBox* check = DrumLaneCheck(i)) check->SelectLink(lane);
    for (int i = 0; i < kDrumLaneBoxCount; ++i)
        if (ICindDragBoxBt* box = DrumLaneBox(i)) box->SelectLink(lane);
    // The drum note row turns to the page of the selected lane.
    if (ICindDragBoxLine* row = DrumNotes()) row->SetPage(lane);
    if (IControl* matrix = Control(kSlotMatrix)) matrix->SetDirty();
}

void EditorView::ClearStepSelection() {
    if (ICindLEDBar* stepBar = StepLEDs()) stepBar->ClearSelection();
}

void EditorView::ShowModeView() {
    if (ModeBox()) ModeBox()->SetDirty();
    if (StateBox()) StateBox()->SetDirty();
}

void EditorView::ShowProgramView() {
    // The counter reads "%02d / %02d". With mProgram 0 and a bank program count of 4 it shows "01
    // / 12".
    char counter[32];
    int steps = 0;
    {
        Cindral::CommitScope lock(mPlug);
        ArpEngine& e = mPlug.LockedEngine();
        std::snprintf(counter, sizeof counter, "%02d / %02d", e.mProgram + 1, e.mBank.b[bank::kNumPrograms] + 8);
        // The step count is read in the same commit as the counter, so both describe the same
        // program.
        steps = e.GetParam(kParamSteps, e.mProgram, false);
    }
    SetLabelText(Counter(), counter);
    // The name takes its own commit after the first one has closed, so the commits never nest.
    ShowProgramName();
    for (int lane = 0; lane < kNumRows; ++lane)
        if (ICindDragBoxBar* bar = LaneBar(lane)) bar->mRow->SetActiveCount(steps);
    // The editor thread posts pending areas to the mailbox as well, and those repaint the left and
    // lane panels.
    mPlug.Mailbox().PostPendingArea(kAreaLeftPanel);
    mPlug.Mailbox().PostPendingArea(kAreaLanePanel);
    // Captions are redone because they depend on the program's gate lane mode.
    ShowLaneCaption(kGateLane);
    ShowLaneCaption(kScaleLane);
}

void EditorView::ShowProgramName() {
    // The zero-filled buffer leaves the name empty when the bank's current program is out of
    // range.
    char name[kNameSize] = {};
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        const int program = e.mBank.b[bank::kCurProgram];
        if (program >= 0 && program < kNumPrograms)
            std::snprintf(name, sizeof name, "%.*s", kNameSize - 1, e.mNames[program].text);
    }
    SetEditText(NameEdit(), name);
}

void EditorView::ShowChainName() {
    char name[kNameSize] = "- no chain -";
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        // The cast to uint8_t turns a negative chain such as -1 into 255. That fails the bound
        // whenever kNumChains is at most 255, so "- no chain -" stays.
        const int chain = static_cast<uint8_t>(e.mChain);
        if (chain < kNumChains) std::snprintf(name, sizeof name, "%.*s", kNameSize - 1, e.mChains[chain].name);
    }
    SetEditText(ChainAs<ICindEdit>(kChainNameEdit), name);
}

void EditorView::ShowMatrixRowNow(int row) {
    ICindMatrixEditor* matrix = Matrix();
    // An out-of-range row leaves the lane code as it is, but still takes the highlight off every
    // lane title.
    if (matrix != nullptr && row >= 0 && row < kNumRows) matrix->SetLaneCode(LaneCode(row));
    for (int lane = 0; lane < kNumRows; ++lane) {
        ICindDragBoxBar* bar = LaneBar(lane);
        if (bar == nullptr || bar->mTitle == nullptr) continue;
        const bool on = lane == row;
        // A caption's highlight is set only when it changes.
        if (ICindLabel* caption = bar->mTitle->mLabel; caption && caption->mHighlight != on) SetHighlight(caption, on);
        if (ICindLED* led = bar->mTitle->mLight) led->SetOn(on);
    }
    ShowLaneGroups();
}

void EditorView::ShowLaneGroups() {
    int steps = 0;
    {
        Cindral::CommitScope lock(mPlug);
        // The step count comes from the engine's current program, in a commit of its own.
        steps = mPlug.LockedEngine().GetParam(kParamSteps, mPlug.LockedEngine().mProgram, false);
    }
    if (IControl* matrix = Matrix()) matrix->SetDirty();
    for (int lane = 0; lane < kNumRows; ++lane)
        if (ICindDragBoxBar* bar = LaneBar(lane)) bar->mRow->SetActiveCount(steps);
}

void EditorView::ShowLaneCaption(int lane) {
    int mode = 1, gateMode = 0;
    {
        Cindral::CommitScope lock(mPlug);
        mode = mPlug.LockedEngine().Mode();
        gateMode = mPlug.LockedEngine().GetParam(kParamGateLaneMode, mPlug.LockedEngine().mProgram, false);
    }
    // Only arp and fixed-keys modes have mode-dependent captions. Other modes leave the titles
    // untouched.
    if (mode != kModeArp && mode != kModeFixedKeys) return;
    ICindDragBoxBar* bar = lane >= 0 && lane < kNumRows ? LaneBar(lane) : nullptr;
    if (bar == nullptr || bar->mTitle == nullptr) return;
    // When LaneCaption yields null, the label keeps its text but the title is still redrawn.
    const char* caption = lane == kScaleLane || lane == kGateLane ? LaneCaption(mode, lane, gateMode) : nullptr;
    if (caption != nullptr) SetLabelText(bar->mTitle->mLabel, caption);
    bar->mTitle->SetDirty();
}

void EditorView::ShowPanelSelector(int page) {
    const ICindLEDBar* bar = PlayPageLEDs();
    // With no play page bar, lit is -1 and no label is highlighted.
    const int lit = bar != nullptr ? bar->mLitLED : -1;
    for (int k = 0; k < kPageLabelCount; ++k)
        if (PageLabel(k) != nullptr) SetHighlight(PageLabel(k), k == page && lit == k);
}

void EditorView::ShowChainHeader() {
    ChainHeaderView view;
    {
        Cindral::CommitScope lock(mPlug);
        // The engine is copied under the commit, and every control below is set after the commit
        // is released.
        view = ReadChainHeader(mPlug.LockedEngine());
    }
    const char* cond1 = view.cond1;
    const char* cond2 = view.cond2;
    const char* header = view.header;
    const bool condView = view.condView;
    const bool* inUse = view.inUse;
    const bool chainPlays = view.chain != kNone;
    const bool variationPlays = view.variation != kNone;
    SetLabelText(ChainAs<ICindLabel>(kChainSequenceText), header);

    Show(ChainAs<ICindEdit>(kChainNameEdit), !variationPlays);
    // ShowChainName takes its own commit, which is why this call comes after the block above has
    // closed.
    if (!variationPlays) ShowChainName();

    Show(ChainAs<ICindButton>(kChainCondButton), variationPlays);
    if (ICindButton* button = ChainAs<ICindButton>(kChainCondButton)) {
        const char* caption = condView ? ICindButton::kConditionBack : ICindButton::kConditionForward;
        // The caption is swapped and redrawn only when it differs.
        if (std::strcmp(button->GetCaption(), caption) != 0) {
            button->SetCaption(caption);
            button->SetDirty();
        }
    }

    Show(ChainAs<ICindLabel>(kChainCondText), variationPlays);
    Show(ChainAs<ICindLabel>(kChainFollowText), variationPlays);
    // A second condition counts when its text is neither empty nor starts with '-'. An empty text
    // arises whenever no variation plays or the condition page is shown.
    const bool secondCondition = cond2[0] != '-' && cond2[0] != '\0';
    if (variationPlays && !condView) {
        SetLabelText(ChainAs<ICindLabel>(kChainCondText), cond1);
        SetLabelText(ChainAs<ICindLabel>(kChainFollowText), secondCondition ? cond2 : "");
    }
    // The header texts are laid out for one or two condition lines.
    PlaceChainHeaderTexts(secondCondition ? 2 : 1);

    Show(ChainControl(kChainFirstArrow + 1), variationPlays);
    Show(ChainControl(kChainFirstArrow + 2), chainPlays && !condView);
    Show(ChainControl(kChainFirstArrow + 3), variationPlays && !condView);

    // The variation circles and labels appear only while a chain plays on its default variation.
    const bool selectors = chainPlays && !variationPlays;
    for (int v = 0; v < kNumChainVars; ++v) {
        Show(ChainControl(kChainFirstVarLabel + v), selectors);
        Show(ChainAs<ICindCircle>(kChainFirstCircle + v), selectors);
        // A circle is filled only when it is visible and its variation is in use.
        if (ICindCircle* circle = ChainAs<ICindCircle>(kChainFirstCircle + v)) circle->SetFilled(selectors && inUse[v]);
    }

    for (int index : {kChainBank, kChainPatch, kChainVolume})
        if (ICindDragBoxBt* box = ChainAs<ICindDragBoxBt>(index)) {
            // The bank, patch and volume boxes are greyed while a variation plays.
            box->SetGreyed(variationPlays);
            box->SetDirty();
        }

    // The chain panel shows exactly one of the kPageChain2 and kPageChain3 bits. The condition
    // view selects kPageChain3.
    uint32_t& pages = mPlug.EditorWindow()->mActivePages;
    if (condView) {
        // switchPage is false here because the page bits are set just below.
        ShowConditionInputs(0, false);
        ShowConditionInputs(1, false);
        pages = (pages & ~static_cast<uint32_t>(kPageChain2)) | kPageChain3;
    } else {
        pages = (pages & ~static_cast<uint32_t>(kPageChain3)) | kPageChain2;
    }
    // Posting the chain panel area has the changed header repainted.
    mPlug.Mailbox().PostPendingArea(kAreaChainPanel);
}

void EditorView::ShowConditionInputs(int cond, bool switchPage) {
    int op = -1;
    {
        Cindral::CommitScope lock(mPlug);
        op = mPlug.LockedEngine().GetParam(kOpParam1 + kCondParamStride * cond, mPlug.LockedEngine().mProgram, true);
    }
    // The condition's value boxes are CondBox 2, 3 and 4. Each carries a value part and a caption
    // that follow its visibility.
    ICindDragBoxBt* boxes[3] = {CondBox(2, cond), CondBox(3, cond), CondBox(4, cond)};
    const LayoutMetrics& m = mLayout;
    const int origin = m.CondLeft(cond);
    const int top = m.chainRow2Top, height = m.rowHeight, gap = m.condGap;
    struct Placed {
        int left, width;
        const char* caption;
    };
    Placed placed[3] = {};
    int shown = 0;
    // Operators 0 and 1 show three values, 2 and 3 show one, and 4 and 5 show a from/to pair. Any
    // other operator returns before any box is touched, so the previous layout stays. With origin
    // 100, outer 40, middle 30 and gap 5, the three lefts are 100, 145 and 180.
    switch (op) {
        case 0:
        case 1:
            placed[0] = {origin, m.threeValueOuter, "value 1"};
            placed[1] = {origin + m.threeValueOuter + gap, m.threeValueMiddle, "value 2"};
            placed[2] = {origin + m.threeValueOuter + m.threeValueMiddle + 2 * gap, m.threeValueOuter, "value 3"};
            shown = 3;
            break;
        case 2:
        case 3:
            // The single value lines up with the second box of the two-value layout.
            placed[0] = {origin + m.twoValueFirst + gap, m.twoValueSecond, "value"};
            shown = 1;
            break;
        case 4:
        case 5:
            placed[0] = {origin, m.twoValueFirst, "value from"};
            placed[1] = {origin + m.twoValueFirst + gap, m.twoValueSecond, "to"};
            shown = 2;
            break;
        default: return;
    }
    for (int i = 0; i < 3; ++i) {
        ICindDragBoxBt* box = boxes[i];
        if (box == nullptr) continue;
        // Boxes past the shown count are hidden along with their value parts and captions. They
        // are not moved.
        const bool show = i < shown;
        box->SetVisible(show, false);
        if (ICindDragBox* value = box->ValueBox()) value->SetVisible(show, false);
        if (ICindLabel* caption = box->Caption()) {
            caption->SetVisible(show, false);
            if (show) SetLabelText(caption, placed[i].caption);
        }
        if (!show) continue;
        Place(box, placed[i].left, top, placed[i].width, height);
        box->SetDirty();
    }
    // A switched page posts the chain panel area, just as ShowChainHeader's condition view does.
    if (switchPage) {
        uint32_t& pages = mPlug.EditorWindow()->mActivePages;
        pages = (pages & ~static_cast<uint32_t>(kPageChain2)) | kPageChain3;
        mPlug.Mailbox().PostPendingArea(kAreaChainPanel);
    }
}

void EditorView::ShowChainPending(uint32_t work) {
    bool chainPending = false, variationPending = false;
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        const int current = e.GetParam(kParamCurrentChain, e.mProgram, false);
        // A chain is pending only while a current chain is set, a step is running and chain
        // quantize is at least 1. It is pending when the current chain differs from the playing
        // one or a restart is still pending.
        if (current != kNone && e.mStep != kNone && e.GetParam(kParamChainQuantize, e.mProgram, false) >= 1)
            chainPending = current != e.mChain || e.mOneShot.chainRestartPending != 0;
        // A variation is pending while a step runs, input quantize is at least 1 and the playing
        // variation differs from the parameter.
        variationPending = e.mStep != kNone && e.GetParam(kParamInputQuantize, e.mProgram, false) >= 1 &&
                           e.mVariation != e.GetParam(kParamChainVariation, e.mProgram, false);
    }
    // Only the posted marks are updated, so the other box keeps its state.
    if (work & Mail::kChainPending) MarkPending(ChainAs<ICindDragBoxBt>(kChainCurrent), chainPending);
    if (work & Mail::kVariationPending) MarkPending(ChainAs<ICindDragBoxBt>(kChainVariation), variationPending);
}

void EditorView::ShowDrumLights() {
    ICindDragBoxLine* row = DrumNotes();
    int lane = 0;
    bool any = false;
    int state[kDrumNotes];
    for (int note = 0; note < kDrumNotes; ++note) {
        // Every light slot is taken on each drain, even with no note row, so posts never pile up
        // across ticks.
        state[note] = mPlug.Mailbox().TakeValue(DrumLight(note));
        any |= state[note] != Mail::kNothing;
    }
    if (!any || row == nullptr) return;
    {
        Cindral::CommitScope lock(mPlug);
        // The selected drum lane is read only when at least one light was posted.
        lane = mPlug.LockedEngine().GetParam(kParamDrumSelectedLane, mPlug.LockedEngine().mProgram, false);
    }
    for (int note = 0; note < kDrumNotes; ++note) {
        if (state[note] == Mail::kNothing) continue;
        // The box index is the note's place across all lanes minus the row's page offset. With 8
        // notes per lane, lane 2 note 3 is 19, and at count 8 and page 2 that becomes box 3.
        if (ICindDragBox* box = row->Box(lane * kDrumNotes + note - row->mCount * row->mPage))
            box->SetLight(state[note] != 0);
    }
}

void EditorView::ShowInfoLine(int param) {
    char text[160];
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        const ParamInfo_t info = e.GetParamInfo(param);
        char name[64];
        e.GetParamName(param, name, sizeof name);
        // A bit-set step shows its member, not the stored bits.
        const int v = e.GetParam(param, e.mProgram, true);
        // The value is scaled to 0..127 and rounded up. With min 0, max 255 and v 128, the result
        // is 128 * 127 / 256 = 63.5, so the line reads "= 128 / 64".
        const float x =
            std::ceil(static_cast<float>(v - info.min) * 127.0f / static_cast<float>(info.max - info.min + 1));
        std::snprintf(text, sizeof text, "P%03d: %s = %d / %.0f", param, name, v, static_cast<double>(x));
    }
    SetLabelText(InfoLabel(6), text);
}

void EditorView::ShowOverlay(int kind) {
    // While the confirmation page is active the overlay is left alone. The posted kind has already
    // been taken, so it is dropped.
    if ((mPlug.EditorWindow()->mActivePages & kConfirmPage) != 0) return;
    ICindMatrixEditor* matrix = Matrix();
    if (matrix == nullptr) return;
    matrix->ShowOverlay(kind);
}

// ---- The idle tick's texts and lights (editor thread) ------------------------------

void EditorView::BlinkStepLed() {
    // The step LED bar's selected LED is blinked from the idle tick.
    if (ICindLEDBar* bar = StepLEDs()) bar->BlinkSelected();
}

void EditorView::DimDrumLight(int lane, int note) {
    ICindDragBoxLine* row = DrumNotes();
    if (row == nullptr) return;
    // This is the same box index as in ShowDrumLights, so a light can be dimmed only while its
    // lane's page is shown.
    const int box = lane * kDrumNotes + note - row->mCount * row->mPage;
    if (ICindDragBox* b = row->Box(box)) b->SetLight(false);
}

void EditorView::HideStatusOverlay() {
    // Kind 0 is what this call passes to take the overlay away.
    if (ICindMatrixEditor* matrix = Matrix()) matrix->ShowOverlay(0);
}

}  // namespace cindral
