// A small host of our own: plays a render script through a built plug-in
// module with its hosts' semantics and prints every MIDI message the module
// sends, "SAMPLE STATUS DATA1 DATA2", one a line, as the render tool prints
// the engine's. See tools/HostScript.h for what differs from the render tool,
// tools/Vst3Plugin.h for how a VST 3 host delivers each line and
// tools/Vst2Plugin.h for how a VST 2 host does.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tools/HostScript.h"
#include "tools/MidiFile.h"
#include "tools/PrintingSink.h"
#include "tools/StateFile.h"
#include "tools/Vst2Plugin.h"
#include "tools/Vst3Plugin.h"

namespace {

using namespace cindral;
using namespace cindral::render;

// The kinds of module the tool loads, each with its option; the first is
// the default.
struct ModuleKind {
    const char* option;
    const char* name;
    std::unique_ptr<host::HostedPlugin> (*load)(const std::string& path, const std::string& hostName,
                                                std::string* error);
};

std::unique_ptr<host::HostedPlugin> LoadVst3(const std::string& path, const std::string& hostName, std::string* error) {
    return host::Vst3Plugin::Load(path, host::HostScriptRunner::kDefaultRate, host::HostScriptRunner::kDefaultBlock,
                                  hostName, error);
}

std::unique_ptr<host::HostedPlugin> LoadVst2(const std::string& path, const std::string& hostName, std::string* error) {
    return host::Vst2Plugin::Load(path, host::HostScriptRunner::kDefaultRate, host::HostScriptRunner::kDefaultBlock,
                                  hostName, error);
}

constexpr ModuleKind kKinds[] = {
    {"--vst3", "a VST 3 bundle (Name.vst3)", LoadVst3},
    {"--vst2", "a VST 2 module (Name.so)", LoadVst2},
};

constexpr const char* kDefaultHostName = "cindral-host";

void Usage() {
    std::fprintf(stderr,
                 "usage: cindral-host [OPTIONS] MODULE [SCRIPT]\n"
                 "Plays the script (from SCRIPT, or from standard input without one) through the module.\n");
    for (const ModuleKind& k : kKinds) std::fprintf(stderr, "  %-17s MODULE is %s\n", k.option, k.name);
    std::fprintf(stderr,
                 "  --mid FILE        also write the messages as a Standard MIDI File\n"
                 "  --state-in FILE   restore the module's state from FILE before the script\n"
                 "  --state-out FILE  save the module's state to FILE after the script\n"
                 "  --host-name TEXT  the name our host gives the module (default \"%s\")\n",
                 kDefaultHostName);
}

int Fail(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "cindral-host: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const ModuleKind* kind = &kKinds[0];
    std::string modulePath, scriptPath, midPath, stateIn, stateOut, hostName = kDefaultHostName;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        const ModuleKind* chosen = nullptr;
        for (const ModuleKind& k : kKinds)
            if (std::strcmp(argv[i], k.option) == 0) chosen = &k;
        if (chosen != nullptr) {
            kind = chosen;
        } else if (std::strcmp(argv[i], "--mid") == 0 && hasValue) {
            midPath = argv[++i];
        } else if (std::strcmp(argv[i], "--state-in") == 0 && hasValue) {
            stateIn = argv[++i];
        } else if (std::strcmp(argv[i], "--state-out") == 0 && hasValue) {
            stateOut = argv[++i];
        } else if (std::strcmp(argv[i], "--host-name") == 0 && hasValue) {
            hostName = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage();
            return 0;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            Usage();
            return 2;
        } else if (modulePath.empty()) {
            modulePath = argv[i];
        } else if (scriptPath.empty()) {
            scriptPath = argv[i];
        } else {
            Usage();
            return 2;
        }
    }
    if (modulePath.empty()) {
        Usage();
        return 2;
    }

    std::ifstream file;
    std::istream* in = &std::cin;
    if (!scriptPath.empty() && scriptPath != "-") {
        file.open(scriptPath, std::ios::binary);
        if (!file) return Fail("cannot open '" + scriptPath + "'");
        in = &file;
    }

    std::string error;
    std::unique_ptr<host::HostedPlugin> plugin = kind->load(modulePath, hostName, &error);
    if (!plugin) return Fail(modulePath + ": " + error);

    PrintingSink sink("cindral-host");
    MidiFileWriter midi;
    if (!midPath.empty()) {
        if (!midi.Open(midPath, &error)) return Fail(error);
        sink.midi = &midi;
    }
    if (!stateIn.empty()) {
        std::vector<uint8_t> bytes;
        if (!ReadStateFile(stateIn, &bytes, &error)) return Fail(error);
        if (!plugin->LoadState(bytes, &error)) return Fail(stateIn + ": " + error);
    }
    host::HostScriptRunner runner(*plugin, sink);
    const bool ok = runner.Start(&error) && runner.Run(*in, &error);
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
        if (!plugin->SaveState(&bytes, &error) || !WriteStateFile(stateOut, bytes, &error)) return Fail(error);
    }
    return 0;
}
