// The X11 back-end of the window layer, over xcb: an editor window embedded
// in a host's window (XEmbed) or a top-level window of our tools.
//
// Why xcb: errors arrive per request, as events or checked replies, so a
// request on a window the host has already destroyed never ends the process.
// Each window has a connection of its own; closing it destroys what the
// window made on the server even after a fault.
//
// - The window uses the screen's 24-bit TrueColor visual with a colormap of
//   its own and no background, so nothing flickers and a compositor never
//   sees alpha holes.
// - Presenting goes through MIT-SHM, or through put-image in bands when the
//   server refuses shared memory; pixels are converted when the server's
//   image format is not the draw bitmap's own.
// - The modal UI (menus, boxes, the text entry) is drawn into an overlay that
//   is composed over the draw bitmap while presenting.
// - The keyboard focus is taken only while a text entry is open and given
//   back afterwards: an embedded editor that took it would steal the host's
//   shortcuts. Keys the editor does not use reach the host by themselves.
// - After our window's DestroyNotify (its parent went first) or a broken
//   connection, every call is a no-op.
//
// Every call: the editor thread (the thread that created the window).
#pragma once

#include "platform/DrawnTextEntry.h"
#include "platform/ModalUi.h"
#include "platform/Window.h"
#include "platform/X11Translate.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cindral {

class X11Window : public Window {
public:
    enum class PresentPath { kAuto, kShm, kPut };

    // display: the X display to open (null: $DISPLAY).
    explicit X11Window(const char* display = nullptr);
    ~X11Window() override;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // ---- Window ----
    const char* ApiName() const override { return "X11 (xcb) + cairo"; }
    bool CreateChild(uintptr_t parent, int width, int height, WindowProc* proc) override;
    bool CreateTopLevel(const char* title, int width, int height, WindowProc* proc) override;
    void Destroy() override;
    bool IsOpen() const override;
    uintptr_t NativeHandle() const override;
    std::string LastError() const override { return mLastError; }

    bool Present(const LICE_SysBitmap& bitmap, const IRECT& area) override;
    void Invalidate(const IRECT& area) override;
    void Validate(const IRECT& area) override;
    void PaintNow() override;

    void SetCursor(WindowCursor cursor) override;
    WindowCursor Cursor() const override { return mCursor; }
    bool CursorShowing() const override { return true; }
    // Declined: the focus is ours only while a text entry is open.
    void TakeFocus() override {}
    void SetCapture() override { mCapture = IsOpen(); }
    void ReleaseCapture() override { mCapture = false; }
    bool HasCapture() const override { return mCapture; }
    void TrackMouseLeave() override { mTrackLeave = true; }
    // Nothing to do: without the focus, keys reach the host anyway.
    void ForwardKeyToRoot(const WindowMessage&) override {}

    void StartTimer(int id, int intervalMs) override;
    void StopTimer(int id) override;

    int Width() const override { return mWidth; }
    int Height() const override { return mHeight; }
    void ResizeWindow(int width, int height) override;
    // Level 0 only: the host's windows are not ours to know or resize.
    WindowAncestor Ancestor(int level) const override;
    void ResizeAncestorBy(int, int, int) override {}

    // X has no DPI per window; the screen's is "Xft.dpi", else 96, read
    // when the window opens, and from the display itself before that.
    int WindowDpi(uintptr_t) const override { return 0; }
    int ScreenDpi() const override;

    bool OpenTextEntry(const TextEntryBox& box) override;
    bool TextEntryOpen() const override { return mEntry.IsOpen(); }
    std::string TextEntryText() const override { return mEntry.Text(); }
    void CloseTextEntry() override { mEntry.Close(); }

    // ---- Driving (the editor loop) ----
    // The connection's descriptor to poll for reading; -1 when closed.
    int Fd() const;
    // Handles every event that has arrived, in order, then sends kPaint for
    // the damage (outside modal loops: there the damage is restored from the
    // last frame). Ends with the request buffer flushed. Answers IsOpen().
    // With `stop`, handling ends after the event that makes it true; later
    // events stay queued for whoever dispatches next (a modal loop leaves
    // what follows its closing key to the window's own procedure).
    bool Dispatch(const std::function<bool()>& stop = nullptr);
    // True when events wait in the connection's queue already, so that a
    // poll of Fd() would not see them.
    bool EventsQueued();
    // Milliseconds until the next timer is due (0: due now), -1 without a
    // timer. nowMs from a monotonic clock.
    int MsUntilTimer(int64_t nowMs) const;
    // Sends kTimer for every timer that is due.
    void FireDueTimers(int64_t nowMs);
    // Each tick of the editor's timer, until an embedded window has been
    // seen viewable: asks the server, without waiting, whether it is, and
    // while the host keeps it inside a window it has not shown, tells those
    // who watch the host's window's children again that ours is mapped, at
    // growing intervals. Some hosts hear of their child only by its
    // CreateNotify and read their connection only when its socket wakes
    // them: a reply of their own can take that event in unseen, and the
    // repeated news wakes them. Nothing is sent once the window has been
    // viewable, or unmapped by the host.
    void WakeHostUntilShown();

    // ---- The modal UI ----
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

    // ---- Tools and tests ----
    // Forces a present path (kAuto: SHM when the server allows it).
    void ForcePresentPath(PresentPath path);
    // The path the last present took.
    PresentPath LastPresentPath() const { return mLastPath; }
    // Why SHM is not used, empty when it is.
    std::string ShmRefusal() const { return mShmRefusal; }
    // X errors received since the window was created.
    int ErrorCount() const { return mErrors; }
    std::string LastXError() const { return mLastXError; }
    // A client message of a type the window does not know (a script's sync
    // message) is handed here: its type atom and five data words.
    void SetClientMessageHook(std::function<void(uint32_t, const uint32_t*)> hook) { mClientHook = std::move(hook); }
    // The window gone (DestroyNotify) or the connection broken.
    bool Lost() const { return mLost; }
    // Waits until the server has handled every request made so far, so that
    // another connection sees their effect. Editor thread.
    void Sync();

private:
    struct Conn;
    struct Timer {
        int intervalMs = 0;
        int64_t dueMs = 0;
    };

    // Create's steps; those answering false have failed through Fail.
    bool Create(uintptr_t parent, const char* title, int width, int height, WindowProc* proc);
    bool ConnectToScreen();
    bool PickVisual();
    void InternAtoms();
    bool MakeWindow(uintptr_t parent, int width, int height);
    void MakeCursors();
    void NameTopLevel(const char* title);
    void ReadScreenDpi();
    bool Fail(const std::string& why);
    bool CheckConnection();
    // One event of the connection, handed on by its kind to the steps below.
    void HandleEvent(void* event);
    WindowMessage MessageAtOrigin() const;
    void OnXError(const void* event);
    void OnButton(const void* event, bool press);
    // A motion or an enter: the cursor question, then the move.
    void OnPointerMove(int x, int y, int rootX, int rootY, uint16_t state);
    void OnLeave(const void* event);
    void OnFocus(const void* event, bool in);
    void OnKey(const void* event, bool press);
    void OnClientMessage(const void* event);
    void Send(const WindowMessage& m);
    void DefaultProcessing(const WindowMessage& m);
    void MarkLost();
    void ReadKeyboardMapping();
    void ReadServerFormat();
    void SetUpShm();
    void DropShm();
    bool SendArea(const LICE_SysBitmap& bitmap, const IRECT& area);
    bool SendShm(const LICE_SysBitmap& bitmap, const IRECT& area);
    bool SendPut(const LICE_SysBitmap& bitmap, const IRECT& area);
    void FillRow(const LICE_SysBitmap& bitmap, int y, int x0, int n, uint8_t* dst);
    void SetSizeHints();
    void Release();

    std::string mDisplayName;
    std::unique_ptr<Conn> mConn;
    WindowProc* mProc = nullptr;
    WindowProc* mModalProc = nullptr;
    std::string mLastError;
    bool mOpen = false;
    bool mLost = false;
    bool mTopLevel = false;
    int mWidth = 0, mHeight = 0;
    int mScreenDpi = 0;
    WindowCursor mCursor = WindowCursor::kArrow;
    bool mCapture = false;
    bool mTrackLeave = false;
    bool mHasDamage = false;
    IRECT mDamage;
    const LICE_SysBitmap* mLastFrame = nullptr;
    ModalOverlay mOverlay;
    x11::PixelFormat mFormat;
    x11::DoubleClickDetector mClicks;
    std::map<int, Timer> mTimers;
    // Buttons (bit per button 1..3) the window's own procedure holds down,
    // and releases to swallow after a modal loop.
    uint32_t mProcHeld = 0;
    uint32_t mSwallowRelease = 0;
    int mPointerX = 0, mPointerY = 0;
    int mOriginX = 0, mOriginY = 0;
    DrawnTextEntry mEntry;
    uint32_t mFocusBefore = 0;
    PresentPath mForcedPath = PresentPath::kAuto;
    PresentPath mLastPath = PresentPath::kAuto;
    std::string mShmRefusal;
    int mErrors = 0;
    std::string mLastXError;
    std::function<void(uint32_t, const uint32_t*)> mClientHook;
    std::vector<uint8_t> mBand;
    std::vector<LICE_pixel> mComposeRow;
};

}  // namespace cindral
