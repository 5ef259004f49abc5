// A host that loads a module, makes a plug-in object, opens its editor in a
// window of its own while a chord plays, closes and reopens it, closes it,
// destroys the object and unloads the module, again and again, as hosts do
// on every scan and project switch: once the first cycles have made what a
// process keeps for good, each further cycle leaves the heap exactly as the
// one before it did. A holder that keeps a little of every load or every
// editor (a list, a cache or a registry in the module, in a library it
// brings, or in the host) shows as a difference of bytes here, even when
// it is all given back at exit, where a leak checker never sees it.
//
// The cycles are cindral-host's own (RunWithEditor). Each counts the heap
// in use through mallinfo2 with the allocator's per-thread caches off:
// with them on, freed blocks parked in a thread's cache count as in use,
// and the count wanders with the order of frees (by some hundred bytes a
// cycle, bounded, never a holder). The program restarts itself with them
// off; a check that a freed block leaves the count holds it to that.
// Without an X display every test skips; ctest runs it under xvfb-run.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ModuleKinds.h"
#include "TestFolders.h"
#include "tools/HostEditor.h"
#include "tools/HostScript.h"
#include "tools/ScriptTool.h"
#include "tools/Vst2Plugin.h"
#include "tools/Vst3Plugin.h"

namespace cindral::test {
namespace {

using host::HostedPlugin;
using host::HostScriptRunner;

// No per-thread caches; one arena for every thread, so that a thread
// started while the last one is still ending adds no arena's header to the
// count; and a fixed threshold for the blocks the allocator maps on their
// own (a moving one moves blocks between the two counts).
constexpr const char* kTunables =
    "glibc.malloc.tcache_count=0:glibc.malloc.arena_max=1:glibc.malloc.mmap_threshold=131072";
// The cycles after which the process holds all it keeps for good (its
// stream buffers, the loader's table of loaded objects, the C library's
// cache of a finished thread's stack), and the cycles measured after them.
constexpr int kSettlingCycles = 2;
constexpr int kMeasuredCycles = 8;

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

using Kind = ModuleKind;

// One cycle, as cindral-host --editor --cycles 1 runs it; its exit status.
int Cycle(const Kind& kind) {
    render::ScriptTool tool("cycle");
    tool.scriptPath = CINDRAL_UNLOAD_SCRIPT;
    host::HostEditorOptions options;
    options.editor = true;
    options.cycles = 1;
    return host::RunWithEditor(tool, options, kind.load);
}

class EditorReload : public ::testing::TestWithParam<Kind> {
public:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
        setenv("XDG_CONFIG_HOME", mConfig.Path().c_str(), 1);
    }

private:
    TempFolder mConfig;
};

INSTANTIATE_TEST_SUITE_P(Modules, EditorReload, ::testing::ValuesIn(kModuleKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EditorReload, EachCycleLeavesTheHeapAsTheCycleBeforeDid) {
    for (int k = 0; k < kSettlingCycles; ++k) ASSERT_EQ(Cycle(GetParam()), 0) << "settling cycle " << k;
    const size_t settled = HeapInUse();
    for (int k = 0; k < kMeasuredCycles; ++k) {
        ASSERT_EQ(Cycle(GetParam()), 0) << "cycle " << k;
        const size_t now = HeapInUse();
        ASSERT_EQ(now, settled) << "after " << k + 1 << " more cycles the heap holds "
                                << static_cast<long long>(now) - static_cast<long long>(settled)
                                << " bytes more than after the first " << kSettlingCycles;
    }
}

// The count above is of live blocks: one freed leaves it as it was.
TEST(EditorReloadMeasure, AFreedBlockLeavesTheCountAsItWas) {
    const size_t before = HeapInUse();
    void* volatile block = std::malloc(48);
    ASSERT_NE(block, nullptr);
    EXPECT_GT(HeapInUse(), before);
    std::free(block);
    EXPECT_EQ(HeapInUse(), before);
}

}  // namespace
}  // namespace cindral::test

int main(int argc, char** argv) {
    // The allocator reads its tunables once, as the process starts: the
    // program starts again with them set, with the same arguments.
    const char* const wanted = cindral::test::kTunables;
    const char* const given = std::getenv("GLIBC_TUNABLES");
    if (given == nullptr || std::strstr(given, wanted) == nullptr) {
        const std::string tunables = given != nullptr && *given != '\0' ? std::string(given) + ":" + wanted : wanted;
        setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
        execv("/proc/self/exe", argv);
        std::perror("restarting with the allocator's tunables");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
