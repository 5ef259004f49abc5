// The plug-in object's side of the editor window: the corner drag, the
// reactions to the skin and scale settings, the mailbox, the life cycle and
// the idle tick with its deferred rescale; and the editor view's GUI scale
// seam and idle texts and lights.
#include "plugin/Cindral.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "editor/EditorBuild.h"
#include "editor/ICindBlockSelector.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindMatrixEditor.h"
#include "editor/Skins.h"
#include "engine/NoteNames.h"
#include "engine/ParamIndex.h"
#include "engine/SkinNames.h"
#include "platform/WallClock.h"
#include "plugin/ControlCallbacks.h"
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

void Cindral::AttachEditorWindow(IGraphicsWindow* graphics, void* parentWindow) {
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

IGraphics* EditorView::ScaleGraphics() { return mPlug.EditorWindow(); }

int EditorView::ReadScaleSetting(int param) {
    Cindral::CommitScope lock(mPlug);
    return mPlug.LockedEngine().GetParam(param, mPlug.LockedEngine().mProgram, false);
}

void EditorView::StoreScaleSetting(int param, int value) {
    Cindral::CommitScope lock(mPlug);
    mPlug.LockedEngine().SetParam(param, mPlug.LockedEngine().mProgram, value, false);
}

void EditorView::SaveScaleSettings() { SaveSettingsFile(); }

void EditorView::RelayoutEditor() {
    // Every change of the editor's scale comes through here: the host
    // window's menus and boxes follow it from now on.
    IGraphicsWindow* window = mPlug.EditorWindow();
    if (mPlug.HostWindow() != nullptr && window != nullptr) mPlug.HostWindow()->SetCoordScale(window->mCoordScale);
    mPlug.LayoutControls();
    RedrawVisibleControls();
}

void EditorView::ResizeHostFrame(int width, int height) { mPlug.ResizeGraphics(width, height); }

void EditorView::RedrawVisibleControls() {
    IGraphicsWindow* window = mPlug.EditorWindow();
    if (window != nullptr && mPlug.IPlugBase::IsEditorBuilt()) window->MarkVisibleControlsDirty();
}

void EditorView::ApplyStoredGuiScale() {
    const int index = ReadScaleSetting(kGuiScaleIndexParam);
    const int percent = ReadScaleSetting(kGuiScalePercentParam);
    if (percent == kPresetPercent || index == kScaleIndexSystem)
        SetGUIScaleIndex(*this, index);
    else
        SetGUIScalePercent(*this, percent);
}

void Cindral::OnResizeDrag(int width, int height) {
    if (!IPlugBase::IsEditorBuilt()) return;
    ResizeDragGUIScale(mView, width, height);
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
        mView.RelayoutEditor();
    } else if (index == kParamGuiScale) {
        SetGUIScaleIndex(mView, value);
    }
}

// ---- The idle tick and the deferred rescale --------------------------------------

void Cindral::NoteRescaleSignal() {
    if (mRescaleState.load(std::memory_order_relaxed) != kRescaleQuiet) return;
    GUIScale_t* s = GetGUIScale();
    if (s == nullptr || Signal(*s).load(std::memory_order_relaxed) <= 0) return;
    int32_t quiet = kRescaleQuiet;
    mRescaleState.compare_exchange_strong(quiet, kRescalePending, std::memory_order_relaxed);
}

// ---- The editor's life cycle ------------------------------------------------------

void Cindral::OpenEditor(void* parentWindow) {
    AssertEditorThread();
    if (!IsEditorEnabled()) return;
    // A host's window takes an X11 child; the back-end connects when the
    // binding opens the window. Tools and tests that gave this object an
    // editor of their own keep it.
    if (mEditorWindow == nullptr && !mHostWindow) {
        mHostWindow = std::make_unique<HostEditorWindow>();
        if (mUi == nullptr) SetUiServices(&mHostWindow->Services());
    }
    Window* backEnd = mHostWindow ? &mHostWindow->BackEnd() : mEditorWindow->WindowBackEnd();
    if (backEnd == nullptr) return;
    OpenEditorOn(*backEnd, parentWindow);
    if (mHostWindow) mHostWindow->SetCoordScale(mEditorWindow->mCoordScale);
}

void Cindral::OpenEditorOn(Window& backEnd, void* parentWindow) {
    AssertEditorThread();
    const GUIScale_t* scale = CreateGUIScale(parentWindow);
    if (mEditorWindow == nullptr) {
        mOwnedEditorWindow =
            std::make_unique<IGraphicsWindow>(this, &backEnd, scale->windowWidth, scale->windowHeight, 60);
        // Also creates the skin record with the built-in skin when missing.
        AttachEditorWindow(mOwnedEditorWindow.get(), parentWindow);
        mEditorWindow->mDpiCallback = BindToPlugin<OnDpiChanged>(this);
        Skin_t* skin = GetSkin();
        if (skin->userCount == 0) mEditorWindow->InstallEditorFonts();
        ++skin->userCount;
        mHoldsFonts = true;
        mView.CreateControls();
        mView.SelectFirstBlockPage();
        SetEditorBuilt(true);
        mView.ApplyStoredGuiScale();
        LayoutControls();
        mView.RedrawVisibleControls();
    }
    mEditorWindow->mWindowShown = true;

    {
        CommitScope lock(*this);
        ArpEngine& e = LockedEngine();
        const int page = e.GetParam(kParamPatternPage, e.mProgram, false);
        if (page > 0) e.SelectPage(page);
        if (e.mChain != kNone) {
            HighlightChainSlot(e.mChainSlot);
            e.mPrevChainSlot = e.mChainSlot;
        }
    }
    RefreshModeView();
    RefreshProgramView();
    RefreshChainHeader();
    DrainRefreshPosts();
}

void Cindral::HighlightChainSlot(int slot) {
    // The slot travels as a signed byte, as the engine keeps it. The audio
    // thread calls this inside a block: the row itself is left to the
    // editor's next tick.
    const int n = static_cast<int8_t>(slot);
    mEngine.mChainSlot = static_cast<int8_t>(n);
    PostRefresh(EditorMailbox::kChainSlot, n);
}

void Cindral::HideEditor() {
    if (mEditorWindow != nullptr) mEditorWindow->mWindowShown = false;
}

void Cindral::ReleaseEditor() {
    if (mEditorWindow == nullptr) return;
    Skin_t* skin = GetSkin();
    if (skin == nullptr) return;
    // Each object counts once; the last one out removes the fonts. A count
    // of 0 removes them as well; a negative count is left alone.
    if (skin->userCount > 0) {
        if (!mHoldsFonts) return;
        mHoldsFonts = false;
        if (--skin->userCount == 0) mEditorWindow->RemoveEditorFonts();
    } else if (skin->userCount == 0) {
        mEditorWindow->RemoveEditorFonts();
    }
}

void Cindral::ShowModeScreen(int mode) {
    if (mEditorWindow == nullptr || !IPlugBase::IsEditorBuilt()) return;
    // A mode outside 1..4 shows mode 1's screen.
    const int shown = mode >= 1 && mode <= 4 ? mode : 1;
    SetModeMask(mEditorWindow, ModeBit(shown));
    mView.ShowModeScreen(shown);
}

namespace {

// A position in quarter notes as "bar.beat": p / 4 and p % 4 + 1.
void FormatPosition(double quarters, char* out, size_t size) {
    const int p = static_cast<int>(quarters);
    std::snprintf(out, size, "%03d.%01d", p / 4, p % 4 + 1);
}

}  // namespace

void EditorView::UpdateKeyTexts() {
    Cindral::CommitScope lock(mPlug);
    ArpEngine& e = mPlug.LockedEngine();
    if (!e.mDisplayDirty) return;
    const int octaves = OctaveNumbering();
    char text[sizeof e.mKeysText];
    ArpEngine::FormatKeyList(&e.mKeysSorted, text, sizeof text, octaves);
    if (std::strcmp(text, e.mKeysText) != 0) std::memcpy(e.mKeysText, text, sizeof text);
    ArpEngine::FormatKeyList(&e.mStepKeys, text, sizeof text, octaves);
    if (std::strcmp(text, e.mStepKeysText) != 0) std::memcpy(e.mStepKeysText, text, sizeof text);
    if (std::strcmp(e.mNotesText, e.mShownNotesText) != 0)
        std::memcpy(e.mShownNotesText, e.mNotesText, sizeof e.mShownNotesText);
}

void EditorView::UpdatePositionLabels() {
    char ext[32] = "-", in[32] = "-", step[32] = "-";
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        const int state = mPlug.LockedEngine().GetParam(kParamArpState, e.mProgram, false);
        if (state != 0 && state != 2 && state != 3) FormatPosition(e.mSongPos, ext, sizeof ext);
        if (e.mStep != kNone) {
            FormatPosition(e.mStepPos, in, sizeof in);
            std::snprintf(step, sizeof step, "%02d", static_cast<int>(e.mStepPosSteps) + 1);
        }
    }
    SetLabelText(InfoLabel(1), ext, true);
    SetLabelText(InfoLabel(3), in, true);
    SetLabelText(InfoLabel(5), step, true);
}

void EditorView::UpdateInfoTexts() {
    char keys[64], stepKeys[64], notes[32], chord[96];
    {
        Cindral::CommitScope lock(mPlug);
        ArpEngine& e = mPlug.LockedEngine();
        if (!e.mDisplayDirty) return;
        e.mDisplayDirty = 0;
        std::snprintf(keys, sizeof keys, "%s", e.mKeysText);
        std::snprintf(stepKeys, sizeof stepKeys, "%s", e.mStepKeysText);
        std::snprintf(notes, sizeof notes, "%s", e.mShownNotesText);
        // While the held keys name another chord than the playing step, both show.
        if (std::strcmp(e.mShownChordText, e.mShownPrevChordText) == 0)
            std::snprintf(chord, sizeof chord, "%s", e.mShownChordText);
        else
            std::snprintf(chord, sizeof chord, "%s < %s", e.mShownPrevChordText, e.mShownChordText);
    }
    SetLabelText(InfoLabel(8), keys, true);
    SetLabelText(InfoLabel(10), stepKeys, true);
    SetLabelText(InfoLabel(14), chord, true);
    SetLabelText(InfoLabel(12), notes, true);
}

void EditorView::DimDrumLights() {
    Cindral::CommitScope lock(mPlug);
    ArpEngine& e = mPlug.LockedEngine();
    if (e.Mode() != kModeDrum) return;
    const int lane = e.GetParam(kParamDrumSelectedLane, e.mProgram, false);
    for (int note = 0; note < 5; ++note) {
        if (e.mDrumNoteLight[note] == 0) continue;
        if (--e.mDrumNoteLight[note] != 0) continue;
        // The light belongs to the lane that was selected when it came on.
        if (e.GetParam(kParamDrumSelectedLane, e.mProgram, false) != lane) continue;
        e.mDrumNoteLight[note] = 0;
        DimDrumLight(lane, note);
    }
}

void Cindral::CountStatusDown() {
    mIdlePrev = mIdleNow;
    mIdleNow = MillisecondsInMinute();
    int32_t elapsed = mIdleNow - mIdlePrev;
    if (mIdleNow < mIdlePrev) elapsed += 60000;
    mIdleElapsed = elapsed;
    bool expired = false;
    {
        CommitScope lock(*this);
        if (mStatus.remaining == kStatusUntilReplaced) return;
        mStatus.remaining -= elapsed;
        if (mStatus.remaining > 0) return;
        mStatus.remaining = kStatusUntilReplaced;
        expired = true;
    }
    // With the confirmation page up the message stays until replaced.
    if (!expired || (mEditorWindow->mActivePages & 0x200u) != 0) return;
    mView.HideStatusOverlay();
}

void Cindral::OnEditorIdle() {
    if (mEditorWindow == nullptr || !IPlugBase::IsEditorBuilt()) return;
    GUIScale_t* s = GetGUIScale();
    if (s == nullptr) return;
    DrainRefreshPosts();
    mView.UpdateKeyTexts();
    IdleRescale(*s);
    mView.UpdatePositionLabels();
    mView.UpdateInfoTexts();
    mView.BlinkStepLed();
    mView.DimDrumLights();
    CountStatusDown();
}

void Cindral::IdleRescale(GUIScale_t& scaleRecord) {
    GUIScale_t* s = &scaleRecord;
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
            mView.ApplyStoredGuiScale();
            mView.RelayoutEditor();
            mRescaleState.store(kRescaled, std::memory_order_relaxed);
            break;
        default:
            if (Signal(*s).load(std::memory_order_relaxed) == 0)
                mRescaleState.store(kRescaleQuiet, std::memory_order_relaxed);
            break;
    }
}

}  // namespace cindral
