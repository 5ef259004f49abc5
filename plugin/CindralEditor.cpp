// The plug-in object's side of the editor window: the GUI scale's seam, the
// corner drag, the reactions to the skin and scale settings, the mailbox
// and the idle tick's deferred rescale.
#include "plugin/Cindral.h"

#include <atomic>

#include "editor/Skins.h"
#include "engine/SkinNames.h"
#include "plugin/SettingsFile.h"

namespace cindral {

namespace {

// Idle ticks for which a rescale keeps the other editors of the process
// looking at the signal.
constexpr int32_t kRescaleSignalTicks = 5;

enum RescaleState : int32_t { kRescaleQuiet = 0, kRescalePending = 1, kRescaled = 2, kRescaleRaised = 3 };

// The shared counter of the deferred rescale: audio threads read it, idle
// ticks and parameter reactions write it.
std::atomic_ref<int32_t> Signal(GUIScale_t& s) { return std::atomic_ref<int32_t>(s.rescaleSignal); }

}  // namespace

void Cindral::AttachEditorWindow(IGraphicsWin* graphics, void* parentWindow) {
    if (graphics == nullptr) return;
    AttachGraphics(graphics);
    mEditorWindow = graphics;
    CreateGUIScale(parentWindow);
    if (GetSkin() == nullptr) {
        CreateSkin();
        SetDefaultSkin();
    }
    SetSkinNameSource(&GetSkinName);
}

// ---- The GUI scale's seam ----------------------------------------------------

int Cindral::ReadScaleSetting(int param) {
    CommitScope lock(*this);
    return mCurEngine->GetParam(param, mCurEngine->mProgram, false);
}

void Cindral::StoreScaleSetting(int param, int value) {
    CommitScope lock(*this);
    mCurEngine->SetParam(param, mCurEngine->mProgram, value, false);
}

void Cindral::SaveScaleSettings() { SaveSettingsFile(); }

void Cindral::RelayoutEditor() {
    LayoutControls();
    RedrawVisibleControls();
}

void Cindral::RedrawVisibleControls() {
    if (mEditorWindow != nullptr && IPlugBase::IsEditorBuilt()) mEditorWindow->MarkVisibleControlsDirty();
}

void Cindral::ApplyStoredGuiScale() {
    const int index = ReadScaleSetting(kGuiScaleIndexParam);
    const int percent = ReadScaleSetting(kGuiScalePercentParam);
    if (percent == kPresetPercent || index == kScaleIndexSystem)
        SetGUIScaleIndex(*this, index);
    else
        SetGUIScalePercent(*this, percent);
}

void Cindral::OnResizeDrag(int width, int height) {
    if (!IPlugBase::IsEditorBuilt()) return;
    ResizeDragGUIScale(*this, width, height);
}

// ---- Reactions and the mailbox ---------------------------------------------------

void Cindral::ApplyGuiSetting(int index, int value) {
    // Every editor of the process follows at its next idle tick.
    if (GUIScale_t* s = GetGUIScale()) {
        Signal(*s).store(kRescaleSignalTicks, std::memory_order_relaxed);
        mRescaleState.store(kRescaleRaised, std::memory_order_relaxed);
    }
    // The lock is held here; the skin is read and the scale calibrated, drawn
    // and saved by the editor's next tick, without it.
    if (IPlugBase::IsEditorBuilt()) mMailbox.PostGuiSetting(index, value);
}

void Cindral::ApplyPostedGuiSetting(int index, int value) {
    if (mEditorWindow == nullptr || !IPlugBase::IsEditorBuilt()) return;
    if (index == kParamGuiSkin) {
        SelectSkin(value);
        RelayoutEditor();
    } else if (index == kParamGuiScale) {
        SetGUIScaleIndex(*this, value);
    }
}

void Cindral::RefreshParamControls(int index) {
    if (index < 0 || index >= EditorMailbox::kParamCount) return;
    if (mCurEngine->GetParamInfo(index).name[0] == '\0') return;
    mMailbox.PostParamDirty(index);
}

// ---- The idle tick and the deferred rescale --------------------------------------

void Cindral::NoteRescaleSignal() {
    if (mRescaleState.load(std::memory_order_relaxed) != kRescaleQuiet) return;
    GUIScale_t* s = GetGUIScale();
    if (s == nullptr || Signal(*s).load(std::memory_order_relaxed) <= 0) return;
    int32_t quiet = kRescaleQuiet;
    mRescaleState.compare_exchange_strong(quiet, kRescalePending, std::memory_order_relaxed);
}

void Cindral::OnEditorIdle() {
    if (mEditorWindow == nullptr || !IPlugBase::IsEditorBuilt()) return;
    GUIScale_t* s = GetGUIScale();
    if (s == nullptr) return;
    // A finished corner drag raises the signal for the other editors.
    if (mEditorWindow->mResizeDone) {
        mEditorWindow->mResizeDone = false;
        mRescaleState.store(kRescaleRaised, std::memory_order_relaxed);
        Signal(*s).store(kRescaleSignalTicks, std::memory_order_relaxed);
        return;
    }
    switch (mRescaleState.load(std::memory_order_relaxed)) {
        case kRescaleRaised:
            if (Signal(*s).load(std::memory_order_relaxed) > 0)
                Signal(*s).fetch_sub(1, std::memory_order_relaxed);
            else
                mRescaleState.store(kRescaleQuiet, std::memory_order_relaxed);
            break;
        case kRescalePending:
            // Another editor changed the shared scale or skin: follow it.
            SetEditorBuilt(true);
            ApplyStoredGuiScale();
            RelayoutEditor();
            mRescaleState.store(kRescaled, std::memory_order_relaxed);
            break;
        default:
            if (Signal(*s).load(std::memory_order_relaxed) == 0)
                mRescaleState.store(kRescaleQuiet, std::memory_order_relaxed);
            break;
    }
}

}  // namespace cindral
