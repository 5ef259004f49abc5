// The headless back-end of the window layer: a window without a window
// system, for tests and tools. Messages are injected by the caller, the
// editor's timer runs only when the caller ticks it (16 ms per tick on a
// manual clock), paint is synchronous, and what the window procedure does to
// the window is recorded: the presented "screen" bitmap, the invalidated
// rectangles, focus requests, capture, the cursor, keys handed to the host,
// and the growth of a parent chain that the test sets up (a host's windows
// are never ours to resize; here their sizes are only numbers).
//
// As a window system would, the back-end paints the damage once its queue is
// empty: after every injected message and after every tick.
//
// The text-entry box is answered at once by the UI services set with
// SetTextEntryAnswerer (the ScriptedUi of tests and the shot tool: a queued
// text commits, a dismissal cancels); without them it stays open until the
// caller types into it and presses Enter or Escape, or injects a loss of
// focus (which commits, as the box losing the focus does).
//
// Every call: the thread that drives the window (the editor thread).
#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cindral {

class UiServices;

// Mouse buttons of the injection helpers.
enum class MouseButton : int { kLeft = 0, kRight = 1, kMiddle = 2 };

class HeadlessWindow : public Window {
public:
    // What the window procedure did to the window, in order.
    struct Record {
        std::vector<IRECT> invalidations;  // as asked, before clipping
        std::vector<IRECT> presents;       // clipped to the window
        int paintMessages = 0;             // kPaint sent
        int focusRequests = 0;
        int cursorSets = 0;
        std::vector<WindowMessage> forwardedKeys;
        // "our W H" for our own window, "level L DW DH" for an ancestor.
        std::vector<std::string> resizes;
        int textEntriesOpened = 0;
    };

    HeadlessWindow();
    ~HeadlessWindow() override;
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    // ---- Window ----
    const char* ApiName() const override { return "headless"; }
    bool CreateChild(uintptr_t parent, int width, int height, WindowProc* proc) override;
    bool CreateTopLevel(const char* title, int width, int height, WindowProc* proc) override;
    void Destroy() override;
    bool IsOpen() const override { return mOpen; }
    uintptr_t NativeHandle() const override { return mOpen ? mHandle : 0; }
    std::string LastError() const override { return mLastError; }

    bool Present(const LICE_SysBitmap& bitmap, const IRECT& area) override;
    void Invalidate(const IRECT& area) override;
    void Validate(const IRECT& area) override;
    void PaintNow() override;

    void SetCursor(WindowCursor cursor) override;
    WindowCursor Cursor() const override { return mCursor; }
    // No system pointer here for anyone to hide.
    bool CursorShowing() const override { return true; }
    void TakeFocus() override;
    void SetCapture() override { mCapture = mOpen; }
    void ReleaseCapture() override { mCapture = false; }
    bool HasCapture() const override { return mCapture; }
    void TrackMouseLeave() override { mTrackLeave = mOpen; }
    void ForwardKeyToRoot(const WindowMessage& key) override { mRecord.forwardedKeys.push_back(key); }

    void StartTimer(int id, int intervalMs) override;
    void StopTimer(int id) override { mTimers.erase(id); }

    int Width() const override { return mWidth; }
    int Height() const override { return mHeight; }
    void ResizeWindow(int width, int height) override;
    WindowAncestor Ancestor(int level) const override;
    void ResizeAncestorBy(int level, int dw, int dh) override;

    int WindowDpi(uintptr_t) const override { return mWindowDpi; }
    int ScreenDpi() const override { return mScreenDpi; }

    bool OpenTextEntry(const TextEntryBox& box) override;
    bool TextEntryOpen() const override { return mEntryOpen; }
    std::string TextEntryText() const override { return mEntryText; }
    void CloseTextEntry() override { mEntryOpen = false; }

    // ---- Driving ----
    // Hands a message to the window procedure as the window system would,
    // then paints the damage. A pointer move is preceded by kSetCursor
    // unless the mouse is captured; kMouseLeave arrives only after
    // TrackMouseLeave, once per request; keys go to the text-entry box while
    // it is open (it ignores them once it has ended); kKillFocus while the
    // box waits ends it with a commit. Nothing while the window is closed.
    void Inject(const WindowMessage& message);
    // Runs the editor's timer n times, 16 ms apart on the manual clock, each
    // followed by a paint of the damage. Answers the kPaint messages sent.
    int Tick(int n = 1);
    // The manual clock: milliseconds advanced by the ticks.
    int64_t NowMs() const { return mNowMs; }

    // Injection helpers: window pixels; the key-state bits carry the buttons
    // held and the modifiers given (kKeyStateShift, kKeyStateControl).
    void MouseMove(int x, int y, uint32_t modifiers = 0, bool alt = false);
    void ButtonDown(int x, int y, MouseButton button, uint32_t modifiers = 0, bool alt = false);
    void ButtonUp(int x, int y, MouseButton button, uint32_t modifiers = 0, bool alt = false);
    // The sequence of a double click: press, release, double-click press, release.
    void DoubleClick(int x, int y);
    // A wheel turn over a window point; the message carries screen pixels.
    void Wheel(int x, int y, int delta, uint32_t modifiers = 0);
    // A key down and up at the last pointer position (a WindowKey or a character).
    void Key(int key, uint32_t modifiers = 0, bool alt = false);
    void Leave();
    // The window gets or loses the keyboard focus.
    void FocusLoss();

    // ---- Set-up ----
    // The window's top-left corner on the screen.
    void SetOrigin(int x, int y);
    // 0 means the system gives none.
    void SetDpi(int windowDpi, int screenDpi);
    // The windows above a child window: its parent (level 1) and grandparent
    // (level 2). Each keeps its size as the procedure grows it.
    void SetAncestors(const WindowAncestor& parent, const WindowAncestor& grandparent);

    // ---- The text-entry box ----
    // Who answers the box when it opens; null: it waits for input.
    void SetTextEntryAnswerer(UiServices* ui) { mAnswerer = ui; }
    // Types into a waiting box (printable ASCII; at most the box's maxLen).
    void TypeIntoEntry(const std::string& text);
    // Ends a waiting box: Enter commits, Escape cancels.
    void EndEntry(bool commit);
    const TextEntryBox& EntryBox() const { return mEntryBox; }
    bool EntryWaiting() const { return mEntryOpen && !mEntryEnded; }

    // ---- What happened ----
    const LICE_SysBitmap& Screen() const { return mScreen; }
    LICE_SysBitmap& Screen() { return mScreen; }
    const Record& Recorded() const { return mRecord; }
    void ClearRecord() { mRecord = Record(); }
    bool HasFocus() const { return mHasFocus; }
    bool TimerRunning(int id) const { return mTimers.count(id) != 0; }

private:
    bool Create(bool child, uintptr_t parent, int width, int height, WindowProc* proc);
    // Sends to the procedure; false answers get the default processing.
    void Send(const WindowMessage& m);
    void Default(const WindowMessage& m);
    WindowMessage Pointer(WindowMessageType type, int x, int y, uint32_t modifiers, bool alt) const;
    void EntryInput(const WindowMessage& key);
    void FinishEntry(bool commit);
    IRECT Clip(const IRECT& r) const;

    WindowProc* mProc = nullptr;
    bool mOpen = false;
    bool mIsChild = false;
    uintptr_t mHandle = 0;
    std::string mLastError;
    int mWidth = 0, mHeight = 0;
    int mOriginX = 0, mOriginY = 0;
    int mWindowDpi = 96, mScreenDpi = 96;
    WindowAncestor mAncestors[2];
    LICE_SysBitmap mScreen;
    bool mHasDamage = false;
    IRECT mDamage;
    WindowCursor mCursor = WindowCursor::kArrow;
    bool mCapture = false;
    bool mTrackLeave = false;
    bool mHasFocus = false;
    uint32_t mHeld = 0;  // kKeyStateLeft, kKeyStateRight, kKeyStateMiddle
    int mPointerX = -1, mPointerY = -1;
    std::map<int, int> mTimers;  // id -> interval
    int64_t mNowMs = 0;
    UiServices* mAnswerer = nullptr;
    bool mEntryOpen = false;
    bool mEntryEnded = false;
    TextEntryBox mEntryBox;
    std::string mEntryText;
    Record mRecord;
};

}  // namespace cindral
