// Shared helpers of the render-tool tests: run a script text, read files.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace cindral::render::test
