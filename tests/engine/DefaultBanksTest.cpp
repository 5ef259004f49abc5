/*
 * Checks the built-in default banks at the byte level and by loading them. Each image must be a
 * complete bank file: a 160-byte header, then "bbnk", a compressed bank body and one "prgc" chunk
 * per program. Every stored stream must decode and encode again to exactly the same bytes. Loading
 * each bank in its operation mode must give the expected header bytes, distinct program names and
 * empty chain variations. Further tests check text-form values, the drum lanes, host rules,
 * keeping bytes across a mode switch, and writing a loaded bank back out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Chunks.h"
#include "engine/Lzss.h"
#include "support/ChunkFixtures.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

// Decodes a stored stream and encodes it again: the images must be exactly
// what our encoder writes, so that any build reproduces them.
void ExpectStreamReencodes(const uint8_t* stream, int length, int area, const std::string& what) {
    // The buffer is the full expand area, and the decoder may fill more than the body. Only the
    // first bodySize bytes are encoded again.
    std::vector<uint8_t> body(static_cast<size_t>(area));
    int n = 0;
    ASSERT_EQ(LzssDecode(stream, length, body.data(), area, &n), LzssStatus::kOk) << what;
    // Only two areas are passed in. The bank expand area selects the bank body size, and any other
    // area selects the program body size.
    const int bodySize = area == kBankExpandArea ? kBankBodySize : kProgramBodySize;
    ASSERT_GE(n, bodySize) << what;
    // LzssEncodeRoom sizes the output for bodySize bytes of input, so encoding cannot run short.
    // The stream must then match in length before its bytes are compared.
    std::vector<uint8_t> again(static_cast<size_t>(LzssEncodeRoom(bodySize)));
    int m = 0;
    ASSERT_EQ(LzssEncode(body.data(), bodySize, again.data(), static_cast<int>(again.size()), &m), LzssStatus::kOk);
    ASSERT_EQ(m, length) << what;
    EXPECT_EQ(0, std::memcmp(again.data(), stream, static_cast<size_t>(m))) << what;
}

// One row per built-in bank: mode is what the engine is switched to, family selects the image, and
// the rest are the values expected after loading.
struct BankCase {
    const char* name;
    int mode;
    int family;
    int selectedLane;
    int byteIndex, byteValue;  // one more bank byte the bank carries
    // Expected names of the first programs, in order. A null lastName skips the check on program
    // 127.
    std::vector<const char*> firstNames;
    const char* lastName;
};

// clang-format off
const BankCase kBanks[] = {
    {"arpeggiator", 1, 0, 3, bank::kChainQuant, 6,
     {"- Initial program -", "- Silent dummy -", "- MIDI Thru dummy -", "Simple 4k Up 4 beats"}, nullptr},
    {"drum", 3, 1, 0, bank::kChainQuant, 5, {"Basic 4x4 120bpm, main", "Basic 4x4 120bpm, kick off v1"}, "Initial program (silent)"},
    {"guitar", 4, 2, 1, bank::kInRangeHigh, 58, {"Ballad 1, 90 bpm", "Ballad 2, 85 bpm"}, "Silent Dummy"},
};
// clang-format on

TEST(DefaultBanks, ImagesAreCompleteBankFilesThatReencodeToThemselves) {
    for (const BankCase& c : kBanks) {
        SCOPED_TRACE(c.name);
        const DefaultBankImage img = GetDefaultBankImage(c.family);
        // The image must reach past the header and the two 8-byte chunk headers at 160 and 168, or
        // the reads below would leave it.
        ASSERT_GT(img.size, 160 + 16);
        const uint8_t* d = img.data;
        EXPECT_EQ(0, std::memcmp(d, "CcnK", 4));
        EXPECT_EQ(0, std::memcmp(d + 8, "FBCh", 4));
        EXPECT_EQ(0, std::memcmp(d + 16, "Cndl", 4));
        EXPECT_EQ(0, std::memcmp(d + 160, "bbnk", 4));
        // The size after "bbnk" counts everything past its own 8-byte header. For example, a
        // 5,000-byte image must store 4,832.
        EXPECT_EQ(ReadU32LE(d, img.size, 164), static_cast<uint32_t>(img.size - 168));
        EXPECT_EQ(0, std::memcmp(d + 168, "bnkc", 4));
        const int bankLen = static_cast<int>(ReadU32LE(d, img.size, 172));
        ExpectStreamReencodes(d + 176, bankLen, kBankExpandArea, "bank body");
        // Program chunks follow the bank stream directly. Each is a "prgc" tag, a little-endian
        // length and a stream, so pos moves on by 8 + len.
        int pos = 176 + bankLen;
        for (int p = 0; p < kNumPrograms; ++p) {
            ASSERT_EQ(0, std::memcmp(d + pos, "prgc", 4)) << p;
            const int len = static_cast<int>(ReadU32LE(d, img.size, pos + 4));
            ExpectStreamReencodes(d + pos + 8, len, kProgramExpandArea, "program " + std::to_string(p));
            pos += 8 + len;
        }
        // The chunks must fill the image exactly, with no bytes left over.
        EXPECT_EQ(pos, img.size);
    }
    // Modes 0 and 2 both map to family 0, the image the arpeggiator case uses.
    EXPECT_EQ(DefaultBankFamily(0), 0);
    EXPECT_EQ(DefaultBankFamily(2), 0);
}

TEST(DefaultBanks, EachModeLoadsItsBank) {
    for (const BankCase& c : kBanks) {
        SCOPED_TRACE(c.name);
        test::FakeHost host;
        auto e = test::MakeEngine(&host);
        test::SetOperationMode(*e, c.mode);
        e->LoadDefaultBank(1, true);
        const int8_t* b = e->mBank.b;
        EXPECT_EQ(b[bank::kVersion], kBankVersion);
        EXPECT_EQ(b[bank::kMode], c.mode);
        EXPECT_EQ(e->mMode, c.mode);
        EXPECT_EQ(b[bank::kNumPrograms], 120);
        EXPECT_EQ(b[bank::kCurProgram], 0);
        EXPECT_EQ(b[bank::kSelectedLane], c.selectedLane);
        EXPECT_EQ(b[bank::kNumChains], 8);
        // Bank bytes are signed, so -1 is stored as it stands in both the chain and variation
        // bytes.
        EXPECT_EQ(b[bank::kCurChain], -1);
        EXPECT_EQ(b[bank::kChainVariation], -1);
        EXPECT_EQ(b[c.byteIndex], c.byteValue);
        EXPECT_EQ(b[bank::kSampleAccurate], 1);
        for (size_t i = 0; i < c.firstNames.size(); ++i) EXPECT_STREQ(e->mNames[i].text, c.firstNames[i]);
        if (c.lastName) {
            EXPECT_STREQ(e->mNames[127].text, c.lastName);
        }
        // Every program is named, and names are distinct.
        for (int p = 0; p < kNumPrograms; ++p) {
            EXPECT_NE(e->mNames[p].text[0], '\0') << p;
            for (int q = 0; q < p; ++q) EXPECT_STRNE(e->mNames[p].text, e->mNames[q].text) << p << " " << q;
        }
        // Variations are empty but for the guitar bank's first chain's first.
        const int8_t empty[10] = {-1, 0, -1, -1, -1, -1, 0, -1, -1, -1};
        for (int ch = 0; ch < kNumChains; ++ch) {
            for (int v = 0; v < kNumChainVars; ++v) {
                const ChainVar_t& var = e->mChains[ch].vars[v];
                // In the guitar bank (mode 4), only slot 0 of chain 0, variation 0 is checked. Its
                // other bytes are left unchecked.
                if (c.mode == 4 && ch == 0 && v == 0) {
                    EXPECT_EQ(var.slots[0], 23);
                    continue;
                }
                EXPECT_EQ(0, std::memcmp(var.cond, empty, 10)) << ch << "/" << v;
                for (int8_t s : var.slots) EXPECT_EQ(s, -1);
                for (int8_t s : var.params) EXPECT_EQ(s, -1);
            }
        }
        // Chain 0 itself carries a slot and a name, even though its variations are empty.
        EXPECT_GE(e->mChains[0].slots[0], 0);
        EXPECT_NE(e->mChains[0].name[0], '\0');
    }
}

TEST(DefaultBanks, TextFormValuesReachTheRecords) {
    test::FakeHost host;
    auto e = test::MakeEngine(&host);
    // No mode is set, and program 3 is the arpeggiator bank's "Simple 4k Up 4 beats", so the
    // engine starts in a mode that loads that bank.
    e->LoadDefaultBank(1, false);
    // "Simple 4k Up 4 beats": KeySelect k1 k2 k3 k4 as bits, 16 steps.
    const int8_t keys[4] = {4, 8, 16, 32};
    // Each key is one bit, starting at bit 2: k1 is 1 << 2 = 4 and k4 is 1 << 5 = 32.
    EXPECT_EQ(0, std::memcmp(e->mSteps[3].rows[2], keys, 4));
    EXPECT_EQ(e->mPrograms[3].b[prog::kSteps], 16);
    EXPECT_EQ(e->mSteps[3].rows[5][0], 112);
    // "Simple 3k Up 8th": 'Sync' "1/8" is entry 8.
    EXPECT_EQ(e->mPrograms[6].b[prog::kSync], 8);
    // Drum cells: "A" is n1 at velocity 124 (code 31).
    test::SetModeOnly(*e, kModeDrum);
    e->LoadDefaultBank(1, false);
    // A cell packs the velocity code in its top five bits and the value in its low three: (31 <<
    // 3) | 1 = 249.
    EXPECT_EQ(static_cast<uint8_t>(e->mSteps[0].rows[0][0]), (31 << 3) | 1);
    // 0x80 is code 16 with value 0, the empty "-" cell.
    EXPECT_EQ(static_cast<uint8_t>(e->mSteps[0].rows[0][1]), 0x80);
    // Drum note bytes store the MIDI note plus 6, so 42 plays note 36.
    EXPECT_EQ(e->mPrograms[0].b[prog::drum::kNote1], 36 + 6);  // lane 1, note 1: kick, MIDI 36
}

TEST(DefaultBanks, DrumBankGroovesUseAllSixLanes) {
    test::FakeHost host;
    auto e = test::MakeEngine(&host);
    e->mMode = 3;
    e->LoadDefaultBank(1, false);
    bool used[6] = {};
    for (int p = 0; p < kNumPrograms; ++p)
        for (int lane = 0; lane < 6; ++lane)
            for (int s = 0; s < kNumSteps; ++s)
                if ((e->mSteps[p].rows[lane][s] & 7) != 0) used[lane] = true;
    for (int lane = 0; lane < 6; ++lane) EXPECT_TRUE(used[lane]) << lane;
}

TEST(DefaultBanks, HostRuleAndLoadMode2) {
    test::FakeHost host;
    // The fake host asks for the sample-accurate byte to be cleared, so the load writes 0 instead
    // of the bank's 1.
    host.turnsOffSampleAccurate = true;
    auto e = test::MakeEngine(&host);
    e->LoadDefaultBank(1, true);
    EXPECT_EQ(e->mBank.b[bank::kSampleAccurate], 0);
    // A mode switch to drums keeps the channels and selection bytes.
    e->mBank.b[bank::kInChannel] = 4;
    test::SetModeOnly(*e, kModeDrum);
    e->mBank.b[bank::kInRangeLow] = 30;
    e->LoadDefaultBank(2, false);
    EXPECT_EQ(e->mBank.b[bank::kInChannel], 4);
    EXPECT_EQ(e->mBank.b[bank::kInRangeLow], 30);
    // Chain quantisation is not among the kept bytes, so it takes the drum bank's 5.
    EXPECT_EQ(e->mBank.b[bank::kChainQuant], 5);
    EXPECT_STREQ(e->mNames[0].text, "Basic 4x4 120bpm, main");
}

TEST(DefaultBanks, BuiltInBanksRoundTripThroughFiles) {
    for (const BankCase& c : kBanks) {
        test::FakeHost host;
        auto e = test::MakeEngine(&host);
        // The mode is set directly, without going through SetOperationMode.
        e->mMode = static_cast<uint8_t>(c.mode);
        e->LoadDefaultBank(1, false);
        auto buf = test::NewChunkBuf();
        ASSERT_TRUE(e->WriteFXBHeader(buf.get()));
        ASSERT_TRUE(e->Bank_GetChunk(buf.get(), true));
        const DefaultBankImage img = GetDefaultBankImage(c.family);
        ASSERT_EQ(buf->length, img.size) << c.name;
        // Header size fields are filled by the file writer; the chunks match.
        EXPECT_EQ(0, std::memcmp(buf->data + 160, img.data + 160, static_cast<size_t>(img.size - 160))) << c.name;
    }
}

}  // namespace
}  // namespace cindral
