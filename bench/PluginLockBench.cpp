// How long a non-audio thread holds the plug-in lock, which the audio thread
// waits for at the start of its block: the longest hold of one state load, one
// mode switch, one parameter set and one bank-file load through the file
// dialog, against the budget of a sixth of a 64-frame block at 48 kHz (0.2 ms). "budget" is the longest hold over all
// iterations divided by 0.2 ms and must stay at or below 1.
#include "engine/ParamIndex.h"
#include "platform/ScriptedUi.h"
#include "plugin/Cindral.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace cindral;

constexpr double kBudgetNs = 200000.0;

// Context switches of this thread so far: an iteration in which the system
// took the processor away measures the system, not the code.
long ContextSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// Runs `op` per iteration and reports the longest lock hold of each: the
// median and the longest over the iterations that kept the processor
// ("switched" counts those that did not and are left out).
void MeasureHold(benchmark::State& state, Cindral& plug, const std::function<void(int)>& op) {
    op(-1);  // first touches of the buffers and the scratch copies
    std::vector<int64_t> holds;
    holds.reserve(1 << 16);
    int switched = 0;
    int i = 0;
    for (auto _ : state) {
        plug.ResetLongestCommitHold();
        const long before = ContextSwitches();
        op(i++);
        const int64_t hold = plug.LongestCommitHoldNs();
        if (ContextSwitches() != before)
            ++switched;
        else
            holds.push_back(hold);
    }
    state.counters["switched"] = switched;
    if (holds.empty()) return;
    std::sort(holds.begin(), holds.end());
    const double median = static_cast<double>(holds[holds.size() / 2]);
    const double longest = static_cast<double>(holds.back());
    state.counters["median_hold_us"] = median / 1000.0;
    state.counters["longest_hold_us"] = longest / 1000.0;
    state.counters["budget"] = longest / kBudgetNs;
}

std::unique_ptr<Cindral> NewPlug() { return std::unique_ptr<Cindral>(Cindral::Create()); }

void BM_LockHoldStateLoad(benchmark::State& state) {
    auto plug = NewPlug();
    const uint8_t* data = nullptr;
    size_t length = 0;
    plug->GetStateChunk(true, &data, &length);
    const std::vector<uint8_t> chunk(data, data + length);
    MeasureHold(state, *plug, [&](int) { plug->SetStateChunk(true, chunk.data(), chunk.size()); });
}
BENCHMARK(BM_LockHoldStateLoad)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_LockHoldStateSave(benchmark::State& state) {
    auto plug = NewPlug();
    MeasureHold(state, *plug, [&](int) {
        const uint8_t* data = nullptr;
        size_t length = 0;
        plug->GetStateChunk(true, &data, &length);
        benchmark::DoNotOptimize(data);
    });
}
BENCHMARK(BM_LockHoldStateSave)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_LockHoldModeSwitch(benchmark::State& state) {
    auto plug = NewPlug();
    // Arpeggiator to drum sequencer and back: each switch exchanges the bank.
    MeasureHold(state, *plug,
                [&](int i) { plug->SetParamFromHost(kParamOperationMode, (i & 1) == 0 ? kModeDrum : kModeArp); });
}
BENCHMARK(BM_LockHoldModeSwitch)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_LockHoldParamSet(benchmark::State& state) {
    auto plug = NewPlug();
    MeasureHold(state, *plug, [&](int i) { plug->SetParamFromHost(kParamGate, 1 + i % 125); });
}
BENCHMARK(BM_LockHoldParamSet)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_LockHoldBankFileLoad(benchmark::State& state) {
    auto plug = NewPlug();
    plug->BuildHeadlessEditor();
    std::string folder = (std::filesystem::temp_directory_path() / "cindral-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = folder + "/bank.fxb";
    ScriptedUi ui;
    plug->SetUiServices(&ui);
    ui.AnswerFile(path);
    plug->Commands().SaveBankWithDialog();
    MeasureHold(state, *plug, [&](int) {
        ui.AnswerFile(path);
        plug->Commands().LoadBankWithDialog();
    });
    plug->SetUiServices(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LockHoldBankFileLoad)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace
