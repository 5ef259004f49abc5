// The two script players as their users run them: cindral-render (the
// engine alone) and cindral-host (the built VST 3 module through our host),
// their output, their state files and their refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestFolders.h"

#ifndef CINDRAL_HOST_TOOL
#error "the build names the tools (CINDRAL_HOST_TOOL, CINDRAL_RENDER_TOOL) and the bundle"
#endif

namespace cindral::test {
namespace {

class ToolEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        mConfig = std::make_unique<TempFolder>();
        // The module's settings file goes here, not to the user's.
        setenv("XDG_CONFIG_HOME", mConfig->Path().c_str(), 1);
    }
    void TearDown() override { mConfig.reset(); }

private:
    std::unique_ptr<TempFolder> mConfig;
};

[[maybe_unused]] ::testing::Environment* const kTools = ::testing::AddGlobalTestEnvironment(new ToolEnvironment);

struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs `command` with the script `script` on standard input.
Result RunTool(const std::string& command, const std::string& script = "") {
    TempFolder tmp;
    WriteFile(tmp / "in", script);
    Result r;
    const std::string full = command + " < '" + (tmp / "in") + "' 2> '" + (tmp / "err") + "'";
    FILE* f = popen(full.c_str(), "r");
    if (f == nullptr) return r;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.out.append(buf, n);
    const int status = pclose(f);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadFile(tmp / "err");
    return r;
}

std::string Host(const std::string& options = "") {
    return std::string(CINDRAL_HOST_TOOL) + " " + options + " '" + CINDRAL_VST3_BUNDLE + "'";
}
std::string Render(const std::string& options = "") { return std::string(CINDRAL_RENDER_TOOL) + " " + options; }

const std::string kDemo = ReadFile(std::string(CINDRAL_SOURCE_DIR) + "/tools/demo.txt");

TEST(HostTool, TheDemoPlaysAlikeThroughTheModuleAndThroughTheEngineFromItsBuiltInBank) {
    ASSERT_FALSE(kDemo.empty());
    const Result host = RunTool(Host(), kDemo);
    const Result render = RunTool(Render(), "builtin\n" + kDemo);
    ASSERT_EQ(host.status, 0) << host.err;
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_GT(std::count(host.out.begin(), host.out.end(), '\n'), 32) << "an arpeggio, not a chord";
    EXPECT_EQ(host.out, render.out);
}

TEST(HostTool, WritesTheMidiFile) {
    TempFolder tmp;
    const Result host = RunTool(Host("--mid '" + (tmp / "demo.mid") + "'"), kDemo);
    ASSERT_EQ(host.status, 0) << host.err;
    const std::string mid = ReadFile(tmp / "demo.mid");
    ASSERT_GT(mid.size(), 22u);
    EXPECT_EQ(mid.substr(0, 4), "MThd");
}

// The module's state saved after the demo, restored into a new instance
// and saved again without any event in between, is the same bytes; the
// render tool reads and writes the same chunk.
TEST(HostTool, StateRoundTripsByteForByte) {
    TempFolder tmp;
    const std::string a = tmp / "a", b = tmp / "b", c = tmp / "c";
    ASSERT_EQ(RunTool(Host("--state-out '" + a + "'"), kDemo).status, 0);
    const Result second = RunTool(Host("--state-in '" + a + "' --state-out '" + b + "'"), "tempo 90\nrun 4800\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "");
    const std::string bytesA = ReadFile(a);
    ASSERT_GT(bytesA.size(), 100u);
    EXPECT_EQ(ReadFile(b), bytesA);

    const Result render = RunTool(Render("--state-in '" + a + "' --state-out '" + c + "'"), "run 4800\n");
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(ReadFile(c), bytesA);
}

TEST(HostTool, AStateFileTheModuleRejectsStopsTheRun) {
    TempFolder tmp;
    const std::string a = tmp / "a", cut = tmp / "cut", missing = tmp / "missing";
    ASSERT_EQ(RunTool(Host("--state-out '" + a + "'"), "").status, 0);
    const std::string bytes = ReadFile(a);
    WriteFile(cut, bytes.substr(0, bytes.size() / 2));
    struct Case {
        const char* name;
        std::string command;
        const char* message;
    };
    const Case cases[] = {
        {"host, truncated", Host("--state-in '" + cut + "'"), "refused the state"},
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

// Controllers reach the parameter the module's mapping names for them, before
// the block that holds their sample; a channel the mapping refuses delivers
// nothing. The program whose steps are 0 passes what arrives through.
TEST(HostTool, ControllersReachTheirParametersBeforeTheirBlock) {
    const std::string script =
        "param 8 2          # the program whose steps are 0\n"
        "param 1 3          # 'MIDI In Channel' 4\n"
        "at 0 cc 1 100 1    # channel 1: the mapping refuses it\n"
        "at 600 cc 1 90 4   # channel 4: at the start of its block\n"
        "at 700 on 60 100 4 # a note keeps its sample\n"
        "run 1024\n";
    const Result r = RunTool(Host(), script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "512 176 1 90\n700 144 60 100\n");
}

TEST(HostTool, RateAndBlockTakeEffectThroughTheSetUp) {
    // A quarter of the sample rate: the same steps come at a quarter of the samples.
    const Result normal = RunTool(Host(), kDemo);
    std::string slow = kDemo;
    slow.replace(slow.find("rate 48000"), 10, "rate 12000");
    slow.replace(slow.find("block 512"), 9, "block 64");
    const Result quarter = RunTool(Host(), slow);
    ASSERT_EQ(normal.status, 0);
    ASSERT_EQ(quarter.status, 0) << quarter.err;
    std::istringstream a(normal.out), b(quarter.out);
    long sa = 0, sb = 0;
    std::string restA, restB;
    int lines = 0;
    while (a >> sa && std::getline(a, restA) && b >> sb && std::getline(b, restB) && ++lines <= 8) {
        EXPECT_EQ(sa, sb * 4) << lines;
        EXPECT_EQ(restA, restB) << lines;
    }
    EXPECT_GT(lines, 8);
}

}  // namespace
}  // namespace cindral::test
