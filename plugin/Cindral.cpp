#include "plugin/Cindral.h"

#include "editor/ICindMatrixEditor.h"
#include "editor/Skins.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/EditorSize.h"
#include "engine/BankLayout.h"
#include "engine/Chunks.h"
#include "engine/EditClipboard.h"
#include "engine/EngineEnums.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "engine/ParamInfo.h"
#include "engine/RecordsMutex.h"
#include "engine/TextCopy.h"
#include "platform/Files.h"
#include "platform/UiServices.h"
#include "platform/WallClock.h"
#include "plugin/EngineTakeOver.h"
#include "plugin/HostCode.h"
#include "plugin/SettingsFile.h"

namespace cindral {

namespace {

void ClearOut(char* out, size_t size) {
    if (out != nullptr && size > 0) out[0] = '\0';
}

// A note-on or note-off: these belong to the note lists of the engine that
// sent them.
bool IsNoteMessage(const IMidiMsg& m) {
    const int type = m.status & 0xF0;
    return type == 0x80 || type == 0x90;
}

// A parameter's value as a host reads it (Cindral::GetParamHostNormalized):
// a range that follows the bank spans its widest range, the stored value
// read within the range of the moment.
float HostNormalized(const ArpEngine& e, int i) {
    int16_t lo = 0, hi = 0;
    if (!e.GetParamWidestRange(i, &lo, &hi) || hi == lo) return e.GetParamNormalized(i);
    const ParamInfo_t info = e.GetParamInfo(i);
    const int v = std::clamp<int>(e.GetParam(i, e.mProgram, true), info.min, std::max(info.min, info.max));
    return std::clamp(static_cast<float>(v - lo) / static_cast<float>(hi - lo), 0.0f, 1.0f);
}

// The host controller parameters 576-582 store nothing: a module that
// reads them from the engine (the VST 2 module, whose MIDI comes as events)
// reads each at the value it rests at, as the VST 3 module's read untouched
// (the bend at its centre), and 581 as the program that plays.
bool IsHostControllerParam(int i) { return i >= kFirstHostCtrlParam && i <= kLastHostParam; }
int HostControllerRestValue(const ArpEngine& e, int i) {
    return i == kParamCtrlProgramChange ? e.mProgram : e.GetParamInfo(i).def;
}

// The answer of a dialog that nobody shows: dismissed.
class DismissingUi : public UiServices {
public:
    IPopupMenu* ShowPopupMenu(IPopupMenu*, const IRECT&) override { return nullptr; }
    int ShowMessageBox(const std::string&, const std::string&, int) override { return kMessageBoxDismissed; }
    std::string ChooseFile(FileDialogAction, const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    bool OpenTextEntry(const IRECT&, const IText&, const std::string&, int, std::string*) override { return false; }
    bool OpenURL(const std::string&, const std::string&, const std::string&) override { return false; }
    bool InternetAvailable() override { return false; }
    std::string PluginPath() override { return {}; }
    bool IsFolderAvailable(const std::string&) override { return false; }
};

}  // namespace

// The host of a scratch copy: it answers the copy's questions from what the
// copy holds (transport as the last block left it), hands it the object's
// mode bank, and records every other call so that the take-over can replay
// it against the object. Note messages are left out: they belong to the
// copy's own note lists, which the take-over does not keep.
class Cindral::ScratchHost : public EngineHost {
public:
    ScratchHost(Cindral& plug, const ArpEngine& engine, int hostCode, double sampleRate)
        : mPlug(plug), mEngine(engine), mHostCode(hostCode), mSampleRate(sampleRate) {}

    // With the plug-in lock held, after the take-over.
    void Replay() {
        for (const auto& call : mCalls) call(mPlug);
    }

    void SendMidiMsg(const IMidiMsg& m) override {
        if (!IsNoteMessage(m)) Record([m](Cindral& p) { p.SendMidiMsg(m); });
    }
    int GetMidiOutChannel() override { return std::clamp<int>(mEngine.mBank.b[bank::kOutChannel], 0, 15); }
    double GetSampleRate() override { return mSampleRate; }
    double GetTempo() override { return mEngine.mTempo; }
    double GetSongPosPPQ() override { return mEngine.mSongPos; }
    bool IsTransportPlaying() override { return mEngine.mHostPlaying != 0; }
    bool HostTurnsOffSampleAccurate() override { return TurnsOffSampleAccurate(mHostCode); }

    void ShowStatusText(const char* t) override {
        Record([s = Text(t)](Cindral& p) { p.ShowStatusText(s.c_str()); });
    }
    void ShowStatusTextTimed(const char* t) override {
        Record([s = Text(t)](Cindral& p) { p.ShowStatusTextTimed(s.c_str()); });
    }
    void ShowStatusValue(int v, const char* t) override {
        Record([v, s = Text(t)](Cindral& p) { p.ShowStatusValue(v, s.c_str()); });
    }
    void ShowStatusValueTimed(int v, const char* t) override {
        Record([v, s = Text(t)](Cindral& p) { p.ShowStatusValueTimed(v, s.c_str()); });
    }
    void ReportParamChange(int i) override {
        Record([i](Cindral& p) { p.ReportParamChange(i); });
    }
    void SaveSettings() override {
        Record([](Cindral& p) { p.SaveSettings(); });
    }
    void InformHostOfProgramParam() override {
        Record([](Cindral& p) { p.InformHostOfProgramParam(); });
    }
    void InformHostOfProgramChange() override {
        Record([](Cindral& p) { p.InformHostOfProgramChange(); });
    }
    void ShowModeScreen(int m) override {
        Record([m](Cindral& p) { p.ShowModeScreen(m); });
    }
    void ApplyGuiSetting(int i, int v) override {
        Record([i, v](Cindral& p) { p.ApplyGuiSetting(i, v); });
    }
    // MIDI input never reaches a scratch copy.
    void OnLearnNote(int, int, int, int) override {}

    void RefreshParamControls(int i) override {
        Record([i](Cindral& p) { p.RefreshParamControls(i); });
    }
    void RefreshProgramView() override {
        Record([](Cindral& p) { p.RefreshProgramView(); });
    }
    void RefreshModeView() override {
        Record([](Cindral& p) { p.RefreshModeView(); });
    }
    void RefreshProgramName() override {
        Record([](Cindral& p) { p.RefreshProgramName(); });
    }
    void RefreshChainName() override {
        Record([](Cindral& p) { p.RefreshChainName(); });
    }
    void RefreshLaneGroups() override {
        Record([](Cindral& p) { p.RefreshLaneGroups(); });
    }
    void RefreshLaneCaptions(int lane) override {
        Record([lane](Cindral& p) { p.RefreshLaneCaptions(lane); });
    }
    void RefreshPanelSelector(int page) override {
        Record([page](Cindral& p) { p.RefreshPanelSelector(page); });
    }
    void RefreshChainHeader() override {
        Record([](Cindral& p) { p.RefreshChainHeader(); });
    }
    void RefreshConditionInputs(int op, bool sw) override {
        Record([op, sw](Cindral& p) { p.RefreshConditionInputs(op, sw); });
    }
    void ShowMatrixRow(int row) override {
        Record([row](Cindral& p) { p.ShowMatrixRow(row); });
    }
    void HighlightChainSlot(int slot) override {
        Record([slot](Cindral& p) { p.HighlightChainSlot(slot); });
    }
    void UpdateInfoLine(int i) override {
        Record([i](Cindral& p) { p.UpdateInfoLine(i); });
    }
    void MatrixSetLit(int step) override {
        Record([step](Cindral& p) { p.MatrixSetLit(step); });
    }
    void MatrixSetPage(int page) override {
        Record([page](Cindral& p) { p.MatrixSetPage(page); });
    }
    void PageLedSetLit(int page) override {
        Record([page](Cindral& p) { p.PageLedSetLit(page); });
    }
    void PlayPageLedSetLit(int page) override {
        Record([page](Cindral& p) { p.PlayPageLedSetLit(page); });
    }
    void ClearStepLedHighlight() override {
        Record([](Cindral& p) { p.ClearStepLedHighlight(); });
    }
    void MarkLaneBarDirty(int row) override {
        Record([row](Cindral& p) { p.MarkLaneBarDirty(row); });
    }
    void BindDrumLaneControls(int lane) override {
        Record([lane](Cindral& p) { p.BindDrumLaneControls(lane); });
    }
    void DrumNoteLightOff(int note) override {
        Record([note](Cindral& p) { p.DrumNoteLightOff(note); });
    }
    void DrumNoteLightOn(int note) override {
        Record([note](Cindral& p) { p.DrumNoteLightOn(note); });
    }

    ModeBank* GetModeBank() override { return &mPlug.mModeBank; }
    bool IsEditorBuilt() override { return mPlug.IPlugBase::IsEditorBuilt(); }

private:
    static std::string Text(const char* t) { return t != nullptr ? t : ""; }
    template <class F>
    void Record(F f) {
        mCalls.emplace_back(std::move(f));
    }

    Cindral& mPlug;
    const ArpEngine& mEngine;
    const int mHostCode;
    const double mSampleRate;
    std::vector<std::function<void(Cindral&)>> mCalls;
};

// ---- Creation and destruction --------------------------------------------

void Cindral::InitInstance() {
    mRescaleState.store(0, std::memory_order_relaxed);
    mClassDataSize = static_cast<int32_t>(sizeof(Cindral));
    mStateBuf.Reset();
    mModeBankBuf.Reset();

    // Bank and program files are named in UTF-8, as every path inside the
    // system; the platform opens them by that name.
    SetFileOpener(&OpenFile);

    mCurEngine = &mEngine;
    mEngine.SetHost(this);
    mEngines[0] = &mEngine;
    // No engine has saved a mode bank yet.
    mModeBank = ModeBank{&mModeBankBuf, -1, -1};

    // Empties the clipboard: whatever was copied may name an engine that a
    // host is about to reuse.
    mEngine.InitEngine();

    mIdlePrev = 0;
    mIdleElapsed = 0;
    mIdleNow = MillisecondsInMinute();

    mEngine.InitBank(InitScope::kWholeBank, kEditRefresh);
    if (!mEngine.mBankLoaded) mEngine.LoadDefaultBank(1, true);
}

Cindral::~Cindral() {
    // A paste reads its source under the creation lock; once the clipboard
    // no longer names this object's engines, none will read them.
    CriticalSectionLock creation(CreationLock());
    std::lock_guard<std::mutex> records(gRecordsMutex);
    for (const ArpEngine* e : mEngines)
        if (e != nullptr && gClipboard.srcEngine == e) gClipboard.Clear();
    // The skin record must not keep reaching a graphics object about to go.
    Skin_t* skin = GetSkin();
    if (mOwnedEditorWindow && skin != nullptr && skin->graphics == mOwnedEditorWindow.get()) SetSkinGraphics(nullptr);
}

// ---- Locks ------------------------------------------------------------------

// Only the outermost scope of a thread takes and releases the plug-in lock;
// the scopes nested in it (hooks inside a block or a commit) only count, as
// the lock is this thread's already. The audio thread opens several in each
// process call.
Cindral::CommitScope::CommitScope(Cindral& plug) : mPlug(plug) {
    if (plug.EnterLock()) plug.mHoldStart = std::chrono::steady_clock::now();
}

Cindral::CommitScope::~CommitScope() {
    Cindral& p = mPlug;
    if (--p.mLockDepth > 0) return;
    PendingReports reports;
    p.mDeferredReports.MoveInto(reports);
    const bool save = std::exchange(p.mSaveSettingsPending, false);
    const int64_t held =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - p.mHoldStart).count();
    int64_t longest = p.mLongestHoldNs.load(std::memory_order_relaxed);
    while (held > longest && !p.mLongestHoldNs.compare_exchange_weak(longest, held, std::memory_order_relaxed)) {
    }
    p.LeaveOutermost();
    p.DeliverAfterCommit(reports, save);
}

void Cindral::DeliverAfterCommit(PendingReports& reports, bool saveSettings) {
    const bool program = reports.Take([this](int index) {
        BeginInformHostOfParamChange(index);
        InformHostOfParamChange(index);
        EndInformHostOfParamChange(index);
    });
    if (program) CindralBinding::InformHostOfProgramParam();
    if (reports.TakeValuesChanged()) CindralBinding::InformHostOfProgramChange();
    if (saveSettings) SaveSettingsFile();
}

int Cindral::TakeMarkedBlockReports(ParamReport* out, int capacity, bool* program) {
    CommitScope lock(*this);
    int n = 0;
    const bool programReported = mBlockReports.Take([&](int index) {
        if (out != nullptr && n < capacity)
            out[n++] = ParamReport{index, HostNormalized(LockedEngine(), index)};
        else
            mBlockReports.Mark(index);  // stays for the next take
    });
    if (program != nullptr)
        *program = programReported;
    else if (programReported)
        mBlockReports.MarkProgram();
    return n;
}

void Cindral::RunOnScratch(const std::function<void(ArpEngine&)>& work) {
    // Long work in place would hold up the audio thread's block.
    assert(!InProcessCall() && "long work never runs inside a process call");
    if (HoldsLock()) {
        CommitScope lock(*this);
        work(LockedEngine());
        return;
    }
    std::unique_lock<std::mutex> longWork(mLongWorkMutex);
    // Both may ask the host (a VST 2 host is asked for its name once), so
    // they come before the lock.
    const int hostCode = GetHost();
    const double sampleRate = GetSampleRate();
    {
        CommitScope lock(*this);
        mScratchBefore.CopyFrom(LockedEngine());
    }
    mScratchAfter.CopyFrom(mScratchBefore);
    ScratchHost host(*this, mScratchAfter, hostCode, sampleRate);
    mScratchAfter.SetHost(&host);
    work(mScratchAfter);
    {
        CommitScope lock(*this);
        TakeOverEngine(LockedEngine(), mScratchBefore, mScratchAfter);
        host.Replay();
        mScratchAfter.SetHost(nullptr);
        // The reports go to the host when the lock is released; a host that
        // calls back from them may start long work of its own.
        longWork.unlock();
    }
}

// ---- The object -----------------------------------------------------------

ArpEngine* Cindral::EngineAt(int engineIndex) {
    if (engineIndex == -1) return mCurEngine;
    if (engineIndex >= 0 && engineIndex < kEngineTableSize) return mEngines[engineIndex];
    return nullptr;
}

StatusMessage_t Cindral::GetStatusMessage() {
    CommitScope lock(*this);
    return mStatus;
}

UiServices& Cindral::Ui() {
    static DismissingUi dismissing;
    return mUi != nullptr ? *mUi : dismissing;
}

void Cindral::BuildHeadlessEditor() {
    {
        CommitScope lock(*this);
        mStatus.remaining = kStatusUntilReplaced;
        mStatus.dialogArg = 0;
    }
    SetEditorBuilt(true);
}

ParamInfo_t Cindral::Info(int index) {
    CommitScope lock(*this);
    return LockedEngine().GetParamInfo(Idx(index));
}

// ---- Parameter hooks ----------------------------------------------------------

int Cindral::GetParamForHost(int index) {
    CommitScope lock(*this);
    ArpEngine& e = LockedEngine();
    const int i = Idx(index);
    return e.GetParam(i, e.mProgram, !e.IsPolyStepParam(i));
}

int Cindral::GetParamRaw(int index) {
    CommitScope lock(*this);
    const ArpEngine& e = LockedEngine();
    const int i = Idx(index);
    if (IsHostControllerParam(i)) return HostControllerRestValue(e, i);
    const int v = e.GetParam(i, e.mProgram, true);
    // A stored value outside the current range (a ScaleStep value kept
    // from a wider 'Semitone range') reads as its nearest end.
    const ParamInfo_t info = e.GetParamInfo(i);
    return info.max >= info.min ? std::clamp<int>(v, info.min, info.max) : v;
}

float Cindral::GetParamNormalizedRaw(int index) {
    CommitScope lock(*this);
    return LockedEngine().GetParamNormalized(Idx(index));
}

float Cindral::GetParamHostNormalized(int index) {
    CommitScope lock(*this);
    return HostNormalized(LockedEngine(), Idx(index));
}

void Cindral::SetParamHostNormalized(int index, double value) {
    const double x = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    int16_t hostMin = 0, hostMax = 0;
    if (!GetParamHostRange(index, &hostMin, &hostMax)) {
        SetParamNormalizedRaw(index, static_cast<float>(x));
        return;
    }
    int16_t min = 0, max = 0;
    GetParamRangeInfo(index, &min, &max, nullptr, nullptr, 0, nullptr, 0);
    // The published range's bucket, the last one ending at the top.
    const int n = std::max(hostMax - hostMin, 0);
    const int k = std::min(static_cast<int>(std::floor(x * (n + 1))), n);
    const int v = std::clamp(hostMin + k, static_cast<int>(min), std::max<int>(min, max));
    ChangeParam(index, v, true, kChangeRefresh);
}

int Cindral::GetParamFromString(int index, const char* text, bool* found) {
    CommitScope lock(*this);
    return LockedEngine().ParamValueFromText(Idx(index), text, found);
}

void Cindral::GetParamDisplayString(int index, char* out, size_t size) {
    ClearOut(out, size);
    if (out == nullptr || size == 0) return;
    CommitScope lock(*this);
    const ArpEngine& e = LockedEngine();
    const int i = Idx(index);
    const ParamInfo_t info = e.GetParamInfo(i);
    if (IsHostControllerParam(i)) {
        e.FormatParamValue(i, out, size, HostControllerRestValue(e, i) - info.min, true);
        return;
    }
    const int v = e.GetParam(i, e.mProgram, true);
    // A plain value outside the current range shows as its nearest end, as
    // the host's value reads it.
    if ((info.kind == kKindInt || info.kind == kKindPercent) && info.max >= info.min &&
        (v < info.min || v > info.max)) {
        e.FormatBitmaskValue(i, out, size, std::clamp<int>(v, info.min, info.max) - info.min, true);
        return;
    }
    e.GetParamValueText(i, out, size, true);
}

void Cindral::GetParamValueString(int index, char* out, size_t size, int value, uint8_t flag) {
    ClearOut(out, size);
    if (out == nullptr || size == 0) return;
    CommitScope lock(*this);
    ArpEngine& e = LockedEngine();
    const int i = Idx(index);
    if (e.IsPolyStepParam(i))
        e.FormatBitmaskValue(i, out, size, value, false);
    else
        e.FormatParamValue(i, out, size, value, flag != 0);
}

void Cindral::GetParamUnit(int index, char* out, size_t size) {
    const ParamInfo_t info = Info(index);
    CopyText(out, size, info.unit, sizeof info.unit - 1);
}

void Cindral::GetParamTitle(int index, char* out, size_t size) {
    ClearOut(out, size);
    if (out == nullptr || size == 0) return;
    if (const char* title = HostParamTitle(Idx(index))) {
        CopyText(out, size, title);
        return;
    }
    CommitScope lock(*this);
    LockedEngine().GetParamName(Idx(index), out, size);
}

void Cindral::GetParamRangeInfo(int index, int16_t* min, int16_t* max, int16_t* def, char* name, size_t nameSize,
                                char* unit, size_t unitSize) {
    const ParamInfo_t info = Info(index);
    if (min != nullptr) *min = info.min;
    if (max != nullptr) *max = info.max;
    if (def != nullptr) *def = info.def;
    if (name != nullptr) GetParamTitle(index, name, nameSize);
    if (unit != nullptr) GetParamUnit(index, unit, unitSize);
}

bool Cindral::GetParamHostRange(int index, int16_t* min, int16_t* max) {
    CommitScope lock(*this);
    const ArpEngine& e = LockedEngine();
    const int i = Idx(index);
    if (e.GetParamWidestRange(i, min, max)) return true;
    const ParamInfo_t info = e.GetParamInfo(i);
    if (min != nullptr) *min = info.min;
    if (max != nullptr) *max = info.max;
    return false;
}

bool Cindral::IsParamDefined(int index) { return Info(index).max > 0; }

bool Cindral::IsParamList(int index) { return Info(index).list != kListNone; }

bool Cindral::IsParamAutomatable(int index) {
    const int i = Idx(index);
    if (i < 1 || i > kLastHostParam || i == kParamPatchVerProg) return false;
    const ParamInfo_t info = Info(i);
    // Run-time parameters (class 0) never reach the host.
    return info.name[0] != '\0' && static_cast<int8_t>(info.store) >= 1;
}

int Cindral::GetParamGroup(int index) {
    const int i = Idx(index);
    if (i >= kFirstHostCtrlParam && i <= kLastHostParam) return 10;
    if (i > kLastHostParam) return 0;
    if (IsStepParam(i)) {
        constexpr int kRowGroups[kNumRows] = {7, 6, 5, 4, 9, 8};
        return kRowGroups[StepRowOf(i)];
    }
    if (i == kParamCurrentProgram) return 1;
    if (i == kParamCurrentChain || i == kParamChainQuantize || i == kParamChainVariation ||
        i == kParamSendBankMsgFormat || i == kParamChainRestart)
        return 3;
    switch (Info(i).store) {
        case kStoreProgram: return 2;
        case kStoreChain: return 3;
        default: return 1;
    }
}

const char* Cindral::GetParamGroupName(int group) {
    // Compared unsigned: a negative group is far above 10.
    return ParamGroupName(static_cast<unsigned>(group) > 10u ? 0 : group);
}

int Cindral::GetNumParamGroups() { return kNumParamGroups; }

void Cindral::WriteParam(int index, const std::function<void(ArpEngine&)>& write) {
    // The mode switch loads a whole bank: far too long for the lock.
    if (index == kParamOperationMode) {
        RunOnScratch(write);
        return;
    }
    CommitScope lock(*this);
    write(LockedEngine());
}

bool Cindral::ChangeParam(int index, int32_t value, bool asMember, int flags, bool always) {
    const int i = Idx(index);
    bool changed = false;
    auto write = [&](ArpEngine& e) {
        changed = e.SetParam(i, e.mProgram, value, asMember);
        if (changed || always) e.OnParamChange(i, flags);
    };
    WriteParam(i, write);
    return changed;
}

void Cindral::SetParamFromHost(int index, int value) {
    const int i = Idx(index);
    auto write = [&](ArpEngine& e) {
        e.SetParam(i, e.mProgram, value, !e.IsPolyStepParam(i));
        e.OnParamChange(i, kChangeRefresh);
    };
    WriteParam(i, write);
}

void Cindral::SetParamNormalizedRaw(int index, float value) {
    const int i = Idx(index);
    auto write = [&](ArpEngine& e) {
        if (e.SetParamNormalized(i, value)) e.OnParamChange(i, kChangeRefresh);
    };
    WriteParam(i, write);
}

void Cindral::SetParamFromString(int index, const char* text) {
    const int i = Idx(index);
    auto write = [&](ArpEngine& e) {
        bool found = false;
        const int32_t v = e.ParamValueFromText(i, text, &found);
        // A text that names no value changes nothing.
        if (!found) return;
        // The text names one value: a bit-set row takes it as its one member.
        // A value left as it was changes nothing, as a host's value does.
        if (e.SetParam(i, e.mProgram, v, true)) e.OnParamChange(i, kChangeRefresh);
    };
    WriteParam(i, write);
}

// ---- State and programs ---------------------------------------------------------

size_t Cindral::GetStateChunk(bool bank, const uint8_t** data, size_t* length) {
    size_t n = 0;
    RunOnScratch([&](ArpEngine& e) {
        mStateBuf.Reset();
        const bool ok =
            bank ? e.Bank_GetChunk(&mStateBuf, true) : e.Program_GetChunk(&mStateBuf, e.ProgramIndex(e.mProgram), true);
        n = ok ? static_cast<size_t>(mStateBuf.length) : 0;
    });
    if (data != nullptr) *data = mStateBuf.data;
    if (length != nullptr) *length = n;
    return n;
}

bool Cindral::SetStateChunk(bool bank, const uint8_t* data, size_t length) {
    bool error = true;
    RunOnScratch([&](ArpEngine& e) {
        // Zeroed first: the readers are bounded by the capacity, so a short
        // chunk must not be completed by an older one's bytes.
        mStateBuf.Reset();
        const size_t n = data != nullptr ? std::min(length, static_cast<size_t>(kChunkCapacity)) : 0;
        if (n > 0) std::memcpy(mStateBuf.data, data, n);
        mStateBuf.length = static_cast<int32_t>(n);
        char err[kErrorTextSize] = {};
        const LoadStatus status = bank ? e.Bank_SetChunk(&mStateBuf, 0, 1, err, sizeof err)
                                       : e.Program_SetChunk(&mStateBuf, e.mProgram, 0, true, err, sizeof err);
        error = status != LoadStatus::kOk || err[0] != '\0';
    });
    return error;
}

int Cindral::GetCurrentProgramIndex() {
    CommitScope lock(*this);
    return LockedEngine().mProgram;
}

void Cindral::GetProgramNameAt(int index, char* out, size_t size) {
    ClearOut(out, size);
    if (index < 0 || index >= kNumPrograms) return;
    CommitScope lock(*this);
    CopyText(out, size, LockedEngine().mNames[index].text, kNameSize - 1);
}

void Cindral::GetCurrentProgramName(int index, char* out, size_t size) { GetProgramNameAt(index, out, size); }

void Cindral::ChangeProgram(int index) {
    CommitScope lock(*this);
    LockedEngine().SelectProgram(index, kEditRefresh);
}

void Cindral::RenameProgram(int index, const char* text) {
    CommitScope lock(*this);
    LockedEngine().SetProgramName(index, text);
}

// ---- Engine queries ----------------------------------------------------------

int Cindral::GetMidiOutChannel() {
    CommitScope lock(*this);
    return std::clamp<int>(LockedEngine().mBank.b[bank::kOutChannel], 0, 15);
}

// The size the editor's window takes when it opens with the stored scale,
// so that a host sizes its frame to the window before and after the open.
int Cindral::GetEditorWidth() {
    return EditorWidthFor(LoadSetting(gSettings.gui_scale_index), LoadSetting(gSettings.gui_scale_percent));
}

int Cindral::GetEditorHeight() {
    return EditorHeightFor(LoadSetting(gSettings.gui_scale_index), LoadSetting(gSettings.gui_scale_percent));
}

// ---- Blocks and MIDI ---------------------------------------------------------------

void Cindral::ProcessFloatBlock(float** inputs, float** outputs, int frames) {
    BlockScope block(*this);
    IPlugBase::ProcessFloatBlock(inputs, outputs, frames);
    RunBlock(frames);
}

void Cindral::RunBlock(int frames) {
    if (frames > 0) LockedEngine().ProcessBlock(frames);
    NoteRescaleSignal();
}

void Cindral::ProcessMidiMsg(const IMidiMsg& msg) {
    CommitScope lock(*this);
    HandMidiToEngine(msg);
}

void Cindral::HandMidiToEngine(const IMidiMsg& msg) {
    // The engine queues the message and acts on it at its sample (offset)
    // during the next block pass; outside a block it acts at the next start.
    LockedEngine().ProcessMidiInput(msg);
}

// ---- Editor life cycle -----------------------------------------------------------
// OpenEditor, HideEditor, ReleaseEditor, ShowModeScreen and OnEditorIdle are
// in CindralEditor.cpp.

// ---- Control callbacks --------------------------------------------------------------

int Cindral::GetParamValueState(int index, int engineIndex, bool* isDefault, int* valueCount) {
    if (isDefault != nullptr) *isDefault = false;
    if (valueCount != nullptr) *valueCount = 0;
    // Only the own engine answers; other table entries are never set.
    if (engineIndex != -1 && engineIndex != 0) return 0;
    CommitScope lock(*this);
    ArpEngine& e = LockedEngine();
    const int i = Idx(index);
    const ParamInfo_t info = e.GetParamInfo(i);
    const int value = e.GetParam(i, e.mProgram, true);
    if (isDefault != nullptr) {
        bool isDef = value == info.guiDef;
        if (isDef && info.kind == kKindBits) {
            // A bit set is at its default only with at most one member.
            const int n = std::min(info.max - info.min + 1, 7);
            if (n > 0) {
                const unsigned stored = static_cast<unsigned>(e.GetParam(i, e.mProgram, false)) & 0xFFu;
                isDef = std::popcount(stored & ((1u << n) - 1u)) <= 1;
            }
        }
        *isDefault = isDef;
    }
    if (valueCount != nullptr) *valueCount = static_cast<int16_t>(info.max - info.min + 1);
    return value;
}

void Cindral::GetParamValueLabel(int index, int engineIndex, char* out, size_t size) {
    ClearOut(out, size);
    if (out == nullptr || size == 0) return;
    if (engineIndex != -1 && engineIndex != 0) return;
    const int i = Idx(index);
    CommitScope lock(*this);
    if (i == kParamGuiScale) {
        const int scaleIndex = LoadSetting(gSettings.gui_scale_index);
        const int percent = LoadSetting(gSettings.gui_scale_percent);
        if (scaleIndex == -3)
            std::snprintf(out, size, "system (%d%%)", percent);
        else if (percent == 100)
            mEngine.GetParamDisplay(i, out, size);
        else
            std::snprintf(out, size, "%d%% (manual)", percent);
        return;
    }
    LockedEngine().GetParamLabel(i, out, size);
}

void Cindral::OnProgramSlotClick(int index) {
    const int i = Idx(index);
    if (i < kParamChainProg1 || i > kParamChainProgLast) return;
    CommitScope lock(*this);
    ArpEngine& e = LockedEngine();
    const int program = e.GetParam(i, e.mProgram, false);
    if (program == kNone) return;
    const int arp = e.mBank.b[bank::kArpState];
    const bool running = (e.mHostPlaying == 1 || e.mClockState != kClockOff) &&
                         !(arp == kArpOff || arp == kArpThru || arp == kArpOffCcThru);
    if (!running) {
        e.SelectProgram(program, kEditRefresh | kEditReport);
        return;
    }
    // While the chain runs, a click only counts with 'Page lock' on; then the
    // clicked slot becomes the playing one and is not applied twice.
    if (e.GetParam(kParamPageLock, e.mProgram, false) != 1) return;
    e.SelectProgram(program, kEditRefresh | kEditReport);
    const int slot = i - kParamChainProg1;
    e.mChainSlot = static_cast<int8_t>(slot);
    HighlightChainSlot(slot);
    e.mPrevChainSlot = static_cast<int8_t>(slot);
}

// ---- EngineHost ----------------------------------------------------------------------

void Cindral::SendMidiMsg(const IMidiMsg& msg) {
    CommitScope lock(*this);
    if (mInProcess) {
        CindralBinding::SendMidiMsg(msg);
        return;
    }
    // Full: the rest of a burst is dropped rather than allocating.
    if (mOffAudioCount < kOffAudioMidiCapacity) mOffAudioMidi[mOffAudioCount++] = msg;
}

double Cindral::GetSampleRate() { return CindralBinding::GetSampleRate(); }
double Cindral::GetTempo() { return CindralBinding::GetTempo(); }
double Cindral::GetSongPosPPQ() { return CindralBinding::GetPPQPos(); }
bool Cindral::HasSongPosPPQ() { return CindralBinding::HasPPQPos(); }
bool Cindral::HasSongPosSamples() { return CindralBinding::HasSamplePos(); }
int64_t Cindral::GetSongPosSamples() { return CindralBinding::GetSamplePos(); }
bool Cindral::IsTransportPlaying() { return CindralBinding::IsTransportPlaying(); }
// The virtual GetHost, so that a binding may ask its host the first time.
bool Cindral::HostTurnsOffSampleAccurate() { return TurnsOffSampleAccurate(GetHost()); }

void Cindral::StoreStatus(const char* text, bool keepOnEmpty, int value, bool setValue, int remaining) {
    // Texts sent before the editor exists have no place to show.
    if (!IPlugBase::IsEditorBuilt()) return;
    CommitScope lock(*this);
    if (setValue) mStatus.value = value;
    const char* t = text != nullptr ? text : "";
    if (!(keepOnEmpty && t[0] == '\0')) CopyText(mStatus.text, sizeof mStatus.text, t);
    mStatus.remaining = remaining;
    // The editor's tick raises the message box or the value box.
    PostRefresh(EditorMailbox::kOverlay, setValue ? kOverlayPercent : kOverlayMessage);
}

void Cindral::ShowStatusText(const char* text) { StoreStatus(text, false, 0, false, kStatusUntilReplaced); }
void Cindral::ShowStatusTextTimed(const char* text) { StoreStatus(text, false, 0, false, kStatusTextMs); }
void Cindral::ShowStatusValue(int value, const char* text) {
    StoreStatus(text, true, value, true, kStatusUntilReplaced);
}
void Cindral::ShowStatusValueTimed(int value, const char* text) {
    StoreStatus(text, true, value, true, kStatusValueMs);
}

void Cindral::ReportParamChange(int index) {
    // Only host parameters: the editor's edits of conditions and settings
    // pass the report flag too, and a host may index its arrays with them.
    if (index < 0 || index > kLastHostParam) return;
    GetEchoGuard().Arm(index);
    CommitScope lock(*this);
    (mInProcess ? mBlockReports : mDeferredReports).Mark(index);
}

void Cindral::SaveSettings() {
    CommitScope lock(*this);
    mSaveSettingsPending = true;
}

void Cindral::InformHostOfProgramParam() {
    CommitScope lock(*this);
    (mInProcess ? mBlockReports : mDeferredReports).MarkProgram();
}

void Cindral::InformHostOfProgramChange() {
    CommitScope lock(*this);
    (mInProcess ? mBlockReports : mDeferredReports).MarkValuesChanged();
}

void Cindral::OnLearnNote(int /*param*/, int /*kind*/, int note, int /*velocity*/) {
    if (!IPlugBase::IsEditorBuilt()) return;  // learning stays armed
    CommitScope lock(*this);
    ArpEngine& e = LockedEngine();
    const int param = e.mLearnParam;
    if (param == 0) return;
    int value = note;
    switch (e.mLearnKind) {
        case -11: value = note % 12; break;               // pitch class
        case -3: value = note + 1; break;                 // note or "---"
        case -2: value = std::min(note + 6, 127); break;  // "k1".."k5", then notes
        default: break;
    }
    e.SetParam(param, e.mProgram, value, false);
    RefreshParamControls(param);
    // The fixed input keys learn one after another: the first note clears
    // the other four, five notes fill all five.
    if (e.Mode() == kModeFixedKeys && param >= kParamFixedInputKey1 && param < kParamFixedInputKeyLast) {
        if (param == kParamFixedInputKey1) {
            for (int k = kParamFixedInputKey1 + 1; k <= kParamFixedInputKeyLast; ++k) {
                e.SetParam(k, e.mProgram, 0, false);
                RefreshParamControls(k);
            }
        }
        e.mLearnParam = static_cast<int16_t>(param + 1);
        return;
    }
    // Learning ends; the matrix editor's "waiting" overlay goes with it.
    e.mLearnParam = 0;
    e.mLearnKind = 0;
    PostRefresh(EditorMailbox::kOverlay, kOverlayNone);
}

}  // namespace cindral
