// The host's side of MIDI through VST 3 events: the note messages a host
// sends become input events, and the plug-in's output events become MIDI
// bytes again, as a host turns them into MIDI for the next device. Any
// thread; allocates nothing.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/EngineHost.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Events.h"

namespace cindral::host {

// A note-on or note-off as an input event at its offset; velocity / 127.
// False for any other message (VST 3 carries no other MIDI as events).
inline bool NoteToInputEvent(const IMidiMsg& m, vst3::Event* out) {
    *out = vst3::Event{};
    out->sampleOffset = m.offset;
    const auto channel = static_cast<vst3::int16>(m.status & 0x0F);
    switch (m.status & 0xF0) {
        case 0x90:
            out->type = vst3::Event::kNoteOnEvent;
            out->noteOn.channel = channel;
            out->noteOn.pitch = m.data1;
            out->noteOn.velocity = m.data2 / 127.0f;
            out->noteOn.noteId = -1;
            return true;
        case 0x80:
            out->type = vst3::Event::kNoteOffEvent;
            out->noteOff.channel = channel;
            out->noteOff.pitch = m.data1;
            out->noteOff.velocity = m.data2 / 127.0f;
            out->noteOff.noteId = -1;
            return true;
        default: return false;
    }
}

// A channel message other than a note as a legacy MIDI controller input
// event at its offset, as hosts send what the plug-in's MIDI mapping does
// not take: control changes under their own number, channel pressure as
// 128, pitch bend as 129 (value the low 7 bits, value 2 the high), program
// change as 130, polyphonic pressure as 131 (value the key). False for
// notes and system messages.
inline bool ControllerToLegacyInputEvent(const IMidiMsg& m, vst3::Event* out) {
    *out = vst3::Event{};
    out->sampleOffset = m.offset;
    out->type = vst3::Event::kLegacyMIDICCOutEvent;
    vst3::LegacyMIDICCOutEvent& cc = out->midiCCOut;
    cc.channel = static_cast<vst3::int8>(m.status & 0x0F);
    auto controller = [&](int number, int value, int value2) {
        cc.controlNumber = static_cast<vst3::uint8>(number);
        cc.value = static_cast<vst3::int8>(value & 0x7F);
        cc.value2 = static_cast<vst3::int8>(value2 & 0x7F);
        return true;
    };
    switch (m.status & 0xF0) {
        case 0xB0: return controller(m.data1 & 0x7F, m.data2, 0);
        case 0xD0: return controller(vst3::kCtrlAfterTouch, m.data1, 0);
        case 0xE0: return controller(vst3::kCtrlPitchBend, m.data1, m.data2);
        case 0xC0: return controller(vst3::kCtrlProgramChange, m.data1, 0);
        case 0xA0: return controller(vst3::kCtrlPolyPressure, m.data1, m.data2);
        default: return false;
    }
}

// The MIDI bytes of an output event: velocities x 127 to the nearest step,
// legacy MIDI CC events back to their channel messages. False for events
// that hold no channel message.
inline bool OutputEventToMidi(const vst3::Event& e, IMidiMsg* out) {
    *out = IMidiMsg{};
    out->offset = e.sampleOffset;
    auto bytes = [&](int status, int channel, int d1, int d2) {
        out->status = static_cast<uint8_t>(status | (channel & 0x0F));
        out->data1 = static_cast<uint8_t>(d1 & 0x7F);
        out->data2 = static_cast<uint8_t>(d2 & 0x7F);
        return true;
    };
    auto velocity = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 127.0f)); };
    switch (e.type) {
        case vst3::Event::kNoteOnEvent:
            return bytes(0x90, e.noteOn.channel, e.noteOn.pitch, velocity(e.noteOn.velocity));
        case vst3::Event::kNoteOffEvent:
            return bytes(0x80, e.noteOff.channel, e.noteOff.pitch, velocity(e.noteOff.velocity));
        case vst3::Event::kLegacyMIDICCOutEvent: {
            const vst3::LegacyMIDICCOutEvent& cc = e.midiCCOut;
            const int n = cc.controlNumber;
            if (n < 128) return bytes(0xB0, cc.channel, n, cc.value);
            switch (n) {
                case vst3::kCtrlAfterTouch: return bytes(0xD0, cc.channel, cc.value, 0);
                case vst3::kCtrlPitchBend: return bytes(0xE0, cc.channel, cc.value, cc.value2);
                case vst3::kCtrlProgramChange: return bytes(0xC0, cc.channel, cc.value, 0);
                case vst3::kCtrlPolyPressure: return bytes(0xA0, cc.channel, cc.value, cc.value2);
                default: return false;
            }
        }
        default: return false;
    }
}

}  // namespace cindral::host
