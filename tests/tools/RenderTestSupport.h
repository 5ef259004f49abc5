// Shared helpers of the render-tool tests: run a script text, read files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Random.h"
#include "tools/RenderScript.h"

namespace cindral::render::test {

struct ScriptResult {
    bool ok = false;
    std::string error;
    std::vector<RenderEvent> events;
};

inline ScriptResult RunScriptText(const std::string& text) {
    ScriptRunner runner;
    std::istringstream in(text);
    ScriptResult r;
    r.ok = runner.Run(in, &r.error);
    r.events = runner.Events();
    return r;
}

// The samples where a script acts: each input's sample, and the time of
// every other line but 'run'. A note ending there may be as short as the
// player made it.
inline std::set<int64_t> ScriptActs(const std::string& script) {
    std::set<int64_t> acts;
    std::istringstream in(script);
    std::string line;
    int64_t now = 0;
    while (std::getline(in, line)) {
        ScriptCommand c;
        std::string error;
        if (!ParseScriptLine(line, &c, &error)) continue;
        if (c.kind == ScriptCommand::Kind::kRun)
            now += c.value;
        else if (c.kind == ScriptCommand::Kind::kInput)
            acts.insert(c.sample);
        else if (c.kind != ScriptCommand::Kind::kNone)
            acts.insert(now);
    }
    return acts;
}

inline std::string FormatAll(const std::vector<RenderEvent>& events) {
    std::string out;
    for (const RenderEvent& e : events) out += FormatEvent(e) + "\n";
    return out;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string GoldenPath(const std::string& name) {
    return std::string(CINDRAL_SOURCE_DIR) + "/tests/golden/" + name;
}

// A golden example: tests/golden/NAME.txt with its output in NAME.expected.
struct Golden {
    const char* name;
    const char* shows;
};

// Plays a golden script, preceded by `prefix` (a block size, say), as a
// fresh cindral-render process would, and compares with its expected output.
inline void ExpectGolden(const Golden& g, const std::string& prefix = "") {
    const std::string script = ReadFile(GoldenPath(std::string(g.name) + ".txt"));
    const std::string expected = ReadFile(GoldenPath(std::string(g.name) + ".expected"));
    ASSERT_FALSE(script.empty()) << g.name;
    ASSERT_FALSE(expected.empty()) << g.name;
    ArpSeed(1);
    const ScriptResult r = RunScriptText(prefix + script);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(FormatAll(r.events), expected) << g.shows;
}

inline void ExpectGoldenAtBlock(const Golden& g, int block) {
    ExpectGolden(g, "block " + std::to_string(block) + "\n");
}

// Test names "NAME_block_SIZE" for suites over (golden, block size).
inline std::string GoldenBlockName(const ::testing::TestParamInfo<std::tuple<Golden, int>>& info) {
    return std::string(std::get<0>(info.param).name) + "_block_" + std::to_string(std::get<1>(info.param));
}

}  // namespace cindral::render::test
