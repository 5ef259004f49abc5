// The audio path allocates nothing: this test binary replaces the global
// operator new and counts the allocations made while a flag is set, around
// the engine's MIDI input and block pass only. The input is queued with
// sample offsets, so the block pass splits at it, and at grid points,
// tolerance deadlines, roll repeats, the clock's stop and after jumps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <random>

#include "engine/ArpEngine.h"
#include "engine/Random.h"

// Our delete frees what our new got from malloc; GCC cannot see that pair
// once it inlines the replacements.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local bool tCounting = false;
thread_local long tAllocations = 0;

void* Allocate(std::size_t n) {
    if (tCounting) ++tAllocations;
    return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace cindral {
namespace {

// A host that keeps the block's MIDI in a fixed array, as an audio thread must.
class FixedHost : public EngineHost {
public:
    IMidiMsg msgs[4096];
    int count = 0;
    long total = 0;
    bool playing = false;
    double pos = 0;
    double tempo = 120.0;

    long programChanges = 0;

    void SendMidiMsg(const IMidiMsg& m) override {
        if (count < 4096) msgs[count++] = m;
        ++total;
        if ((m.status & 0xF0) == 0xC0) ++programChanges;
    }
    double GetSongPosPPQ() override { return pos; }
    double GetTempo() override { return tempo; }
    bool IsTransportPlaying() override { return playing; }
};

// A message of the coming block at `offset`, as a binding hands it over.
void Queue(ArpEngine& e, int status, int d1, int d2, int offset) {
    IMidiMsg m;
    m.offset = offset;
    m.status = static_cast<uint8_t>(status);
    m.data1 = static_cast<uint8_t>(d1);
    m.data2 = static_cast<uint8_t>(d2);
    e.ProcessMidiInput(m);
}

class AllocationCount {
public:
    AllocationCount() {
        tAllocations = 0;
        tCounting = true;
    }
    ~AllocationCount() { tCounting = false; }
    long Count() const { return tAllocations; }
};

TEST(BlockPassAllocation, TheCounterSeesAnAllocation) {
    long seen;
    {
        AllocationCount c;
        auto p = std::make_unique<int>(5);
        seen = c.Count();
    }
    EXPECT_EQ(seen, 1);
}

TEST(BlockPassAllocation, MidiInputAndBlockPassAllocateNothing) {
    auto host = std::make_unique<FixedHost>();
    auto e = std::make_unique<ArpEngine>();
    e->SetHost(host.get());
    e->InitEngine();
    e->InitBank(InitScope::kWholeBank, kEditRefresh);
    // Every generator feature and the clock's restart, swing and tolerance paths.
    const int params[][2] = {{kParamRandVelocity, 50}, {kParamRandGate, 50},      {kParamRandStart, 50},
                             {kParamSwing, 20},        {kParamLatch, 2},          {kParamQuantTolerance, 3},
                             {kParamRestartOn, 1},     {kParamScaleKey, 2},       {kParamScale, 2},
                             {kParamTranspOct, 1},     {kParamOrderAlgorithm, 6}, {kParamMissingKeySubst, 1},
                             {kRowGateStep, 16},       {kRowStepType + 2, 3},     {kRowStepType + 1, 2},
                             {kRowKeySelect + 2, 31},  {kRowOctave + 1, 10},      {kParamSync, 3}};
    for (const auto& p : params) {
        e->SetParam(p[0], e->mProgram, p[1], false);
        e->OnParamChange(p[0], 7);
    }
    ArpSeed(7);
    std::mt19937 rng(11);
    long allocations = 0;
    bool deadline = false, clockStopped = false;
    for (int block = 0; block < 3000; ++block) {
        const int n = (block % 7 == 0) ? 37 : (block % 13 == 0 ? 4096 : 256);
        const unsigned r = rng();
        // Transport starts and stops, jumps and tempo changes move the
        // pattern between blocks; the internal clock stops on its own sample.
        if (block % 500 == 250) host->playing = !host->playing;
        if (block % 211 == 0) host->pos += 3.3;
        if (block % 167 == 0) host->tempo = 90.0 + r % 120;
        AllocationCount c;
        // Input on its own samples splits the block; one block holds more
        // messages than the queue.
        if (r % 9 == 0) Queue(*e, 0x90, static_cast<int>(48 + r % 24), 100, static_cast<int>(r % n));
        if (r % 11 == 0) Queue(*e, 0x80, static_cast<int>(48 + (r >> 8) % 24), 0, static_cast<int>((r >> 4) % n));
        if (r % 97 == 0) Queue(*e, 0xB0, 64, r % 2 ? 127 : 0, static_cast<int>((r >> 3) % n));
        if (block == 1234)
            for (int k = 0; k < kInputQueueSize + 40; ++k) Queue(*e, 0xB0, 1, k % 128, k % n);
        const bool stopPending = e->mClockState == kClockStopPending;
        e->ProcessBlock(n);
        allocations += c.Count();
        deadline = deadline || e->mToleranceDeadline != -1;
        clockStopped = clockStopped || (stopPending && e->mClockState == kClockOff && !host->playing);
        host->count = 0;
        if (host->playing) host->pos += n / 48000.0 * host->tempo / 60.0;
    }
    // Every key up with the transport stopped: the internal clock runs on
    // for 1.2 seconds and stops on its own sample.
    host->playing = false;
    e->SetParam(kParamLatch, e->mProgram, kLatchOff, false);
    e->OnParamChange(kParamLatch, 7);
    for (int block = 0; block < 300; ++block) {
        AllocationCount c;
        if (block == 0)
            for (int key = 48; key < 72; ++key) Queue(*e, 0x80, key, 0, key);
        const bool stopPending = e->mClockState == kClockStopPending;
        e->ProcessBlock(256);
        allocations += c.Count();
        clockStopped = clockStopped || (stopPending && e->mClockState == kClockOff);
        host->count = 0;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(host->total, 100);  // the engine did play
    EXPECT_TRUE(deadline);        // a late key waited for its tolerance
    EXPECT_TRUE(clockStopped);    // the internal clock stopped on its own sample
}

// Every operation mode, with a chain switching programs of different step
// lengths, program changes from MIDI input and blocks long enough to be split.
class BlockPassAllocationByMode : public ::testing::TestWithParam<int> {};

TEST_P(BlockPassAllocationByMode, ChainsProgramChangesAndLongBlocksAllocateNothing) {
    const int mode = GetParam();
    auto host = std::make_unique<FixedHost>();
    auto e = std::make_unique<ArpEngine>();
    e->SetHost(host.get());
    e->InitEngine();
    e->mBank.b[bank::kMode] = static_cast<int8_t>(mode);
    e->mMode = static_cast<uint8_t>(mode);
    e->InitBank(InitScope::kWholeBank, kEditRefresh);
    auto param = [&](int index, int value, int program) {
        e->SetParam(index, program, value, false);
        e->OnParamChange(index, 7);
    };
    for (int prog = 0; prog < 3; ++prog) param(kParamSync, prog * 3, prog);  // 'Sync' 1/64, 1/24, 1/12
    param(kParamFltProgChange, 1, 0);                                        // program changes select
    param(kParamCurrentChain, 0, 0);                                         // chain 1 plays
    param(kParamChainProg1, 0, 0);
    param(kParamChainProg1 + 1, 1, 0);
    param(kParamChainProg1 + 2, 2, 0);
    param(kParamNextChain, 1, 0);     // 'Next chain' "caller"
    param(kParamSendPatchNum, 5, 0);  // a program change ...
    param(kParamSendVolume, 100, 0);  // ... and a volume message on each switch
    if (mode == kModeDrum) {
        // Rolls whose repeats wait between the steps.
        param(kParamDrumRoll, 3, 0);
        param(kParamDrumRoll + kDrumLaneParams, 2, 0);
    }
    host->playing = true;
    ArpSeed(3);
    std::mt19937 rng(static_cast<unsigned>(mode));
    long allocations = 0;
    int rollsWaiting = 0;
    for (int block = 0; block < 1500; ++block) {
        const int n = (block % 5 == 0) ? 4096 : (block % 3 == 0 ? 1 : 300);
        const unsigned r = rng();
        AllocationCount c;
        const int at = static_cast<int>((r >> 12) % n);
        if (r % 7 == 0) Queue(*e, 0x90, static_cast<int>(40 + r % 40), 90, at);
        if (r % 8 == 0) Queue(*e, 0x80, static_cast<int>(40 + (r >> 8) % 40), 0, at / 2);
        if (r % 61 == 0) Queue(*e, 0xC0, static_cast<int>((r >> 4) % 3), 0, at);
        if (r % 53 == 0) Queue(*e, 0xB0, 64, r % 2 ? 127 : 0, at);
        if (r % 89 == 0) Queue(*e, 0xD0, static_cast<int>(r % 128), 0, at);
        e->ProcessBlock(n);
        allocations += c.Count();
        rollsWaiting = std::max<int>(rollsWaiting, e->mRollCount);
        host->count = 0;
        host->pos += n / 48000.0 * 2.0;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(host->total, 100);
    EXPECT_GT(host->programChanges, 0);  // the chain did switch
    if (mode == kModeDrum) {
        EXPECT_GT(rollsWaiting, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BlockPassAllocationByMode, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "mode_" + std::to_string(info.param); });

}  // namespace
}  // namespace cindral
