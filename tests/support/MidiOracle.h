// The invariants every stretch of engine output keeps, checked in one place
// for every test that plays the engine at random: valid bytes, offsets
// inside their block, time never going back, every note-on ended by its
// note-off on the same channel before the note sounds again, and nothing
// left sounding at the end.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace cindral::test {

// One message as it left the engine: its absolute sample, its offset and the
// frames of the block it was sent in (0: sent between blocks).
struct SentMsg {
    int64_t sample = 0;
    int32_t offset = 0;
    int32_t blockFrames = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

// A note struck again while it sounds: a fault, or (drum rolls, which may
// overlap their own notes) one more sounding instance that needs its own
// note-off.
enum class Restrikes { kForbidden, kCounted };

// Empty when `events` keep every invariant, else the first one broken and
// where. Event is any record with the fields of SentMsg.
template <class Event>
std::string CheckOutput(const std::vector<Event>& events, Restrikes restrikes = Restrikes::kForbidden) {
    std::map<int, int> sounding;  // channel x 128 + note -> note-ons not yet ended
    int64_t last = 0;
    for (const Event& e : events) {
        std::ostringstream where;
        where << "at '" << e.sample << ' ' << int(e.status) << ' ' << int(e.data1) << ' ' << int(e.data2)
              << "' (offset " << e.offset << ", block " << e.blockFrames << "): ";
        if (e.status < 0x80 || e.data1 > 127 || e.data2 > 127) return where.str() + "invalid MIDI bytes";
        if (e.offset < 0 || (e.blockFrames > 0 ? e.offset >= e.blockFrames : e.offset != 0))
            return where.str() + "offset outside its block";
        if (e.sample < last) return where.str() + "time went back";
        last = e.sample;
        const int type = e.status & 0xF0;
        const int key = (e.status & 0x0F) * 128 + e.data1;
        if (type == 0x90 && e.data2 > 0) {
            if (sounding[key] > 0 && restrikes == Restrikes::kForbidden)
                return where.str() + "note-on of a note still sounding";
            ++sounding[key];
        } else if (type == 0x80 || type == 0x90) {
            if (sounding[key] > 0) --sounding[key];
        }
    }
    for (const auto& [key, count] : sounding)
        if (count > 0) {
            std::ostringstream s;
            s << "note " << key % 128 << " on channel " << key / 128 + 1 << " never ended";
            return s.str();
        }
    return "";
}

}  // namespace cindral::test
