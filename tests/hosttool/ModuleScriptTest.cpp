// Random scripts through the built modules, loaded as cindral-host loads
// them (seeded: a failure prints its mode, seed and script, which
// `cindral-host [--vst2] MODULE SCRIPT` replays):
// - the same script through the VST 3 and the VST 2 module gives the same
//   lines in the same order, in every operation mode, and leaves no note
//   sounding once its keys are up and the transport has stopped;
// - under hostile input (all 16 channels, controllers, program changes, the
//   input channel, thru mode and sample rate changing while keys are down)
//   no note is left sounding once the keys and pedals are up and the
//   transport has stopped, through either module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "tests/hosttool/ModuleScriptMaker.h"
#include "tests/support/MidiOracle.h"
#include "tests/support/ScriptCorners.h"
#include "tools/HostScript.h"
#include "tools/RenderScript.h"
#include "tools/Vst2Plugin.h"
#include "tools/Vst3Plugin.h"

#ifndef CINDRAL_MODULE_SCRIPTS
#error "the build gives the number of scripts per mode (CINDRAL_MODULE_SCRIPTS, CINDRAL_HOSTILE_SCRIPTS)"
#endif

namespace cindral::test {
namespace {

using host::HostScriptRunner;
using render::RenderEvent;

enum class Binding { kVst3, kVst2 };

const char* NameOf(Binding b) { return b == Binding::kVst3 ? "VST 3" : "VST 2"; }

// One module with its script runner and everything it sent.
struct ModuleRun {
    Binding binding;
    std::unique_ptr<host::HostedPlugin> plugin;
    render::CollectingSink sink;
    std::unique_ptr<HostScriptRunner> runner;

    bool Load(std::string* error) {
        const double rate = HostScriptRunner::kDefaultRate;
        const int32_t block = HostScriptRunner::kDefaultBlock;
        if (binding == Binding::kVst3)
            plugin = host::Vst3Plugin::Load(CINDRAL_VST3_BUNDLE, rate, block, "cindral-host", error);
        else
            plugin = host::Vst2Plugin::Load(CINDRAL_VST2_MODULE, rate, block, "cindral-host", error);
        if (!plugin) return false;
        runner = std::make_unique<HostScriptRunner>(*plugin, sink);
        return runner->Start(error);
    }
};

// Runs each line on every module; ranges come from the last one (the VST 2
// module where there is one: its host sets values within them).
class ModulesPlayer : public ScriptPlayer {
public:
    explicit ModulesPlayer(std::vector<ModuleRun*> runs) : mRuns(std::move(runs)) {}

    bool Line(const std::string& line, std::string* error) override {
        render::ScriptCommand c;
        if (!render::ParseScriptLine(line, &c, error)) return false;
        for (ModuleRun* r : mRuns) {
            std::string why;
            if (!r->runner->Execute(c, &why)) {
                *error = std::string(NameOf(r->binding)) + " refused '" + line + "': " + why;
                return false;
            }
        }
        return true;
    }

    bool Value(int index, int* value) override {
        std::string error;
        return mRuns.back()->plugin->ModuleParamValue(index, value, &error);
    }

    bool Range(int index, int* lo, int* hi) override {
        ParamInfo_t info{};
        std::string error;
        if (!mRuns.back()->plugin->ModuleParamInfo(index, &info, &error) || info.max <= info.min) return false;
        *lo = info.min;
        *hi = info.max;
        return true;
    }

private:
    std::vector<ModuleRun*> mRuns;
};

// Takes every line but the passing of time, which changes no range.
class RangesOnlyPlayer : public ModulesPlayer {
public:
    using ModulesPlayer::ModulesPlayer;
    bool Line(const std::string& line, std::string* error) override {
        return line.rfind("run ", 0) == 0 || ModulesPlayer::Line(line, error);
    }
};

std::vector<std::string> Lines(const std::vector<RenderEvent>& events) {
    std::vector<std::string> out;
    out.reserve(events.size());
    for (const RenderEvent& e : events) out.push_back(render::FormatEvent(e));
    return out;
}

// Empty when both hold the same lines, else the first difference with the
// lines around it.
std::string FirstDifference(const std::vector<std::string>& vst3, const std::vector<std::string>& vst2) {
    const size_t n = std::min(vst3.size(), vst2.size());
    size_t i = 0;
    while (i < n && vst3[i] == vst2[i]) ++i;
    if (i == n && vst3.size() == vst2.size()) return "";
    std::ostringstream s;
    s << "line " << i + 1 << " differs (" << vst3.size() << " lines through VST 3, " << vst2.size()
      << " through VST 2)\n";
    const size_t from = i >= 3 ? i - 3 : 0;
    for (const auto& [name, lines] : {std::pair{"VST 3", &vst3}, std::pair{"VST 2", &vst2}}) {
        s << name << ":\n";
        for (size_t k = from; k < std::min(lines->size(), i + 4); ++k)
            s << (k == i ? "  > " : "    ") << (*lines)[k] << "\n";
    }
    return s.str();
}

// Keys on any channel meet the generators' notes on theirs, and
// 'Sample-accurate timing' may go off: then notes sit on block starts.
OutputRules HostileRules(const ModuleScriptMaker& maker) {
    OutputRules rules;
    rules.restrikes = Restrikes::kCounted;
    rules.cuts = maker.Cuts();
    rules.blockGranular = true;
    return rules;
}

uint32_t SeedOf(int script, int mode) { return static_cast<uint32_t>(script) * 7919u + static_cast<uint32_t>(mode); }

class ModuleScripts : public ::testing::TestWithParam<int> {
protected:
    TempFolder mConfig;
    ScopedEnv mHome{"XDG_CONFIG_HOME", mConfig.Path()};
};

// The VST 2 module hands the host what it sends in time order, as the VST 3
// module does: the same lines, and in the same order, not only on the same
// samples.
TEST_P(ModuleScripts, TheSameScriptPlaysTheSameLinesThroughBothModules) {
    const int mode = GetParam();
    int linesCompared = 0;
    for (int script = 1; script <= CINDRAL_MODULE_SCRIPTS; ++script) {
        ModuleRun vst3{Binding::kVst3, nullptr, {}, nullptr}, vst2{Binding::kVst2, nullptr, {}, nullptr};
        std::string error;
        ASSERT_TRUE(vst3.Load(&error) && vst2.Load(&error)) << error;
        ModulesPlayer player({&vst3, &vst2});
        ModuleScriptMaker maker(SeedOf(script, mode), mode, ModuleScriptMaker::Kind::kPlain);
        ASSERT_TRUE(maker.Play(player, &error)) << "mode " << mode << ", script " << script << ": " << error << "\n"
                                                << maker.Text();
        const std::vector<std::string> a = Lines(vst3.sink.events), b = Lines(vst2.sink.events);
        ASSERT_EQ(FirstDifference(a, b), "") << "mode " << mode << ", script " << script << "\n" << maker.Text();
        ASSERT_EQ(CheckOutput(vst3.sink.events, HostileRules(maker)), "")
            << "mode " << mode << ", script " << script << "\n"
            << maker.Text();
        linesCompared += static_cast<int>(a.size());
    }
    // The scripts play: most of them sound.
    EXPECT_GT(linesCompared, 20 * CINDRAL_MODULE_SCRIPTS) << "mode " << mode;
}

// A state this version saves loads back to the same bytes, whatever the
// scripts did to the bank before it was saved: through the module that
// saved it and through the other one.
TEST_P(ModuleScripts, ASavedStateLoadsBackToTheSameBytes) {
    const int mode = GetParam();
    for (int script = 1; script <= CINDRAL_MODULE_SCRIPTS / 10; ++script) {
        const Binding saver = script % 2 ? Binding::kVst3 : Binding::kVst2;
        ModuleRun played{saver, nullptr, {}, nullptr};
        std::string error;
        ASSERT_TRUE(played.Load(&error)) << error;
        ModulesPlayer player({&played});
        ModuleScriptMaker maker(SeedOf(script, mode) + 1u, mode, ModuleScriptMaker::Kind::kPlain);
        ASSERT_TRUE(maker.Play(player, &error)) << error << "\n" << maker.Text();
        std::vector<uint8_t> saved;
        ASSERT_TRUE(played.plugin->SaveState(&saved, &error)) << error;
        for (const Binding loader : {Binding::kVst3, Binding::kVst2}) {
            ModuleRun fresh{loader, nullptr, {}, nullptr};
            ASSERT_TRUE(fresh.Load(&error)) << error;
            std::vector<uint8_t> again;
            ASSERT_TRUE(fresh.plugin->LoadState(saved, &error) && fresh.plugin->SaveState(&again, &error)) << error;
            ASSERT_TRUE(again == saved) << "saved through " << NameOf(saver) << ", loaded through " << NameOf(loader)
                                        << ", mode " << mode << ", script " << script << "\n"
                                        << maker.Text();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ModuleScripts, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "mode_" + std::to_string(info.param); });

// The scripts reach the corners where the hardest input met faults, in
// both kinds: a state that stops the keys' clock in every operation mode, a
// tempo change without a musical position, routing changes with keys held
// above the first two channels.
TEST(ModuleScriptCheck, TheScriptsReachTheHardestCorners) {
    TempFolder config;
    ScopedEnv home{"XDG_CONFIG_HOME", config.Path()};
    for (const auto kind : {ModuleScriptMaker::Kind::kPlain, ModuleScriptMaker::Kind::kHostile}) {
        ScriptCorners all;
        for (int mode = 1; mode <= 4; ++mode)
            for (int script = 1; script <= 6; ++script) {
                ModuleRun run{Binding::kVst2, nullptr, {}, nullptr};
                std::string error;
                ASSERT_TRUE(run.Load(&error)) << error;
                // The maker needs only the modules' ranges: time need not pass.
                RangesOnlyPlayer player({&run});
                ModuleScriptMaker maker(SeedOf(script, mode), mode, kind);
                ASSERT_TRUE(maker.Play(player, &error)) << error;
                all += CountScriptCorners(maker.Text(), 1);
            }
        for (int m = 1; m <= 4; ++m) EXPECT_GT(all.stoppedStateChanges[m], 0) << "operation mode " << m;
        EXPECT_GT(all.tempoWithoutPosition, 5);
        EXPECT_GT(all.routingOverAllChannels, 5);
    }
}

// 'ARP State' changes while a chord is held, from sample 0; the keys go up
// 12,000 samples later, and the host plays on for 8 s (or, stopped, the
// keys' clock waits out its 1.2 s). In every operation mode and state,
// through the engine and both modules alike, what sounds ends by the keys'
// release: a state under which the pattern no longer plays (one that stops
// it, an auto state below its key count) strikes nothing more, and the notes
// that ring until struck again end. "ON" plays on after the keys: its
// strummed strings ring out their strum length, a beat after the release at
// the most, and in the drum and fixed-key modes the pattern's notes go on,
// each within a beat of its start.
TEST(KeysRelease, EveryStateEndsWhatSoundsByTheKeysRelease) {
    TempFolder config;
    ScopedEnv home{"XDG_CONFIG_HOME", config.Path()};
    constexpr int64_t kChange = 60000, kRelease = 72000, kBeat = 24000;
    for (int mode = 1; mode <= 4; ++mode) {
        for (int state = kArpOff; state <= kArpAuto3Thru; ++state) {
            for (const bool playing : {false, true}) {
                std::ostringstream s;
                if (mode != 1) s << "param " << kParamOperationMode << " " << mode << "\n";
                if (playing) s << "play\n";
                for (int key : {60, 64, 67}) s << "at 0 on " << key << " 100\n";
                s << "run " << kChange << "\nparam " << kParamArpState << " " << state << "\n";
                for (int key : {60, 64, 67}) s << "at " << kRelease << " off " << key << "\n";
                s << "run " << 8 * 48000 + kRelease - kChange << "\n" << (playing ? "stop\n" : "") << "run 96000\n";
                const std::string script = s.str();
                const std::string name = "mode " + std::to_string(mode) + ", state " + std::to_string(state) +
                                         (playing ? ", playing" : ", stopped");

                // The engine alone starts from the built-in bank, as a plug-in object does.
                render::ScriptRunner engine;
                std::istringstream in("builtin\n" + script);
                std::string error;
                ASSERT_TRUE(engine.Run(in, &error)) << name << ": " << error;
                OutputRules rules;
                rules.cuts = {0, kChange, kRelease};
                ASSERT_EQ(CheckOutput(engine.Events(), rules), "") << name << "\n" << script;

                std::vector<int64_t> starts(16 * 128, -1);
                for (const RenderEvent& e : engine.Events()) {
                    const int key = (e.status & 0x0F) * 128 + e.data1;
                    if ((e.status & 0xF0) == 0x90 && e.data2 > 0) {
                        starts[key] = e.sample;
                        continue;
                    }
                    const int64_t start = starts[key];
                    const int64_t bound = state == kArpOn ? std::max(start, kRelease) + kBeat : kRelease;
                    EXPECT_LE(e.sample, bound) << name << ": note " << int(e.data1) << " from " << start;
                }

                ModuleRun vst3{Binding::kVst3, nullptr, {}, nullptr}, vst2{Binding::kVst2, nullptr, {}, nullptr};
                ASSERT_TRUE(vst3.Load(&error) && vst2.Load(&error)) << error;
                std::istringstream lines(script);
                std::string line;
                ModulesPlayer player({&vst3, &vst2});
                while (std::getline(lines, line)) ASSERT_TRUE(player.Line(line, &error)) << name << ": " << error;
                EXPECT_EQ(FirstDifference(Lines(vst3.sink.events), Lines(vst2.sink.events)), "") << name;
                EXPECT_TRUE(Lines(vst3.sink.events) == Lines(engine.Events())) << name << ": the engine differs";
            }
        }
    }
}

// Every note-on has its note-off, whatever arrived on which channel and
// whatever the routing was when it arrived. Thru notes and the generators'
// notes may share a channel, so a note struck again while it sounds needs
// a note-off of its own.
class HostileScripts : public ::testing::TestWithParam<std::tuple<Binding, int>> {
protected:
    TempFolder mConfig;
    ScopedEnv mHome{"XDG_CONFIG_HOME", mConfig.Path()};
};

TEST_P(HostileScripts, NoNoteIsLeftSoundingOnceKeysAndTransportStop) {
    const auto [binding, mode] = GetParam();
    for (int script = 1; script <= CINDRAL_HOSTILE_SCRIPTS; ++script) {
        ModuleRun run{binding, nullptr, {}, nullptr};
        std::string error;
        ASSERT_TRUE(run.Load(&error)) << error;
        ModulesPlayer player({&run});
        ModuleScriptMaker maker(SeedOf(script, mode), mode, ModuleScriptMaker::Kind::kHostile);
        ASSERT_TRUE(maker.Play(player, &error))
            << NameOf(binding) << ", mode " << mode << ", script " << script << ": " << error << "\n"
            << maker.Text();
        const std::string broken = CheckOutput(run.sink.events, HostileRules(maker));
        ASSERT_EQ(broken, "") << NameOf(binding) << ", mode " << mode << ", script " << script << "\n" << maker.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(BothModules, HostileScripts,
                         ::testing::Combine(::testing::Values(Binding::kVst3, Binding::kVst2),
                                            ::testing::Values(1, 2, 3, 4)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Binding::kVst3 ? "vst3" : "vst2") +
                                    "_mode_" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace cindral::test
