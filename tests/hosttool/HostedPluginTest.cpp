// The host tool's module kinds in process: the name our host gives reaches
// the module's host identification and the titles it changes, and the VST 2
// kind's host callback answers what the module asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "engine/ParamIndex.h"
#include "platform/vst3/Vst3Strings.h"
#include "tools/HostScript.h"
#include "tools/RenderScript.h"
#include "tools/Vst2Plugin.h"
#include "tools/Vst3Plugin.h"

namespace cindral::test {
namespace {

using namespace vst2;
using host::HostScriptRunner;
using host::Vst2HostCall;
using host::Vst2Plugin;
using host::Vst3Plugin;

class HostedPluginTest : public ::testing::Test {
protected:
    std::unique_ptr<Vst2Plugin> LoadVst2(const std::string& hostName) {
        std::string error;
        auto p = Vst2Plugin::Load(CINDRAL_VST2_MODULE, HostScriptRunner::kDefaultRate, HostScriptRunner::kDefaultBlock,
                                  hostName, &error);
        EXPECT_NE(p, nullptr) << error;
        return p;
    }
    std::unique_ptr<Vst3Plugin> LoadVst3(const std::string& hostName) {
        std::string error;
        auto p = Vst3Plugin::Load(CINDRAL_VST3_BUNDLE, HostScriptRunner::kDefaultRate, HostScriptRunner::kDefaultBlock,
                                  hostName, &error);
        EXPECT_NE(p, nullptr) << error;
        return p;
    }
    static std::string Vst2Title(Vst2Plugin& p, int index) {
        char text[64] = {};
        p.Dispatch(kEffGetParamName, index, 0, text);
        return text;
    }
    static std::string Vst3Title(Vst3Plugin& p, int index) {
        vst3::IEditController* c = p.Instance().controller;
        for (vst3::int32 i = 0; i < c->getParameterCount(); ++i) {
            vst3::ParameterInfo info{};
            if (c->getParameterInfo(i, &info) == vst3::kResultOk && info.id == static_cast<vst3::ParamID>(index))
                return vst3::Utf16ToUtf8(info.title, 128);
        }
        return "(not published)";
    }

    // What a script did through one module, as cindral-host plays it: the
    // lines the module sent, the state it left, the notices that its values
    // changed (none may come from inside a process call).
    struct Played {
        std::string lines;
        std::vector<uint8_t> state;
        int valuesChanged = 0;
    };
    static Played Play(host::HostedPlugin& p, const std::string& script) {
        render::CollectingSink sink;
        HostScriptRunner runner(p, sink);
        std::istringstream in(script);
        std::string error;
        Played r;
        EXPECT_TRUE(runner.Start(&error) && runner.Run(in, &error)) << script << error;
        for (const render::RenderEvent& e : sink.events) r.lines += render::FormatEvent(e) + "\n";
        EXPECT_TRUE(p.SaveState(&r.state, &error)) << error;
        int fromAudio = 0;
        r.valuesChanged = p.TakeValuesChanged(&fromAudio);
        EXPECT_EQ(fromAudio, 0) << script;
        return r;
    }
    // The same script through a fresh VST 3 and a fresh VST 2 module.
    std::pair<Played, Played> PlayBoth(const std::string& script, bool legacyControllers = false) {
        auto vst3 = LoadVst3("cindral-host");
        auto vst2 = LoadVst2("cindral-host");
        if (!vst3 || !vst2) return {};
        vst3->SetLegacyControllers(legacyControllers);
        return {Play(*vst3, script), Play(*vst2, script)};
    }

    TempFolder mConfig;
    ScopedEnv mHome{"XDG_CONFIG_HOME", mConfig.Path()};
};

// Host code 32 gives fixed titles through the VST 2 module only; every
// other name, and the VST 3 module under any name, keeps the usual ones.
TEST_F(HostedPluginTest, TheHostNameReachesTheParameterTitles) {
    struct Case {
        const char* hostName;
        int index;
        const char* vst2Title;
        const char* vst3Title;
    };
    const Case cases[] = {
        {"Unify", kParamNumPrograms, "NumPrograms", "Num. programs"},
        {"JUCE VST Host", kParamQuantTolerance, "In quantize tolerance", "In quant. tolerance"},
        {"Unify", kParamOperationMode, "Operation Mode", "Operation Mode"},
        {"cindral-host", kParamNumPrograms, "Num. programs", "Num. programs"},
        {"Fruity Loops", kParamNumPrograms, "Num. programs", "Num. programs"},
    };
    for (const Case& c : cases) {
        auto v2 = LoadVst2(c.hostName);
        auto v3 = LoadVst3(c.hostName);
        ASSERT_TRUE(v2 && v3);
        EXPECT_EQ(Vst2Title(*v2, c.index), c.vst2Title) << c.hostName << " " << c.index;
        EXPECT_EQ(Vst3Title(*v3, c.index), c.vst3Title) << c.hostName << " " << c.index;
    }
}

// The host callback answers the module: its own name cut to the product
// string's 64 bytes, its versions, the script's transport of the last block,
// the process level of the calling thread.
TEST_F(HostedPluginTest, TheVst2HostCallbackAnswersWhatTheModuleAsks) {
    const std::string longName(80, 'n');
    auto p = LoadVst2(longName);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Effect()->magic, kEffectMagic);
    EXPECT_EQ(p->Effect()->user, p.get());

    char product[96];
    std::memset(product, '#', sizeof product);
    EXPECT_EQ(p->CallHost(kHostGetProductString, 0, 0, product), 1);
    EXPECT_EQ(std::string(product), longName.substr(0, kMaxProductStrLen - 1));
    for (size_t i = kMaxProductStrLen; i < sizeof product; ++i) ASSERT_EQ(product[i], '#') << "byte " << i;

    struct Case {
        VstInt32 opcode;
        VstIntPtr answer;
    };
    const Case cases[] = {
        {kHostVersion, kVstVersion},
        {kHostGetVendorVersion, Vst2Plugin::kHostVendorVersion},
        {kHostGetCurrentProcessLevel, kProcessLevelUser},
        {kHostWantMidi, 1},
        {kHostSizeWindow, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(p->CallHost(c.opcode), c.answer) << c.opcode;

    host::HostTransport t;
    t.sampleRate = 44100.0;
    t.tempo = 90.0;
    t.ppq = 9.5;
    t.samplePos = 123456;
    t.playing = true;
    std::vector<IMidiMsg> out;
    p->Process(t, 64, {}, &out);
    const auto* time = reinterpret_cast<const VstTimeInfo*>(p->CallHost(kHostGetTime, 0, VstTimeInfo::kPpqPosValid));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->samplePos, 123456.0);
    EXPECT_EQ(time->sampleRate, 44100.0);
    EXPECT_EQ(time->ppqPos, 9.5);
    EXPECT_EQ(time->tempo, 90.0);
    EXPECT_EQ(time->barStartPos, 8.0);
    EXPECT_EQ(time->timeSigNumerator, 4);
    EXPECT_EQ(time->timeSigDenominator, 4);
    const VstInt32 wanted = VstTimeInfo::kTransportPlaying | VstTimeInfo::kPpqPosValid | VstTimeInfo::kTempoValid |
                            VstTimeInfo::kBarsValid | VstTimeInfo::kTimeSigValid;
    EXPECT_EQ(time->flags & wanted, wanted);
}

// Reports the module makes on the audio thread (the programs a running
// chain's slots load) reach our host after their block as automate alone,
// from the audio thread, with the value the module holds.
TEST_F(HostedPluginTest, TheVst2HostRecordsTheAudioThreadsReports) {
    auto p = LoadVst2("cindral-host");
    ASSERT_TRUE(p);
    // The first chain, its first slot playing the current program. The
    // chain's range follows the bank, so it is set as a host would read it.
    std::string error;
    ParamInfo_t chain{};
    ASSERT_TRUE(p->ModuleParamInfo(kParamCurrentChain, &chain, &error)) << error;
    ASSERT_GT(chain.max, chain.min);
    AEffect* e = p->Effect();
    e->setParameter(e, kParamCurrentChain,
                    static_cast<float>(0 - chain.min) / static_cast<float>(chain.max - chain.min));
    ASSERT_TRUE(p->SetParam(kParamChainProg1, static_cast<int>(p->Dispatch(kEffGetProgram)), &error)) << error;
    p->TakeCalls();

    host::HostTransport t;
    t.playing = true;
    std::vector<IMidiMsg> chord;
    for (uint8_t key : {60, 64, 67}) chord.push_back({0, 0x90, key, 100});
    std::vector<Vst2HostCall> automates;
    for (int block = 0; block < 400 && automates.empty(); ++block) {
        std::vector<IMidiMsg> out;
        p->Process(t, HostScriptRunner::kDefaultBlock, block == 0 ? chord : std::vector<IMidiMsg>{}, &out);
        t.samplePos += HostScriptRunner::kDefaultBlock;
        t.ppq += HostScriptRunner::kDefaultBlock / t.sampleRate * t.tempo / 60.0;
        for (const Vst2HostCall& c : p->TakeCalls()) {
            EXPECT_NE(c.opcode, kHostBeginEdit);
            EXPECT_NE(c.opcode, kHostEndEdit);
            if (c.opcode == kHostAutomate) automates.push_back(c);
        }
    }
    ASSERT_FALSE(automates.empty()) << "no report came";
    for (const Vst2HostCall& c : automates) {
        EXPECT_TRUE(c.audioThread) << c.index;
        EXPECT_FLOAT_EQ(c.value, e->getParameter(e, c.index)) << c.index;
    }
}

// A parameter whose range follows the bank means one thing to a host in
// both modules: each spans its widest range ('Current chain' -1..15), the
// engine keeping the value within the range of the moment. The same
// normalised value set through either module gives the same value, shown
// alike and read back alike; 'Current chain' at 0.5 is chain 8 in both.
TEST_F(HostedPluginTest, RangesThatFollowTheBankMeanTheSameThroughBothModules) {
    auto vst2 = LoadVst2("cindral-host");
    auto vst3 = LoadVst3("cindral-host");
    ASSERT_TRUE(vst2 && vst3);
    AEffect* e = vst2->Effect();
    vst3::IEditController* c = vst3->Instance().controller;
    auto shown2 = [&](int index) {
        char text[64] = {};
        vst2->Dispatch(kEffGetParamDisplay, index, 0, text);
        return std::string(text);
    };
    auto shown3 = [&](int index) {
        vst3::String128 text{};
        c->getParamStringByValue(static_cast<vst3::ParamID>(index), c->getParamNormalized(index), text);
        return vst3::Utf16ToUtf8(text, 128);
    };
    auto set = [&](int index, float x) {
        e->setParameter(e, index, x);
        c->setParamNormalized(static_cast<vst3::ParamID>(index), x);
    };
    set(kParamCurrentChain, 0.5f);
    EXPECT_EQ(shown2(kParamCurrentChain), "8");
    EXPECT_EQ(shown3(kParamCurrentChain), "8");

    const int scaleStep = LaneCode(0) + 3;
    struct Case {
        const char* name;
        int index;
        int rangeParam, rangeValue;  // a parameter whose value changes the range first
    } const cases[] = {
        {"'Current chain', 16 chains", kParamCurrentChain, kParamNumChains, 16},
        {"'Current chain', 5 chains", kParamCurrentChain, kParamNumChains, 5},
        {"'Pattern page', 40 steps", kParamPatternPage, kParamSteps, 40},
        {"'Pattern page', 64 steps", kParamPatternPage, kParamSteps, 64},
        {"a ScaleStep, 'Semitone range' -12..+12", scaleStep, kParamSemitoneRange, 0},
        {"a ScaleStep, 'Semitone range' 0..+7", scaleStep, kParamSemitoneRange, 3},
    };
    std::string error;
    for (const Case& k : cases) {
        for (auto* p : {static_cast<host::HostedPlugin*>(vst2.get()), static_cast<host::HostedPlugin*>(vst3.get())})
            ASSERT_TRUE(p->SetParam(k.rangeParam, k.rangeValue, &error)) << k.name << ": " << error;
        for (int i = 0; i <= 20; ++i) {
            const float x = static_cast<float>(i) / 20.0f;
            set(k.index, x);
            EXPECT_EQ(shown2(k.index), shown3(k.index)) << k.name << " at " << x;
            EXPECT_FLOAT_EQ(e->getParameter(e, k.index), static_cast<float>(c->getParamNormalized(k.index)))
                << k.name << " at " << x;
        }
    }
}

// A script line acts in the order it is written, through both modules: a
// value set after a restore holds, and so does everything a mode switch or
// a program change loads after it. Each script leaves the state it leaves
// without the restore, the same through both modules.
TEST_F(HostedPluginTest, ALineAfterARestoreActsAfterItThroughBothModules) {
    const std::string set[] = {
        "param 59 1\n",  // 'Force scale: mode'
        "text 42 1/8\n",  // 'Sync'
        "mode 2\n",
        "param 8 5\n",  // 'Current program': its own values
    };
    for (const std::string& line : set) {
        const auto [vst3, vst2] = PlayBoth("restore\n" + line + "run 1\n");
        const auto [vst3Alone, vst2Alone] = PlayBoth(line + "run 1\n");
        ASSERT_FALSE(vst3.state.empty()) << line;
        EXPECT_TRUE(vst3.state == vst2.state) << line;
        EXPECT_TRUE(vst3.state == vst3Alone.state) << line;
        EXPECT_TRUE(vst2.state == vst2Alone.state) << line;
    }
}

// Every controller message a host hands over reaches the engine as that
// message, a value it held before included, and nothing else does: through
// the VST 3 module's controller parameters as through the VST 2 module's
// MIDI, the same lines.
TEST_F(HostedPluginTest, EveryControllerMessageActsAlikeThroughBothModules) {
    // A held key plays sixteenths; all notes off at 10000 ends the sounding
    // note there.
    const std::string allNotesOff =
        "rate 48000\ntempo 120\nblock 512\nplay\nat 0 on 60 100\nrun 10000\nat 10000 cc 123 0\nrun 38000\n"
        "at 48000 off 60\nrun 1\nstop\nrun 4096\n";
    {
        const auto [vst3, vst2] = PlayBoth(allNotesOff);
        EXPECT_NE(vst2.lines.find("10000 128 60 96\n"), std::string::npos) << vst2.lines;
        EXPECT_EQ(vst3.lines, vst2.lines);
    }
    // The program whose steps are 0, with 'Flt: Sustain msg' "pass thru",
    // passes each controller on as it came: a first pedal-up, a mod wheel
    // at 0, pressure 0, a centred bend and values repeated in the next
    // block and within one.
    struct Case {
        const char* name;
        const char* input;
        const char* expected;  // through the VST 2 module
    };
    const Case cases[] = {
        {"the mod wheel at 5 twice, then 6", "at 0 cc 1 5\nrun 512\nat 512 cc 1 5\nrun 512\nat 1024 cc 1 6\nrun 512\n",
         "0 176 1 5\n512 176 1 5\n1024 176 1 6\n"},
        {"the mod wheel at 0", "at 100 cc 1 0\nrun 512\n", "100 176 1 0\n"},
        {"a first pedal-up", "at 100 cc 64 0\nrun 512\n", "100 176 64 0\n"},
        {"a pedal down twice in one block", "at 10 cc 64 127\nat 300 cc 64 127\nrun 512\n",
         "10 176 64 127\n300 176 64 127\n"},
        {"pressure 0", "at 200 pressure 0\nrun 512\n", "200 208 0 0\n"},
        {"a centred bend", "at 300 bend 8192\nrun 512\n", "300 224 0 64\n"},
        // A host's own echoes send nothing nobody played: a restore hands
        // every value to the controller, then to the processor.
        {"a restore", "restore\nrun 512\nrestore\nrun 512\n", ""},
        {"the mod wheel at 5, a restore, 5 again", "at 0 cc 1 5\nrun 512\nrestore\nrun 512\nat 1024 cc 1 5\nrun 512\n",
         "0 176 1 5\n1024 176 1 5\n"},
        {"a bend, a restore", "at 0 bend 100\nrun 512\nrestore\nrun 1024\n", "0 224 100 0\n"},
    };
    const std::string setUp = "param 8 2\nparam 78 1\n";
    for (const Case& c : cases) {
        const auto [vst3, vst2] = PlayBoth(setUp + c.input);
        EXPECT_EQ(vst2.lines, c.expected) << c.name;
        EXPECT_EQ(vst3.lines, vst2.lines) << c.name;
    }
}

// A host built on the most common plug-in framework asks the MIDI mapping
// for nothing past the pitch bend: it hands a program change, polyphonic
// pressure and every controller the mapping does not take to a VST 3
// module as legacy MIDI controller events. The module reads each as the
// message it stands for, and its MIDI filters act on it as on the VST 2
// module's MIDI: the same lines, and the host told of the same program.
TEST_F(HostedPluginTest, LegacyControllerEventsActAsTheVst2ModulesMidi) {
    struct Case {
        const char* name;
        std::string script;
        int program;  // the program the host is told of in the last block, -1 none
    };
    // The program whose steps are 0 passes what the filters let through;
    // 'Flt: Other CC msg' "pass thru".
    const std::string thru = "param 8 2\nparam 77 1\n";
    const Case cases[] = {
        {"a program change that selects ('Flt: Prog. chnage msg' \"select\")",
         "param 15 1\nplay\nat 0 on 60 100\nrun 512\nat 600 program 5\nrun 512\nat 1024 off 60\nrun 23000\n"
         "at 24600 program 9 3\nrun 1024\n",
         9},
        {"a program change passed on", thru + "param 15 2\nat 100 program 7\nat 200 program 7 2\nrun 512\n", -1},
        {"a program change ignored", thru + "param 15 0\nat 100 program 7\nat 200 cc 7 1\nrun 512\n", -1},
        {"controllers the mapping does not take",
         thru + "at 10 cc 7 100\nat 20 cc 0 1\nat 30 cc 32 2\nat 40 cc 7 100 5\nrun 512\n", -1},
        {"polyphonic pressure", thru + "at 0 on 60 100\nat 50 poly 60 90\nat 60 poly 60 0\nat 600 off 60\nrun 1024\n",
         -1},
        {"what the mapping takes, beside them",
         thru + "at 10 cc 1 3\nat 20 cc 7 4\nat 30 pressure 0\nat 40 bend 0\nat 50 cc 123 0\nrun 512\n", -1},
    };
    for (const Case& c : cases) {
        auto vst3 = LoadVst3("cindral-host");
        auto vst2 = LoadVst2("cindral-host");
        ASSERT_TRUE(vst3 && vst2);
        vst3->SetLegacyControllers(true);
        const Played a = Play(*vst3, c.script), b = Play(*vst2, c.script);
        EXPECT_EQ(a.lines, b.lines) << c.name;
        EXPECT_TRUE(a.state == b.state) << c.name;
        EXPECT_EQ(a.valuesChanged, b.valuesChanged) << c.name;
        if (c.program < 0) {
            EXPECT_NE(b.lines, "") << c.name << ": nothing passed";
            continue;
        }
        EXPECT_EQ(vst2->Dispatch(kEffGetProgram), c.program) << c.name;
        EXPECT_GT(b.valuesChanged, 0) << c.name;
        // The VST 3 host hears of it through the block's report of the
        // program parameter.
        host::ParamValueQueue* told = nullptr;
        host::ParameterChanges& reports = vst3->Instance().outChanges;
        for (int i = 0; i < reports.getParameterCount(); ++i)
            if (reports.Queue(i).getParameterId() == static_cast<vst3::ParamID>(kParamCtrlProgramChange))
                told = &reports.Queue(i);
        ASSERT_NE(told, nullptr) << c.name;
        vst3::ParamValue value = -1;
        ASSERT_TRUE(told->LastValue(&value)) << c.name;
        EXPECT_EQ(value, c.program / 128.0) << c.name;
    }
}

// One value has one text in both modules. The controller parameters, which
// the VST 2 module lists too, read alike in both by the text rule of every
// parameter: a bend at rest is its centre, 64; the program parameter the
// program that plays, counted from 1.
TEST_F(HostedPluginTest, OneValueHasOneTextInBothModules) {
    auto vst3 = LoadVst3("cindral-host");
    auto vst2 = LoadVst2("cindral-host");
    ASSERT_TRUE(vst3 && vst2);
    vst3::IEditController* c = vst3->Instance().controller;
    auto text2 = [&](int index) {
        char text[64] = {};
        vst2->Dispatch(kEffGetParamDisplay, index, 0, text);
        return std::string(text);
    };
    auto text3 = [&](int index) {
        vst3::String128 text{};
        c->getParamStringByValue(static_cast<vst3::ParamID>(index), c->getParamNormalized(index), text);
        return vst3::Utf16ToUtf8(text, 128);
    };
    EXPECT_EQ(text2(kParamCtrlPitchBend), "64");
    EXPECT_EQ(text2(kParamCtrlProgramChange), "1");
    std::string error;
    for (const char* state : {"at rest", "program 6 playing"}) {
        for (int index = kFirstHostCtrlParam; index <= kLastHostParam; ++index)
            EXPECT_EQ(text2(index), text3(index)) << state << ", parameter " << index;
        for (auto* p : {static_cast<host::HostedPlugin*>(vst2.get()), static_cast<host::HostedPlugin*>(vst3.get())})
            ASSERT_TRUE(p->SetParam(kParamCurrentProgram, 5, &error)) << error;
    }
    EXPECT_EQ(text2(kParamCtrlProgramChange), "6");
}

// A text entry that leaves a value as it was changes nothing, through both
// modules: 'Latch' already "off" keeps a key released before the first step
// for that step, which plays it, as without the entry.
TEST_F(HostedPluginTest, ATextThatLeavesAValueAsItWasChangesNothing) {
    struct Case {
        const char* name;
        std::string before, text, after;
    };
    const std::string thenRelease = "run 60000\nstop\nrun 96000\n";
    const Case cases[] = {
        {"'Latch' off, a key up before the first step", "play\nat 4807 on 60 69\nat 5070 off 60\nrun 5071\n",
         "text 43 off\n", thenRelease},
        {"'Latch' off, keys of two velocities",
         "play\nat 0 on 60 69\nat 100 on 64 73\nat 5070 off 60\nrun 5071\n", "text 43 off\n",
         "at 5200 off 64\n" + thenRelease},
        {"'Sync' at its own value", "param 42 5\nplay\nat 0 on 60 100\nrun 3000\n", "text 42 1/16\n",
         "at 30000 off 60\n" + thenRelease},
    };
    for (const Case& c : cases) {
        const auto [vst3, vst2] = PlayBoth(c.before + c.text + c.after);
        const auto [vst3Without, vst2Without] = PlayBoth(c.before + c.after);
        EXPECT_NE(vst2Without.lines, "") << c.name;
        EXPECT_EQ(vst2.lines, vst2Without.lines) << c.name;
        EXPECT_EQ(vst3.lines, vst3Without.lines) << c.name;
        EXPECT_EQ(vst3.lines, vst2.lines) << c.name;
    }
}

}  // namespace
}  // namespace cindral::test
