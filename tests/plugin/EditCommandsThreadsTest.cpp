// The edit commands across threads: two plug-in objects play blocks on
// their own audio threads while one object's editor thread pastes from the
// other and the other's editor thread copies, inserts, deletes and switches
// modes (quiet under ThreadSanitizer, and no deadlock).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "PluginFixture.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"

namespace cindral {
namespace {

using test::MakePlug;
using test::PlugPtr;

// Program, page and chain command codes.
constexpr int kCopy = 3, kPaste = 4, kInsert = 6, kDelete = 7;
constexpr int kPageCopy = 0, kPagePaste = 1;

TEST(EditCommandsThreads, PastesFromAnObjectThatIsEditedAndPlayed) {
    PlugPtr a = MakePlug(), b = MakePlug();
    for (Cindral* p : {a.get(), b.get()}) {
        p->BuildHeadlessEditor();
        p->ChangeParam(kParamCurrentChain, 1, false, kChangeNow, true);
    }
    std::atomic<int> editors{2};

    auto audio = [&](Cindral& plug, int firstNote) {
        int n = 0;
        while (editors.load() > 0 || n < 8) {
            test::Block block{128, {}};
            if (n % 8 == 0) block.midi.push_back(test::Msg(0x90, firstNote + n % 7, 100, 3));
            if (n % 8 == 4) block.midi.push_back(test::Msg(0x80, firstNote + (n - 4) % 7, 0, 7));
            test::PlayBlock(plug, block);
            ++n;
        }
    };
    std::thread audioA(audio, std::ref(*a), 60), audioB(audio, std::ref(*b), 48);

    std::thread editA([&] {
        for (int i = 0; i < 60; ++i) {
            a->ChangeProgram(i % 20);
            a->Commands().DoProgramCommand(kCopy);
            a->Commands().DoPageCommand(kPageCopy);
            a->Commands().DoChainCommand(kCopy);
            a->Commands().DoProgramCommand(i % 2 == 0 ? kInsert : kDelete);
            if (i % 10 == 5)
                a->ChangeParam(kParamOperationMode, (i / 10) % 2 == 0 ? kModeDrum : kModeArp, false, kChangeFromEditor);
            a->Commands().DoChainCommand(i % 3 == 0 ? kInsert : kDelete);
        }
        --editors;
    });
    std::thread editB([&] {
        for (int i = 0; i < 200; ++i) {
            b->ChangeProgram(30 + i % 20);
            b->Commands().DoProgramCommand(kPaste);
            b->Commands().DoPageCommand(kPagePaste);
            b->Commands().DoChainCommand(kPaste);
            b->Commands().DoChainVarCommand(kPaste);
        }
        --editors;
    });

    editA.join();
    editB.join();
    audioA.join();
    audioB.join();
    // The clipboard still names A's records where they are.
    a->ChangeProgram(3);
    a->Commands().DoProgramCommand(kCopy);
    b->ChangeProgram(40);
    b->Commands().DoProgramCommand(kPaste);
    const test::BankRecords from = test::RecordsOf(*a), to = test::RecordsOf(*b);
    EXPECT_EQ(std::memcmp(&to.programs[40], &from.programs[3], sizeof from.programs[3]), 0);
    EXPECT_EQ(std::memcmp(&to.steps[40], &from.steps[3], sizeof from.steps[3]), 0);
}

}  // namespace
}  // namespace cindral
