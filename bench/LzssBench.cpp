// Encoding and decoding a whole state buffer, against the real-time length
// of one 64-frame block at 48 kHz (1.333 ms): "blocks" is how many blocks'
// worth of time one pass takes.
#include "engine/Lzss.h"
#include "engine/Random.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace cindral;

constexpr int kBufferSize = 92160;
constexpr double kBlockSeconds = 64.0 / 48000.0;

// Program-sized records of small parameter values, a name and repeating
// step rows, each a little different from the last.
std::vector<uint8_t> BankLikeBuffer() {
    ArpSeed(1);
    std::vector<uint8_t> out;
    std::vector<uint8_t> rec(595, 0);
    for (size_t i = 0; i < 91; ++i) rec[i] = static_cast<uint8_t>(ArpRand() % 24);
    while (out.size() < kBufferSize) {
        for (int k = 0; k < 6; ++k) rec[static_cast<size_t>(ArpRand() % 91)] = static_cast<uint8_t>(ArpRand() % 24);
        std::snprintf(reinterpret_cast<char*>(&rec[91]), 48, "Program %d", static_cast<int>(out.size() / 595) + 1);
        for (size_t row = 0; row < 6; ++row) {
            const int period = 1 << (ArpRand() % 5);
            for (size_t s = 0; s < 64; ++s)
                rec[139 + row * 72 + s] =
                    static_cast<uint8_t>(s % static_cast<size_t>(period) == 0 ? 64 + ArpRand() % 64 : (s % 3) * 5);
        }
        out.insert(out.end(), rec.begin(), rec.end());
    }
    out.resize(kBufferSize);
    return out;
}

using Clock = std::chrono::steady_clock;

void ReportBlocks(benchmark::State& state, Clock::time_point start) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (state.iterations() > 0)
        state.counters["blocks"] = seconds / static_cast<double>(state.iterations()) / kBlockSeconds;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBufferSize);
}

void BM_LzssEncodeBank(benchmark::State& state) {
    const std::vector<uint8_t> in = BankLikeBuffer();
    std::vector<uint8_t> out(static_cast<size_t>(LzssEncodeRoom(kBufferSize)));
    int n = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        LzssEncode(in.data(), kBufferSize, out.data(), static_cast<int>(out.size()), &n);
        benchmark::DoNotOptimize(out.data());
    }
    ReportBlocks(state, start);
    state.counters["ratio"] = static_cast<double>(n) / kBufferSize;
}
BENCHMARK(BM_LzssEncodeBank)->Unit(benchmark::kMicrosecond);

void BM_LzssDecodeBank(benchmark::State& state) {
    const std::vector<uint8_t> in = BankLikeBuffer();
    std::vector<uint8_t> enc(static_cast<size_t>(LzssEncodeRoom(kBufferSize)));
    int n = 0;
    LzssEncode(in.data(), kBufferSize, enc.data(), static_cast<int>(enc.size()), &n);
    std::vector<uint8_t> out(kBufferSize);
    int got = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        LzssDecode(enc.data(), n, out.data(), kBufferSize, &got);
        benchmark::DoNotOptimize(out.data());
    }
    ReportBlocks(state, start);
    if (got != kBufferSize || out != in) state.SkipWithError("decode did not reproduce the buffer");
}
BENCHMARK(BM_LzssDecodeBank)->Unit(benchmark::kMicrosecond);

}  // namespace
