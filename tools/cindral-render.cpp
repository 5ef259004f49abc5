// Plays a script through the engine alone and prints every MIDI message it
// sends as it happens: "SAMPLE STATUS DATA1 DATA2", one a line. See
// tools/ScriptParser.h for the script lines. Nothing is held until the end,
// so a long run needs no more memory than a short one.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/MidiFile.h"
#include "tools/RenderScript.h"

namespace {

using namespace cindral::render;

void Usage() {
    std::fprintf(stderr,
                 "usage: cindral-render [--mid FILE] [SCRIPT]\n"
                 "Reads the script from SCRIPT, or from standard input without one.\n");
}

// Prints each message and, with --mid, writes it on into the MIDI file.
class PrintingSink : public RenderSink {
public:
    MidiFileWriter* midi = nullptr;
    void Event(const RenderEvent& e) override {
        std::printf("%s\n", FormatEvent(e).c_str());
        if (midi) midi->Event(e);
    }
    bool Tempo(const TempoChange& t, std::string* error) override { return !midi || midi->Tempo(t, error); }
    void Warning(const std::string& text) override {
        std::fflush(stdout);
        std::fprintf(stderr, "cindral-render: warning: %s\n", text.c_str());
    }
};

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
        file.open(scriptPath, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cindral-render: cannot open '%s'\n", scriptPath.c_str());
            return 1;
        }
        in = &file;
    }

    PrintingSink sink;
    MidiFileWriter midi;
    std::string error;
    if (!midPath.empty()) {
        if (!midi.Open(midPath, &error)) {
            std::fprintf(stderr, "cindral-render: %s\n", error.c_str());
            return 1;
        }
        sink.midi = &midi;
    }
    ScriptRunner runner(&sink);
    const bool ok = runner.Run(*in, &error);
    std::fflush(stdout);
    if (!ok) {
        std::fprintf(stderr, "cindral-render: %s%s%s\n", scriptPath.empty() ? "" : scriptPath.c_str(),
                     scriptPath.empty() ? "" : ": ", error.c_str());
        // The MIDI file keeps what was played up to the bad line.
        if (sink.midi) midi.Finish(nullptr);
        return 1;
    }
    if (sink.midi && !midi.Finish(&error)) {
        std::fprintf(stderr, "cindral-render: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
