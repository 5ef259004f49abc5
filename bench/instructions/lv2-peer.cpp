// lv2-peer: the smallest LV2 host that plays the peer arpeggiator (the LV2
// arpeggiator of Debian's qmidiarp package) through our everyday workload,
// for scripts/bench-instructions.sh to count under callgrind beside our own
// block pass: a held C major triad, 64-frame blocks at 48 kHz, 120 BPM, the
// host transport rolling, steps of a sixteenth.
//
//   lv2-peer BLOCKS [BUNDLE]
//
// BUNDLE is the plug-in's .lv2 folder; without it the usual LV2 folders are
// searched. The script runs it at two counts and takes the difference, so
// that loading and instantiation drop out, as with cindral-instructions.
//
// The peer is an optional yardstick: this program knows it only through its
// manifest (port indices, URIs, the state key of its pattern) and what it
// sends back. Prints the note-ons it played to stderr, so that a run which
// played nothing - and so measured no real work - shows; exits 2 then, or on
// bad arguments or a failed set-up.
#include "platform/SharedLibrary.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kSampleRate = 48000.0;
constexpr uint32_t kFrames = 64;
constexpr float kTempo = 120.0f;
constexpr const char* kPluginUri = "https://git.code.sf.net/p/qmidiarp/arp";
constexpr const char* kBinary = "qmidiarp_arp.so";
constexpr const char* kBundleName = "qmidiarp_arp.lv2";
// The state key that holds the peer's pattern, and its "Simple 16" preset:
// one step of the held keys every sixteenth, as our workload steps.
constexpr const char* kPatternKey = "https://git.code.sf.net/p/qmidiarp#ARPPATTERN";
constexpr const char* kSixteenths = ">>0";

// Port indices from the plug-in's manifest.
enum Port : uint32_t {
    kMidiIn = 0,
    kMidiOut = 1,
    kFirstControl = 2,
    kTransportMode = 26,
    kHostTempo = 28,
    kHostPosition = 29,
    kHostSpeed = 30,
    kPortCount = 31,
};
// The control ports' defaults in the manifest, indexed from kFirstControl;
// the output ports (cursor position, pattern flag) take what the plug-in writes.
constexpr std::array<float, kPortCount - kFirstControl> kDefaults = {
    0, 0, 0, 0, 0,  // attack, release, random tick, length, velocity
    0, 16, 0,       // output channel, input channel (omni), cursor position
    0, 0, 0, 0,     // restart, trigger, mute, latch
    0, 0, 0,        // octave mode, low and high octave limit
    0, 127, 0, 127, // index and range in
    0, 1, 0, 0, 0,  // trigger legato, repeat "Up", pattern flag, defer, pattern preset
    1, 120,         // host transport, internal tempo
    120, 0, 0,      // host tempo, position, speed
};

int Fail(const std::string& why) {
    std::fprintf(stderr, "lv2-peer: %s\n", why.c_str());
    return 2;
}

// urid:map and urid:unmap over a list: the plug-in maps its URIs once, at
// instantiation, so a search is enough.
class UridMap {
public:
    LV2_URID Map(const char* uri) {
        for (size_t i = 0; i < mUris.size(); ++i)
            if (mUris[i] == uri) return static_cast<LV2_URID>(i + 1);
        mUris.emplace_back(uri);
        return static_cast<LV2_URID>(mUris.size());
    }
    const char* Unmap(LV2_URID id) const { return id >= 1 && id <= mUris.size() ? mUris[id - 1].c_str() : nullptr; }

    LV2_URID_Map map{this, [](LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*>(h)->Map(uri); }};
    LV2_URID_Unmap unmap{this,
                         [](LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*>(h)->Unmap(id); }};

private:
    std::vector<std::string> mUris;
};

// An atom sequence port's buffer, on the 64-bit boundary atoms are padded to.
struct alignas(uint64_t) AtomBuffer {
    static constexpr uint32_t kBytes = 8192;
    uint8_t bytes[kBytes];
    LV2_Atom_Sequence* Sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(bytes); }
};

class PeerHost {
public:
    std::string error;
    long long noteOns = 0;

    ~PeerHost() {
        if (mInstance != nullptr) {
            if (mActive && mDescriptor->deactivate != nullptr) mDescriptor->deactivate(mInstance);
            mDescriptor->cleanup(mInstance);
        }
    }

    bool Start(const std::filesystem::path& bundle) {
        return Load(bundle) && Instantiate(bundle) && SetPattern() && ConnectPorts() && Activate();
    }

    // One host cycle: the transport on the designated ports, the input
    // events (the triad in the first), the call, the output read back.
    void Block() {
        mControls[kHostPosition - kFirstControl] = static_cast<float>(mBlocks * kFrames);
        WriteInput(mBlocks == 0);
        ResetOutput();
        mDescriptor->run(mInstance, kFrames);
        CountNoteOns();
        ++mBlocks;
    }

private:
    cindral::SharedLibrary mLibrary;
    const LV2_Descriptor* mDescriptor = nullptr;
    LV2_Handle mInstance = nullptr;
    UridMap mUrids;
    LV2_Feature mMapFeature{LV2_URID__map, &mUrids.map};
    LV2_Feature mUnmapFeature{LV2_URID__unmap, &mUrids.unmap};
    const LV2_Feature* mFeatures[3] = {&mMapFeature, &mUnmapFeature, nullptr};
    AtomBuffer mIn{};
    AtomBuffer mOut{};
    std::array<float, kPortCount - kFirstControl> mControls = kDefaults;
    LV2_Atom_Forge mForge{};
    LV2_URID mMidiEvent = 0;
    LV2_URID mChunk = 0;
    long long mBlocks = 0;
    bool mActive = false;

    bool Load(const std::filesystem::path& bundle) {
        if (!mLibrary.Open((bundle / kBinary).string(), &error)) return false;
        auto entry = reinterpret_cast<LV2_Descriptor_Function>(mLibrary.Symbol("lv2_descriptor"));
        if (entry == nullptr) return Set("the binary exports no lv2_descriptor");
        // The binary may hold several plug-ins; ours is found by its URI.
        for (uint32_t i = 0; (mDescriptor = entry(i)) != nullptr; ++i)
            if (std::strcmp(mDescriptor->URI, kPluginUri) == 0) return true;
        return Set(std::string("the binary holds no ") + kPluginUri);
    }

    bool Instantiate(const std::filesystem::path& bundle) {
        const std::string path = bundle.string() + "/";
        mInstance = mDescriptor->instantiate(mDescriptor, kSampleRate, path.c_str(), mFeatures);
        if (mInstance == nullptr) return Set("the plug-in did not instantiate");
        lv2_atom_forge_init(&mForge, &mUrids.map);
        mMidiEvent = mUrids.Map(LV2_MIDI__MidiEvent);
        mChunk = mUrids.Map(LV2_ATOM__Chunk);
        return true;
    }

    // The pattern is state, not a port: restored as a host loads a preset.
    bool SetPattern() {
        auto state = mDescriptor->extension_data == nullptr
                         ? nullptr
                         : static_cast<const LV2_State_Interface*>(mDescriptor->extension_data(LV2_STATE__interface));
        if (state == nullptr) return Set("the plug-in has no state interface to take its pattern");
        if (state->restore(mInstance, &PeerHost::Retrieve, this, 0, mFeatures) != LV2_STATE_SUCCESS)
            return Set("the plug-in refused its pattern");
        return true;
    }

    static const void* Retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                                uint32_t* flags) {
        auto* self = static_cast<PeerHost*>(handle);
        if (key != self->mUrids.Map(kPatternKey)) return nullptr;
        *size = std::strlen(kSixteenths) + 1;
        *type = self->mUrids.Map(LV2_ATOM__String);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return kSixteenths;
    }

    bool ConnectPorts() {
        mDescriptor->connect_port(mInstance, kMidiIn, mIn.bytes);
        mDescriptor->connect_port(mInstance, kMidiOut, mOut.bytes);
        mControls[kTransportMode - kFirstControl] = 1;  // follow the host's transport
        mControls[kHostTempo - kFirstControl] = kTempo;
        mControls[kHostSpeed - kFirstControl] = 1;  // rolling
        for (uint32_t p = kFirstControl; p < kPortCount; ++p)
            mDescriptor->connect_port(mInstance, p, &mControls[p - kFirstControl]);
        return true;
    }

    bool Activate() {
        if (mDescriptor->activate != nullptr) mDescriptor->activate(mInstance);
        mActive = true;
        return true;
    }

    // The input sequence of a block: empty, or the triad at its first frame
    // after a time:Position object that tells the transport's start.
    void WriteInput(bool first) {
        lv2_atom_forge_set_buffer(&mForge, mIn.bytes, AtomBuffer::kBytes);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head(&mForge, &sequence, 0);
        if (first) {
            WritePosition();
            for (uint8_t note : {60, 64, 67}) {
                const uint8_t msg[3] = {LV2_MIDI_MSG_NOTE_ON, note, 100};
                lv2_atom_forge_frame_time(&mForge, 0);
                lv2_atom_forge_atom(&mForge, sizeof msg, mMidiEvent);
                lv2_atom_forge_write(&mForge, msg, sizeof msg);
            }
        }
        lv2_atom_forge_pop(&mForge, &sequence);
    }

    void WritePosition() {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&mForge, 0);
        lv2_atom_forge_object(&mForge, &object, 0, mUrids.Map(LV2_TIME__Position));
        lv2_atom_forge_key(&mForge, mUrids.Map(LV2_TIME__frame));
        lv2_atom_forge_long(&mForge, mBlocks * kFrames);
        lv2_atom_forge_key(&mForge, mUrids.Map(LV2_TIME__speed));
        lv2_atom_forge_float(&mForge, 1.0f);
        lv2_atom_forge_key(&mForge, mUrids.Map(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&mForge, kTempo);
        lv2_atom_forge_key(&mForge, mUrids.Map(LV2_TIME__bar));
        lv2_atom_forge_long(&mForge, 0);
        lv2_atom_forge_key(&mForge, mUrids.Map(LV2_TIME__barBeat));
        lv2_atom_forge_float(&mForge, 0.0f);
        lv2_atom_forge_key(&mForge, mUrids.Map(LV2_TIME__beatUnit));
        lv2_atom_forge_int(&mForge, 4);
        lv2_atom_forge_key(&mForge, mUrids.Map(LV2_TIME__beatsPerBar));
        lv2_atom_forge_float(&mForge, 4.0f);
        lv2_atom_forge_pop(&mForge, &object);
    }

    // An output sequence port is handed over as an empty chunk the size of
    // its buffer: the plug-in writes its sequence into it.
    void ResetOutput() {
        LV2_Atom* atom = &mOut.Sequence()->atom;
        atom->size = AtomBuffer::kBytes - sizeof(LV2_Atom);
        atom->type = mChunk;
    }

    void CountNoteOns() {
        const LV2_Atom_Sequence* out = mOut.Sequence();
        LV2_ATOM_SEQUENCE_FOREACH(out, ev) {
            if (ev->body.type != mMidiEvent || ev->body.size < 3) continue;
            const auto* msg = reinterpret_cast<const uint8_t*>(ev + 1);
            if (lv2_midi_message_type(msg) == LV2_MIDI_MSG_NOTE_ON && msg[2] > 0) ++noteOns;
        }
    }

    bool Set(const std::string& why) {
        error = why;
        return false;
    }
};

// The bundle in the folders LV2 hosts search by default on Debian.
std::filesystem::path FindBundle() {
    std::vector<std::filesystem::path> roots = {"/usr/lib/lv2", "/usr/local/lib/lv2"};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib", ec))
        if (entry.is_directory(ec)) roots.push_back(entry.path() / "lv2");
    for (const auto& root : roots)
        if (std::filesystem::exists(root / kBundleName / kBinary, ec)) return root / kBundleName;
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return Fail("usage: lv2-peer BLOCKS [BUNDLE]");
    char* end = nullptr;
    const long blocks = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || blocks < 0) return Fail("BLOCKS is a whole number");
    const std::filesystem::path bundle = argc == 3 ? std::filesystem::path(argv[2]) : FindBundle();
    if (bundle.empty()) return Fail(std::string("no ") + kBundleName + " found: the qmidiarp package installs it");
    PeerHost host;
    if (!host.Start(bundle)) return Fail(host.error);
    for (long i = 0; i < blocks; ++i) host.Block();
    std::fprintf(stderr, "lv2-peer: %ld blocks, %lld note-ons\n", blocks, host.noteOns);
    return host.noteOns > 0 || blocks == 0 ? 0 : Fail("the peer played nothing");
}
