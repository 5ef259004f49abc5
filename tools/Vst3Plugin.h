// The VST 3 module as cindral-host plays it: loaded from its bundle, one
// instance with our host context (named "cindral-host" unless
// cindral-host is given another name) and a recording component
// handler, process calls on an audio thread of their own, and VST 3's host
// semantics for what a script asks:
// - notes go into the input event list with their offsets;
// - control changes 1, 64 and 123, channel pressure and pitch bend are
//   points at their offsets in the block's input parameter changes, of the
//   parameter the module's MIDI mapping names for them (nothing when the
//   module refuses the channel), and the host keeps its controller in step
//   with their last values after the block; a program change sets the
//   program parameter the mapping names, on the main thread before the
//   block; VST 3 has no other control-change input;
// - with legacy controllers on, the host does as hosts built on a mainstream
//   plug-in framework do: it asks the mapping for control changes 0-127,
//   channel pressure and pitch bend only, and hands every channel message
//   the mapping does not take (program changes and polyphonic pressure
//   always) to the input event list as a legacy MIDI controller event;
// - a parameter's value is set as its plain value through the controller
//   (plain to normalised, then setParamNormalized); a list's plain value
//   counts from 0, so its minimum in the engine's parameter table is taken
//   off; an index the module does not publish is refused;
// - the output parameter changes go back to the controller after the block,
//   as hosts hand them back;
// - a restore sets every value through the controller and hands them all
//   to the processor at once, in a process call of no samples (a flush), so
//   that the script's next line acts after it.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/AudioThread.h"
#include "tools/HostedPlugin.h"
#include "tools/Vst3Instance.h"
#include "tools/Vst3Module.h"

namespace cindral::host {

class Vst3Plugin : public HostedPlugin {
public:
    // Loads the bundle and makes the instance, its host context named
    // `hostName`, set up at `sampleRate` and `maxBlock`. Null with a message.
    // Main thread, as every call below.
    static std::unique_ptr<Vst3Plugin> Load(const std::string& bundle, double sampleRate, int32_t maxBlock,
                                            const std::string& hostName, std::string* error);
    ~Vst3Plugin() override;

    bool CanTake(const IMidiMsg& msg, std::string* error) override;
    bool SetParam(int index, int64_t value, std::string* error) override;
    bool Configure(double sampleRate, int32_t maxBlock, std::string* error) override;
    void Process(const HostTransport& transport, int32_t frames, const std::vector<IMidiMsg>& input,
                 std::vector<IMidiMsg>* output) override;
    bool SaveState(std::vector<uint8_t>* bytes, std::string* error) override;
    bool LoadState(const std::vector<uint8_t>& bytes, std::string* error) override;
    // Each published parameter through the controller, and again through
    // the parameter changes of a flush, as hosts hand a value to both.
    bool RestoreParams(std::string* error) override;
    // getParamValueByString, then setParamNormalized.
    bool SetParamText(int index, const std::string& text, std::string* error) override;
    int TakeValuesChanged(int* fromAudio) override;

    Vst3Instance& Instance() { return *mPlug; }
    // Legacy controllers on or off (off at load): see above.
    void SetLegacyControllers(bool on) { mLegacyControllers = on; }

private:
    Vst3Plugin();
    // The VST 3 controller number of a channel message other than a note
    // that the host asks the module's mapping for (-1 none), and its value
    // as the host's normalised value.
    int ControllerOf(const IMidiMsg& msg, double* value) const;
    // The parameter the module's mapping names for a channel message; false
    // when it names none.
    bool MappedParam(const IMidiMsg& msg, vst3::ParamID* id, double* value) const;
    // The process call in the audio thread, its output events appended to
    // *output, and the plug-in's reports handed back to its controller.
    void RunProcess(int32_t frames, std::vector<IMidiMsg>* output);

    Vst3Module mModule;
    std::unique_ptr<Vst3Instance> mPlug;
    AudioThread mAudio;
    std::thread::id mAudioId;
    std::set<vst3::ParamID> mPublished;
    bool mLegacyControllers = false;
    // What a flush sent, handed on at the start of the next block.
    std::vector<IMidiMsg> mFlushed;
    // The handler's calls counted so far.
    size_t mHandlerCallsSeen = 0;
};

}  // namespace cindral::host
