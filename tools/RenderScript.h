// Drives the engine alone from a small text script (tools/ScriptParser.h
// gives its lines) and hands every MIDI message it sends, with absolute
// sample times, to a sink as soon as its block is done. Used by
// cindral-render and by the tests.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/Chunks.h"
#include "engine/EngineHost.h"
#include "tools/ScriptParser.h"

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

// A message the plug-in sent in the block of `blockFrames` (0 between
// blocks) that starts at `blockStart`. Any thread.
RenderEvent EventSentAt(const IMidiMsg& m, int64_t blockStart, int32_t blockFrames);

// The tempo and sample rate in effect from `sample` on.
struct TempoChange {
    int64_t sample = 0;
    double bpm = 120.0;
    double sampleRate = 48000.0;
};

// Where the runner's output goes, in time order.
class RenderSink {
public:
    virtual ~RenderSink() = default;
    virtual void Event(const RenderEvent& e) = 0;
    // A tempo or sample rate from t.sample on; answering false with a
    // message refuses it, and the script stops at its line.
    virtual bool Tempo(const TempoChange& /*t*/, std::string* /*error*/) { return true; }
    // A line that ran but not quite as written ("line N: ...").
    virtual void Warning(const std::string& /*text*/) {}
};

// Keeps everything, for tests and short scripts.
class CollectingSink : public RenderSink {
public:
    std::vector<RenderEvent> events;
    std::vector<TempoChange> tempos;
    std::vector<std::string> warnings;
    void Event(const RenderEvent& e) override { events.push_back(e); }
    bool Tempo(const TempoChange& t, std::string*) override {
        // Two changes on one sample: the later one holds.
        if (!tempos.empty() && tempos.back().sample == t.sample) tempos.pop_back();
        tempos.push_back(t);
        return true;
    }
    void Warning(const std::string& text) override { warnings.push_back(text); }
};

// The engine's host in the tool: supplies the transport and keeps the MIDI
// of the block in progress.
class RenderHost : public EngineHost {
public:
    double sampleRate = 48000.0;
    double tempo = 120.0;
    double songPos = 0.0;  // quarter notes at the start of the coming block
    bool songPosKnown = true;  // false: the host plays without a musical position
    int64_t samplePos = 0;     // the host's sample position at the start of the coming block
    bool playing = false;
    int64_t blockStart = 0;
    int32_t blockFrames = 0;
    const ArpEngine* engine = nullptr;
    std::vector<RenderEvent> events;  // since the runner last handed them on
    // One plug-in object's mode bank, kept across the script's mode switches.
    std::unique_ptr<ChunkBuf_t> modeBankBuffer = std::make_unique<ChunkBuf_t>();
    ModeBank modeBank{modeBankBuffer.get()};

    void SendMidiMsg(const IMidiMsg& m) override;
    int GetMidiOutChannel() override;
    double GetSampleRate() override { return sampleRate; }
    double GetTempo() override { return tempo; }
    double GetSongPosPPQ() override { return songPos; }
    bool HasSongPosPPQ() override { return songPosKnown; }
    bool HasSongPosSamples() override { return true; }
    int64_t GetSongPosSamples() override { return samplePos; }
    bool IsTransportPlaying() override { return playing; }
    ModeBank* GetModeBank() override { return &modeBank; }
};

class ScriptRunner {
public:
    // Without a sink the runner keeps everything (Events(), Tempos(), Warnings()).
    explicit ScriptRunner(RenderSink* sink = nullptr);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs one command; on a bad one answers false with a message (without
    // the line number).
    bool Execute(const ScriptCommand& c, std::string* error);
    // Parses and runs one line.
    bool RunLine(const std::string& line, std::string* error);
    // Runs every line; stops at the first bad one with "line N: message".
    bool Run(std::istream& in, std::string* error);

    // The bank as the plug-in's state holds it: the bank chunk, compressed,
    // as its get-state writes it, and loaded as its set-state loads it. A
    // chunk the reader rejects leaves the bank as it was and answers false
    // with the reader's message. The runner's thread.
    bool SaveState(std::vector<uint8_t>* bytes, std::string* error);
    bool LoadState(const std::vector<uint8_t>& bytes, std::string* error);

    // What the runner kept; empty when it was given a sink.
    const std::vector<RenderEvent>& Events() const { return mKept.events; }
    const std::vector<TempoChange>& Tempos() const { return mKept.tempos; }
    const std::vector<std::string>& Warnings() const { return mKept.warnings; }
    ArpEngine& Engine() { return *mEngine; }
    RenderHost& Host() { return mHost; }
    int64_t Now() const { return mNow; }
    // The host's song position at `sample` (from the current anchor).
    double SongPosAt(int64_t sample) const;
    // The song position the host reports for the block at `sample`: with
    // its jitter, 0 without a musical position.
    double ReportedPosAt(int64_t sample) const;
    // The host's sample position at `sample`, which runs on with the transport.
    int64_t SamplePosAt(int64_t sample) const;

private:
    bool RunSamples(int64_t samples, std::string* error);
    bool SetParam(int64_t index, int64_t value, std::string* error);
    bool NoteTempo(std::string* error);
    // The song position from here on counts from `mNow`.
    void Anchor();
    // What the engine sent since the last hand-over, in time order.
    void HandOver();

    RenderHost mHost;
    std::unique_ptr<ArpEngine> mEngine;
    CollectingSink mKept;
    RenderSink* mSink;
    PendingInput mPending;
    int64_t mNow = 0;
    int32_t mBlock = 512;
    int mLine = 0;  // of the command running, for warnings (0: none)
    // The host's song position is the anchor's plus the samples since it,
    // never a sum of block lengths.
    int64_t mAnchorSample = 0;
    double mAnchorPos = 0;
    int64_t mAnchorSamplePos = 0;
    double mJitterMs = 0;
};

// "SAMPLE STATUS DATA1 DATA2", decimal.
std::string FormatEvent(const RenderEvent& e);

}  // namespace cindral::render
