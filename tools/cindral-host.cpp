// A small host of our own: plays a render script through a built plug-in
// module with its hosts' semantics and prints every MIDI message the module
// sends, "SAMPLE STATUS DATA1 DATA2", one a line, as the render tool prints
// the engine's. See tools/HostScript.h for what differs from the render tool,
// tools/Vst3Plugin.h for how a VST 3 host delivers each line and
// tools/Vst2Plugin.h for how a VST 2 host does.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/HostEditor.h"
#include "tools/HostScript.h"
#include "tools/ScriptTool.h"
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

// Whether our VST 3 host hands what the module's mapping does not take over
// as legacy MIDI controller events (--legacy-cc).
bool gVst3LegacyControllers = false;

// Reads gVst3LegacyControllers when called, so main must finish parsing options before any load;
// the rate and block size are the runner's defaults.
std::unique_ptr<host::HostedPlugin> LoadVst3(const std::string& path, const std::string& hostName, std::string* error) {
    auto plugin = host::Vst3Plugin::Load(path, host::HostScriptRunner::kDefaultRate,
                                         host::HostScriptRunner::kDefaultBlock, hostName, error);
    // Only a loaded module gets the setting; on failure the null pointer goes back with the error
    // as Load left it.
    if (plugin) plugin->SetLegacyControllers(gVst3LegacyControllers);
    return plugin;
}

// How our VST 2 host sends its idle calls (--idle-when-asked).
host::Vst2HostIdle gVst2Idle = host::Vst2HostIdle::kEveryBlock;

// Like LoadVst3, this reads the idle mode from gVst2Idle at load time, so the option must be
// parsed before it runs.
std::unique_ptr<host::HostedPlugin> LoadVst2(const std::string& path, const std::string& hostName, std::string* error) {
    return host::Vst2Plugin::Load(path, host::HostScriptRunner::kDefaultRate, host::HostScriptRunner::kDefaultBlock,
                                  hostName, error, gVst2Idle);
}

// The first entry is the default kind, and main compares kind->load against LoadVst2 and LoadVst3
// to check the kind-specific options.
constexpr ModuleKind kKinds[] = {
    {"--vst3", "a VST 3 bundle (Name.vst3)", LoadVst3},
    {"--vst2", "a VST 2 module (Name.so)", LoadVst2},
};

constexpr const char* kDefaultHostName = "cindral-host";

void Usage() {
    std::fprintf(stderr,
                 "usage: cindral-host [OPTIONS] MODULE [SCRIPT]\n"
                 "Plays the script (from SCRIPT, or from standard input without one) through the module.\n");
    // The %-17s pads each option so its text lines up with the fixed option lines printed below.
    for (const ModuleKind& k : kKinds) std::fprintf(stderr, "  %-17s MODULE is %s\n", k.option, k.name);
    std::fprintf(stderr,
                 "  --mid FILE        also write the messages as a Standard MIDI File\n"
                 "  --state-in FILE   restore the module's state from FILE before the script\n"
                 "  --state-out FILE  save the module's state to FILE after the script\n"
                 "  --host-name TEXT  the name our host gives the module (default \"%s\")\n"
                 "  --idle-when-asked with --vst2: no idle call until the module asks for them, then one every\n"
                 "                    50 ms of playing time until one answers 0 (default: one after every block);\n"
                 "                    the editor idle only while an editor is open\n"
                 "  --legacy-cc       with a VST 3 module: program changes, polyphonic pressure and every\n"
                 "                    controller the module's MIDI mapping does not take go in as legacy MIDI\n"
                 "                    controller events (default: only what the mapping takes, as parameters)\n",
                 kDefaultHostName);
    std::fputs(host::HostEditorOptions::Usage(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    ScriptTool tool("cindral-host");
    // A later --vst3 or --vst2 replaces this default, so the last one given wins.
    const ModuleKind* kind = &kKinds[0];
    std::string modulePath, hostName = kDefaultHostName;
    host::HostEditorOptions editor;
    std::string optionError;
    for (int i = 1; i < argc; ++i) {
        // ScriptTool and then the editor options get the first look at each argument, before this
        // loop's own options.
        if (tool.TakeOption(argc, argv, &i)) continue;
        if (editor.TakeOption(argc, argv, &i, &optionError)) continue;
        // The editor options declined the argument but reported an error, so the run stops here
        // instead of treating it as a path.
        if (!optionError.empty()) return tool.Fail(optionError);
        const ModuleKind* chosen = nullptr;
        for (const ModuleKind& k : kKinds)
            if (std::strcmp(argv[i], k.option) == 0) chosen = &k;
        if (chosen != nullptr) {
            kind = chosen;
        } else if (std::strcmp(argv[i], "--host-name") == 0 && i + 1 < argc) {
            hostName = argv[++i];
        } else if (std::strcmp(argv[i], "--idle-when-asked") == 0) {
            gVst2Idle = host::Vst2HostIdle::kWhenAsked;
        } else if (std::strcmp(argv[i], "--legacy-cc") == 0) {
            gVst3LegacyControllers = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage();
            return 0;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            Usage();
            return 2;
        } else if (modulePath.empty()) {
            modulePath = argv[i];
        } else if (tool.scriptPath.empty()) {
            tool.scriptPath = argv[i];
        } else {
            Usage();
            return 2;
        }
    }
    // The script may come from standard input, but the module is required.
    if (modulePath.empty()) {
        Usage();
        return 2;
    }

    if (const std::string conflict = editor.Conflict(); !conflict.empty()) return tool.Fail(conflict);
    // Checked only after parsing, so "--idle-when-asked --vst2" is accepted whatever the order of
    // the two options.
    if (gVst2Idle == host::Vst2HostIdle::kWhenAsked && kind->load != LoadVst2)
        return tool.Fail("--idle-when-asked needs --vst2");
    if (gVst3LegacyControllers && kind->load != LoadVst3) return tool.Fail("--legacy-cc needs a VST 3 module");
    if (editor.editor)
        return host::RunWithEditor(tool, editor, [&](std::string* why) {
            std::unique_ptr<host::HostedPlugin> plugin = kind->load(modulePath, hostName, why);
            if (!plugin) *why = modulePath + ": " + *why;
            return plugin;
        });

    std::string error;
    // The script is opened before the module loads, so a missing script fails without loading it;
    // the MIDI file opens and the saved state is restored before the runner is built.
    std::istream* in = tool.OpenScript(&error);
    if (in == nullptr) return tool.Fail(error);
    std::unique_ptr<host::HostedPlugin> plugin = kind->load(modulePath, hostName, &error);
    if (!plugin) return tool.Fail(modulePath + ": " + error);
    if (!tool.OpenMidi(&error)) return tool.Fail(error);
    auto load = [&](const std::vector<uint8_t>& bytes, std::string* why) { return plugin->LoadState(bytes, why); };
    if (!tool.LoadStateIn(load, &error)) return tool.Fail(error);
    host::HostScriptRunner runner(*plugin, tool.sink);
    // The && makes Run depend on Start: a failed Start skips the script and leaves its own error.
    const bool ok = runner.Start(&error) && runner.Run(*in, &error);
    // Finish gets the outcome and a callback that reads the module's state through SaveState.
    return tool.Finish(ok, error,
                       [&](std::vector<uint8_t>* bytes, std::string* why) { return plugin->SaveState(bytes, why); });
}
