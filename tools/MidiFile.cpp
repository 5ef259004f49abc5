#include "tools/MidiFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cindral::render {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutVarLen(std::vector<uint8_t>& out, uint64_t v) {
    uint8_t bytes[10];
    int n = 0;
    do {
        bytes[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0 && n < 10);
    while (n-- > 0) out.push_back(static_cast<uint8_t>(bytes[n] | (n > 0 ? 0x80 : 0)));
}

// Sample times to ticks along the tempo changes.
class TickMap {
public:
    explicit TickMap(const std::vector<TempoChange>& tempos) {
        double ticks = 0;
        for (size_t i = 0; i < tempos.size(); ++i) {
            if (i > 0) ticks += TicksIn(tempos[i - 1], tempos[i].sample - tempos[i - 1].sample);
            mStarts.push_back(ticks);
        }
        mTempos = tempos;
        if (mTempos.empty()) {
            mTempos.push_back(TempoChange{});
            mStarts.push_back(0);
        }
    }

    int64_t Ticks(int64_t sample) const {
        size_t i = 0;
        while (i + 1 < mTempos.size() && mTempos[i + 1].sample <= sample) ++i;
        return std::llround(mStarts[i] + TicksIn(mTempos[i], sample - mTempos[i].sample));
    }

    const std::vector<TempoChange>& Tempos() const { return mTempos; }

private:
    static double TicksIn(const TempoChange& t, int64_t samples) {
        return samples / t.sampleRate * t.bpm / 60.0 * kMidiFileTicksPerQuarter;
    }

    std::vector<TempoChange> mTempos;
    std::vector<double> mStarts;
};

}  // namespace

std::vector<uint8_t> BuildMidiFile(const std::vector<RenderEvent>& events, const std::vector<TempoChange>& tempos) {
    const TickMap map(tempos);
    struct Item {
        int64_t tick;
        std::vector<uint8_t> bytes;
    };
    std::vector<Item> items;
    for (const TempoChange& t : map.Tempos()) {
        const uint32_t us = static_cast<uint32_t>(std::clamp(std::llround(60000000.0 / t.bpm), 1LL, 0xFFFFFFLL));
        items.push_back({map.Ticks(t.sample),
                         {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8),
                          static_cast<uint8_t>(us)}});
    }
    for (const RenderEvent& e : events) {
        if (e.status < 0x80 || e.status >= 0xF0) continue;
        const uint8_t type = e.status & 0xF0;
        Item item{map.Ticks(e.sample), {e.status, static_cast<uint8_t>(e.data1 & 0x7F)}};
        if (type != 0xC0 && type != 0xD0) item.bytes.push_back(e.data2 & 0x7F);
        items.push_back(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.tick < b.tick; });

    std::vector<uint8_t> track;
    int64_t last = 0;
    for (const Item& item : items) {
        const int64_t tick = std::max<int64_t>(item.tick, last);
        PutVarLen(track, static_cast<uint64_t>(tick - last));
        track.insert(track.end(), item.bytes.begin(), item.bytes.end());
        last = tick;
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});

    std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
    Put32(file, 6);
    file.insert(file.end(), {0x00, 0x00, 0x00, 0x01, static_cast<uint8_t>(kMidiFileTicksPerQuarter >> 8),
                             static_cast<uint8_t>(kMidiFileTicksPerQuarter & 0xFF)});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    Put32(file, static_cast<uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

bool WriteMidiFile(const std::string& path, const std::vector<RenderEvent>& events,
                   const std::vector<TempoChange>& tempos, std::string* error) {
    const std::vector<uint8_t> bytes = BuildMidiFile(events, tempos);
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
