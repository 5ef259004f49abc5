// Saving and loading the whole bank as a compressed state chunk (what a host
// does with every project save and load), against the real-time length of
// one 64-frame block at 48 kHz (1.333 ms): "blocks" is how many blocks'
// worth of time one pass takes. A save should fit in one block (the LZSS
// encoder's match search is most of it).
#include "bench/Budgets.h"
#include "engine/ArpEngine.h"
#include "engine/Chunks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace cindral;

using bench::kBlockSeconds;
using Clock = std::chrono::steady_clock;

EngineHost gHost;

// An engine holding the built-in arpeggiator bank: real content compresses
// like real banks do.
std::unique_ptr<ArpEngine> LoadedEngine() {
    auto e = std::make_unique<ArpEngine>();
    e->SetHost(&gHost);
    e->InitEngine();
    e->InitBank(InitScope::kWholeBank, 0);
    e->LoadDefaultBank(1, false);
    return e;
}

void ReportBlocks(benchmark::State& state, Clock::time_point start) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (state.iterations() > 0)
        state.counters["blocks"] = seconds / static_cast<double>(state.iterations()) / kBlockSeconds;
}

void BM_BankSaveCompressed(benchmark::State& state) {
    auto e = LoadedEngine();
    auto buf = std::make_unique<ChunkBuf_t>();
    const auto start = Clock::now();
    for (auto _ : state) {
        buf->Reset();
        e->Bank_GetChunk(buf.get(), true);
        benchmark::DoNotOptimize(buf->data);
    }
    ReportBlocks(state, start);
    state.counters["bytes"] = buf->length;
}
BENCHMARK(BM_BankSaveCompressed)->Unit(benchmark::kMillisecond);

void BM_BankLoadCompressed(benchmark::State& state) {
    auto e = LoadedEngine();
    auto saved = std::make_unique<ChunkBuf_t>();
    saved->Reset();
    e->Bank_GetChunk(saved.get(), true);
    auto buf = std::make_unique<ChunkBuf_t>();
    char err[kErrorTextSize];
    const auto start = Clock::now();
    for (auto _ : state) {
        *buf = *saved;
        e->Bank_SetChunk(buf.get(), 0, 1, err, sizeof err);
        benchmark::DoNotOptimize(e->mSteps);
    }
    ReportBlocks(state, start);
}
BENCHMARK(BM_BankLoadCompressed)->Unit(benchmark::kMillisecond);

}  // namespace
