// The corners of the script language where the hardest input met faults,
// counted in a script's text as it plays line by line, so that a check of a
// random-script generator can show that its scripts reach them:
// - 'ARP State' set while the host is stopped and a key is held, in each
//   operation mode (a state that stops the keys' clock);
// - a tempo change while the host plays without a musical position;
// - a change of what held keys started ('MIDI In Channel', 'MIDI Thru
//   Mode', 'Out of range keys', 'Input range (low)', 'ARP State', the
//   operation mode) while a key above channel 2 is held.
#pragma once

#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "engine/ParamIndex.h"
#include "tools/ScriptParser.h"

namespace cindral::test {

struct ScriptCorners {
    int stoppedStateChanges[5] = {};  // by operation mode 1-4
    int tempoWithoutPosition = 0;
    int routingOverAllChannels = 0;

    ScriptCorners& operator+=(const ScriptCorners& o) {
        for (int m = 1; m <= 4; ++m) stoppedStateChanges[m] += o.stoppedStateChanges[m];
        tempoWithoutPosition += o.tempoWithoutPosition;
        routingOverAllChannels += o.routingOverAllChannels;
        return *this;
    }
};

// Counts the corners `script` reaches. A key counts as held from its line
// to its release's line; a script starts in `mode` with the host stopped
// and the position known.
inline ScriptCorners CountScriptCorners(const std::string& script, int mode) {
    using Kind = render::ScriptCommand::Kind;
    ScriptCorners c;
    bool playing = false, positionKnown = true;
    std::set<std::pair<int, int>> held;  // channel 1-16, key
    auto heldAboveChannel2 = [&] {
        for (const auto& k : held)
            if (k.first > 2) return true;
        return false;
    };
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        render::ScriptCommand cmd;
        std::string error;
        if (!render::ParseScriptLine(line, &cmd, &error)) continue;
        const int index = static_cast<int>(cmd.value);
        const bool routing =
            cmd.kind == Kind::kMode ||
            (cmd.kind == Kind::kParam &&
             (index == kParamMidiInChannel || index == kParamMidiThruMode || index == kParamOutOfRangeKeys ||
              index == kParamInputRangeLow || index == kParamArpState || index == kParamOperationMode));
        if (routing && heldAboveChannel2()) ++c.routingOverAllChannels;
        switch (cmd.kind) {
            case Kind::kPlay: playing = true; break;
            case Kind::kStop: playing = false; break;
            case Kind::kPosition: positionKnown = true; break;
            case Kind::kPositionNone: positionKnown = false; break;
            case Kind::kTempo:
                if (playing && !positionKnown) ++c.tempoWithoutPosition;
                break;
            case Kind::kMode: mode = index; break;
            case Kind::kParam:
                if (index == kParamOperationMode) mode = static_cast<int>(cmd.value2);
                if (index == kParamArpState && !playing && !held.empty() && mode >= 1 && mode <= 4)
                    ++c.stoppedStateChanges[mode];
                break;
            case Kind::kInput: {
                const int kind = cmd.status & 0xF0, channel = (cmd.status & 0x0F) + 1;
                if (kind == 0x90 && cmd.data2 > 0)
                    held.insert({channel, cmd.data1});
                else if (kind == 0x80 || kind == 0x90)
                    held.erase({channel, cmd.data1});
                break;
            }
            default: break;
        }
    }
    return c;
}

}  // namespace cindral::test
