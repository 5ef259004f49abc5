// The plug-in base: what every plug-in object is, whichever host binding
// carries it. It holds the plug-in's identity, what is known about the host,
// the audio channel model, the plug-in lock and the editor flags, and
// declares the operations through which the bindings, the engine and the
// editor talk to the plug-in object.
//
// Class chain: Cindral : binding : IPlugBase, one binding per module (VST 3,
// VST 2, or the recording binding of the tests). The binding supplies the
// host services (the pure virtual operations below); Cindral fills the hooks.
//
// Operations that share a name with an engine-facing operation of
// EngineHost (the status hooks, ShowModeScreen, OnLearnNote, the transport
// readers, GetMidiOutChannel, InformHostOfProgramParam, SendMidiMsg) take
// the same arguments and result, so one override in a class deriving from
// both serves both.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineHost.h"
#include "platform/HostEditorSupport.h"
#include "platform/Locks.h"
#include "plugin/EchoGuard.h"
#include "plugin/FourCC.h"
#include "plugin/HostCode.h"

// The editor's graphics object (editor/IGraphics.h), outside this namespace.
class IGraphics;

namespace cindral {

// One legal audio channel configuration: input and output channel counts.
struct ChannelIO {
    int32_t in = 0;
    int32_t out = 0;
};

// An input channel. While not connected its data-array entry points at its
// own scratch buffer, so the block hooks always see a valid buffer.
struct InChannel {
    bool connected = false;
    float** dest = nullptr;      // its entry of the input data array
    std::vector<float> scratch;  // block-size floats
    std::string label;
};

// An output channel; `hostDouble` is the host's 64-bit buffer of the 64-bit
// process paths, which render into the scratch buffer first.
struct OutChannel {
    bool connected = false;
    float** dest = nullptr;  // its entry of the output data array
    double* hostDouble = nullptr;
    std::vector<float> scratch;  // block-size floats
    std::string label;
};

// The transport as a binding reads it from the host's time information.
struct ITimeInfo {
    double tempo = 0.0;
    double samplePos = 0.0;
    double ppqPos = 0.0;
    double lastBar = 0.0;  // quarter-note position of the bar's start
    double cycleStart = 0.0;
    double cycleEnd = 0.0;
    int32_t numerator = 0;
    int32_t denominator = 0;
    bool transportRunning = false;
    bool loopEnabled = false;
};

// The plug-in API code the graphics code reads.
enum PluginApi : int32_t {
    kApiVst2 = 0,
    kApiVst3 = 1,
};

void CopyDoubleToFloat(float* dst, const double* src, int frames);
void CopyFloatToDouble(double* dst, const float* src, int frames);

// Every hook and control callback takes a parameter index as an int and uses
// its low 16 bits, so -1 is 65535, which no parameter has. Any thread.
constexpr int Idx(int index) { return static_cast<uint16_t>(index); }

// Hooks of the framework's plug-in base that nothing here calls are not
// declared: GetMfrID, GetAUType, DoesStateChunks, ClearChannelScratch,
// IsParamMultiBit, GetParamNormalizedForHost, GetParamStepCount,
// IsParamOnOff, IsParamNote, IsParamNamed, IsParamStructural,
// GetDependentParams, SetParamFromHost, ToggleParamValue,
// SetParamNormalizedFromHost, GetChordText, the four program and bank file
// hooks (the edit commands' file commands do that work), IsPitchBendPassThru,
// IsInternalClockRunning, IsClockStartPending, ResetPlayPosition and
// ProcessDoubleBlock.
class IPlugBase {
public:
    static constexpr const char* kEffectName = "Cindral";
    static constexpr const char* kProductName = "";
    static constexpr const char* kVendorName = "vantor-labs";
    static constexpr int32_t kUniqueId = FourCC("Cndl");
    // No audio input; silence on one or two outputs.
    static constexpr const char* kChannelIO = "0-1 0-2";
    // Block sizes above this are refused: no host asks for them, and a
    // corrupted value must not size the scratch buffers.
    static constexpr int64_t kMaxBlockSize = 1 << 16;

    // Parses `channelIO` ("in-out" pairs separated by blanks) into the legal
    // configurations and makes the channel records. Creating thread (under
    // the creation lock).
    explicit IPlugBase(PluginApi api, const char* channelIO = kChannelIO);
    virtual ~IPlugBase();
    IPlugBase(const IPlugBase&) = delete;
    IPlugBase& operator=(const IPlugBase&) = delete;

    // ---- Identity (constant for the object's life; any thread).
    const char* GetEffectName() const { return kEffectName; }
    const char* GetProductName() const { return kProductName; }
    const char* GetVendorName() const { return kVendorName; }
    int32_t GetUniqueID() const { return kUniqueId; }
    int32_t GetEffectVersion() const;
    PluginApi GetAPI() const { return mApi; }
    bool IsInstrument() const { return true; }
    bool DoesMIDI() const { return true; }

    // ---- The host. The code stays kHostUnidentified until a binding
    // identifies the host. Any thread.
    // The host's version as a binding read it; tests check the VST 2 binding's reading.
    int32_t GetHostVersion() const { return mHostVersion.load(std::memory_order_relaxed); }
    // The host's product string as the VST 2 binding stored it ("" else).
    // Creating or host thread.
    const char* GetHostName() const { return mHostName; }

    // ---- Channel model. Records are made by the constructor and never
    // added or removed. Set-up thread, or audio thread inside a block.
    int NInChannels() const { return static_cast<int>(mInChannels.size()); }
    int NOutChannels() const { return static_cast<int>(mOutChannels.size()); }
    InChannel& GetInChannel(int i) { return mInChannels[static_cast<size_t>(i)]; }
    OutChannel& GetOutChannel(int i) { return mOutChannels[static_cast<size_t>(i)]; }
    float** GetInData() { return mInData.data(); }
    float** GetOutData() { return mOutData.data(); }
    // The legal configurations as parsed; the bindings ask LegalIO, tests read these.
    int NLegalIO() const { return static_cast<int>(mLegalIO.size()); }
    ChannelIO GetLegalIO(int i) const { return mLegalIO[static_cast<size_t>(i)]; }
    // True when some legal configuration matches; -1 for either count means
    // any. Any thread.
    bool LegalIO(int in, int out) const;
    // Sets the connected flag of output channels first .. first+count-1 (the
    // records that exist); a channel that becomes disconnected points at its
    // scratch buffer again. Audio thread inside a process call.
    void ConnectOutputChannels(int first, int count, bool connected);
    // Points input channels first .. first+count-1 at their scratch buffers
    // and converts into those of the connected ones the host's 64-bit input
    // buffers from frame `offset` on, one host buffer per connected channel,
    // at most the scratch length; a missing buffer (or list) gives silence.
    // Audio thread.
    void ConvertDoubleInputs(int first, int count, double** host, int frames, int offset = 0);
    // The output bus's name, filled by the VST 3 binding's constructor.
    // Creating thread.
    std::vector<std::string>& OutputBusNames() { return mOutputBusNames; }

    // ---- Audio settings.
    // Sample rate as the host set it (44,100 until then). Set-up thread.
    void SetSampleRate(double rate) { mSampleRate.store(rate, std::memory_order_relaxed); }
    // Frames per block; 0 until the first accepted SetBlockSize. Any thread.
    int GetBlockSize() const { return mBlockSize.load(std::memory_order_relaxed); }
    int GetLatency() const { return mLatency.load(std::memory_order_relaxed); }
    bool GetBypassed() const { return mBypassed.load(std::memory_order_relaxed); }
    // Host bypass; this instrument publishes no bypass parameter. Audio thread.
    void SetBypassed(bool b) { mBypassed.store(b, std::memory_order_relaxed); }

    // ---- The plug-in lock: one per object; serialises the engine between
    // the audio, host and editor threads. Recursive, as a host may call back
    // into the plug-in from a host call made under it. Any thread.
    CriticalSection& GetPluginLock() { return mPluginLock; }

    // ---- The echo guards of the binding: armed by every report to the host,
    // counted down by the binding's process call, asked before a host change
    // is applied. A chain switch reports its chain and its slot's program in
    // one block and the host echoes both, so program reports have a guard of
    // their own. Any thread (CountDownEchoGuards: audio thread).
    EchoGuard& GetEchoGuard() { return mEchoGuard; }
    EchoGuard& GetProgramEchoGuard() { return mProgramEcho; }
    bool IsHostEcho(int index) const { return mEchoGuard.Blocks(index) || mProgramEcho.Blocks(index); }
    void CountDownEchoGuards(int frames) {
        const double rate = mSampleRate.load(std::memory_order_relaxed);
        mEchoGuard.CountDown(frames, rate);
        mProgramEcho.CountDown(frames, rate);
    }

    // ---- Editor flags. "Enabled" (an editor is offered) is never cleared;
    // "built" becomes true once the editor's controls exist and stays true.
    // Any thread.
    bool IsEditorEnabled() const { return mEditorEnabled; }
    bool IsEditorBuilt() const { return mEditorBuilt.load(std::memory_order_acquire); }
    // Editor thread (OpenEditor), or a test.
    void SetEditorBuilt(bool built) { mEditorBuilt.store(built, std::memory_order_release); }
    // The graphics object; null until AttachGraphics. Editor thread.
    IGraphics* GetGUI() const { return mGraphics; }

    // ==== Status messages over the step matrix editor (Cindral). Any thread.
    virtual void ShowStatusText(const char* /*text*/) {}
    virtual void ShowStatusTextTimed(const char* /*text*/) {}
    virtual void ShowStatusValue(int /*value*/, const char* /*text*/) {}
    virtual void ShowStatusValueTimed(int /*value*/, const char* /*text*/) {}

    // ==== Editor layout and idle (Cindral). Editor thread, except
    // ShowModeScreen, which follows a parameter change on its thread.
    virtual void LayoutControls() {}
    virtual void OnResizeDrag(int /*width*/, int /*height*/) {}
    virtual void ShowModeScreen(int /*mode*/) {}
    virtual void OnEditorIdle() {}

    // ==== Transport (bindings). The engine reads these on the audio thread
    // inside a block; positions and tempo are double, as a float position
    // loses sample accuracy within minutes.
    virtual double GetSampleRate() { return mSampleRate.load(std::memory_order_relaxed); }
    virtual int64_t GetSamplePos() { return 0; }
    // Whether the host gave its sample position for this block.
    virtual bool HasSamplePos() { return false; }
    virtual double GetPPQPos() { return 0.0; }
    // Whether the host gave a musical position for this block.
    virtual bool HasPPQPos() { return true; }
    virtual bool IsTransportPlaying() { return false; }
    virtual double GetTempo() { return 0.0; }
    virtual void GetTime(ITimeInfo* /*info*/) {}

    // ==== MIDI learn (Cindral): a note-on arrived for the learn target.
    // Audio thread, under the plug-in lock.
    virtual void OnLearnNote(int /*param*/, int /*kind*/, int /*note*/, int /*velocity*/) {}

    // ==== Reports to the host (bindings). Never from the audio thread and
    // never under the plug-in lock.
    virtual void BeginInformHostOfParamChange(int /*index*/) {}
    virtual void EndInformHostOfParamChange(int /*index*/) {}
    virtual void InformHostOfParamChange(int index) = 0;
    virtual void InformHostOfProgramChange() = 0;
    virtual void InformHostOfProgramParam() = 0;

    // ==== Parameter hooks (Cindral). The index is a parameter index; text
    // outputs take their buffer's size. Host or editor thread.
    virtual int GetParamForHost(int /*index*/) { return 0; }
    virtual int GetParamRaw(int /*index*/) { return 0; }
    virtual float GetParamNormalizedRaw(int /*index*/) { return 0.0f; }
    // The value a host's text names: one of the parameter's value texts, or a
    // number read as the texts show it. *found (when given) tells whether
    // the text named a value.
    virtual int GetParamFromString(int /*index*/, const char* /*text*/, bool* found = nullptr) {
        if (found != nullptr) *found = false;
        return 0;
    }
    virtual void GetParamDisplayString(int /*index*/, char* out, size_t size) { ClearText(out, size); }
    virtual void GetParamValueString(int /*index*/, char* out, size_t size, int /*value*/, uint8_t /*flag*/) {
        ClearText(out, size);
    }
    virtual void GetParamUnit(int /*index*/, char* out, size_t size) { ClearText(out, size); }
    virtual void GetParamTitle(int /*index*/, char* out, size_t size) { ClearText(out, size); }
    // A binding's own title for a parameter (the VST 2 module's host-specific
    // titles), or null for the plug-in's title. May identify the host first.
    // Host thread, without the plug-in lock.
    virtual const char* HostParamTitle(int /*index*/) { return nullptr; }
    // Minimum, maximum and default; the name and unit when their buffers are given.
    virtual void GetParamRangeInfo(int index, int16_t* min, int16_t* max, int16_t* def, char* name, size_t nameSize,
                                   char* unit, size_t unitSize);
    // The range a host's values span: for a parameter whose range follows the
    // bank or another parameter, the widest it can take in this mode (true),
    // so that every value it may take is one the host can set; for any other
    // the current range (false).
    virtual bool GetParamHostRange(int index, int16_t* min, int16_t* max) {
        GetParamRangeInfo(index, min, max, nullptr, nullptr, 0, nullptr, 0);
        return false;
    }
    virtual bool IsParamDefined(int /*index*/) { return false; }
    virtual bool IsParamList(int /*index*/) { return false; }
    virtual bool IsParamAutomatable(int /*index*/) { return false; }
    virtual int GetParamGroup(int /*index*/) { return 0; }
    virtual const char* GetParamGroupName(int /*group*/) { return ""; }
    virtual int GetNumParamGroups() { return 0; }
    virtual void SetParamNormalizedRaw(int /*index*/, float /*value*/) {}
    virtual void SetParamFromString(int /*index*/, const char* /*text*/) {}

    // ==== State and programs (Cindral). Host or editor thread.
    // Writes the bank (or the current program) into the object's chunk
    // buffer and hands out its data and length, valid until the next state call.
    virtual size_t GetStateChunk(bool /*bank*/, const uint8_t** data, size_t* length);
    // Reads the host's bytes; true when the reader reported an error.
    virtual bool SetStateChunk(bool /*bank*/, const uint8_t* /*data*/, size_t /*length*/) { return false; }
    virtual int GetCurrentProgramIndex() { return 0; }
    virtual void GetProgramNameAt(int /*index*/, char* out, size_t size) { ClearText(out, size); }
    virtual void GetCurrentProgramName(int /*index*/, char* out, size_t size) { ClearText(out, size); }
    virtual void ChangeProgram(int /*index*/) {}
    virtual void RenameProgram(int /*index*/, const char* /*text*/) {}

    // ==== Engine queries (Cindral). Any thread.
    virtual int GetMidiOutChannel() { return 0; }
    virtual int GetEditorWidth() { return 0; }
    virtual int GetEditorHeight() { return 0; }

    // ==== Blocks. The base passes input channel i through to output channel
    // i and zeroes every further output; never writes past a scratch
    // buffer. Audio thread.
    virtual void ProcessFloatBlock(float** inputs, float** outputs, int frames);

    // ==== Editor life cycle (Cindral). Without a graphics object they do
    // nothing. Editor thread.
    virtual void OpenEditor(void* /*parentWindow*/) {}
    virtual void HideEditor() {}
    virtual void ReleaseEditor() {}

    // ==== Calls only the bindings make; the base behaviour is all that runs.
    virtual void OnActivate(bool /*active*/) {}
    // The base hands the message on unchanged (MIDI thru). Audio thread.
    virtual void ProcessMidiMsg(const IMidiMsg& msg) { SendMidiMsg(msg); }
    virtual void ProcessSysEx(int /*offset*/, int /*size*/, const uint8_t* /*data*/) {}
    virtual bool GetMidiKeyNameText(int /*key*/, char* out, size_t size) {
        ClearText(out, size);
        return false;
    }
    virtual void OnEditorResize(int /*width*/, int /*height*/) {}
    virtual void OnHostIdentified() {}
    virtual void PopupHostContextMenuForParam(int /*index*/, int /*x*/, int /*y*/) {}
    virtual bool IsRenderingOffline() { return false; }
    virtual void GetTimeSig(int* numerator, int* denominator) = 0;
    // The host code; the VST 2 binding asks its host on the first call. Any thread.
    virtual HostCode_t GetHost() { return mHost.load(std::memory_order_relaxed); }
    virtual void ResizeGraphics(int width, int height) = 0;
    virtual void PrepareForHost() {}
    // Keeps the editor's graphics object (nothing for null); the editor
    // layer, which knows its type, prepares and releases it. Editor thread.
    virtual void AttachGraphics(IGraphics* graphics);
    // Stores the latency in samples; bindings add their host notification.
    // Set-up thread.
    virtual void SetLatency(int samples) { mLatency.store(samples, std::memory_order_relaxed); }
    // Delivers one outgoing MIDI message to the host.
    virtual void SendMidiMsg(const IMidiMsg& msg) = 0;
    virtual bool SendSysEx(int /*offset*/, int /*size*/, const uint8_t* /*data*/) { return false; }
    // Resizes and zeroes every scratch buffer to `frames` floats; nothing
    // when the size is unchanged; ignored for 0 or less and above
    // kMaxBlockSize (the VST 2 value is an unchecked pointer-sized int).
    // Set-up thread, while no block runs. Returns whether it was accepted.
    virtual bool SetBlockSize(int64_t frames);

protected:
    // Stores the host code a binding derived from the host's name, and the
    // host's version (major << 16 | minor << 8 | patch). Creating or host thread.
    void SetHostIdentity(HostCode_t code, int32_t version = 0);
    // Copies the host's product string into the host-name field: at most 255
    // bytes, always terminated, stopping at a zero byte. Creating or host thread.
    void SetHostName(std::string_view name);

    static void ClearText(char* out, size_t size) {
        if (out != nullptr && size > 0) out[0] = '\0';
    }

    char mHostName[256]{};
    // Both host bindings offer the editor where the platform has a window
    // for it in a host's window.
    const bool mEditorEnabled = HostEditorWindowAvailable();

private:
    // How many frames a buffer can take: `frames` within a block (every
    // scratch buffer holds one), else its scratch length when it is one of
    // this object's scratch buffers, or `frames` (the host's buffer).
    int FramesFor(const void* buffer, int frames) const;

    std::atomic<bool> mEditorBuilt{false};
    std::vector<ChannelIO> mLegalIO;
    CriticalSection mPluginLock;
    EchoGuard mEchoGuard;
    EchoGuard mProgramEcho;
    const PluginApi mApi;
    std::atomic<HostCode_t> mHost{kHostUnidentified};
    std::atomic<int32_t> mHostVersion{0};
    std::atomic<bool> mBypassed{false};
    std::atomic<double> mSampleRate{44100.0};
    std::atomic<int> mBlockSize{0};
    std::atomic<int> mLatency{0};
    IGraphics* mGraphics = nullptr;
    std::vector<float*> mInData;
    std::vector<float*> mOutData;
    std::vector<InChannel> mInChannels;
    std::vector<OutChannel> mOutChannels;
    std::vector<std::string> mOutputBusNames;
};

}  // namespace cindral
