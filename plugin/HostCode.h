// Which host loaded the plug-in, as a code derived from the host's product
// name. A few codes change behaviour elsewhere (7, 15, 17, 18, 20, 32).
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

// The host code of a product name: the first entry of the host table whose
// lower-case substring the lower-cased name holds; kHostOther when none.
// Reads at most 255 bytes and stops at a zero byte, so an unterminated name
// from a fixed field is safe. Any thread.
HostCode_t LookUpHost(std::string_view name);

}  // namespace cindral
