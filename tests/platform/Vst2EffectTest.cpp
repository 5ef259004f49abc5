#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/FourCharCode.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Records.h"

namespace cindral::vst2 {
namespace {

// Four-character codes put the first character in the top byte, in both
// plug-in formats.
TEST(Vst2Effect, FourCharCodesPutTheFirstCharacterOnTop) {
    struct Case {
        const char* text;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"prst", 0x70727374}, {"bpas", 0x62706173}, {"Cndl", 0x436E646C},
        {"Vntr", 0x566E7472}, {"VstP", 0x56737450}, {"NvEf", 0x4E764566},
    };
    for (const Case& c : cases) {
        char text[5];
        std::memcpy(text, c.text, sizeof text);
        EXPECT_EQ(FourCharCode(text), c.code) << c.text;
    }
    EXPECT_EQ(static_cast<std::uint32_t>(kEffectMagic), 0x56737450u);
    EXPECT_EQ(static_cast<std::uint32_t>(kEffIdentifyAnswer), 0x4E764566u);
}

// A host checks the magic as the first four bytes of the record.
TEST(Vst2Effect, MagicSitsLittleEndianAtTheStartOfTheRecord) {
    AEffect effect{};
    effect.magic = kEffectMagic;
    unsigned char bytes[4];
    std::memcpy(bytes, &effect, sizeof bytes);
    EXPECT_EQ(bytes[0], 0x50);
    EXPECT_EQ(bytes[1], 0x74);
    EXPECT_EQ(bytes[2], 0x73);
    EXPECT_EQ(bytes[3], 0x56);
}

// A long event list in fixed storage reads back through the declared record,
// as a plug-in reads what a host hands it.
TEST(Vst2Effect, EventsBlockReadsAsVstEvents) {
    VstMidiEvent notes[5] = {};
    VstEventsBlock<5> block;
    for (int i = 0; i < 5; ++i) {
        notes[i].type = kVstMidiType;
        notes[i].byteSize = sizeof(VstMidiEvent);
        notes[i].deltaFrames = 10 * i;
        notes[i].midiData[0] = 0x90;
        notes[i].midiData[1] = static_cast<std::uint8_t>(60 + i);
        block.events[i] = reinterpret_cast<VstEvent*>(&notes[i]);
    }
    block.numEvents = 5;

    const VstEvents* list = block.AsVstEvents();
    ASSERT_EQ(list->numEvents, 5);
    EXPECT_EQ(list->reserved, 0);
    for (int i = 0; i < list->numEvents; ++i) {
        const VstEvent* e = list->events[i];
        ASSERT_EQ(e->type, kVstMidiType);
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(e);
        EXPECT_EQ(midi->deltaFrames, 10 * i);
        EXPECT_EQ(midi->midiData[1], 60 + i);
    }
}

}  // namespace
}  // namespace cindral::vst2
