// MIDI bytes and VST 3 events: the binding's translation both ways, the
// host's way back to bytes, and the binding's output queue.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tools/Vst3HostEvents.h"
#include "plugin/MidiOutQueue.h"
#include "vst3/Vst3MidiEvents.h"

namespace cindral {
namespace {

using namespace vst3;

// Every status the plug-in may send, as the host's output event, and back.
TEST(Vst3MidiEvents, OutputEventsOfEveryStatusComeBackAsTheSameBytes) {
    // Each case gives the message, whether MidiToOutputEvent sends it, the expected event type,
    // the legacy controller number (-1 for notes), the channel and the two event values.
    struct Case {
        IMidiMsg msg;
        bool sent;
        uint16 type;
        int controller;  // legacy CC events
        int channel;
        int value, value2;
    };
    // The status's low nibble is the channel: 0x93 is a note on, channel 3. Pitch bend 0xE3 with
    // data 0x00 0x40 becomes controller 129, channel 3, value 0, value2 64. Program change,
    // channel pressure and poly pressure take controllers 130, 128 and 131. System messages 0xF0
    // and 0xF8, and the byte 0x40 (no status bit), are not sent.
    const Case cases[] = {
        {{7, 0x93, 60, 100}, true, Event::kNoteOnEvent, -1, 3, 60, 100},
        {{7, 0x85, 61, 0}, true, Event::kNoteOffEvent, -1, 5, 61, 0},
        {{7, 0x85, 61, 64}, true, Event::kNoteOffEvent, -1, 5, 61, 64},
        {{0, 0xB0, 0, 2}, true, Event::kLegacyMIDICCOutEvent, 0, 0, 2, 0},  // bank select: its own number
        {{0, 0xB1, 32, 5}, true, Event::kLegacyMIDICCOutEvent, 32, 1, 5, 0},
        {{0, 0xB2, 7, 100}, true, Event::kLegacyMIDICCOutEvent, 7, 2, 100, 0},  // volume
        {{0, 0xB0, 64, 127}, true, Event::kLegacyMIDICCOutEvent, 64, 0, 127, 0},
        {{0, 0xBF, 1, 33}, true, Event::kLegacyMIDICCOutEvent, 1, 15, 33, 0},
        {{0, 0xE3, 0x00, 0x40}, true, Event::kLegacyMIDICCOutEvent, 129, 3, 0, 64},
        {{0, 0xC0, 12, 0}, true, Event::kLegacyMIDICCOutEvent, 130, 0, 12, 0},
        {{0, 0xD0, 90, 0}, true, Event::kLegacyMIDICCOutEvent, 128, 0, 90, 0},
        {{0, 0xA4, 60, 70}, true, Event::kLegacyMIDICCOutEvent, 131, 4, 60, 70},
        {{0, 0xF0, 1, 2}, false, 0, 0, 0, 0, 0},
        {{0, 0xF8, 0, 0}, false, 0, 0, 0, 0, 0},
        {{0, 0x40, 1, 2}, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Event e;
        ASSERT_EQ(MidiToOutputEvent(c.msg, &e), c.sent) << int(c.msg.status);
        if (!c.sent) continue;
        EXPECT_EQ(e.busIndex, 0);
        EXPECT_EQ(e.sampleOffset, c.msg.offset);
        EXPECT_EQ(e.flags, 0);
        ASSERT_EQ(e.type, c.type) << int(c.msg.status);
        if (c.type == Event::kNoteOnEvent) {
            EXPECT_EQ(e.noteOn.channel, c.channel);
            EXPECT_EQ(e.noteOn.pitch, c.value);
            // Velocity goes out as byte / 127, so 100 becomes about 0.787.
            EXPECT_FLOAT_EQ(e.noteOn.velocity, c.value2 / 127.0f);
            EXPECT_EQ(e.noteOn.noteId, -1);
            EXPECT_EQ(e.noteOn.length, 0);
            EXPECT_EQ(e.noteOn.tuning, 0.0f);
        } else if (c.type == Event::kNoteOffEvent) {
            EXPECT_EQ(e.noteOff.channel, c.channel);
            EXPECT_EQ(e.noteOff.pitch, c.value);
            EXPECT_FLOAT_EQ(e.noteOff.velocity, c.value2 / 127.0f);
            EXPECT_EQ(e.noteOff.noteId, -1);
        } else {
            EXPECT_EQ(e.midiCCOut.controlNumber, c.controller) << int(c.msg.status);
            EXPECT_EQ(e.midiCCOut.channel, c.channel);
            EXPECT_EQ(e.midiCCOut.value, c.value);
            EXPECT_EQ(e.midiCCOut.value2, c.value2);
        }
        IMidiMsg back;
        ASSERT_TRUE(host::OutputEventToMidi(e, &back)) << int(c.msg.status);
        EXPECT_EQ(back.offset, c.msg.offset);
        EXPECT_EQ(back.status, c.msg.status);
        EXPECT_EQ(back.data1, c.msg.data1);
        // Program change and channel pressure carry one data byte, so the trip back gives 0 as the
        // second byte whatever the event held.
        EXPECT_EQ(back.data2, (c.msg.status & 0xF0) == 0xC0 || (c.msg.status & 0xF0) == 0xD0 ? 0 : c.msg.data2);
    }
}

// Every velocity survives the trip through the host's 0..1.
TEST(Vst3MidiEvents, EveryVelocitySurvivesTheTrip) {
    // All 128 velocities go both ways: out as byte / 127 and back, and in through the host's note
    // event and the binding's input conversion.
    for (int v = 0; v < 128; ++v) {
        Event e;
        ASSERT_TRUE(MidiToOutputEvent({0, 0x90, 60, static_cast<uint8_t>(v)}, &e));
        IMidiMsg back;
        ASSERT_TRUE(host::OutputEventToMidi(e, &back));
        EXPECT_EQ(back.data2, v);
        IMidiMsg in;
        ASSERT_TRUE(host::NoteToInputEvent({0, 0x90, 60, static_cast<uint8_t>(v)}, &e));
        // 64 is the block length handed to the conversion; offset 0 lies inside it.
        ASSERT_TRUE(InputEventToMidi(e, 64, &in));
        EXPECT_EQ(in.data2, v);
    }
}

TEST(Vst3MidiEvents, InputEvents) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        uint16 type;
        int offset, channel, pitch;
        float velocity;
        bool taken;
        IMidiMsg msg;
    };
    // 0.5 gives 64 (0.5 × 127 = 63.5, rounded up), above 1 is held at 127, below 0 and NaN give 0.
    // Offset 500 in a 64-frame block becomes 63, the last frame, and -4 becomes 0. Channels
    // outside 0..15 and pitches outside 0..127 are refused, and a note off always carries velocity
    // 0.
    const Case cases[] = {
        {"on 1.0", Event::kNoteOnEvent, 5, 2, 60, 1.0f, true, {5, 0x92, 60, 127}},
        {"on 0.5", Event::kNoteOnEvent, 0, 0, 60, 0.5f, true, {0, 0x90, 60, 64}},
        {"on 100/127", Event::kNoteOnEvent, 0, 0, 60, 100 / 127.0f, true, {0, 0x90, 60, 100}},
        {"on above 1", Event::kNoteOnEvent, 0, 0, 60, 3.0f, true, {0, 0x90, 60, 127}},
        {"on below 0", Event::kNoteOnEvent, 0, 0, 60, -1.0f, true, {0, 0x90, 60, 0}},
        {"on NaN", Event::kNoteOnEvent, 0, 0, 60, nan, true, {0, 0x90, 60, 0}},
        {"off keeps no velocity", Event::kNoteOffEvent, 9, 15, 127, 0.8f, true, {9, 0x8F, 127, 0}},
        {"offset past the block", Event::kNoteOnEvent, 500, 0, 60, 0.5f, true, {63, 0x90, 60, 64}},
        {"negative offset", Event::kNoteOnEvent, -4, 0, 60, 0.5f, true, {0, 0x90, 60, 64}},
        {"channel 16", Event::kNoteOnEvent, 0, 16, 60, 0.5f, false, {}},
        {"channel 32", Event::kNoteOffEvent, 0, 32, 60, 0.5f, false, {}},
        {"pitch 128", Event::kNoteOnEvent, 0, 0, 128, 0.5f, false, {}},
        {"pitch -1", Event::kNoteOffEvent, 0, 0, -1, 0.5f, false, {}},
        {"poly pressure", Event::kPolyPressureEvent, 0, 0, 60, 0.5f, false, {}},
        {"data", Event::kDataEvent, 0, 0, 0, 0.0f, false, {}},
    };
    for (const Case& c : cases) {
        // Zeroed first so that only the fields set below differ between cases.
        Event e{};
        e.type = c.type;
        e.sampleOffset = c.offset;
        // Note-off events are filled through noteOff; every other type, poly pressure and data
        // included, through noteOn.
        if (c.type == Event::kNoteOffEvent) {
            e.noteOff.channel = static_cast<int16>(c.channel);
            e.noteOff.pitch = static_cast<int16>(c.pitch);
            e.noteOff.velocity = c.velocity;
        } else {
            e.noteOn.channel = static_cast<int16>(c.channel);
            e.noteOn.pitch = static_cast<int16>(c.pitch);
            e.noteOn.velocity = c.velocity;
        }
        // Starting from non-zero values shows any field a successful conversion leaves unset.
        IMidiMsg m{-1, 1, 2, 3};
        ASSERT_EQ(InputEventToMidi(e, 64, &m), c.taken) << c.name;
        if (!c.taken) continue;
        EXPECT_EQ(m.offset, c.msg.offset) << c.name;
        EXPECT_EQ(m.status, c.msg.status) << c.name;
        EXPECT_EQ(m.data1, c.msg.data1) << c.name;
        EXPECT_EQ(m.data2, c.msg.data2) << c.name;
    }
}

// A legacy MIDI controller input event is the channel message its number
// stands for: 0-127 control changes, 128 channel pressure, 129 pitch bend
// (value the low 7 bits, value 2 the high), 130 program change, 131
// polyphonic pressure (value the key); any other number, or data outside
// 0..127, is no message.
TEST(Vst3MidiEvents, LegacyControllerInputEventsAreTheMessagesTheyStandFor) {
    struct Case {
        const char* name;
        int offset, controller, channel, value, value2;
        bool taken;
        IMidiMsg msg;
    };
    // Controller 129 on channel 1 with values 0x12 and 0x40 becomes 0xE1 0x12 0x40. With
    // controller 130, value2 99 is dropped to 0. Offset 900 is held at 63 in a 64-frame block.
    // Controllers 132 and 255, negative values, and channels outside 0..15 are refused.
    const Case cases[] = {
        {"all notes off", 7, 123, 0, 0, 0, true, {7, 0xB0, 123, 0}},
        {"mod wheel, channel 16", 0, 1, 15, 90, 0, true, {0, 0xBF, 1, 90}},
        {"volume", 3, 7, 2, 100, 0, true, {3, 0xB2, 7, 100}},
        {"bank select", 0, 0, 0, 5, 0, true, {0, 0xB0, 0, 5}},
        {"controller 127", 0, 127, 0, 1, 0, true, {0, 0xB0, 127, 1}},
        {"channel pressure", 0, 128, 4, 64, 0, true, {0, 0xD4, 64, 0}},
        {"pitch bend", 2, 129, 1, 0x12, 0x40, true, {2, 0xE1, 0x12, 0x40}},
        {"program change", 0, 130, 0, 5, 0, true, {0, 0xC0, 5, 0}},
        {"program change, value 2 ignored", 0, 130, 3, 127, 99, true, {0, 0xC3, 127, 0}},
        {"polyphonic pressure", 1, 131, 5, 60, 70, true, {1, 0xA5, 60, 70}},
        {"offset past the block", 900, 130, 0, 1, 0, true, {63, 0xC0, 1, 0}},
        {"quarter frame", 0, 132, 0, 1, 0, false, {}},
        {"number 255", 0, 255, 0, 1, 0, false, {}},
        {"negative value", 0, 1, 0, -1, 0, false, {}},
        {"negative value 2 of a bend", 0, 129, 0, 0, -64, false, {}},
        {"channel 16 of 0..15", 0, 1, 16, 1, 0, false, {}},
        {"negative channel", 0, 1, -1, 1, 0, false, {}},
    };
    for (const Case& c : cases) {
        Event e{};
        e.type = Event::kLegacyMIDICCOutEvent;
        e.sampleOffset = c.offset;
        e.midiCCOut.controlNumber = static_cast<uint8>(c.controller);
        e.midiCCOut.channel = static_cast<int8>(c.channel);
        // Through int8, -1 and -64 stay negative, so the conversion sees them as out of range and
        // refuses them.
        e.midiCCOut.value = static_cast<int8>(c.value);
        e.midiCCOut.value2 = static_cast<int8>(c.value2);
        IMidiMsg m{-1, 1, 2, 3};
        ASSERT_EQ(InputEventToMidi(e, 64, &m), c.taken) << c.name;
        if (!c.taken) continue;
        EXPECT_EQ(m.offset, c.msg.offset) << c.name;
        EXPECT_EQ(m.status, c.msg.status) << c.name;
        EXPECT_EQ(m.data1, c.msg.data1) << c.name;
        EXPECT_EQ(m.data2, c.msg.data2) << c.name;
    }
}

TEST(MidiOutQueue, OrdersByOffsetAndKeepsTheOrderOfEqualOffsets) {
    MidiOutQueue q;
    // Two messages share offset 20 and two share offset 100, so a sort that kept no order among
    // equals would swap them.
    const IMidiMsg sent[] = {{100, 0x90, 1, 1}, {20, 0x90, 2, 1}, {20, 0x90, 3, 1}, {0, 0xB0, 4, 1}, {100, 0x80, 5, 0}};
    for (const IMidiMsg& m : sent) ASSERT_TRUE(q.Add(m));
    const int order[] = {4, 2, 3, 1, 5};  // by data 1
    ASSERT_EQ(q.Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(q[i].data1, order[i]) << i;
    // Clear empties the queue, so the next block starts at count 0.
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
}

TEST(MidiOutQueue, AMessageBeyondItsRoomIsDropped) {
    MidiOutQueue q;
    // The offsets run 0 up to kCapacity-1, so the queue is full and in order.
    for (int i = 0; i < MidiOutQueue::kCapacity; ++i) ASSERT_TRUE(q.Add({i, 0x90, 60, 1}));
    // Its offset 0 would sort first, yet it is dropped whole and q[0] stays the first message
    // queued.
    EXPECT_FALSE(q.Add({0, 0x90, 61, 1}));
    EXPECT_EQ(q.Count(), MidiOutQueue::kCapacity);
    EXPECT_EQ(q[0].data1, 60) << "what was queued stays as it was";
}

}  // namespace
}  // namespace cindral
