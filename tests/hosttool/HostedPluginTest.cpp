// The host tool's module kinds in process: the name our host gives reaches
// the module's host identification and the titles it changes, and the VST 2
// kind's host callback answers what the module asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "engine/ParamIndex.h"
#include "platform/vst3/Vst3Strings.h"
#include "tools/HostScript.h"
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

}  // namespace
}  // namespace cindral::test
