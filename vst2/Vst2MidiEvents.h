// One MIDI message as a VST 2 MIDI event and back, for both sides of the
// interface: the binding hands its output to the host and reads the host's
// input with these, and our host tool does the reverse, so the two can never
// disagree about the record. The message is the engine's, so this lives
// beside the binding rather than among platform/'s declarations.
#pragma once

#include "engine/EngineHost.h"
#include "platform/vst2/Vst2Records.h"

namespace cindral::vst2 {

// The event a host takes: its offset in the block and the three bytes; every
// other field 0. Any thread.
inline VstMidiEvent ToVstMidiEvent(const IMidiMsg& msg) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof event;
    event.deltaFrames = msg.offset;
    event.midiData[0] = msg.status;
    event.midiData[1] = msg.data1;
    event.midiData[2] = msg.data2;
    return event;
}

// The message of an event whose type is kVstMidiType. Any thread.
inline IMidiMsg FromVstMidiEvent(const VstMidiEvent& event) {
    IMidiMsg msg;
    msg.offset = event.deltaFrames;
    msg.status = event.midiData[0];
    msg.data1 = event.midiData[1];
    msg.data2 = event.midiData[2];
    return msg;
}

}  // namespace cindral::vst2
