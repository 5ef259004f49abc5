// A second connection to the X display for tools and tests: real input
// through XTest (pointer moves, buttons, the wheel, keys, typed text),
// reading a window's pixels back, the window facts tests check (made-up
// parent windows, properties, sizes, the input focus, the root's resources),
// and what a host's embedding window hears of its child (cindral-host).
//
// Input is meant to come from a thread of its own, so that it keeps flowing
// while the editor sits in a modal loop. Sync() is how that thread knows the
// editor has handled what was sent: a client message follows the input to
// the editor's window, and the editor acknowledges it (and runs the
// closures queued with it) when its event loop reaches it.
//
// Calls: one thread at a time per driver (the script's thread), except
// Attach (the editor thread, before input starts).
#pragma once

#include "platform/Bitmap.h"
#include "platform/InputDriver.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cindral {

class X11Window;

class X11InputDriver : public InputDriver {
public:
    explicit X11InputDriver(const char* display = nullptr);
    ~X11InputDriver() override;
    X11InputDriver(const X11InputDriver&) = delete;
    X11InputDriver& operator=(const X11InputDriver&) = delete;

    bool Connected() const;
    bool HasXTest() const { return mXTest; }
    std::string Error() const { return mError; }

    // The window input is aimed at: positions are its pixels, and its
    // editor acknowledges syncs. A window of another process acknowledges
    // none: a sync then only waits until the server has carried out the
    // input, and the test waits for what the input changes.
    void SetTarget(uintptr_t window, bool acknowledges = true) {
        mTarget = window;
        mAcknowledges = acknowledges;
    }
    // Editor thread: the window hands this driver's sync messages to it.
    void Attach(X11Window& window);

    // Waits until the editor has handled everything sent before, running
    // onEditor on the editor thread first. False without an answer within
    // a minute, which no loaded machine needs.
    bool Sync(std::function<void()> onEditor = {}) override;

    // Input; each is followed by Sync(). delayMs holds the event back on
    // the server, so that its event time is that much later.
    bool Move(int x, int y) override;
    bool Press(int button, int delayMs = 0) override;
    bool Release(int button, int delayMs = 0) override;
    bool Click(int x, int y, int button = 1) override;
    // A left click where the pointer is, then one at (x, y), its press held
    // back delayMs on the server. The four go to the server in one write:
    // the presses' event times lie delayMs apart plus the server's own
    // pace, however long this process waits for a core in between. The
    // pointer ends a pixel to the right of (x, y).
    bool ClickTwice(int x, int y, int delayMs);
    // Positive notches turn the wheel away from the user (button 4).
    bool Wheel(int x, int y, int notches) override;
    // A key by name: a printable character, "space", "Enter", "Escape",
    // "BackSpace", "Delete", "Home", "End", "Left", "Right", "Up", "Down",
    // "Tab", "F1".."F12". Shift is held for characters that need it.
    bool Key(const std::string& name) override;
    // Each character of the text as a key.
    bool Type(const std::string& text) override;

    // The target window's pixels (opaque), via get-image.
    bool Grab(LICE_SysBitmap* out);

    // ---- Window facts (tests) ----
    // An InputOutput window, mapped unless `map` is false; parent 0 is the
    // root. 0 on failure.
    uintptr_t MakeWindow(uintptr_t parent, int x, int y, int width, int height, bool overrideRedirect = false,
                         bool map = true);
    void MapWindow(uintptr_t window);
    // Mapped by its client, whether or not its ancestors are (viewable or not).
    bool IsMapped(uintptr_t window);
    // Mapped with all its ancestors: on the screen, where input can reach it.
    bool IsViewable(uintptr_t window);
    void DestroyWindow(uintptr_t window);
    // Gives the window this size (no effect outside 1..32767).
    void ResizeWindow(uintptr_t window, int width, int height);
    // While grabbed, the server serves this connection alone; the others
    // wait (tests of what a close waits for).
    void GrabServer(bool grab);
    // Puts the window above its siblings.
    void RaiseWindow(uintptr_t window);
    bool WindowSize(uintptr_t window, int* width, int* height);
    uintptr_t ParentOf(uintptr_t window);
    // The window's children, bottom first; empty when it has none or is gone.
    std::vector<uintptr_t> ChildrenOf(uintptr_t window);
    // A property of format 32, empty when absent.
    std::vector<uint32_t> Property32(uintptr_t window, const char* name);
    uintptr_t FocusWindow();
    void SetFocus(uintptr_t window);
    // Replaces the root window's RESOURCE_MANAGER text (empty: removes it).
    void SetRootResources(const std::string& text);
    // Waits until the server has carried out every request sent.
    void RoundTrip();
    // The screen's root window: the parent of top-level windows.
    uintptr_t Root() const;

    // ---- What another client draws (the DAMAGE extension) ----
    // From now on the server reports every drawing it carries out in the
    // window, whoever sent it; one window at a time. False when the server
    // cannot (no DAMAGE extension, or no such window).
    bool WatchDrawing(uintptr_t window);
    // Asks the window's client to draw the area again, as a part of it that
    // was uncovered (an Expose; a window without a background keeps its
    // pixels). Answers the request's number.
    uint32_t ExposeArea(uintptr_t window, int x, int y, int width, int height);
    // Whether the server has drawn all of this area of the watched window in
    // one drawing after carrying out request `after`: the client may draw
    // more than it was asked (what else it had to draw in the same paint).
    // Reads what has arrived, never waits.
    bool DrawnAfter(uint32_t after, int x, int y, int width, int height);

    // ---- A host's embedding (tools) ----
    // The connection's descriptor, for a host that reads its events only
    // when its socket becomes readable; -1 without a connection.
    int Fd() const;
    // The window a host hands a plug-in before it knows the plug-in's
    // child: an unmapped, override-redirect 1 x 1 child of the root whose
    // children's creation, mapping and destruction this connection hears
    // of (SubstructureNotify). 0 on failure.
    uintptr_t MakeEmbeddingWindow();
    // The colour the server fills the window with (0xRRGGBB).
    void SetBackground(uintptr_t window, uint32_t rgb);
    void ReparentWindow(uintptr_t window, uintptr_t parent, int x, int y);
    void UnmapWindow(uintptr_t window);
    // What happened to a window's child, as its parent hears of it.
    struct ChildEvent {
        enum class Kind { kCreated, kMapped, kDestroyed, kOther };
        Kind kind = Kind::kOther;
        uintptr_t parent = 0;  // the window that heard of it
        uintptr_t window = 0;  // the child
    };
    // Every event this connection has taken in, in order: those read from
    // the socket now and those that earlier replies brought along.
    std::vector<ChildEvent> TakeEvents();

private:
    struct Conn;
    // Sends one faked input, unflushed, and waits for nothing.
    void SendFake(uint8_t type, uint8_t detail, int delayMs, int rootX = 0, int rootY = 0);
    // The target window's (x, y) on the root window.
    void ToRoot(int x, int y, int* rootX, int* rootY);
    bool FakeInput(uint8_t type, uint8_t detail, int delayMs, int rootX = 0, int rootY = 0);
    int KeycodeOf(uint32_t keysym, bool* shift);
    bool PressKeysym(uint32_t keysym);
    // One tree query: the parent and the children (bottom first) into the
    // non-null outputs, which stay as they are when the query fails.
    void QueryTree(uintptr_t window, uintptr_t* parent, std::vector<uintptr_t>* children);

    std::unique_ptr<Conn> mConn;
    bool mXTest = false;
    std::string mError;
    uintptr_t mTarget = 0;
    bool mAcknowledges = true;
    uint32_t mSyncAtom = 0;
    uint32_t mSent = 0;
    uint32_t mDamage = 0;
    uint8_t mDamageEvent = 0;
    // Events read from the connection and not yet asked for: a host's
    // embedding and a settling grab read the same connection, and neither
    // may drop what the other waits for.
    struct Drawn {
        uint32_t sequence = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::vector<ChildEvent> mChildEvents;
    std::vector<Drawn> mDrawn;
    void ReadEvents();

    // Shared with the editor thread.
    std::mutex mMutex;
    std::condition_variable mAcked;
    uint32_t mAck = 0;
    std::deque<std::pair<uint32_t, std::function<void()>>> mOnEditor;
};

}  // namespace cindral
