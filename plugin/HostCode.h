// Which host loaded the plug-in, as a code derived from the host's product
// name, and the few hosts the plug-in treats apart: each such rule is a
// named check below, so that a search for it finds every place it acts.
#pragma once

#include <cstdint>
#include <string_view>

namespace cindral {

enum HostCode_t : int32_t {
    kHostUnidentified = -1,  // the binding has not asked the host yet
    kHostOther = 0,          // a host whose name matches no entry
    kHostReaper = 1,
    kHostProTools = 2,
    kHostCubase = 3,
    kHostNuendo = 4,
    kHostCakewalk = 5,
    kHostFruity = 7,
    kHostSamplitude = 8,
    kHostLive = 9,
    kHostMelodyne = 12,
    kHostVstManLib = 13,
    kHostAulab = 14,
    kHostForte = 15,
    kHostChainer = 16,
    kHostAudition = 17,
    kHostOrion = 18,
    kHostSawStudio = 20,
    kHostLogic = 21,
    kHostGarageBand = 22,
    kHostDigital = 23,
    kHostStandalone = 24,
    kHostAudioMulch = 25,
    kHostPresonus = 26,
    kHostVst3TestHost = 27,
    kHostArdour = 28,
    kHostRenoise = 29,
    kHostOpenMpt = 30,
    kHostAuval = 31,
    kHostUnify = 32,
};

// The built-in bank loads with 'Sample-accurate timing' off on this host;
// the engine asks through EngineHost, so that it never keeps host codes.
constexpr bool TurnsOffSampleAccurate(int hostCode) { return hostCode == kHostFruity; }

// The VST 2 module sends this host no update-display call when a program
// changes: it is the one host the module's design leaves out of that call.
constexpr bool SkipsUpdateDisplay(int hostCode) { return hostCode == kHostFruity; }

// These hosts take at most a stereo input, so the VST 2 module disconnects
// its inputs past the second before it tells them its channel counts (with
// this system's channels that changes nothing, but the counts stay honest).
constexpr bool TakesStereoInputOnly(int hostCode) {
    return hostCode == kHostForte || hostCode == kHostAudition || hostCode == kHostOrion || hostCode == kHostSawStudio;
}

// This host shows fixed parameter titles of its own (Vst2ParamTitles).
constexpr bool ShowsFixedParamTitles(int hostCode) { return hostCode == kHostUnify; }

// The host code of a product name: the first entry of the host table whose
// lower-case substring the lower-cased name holds; kHostOther when none.
// Reads at most 255 bytes and stops at a zero byte, so an unterminated name
// from a fixed field is safe. Any thread.
HostCode_t LookUpHost(std::string_view name);

}  // namespace cindral
