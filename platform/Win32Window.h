// The Win32 back-end of the window layer: an editor window that is a child
// of a host's window (WS_CHILD of the host's HWND) or a top-level window of
// our tools, over user32 and gdi32.
//
// - The window class is registered once per module instance (the DLL or
//   program this code is linked into) on the first window, and unregistered
//   when the module goes (UnregisterWin32WindowClass, from ExitDll).
// - The host's message loop delivers our messages: the window procedure
//   turns them into the neutral messages of Window.h. Double clicks come by
//   the system's rule (CS_DBLCLKS), the wheel in WHEEL_DELTA units, which
//   are the layer's 120 a notch.
// - Presenting copies the draw bitmap to the window with StretchDIBits at
//   1:1: its 32-bit words are a top-down BI_RGB DIB as they stand. While a
//   modal UI is open its overlay is composed over the frame first.
// - The keyboard focus is taken only while a text entry is open and given
//   back afterwards: an embedded editor that kept it would steal the host's
//   shortcuts.
// - We never resize a window we did not create: the host is asked.
// - When the host destroys its window first, ours goes with it (WM_DESTROY):
//   kDestroyed is sent and every later call is a no-op.
//
// Every call: the editor thread (the thread that created the window).
#pragma once

#include "platform/DrawnTextEntry.h"
#include "platform/ModalUi.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cindral {

// Windows' private message range that tools use to reach the window's
// thread (a script's sync): WM_APP + this offset.
inline constexpr unsigned kWin32ToolMessageOffset = 0x0100;

class Win32Window : public Window {
public:
    Win32Window();
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // ---- Window ----
    const char* ApiName() const override { return "Win32 (GDI) + cairo"; }
    bool CreateChild(uintptr_t parent, int width, int height, WindowProc* proc) override;
    bool CreateTopLevel(const char* title, int width, int height, WindowProc* proc) override;
    void Destroy() override;
    bool IsOpen() const override { return mHwnd != nullptr; }
    uintptr_t NativeHandle() const override { return reinterpret_cast<uintptr_t>(mHwnd); }
    std::string LastError() const override { return mLastError; }

    bool Present(const LICE_SysBitmap& bitmap, const IRECT& area) override;
    void Invalidate(const IRECT& area) override;
    void Validate(const IRECT& area) override;
    void PaintNow() override;

    void SetCursor(WindowCursor cursor) override;
    WindowCursor Cursor() const override { return mCursor; }
    bool CursorShowing() const override;
    // Declined: the focus is ours only while a text entry is open.
    void TakeFocus() override {}
    void SetCapture() override;
    void ReleaseCapture() override;
    bool HasCapture() const override;
    void TrackMouseLeave() override;
    // Posts the key's own message to the host's top-level window.
    void ForwardKeyToRoot(const WindowMessage& key) override;

    void StartTimer(int id, int intervalMs) override;
    void StopTimer(int id) override;

    int Width() const override { return mWidth; }
    int Height() const override { return mHeight; }
    void ResizeWindow(int width, int height) override;
    // Level 0 only: the host's windows are not ours to know or resize.
    WindowAncestor Ancestor(int level) const override;
    void ResizeAncestorBy(int, int, int) override {}

    // The window's DPI (GetDpiForWindow: the monitor's where the process is
    // per-monitor aware), 0 where the system lacks it or the window is
    // gone; the screen's (LOGPIXELSX of the screen), else 96.
    int WindowDpi(uintptr_t window) const override;
    int ScreenDpi() const override;

    bool OpenTextEntry(const TextEntryBox& box) override;
    bool TextEntryOpen() const override { return mEntry.IsOpen(); }
    std::string TextEntryText() const override { return mEntry.Text(); }
    void CloseTextEntry() override { mEntry.Close(); }

    // ---- The modal UI (the editor loop) ----
    // While set, messages go to this procedure instead of the window's own,
    // and kPaint is answered from the last frame and the overlay.
    void SetModalProc(WindowProc* proc) { mModalProc = proc; }
    ModalOverlay& Overlay() { return mOverlay; }
    // Presents the overlay's damage over the last frame.
    void PresentOverlayDamage();
    // After a modal loop: every button the window's own procedure saw go
    // down without its release gets its button-up now, at the last pointer
    // position; a button still physically held has its real release ignored.
    void ReleaseHeldButtons();
    void SetModalHost(ModalHost* host) { mEntry.SetHost(host); }
    // Takes the keyboard focus for a text entry, remembering who had it.
    void TakeEntryFocus();
    // Gives it back to that window when we still have it.
    void ReturnEntryFocus();

    // ---- Hosts and tools ----
    // Runs on every tick of the editor's timer (kEditorTimerId), before the
    // procedure's kTimer and also while a modal loop holds the timer back:
    // the plug-in's own work that a Linux host's run-loop timer does.
    void SetTimerHook(std::function<void()> hook) { mTimerHook = std::move(hook); }
    // Messages WM_APP + kWin32ToolMessageOffset and up are handed here.
    void SetToolMessageHook(std::function<void(unsigned, uintptr_t, intptr_t)> hook) { mToolHook = std::move(hook); }

    // The window procedure's entry, for a message to `hwnd` (an HWND). Editor thread.
    intptr_t HandleMessage(void* hwnd, unsigned message, uintptr_t wParam, intptr_t lParam);

private:
    bool Create(uintptr_t parent, const char* title, int width, int height, WindowProc* proc);
    bool Fail(const std::string& why);
    void Send(const WindowMessage& m);
    void DefaultProcessing(const WindowMessage& m);
    // The window is gone (WM_DESTROY): tells the procedure once.
    void Gone();
    void Blit(const LICE_SysBitmap& bitmap, const IRECT& area);
    void FillMessage(WindowMessage* m) const;
    bool HandleMouse(unsigned message, uintptr_t wParam, intptr_t lParam);
    bool HandleKey(unsigned message, uintptr_t wParam, intptr_t lParam);

    void* mHwnd = nullptr;  // HWND
    WindowProc* mProc = nullptr;
    WindowProc* mModalProc = nullptr;
    std::string mLastError;
    bool mTopLevel = false;
    int mWidth = 0, mHeight = 0;
    WindowCursor mCursor = WindowCursor::kArrow;
    bool mTrackLeave = false;
    const LICE_SysBitmap* mLastFrame = nullptr;
    ModalOverlay mOverlay;
    std::map<int, int> mTimers;  // id, interval
    // Buttons (bit per button 1..3) the window's own procedure holds down,
    // and releases to swallow after a modal loop.
    uint32_t mProcHeld = 0;
    uint32_t mSwallowRelease = 0;
    int mPointerX = 0, mPointerY = 0;
    DrawnTextEntry mEntry;
    void* mFocusBefore = nullptr;  // HWND
    // The last key message, as ForwardKeyToRoot passes it on.
    unsigned mKeyMessage = 0;
    uintptr_t mKeyWParam = 0;
    intptr_t mKeyLParam = 0;
    std::function<void()> mTimerHook;
    std::function<void(unsigned, uintptr_t, intptr_t)> mToolHook;
    std::vector<LICE_pixel> mCompose;
};

// Unregisters this module's window class when no window of it is left; a
// module calls it as it unloads (ExitDll). Any later window registers it
// again. Editor thread.
void UnregisterWin32WindowClass();

namespace win32 {

// The key code of a virtual key that is not a character (arrows, F1..F12,
// Enter, Escape, Backspace, Delete, Home, End, Tab); kWindowKeyNone for the
// others, whose character comes from WM_CHAR.
int KeyCodeOfVirtualKey(unsigned vk);
// The key code of a typed character: printable ASCII stands for itself,
// anything else has no code.
int KeyCodeOfCharacter(unsigned ch);

}  // namespace win32

}  // namespace cindral
