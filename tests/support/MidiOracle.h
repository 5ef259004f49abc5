// The invariants every stretch of engine output keeps, checked in one place
// for every test that plays the engine at random: valid bytes, offsets
// inside their block, time never going back, every note-on ended by its
// note-off on the same channel before the note sounds again, no note-off
// without its note-on, no note shorter than two samples, and nothing left
// sounding at the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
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

// A note struck again while it sounds: a fault, or (where the script strikes
// keys again without releasing them) one more sounding instance that needs
// its own note-off.
enum class Restrikes { kForbidden, kCounted };

// What a stretch of output is held to besides the invariants every output
// keeps.
struct OutputRules {
    Restrikes restrikes = Restrikes::kForbidden;
    // Samples where the script itself acted (a key, a controller, a
    // parameter, the transport): a note that ends on one of them may be
    // shorter than two samples, as the player cut it.
    std::set<int64_t> cuts;
    // Note numbers meant to last no time at all (the strum's keyswitch notes).
    std::set<int> instantNotes;
    // Without sample-accurate timing everything sits on block starts: a key
    // pressed and released inside one block sounds for no time at all.
    bool blockGranular = false;
};

// Empty when `events` keep every invariant, else the first one broken and
// where: valid bytes, offsets inside their block, time never going back, no
// note-on for a note still sounding on its channel, no note-off for a note
// that is not sounding, no note shorter than two samples, and every note-on
// ended by its note-off. Event is any record with the fields of SentMsg.
template <class Event>
std::string CheckOutput(const std::vector<Event>& events, const OutputRules& rules) {
    std::map<int, std::vector<int64_t>> sounding;  // channel x 128 + note -> starts of its instances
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
        std::vector<int64_t>& starts = sounding[key];
        if (type == 0x90 && e.data2 > 0) {
            if (!starts.empty() && rules.restrikes == Restrikes::kForbidden)
                return where.str() + "note-on of a note still sounding";
            starts.push_back(e.sample);
        } else if (type == 0x80 || type == 0x90) {
            if (starts.empty()) return where.str() + "note-off of a note that is not sounding";
            const int64_t start = starts.front();
            starts.erase(starts.begin());
            if (e.sample - start < 2 && !rules.blockGranular && !rules.cuts.count(e.sample) &&
                !rules.instantNotes.count(e.data1)) {
                std::ostringstream s;
                s << where.str() << "a note of " << e.sample - start << " samples (from " << start << ")";
                return s.str();
            }
        }
    }
    for (const auto& [key, starts] : sounding)
        if (!starts.empty()) {
            std::ostringstream s;
            s << "note " << key % 128 << " on channel " << key / 128 + 1 << " from " << starts.front()
              << " never ended";
            return s.str();
        }
    return "";
}

template <class Event>
std::string CheckOutput(const std::vector<Event>& events, Restrikes restrikes = Restrikes::kForbidden) {
    OutputRules rules;
    rules.restrikes = restrikes;
    return CheckOutput(events, rules);
}

// Empty when `a` and `b` hold the same messages, each on the same sample
// or one apart (the order within one sample aside), else the first that
// differs. Event is any record with the fields of SentMsg.
template <class Event>
std::string CompareWithinOneSample(const std::vector<Event>& a, const std::vector<Event>& b) {
    // The samples of each message, in time order: equal messages pair up in
    // order, and a pairing more than one sample apart is a difference.
    std::map<int, std::vector<int64_t>> as, bs;
    auto key = [](const Event& e) { return (e.status << 16) | (e.data1 << 8) | e.data2; };
    for (const Event& e : a) as[key(e)].push_back(e.sample);
    for (const Event& e : b) bs[key(e)].push_back(e.sample);
    auto name = [](int k, int64_t sample) {
        std::ostringstream s;
        s << "'" << sample << ' ' << (k >> 16) << ' ' << ((k >> 8) & 0xFF) << ' ' << (k & 0xFF) << "'";
        return s.str();
    };
    // The earliest difference is the one worth reading.
    int64_t firstAt = INT64_MAX;
    std::string first;
    auto note = [&](int64_t at, const std::string& what) {
        if (at < firstAt) {
            firstAt = at;
            first = what;
        }
    };
    for (auto& [k, sa] : as) {
        const std::vector<int64_t>& sb = bs[k];
        const size_t n = std::min(sa.size(), sb.size());
        for (size_t i = 0; i < n; ++i)
            if (sa[i] - sb[i] > 1 || sb[i] - sa[i] > 1) {
                note(std::min(sa[i], sb[i]), name(k, sa[i]) + " is " + name(k, sb[i]) + " in the other");
                break;
            }
        if (sa.size() > n) note(sa[n], name(k, sa[n]) + " is missing from the other");
        if (sb.size() > n) note(sb[n], name(k, sb[n]) + " is missing from the first");
    }
    for (auto& [k, sb] : bs)
        if (!as.count(k) && !sb.empty()) note(sb[0], name(k, sb[0]) + " is missing from the first");
    return first;
}

}  // namespace cindral::test
