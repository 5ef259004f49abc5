// The host tool's windows on Linux: X11 windows made through a display
// connection of the host's own; the views' run loop brings the editors'
// events, so the wait polls its descriptors alone. A host that embeds on
// CreateNotify (HostEmbed::kOnCreateNotify) polls its own socket beside
// them, and reads its events only when that wakes it.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/X11InputDriver.h"
#include "platform/vst3/Vst3View.h"
#include "tools/HostWindows.h"

namespace cindral::host {

namespace {

// What the host's window shows until it has found the editor's.
constexpr uint32_t kBlankGrey = 0x808080;

}  // namespace

struct HostWindows::State {
    State(const std::string& display, HostEmbed e) : driver(display.empty() ? nullptr : display.c_str()), embed(e) {}

    // A shown window and the embedding window inside it (kOnCreateNotify).
    struct Embedding {
        uintptr_t frame = 0;
        uintptr_t embedder = 0;
        uintptr_t client = 0;  // the editor's window, 0 until heard of
    };

    Embedding* Of(uintptr_t window) {
        for (Embedding& e : embeddings)
            if (e.embedder == window) return &e;
        return nullptr;
    }
    // The window the host shows for the one the editor was given.
    uintptr_t Frame(uintptr_t window) {
        const Embedding* e = Of(window);
        return e ? e->frame : window;
    }

    // What the socket brought, and what replies since took in: the host
    // takes an editor's window into its shown one when it hears of its
    // creation, and shows the blank again when it is destroyed.
    void ServeEvents() {
        for (;;) {
            const std::vector<X11InputDriver::ChildEvent> events = driver.TakeEvents();
            if (events.empty()) return;
            for (const X11InputDriver::ChildEvent& ev : events) {
                Embedding* e = Of(ev.parent);
                if (e == nullptr || ev.window == e->embedder) continue;
                if (ev.kind == X11InputDriver::ChildEvent::Kind::kCreated && e->client == 0) {
                    e->client = ev.window;
                    driver.ReparentWindow(e->embedder, e->frame, 0, 0);
                    driver.MapWindow(e->embedder);
                } else if (ev.kind == X11InputDriver::ChildEvent::Kind::kDestroyed && ev.window == e->client) {
                    e->client = 0;
                    driver.UnmapWindow(e->embedder);
                }
            }
        }
    }

    X11InputDriver driver;
    HostEmbed embed;
    std::vector<Embedding> embeddings;
    // The editor window whose drawing the server reports to us, and the
    // spot last asked for again, after our request `asked`.
    uintptr_t watched = 0;
    int spotX = 0, asks = 0;
    uint32_t asked = 0;
    bool shown = false;
};

namespace {

// The host's window's child that is the editor's (XEmbed: with _XEMBED_INFO); 0 when none.
uintptr_t EditorIn(X11InputDriver& d, uintptr_t window) {
    for (uintptr_t child : d.ChildrenOf(window))
        if (!d.Property32(child, "_XEMBED_INFO").empty()) return child;
    return 0;
}

}  // namespace

HostWindows::HostWindows(const std::string& display, HostEmbed embed)
    : mState(std::make_unique<State>(display, embed)) {}

HostWindows::~HostWindows() = default;

const char* HostWindows::ViewPlatformType() { return vst3::kPlatformTypeX11EmbedWindowID; }

bool HostWindows::Connect(std::string* error) {
    if (mState->driver.Connected()) return true;
    *error = "cannot connect to the X display: " + mState->driver.Error();
    return false;
}

uintptr_t HostWindows::Make(int x, int y, int width, int height) {
    X11InputDriver& d = mState->driver;
    const uintptr_t frame = d.MakeWindow(0, x, y, width, height, false, false);
    if (frame == 0 || mState->embed == HostEmbed::kAtOnce) return frame;
    d.SetBackground(frame, kBlankGrey);
    const uintptr_t embedder = d.MakeEmbeddingWindow();
    if (embedder == 0) {
        d.DestroyWindow(frame);
        return 0;
    }
    d.ResizeWindow(embedder, width, height);
    mState->embeddings.push_back({frame, embedder, 0});
    return embedder;
}

void HostWindows::Show(uintptr_t window) { mState->driver.MapWindow(mState->Frame(window)); }

bool HostWindows::ShowsEditor(uintptr_t window) const {
    const State::Embedding* e = mState->Of(window);
    return e == nullptr || e->client != 0;
}

bool HostWindows::FindEditor(uintptr_t window, int* width, int* height, std::string* error) {
    X11InputDriver& d = mState->driver;
    const uintptr_t child = EditorIn(d, window);
    if (child == 0) {
        *error = "the host's window holds no editor window with _XEMBED_INFO";
        return false;
    }
    if (!d.IsMapped(child)) {
        *error = "the editor's window in the host's window is not mapped yet";
        return false;
    }
    if (d.WindowSize(child, width, height)) return true;
    *error = "the editor's window in the host's window has gone";
    return false;
}

void HostWindows::Destroy(uintptr_t window) {
    const uintptr_t frame = mState->Frame(window);
    if (frame != window) {
        mState->driver.DestroyWindow(window);
        std::erase_if(mState->embeddings, [&](const State::Embedding& e) { return e.embedder == window; });
    }
    mState->driver.DestroyWindow(frame);
}

void HostWindows::Resize(uintptr_t window, int width, int height) {
    const uintptr_t frame = mState->Frame(window);
    if (frame != window) mState->driver.ResizeWindow(window, width, height);
    mState->driver.ResizeWindow(frame, width, height);
}

void HostWindows::Raise(uintptr_t window) { mState->driver.RaiseWindow(mState->Frame(window)); }

bool HostWindows::Grab(uintptr_t window, LICE_SysBitmap* out) {
    mState->driver.SetTarget(mState->Frame(window));
    return mState->driver.Grab(out);
}

bool HostWindows::AskRepaint(uintptr_t window, std::string* error) {
    State& st = *mState;
    X11InputDriver& d = st.driver;
    const uintptr_t editor = EditorIn(d, window);
    int width = 0, height = 0;
    if (editor == 0 || !d.WindowSize(editor, &width, &height) || width <= 0) {
        *error = "the host's window holds no editor window to repaint";
        return false;
    }
    if (editor != st.watched) {
        if (!d.WatchDrawing(editor)) {
            *error = "the X server does not report what the editor draws (no DAMAGE extension)";
            return false;
        }
        st.watched = editor;
    }
    // A new spot of the top row each time, so that a late answer to an
    // earlier request is never taken for this one's; the editor draws
    // nothing there that is one pixel large.
    st.spotX = st.asks++ % width;
    st.asked = d.ExposeArea(editor, st.spotX, 0, 1, 1);
    st.shown = false;
    return true;
}

bool HostWindows::RepaintShown(uintptr_t /*window*/) {
    State& st = *mState;
    if (!st.shown) st.shown = st.driver.DrawnAfter(st.asked, st.spotX, 0, 1, 1);
    return st.shown;
}

int64_t HostWindows::OwnTimerTicks(uintptr_t /*window*/) const { return 0; }

int HostWindows::Wait(std::vector<pollfd>& fds, int timeoutMs) {
    if (mState->embed == HostEmbed::kOnCreateNotify && mState->driver.Fd() >= 0) {
        fds.push_back(pollfd{mState->driver.Fd(), POLLIN, 0});
        int ready = poll(fds.data(), fds.size(), timeoutMs);
        const bool woken = (fds.back().revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        fds.pop_back();
        if (woken) {
            --ready;
            mState->ServeEvents();
        }
        return ready;
    }
    if (fds.empty()) {
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return 0;
    }
    return poll(fds.data(), fds.size(), timeoutMs);
}

}  // namespace cindral::host
