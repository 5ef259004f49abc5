// The plug-in object: creation and destruction with the clipboard, its
// buffers and marker, state chunks in and out, and the mode switch that
// runs on a scratch copy.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "PluginFixture.h"
#include "engine/BankLayout.h"
#include "engine/Chunks.h"
#include "engine/EditClipboard.h"
#include "engine/ParamIndex.h"
#include "engine/RecordsMutex.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

using test::BankRecords;
using test::MakePlug;
using test::RecordsOf;
using test::WithEngine;

// The bank a new object must start from: the built-in bank of its mode.
BankRecords BuiltInBank() {
    test::FakeHost host;
    auto e = test::MakeEngine(&host);
    // A fresh engine with its whole bank initialised and default bank 1 loaded gives the records
    // every new plug-in object is compared with.
    e->InitBank(InitScope::kWholeBank, 0);
    e->LoadDefaultBank(1, true);
    return BankRecords::Of(*e);
}

void SetClipboard(const ArpEngine* source) {
    // The clipboard is filled under gRecordsMutex, the same lock ClipboardEmpty reads under: a
    // program clip of program 3 tied to the given engine.
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    gClipboard.Clear();
    gClipboard.kind = kClipProgram;
    gClipboard.program = 3;
    gClipboard.srcEngine = source;
}

bool ClipboardEmpty() {
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    return gClipboard.kind == kClipEmpty;
}

TEST(Cindral, ANewObjectHasItsOwnEngineBuffersAndMarkerAndTheBuiltInBank) {
    auto a = MakePlug();
    auto b = MakePlug();
    ASSERT_TRUE(a && b);
    for (Cindral* p : {a.get(), b.get()}) {
        // Both -1 and 0 give the current engine, while 1, the last table slot, the table size and
        // -2 give null, so a new object holds a single engine.
        EXPECT_EQ(&p->CurrentEngine(), p->EngineAt(-1));
        EXPECT_EQ(&p->CurrentEngine(), p->EngineAt(0));
        for (int i : {1, Cindral::kEngineTableSize - 1, Cindral::kEngineTableSize, -2})
            EXPECT_EQ(p->EngineAt(i), nullptr);
        // Both chunk buffers start empty at full kChunkCapacity.
        for (ChunkBuf_t* buf : {&p->StateBuffer(), &p->ModeBankBuffer()}) {
            EXPECT_EQ(buf->length, 0);
            EXPECT_EQ(buf->capacity, kChunkCapacity);
        }
        // The mode bank record points at the object's own buffer and starts with engineIndex and
        // mode at -1; GetModeBank hands out that same record.
        EXPECT_EQ(p->GetModeBankRecord().buffer, &p->ModeBankBuffer());
        EXPECT_EQ(p->GetModeBankRecord().engineIndex, -1);
        EXPECT_EQ(p->GetModeBankRecord().mode, -1);
        EXPECT_EQ(p->GetModeBank(), &p->GetModeBankRecord());
        EXPECT_EQ(p->CurrentEngine().Host(), static_cast<EngineHost*>(p));
        EXPECT_TRUE(RecordsOf(*p) == BuiltInBank());
        EXPECT_EQ(p->ClassDataSize(), static_cast<int32_t>(sizeof(Cindral)));
    }
    // Two objects share no engine, state buffer or mode bank record.
    EXPECT_NE(&a->CurrentEngine(), &b->CurrentEngine());
    EXPECT_NE(&a->StateBuffer(), &b->StateBuffer());
    EXPECT_NE(&a->GetModeBankRecord(), &b->GetModeBankRecord());
}

TEST(Cindral, TheHostAskedAtCreationDecidesSampleAccurateTiming) {
    const int builtIn = BuiltInBank().bank.b[bank::kSampleAccurate];
    // Only with the built-in value nonzero can a case expecting 0 show that the host name switched
    // it off.
    ASSERT_NE(builtIn, 0) << "the built-in bank must switch it on for this test to mean anything";
    struct Case {
        const char* host;
        int expected;
    } cases[] = {{"", builtIn}, {"FL Studio (fruity wrapper)", 0}, {"REAPER", builtIn}};
    for (const Case& c : cases) {
        auto p = MakePlug(c.host);
        ASSERT_TRUE(p);
        EXPECT_EQ(WithEngine(*p, [](ArpEngine& e) { return int{e.mBank.b[bank::kSampleAccurate]}; }), c.expected)
            << c.host;
    }
}

TEST(Cindral, CreatingAnObjectEmptiesTheClipboardAndDestroyingItsSourceDoesToo) {
    struct Case {
        const char* name;
        bool destroySource;  // else another object goes
        bool emptyAfter;
    } cases[] = {{"the source goes", true, true}, {"another object goes", false, false}};
    // Each case fills the clipboard from source, then destroys either source or the other object;
    // only losing the source empties it.
    for (const Case& c : cases) {
        auto source = MakePlug();
        auto other = MakePlug();
        SetClipboard(&source->CurrentEngine());
        if (c.destroySource)
            source.reset();
        else
            other.reset();
        EXPECT_EQ(ClipboardEmpty(), c.emptyAfter) << c.name;
    }
    auto a = MakePlug();
    SetClipboard(&a->CurrentEngine());
    auto b = MakePlug();
    // Creating any new object empties a full clipboard, even one whose source still lives.
    EXPECT_TRUE(ClipboardEmpty()) << "a creation";
}

// ---- State chunks ------------------------------------------------------------

std::vector<uint8_t> GetState(Cindral& p, bool bank) {
    const uint8_t* data = nullptr;
    size_t length = 0;
    const size_t n = p.GetStateChunk(bank, &data, &length);
    // GetStateChunk returns the same length it writes through its out parameter.
    EXPECT_EQ(n, length);
    return std::vector<uint8_t>(data, data + length);
}

// Parameters, a program name and a chain, all away from the built-in bank.
void EditBank(Cindral& p) {
    // Host-side sets, two renames and direct edits of chain 3 and program 100 move the bank away
    // from the built-in one at both ends of the program range.
    p.SetParamFromHost(kParamGate, 77);
    p.SetParamFromHost(kRowVelocity + 5, 99);
    p.SetParamFromHost(kParamSwing, -20);
    p.RenameProgram(0, "Round trip");
    p.RenameProgram(100, "Tail program");
    WithEngine(p, [](ArpEngine& e) {
        e.mChains[3].slots[0] = 12;
        e.mChains[3].vars[1].cond[0] = kInNumKeys;
        std::strcpy(e.mChains[3].name, "Chain four");
        e.mPrograms[100].b[prog::kSteps] = 7;
        return 0;
    });
}

TEST(Cindral, StateOfOneObjectSetIntoAnotherGivesTheSameRecords) {
    auto a = MakePlug();
    auto b = MakePlug();
    EditBank(*a);
    ASSERT_FALSE(RecordsOf(*a) == RecordsOf(*b));

    const std::vector<uint8_t> bankChunk = GetState(*a, true);
    ASSERT_GT(bankChunk.size(), 0u);
    // SetStateChunk answers false when the chunk is taken and true when it is refused.
    EXPECT_FALSE(b->SetStateChunk(true, bankChunk.data(), bankChunk.size()));
    EXPECT_TRUE(RecordsOf(*a) == RecordsOf(*b));

    // A program chunk carries the current program alone.
    a->ChangeProgram(4);
    a->SetParamFromHost(kParamGate, 33);
    a->SetParamFromHost(kRowOctave + 2, 1);
    a->RenameProgram(4, "Single program");
    auto c = MakePlug();
    c->ChangeProgram(9);
    const BankRecords before = RecordsOf(*c);
    const std::vector<uint8_t> programChunk = GetState(*a, false);
    // The program chunk lands in c's current program, so a's program 4 must match c's program 9 in
    // parameters, steps and name, while program 8 stays as before.
    EXPECT_FALSE(c->SetStateChunk(false, programChunk.data(), programChunk.size()));
    const BankRecords ra = RecordsOf(*a), rc = RecordsOf(*c);
    EXPECT_EQ(std::memcmp(&ra.programs[4], &rc.programs[9], sizeof ra.programs[4]), 0);
    EXPECT_EQ(std::memcmp(&ra.steps[4], &rc.steps[9], sizeof ra.steps[4]), 0);
    EXPECT_EQ(std::memcmp(&ra.names[4], &rc.names[9], sizeof ra.names[4]), 0);
    EXPECT_EQ(std::memcmp(&before.programs[8], &rc.programs[8], sizeof rc.programs[8]), 0) << "another program";
}

TEST(Cindral, AGarbageChunkAnswersTheErrorAndLeavesTheBank) {
    // The fixed seed 12 makes the 100000 bytes the same on every run.
    std::mt19937 rng(12);
    std::vector<uint8_t> garbage(100000);
    for (uint8_t& b : garbage) b = static_cast<uint8_t>(rng());
    for (bool bank : {true, false}) {
        auto p = MakePlug();
        EditBank(*p);
        const BankRecords before = RecordsOf(*p);
        // Random bytes are refused for both bank and program chunks and leave the records as they
        // were.
        EXPECT_TRUE(p->SetStateChunk(bank, garbage.data(), garbage.size())) << bank;
        EXPECT_TRUE(RecordsOf(*p) == before) << bank;
        // The buffer still received the first kChunkCapacity bytes of the input, capped at its
        // capacity, even though they were refused.
        EXPECT_EQ(p->StateBuffer().length, kChunkCapacity);
        EXPECT_EQ(std::memcmp(p->StateBuffer().data, garbage.data(), kChunkCapacity), 0);
    }
    auto p = MakePlug();
    // A null pointer or a zero length is refused too.
    EXPECT_TRUE(p->SetStateChunk(true, nullptr, 500)) << "no data";
    EXPECT_TRUE(p->SetStateChunk(true, garbage.data(), 0)) << "no bytes";
}

// Where the program chunk after the first `count` ones starts.
size_t AfterPrograms(const std::vector<uint8_t>& chunk, int count) {
    // Walks blocks of a 4-byte tag, a 4-byte little-endian length and a body from offset 8; a
    // block at 8 with length 100 moves pos to 116.
    size_t pos = 8;  // past the bank header
    int programs = 0;
    while (pos + 8 <= chunk.size()) {
        const bool program = std::memcmp(&chunk[pos], "prgc", 4) == 0 || std::memcmp(&chunk[pos], "prog", 4) == 0;
        // Stops at the start of the program numbered count, counting from 0, or at the end when
        // the chunk holds fewer programs.
        if (program && programs++ == count) break;
        pos += 8 + ReadU32LE(chunk.data(), static_cast<int64_t>(chunk.size()), static_cast<int64_t>(pos) + 4);
    }
    return pos;
}

TEST(Cindral, AShortChunkIsNeverCompletedByTheBytesOfAnEarlierOne) {
    auto a = MakePlug();
    EditBank(*a);
    const std::vector<uint8_t> whole = GetState(*a, true);
    auto b = MakePlug();
    // The whole chunk is loaded first so b holds program 100's name before the shorter chunk
    // arrives.
    ASSERT_FALSE(b->SetStateChunk(true, whole.data(), whole.size()));
    char name[64];
    b->GetProgramNameAt(100, name, sizeof name);
    ASSERT_STREQ(name, "Tail program");

    // The same bank saved with 20 programs, a shorter chunk: a bank of 20,
    // whose other programs are new. (The first 20 programs of a bank that
    // names 128 are a damaged bank, refused whole.)
    a->SetParamFromHost(kParamNumPrograms, 12);
    const std::vector<uint8_t> twenty = GetState(*a, true);
    ASSERT_LT(twenty.size(), whole.size());
    // After the shorter chunk, program 100 carries the new name Program 101, not the one left from
    // the longer load, and program 0 keeps the chunk's own name.
    EXPECT_FALSE(b->SetStateChunk(true, twenty.data(), twenty.size()));
    b->GetProgramNameAt(100, name, sizeof name);
    EXPECT_STREQ(name, "Program 101");
    b->GetProgramNameAt(0, name, sizeof name);
    EXPECT_STREQ(name, "Round trip");
}

// A chunk shorter than its own header's length lost its end on the way: it
// is refused, and the bank stays as it was, however the cut falls.
TEST(Cindral, AChunkCutShortIsRefusedAndTheBankStays) {
    auto a = MakePlug();
    EditBank(*a);
    const std::vector<uint8_t> bank = GetState(*a, true);
    const std::vector<uint8_t> program = GetState(*a, false);
    struct Case {
        const char* name;
        bool bank;
        size_t length;
    } cases[] = {
        {"bank after 20 programs", true, AfterPrograms(bank, 20)},
        {"bank inside a program", true, AfterPrograms(bank, 61) + 30},
        {"bank without its last byte", true, bank.size() - 1},
        {"program without its last byte", false, program.size() - 1},
        {"program cut in half", false, program.size() / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = MakePlug();
        b->RenameProgram(0, "Kept");
        ASSERT_FALSE(b->SetStateChunk(true, bank.data(), bank.size()));
        // The rename after the load makes b's state differ from the chunk, so a refused chunk that
        // still wrote anything would change these bytes.
        b->RenameProgram(0, "Kept");
        const std::vector<uint8_t> before = GetState(*b, true);
        const std::vector<uint8_t>& chunk = c.bank ? bank : program;
        EXPECT_TRUE(b->SetStateChunk(c.bank, chunk.data(), c.length)) << "refused";
        EXPECT_EQ(GetState(*b, true), before) << "nothing lost";
    }
}

TEST(Cindral, TheStateChunkIsRewrittenWholeByEveryGet) {
    auto p = MakePlug();
    const std::vector<uint8_t> bankChunk = GetState(*p, true);
    const std::vector<uint8_t> programChunk = GetState(*p, false);
    // Getting the bank chunk first leaves a longer chunk in the buffer for the program chunk to
    // overwrite.
    ASSERT_LT(programChunk.size(), bankChunk.size());
    const ChunkBuf_t& buf = p->StateBuffer();
    EXPECT_EQ(buf.length, static_cast<int32_t>(programChunk.size()));
    // The buffer length is the program chunk's size and every byte past it up to capacity is 0, so
    // no byte of the earlier bank chunk remains.
    for (int i = buf.length; i < kChunkCapacity; ++i) ASSERT_EQ(buf.data[i], 0) << i;
}

// ---- The operation mode through a hook ------------------------------------------

// The same switch run in place on an engine whose host keeps a mode bank, as
// the plug-in object keeps one.
class ModeBankHost : public test::FakeHost {
public:
    ModeBankHost() {
        // Allocates and resets its own buffer and points the mode bank record at it, as the
        // plug-in object's record points at its ModeBankBuffer.
        mBuffer = std::make_unique<ChunkBuf_t>();
        mBuffer->Reset();
        mModeBank.buffer = mBuffer.get();
    }
    ModeBank* GetModeBank() override { return &mModeBank; }
    ModeBank mModeBank;

private:
    std::unique_ptr<ChunkBuf_t> mBuffer;
};

TEST(Cindral, AModeSwitchThroughAHookEndsAsTheSameSwitchInPlace) {
    auto p = MakePlug();
    ModeBankHost host;
    auto oracle = test::MakeEngine(&host);
    oracle->InitBank(InitScope::kWholeBank, kEditRefresh);
    oracle->LoadDefaultBank(1, true);
    ASSERT_TRUE(RecordsOf(*p) == BankRecords::Of(*oracle));

    // Program 5 is renamed and program 9 selected on both sides, so the switches carry a
    // non-default name and current program.
    p->RenameProgram(5, "Kept through");
    oracle->SetProgramName(5, "Kept through");
    p->ChangeProgram(9);
    oracle->SelectProgram(9, kEditRefresh);

    struct Step {
        int mode;
    } steps[] = {{3}, {1}, {2}, {4}, {2}, {1}};
    for (const Step& s : steps) {
        // The plug-in switches through the host path, while the oracle sets the parameter and then
        // runs OnParamChange in place.
        p->SetParamFromHost(kParamOperationMode, s.mode);
        oracle->SetParam(kParamOperationMode, oracle->mProgram, s.mode, true);
        oracle->OnParamChange(kParamOperationMode, kChangeRefresh);
        EXPECT_EQ(WithEngine(*p, [](ArpEngine& e) { return e.Mode(); }), s.mode);
        EXPECT_TRUE(RecordsOf(*p) == BankRecords::Of(*oracle)) << "after the switch to " << s.mode;
        EXPECT_EQ(WithEngine(*p, [](ArpEngine& e) { return int{e.mProgram}; }), int{oracle->mProgram});
        // After each switch the mode, the records, the current program, the mode bank record's
        // fields and all kChunkCapacity bytes of its buffer must match the oracle.
        EXPECT_EQ(p->GetModeBankRecord().engineIndex, host.mModeBank.engineIndex);
        EXPECT_EQ(p->GetModeBankRecord().mode, host.mModeBank.mode);
        EXPECT_EQ(std::memcmp(p->ModeBankBuffer().data, host.mModeBank.buffer->data, kChunkCapacity), 0);
    }
}

TEST(Cindral, AModeSwitchEmptiesAClipboardOfItsOwnBankOnly) {
    // The switch initialises the bank on a scratch copy; the copy stands for
    // the live engine in the clipboard.
    // Both switches leave the arpeggiator pair and find no saved bank of
    // their new mode, so both initialise.
    auto a = MakePlug();
    auto b = MakePlug();
    // The clipboard names a's live engine, which the switch's scratch copy stands for, so
    // switching a to kModeDrum empties it.
    SetClipboard(&a->CurrentEngine());
    a->SetParamFromHost(kParamOperationMode, kModeDrum);
    EXPECT_TRUE(ClipboardEmpty());
    SetClipboard(&b->CurrentEngine());
    // The clipboard now names b's engine, so a's next switch must leave it.
    a->SetParamFromHost(kParamOperationMode, kModeGuitar);
    EXPECT_FALSE(ClipboardEmpty()) << "another object's copy stays";
}

}  // namespace
}  // namespace cindral
