/*
 * Turns rendered MIDI events into a format 0 Standard MIDI File, either whole in memory or
 * streamed to disk. The writer keeps the current tempo segment (start sample, fractional start
 * tick, microseconds a quarter, sample rate) so that each event's sample maps to a tick. Tempo
 * notes a change, which is written only just before the next event or at Finish. Open must come
 * before any event for streaming, and Finish must come last, since it writes the track length into
 * the header.
 */
#include "tools/MidiFile.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace cindral::render {

namespace {

// The track length field is the last 4 of these bytes, at offset 18, where Finish writes it.
constexpr size_t kHeaderSize = 22;  // MThd chunk (14) + "MTrk" + the track length
constexpr size_t kFlushAt = 1 << 16;
constexpr uint32_t kMaxMicros = 0xFFFFFF;

// 120 BPM gives 500000 microseconds a quarter.
uint32_t MicrosPerQuarter(double bpm) { return static_cast<uint32_t>(std::llround(60000000.0 / bpm)); }

}  // namespace

MidiFileWriter::MidiFileWriter() {
    // The header chunk (format 0, one track, ticks a quarter note), then the
    // track chunk, whose length Finish writes.
    // clang-format off
    mBytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6,
              0, 0, 0, 1,
              static_cast<uint8_t>(kMidiFileTicksPerQuarter >> 8), static_cast<uint8_t>(kMidiFileTicksPerQuarter & 0xFF),
              'M', 'T', 'r', 'k', 0, 0, 0, 0};
    // clang-format on
}

MidiFileWriter::~MidiFileWriter() {
    if (mFile) std::fclose(mFile);
}

bool MidiFileWriter::CanHold(double bpm) {
    // NaN fails the first test; 0.5 BPM gives 120000000 microseconds, above the 24-bit limit, and
    // is refused.
    if (!(bpm > 0) || !std::isfinite(bpm)) return false;
    const double us = std::round(60000000.0 / bpm);
    return us >= 1 && us <= kMaxMicros;
}

bool MidiFileWriter::Open(const std::string& path, std::string* error) {
    mFile = std::fopen(path.c_str(), "wb");
    mPath = path;
    if (!mFile) {
        if (error) *error = "cannot open '" + path + "' for writing";
        return false;
    }
    return true;
}

int64_t MidiFileWriter::Ticks(int64_t sample) const {
    // Samples to seconds to quarters: 48000 samples past the segment start at 48000 Hz and 500000
    // µs are 2 quarters, 1920 ticks past mSegTick.
    const double quarters = (sample - mSegSample) / mSegRate * 1e6 / mSegMicros;
    return std::llround(mSegTick + quarters * kMidiFileTicksPerQuarter);
}

bool MidiFileWriter::Tempo(const TempoChange& t, std::string* error) {
    if (!CanHold(t.bpm)) {
        if (error) {
            std::ostringstream m;
            m << "tempo " << t.bpm << " BPM cannot be written to a MIDI file, whose tempo lies between "
              << 60000000.0 / kMaxMicros << " and 60000000 BPM";
            *error = m.str();
        }
        return false;
    }
    if (!(t.sampleRate > 0)) {
        if (error) *error = "a sample rate above 0 is needed for a MIDI file";
        return false;
    }
    // Closes the old segment at t.sample under its own tempo; the tick stays fractional so
    // rounding does not pile up over many changes. Several changes with no event between them
    // leave only the last one to be written.
    mSegTick += (t.sample - mSegSample) / mSegRate * 1e6 / mSegMicros * kMidiFileTicksPerQuarter;
    mSegSample = t.sample;
    mSegMicros = MicrosPerQuarter(t.bpm);
    mSegRate = t.sampleRate;
    mTempoPending = true;
    return true;
}

void MidiFileWriter::Put(std::initializer_list<uint8_t> bytes) {
    mBytes.insert(mBytes.end(), bytes);
    // Only bytes added here count toward the track length; the header bytes set by the constructor
    // do not.
    mTrackLength += static_cast<uint32_t>(bytes.size());
}

void MidiFileWriter::PutDelta(int64_t tick) {
    // A tick before the last written one is written as delta 0, since a delta cannot be negative.
    tick = std::max(tick, mLastTick);
    uint64_t v = static_cast<uint64_t>(tick - mLastTick);
    mLastTick = tick;
    uint8_t bytes[10];
    int n = 0;
    do {
        bytes[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0 && n < 10);
    while (n-- > 0) Put({static_cast<uint8_t>(bytes[n] | (n > 0 ? 0x80 : 0))});
}

void MidiFileWriter::FlushTempo() {
    if (!mTempoPending) return;
    mTempoPending = false;
    // The tempo meta event sits at the segment's start tick, rounded.
    PutDelta(std::llround(mSegTick));
    const uint32_t us = mSegMicros;
    Put({0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)});
}

void MidiFileWriter::Event(const RenderEvent& e) {
    // Lone data bytes (below 0x80) and system messages (0xF0 and up) are dropped.
    if (e.status < 0x80 || e.status >= 0xF0) return;
    FlushTempo();
    PutDelta(Ticks(e.sample));
    const uint8_t type = e.status & 0xF0;
    // Program change and channel pressure carry one data byte; the other channel messages two.
    if (type == 0xC0 || type == 0xD0)
        Put({e.status, static_cast<uint8_t>(e.data1 & 0x7F)});
    else
        Put({e.status, static_cast<uint8_t>(e.data1 & 0x7F), static_cast<uint8_t>(e.data2 & 0x7F)});
    // Only a streaming writer flushes; in memory the buffer keeps the whole file.
    if (mFile && mBytes.size() >= kFlushAt) Flush();
}

bool MidiFileWriter::Flush() {
    if (!mFile || mBytes.empty()) return !mWriteFailed;
    // The buffer is cleared even after a short write; mWriteFailed stays set so Finish reports it.
    if (std::fwrite(mBytes.data(), 1, mBytes.size(), mFile) != mBytes.size()) mWriteFailed = true;
    mBytes.clear();
    return !mWriteFailed;
}

bool MidiFileWriter::Finish(std::string* error) {
    FlushTempo();
    // End-of-track meta event at delta 0.
    Put({0x00, 0xFF, 0x2F, 0x00});
    const uint8_t length[4] = {static_cast<uint8_t>(mTrackLength >> 24), static_cast<uint8_t>(mTrackLength >> 16),
                               static_cast<uint8_t>(mTrackLength >> 8), static_cast<uint8_t>(mTrackLength)};
    if (!mFile) {
        // In memory the header is still in mBytes, so the length goes in place there.
        std::copy(length, length + 4, mBytes.begin() + kHeaderSize - 4);
        return true;
    }
    bool ok = Flush() && std::fseek(mFile, static_cast<long>(kHeaderSize - 4), SEEK_SET) == 0 &&
              std::fwrite(length, 1, 4, mFile) == 4;
    // The file is closed even when an earlier step failed.
    ok = std::fclose(mFile) == 0 && ok;
    mFile = nullptr;
    if (!ok && error) *error = "cannot write '" + mPath + "'";
    return ok;
}

bool BuildMidiFile(const std::vector<RenderEvent>& events, const std::vector<TempoChange>& tempos,
                   std::vector<uint8_t>* out, std::string* error) {
    MidiFileWriter w;
    std::vector<RenderEvent> sorted = events;
    // The stable sort keeps events on the same sample in the order they were sent.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RenderEvent& a, const RenderEvent& b) { return a.sample < b.sample; });
    // The default tempo when none is given, as a script starts.
    std::vector<TempoChange> changes = tempos.empty() ? std::vector<TempoChange>{TempoChange{}} : tempos;
    size_t t = 0;
    for (const RenderEvent& e : sorted) {
        // A tempo change at or before an event's sample takes effect before that event; changes
        // after the last event are still applied, so Finish writes the last one.
        while (t < changes.size() && changes[t].sample <= e.sample)
            if (!w.Tempo(changes[t++], error)) return false;
        w.Event(e);
    }
    while (t < changes.size())
        if (!w.Tempo(changes[t++], error)) return false;
    if (!w.Finish(error)) return false;
    *out = w.Bytes();
    return true;
}

bool WriteMidiFile(const std::string& path, const std::vector<RenderEvent>& events,
                   const std::vector<TempoChange>& tempos, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!BuildMidiFile(events, tempos, &bytes, error)) return false;
    // The file is opened only once the bytes are built, so a refused tempo leaves no file behind.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot open '" + path + "' for writing";
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        if (error) *error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace cindral::render
