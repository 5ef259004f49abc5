// Writes rendered MIDI as a Standard MIDI File (format 0, one track), as the
// events come: nothing but the track's bytes not yet flushed is kept.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/RenderScript.h"

namespace cindral::render {

constexpr int kMidiFileTicksPerQuarter = 960;

class MidiFileWriter {
public:
    MidiFileWriter();
    ~MidiFileWriter();
    MidiFileWriter(const MidiFileWriter&) = delete;
    MidiFileWriter& operator=(const MidiFileWriter&) = delete;

    // Whether the file's tempo event (microseconds a quarter note, 24 bits)
    // holds this tempo: about 3.58 to 60,000,000 BPM.
    static bool CanHold(double bpm);

    // Writes into the file at `path` from now on; without Open the file
    // stays in memory (Bytes()).
    bool Open(const std::string& path, std::string* error);
    // The tempo and sample rate from t.sample on; a tempo the file cannot
    // hold is refused with a message. Ticks follow the tempo as written, so
    // a player finds every message on its own sample.
    bool Tempo(const TempoChange& t, std::string* error);
    // Messages in time order; system messages are skipped.
    void Event(const RenderEvent& e);
    // Ends the track, writes its length and closes the file.
    bool Finish(std::string* error);
    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    int64_t Ticks(int64_t sample) const;
    void FlushTempo();
    void Put(std::initializer_list<uint8_t> bytes);
    void PutDelta(int64_t tick);
    bool Flush();

    std::FILE* mFile = nullptr;
    std::string mPath;
    std::vector<uint8_t> mBytes;  // the whole file in memory, or what waits for the file
    uint32_t mTrackLength = 0;
    bool mWriteFailed = false;
    // The tempo segment in effect: from its sample and tick on, at its
    // microseconds a quarter and sample rate.
    int64_t mSegSample = 0;
    double mSegTick = 0;
    uint32_t mSegMicros = 500000;
    double mSegRate = 48000.0;
    bool mTempoPending = false;  // its tempo event is not written yet
    int64_t mLastTick = 0;
};

// The whole file in memory: false with a message for a tempo it cannot hold.
bool BuildMidiFile(const std::vector<RenderEvent>& events, const std::vector<TempoChange>& tempos,
                   std::vector<uint8_t>* out, std::string* error);

// Answers false with a message when the file cannot be written.
bool WriteMidiFile(const std::string& path, const std::vector<RenderEvent>& events,
                   const std::vector<TempoChange>& tempos, std::string* error);

}  // namespace cindral::render
