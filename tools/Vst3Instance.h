// One instance of a VST 3 plug-in as a host holds it: made by the module's
// factory, its controller found on the component itself (a single-component
// plug-in), initialised with our host context and a recording component
// handler, set up and activated; and the lists, context and audio buffers
// of its process calls, kept in fixed storage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3Processor.h"
#include "tools/Vst3HostObjects.h"
#include "tools/Vst3Module.h"

namespace cindral::host {

class Vst3Instance {
public:
    static constexpr int kOutputChannels = 2;
    static constexpr const char* kHostName = "cindral-host";

    explicit Vst3Instance(std::string hostName = kHostName) : app(std::move(hostName)) {}
    ~Vst3Instance() { Destroy(); }
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    // Makes the instance: the component, its processor and controller
    // interfaces, initialize with the host context, the component handler
    // and a stereo output. False with a message. Main thread.
    bool Create(const Vst3Module& module, std::string* error);
    // Deactivates (when active), sets up processing (32-bit samples) and
    // activates; the audio buffers take `maxBlock` frames. Main thread.
    bool Setup(double sampleRate, int32_t maxBlock, std::string* error,
               vst3::int32 processMode = vst3::kProcessRealtime);
    // Stops processing, deactivates, terminates and releases every
    // interface. Main thread.
    void Destroy();

    // One process call of `frames` (at most the set-up maximum) with the
    // input lists and context below; the output lists are emptied first.
    // Allocates nothing. Audio thread.
    vst3::tresult Process(int32_t frames);

    // The component's state through a memory stream. Main thread.
    vst3::tresult GetState(std::vector<uint8_t>* bytes);
    vst3::tresult SetState(const std::vector<uint8_t>& bytes);
    // Sets parameter `id` to its plain value as a host does: plain to
    // normalised through the controller, then setParamNormalized. Main thread.
    vst3::tresult SetPlain(vst3::ParamID id, double plain);

    // The instance's interfaces; null before Create.
    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IUnitInfo* units = nullptr;
    vst3::IMidiMapping* mapping = nullptr;
    HostApplication app;
    RecordingHandler handler;

    // What the next process call passes, and what the last one gave back.
    EventList inEvents, outEvents;
    ParameterChanges inChanges, outChanges;
    vst3::ProcessContext context{};
    bool passContext = true;
    // False: the call passes no output event list, as some hosts do.
    bool passOutputEvents = true;
    // The audio buffers of the output bus.
    const float* Output(int channel) const { return mBuffers[channel].data(); }

private:
    std::vector<float> mBuffers[kOutputChannels];
    float* mChannels[kOutputChannels] = {};
    vst3::AudioBusBuffers mOutBus{};
    vst3::ProcessData mData{};
    bool mActive = false;
};

}  // namespace cindral::host
