// What the tools that play scripts share around their runner: the common
// options (--mid, --state-in, --state-out), the script's input (SCRIPT, or
// standard input without one or for "-"), the MIDI file, the state files,
// failures under the tool's name, and how a run ends. The tool's main thread.
#pragma once

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/MidiFile.h"
#include "tools/PrintingSink.h"
#include "tools/StateFile.h"

namespace cindral::render {

class ScriptTool {
public:
    explicit ScriptTool(const char* name) : sink(name), mName(name) {}

    std::string scriptPath, midPath, stateIn, stateOut;
    PrintingSink sink;

    // Takes argv[*i], and its value after it, when it is a common option.
    bool TakeOption(int argc, char** argv, int* i) {
        const bool hasValue = *i + 1 < argc;
        std::string* value = nullptr;
        if (std::strcmp(argv[*i], "--mid") == 0) value = &midPath;
        if (std::strcmp(argv[*i], "--state-in") == 0) value = &stateIn;
        if (std::strcmp(argv[*i], "--state-out") == 0) value = &stateOut;
        if (value == nullptr || !hasValue) return false;
        *value = argv[++*i];
        return true;
    }

    // Prints the message under the tool's name after what was printed so far;
    // returns the failure status.
    int Fail(const std::string& message) const {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", mName, message.c_str());
        return 1;
    }

    // The script's input; null with the message in *error.
    std::istream* OpenScript(std::string* error) {
        if (scriptPath.empty() || scriptPath == "-") return &std::cin;
        mFile.open(scriptPath, std::ios::binary);
        if (!mFile) {
            *error = "cannot open '" + scriptPath + "'";
            return nullptr;
        }
        return &mFile;
    }

    // Opens the MIDI file when one was asked for.
    bool OpenMidi(std::string* error) {
        if (midPath.empty()) return true;
        if (!mMidi.Open(midPath, error)) return false;
        sink.midi = &mMidi;
        return true;
    }

    // Restores the state of --state-in through `load`; true without one.
    template <class Load>
    bool LoadStateIn(Load load, std::string* error) {
        if (stateIn.empty()) return true;
        std::vector<uint8_t> bytes;
        if (!ReadStateFile(stateIn, &bytes, error)) return false;
        if (load(bytes, error)) return true;
        *error = stateIn + ": " + *error;
        return false;
    }

    // Ends the run: a failed script keeps what was played up to its bad line
    // in the MIDI file; a finished one completes the file and saves the state
    // of --state-out through `save`. Returns the exit status.
    template <class Save>
    int Finish(bool ok, const std::string& error, Save save) {
        std::fflush(stdout);
        if (!ok) {
            const int status = Fail((scriptPath.empty() ? "" : scriptPath + ": ") + error);
            if (sink.midi) mMidi.Finish(nullptr);
            return status;
        }
        std::string why;
        if (sink.midi && !mMidi.Finish(&why)) return Fail(why);
        if (!stateOut.empty()) {
            std::vector<uint8_t> bytes;
            if (!save(&bytes, &why) || !WriteStateFile(stateOut, bytes, &why)) return Fail(why);
        }
        return 0;
    }

private:
    const char* mName;
    std::ifstream mFile;
    MidiFileWriter mMidi;
};

}  // namespace cindral::render
