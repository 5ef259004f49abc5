// How MIDI bytes and VST 3 events meet in the binding: the host's note and
// legacy controller events become the messages the plug-in object takes,
// and the messages the plug-in sends become the host's output events. Any
// thread; allocates nothing.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/EngineHost.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Events.h"

namespace cindral {

// A host velocity 0..1 as a MIDI velocity: the nearest of 0..127 (not the
// truncation, which loses a step: 100/127 would come back as 99). Above 1 is
// 127; below 0 and NaN are 0.
inline uint8_t VelocityToMidi(float velocity) {
    if (!(velocity > 0.0f)) return 0;
    return static_cast<uint8_t>(std::lround(std::min(velocity, 1.0f) * 127.0f));
}

// The channel message a legacy MIDI controller event stands for, as hosts
// send what their MIDI mapping does not take (a program change, most
// often): controllers 0-127 are control changes, 128 channel pressure, 129
// pitch bend (value the low 7 bits, value 2 the high), 130 program change,
// 131 polyphonic pressure (value the key, value 2 the pressure). False for
// other numbers and for data outside 0..127.
inline bool LegacyControllerToMidi(const vst3::LegacyMIDICCOutEvent& cc, uint8_t* status, uint8_t* d1,
                                   uint8_t* d2) {
    const int n = cc.controlNumber, value = cc.value, value2 = cc.value2;
    auto message = [&](int type, int data1, int data2) {
        if (data1 < 0 || data2 < 0) return false;
        *status = static_cast<uint8_t>(type);
        *d1 = static_cast<uint8_t>(data1);
        *d2 = static_cast<uint8_t>(data2);
        return true;
    };
    if (n < 128) return message(0xB0, n, value);
    switch (n) {
        case vst3::kCtrlAfterTouch: return message(0xD0, value, 0);
        case vst3::kCtrlPitchBend: return message(0xE0, value, value2);
        case vst3::kCtrlProgramChange: return message(0xC0, value, 0);
        case vst3::kCtrlPolyPressure: return message(0xA0, value, value2);
        default: return false;
    }
}

// The message of a host input event at its offset (kept within a block of
// `frames` samples): note-on and note-off events, and the channel messages
// of legacy MIDI controller events. A channel outside 0..15 or a data byte
// outside 0..127 is dropped rather than spilling into the status byte or
// the next message. A note-off has velocity 0.
inline bool InputEventToMidi(const vst3::Event& e, int frames, IMidiMsg* out) {
    int channel = 0, pitch = 0;
    uint8_t status = 0, velocity = 0;
    if (e.type == vst3::Event::kNoteOnEvent) {
        channel = e.noteOn.channel;
        pitch = e.noteOn.pitch;
        status = 0x90;
        velocity = VelocityToMidi(e.noteOn.velocity);
    } else if (e.type == vst3::Event::kNoteOffEvent) {
        channel = e.noteOff.channel;
        pitch = e.noteOff.pitch;
        status = 0x80;
    } else if (e.type == vst3::Event::kLegacyMIDICCOutEvent) {
        uint8_t d1 = 0;
        if (!LegacyControllerToMidi(e.midiCCOut, &status, &d1, &velocity)) return false;
        channel = e.midiCCOut.channel;
        pitch = d1;
    } else {
        return false;
    }
    if (channel < 0 || channel > 15 || pitch < 0 || pitch > 127) return false;
    out->offset = std::clamp(e.sampleOffset, 0, std::max(frames - 1, 0));
    out->status = static_cast<uint8_t>(status | channel);
    out->data1 = static_cast<uint8_t>(pitch);
    out->data2 = velocity;
    return true;
}

// The host output event of a message the plug-in sends. Notes become note
// events; every other channel message leaves as a legacy MIDI CC event, a
// control change under its own controller number (bank select and volume
// included), the others under the numbers that stand for them. System
// messages and stray data bytes have no event.
inline bool MidiToOutputEvent(const IMidiMsg& m, vst3::Event* out) {
    *out = vst3::Event{};
    out->busIndex = 0;
    out->sampleOffset = m.offset;
    const int8_t channel = static_cast<int8_t>(m.status & 0x0F);
    const uint8_t d1 = m.data1 & 0x7F, d2 = m.data2 & 0x7F;
    auto cc = [&](int number, uint8_t value, uint8_t value2) {
        out->type = vst3::Event::kLegacyMIDICCOutEvent;
        out->midiCCOut.controlNumber = static_cast<vst3::uint8>(number);
        out->midiCCOut.channel = channel;
        out->midiCCOut.value = static_cast<int8_t>(value);
        out->midiCCOut.value2 = static_cast<int8_t>(value2);
        return true;
    };
    switch (m.status & 0xF0) {
        case 0x90:
            out->type = vst3::Event::kNoteOnEvent;
            out->noteOn.channel = channel;
            out->noteOn.pitch = d1;
            out->noteOn.velocity = d2 / 127.0f;
            out->noteOn.noteId = -1;
            return true;
        case 0x80:
            out->type = vst3::Event::kNoteOffEvent;
            out->noteOff.channel = channel;
            out->noteOff.pitch = d1;
            out->noteOff.velocity = d2 / 127.0f;
            out->noteOff.noteId = -1;
            return true;
        case 0xA0: return cc(vst3::kCtrlPolyPressure, d1, d2);
        case 0xB0: return cc(d1, d2, 0);
        case 0xC0: return cc(vst3::kCtrlProgramChange, d1, 0);
        case 0xD0: return cc(vst3::kCtrlAfterTouch, d1, 0);
        case 0xE0: return cc(vst3::kCtrlPitchBend, d1, d2);
        default: return false;
    }
}

}  // namespace cindral
