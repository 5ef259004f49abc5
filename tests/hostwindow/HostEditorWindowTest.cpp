// The editor in a host's window, through both bindings as hosts drive
// them: a parent window made by the test stands for the host's, the VST 3
// view is attached and removed with our frame and run loop, and the VST 2
// editor is opened and closed by its opcodes with idle calls between.
// Each time the editor must be the parent's one child at the editor's size,
// and gone again after the close; repeated, so that the sanitizer build
// sees every open and close. Without an X display every test skips;
// ./test.sh runs them under xvfb-run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Fonts.h"
#include "platform/X11InputDriver.h"
#include "platform/vst3/Vst3View.h"
#include "vst2/Vst2HostFixture.h"
#include "vst3/ModuleFixture.h"

namespace cindral::test {
namespace {

constexpr int kRounds = 3;

// The VST 2 editor runs in this process: at exit its font caches are let
// go, so that the leak checker reports only real leaks.
class FontCacheEnvironment : public ::testing::Environment {
public:
    void TearDown() override { ReleaseFontCachesAtExit(); }
};
[[maybe_unused]] ::testing::Environment* const kFontCaches =
    ::testing::AddGlobalTestEnvironment(new FontCacheEnvironment);

class HostWindowTest : public ::testing::Test {
public:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
        // The server may be resetting after the test before ours left:
        // asked again until it takes us, within a deadline no loaded
        // machine reaches.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            driver = std::make_unique<X11InputDriver>();
            if (driver->Connected() || std::chrono::steady_clock::now() >= end) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(driver->Connected()) << driver->Error();
        parent = driver->MakeWindow(0, 0, 0, 1300, 800);
        ASSERT_NE(parent, 0u);
    }
    void TearDown() override {
        if (driver && parent != 0) driver->DestroyWindow(parent);
    }

    // The parent's children once the server has seen every request.
    std::vector<uintptr_t> Children() {
        driver->RoundTrip();
        return driver->ChildrenOf(parent);
    }

    // The parent's one child has this size.
    void ExpectOneChildOfSize(int width, int height, const char* where) {
        const std::vector<uintptr_t> children = Children();
        ASSERT_EQ(children.size(), 1u) << where;
        int w = 0, h = 0;
        ASSERT_TRUE(driver->WindowSize(children[0], &w, &h)) << where;
        EXPECT_EQ(w, width) << where;
        EXPECT_EQ(h, height) << where;
        EXPECT_FALSE(driver->Property32(children[0], "_XEMBED_INFO").empty()) << where << ": an XEmbed child";
    }

    std::unique_ptr<X11InputDriver> driver;
    uintptr_t parent = 0;
};

void* AsParent(uintptr_t window) { return reinterpret_cast<void*>(window); }

TEST_F(HostWindowTest, Vst3ViewAttachesTheEditorInTheHostsWindowAndRemovesIt) {
    auto p = MakeInstance();
    host::PlugFrame frame;
    vst3::IPlugView* view = p->controller->createView(vst3::kEditorViewType);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&frame), vst3::kResultOk);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(view->attached(AsParent(parent), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
        vst3::ViewRect size{};
        ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
        EXPECT_EQ(size.right - size.left, 964);
        EXPECT_EQ(size.bottom - size.top, 591);
        ExpectOneChildOfSize(size.right, size.bottom, "attached");
        // The host's run loop drives the window: its descriptor and the
        // editor's 16 ms timer.
        EXPECT_EQ(frame.EventHandlers(), 1u);
        EXPECT_EQ(frame.Timers(), 1u);
        EXPECT_EQ(frame.TimerMs(), 16u);
        for (int i = 0; i < 10; ++i) frame.Serve(5);
        EXPECT_EQ(view->attached(AsParent(parent), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultFalse)
            << "attached twice";

        ASSERT_EQ(view->removed(), vst3::kResultOk);
        EXPECT_TRUE(Children().empty()) << "the editor window is gone";
        EXPECT_EQ(frame.EventHandlers(), 0u);
        EXPECT_EQ(frame.Timers(), 0u);
    }
    view->setFrame(nullptr);
    EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(frame.Refs(), 1u) << "the run loop's references are given back";
}

TEST_F(HostWindowTest, Vst3ViewWithoutARunLoopStillOpensAndCloses) {
    auto p = MakeInstance();
    host::PlugFrame frame;
    frame.offerRunLoop = false;
    vst3::IPlugView* view = p->controller->createView(vst3::kEditorViewType);
    ASSERT_NE(view, nullptr);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(AsParent(parent), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    ExpectOneChildOfSize(964, 591, "attached");
    EXPECT_EQ(view->removed(), vst3::kResultOk);
    EXPECT_TRUE(Children().empty());
    view->release();
}

TEST_F(HostWindowTest, Vst3ViewSurvivesTheHostDestroyingItsWindowFirst) {
    auto p = MakeInstance();
    host::PlugFrame frame;
    vst3::IPlugView* view = p->controller->createView(vst3::kEditorViewType);
    ASSERT_NE(view, nullptr);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(AsParent(parent), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    driver->DestroyWindow(parent);
    parent = 0;
    for (int i = 0; i < 5; ++i) frame.Serve(5);
    EXPECT_EQ(view->removed(), vst3::kResultOk);

    // A new window of the host takes the editor again.
    parent = driver->MakeWindow(0, 0, 0, 1300, 800);
    ASSERT_NE(parent, 0u);
    ASSERT_EQ(view->attached(AsParent(parent), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    ExpectOneChildOfSize(964, 591, "attached again");
    EXPECT_EQ(view->removed(), vst3::kResultOk);
    view->release();
}

// Every way a host closes the editor returns only once the server has
// destroyed the editor's window, so the host's very next request (listing,
// reparenting or destroying its own window) never meets it. The editor's
// window lives on a connection of its own, which the server may serve after
// the host's; a second connection holds the server for a moment, as a busy
// server would serve others first, and the close must still be waiting when
// it lets go.
TEST_F(HostWindowTest, EveryCloseReturnsOnlyOnceTheServerHasDestroyedTheEditorsWindow) {
    enum class Close { kRemoved, kRemovedWithoutRunLoop, kReleasedWhileAttached, kVst2EditClose };
    struct Case {
        const char* name;
        Close close;
    } const cases[] = {
        {"VST 3 removed()", Close::kRemoved},
        {"VST 3 removed() without a run loop", Close::kRemovedWithoutRunLoop},
        {"VST 3 view released while attached", Close::kReleasedWhileAttached},
        {"VST 2 opcode 15", Close::kVst2EditClose},
    };
    // Runs `close` while the server serves another connection alone for a
    // moment; answers whether it returned before the server was let go.
    auto returnsWhileServerHeld = [](const std::function<void()>& close) {
        X11InputDriver busy;
        if (!busy.Connected()) return true;
        busy.GrabServer(true);
        std::atomic<bool> returned{false};
        bool returnedWhileHeld = true;
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            returnedWhileHeld = returned.load();
            busy.GrabServer(false);
        });
        close();
        returned = true;
        release.join();
        return returnedWhileHeld;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.close == Close::kVst2EditClose) {
            RecordingVstHost host;
            ASSERT_NE(host.Create(), nullptr);
            host.Start();
            ASSERT_EQ(host.Dispatch(kEffEditOpen, 0, 0, AsParent(parent)), 1);
            host.Dispatch(kEffEditIdle);
            const auto close = [&] { EXPECT_EQ(host.Dispatch(kEffEditClose), 1); };
            EXPECT_FALSE(returnsWhileServerHeld(close)) << "the close returned before the server had carried it out";
            EXPECT_TRUE(Children().empty());
            continue;
        }
        auto p = MakeInstance();
        host::PlugFrame frame;
        frame.offerRunLoop = c.close != Close::kRemovedWithoutRunLoop;
        vst3::IPlugView* view = p->controller->createView(vst3::kEditorViewType);
        ASSERT_NE(view, nullptr);
        view->setFrame(&frame);
        ASSERT_EQ(view->attached(AsParent(parent), vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
        frame.Serve(0);
        const auto close = [&] {
            if (c.close != Close::kReleasedWhileAttached) {
                EXPECT_EQ(view->removed(), vst3::kResultOk);
                view->setFrame(nullptr);
            }
            view->release();
        };
        EXPECT_FALSE(returnsWhileServerHeld(close)) << "the close returned before the server had carried it out";
        EXPECT_TRUE(Children().empty());
    }
}

TEST_F(HostWindowTest, Vst2EditorOpensInTheHostsWindowAndCloses) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Start();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(host.Dispatch(kEffEditOpen, 0, 0, AsParent(parent)), 1);
        ERect* rect = nullptr;
        ASSERT_EQ(host.Dispatch(kEffEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        // The rectangle holds the editor's size, as the host measures its window.
        ExpectOneChildOfSize(rect->right - rect->left, rect->bottom - rect->top, "open");
        EXPECT_EQ(rect->right, 964);
        EXPECT_EQ(rect->bottom, 591);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(host.Dispatch(kEffEditIdle), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(host.Dispatch(kEffEditClose), 1);
        EXPECT_TRUE(Children().empty()) << "the editor window is gone";
        EXPECT_EQ(host.Dispatch(kEffEditIdle), 0) << "idle calls after the close";
    }
    EXPECT_EQ(host.Effect()->flags & 0x1, 0x1);
}

}  // namespace
}  // namespace cindral::test
