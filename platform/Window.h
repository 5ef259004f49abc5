// The window layer: what the editor's window procedure and graphics object
// ask of a window, and the neutral message a back-end hands to the window
// procedure. The procedure is written once over these messages; each
// back-end (the headless one of tests and tools, the X11 one of real
// windows) turns its own events into them and carries out these calls.
//
// Rectangles of this layer are window pixels with exclusive right and
// bottom edges: a pixel (x, y) belongs to r when r.L <= x < r.R and
// r.T <= y < r.B. Rectangles are clipped to the window; an empty one
// (R <= L or B <= T) covers nothing.
//
// Every call, and every message, happens on the editor thread: the thread
// that created the window. Other threads post to the editor's mailbox.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Kit.h"

#include <cstdint>
#include <string>

namespace cindral {

enum class WindowMessageType : int {
    kNone = 0,
    // The window exists; sent once, from inside CreateChild/CreateTopLevel.
    kCreate,
    // The window is gone: destroyed by Destroy, by the closing of its parent
    // or by the loss of the window system. No message follows it.
    kDestroyed,
    // The user asked to close a top-level window (the window manager's close
    // button). Default processing destroys the window.
    kClose,
    // Repaint: `update` is the damaged area (already validated when the
    // message arrives). Default processing restores the area from the last
    // presented pixels without asking the procedure to draw.
    kPaint,
    // A timer started with StartTimer fired; `timerId` says which.
    kTimer,
    // The pointer is over the window at (x, y) and the cursor may change.
    // Default processing shows the arrow.
    kSetCursor,
    // Pointer movement to (x, y); `keyState` tells the buttons held.
    kMouseMove,
    kLButtonDown,
    kLButtonUp,
    kRButtonDown,
    kRButtonUp,
    kMButtonDown,
    kMButtonUp,
    // The second left press of a double click, in place of kLButtonDown.
    kLButtonDblClk,
    // A wheel turn: (x, y) are SCREEN pixels (subtract originX/originY for
    // window pixels); `wheelDelta` is 120 per notch, positive away from the
    // user.
    kMouseWheel,
    // The pointer left the window after TrackMouseLeave was asked for; one
    // leave per request.
    kMouseLeave,
    // A key went down or up; `keyCode` says which (WindowKey).
    kKeyDown,
    kKeyUp,
    // The window got or lost the keyboard focus.
    kSetFocus,
    kKillFocus,
    // The text-entry box got the focus (the entry is being typed into).
    kTextEntryFocus,
    // The text-entry box asks to be committed (Enter, or it lost the focus)
    // or cancelled (Escape). The procedure reads TextEntryText() and calls
    // CloseTextEntry() when it acts on it.
    kTextEntryCommit,
    kTextEntryCancel,
};

// Key-state bits of a message: the buttons held and the modifier keys, at
// the time of the event (a press includes its own button, a release not).
enum WindowKeyState : uint32_t {
    kKeyStateLeft = 1u << 0,
    kKeyStateRight = 1u << 1,
    kKeyStateShift = 1u << 2,
    kKeyStateControl = 1u << 3,
    kKeyStateMiddle = 1u << 4,
};

// Key codes of kKeyDown and kKeyUp. Printable ASCII characters (32..126)
// stand for themselves, as typed (shift applied); other keys have these
// values. They equal the editor's key codes and the modal UI's keys where
// those name the same key.
enum WindowKey : int {
    kWindowKeyNone = 0,  // a key with no code here (modifiers, keypad functions, ...)
    kWindowKeyUp = 0x10001,
    kWindowKeyDown,
    kWindowKeyLeft,
    kWindowKeyRight,
    kWindowKeyF1 = 0x10101,  // F1..F12 follow
    kWindowKeyEnter = 0x10201,
    kWindowKeyEscape,
    kWindowKeyBackspace,
    kWindowKeyDelete,
    kWindowKeyHome,
    kWindowKeyEnd,
    kWindowKeyTab,
};

// The timer of the editor: id 2, every (int)(1000.0 / 60) = 16 ms.
inline constexpr int kEditorTimerId = 2;
inline constexpr int kEditorTimerMs = static_cast<int>(1000.0 / 60);

// The wheel delta of one notch.
inline constexpr int kWheelDeltaPerNotch = 120;

struct WindowMessage {
    WindowMessageType type = WindowMessageType::kNone;
    int x = 0, y = 0;              // window pixels (kMouseWheel: screen pixels)
    int originX = 0, originY = 0;  // the window's top-left corner on the screen
    uint32_t keyState = 0;         // WindowKeyState bits
    bool alt = false;              // the Alt key is down
    int wheelDelta = 0;            // kMouseWheel
    int keyCode = 0;               // kKeyDown, kKeyUp: a WindowKey or a character
    int timerId = 0;               // kTimer
    IRECT update;                  // kPaint, exclusive edges

    IMouseMod Mod() const {
        return IMouseMod((keyState & kKeyStateLeft) != 0, (keyState & kKeyStateRight) != 0,
                         (keyState & kKeyStateShift) != 0, (keyState & kKeyStateControl) != 0, alt);
    }
};

// The receiver of a window's messages: the window procedure.
class WindowProc {
public:
    virtual ~WindowProc() = default;
    // Handles one message. False asks the back-end for its default
    // processing of that message (see WindowMessageType). Editor thread.
    virtual bool OnWindowMessage(const WindowMessage& message) = 0;
};

enum class WindowCursor : int { kArrow = 0, kSizeDiagonal = 1 };

// What the window procedure's Resize knows of a window of the chain: level
// 0 is our window, 1 its parent, 2 its grandparent.
struct WindowAncestor {
    bool exists = false;
    bool isChild = false;     // a child window (not a top-level one)
    bool isMdiChild = false;  // a child of a multiple-document frame
    int width = 0, height = 0;
};

// The text-entry box: one line over `area` (window pixels, exclusive
// edges), in `style` (face, size, entry colours, quality), starting with
// `initial`, at most maxLen characters (no limit when 0 or less).
// `designArea` is the same area as the UI services take it: design units
// with inclusive edges (UnscaleRect of the control's rectangle).
struct TextEntryBox {
    IRECT area;
    IRECT designArea;
    IText style;
    std::string initial;
    int maxLen = 0;
};

class Window {
public:
    virtual ~Window() = default;

    // The name the editor shows for the window layer ("headless",
    // "X11 (xcb) + cairo"). Editor thread.
    virtual const char* ApiName() const = 0;

    // ---- Life ----
    // Creates the window width x height as a child of the host's window
    // `parent` (a native id), or as a top-level window with the title, and
    // sends kCreate to proc. False, with LastError() telling why, when it
    // cannot; the window is then closed. One window per object at a time.
    // Editor thread.
    virtual bool CreateChild(uintptr_t parent, int width, int height, WindowProc* proc) = 0;
    virtual bool CreateTopLevel(const char* title, int width, int height, WindowProc* proc) = 0;
    // Destroys the window (kDestroyed is sent). Nothing when closed. Editor thread.
    virtual void Destroy() = 0;
    // True from a successful Create until the window is destroyed or lost.
    // Editor thread.
    virtual bool IsOpen() const = 0;
    // The native id of the window; 0 while closed. Editor thread.
    virtual uintptr_t NativeHandle() const = 0;
    virtual std::string LastError() const = 0;

    // ---- Painting ----
    // Copies area of the bitmap to the screen. The bitmap is the editor's
    // draw bitmap: it stays alive while the window is open, since the
    // back-end may restore damage from it (kPaint's default processing).
    // False when the window is closed. Editor thread.
    virtual bool Present(const LICE_SysBitmap& bitmap, const IRECT& area) = 0;
    // Adds the area to the damage; a kPaint follows once the back-end's queue
    // is empty, or at PaintNow. Editor thread.
    virtual void Invalidate(const IRECT& area) = 0;
    // Takes the area out of the damage (where the rest stays a rectangle).
    // Editor thread.
    virtual void Validate(const IRECT& area) = 0;
    // Sends kPaint for the damage now, when there is any. Editor thread.
    virtual void PaintNow() = 0;

    // ---- Pointer and keyboard ----
    virtual void SetCursor(WindowCursor cursor) = 0;
    virtual WindowCursor Cursor() const = 0;
    // False while the cursor is hidden. Editor thread.
    virtual bool CursorShowing() const = 0;
    // The window asks for the keyboard focus. A back-end that lives inside a
    // host may decline (the X11 one takes the focus only for a text entry).
    // Editor thread.
    virtual void TakeFocus() = 0;
    // Mouse capture: while set, the pointer's messages come to this window.
    // Editor thread.
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() const = 0;
    // Asks for one kMouseLeave when the pointer next leaves. Editor thread.
    virtual void TrackMouseLeave() = 0;
    // Hands a key the editor did not use to the host's top-level window.
    // Editor thread.
    virtual void ForwardKeyToRoot(const WindowMessage& key) = 0;

    // ---- Timer ----
    // Starts (or restarts) timer id every intervalMs; kTimer messages follow
    // until StopTimer. Editor thread.
    virtual void StartTimer(int id, int intervalMs) = 0;
    virtual void StopTimer(int id) = 0;

    // ---- Size ----
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Resizes our own window; its position stays. Editor thread.
    virtual void ResizeWindow(int width, int height) = 0;
    // The chain of windows above ours, as far as the back-end knows it.
    // Editor thread.
    virtual WindowAncestor Ancestor(int level) const = 0;
    // Grows or shrinks an ancestor (level 1 or 2) by the difference. A
    // back-end never resizes a window it did not create: the X11 and Win32
    // back-ends do nothing, the headless one records it. Editor thread.
    virtual void ResizeAncestorBy(int level, int dw, int dh) = 0;

    // ---- DPI ----
    // The DPI of a native window: ours, or the host's window that ours will
    // be made in; and the screen's. 0 when the system gives none. Both
    // answer while our window is still closed too: the editor's first
    // layout, which takes the "system" scale from them, comes before it
    // opens. Editor thread.
    virtual int WindowDpi(uintptr_t window) const = 0;
    virtual int ScreenDpi() const = 0;

    // ---- Text entry ----
    // Opens the text-entry box. The back-end reports its course as
    // kTextEntryFocus, then kTextEntryCommit or kTextEntryCancel; a back-end
    // that runs the box in a nested loop sends them all before this returns.
    // False when a box is already open or the window is closed. Editor thread.
    virtual bool OpenTextEntry(const TextEntryBox& box) = 0;
    virtual bool TextEntryOpen() const = 0;
    // The box's text now (the committed text once it has ended).
    // Editor thread.
    virtual std::string TextEntryText() const = 0;
    // Removes the box. Editor thread.
    virtual void CloseTextEntry() = 0;
};

}  // namespace cindral
