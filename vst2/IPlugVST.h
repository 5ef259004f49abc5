// The VST 2 binding: it owns the plug-in's effect record, answers the host's
// dispatcher, runs the host's process and parameter callbacks, and fills the
// host services of IPlugBase through the host's callback. It translates
// between the host's records (platform/vst2) and the plug-in object's hooks;
// it keeps no parameter values of its own.
//
// Class chain: Cindral : IPlugVST : IPlugBase. The process callbacks open the
// plug-in object's block scope and take its reports, so the binding's
// sources are compiled with the plug-in object (cindral_add_plugin_object).
//
// Threads, as hosts call them:
// - The host's user-interface thread: open, close, programs, texts, chunks,
//   the editor opcodes, the editor idle and the idle calls. At every resume
//   (mains on) the binding asks the host for idle calls (need idle) and
//   answers each with 1, so that a host that idles a plug-in only while its
//   editor is open, or only when asked, still calls it with the editor
//   closed: a program change made in a process call is told (update
//   display) from the next idle call of either kind, once.
// - The audio thread: the process callbacks and the process-events opcode.
//   A process callback holds the plug-in lock for its block
//   (Cindral::BlockScope) and calls the host only to read the transport and
//   to ask for MIDI (want MIDI); after the lock is released it hands the
//   block's MIDI to the host in time order (process events) and reports the
//   block's parameter changes with the automate opcode alone.
// - setParameter and getParameter may come from any host thread.
// - Reports made on other threads reach the host as begin edit, automate and
//   end edit from the thread that made them, after the plug-in lock is
//   released. MIDI sent outside a process callback waits for the next one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Records.h"
#include "plugin/IPlugBase.h"
#include "plugin/MidiOutQueue.h"

namespace cindral {

class Cindral;
struct ParamReport;

class IPlugVST : public IPlugBase {
public:
    // The longest texts written into a host's buffer, without the zero.
    static constexpr int kProgramNameChars = 23;
    static constexpr int kParamTextChars = 31;  // parameter names and displays
    static constexpr int kLabelChars = 7;       // parameter units
    static constexpr int kNameChars = 63;       // effect, vendor, product and pin names
    // What the vendor-specific opcode and the vendor can-do texts answer.
    static constexpr vst2::VstIntPtr kVendorSpecificAnswer = 0xBEEF;
    static constexpr vst2::VstIntPtr kVendorCanDoAnswer = 0xBEEF0000;
    static constexpr vst2::VstInt32 kVendorParamQuery = 8;  // the vendor opcode's index that names a parameter
    // Host extension flags, set by the host's vendor can-do texts.
    static constexpr int32_t kHostExtensions = 0x1;
    static constexpr int32_t kHostViewAsConfig = 0x2;

    // Fills the effect record, connects every channel and sizes the scratch
    // buffers for 1,024 frames. `host` is the host's callback; it may be
    // called with this effect record before the host has seen it. Creating
    // thread (under the creation lock).
    explicit IPlugVST(vst2::HostCallback host);
    ~IPlugVST() override;

    // The record the host holds; `object` points at this binding. Any thread.
    vst2::AEffect* Effect() { return &mEffect; }
    // The binding of an effect record, or null for a record without one. Any thread.
    static IPlugVST* FromEffect(vst2::AEffect* effect);

    // ---- What the host calls through the effect record.
    // The opcode table; 0 for opcodes it does not know. The host's calling
    // thread (audio thread for process events).
    vst2::VstIntPtr Dispatch(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr, float opt);
    // The three process callbacks. Audio thread.
    void ProcessReplacing(float** inputs, float** outputs, int frames);
    void ProcessDoubleReplacing(double** inputs, double** outputs, int frames);
    void ProcessAccumulating(float** inputs, float** outputs, int frames);
    // The host's parameter access in normalised form, one rule with the
    // VST 3 module: a range that follows the bank spans its widest range
    // (Cindral::GetParamHostNormalized). Any host thread.
    void SetParameterFromHost(vst2::VstInt32 index, float value);
    float GetParameterForHost(vst2::VstInt32 index);

    // ---- Host services of IPlugBase.
    // Transport readers: each asks the host for its time info. Audio thread
    // inside a block (any thread may ask).
    int64_t GetSamplePos() override;
    bool HasSamplePos() override;
    double GetPPQPos() override;
    bool HasPPQPos() override;
    bool IsTransportPlaying() override;
    double GetTempo() override;
    void GetTime(ITimeInfo* info) override;
    void GetTimeSig(int* numerator, int* denominator) override;
    // Reports: begin edit, automate with the stored normalised value, end
    // edit. Never from the audio thread, never under the plug-in lock.
    void BeginInformHostOfParamChange(int index) override;
    void InformHostOfParamChange(int index) override;
    void EndInformHostOfParamChange(int index) override;
    // Most values changed at once (a program change): update display, except
    // for host code 7. A block's change waits for the host's next idle call
    // (editor idle or idle).
    void InformHostOfProgramChange() override;
    // Update display, except for a host that answers it badly (code 7).
    void InformHostOfProgramParam() override;
    bool IsRenderingOffline() override;
    // The host code; the first call asks the host for its product string and
    // vendor version. Any thread.
    HostCode_t GetHost() override;
    // The fixed titles of host code 32 (Vst2ParamTitles.h). Host thread.
    const char* HostParamTitle(int index) override;
    // With a graphics object: the editor rectangle follows the size, and the
    // host is asked to size its window. Editor thread.
    void ResizeGraphics(int width, int height) override;
    // At the open opcode: the host identified, the channel counts published.
    // Host thread.
    void PrepareForHost() override;
    // Takes the graphics object, announces the editor in the effect flags
    // and sizes the editor rectangle. Editor thread.
    void AttachGraphics(IGraphics* graphics) override;
    // The record's initial delay follows; the host is not told. Set-up thread.
    void SetLatency(int samples) override;
    // Inside a process callback the message waits in the block's queue,
    // which reaches the host in time order when the block ends (many hosts
    // expect a time-ordered list, and the guitar strum sends out of order);
    // elsewhere it goes to the host at once. Audio thread.
    void SendMidiMsg(const IMidiMsg& msg) override;
    // As SendMidiMsg, answering whether the host took the event.
    bool SendVstMidi(const IMidiMsg& msg);
    // One system-exclusive event to the host at once; true when it took it.
    // Audio thread.
    bool SendSysEx(int offset, int size, const uint8_t* data) override;

    // ---- For tests and the editor (any thread).
    // The editor rectangle as the get-rectangle opcode last left it.
    const vst2::ERect& EditorRect() const { return mEditRect; }  // Test seam.
    int32_t HostExtensionFlags() const { return mHostExtensions; }  // Test seam.
    bool HostPrepared() const { return mHostPrepared != 0; }  // Test seam.

private:
    // The plug-in object this binding is the base of.
    Cindral& Plug();

    // Calls the host with this effect record; 0 without a callback.
    vst2::VstIntPtr CallHost(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                             void* ptr = nullptr, float opt = 0.0f);
    // The host's time info for the wanted flags, or null.
    const vst2::VstTimeInfo* HostTime(vst2::VstInt32 wanted);

    // Opcodes that need more than a line, each what the dispatcher answers.
    vst2::VstIntPtr Idle();
    vst2::VstIntPtr MainsChanged(bool on);
    vst2::VstIntPtr Close();
    vst2::VstIntPtr SetProgramName(const void* ptr);
    vst2::VstIntPtr GetProgramName(void* ptr);
    // A host parameter's unit, display text or name, as the opcode asks.
    vst2::VstIntPtr GetParamText(vst2::VstInt32 opcode, vst2::VstInt32 index, void* ptr);
    vst2::VstIntPtr EditGetRect(void* ptr);
    vst2::VstIntPtr EditOpen(void* ptr);
    vst2::VstIntPtr EditClose();
    vst2::VstIntPtr SetChunk(vst2::VstInt32 index, vst2::VstIntPtr value, const void* ptr);
    vst2::VstIntPtr StringToParameter(vst2::VstInt32 index, const void* ptr);
    vst2::VstIntPtr GetProgramNameIndexed(vst2::VstInt32 index, void* ptr);
    // The effect, vendor or product name into the host's text.
    vst2::VstIntPtr GetNameText(void* ptr, const char* name);
    vst2::VstIntPtr VendorSpecific(vst2::VstInt32 index, vst2::VstIntPtr value);
    vst2::VstIntPtr GetMidiKeyName(vst2::MidiKeyName* key);
    vst2::VstIntPtr GetSpeakerArrangement(vst2::VstIntPtr value, void* ptr);
    vst2::VstIntPtr ProcessEvents(const vst2::VstEvents* events);
    vst2::VstIntPtr PinProperties(bool input, int index, vst2::VstPinProperties* pin);
    vst2::VstIntPtr SetSpeakerArrangement(const vst2::VstSpeakerArrangement* in,
                                          const vst2::VstSpeakerArrangement* out);
    vst2::VstIntPtr CanDo(const char* text);
    vst2::VstIntPtr GetChunk(bool bank, void** data);

    // The steps every process callback shares.
    void PrepareBuffers(float** inputs, float** outputs);
    // Points each connected input channel at the host's buffer from frame
    // `offset` on, every other one at its scratch buffer.
    void AttachInputs(float** inputs, int offset);
    void ConnectInputs(int count);
    // Runs one block through the plug-in object: inside its block scope
    // `render` makes the audio and runs the block pass; the block's MIDI and
    // reports are taken there and, once the lock is released, sent to the
    // host (process events, then automate).
    template <class Render>
    void RunBlock(int frames, Render render);
    // Hands the block's queued MIDI to the host in time order, in lists of
    // fixed room, and empties the queue.
    void SendBlockMidi();
    // Renders the block into the output scratch buffers, at most their length
    // at a time: the plug-in object's block pass sees all frames once; the
    // later pieces only pass the audio through. `emit` receives each piece.
    template <class LoadInputs, class Emit>
    void RenderThroughScratch(int frames, LoadInputs loadInputs, Emit emit);

    vst2::ERect mEditRect{};
    vst2::HostCallback mHost = nullptr;
    vst2::VstSpeakerArrangement mInputArrangement{};
    vst2::VstSpeakerArrangement mOutputArrangement{};
    int32_t mHostPrepared = 0;
    int32_t mHostExtensions = 0;
    vst2::AEffect mEffect{};
    // The block's reports, taken inside the block scope and sent after it.
    std::unique_ptr<ParamReport[]> mReports;
    // A process callback changed the program; the idle call tells the host.
    std::atomic<bool> mBlockProgramChange{false};
    // The MIDI sent inside the running process callback, in time order
    // (equal times in sending order); audio thread only.
    MidiOutQueue mBlockMidi;
    bool mInBlock = false;
};

}  // namespace cindral
