// Plays a script through the engine alone and prints every MIDI message it
// sends: "SAMPLE STATUS DATA1 DATA2", one a line. See tools/RenderScript.h
// for the script lines.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/MidiFile.h"
#include "tools/RenderScript.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: cindral-render [--mid FILE] [SCRIPT]\n"
                 "Reads the script from SCRIPT, or from standard input without one.\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string scriptPath, midPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mid") == 0 && i + 1 < argc) {
            midPath = argv[++i];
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
        file.open(scriptPath);
        if (!file) {
            std::fprintf(stderr, "cindral-render: cannot open '%s'\n", scriptPath.c_str());
            return 1;
        }
        in = &file;
    }

    cindral::render::ScriptRunner runner;
    std::string error;
    const bool ok = runner.Run(*in, &error);
    for (const auto& e : runner.Events()) std::printf("%s\n", cindral::render::FormatEvent(e).c_str());
    std::fflush(stdout);
    if (!ok) {
        std::fprintf(stderr, "cindral-render: %s%s%s\n", scriptPath.empty() ? "" : scriptPath.c_str(),
                     scriptPath.empty() ? "" : ": ", error.c_str());
        return 1;
    }
    if (!midPath.empty()) {
        std::string werr;
        if (!cindral::render::WriteMidiFile(midPath, runner.Events(), runner.Tempos(), &werr)) {
            std::fprintf(stderr, "cindral-render: %s\n", werr.c_str());
            return 1;
        }
    }
    return 0;
}
