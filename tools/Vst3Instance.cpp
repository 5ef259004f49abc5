/*
 * Drives one plug-in instance through the host's lifecycle. Create queries the component for its
 * interfaces and initialises it. Setup deactivates, sets up and reactivates the instance, with
 * buffers sized to the block. Process fills the fixed ProcessData and calls the processor, and
 * Destroy undoes everything in reverse order. Setup needs a successful Create, and Process needs a
 * successful Setup, since Process uses processor and mData without checking them.
 */
#include "tools/Vst3Instance.h"

namespace cindral::host {

using namespace vst3;

namespace {

// Asks an object for interface I. A result of kResultOk leaves a reference with the caller, which
// Destroy later gives back. Any other result, or a null object, gives null.
template <class I>
I* Query(FUnknown* object) {
    void* obj = nullptr;
    if (object == nullptr || object->queryInterface(I::iid.data(), &obj) != kResultOk) return nullptr;
    return static_cast<I*>(obj);
}

}  // namespace

bool Vst3Instance::Create(const Vst3Module& module, std::string* error) {
    // Releases any earlier instance first, so calling Create twice keeps only the second.
    Destroy();
    component = module.CreateComponent(error);
    if (component == nullptr) return false;
    processor = Query<IAudioProcessor>(component);
    // A single-component plug-in names no controller class: the component
    // itself is asked for the controller.
    controller = Query<IEditController>(component);
    units = Query<IUnitInfo>(component);
    mapping = Query<IMidiMapping>(component);
    // The unit and MIDI-mapping interfaces are optional; only these two are required.
    if (processor == nullptr || controller == nullptr) {
        if (error) *error = "the component offers no audio processor or no edit controller";
        Destroy();
        return false;
    }
    if (component->initialize(&app) != kResultOk) {
        if (error) *error = "the component refused initialize";
        Destroy();
        return false;
    }
    controller->setComponentHandler(&handler);
    SpeakerArrangement stereo = kArrStereo;
    // Asks for no input buses and one stereo output. The result is not checked, so a plug-in that
    // keeps its own arrangement still loads.
    processor->setBusArrangements(nullptr, 0, &stereo, 1);
    for (int32 i = 0; i < component->getBusCount(kMediaEvent, kDirInput); ++i)
        component->activateBus(kMediaEvent, kDirInput, i, 1);
    for (int32 i = 0; i < component->getBusCount(kMediaEvent, kDirOutput); ++i)
        component->activateBus(kMediaEvent, kDirOutput, i, 1);
    // Only the first audio output is activated, the one the two channel buffers of Setup feed.
    if (component->getBusCount(kMediaAudio, kDirOutput) > 0) component->activateBus(kMediaAudio, kDirOutput, 0, 1);
    return true;
}

bool Vst3Instance::Setup(double sampleRate, int32_t maxBlock, std::string* error, int32 processMode) {
    if (component == nullptr) {
        if (error) *error = "no instance";
        return false;
    }
    // Processing may only be set up on an inactive component, so an active one is stopped and
    // deactivated first.
    if (mActive) {
        processor->setProcessing(0);
        component->setActive(0);
        mActive = false;
    }
    ProcessSetup setup{processMode, kSampleSize32, maxBlock, sampleRate};
    if (processor->setupProcessing(&setup) != kResultOk) {
        if (error) *error = "the processor refused the set-up";
        return false;
    }
    for (int c = 0; c < kOutputChannels; ++c) {
        mBuffers[c].assign(static_cast<size_t>(maxBlock), 0.0f);
        // assign may reallocate, so the channel pointers are taken again after every resize.
        mChannels[c] = mBuffers[c].data();
    }
    mOutBus = AudioBusBuffers{};
    mOutBus.numChannels = kOutputChannels;
    mOutBus.channelBuffers32 = mChannels;
    mData = ProcessData{};
    mData.processMode = processMode;
    mData.symbolicSampleSize = kSampleSize32;
    mData.numOutputs = 1;
    mData.outputs = &mOutBus;
    // On refusal mActive stays false, so Destroy will not try to deactivate the component.
    if (component->setActive(1) != kResultOk) {
        if (error) *error = "the component refused activation";
        return false;
    }
    mActive = true;
    processor->setProcessing(1);
    return true;
}

tresult Vst3Instance::Process(int32_t frames) {
    outEvents.Clear();
    outChanges.Clear();
    mData.numSamples = frames;
    mData.inputParameterChanges = &inChanges;
    mData.outputParameterChanges = &outChanges;
    mData.inputEvents = &inEvents;
    mData.outputEvents = passOutputEvents ? &outEvents : nullptr;
    mData.processContext = passContext ? &context : nullptr;
    return processor->process(&mData);
}

tresult Vst3Instance::GetState(std::vector<uint8_t>* bytes) {
    MemoryStream stream;
    const tresult r = component->getState(&stream);
    *bytes = stream.Bytes();
    return r;
}

tresult Vst3Instance::SetState(const std::vector<uint8_t>& bytes) {
    // The stream reads from its own copy of the bytes, starting at position 0.
    MemoryStream stream(bytes);
    return component->setState(&stream);
}

tresult Vst3Instance::SetPlain(ParamID id, double plain) {
    return controller->setParamNormalized(id, controller->plainParamToNormalized(id, plain));
}

void Vst3Instance::Destroy() {
    if (mActive) {
        processor->setProcessing(0);
        component->setActive(0);
        mActive = false;
    }
    if (component != nullptr) component->terminate();
    // Released in the reverse order of acquisition, the component last.
    for (FUnknown* i : {static_cast<FUnknown*>(mapping), static_cast<FUnknown*>(units),
                        static_cast<FUnknown*>(controller), static_cast<FUnknown*>(processor),
                        static_cast<FUnknown*>(component)})
        if (i != nullptr) i->release();
    // Nulling the pointers makes a second call do nothing, for example the destructor after an
    // explicit Destroy.
    mapping = nullptr;
    units = nullptr;
    controller = nullptr;
    processor = nullptr;
    component = nullptr;
}

}  // namespace cindral::host
