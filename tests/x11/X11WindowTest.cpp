// The X11 window itself: exposure, the two present paths, embedding, the
// host destroying our parent first, a broken connection, resizing, the DPI
// resource, and repeated open and close.
#include "tests/x11/X11Fixture.h"

#include "editor/IGraphicsWindow.h"
#include "platform/Lice.h"
#include "tests/editor/kit/GfxKit.h"

#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace x11kit {
namespace {

using cindral::X11Window;

// The first pixel where two bitmaps differ inside w x h, or "" when none.
std::string FirstDifference(const LICE_SysBitmap& a, const LICE_SysBitmap& b, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((a.GetPixel(x, y) & 0xFFFFFF) != (b.GetPixel(x, y) & 0xFFFFFF)) {
                std::ostringstream s;
                s << "at " << x << "," << y << ": " << std::hex << a.GetPixel(x, y) << " vs " << b.GetPixel(x, y);
                return s.str();
            }
    return "";
}

// Shared memory segments this process made that still exist.
int OurShmSegments() {
    std::ifstream in("/proc/sysvipc/shm");
    std::string line;
    std::getline(in, line);  // the header
    int count = 0;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        long key, id, perms, size, cpid;
        if (s >> key >> id >> perms >> size >> cpid && cpid == getpid()) ++count;
    }
    return count;
}

// A frame with every colour byte in play, so a channel swap or a shifted
// row cannot pass.
void PaintPattern(LICE_SysBitmap& b) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.PutPixel(x, y,
                       0xFF000000u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 |
                           static_cast<uint32_t>((x * 7 + y * 3) & 0xFF));
}

TEST_F(X11Test, ExposedAreasAreRepaintedFromTheFrame) {
    Open();
    const int before = panel->paints;
    Script([&](cindral::X11InputDriver& d) {
        // A window of another client covers ours, then goes away.
        const uintptr_t cover = d.MakeWindow(0, 0, 0, kPanelWidth, kPanelHeight, true);
        ASSERT_NE(cover, 0u);
        d.DestroyWindow(cover);
        d.Sync();
    });
    EXPECT_GT(panel->paints, before) << "no Expose reached the window";
    LICE_SysBitmap grabbed;
    ASSERT_TRUE(driver->Grab(&grabbed));
    EXPECT_EQ(FirstDifference(grabbed, panel->Draw(), kPanelWidth, kPanelHeight), "");
}

TEST_F(X11Test, ShmAndPutImagePresentTheSamePixels) {
    Open();
    PaintPattern(panel->Draw());
    struct Case {
        X11Window::PresentPath path;
        const char* name;
    };
    const Case cases[] = {{X11Window::PresentPath::kShm, "shm"}, {X11Window::PresentPath::kPut, "put"}};
    LICE_SysBitmap grabs[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].name);
        window->ForcePresentPath(cases[i].path);
        ASSERT_TRUE(window->Present(panel->Draw(), IRECT(0, 0, kPanelWidth, kPanelHeight)));
        if (cases[i].path == X11Window::PresentPath::kShm && window->LastPresentPath() != cases[i].path) {
            std::cout << "SHM half skipped: " << window->ShmRefusal() << "\n";
            continue;
        }
        EXPECT_EQ(window->LastPresentPath(), cases[i].path);
        ASSERT_TRUE(driver->Grab(&grabs[i]));
        EXPECT_EQ(FirstDifference(grabs[i], panel->Draw(), kPanelWidth, kPanelHeight), "");
    }
    EXPECT_EQ(window->ErrorCount(), 0) << window->LastXError();
}

TEST_F(X11Test, PartialPresentsTouchOnlyTheirArea) {
    Open();
    LICE_SysBitmap frame(kPanelWidth, kPanelHeight);
    PaintPattern(frame);
    for (X11Window::PresentPath path : {X11Window::PresentPath::kShm, X11Window::PresentPath::kPut}) {
        window->ForcePresentPath(path);
        ASSERT_TRUE(window->Present(panel->Draw(), IRECT(0, 0, kPanelWidth, kPanelHeight)));
        const IRECT area(101, 37, 333, 211);
        ASSERT_TRUE(window->Present(frame, area));
        LICE_SysBitmap grabbed, expected(kPanelWidth, kPanelHeight);
        ASSERT_TRUE(driver->Grab(&grabbed));
        for (int y = 0; y < kPanelHeight; ++y)
            for (int x = 0; x < kPanelWidth; ++x) {
                const bool inside = x >= area.L && x < area.R && y >= area.T && y < area.B;
                expected.PutPixel(x, y, inside ? frame.GetPixel(x, y) : panel->Draw().GetPixel(x, y));
            }
        EXPECT_EQ(FirstDifference(grabbed, expected, kPanelWidth, kPanelHeight), "")
            << (path == X11Window::PresentPath::kShm ? "shm" : "put");
    }
}

// The editor's window procedure over this back-end: an Expose that meets
// only part of a control changed since the last tick draws and cleans the
// whole control, and the whole control reaches the screen in that paint,
// for no tick will draw it again. The timer is never fired here, so only
// the Expose can paint.
TEST_F(X11Test, AnExposeOfPartOfAChangedControlShowsAllOfIt) {
    IGraphicsWindow g(nullptr, window.get(), kPanelWidth, kPanelHeight);
    g.AttachControl(
        new gfxkit::FillControl(&g, IRECT(0, 0, kPanelWidth - 1, kPanelHeight - 1), IColor(255, 10, 20, 30)));
    const IRECT r(100, 80, 299, 179);
    auto* changed = new gfxkit::FillControl(&g, r, IColor(255, 200, 0, 0));
    g.AttachControl(changed);
    g.mWindowShown = true;
    ASSERT_NE(g.OpenEditorWindow(nullptr), nullptr) << window->LastError();
    const uintptr_t id = window->NativeHandle();
    driver->SetTarget(id);
    if (!driver->WatchDrawing(id)) GTEST_SKIP() << "the X server has no DAMAGE extension";
    // DrawnAfter answers each drawing once: its first true ends the wait.
    // No timer is fired (false): only the Expose can paint.
    uint32_t asked = driver->ExposeArea(id, 0, 0, kPanelWidth, kPanelHeight);
    ASSERT_TRUE(ServeUntil([&] { return driver->DrawnAfter(asked, 0, 0, kPanelWidth, kPanelHeight); }, false))
        << "the first picture never reached the window";

    changed->color = IColor(255, 0, 0, 200);
    changed->SetDirty();
    // Once the exposed part is on the screen, the paint that put it there
    // has ended: what it drew of the control must be there with it. (A
    // paint still owed to the first picture may draw the control before
    // that; the screen must show it whole all the same.)
    asked = driver->ExposeArea(id, 120, 90, 40, 30);
    ASSERT_TRUE(ServeUntil([&] { return driver->DrawnAfter(asked, 120, 90, 40, 30); }, false))
        << "the exposed part was never drawn";
    EXPECT_FALSE(changed->IsDirty());
    LICE_SysBitmap grabbed;
    ASSERT_TRUE(driver->Grab(&grabbed));
    EXPECT_EQ(FirstDifference(grabbed, *g.GetDrawBitmap(), kPanelWidth, kPanelHeight), "");
    EXPECT_EQ(grabbed.GetPixel(r.R, r.B) & 0xFFFFFF, 0x0000C8u);
    EXPECT_EQ(window->ErrorCount(), 0) << window->LastXError();
}

TEST_F(X11Test, EmbeddedWindowCarriesXEmbedInfoAndKeepsTheParentSize) {
    const uintptr_t parent = driver->MakeWindow(0, 10, 10, 900, 600);
    ASSERT_NE(parent, 0u);
    Open(parent);
    const uintptr_t ours = window->NativeHandle();
    EXPECT_EQ(driver->ParentOf(ours), parent);
    EXPECT_EQ(driver->Property32(ours, "_XEMBED_INFO"), (std::vector<uint32_t>{0, 1}));
    EXPECT_TRUE(window->Ancestor(0).isChild);

    window->ResizeWindow(kPanelWidth + 100, kPanelHeight + 50);
    window->Sync();  // requests of two connections reach the server in no fixed order
    driver->RoundTrip();
    int w = 0, h = 0;
    ASSERT_TRUE(driver->WindowSize(ours, &w, &h));
    EXPECT_EQ(w, kPanelWidth + 100);
    EXPECT_EQ(h, kPanelHeight + 50);
    ASSERT_TRUE(driver->WindowSize(parent, &w, &h));
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 600);
    driver->DestroyWindow(parent);
}

TEST_F(X11Test, ParentDestroyedFirstLeavesEveryCallANoOp) {
    const uintptr_t parent = driver->MakeWindow(0, 0, 0, 800, 500);
    ASSERT_NE(parent, 0u);
    Open(parent);
    driver->DestroyWindow(parent);
    ServeUntil([&] { return window->Lost(); });
    ASSERT_TRUE(window->Lost());
    EXPECT_TRUE(panel->destroyed);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(window->NativeHandle(), 0u);

    // Everything the editor might still call.
    EXPECT_FALSE(window->Present(panel->Draw(), IRECT(0, 0, kPanelWidth, kPanelHeight)));
    window->Invalidate(IRECT(0, 0, 10, 10));
    window->PaintNow();
    window->SetCursor(cindral::WindowCursor::kSizeDiagonal);
    window->ResizeWindow(700, 450);
    window->StartTimer(cindral::kEditorTimerId, cindral::kEditorTimerMs);
    EXPECT_EQ(window->MsUntilTimer(cindral::EditorLoop::NowMs()), -1);
    EXPECT_FALSE(window->OpenTextEntry(cindral::TextEntryBox()));
    IPopupMenu menu;
    menu.AddItem("x");
    EXPECT_EQ(services->ShowPopupMenu(&menu, IRECT(0, 0, 10, 10)), nullptr);
    EXPECT_FALSE(window->Dispatch());
    driver->RoundTrip();
    EXPECT_EQ(window->ErrorCount(), 0) << window->LastXError();

    window->Destroy();
    EXPECT_EQ(window->ErrorCount(), 0) << window->LastXError();
}

TEST_F(X11Test, BrokenConnectionLeavesEveryCallANoOp) {
    Open();
    ASSERT_EQ(shutdown(window->Fd(), SHUT_RDWR), 0);
    EXPECT_FALSE(window->Dispatch());
    EXPECT_TRUE(window->Lost());
    EXPECT_TRUE(panel->destroyed);
    EXPECT_FALSE(window->Present(panel->Draw(), IRECT(0, 0, kPanelWidth, kPanelHeight)));
    window->SetCursor(cindral::WindowCursor::kSizeDiagonal);
    window->ResizeWindow(700, 450);
    window->TakeEntryFocus();
    window->ReleaseHeldButtons();
    EXPECT_EQ(window->Fd(), -1);
    window->Destroy();
}

TEST_F(X11Test, ScreenDpiComesFromXftDpiElse96) {
    struct Case {
        const char* resources;
        int dpi;
    };
    const Case cases[] = {
        {"Xft.antialias:\t1\nXft.dpi:\t144\n", 144},
        {"Xft.dpi: 120.4\n", 120},
        {"", 96},
        {"Xft.dpi:\tlots\n", 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        driver->SetRootResources(c.resources);
        cindral::X11Window w;
        TestPanel p(w);
        // The editor's first layout asks before its window is made.
        EXPECT_EQ(w.ScreenDpi(), c.dpi) << "before the window opens";
        ASSERT_TRUE(w.CreateTopLevel("dpi", 64, 64, &p)) << w.LastError();
        EXPECT_EQ(w.ScreenDpi(), c.dpi);
        EXPECT_EQ(w.WindowDpi(w.NativeHandle()), 0);
        w.Destroy();
    }
    driver->SetRootResources("");
}

// The window lives on a connection of its own, and the server serves
// connections in no fixed order: a destroy that is only flushed may not
// have been carried out when the host, on its own connection, lists,
// reparents or destroys its window right after the close. So Destroy
// returns only once the server has destroyed the window. A second
// connection holds the server for a moment, as a busy server would serve
// others first: Destroy must still be waiting when it lets go.
TEST_F(X11Test, DestroyReturnsOnlyOnceTheServerHasDestroyedTheWindow) {
    const uintptr_t parent = driver->MakeWindow(0, 0, 0, 800, 500);
    ASSERT_NE(parent, 0u);
    for (const bool embedded : {true, false}) {
        SCOPED_TRACE(embedded ? "child of a host window" : "top-level");
        cindral::X11Window w;
        TestPanel p(w);
        ASSERT_TRUE(embedded ? w.CreateChild(parent, kPanelWidth, kPanelHeight, &p)
                             : w.CreateTopLevel("destroy", kPanelWidth, kPanelHeight, &p))
            << w.LastError();
        const uintptr_t ours = w.NativeHandle();
        cindral::X11InputDriver busy;
        ASSERT_TRUE(busy.Connected()) << busy.Error();
        busy.GrabServer(true);
        std::atomic<bool> returned{false};
        bool returnedWhileHeld = true;
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            returnedWhileHeld = returned.load();
            busy.GrabServer(false);
        });
        w.Destroy();
        returned = true;
        release.join();
        EXPECT_FALSE(returnedWhileHeld) << "Destroy returned before the server had carried it out";
        int width = 0, height = 0;
        EXPECT_FALSE(driver->WindowSize(ours, &width, &height)) << "the window still exists";
        EXPECT_TRUE(driver->ChildrenOf(parent).empty());
    }
    driver->DestroyWindow(parent);
}

TEST_F(X11Test, OpenCloseCyclesLeaveNoSegmentsOrWindows) {
    for (int cycle = 0; cycle < 20; ++cycle) {
        cindral::X11Window w;
        TestPanel p(w);
        ASSERT_TRUE(w.CreateTopLevel("cycle", kPanelWidth, kPanelHeight, &p)) << w.LastError();
        ASSERT_TRUE(w.Present(p.Draw(), IRECT(0, 0, kPanelWidth, kPanelHeight)));
        w.Dispatch();
        w.Destroy();
        ASSERT_TRUE(p.destroyed);
    }
    // The server lets go of the last segment when it has seen the close,
    // which it may serve after our later requests.
    WaitFor([] { return OurShmSegments() == 0; });
    EXPECT_EQ(OurShmSegments(), 0);
}

// How many times, over this many ticks of the editor's timer (each
// answered by the server before the next), the host's window was told
// again that our window, its child, is mapped.
int WakesOver(X11Test& t, int ticks, uintptr_t hostWindow) {
    for (int i = 0; i < ticks; ++i) {
        t.loop->OnTimerDue();
        t.window->Sync();
    }
    t.driver->RoundTrip();
    int wakes = 0;
    for (const cindral::X11InputDriver::ChildEvent& e : t.driver->TakeEvents())
        wakes += e.kind == cindral::X11InputDriver::ChildEvent::Kind::kMapped && e.parent == hostWindow &&
                 e.window == t.window->NativeHandle();
    return wakes;
}

// A host that hears of its child only by the CreateNotify, and reads its
// connection only when its socket wakes it, may have taken that event in
// unseen with a reply of its own. While it keeps our window in a window it
// has not shown, our ticks wake it with the news that its child is mapped;
// once it shows the window, never again. A host whose window is shown when
// ours is made hears nothing more than the making.
TEST_F(X11Test, AHostThatHasNotShownItsWindowIsWokenUntilItDoes) {
    for (const bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst ? "shown first" : "hidden");
        const uintptr_t host = driver->MakeEmbeddingWindow();
        ASSERT_NE(host, 0u);
        if (shownFirst) driver->MapWindow(host);
        ASSERT_TRUE(window->CreateChild(host, kPanelWidth, kPanelHeight, panel.get())) << window->LastError();
        driver->RoundTrip();
        bool created = false;
        for (const cindral::X11InputDriver::ChildEvent& e : driver->TakeEvents())
            created |= e.kind == cindral::X11InputDriver::ChildEvent::Kind::kCreated &&
                       e.window == window->NativeHandle() && e.parent == host;
        EXPECT_TRUE(created) << "the host heard of its child's making";
        if (!shownFirst) {
            EXPECT_GE(WakesOver(*this, 60, host), 2) << "woken, and again, while hidden";
            driver->MapWindow(host);
            // A question asked before the show may still answer "hidden".
            WakesOver(*this, 40, host);
        }
        EXPECT_EQ(WakesOver(*this, 60, host), 0) << "nothing once shown";
        EXPECT_EQ(window->ErrorCount(), 0) << window->LastXError();
        window->Destroy();
        driver->DestroyWindow(host);
    }
}

}  // namespace
}  // namespace x11kit
