// The VST 3 binding: one object is the component, the audio processor and
// the edit controller at once (a single-component effect), and it also maps
// the host's MIDI controllers to parameters. It translates between the
// host's interfaces (platform/vst3) and the plug-in object's hooks; it keeps
// no parameter values of its own.
//
// Class chain: Cindral : IPlugVST3 : IPlugBase. The binding's process call
// and its reports reach the plug-in object (Cindral), which derives from it;
// its sources are compiled with the plug-in object (cindral_add_plugin_object).
//
// Threads, as hosts call them:
// - The host's main thread: initialize, terminate, the bus and set-up
//   calls, activation, the state calls and every controller call.
// - The audio thread: process (and setProcessing). It holds the plug-in lock
//   for the whole call (Cindral::BlockScope) and never calls the host: MIDI
//   and parameter reports leave through the call's own output lists.
// - Reports made on other threads reach the component handler (begin,
//   perform and end edit) from the thread that made them, after the plug-in
//   lock is released; never from the audio thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/BankRecords.h"
#include "engine/ParamIndex.h"
#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3Host.h"
#include "platform/vst3/Vst3Processor.h"
#include "platform/vst3/Vst3View.h"
#include "plugin/FourCC.h"
#include "plugin/IPlugBase.h"
#include "plugin/MidiOutQueue.h"

namespace cindral {

class Cindral;
struct ParamReport;
struct ProcessCallReports;

// IComponent and IEditController both declare setState and getState with
// one signature. A single override would serve both, yet the controller's
// pair must answer kNotImplemented: each side forwards to methods of its own.
class Vst3ComponentSide : public vst3::IComponent {
public:
    vst3::tresult setState(vst3::IBStream* state) final { return ComponentSetState(state); }
    vst3::tresult getState(vst3::IBStream* state) final { return ComponentGetState(state); }

protected:
    virtual vst3::tresult ComponentSetState(vst3::IBStream* state) = 0;
    virtual vst3::tresult ComponentGetState(vst3::IBStream* state) = 0;
};

class Vst3ControllerSide : public vst3::IEditController {
public:
    vst3::tresult setState(vst3::IBStream* state) final { return ControllerSetState(state); }
    vst3::tresult getState(vst3::IBStream* state) final { return ControllerGetState(state); }

protected:
    virtual vst3::tresult ControllerSetState(vst3::IBStream* state) = 0;
    virtual vst3::tresult ControllerGetState(vst3::IBStream* state) = 0;
};

class IPlugVST3 : public IPlugBase,
                  public Vst3ComponentSide,
                  public vst3::IAudioProcessor,
                  public vst3::IProcessContextRequirements,
                  public Vst3ControllerSide,
                  public vst3::IEditController2,
                  public vst3::IUnitInfo,
                  public vst3::IMidiMapping {
public:
    // The class ID hosts know the plug-in by: these 16 bytes in memory on
    // every platform.
    static constexpr vst3::Tuid kClassId = vst3::MakeTuidFromBytes(0x0DE7AEF2, 0xDE004E4F, 0x566E7472, 0x436E646C);
    // The bypass parameter of an effect; this instrument publishes none.
    static constexpr vst3::ParamID kBypassId = static_cast<vst3::ParamID>(FourCC("bpas"));
    static constexpr vst3::ProgramListID kProgramListId = FourCC("prst");
    static constexpr const char* kProgramListName = "Factory Presets";
    static constexpr int kProgramCount = kNumPrograms;
    // The largest state a host stream may give us: one stored bank.
    static constexpr int kStateBytes = 92160;
    // The event buses offer all 16 channels: a host may give a bus without
    // channels no MIDI at all.
    static constexpr int kEventBusChannels = 16;
    // What the engine reads of the process context: position, tempo and
    // transport, and for GetTime the bar, the cycle and the time signature.
    static constexpr vst3::uint32 kContextNeeds =
        vst3::IProcessContextRequirements::kNeedProjectTimeMusic | vst3::IProcessContextRequirements::kNeedTempo |
        vst3::IProcessContextRequirements::kNeedTransportState |
        vst3::IProcessContextRequirements::kNeedBarPositionMusic | vst3::IProcessContextRequirements::kNeedCycleMusic |
        vst3::IProcessContextRequirements::kNeedTimeSignature;

    // Creating thread, under the creation lock (Cindral::Create).
    IPlugVST3();
    ~IPlugVST3() override;

    // ---- FUnknown (any thread) --------------------------------------------------
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    // ---- IPluginBase, through IComponent and IEditController alike (main thread)
    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult terminate() override;

    // ---- IComponent (main thread) ----------------------------------------------
    vst3::tresult getControllerClassId(vst3::TUID classId) override;
    vst3::tresult setIoMode(vst3::IoMode mode) override;
    vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                             vst3::BusInfo* bus) override;
    vst3::tresult getRoutingInfo(vst3::RoutingInfo* inInfo, vst3::RoutingInfo* outInfo) override;
    vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                              vst3::TBool state) override;
    vst3::tresult setActive(vst3::TBool state) override;

    // ---- IAudioProcessor: set-up calls on the main thread while inactive;
    // process and setProcessing on the audio thread.
    vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                     vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
    vst3::tresult getBusArrangement(vst3::BusDirection dir, vst3::int32 index, vst3::SpeakerArrangement* arr) override;
    vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 getLatencySamples() override;
    vst3::tresult setupProcessing(vst3::ProcessSetup* setup) override;
    vst3::tresult setProcessing(vst3::TBool state) override;
    vst3::tresult process(vst3::ProcessData* data) override;
    vst3::uint32 getTailSamples() override;

    // ---- IProcessContextRequirements (main thread) ------------------------------
    vst3::uint32 getProcessContextRequirements() override { return kContextNeeds; }

    // ---- IEditController (main thread) -----------------------------------------
    vst3::tresult setComponentState(vst3::IBStream* state) override;
    vst3::int32 getParameterCount() override;
    vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo* info) override;
    vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                        vst3::String128 string) override;
    vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                        vst3::ParamValue* valueNormalized) override;
    vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
    vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
    // A new editor view (IPlugVST3View) for the name "editor", else null.
    vst3::IPlugView* createView(vst3::FIDString name) override;

    // ---- IEditController2 (main thread) ----------------------------------------
    // Accepts the known modes; the editor's knobs keep their own behaviour.
    vst3::tresult setKnobMode(vst3::KnobMode mode) override;
    vst3::tresult openHelp(vst3::TBool onlyCheck) override;
    vst3::tresult openAboutBox(vst3::TBool onlyCheck) override;

    // ---- IUnitInfo (main thread) -----------------------------------------------
    vst3::int32 getUnitCount() override;
    vst3::tresult getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo* info) override;
    vst3::int32 getProgramListCount() override;
    vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo* info) override;
    vst3::tresult getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::String128 name) override;
    vst3::tresult getProgramInfo(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::CString attributeId,
                                 vst3::String128 attributeValue) override;
    vst3::tresult hasProgramPitchNames(vst3::ProgramListID listId, vst3::int32 programIndex) override;
    vst3::tresult getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::int16 midiPitch,
                                      vst3::String128 name) override;
    vst3::UnitID getSelectedUnit() override;
    vst3::tresult selectUnit(vst3::UnitID unitId) override;
    vst3::tresult getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 busIndex, vst3::int32 channel,
                               vst3::UnitID* unitId) override;
    vst3::tresult setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex, vst3::IBStream* data) override;

    // ---- IMidiMapping (main thread) --------------------------------------------
    vst3::tresult getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                              vst3::CtrlNumber midiControllerNumber, vst3::ParamID* id) override;

    // ---- Host services of IPlugBase ---------------------------------------------
    // Transport of the last process context (all zero before the first
    // process call). Audio thread, or any thread under the plug-in lock.
    int64_t GetSamplePos() override;
    // The process context's project time in samples is always valid.
    bool HasSamplePos() override { return true; }
    // Inline: the engine asks each block, through the plug-in object.
    double GetPPQPos() override { return mContext.projectTimeMusic; }
    bool HasPPQPos() override { return (mContext.state & vst3::ProcessContext::kProjectTimeMusicValid) != 0; }
    bool IsTransportPlaying() override { return (mContext.state & vst3::ProcessContext::kPlaying) != 0; }
    double GetTempo() override { return mContext.tempo; }
    void GetTime(ITimeInfo* info) override;
    void GetTimeSig(int* numerator, int* denominator) override;
    // Reports through the component handler. Never the audio thread, never
    // under the plug-in lock.
    void BeginInformHostOfParamChange(int index) override;
    void InformHostOfParamChange(int index) override;
    void EndInformHostOfParamChange(int index) override;
    // Most values changed at once (a program change): restartComponent with
    // kParamValuesChanged.
    void InformHostOfProgramChange() override;
    void InformHostOfProgramParam() override;
    // The host's menu for a parameter over the open view; nothing while no
    // view is open. Editor thread.
    void PopupHostContextMenuForParam(int index, int x, int y) override;
    // Any thread.
    bool IsRenderingOffline() override;
    // Asks the host's frame for a new view size; nothing while no view is
    // open. Editor thread.
    void ResizeGraphics(int width, int height) override;
    // Stores the latency and tells the host. Set-up thread.
    void SetLatency(int samples) override;
    // Queues the message for the process call's output events. Audio thread
    // (Cindral hands MIDI sent elsewhere to the next process call).
    void SendMidiMsg(const IMidiMsg& msg) override;

protected:
    // ---- The state pairs --------------------------------------------------------
    // The component's state is the bank in the engine's chunk format. Main thread.
    vst3::tresult ComponentSetState(vst3::IBStream* state) override;
    vst3::tresult ComponentGetState(vst3::IBStream* state) override;
    // The component's state carries everything: the controller has none.
    vst3::tresult ControllerSetState(vst3::IBStream* state) override;
    vst3::tresult ControllerGetState(vst3::IBStream* state) override;

private:
    struct Bus {
        vst3::BusInfo info{};
        vst3::SpeakerArrangement arrangement = vst3::kArrEmpty;
        bool active = true;
    };
    // A parameter object as the host sees it, with the plain range its
    // conversions use.
    struct HostParam {
        vst3::ParameterInfo info{};
        int min = 0;
        int max = 0;
        bool list = false;
    };

    Cindral& Plug();
    std::vector<Bus>* BusList(vst3::MediaType type, vst3::BusDirection dir);

    // What initialize does once: buses, parameters.
    void AddBuses();
    void AddParameters();
    // The parameter object of `index`; false when the index has no title.
    bool MakeHostParameter(int index, HostParam* param);
    const HostParam* FindParameter(vst3::ParamID id) const;
    // A parameter's two ranges: the one its normalised values span for the
    // host and the current one, which differ only where the range follows
    // the bank or another parameter.
    struct ParamRanges {
        int hostMin = 0, hostMax = 0;
        int min = 0, max = 0;
        bool follows = false;
    };
    // False when `id` is no parameter the host may read or set now.
    bool Ranges(vst3::ParamID id, ParamRanges* r);
    // Asks the host's application interface for its name and stores the
    // host code of that name.
    void IdentifyHost(vst3::FUnknown* context);

    // The host's change of parameter `id` to `value`, as setParamNormalized
    // applies it (inProcess: as the process call does, from the audio thread).
    vst3::tresult ApplyHostValue(vst3::ParamID id, vst3::ParamValue value, bool inProcess);
    // The channel the host controllers 576-580 are rebuilt on.
    int HostControllerChannel();
    // The controller parameters that stand for a player's MIDI messages
    // (576-580, 582); the program parameter 581 selects a program instead.
    static bool IsMidiControllerParam(vst3::ParamID id) {
        return id >= static_cast<vst3::ParamID>(kFirstHostCtrlParam) &&
               id <= static_cast<vst3::ParamID>(kLastHostParam) && id != kParamCtrlProgramChange;
    }
    // The message controller parameter `index` sends for `x` (0..1) at
    // `offset`; false for 582, whose value carries no key.
    bool ControllerMessage(int index, double x, vst3::int32 offset, IMidiMsg* m);
    // setParamNormalized of 576-580 and 582: a changed value is a message;
    // either way the value waits for its twin in the next process call. UI thread.
    vst3::tresult SetControllerFromHost(int index, double x);
    // One point of a process call's queue for 576-580 and 582, the call's
    // count `call`: a message at `offset` unless it is the twin of a value
    // the controller took. Audio thread.
    void ApplyControllerPoint(int index, double value, vst3::int32 offset, uint32_t call);
    // The current program as the host's program-change parameter holds it.
    float CurrentProgramNormalized() {
        return static_cast<float>(GetCurrentProgramIndex()) / static_cast<float>(kProgramCount);
    }

    // The steps of process.
    void ApplyInputParameterChanges(vst3::IParameterChanges* changes, int frames);
    void HandInputEvents(vst3::IEventList* events, int frames);
    void RenderAudio(vst3::ProcessData& data, int frames);
    void SendOutputEvents(vst3::IEventList* events);
    void SendBlockReports(vst3::IParameterChanges* changes, const ProcessCallReports& reports);

    // The component handler with a reference for the caller, or null. Not
    // the audio thread.
    vst3::IComponentHandler* Handler();
    void RestartComponent(vst3::int32 flags);
    // Tells the host of a program change a process call made, which may not
    // call the host: the host hears of it from its user-interface thread, at
    // the next setParamNormalized (hosts hand the block's report of 581 back
    // that way) or the editor's next timer tick. UI thread.
    void DeliverBlockProgramChange();

    std::atomic<vst3::uint32> mRefCount{1};
    bool mInitialized = false;
    vst3::FUnknown* mHostContext = nullptr;
    std::mutex mHandlerMutex;
    vst3::IComponentHandler* mHandler = nullptr;  // one reference held

    std::vector<Bus> mAudioIn, mAudioOut, mEventIn, mEventOut;

    // Parameter objects, made at initialize from the mode of that moment.
    std::vector<HostParam> mParams;
    std::array<int16_t, kNumHostParams> mParamSlot{};  // id -> index in mParams, -1 none

    // Process set-up as the host set it.
    std::atomic<int> mProcessMode{vst3::kProcessRealtime};
    std::atomic<int> mSampleSize{vst3::kSampleSize32};

    // The last process context the host passed; read under the plug-in lock.
    vst3::ProcessContext mContext{};
    MidiOutQueue mMidiOut;
    // Room for the reports a process call drains, one per host parameter.
    std::unique_ptr<ParamReport[]> mReports;
    // Last value the host gave each of the controller parameters 576-582,
    // through the controller or a process call.
    std::array<std::atomic<double>, kNumHostParams - kFirstHostCtrlParam> mCtrlValue;
    // Process calls so far; the count of the last one that carried a point
    // of each controller (never: UINT32_MAX); the value the controller took
    // last, waiting for its twin in the next process call (0: none).
    std::atomic<uint32_t> mProcessCalls{0};
    std::array<std::atomic<uint32_t>, kNumHostParams - kFirstHostCtrlParam> mCtrlPointCall;
    std::array<std::atomic<uint64_t>, kNumHostParams - kFirstHostCtrlParam> mCtrlPending;
    // A process call changed the program; the host is not told yet.
    std::atomic<bool> mBlockProgramChange{false};

    // The view keeps these while it lives.
    friend class IPlugVST3View;
    // The editor's view and its frame, while one exists.
    vst3::IPlugView* mOpenView = nullptr;
    vst3::IPlugFrame* mViewFrame = nullptr;
};

}  // namespace cindral
