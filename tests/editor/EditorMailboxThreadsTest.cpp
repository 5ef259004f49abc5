// The editor's mailbox between threads: a host thread posts parameter-dirty
// bits (directly, and through the plug-in object's parameter reaction under
// its lock) while the editor's timer ticks. Every control whose bit was
// posted before a tick began is redrawn by the end of that tick (or by the
// tick before it, which may already have taken the bit). Built under
// ThreadSanitizer too.
#include "editor/EditorMailbox.h"
#include "engine/ParamIndex.h"
#include "tests/editor/kit/EditorKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kControls = 24;

TEST(EditorMailboxThreads, PostedControlsAreRedrawnWithinOneTickWhileAHostThreadPosts) {
    gfxkit::TestEditor ed;
    std::vector<gfxkit::FillControl*> c;
    ASSERT_TRUE(ed.Open([&](IGraphicsWin& g) {
        g.AttachControl(new gfxkit::FillControl(&g, IRECT(0, 0, 963, 590), IColor(255, 1, 1, 1)));
        for (int i = 0; i < kControls; ++i) {
            const int x = 10 + (i % 6) * 60, y = 10 + (i / 6) * 40;
            c.push_back(new gfxkit::FillControl(&g, IRECT(x, y, x + 49, y + 29), IColor(255, 9 * i, 50, 90), i));
            g.AttachControl(c.back());
        }
    }));
    // Posted after each control's bit (release), read before each tick (acquire).
    constexpr int kPosts = 20000;
    std::atomic<int> posted[kControls] = {};
    std::atomic<bool> done{false};
    std::thread host([&] {
        std::mt19937 rng(1234);
        int value = 0;
        for (int n = 0; n < kPosts; ++n) {
            const int i = static_cast<int>(rng() % kControls);
            if (i == cindral::kParamArpState && n % 8 == 0) {
                // Through the parameter's reaction, which takes the plug-in lock.
                ed.Plug().SetParamFromHost(cindral::kParamArpState, value);
                value = (value + 1) % 2;
            } else {
                ed.Plug().Mailbox().PostParamDirty(i);
            }
            posted[i].fetch_add(1, std::memory_order_release);
            if (n % 64 == 0) std::this_thread::yield();
        }
        done = true;
    });

    int handled[kControls] = {};
    int drawsAtPreviousStart[kControls];
    for (int i = 0; i < kControls; ++i) drawsAtPreviousStart[i] = c[i]->draws;
    int late = 0, ticksWithPosts = 0;
    // Ticks run while the host posts, and once more after its last post.
    for (bool last = false; !last;) {
        last = done.load();
        int seen[kControls], drawsAtStart[kControls];
        for (int i = 0; i < kControls; ++i) {
            seen[i] = posted[i].load(std::memory_order_acquire);
            drawsAtStart[i] = c[i]->draws;
        }
        ed.window.Tick();
        bool any = false;
        for (int i = 0; i < kControls; ++i) {
            if (seen[i] > handled[i] && c[i]->draws <= drawsAtPreviousStart[i]) ++late;
            if (seen[i] > handled[i]) any = true;
            handled[i] = seen[i];
            drawsAtPreviousStart[i] = drawsAtStart[i];
        }
        if (any) ++ticksWithPosts;
    }
    host.join();
    EXPECT_EQ(late, 0) << "controls posted before a tick and not redrawn by it";
    int total = 0;
    for (int h : handled) total += h;
    EXPECT_EQ(total, kPosts);
    EXPECT_GT(ticksWithPosts, 1) << "the posts and the ticks overlapped";
    ed.window.Tick();
    EXPECT_EQ(ed.ScreenDiffersFromDrawBitmap(), "");
}

}  // namespace
