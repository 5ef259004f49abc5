/*
 * Exercises the engine's preset file paths inside a temporary directory: bank files written by
 * SaveBankFile and read by LoadBankFile, single-program files written by WriteProgramFXP and read
 * by ReadProgramFXP, the low-level open and read helpers, and the run-length coder. Each fixture
 * test gets its own directory, a source engine filled with a seeded random bank at program 5, and
 * a separate destination engine. The tests check header bytes at fixed offsets, byte-identical
 * round trips, the error text each failure writes into the shared buffer, and that a failed load
 * leaves the destination bank as it was.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Chunks.h"
#include "support/ChunkFixtures.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Reads in binary mode so that no line-end translation changes the header bytes compared
    // below.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Reads a big-endian 32-bit value starting at byte offset at, the order the preset headers use for
// sizes and counts; bytes 00 00 00 80 give 128. The caller must ensure at + 3 is inside b.
uint32_t BE(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

class PresetFilesTest : public ::testing::Test {
protected:
    test::FakeHost host;
    // src writes the files and dst reads them, so a round trip has to carry everything through the
    // file rather than through shared engine state.
    std::unique_ptr<ArpEngine> src = test::MakeEngine(&host);
    std::unique_ptr<ArpEngine> dst = test::MakeEngine(&host);
    fs::path dir;
    // Receives the error text of each call; an empty string is the success result the tests
    // expect.
    char text[kErrorTextSize] = {};

    void SetUp() override {
        // The directory is named after the running test so that tests never share files; TearDown
        // removes it with everything in it.
        dir = fs::temp_directory_path() /
              ("cindral-presets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
        // A fixed seed gives the same bank on every run; program 5 becomes the current program,
        // which the bank header stores and WriteProgramFXP writes.
        test::FillRandomBank(*src, 2024);
        src->mProgram = 5;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) { return (dir / name).string(); }
};

TEST_F(PresetFilesTest, BankFileHeaderSizesAndRoundTrip) {
    const std::string path = Path("bank.fxb");
    src->SaveBankFile(path.c_str(), text, sizeof text);
    ASSERT_STREQ(text, "");
    const std::vector<uint8_t> f = ReadAll(path);
    auto chunk = test::NewChunkBuf();
    ASSERT_TRUE(src->Bank_GetChunk(chunk.get(), true));
    // The bank file is a 160-byte header followed by exactly the chunk Bank_GetChunk returns, so
    // its size is the chunk length plus 160.
    ASSERT_EQ(f.size(), static_cast<size_t>(chunk->length) + 160);
    EXPECT_EQ(0, std::memcmp(f.data() + 160, chunk->data, static_cast<size_t>(chunk->length)));
    const uint8_t head[] = {'C', 'c', 'n', 'K'};
    EXPECT_EQ(0, std::memcmp(f.data(), head, 4));
    // Offset 4 holds the byte count after the first 8 bytes, which are the magic and this size
    // field themselves.
    EXPECT_EQ(BE(f, 4), f.size() - 8);
    EXPECT_EQ(0, std::memcmp(f.data() + 8, "FBCh", 4));
    EXPECT_EQ(BE(f, 12), 2u);
    EXPECT_EQ(0, std::memcmp(f.data() + 16, "Cndl", 4));
    const uint8_t fxVersion[] = {0x00, 0x00, 0x0A, 0xF8};
    EXPECT_EQ(0, std::memcmp(f.data() + 20, fxVersion, 4));
    EXPECT_EQ(BE(f, 24), 128u);
    // Offset 24 holds the program count 128 and offset 28 the current program, 5 as set in SetUp.
    EXPECT_EQ(BE(f, 28), 5u);
    // Bytes 32 through 155 are a reserved area that must be all zero.
    for (int i = 32; i < 156; ++i) EXPECT_EQ(f[static_cast<size_t>(i)], 0) << i;
    // Offset 156 holds the size of everything after the 160-byte header, i.e. the chunk.
    EXPECT_EQ(BE(f, 156), f.size() - 160);

    ASSERT_EQ(dst->LoadBankFile(path.c_str(), text, sizeof text), LoadStatus::kOk) << text;
    ASSERT_STREQ(text, "");
    const std::string again = Path("again.fxb");
    // The current program is written at offset 28, so dst has to match src's program 5 or the
    // second file would differ there.
    dst->mProgram = 5;
    dst->SaveBankFile(again.c_str(), text, sizeof text);
    // Whole-file equality shows that loading and saving again loses and changes nothing.
    EXPECT_EQ(ReadAll(again), f);
}

TEST_F(PresetFilesTest, ProgramFileHeaderAndRoundTrip) {
    // The 39-character name is bounded by kNameSize here but is longer than the file's name field.
    std::snprintf(src->mNames[5].text, kNameSize, "%s", "A name that is longer than twenty-seven");
    const std::string path = Path("prog.fxp");
    src->WriteProgramFXP(path.c_str(), text, sizeof text);
    ASSERT_STREQ(text, "");
    const std::vector<uint8_t> f = ReadAll(path);
    EXPECT_EQ(BE(f, 4), f.size() - 8);
    EXPECT_EQ(0, std::memcmp(f.data() + 8, "FPCh", 4));
    EXPECT_EQ(BE(f, 12), 1u);
    EXPECT_EQ(BE(f, 20), 2808u);
    EXPECT_EQ(BE(f, 24), 583u);
    // The name field at offset 28 holds at most 27 characters plus a terminator, so only the first
    // 27 characters, ending in a space, are stored.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 28)), "A name that is longer than ");
    EXPECT_EQ(f[28 + 27], 0);
    // Offset 56 holds the size after the 60-byte header, and the program chunk starts at offset
    // 60.
    EXPECT_EQ(BE(f, 56), f.size() - 60);
    EXPECT_EQ(0, std::memcmp(f.data() + 60, "prgc", 4));

    // Loading into slot 2 while the file came from slot 5 shows that ReadProgramFXP fills the
    // current program.
    dst->mProgram = 2;
    ASSERT_EQ(dst->ReadProgramFXP(path.c_str(), text, sizeof text), LoadStatus::kOk) << text;
    ASSERT_STREQ(text, "");
    EXPECT_EQ(0, std::memcmp(&dst->mSteps[2], &src->mSteps[5], sizeof(StepBlock_t)));
    EXPECT_STREQ(dst->mNames[2].text, src->mNames[5].text);
    const std::string again = Path("again.fxp");
    // dst is now at program 2, which holds src's program 5; an identical file shows that the file
    // carries no slot number and that the truncated name round-trips.
    dst->WriteProgramFXP(again.c_str(), text, sizeof text);
    std::vector<uint8_t> g = ReadAll(again);
    EXPECT_EQ(g, f);
}

TEST_F(PresetFilesTest, HeaderFaultsGiveTheirTextAndChangeNothing) {
    const std::string bank = Path("bank.fxb"), prog = Path("prog.fxp");
    src->SaveBankFile(bank.c_str(), text, sizeof text);
    src->WriteProgramFXP(prog.c_str(), text, sizeof text);
    const std::vector<uint8_t> fxb = ReadAll(bank), fxp = ReadAll(prog);
    // Takes b by value, so every case starts from the unmodified saved file and changes only the 4
    // bytes at offset at.
    auto patched = [](std::vector<uint8_t> b, size_t at, const char* bytes) {
        std::memcpy(b.data() + at, bytes, 4);
        return b;
    };
    // Bank magic and ID faults share one text, while each program header fault has its own; an
    // empty file and one byte over kChunkCapacity also fail.
    struct Case {
        const char* name;
        bool isBank;
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        {"bank chunkMagic", true, patched(fxb, 0, "CcnX"), "error: invalid FXB header"},
        {"bank fxID", true, patched(fxb, 16, "Xndl"), "error: invalid FXB header"},
        {"bank fxMagic", true, patched(fxb, 8, "FxCh"), "error: invalid FXB header (FBCh)"},
        {"program chunkMagic", false, patched(fxp, 0, "CcnX"), "error: chunkMagic != CcnK"},
        {"program version 2", false, patched(fxp, 12, "\0\0\0\2"), "error: fxpVersion != kFXPVersionNum"},
        {"program fxID", false, patched(fxp, 16, "Xndl"), "error: pluginID != PLUG_UNIQUE_ID"},
        {"program fxMagic", false, patched(fxp, 8, "FxCh"), "error: invalid FXP header (FPCh)"},
        {"empty bank file", true, {}, "error: invalid FXB header"},
        {"bank file too large", true, std::vector<uint8_t>(kChunkCapacity + 1, 0), "error: file too large"},
    };
    for (const Case& c : cases) {
        const std::string path = Path("case");
        WriteAll(path, c.bytes);
        // A full random bank before each case makes any partial write by a failing load show up in
        // the snapshot.
        test::FillRandomBank(*dst, 17);
        const std::vector<uint8_t> before = test::BankSnapshot(*dst);
        // Clearing the text keeps a message from an earlier case from satisfying this one.
        text[0] = '\0';
        if (c.isBank)
            EXPECT_EQ(dst->LoadBankFile(path.c_str(), text, sizeof text), LoadStatus::kFailed) << c.name;
        else
            EXPECT_EQ(dst->ReadProgramFXP(path.c_str(), text, sizeof text), LoadStatus::kFailed) << c.name;
        EXPECT_STREQ(text, c.text) << c.name;
        // A failed load must leave the whole bank unchanged.
        EXPECT_EQ(test::BankSnapshot(*dst), before) << c.name;
    }
}

TEST_F(PresetFilesTest, AlternativeIdLoadsLikeOurs) {
    const std::string bank = Path("bank.fxb");
    src->SaveBankFile(bank.c_str(), text, sizeof text);
    std::vector<uint8_t> f = ReadAll(bank);
    // Offset 16 is the ID field that the header fault cases reject when altered; this other ID has
    // to load like the bank's own.
    std::memcpy(f.data() + 16, "Kw3z", 4);
    WriteAll(bank, f);
    // The status is not checked here; empty error text and identical steps are the evidence that
    // it loaded.
    dst->LoadBankFile(bank.c_str(), text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(0, std::memcmp(dst->mSteps, src->mSteps, sizeof src->mSteps));
}

TEST_F(PresetFilesTest, FileFaults) {
    EXPECT_EQ(dst->LoadBankFile(Path("missing.fxb").c_str(), text, sizeof text), LoadStatus::kFailed);
    EXPECT_STREQ(text, "error: fopen()");
    // A directory opened as a file fails with the same fopen text as a missing file.
    EXPECT_EQ(dst->LoadBankFile(dir.string().c_str(), text, sizeof text), LoadStatus::kFailed);
    EXPECT_STREQ(text, "error: fopen()");
    // Saving into a directory that does not exist reports through the same text.
    src->SaveBankFile((dir / "no-such-dir" / "x.fxb").string().c_str(), text, sizeof text);
    EXPECT_STREQ(text, "error: fopen()");
    // A file that is shorter than asked for reports the shortfall in two digits.
    const std::string path = Path("short");
    WriteAll(path, std::vector<uint8_t>(10, 1));
    long size = 0;
    std::FILE* f = OpenFileForRead(path.c_str(), &size, text, sizeof text);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(size, 10);
    uint8_t buf[32];
    // Asking for 17 bytes from a 10-byte file leaves 7 unread, which the message gives as 07.
    EXPECT_FALSE(ReadFileBytes(f, 17, buf, text, sizeof text));
    EXPECT_STREQ(text, "error: fread(), missing bytes 07");
    std::fclose(f);
}

TEST(RunLengthCoding, WorkedExamplesAndBounds) {
    // The cases show that 0xF0 escapes a run coded as F0, value, count, with at most 255 per run:
    // 300 zeros become 255 plus 45 (0x2D). A single F0 must itself be coded as a run of one, while
    // other single bytes and a leftover single 7 stay plain.
    struct Case {
        const char* name;
        std::vector<uint8_t> in, out;
    } cases[] = {
        {"300 zeros", std::vector<uint8_t>(300, 0), {0xF0, 0x00, 0xFF, 0xF0, 0x00, 0x2D}},
        {"single F0", {0xF0}, {0xF0, 0xF0, 0x01}},
        {"singles", {1, 2, 3}, {1, 2, 3}},
        {"256 x 7", std::vector<uint8_t>(256, 7), {0xF0, 7, 0xFF, 7}},
        {"256 x F0", std::vector<uint8_t>(256, 0xF0), {0xF0, 0xF0, 0xFF, 0xF0, 0xF0, 0x01}},
    };
    for (const Case& c : cases) {
        // Three bytes per input byte plus three covers the worst case, where every byte is an F0
        // coded as a run of one.
        std::vector<uint8_t> coded(c.in.size() * 3 + 3);
        const int n =
            RleEncode(c.in.data(), static_cast<int>(c.in.size()), coded.data(), static_cast<int>(coded.size()));
        coded.resize(static_cast<size_t>(n));
        EXPECT_EQ(coded, c.out) << c.name;
        // Spare room beyond the input size lets an overlong decode show up in the size instead of
        // being cut off.
        std::vector<uint8_t> back(c.in.size() + 8);
        const int m = RleDecode(coded.data(), n, back.data(), static_cast<int>(back.size()));
        back.resize(static_cast<size_t>(m));
        EXPECT_EQ(back, c.in) << c.name;
    }
    // A run with count 0 produces nothing, so only the following 9 is written and the result is 1.
    const uint8_t zeroCount[] = {0xF0, 5, 0, 9};
    uint8_t out[8];
    EXPECT_EQ(RleDecode(zeroCount, 4, out, 8), 1);
    EXPECT_EQ(out[0], 9);
    // A run cut off after its value byte decodes only the leading 4.
    const uint8_t truncated[] = {4, 0xF0, 5};
    EXPECT_EQ(RleDecode(truncated, 3, out, 8), 1);
    // A run of 200 does not fit the 8-byte output, so decoding returns -1.
    const uint8_t big[] = {0xF0, 1, 200};
    EXPECT_EQ(RleDecode(big, 3, out, 8), -1);
}

TEST_F(PresetFilesTest, DeveloperBankNameIsRunLengthCoded) {
    // On this system the developer's name is a plain relative file name.
    const fs::path old = fs::current_path();
    // Switching into the test directory makes the relative developer path land there; the old
    // directory is restored at the end.
    fs::current_path(dir);
    src->SaveBankFile(kDeveloperBankPath, text, sizeof text);
    ASSERT_STREQ(text, "");
    // Saving under kDeveloperBankPath writes the run-length-coded form, which must decode to
    // exactly the plain save of the same engine.
    const std::vector<uint8_t> coded = ReadAll(kDeveloperBankPath);
    src->SaveBankFile("plain.fxb", text, sizeof text);
    const std::vector<uint8_t> plain = ReadAll("plain.fxb");
    std::vector<uint8_t> expanded(plain.size() + 16);
    const int n =
        RleDecode(coded.data(), static_cast<int>(coded.size()), expanded.data(), static_cast<int>(expanded.size()));
    expanded.resize(static_cast<size_t>(n));
    EXPECT_EQ(expanded, plain);
    // Loading by that name has to undo the coding and give back the same steps.
    dst->LoadBankFile(kDeveloperBankPath, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(0, std::memcmp(dst->mSteps, src->mSteps, sizeof src->mSteps));
    fs::current_path(old);
}

}  // namespace
}  // namespace cindral
