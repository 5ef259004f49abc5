// The plug-in object: one per plug-in instance. It embeds the engine, keeps
// the state and mode-bank buffers, fills the hooks through which the host
// binding reaches parameters, programs, state, blocks and MIDI, and answers
// the engine's calls to its host (EngineHost): host reports, MIDI out,
// transport, status texts and the editor refresh.
//
// Class chain: Cindral : binding : IPlugBase. One source serves every
// binding; the build target names its binding with two compile definitions
// (CMake: cindral_add_plugin_object), CINDRAL_BINDING_HEADER (the header)
// and CINDRAL_BINDING (the class, derived from IPlugBase). The VST 3 module,
// the VST 2 module and the tests (the recording binding) each compile this
// class once with their own binding.
//
// Threads and the plug-in lock. One lock per object serialises the engine.
// - The audio thread holds it for each process call: the binding opens a
//   BlockScope around everything it hands the object in that call (MIDI,
//   the block, taking the block's reports). Inside it the object calls the
//   binding's SendMidiMsg directly and never the host's report functions:
//   reports are marked in the block's pending-report record.
// - Every other thread holds it only for short commits: each hook takes it
//   itself (CommitScope) for the few microseconds it touches the engine.
//   Reports made meanwhile reach the binding (begin, perform, end edit)
//   after the lock is released; MIDI sent meanwhile waits in a fixed-size
//   queue that the next process call delivers at offset 0.
// - Long work (state load and save, a mode switch, preset files) runs on a
//   scratch copy of the engine outside the lock and is taken over under it
//   (EngineTakeOver.h). One object's long work is serialised on a second
//   mutex, which the audio thread never takes.
// - Lock order: the process-wide creation lock, the long-work mutex, one
//   plug-in lock, the process-wide records mutex. Never call a hook while
//   holding the plug-in lock yourself: the hooks take it, and long work
//   would then run in place under it.
//
// Where the methods are:
// - Cindral.cpp: creation, the locks and long work, the parameter, state,
//   program and block hooks, the engine queries, the control callbacks'
//   reads and the engine's calls (EngineHost); EngineTakeOver.h says what
//   long work takes over.
// - CindralEditor.cpp: the editor window's life cycle, the GUI scale's seam,
//   the skin and scale reactions and the idle tick.
// - The editor's controls belong to its view (EditorView.h), which
//   EditorBuilder.cpp (the build), EditorLayout.cpp (the layout pass and the
//   lane layouts) and EditorRefresh.cpp (the refresh posts, here, and what
//   the editor's tick makes of them, there) define. ControlSlots.h names the
//   editor's controls, LayoutMetrics.h the layout's measures.
// - The edit commands and their menus belong to EditCommands
//   (EditCommands.h): ParamMenuCommands.cpp, ProgramCommands.cpp, ChainCommands.cpp,
//   StepRowCommands.cpp, FileCommands.cpp, ClipboardSource.cpp and
//   MainMenu.cpp.
#pragma once

#ifndef CINDRAL_BINDING
#error "Cindral needs its binding: CINDRAL_BINDING_HEADER and CINDRAL_BINDING (cindral_add_plugin_object)"
#endif

#include <atomic>
#include <cassert>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include CINDRAL_BINDING_HEADER
#include "editor/EditorMailbox.h"
#include "editor/GUIScale.h"
#include "editor/IGraphicsWindow.h"
#include "editor/StatusMessage.h"
#include "engine/ArpEngine.h"
#include "engine/Chunks.h"
#include "engine/EditClipboard.h"
#include "engine/EngineHost.h"
#include "platform/HostEditorWindow.h"
#include "platform/Kit.h"
#include "platform/Locks.h"
#include "plugin/EditCommands.h"
#include "plugin/EditorView.h"
#include "plugin/IPlugBase.h"
#include "plugin/PendingReports.h"

namespace cindral {

class UiServices;
class Window;

using CindralBinding = CINDRAL_BINDING;

// One report a block made, as the binding hands it to the host.
struct ParamReport {
    int index = 0;
    float value = 0.0f;  // GetParamHostNormalized at the time of the take
};

class Cindral : public CindralBinding, public EngineHost, public EditorWindowHost {
public:
    // Engine table entries; only entry 0 (the object's own engine) is set.
    static constexpr int kEngineTableSize = 4;
    // MIDI sent outside a process call waits here for the next one.
    static constexpr int kOffAudioMidiCapacity = 256;

    // Makes a plug-in object with its binding (the arguments go to the
    // binding's constructor): under the process-wide creation lock, the
    // engine is initialised (which empties the clipboard), the bank
    // initialised and the built-in bank of its mode loaded. Null when
    // memory runs out; nothing is thrown to the caller. Any thread.
    template <class... BindingArgs>
    static Cindral* Create(BindingArgs&&... args) {
        CriticalSectionLock creation(CreationLock());
        try {
            std::unique_ptr<Cindral> plug(new (std::nothrow) Cindral(std::forward<BindingArgs>(args)...));
            if (!plug) return nullptr;
            plug->InitInstance();
            return plug.release();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    // Empties the clipboard when it names one of this object's engines.
    // Takes the creation lock, so a command reading this object under it
    // finishes first. The thread that releases the object, with no other
    // call into it running.
    ~Cindral() override;

    // ---- Locks -----------------------------------------------------------
    // A short commit of a non-audio thread: holds the plug-in lock; when the
    // outermost scope of the object ends it releases the lock and then makes
    // the reports and the settings-file save that the commit left. Used by
    // every hook; the edit commands use it around their own engine work.
    // Host or editor thread (on the audio thread inside a BlockScope it only
    // nests).
    class CommitScope {
    public:
        explicit CommitScope(Cindral& plug);
        ~CommitScope();
        CommitScope(const CommitScope&) = delete;
        CommitScope& operator=(const CommitScope&) = delete;

    private:
        Cindral& mPlug;
    };

    // One process call of the binding: holds the plug-in lock and marks the
    // object as inside a process call; when the outermost one opens, the MIDI
    // queued outside process calls goes to the binding at offset 0, in order.
    // Audio thread only.
    class BlockScope {
    public:
        explicit BlockScope(Cindral& plug);
        ~BlockScope();
        BlockScope(const BlockScope&) = delete;
        BlockScope& operator=(const BlockScope&) = delete;

    private:
        Cindral& mPlug;
        bool mOpened = false;
    };

    // Takes the reports the blocks made (ascending index, with their
    // normalised values) into `out`; those that do not fit stay for the next
    // take. *program (when given) tells whether the program was reported,
    // *valuesChanged (when given) whether most values changed at once (a
    // program change), which the binding tells its host later, on a thread
    // the host allows for it. Returns the count. Audio thread, inside a
    // BlockScope.
    int TakeBlockReports(ParamReport* out, int capacity, bool* program, bool* valuesChanged = nullptr) {
        if (program != nullptr) *program = false;
        if (valuesChanged != nullptr) *valuesChanged = false;
        // Most blocks report nothing: then no call, no scope and no engine reads.
        if (mBlockReports.Empty()) return 0;
        if (valuesChanged != nullptr) *valuesChanged = mBlockReports.TakeValuesChanged();
        return TakeMarkedBlockReports(out, capacity, program);
    }

    // Runs `work` on a scratch copy of the engine outside the plug-in lock,
    // then takes over what it changed and replays the copy's calls to its
    // host (reports, status texts, non-note MIDI, editor refresh) against
    // this object. Long work of this object runs one at a time. With the
    // plug-in lock already held by this thread, the work runs in place.
    // Host or editor thread; never the audio thread.
    void RunOnScratch(const std::function<void(ArpEngine&)>& work);

    // The longest hold of the plug-in lock by a non-audio thread since the
    // last reset, in nanoseconds (for the lock-hold benchmark). Any thread.
    int64_t LongestCommitHoldNs() const { return mLongestHoldNs.load(std::memory_order_relaxed); }  // Benchmark seam.
    void ResetLongestCommitHold() { mLongestHoldNs.store(0, std::memory_order_relaxed); }           // Benchmark seam.

    // ---- The object -------------------------------------------------------
    // The engine every hook works on (the embedded one). Touch it only
    // inside a CommitScope or BlockScope. Any thread.
    ArpEngine& CurrentEngine() { return *mCurEngine; }
    // The same engine for a caller that holds the plug-in lock: a scope of
    // its own, or a hook the engine calls under its caller's. Debug builds
    // check the lock. Any thread.
    ArpEngine& LockedEngine() {
        assert(HoldsLock() && "the engine is touched only under the plug-in lock");
        return *mCurEngine;
    }
    // Engine table: -1 names the current engine, 0..kEngineTableSize-1 an
    // entry (null when not set); any other index null. Any thread.
    ArpEngine* EngineAt(int engineIndex);
    // The object's size in bytes, shown by the main menu's debug page. Any thread.
    int32_t ClassDataSize() const { return mClassDataSize; }
    // The status message as it stands (a copy). Any thread.
    StatusMessage_t GetStatusMessage();  // Test seam.
    // The state and mode-bank buffers and the mode-bank marker. Touch them
    // only inside long work (RunOnScratch) or with the plug-in lock held
    // while no long work runs. Any thread.
    ChunkBuf_t& StateBuffer() { return mStateBuf; }        // Test seam.
    ChunkBuf_t& ModeBankBuffer() { return mModeBankBuf; }  // Test seam.
    ModeBank& GetModeBankRecord() { return mModeBank; }    // Test seam.

    // The editor's dialogs (popup menus, message boxes, file dialogs, text
    // entry). With none set, every request is answered as dismissed.
    // Editor thread.
    void SetUiServices(UiServices* ui) { mUi = ui; }
    UiServices& Ui();
    // The object counts as having built its editor, with no window, no
    // graphics object and no controls: status texts are kept, learned notes
    // act, the engine's IsEditorBuilt answers true, refresh calls stay no-ops.
    // Editor thread (or a test).
    void BuildHeadlessEditor();

    // ---- Parameter hooks (host or editor thread) --------------------------
    int GetParamForHost(int index) override;
    int GetParamRaw(int index) override;
    float GetParamNormalizedRaw(int index) override;
    int GetParamFromString(int index, const char* text, bool* found = nullptr) override;
    void GetParamDisplayString(int index, char* out, size_t size) override;
    void GetParamValueString(int index, char* out, size_t size, int value, uint8_t flag) override;
    void GetParamUnit(int index, char* out, size_t size) override;
    // The binding's own title (HostParamTitle) when it has one, else the
    // engine's parameter name.
    void GetParamTitle(int index, char* out, size_t size) override;
    void GetParamRangeInfo(int index, int16_t* min, int16_t* max, int16_t* def, char* name, size_t nameSize, char* unit,
                           size_t unitSize) override;
    bool GetParamHostRange(int index, int16_t* min, int16_t* max) override;
    // A host's normalised value, one rule for both bindings: over the range
    // GetParamHostRange gives, so that a parameter whose range follows the
    // bank is read over its widest range and a value keeps its meaning
    // whatever bank or program is loaded; any other parameter as
    // GetParamNormalizedRaw reads it.
    float GetParamHostNormalized(int index);
    // Sets a parameter from a host's normalised value, read as
    // GetParamHostNormalized writes it: a range that follows the bank takes
    // the bucket of its widest range, which the engine keeps within the
    // range of the moment, as it does for its own edits; any other
    // parameter goes through SetParamNormalizedRaw.
    void SetParamHostNormalized(int index, double value);
    bool IsParamDefined(int index) override;
    bool IsParamList(int index) override;
    bool IsParamAutomatable(int index) override;
    int GetParamGroup(int index) override;
    const char* GetParamGroupName(int group) override;
    int GetNumParamGroups() override;
    // Sets a value as a host's plain value: a bit-set row in polyphonic use
    // takes its bits, any other row the value as its one member; the reaction
    // refreshes. No binding sets plain values: the tests and benchmarks act
    // as a host with it.
    void SetParamFromHost(int index, int value);
    void SetParamNormalizedRaw(int index, float value) override;
    void SetParamFromString(int index, const char* text) override;

    // Sets a parameter of the current program and runs its reaction with
    // `flags` (ChangeFlags; editor edits pass kChangeFromEditor). A change of
    // the operation mode runs on a scratch copy. `always` runs the reaction
    // also when the stored value did not change. Returns whether it changed.
    // Host or editor thread.
    bool ChangeParam(int index, int32_t value, bool asMember, int flags, bool always = false);

    // ---- State and programs (host or editor thread) -----------------------
    size_t GetStateChunk(bool bank, const uint8_t** data, size_t* length) override;
    bool SetStateChunk(bool bank, const uint8_t* data, size_t length) override;
    int GetCurrentProgramIndex() override;
    void GetProgramNameAt(int index, char* out, size_t size) override;
    void GetCurrentProgramName(int index, char* out, size_t size) override;
    void ChangeProgram(int index) override;
    void RenameProgram(int index, const char* text) override;

    // ---- Engine queries (any thread) ---------------------------------------
    int GetMidiOutChannel() override;
    int GetEditorWidth() override;
    int GetEditorHeight() override;

    // ---- Blocks and MIDI (audio thread) ------------------------------------
    void ProcessFloatBlock(float** inputs, float** outputs, int frames) override;
    // The block's MIDI work alone, for a binding that writes the audio (the
    // object takes no audio in: its outputs are silence) and already holds
    // a BlockScope.
    void RunBlock(int frames);
    // Hands an incoming message, with its sample offset, to the engine.
    // Audio thread inside a BlockScope, or the VST 3 controller thread.
    void ProcessMidiMsg(const IMidiMsg& msg) override;

    // ---- Editor life cycle (editor thread) ---------------------------------
    // Without a graphics object (no editor is built into this object yet)
    // these do nothing.
    // Builds the editor (the first time) over the X11 back-end a host's
    // window takes; the binding then opens the window as a child of the
    // host's (IGraphics::OpenEditorWindow).
    void OpenEditor(void* parentWindow) override;
    void HideEditor() override;
    void ReleaseEditor() override;
    void OnEditorIdle() override;
    // Any thread that changes the operation mode.
    void ShowModeScreen(int mode) override;
    // What OpenEditor does once the editor is wanted, over a window back-end
    // (which must outlive this object): the first call makes the graphics
    // object (owned here), installs the fonts for the first editor of the
    // process, builds and lays out every control; every call marks the
    // window open and refreshes the views. The editor tools and tests call
    // it directly. Editor thread.
    void OpenEditorOn(Window& backEnd, void* parentWindow);
    // The back-end OpenEditor made, for the host bindings to drive; null
    // before. Editor thread.
    HostEditorWindow* HostWindow() const { return mHostWindow.get(); }

    // ---- Control callbacks (editor thread) ---------------------------------
    // The value of a parameter box in single-value form, for the engine of
    // the table (-1 or 0 the own engine; any other index answers 0).
    int GetParamValueState(int index, int engineIndex, bool* isDefault, int* valueCount);
    // The text a parameter box shows ("" for an engine index other than -1, 0).
    void GetParamValueLabel(int index, int engineIndex, char* out, size_t size);
    // A click on a chain program slot box (31..38).
    void OnProgramSlotClick(int index);

    // ---- EngineHost: the engine's calls (thread of the engine's caller, with
    // the plug-in lock held) ---------------------------------------------------
    void SendMidiMsg(const IMidiMsg& msg) override;
    double GetSampleRate() override;
    double GetTempo() override;
    double GetSongPosPPQ() override;
    bool HasSongPosPPQ() override;
    bool HasSongPosSamples() override;
    int64_t GetSongPosSamples() override;
    bool IsTransportPlaying() override;
    bool HostTurnsOffSampleAccurate() override;
    void ShowStatusText(const char* text) override;
    void ShowStatusTextTimed(const char* text) override;
    void ShowStatusValue(int value, const char* text) override;
    void ShowStatusValueTimed(int value, const char* text) override;
    void ReportParamChange(int index) override;
    void SaveSettings() override;
    void InformHostOfProgramParam() override;
    // Most values changed at once: the host is told after the commit, or by
    // the binding after the block. Any thread; the editor's drum-cell edit
    // calls it too.
    void InformHostOfProgramChange() override;
    void OnLearnNote(int param, int kind, int note, int velocity) override;
    ModeBank* GetModeBank() override { return &mModeBank; }
    bool IsEditorBuilt() override { return IPlugBase::IsEditorBuilt(); }

    // ==== The editor window ===============================================
    // What the editor's window procedure, its timer and the GUI scale ask of
    // the plug-in object, and the mailbox through which other threads reach
    // the editor (CindralEditor.cpp). The host bindings open it through
    // OpenEditor on the X11 back-end; the editor tools and tests give the
    // object one of their own with AttachEditorWindow or OpenEditorOn.
    // The plug-in lock is taken here only around single engine calls, never
    // across drawing, presenting, the font calibration or a dialog.

    // Takes the editor's graphics object (as AttachGraphics does; it must
    // outlive every later editor call), creates the process-wide scale and
    // skin records when they are missing (the skin record holding the
    // built-in skin), and makes the skin names the value texts of 951.
    // Editor thread.
    void AttachEditorWindow(IGraphicsWindow* graphics, void* parentWindow = nullptr);
    // The graphics object given to AttachEditorWindow, null before. Editor thread.
    IGraphicsWindow* EditorWindow() const { return mEditorWindow; }
    // The editor's mailbox. Any thread.
    EditorMailbox& Mailbox() override { return mMailbox; }
    // The deferred rescale: 0 quiet, 1 pending, 2 rescaled and waiting for
    // the signal to end, 3 this object raised the signal. Any thread.
    int RescaleState() const { return mRescaleState.load(std::memory_order_relaxed); }

    // EditorWindowHost (editor thread).
    void ApplyPostedGuiSetting(int index, int value) override;
    UiServices& EditorUi() override { return Ui(); }
    int EditorApiCode() override { return GetAPI(); }
    void EditorIdle() override { OnEditorIdle(); }
    void EditorResizeDrag(int width, int height) override { OnResizeDrag(width, height); }
    void EditorAskHostResize(int width, int height) override { ResizeGraphics(width, height); }

    // Runs the editor's layout pass. Editor thread.
    void LayoutControls() override;
    // The corner drag to a logical size, once the editor is built. Editor thread.
    void OnResizeDrag(int width, int height) override;
    // The engine's reaction to 951 and 952, under the plug-in lock on the
    // thread that set them: raises the rescale signal and posts the value to
    // the mailbox; the editor's next tick applies it.
    void ApplyGuiSetting(int index, int value) override;
    // The editor refresh (EditorRefresh.cpp). Any thread, with the plug-in
    // lock held (the audio thread inside a block included): each call only
    // posts its request, and only once the editor is built; the editor's
    // next tick (or its opening) reads the engine and sets the controls.
    // RefreshParamControls posts the parameter's dirty bit when its
    // descriptor has a name, the pending marks of the chain and variation
    // boxes for 11 and 13, and the matrix editor for the step rows.
    void RefreshParamControls(int index) override;
    void RefreshProgramView() override;
    void RefreshModeView() override;
    void RefreshProgramName() override;
    void RefreshChainName() override;
    void RefreshLaneGroups() override;
    void RefreshLaneCaptions(int lane) override;
    void RefreshPanelSelector(int page) override;
    void RefreshChainHeader() override;
    void RefreshConditionInputs(int opParam, bool switchPage) override;
    void ShowMatrixRow(int row) override;
    void UpdateInfoLine(int index) override;
    void MatrixSetLit(int step) override;
    void MatrixSetPage(int page) override;
    void PageLedSetLit(int page) override;
    void PlayPageLedSetLit(int page) override;
    void ClearStepLedHighlight() override;
    void MarkLaneBarDirty(int row) override;
    void BindDrumLaneControls(int lane) override;
    void DrumNoteLightOff(int note) override;
    void DrumNoteLightOn(int note) override;
    // Carries out every posted view and value (step 2 of the mailbox's
    // drain order, EditorMailbox.h). Editor thread, no lock held.
    void DrainRefreshPosts();
    // Makes `slot` the own engine's chain slot and leaves it for the editor,
    // which moves the highlight of the program-sequence row to that box at
    // its next tick (or at once when it opens). Any thread that moves the
    // chain, the audio thread included (no lock taken, nothing waits).
    void HighlightChainSlot(int slot) override;

private:
    class ScratchHost;
    friend class ScratchHost;
    friend class EditCommands;

    template <class... BindingArgs>
    explicit Cindral(BindingArgs&&... args) : CindralBinding(std::forward<BindingArgs>(args)...) {}

    // The steps of creation after the constructors.
    void InitInstance();
    // What TakeBlockReports does once there are reports.
    int TakeMarkedBlockReports(ParamReport* out, int capacity, bool* program);
    // Whether this thread holds the plug-in lock.
    bool HoldsLock() const { return mLockOwner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    // Whether this thread is inside a process call (a BlockScope); read only
    // under the lock, which the audio thread holds for the whole call.
    bool InProcessCall() const { return HoldsLock() && mInProcess; }
    // Debug builds check that the caller runs on the editor's thread (the one
    // that made its graphics object), once there is one.
    void AssertEditorThread() const {
        assert((mEditorWindow == nullptr || mEditorWindow->OnEditorThread()) &&
               "editor entry points run on the editor thread");
    }
    // A scope opens: the outermost one of this thread takes the plug-in lock
    // (returns true), a nested one only counts. The scope that leaves the
    // depth at 0 then calls LeaveOutermost, which hands the lock back.
    bool EnterLock() {
        const bool take = !HoldsLock();
        if (take) {
            GetPluginLock().lock();
            mLockOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
        ++mLockDepth;  // counted under the lock
        return take;
    }
    void LeaveOutermost() {
        mLockOwner.store(std::thread::id{}, std::memory_order_relaxed);
        GetPluginLock().unlock();
    }
    // The parameter's descriptor in the current engine, index taken as 16 bits.
    ParamInfo_t Info(int index);
    // Whether the host sees `index` in stored form.
    bool HostSeesStored(int index);
    // Runs `write` (a parameter write and its reaction) on the engine under
    // the lock, or for the operation mode on a scratch copy.
    void WriteParam(int index, const std::function<void(ArpEngine&)>& write);
    void StoreStatus(const char* text, bool keepOnEmpty, int value, bool setValue, int remaining);
    // The message as it enters the engine; its offset rides along in `msg`.
    void HandMidiToEngine(const IMidiMsg& msg);
    // What a commit leaves for after the lock: the host reports and the
    // settings file. Called with the plug-in lock released.
    void DeliverAfterCommit(PendingReports& reports, bool saveSettings);
    // An audio block sees the rescale signal of another object's editor.
    void NoteRescaleSignal();

    // The engine and its table.
    ArpEngine mEngine;
    ArpEngine* mCurEngine = &mEngine;
    ArpEngine* mEngines[kEngineTableSize] = {};
    // Status message over the step matrix editor (plug-in lock).
    StatusMessage_t mStatus;
    int32_t mClassDataSize = 0;
    // State buffer and mode bank (long-work mutex, or the plug-in lock while
    // no long work runs).
    ChunkBuf_t mStateBuf;
    ChunkBuf_t mModeBankBuf;
    ModeBank mModeBank;
    // Idle clock: milliseconds within the minute, and the last tick's elapsed time.
    int32_t mIdlePrev = 0, mIdleNow = 0, mIdleElapsed = 0;
    // Deferred rescale of the editor (0 quiet).
    std::atomic<int32_t> mRescaleState{0};
    UiServices* mUi = nullptr;
    // The editor window (editor thread) and its mailbox (any thread).
    IGraphicsWindow* mEditorWindow = nullptr;
    EditorMailbox mMailbox;
    // The host window's back-end OpenEditor made; declared first, so that it
    // outlives the graphics object drawn on it.
    std::unique_ptr<HostEditorWindow> mHostWindow;
    // The graphics object OpenEditorOn made; destroyed with this object.
    std::unique_ptr<IGraphicsWindow> mOwnedEditorWindow;
    // Whether this object counts among the skin record's font users.
    bool mHoldsFonts = false;
    // The editor's controls (editor thread); declared after the graphics
    // object, so that the containers it keeps go first.
    EditorView mView{*this, mStatus};
    // The edit commands (editor thread).
    EditCommands mCommands{*this};

    // A refresh request goes to the mailbox once the editor is built;
    // before, it is dropped. Any thread.
    bool RefreshWanted() const;
    void PostRefresh(uint32_t views) {
        if (RefreshWanted()) mMailbox.PostViews(views);
    }
    void PostRefresh(EditorMailbox::Value slot, int value) {
        if (RefreshWanted()) mMailbox.PostValue(slot, value);
    }
    void CountStatusDown();
    void IdleRescale(GUIScale_t& scaleRecord);

    // Lock bookkeeping (plug-in lock).
    int mLockDepth = 0;
    bool mInProcess = false;
    std::atomic<std::thread::id> mLockOwner{};
    std::chrono::steady_clock::time_point mHoldStart{};
    std::atomic<int64_t> mLongestHoldNs{0};
    // Reports of the blocks, taken by the binding; reports of other threads,
    // made after their commit; a settings save waiting for the lock's release.
    PendingReports mBlockReports;
    PendingReports mDeferredReports;
    bool mSaveSettingsPending = false;
    // MIDI sent outside process calls (plug-in lock).
    IMidiMsg mOffAudioMidi[kOffAudioMidiCapacity] = {};
    int mOffAudioCount = 0;

    // Long work: its mutex and the scratch copies (before and after the work).
    std::mutex mLongWorkMutex;
    ArpEngine mScratchBefore;
    ArpEngine mScratchAfter;

public:
    // ==== Edit commands ====================================================
    // The edit commands and their menus (EditCommands.h). Editor thread.
    EditCommands& Commands() { return mCommands; }

    // ==== The editor's controls ==============================================
    // The view that owns them (EditorView.h); the editor's open hook builds
    // and lays them out through it. Editor thread.
    EditorView& View() { return mView; }
    // The first editor of the process scans the skins folder with `graphics`;
    // a stored choice that no longer exists falls back to the built-in skin
    // and is saved so. Later calls do nothing. Editor thread.
    void ScanSkinsOnce(IGraphics* graphics);
};

// A process call opens one of these on every block: inline, it costs no call.
inline Cindral::BlockScope::BlockScope(Cindral& plug) : mPlug(plug) {
    plug.EnterLock();
    if (plug.mInProcess) return;
    plug.mInProcess = true;
    mOpened = true;
    // What reactions sent outside the audio callback comes first, in order.
    for (int i = 0; i < plug.mOffAudioCount; ++i) {
        IMidiMsg m = plug.mOffAudioMidi[i];
        m.offset = 0;
        plug.CindralBinding::SendMidiMsg(m);
    }
    plug.mOffAudioCount = 0;
}

inline Cindral::BlockScope::~BlockScope() {
    Cindral& p = mPlug;
    if (mOpened) p.mInProcess = false;
    if (--p.mLockDepth == 0) p.LeaveOutermost();
}

}  // namespace cindral
