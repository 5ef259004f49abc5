// The host tool's editor tests on both platforms play one script and ask
// one question of what it printed.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace cindral::test {

// A chord held for three seconds at 120 BPM, the keys let go, the transport
// stopped: the built-in program arpeggiates it in sixteenths.
inline const std::string kChord =
    "play\nposition 0\n"
    "at 0 on 60 100\nat 0 on 64 100\nat 0 on 67 100\n"
    "run 144000\n"
    "at 144000 off 60\nat 144000 off 64\nat 144000 off 67\n"
    "run 4800\nstop\nrun 4800\n";

// The notes (channel, key) still sounding at the end of the printed lines.
inline std::set<std::pair<int, int>> Sounding(const std::string& out) {
    std::map<std::pair<int, int>, int> on;
    std::istringstream in(out);
    long long sample = 0;
    int status = 0, d1 = 0, d2 = 0;
    while (in >> sample >> status >> d1 >> d2) {
        const int kind = status & 0xF0;
        const std::pair<int, int> key{status & 0x0F, d1};
        if (kind == 0x90 && d2 > 0) ++on[key];
        if ((kind == 0x80 || (kind == 0x90 && d2 == 0)) && on[key] > 0) --on[key];
    }
    std::set<std::pair<int, int>> left;
    for (const auto& [key, count] : on)
        if (count > 0) left.insert(key);
    return left;
}

}  // namespace cindral::test
