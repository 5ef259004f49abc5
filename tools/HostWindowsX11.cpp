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
};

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
    for (uintptr_t child : d.ChildrenOf(window)) {
        if (d.Property32(child, "_XEMBED_INFO").empty()) continue;
        if (!d.IsMapped(child)) {
            *error = "the editor's window in the host's window is not mapped yet";
            return false;
        }
        if (d.WindowSize(child, width, height)) return true;
    }
    *error = "the host's window holds no editor window with _XEMBED_INFO";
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

int HostWindows::Wait(std::vector<pollfd>& fds, int timeoutMs) {
    if (fds.empty()) {
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return 0;
    }
    return poll(fds.data(), fds.size(), timeoutMs);
}

}  // namespace cindral::host
