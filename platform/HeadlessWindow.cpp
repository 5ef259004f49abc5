/*
 * A window without a window system: it checks and opens a window, hands messages to one
 * WindowProc, and keeps a pixel copy of what the procedure presents as the window's screen. Each
 * Inject call and each Tick step passes through Send, which falls back to Default when the
 * procedure declines a message, and then ends with PaintNow. PaintNow turns the damage gathered by
 * Invalidate and Validate into a single kPaint message. Record lists what the procedure asked of
 * the window. The text-entry box is answered at once by the UiServices answerer when one is set,
 * and otherwise waits for injected keys.
 */
#include "platform/HeadlessWindow.h"

#include "platform/UiServices.h"

#include <algorithm>
#include <atomic>

namespace cindral {
namespace {

// Made-up window ids, distinct per window of the process.
std::atomic<uintptr_t> gNextHandle{0x100001};

// Any button other than left or right maps to the middle bit.
uint32_t ButtonBit(MouseButton b) {
    switch (b) {
        case MouseButton::kLeft: return kKeyStateLeft;
        case MouseButton::kRight: return kKeyStateRight;
        default: return kKeyStateMiddle;
    }
}

}  // namespace

HeadlessWindow::HeadlessWindow() = default;

HeadlessWindow::~HeadlessWindow() {
    // The procedure may already be gone; nothing more is sent to it.
    mProc = nullptr;
}

// ---- Life ----

bool HeadlessWindow::Create(bool child, uintptr_t parent, int width, int height, WindowProc* proc) {
    // Checks come before any state changes, so a failed call leaves an open window as it was and
    // only sets mLastError.
    if (mOpen) {
        mLastError = "a window is open already";
        return false;
    }
    if (width <= 0 || height <= 0 || !proc) {
        mLastError = "no size or no window procedure";
        return false;
    }
    if (child && parent == 0) {
        mLastError = "no parent window";
        return false;
    }
    mLastError.clear();
    mIsChild = child;
    mProc = proc;
    mOpen = true;
    // fetch_add keeps handles distinct even when windows are created on different threads.
    mHandle = gNextHandle.fetch_add(1);
    mWidth = width;
    mHeight = height;
    mScreen.Resize(width, height);
    mScreen.Clear(0);
    mHasDamage = false;
    mCapture = mTrackLeave = false;
    mHeld = 0;
    WindowMessage m;
    m.type = WindowMessageType::kCreate;
    Send(m);
    // Answers mOpen rather than true, so a procedure that destroys the window while handling
    // kCreate makes creation fail.
    return mOpen;
}

bool HeadlessWindow::CreateChild(uintptr_t parent, int width, int height, WindowProc* proc) {
    return Create(true, parent, width, height, proc);
}

bool HeadlessWindow::CreateTopLevel(const char*, int width, int height, WindowProc* proc) {
    return Create(false, 0, width, height, proc);
}

// A second call does nothing. The box and the timers are dropped before kDestroyed is sent, and
// mProc is cleared only after it, so the procedure still receives that last message.
void HeadlessWindow::Destroy() {
    if (!mOpen) return;
    mEntryOpen = false;
    mTimers.clear();
    WindowMessage m;
    m.type = WindowMessageType::kDestroyed;
    Send(m);
    mOpen = false;
    mCapture = mTrackLeave = mHasFocus = false;
    mHasDamage = false;
    mProc = nullptr;
}

// ---- Painting ----

IRECT HeadlessWindow::Clip(const IRECT& r) const {
    // The result can be inverted when r lies outside the window. For a 100x50 window,
    // (120,10,150,20) becomes (120,10,100,20), so callers test it with EmptyArea before use.
    return IRECT(std::max(r.L, 0), std::max(r.T, 0), std::min(r.R, mWidth), std::min(r.B, mHeight));
}

// The area is clipped to both the window and the bitmap. Offsets are in pixels and strides in
// bytes: an area at (10,4) with a row span of 128 starts 4*128+10 = 522 pixels in. An empty area
// or a bitmap without bits is not recorded, yet the call still answers true.
bool HeadlessWindow::Present(const LICE_SysBitmap& bitmap, const IRECT& area) {
    if (!mOpen) return false;
    IRECT a = Clip(area);
    a.R = std::min(a.R, bitmap.Width());
    a.B = std::min(a.B, bitmap.Height());
    if (EmptyArea(a) || !bitmap.Bits()) return true;
    mRecord.presents.push_back(a);
    const size_t from = static_cast<size_t>(a.T) * bitmap.RowSpan() + a.L;
    const size_t to = static_cast<size_t>(a.T) * mScreen.RowSpan() + a.L;
    CopyRows(bitmap.Bits() + from, bitmap.RowSpan() * sizeof(LICE_pixel), mScreen.Bits() + to,
             mScreen.RowSpan() * sizeof(LICE_pixel), static_cast<size_t>(a.R - a.L) * sizeof(LICE_pixel),
             static_cast<size_t>(a.B - a.T));
    return true;
}

// The request is recorded before clipping. The damage is the bounding box of all requests, so one
// paint covers them all.
void HeadlessWindow::Invalidate(const IRECT& area) {
    if (!mOpen) return;
    mRecord.invalidations.push_back(area);
    const IRECT a = Clip(area);
    if (EmptyArea(a)) return;
    if (!mHasDamage) {
        mDamage = a;
        mHasDamage = true;
        return;
    }
    mDamage = Union(mDamage, a);
}

// With damage (0,0,100,50), validating (0,0,100,20) leaves (20..50) in height. Validating
// (0,20,100,30) touches neither edge, so the damage stays and more is painted than needed. An area
// covering all the damage empties it.
void HeadlessWindow::Validate(const IRECT& area) {
    if (!mHasDamage) return;
    IRECT& d = mDamage;
    const IRECT& a = area;
    // Only cuts that leave a rectangle: the whole damage, or a band across it
    // at one of its edges.
    if (a.L <= d.L && a.R >= d.R) {
        if (a.T <= d.T && a.B > d.T) d.T = std::min(a.B, d.B);
        if (a.B >= d.B && a.T < d.B) d.B = std::max(a.T, d.T);
    }
    if (a.T <= d.T && a.B >= d.B) {
        if (a.L <= d.L && a.R > d.L) d.L = std::min(a.R, d.R);
        if (a.R >= d.R && a.L < d.R) d.R = std::max(a.L, d.L);
    }
    if (EmptyArea(d)) mHasDamage = false;
}

// The damage is cleared before sending, so invalidations made inside the paint handler become
// damage for the next paint and are not lost.
void HeadlessWindow::PaintNow() {
    if (!mOpen || !mHasDamage) return;
    WindowMessage m;
    m.type = WindowMessageType::kPaint;
    m.update = mDamage;
    mHasDamage = false;
    ++mRecord.paintMessages;
    Send(m);
}

// ---- Pointer, keyboard, timer, size ----

void HeadlessWindow::SetCursor(WindowCursor cursor) {
    mCursor = cursor;
    ++mRecord.cursorSets;
}

// Only the flag and the count change; no kSetFocus is sent.
void HeadlessWindow::TakeFocus() {
    if (!mOpen) return;
    ++mRecord.focusRequests;
    mHasFocus = true;
}

// A repeated id replaces the interval. Intervals of zero or less are ignored.
void HeadlessWindow::StartTimer(int id, int intervalMs) {
    if (mOpen && intervalMs > 0) mTimers[id] = intervalMs;
}

// No size message is sent, and the ancestors keep their sizes.
void HeadlessWindow::ResizeWindow(int width, int height) {
    if (!mOpen || width <= 0 || height <= 0) return;
    mRecord.resizes.push_back("our " + std::to_string(width) + " " + std::to_string(height));
    // The screen keeps what it showed where the old and new sizes overlap.
    LICE_SysBitmap old(mScreen.Width(), mScreen.Height());
    // The old pixels are copied out first because Resize may not keep them. Only the overlapping
    // rows and columns are copied back.
    if (old.Bits()) std::copy_n(mScreen.Bits(), static_cast<size_t>(mScreen.RowSpan()) * mScreen.Height(), old.Bits());
    mScreen.Resize(width, height);
    mScreen.Clear(0);
    for (int y = 0; y < std::min(height, old.Height()); ++y)
        std::copy_n(old.Bits() + static_cast<size_t>(y) * old.RowSpan(), std::min(width, old.Width()),
                    mScreen.Bits() + static_cast<size_t>(y) * mScreen.RowSpan());
    mWidth = width;
    mHeight = height;
    if (mHasDamage) {
        // Damage beyond the new size is cut off.
        mDamage = Clip(mDamage);
        if (EmptyArea(mDamage)) mHasDamage = false;
    }
}

// Level 0 describes this window. Levels 1 and 2 come from SetAncestors, only for an open child
// window; any other level answers a default WindowAncestor.
WindowAncestor HeadlessWindow::Ancestor(int level) const {
    if (level == 0) {
        WindowAncestor self;
        self.exists = mOpen;
        self.isChild = mIsChild;
        self.width = mWidth;
        self.height = mHeight;
        return self;
    }
    if (level < 1 || level > 2 || !mOpen || !mIsChild) return WindowAncestor();
    return mAncestors[level - 1];
}

// A parent of 400x300 grown by (20,-10) becomes 420x290 and is recorded as "level 1 20 -10".
void HeadlessWindow::ResizeAncestorBy(int level, int dw, int dh) {
    if (level < 1 || level > 2 || !mOpen || !mIsChild) return;
    WindowAncestor& a = mAncestors[level - 1];
    if (!a.exists) return;
    a.width += dw;
    a.height += dh;
    mRecord.resizes.push_back("level " + std::to_string(level) + " " + std::to_string(dw) + " " + std::to_string(dh));
}

// ---- The text-entry box ----

bool HeadlessWindow::OpenTextEntry(const TextEntryBox& box) {
    // Only one box at a time. mEntryOpen is checked again after kTextEntryFocus because the
    // procedure may close the box while handling it. The answerer replies synchronously; the box
    // then counts as ended but stays open until CloseTextEntry.
    if (!mOpen || mEntryOpen) return false;
    mEntryOpen = true;
    mEntryEnded = false;
    mEntryBox = box;
    mEntryText = box.initial;
    ++mRecord.textEntriesOpened;
    WindowMessage focus;
    focus.type = WindowMessageType::kTextEntryFocus;
    Send(focus);
    if (mAnswerer && mEntryOpen) {
        std::string text;
        const bool commit = mAnswerer->OpenTextEntry(box.designArea, box.style, box.initial, box.maxLen, &text);
        if (commit) mEntryText = text;
        FinishEntry(commit);
    }
    return true;
}

void HeadlessWindow::TypeIntoEntry(const std::string& text) {
    if (!EntryWaiting()) return;
    for (char c : text) {
        // Characters outside printable ASCII are skipped. A maxLen of zero or less means no limit;
        // with maxLen 3 and "ab" in the box, typing "cde" gives "abc".
        if (c < 32 || c > 126) continue;
        if (mEntryBox.maxLen > 0 && mEntryText.size() >= static_cast<size_t>(mEntryBox.maxLen)) break;
        mEntryText += c;
    }
}

void HeadlessWindow::EndEntry(bool commit) {
    if (EntryWaiting()) FinishEntry(commit);
    // Paints afterwards, as an injected message would.
    PaintNow();
}

void HeadlessWindow::FinishEntry(bool commit) {
    // The box is marked ended but stays open, so later keys still go to EntryInput, which ignores
    // them.
    mEntryEnded = true;
    WindowMessage m;
    m.type = commit ? WindowMessageType::kTextEntryCommit : WindowMessageType::kTextEntryCancel;
    Send(m);
}

void HeadlessWindow::EntryInput(const WindowMessage& key) {
    // Key-ups are dropped, so each character is typed once.
    if (key.type != WindowMessageType::kKeyDown || mEntryEnded) return;
    switch (key.keyCode) {
        case kWindowKeyEnter: FinishEntry(true); break;
        case kWindowKeyEscape: FinishEntry(false); break;
        case kWindowKeyBackspace:
            if (!mEntryText.empty()) mEntryText.pop_back();
            break;
        default:
            // Printable key codes are passed to TypeIntoEntry, which applies maxLen.
            if (key.keyCode >= 32 && key.keyCode <= 126) TypeIntoEntry(std::string(1, static_cast<char>(key.keyCode)));
            break;
    }
}

// ---- Driving ----

void HeadlessWindow::Send(const WindowMessage& m) {
    // After Destroy there is no procedure, so nothing more is sent.
    if (!mProc) return;
    if (!mProc->OnWindowMessage(m)) Default(m);
}

void HeadlessWindow::Default(const WindowMessage& m) {
    switch (m.type) {
        // The screen still shows what was presented last: nothing to restore.
        case WindowMessageType::kPaint: break;
        case WindowMessageType::kSetCursor: SetCursor(WindowCursor::kArrow); break;
        // An unhandled kClose destroys the window.
        case WindowMessageType::kClose: Destroy(); break;
        default: break;
    }
}

void HeadlessWindow::Inject(const WindowMessage& message) {
    if (!mOpen) return;
    WindowMessage m = message;
    // Every injected message carries the current screen origin.
    m.originX = mOriginX;
    m.originY = mOriginY;
    switch (m.type) {
        case WindowMessageType::kMouseMove:
            mPointerX = m.x;
            mPointerY = m.y;
            if (!mCapture) {
                WindowMessage cursor = m;
                cursor.type = WindowMessageType::kSetCursor;
                Send(cursor);
            }
            Send(m);
            break;
        case WindowMessageType::kMouseLeave:
            if (!mTrackLeave) break;
            mTrackLeave = false;
            Send(m);
            break;
        case WindowMessageType::kKeyDown:
        case WindowMessageType::kKeyUp:
            // The box has the keyboard while it exists.
            if (mEntryOpen)
                EntryInput(m);
            else
                Send(m);
            break;
        case WindowMessageType::kKillFocus:
            // The box has the focus while it waits; losing it commits.
            if (EntryWaiting()) {
                FinishEntry(true);
                break;
            }
            mHasFocus = false;
            Send(m);
            break;
        case WindowMessageType::kSetFocus:
            mHasFocus = true;
            Send(m);
            break;
        default:
            // This relies on the enum's order: every button message from kLButtonDown to
            // kLButtonDblClk moves the stored pointer.
            if (m.type >= WindowMessageType::kLButtonDown && m.type <= WindowMessageType::kLButtonDblClk) {
                mPointerX = m.x;
                mPointerY = m.y;
            }
            Send(m);
            break;
    }
    PaintNow();
}

int HeadlessWindow::Tick(int n) {
    const int before = mRecord.paintMessages;
    // Stops early if a message closes the window.
    for (int i = 0; i < n && mOpen; ++i) {
        const auto t = mTimers.find(kEditorTimerId);
        // Without the editor's timer, the clock still advances by kEditorTimerMs and the damage is
        // still painted, but no kTimer is sent.
        mNowMs += t != mTimers.end() ? t->second : kEditorTimerMs;
        if (t != mTimers.end()) {
            WindowMessage m;
            m.type = WindowMessageType::kTimer;
            m.timerId = kEditorTimerId;
            Send(m);
        }
        PaintNow();
    }
    return mRecord.paintMessages - before;
}

WindowMessage HeadlessWindow::Pointer(WindowMessageType type, int x, int y, uint32_t modifiers, bool alt) const {
    WindowMessage m;
    m.type = type;
    m.x = x;
    m.y = y;
    // Only the Shift and Control bits of modifiers pass; the button bits come from mHeld.
    m.keyState = mHeld | (modifiers & (kKeyStateShift | kKeyStateControl));
    m.alt = alt;
    return m;
}

void HeadlessWindow::MouseMove(int x, int y, uint32_t modifiers, bool alt) {
    Inject(Pointer(WindowMessageType::kMouseMove, x, y, modifiers, alt));
}

void HeadlessWindow::ButtonDown(int x, int y, MouseButton button, uint32_t modifiers, bool alt) {
    // The bit is set before the message is built, so a press carries its own button; ButtonUp
    // clears it first, so a release does not.
    mHeld |= ButtonBit(button);
    const WindowMessageType type = button == MouseButton::kLeft    ? WindowMessageType::kLButtonDown
                                   : button == MouseButton::kRight ? WindowMessageType::kRButtonDown
                                                                   : WindowMessageType::kMButtonDown;
    Inject(Pointer(type, x, y, modifiers, alt));
}

void HeadlessWindow::ButtonUp(int x, int y, MouseButton button, uint32_t modifiers, bool alt) {
    mHeld &= ~ButtonBit(button);
    const WindowMessageType type = button == MouseButton::kLeft    ? WindowMessageType::kLButtonUp
                                   : button == MouseButton::kRight ? WindowMessageType::kRButtonUp
                                                                   : WindowMessageType::kMButtonUp;
    Inject(Pointer(type, x, y, modifiers, alt));
}

void HeadlessWindow::DoubleClick(int x, int y) {
    ButtonDown(x, y, MouseButton::kLeft);
    ButtonUp(x, y, MouseButton::kLeft);
    // The double-click press is injected directly, so the held bit is set by hand; the final
    // ButtonUp clears it.
    mHeld |= kKeyStateLeft;
    Inject(Pointer(WindowMessageType::kLButtonDblClk, x, y, 0, false));
    ButtonUp(x, y, MouseButton::kLeft);
}

void HeadlessWindow::Wheel(int x, int y, int delta, uint32_t modifiers) {
    // Adding the origin gives screen pixels: with origin (200,100), the point (10,5) becomes
    // (210,105).
    WindowMessage m = Pointer(WindowMessageType::kMouseWheel, x + mOriginX, y + mOriginY, modifiers, false);
    m.wheelDelta = delta;
    Inject(m);
}

void HeadlessWindow::Key(int key, uint32_t modifiers, bool alt) {
    // Before any pointer message the position is (-1,-1). The down and the up are each followed by
    // a paint.
    WindowMessage m = Pointer(WindowMessageType::kKeyDown, mPointerX, mPointerY, modifiers, alt);
    m.keyCode = key;
    Inject(m);
    m.type = WindowMessageType::kKeyUp;
    Inject(m);
}

void HeadlessWindow::Leave() {
    WindowMessage m;
    m.type = WindowMessageType::kMouseLeave;
    Inject(m);
}

void HeadlessWindow::FocusLoss() {
    WindowMessage m;
    m.type = WindowMessageType::kKillFocus;
    Inject(m);
}

// ---- Set-up ----

void HeadlessWindow::SetOrigin(int x, int y) {
    mOriginX = x;
    mOriginY = y;
}

void HeadlessWindow::SetDpi(int windowDpi, int screenDpi) {
    mWindowDpi = windowDpi;
    mScreenDpi = screenDpi;
}

void HeadlessWindow::SetAncestors(const WindowAncestor& parent, const WindowAncestor& grandparent) {
    mAncestors[0] = parent;
    mAncestors[1] = grandparent;
}

}  // namespace cindral
