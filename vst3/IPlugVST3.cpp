// The VST 3 binding's component and processor side: life cycle, buses,
// set-up, the process call and the state, and the host services the plug-in
// object calls. The controller side is in IPlugVST3Controller.cpp.
#include "vst3/IPlugVST3.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "platform/vst3/Vst3Strings.h"
#include "plugin/Cindral.h"
#include "plugin/HostCode.h"
#include "plugin/ProcessCall.h"
#include "vst3/IPlugVST3View.h"
#include "vst3/Vst3MidiEvents.h"

namespace cindral {

using namespace vst3;

namespace {

// The arrangement of a bus with `channels` channels (1-6); empty for others.
SpeakerArrangement ArrangementOf(int channels) {
    // Maps a channel count to a fixed arrangement constant. Zero, negative counts and anything
    // above six fall to kArrEmpty, so a seven-channel request comes back as an empty arrangement.
    switch (channels) {
        case 1: return kArrMono;
        case 2: return kArrStereo;
        case 3: return kArrLRCs;
        case 4: return kArrLRLsRs;
        case 5: return kArr50;
        case 6: return kArr51;
        default: return kArrEmpty;
    }
}

// Counts the set bits of an arrangement as its channels, so an arrangement the host built from
// other speakers still gives a count. setBusArrangements then rebuilds the bus from that count
// with ArrangementOf, and the result may differ from the host's layout.
int ChannelsOf(SpeakerArrangement arr) { return std::popcount(arr); }

// Every bus made here is a main bus and active by default. The name is copied into the fixed
// UTF-16 field by CopyToString128.
BusInfo MakeBusInfo(MediaType type, BusDirection dir, int channels, const char* name) {
    BusInfo info{};
    info.mediaType = type;
    info.direction = dir;
    info.channelCount = channels;
    CopyToString128(name, info.name);
    info.busType = kBusMain;
    info.flags = BusInfo::kDefaultActive;
    return info;
}

// Adds one point at sample 0. If the host hands back no queue, the report is dropped without
// notice; the indices the host writes are not used.
void AddReport(IParameterChanges* changes, ParamID id, ParamValue value) {
    int32 queueIndex = 0;
    IParamValueQueue* queue = changes->addParameterData(&id, &queueIndex);
    int32 pointIndex = 0;
    if (queue != nullptr) queue->addPoint(0, value, &pointIndex);
}

}  // namespace

// mReports holds kNumHostParams entries, the buffer RunProcessCall fills and SendBlockReports
// reads. Every slot and controller record gets its starting value before the host has the object,
// so relaxed stores are enough.
IPlugVST3::IPlugVST3() : IPlugBase(kApiVst3), mReports(new ParamReport[kNumHostParams]) {
    mParamSlot.fill(-1);
    for (auto& v : mCtrlValue) v.store(-1.0, std::memory_order_relaxed);
    for (auto& c : mCtrlPointCall) c.store(UINT32_MAX, std::memory_order_relaxed);
    for (auto& p : mCtrlPending) p.store(0, std::memory_order_relaxed);
    // An instrument names its outputs by pairs: one stereo pair here.
    OutputBusNames() = {"Output 1"};
}

// Drops the references that setComponentHandler and initialize took. terminate already releases
// the host context and nulls it, so it is never released twice.
IPlugVST3::~IPlugVST3() {
    if (mHandler != nullptr) mHandler->release();
    if (mHostContext != nullptr) mHostContext->release();
}

// The downcast holds only when the full object is a Cindral; process and RenderAudio reach the
// engine through it.
Cindral& IPlugVST3::Plug() { return static_cast<Cindral&>(*this); }

// ---- FUnknown -------------------------------------------------------------------

tresult IPlugVST3::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    void* found = nullptr;
    // One fixed path for each ID: the object holds two IPluginBase (and
    // several FUnknown) subobjects, and the host must get the one it asked for.
    if (SameTuid(iid, FUnknown::iid) || SameTuid(iid, IPluginBase::iid) || SameTuid(iid, IComponent::iid))
        found = static_cast<IComponent*>(this);
    else if (SameTuid(iid, IAudioProcessor::iid))
        found = static_cast<IAudioProcessor*>(this);
    else if (SameTuid(iid, IProcessContextRequirements::iid))
        found = static_cast<IProcessContextRequirements*>(this);
    else if (SameTuid(iid, IEditController::iid))
        found = static_cast<IEditController*>(this);
    else if (SameTuid(iid, IEditController2::iid))
        found = static_cast<IEditController2*>(this);
    else if (SameTuid(iid, IUnitInfo::iid))
        found = static_cast<IUnitInfo*>(this);
    else if (SameTuid(iid, IMidiMapping::iid))
        found = static_cast<IMidiMapping*>(this);
    // No separate controller exists, so IConnectionPoint is refused with the rest.
    if (found == nullptr) {
        *obj = nullptr;
        return kNoInterface;
    }
    // Every successful query adds one reference, which the caller must release.
    addRef();
    *obj = found;
    return kResultOk;
}

// Answers the new count. Taking a reference orders nothing, so a relaxed increment suffices;
// release uses acquire-release so the thread that deletes sees every other holder's writes.
uint32 IPlugVST3::addRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 IPlugVST3::release() {
    const uint32 left = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // The last release destroys the object, so no member may be touched after it.
    if (left == 0) delete this;
    return left;
}

// ---- IPluginBase ------------------------------------------------------------------

tresult IPlugVST3::initialize(FUnknown* context) {
    // A second call before terminate keeps the first context and leaves buses and parameters as
    // they are, yet it still identifies the host from the new context, runs OnHostIdentified and
    // answers kResultFalse. After terminate mInitialized is false again, so the next call rebuilds
    // everything.
    const bool repeated = mInitialized;
    if (!repeated && context != nullptr && mHostContext == nullptr) {
        mHostContext = context;
        context->addRef();
    }
    IdentifyHost(context);
    if (!repeated) {
        AddBuses();
        AddParameters();
        mInitialized = true;
    }
    OnHostIdentified();
    return repeated ? kResultFalse : kResultOk;
}

// Leaves the host identity as it was when there is no context, when the context lacks
// IHostApplication or when getName fails. A queried interface is released at the end either way.
void IPlugVST3::IdentifyHost(FUnknown* context) {
    if (context == nullptr) return;
    IHostApplication* app = nullptr;
    if (context->queryInterface(IHostApplication::iid.data(), reinterpret_cast<void**>(&app)) != kResultOk ||
        app == nullptr)
        return;
    String128 name{};
    if (app->getName(name) == kResultOk) {
        // The host's buffer may lack its terminator: at most 128 units are read.
        char text[4 * 128 + 1];
        // Each UTF-16 unit becomes at most four UTF-8 bytes, so 128 units and a terminator fit in
        // 513 bytes.
        Utf16ToUtf8(name, 128, text, sizeof text);
        SetHostIdentity(LookUpHost(text));
    }
    app->release();
}

// Undoes initialize. The editor goes first, then parameters, slots and every bus list, and the
// reference to the host context is dropped. It answers kResultOk even when the object was never
// initialized.
tresult IPlugVST3::terminate() {
    ReleaseEditor();
    mParams.clear();
    mParamSlot.fill(-1);
    mAudioIn.clear();
    mAudioOut.clear();
    mEventIn.clear();
    mEventOut.clear();
    if (mHostContext != nullptr) mHostContext->release();
    mHostContext = nullptr;
    mInitialized = false;
    return kResultOk;
}

// ---- Buses ------------------------------------------------------------------------

void IPlugVST3::AddBuses() {
    // An instrument without audio input; one stereo output bus.
    Bus out;
    // The constructor sets one name in OutputBusNames; the fallback covers a list emptied since.
    // Binding the temporary to a const reference keeps it alive to the end of the function.
    const std::string& name = OutputBusNames().empty() ? std::string("Output") : OutputBusNames()[0];
    // At most a stereo pair: eight engine outputs give 2 channels and kArrStereo, one gives
    // kArrMono, and zero gives an empty arrangement.
    const int channels = std::min(NOutChannels(), 2);
    out.arrangement = ArrangementOf(channels);
    out.info = MakeBusInfo(kMediaAudio, kDirOutput, channels, name.c_str());
    mAudioOut.push_back(out);
    // Event buses exist only for a MIDI-capable object, one input and one output; otherwise
    // getBusCount reports no event buses.
    if (DoesMIDI()) {
        Bus in;
        in.info = MakeBusInfo(kMediaEvent, kDirInput, kEventBusChannels, "MIDI Input");
        mEventIn.push_back(in);
        Bus midiOut;
        midiOut.info = MakeBusInfo(kMediaEvent, kDirOutput, kEventBusChannels, "MIDI Output");
        mEventOut.push_back(midiOut);
    }
}

// Answers null for any direction or media type outside the four lists; callers turn that into a
// count of 0 or kInvalidArgument.
std::vector<IPlugVST3::Bus>* IPlugVST3::BusList(MediaType type, BusDirection dir) {
    if (dir != kDirInput && dir != kDirOutput) return nullptr;
    if (type == kMediaAudio) return dir == kDirInput ? &mAudioIn : &mAudioOut;
    if (type == kMediaEvent) return dir == kDirInput ? &mEventIn : &mEventOut;
    return nullptr;
}

// There is no separate controller class: the component itself answers IEditController through
// queryInterface.
tresult IPlugVST3::getControllerClassId(TUID /*classId*/) { return kResultFalse; }

tresult IPlugVST3::setIoMode(IoMode /*mode*/) { return kResultOk; }

int32 IPlugVST3::getBusCount(MediaType type, BusDirection dir) {
    const std::vector<Bus>* list = BusList(type, dir);
    return list != nullptr ? static_cast<int32>(list->size()) : 0;
}

tresult IPlugVST3::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) {
    const std::vector<Bus>* list = BusList(type, dir);
    // A null record, an unknown list or an index outside the list is refused before anything is
    // copied.
    if (bus == nullptr || list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    *bus = (*list)[static_cast<size_t>(index)].info;
    return kResultOk;
}

tresult IPlugVST3::getRoutingInfo(RoutingInfo* /*inInfo*/, RoutingInfo* /*outInfo*/) { return kNotImplemented; }

// Only records the flag. RenderAudio clears every host buffer whether its bus is active or not.
tresult IPlugVST3::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
    std::vector<Bus>* list = BusList(type, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size())) return kInvalidArgument;
    (*list)[static_cast<size_t>(index)].active = state != 0;
    return kResultOk;
}

tresult IPlugVST3::setActive(TBool state) {
    OnActivate(state != 0);
    return kResultOk;
}

tresult IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                      int32 numOuts) {
    // Any negative count, or a positive count with a null array, is refused before any bus
    // changes.
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
        return kInvalidArgument;
    // Only the first arrangement of each side counts. A host offering stereo in and 5.1 out gives
    // nIn 2 and nOut 6 for LegalIO, whatever follows in either array.
    const int nIn = numIns > 0 ? ChannelsOf(inputs[0]) : 0;
    const int nOut = numOuts > 0 ? ChannelsOf(outputs[0]) : 0;
    if (!LegalIO(nIn, nOut)) return kResultFalse;
    // The input bus is rebuilt only when inputs are asked for and its count differs. Asking for
    // none leaves an existing input bus in place.
    if (nIn > 0 && (mAudioIn.empty() || mAudioIn[0].info.channelCount != nIn)) {
        mAudioIn.clear();
        Bus in;
        in.arrangement = ArrangementOf(nIn);
        in.info = MakeBusInfo(kMediaAudio, kDirInput, nIn, "Input");
        mAudioIn.push_back(in);
    }
    // The output bus is rebuilt whenever its count differs, and it is then named Output rather
    // than taken from OutputBusNames.
    if (mAudioOut.empty() || mAudioOut[0].info.channelCount != nOut) {
        mAudioOut.clear();
        Bus out;
        out.arrangement = ArrangementOf(nOut);
        out.info = MakeBusInfo(kMediaAudio, kDirOutput, nOut, "Output");
        mAudioOut.push_back(out);
    }
    // No side-chain: one input bus at most.
    return numIns <= 1 ? kResultOk : kResultFalse;
}

// Only audio buses have an arrangement here.
tresult IPlugVST3::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) {
    const std::vector<Bus>* list = BusList(kMediaAudio, dir);
    if (arr == nullptr || list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    *arr = (*list)[static_cast<size_t>(index)].arrangement;
    return kResultOk;
}

// ---- Set-up --------------------------------------------------------------------------

tresult IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize) {
    // Takes both 32-bit and 64-bit samples; RenderAudio picks the buffer set from the size stored
    // in setupProcessing.
    return (symbolicSampleSize == kSampleSize32 || symbolicSampleSize == kSampleSize64) ? kResultOk : kResultFalse;
}

// A negative latency is reported as 0, because the host's count is unsigned.
uint32 IPlugVST3::getLatencySamples() { return static_cast<uint32>(std::max(GetLatency(), 0)); }

// Checks the sample size before changing anything, so a refused set-up leaves rate, block size and
// bypass as they were. Otherwise bypass is cleared, and the mode and sample size are stored for
// IsRenderingOffline and RenderAudio.
tresult IPlugVST3::setupProcessing(ProcessSetup* setup) {
    if (setup == nullptr) return kInvalidArgument;
    if (canProcessSampleSize(setup->symbolicSampleSize) != kResultOk) return kResultFalse;
    SetBypassed(false);
    SetSampleRate(setup->sampleRate);
    SetBlockSize(setup->maxSamplesPerBlock);
    mProcessMode.store(setup->processMode, std::memory_order_relaxed);
    mSampleSize.store(setup->symbolicSampleSize, std::memory_order_relaxed);
    return kResultOk;
}

tresult IPlugVST3::setProcessing(TBool /*state*/) { return kResultOk; }

uint32 IPlugVST3::getTailSamples() { return kNoTail; }

// ---- Process ----------------------------------------------------------------------------

// Flattened: the per-block helpers below are inlined into the one call that
// uses them, which saves a function call for each on every block.
__attribute__((flatten)) tresult IPlugVST3::process(ProcessData* data) {
    if (data == nullptr) return kInvalidArgument;
    // A negative sample count is treated as 0, which RenderAudio then skips.
    const int frames = std::max(data->numSamples, 0);
    // The plug-in lock for the whole call (RunProcessCall).
    RunProcessCall(
        Plug(), frames, mReports.get(), kNumHostParams, kParamCtrlProgramChange,
        [&] {
            // The readers ignore the validity flags: the copy is taken whole.
            if (data->processContext != nullptr) mContext = *data->processContext;
            // Within this stage, the context is copied and parameter changes are applied before
            // the events are handed on.
            ApplyInputParameterChanges(data->inputParameterChanges, frames);
            HandInputEvents(data->inputEvents, frames);
        },
        [&] { RenderAudio(*data, frames); },
        [&](const ProcessCallReports& reports) {
            SendOutputEvents(data->outputEvents);
            SendBlockReports(data->outputParameterChanges, reports);
        });
    return kResultOk;
}

void IPlugVST3::ApplyInputParameterChanges(IParameterChanges* changes, int frames) {
    // Counted even when the host passes no changes, so every process call gets its own number;
    // that number goes with each controller point.
    const uint32_t call = mProcessCalls.fetch_add(1, std::memory_order_relaxed) + 1;
    if (changes == nullptr) return;
    const int32 count = changes->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (queue == nullptr) continue;
        const int32 points = queue->getPointCount();
        int32 offset = 0;
        ParamValue value = 0.0;
        // Ordinary parameters take only the last point. A queue with 0.2 at sample 0 and 0.8 at
        // sample 100 applies 0.8 for the whole block. Empty queues and unreadable points are
        // skipped.
        if (points <= 0 || queue->getPoint(points - 1, &offset, &value) != kResultOk) continue;
        const ParamID id = queue->getParameterId();
        // Any value above one half means bypassed, and the parameter goes no further.
        if (id == kBypassId) {
            SetBypassed(value > 0.5);
            continue;
        }
        // Its reaction reloads the bank: applied only off the audio thread.
        if (id == kParamOperationMode) continue;
        // Each point is clamped into the block: with 256 frames an offset of 300 becomes 255, and
        // with 0 frames every point lands at 0.
        if (IsMidiControllerParam(id)) {
            // Every point is a controller message a player sent, at its sample.
            for (int32 p = 0; p < points; ++p)
                if (queue->getPoint(p, &offset, &value) == kResultOk)
                    ApplyControllerPoint(static_cast<int>(id), value, std::clamp(offset, 0, std::max(frames - 1, 0)),
                                         call);
            continue;
        }
        // Automation and the program parameter, as the controller applies them.
        ApplyHostValue(id, value, true);
    }
}

void IPlugVST3::HandInputEvents(IEventList* events, int frames) {
    // Nothing is handed on without an event list or when the object does not do MIDI; events that
    // InputEventToMidi refuses are dropped.
    if (events == nullptr || !DoesMIDI()) return;
    const int32 count = events->getEventCount();
    for (int32 i = 0; i < count; ++i) {
        Event e{};
        IMidiMsg m;
        if (events->getEvent(i, &e) == kResultOk && InputEventToMidi(e, frames, &m)) ProcessMidiMsg(m);
    }
}

void IPlugVST3::RenderAudio(ProcessData& data, int frames) {
    // An empty block returns before any zeroing or engine run.
    if (frames <= 0) return;
    // The object takes no audio in, so all it plays is silence: every buffer
    // the host passes is zeroed, of every bus, active or not (an inactive
    // bus must not leave garbage either). A null buffer is skipped.
    const bool is64 = mSampleSize.load(std::memory_order_relaxed) == kSampleSize64;
    for (int32 b = 0; data.outputs != nullptr && b < data.numOutputs; ++b) {
        const AudioBusBuffers& bus = data.outputs[b];
        if (bus.channelBuffers32 == nullptr) continue;
        for (int32 c = 0; c < bus.numChannels; ++c) {
            if (is64) {
                if (double* p = bus.channelBuffers64[c]) std::fill_n(p, frames, 0.0);
            } else if (float* p = bus.channelBuffers32[c]) {
                std::fill_n(p, frames, 0.0f);
            }
        }
    }
    // The engine's block runs only when not bypassed; when bypassed, the buffers stay zeroed.
    if (!GetBypassed()) Plug().RunBlock(frames);
}

// Messages that MidiToOutputEvent cannot convert are dropped. The queue is emptied on every call,
// so nothing carries over to the next block.
void IPlugVST3::SendOutputEvents(IEventList* events) {
    if (events != nullptr) {
        for (int i = 0; i < mMidiOut.Count(); ++i) {
            Event e;
            if (MidiToOutputEvent(mMidiOut[i], &e)) events->addEvent(&e);
        }
    }
    // Without a list the messages have nowhere to go.
    mMidiOut.Clear();
}

void IPlugVST3::SendBlockReports(IParameterChanges* changes, const ProcessCallReports& reports) {
    // Either a reported program or changed values counts as a program change for the host.
    const bool program = reports.program || reports.valuesChanged;
    if (program) {
        // Most values changed with the program: told from the host's
        // user-interface thread, to which the program's report below brings
        // the host back.
        mBlockProgramChange.store(true, std::memory_order_release);
        // The program is reported then too, and echoed: guarded as a
        // reported one is (RunProcessCall).
        if (!reports.program) GetProgramEchoGuard().Arm(kParamCtrlProgramChange);
    }
    // Without a change list the flag above is still set, so the program change still reaches the
    // host through DeliverBlockProgramChange.
    if (changes == nullptr) return;
    // Each value as the host reads it: a range that follows the bank spans
    // its published widest range.
    for (int i = 0; i < reports.count; ++i) {
        const auto id = static_cast<ParamID>(mReports[i].index);
        // Sends the current normalized value, read at report time; only the index is taken from
        // mReports.
        AddReport(changes, id, getParamNormalized(id));
    }
    if (program)
        AddReport(changes, kParamCtrlProgramChange, CurrentProgramNormalized());
}

// The message waits in the queue until SendOutputEvents hands it to the host or drops it.
void IPlugVST3::SendMidiMsg(const IMidiMsg& msg) { mMidiOut.Add(msg); }

// ---- State --------------------------------------------------------------------------------

tresult IPlugVST3::ComponentSetState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    // The buffer is allocated without throwing, so a failed allocation answers kOutOfMemory.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kStateBytes]);
    if (!block) return kOutOfMemory;
    // A stream may hand over less than asked: read until the bank is full
    // or the stream ends.
    int32 total = 0;
    while (total < kStateBytes) {
        int32 got = 0;
        const tresult r = state->read(block.get() + total, kStateBytes - total, &got);
        // min guards against a stream that claims more bytes than it was asked for, which would
        // push total past the buffer.
        if (got > 0) total += std::min(got, kStateBytes - total);
        // A short or failed read ends the loop but keeps what arrived. A 1000-byte stream gives
        // total 1000, and that length goes to SetStateChunk.
        if (r != kResultOk || got <= 0) break;
    }
    // A true answer from SetStateChunk refuses the state, and the host is then not asked to reread
    // values.
    if (SetStateChunk(true, block.get(), static_cast<size_t>(total))) return kResultFalse;
    // The restart makes the host reread every parameter value from the loaded bank.
    RestartComponent(kParamValuesChanged);
    return kResultOk;
}

tresult IPlugVST3::ComponentGetState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    const uint8_t* data = nullptr;
    size_t length = 0;
    GetStateChunk(true, &data, &length);
    if (data == nullptr || length == 0) return kResultFalse;
    size_t written = 0;
    while (written < length) {
        int32 n = 0;
        // write takes a non-const pointer, hence the cast. The loop retries partial writes until
        // the host stops taking bytes.
        const tresult r = state->write(const_cast<uint8_t*>(data + written), static_cast<int32>(length - written), &n);
        if (n > 0) written += std::min(static_cast<size_t>(n), length - written);
        if (r != kResultOk || n <= 0) break;
    }
    // A host that kept only part of the bank must not take it for saved.
    return written == length ? kResultOk : kResultFalse;
}

// All state travels through the component's chunk. The controller's state calls and
// setComponentState report that they are not implemented.
tresult IPlugVST3::ControllerSetState(IBStream* /*state*/) { return kNotImplemented; }
tresult IPlugVST3::ControllerGetState(IBStream* /*state*/) { return kNotImplemented; }
tresult IPlugVST3::setComponentState(IBStream* /*state*/) { return kNotImplemented; }

// ---- Host services -------------------------------------------------------------------

int64_t IPlugVST3::GetSamplePos() { return mContext.projectTimeSamples; }

// Every field comes from the context copied in the latest process call; when a host passes no
// context, the previous copy stands. Playing and cycle come from the state bits.
void IPlugVST3::GetTime(ITimeInfo* info) {
    if (info == nullptr) return;
    info->tempo = mContext.tempo;
    info->samplePos = static_cast<double>(mContext.projectTimeSamples);
    info->ppqPos = mContext.projectTimeMusic;
    info->lastBar = mContext.barPositionMusic;
    info->cycleStart = mContext.cycleStartMusic;
    info->cycleEnd = mContext.cycleEndMusic;
    info->numerator = mContext.timeSigNumerator;
    info->denominator = mContext.timeSigDenominator;
    info->transportRunning = (mContext.state & ProcessContext::kPlaying) != 0;
    info->loopEnabled = (mContext.state & ProcessContext::kCycleActive) != 0;
}

void IPlugVST3::GetTimeSig(int* numerator, int* denominator) {
    if (numerator != nullptr) *numerator = mContext.timeSigNumerator;
    if (denominator != nullptr) *denominator = mContext.timeSigDenominator;
}

// Answers the handler with one added reference, or null, and the caller must release it. The lock
// keeps setComponentHandler from dropping the handler between the read and addRef.
IComponentHandler* IPlugVST3::Handler() {
    std::lock_guard<std::mutex> lock(mHandlerMutex);
    if (mHandler != nullptr) mHandler->addRef();
    return mHandler;
}

// Passing the same handler changes nothing. The new handler is referenced under the lock and the
// old one released after it, so the host's release code runs without the mutex held.
tresult IPlugVST3::setComponentHandler(IComponentHandler* handler) {
    IComponentHandler* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(mHandlerMutex);
        if (handler == mHandler) return kResultOk;
        if (handler != nullptr) handler->addRef();
        old = mHandler;
        mHandler = handler;
    }
    if (old != nullptr) old->release();
    return kResultOk;
}

// Without a handler the request is dropped silently, as are the edit calls below.
void IPlugVST3::RestartComponent(int32 flags) {
    if (IComponentHandler* h = Handler()) {
        h->restartComponent(flags);
        h->release();
    }
}

// VST 3 hosts expect beginEdit, performEdit and endEdit in that order for one gesture.
void IPlugVST3::BeginInformHostOfParamChange(int index) {
    if (IComponentHandler* h = Handler()) {
        h->beginEdit(static_cast<ParamID>(index));
        h->release();
    }
}

// Sends the parameter's current normalized value, not a passed one, so the engine value must be
// set first.
void IPlugVST3::InformHostOfParamChange(int index) {
    if (IComponentHandler* h = Handler()) {
        h->performEdit(static_cast<ParamID>(index), getParamNormalized(static_cast<ParamID>(index)));
        h->release();
    }
}

void IPlugVST3::EndInformHostOfParamChange(int index) {
    if (IComponentHandler* h = Handler()) {
        h->endEdit(static_cast<ParamID>(index));
        h->release();
    }
}

void IPlugVST3::InformHostOfProgramChange() { RestartComponent(kParamValuesChanged); }

// The acquire load skips the exchange when no flag is set. The exchange lets only one caller
// deliver each flag that SendBlockReports sets.
void IPlugVST3::DeliverBlockProgramChange() {
    if (mBlockProgramChange.load(std::memory_order_acquire) &&
        mBlockProgramChange.exchange(false, std::memory_order_acq_rel))
        InformHostOfProgramChange();
}

// The echo guard is armed before performEdit, so it is in place before the host can send the
// program parameter back.
void IPlugVST3::InformHostOfProgramParam() {
    GetProgramEchoGuard().Arm(kParamCtrlProgramChange);
    if (IComponentHandler* h = Handler()) {
        h->performEdit(kParamCtrlProgramChange, CurrentProgramNormalized());
        h->release();
    }
    // The new program changed most values.
    InformHostOfProgramChange();
}

// Needs an open view and a handler that offers IComponentHandler3; otherwise nothing is shown.
// Each interface taken here is released before returning.
void IPlugVST3::PopupHostContextMenuForParam(int index, int x, int y) {
    if (mOpenView == nullptr) return;
    IComponentHandler* h = Handler();
    if (h == nullptr) return;
    IComponentHandler3* h3 = nullptr;
    if (h->queryInterface(IComponentHandler3::iid.data(), reinterpret_cast<void**>(&h3)) == kResultOk && h3) {
        const ParamID id = static_cast<ParamID>(index);
        if (IContextMenu* menu = h3->createContextMenu(mOpenView, &id)) {
            menu->popup(x, y);
            menu->release();
        }
        h3->release();
    }
    h->release();
}

bool IPlugVST3::IsRenderingOffline() { return mProcessMode.load(std::memory_order_relaxed) == kProcessOffline; }

// Nothing happens without an editor and an open view. The view is told first; then the host frame,
// when one was given, is asked for the new size.
void IPlugVST3::ResizeGraphics(int width, int height) {
    if (GetGUI() == nullptr || mOpenView == nullptr) return;
    // Only createView makes the open view.
    static_cast<IPlugVST3View*>(mOpenView)->RequestResize();
    if (mViewFrame != nullptr) {
        ViewRect rect{0, 0, width, height};
        mViewFrame->resizeView(mOpenView, &rect);
    }
}

// The restart makes the host query getLatencySamples again.
void IPlugVST3::SetLatency(int samples) {
    IPlugBase::SetLatency(samples);
    RestartComponent(kLatencyChanged);
}

}  // namespace cindral
