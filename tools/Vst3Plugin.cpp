/*
 * Wraps a loaded module and one instance behind a MIDI-oriented host interface. Load builds the
 * module, the instance and its set-up, then records which parameter IDs the controller publishes.
 * Process turns MIDI into note events, program changes set on the controller, and parameter points
 * from the plug-in's MIDI mapping; it then fills a 4/4 transport context and runs the process call
 * through mAudio. RunProcess turns output events back into MIDI and feeds reported values to the
 * controller, while RestoreParams replays published values through a zero-frame call whose output
 * waits in mFlushed.
 */
#include "tools/Vst3Plugin.h"

#include <cmath>

#include "engine/ParamIndex.h"
#include "platform/vst3/Vst3Strings.h"
#include "tools/Vst3HostEvents.h"

namespace cindral::host {

using namespace vst3;

// ---- Vst3Plugin ---------------------------------------------------------------------

Vst3Plugin::Vst3Plugin() = default;

Vst3Plugin::~Vst3Plugin() {
    // Every object of the module goes before the module.
    mPlug.reset();
    mModule.Unload();
}

std::unique_ptr<Vst3Plugin> Vst3Plugin::Load(const std::string& bundle, double sampleRate, int32_t maxBlock,
                                             const std::string& hostName, std::string* error) {
    std::unique_ptr<Vst3Plugin> plugin(new Vst3Plugin);
    // On any failure the partly built plugin is destroyed on return, and its destructor releases
    // the instance before unloading the module.
    if (!plugin->mModule.Load(bundle, error)) return nullptr;
    plugin->mPlug = std::make_unique<Vst3Instance>(hostName);
    if (!plugin->mPlug->Create(plugin->mModule, error) || !plugin->Configure(sampleRate, maxBlock, error))
        return nullptr;
    // The thread id recorded here lets TakeValuesChanged tell handler calls made inside process
    // calls from all others.
    plugin->mAudio.Run([&] { plugin->mAudioId = std::this_thread::get_id(); });
    IEditController* controller = plugin->mPlug->controller;
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        // Parameters whose info cannot be read are left out of mPublished, so SetParam and
        // SetParamText refuse them.
        if (controller->getParameterInfo(i, &info) == kResultOk) plugin->mPublished.insert(info.id);
    }
    return plugin;
}

int Vst3Plugin::ControllerOf(const IMidiMsg& m, double* value) const {
    // Returns the VST 3 controller number a message maps to, writing its normalised value, or -1
    // when it maps to none.
    switch (m.status & 0xF0) {
        case 0xB0:
            // Without legacy controllers only the mod wheel, sustain and all-notes-off pass; with
            // them every controller number does.
            if (!mLegacyControllers && m.data1 != kCtrlModWheel && m.data1 != kCtrlSustainOnOff &&
                m.data1 != kCtrlAllNotesOff)
                return -1;
            *value = m.data2 / 127.0;
            return m.data1;
        case 0xD0: *value = m.data1 / 127.0; return kCtrlAfterTouch;
        // This is a 14-bit value with the low 7 bits in data1. For example, data1 0 and data2 64
        // give 8192/16384 = 0.5.
        case 0xE0: *value = ((m.data2 << 7) | m.data1) / 16384.0; return kCtrlPitchBend;
        // Such hosts ask the mapping for nothing past the pitch bend.
        case 0xC0:
            if (mLegacyControllers) return -1;
            *value = m.data1 / 128.0;
            return kCtrlProgramChange;
        default: return -1;
    }
}

bool Vst3Plugin::MappedParam(const IMidiMsg& m, ParamID* id, double* value) const {
    const int controller = ControllerOf(m, value);
    IMidiMapping* mapping = mPlug->mapping;
    // The channel is the low nibble of the status byte, and bus 0 is always asked.
    return controller >= 0 && mapping != nullptr &&
           mapping->getMidiControllerAssignment(0, static_cast<int16>(m.status & 0x0F),
                                                static_cast<CtrlNumber>(controller), id) == kResultOk;
}

bool Vst3Plugin::CanTake(const IMidiMsg& m, std::string* error) {
    const int type = m.status & 0xF0;
    if (type == 0x80 || type == 0x90) return true;
    // In legacy mode every type from 0xA0 to 0xE0 is accepted without consulting ControllerOf.
    if (mLegacyControllers && type >= 0xA0 && type <= 0xE0) return true;
    double value = 0;
    if (ControllerOf(m, &value) >= 0) return true;
    if (error) {
        if (type == 0xB0)
            *error = "controller " + std::to_string(m.data1) +
                     " has no VST 3 input: only 1, 64 and 123 map to the module's parameters";
        else if (type == 0xA0)
            *error = "polyphonic pressure has no VST 3 input: a parameter value cannot carry its key";
        else
            *error = "this message has no VST 3 input";
    }
    return false;
}

bool Vst3Plugin::SetParam(int index, int64_t value, std::string* error) {
    const auto id = static_cast<ParamID>(index);
    if (index < 0 || mPublished.count(id) == 0) {
        if (error) *error = "parameter " + std::to_string(index) + " is not published by the module";
        return false;
    }
    // A list's plain value counts from 0.
    ParamInfo_t info{};
    if (!ModuleParamInfo(index, &info, error)) return false;
    // For example, a list whose minimum is 1, given value 3, is sent plain 2; every other
    // parameter takes the value unchanged.
    const int minimum = info.list != 0 ? info.min : 0;
    if (mPlug->SetPlain(id, static_cast<double>(value - minimum)) != kResultOk) {
        if (error) *error = "the module refused parameter " + std::to_string(index);
        return false;
    }
    return true;
}

bool Vst3Plugin::Configure(double sampleRate, int32_t maxBlock, std::string* error) {
    return mPlug->Setup(sampleRate, maxBlock, error);
}

void Vst3Plugin::Process(const HostTransport& t, int32_t frames, const std::vector<IMidiMsg>& input,
                         std::vector<IMidiMsg>* output) {
    Vst3Instance& p = *mPlug;
    p.inEvents.Clear();
    p.inChanges.Clear();
    for (const IMidiMsg& m : input) {
        Event e;
        double value = 0;
        ParamID id = 0;
        if (NoteToInputEvent(m, &e)) {
            // When the list is full, addEvent returns kResultFalse and the note is dropped.
            p.inEvents.addEvent(&e);
        } else if (MappedParam(m, &id, &value) && id == static_cast<ParamID>(kParamCtrlProgramChange)) {
            // The program parameter is the host's own: set before the block.
            p.controller->setParamNormalized(id, value);
        } else if (MappedParam(m, &id, &value)) {
            // A controller the mapping takes is a point at its sample.
            int32 index = 0;
            // When the parameter table or the queue is full, the point is dropped.
            if (IParamValueQueue* q = p.inChanges.addParameterData(&id, &index)) q->addPoint(m.offset, value, &index);
        } else if (mLegacyControllers && ControllerToLegacyInputEvent(m, &e)) {
            p.inEvents.addEvent(&e);
        }
    }
    ProcessContext& c = p.context;
    c = ProcessContext{};
    // Tempo and time signature are always marked valid, and the signature is fixed at 4/4.
    c.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
    if (t.ppqKnown) c.state |= ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid;
    if (t.playing) c.state |= ProcessContext::kPlaying;
    c.sampleRate = t.sampleRate;
    c.projectTimeSamples = t.samplePos;
    c.projectTimeMusic = t.ppq;
    // This is the bar start in quarter notes under 4/4; for example, ppq 9.5 gives 8.
    c.barPositionMusic = std::floor(t.ppq / 4.0) * 4.0;
    c.tempo = t.tempo;
    c.timeSigNumerator = 4;
    c.timeSigDenominator = 4;
    // What a flush sent goes out at the start of this block.
    output->insert(output->end(), mFlushed.begin(), mFlushed.end());
    mFlushed.clear();
    RunProcess(frames, output);
    // Hosts keep the controller in step with what the processor took: the
    // last value of each controller.
    for (int i = 0; i < p.inChanges.getParameterCount(); ++i) {
        ParamValue v = 0;
        if (p.inChanges.Queue(i).LastValue(&v)) p.controller->setParamNormalized(p.inChanges.Queue(i).getParameterId(), v);
    }
}

void Vst3Plugin::RunProcess(int32_t frames, std::vector<IMidiMsg>* output) {
    Vst3Instance& p = *mPlug;
    mAudio.Run([&] { p.Process(frames); });
    for (int i = 0; i < p.outEvents.getEventCount(); ++i) {
        IMidiMsg m;
        // Output events that have no MIDI form are dropped.
        if (OutputEventToMidi(p.outEvents[i], &m)) output->push_back(m);
    }
    // As hosts do, the plug-in's own reports go back to its controller.
    for (int i = 0; i < p.outChanges.getParameterCount(); ++i) {
        ParamValue v = 0;
        if (p.outChanges.Queue(i).LastValue(&v))
            p.controller->setParamNormalized(p.outChanges.Queue(i).getParameterId(), v);
    }
}

bool Vst3Plugin::RestoreParams(std::string* /*error*/) {
    Vst3Instance& p = *mPlug;
    IEditController* c = p.controller;
    p.inEvents.Clear();
    p.inChanges.Clear();
    for (const ParamID id : mPublished) {
        const ParamValue v = c->getParamNormalized(id);
        c->setParamNormalized(id, v);
        int32 index = 0;
        // Each published parameter gets one point at offset 0. Past the table's 640 entries the
        // rest are dropped.
        if (IParamValueQueue* q = p.inChanges.addParameterData(&id, &index)) q->addPoint(0, v, &index);
    }
    // The processor takes them now, in a call of no samples, with the
    // transport it last had.
    p.passContext = false;
    // The output goes to mFlushed, which the next Process call prepends to its own output.
    RunProcess(0, &mFlushed);
    p.passContext = true;
    // Always reports success, and the error is never written.
    return true;
}

bool Vst3Plugin::SetParamText(int index, const std::string& text, std::string* error) {
    const auto id = static_cast<ParamID>(index);
    String128 entry{};
    CopyToString128(text, entry);
    ParamValue v = 0.0;
    if (index < 0 || mPublished.count(id) == 0 ||
        mPlug->controller->getParamValueByString(id, entry, &v) != kResultOk) {
        if (error) *error = "the module reads no value of parameter " + std::to_string(index) + " from '" + text + "'";
        return false;
    }
    // Only the controller is set here; no queue point reaches the processor.
    mPlug->controller->setParamNormalized(id, v);
    return true;
}

int Vst3Plugin::TakeValuesChanged(int* fromAudio) {
    const std::vector<RecordingHandler::Call> calls = mPlug->handler.Calls();
    int n = 0, audio = 0;
    // The min keeps the start inside the list when Clear has shrunk it below what was already
    // seen.
    for (size_t i = std::min(mHandlerCallsSeen, calls.size()); i < calls.size(); ++i) {
        const RecordingHandler::Call& call = calls[i];
        // Only restart calls that carry kParamValuesChanged are counted.
        if (call.kind != RecordingHandler::Call::kRestart || !(call.flags & kParamValuesChanged)) continue;
        ++n;
        // Calls made on the thread Load recorded for mAudio count as coming from audio.
        if (call.thread == mAudioId) ++audio;
    }
    mHandlerCallsSeen = calls.size();
    if (fromAudio != nullptr) *fromAudio = audio;
    return n;
}

bool Vst3Plugin::SaveState(std::vector<uint8_t>* bytes, std::string* error) {
    if (mPlug->GetState(bytes) == kResultOk) return true;
    if (error) *error = "the module could not save its state";
    return false;
}

bool Vst3Plugin::LoadState(const std::vector<uint8_t>& bytes, std::string* error) {
    if (mPlug->SetState(bytes) == kResultOk) return true;
    // The byte count in the message helps tell an empty state from a rejected one.
    if (error) *error = "the module refused the state (" + std::to_string(bytes.size()) + " bytes)";
    return false;
}

}  // namespace cindral::host
