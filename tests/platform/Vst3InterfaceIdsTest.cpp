/*
 * Pins the in-memory bytes of each interface ID listed in Cases() against fixed hex strings,
 * checks that no two listed IDs are equal, and checks how MakeTuid, CopyTuid and SameTuid build
 * and compare IDs. Both table-driven tests walk the same Cases() list, so an interface added there
 * is covered for layout and for collisions at once. Hex renders an ID as space-separated uppercase
 * byte pairs, so a failure prints the bytes that differ.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/FourCharCode.h"
#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3Factory.h"
#include "platform/vst3/Vst3Host.h"
#include "platform/vst3/Vst3Processor.h"
#include "platform/vst3/Vst3View.h"

namespace cindral::vst3 {
namespace {

// Formats each byte as two uppercase hex digits and a space, then drops the final space, so 16
// bytes give 47 characters. The cast to unsigned char keeps a byte such as 0xC0 from
// sign-extending to FFFFFFC0 where char is signed.
std::string Hex(const Tuid& id) {
    std::string s;
    // Two digits, a space and snprintf's terminator fill exactly four characters.
    char t[4];
    for (char c : id.bytes) {
        std::snprintf(t, sizeof t, "%02X ", static_cast<unsigned char>(c));
        s += t;
    }
    // Drops the space after the last byte so the text matches the table's format.
    s.pop_back();
    return s;
}

// The 16 bytes a Linux host holds in memory for each interface, as hosts
// compare them. A typo or a word written in the wrong byte order makes a
// host's queryInterface miss us, or makes us miss the host.
struct Case {
    // Streamed with a failing expectation to say which interface broke.
    const char* name;
    Tuid iid;
    // Expected Hex() output: 16 byte pairs in memory order.
    const char* bytes;
};

// Built once on first call as a function-local static and shared by the tests below; the returned
// reference stays valid for the rest of the program.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"FUnknown", FUnknown::iid, "00 00 00 00 00 00 00 00 C0 00 00 00 00 00 00 46"},
        {"IPluginBase", IPluginBase::iid, "22 88 8D DB 15 6E 45 AE 83 58 B3 48 08 19 06 25"},
        {"IPluginFactory", IPluginFactory::iid, "7A 4D 81 1C 52 11 4A 1F AE D9 D2 EE 0B 43 BF 9F"},
        {"IPluginFactory2", IPluginFactory2::iid, "00 07 B6 50 F2 4B 4C 0B A4 64 ED B9 F0 0B 2A BB"},
        {"IPluginFactory3", IPluginFactory3::iid, "45 55 A2 AB C1 23 4E 57 9B 12 29 10 36 87 89 31"},
        {"IComponent", IComponent::iid, "E8 31 FF 31 F2 D5 43 01 92 8E BB EE 25 69 78 02"},
        {"IAudioProcessor", IAudioProcessor::iid, "42 04 3F 99 B7 DA 45 3C A5 69 E7 9D 9A AE C3 3D"},
        {"IProcessContextRequirements", IProcessContextRequirements::iid,
         "2A 65 43 03 EF 76 4E 3D 95 B5 FE 83 73 0E F6 D0"},
        {"IEditController", IEditController::iid, "DC D7 BB E3 77 42 44 8D A8 74 AA CC 97 9C 75 9E"},
        {"IEditController2", IEditController2::iid, "7F 4E FE 59 F3 20 49 67 AC 27 A3 AE AF B6 30 38"},
        {"IUnitInfo", IUnitInfo::iid, "3D 4B D6 B5 91 3A 4F D2 A8 86 E7 68 A5 EB 92 C1"},
        {"IMidiMapping", IMidiMapping::iid, "DF 0F F9 F7 49 B7 46 69 B6 3A B7 32 7A DB F5 E5"},
        {"IConnectionPoint", IConnectionPoint::iid, "70 A4 15 6F 6E 6E 40 26 98 91 48 BF AA 60 D8 D1"},
        {"IMessage", IMessage::iid, "93 6F 03 3B C6 C0 47 DB BB 08 82 F8 13 C1 E6 13"},
        {"IAttributeList", IAttributeList::iid, "1E 5F 0A EB CC 7F 45 33 A2 54 40 11 38 AD 5E E4"},
        {"IPlugView", IPlugView::iid, "5B C3 25 07 D0 60 49 EA A6 15 1B 52 2B 75 5B 29"},
        {"IPlugFrame", IPlugFrame::iid, "36 7F AF 01 AF A9 46 93 8D 4D A2 A0 ED 08 82 A3"},
        {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid,
         "65 ED 96 90 8A C4 45 25 8A AD EF 7A 72 EA 70 3F"},
        {"Linux::IRunLoop", Linux::IRunLoop::iid, "18 C3 53 66 97 76 4F 1A 9C 5B 83 85 7A 87 13 89"},
        {"Linux::ITimerHandler", Linux::ITimerHandler::iid, "10 BD D9 4F 41 42 47 74 82 1F AD 8F EC A7 2C A9"},
        {"Linux::IEventHandler", Linux::IEventHandler::iid, "56 1E 65 C9 13 A0 49 6F 81 3A 2C 35 65 4D 79 83"},
        {"IComponentHandler", IComponentHandler::iid, "93 A0 BE A3 0B D0 45 DB 8E 89 0B 0C C1 E4 6A C6"},
        {"IComponentHandler3", IComponentHandler3::iid, "69 F1 16 17 D2 6B 40 0D A4 B6 B9 64 7B 6E BB AB"},
        {"IContextMenu", IContextMenu::iid, "2E 93 C8 63 0C 9C 45 88 97 DB EC F5 AD 17 81 7D"},
        {"IContextMenuTarget", IContextMenuTarget::iid, "3C DF 2E 75 85 D3 41 44 BF 86 D3 6B D7 C4 89 4D"},
        {"IHostApplication", IHostApplication::iid, "58 E5 95 CC DB 2D 49 69 8B 6A AF 8C 36 A6 64 E5"},
        {"IBStream", IBStream::iid, "C3 BF 6E A2 30 99 47 52 9B 6B F9 90 1E E3 3E 9B"},
        {"IEventList", IEventList::iid, "3A 2C 42 14 34 63 49 FE B2 C4 F3 97 B9 69 5A 44"},
        {"IParameterChanges", IParameterChanges::iid, "A4 77 96 63 0B B6 4A 56 B4 43 84 A8 46 6F EB 9D"},
        {"IParamValueQueue", IParamValueQueue::iid, "01 26 3A 18 ED 07 4F 6F 98 C9 D3 56 46 86 F9 BA"},
    };
    return cases;
}

TEST(Vst3InterfaceIds, EachInterfaceHasTheBytesHostsCompare) {
    // EXPECT rather than ASSERT, so one run reports every mismatching interface, not just the
    // first.
    for (const Case& c : Cases()) EXPECT_EQ(Hex(c.iid), c.bytes) << c.name;
}

TEST(Vst3InterfaceIds, NoTwoInterfacesShareAnId) {
    const auto& cases = Cases();
    // Each unordered pair is compared once because j starts past i: n entries give n(n-1)/2
    // checks, 435 for the 30 listed.
    for (size_t i = 0; i < cases.size(); ++i) {
        for (size_t j = i + 1; j < cases.size(); ++j)
            EXPECT_FALSE(cases[i].iid == cases[j].iid) << cases[i].name << " and " << cases[j].name;
    }
}

// The words of an ID go to memory in reading order, each most significant
// byte first; four-character words too.
TEST(Vst3InterfaceIds, WordsLandInReadingOrder) {
    // The two numeric words are expected as big-endian bytes, so 0x0DE7AEF2 becomes 0D E7 AE F2.
    // FourCharCode("Vntr") is expected as the characters V, n, t, r in the order they are written.
    const Tuid cid = MakeTuid(0x0DE7AEF2, 0xDE004E4F, FourCharCode("Vntr"), FourCharCode("Cndl"));
    EXPECT_EQ(Hex(cid), "0D E7 AE F2 DE 00 4E 4F 56 6E 74 72 43 6E 64 6C");
}

TEST(Vst3InterfaceIds, SameTuidComparesRawBytes) {
    // A plain char array, the form in which a host passes a TUID, rather than a Tuid object.
    char copy[16];
    CopyTuid(IComponent::iid, copy);
    EXPECT_TRUE(SameTuid(copy, IComponent::iid));

    copy[15] ^= 1;  // the last byte counts too
    EXPECT_FALSE(SameTuid(copy, IComponent::iid));

    // A null ID pointer compares unequal instead of matching.
    EXPECT_FALSE(SameTuid(nullptr, IComponent::iid));
    // Another real ID must not match. IPluginBase and IComponent already differ in their first
    // byte.
    EXPECT_FALSE(SameTuid(IPluginBase::iid.data(), IComponent::iid));
}

}  // namespace
}  // namespace cindral::vst3
