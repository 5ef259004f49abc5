// Drives the engine alone from a small text script and collects every MIDI
// message it sends, with absolute sample times. Used by cindral-render and
// by the tests.
//
// Script lines ('#' starts a comment anywhere):
//   rate HZ | tempo BPM | block FRAMES        (defaults 48000, 120, 512)
//   mode N                                     operation mode 1-4 (no bank exchange:
//                                              follow it with init for its defaults)
//   init                                       initialise the bank with its defaults
//   param INDEX VALUE                          SetParam raw, then OnParamChange with flags 7
//                                              ('param 6 N' switches as the plug-in does,
//                                              with its mode bank)
//   play | stop | position PPQ                 host transport
//   at SAMPLE on NOTE VELOCITY [CHANNEL]       MIDI input, channel 1-16 (default 1),
//   at SAMPLE off NOTE [CHANNEL]               delivered at the start of the block
//   at SAMPLE cc NUMBER VALUE [CHANNEL]        that holds SAMPLE
//   run SAMPLES                                whole blocks, the last one shortened
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/Chunks.h"
#include "engine/EngineHost.h"

namespace cindral {
class ArpEngine;
}

namespace cindral::render {

struct RenderEvent {
    int64_t sample = 0;       // absolute: block start + offset
    int32_t offset = 0;       // as the engine gave it
    int32_t blockFrames = 0;  // frames of the block it was sent in; 0 between blocks
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

// The tempo and sample rate in effect from `sample` on.
struct TempoChange {
    int64_t sample = 0;
    double bpm = 120.0;
    double sampleRate = 48000.0;
};

// The engine's host in the tool: supplies the transport and collects the MIDI.
class RenderHost : public EngineHost {
public:
    double sampleRate = 48000.0;
    double tempo = 120.0;
    double songPos = 0.0;  // quarter notes at the start of the next block
    bool playing = false;
    int64_t blockStart = 0;
    int32_t blockFrames = 0;
    const ArpEngine* engine = nullptr;
    std::vector<RenderEvent> events;
    // One plug-in object's mode bank, kept across the script's mode switches.
    std::unique_ptr<ChunkBuf_t> modeBankBuffer = std::make_unique<ChunkBuf_t>();
    ModeBank modeBank{modeBankBuffer.get()};

    void SendMidiMsg(const IMidiMsg& m) override;
    int GetMidiOutChannel() override;
    double GetSampleRate() override { return sampleRate; }
    double GetTempo() override { return tempo; }
    double GetSongPosPPQ() override { return songPos; }
    bool IsTransportPlaying() override { return playing; }
    ModeBank* GetModeBank() override { return &modeBank; }
};

class ScriptRunner {
public:
    ScriptRunner();
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs one line; on a bad line answers false with a message (without
    // the line number).
    bool RunLine(const std::string& line, std::string* error);
    // Runs every line; stops at the first bad one with "line N: message".
    bool Run(std::istream& in, std::string* error);

    const std::vector<RenderEvent>& Events() const { return mHost.events; }
    const std::vector<TempoChange>& Tempos() const { return mTempos; }
    ArpEngine& Engine() { return *mEngine; }
    RenderHost& Host() { return mHost; }
    int64_t Now() const { return mNow; }

private:
    struct Input {
        int64_t sample;
        uint8_t type, channel, data1, data2;
    };

    void RunSamples(int64_t samples);
    void NoteTempo();

    RenderHost mHost;
    std::unique_ptr<ArpEngine> mEngine;
    std::vector<Input> mPending;  // in script order; delivered by sample
    std::vector<TempoChange> mTempos;
    int64_t mNow = 0;
    int32_t mBlock = 512;
};

// "SAMPLE STATUS DATA1 DATA2", decimal.
std::string FormatEvent(const RenderEvent& e);

}  // namespace cindral::render
