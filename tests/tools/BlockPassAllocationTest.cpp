// The audio path allocates nothing: this test binary replaces the global
// operator new and counts the allocations made while a flag is set, around
// the engine's MIDI input and block pass only.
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

    long programChanges = 0;

    void SendMidiMsg(const IMidiMsg& m) override {
        if (count < 4096) msgs[count++] = m;
        ++total;
        if ((m.status & 0xF0) == 0xC0) ++programChanges;
    }
    double GetSongPosPPQ() override { return pos; }
    bool IsTransportPlaying() override { return playing; }
};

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
    for (int block = 0; block < 3000; ++block) {
        const int n = (block % 7 == 0) ? 37 : 256;
        const unsigned r = rng();
        if (block % 500 == 250) host->playing = !host->playing;
        AllocationCount c;
        if (r % 9 == 0) e->ApplyMidiInput(0x90, 0, static_cast<uint8_t>(48 + r % 24), 100);
        if (r % 11 == 0) e->ApplyMidiInput(0x80, 0, static_cast<uint8_t>(48 + (r >> 8) % 24), 0);
        if (r % 97 == 0) e->ApplyMidiInput(0xB0, 0, 64, static_cast<uint8_t>(r % 2 ? 127 : 0));
        e->ProcessBlock(n);
        allocations += c.Count();
        host->count = 0;
        if (host->playing) host->pos += n / 48000.0 * 2.0;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(host->total, 100);  // the engine did play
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
    host->playing = true;
    ArpSeed(3);
    std::mt19937 rng(static_cast<unsigned>(mode));
    long allocations = 0;
    for (int block = 0; block < 1500; ++block) {
        const int n = (block % 5 == 0) ? 4096 : (block % 3 == 0 ? 1 : 300);
        const unsigned r = rng();
        AllocationCount c;
        if (r % 7 == 0) e->ApplyMidiInput(0x90, 0, static_cast<uint8_t>(40 + r % 40), 90);
        if (r % 8 == 0) e->ApplyMidiInput(0x80, 0, static_cast<uint8_t>(40 + (r >> 8) % 40), 0);
        if (r % 61 == 0) e->ApplyMidiInput(0xC0, 0, static_cast<uint8_t>((r >> 4) % 3), 0);
        if (r % 53 == 0) e->ApplyMidiInput(0xB0, 0, 64, static_cast<uint8_t>(r % 2 ? 127 : 0));
        if (r % 89 == 0) e->ApplyMidiInput(0xD0, 0, static_cast<uint8_t>(r % 128), 0);
        e->ProcessBlock(n);
        allocations += c.Count();
        host->count = 0;
        host->pos += n / 48000.0 * 2.0;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(host->total, 100);
    EXPECT_GT(host->programChanges, 0);  // the chain did switch
}

INSTANTIATE_TEST_SUITE_P(Modes, BlockPassAllocationByMode, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "mode_" + std::to_string(info.param); });

}  // namespace
}  // namespace cindral
