// The module's audio path allocates nothing, as a host runs it: the built
// module is loaded with the loader (by the module fixture, its settings in a
// fresh folder), an instance is set up on this thread, and process calls run
// on fresh threads, counting every allocation those threads make from their
// first block on.
//
// The program counts through alloc/AllocationCounter, which replaces malloc,
// so it builds without sanitizers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "alloc/AllocationCounter.h"
#include "engine/ParamIndex.h"
#include "tools/Vst3HostEvents.h"
#include "tools/Vst3Instance.h"
#include "vst3/ModuleFixture.h"

namespace cindral {
namespace {

using namespace vst3;
using alloccount::CountOnFreshThread;

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

struct Played {
    long blocks = 0;
    long noteOns = 0;
    bool noteInFirstBlock = false;
    bool velocitySeen[128] = {};
    long parameterReports = 0;
};

// One block as a host makes it: the transport, sometimes a chord, and now
// and then automation and mapped controllers in the parameter changes.
void PlayBlock(host::Vst3Instance& p, long block, Played* played) {
    p.context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
    p.context.tempo = 120.0;
    p.context.projectTimeSamples = block * kBlock;
    p.context.projectTimeMusic = block * kBlock / kRate * 2.0;
    auto note = [&](int status, int pitch, int offset) {
        Event e;
        if (host::NoteToInputEvent({offset, static_cast<uint8_t>(status), static_cast<uint8_t>(pitch), 100}, &e))
            p.inEvents.addEvent(&e);
    };
    auto change = [&](ParamID id, double value) {
        int32 index = 0;
        if (IParamValueQueue* q = p.inChanges.addParameterData(&id, &index)) q->addPoint(7, value, &index);
    };
    if (block % 400 == 0) {
        for (int pitch : {60, 64, 67}) note(0x90, pitch, static_cast<int>(block % 50));
    }
    if (block % 400 == 390) {
        for (int pitch : {60, 64, 67}) note(0x80, pitch, 3);
    }
    if (block % 97 == 13) change(kParamSync, (block % 5) / 15.0);               // automation
    if (block % 131 == 17) change(kParamCtrlSustain, (block % 2) ? 1.0 : 0.0);  // a mapped pedal
    if (block % 173 == 29) change(kParamCtrlModWheel, (block % 128) / 127.0);
    p.Process(kBlock);
    p.inEvents.Clear();
    p.inChanges.Clear();
    for (int i = 0; i < p.outEvents.getEventCount(); ++i) {
        IMidiMsg m;
        if (!host::OutputEventToMidi(p.outEvents[i], &m) || (m.status & 0xF0) != 0x90 || m.data2 == 0) continue;
        ++played->noteOns;
        played->velocitySeen[m.data2] = true;
        if (played->blocks == 0) played->noteInFirstBlock = true;
    }
    played->parameterReports += p.outChanges.getParameterCount();
    ++played->blocks;
}

TEST(ModuleAllocation, ProcessCallsOnFreshThreadsAllocateNothing) {
    auto p = test::MakeInstance(kRate, kBlock);
    ASSERT_NE(p, nullptr);
    auto setPlain = [&](int index, double plain) { return p->SetPlain(static_cast<ParamID>(index), plain); };
    // A chain whose slots load programs (reports of the audio thread); its
    // first slot plays the current program.
    ASSERT_EQ(setPlain(kParamCurrentChain, 1), kResultOk);
    const int program = static_cast<int>(p->controller->getParamNormalized(kParamCtrlProgramChange) * 128 + 0.5);
    ASSERT_EQ(setPlain(kParamChainProg1, program + 1), kResultOk);  // the list starts at "-"
    // The first step draws random numbers: the generator's per-thread state
    // is first touched inside the counted block.
    ASSERT_EQ(setPlain(kParamRandVelocity, 60), kResultOk);
    ASSERT_EQ(setPlain(kParamRandGate, 30), kResultOk);
    ASSERT_EQ(setPlain(kParamSync, 5), kResultOk);

    Played played;
    long block = 0;
    const long first = CountOnFreshThread([&] {
        for (int i = 0; i < 3000; ++i) PlayBlock(*p, block++, &played);
    });
    // MIDI sent and a program chosen outside a process call; then another
    // fresh thread takes over, as a host may restart its audio thread.
    p->controller->setParamNormalized(kParamCtrlModWheel, 0.5);
    p->controller->setParamNormalized(kParamCtrlProgramChange, 7 / 128.0);
    const long second = CountOnFreshThread([&] {
        for (int i = 0; i < 3000; ++i) PlayBlock(*p, block++, &played);
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(played.noteInFirstBlock) << "the first block played its first step";
    EXPECT_GT(played.noteOns, 50);
    int velocities = 0;
    for (bool seen : played.velocitySeen) velocities += seen ? 1 : 0;
    EXPECT_GT(velocities, 20) << "velocities were randomised";
    EXPECT_GT(played.parameterReports, 0);
    p.reset();
}

}  // namespace
}  // namespace cindral
