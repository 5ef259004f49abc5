// The bodies behind the editor controls' callbacks: each turns what a control
// hands over into one model or plug-in operation. Engine work runs inside a
// short commit of the plug-in lock; menus and the GUI scale run without it.
#include "plugin/ControlCallbacks.h"

#include <cstdint>

#include "editor/GUIScale.h"
#include "engine/BankLayout.h"
#include "engine/BankRecords.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"

namespace cindral {

namespace {

IRECT RectOf(const IRECT* rect) { return rect != nullptr ? *rect : IRECT(); }

// Whether `engine` names the object's own engine, the only one the table
// holds.
bool IsOwnEngine(Cindral* plug, int engine) { return plug->EngineAt(engine) == &plug->CurrentEngine(); }

// The drum lanes' 'Active' parameters, which open the solo/mute menu in the
// drum sequencer.
bool IsDrumActiveParam(int param) {
    for (int lane = 0; lane < prog::drum::kNumLanes; ++lane)
        if (param == kParamDrumActive + kDrumLaneParams * lane) return true;
    return false;
}

// Block-selector page bits of the left and the chain panel.
constexpr int kLeftPanelPages = 0x0E;
constexpr int kChainPanelPages = 0x70;

constexpr float kBaseDpi = 96.0f;

}  // namespace

// ---- Parameter controls ------------------------------------------------------

void SetParamCallback(Cindral* plug, int param, int engine, int value) {
    if (!IsOwnEngine(plug, engine)) return;
    plug->ChangeParam(Idx(param), value, true, kChangeFromEditor, true);
}

int GetParamCallback(Cindral* plug, int param, int engine, bool* isGuiDefault, int* valueCount) {
    return plug->GetParamValueState(Idx(param), engine, isGuiDefault, valueCount);
}

void ParamTextCallback(Cindral* plug, int param, int engine, char* text) {
    plug->GetParamValueLabel(Idx(param), engine, text, kValueTextSize);
}

void ParamClickCallback(Cindral* plug, IRECT* /*rect*/, int param) { plug->OnProgramSlotClick(Idx(param)); }

void ParamMenuCallback(Cindral* plug, IRECT* rect, int param) {
    const int i = Idx(param);
    const int mode = WithEngine(plug, [](ArpEngine& e) { return e.Mode(); });
    if (mode == kModeDrum && IsDrumActiveParam(i))
        plug->Commands().ShowDrumSoloMenu(RectOf(rect), i);
    else
        plug->Commands().OnParamContextMenu(nullptr, RectOf(rect), i);
}

void LabelClickCallback(Cindral* plug, IRECT* rect, int param) {
    if (Idx(param) == kParamCurrentProgram) plug->Commands().ShowProgramMenu(RectOf(rect));
}

// ---- Name fields -------------------------------------------------------------------

void NameEditClickCallback(Cindral* plug, CindEditType_t kind, IRECT* rect) {
    if (kind == kEditProgramName)
        plug->Commands().ShowProgramMenu(RectOf(rect));
    else if (kind == kEditChainName)
        plug->Commands().ShowChainNameMenu(RectOf(rect));
}

bool NameEditEnabledCallback(Cindral* plug, CindEditType_t kind) {
    if (kind != kEditChainName) return true;
    return WithEngine(plug, [](ArpEngine& e) { return e.mChain != kNone; });
}

void NameEditCommitCallback(Cindral* plug, CindEditType_t kind, const char* text) {
    if (text == nullptr) return;
    WithEngine(plug, [&](ArpEngine& e) {
        if (kind == kEditProgramName)
            e.SetProgramName(e.mProgram, text);
        else if (kind == kEditChainName && e.mChain != kNone)
            e.SetChainName(e.mChain, text);
    });
}

// ---- LED bars and the block selector ---------------------------------------------

void StepSwapCallback(Cindral* plug, int from, int to) {
    WithEngine(plug, [&](ArpEngine& e) { e.SwapSteps(from & 0xFF, to & 0xFF, kEditRefresh); });
}

void BlockPageCallback(Cindral* plug, int page, int mask, bool repaint) {
    IGraphics* g = plug->GetGUI();
    if (g == nullptr) return;
    g->mActivePages = (g->mActivePages & ~static_cast<uint32_t>(mask)) | static_cast<uint32_t>(page);
    if (!repaint) return;
    // The timer's next tick takes the posted area and repaints its panel.
    if (page & kLeftPanelPages)
        plug->Mailbox().PostPendingArea(kAreaLeftPanel);
    else if (page & kChainPanelPages)
        plug->Mailbox().PostPendingArea(kAreaChainPanel);
}

// ---- The step matrix editor --------------------------------------------------------

int CurrentPageCallback(Cindral* plug) {
    return WithEngine(plug, [](ArpEngine& e) { return static_cast<int>(static_cast<int8_t>(e.mPage)); });
}

int PageStepCountCallback(Cindral* plug) {
    return WithEngine(plug, [](ArpEngine& e) { return static_cast<int>(static_cast<int8_t>(e.mStepsOnPage)); });
}

int OperationModeCallback(Cindral* plug) {
    return WithEngine(plug, [](ArpEngine& e) { return e.Mode(); });
}

int MatrixGetParamCallback(Cindral* plug, int param, bool highestBit) {
    return WithEngine(plug, [&](ArpEngine& e) { return e.GetParam(Idx(param), e.mProgram, highestBit); });
}

void MatrixParamTextCallback(Cindral* plug, int param, char* text) {
    WithEngine(plug, [&](ArpEngine& e) { e.GetParamValueText(Idx(param), text, kMatrixTextSize, false); });
}

void FormatValueCallback(Cindral* plug, int param, char* text, int value, bool withUnit) {
    WithEngine(plug, [&](ArpEngine& e) { e.FormatParamValue(Idx(param), text, kMatrixTextSize, value, withUnit); });
}

const ParamInfo_t* ParamInfoCallback(Cindral* plug, int param) {
    // The engine works the descriptor out by value; the matrix editor reads
    // it through a pointer right after the call.
    thread_local ParamInfo_t info;
    info = WithEngine(plug, [&](ArpEngine& e) { return e.GetParamInfo(Idx(param)); });
    return &info;
}

bool MatrixIsBitSetCallback(Cindral* plug, int param, int value) {
    return WithEngine(plug, [&](ArpEngine& e) {
        const int i = Idx(param);
        const ParamInfo_t info = e.GetParamInfo(i);
        int k = static_cast<int16_t>(value - info.min);
        const uint32_t m = static_cast<uint32_t>(e.GetParam(i, e.mProgram, false));
        // The guitar's first row: member 0 (its third value) has no bit and
        // stands for the empty cell; members 1-6 are bits 2-7.
        if (e.Mode() == kModeGuitar && i >= LaneCode(0) && i < LaneCode(1)) {
            if (k == 2) return m == 0;
            if (k > 2) --k;
        }
        return k >= 0 && k <= 7 && ((m >> k) & 1u) != 0;
    });
}

void MatrixToggleBitCallback(Cindral* plug, int param, int value) {
    WithEngine(plug, [&](ArpEngine& e) {
        const int i = Idx(param);
        e.ToggleStepValue(i, value);
        e.OnParamChange(i, kChangeFromEditor);
    });
}

void MatrixSetParamCallback(Cindral* plug, int param, int value) {
    plug->ChangeParam(Idx(param), value, true, kChangeFromEditor, true);
}

int GetCellCallback(Cindral* plug, int param) {
    return WithEngine(plug,
                      [&](ArpEngine& e) { return static_cast<int>(e.GetDrumCellVelocity(Idx(param), e.mProgram)); });
}

void SetCellCallback(Cindral* plug, int param, int value) {
    WithEngine(plug, [&](ArpEngine& e) {
        const int i = Idx(param);
        if (!IsStepParam(i) || e.GetParamInfo(i).kind != kKindDrumCell) return;
        int8_t& cell = e.mSteps[ArpEngine::ProgramIndex(e.mProgram)].rows[StepRowOf(i)][StepOf(i)];
        cell = WithDrumCellVelocity(cell, value);
    });
    // The matrix editor redraws itself; only the host is told.
    plug->InformHostOfProgramChange();
}

void ScreenDialogCallback(Cindral* plug, ScreenDialogAction_t action, int answer) {
    if (action != kDialogModeChange) return;
    if (answer == 1) {
        // The mode stored in 'Operation Mode' is applied; that loads a bank,
        // so it runs on a scratch copy.
        plug->RunOnScratch([](ArpEngine& e) { e.OnParamChange(kParamOperationMode, kChangeRefresh); });
        return;
    }
    WithEngine(plug, [&](ArpEngine& e) {
        e.SetParam(kParamOperationMode, e.mProgram, e.Mode(), false);
        // The mode box shows the unchanged mode again.
        plug->RefreshParamControls(kParamOperationMode);
    });
}

void MatrixMenuCallback(Cindral* plug, IRECT* rect, int param, bool velocityArea, int value) {
    plug->Commands().ShowStepRowMenu(RectOf(rect), Idx(param), velocityArea, value);
}

// ---- The display's DPI -----------------------------------------------------------

void OnDpiChanged(Cindral* plug, int dpi) {
    const GUIScale_t* s = GetGUIScale();
    if (s == nullptr || s->index != kScaleIndexSystem) return;
    const int percent = static_cast<int>(static_cast<float>(dpi) / kBaseDpi * 100.0f);
    SetGUIScaleSystemPercent(plug->View(), percent);
}

}  // namespace cindral
