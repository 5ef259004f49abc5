// Encoding and decoding a whole state buffer, against the real-time length
// of one 64-frame block at 48 kHz (1.333 ms): "blocks" is how many blocks'
// worth of time one pass takes.
#include "bench/Budgets.h"
#include "engine/Lzss.h"
#include "engine/Random.h"
#include "tests/support/BankLikeData.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace cindral;

// Length of the bank-like input both benchmarks encode or decode; the bytes-processed figure uses
// it too.
constexpr int kBufferSize = 92160;
using bench::kBlockSeconds;

std::vector<uint8_t> BankLikeBuffer() {
    // Reseeding with 1 before each build starts the generator from the same point at every call.
    ArpSeed(1);
    return test::MakeBankLike(kBufferSize);
}

using Clock = std::chrono::steady_clock;

// "blocks" is the mean time of one pass over 1.333 ms; a 0.4 ms pass gives 0.3. Bytes processed
// counts the input length once per iteration, for encoding and decoding alike.
void ReportBufferBlocks(benchmark::State& state, Clock::time_point start) {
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
    ReportBufferBlocks(state, start);
    // Encoded length over input length from the last pass, below 1 when the data shrank; 23,040
    // bytes would give 0.25.
    state.counters["ratio"] = static_cast<double>(n) / kBufferSize;
}
BENCHMARK(BM_LzssEncodeBank)->Unit(benchmark::kMicrosecond);

void BM_LzssDecodeBank(benchmark::State& state) {
    const std::vector<uint8_t> in = BankLikeBuffer();
    std::vector<uint8_t> enc(static_cast<size_t>(LzssEncodeRoom(kBufferSize)));
    int n = 0;
    // Encoding happens once, before the clock starts, so only decoding is timed.
    LzssEncode(in.data(), kBufferSize, enc.data(), static_cast<int>(enc.size()), &n);
    std::vector<uint8_t> out(kBufferSize);
    int got = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        LzssDecode(enc.data(), n, out.data(), kBufferSize, &got);
        benchmark::DoNotOptimize(out.data());
    }
    ReportBufferBlocks(state, start);
    // Only the last pass's output is compared, after timing, and a mismatch turns the run into an
    // error.
    if (got != kBufferSize || out != in) state.SkipWithError("decode did not reproduce the buffer");
}
BENCHMARK(BM_LzssDecodeBank)->Unit(benchmark::kMicrosecond);

}  // namespace
