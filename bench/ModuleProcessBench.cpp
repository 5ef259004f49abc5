// One 64-frame process call through the built VST 3 module, loaded as
// cindral-host loads it, against the engine's block pass alone under the
// same everyday workload (a held C major triad, 'Sync' "1/16", k1 k2 k3 k2
// over 16 steps, 120 BPM, 48 kHz), both timed in the same run.
//
// "ratio" is the process call's time over the block pass's: at most 1.5
// (the binding's lock, context, lists and reports cost at most half of the
// engine's work). "realtime_pct" is the process call as a share of the
// block's real-time length.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Workloads.h"

namespace {

using namespace cindral;
using namespace cindral::bench;
using Clock = std::chrono::steady_clock;

template <class Rig>
[[gnu::noinline]] double TimeBlocks(Rig& rig, int count) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) rig.Block();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ModuleProcessEveryday_TargetRatio1_5(benchmark::State& state) {
    // The module's settings file goes to a folder of its own, not the user's.
    std::string config = (std::filesystem::temp_directory_path() / "cindral-bench-XXXXXX").string();
    if (mkdtemp(config.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    {
        ModuleRig module;
        EngineRig engine;
        if (!module.Start()) {
            state.SkipWithError(module.error.c_str());
        } else {
            // Two seconds of audio each, so that steps come at their natural
            // rate; both must play the same notes.
            const int warmUp = static_cast<int>(2.0 * kSampleRate / kFrames);
            for (int i = 0; i < warmUp; ++i) {
                module.CountedBlock();
                engine.Block();
            }
            const bool samePlay = module.noteOns > 0 && module.noteOns == engine.noteOns;
            // Interleaved batches: both see the same machine at the same time.
            constexpr int kBatch = 256;
            double moduleSeconds = 0, engineSeconds = 0;
            long long timed = 0;
            for (auto _ : state) {
                moduleSeconds += TimeBlocks(module, kBatch);
                engineSeconds += TimeBlocks(engine, kBatch);
                timed += kBatch;
            }
            if (timed > 0 && engineSeconds > 0) {
                state.counters["module_ns"] = moduleSeconds / timed * 1e9;
                state.counters["engine_ns"] = engineSeconds / timed * 1e9;
                state.counters["ratio"] = moduleSeconds / engineSeconds;
                state.counters["realtime_pct"] = moduleSeconds / timed / (kFrames / kSampleRate) * 100.0;
            }
            if (!samePlay)
                state.SkipWithError("the module and the engine did not play the same notes");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
}
BENCHMARK(BM_ModuleProcessEveryday_TargetRatio1_5);

}  // namespace
