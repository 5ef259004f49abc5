// The host tool's windows on Linux: X11 windows made through a display
// connection of the host's own; the views' run loop brings the editors'
// events, so the wait polls its descriptors alone.
#include <chrono>
#include <thread>

#include "platform/X11InputDriver.h"
#include "platform/vst3/Vst3View.h"
#include "tools/HostWindows.h"

namespace cindral::host {

struct HostWindows::State {
    explicit State(const std::string& display) : driver(display.empty() ? nullptr : display.c_str()) {}
    X11InputDriver driver;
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

HostWindows::HostWindows(const std::string& display) : mState(std::make_unique<State>(display)) {}

HostWindows::~HostWindows() = default;

const char* HostWindows::ViewPlatformType() { return vst3::kPlatformTypeX11EmbedWindowID; }

bool HostWindows::Connect(std::string* error) {
    if (mState->driver.Connected()) return true;
    *error = "cannot connect to the X display: " + mState->driver.Error();
    return false;
}

uintptr_t HostWindows::Make(int x, int y, int width, int height) {
    return mState->driver.MakeWindow(0, x, y, width, height, false, false);
}

void HostWindows::Show(uintptr_t window) { mState->driver.MapWindow(window); }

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

void HostWindows::Destroy(uintptr_t window) { mState->driver.DestroyWindow(window); }

void HostWindows::Resize(uintptr_t window, int width, int height) {
    mState->driver.ResizeWindow(window, width, height);
}

void HostWindows::Raise(uintptr_t window) { mState->driver.RaiseWindow(window); }

bool HostWindows::Grab(uintptr_t window, LICE_SysBitmap* out) {
    mState->driver.SetTarget(window);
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
    if (fds.empty()) {
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return 0;
    }
    return poll(fds.data(), fds.size(), timeoutMs);
}

}  // namespace cindral::host
