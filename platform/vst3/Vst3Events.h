// Events and parameter changes that travel with a VST 3 process call. The
// host implements the lists and queues; the plug-in reads the input ones and
// adds to the output ones, all on the audio thread inside process.
#pragma once

#include "platform/vst3/Vst3Base.h"

namespace cindral::vst3 {

// ---- Event members -----------------------------------------------------------

struct NoteOnEvent {
    int16 channel;
    int16 pitch;     // 0..127
    float tuning;    // cents
    float velocity;  // 0..1
    int32 length;    // samples, 0 when unknown
    int32 noteId;    // -1 when none
};
static_assert(sizeof(NoteOnEvent) == 20 && alignof(NoteOnEvent) == 4);
static_assert(offsetof(NoteOnEvent, pitch) == 2 && offsetof(NoteOnEvent, tuning) == 4 &&
              offsetof(NoteOnEvent, velocity) == 8 && offsetof(NoteOnEvent, length) == 12 &&
              offsetof(NoteOnEvent, noteId) == 16);

struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};
static_assert(sizeof(NoteOffEvent) == 16 && alignof(NoteOffEvent) == 4);
static_assert(offsetof(NoteOffEvent, pitch) == 2 && offsetof(NoteOffEvent, velocity) == 4 &&
              offsetof(NoteOffEvent, noteId) == 8 && offsetof(NoteOffEvent, tuning) == 12);

struct DataEvent {
    static constexpr uint32 kMidiSysEx = 0;

    uint32 size;
    uint32 type;
    const uint8* bytes;
};
static_assert(sizeof(DataEvent) == 16 && alignof(DataEvent) == 8);
static_assert(offsetof(DataEvent, type) == 4 && offsetof(DataEvent, bytes) == 8);

struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};
static_assert(sizeof(PolyPressureEvent) == 12 && alignof(PolyPressureEvent) == 4);
static_assert(offsetof(PolyPressureEvent, pitch) == 2 && offsetof(PolyPressureEvent, pressure) == 4 &&
              offsetof(PolyPressureEvent, noteId) == 8);

struct NoteExpressionValueEvent {
    uint32 typeId;
    int32 noteId;
    double value;
};
static_assert(sizeof(NoteExpressionValueEvent) == 16 && alignof(NoteExpressionValueEvent) == 8);
static_assert(offsetof(NoteExpressionValueEvent, noteId) == 4 && offsetof(NoteExpressionValueEvent, value) == 8);

struct NoteExpressionTextEvent {
    uint32 typeId;
    int32 noteId;
    uint32 textLen;
    const TChar* text;
};
static_assert(sizeof(NoteExpressionTextEvent) == 24 && alignof(NoteExpressionTextEvent) == 8);
static_assert(offsetof(NoteExpressionTextEvent, noteId) == 4 && offsetof(NoteExpressionTextEvent, textLen) == 8 &&
              offsetof(NoteExpressionTextEvent, text) == 16);

struct ChordEvent {
    int16 root;
    int16 bassNote;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};
static_assert(sizeof(ChordEvent) == 16 && alignof(ChordEvent) == 8);
static_assert(offsetof(ChordEvent, bassNote) == 2 && offsetof(ChordEvent, mask) == 4 &&
              offsetof(ChordEvent, textLen) == 6 && offsetof(ChordEvent, text) == 8);

struct ScaleEvent {
    int16 root;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};
static_assert(sizeof(ScaleEvent) == 16 && alignof(ScaleEvent) == 8);
static_assert(offsetof(ScaleEvent, mask) == 2 && offsetof(ScaleEvent, textLen) == 4 && offsetof(ScaleEvent, text) == 8);

// A MIDI message other than a note, sent from the plug-in. controlNumber is
// a CC number 0..127 or a number above 127 for another channel message
// (kCtrlAfterTouch and the rest, in Vst3Controller.h). Pitch bend puts
// the low 7 bits in value and the high 7 in value2; poly pressure puts the
// key in value and the pressure in value2; the rest use value only.
struct LegacyMIDICCOutEvent {
    uint8 controlNumber;
    int8 channel;  // 0..15
    int8 value;    // 0..127
    int8 value2;   // 0..127
};
static_assert(sizeof(LegacyMIDICCOutEvent) == 4 && alignof(LegacyMIDICCOutEvent) == 1);
static_assert(offsetof(LegacyMIDICCOutEvent, channel) == 1 && offsetof(LegacyMIDICCOutEvent, value) == 2 &&
              offsetof(LegacyMIDICCOutEvent, value2) == 3);

// ---- Event ---------------------------------------------------------------------

struct Event {
    // type
    static constexpr uint16 kNoteOnEvent = 0;
    static constexpr uint16 kNoteOffEvent = 1;
    static constexpr uint16 kDataEvent = 2;
    static constexpr uint16 kPolyPressureEvent = 3;
    static constexpr uint16 kNoteExpressionValueEvent = 4;
    static constexpr uint16 kNoteExpressionTextEvent = 5;
    static constexpr uint16 kChordEvent = 6;
    static constexpr uint16 kScaleEvent = 7;
    static constexpr uint16 kLegacyMIDICCOutEvent = 0xFFFF;

    // flags
    static constexpr uint16 kIsLive = 0x1;
    static constexpr uint16 kUserReserved1 = 0x4000;
    static constexpr uint16 kUserReserved2 = 0x8000;

    int32 busIndex;
    int32 sampleOffset;  // within the block
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };
};
static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
static_assert(offsetof(Event, sampleOffset) == 4 && offsetof(Event, ppqPosition) == 8 && offsetof(Event, flags) == 16 &&
              offsetof(Event, type) == 18 && offsetof(Event, noteOn) == 24 && offsetof(Event, noteOff) == 24 &&
              offsetof(Event, data) == 24 && offsetof(Event, polyPressure) == 24 &&
              offsetof(Event, noteExpressionValue) == 24 && offsetof(Event, noteExpressionText) == 24 &&
              offsetof(Event, chord) == 24 && offsetof(Event, scale) == 24 && offsetof(Event, midiCCOut) == 24);

// ---- Lists and queues ---------------------------------------------------------

// getEvent and addEvent copy the record.
struct IEventList : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

    virtual int32 PLUGIN_API getEventCount() = 0;                    // #3
    virtual tresult PLUGIN_API getEvent(int32 index, Event* e) = 0;  // #4
    virtual tresult PLUGIN_API addEvent(Event* e) = 0;               // #5
};

// The points of one parameter within a block, in sample-offset order.
struct IParamValueQueue : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

    virtual ParamID PLUGIN_API getParameterId() = 0;                                               // #3
    virtual int32 PLUGIN_API getPointCount() = 0;                                                  // #4
    virtual tresult PLUGIN_API getPoint(int32 index, int32* sampleOffset, ParamValue* value) = 0;  // #5
    virtual tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32* index) = 0;   // #6
};

// One queue per changed parameter.
struct IParameterChanges : FUnknown {
    static constexpr Tuid iid = MakeTuid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

    virtual int32 PLUGIN_API getParameterCount() = 0;                        // #3
    virtual IParamValueQueue* PLUGIN_API getParameterData(int32 index) = 0;  // #4
    // The ID arrives by address, not by value.
    virtual IParamValueQueue* PLUGIN_API addParameterData(const ParamID* id, int32* index) = 0;  // #5
};

}  // namespace cindral::vst3
