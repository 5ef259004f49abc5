// The everyday workload both the timing benchmark of the module's process
// call and the instruction counts (cindral_instructions) run: a held C major
// triad, 'Sync' "1/16", k1 k2 k3 k2 over 16 steps, 120 BPM, 48 kHz, 64-frame
// blocks; once on the engine alone as the plug-in object holds it, once
// through the built VST 3 module loaded as cindral-host loads it.
#pragma once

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

namespace cindral::bench {

constexpr double kSampleRate = 48000.0;
constexpr int kFrames = 64;
constexpr double kTempo = 120.0;
constexpr int kSyncSixteenth = 5;
constexpr int kSteps = 16;
// 'KeySelect_' members k1 k2 k3 k2, as engine values (the list starts at "Fix", -1).
constexpr int kKeys[4] = {1, 2, 3, 2};

inline double SongPos(long long block) { return static_cast<double>(block) * kFrames / kSampleRate * kTempo / 60.0; }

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

// The heavy case of the block pass (BlockPassBench.cpp's): `keys` held keys
// playing as a chord on every step, 'Sync' "1/64", 300 BPM, blocks of
// `frames`, the default bank.
class HeavyRig : public EngineHost {
public:
    static constexpr double kHeavyTempo = 300.0;
    static constexpr int kSyncSixtyFourth = 0;
    std::unique_ptr<ArpEngine> engine = std::make_unique<ArpEngine>();
    long long blocks = 0;
    long long noteOns = 0;
    int32_t frames;

    HeavyRig(int32_t n, int keys) : frames(n) {
        engine->SetHost(this);
        engine->InitEngine();
        engine->InitBank(InitScope::kWholeBank, kEditRefresh);
        Param(kParamSteps, kSteps);
        Param(kParamSync, kSyncSixtyFourth);
        for (int s = 0; s < kSteps; ++s) Param(kRowStepType + s, kStepChr);
        for (int k = 0; k < keys; ++k) engine->ApplyMidiInput(0x90, 0, static_cast<uint8_t>(48 + k), 100);
    }
    void Param(int index, int value) {
        engine->SetParam(index, engine->mProgram, value, false);
        engine->OnParamChange(index, kChangeFromEditor);
    }
    void Block() {
        mPos = static_cast<double>(blocks++) * frames / kSampleRate * kHeavyTempo / 60.0;
        engine->ProcessBlock(frames);
    }

    void SendMidiMsg(const IMidiMsg& m) override {
        if ((m.status & 0xF0) == 0x90) ++noteOns;
    }
    double GetSampleRate() override { return kSampleRate; }
    double GetTempo() override { return kHeavyTempo; }
    double GetSongPosPPQ() override { return mPos; }
    bool IsTransportPlaying() override { return true; }

private:
    double mPos = 0.0;
};

}  // namespace cindral::bench
