// The window back-end an editor shows in a host with: a child of the host's
// window (X11 on Linux, Win32 on Windows), the loop that serves it and the
// drawn dialogs over it. HostEditorSupport.h says whether the platform has
// one. Hosts have no common event loop on Linux, so the host drives the
// loop: a VST 3 host through its run loop (the window's descriptor and a
// timer), a VST 2 host through its idle calls (Pump). On Windows the host's
// message loop delivers the window's messages and its timer: the
// descriptor is -1 and the entry points do nothing.
//
// Every call: the host's user-interface thread, which is the editor thread.
#pragma once

#include <functional>
#include <memory>

namespace cindral {

class UiServices;
class Window;

class HostEditorWindow {
public:
    // Connects to no server yet: the window connects when it opens.
    HostEditorWindow();
    ~HostEditorWindow();
    HostEditorWindow(const HostEditorWindow&) = delete;
    HostEditorWindow& operator=(const HostEditorWindow&) = delete;

    Window& BackEnd();
    UiServices& Services();
    // Menus and boxes take requests in design units: the editor's scale
    // from design units to window pixels.
    void SetCoordScale(float scale);

    // The window's descriptor, -1 while it is closed.
    int Fd() const;
    // The descriptor is readable: handles what arrived.
    void OnDescriptorReadable();
    // Runs the timers that are due and handles what arrived.
    void OnTimerDue();
    // For hosts that only call in now and then: what arrived, then the
    // timers that are due.
    void Pump();
    // Where the window's timer runs by itself (Windows), the hook runs on
    // each of the editor timer's ticks; a Linux host drives the timer from
    // outside, so there it never runs. Null removes it.
    void SetOwnTimerHook(std::function<void()> hook);

private:
    // The window, its loop and the dialogs over it, which each platform's
    // file defines (HostEditorWindow.cpp: X11; HostEditorWindowWin32.cpp: Win32).
    struct Parts;
    std::unique_ptr<Parts> mParts;
};

}  // namespace cindral
