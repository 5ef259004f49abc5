// The processing side of a VST 3 plug-in: IComponent (buses, activation,
// state), IAudioProcessor (set-up and the process call) and the records the
// process call carries.
#pragma once

#include "platform/vst3/Vst3Base.h"

namespace cindral::vst3 {

// Only declared here: ProcessData holds these as pointers, so their full types are not needed.
struct IBStream;
struct IEventList;
struct IParameterChanges;

// ---- Constants --------------------------------------------------------------

// Media types.
constexpr MediaType kMediaAudio = 0;
// Values of BusInfo::mediaType, RoutingInfo::mediaType and the type argument of the IComponent bus
// calls.
constexpr MediaType kMediaEvent = 1;

// Bus directions.
constexpr BusDirection kDirInput = 0;
// Values of BusInfo::direction and the dir argument of the bus calls and getBusArrangement.
constexpr BusDirection kDirOutput = 1;

// Bus types.
constexpr BusType kBusMain = 0;
constexpr BusType kBusAux = 1;

// I/O modes.
constexpr IoMode kIoSimple = 0;
// The argument of IComponent::setIoMode.
constexpr IoMode kIoAdvanced = 1;
constexpr IoMode kIoOfflineProcessing = 2;

// Symbolic sample sizes.
constexpr int32 kSampleSize32 = 0;
// Carried in ProcessSetup and ProcessData as symbolicSampleSize and asked about through
// canProcessSampleSize; it decides which member of the AudioBusBuffers union holds the channel
// pointers.
constexpr int32 kSampleSize64 = 1;

// Process modes.
constexpr int32 kProcessRealtime = 0;
// Carried as processMode in both ProcessSetup and ProcessData.
constexpr int32 kProcessPrefetch = 1;
constexpr int32 kProcessOffline = 2;

// Speakers, one bit each in an arrangement.
constexpr Speaker kSpeakerL = 0x1;
constexpr Speaker kSpeakerR = 0x2;
constexpr Speaker kSpeakerC = 0x4;
constexpr Speaker kSpeakerLfe = 0x8;
constexpr Speaker kSpeakerLs = 0x10;
constexpr Speaker kSpeakerRs = 0x20;
// Not the next bit after kSpeakerRs: bits 0x40 and 0x80 are skipped, which the kArrLRCs value of
// 0x103 in the check below depends on.
constexpr Speaker kSpeakerCs = 0x100;   // also the single surround speaker S
constexpr Speaker kSpeakerM = 0x80000;  // mono

// Speaker arrangements.
constexpr SpeakerArrangement kArrEmpty = 0;
// An arrangement is the OR of its speakers' bits, so its count of set bits is its channel count:
// kArr51 is 0x3F, six bits, six channels.
constexpr SpeakerArrangement kArrMono = kSpeakerM;
constexpr SpeakerArrangement kArrStereo = kSpeakerL | kSpeakerR;
constexpr SpeakerArrangement kArrLRCs = kSpeakerL | kSpeakerR | kSpeakerCs;
constexpr SpeakerArrangement kArrLRLsRs = kSpeakerL | kSpeakerR | kSpeakerLs | kSpeakerRs;
constexpr SpeakerArrangement kArr50 = kArrLRLsRs | kSpeakerC;
constexpr SpeakerArrangement kArr51 = kArr50 | kSpeakerLfe;
// Pins every arrangement to its value, so a change to a speaker bit stops the build. Traced: 0x1 |
// 0x2 | 0x10 | 0x20 = 0x33, with C 0x37, with Lfe 0x3F.
static_assert(kArrMono == 0x80000 && kArrStereo == 0x3 && kArrLRCs == 0x103 && kArrLRLsRs == 0x33 && kArr50 == 0x37 &&
              kArr51 == 0x3F);

// getTailSamples answers.
constexpr uint32 kNoTail = 0;
// Every bit set, the largest uint32; any other value is read as a tail length in samples.
constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

// ---- Records ---------------------------------------------------------------

struct BusInfo {
    // Bits of BusInfo::flags.
    static constexpr uint32 kDefaultActive = 0x1;
    static constexpr uint32 kIsControlVoltage = 0x2;

    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    // 128 UTF-16 units, 256 bytes, so busType falls at 12 + 256 = 268, as checked below.
    String128 name;
    BusType busType;
    uint32 flags;
};
// The host reads these records by byte offset, so each size, alignment and offset is checked and a
// reordered field or new padding stops the build.
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, direction) == 4 && offsetof(BusInfo, channelCount) == 8 &&
              offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};
// Three 4-byte fields with no padding.
static_assert(sizeof(RoutingInfo) == 12 && alignof(RoutingInfo) == 4);
static_assert(offsetof(RoutingInfo, busIndex) == 4 && offsetof(RoutingInfo, channel) == 8);

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    // Three int32 fields end at byte 12, so 4 bytes of padding come first and this double sits at
    // 16, making the record 24 bytes with 8-byte alignment.
    SampleRate sampleRate;
};
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4 && offsetof(ProcessSetup, maxSamplesPerBlock) == 8 &&
              offsetof(ProcessSetup, sampleRate) == 16);

// One bus's channels. A channel pointer, or the array itself, may be null
// (a parameter flush passes no audio).
struct AudioBusBuffers {
    int32 numChannels;
    // A uint64, so it has bits for at most 64 channels. It sits at 8 because 4 bytes of padding
    // follow numChannels.
    uint64 silenceFlags;  // bit per channel
    // Both members share offset 16. Only the one that symbolicSampleSize names may be read.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 && offsetof(AudioBusBuffers, channelBuffers32) == 16 &&
              offsetof(AudioBusBuffers, channelBuffers64) == 16);

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;  // low 12 bits
};
// The int16 gives an alignment of 2, so the two bytes before it need no padding.
static_assert(sizeof(Chord) == 4 && alignof(Chord) == 2);
static_assert(offsetof(Chord, rootNote) == 1 && offsetof(Chord, chordMask) == 2);

struct FrameRate {
    // Bits of FrameRate::flags.
    static constexpr uint32 kPullDownRate = 0x1;
    static constexpr uint32 kDropRate = 0x2;

    uint32 framesPerSecond;
    uint32 flags;
};
static_assert(sizeof(FrameRate) == 8 && alignof(FrameRate) == 4);
static_assert(offsetof(FrameRate, flags) == 4);

// The host's transport for one block. The sample rate and the project time
// in samples are always valid; the rest only under their state flags.
struct ProcessContext {
    // Bits of state. Each Valid bit covers the field that shares its name: for example, tempo may
    // be read only when state & kTempoValid is set.
    static constexpr uint32 kPlaying = 0x2;
    static constexpr uint32 kCycleActive = 0x4;
    static constexpr uint32 kRecording = 0x8;
    static constexpr uint32 kSystemTimeValid = 0x100;
    static constexpr uint32 kProjectTimeMusicValid = 0x200;
    static constexpr uint32 kTempoValid = 0x400;
    static constexpr uint32 kBarPositionValid = 0x800;
    static constexpr uint32 kCycleValid = 0x1000;
    static constexpr uint32 kTimeSigValid = 0x2000;
    static constexpr uint32 kSmpteValid = 0x4000;
    static constexpr uint32 kClockValid = 0x8000;
    static constexpr uint32 kContTimeValid = 0x20000;
    static constexpr uint32 kChordValid = 0x40000;

    uint32 state;
    // At offset 8 after 4 bytes of padding behind state.
    SampleRate sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;  // nanoseconds
    TSamples continuousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;  // BPM
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    // Chord (4 bytes) ends at 92. FrameRate (8 bytes) spans 96 to 104, and the last int32 is
    // followed by 4 bytes of padding, making the record 112 bytes, a multiple of its 8-byte
    // alignment.
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(offsetof(ProcessContext, sampleRate) == 8 && offsetof(ProcessContext, projectTimeSamples) == 16 &&
              offsetof(ProcessContext, systemTime) == 24 && offsetof(ProcessContext, continuousTimeSamples) == 32 &&
              offsetof(ProcessContext, projectTimeMusic) == 40 && offsetof(ProcessContext, barPositionMusic) == 48 &&
              offsetof(ProcessContext, cycleStartMusic) == 56 && offsetof(ProcessContext, cycleEndMusic) == 64 &&
              offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, timeSigDenominator) == 84 && offsetof(ProcessContext, chord) == 88 &&
              offsetof(ProcessContext, smpteOffsetSubframes) == 92 && offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);

// One process call. numInputs and numOutputs count buses. Any pointer may be
// null.
struct ProcessData {
    // One of the kProcess values.
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    // Five int32 fields end at byte 20, so 4 bytes of padding put the first pointer at 24. This
    // one and outputs point to numInputs and numOutputs bus records.
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    // May be null as well; check it before reading the sample rate or project time.
    ProcessContext* processContext;
};
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8);
static_assert(offsetof(ProcessData, symbolicSampleSize) == 4 && offsetof(ProcessData, numSamples) == 8 &&
              offsetof(ProcessData, numInputs) == 12 && offsetof(ProcessData, numOutputs) == 16 &&
              offsetof(ProcessData, inputs) == 24 && offsetof(ProcessData, outputs) == 32 &&
              offsetof(ProcessData, inputParameterChanges) == 40 &&
              offsetof(ProcessData, outputParameterChanges) == 48 && offsetof(ProcessData, inputEvents) == 56 &&
              offsetof(ProcessData, outputEvents) == 64 && offsetof(ProcessData, processContext) == 72);

// ---- Interfaces --------------------------------------------------------------

// Called by the host on its main thread.
struct IComponent : IPluginBase {
    static constexpr Tuid iid = MakeTuid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

    // A single-component plug-in has no separate controller class: it answers
    // kResultFalse here and the host asks the component for IEditController.
    virtual tresult PLUGIN_API getControllerClassId(TUID classId) = 0;                                       // #5
    virtual tresult PLUGIN_API setIoMode(IoMode mode) = 0;                                                   // #6
    // Returns a count, not a tresult; getBusInfo and activateBus take an index below it.
    virtual int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) = 0;                              // #7
    // Writes into the caller's BusInfo, whose flags carry the BusInfo bits.
    virtual tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) = 0;  // #8
    virtual tresult PLUGIN_API getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) = 0;                // #9
    virtual tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;  // #10
    // Set-up calls on IAudioProcessor come while this is off.
    virtual tresult PLUGIN_API setActive(TBool state) = 0;                                                   // #11
    // The stream may be read only within this call, and its reads may return short.
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;                                                // #12
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;                                                // #13
};

// Set-up calls come on the host's main thread while the component is
// inactive; process (and usually setProcessing) on its audio thread.
struct IAudioProcessor : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

    // The arrays hold one arrangement per bus, numIns and numOuts long.
    virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                  int32 numOuts) = 0;                                          // #3
    // Fills arr for one bus; index counts the buses of the direction.
    virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) = 0;  // #4
    // kResultTrue or kResultFalse for one kSampleSize value.
    virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;                             // #5
    virtual uint32 PLUGIN_API getLatencySamples() = 0;                                                         // #6
    // Delivers the mode, sample size, largest block and rate before activation; each later process
    // call is bounded by maxSamplesPerBlock.
    virtual tresult PLUGIN_API setupProcessing(ProcessSetup* setup) = 0;                                       // #7
    // Brackets the run of process calls.
    virtual tresult PLUGIN_API setProcessing(TBool state) = 0;                                                 // #8
    virtual tresult PLUGIN_API process(ProcessData* data) = 0;                                                 // #9
    // kNoTail, kInfiniteTail or a sample count.
    virtual uint32 PLUGIN_API getTailSamples() = 0;                                                            // #10
};

// Tells the host which process-context fields the plug-in reads. Called by
// the host on its main thread.
struct IProcessContextRequirements : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

    // Bits ORed together into the value that getProcessContextRequirements returns.
    static constexpr uint32 kNeedSystemTime = 0x1;
    static constexpr uint32 kNeedContinuousTimeSamples = 0x2;
    static constexpr uint32 kNeedProjectTimeMusic = 0x4;
    static constexpr uint32 kNeedBarPositionMusic = 0x8;
    static constexpr uint32 kNeedCycleMusic = 0x10;
    static constexpr uint32 kNeedSamplesToNextClock = 0x20;
    static constexpr uint32 kNeedTempo = 0x40;
    static constexpr uint32 kNeedTimeSignature = 0x80;
    static constexpr uint32 kNeedChord = 0x100;
    static constexpr uint32 kNeedFrameRate = 0x200;
    static constexpr uint32 kNeedTransportState = 0x400;

    // An OR of the kNeed bits above; 0 asks for none of the fields they name.
    virtual uint32 PLUGIN_API getProcessContextRequirements() = 0;  // #3
};

}  // namespace cindral::vst3
