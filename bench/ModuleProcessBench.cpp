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
#include <memory>
#include <string>

#include "engine/ArpEngine.h"
#include "engine/EngineHost.h"
#include "engine/ParamIndex.h"
#include "tools/Vst3HostEvents.h"
#include "tools/Vst3Instance.h"
#include "tools/Vst3Module.h"

#ifndef CINDRAL_VST3_BUNDLE
#error "the build names the module's bundle (CINDRAL_VST3_BUNDLE)"
#endif

namespace {

using namespace cindral;
using Clock = std::chrono::steady_clock;

constexpr double kSampleRate = 48000.0;
constexpr int kFrames = 64;
constexpr double kTempo = 120.0;
constexpr int kSyncSixteenth = 5;
constexpr int kSteps = 16;
// 'KeySelect_' members k1 k2 k3 k2, as engine values (the list starts at "Fix", -1).
constexpr int kKeys[4] = {1, 2, 3, 2};

double SongPos(long long block) { return static_cast<double>(block) * kFrames / kSampleRate * kTempo / 60.0; }

// The engine alone, as the plug-in object holds it: the built-in bank.
class EngineRig : public EngineHost {
public:
    std::unique_ptr<ArpEngine> engine = std::make_unique<ArpEngine>();
    long long blocks = 0;
    long long noteOns = 0;

    EngineRig() {
        engine->SetHost(this);
        engine->InitEngine();
        engine->InitBank(InitScope::kWholeBank, kEditRefresh);
        engine->LoadDefaultBank(1, true);
        Param(kParamSteps, kSteps);
        Param(kParamSync, kSyncSixteenth);
        // A bit-set row takes its one member as a host sets it.
        for (int s = 0; s < kSteps; ++s) Param(kRowKeySelect + s, 1 << (kKeys[s % 4] + 1));
        for (int note : {60, 64, 67}) engine->ApplyMidiInput(0x90, 0, static_cast<uint8_t>(note), 100);
    }
    void Param(int index, int value) {
        engine->SetParam(index, engine->mProgram, value, false);
        engine->OnParamChange(index, kChangeFromEditor);
    }
    void Block() {
        mPos = SongPos(blocks++);
        engine->ProcessBlock(kFrames);
    }

    void SendMidiMsg(const IMidiMsg& m) override {
        if ((m.status & 0xF0) == 0x90) ++noteOns;
    }
    double GetSampleRate() override { return kSampleRate; }
    double GetTempo() override { return kTempo; }
    double GetSongPosPPQ() override { return mPos; }
    bool IsTransportPlaying() override { return true; }

private:
    double mPos = 0.0;
};

// The module as cindral-host loads it, with the same workload set through
// its parameters.
class ModuleRig {
public:
    host::Vst3Module module;
    std::unique_ptr<host::Vst3Instance> plug = std::make_unique<host::Vst3Instance>();
    long long blocks = 0;
    long long noteOns = 0;
    std::string error;

    bool Start() {
        if (!module.Load(CINDRAL_VST3_BUNDLE, &error) || !plug->Create(module, &error) ||
            !plug->Setup(kSampleRate, kFrames, &error))
            return false;
        SetPlain(kParamSteps, kSteps);
        SetPlain(kParamSync, kSyncSixteenth);
        for (int s = 0; s < kSteps; ++s) SetPlain(kRowKeySelect + s, kKeys[s % 4] + 1);
        for (int note : {60, 64, 67}) {
            vst3::Event e;
            host::NoteToInputEvent({0, 0x90, static_cast<uint8_t>(note), 100}, &e);
            plug->inEvents.addEvent(&e);
        }
        plug->context.state = vst3::ProcessContext::kPlaying | vst3::ProcessContext::kTempoValid |
                              vst3::ProcessContext::kProjectTimeMusicValid;
        plug->context.tempo = kTempo;
        plug->context.sampleRate = kSampleRate;
        return true;
    }
    void SetPlain(int index, double plain) { plug->SetPlain(static_cast<vst3::ParamID>(index), plain); }
    // What a host does for each block: the transport, the call.
    void Block() {
        plug->context.projectTimeSamples = blocks * kFrames;
        plug->context.projectTimeMusic = SongPos(blocks++);
        plug->Process(kFrames);
        plug->inEvents.Clear();
    }
    // A block whose output is counted, outside the timing.
    void CountedBlock() {
        Block();
        for (int i = 0; i < plug->outEvents.getEventCount(); ++i)
            if (plug->outEvents[i].type == vst3::Event::kNoteOnEvent) ++noteOns;
    }
};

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
