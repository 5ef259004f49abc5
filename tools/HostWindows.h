// The windows of cindral-host's editor run (HostEditor.h): top-level
// windows of the host's own that the editors open in, and the wait that
// serves them between blocks. The build picks the platform's file: X11
// windows through a second display connection (HostWindowsX11.cpp), or
// Win32 windows whose messages the wait dispatches (HostWindowsWin32.cpp).
//
// Every call: the host's user-interface thread (the tool's main thread).
#pragma once

#include <poll.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace cindral::host {

// How the host puts the editor's window into its own.
enum class HostEmbed {
    // It hands the editor its shown window, looks for the editor's window
    // there itself as the attach returns, and shows its window at once.
    kAtOnce,
    // X11 only: it hands the editor an embedding window of its own, not yet
    // shown, and finds the editor's window only by its CreateNotify, read
    // from its connection only when the socket wakes it (so an event one of
    // its own replies took in waits for the next one). Only then does it
    // put the embedding window into its shown window; until then that
    // window is blank grey.
    kOnCreateNotify,
};

class HostWindows {
public:
    // `display`: on X11 the display of the host's own connection, empty
    // for $DISPLAY (the module's editor keeps $DISPLAY); Windows has none.
    explicit HostWindows(const std::string& display, HostEmbed embed = HostEmbed::kAtOnce);
    ~HostWindows();
    HostWindows(const HostWindows&) = delete;
    HostWindows& operator=(const HostWindows&) = delete;

    // The VST 3 platform type of the windows' handles.
    static const char* ViewPlatformType();

    // False with a reason when the platform's windows cannot be had (no
    // display, or a display named on Windows).
    bool Connect(std::string* error);
    // A top-level window with this client size, not shown yet: a host shows
    // it at once after the editor's attach; 0 on failure. The answer is
    // the window the editor is given (with kOnCreateNotify the embedding
    // window), which names the host's window in every call below.
    uintptr_t Make(int x, int y, int width, int height);
    void Show(uintptr_t window);
    // The host shows the editor's window in its own: always once shown,
    // with kOnCreateNotify once it has heard of the editor's window.
    bool ShowsEditor(uintptr_t window) const;
    // Looks for the editor's window in the host's window as a host does,
    // through the host's own connection to the window system: a shown
    // child (on X11 one with _XEMBED_INFO, the XEmbed way) and its size.
    // False with the reason when there is none.
    bool FindEditor(uintptr_t window, int* width, int* height, std::string* error);
    void Destroy(uintptr_t window);
    // Gives the window this client size.
    void Resize(uintptr_t window, int width, int height);
    // Puts the window above the others, so that a grab sees it whole.
    void Raise(uintptr_t window);
    // The window's pixels as the screen shows them, its editor included.
    bool Grab(uintptr_t window, LICE_SysBitmap* out);
    // Asks the editor in the window to paint a spot of it again, as a host's
    // window system does for a part that was uncovered; false with the
    // reason when there is no editor to ask.
    bool AskRepaint(uintptr_t window, std::string* error);
    // Whether the editor's repaint of the last spot asked for has reached
    // the screen: everything it drew before that has reached it too, since
    // a client's drawings are carried out in the order it sent them.
    bool RepaintShown(uintptr_t window);
    // How many ticks of its own timer the editor in the window has had from
    // the waits: on Windows an editor's window runs its own timer in the
    // host's message loop; on X11 the host calls its timers, and this is 0.
    int64_t OwnTimerTicks(uintptr_t window) const;
    // Waits up to `timeoutMs` for one of the descriptors (a Linux run loop's;
    // none on Windows) and for the windows' own events, serving the latter;
    // answers how many of the given descriptors are ready.
    int Wait(std::vector<pollfd>& fds, int timeoutMs);

private:
    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace cindral::host
