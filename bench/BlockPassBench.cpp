// The block pass with a playing host transport and held keys, timed over
// many consecutive blocks so that steps, note-ons and note-offs come at
// their natural rate. "realtime_pct" is the time of one block pass as a
// share of the block's real-time length (n / 48,000 s), in percent.
//
// Targets:
//   Everyday: a C major triad, 'Sync' "1/16", 120 BPM, 64-frame blocks:
//             at most 0.015 % (about 200 ns a block).
//   Heavy:    6 or 24 held keys playing as a chord on every step, 'Sync'
//             "1/64", 300 BPM, 64, 512 and 4,096-frame blocks: at most 0.1 %.
#include "engine/ArpEngine.h"
#include "engine/EngineHost.h"
#include "engine/ParamIndex.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

using namespace cindral;

constexpr double kSampleRate = 48000.0;

constexpr int kSyncSixteenth = 5;
constexpr int kSyncSixtyFourth = 0;

// A playing transport whose song position follows the blocks, and a MIDI
// sink that only counts and keeps the block's messages in a fixed array.
class BenchHost : public EngineHost {
public:
    double tempo = 120.0;
    double songPos = 0.0;
    IMidiMsg sent[512];
    int sentCount = 0;
    long long noteOns = 0;

    void SendMidiMsg(const IMidiMsg& m) override {
        if (sentCount < static_cast<int>(std::size(sent))) sent[sentCount++] = m;
        if ((m.status & 0xF0) == 0x90) ++noteOns;
    }
    double GetSampleRate() override { return kSampleRate; }
    double GetTempo() override { return tempo; }
    double GetSongPosPPQ() override { return songPos; }
    bool IsTransportPlaying() override { return true; }
};

struct Rig {
    BenchHost host;
    std::unique_ptr<ArpEngine> engine = std::make_unique<ArpEngine>();
    int32_t frames;
    long long blocks = 0;

    Rig(int32_t n, double tempo) : frames(n) {
        host.tempo = tempo;
        engine->SetHost(&host);
        engine->InitEngine();
        engine->InitBank(InitScope::kWholeBank, kEditRefresh);
    }

    void Param(int index, int value) {
        engine->SetParam(index, engine->mProgram, value, false);
        engine->OnParamChange(index, kChangeFromEditor);
    }

    void Hold(int note) { engine->ApplyMidiInput(0x90, 0, static_cast<uint8_t>(note), 100); }

    // Computed from the block count, so that no rounding drift builds up.
    void Block() {
        host.songPos = static_cast<double>(blocks) * frames / kSampleRate * host.tempo / 60.0;
        host.sentCount = 0;
        engine->ProcessBlock(frames);
        ++blocks;
    }

    void WarmUp(double seconds) {
        const long long count = static_cast<long long>(seconds * kSampleRate / frames) + 1;
        for (long long i = 0; i < count; ++i) Block();
    }
};

using Clock = std::chrono::steady_clock;

// With samplesPerStep above 0, checks that every step played onsPerStep
// note-ons, however many steps a block holds.
void Run(benchmark::State& state, Rig& rig, double onsPerStep = 0, double samplesPerStep = 0) {
    rig.WarmUp(2.0);
    const long long onsBefore = rig.host.noteOns;
    const auto start = Clock::now();
    for (auto _ : state) {
        rig.Block();
        benchmark::DoNotOptimize(rig.host.sentCount);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long long ons = rig.host.noteOns - onsBefore;
    if (state.iterations() > 0) {
        const double iterations = static_cast<double>(state.iterations());
        const double blockSeconds = rig.frames / kSampleRate;
        state.counters["realtime_pct"] = seconds / iterations / blockSeconds * 100.0;
        state.counters["note_ons_per_block"] = static_cast<double>(ons) / iterations;
    }
    if (ons == 0 && state.iterations() * rig.frames > 48000) state.SkipWithError("no notes were played");
    if (samplesPerStep > 0) {
        // The timed stretch may cut a step at either end.
        const double steps = static_cast<double>(state.iterations()) * rig.frames / samplesPerStep;
        const double want = steps * onsPerStep;
        if (std::abs(static_cast<double>(ons) - want) > 2 * onsPerStep)
            state.SkipWithError("steps were skipped or repeated");
    }
}

// Target 0.015 %: k1 k2 k3 k2 over 16 steps of a sixteenth each.
void BM_BlockPassEveryday_Target0_015pct(benchmark::State& state) {
    Rig rig(64, 120.0);
    rig.Param(kParamSteps, 16);
    rig.Param(kParamSync, kSyncSixteenth);
    constexpr int kPattern[4] = {4, 8, 16, 8};  // "k1", "k2", "k3", "k2"
    for (int s = 0; s < 16; ++s) rig.Param(kRowKeySelect + s, kPattern[s % 4]);
    rig.Hold(60);
    rig.Hold(64);
    rig.Hold(67);
    Run(state, rig);
}
BENCHMARK(BM_BlockPassEveryday_Target0_015pct);

// Target 0.1 %: every step a chord of all held keys; args: frames, keys.
void BM_BlockPassHeavy_Target0_1pct(benchmark::State& state) {
    Rig rig(static_cast<int32_t>(state.range(0)), 300.0);
    rig.Param(kParamSteps, 16);
    rig.Param(kParamSync, kSyncSixtyFourth);
    for (int s = 0; s < 16; ++s) rig.Param(kRowStepType + s, kStepChr);
    const int keys = static_cast<int>(state.range(1));
    for (int k = 0; k < keys; ++k) rig.Hold(48 + k);
    // A chord of every key on each step of 1/16 beat: 600 samples at 300 BPM.
    Run(state, rig, keys, kSampleRate * 60.0 / 300.0 / 16.0);
}
BENCHMARK(BM_BlockPassHeavy_Target0_1pct)->ArgNames({"frames", "keys"})->ArgsProduct({{64, 512, 4096}, {6, 24}});

}  // namespace
