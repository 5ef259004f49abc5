// The VST 2 module's audio path allocates nothing, as a host runs it: the
// built module is loaded with the loader, an effect is opened and set up on
// this thread, and process calls (with the host's events and automation
// before them) run on fresh threads, counting every allocation those threads
// make from their first block on. The host callback records into fixed
// storage, so it allocates nothing itself.
//
// The program counts through alloc/AllocationCounter, which replaces malloc,
// so it builds without sanitizers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestFolders.h"
#include "alloc/AllocationCounter.h"
#include "engine/ArpEngine.h"
#include "engine/Chunks.h"
#include "engine/ParamIndex.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Records.h"
#include "tests/support/ChunkFixtures.h"
#include "tools/Vst2Module.h"

namespace cindral {
namespace {

using namespace vst2;
using alloccount::CountOnFreshThread;

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

// The host: its callback answers from fixed fields and counts what the
// module sends into fixed storage; nothing in it allocates.
struct FixedHost {
    VstTimeInfo time{};
    std::atomic<long> noteOns{0};
    std::atomic<long> automates{0};
    std::atomic<long> editsOnAudio{0};  // begin or end edit from the audio thread
    std::atomic<bool> noteInFirstBlock{false};
    std::atomic<long> blocks{0};
    bool velocitySeen[128] = {};
    std::thread::id audio;
};
FixedHost gHost;

VstIntPtr HostCallback(AEffect* /*effect*/, VstInt32 opcode, VstInt32 /*index*/, VstIntPtr /*value*/, void* ptr,
                       float /*opt*/) {
    const bool onAudio = std::this_thread::get_id() == gHost.audio;
    switch (opcode) {
        case kHostVersion: return kVstVersion;
        case kHostGetTime: return reinterpret_cast<VstIntPtr>(&gHost.time);
        case kHostGetProductString: std::strcpy(static_cast<char*>(ptr), "allocation check"); return 1;
        case kHostGetVendorVersion: return 10000;
        case kHostGetCurrentProcessLevel: return onAudio ? kProcessLevelRealtime : kProcessLevelUser;
        case kHostWantMidi: return 1;
        case kHostProcessEvents: {
            const auto* list = static_cast<const VstEvents*>(ptr);
            for (VstInt32 i = 0; i < list->numEvents; ++i) {
                const auto* e = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
                if (e->type != kVstMidiType || (e->midiData[0] & 0xF0) != 0x90 || e->midiData[2] == 0) continue;
                gHost.noteOns.fetch_add(1);
                gHost.velocitySeen[e->midiData[2] & 0x7F] = true;
                if (gHost.blocks.load() == 0) gHost.noteInFirstBlock = true;
            }
            return 1;
        }
        case kHostAutomate: gHost.automates.fetch_add(1); return 1;
        case kHostBeginEdit:
        case kHostEndEdit:
            if (onAudio) gHost.editsOnAudio.fetch_add(1);
            return 1;
        default: return 0;
    }
}

class Effect {
public:
    explicit Effect(AEffect* e) : mEffect(e) {}
    ~Effect() {
        Dispatch(kEffMainsChanged, 0, 0);
        mEffect->dispatcher(mEffect, kEffClose, 0, 0, nullptr, 0.0f);
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
    }
    // Sets `index` to the engine value `value` as a host does: normalised
    // over the range the module's bank gives it now.
    void SetValue(int index, int value) {
        void* data = nullptr;
        const VstIntPtr length = Dispatch(kEffGetChunk, 0, 0, &data);
        ASSERT_GT(length, 0);
        const auto* bytes = static_cast<const uint8_t*>(data);
        const auto buf = test::ChunkFrom(std::vector<uint8_t>(bytes, bytes + length));
        char err[kErrorTextSize] = {};
        ASSERT_EQ(mMirror.Bank_SetChunk(buf.get(), 0, 1, err, sizeof err), LoadStatus::kOk) << err;
        const ParamInfo_t info = mMirror.GetParamInfo(index);
        ASSERT_GT(info.max, info.min) << index;
        ASSERT_TRUE(value >= info.min && value <= info.max) << index;
        Set(index, static_cast<float>(value - info.min) / static_cast<float>(info.max - info.min));
    }
    void Set(int index, float normalized) { mEffect->setParameter(mEffect, index, normalized); }
    AEffect* Get() const { return mEffect; }

private:
    AEffect* mEffect;
    ArpEngine mMirror;
};

// The host's input of one block: a chord now and then, controllers,
// program changes and automation, as fixed events.
struct BlockInput {
    VstMidiEvent events[8] = {};
    VstEventsBlock<8> list;
    void Add(int delta, int status, int d1, int d2) {
        VstMidiEvent& e = events[list.numEvents];
        e = VstMidiEvent{};
        e.type = kVstMidiType;
        e.byteSize = sizeof e;
        e.deltaFrames = delta;
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(d1);
        e.midiData[2] = static_cast<char>(d2);
        list.events[list.numEvents++] = reinterpret_cast<VstEvent*>(&e);
    }
};

void PlayBlock(Effect& fx, long block, float* const* outs) {
    gHost.audio = std::this_thread::get_id();
    gHost.time.flags = VstTimeInfo::kTransportPlaying | VstTimeInfo::kTempoValid | VstTimeInfo::kPpqPosValid;
    gHost.time.sampleRate = kRate;
    gHost.time.tempo = 120.0;
    gHost.time.samplePos = static_cast<double>(block * kBlock);
    gHost.time.ppqPos = block * kBlock / kRate * 2.0;
    BlockInput in;
    if (block % 400 == 0)
        for (int pitch : {60, 64, 67}) in.Add(static_cast<int>(block % 50), 0x90, pitch, 100);
    if (block % 400 == 390)
        for (int pitch : {60, 64, 67}) in.Add(3, 0x80, pitch, 0);
    if (block % 131 == 17) in.Add(5, 0xB0, 64, (block % 2) ? 127 : 0);  // the sustain pedal
    if (block % 173 == 29) in.Add(9, 0xB0, 1, static_cast<int>(block % 128));
    if (in.list.numEvents > 0) fx.Dispatch(kEffProcessEvents, 0, 0, in.list.AsVstEvents());
    if (block % 97 == 13) fx.Set(kParamSync, (block % 5) / 16.0f);  // automation
    AEffect* e = fx.Get();
    e->processReplacing(e, nullptr, const_cast<float**>(outs), kBlock);
    gHost.blocks.fetch_add(1);
}

TEST(Vst2ModuleAllocation, ProcessCallsOnFreshThreadsAllocateNothing) {
    test::TempFolder config;
    test::ScopedEnv home("XDG_CONFIG_HOME", config.Path());
    host::Vst2Module module;
    std::string error;
    ASSERT_TRUE(module.Load(CINDRAL_VST2_MODULE, &error)) << error;
    AEffect* made = module.CreateEffect(&HostCallback, &error);
    ASSERT_NE(made, nullptr) << error;
    {
        auto fx = std::make_unique<Effect>(made);
        fx->Dispatch(kEffOpen);
        fx->Dispatch(kEffSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
        fx->Dispatch(kEffSetBlockSize, 0, kBlock);
        fx->Dispatch(kEffMainsChanged, 0, 1);
        // A chain whose first slot loads the current program (reports of the
        // audio thread); the first step draws random numbers, so the
        // generator's per-thread state is first touched inside a counted block.
        const int program = static_cast<int>(fx->Dispatch(kEffGetProgram));
        fx->SetValue(kParamCurrentChain, 0);
        fx->SetValue(kParamChainProg1, program);
        fx->SetValue(kParamRandVelocity, 60);
        fx->SetValue(kParamRandGate, 30);
        fx->SetValue(kParamSync, 5);
        if (HasFatalFailure()) return;

        static float left[kBlock], right[kBlock];
        float* const outs[2] = {left, right};
        long block = 0;
        const long first = CountOnFreshThread([&] {
            for (int i = 0; i < 3000; ++i) PlayBlock(*fx, block++, outs);
        });
        // A program chosen and its program change queued outside a process
        // call; then another fresh thread takes over, as a host may restart
        // its audio thread.
        fx->SetValue(kParamSendPatchNum, 5);
        fx->Dispatch(kEffSetProgram, 0, (program + 1) % 8);
        const long second = CountOnFreshThread([&] {
            for (int i = 0; i < 3000; ++i) PlayBlock(*fx, block++, outs);
        });
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 0);
        EXPECT_TRUE(gHost.noteInFirstBlock) << "the first block played its first step";
        EXPECT_GT(gHost.noteOns.load(), 50);
        int velocities = 0;
        for (bool seen : gHost.velocitySeen) velocities += seen ? 1 : 0;
        EXPECT_GT(velocities, 20) << "velocities were randomised";
        EXPECT_GT(gHost.automates.load(), 0) << "the audio thread's reports were sent";
        EXPECT_EQ(gHost.editsOnAudio.load(), 0);
    }
    module.Unload();
}

}  // namespace
}  // namespace cindral
