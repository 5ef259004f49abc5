// The VST 2.4 records that travel through the dispatcher and the host
// callback: events, time info, the editor rectangle, pin and speaker
// descriptions, MIDI key names.
#pragma once

#include <cstddef>

#include "platform/vst2/Vst2Effect.h"

namespace cindral::vst2 {

// ---- Events --------------------------------------------------------------------

// Event types.
constexpr VstInt32 kVstMidiType = 1;
constexpr VstInt32 kVstAudioType = 2;      // deprecated
constexpr VstInt32 kVstVideoType = 3;      // deprecated
constexpr VstInt32 kVstParameterType = 4;  // deprecated
constexpr VstInt32 kVstTriggerType = 5;    // deprecated
constexpr VstInt32 kVstSysExType = 6;

// The common head of every event; read `type`, then the matching record.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};
static_assert(sizeof(VstEvent) == 32 && alignof(VstEvent) == 4);
static_assert(offsetof(VstEvent, byteSize) == 4 && offsetof(VstEvent, deltaFrames) == 8 &&
              offsetof(VstEvent, flags) == 12 && offsetof(VstEvent, data) == 16);

struct VstMidiEvent {
    static constexpr VstInt32 kRealtime = 0x1;  // flags

    VstInt32 type;      // kVstMidiType
    VstInt32 byteSize;  // sizeof(VstMidiEvent)
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    std::uint8_t midiData[4];  // status, data 1, data 2, 0
    std::int8_t detune;
    std::uint8_t noteOffVelocity;
    std::uint8_t reserved1;
    std::uint8_t reserved2;
};
static_assert(sizeof(VstMidiEvent) == 32 && alignof(VstMidiEvent) == 4);
static_assert(offsetof(VstMidiEvent, byteSize) == 4 && offsetof(VstMidiEvent, deltaFrames) == 8 &&
              offsetof(VstMidiEvent, flags) == 12 && offsetof(VstMidiEvent, noteLength) == 16 &&
              offsetof(VstMidiEvent, noteOffset) == 20 && offsetof(VstMidiEvent, midiData) == 24 &&
              offsetof(VstMidiEvent, detune) == 28 && offsetof(VstMidiEvent, noteOffVelocity) == 29 &&
              offsetof(VstMidiEvent, reserved1) == 30 && offsetof(VstMidiEvent, reserved2) == 31);

struct VstMidiSysexEvent {
    VstInt32 type;      // kVstSysExType
    VstInt32 byteSize;  // sizeof(VstMidiSysexEvent)
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr reserved1;
    char* sysexDump;
    VstIntPtr reserved2;
};
static_assert(sizeof(VstMidiSysexEvent) == 48 && alignof(VstMidiSysexEvent) == 8);
static_assert(offsetof(VstMidiSysexEvent, byteSize) == 4 && offsetof(VstMidiSysexEvent, deltaFrames) == 8 &&
              offsetof(VstMidiSysexEvent, flags) == 12 && offsetof(VstMidiSysexEvent, dumpBytes) == 16 &&
              offsetof(VstMidiSysexEvent, reserved1) == 24 && offsetof(VstMidiSysexEvent, sysexDump) == 32 &&
              offsetof(VstMidiSysexEvent, reserved2) == 40);

// A list of events. Declared with room for two; senders of longer lists use
// VstEventsBlock, which has the same head.
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;  // 0
    VstEvent* events[2];
};
static_assert(sizeof(VstEvents) == 32 && alignof(VstEvents) == 8);
static_assert(offsetof(VstEvents, reserved) == 8 && offsetof(VstEvents, events) == 16);

// A VstEvents with room for N entries, in fixed storage. Pass AsVstEvents().
template <int N>
struct VstEventsBlock {
    static_assert(N >= 1);

    VstInt32 numEvents = 0;
    VstIntPtr reserved = 0;
    VstEvent* events[N] = {};

    // Any thread that owns the block.
    VstEvents* AsVstEvents() { return reinterpret_cast<VstEvents*>(this); }
};
static_assert(offsetof(VstEventsBlock<64>, reserved) == offsetof(VstEvents, reserved) &&
              offsetof(VstEventsBlock<64>, events) == offsetof(VstEvents, events));

// ---- Time info ---------------------------------------------------------------------

// samplePos and sampleRate are always valid; the rest only under their flags.
struct VstTimeInfo {
    static constexpr VstInt32 kTransportChanged = 0x1;
    static constexpr VstInt32 kTransportPlaying = 0x2;
    static constexpr VstInt32 kTransportCycleActive = 0x4;
    static constexpr VstInt32 kTransportRecording = 0x8;
    static constexpr VstInt32 kAutomationWriting = 0x40;
    static constexpr VstInt32 kAutomationReading = 0x80;
    static constexpr VstInt32 kNanosValid = 0x100;
    static constexpr VstInt32 kPpqPosValid = 0x200;
    static constexpr VstInt32 kTempoValid = 0x400;
    static constexpr VstInt32 kBarsValid = 0x800;
    static constexpr VstInt32 kCyclePosValid = 0x1000;
    static constexpr VstInt32 kTimeSigValid = 0x2000;
    static constexpr VstInt32 kSmpteValid = 0x4000;
    static constexpr VstInt32 kClockValid = 0x8000;
    // Everything from the quarter-note position to the time signature.
    static constexpr VstInt32 kMusicalValidMask =
        kPpqPosValid | kTempoValid | kBarsValid | kCyclePosValid | kTimeSigValid;

    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;        // BPM
    double barStartPos;  // quarter-note position of the last bar start
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};
static_assert(VstTimeInfo::kMusicalValidMask == 0x3E00);
static_assert(sizeof(VstTimeInfo) == 88 && alignof(VstTimeInfo) == 8);
static_assert(offsetof(VstTimeInfo, sampleRate) == 8 && offsetof(VstTimeInfo, nanoSeconds) == 16 &&
              offsetof(VstTimeInfo, ppqPos) == 24 && offsetof(VstTimeInfo, tempo) == 32 &&
              offsetof(VstTimeInfo, barStartPos) == 40 && offsetof(VstTimeInfo, cycleStartPos) == 48 &&
              offsetof(VstTimeInfo, cycleEndPos) == 56 && offsetof(VstTimeInfo, timeSigNumerator) == 64 &&
              offsetof(VstTimeInfo, timeSigDenominator) == 68 && offsetof(VstTimeInfo, smpteOffset) == 72 &&
              offsetof(VstTimeInfo, smpteFrameRate) == 76 && offsetof(VstTimeInfo, samplesToNextClock) == 80 &&
              offsetof(VstTimeInfo, flags) == 84);

// ---- Editor ----------------------------------------------------------------------

// Note the order: top, left, bottom, right.
struct ERect {
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};
static_assert(sizeof(ERect) == 8 && alignof(ERect) == 2);
static_assert(offsetof(ERect, left) == 2 && offsetof(ERect, bottom) == 4 && offsetof(ERect, right) == 6);

// ---- Pins and speakers ---------------------------------------------------------------

struct VstPinProperties {
    static constexpr VstInt32 kPinIsActive = 0x1;
    static constexpr VstInt32 kPinIsStereo = 0x2;
    static constexpr VstInt32 kPinUseSpeaker = 0x4;

    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};
static_assert(sizeof(VstPinProperties) == 128 && alignof(VstPinProperties) == 4);
static_assert(offsetof(VstPinProperties, flags) == 64 && offsetof(VstPinProperties, arrangementType) == 68 &&
              offsetof(VstPinProperties, shortLabel) == 72 && offsetof(VstPinProperties, future) == 80);

// The layouts of the speaker records and of MidiKeyName below are not
// confirmed against a host. Their leading fields (an arrangement's type and
// channel count; a key name's program, key number and text) are the likeliest
// to be right, so code that fills or reads these records keeps to those and
// leaves the rest zero.
struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    char future[28];
};
static_assert(sizeof(VstSpeakerProperties) == 112 && alignof(VstSpeakerProperties) == 4);
static_assert(offsetof(VstSpeakerProperties, elevation) == 4 && offsetof(VstSpeakerProperties, radius) == 8 &&
              offsetof(VstSpeakerProperties, reserved) == 12 && offsetof(VstSpeakerProperties, name) == 16 &&
              offsetof(VstSpeakerProperties, type) == 80 && offsetof(VstSpeakerProperties, future) == 84);

// Speaker arrangement types.
constexpr VstInt32 kSpeakerArrUserDefined = -2;
constexpr VstInt32 kSpeakerArrEmpty = -1;
constexpr VstInt32 kSpeakerArrMono = 0;
constexpr VstInt32 kSpeakerArrStereo = 1;

struct VstSpeakerArrangement {
    VstInt32 type;
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};
static_assert(sizeof(VstSpeakerArrangement) == 904 && alignof(VstSpeakerArrangement) == 4);
static_assert(offsetof(VstSpeakerArrangement, numChannels) == 4 && offsetof(VstSpeakerArrangement, speakers) == 8);

struct MidiKeyName {
    VstInt32 thisProgramIndex;
    VstInt32 thisKeyNumber;
    char keyName[64];
    VstInt32 reserved;
    VstInt32 flags;
};
static_assert(sizeof(MidiKeyName) == 80 && alignof(MidiKeyName) == 4);
static_assert(offsetof(MidiKeyName, thisKeyNumber) == 4 && offsetof(MidiKeyName, keyName) == 8 &&
              offsetof(MidiKeyName, reserved) == 72 && offsetof(MidiKeyName, flags) == 76);

}  // namespace cindral::vst2
