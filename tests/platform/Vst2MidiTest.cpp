#include "vst2/Vst2MidiEvents.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace cindral::vst2 {
namespace {

// The binding and our host tool both convert through these, so one record
// layout serves both directions: type 1 (MIDI), byteSize 32, the offset in
// deltaFrames and status, data 1, data 2 in midiData with a zero fourth byte.
TEST(Vst2Midi, AMessageBecomesTheMidiEventAHostReadsAndBack) {
    struct Case {
        const char* name;
        IMidiMsg msg;
    } const cases[] = {
        {"note-on at offset 17", {17, 0x93, 60, 100}},
        {"note-off at the block start", {0, 0x80, 127, 0}},
        {"pitch bend late in a block", {4095, 0xE0, 0x00, 0x40}},
    };
    for (const Case& c : cases) {
        const VstMidiEvent e = ToVstMidiEvent(c.msg);
        EXPECT_EQ(e.type, 1) << c.name;
        EXPECT_EQ(e.byteSize, 32) << c.name;
        EXPECT_EQ(e.deltaFrames, c.msg.offset) << c.name;
        EXPECT_EQ(e.flags, 0) << c.name;
        EXPECT_EQ(e.noteLength, 0) << c.name;
        EXPECT_EQ(e.noteOffset, 0) << c.name;
        EXPECT_EQ(e.midiData[0], c.msg.status) << c.name;
        EXPECT_EQ(e.midiData[1], c.msg.data1) << c.name;
        EXPECT_EQ(e.midiData[2], c.msg.data2) << c.name;
        EXPECT_EQ(e.midiData[3], 0) << c.name;
        EXPECT_EQ(e.detune, 0) << c.name;
        EXPECT_EQ(e.noteOffVelocity, 0) << c.name;

        const IMidiMsg back = FromVstMidiEvent(e);
        EXPECT_EQ(back.offset, c.msg.offset) << c.name;
        EXPECT_EQ(back.status, c.msg.status) << c.name;
        EXPECT_EQ(back.data1, c.msg.data1) << c.name;
        EXPECT_EQ(back.data2, c.msg.data2) << c.name;
    }
}

}  // namespace
}  // namespace cindral::vst2
