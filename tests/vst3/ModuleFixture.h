// The built VST 3 module as our host loads it, for the tests that talk to it
// only through its interfaces. The module is loaded once per test program
// (with XDG_CONFIG_HOME at a fresh temporary folder, so its settings file
// never touches the user's), and each test makes its own instance.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineHost.h"
#include "platform/vst3/Vst3Strings.h"
#include "tools/Vst3HostEvents.h"
#include "tools/Vst3Instance.h"
#include "tools/Vst3Module.h"

namespace cindral::test {

// A host string field (UTF-16, 128 units, perhaps without a terminator) as
// UTF-8.
inline std::string Text(const char16_t* s) { return vst3::Utf16ToUtf8(s, 128); }

// The module every test of the program shares.
host::Vst3Module& TheModule();

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// A new instance, created, initialised and set up at 48 kHz, 512 frames.
std::unique_ptr<host::Vst3Instance> MakeInstance(double rate = kRate, int block = kBlock);

// A note message for the input list.
inline IMidiMsg Note(int offset, int status, int pitch, int velocity) {
    return IMidiMsg{offset, static_cast<uint8_t>(status), static_cast<uint8_t>(pitch),
                    static_cast<uint8_t>(velocity)};
}

// Adds the notes to the instance's next input events.
void AddNotes(host::Vst3Instance& p, const std::vector<IMidiMsg>& notes);

// One process call; the output events as MIDI bytes.
std::vector<IMidiMsg> Play(host::Vst3Instance& p, int frames = kBlock);

// The last value of each output parameter change of the last process call.
struct Change {
    vst3::ParamID id;
    double value;
    bool operator==(const Change&) const = default;
};
std::vector<Change> OutputChanges(host::Vst3Instance& p);

// Sets the engine value `value` of parameter `index` as a host does: plain
// to normalised, then setParamNormalized (a list's plain value counts from
// its minimum).
vst3::tresult SetPlain(host::Vst3Instance& p, int index, double plain);

// Whether two messages carry the same offset and bytes.
inline bool SameMsg(const IMidiMsg& a, const IMidiMsg& b) {
    return a.offset == b.offset && a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2;
}
std::string Describe(const std::vector<IMidiMsg>& msgs);

// The program whose steps are 0: every key goes straight through.
constexpr int kThruProgram = 2;
// Selects it (through the program parameter) and plays one block, so that
// what follows starts clean.
void UseThruProgram(host::Vst3Instance& p);

}  // namespace cindral::test
