// A host that loads a module, makes a plug-in object, plays a chord through
// it, destroys it and unloads the module, again and again, as hosts do on
// every plug-in scan and project switch. This program links none of the
// drawing libraries itself, as many hosts do not: whatever the module or
// a library it brings allocated and did not free is lost for good once it
// is unloaded. ctest runs it under valgrind in the normal build (no block
// may be lost) and as it is in the sanitizer build, whose leak checker
// looks at exit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModuleKinds.h"
#include "TestFolders.h"
#include "tools/HostScript.h"
#include "tools/Vst2Plugin.h"
#include "tools/Vst3Plugin.h"

namespace cindral::test {
namespace {

using host::HostedPlugin;
using host::HostScriptRunner;

constexpr int kCycles = 3;

using Kind = ModuleKind;

class ModuleUnload : public ::testing::TestWithParam<Kind> {};

INSTANTIATE_TEST_SUITE_P(Modules, ModuleUnload, ::testing::ValuesIn(kModuleKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ModuleUnload, LoadPlayDestroyAndUnloadAgainAndAgain) {
    TempFolder config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        std::string error;
        std::unique_ptr<HostedPlugin> plugin = GetParam().load(&error);
        ASSERT_NE(plugin, nullptr) << error;
        host::HostTransport transport;
        transport.playing = true;
        std::vector<IMidiMsg> output;
        const std::vector<IMidiMsg> chord = {{0, 0x90, 60, 100}, {0, 0x90, 64, 100}};
        plugin->Process(transport, HostScriptRunner::kDefaultBlock, chord, &output);
        for (int block = 0; block < 40; ++block) {
            transport.samplePos += HostScriptRunner::kDefaultBlock;
            transport.ppq = transport.samplePos / transport.sampleRate * 2.0;
            plugin->Process(transport, HostScriptRunner::kDefaultBlock, {}, &output);
        }
        EXPECT_FALSE(output.empty()) << "the module played the chord";
    }
}

}  // namespace
}  // namespace cindral::test
