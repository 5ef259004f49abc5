// A plug-in module as cindral-host plays it. Each kind of module implements
// this with the semantics its hosts have (Vst3Plugin.h for the VST 3
// module, Vst2Plugin.h for the VST 2 one); the host script runner
// (HostScript.h) drives any of them alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineHost.h"
#include "engine/ParamInfo.h"

namespace cindral {
class ArpEngine;
}

namespace cindral::host {

// The host's transport at the start of a block.
struct HostTransport {
    double sampleRate = 48000.0;
    double tempo = 120.0;
    double ppq = 0.0;       // project time in quarter notes
    bool ppqKnown = true;   // false: the host gives no musical position (ppq 0)
    int64_t samplePos = 0;  // project time in samples
    bool playing = false;
};

// Every call comes from the host's main thread; a kind runs its process
// calls on an audio thread of its own if its hosts do.
class HostedPlugin {
public:
    virtual ~HostedPlugin();

    // Whether the module can take this input at all (a note, or another
    // channel message); false with a message saying why not.
    virtual bool CanTake(const IMidiMsg& msg, std::string* error) = 0;
    // Sets parameter `index` to `value` in the engine's terms, as a host sets
    // it; false with a message when the module refuses it.
    virtual bool SetParam(int index, int64_t value, std::string* error) = 0;
    // The sample rate and block size take effect.
    virtual bool Configure(double sampleRate, int32_t maxBlock, std::string* error) = 0;
    // One block of `frames`: the input (offsets within the block, in time
    // order) goes in, what the plug-in sends is appended to *output in time
    // order.
    virtual void Process(const HostTransport& transport, int32_t frames, const std::vector<IMidiMsg>& input,
                         std::vector<IMidiMsg>* output) = 0;
    // The plug-in's saved state, as its hosts keep it with a project.
    virtual bool SaveState(std::vector<uint8_t>* bytes, std::string* error) = 0;
    virtual bool LoadState(const std::vector<uint8_t>& bytes, std::string* error) = 0;
    // Reads every parameter and sets each one again to what the module
    // answered, as hosts do when they load a session. False with a message.
    virtual bool RestoreParams(std::string* error) = 0;
    // Sets parameter `index` from `text`, as a host's text entry does; false
    // with a message when the module reads no value from it.
    virtual bool SetParamText(int index, const std::string& text, std::string* error) = 0;
    // How many times the module told the host that its values changed since
    // the last call (VST 3: restartComponent with kParamValuesChanged, VST 2:
    // update display); *fromAudio gets how many of them came from inside a
    // process call, which hosts do not allow.
    virtual int TakeValuesChanged(int* fromAudio) = 0;

    // Parameter `index` as the engine's parameter table gives it for the bank
    // the module holds now (its operation mode included), with the range a
    // host's values span: a range that follows the bank ('Current chain',
    // 'Pattern page', the ScaleStep rows, the chuck strum value) at its
    // widest in that mode, within which the module keeps each value to the
    // range of the moment. False with a message.
    bool ModuleParamInfo(int index, ParamInfo_t* info, std::string* error);
    // The value parameter `index` holds in the module's bank now, as the
    // engine's parameter table reads it. False with a message.
    bool ModuleParamValue(int index, int* value, std::string* error);

protected:
    HostedPlugin();
    // Loads `bytes` as a bank chunk into an engine of our own, which the
    // module never sees; false with the engine's message (empty when it gave
    // none), for the caller to put in its own words.
    bool MirrorBank(const std::vector<uint8_t>& bytes, std::string* error);
    // The module's state, saved and loaded into the mirror.
    bool MirrorModule(std::string* error);

private:
    std::unique_ptr<ArpEngine> mMirror;
};

}  // namespace cindral::host
