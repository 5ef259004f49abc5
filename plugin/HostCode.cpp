/*
 * Turns a host's product name into a host code. LookUpHost copies the name into a lower-cased,
 * zero-terminated buffer, then scans the host table in order and returns the code of the first
 * entry whose substring occurs anywhere in it.
 */
#include "plugin/HostCode.h"

#include <cctype>
#include <cstring>

namespace cindral {

namespace {

struct HostEntry {
    const char* substring;
    HostCode_t code;
};

// Order matters where one product name holds another's substring.
constexpr HostEntry kHostTable[] = {
    {"cubase", kHostCubase},
    {"reaper", kHostReaper},
    {"nuendo", kHostNuendo},
    {"cakewalk", kHostCakewalk},
    {"samplitude", kHostSamplitude},
    {"fruity", kHostFruity},
    {"live", kHostLive},
    {"melodyne", kHostMelodyne},
    {"vstmanlib", kHostVstManLib},
    {"aulab", kHostAulab},
    {"garageband", kHostGarageBand},
    {"forte", kHostForte},
    {"chainer", kHostChainer},
    {"audition", kHostAudition},
    {"orion", kHostOrion},
    {"sawstudio", kHostSawStudio},
    {"logic", kHostLogic},
    {"digital", kHostDigital},
    {"audiomulch", kHostAudioMulch},
    {"presonus", kHostPresonus},
    {"vst3plugintesthost", kHostVst3TestHost},
    {"protools", kHostProTools},
    {"ardour", kHostArdour},
    {"openmpt", kHostOpenMpt},
    {"renoise", kHostRenoise},
    {"standalone", kHostStandalone},
    {"auval", kHostAuval},
    {"unify", kHostUnify},
    {"juce vst host", kHostUnify},
};

// The buffer holds one byte more than this, which stays zero, so strstr always finds a terminator
// even when the name fills the cap.
constexpr size_t kMaxNameBytes = 255;

}  // namespace

HostCode_t LookUpHost(std::string_view name) {
    char lower[kMaxNameBytes + 1]{};
    size_t n = 0;
    for (; n < name.size() && n < kMaxNameBytes && name[n] != '\0'; ++n) {
        // Product names may carry bytes of 0x80 and above; tolower takes them
        // only as unsigned char values.
        lower[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[n])));
    }
    // The first match wins: "Studio LIVE" lower-cases to "studio live", no earlier entry occurs in
    // it, so "live" returns kHostLive.
    for (const HostEntry& e : kHostTable) {
        if (std::strstr(lower, e.substring) != nullptr) return e.code;
    }
    // Reached when no entry occurs in the name, including when the name is empty or starts with a
    // zero byte.
    return kHostOther;
}

}  // namespace cindral
