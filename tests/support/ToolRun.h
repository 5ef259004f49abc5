// Runs our command-line tools as their users do, for the tests of the render
// and host tools: a script on standard input, what the tool prints and its
// exit status back. Every tool a test runs finds its settings in a folder of
// the test program's own, never in the user's.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "TestFolders.h"

namespace cindral::test {

class ToolConfigEnvironment : public ::testing::Environment {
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

[[maybe_unused]] inline ::testing::Environment* const kToolConfig =
    ::testing::AddGlobalTestEnvironment(new ToolConfigEnvironment);

struct Result {
    int status = -1;
    std::string out, err;
};

// Runs `command` with the script `script` on standard input.
inline Result RunTool(const std::string& command, const std::string& script = "") {
    TempFolder tmp;
    WriteWholeFile(tmp / "in", script);
    Result r;
    const std::string full = command + " < '" + (tmp / "in") + "' 2> '" + (tmp / "err") + "'";
    FILE* f = popen(full.c_str(), "r");
    if (f == nullptr) return r;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.out.append(buf, n);
    const int status = pclose(f);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadWholeFile(tmp / "err");
    return r;
}

}  // namespace cindral::test
