// Plays a script through the engine alone and prints every MIDI message it
// sends as it happens: "SAMPLE STATUS DATA1 DATA2", one a line. See
// tools/ScriptParser.h for the script lines. Nothing is held until the end,
// so a long run needs no more memory than a short one.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/MidiFile.h"
#include "tools/PrintingSink.h"
#include "tools/RenderScript.h"
#include "tools/StateFile.h"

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

int Fail(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "cindral-render: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scriptPath, midPath, stateIn, stateOut;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--mid") == 0 && hasValue) {
            midPath = argv[++i];
        } else if (std::strcmp(argv[i], "--state-in") == 0 && hasValue) {
            stateIn = argv[++i];
        } else if (std::strcmp(argv[i], "--state-out") == 0 && hasValue) {
            stateOut = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage();
            return 0;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            Usage();
            return 2;
        } else if (scriptPath.empty()) {
            scriptPath = argv[i];
        } else {
            Usage();
            return 2;
        }
    }

    std::ifstream file;
    std::istream* in = &std::cin;
    if (!scriptPath.empty() && scriptPath != "-") {
        file.open(scriptPath, std::ios::binary);
        if (!file) return Fail("cannot open '" + scriptPath + "'");
        in = &file;
    }

    PrintingSink sink("cindral-render");
    MidiFileWriter midi;
    std::string error;
    if (!midPath.empty()) {
        if (!midi.Open(midPath, &error)) return Fail(error);
        sink.midi = &midi;
    }
    ScriptRunner runner(&sink);
    if (!stateIn.empty()) {
        std::vector<uint8_t> bytes;
        if (!ReadStateFile(stateIn, &bytes, &error)) return Fail(error);
        if (!runner.LoadState(bytes, &error)) return Fail(stateIn + ": " + error);
    }
    const bool ok = runner.Run(*in, &error);
    std::fflush(stdout);
    if (!ok) {
        const int status = Fail((scriptPath.empty() ? "" : scriptPath + ": ") + error);
        // The MIDI file keeps what was played up to the bad line.
        if (sink.midi) midi.Finish(nullptr);
        return status;
    }
    if (sink.midi && !midi.Finish(&error)) return Fail(error);
    if (!stateOut.empty()) {
        std::vector<uint8_t> bytes;
        if (!runner.SaveState(&bytes, &error) || !WriteStateFile(stateOut, bytes, &error)) return Fail(error);
    }
    return 0;
}
