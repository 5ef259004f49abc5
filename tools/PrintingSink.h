// Where the tools that play scripts send what the plug-in sends: one line a
// message on standard output ("SAMPLE STATUS DATA1 DATA2", decimal) and,
// with a MIDI file writer, the file as well; warnings go to standard error
// under the tool's name. The tool's main thread.
#pragma once

#include <cstdio>
#include <string>

#include "tools/MidiFile.h"
#include "tools/RenderScript.h"

namespace cindral::render {

class PrintingSink : public RenderSink {
public:
    explicit PrintingSink(const char* tool) : mTool(tool) {}

    MidiFileWriter* midi = nullptr;

    void Event(const RenderEvent& e) override {
        std::printf("%s\n", FormatEvent(e).c_str());
        if (midi) midi->Event(e);
    }
    bool Tempo(const TempoChange& t, std::string* error) override { return !midi || midi->Tempo(t, error); }
    void Warning(const std::string& text) override {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: warning: %s\n", mTool, text.c_str());
    }

private:
    const char* mTool;
};

}  // namespace cindral::render
