#include "engine/Chunks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Lzss.h"
#include "support/ChunkFixtures.h"
#include "support/DamagedChunks.h"
#include "support/FakeHost.h"
#include "support/TestRandom.h"

namespace cindral {
namespace {

using test::Bytes;
using test::ChunkFrom;
using test::NewChunkBuf;
using test::Tlv;

class ChunksTest : public ::testing::Test {
protected:
    test::FakeHost host;
    std::unique_ptr<ArpEngine> src = test::MakeEngine(&host);
    test::FakeHost host2;
    std::unique_ptr<ArpEngine> dst = test::MakeEngine(&host2);
    char err[kErrorTextSize] = {};

    void SetUp() override { test::FillRandomBank(*src, 1234); }

    std::vector<uint8_t> Save(ArpEngine& e, bool compress) {
        auto buf = NewChunkBuf();
        EXPECT_TRUE(e.Bank_GetChunk(buf.get(), compress));
        return Bytes(*buf);
    }

    // Loads `bytes` into dst; answers the error text, which is empty exactly
    // when the load reports success.
    std::string Load(const std::vector<uint8_t>& bytes, int mode = 1) {
        auto buf = ChunkFrom(bytes);
        const LoadStatus status = dst->Bank_SetChunk(buf.get(), 0, mode, err, sizeof err);
        EXPECT_EQ(status == LoadStatus::kOk, err[0] == '\0') << err;
        return err;
    }

    // The uncompressed bank body of src, up to but excluding the programs.
    Tlv BankBody(int bnkpLength = 62, bool chnn = true, int variations = 3) {
        Tlv t;
        std::vector<uint8_t> area(src->mBank.b, src->mBank.b + 62);
        area.resize(static_cast<size_t>(bnkpLength), 0x55);
        t.El("bnkp", area);
        for (const Chain_t& c : src->mChains) {
            t.El("chnp", c.params, 4).El("chns", c.slots, 8);
            if (chnn) t.El("chnn", c.name, 48);
            for (int v = 0; v < variations; ++v)
                t.El("chvp", c.vars[v].params, 4).El("chvs", c.vars[v].slots, 8).El("chvc", c.vars[v].cond, 10);
        }
        return t;
    }

    std::vector<uint8_t> BankWith(const Tlv& body, int programs) {
        Tlv all = body;
        for (int p = 0; p < programs; ++p)
            all.Raw(test::ProgramElement(src->mPrograms[p], src->mNames[p].text, src->mSteps[p]));
        Tlv t;
        t.El("bbnk", all.b);
        return t.b;
    }
};

TEST_F(ChunksTest, UncompressedBankLayoutAndSize) {
    const std::vector<uint8_t> b = Save(*src, false);
    ASSERT_EQ(b.size(), 79790u);  // 8 + 3,622 + 128 x 595
    EXPECT_EQ(0, std::memcmp(b.data(), "bbnk", 4));
    EXPECT_EQ(ReadU32LE(b.data(), b.size(), 4), 79782u);
    EXPECT_EQ(0, std::memcmp(b.data() + 8, "bnkp", 4));
    EXPECT_EQ(ReadU32LE(b.data(), b.size(), 12), 62u);
    EXPECT_EQ(b[16], 22);
    // The first chain follows the 70-byte bank element: 222 bytes a chain.
    const char* chainTags[] = {"chnp", "chns", "chnn", "chvp", "chvs", "chvc"};
    const int chainOffsets[] = {0, 12, 28, 84, 96, 112};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0, std::memcmp(b.data() + 8 + 70 + chainOffsets[i], chainTags[i], 4)) << chainTags[i];
    EXPECT_EQ(0, std::memcmp(b.data() + 8 + 70 + 222, "chnp", 4));
    const size_t prog0 = 8 + 3622;
    EXPECT_EQ(0, std::memcmp(b.data() + prog0, "prog", 4));
    EXPECT_EQ(ReadU32LE(b.data(), b.size(), prog0 + 4), 587u);
    const char* progTags[] = {"prgp", "pgnm", "stp0", "stp1", "stp2", "stp3", "stp4", "stp5"};
    const int progOffsets[] = {8, 107, 163, 235, 307, 379, 451, 523};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0, std::memcmp(b.data() + prog0 + progOffsets[i], progTags[i], 4)) << progTags[i];
}

TEST_F(ChunksTest, CompressedBankLayout) {
    const std::vector<uint8_t> b = Save(*src, true);
    EXPECT_LE(b.size(), 89723u);
    EXPECT_EQ(0, std::memcmp(b.data() + 8, "bnkc", 4));
    EXPECT_EQ(ReadU32LE(b.data(), b.size(), 4), b.size() - 8);
    const uint32_t L = ReadU32LE(b.data(), b.size(), 12);
    std::vector<uint8_t> body(kBankExpandArea);
    int produced = 0;
    ASSERT_EQ(LzssDecode(b.data() + 16, static_cast<int>(L), body.data(), kBankExpandArea, &produced), LzssStatus::kOk);
    EXPECT_GE(produced, kBankBodySize);
    const std::vector<uint8_t> plain = Save(*src, false);
    EXPECT_EQ(0, std::memcmp(body.data(), plain.data() + 8, kBankBodySize));
    EXPECT_EQ(0, std::memcmp(b.data() + 16 + L, "prgc", 4));
}

// The compressed chunks of the built-in banks, byte for byte as the encoder
// has always written them (length and FNV-1a hash): a project saved today
// holds the same bytes as before, whatever the encoder does to go faster,
// and the same bytes from every build of the banks.
TEST(CompressedChunks, BuiltInBanksKeepTheirBytes) {
    struct Case {
        int mode;
        bool wholeBank;
        int length;
        uint64_t hash;
    } cases[] = {
        {kModeArp, true, 19086, 0x00818e20b153e51dull},    {kModeArp, false, 143, 0x7958041ef74ef437ull},
        {kModeDrum, true, 24681, 0x7e5395ceb94fb5b0ull},   {kModeDrum, false, 180, 0x1080fe5f752e039full},
        {kModeGuitar, true, 19559, 0xcadbd0093dc489cdull}, {kModeGuitar, false, 146, 0xd2249c37df542b7eull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.wholeBank ? " bank" : " program 6"));
        test::FakeHost host;
        auto e = test::MakeEngine(&host);
        test::SetOperationMode(*e, c.mode);
        e->LoadDefaultBank(1, false);
        auto buf = NewChunkBuf();
        ASSERT_TRUE(c.wholeBank ? e->Bank_GetChunk(buf.get(), true) : e->Program_GetChunk(buf.get(), 5, true));
        uint64_t hash = 1469598103934665603ull;
        for (int i = 0; i < buf->length; ++i) hash = (hash ^ buf->data[i]) * 1099511628211ull;
        EXPECT_EQ(buf->length, c.length);
        EXPECT_EQ(hash, c.hash);
    }
}

TEST_F(ChunksTest, BankRoundTripsInBothForms) {
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        const std::vector<uint8_t> first = Save(*src, compress);
        dst = test::MakeEngine(&host2);
        ASSERT_EQ(Load(first), "");
        EXPECT_EQ(Save(*dst, compress), first);
        EXPECT_EQ(0, std::memcmp(&dst->mChains, &src->mChains, sizeof src->mChains));
        EXPECT_EQ(0, std::memcmp(&dst->mSteps, &src->mSteps, sizeof src->mSteps));
        EXPECT_EQ(dst->mProgram, 5);
        EXPECT_EQ(dst->mBankLoaded, 1);
    }
}

TEST_F(ChunksTest, EveryProgramRoundTripsInBothForms) {
    for (bool compress : {false, true}) {
        for (int p = 0; p < kNumPrograms; ++p) {
            auto buf = NewChunkBuf();
            ASSERT_TRUE(src->Program_GetChunk(buf.get(), p, compress));
            if (!compress) {
                ASSERT_EQ(buf->length, kProgramChunkSize);
            }
            const std::vector<uint8_t> first = Bytes(*buf);
            int next = -1;
            ASSERT_EQ(dst->Program_SetChunk(buf.get(), 7, 0, false, err, sizeof err, &next), LoadStatus::kOk) << err;
            ASSERT_STREQ(err, "") << p;
            ASSERT_EQ(next, static_cast<int>(first.size()));
            auto again = NewChunkBuf();
            ASSERT_TRUE(dst->Program_GetChunk(again.get(), 7, compress));
            ASSERT_EQ(Bytes(*again), first) << "program " << p << (compress ? " compressed" : "");
        }
    }
}

TEST_F(ChunksTest, ShortAndLongBankAreaPayloads) {
    test::FillRandomBank(*dst, 99);
    const BankParams_t before = dst->mBank;
    ASSERT_EQ(Load(BankWith(BankBody(40), 128)), "");
    for (int i = 0; i < 40; ++i)
        if (i != 7 && i != 13) {
            EXPECT_EQ(dst->mBank.b[i], src->mBank.b[i]) << i;
        }
    for (int i = 40; i < 62; ++i)
        if (i != 46) {
            EXPECT_EQ(dst->mBank.b[i], before.b[i]) << i;
        }
    // A longer payload of a newer writer: 62 bytes taken, the rest skipped.
    ASSERT_EQ(Load(BankWith(BankBody(70), 128)), "");
    EXPECT_EQ(dst->mBank.b[bank::kSize - 1], src->mBank.b[bank::kSize - 1]);
    EXPECT_EQ(0, std::memcmp(dst->mChains, src->mChains, sizeof src->mChains));
}

TEST_F(ChunksTest, OptionalChainElementsKeepWhatWasThere) {
    test::FillRandomBank(*dst, 77);
    Chain_t before[kNumChains];
    std::memcpy(before, dst->mChains, sizeof before);
    ASSERT_EQ(Load(BankWith(BankBody(62, false, 1), 128)), "");
    for (int c = 0; c < kNumChains; ++c) {
        EXPECT_STREQ(dst->mChains[c].name, before[c].name);
        EXPECT_EQ(0, std::memcmp(&dst->mChains[c].vars[0], &src->mChains[c].vars[0], sizeof(ChainVar_t)));
        EXPECT_EQ(0, std::memcmp(&dst->mChains[c].vars[1], &before[c].vars[1], 2 * sizeof(ChainVar_t)));
    }
}

// The programs a bank does not hold are initialised from the first one
// missing on, whatever the bank being replaced held there.
TEST_F(ChunksTest, FewerProgramsAreFilledWithInitialisedCopies) {
    struct Case {
        const char* name;
        int8_t version;   // the chunk's bank version
        int8_t stored;    // its 'Num. programs'
        int programs;     // the program chunks it holds
        int8_t numAfter;  // 'Num. programs' after the load
    } cases[] = {
        {"20 programs", 22, 12, 20, 12},
        {"8 programs", 22, 0, 8, 0},
        {"5 programs of version 21", 21, 120, 5, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        src->mBank.b[bank::kVersion] = c.version;
        src->mBank.b[bank::kNumPrograms] = c.stored;
        src->mBank.b[bank::kCurProgram] = 0;
        const std::vector<uint8_t> bytes = BankWith(BankBody(), c.programs);
        test::FillRandomBank(*dst, 5);
        ASSERT_EQ(Load(bytes), "");
        const std::vector<uint8_t> overOne = test::BankSnapshot(*dst);
        test::FillRandomBank(*dst, 6, 3);
        ASSERT_EQ(Load(bytes), "");
        EXPECT_EQ(test::BankSnapshot(*dst), overOne) << "nothing of the replaced bank remains";
        EXPECT_EQ(dst->mBank.b[bank::kNumPrograms], c.numAfter);
        for (int p = 0; p < c.programs; ++p) EXPECT_STREQ(dst->mNames[p].text, src->mNames[p].text);
        const int first = c.programs;
        for (int p = first; p < kNumPrograms; ++p) {
            char name[kNameSize];
            std::snprintf(name, sizeof name, "Program %02d", p + 1);
            EXPECT_STREQ(dst->mNames[p].text, name);
            EXPECT_EQ(0, std::memcmp(&dst->mSteps[p], &dst->mSteps[first], sizeof(StepBlock_t)));
            EXPECT_EQ(0, std::memcmp(&dst->mPrograms[p], &dst->mPrograms[first], sizeof(ProgramParams_t)));
        }
    }
}

// 'Num. programs' after a load: a bank of this version that holds the
// programs its own byte names keeps the byte, so that a saved bank loads
// back to the same bytes; a bank of an older version, or one whose
// programs are more than its byte names, reports 128 programs. (One that
// holds fewer is refused: DamagedChunks.)
TEST_F(ChunksTest, NumProgramsAfterALoad) {
    struct Case {
        const char* name;
        int8_t stored;    // the chunk's 'Num. programs'
        int8_t version;   // the chunk's bank version
        int programs;     // the program chunks it holds
        int8_t expected;  // 'Num. programs' after the load
    } cases[] = {
        {"20 programs as saved", 12, 22, 20, 12},
        {"8 programs as saved", 0, 22, 8, 0},
        {"128 programs as saved", 120, 22, 128, 120},
        {"20 programs of version 21", 12, 21, 20, 120},
        {"128 programs where the byte names 20", 12, 22, 128, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        src->mBank.b[bank::kNumPrograms] = c.stored;
        src->mBank.b[bank::kVersion] = c.version;
        src->mBank.b[bank::kCurProgram] = 0;
        ASSERT_EQ(Load(BankWith(BankBody(), c.programs)), "");
        EXPECT_EQ(dst->mBank.b[bank::kNumPrograms], c.expected);
        // Saved again, it holds the programs that count names.
        EXPECT_EQ(Save(*dst, false).size(),
                  static_cast<size_t>(8 + kBankBodySize + (c.expected + 8) * kProgramChunkSize));
    }
}

TEST_F(ChunksTest, LoadMode2KeepsSelectionBytes) {
    test::FillRandomBank(*dst, 42, 3);
    const BankParams_t before = dst->mBank;
    ASSERT_EQ(Load(Save(*src, true), 2), "");
    for (int i = 0; i < 62; ++i) {
        const bool kept = i <= 9 || (i >= 21 && i <= 23);
        if (i == 7 || i == 8 || i == 13 || i == 46) continue;  // set by the load itself
        EXPECT_EQ(dst->mBank.b[i], kept ? before.b[i] : src->mBank.b[i]) << "byte " << i;
    }
    EXPECT_EQ(dst->mMode, 3);
}

TEST_F(ChunksTest, Version21BankAreaIsFixedUp) {
    struct Case {
        int chainQuant, expected;
    } cases[] = {{7, 9}, {11, 11}, {0, 0}, {10, 12}};
    for (const Case& c : cases) {
        src->mBank.b[bank::kChainQuant] = static_cast<int8_t>(c.chainQuant);
        src->mBank.b[bank::kInputQuant] = static_cast<int8_t>(c.chainQuant);
        src->mBank.b[bank::kSampleAccurate] = 0;
        src->mBank.b[bank::kClockOffset] = 33;
        std::vector<uint8_t> b = BankWith(BankBody(), 128);
        b[16] = 21;  // the bank version
        ASSERT_EQ(Load(b), "");
        EXPECT_EQ(dst->mBank.b[bank::kChainQuant], c.expected) << c.chainQuant;
        EXPECT_EQ(dst->mBank.b[bank::kInputQuant], c.expected) << c.chainQuant;
        EXPECT_EQ(dst->mBank.b[bank::kSampleAccurate], 1);
        EXPECT_EQ(dst->mBank.b[bank::kClockOffset], 0);
        EXPECT_EQ(dst->mBank.b[bank::kVersion], 22);
    }
}

TEST_F(ChunksTest, ErrorsGiveTheirTextAndLeaveTheBankAsItWas) {
    const std::vector<uint8_t> good = BankWith(BankBody(), 128);
    const size_t prog0 = 8 + 3622;
    auto withByte = [&](size_t at, const char* text) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, text, 4);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        {"bad first tag", withByte(0, "xbnk"), "error loading bank:\nBank_SetChunk: Convert_Bank returned 0"},
        {"no bnkp", withByte(8, "bnkq"), "error loading bank:\nBank_SetChunk: bnkp chunk not found"},
        {"no chnp", withByte(8 + 70, "chnq"), "error loading bank:\nBank_SetChunk: chnp chunk not found"},
        {"no chns", withByte(8 + 70 + 12, "chnq"), "error loading bank:\nBank_SetChunk: chns chunk not found"},
        {"no chvs", withByte(8 + 70 + 96, "chvq"), "error loading bank:\nBank_SetChunk: chvs chunk not found"},
        {"no chvc", withByte(8 + 70 + 112, "chvq"), "error loading bank:\nBank_SetChunk: chvs chunk not found"},
        {"no program", BankWith(BankBody(), 0), "error:\nProgram_SetChunk: prog, aProgram = 0"},
        {"no prgp", withByte(prog0 + 595 * 3 + 8, "prgq"), "error:\nProgram_SetChunk: prgp, aProgram = 3"},
        {"no pgnm", withByte(prog0 + 595 * 4 + 107, "pgnq"), "error:\nProgram_SetChunk: pgnm, aProgram = 4"},
        {"stp4 for stp3", withByte(prog0 + 595 * 5 + 379, "stp4"), "error:\nProgram_SetChunk: stp3, aProgram = 5"},
    };
    for (const Case& c : cases) {
        test::FillRandomBank(*dst, 8);
        const std::vector<uint8_t> before = test::BankSnapshot(*dst);
        EXPECT_EQ(Load(c.bytes), c.text) << c.name;
        EXPECT_EQ(test::BankSnapshot(*dst), before) << c.name;
    }
}

TEST_F(ChunksTest, ProgramChunkErrorLeavesProgramAsItWas) {
    auto buf = NewChunkBuf();
    ASSERT_TRUE(src->Program_GetChunk(buf.get(), 3, false));
    std::memcpy(buf->data + 379, "stp4", 4);
    test::FillRandomBank(*dst, 8);
    const std::vector<uint8_t> before = test::BankSnapshot(*dst);
    int next = 99;
    EXPECT_EQ(dst->Program_SetChunk(buf.get(), 5, 0, false, err, sizeof err, &next), LoadStatus::kFailed);
    EXPECT_EQ(next, 99) << "no position after a failed read";
    EXPECT_STREQ(err, "error:\nProgram_SetChunk: stp3, aProgram = 5");
    EXPECT_EQ(test::BankSnapshot(*dst), before);
}

TEST_F(ChunksTest, HostileChunksNeverCrashAndFailCleanly) {
    const std::vector<uint8_t> plain = Save(*src, false);
    const std::vector<uint8_t> packed = Save(*src, true);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    for (size_t cut : {4u, 12u, 20u, 400u, 3630u, 3700u, 79789u})
        cases.push_back({"plain cut", std::vector<uint8_t>(plain.begin(), plain.begin() + static_cast<long>(cut))});
    for (size_t cut : {10u, 17u, 200u, 1000u, 3000u})
        cases.push_back({"packed cut", std::vector<uint8_t>(packed.begin(), packed.begin() + static_cast<long>(cut))});
    for (size_t at : {4u, 12u, 8u + 70u + 4u, 8u + 3622u + 4u, 8u + 3622u + 12u}) {
        std::vector<uint8_t> b = plain;
        WriteU32LE(b.data() + at, 0xFFFFFFF0u);
        cases.push_back({"huge length", b});
        WriteU32LE(b.data() + at, 92000u);
        cases.push_back({"length past capacity", b});
    }
    {
        // A bank stream that expands far past its 4,096-byte area.
        std::vector<uint8_t> zeros(20000, 0), stream(40000);
        int n = 0;
        LzssEncode(zeros.data(), 20000, stream.data(), 40000, &n);
        Tlv t;
        t.Tag("bbnk")
            .U32(0)
            .Tag("bnkc")
            .U32(static_cast<uint32_t>(n))
            .Raw(std::vector<uint8_t>(stream.begin(), stream.begin() + n));
        cases.push_back({"over-expanding stream", t.b});
    }
    ArpSeed(7);
    for (int i = 0; i < 20; ++i) {
        std::vector<uint8_t> b = i % 2 ? packed : plain;
        for (int k = 0; k < 30; ++k) b[static_cast<size_t>(ArpRand()) * 3 % b.size()] = static_cast<uint8_t>(ArpRand());
        cases.push_back({"garbled", b});
    }
    for (const Case& c : cases) {
        test::FillRandomBank(*dst, 3);
        const std::vector<uint8_t> before = test::BankSnapshot(*dst);
        const std::string text = Load(c.bytes);
        if (!text.empty()) {
            EXPECT_EQ(test::BankSnapshot(*dst), before) << c.name << ": " << text;
        }
    }
}

TEST_F(ChunksTest, ReadingFixesUpInTheBanksOwnMode) {
    // A version-21 drum bank read by an engine in arpeggiator mode: drum
    // lane 5 must not get the gate-lane fix-up of modes 1 and 2.
    test::FillRandomBank(*src, 11, 3);
    for (int p = 0; p < kNumPrograms; ++p) {
        src->mPrograms[p].b[prog::kVersion] = 21;
        src->mPrograms[p].b[prog::kSync] = 9;
        src->mPrograms[p].b[prog::kGateLaneMode] = 0;
    }
    Tlv all = BankBody();
    for (int p = 0; p < kNumPrograms; ++p)
        all.Raw(test::ProgramElement(src->mPrograms[p], src->mNames[p].text, src->mSteps[p]));
    Tlv t;
    t.El("bbnk", all.b);
    t.b[16] = 21;
    ASSERT_EQ(dst->mMode, 1);
    ASSERT_EQ(Load(t.b), "");
    EXPECT_EQ(dst->mMode, 3);
    for (int p = 0; p < kNumPrograms; ++p) {
        EXPECT_EQ(0, std::memcmp(&dst->mSteps[p], &src->mSteps[p], sizeof(StepBlock_t))) << p;
        EXPECT_EQ(dst->mPrograms[p].b[prog::kSync], 3);
        EXPECT_EQ(dst->mPrograms[p].b[prog::kVersion], 22);
    }
}

TEST_F(ChunksTest, RunTimeSelectionsAreClampedAfterALoad) {
    src->mBank.b[bank::kNumChains] = 4;  // 'Num. chains'
    src->mBank.b[bank::kCurChain] = 12;  // 'Current chain' beyond them
    src->mBank.b[bank::kMode] = 9;       // no such mode
    ASSERT_EQ(Load(Save(*src, true)), "");
    // The chain selection never names a chain beyond those in use.
    EXPECT_GE(dst->mChain, kNone);
    EXPECT_LT(dst->mChain, 4);
    EXPECT_EQ(dst->mMode, 1);
    src->mBank.b[bank::kCurChain] = 3;
    src->mBank.b[bank::kMode] = 1;
    ASSERT_EQ(Load(Save(*src, true)), "");
    EXPECT_EQ(dst->mChain, 3);
    EXPECT_EQ(dst->mOneShot.chainSwitchPending, 1);
    EXPECT_EQ(dst->mVariation, kNone);
    EXPECT_EQ(dst->mBank.b[bank::kChainVariation], kNone);
}

// A bank shows and plays the page it was saved with: the stored 'Pattern
// page' and the visible page agree after the load, so that setting the page
// again is no change and setting another one selects it. A stored page
// beyond the current program's pages shows its last page and stays stored
// as saved.
TEST_F(ChunksTest, TheVisiblePageIsTheSavedPageAfterALoad) {
    struct Case {
        int steps, stored, page;
    } const cases[] = {{40, 2, 2}, {40, 1, 1}, {64, 3, 3}, {40, 3, 2}, {16, 3, 0}, {64, 0, 0}};
    for (const Case& c : cases) {
        src->mBank.b[bank::kMode] = 1;
        src->mBank.b[bank::kPatternPage] = static_cast<int8_t>(c.stored);
        src->mPrograms[src->mBank.b[bank::kCurProgram]].b[prog::kSteps] = static_cast<int8_t>(c.steps);
        ASSERT_EQ(Load(Save(*src, true)), "");
        EXPECT_EQ(dst->mPage, c.page) << c.steps << " steps, page " << c.stored;
        EXPECT_EQ(dst->mBank.b[bank::kPatternPage], c.stored) << c.steps << " steps, page " << c.stored;
        EXPECT_EQ(dst->mPageCount, (c.steps - 1) / 16 + 1);
        EXPECT_EQ(Save(*dst, true), Save(*src, true));
    }
}

TEST_F(ChunksTest, WritersSetVersionBytesAndRefuseWhatDoesNotFit) {
    src->mBank.b[bank::kVersion] = 3;
    src->mPrograms[9].b[prog::kVersion] = 4;
    auto buf = NewChunkBuf();
    ASSERT_TRUE(src->Bank_GetChunk(buf.get(), false));
    EXPECT_EQ(src->mBank.b[bank::kVersion], 22);
    EXPECT_EQ(src->mPrograms[9].b[prog::kVersion], 22);
    // A bank with byte 7 lowered writes fewer programs.
    src->mBank.b[bank::kNumPrograms] = 12;
    EXPECT_EQ(Save(*src, false).size(), 8u + 3622u + 20u * 595u);
    buf->length = kChunkCapacity - 100;
    const int before = buf->length;
    EXPECT_FALSE(src->Bank_GetChunk(buf.get(), false));
    EXPECT_EQ(buf->length, before);
}

// ---- Damaged chunks load whole or not at all --------------------------------------

// A saved guitar bank, damaged, loaded over two earlier states: the built-in
// arpeggiator bank and the built-in drum bank. A load that is refused leaves
// each as it was; one that is taken gives the same bank over both, so that
// nothing of the bank it replaced shows through.
class DamagedChunks : public ::testing::Test {
protected:
    test::FakeHost host;
    std::unique_ptr<ArpEngine> guitar = BuiltIn(kModeGuitar);

    std::unique_ptr<ArpEngine> BuiltIn(int mode) {
        auto e = test::MakeEngine(&host);
        e->mMode = static_cast<uint8_t>(mode);
        e->LoadDefaultBank(1, false);
        return e;
    }

    std::vector<uint8_t> Saved(bool compress) {
        auto buf = NewChunkBuf();
        EXPECT_TRUE(guitar->Bank_GetChunk(buf.get(), compress));
        return Bytes(*buf);
    }

    struct Outcome {
        std::string text;           // the error text over the first earlier state
        bool sameOutcome;           // refused over both, or taken over both
        bool unchanged;             // a refusal left each earlier state as it was
        bool sameBank;              // a load that was taken gave one bank over both
        std::vector<uint8_t> bank;  // that bank
    };

    Outcome LoadOverBoth(const std::vector<uint8_t>& bytes) {
        Outcome o{};
        std::string texts[2];
        std::vector<uint8_t> after[2];
        o.unchanged = true;
        const int modes[2] = {kModeArp, kModeDrum};
        for (int k = 0; k < 2; ++k) {
            auto e = BuiltIn(modes[k]);
            const std::vector<uint8_t> before = test::BankSnapshot(*e);
            auto buf = ChunkFrom(bytes);
            char err[kErrorTextSize] = {};
            const LoadStatus status = e->Bank_SetChunk(buf.get(), 0, 1, err, sizeof err);
            EXPECT_EQ(status == LoadStatus::kOk, err[0] == '\0') << err;
            texts[k] = err;
            after[k] = test::BankSnapshot(*e);
            if (status != LoadStatus::kOk && after[k] != before) o.unchanged = false;
        }
        o.text = texts[0];
        o.sameOutcome = texts[0].empty() == texts[1].empty();
        o.sameBank = after[0] == after[1];
        o.bank = after[0];
        return o;
    }

    // Either refused over both with each bank unchanged, or the same bank
    // over both.
    static void ExpectWholeOrNothing(const Outcome& o, const std::string& name) {
        EXPECT_TRUE(o.sameOutcome) << name;
        if (o.text.empty()) {
            EXPECT_TRUE(o.sameBank) << name << ": the earlier state shows through";
        } else {
            EXPECT_TRUE(o.unchanged) << name << ": " << o.text;
        }
    }
};

std::string MissingProgram(int program) {
    return "error:\nProgram_SetChunk: prog, aProgram = " + std::to_string(program);
}

std::string MissingRow(int program) { return "error:\nProgram_SetChunk: stp5, aProgram = " + std::to_string(program); }

// A program's length field set wrong: the bank reads as holding fewer
// programs than its own count, or a program comes out short. Every such
// bank is refused, in both forms, with the text of what the reader missed.
TEST_F(DamagedChunks, AProgramLengthSetWrongRefusesTheBank) {
    struct Case {
        int program;
        test::LengthDamage damage;
        std::string text;  // the same in both forms
    } const cases[] = {
        {7, test::kLengthDamages[0], MissingProgram(8)},
        {7, test::kLengthDamages[1], MissingRow(7)},
        {7, test::kLengthDamages[2], MissingRow(7)},
        {7, test::kLengthDamages[3], "error:\nProgram_SetChunk: prgp, aProgram = 7"},
        {7, test::kLengthDamages[4], MissingProgram(127)},
        {0, test::kLengthDamages[0], MissingProgram(1)},
        {126, test::kLengthDamages[0], MissingProgram(127)},
        {127, test::kLengthDamages[0], MissingProgram(127)},
        {127, test::kLengthDamages[1], MissingRow(127)},
    };
    for (bool compress : {false, true}) {
        const std::vector<uint8_t> saved = Saved(compress);
        for (const Case& c : cases) {
            const std::string name = std::string(compress ? "compressed" : "uncompressed") + ", program " +
                                     std::to_string(c.program) + " " + c.damage.name;
            const Outcome o = LoadOverBoth(test::WithDamagedProgramLength(saved, c.program, c.damage));
            EXPECT_EQ(o.text, c.text) << name;
            ExpectWholeOrNothing(o, name);
        }
    }
}

// The editor's "Bank of 128 programs loaded" must not follow a bank that
// came out with programs of the one it replaced: the issue's own example.
TEST_F(DamagedChunks, ProgramsAfterACutNeverComeFromTheEarlierBank) {
    const std::vector<uint8_t> cut = test::WithDamagedProgramLength(Saved(true), 7, test::kLengthDamages[0]);
    for (int mode : {kModeArp, kModeDrum}) {
        auto e = BuiltIn(mode);
        const std::vector<uint8_t> before = test::BankSnapshot(*e);
        auto buf = ChunkFrom(cut);
        char err[kErrorTextSize] = {};
        EXPECT_EQ(e->Bank_SetChunk(buf.get(), 0, 1, err, sizeof err), LoadStatus::kFailed) << mode;
        EXPECT_EQ(test::BankSnapshot(*e), before) << mode;
        EXPECT_EQ(e->mMode, mode);
    }
}

// The bank body of a compressed chunk, expanded, edited and compressed again.
std::vector<uint8_t> WithPackedBody(const std::vector<uint8_t>& packed,
                                    const std::function<void(std::vector<uint8_t>&)>& edit) {
    const uint32_t length = test::ChunkU32(packed, 12);
    std::vector<uint8_t> body(kBankExpandArea);
    int n = 0;
    EXPECT_EQ(LzssDecode(packed.data() + 16, static_cast<int>(length), body.data(), kBankExpandArea, &n),
              LzssStatus::kOk);
    body.resize(static_cast<size_t>(n));
    edit(body);
    std::vector<uint8_t> stream(static_cast<size_t>(LzssEncodeRoom(kBankExpandArea)));
    int m = 0;
    EXPECT_EQ(
        LzssEncode(body.data(), static_cast<int>(body.size()), stream.data(), static_cast<int>(stream.size()), &m),
        LzssStatus::kOk);
    std::vector<uint8_t> out(packed.begin(), packed.begin() + 16);
    out.insert(out.end(), stream.begin(), stream.begin() + m);
    out.insert(out.end(), packed.begin() + 16 + length, packed.end());
    test::SetChunkU32(out, 12, static_cast<uint32_t>(m));
    test::SetChunkU32(out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

// Other fields a damaged state gets wrong: the bank's own lengths, the
// chains' elements, the program count. In the bank body (3,622 bytes):
// chain c begins at 70 + 222 c; its name at + 28, variation v at + 84 + 46 v.
TEST_F(DamagedChunks, OtherDamagedFieldsRefuseTheBank) {
    constexpr size_t kLastChain = 70 + 15 * 222;
    constexpr size_t kLastVariation = kLastChain + 84 + 2 * 46;
    const std::string bodyLeftOver = "error loading bank:\nBank_SetChunk: bnkc chunk not read to its end";
    auto tag = [](size_t at, const char* t) {
        return [=](std::vector<uint8_t>& body) { std::memcpy(body.data() + at, t, 4); };
    };
    auto length = [](size_t at, uint32_t v) {
        return [=](std::vector<uint8_t>& body) { test::SetChunkU32(body, at + 4, v); };
    };
    const std::vector<uint8_t> plain = Saved(false);
    const std::vector<uint8_t> packed = Saved(true);
    auto plainBody = [&](const std::function<void(std::vector<uint8_t>&)>& edit) {
        std::vector<uint8_t> body(plain.begin() + 8, plain.begin() + 8 + kBankBodySize);
        edit(body);
        std::vector<uint8_t> out = plain;
        std::copy(body.begin(), body.end(), out.begin() + 8);
        return out;
    };
    auto withU32 = [](std::vector<uint8_t> b, size_t at, int64_t delta) {
        test::SetChunkU32(b, at, static_cast<uint32_t>(test::ChunkU32(b, at) + delta));
        return b;
    };
    const size_t lastProgram = test::ProgramLength(plain, 127) + 8;
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string text;
    } const cases[] = {
        {"bbnk one byte shorter", withU32(plain, 4, -1), MissingProgram(127)},
        {"bbnk a program shorter", withU32(plain, 4, -static_cast<int64_t>(lastProgram)), MissingProgram(127)},
        {"compressed bbnk one byte shorter", withU32(packed, 4, -1), MissingProgram(127)},
        {"bnkc one byte longer", withU32(packed, 12, 1), MissingProgram(0)},
        {"bnkc one byte shorter", withU32(packed, 12, -1), "error loading bank:\nBank_SetChunk: chvs chunk not found"},
        {"the last chain's name lost", WithPackedBody(packed, tag(kLastChain + 28, "chnq")), bodyLeftOver},
        {"the last variation lost", WithPackedBody(packed, tag(kLastVariation, "chvq")), bodyLeftOver},
        {"the last element two bytes short", WithPackedBody(packed, length(kLastVariation + 28, 8)), bodyLeftOver},
        {"uncompressed, the last chain's name lost", plainBody(tag(kLastChain + 28, "chnq")), MissingProgram(0)},
        {"uncompressed, the last variation lost", plainBody(tag(kLastVariation, "chvq")), MissingProgram(0)},
        {"uncompressed, the last element two bytes short", plainBody(length(kLastVariation + 28, 8)),
         MissingProgram(0)},
    };
    for (const Case& c : cases) {
        const Outcome o = LoadOverBoth(c.bytes);
        EXPECT_EQ(o.text, c.text) << c.name;
        ExpectWholeOrNothing(o, c.name);
    }
}

// 'Num. programs' names how many programs a bank holds: a bank that holds
// fewer is refused at the first one missing; one that holds more loads
// them all. Both forms.
TEST_F(DamagedChunks, TheBanksOwnCountOfProgramsMustBeThere) {
    struct Case {
        const char* name;
        int8_t stored;  // 'Num. programs' in the chunk
        int holds;      // program chunks it holds
        std::string text;
    } const cases[] = {
        {"20 programs where the byte names 128", 120, 20, MissingProgram(20)},
        {"127 programs where the byte names 128", 120, 127, MissingProgram(127)},
        {"8 programs where the byte names 20", 12, 8, MissingProgram(8)},
        {"20 programs where the byte names 20", 12, 20, ""},
        {"128 programs where the byte names 20", 12, 128, ""},
    };
    for (bool compress : {false, true}) {
        guitar->mBank.b[bank::kNumPrograms] = 120;
        const std::vector<uint8_t> all = Saved(compress);
        for (const Case& c : cases) {
            const std::string name = std::string(compress ? "compressed, " : "uncompressed, ") + c.name;
            std::vector<uint8_t> bytes(all.begin(), all.begin() + static_cast<long>(test::ProgramOffset(all, c.holds)));
            test::SetChunkU32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
            if (compress) {
                bytes =
                    WithPackedBody(bytes, [&](std::vector<uint8_t>& body) { body[8 + bank::kNumPrograms] = c.stored; });
            } else {
                bytes[16 + bank::kNumPrograms] = static_cast<uint8_t>(c.stored);
            }
            const Outcome o = LoadOverBoth(bytes);
            EXPECT_EQ(o.text, c.text) << name;
            ExpectWholeOrNothing(o, name);
        }
    }
}

// What follows a bank's own length is not part of it, whatever it holds:
// the bank loads as it loads without it.
TEST_F(DamagedChunks, WhatFollowsTheBankIsNotPartOfIt) {
    guitar->mBank.b[bank::kNumPrograms] = 12;  // 20 programs
    for (bool compress : {false, true}) {
        const std::vector<uint8_t> twenty = Saved(compress);
        const Outcome clean = LoadOverBoth(twenty);
        ASSERT_EQ(clean.text, "");
        auto other = BuiltIn(kModeDrum);
        auto buf = NewChunkBuf();
        ASSERT_TRUE(other->Bank_GetChunk(buf.get(), compress));
        const std::vector<uint8_t> drum = Bytes(*buf);
        struct Case {
            const char* name;
            std::vector<uint8_t> tail;
        } const cases[] = {
            {"another bank's programs",
             std::vector<uint8_t>(drum.begin() + static_cast<long>(test::ProgramOffset(drum, 0)),
                                  drum.begin() + static_cast<long>(test::ProgramOffset(drum, 30)))},
            {"a program of another bank and zeros",
             [&] {
                 std::vector<uint8_t> t(drum.begin() + static_cast<long>(test::ProgramOffset(drum, 3)),
                                        drum.begin() + static_cast<long>(test::ProgramOffset(drum, 4)));
                 t.resize(t.size() + 500, 0);
                 return t;
             }()},
            {"garbage", std::vector<uint8_t>(3000, 0xA7)},
        };
        for (const Case& c : cases) {
            std::vector<uint8_t> bytes = twenty;
            bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
            const Outcome o = LoadOverBoth(bytes);
            const std::string name = std::string(compress ? "compressed, " : "uncompressed, ") + c.name;
            EXPECT_EQ(o.text, "") << name;
            EXPECT_TRUE(o.sameBank) << name;
            EXPECT_TRUE(o.bank == clean.bank) << name;
        }
    }
}

// A lone program chunk (a program state, a program file) whose compressed
// stream lost its end is refused: the zeros after the stream are not steps.
TEST_F(DamagedChunks, AProgramWhoseStreamLostItsEndIsRefused) {
    auto buf = NewChunkBuf();
    ASSERT_TRUE(guitar->Program_GetChunk(buf.get(), 3, true));
    std::vector<uint8_t> whole = Bytes(*buf);
    for (int lost : {1, 2}) {
        std::vector<uint8_t> cut(whole.begin(), whole.end() - lost);
        test::SetChunkU32(cut, 4, static_cast<uint32_t>(cut.size() - 8));
        for (int mode : {kModeArp, kModeDrum}) {
            auto e = BuiltIn(mode);
            const std::vector<uint8_t> before = test::BankSnapshot(*e);
            auto chunk = ChunkFrom(cut);
            char err[kErrorTextSize] = {};
            EXPECT_EQ(e->Program_SetChunk(chunk.get(), 5, 0, true, err, sizeof err), LoadStatus::kFailed) << lost;
            EXPECT_STREQ(err, "error:\nProgram_SetChunk: stp5, aProgram = 5") << lost;
            EXPECT_EQ(test::BankSnapshot(*e), before) << lost;
        }
    }
}

// Seeded damage to the length fields of a saved bank, and to bytes
// anywhere: each is refused over both earlier states with each unchanged,
// or gives the same bank over both.
TEST_F(DamagedChunks, SeededDamageIsWholeOrNothing) {
    const std::vector<uint8_t> saved[2] = {Saved(false), Saved(true)};
    std::vector<size_t> fields[2] = {test::LengthFields(saved[0]), test::LengthFields(saved[1])};
    ASSERT_EQ(fields[0].size(), 1u + 1u + 16u * 12u + 128u * 9u);  // bbnk, bnkp, chains, programs
    ASSERT_EQ(fields[1].size(), 2u + 128u);                        // bbnk, bnkc, programs
    ArpSeed(4311);
    int refused = 0;
    for (int run = 0; run < 200; ++run) {
        const int form = run % 2;
        std::vector<uint8_t> b = saved[form];
        const size_t at = fields[form][static_cast<size_t>(test::RandIn(0, static_cast<int>(fields[form].size()) - 1))];
        const int64_t deltas[] = {-64, -9, -1, 1, 2, 9, 64, 595};
        test::SetChunkU32(b, at, static_cast<uint32_t>(test::ChunkU32(b, at) + deltas[test::RandIn(0, 7)]));
        for (int k = test::RandIn(0, 2); k > 0; --k)
            b[static_cast<size_t>(test::RandIn(0, static_cast<int>(b.size()) - 1))] =
                static_cast<uint8_t>(test::RandIn(0, 255));
        const Outcome o = LoadOverBoth(b);
        ExpectWholeOrNothing(o, "run " + std::to_string(run) + ", field at " + std::to_string(at));
        refused += o.text.empty() ? 0 : 1;
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace cindral
