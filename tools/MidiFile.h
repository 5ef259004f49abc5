// Writes rendered MIDI as a Standard MIDI File (format 0, one track).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/RenderScript.h"

namespace cindral::render {

constexpr int kMidiFileTicksPerQuarter = 960;

// The whole file. Sample times become ticks through the tempo changes, each
// of which also becomes a tempo event; events keep their order.
std::vector<uint8_t> BuildMidiFile(const std::vector<RenderEvent>& events, const std::vector<TempoChange>& tempos);

// Answers false with a message when the file cannot be written.
bool WriteMidiFile(const std::string& path, const std::vector<RenderEvent>& events,
                   const std::vector<TempoChange>& tempos, std::string* error);

}  // namespace cindral::render
