// The component and processor side as a host drives it: initialize, buses,
// set-up, the process call's events, audio, parameter changes and reports,
// and the echo guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "ModuleFixture.h"
#include "engine/ParamIndex.h"
#include "platform/vst3/Vst3Strings.h"

namespace cindral::test {
namespace {

using namespace vst3;

// A host whose name fills all 128 units, with no terminator.
class UnterminatedHost : public host::HostOwned<IHostApplication> {
public:
    tresult getName(String128 name) override {
        for (int i = 0; i < 128; ++i) name[i] = u'x';
        return kResultOk;
    }
    tresult createInstance(TUID, TUID, void** obj) override {
        *obj = nullptr;
        return kNotImplemented;
    }
};

TEST(Vst3Process, ASecondInitializeAddsNothingAndTerminateEmptiesBoth) {
    auto p = MakeInstance();
    const int32 params = p->controller->getParameterCount();
    UnterminatedHost other;
    EXPECT_EQ(p->component->initialize(&other), kResultFalse);
    EXPECT_EQ(p->controller->initialize(&other), kResultFalse) << "the same initialize through the controller";
    EXPECT_EQ(p->controller->getParameterCount(), params);
    EXPECT_EQ(p->component->getBusCount(kMediaAudio, kDirOutput), 1);
    EXPECT_EQ(p->component->getBusCount(kMediaEvent, kDirInput), 1);
    EXPECT_EQ(other.Refs(), 1u) << "a repeated initialize keeps no second context";

    EXPECT_EQ(p->controller->terminate(), kResultOk);
    EXPECT_EQ(p->component->terminate(), kResultOk) << "terminate may come through both interfaces";
    EXPECT_EQ(p->controller->getParameterCount(), 0);
    EXPECT_EQ(p->component->getBusCount(kMediaEvent, kDirInput), 0);
    EXPECT_EQ(p->app.Refs(), 1u) << "the host context is released";

    // A fresh instance first initialised with an unterminated name works.
    host::Vst3Instance fresh;
    std::string error;
    ASSERT_TRUE(fresh.Create(TheModule(), &error)) << error;
    fresh.component->terminate();
    EXPECT_EQ(fresh.component->initialize(&other), kResultOk);
    EXPECT_EQ(fresh.controller->getParameterCount(), kNumHostParams);
}

TEST(Vst3Process, Buses) {
    auto p = MakeInstance();
    struct Case {
        MediaType type;
        BusDirection dir;
        int count;
        const char* name;
        int channels;
    };
    const Case cases[] = {
        {kMediaAudio, kDirInput, 0, "", 0},
        {kMediaAudio, kDirOutput, 1, "Output 1", 2},
        {kMediaEvent, kDirInput, 1, "MIDI Input", 16},
        {kMediaEvent, kDirOutput, 1, "MIDI Output", 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p->component->getBusCount(c.type, c.dir), c.count) << c.name;
        BusInfo bus{};
        if (c.count == 0) {
            EXPECT_EQ(p->component->getBusInfo(c.type, c.dir, 0, &bus), kInvalidArgument);
            continue;
        }
        ASSERT_EQ(p->component->getBusInfo(c.type, c.dir, 0, &bus), kResultOk) << c.name;
        EXPECT_EQ(Text(bus.name), c.name);
        EXPECT_EQ(bus.channelCount, c.channels) << c.name;
        EXPECT_EQ(bus.mediaType, c.type);
        EXPECT_EQ(bus.direction, c.dir);
        EXPECT_EQ(bus.busType, kBusMain) << c.name;
        EXPECT_EQ(bus.flags, BusInfo::kDefaultActive) << c.name;
        EXPECT_EQ(p->component->getBusInfo(c.type, c.dir, 1, &bus), kInvalidArgument) << c.name;
        EXPECT_EQ(p->component->activateBus(c.type, c.dir, 1, 1), kInvalidArgument) << c.name;
    }
    SpeakerArrangement arr = 0;
    EXPECT_EQ(p->processor->getBusArrangement(kDirOutput, 0, &arr), kResultOk);
    EXPECT_EQ(arr, kArrStereo);
    EXPECT_EQ(p->processor->getBusArrangement(kDirInput, 0, &arr), kInvalidArgument);
    TUID cid;
    EXPECT_EQ(p->component->getControllerClassId(cid), kResultFalse);
}

TEST(Vst3Process, BusArrangements) {
    struct Case {
        const char* name;
        std::vector<SpeakerArrangement> in, out;
        tresult result;
        const char* busName;
        int channels;
    };
    const Case cases[] = {
        {"stereo", {}, {kArrStereo}, kResultOk, "Output 1", 2},
        {"mono", {}, {kArrMono}, kResultOk, "Output", 1},
        {"mono input", {kArrMono}, {kArrStereo}, kResultFalse, "Output 1", 2},
        {"5.1", {}, {kArr51}, kResultFalse, "Output 1", 2},
    };
    for (const Case& c : cases) {
        auto p = MakeInstance();
        std::vector<SpeakerArrangement> in = c.in, out = c.out;
        p->component->setActive(0);
        EXPECT_EQ(p->processor->setBusArrangements(in.data(), static_cast<int32>(in.size()), out.data(),
                                                   static_cast<int32>(out.size())),
                  c.result)
            << c.name;
        BusInfo bus{};
        ASSERT_EQ(p->component->getBusInfo(kMediaAudio, kDirOutput, 0, &bus), kResultOk);
        EXPECT_EQ(Text(bus.name), c.busName) << c.name;
        EXPECT_EQ(bus.channelCount, c.channels) << c.name;
        EXPECT_EQ(p->component->getBusCount(kMediaAudio, kDirInput), 0) << c.name;
    }
}

TEST(Vst3Process, SampleSizes) {
    auto p = MakeInstance();
    struct Case {
        int32 size;
        tresult result;
    };
    for (const Case& c : {Case{kSampleSize32, kResultOk}, Case{kSampleSize64, kResultOk}, Case{2, kResultFalse}})
        EXPECT_EQ(p->processor->canProcessSampleSize(c.size), c.result) << c.size;
    EXPECT_EQ(p->processor->getTailSamples(), 0u);
    EXPECT_EQ(p->processor->getLatencySamples(), 0u);
    auto* req = static_cast<IProcessContextRequirements*>(nullptr);
    void* obj = nullptr;
    ASSERT_EQ(p->component->queryInterface(IProcessContextRequirements::iid.data(), &obj), kResultOk);
    req = static_cast<IProcessContextRequirements*>(obj);
    // Position, tempo, transport, bar, cycle and time signature.
    EXPECT_EQ(req->getProcessContextRequirements(), 0x4u | 0x40u | 0x400u | 0x8u | 0x10u | 0x80u);
    req->release();
}

// The calls a plain component answers for itself, and what a host passes
// that the component cannot use: null out pointers, a bus of no kind, no data.
TEST(Vst3Process, PlainComponentAnswersAndRefusedArguments) {
    auto p = MakeInstance();
    RoutingInfo in{}, out{};
    TUID cid{};
    struct Case {
        const char* name;
        std::function<tresult()> call;
        tresult result;
    };
    const Case cases[] = {
        {"processing on", [&] { return p->processor->setProcessing(1); }, kResultOk},
        {"processing off", [&] { return p->processor->setProcessing(0); }, kResultOk},
        {"advanced I/O mode", [&] { return p->component->setIoMode(kIoAdvanced); }, kResultOk},
        {"routing", [&] { return p->component->getRoutingInfo(&in, &out); }, kNotImplemented},
        {"controller class", [&] { return p->component->getControllerClassId(cid); }, kResultFalse},
        {"event input inactive", [&] { return p->component->activateBus(kMediaEvent, kDirInput, 0, 0); }, kResultOk},
        {"event input active", [&] { return p->component->activateBus(kMediaEvent, kDirInput, 0, 1); }, kResultOk},
        {"bus information into null", [&] { return p->component->getBusInfo(kMediaAudio, kDirOutput, 0, nullptr); },
         kInvalidArgument},
        {"arrangement into null", [&] { return p->processor->getBusArrangement(kDirOutput, 0, nullptr); },
         kInvalidArgument},
        {"a media type of no kind",
         [&] {
             BusInfo bus{};
             return p->component->getBusInfo(2, kDirOutput, 0, &bus);
         },
         kInvalidArgument},
        {"a direction of no kind", [&] { return p->component->activateBus(kMediaAudio, 2, 0, 1); }, kInvalidArgument},
        {"a negative bus", [&] { return p->component->activateBus(kMediaAudio, kDirOutput, -1, 1); }, kInvalidArgument},
        {"no process data", [&] { return p->processor->process(nullptr); }, kInvalidArgument},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(p->component->getBusCount(2, kDirOutput), 0);
    // None of it disturbed the instance: it still plays.
    AddNotes(*p, {Note(0, 0x90, 60, 100)});
    std::string played;
    for (int block = 0; block < 10; ++block) played += Describe(Play(*p));
    EXPECT_NE(played, "");
}

// A refused set-up changes nothing: the arpeggio keeps its timing.
TEST(Vst3Process, ARefusedSetUpChangesNothing) {
    auto plain = MakeInstance();
    auto refused = MakeInstance();
    refused->component->setActive(0);
    ProcessSetup bad{kProcessRealtime, 2, 4096, 96000.0};
    EXPECT_EQ(refused->processor->setupProcessing(&bad), kResultFalse);
    EXPECT_EQ(refused->processor->setupProcessing(nullptr), kInvalidArgument);
    refused->component->setActive(1);
    const std::vector<IMidiMsg> chord = {Note(0, 0x90, 60, 100), Note(0, 0x90, 64, 100), Note(0, 0x90, 67, 100)};
    AddNotes(*plain, chord);
    AddNotes(*refused, chord);
    std::string a, b;
    for (int block = 0; block < 40; ++block) {
        a += Describe(Play(*plain));
        b += Describe(Play(*refused));
    }
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

// Note events reach the engine as messages; the program whose steps are 0
// sends each key straight out, so the output shows what arrived.
TEST(Vst3Process, InputNoteEvents) {
    struct Case {
        const char* name;
        uint16 type;
        int channel, pitch;
        float velocity;
        int expectedVelocity;  // -1: dropped
    };
    const Case cases[] = {
        {"velocity 1.0", Event::kNoteOnEvent, 0, 60, 1.0f, 127},
        {"velocity 0.5", Event::kNoteOnEvent, 0, 60, 0.5f, 64},
        {"velocity 100/127", Event::kNoteOnEvent, 0, 60, 100 / 127.0f, 100},
        {"velocity above 1", Event::kNoteOnEvent, 0, 60, 1.7f, 127},
        {"channel 16", Event::kNoteOnEvent, 16, 60, 0.5f, -1},
        {"channel -1", Event::kNoteOnEvent, -1, 60, 0.5f, -1},
        {"pitch 128", Event::kNoteOnEvent, 0, 128, 0.5f, -1},
        {"pitch -1", Event::kNoteOnEvent, 0, -1, 0.5f, -1},
        {"channel 32 on a note-off", Event::kNoteOffEvent, 32, 60, 0.5f, -1},
    };
    for (const Case& c : cases) {
        auto p = MakeInstance();
        UseThruProgram(*p);
        Event e{};
        e.type = c.type;
        e.sampleOffset = 0;
        e.noteOn.channel = static_cast<int16>(c.channel);
        e.noteOn.pitch = static_cast<int16>(c.pitch);
        e.noteOn.velocity = c.velocity;
        if (c.type == Event::kNoteOffEvent) {
            e.noteOff.channel = static_cast<int16>(c.channel);
            e.noteOff.pitch = static_cast<int16>(c.pitch);
            e.noteOff.velocity = c.velocity;
        }
        p->inEvents.addEvent(&e);
        const std::vector<IMidiMsg> out = Play(*p);
        if (c.expectedVelocity < 0) {
            EXPECT_TRUE(out.empty()) << c.name << ": " << Describe(out);
            continue;
        }
        const auto on =
            std::find_if(out.begin(), out.end(), [](const IMidiMsg& m) { return (m.status & 0xF0) == 0x90; });
        ASSERT_NE(on, out.end()) << c.name << ": " << Describe(out);
        EXPECT_EQ(on->data1, c.pitch) << c.name;
        EXPECT_EQ(on->data2, c.expectedVelocity) << c.name;
    }
}

// Each key acts on its own sample: the keys the program passes through leave
// at their offsets, in time order whatever order the host listed them in.
TEST(Vst3Process, NoteEventsKeepTheirOffsets) {
    auto p = MakeInstance();
    UseThruProgram(*p);
    AddNotes(*p, {Note(100, 0x90, 60, 100), Note(20, 0x90, 64, 90), Note(20, 0x90, 67, 80)});
    std::vector<IMidiMsg> out = Play(*p);
    std::vector<IMidiMsg> ons;
    for (const IMidiMsg& m : out)
        if ((m.status & 0xF0) == 0x90) ons.push_back(m);
    ASSERT_EQ(ons.size(), 3u) << Describe(out);
    EXPECT_TRUE(SameMsg(ons[0], {20, 0x90, 64, 90})) << Describe(out);
    EXPECT_TRUE(SameMsg(ons[1], {20, 0x90, 67, 80})) << Describe(out);
    EXPECT_TRUE(SameMsg(ons[2], {100, 0x90, 60, 100})) << Describe(out);
}

// MIDI the plug-in sent outside a process call leaves first in the next one,
// at offset 0; without an output list the queue is emptied all the same.
TEST(Vst3Process, MidiSentOutsideAProcessCallComesFirstInTheNext) {
    auto p = MakeInstance();
    UseThruProgram(*p);
    p->controller->setParamNormalized(kParamCtrlModWheel, 1.0);
    AddNotes(*p, {Note(0, 0x90, 60, 100)});
    std::vector<IMidiMsg> out = Play(*p);
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(SameMsg(out[0], {0, 0xB0, 1, 127})) << Describe(out);

    p->controller->setParamNormalized(kParamCtrlModWheel, 0.5);
    p->passOutputEvents = false;
    Play(*p);
    p->passOutputEvents = true;
    out = Play(*p);
    EXPECT_TRUE(out.empty()) << "nothing stays behind: " << Describe(out);
}

// A zero-sample call (a parameter flush) runs no audio but still hands out
// what waits: here the patch and volume messages of a chain selected on the
// controller's thread.
TEST(Vst3Process, AZeroSampleCallStillDrains) {
    auto p = MakeInstance();
    ASSERT_EQ(SetPlain(*p, kParamCurrentChain, 3), kResultOk);  // chain 3 (the list starts at "---")
    ASSERT_EQ(SetPlain(*p, kParamSendPatchNum, 6), kResultOk);  // patch 5 (the list starts at "---")
    ASSERT_EQ(SetPlain(*p, kParamSendVolume, 101), kResultOk);  // volume 100
    ASSERT_EQ(SetPlain(*p, kParamCurrentChain, 1), kResultOk);
    Play(*p);
    ASSERT_EQ(SetPlain(*p, kParamCurrentChain, 3), kResultOk);
    const std::vector<IMidiMsg> out = Play(*p, 0);
    const auto has = [&](const IMidiMsg& want) {
        return std::any_of(out.begin(), out.end(), [&](const IMidiMsg& m) { return SameMsg(m, want); });
    };
    EXPECT_TRUE(has({0, 0xC0, 5, 0})) << Describe(out);
    EXPECT_TRUE(has({0, 0xB0, 7, 100})) << Describe(out);
    EXPECT_TRUE(Play(*p).empty()) << "handed out once";
}

// A controller change that a host hands over both ways (the controller call
// and the process call) acts once.
TEST(Vst3Process, AMappedControllerArrivingBothWaysActsOnce) {
    auto p = MakeInstance();
    UseThruProgram(*p);
    p->controller->setParamNormalized(kParamCtrlModWheel, 0.75);
    const ParamID id = kParamCtrlModWheel;
    int32 index = 0;
    p->inChanges.addParameterData(&id, &index)->addPoint(12, 0.75, &index);
    std::vector<IMidiMsg> out = Play(*p);
    EXPECT_EQ(out.size(), 1u) << Describe(out);
    // A new value in the process call alone acts.
    p->inChanges.addParameterData(&id, &index)->addPoint(0, 0.25, &index);
    out = Play(*p);
    ASSERT_EQ(out.size(), 1u) << Describe(out);
    EXPECT_TRUE(SameMsg(out[0], {0, 0xB0, 1, 32}));
}

// Every point of a process call's queue for the controller parameters is a
// message a player sent, at its sample: a value the parameter held before
// (an all-notes-off at 0, a pedal up at rest, a centred bend) and a value
// repeated within the block or in the next one. The program whose steps
// are 0, with 'Flt: Other CC msg' and 'Flt: Sustain msg' "pass thru",
// passes them on as they came.
TEST(Vst3Process, EveryControllerPointIsAMessageAtItsSample) {
    auto p = MakeInstance();
    UseThruProgram(*p);
    ASSERT_EQ(SetPlain(*p, kParamFltOtherCC, 1), kResultOk);
    ASSERT_EQ(SetPlain(*p, kParamFltSustain, 1), kResultOk);
    Play(*p);
    auto point = [&](ParamID id, int32 offset, double value) {
        int32 index = 0;
        p->inChanges.addParameterData(&id, &index)->addPoint(offset, value, &index);
    };
    point(kParamCtrlAllNotesOff, 100, 0.0);
    point(kParamCtrlSustain, 20, 0.0);
    point(kParamCtrlModWheel, 10, 5 / 128.0);
    point(kParamCtrlModWheel, 300, 5 / 128.0);
    point(kParamCtrlPitchBend, 400, 0.5);
    point(kParamCtrlAfterTouch, 200, 0.0);
    EXPECT_EQ(Describe(Play(*p)), Describe({{10, 0xB0, 1, 5},
                                            {20, 0xB0, 64, 0},
                                            {100, 0xB0, 123, 0},
                                            {200, 0xD0, 0, 0},
                                            {300, 0xB0, 1, 5},
                                            {400, 0xE0, 0, 64}}));
    point(kParamCtrlModWheel, 0, 5 / 128.0);
    point(kParamCtrlAllNotesOff, 7, 0.0);
    EXPECT_EQ(Describe(Play(*p)), Describe({{0, 0xB0, 1, 5}, {7, 0xB0, 123, 0}})) << "repeated in the next block";
    // The host keeping its controller in step with what the block took sends
    // nothing, and a value it repeats afterwards acts again.
    p->controller->setParamNormalized(kParamCtrlModWheel, 5 / 128.0);
    EXPECT_EQ(Describe(Play(*p)), "");
    point(kParamCtrlModWheel, 3, 5 / 128.0);
    EXPECT_EQ(Describe(Play(*p)), Describe({{3, 0xB0, 1, 5}}));
}

// A value a host hands the controller and then the processor (a restore,
// its own editor) acts once: its twin in the next process call sends
// nothing more. A later process call's point with that value is a player's.
TEST(Vst3Process, AControllerValueFromTheControllerAndItsTwinInTheNextCallActOnce) {
    auto p = MakeInstance();
    UseThruProgram(*p);
    ASSERT_EQ(SetPlain(*p, kParamFltOtherCC, 1), kResultOk);
    Play(*p);
    auto point = [&](ParamID id, int32 offset, double value) {
        int32 index = 0;
        p->inChanges.addParameterData(&id, &index)->addPoint(offset, value, &index);
    };
    // A restore: the value held, through both.
    p->controller->setParamNormalized(kParamCtrlAllNotesOff, 0.0);
    point(kParamCtrlAllNotesOff, 0, 0.0);
    EXPECT_EQ(Describe(Play(*p)), "") << "a restore plays nothing";
    // A new value, through both.
    p->controller->setParamNormalized(kParamCtrlModWheel, 0.25);
    point(kParamCtrlModWheel, 0, 0.25);
    EXPECT_EQ(Describe(Play(*p)), Describe({{0, 0xB0, 1, 32}})) << "once";
    // A twin comes in the next call or never: a later point is a player's.
    p->controller->setParamNormalized(kParamCtrlAllNotesOff, 0.0);
    Play(*p);
    point(kParamCtrlAllNotesOff, 50, 0.0);
    EXPECT_EQ(Describe(Play(*p)), Describe({{50, 0xB0, 123, 0}}));
}

// Automation arrives in the process call's parameter changes: the last
// point of each parameter counts; the operation mode is left to the
// controller call; 'bpas' bypasses.
TEST(Vst3Process, AutomationInTheProcessCall) {
    auto p = MakeInstance();
    auto change = [&](ParamID id, std::vector<double> values) {
        int32 index = 0;
        IParamValueQueue* q = p->inChanges.addParameterData(&id, &index);
        int32 offset = 0;
        for (double v : values) q->addPoint(offset += 16, v, &index);
    };
    change(kParamSteps, {0.1, 0.5, 8.5 / 65});  // 'Steps' 8, its last point
    change(kParamOperationMode, {1.0});
    Play(*p);
    EXPECT_EQ(p->controller->normalizedParamToPlain(kParamSteps, p->controller->getParamNormalized(kParamSteps)), 8.0);
    EXPECT_EQ(p->controller->getParamNormalized(kParamOperationMode), 0.0) << "not switched on the audio thread";
    EXPECT_TRUE(p->handler.Calls().empty());

    // Bypassed, the held chord plays nothing.
    AddNotes(*p, {Note(0, 0x90, 60, 100), Note(0, 0x90, 64, 100)});
    change(0x62706173, {1.0});
    std::string out;
    for (int block = 0; block < 40; ++block) out += Describe(Play(*p));
    EXPECT_EQ(out, "");
    change(0x62706173, {0.0});
    for (int block = 0; block < 40; ++block) out += Describe(Play(*p));
    EXPECT_NE(out, "");
}

// Audio: silence in every buffer the host passes, however it passes them.
TEST(Vst3Process, EveryOutputBufferIsSilencedAndNothingIsWrittenPastIt) {
    struct Case {
        const char* name;
        bool is64;
        int frames;
        bool busActive;
        bool nullChannel;
        int extraBuses;
    };
    const Case cases[] = {
        {"32-bit", false, 512, true, false, 0},
        {"64-bit", true, 512, true, false, 0},
        {"inactive bus", false, 512, false, false, 0},
        {"a null channel", false, 512, true, true, 0},
        {"more buses than ours", false, 512, true, false, 2},
        {"beyond the set-up maximum", false, 4096, true, false, 0},
        {"64-bit beyond the maximum", true, 4096, true, false, 1},
    };
    for (const Case& c : cases) {
        auto p = MakeInstance();
        if (c.is64) {
            p->component->setActive(0);
            ProcessSetup setup{kProcessRealtime, kSampleSize64, kBlock, kRate};
            ASSERT_EQ(p->processor->setupProcessing(&setup), kResultOk);
            p->component->setActive(1);
        }
        if (!c.busActive) p->component->activateBus(kMediaAudio, kDirOutput, 0, 0);
        const int buses = 1 + c.extraBuses;
        std::vector<std::vector<float>> f(static_cast<size_t>(buses * 2), std::vector<float>(c.frames, 9.0f));
        std::vector<std::vector<double>> d(static_cast<size_t>(buses * 2), std::vector<double>(c.frames, 9.0));
        std::vector<float*> fp;
        std::vector<double*> dp;
        for (auto& v : f) fp.push_back(v.data());
        for (auto& v : d) dp.push_back(v.data());
        if (c.nullChannel) fp[1] = nullptr;
        std::vector<AudioBusBuffers> bus(static_cast<size_t>(buses));
        for (int b = 0; b < buses; ++b) {
            bus[b].numChannels = 2;
            if (c.is64)
                bus[b].channelBuffers64 = dp.data() + 2 * b;
            else
                bus[b].channelBuffers32 = fp.data() + 2 * b;
        }
        host::EventList events;
        AddNotes(*p, {Note(0, 0x90, 60, 100)});
        ProcessData data{};
        data.symbolicSampleSize = c.is64 ? kSampleSize64 : kSampleSize32;
        data.numSamples = c.frames;
        data.numOutputs = buses;
        data.outputs = bus.data();
        data.inputEvents = &p->inEvents;
        data.outputEvents = &events;
        ASSERT_EQ(p->processor->process(&data), kResultOk) << c.name;
        for (size_t i = 0; i < f.size(); ++i) {
            if (c.is64) {
                EXPECT_TRUE(std::all_of(d[i].begin(), d[i].end(), [](double x) { return x == 0.0; })) << c.name << i;
            } else if (fp[i] != nullptr) {
                EXPECT_TRUE(std::all_of(f[i].begin(), f[i].end(), [](float x) { return x == 0.0f; })) << c.name << i;
            }
        }
        EXPECT_GT(events.getEventCount(), 0) << c.name << ": the engine ran";
    }
}

// The chain of the built-in bank plays its slot programs: each slot's program
// is reported, and at the end of its cycle the chain switches to the next.
// Reports made on the audio thread leave only through the call's output
// parameter changes.
TEST(Vst3Process, ReportsOfTheAudioThreadLeaveThroughTheOutputChanges) {
    auto p = MakeInstance();
    ASSERT_EQ(SetPlain(*p, kParamCurrentChain, 1), kResultOk);  // chain 1 (the list starts at "---")
    ASSERT_EQ(SetPlain(*p, kParamChainProg1, 6), kResultOk);    // slot 1: program 5
    ASSERT_EQ(SetPlain(*p, kParamNextChain, 5), kResultOk);     // then chain 2
    p->handler.Clear();
    p->context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
    p->context.tempo = 120.0;
    AddNotes(*p, {Note(0, 0x90, 60, 100), Note(0, 0x90, 64, 100)});
    std::vector<std::vector<Change>> reports;
    std::thread audio([&] {
        for (int block = 0; block < 600; ++block) {
            p->context.projectTimeSamples = block * kBlock;
            p->context.projectTimeMusic = block * kBlock / kRate * 2.0;
            Play(*p);
            std::vector<Change> changes = OutputChanges(*p);
            if (!changes.empty()) reports.push_back(changes);
        }
    });
    audio.join();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0], (std::vector<Change>{{kParamCtrlProgramChange, 5 / 128.0}})) << "slot 1's program";
    const auto chainSwitch = std::find_if(reports.begin(), reports.end(), [](const std::vector<Change>& r) {
        return std::any_of(r.begin(), r.end(), [](const Change& c) { return c.id == kParamCurrentChain; });
    });
    ASSERT_NE(chainSwitch, reports.end()) << "the chain switched";
    const auto point = std::find_if(chainSwitch->begin(), chainSwitch->end(),
                                    [](const Change& c) { return c.id == kParamCurrentChain; });
    EXPECT_EQ(std::count_if(chainSwitch->begin(), chainSwitch->end(),
                            [](const Change& c) { return c.id == kParamCurrentChain; }),
              1);
    // Chain 2: the list starts at "---" and spans every chain the bank may use.
    EXPECT_EQ(point->value, 2 / 16.0);
    EXPECT_EQ(p->controller->getParamNormalized(kParamCurrentChain), 2 / 16.0);
    EXPECT_TRUE(p->handler.Calls().empty()) << "no component-handler call for what the blocks reported";
}

// The host hands the reported program back; within 0.2 s its echo is
// ignored, after it a change applies again: 18 blocks of 512 at 44.1 kHz.
TEST(Vst3Process, TheEchoOfAReportedProgramIsIgnoredForAFifthOfASecond) {
    const double rate = 44100.0;
    auto p = MakeInstance(rate, kBlock);
    ASSERT_EQ(SetPlain(*p, kParamCurrentChain, 1), kResultOk);
    ASSERT_EQ(SetPlain(*p, kParamChainProg1, 6), kResultOk);
    p->context.state = ProcessContext::kPlaying;
    p->context.tempo = 120.0;
    AddNotes(*p, {Note(0, 0x90, 60, 100)});
    Play(*p);
    ASSERT_EQ(OutputChanges(*p), (std::vector<Change>{{kParamCtrlProgramChange, 5 / 128.0}}));
    const double other = 20 / 128.0;
    for (int block = 1; block <= 17; ++block) {
        EXPECT_EQ(p->controller->setParamNormalized(kParamCtrlProgramChange, other), kResultOk);
        EXPECT_EQ(p->controller->getParamNormalized(kParamCtrlProgramChange), 5 / 128.0) << "ignored at " << block;
        p->context.projectTimeMusic = block * kBlock / rate * 2.0;
        Play(*p);
    }
    p->context.projectTimeMusic = 18 * kBlock / rate * 2.0;
    Play(*p);  // the 18th block
    EXPECT_EQ(p->controller->setParamNormalized(kParamCtrlProgramChange, other), kResultOk);
    EXPECT_EQ(p->controller->getParamNormalized(kParamCtrlProgramChange), other);
}

// A chain switch whose first slot loads another program reports both, 11
// and 581, in one block. Each report guards its own index: the host's echo
// of a value the plug-in no longer holds is ignored for a fifth of a second
// (19 blocks of 512 at 48 kHz), whichever of the two comes back; then a
// change applies again.
TEST(Vst3Process, EchoesOfAChainSwitchAndItsProgramAreBothIgnoredForAFifthOfASecond) {
    struct Case {
        const char* name;
        ParamID echoed;
        double stale;
    };
    const Case cases[] = {
        {"the chain", kParamCurrentChain, 0.0},
        {"the program", kParamCtrlProgramChange, 100 / 128.0},
    };
    for (const Case& c : cases) {
        auto p = MakeInstance();
        ASSERT_EQ(SetPlain(*p, kParamCurrentChain, 1), kResultOk);  // chain 1 (the list starts at "---")
        ASSERT_EQ(SetPlain(*p, kParamChainProg1, 6), kResultOk);    // slot 1: program 5
        ASSERT_EQ(SetPlain(*p, kParamNextChain, 5), kResultOk);     // then chain 2
        p->context.state = ProcessContext::kPlaying;
        p->context.tempo = 120.0;
        AddNotes(*p, {Note(0, 0x90, 60, 100), Note(0, 0x90, 64, 100)});
        std::vector<Change> switched;
        int block = 0;
        for (; block < 2000 && switched.empty(); ++block) {
            p->context.projectTimeMusic = block * kBlock / kRate * 2.0;
            Play(*p);
            const std::vector<Change> changes = OutputChanges(*p);
            if (std::any_of(changes.begin(), changes.end(),
                            [](const Change& ch) { return ch.id == kParamCurrentChain; }))
                switched = changes;
        }
        ASSERT_EQ(switched.size(), 2u) << c.name << ": the chain and its slot's program";
        const double current = p->controller->getParamNormalized(c.echoed);
        ASSERT_NE(current, c.stale) << c.name;
        for (int n = 1; n <= 18; ++n, ++block) {
            EXPECT_EQ(p->controller->setParamNormalized(c.echoed, c.stale), kResultOk) << c.name;
            EXPECT_EQ(p->controller->getParamNormalized(c.echoed), current) << c.name << " ignored at " << n;
            p->context.projectTimeMusic = block * kBlock / kRate * 2.0;
            Play(*p);
            ASSERT_TRUE(OutputChanges(*p).empty()) << c.name << ": nothing else reported meanwhile";
        }
        p->context.projectTimeMusic = block * kBlock / kRate * 2.0;
        Play(*p);  // the 19th block
        EXPECT_EQ(p->controller->setParamNormalized(c.echoed, c.stale), kResultOk) << c.name;
        EXPECT_EQ(p->controller->getParamNormalized(c.echoed), c.stale) << c.name << ": applied after the guard";
    }
}

TEST(Vst3Process, AModeSwitchTellsTheHostThatEveryValueChanged) {
    auto p = MakeInstance();
    p->handler.Clear();
    ASSERT_EQ(SetPlain(*p, kParamOperationMode, 2), kResultOk);  // mode 3, drum sequencer
    ASSERT_EQ(p->controller->normalizedParamToPlain(kParamOperationMode,
                                                    p->controller->getParamNormalized(kParamOperationMode)),
              2.0);
    const auto calls = p->handler.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, host::RecordingHandler::Call::kRestart);
    EXPECT_EQ(calls[0].flags, kParamValuesChanged);
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
    // The same mode again is no switch.
    p->handler.Clear();
    SetPlain(*p, kParamOperationMode, 2);
    EXPECT_TRUE(p->handler.Calls().empty());
}

int ValuesChangedRestarts(const host::Vst3Instance& p) {
    int n = 0;
    for (const auto& c : p.handler.Calls())
        n += c.kind == host::RecordingHandler::Call::kRestart && (c.flags & kParamValuesChanged) ? 1 : 0;
    return n;
}

// A program change changes most values at once, and the host hears of it
// (restartComponent with kParamValuesChanged) from its own thread: at once
// for a change made on the controller's thread; for one a process call made,
// never from inside that call, but when the host hands the block's report
// of the program back to the controller.
TEST(Vst3Process, AProgramChangeFromEachSourceTellsTheHostThatItsValuesChanged) {
    struct Case {
        const char* name;
        std::function<void(host::Vst3Instance&)> change;
        bool inProcess;
    };
    const Case cases[] = {
        {"the host's program parameter",
         [](host::Vst3Instance& p) { p.controller->setParamNormalized(kParamCtrlProgramChange, 5 / 128.0); }, false},
        {"'Current program'", [](host::Vst3Instance& p) { SetPlain(p, kParamCurrentProgram, 6); }, false},
        {"the program parameter automated in the block",
         [](host::Vst3Instance& p) {
             const ParamID id = kParamCtrlProgramChange;
             int32 index = 0;
             p.inChanges.addParameterData(&id, &index)->addPoint(0, 7 / 128.0, &index);
             Play(p);
         },
         true},
    };
    for (const Case& c : cases) {
        auto p = MakeInstance();
        Play(*p);
        p->handler.Clear();
        const int before = static_cast<int>(p->controller->getParamNormalized(kParamCtrlProgramChange) * 128);
        c.change(*p);
        const int after = static_cast<int>(p->controller->getParamNormalized(kParamCtrlProgramChange) * 128);
        ASSERT_NE(after, before) << c.name;
        if (c.inProcess) {
            EXPECT_EQ(ValuesChangedRestarts(*p), 0) << c.name << ": not from inside the process call";
            const std::vector<Change> changes = OutputChanges(*p);
            ASSERT_EQ(changes.size(), 1u) << c.name;
            EXPECT_EQ(changes[0].id, static_cast<ParamID>(kParamCtrlProgramChange)) << c.name;
            // The host hands the report back on its own thread.
            p->controller->setParamNormalized(changes[0].id, changes[0].value);
        }
        EXPECT_EQ(ValuesChangedRestarts(*p), 1) << c.name;
        for (const auto& call : p->handler.Calls()) EXPECT_EQ(call.thread, std::this_thread::get_id()) << c.name;
        // Told once: the next calls and blocks tell nothing more.
        Play(*p);
        p->controller->setParamNormalized(kParamGate, p->controller->getParamNormalized(kParamGate));
        EXPECT_EQ(ValuesChangedRestarts(*p), 1) << c.name;
        // The same program again is no change.
        p->handler.Clear();
        p->controller->setParamNormalized(kParamCtrlProgramChange, after / 128.0);
        EXPECT_EQ(ValuesChangedRestarts(*p), 0) << c.name;
    }
}

// A chain's slot loads its program in a process call; the host hears that
// every value changed once it hands the block's reports back.
TEST(Vst3Process, AChainSlotsProgramTellsTheHostThatItsValuesChanged) {
    auto p = MakeInstance();
    ASSERT_EQ(SetPlain(*p, kParamCurrentChain, 1), kResultOk);  // chain 1 (the list starts at "---")
    ASSERT_EQ(SetPlain(*p, kParamChainProg1, 6), kResultOk);    // slot 1: program 5
    ASSERT_EQ(SetPlain(*p, kParamNextChain, 5), kResultOk);     // then chain 2
    p->context.state = ProcessContext::kPlaying;
    p->context.tempo = 120.0;
    AddNotes(*p, {Note(0, 0x90, 60, 100), Note(0, 0x90, 64, 100)});
    p->handler.Clear();
    int handedBack = 0;
    for (int block = 0; block < 2000 && handedBack == 0; ++block) {
        p->context.projectTimeMusic = block * kBlock / kRate * 2.0;
        Play(*p);
        ASSERT_EQ(ValuesChangedRestarts(*p), 0) << "not from inside the process call";
        for (const Change& ch : OutputChanges(*p)) {
            if (ch.id != static_cast<ParamID>(kParamCtrlProgramChange)) continue;
            p->controller->setParamNormalized(ch.id, ch.value);
            ++handedBack;
        }
    }
    ASSERT_EQ(handedBack, 1) << "the slot's program was reported";
    EXPECT_EQ(ValuesChangedRestarts(*p), 1);
}

// Legacy MIDI controller events, as hosts send what the MIDI mapping does
// not take, are the messages they stand for: a program change selects the
// program ('Flt: Prog. chnage msg' "select"), and the host hears of it after
// the block, not from inside it; a control change passes on.
TEST(Vst3Process, LegacyControllerEventsAreTheMessagesTheyStandFor) {
    auto p = MakeInstance();
    UseThruProgram(*p);
    ASSERT_EQ(SetPlain(*p, kParamFltOtherCC, 1), kResultOk);
    ASSERT_EQ(SetPlain(*p, kParamFltProgChange, 1), kResultOk);
    Play(*p);
    p->handler.Clear();
    auto legacy = [&](int32 offset, int controller, int channel, int value) {
        Event e{};
        e.type = Event::kLegacyMIDICCOutEvent;
        e.sampleOffset = offset;
        e.midiCCOut.controlNumber = static_cast<uint8>(controller);
        e.midiCCOut.channel = static_cast<int8>(channel);
        e.midiCCOut.value = static_cast<int8>(value);
        p->inEvents.addEvent(&e);
    };
    legacy(30, 7, 0, 100);
    legacy(60, kCtrlProgramChange, 0, 5);
    EXPECT_EQ(Describe(Play(*p)), Describe({{30, 0xB0, 7, 100}}));
    EXPECT_EQ(p->controller->getParamNormalized(kParamCtrlProgramChange), 5 / 128.0);
    EXPECT_EQ(ValuesChangedRestarts(*p), 0) << "not from inside the process call";
    const std::vector<Change> changes = OutputChanges(*p);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (Change{kParamCtrlProgramChange, 5 / 128.0}));
    p->controller->setParamNormalized(changes[0].id, changes[0].value);
    EXPECT_EQ(ValuesChangedRestarts(*p), 1);
}

}  // namespace
}  // namespace cindral::test
