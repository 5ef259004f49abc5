// The editor's mailbox between threads: a host thread posts parameter-dirty
// bits (directly, and through the plug-in object's parameter reaction under
// its lock) while the editor's timer ticks. Each post notes the number of the
// tick running before it began and after it ended; its control must be
// redrawn by a tick between the two, or by the next one at the latest. Built
// under ThreadSanitizer too.
#include "editor/EditorMailbox.h"
#include "engine/ParamIndex.h"
#include "tests/editor/kit/EditorKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kControls = 24;

// A control that notes the number of every tick that draws it.
class TickControl : public gfxkit::FillControl {
public:
    TickControl(IGraphics* g, const IRECT& r, int param, const int* tick)
        : FillControl(g, r, IColor(255, 9 * param, 50, 90), param), mTick(tick) {}
    bool Draw(IGraphics* g) override {
        drawTicks.push_back(*mTick);
        return FillControl::Draw(g);
    }
    std::vector<int> drawTicks;

private:
    const int* mTick;
};

struct Post {
    int control;
    int tickBefore, tickAfter;
};

TEST(EditorMailboxThreads, PostedControlsAreRedrawnWithinOneTickWhileAHostThreadPosts) {
    gfxkit::TestEditor ed;
    int tick = 0;  // the editor thread's count of its ticks
    std::vector<TickControl*> c;
    ASSERT_TRUE(ed.Open([&](IGraphicsWindow& g) {
        g.AttachControl(new gfxkit::FillControl(&g, IRECT(0, 0, 963, 590), IColor(255, 1, 1, 1)));
        for (int i = 0; i < kControls; ++i) {
            const int x = 10 + (i % 6) * 60, y = 10 + (i / 6) * 40;
            c.push_back(new TickControl(&g, IRECT(x, y, x + 49, y + 29), i, &tick));
            g.AttachControl(c.back());
        }
    }));

    constexpr int kPosts = 20000;
    std::atomic<int> tickNumber{0};  // stored before each tick starts
    std::atomic<bool> done{false};
    std::vector<Post> posts;
    posts.reserve(kPosts);
    std::thread host([&] {
        std::mt19937 rng(1234);
        int value = 0;
        // Posting begins once the ticks have, so the two overlap however
        // the threads are scheduled: on a busy machine the posts could
        // otherwise all be done before the first tick.
        while (tickNumber.load() == 0) std::this_thread::yield();
        for (int n = 0; n < kPosts; ++n) {
            const int i = static_cast<int>(rng() % kControls);
            const int before = tickNumber.load();
            if (i == cindral::kParamArpState && n % 8 == 0) {
                // Through the parameter's reaction, which takes the plug-in lock.
                ed.Plug().SetParamFromHost(cindral::kParamArpState, value);
                value = (value + 1) % 2;
            } else {
                ed.Plug().Mailbox().PostParamDirty(i);
            }
            posts.push_back({i, before, tickNumber.load()});
            if (n % 64 == 0) std::this_thread::yield();
        }
        done = true;
    });
    // Ticks run while the host posts, and once more after its last post.
    for (bool last = false; !last;) {
        last = done.load();
        tickNumber.store(++tick);
        ed.window.Tick();
    }
    host.join();

    int late = 0, overlapping = 0;
    for (const Post& p : posts) {
        const std::vector<int>& drawn = c[p.control]->drawTicks;
        const auto first = std::lower_bound(drawn.begin(), drawn.end(), p.tickBefore);
        if (first == drawn.end() || *first > p.tickAfter + 1) ++late;
        if (p.tickBefore > 0 && p.tickBefore < tick) ++overlapping;
    }
    EXPECT_EQ(late, 0) << "posts whose control was not redrawn within one tick";
    EXPECT_GT(overlapping, 0) << "the posts and the ticks overlapped";
    EXPECT_EQ(ed.ScreenDiffersFromDrawBitmap(), "");
}

}  // namespace
