// The two script players as their users run them: cindral-render (the
// engine alone) and cindral-host (the built VST 3 and VST 2 modules through
// our host), their output, their state files and their refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "engine/ParamIndex.h"
#include "support/DamagedChunks.h"
#include "support/ToolRun.h"

#ifndef CINDRAL_HOST_TOOL
#error "the build names the tools (CINDRAL_HOST_TOOL, CINDRAL_RENDER_TOOL) and the bundle"
#endif

namespace cindral::test {
namespace {

std::string Host(const std::string& options = "") {
    return std::string(CINDRAL_HOST_TOOL) + " " + options + " '" + CINDRAL_VST3_BUNDLE + "'";
}
std::string Vst2Host(const std::string& options = "") {
    return std::string(CINDRAL_HOST_TOOL) + " --vst2 " + options + " '" + CINDRAL_VST2_MODULE + "'";
}
std::string Render(const std::string& options = "") { return std::string(CINDRAL_RENDER_TOOL) + " " + options; }

const std::string kDemo = ReadWholeFile(std::string(CINDRAL_SOURCE_DIR) + "/tools/demo.txt");

TEST(HostTool, TheDemoPlaysAlikeThroughTheModuleAndThroughTheEngineFromItsBuiltInBank) {
    ASSERT_FALSE(kDemo.empty());
    const Result host = RunTool(Host(), kDemo);
    const Result render = RunTool(Render(), "builtin\n" + kDemo);
    ASSERT_EQ(host.status, 0) << host.err;
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_GT(std::count(host.out.begin(), host.out.end(), '\n'), 32) << "an arpeggio, not a chord";
    EXPECT_EQ(host.out, render.out);
}

// 'mode' and 'param' take the engine's values and reach the module as the
// plain values a host sets: a list counts from its minimum. A switch into
// the drum sequencer loads that mode's built-in bank, as the engine does
// it; a list entry set with 'param' plays as it does in the engine.
TEST(HostTool, ModeAndListValuesReachTheModuleAsTheEngineTakesThem) {
    const std::string chord =
        "rate 48000\ntempo 120\nblock 512\nat 0 on 60 100\nat 0 on 64 100\nat 0 on 67 100\nrun 48000\n";
    struct Case {
        const char* name;
        std::string host, render;
    };
    const Case cases[] = {
        {"drum sequencer", "mode 3\n" + chord, "mode 3\nbuiltin\n" + chord},
        {"'Sync' \"1/8\"", "param 42 4\n" + chord, "builtin\nparam 42 4\n" + chord},
    };
    for (const Case& c : cases) {
        const Result host = RunTool(Host(), c.host);
        const Result render = RunTool(Render(), c.render);
        ASSERT_EQ(host.status, 0) << c.name << ": " << host.err;
        ASSERT_EQ(render.status, 0) << c.name << ": " << render.err;
        EXPECT_NE(host.out, "") << c.name;
        EXPECT_EQ(host.out, render.out) << c.name;
    }
    EXPECT_NE(RunTool(Host(), "mode 3\n" + chord).out, RunTool(Host(), chord).out) << "the mode switched";
}

TEST(HostTool, WritesTheMidiFile) {
    TempFolder tmp;
    const Result host = RunTool(Host("--mid '" + (tmp / "demo.mid") + "'"), kDemo);
    ASSERT_EQ(host.status, 0) << host.err;
    const std::string mid = ReadWholeFile(tmp / "demo.mid");
    ASSERT_GT(mid.size(), 22u);
    EXPECT_EQ(mid.substr(0, 4), "MThd");
}

// The state saved after the demo, restored into a new instance or effect and
// saved again without any event in between, is the same bytes through either
// module; the render tool reads and writes the same chunk. A bank saved
// through either module restores through the other to the same bytes.
TEST(HostTool, StateRoundTripsByteForByteAndAcrossModules) {
    TempFolder tmp;
    struct Kind {
        const char* name;
        std::string (*tool)(const std::string&);
        bool throughRender;
    };
    const Kind kinds[] = {{"VST 3", Host, true}, {"VST 2", Vst2Host, false}};
    std::string bytesA;  // the last kind's: VST 2
    for (const Kind& k : kinds) {
        TempFolder own;
        const std::string a = own / "a", b = own / "b", c = own / "c";
        ASSERT_EQ(RunTool(k.tool("--state-out '" + a + "'"), kDemo).status, 0) << k.name;
        const Result second = RunTool(k.tool("--state-in '" + a + "' --state-out '" + b + "'"), "tempo 90\nrun 4800\n");
        ASSERT_EQ(second.status, 0) << k.name << ": " << second.err;
        EXPECT_EQ(second.out, "") << k.name;
        bytesA = ReadWholeFile(a);
        ASSERT_GT(bytesA.size(), 100u) << k.name;
        EXPECT_EQ(ReadWholeFile(b), bytesA) << k.name;
        if (!k.throughRender) continue;
        const Result render = RunTool(Render("--state-in '" + a + "' --state-out '" + c + "'"), "run 4800\n");
        ASSERT_EQ(render.status, 0) << render.err;
        EXPECT_EQ(ReadWholeFile(c), bytesA);
    }

    struct Case {
        const char* name;
        std::string save, restore;
    };
    // The saved bank differs from the built-in one: a program and a mode
    // changed, then played.
    const std::string edit = "param 8 3\nmode 2\nparam 40 5\nat 0 on 60 100\nrun 24000\n";
    const Case cases[] = {
        {"VST 3 to VST 2", Host("--state-out '" + (tmp / "from") + "'"),
         Vst2Host("--state-in '" + (tmp / "from") + "' --state-out '" + (tmp / "to") + "'")},
        {"VST 2 to VST 3", Vst2Host("--state-out '" + (tmp / "from") + "'"),
         Host("--state-in '" + (tmp / "from") + "' --state-out '" + (tmp / "to") + "'")},
    };
    for (const Case& c : cases) {
        const Result saved = RunTool(c.save, edit);
        ASSERT_EQ(saved.status, 0) << c.name << ": " << saved.err;
        const Result restored = RunTool(c.restore, "run 4800\n");
        ASSERT_EQ(restored.status, 0) << c.name << ": " << restored.err;
        const std::string from = ReadWholeFile(tmp / "from");
        EXPECT_NE(from, bytesA) << c.name << ": the edit reached the bank";
        EXPECT_EQ(ReadWholeFile(tmp / "to"), from) << c.name;
    }
}

// A saved bank state holds 128 programs unless 'Num. programs' was lowered;
// one saved with 20 loads back as 20 and saves the same bytes again,
// through either module.
TEST(HostTool, AStateOfFewerProgramsLoadsBackToTheSameBytes) {
    for (auto tool : {Host, Vst2Host}) {
        TempFolder tmp;
        const std::string full = tmp / "full", a = tmp / "a", b = tmp / "b";
        ASSERT_EQ(RunTool(tool("--state-out '" + full + "'"), "").status, 0);
        const Result saved = RunTool(tool("--state-out '" + a + "'"), "param 7 12\n");
        ASSERT_EQ(saved.status, 0) << saved.err;
        const Result again = RunTool(tool("--state-in '" + a + "' --state-out '" + b + "'"), "run 4800\n");
        ASSERT_EQ(again.status, 0) << again.err;
        const std::string bytes = ReadWholeFile(a);
        EXPECT_LT(bytes.size(), ReadWholeFile(full).size()) << tool("") << ": 20 programs saved";
        EXPECT_EQ(ReadWholeFile(b), bytes) << tool("");
    }
}

// Where the program chunk after `count` programs of a bank state begins.
size_t AfterPrograms(const std::string& state, int count) {
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(state[at + static_cast<size_t>(i)]);
        return v;
    };
    size_t pos = 8;  // past "bbnk" and its length
    for (int programs = 0; pos + 8 <= state.size(); pos += 8 + u32(pos + 4)) {
        const std::string tag = state.substr(pos, 4);
        if ((tag == "prgc" || tag == "prog") && programs++ == count) break;
    }
    return pos;
}

TEST(HostTool, AStateFileTheModuleRejectsStopsTheRun) {
    TempFolder tmp;
    const std::string a = tmp / "a", cut = tmp / "cut", missing = tmp / "missing", twenty = tmp / "twenty";
    ASSERT_EQ(RunTool(Host("--state-out '" + a + "'"), "").status, 0);
    const std::string bytes = ReadWholeFile(a);
    WriteWholeFile(cut, bytes.substr(0, bytes.size() / 2));
    // Cut where a program chunk begins: it reads as a shorter bank but for
    // the length its header gives.
    WriteWholeFile(twenty, bytes.substr(0, AfterPrograms(bytes, 20)));
    struct Case {
        const char* name;
        std::string command;
        const char* message;
    };
    const Case cases[] = {
        {"host, truncated", Host("--state-in '" + cut + "'"), "refused the state"},
        {"host, cut after a program", Host("--state-in '" + twenty + "'"), "refused the state"},
        {"VST 2 host, cut after a program", Vst2Host("--state-in '" + twenty + "'"), "refused the state"},
        {"host, missing", Host("--state-in '" + missing + "'"), "cannot read"},
        {"render, truncated", Render("--state-in '" + cut + "'"), "cut"},
    };
    for (const Case& c : cases) {
        const Result r = RunTool(c.command, kDemo);
        EXPECT_NE(r.status, 0) << c.name;
        EXPECT_EQ(r.out, "") << c.name << ": nothing played";
        EXPECT_NE(r.err.find(c.message == std::string("cut") ? cut : c.message), std::string::npos)
            << c.name << ": " << r.err;
    }
}

// A saved guitar bank whose program 7 has its length set wrong is refused
// by both modules and by the render tool, and nothing plays; whole, it
// loads through each.
TEST(HostTool, AStateWithAProgramLengthSetWrongIsRefusedByEveryTool) {
    TempFolder tmp;
    const std::string whole = tmp / "whole", damaged = tmp / "damaged";
    ASSERT_EQ(RunTool(Host("--state-out '" + whole + "'"), "mode 4\n").status, 0);
    const std::vector<uint8_t> bytes = AsBytes(ReadWholeFile(whole));
    WriteWholeFile(damaged, AsText(WithDamagedProgramLength(bytes, 7, kLengthDamages[0])));
    struct Case {
        const char* name;
        std::string (*tool)(const std::string&);
        const char* message;
    } const cases[] = {
        {"VST 3", Host, "refused the state"},
        {"VST 2", Vst2Host, "refused the state"},
        {"render", Render, "Program_SetChunk: prog, aProgram = 8"},
    };
    for (const Case& c : cases) {
        const Result r = RunTool(c.tool("--state-in '" + damaged + "'"), kDemo);
        EXPECT_NE(r.status, 0) << c.name;
        EXPECT_EQ(r.out, "") << c.name << ": nothing played";
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        const Result ok = RunTool(c.tool("--state-in '" + whole + "'"), "run 4800\n");
        EXPECT_EQ(ok.status, 0) << c.name << ": " << ok.err;
    }
}

// What a VST 3 host cannot deliver, or the module does not publish, is
// refused at its line with a message; the run stops there.
TEST(HostTool, LinesAHostCannotPlayAreRefused) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"run 10\ninit\n", "line 2: init is not available through a plug-in module"},
        {"builtin\n", "line 1: builtin is not available through a plug-in module"},
        {"at 0 cc 7 100\n", "line 1: controller 7 has no VST 3 input"},
        {"at 0 poly 60 10\n", "line 1: polyphonic pressure has no VST 3 input"},
        {"param 600 1\n", "line 1: parameter 600 is not published by the module"},
        {"param 172 0\n", "line 1: the module refused parameter 172"},
        {"run 10\nbogus\n", "line 2: unknown command 'bogus'"},
        {"run 100\nat 50 on 60 100\n", "line 2: sample 50 lies before the current time 100"},
    };
    for (const Case& c : cases) {
        const Result r = RunTool(Host(), c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave: " << r.err;
    }
}

// The program whose steps are 0 passes what arrives on its channel through.
// Through the VST 3 module controllers reach the parameter the module's
// mapping names for them, at their sample in the block's parameter
// changes, and a channel the mapping refuses delivers nothing; through the
// VST 2 module every channel message arrives as a MIDI event with its
// sample, controllers included.
TEST(HostTool, ChannelMessagesReachTheModuleAsItsHostsDeliverThem) {
    const std::string setUp =
        "param 8 2          # the program whose steps are 0\n"
        "param 1 3          # 'MIDI In Channel' 4\n";
    struct Case {
        const char* name;
        std::string tool, script;
        const char* expected;
    };
    const Case cases[] = {
        {"VST 3", Host(),
         setUp + "at 0 cc 1 100 1    # channel 1: the mapping refuses it\n"
                 "at 600 cc 1 90 4   # channel 4: at its sample\n"
                 "at 700 on 60 100 4 # a note keeps its sample\n"
                 "run 1024\n",
         "600 176 1 90\n700 144 60 100\n"},
        {"VST 2", Vst2Host(),
         setUp + "at 600 cc 1 90 4\n"
                 "at 700 on 60 100 4\n"
                 "run 1024\n",
         "600 176 1 90\n700 144 60 100\n"},
    };
    for (const Case& c : cases) {
        const Result r = RunTool(c.tool, c.script);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.expected) << c.name;
    }
}

// A host loading a session reads every parameter and sets each one again:
// through either module nothing plays that the user did not play. A
// controller message a player repeats acts again: the mod wheel set to 5
// twice sends two messages, through either module.
TEST(HostTool, ARestoredSessionPlaysNothingAndARepeatedControllerValueActsAgain) {
    for (const std::string& tool : {Host(), Vst2Host()}) {
        const Result restored = RunTool(tool, "restore\nrun 4096\nrestore\nrun 512\n");
        ASSERT_EQ(restored.status, 0) << tool << ": " << restored.err;
        EXPECT_EQ(restored.out, "") << tool;
        const Result r =
            RunTool(tool, "at 0 cc 1 5\nrun 512\nat 512 cc 1 5\nrestore\nrun 512\nat 1024 cc 1 6\nrun 512\n");
        ASSERT_EQ(r.status, 0) << tool << ": " << r.err;
        EXPECT_EQ(r.out, "0 176 1 5\n512 176 1 5\n1024 176 1 6\n") << tool;
    }
}

// --legacy-cc plays what a host built on the most common plug-in framework
// sends a VST 3 module: a program change, polyphonic pressure and any
// controller as legacy MIDI controller events. The module takes them as the
// VST 2 module takes its MIDI: the same lines, and a program change the
// host hears of once, never from inside a process call.
TEST(HostTool, LegacyControllerEventsPlayAsTheVst2ModulesMidi) {
    const char* scripts[] = {
        "param 8 2\nparam 77 1\nat 10 cc 7 100\nat 20 poly 60 90\nat 30 cc 123 0\nrun 512\n",
        "param 15 2\nparam 8 2\nat 100 program 7 3\nrun 512\n",
        "param 15 1\nat 0 on 60 100\nrun 512\nat 600 program 5\nrun 512\nexpect values-changed 1\n"
        "at 1024 off 60\nrun 4096\nexpect values-changed 0\n",
    };
    for (const char* script : scripts) {
        const Result vst3 = RunTool(Host("--legacy-cc"), script);
        const Result vst2 = RunTool(Vst2Host(), script);
        ASSERT_EQ(vst3.status, 0) << script << vst3.err;
        ASSERT_EQ(vst2.status, 0) << script << vst2.err;
        EXPECT_NE(vst2.out, "") << script;
        EXPECT_EQ(vst3.out, vst2.out) << script;
    }
    // Without it, what the mapping does not take has no VST 3 input.
    EXPECT_EQ(RunTool(Host(), "at 0 cc 7 100\n").status, 1);
    const Result r = RunTool(Vst2Host("--legacy-cc"), "run 512\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--legacy-cc needs a VST 3 module"), std::string::npos) << r.err;
}

// A host's text entry: a number is the value shown as that number (the
// programs count from 1), a value text keeps its meaning; both modules alike.
TEST(HostTool, ATypedNumberSetsTheValueShownAsThatNumber) {
    TempFolder tmp;
    auto stateAfter = [&](const std::string& tool, const std::string& script) {
        const std::string file = tmp / "state";
        const Result r = RunTool(tool + " --state-out '" + file + "'", script);
        EXPECT_EQ(r.status, 0) << tool << " " << script << ": " << r.err;
        return ReadWholeFile(file);
    };
    struct Case {
        const char* text;
        const char* same;   // the same value set by its engine value
        const char* other;  // a neighbouring value
    } cases[] = {
        {"text 8 2\n", "param 8 1\n", "param 8 2\n"},
        {"text 8 2.0\n", "param 8 1\n", "param 8 2\n"},
        {"text 8 02\n", "param 8 1\n", "param 8 2\n"},
        {"text 42 1/16\n", "param 42 5\n", "param 42 4\n"},
    };
    for (const std::string& tool : {Host(), Vst2Host()}) {
        for (const Case& c : cases) {
            const std::string typed = stateAfter(tool, c.text);
            EXPECT_EQ(typed, stateAfter(tool, c.same)) << tool << " " << c.text;
            EXPECT_NE(typed, stateAfter(tool, c.other)) << tool << " " << c.text;
        }
    }
    const Result r = RunTool(Host(), "text 42 nonsense\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 1: the module reads no value of parameter 42 from 'nonsense'"), std::string::npos)
        << r.err;
}

// A program change from each source reaches the host as a notice that the
// values changed (VST 3: restartComponent, VST 2: update display), never
// from inside a process call, once: the host's program parameter or an
// incoming program change, 'Current program' set by value or by text, a
// chain's slot.
TEST(HostTool, EveryProgramChangeReachesTheHostAsValuesChanged) {
    const char* scripts[] = {
        // 'Flt: Prog. chnage msg' "select": a VST 2 host's program change selects.
        "param 15 1\nat 0 program 5\nrun 512\nexpect values-changed 1\nrun 512\nexpect values-changed 0\n",
        "param 8 6\nexpect values-changed 1\nrun 512\nexpect values-changed 0\n",
        "text 8 4\nexpect values-changed 1\nparam 8 3\nexpect values-changed 0\n",
        "param 42 4\nrun 512\nexpect values-changed 0\n",
        // A chain's slots: selecting chain 1 loads its first slot's program
        // at once; played, the chain starts at its first slot, now program 6
        // (a block's change, told after it); then chain 2 follows.
        "text 11 1\nexpect values-changed 1\ntext 31 6\ntext 24 2\nexpect values-changed 0\n"
        "play\nposition 0\nat 0 on 60 100\nat 0 on 64 100\nrun 24000\nexpect values-changed 1\n"
        "run 48000\nexpect values-changed 1\n",
    };
    for (const std::string& tool : {Host(), Vst2Host()}) {
        for (const char* script : scripts) {
            const Result r = RunTool(tool, script);
            EXPECT_EQ(r.status, 0) << tool << "\n" << script << r.err;
        }
    }
    const Result r = RunTool(Host(), "param 8 6\nexpect values-changed 2\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 2: the module told the host that its values changed 1 time(s), not 2"),
              std::string::npos)
        << r.err;
}

// A VST 2 host that idles a plug-in only once it asks for idle calls, and
// sends the editor idle only while an editor is open (as hosts built on a
// mainstream plug-in framework do), hears of a program change made inside a
// process call within 100 ms (4,800 samples at 48 kHz) with no editor open,
// and once; a change made on its own thread it hears of at once.
TEST(HostTool, AHostThatIdlesOnlyWhenAskedHearsOfEveryProgramChangeWithin100Ms) {
    const char* scripts[] = {
        // An incoming program change, 'Flt: Prog. chnage msg' "select".
        "param 15 1\nat 0 program 5\nrun 4800\nexpect values-changed 1\nrun 48000\nexpect values-changed 0\n",
        "param 15 1\nrun 24000\nat 24000 program 7\nrun 4800\nexpect values-changed 1\n",
        // 'Current program' from the host, by value and by text.
        "param 8 6\nexpect values-changed 1\nrun 4800\nexpect values-changed 0\n",
        "text 8 4\nexpect values-changed 1\n",
        // A chain's first slot, loaded as the chain starts to play.
        "text 11 1\nexpect values-changed 1\ntext 31 6\ntext 24 2\nexpect values-changed 0\n"
        "play\nposition 0\nat 0 on 60 100\nat 0 on 64 100\nrun 4800\nexpect values-changed 1\n",
    };
    for (const char* script : scripts) {
        const Result r = RunTool(Vst2Host("--idle-when-asked"), script);
        EXPECT_EQ(r.status, 0) << script << r.err;
    }
    const Result r = RunTool(Host("--idle-when-asked"), "run 512\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--idle-when-asked needs --vst2"), std::string::npos) << r.err;
}

// A session restored from a state, then its page set by the host, plays
// the page the same edits made by hand play: through both modules, as the
// render tool plays it from the same state, for programs of one, three and
// four pages whose state was saved on their last page, at every page value
// (beyond the last page: the last). Each page's steps differ, so each page
// plays its own lines.
TEST(HostTool, APageSetAfterARestoredStatePlaysAsAfterTheSameEditsByHand) {
    TempFolder tmp;
    const std::string chord =
        "rate 48000\ntempo 120\nblock 512\nplay\nposition 0\nat 0 on 60 100\nat 0 on 64 100\nat 0 on 67 100\n"
        "run 48000\n";
    for (const int steps : {16, 40, 64}) {
        const int pages = (steps - 1) / 16 + 1;
        std::string bank = "builtin\nparam " + std::to_string(kParamSteps) + " " + std::to_string(steps) + "\n";
        for (int s = 0; s < steps; ++s)
            bank += "param " + std::to_string(LaneCode(0) + s) + " " + std::to_string(s / 16) + "\n";
        bank += "param " + std::to_string(kParamPatternPage) + " " + std::to_string(pages - 1) + "\n";
        const std::string state = tmp / ("steps-" + std::to_string(steps));
        ASSERT_EQ(RunTool(Render("--state-out '" + state + "'"), bank).status, 0);
        std::vector<std::string> played;
        for (int page = 0; page < 4; ++page) {
            const std::string script = "param " + std::to_string(kParamPageLock) + " 1\nparam " +
                                       std::to_string(kParamPatternPage) + " " + std::to_string(page) + "\n" + chord;
            const Result render = RunTool(Render("--state-in '" + state + "'"), script);
            ASSERT_EQ(render.status, 0) << render.err;
            for (const std::string& tool : {Host(), Vst2Host()}) {
                const Result host = RunTool(tool + " --state-in '" + state + "'", script);
                ASSERT_EQ(host.status, 0) << tool << ": " << host.err;
                EXPECT_EQ(host.out, render.out) << tool << ": " << steps << " steps, page " << page;
            }
            if (page < pages) played.push_back(render.out);
        }
        for (size_t a = 0; a < played.size(); ++a)
            for (size_t b = a + 1; b < played.size(); ++b)
                EXPECT_NE(played[a], played[b]) << steps << " steps: pages " << a << " and " << b << " play alike";
    }
}

TEST(HostTool, RateAndBlockTakeEffectThroughTheSetUp) {
    // A quarter of the sample rate: the same steps come at a quarter of the
    // samples, through either module.
    std::string slow = kDemo;
    slow.replace(slow.find("rate 48000"), 10, "rate 12000");
    slow.replace(slow.find("block 512"), 9, "block 64");
    for (const std::string& tool : {Host(), Vst2Host()}) {
        const Result normal = RunTool(tool, kDemo);
        const Result quarter = RunTool(tool, slow);
        ASSERT_EQ(normal.status, 0) << tool;
        ASSERT_EQ(quarter.status, 0) << tool << ": " << quarter.err;
        std::istringstream a(normal.out), b(quarter.out);
        long sa = 0, sb = 0;
        std::string restA, restB;
        int lines = 0;
        while (a >> sa && std::getline(a, restA) && b >> sb && std::getline(b, restB) && ++lines <= 8) {
            EXPECT_EQ(sa, sb * 4) << tool << " " << lines;
            EXPECT_EQ(restA, restB) << tool << " " << lines;
        }
        EXPECT_GT(lines, 8) << tool;
    }
}

// ---- The VST 2 module ----------------------------------------------------------------

// The same scripts print the same messages through both modules: the demo,
// and a held chord in each operation mode (the drum and guitar modes read
// their own parameter tables).
TEST(HostTool, ScriptsPlayAlikeThroughTheVst2AndTheVst3Module) {
    struct Case {
        const char* name;
        std::string script;
        long minLines;
    };
    auto chord = [](int mode) {
        return "mode " + std::to_string(mode) +
               "\nparam 40 4\nplay\nat 0 on 36 100\nat 0 on 60 100\nat 90000 off 36\nrun 96000\n";
    };
    const Case cases[] = {
        {"demo", kDemo, 33},           {"arpeggiator", chord(1), 16},
        {"fixed keys", chord(2), 16},  {"drum sequencer", chord(3), 16},
        {"guitar strum", chord(4), 0},
    };
    for (const Case& c : cases) {
        const Result vst2 = RunTool(Vst2Host(), c.script);
        const Result vst3 = RunTool(Host(), c.script);
        ASSERT_EQ(vst2.status, 0) << c.name << ": " << vst2.err;
        ASSERT_EQ(vst3.status, 0) << c.name << ": " << vst3.err;
        EXPECT_GE(std::count(vst2.out.begin(), vst2.out.end(), '\n'), c.minLines) << c.name;
        EXPECT_EQ(vst2.out, vst3.out) << c.name;
    }
}

// What a VST 2 host cannot deliver, or the module cannot take, is refused at
// its line (or before the script) with a message; the run stops there and
// plays nothing.
TEST(HostTool, LinesAndStatesAVst2HostCannotPlayAreRefused) {
    TempFolder tmp;
    const std::string a = tmp / "a", cut = tmp / "cut", junk = tmp / "junk";
    ASSERT_EQ(RunTool(Vst2Host("--state-out '" + a + "'"), "").status, 0);
    const std::string bytes = ReadWholeFile(a);
    WriteWholeFile(cut, bytes.substr(0, bytes.size() / 2));
    WriteWholeFile(junk, std::string(bytes.size(), 'x'));
    struct Case {
        std::string options;
        std::string script;
        const char* message;
    };
    const Case cases[] = {
        {"", "run 10\ninit\n", "line 2: init is not available through a plug-in module"},
        {"", "builtin\n", "line 1: builtin is not available through a plug-in module"},
        // A range that follows the bank spans its widest range.
        {"", "param 11 16\n", "line 1: value 16 lies outside the range -1..15 of parameter 11"},
        {"", "param 61 4\n", "line 1: value 4 lies outside the range 0..3 of parameter 61"},
        {"", "param 583 1\n", "line 1: parameter 583 is not one of the module's 583"},
        {"", "param 40 65\n", "line 1: value 65 lies outside the range 0..64 of parameter 40"},
        {"", "mode 5\n", "line 1"},
        // 'Drum lane (selected)' has a range in the drum sequencer only.
        {"", "param 86 3\n", "line 1: parameter 86 has no range to set"},
        {"", "run 100\nat 50 on 60 100\n", "line 2: sample 50 lies before the current time 100"},
        {"--state-in '" + cut + "'", kDemo, "refused the state"},
        {"--state-in '" + junk + "'", kDemo, "refused the state"},
        {"--state-in '" + (tmp / "missing") + "'", kDemo, "cannot read"},
    };
    for (const Case& c : cases) {
        const Result r = RunTool(Vst2Host(c.options), c.script + "at 0 on 60 100\nrun 48000\n");
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_EQ(r.out, "") << c.script << ": nothing played";
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave: " << r.err;
    }
    // The module's current operation mode decides the range.
    const Result drum = RunTool(Vst2Host(), "mode 3\nparam 86 3\n");
    EXPECT_EQ(drum.status, 0) << drum.err;
}

// The host name reaches both modules. A script sees it where the VST 2
// module knows its host while it is made: for host code 7 its built-in bank
// plays without sample accuracy, every step at the start of a block.
TEST(HostTool, TheHostNameReachesBothModules) {
    const Result plain = RunTool(Host(), kDemo);
    ASSERT_EQ(plain.status, 0);
    auto onBlockStarts = [](const std::string& out) {
        std::istringstream in(out);
        long sample = 0;
        std::string rest;
        while (in >> sample && std::getline(in, rest))
            if (sample % 512 != 0) return false;
        return true;
    };
    ASSERT_FALSE(onBlockStarts(plain.out));
    struct Case {
        std::string tool;
        bool asPlain;
    };
    const Case cases[] = {
        {Host("--host-name 'Unify'"), true},
        {Host("--host-name 'A name with spaces'"), true},
        {Vst2Host("--host-name 'Unify'"), true},
        {Vst2Host("--host-name 'A name with spaces'"), true},
        {Vst2Host("--host-name 'Fruity Loops'"), false},
    };
    for (const Case& c : cases) {
        const Result r = RunTool(c.tool, kDemo);
        ASSERT_EQ(r.status, 0) << c.tool << ": " << r.err;
        if (c.asPlain) {
            EXPECT_EQ(r.out, plain.out) << c.tool;
        } else {
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 64) << c.tool;
            EXPECT_TRUE(onBlockStarts(r.out)) << c.tool << ":\n" << r.out;
        }
    }
    const Result missing = RunTool(std::string(CINDRAL_HOST_TOOL) + " --host-name", "");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("--host-name TEXT"), std::string::npos) << missing.err;
}

// ---- The host's song position ---------------------------------------------------------

std::string GoldenText(const std::string& file) {
    return ReadWholeFile(std::string(CINDRAL_SOURCE_DIR) + "/tests/golden/" + file);
}

// The golden scripts of a host's rounded song position play their expected
// lines through the engine and through both modules, at every block size.
TEST(HostTool, RoundedSongPositionsPlayEveryStepOnceThroughBothModules) {
    struct Case {
        const char* name;
        std::vector<int> blocks;  // 0: the script's own
    } cases[] = {
        {"song_position_rounded", {0}},
        {"song_position_jitter", {64, 333, 4096}},
    };
    for (const Case& c : cases) {
        const std::string script = GoldenText(std::string(c.name) + ".txt");
        const std::string expected = GoldenText(std::string(c.name) + ".expected");
        ASSERT_FALSE(script.empty() || expected.empty()) << c.name;
        for (int block : c.blocks) {
            const std::string text = (block > 0 ? "block " + std::to_string(block) + "\n" : "") + script;
            for (const std::string& tool : {Render(), Host(), Vst2Host()}) {
                const Result r = RunTool(tool, text);
                ASSERT_EQ(r.status, 0) << c.name << ", " << tool << ": " << r.err;
                EXPECT_EQ(r.out, expected) << c.name << ", block " << block << ", " << tool;
            }
        }
    }
}

// The note-ons of a tool's output lines, by sample.
std::vector<int64_t> NoteOnSamples(const std::string& out) {
    std::vector<int64_t> at;
    std::istringstream in(out);
    int64_t sample = 0;
    int status = 0, note = 0, velocity = 0;
    while (in >> sample >> status >> note >> velocity)
        if ((status & 0xF0) == 0x90 && velocity > 0) at.push_back(sample);
    return at;
}

// A host that rounds its song position (to 1/1920 of a quarter, say) reports
// a start or a loop a few samples off, while its sample position is exact. A
// chord held on the beat for two bars at "1/16" plays its 32 steps: the first
// within a millisecond of the chord, none in the last millisecond before the
// release, for starts and loop starts reported up to a millisecond early or
// late, through the engine and both modules alike.
TEST(HostTool, AStartOrLoopTheHostRoundsLosesNoStep) {
    constexpr int64_t kMs = 48;           // samples of a millisecond at 48 kHz
    constexpr double kSample = 1 / 24000.0;  // quarters of a sample at 120 BPM
    struct Kind {
        const char* name;
        std::string before;  // the transport up to the block of the start or loop
        int64_t at;          // that block's sample
        double beat;         // the quarters there
        int64_t samples;     // the host's exact sample position there
        std::string after;   // 'play' for a start
        int64_t chord;       // the chord's sample, on the beat
    } kinds[] = {
        // A host pre-rolling its latency starts 768 samples before beat 0.
        {"start", "", 0, -0.032, -768, "play\n", 768},
        // Two bars without keys, then the host loops back to bar 1.
        {"loop", "position 0\nplay\nrun 192000\n", 192000, 0.0, 0, "", 192000},
    };
    for (const Kind& k : kinds) {
        for (double late : {-48.0, -5.5, -2.0, -1.0, 0.0, 1.0, 2.0, 5.5, 48.0}) {
            SCOPED_TRACE(std::string(k.name) + " reported " + std::to_string(late) + " samples late");
            const int64_t release = k.chord + 192000;  // two bars
            std::ostringstream s;
            s.precision(17);
            s << "rate 48000\ntempo 120\nblock 256\n" << k.before;
            s << "position " << k.beat + late * kSample << " " << k.samples << "\n" << k.after;
            for (int key : {60, 64, 67}) s << "at " << k.chord << " on " << key << " 100\n";
            for (int key : {60, 64, 67}) s << "at " << release << " off " << key << "\n";
            s << "run " << release + 6000 - k.at << "\n";
            const std::string script = s.str();
            const Result engine = RunTool(Render(), "builtin\n" + script);
            ASSERT_EQ(engine.status, 0) << engine.err << "\n" << script;
            const std::vector<int64_t> on = NoteOnSamples(engine.out);
            ASSERT_EQ(on.size(), 32u) << engine.out;
            EXPECT_GE(on.front(), k.chord);
            EXPECT_LT(on.front(), k.chord + kMs);
            EXPECT_LT(on.back(), release - kMs);
            for (const std::string& tool : {Host(), Vst2Host()}) {
                const Result r = RunTool(tool, script);
                ASSERT_EQ(r.status, 0) << tool << ": " << r.err;
                EXPECT_EQ(r.out, engine.out) << tool;
            }
        }
    }
}

// A bar of count-in: the transport plays from quarter note -4 with a chord
// held. Nothing sounds before position 0 (sample 96,000 at 120 BPM); the
// first step plays there, the same in the engine and in both modules.
TEST(HostTool, ACountInStaysSilentThroughBothModules) {
    const std::string script =
        "rate 48000\ntempo 120\nblock 512\nposition -4\nplay\nat 0 on 60 100\nat 0 on 64 100\nat 0 on 67 100\n"
        "run 120000\nstop\nrun 24000\n";
    const Result render = RunTool(Render(), script);
    ASSERT_EQ(render.status, 0) << render.err;
    ASSERT_EQ(render.out.rfind("96000 144 ", 0), 0u) << render.out;
    for (const std::string& tool : {Host(), Vst2Host()}) {
        const Result r = RunTool(tool, script);
        ASSERT_EQ(r.status, 0) << tool << ": " << r.err;
        EXPECT_EQ(r.out, render.out) << tool;
    }
}

// A host that plays without a musical position (VST 3 without
// kProjectTimeMusicValid, VST 2 without kPpqPosValid): the pattern counts on
// from the samples, one note-on per step, as exact positions from 0 play it.
TEST(HostTool, AHostWithoutAMusicalPositionPlaysEveryStepOnce) {
    const std::string tail = "play\nat 0 on 60 100\nat 0 on 64 100\nrun 20480\nstop\nrun 24000\n";
    const Result exact = RunTool(Render(), "block 512\nposition 0\n" + tail);
    ASSERT_EQ(exact.status, 0) << exact.err;
    ASSERT_EQ(std::count(exact.out.begin(), exact.out.end(), '\n'), 8) << "four steps of 6,000 samples";
    for (const std::string& tool : {Render(), Host(), Vst2Host()}) {
        const Result r = RunTool(tool, "block 512\nposition none\n" + tail);
        ASSERT_EQ(r.status, 0) << tool << ": " << r.err;
        EXPECT_EQ(r.out, exact.out) << tool;
    }
}

// A held chord under random timing: rate, tempo and block size, 'Sync' and
// 'Swing', locates, tempo changes, starts and stops, in both clock modes
// (the host's transport, and the keys' own clock while it is stopped).
std::string TimingScript(uint32_t seed) {
    std::mt19937 rng(seed);
    auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int rates[] = {44100, 48000, 96000};
    const int blocks[] = {7, 64, 100, 333, 512, 1000, 4096};
    std::ostringstream s;
    s << "rate " << rates[rand(0, 2)] << "\ntempo " << rand(60, 300) << "\nblock " << blocks[rand(0, 6)] << "\n";
    s << "param " << kParamSync << " " << rand(0, 11) << "\nparam " << kParamSwing << " " << rand(-50, 50) << "\n";
    int64_t now = 0;
    auto press = [&] {
        for (int key : {60, 64, 67}) s << "at " << now << " on " << key << " 100\n";
    };
    bool playing = rand(0, 1) == 1;
    if (playing) s << "position " << rand(0, 16) / 4.0 << "\nplay\n";
    press();
    for (int i = rand(4, 12); i > 0; --i) {
        switch (rand(0, 5)) {
            case 0: s << "position " << rand(0, 64) / 4.0 << "\n"; break;
            case 1: s << "tempo " << rand(60, 300) << "\n"; break;
            case 2: s << "block " << blocks[rand(0, 6)] << "\n"; break;
            case 3:
                // A stop lets the keys go; pressed again, they run the clock.
                s << (playing ? "stop\n" : "play\n");
                if (playing) press();
                playing = !playing;
                break;
            default: {
                const int n = rand(1000, 40000);
                s << "run " << n << "\n";
                now += n;
            }
        }
    }
    for (int key : {60, 64, 67}) s << "at " << now << " off " << key << "\n";
    s << "stop\nrun 200000\n";
    return s.str();
}

// Song positions jittered by up to a millisecond at every block: the engine
// and both modules play exactly what exact positions play.
TEST(HostTool, JitteredSongPositionsPlayAsExactOnesThroughBothModules) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const std::string script = TimingScript(seed);
        // The engine alone starts from the built-in bank, as a plug-in object does.
        const Result exact = RunTool(Render(), "builtin\n" + script);
        ASSERT_EQ(exact.status, 0) << exact.err << "\n" << script;
        for (const std::string& tool : {Render(), Host(), Vst2Host()}) {
            const std::string own = tool == Render() ? "builtin\n" : "";
            const Result r = RunTool(tool, own + "jitter 1\n" + script);
            ASSERT_EQ(r.status, 0) << tool << ": " << r.err;
            EXPECT_EQ(r.out, exact.out) << "seed " << seed << ", " << tool << "\n" << script;
        }
    }
}

}  // namespace
}  // namespace cindral::test
