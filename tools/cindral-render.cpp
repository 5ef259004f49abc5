// Plays a script through the engine alone and prints every MIDI message it
// sends as it happens: "SAMPLE STATUS DATA1 DATA2", one a line. See
// tools/ScriptParser.h for the script lines. Nothing is held until the end,
// so a long run needs no more memory than a short one.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/RenderScript.h"
#include "tools/ScriptTool.h"

namespace {

using namespace cindral::render;

void Usage() {
    std::fprintf(stderr,
                 "usage: cindral-render [--mid FILE] [--state-in FILE] [--state-out FILE] [SCRIPT]\n"
                 "Reads the script from SCRIPT, or from standard input without one.\n"
                 "  --mid FILE        also write the messages as a Standard MIDI File\n"
                 "  --state-in FILE   load this bank chunk (a plug-in's saved state) before the script\n"
                 "  --state-out FILE  write the bank chunk, as the plug-in saves its state, at the end\n");
}

}  // namespace

int main(int argc, char** argv) {
    ScriptTool tool("cindral-render");
    for (int i = 1; i < argc; ++i) {
        if (tool.TakeOption(argc, argv, &i)) continue;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage();
            return 0;
        }
        if ((argv[i][0] == '-' && argv[i][1] != '\0') || !tool.scriptPath.empty()) {
            Usage();
            return 2;
        }
        tool.scriptPath = argv[i];
    }

    std::string error;
    std::istream* in = tool.OpenScript(&error);
    if (in == nullptr || !tool.OpenMidi(&error)) return tool.Fail(error);
    ScriptRunner runner(&tool.sink);
    auto load = [&](const std::vector<uint8_t>& bytes, std::string* why) { return runner.LoadState(bytes, why); };
    if (!tool.LoadStateIn(load, &error)) return tool.Fail(error);
    const bool ok = runner.Run(*in, &error);
    return tool.Finish(ok, error,
                       [&](std::vector<uint8_t>* bytes, std::string* why) { return runner.SaveState(bytes, why); });
}
