#pragma once
// The window procedure and overlay a nested modal loop installs, shared by
// the X11 and the Win32 editor loops: the window's neutral messages become
// the drawn session's input (menus, message boxes, the text entry), and the
// session is drawn over the editor, whatever the window system underneath.

#include "platform/ModalUi.h"
#include "platform/Window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cindral {

// The modal UI's keys are the window layer's keys.
static_assert(static_cast<int>(kModalKeyUp) == kWindowKeyUp && static_cast<int>(kModalKeyDown) == kWindowKeyDown &&
              static_cast<int>(kModalKeyLeft) == kWindowKeyLeft &&
              static_cast<int>(kModalKeyRight) == kWindowKeyRight &&
              static_cast<int>(kModalKeyEnter) == kWindowKeyEnter &&
              static_cast<int>(kModalKeyEscape) == kWindowKeyEscape &&
              static_cast<int>(kModalKeyBackspace) == kWindowKeyBackspace &&
              static_cast<int>(kModalKeyDelete) == kWindowKeyDelete &&
              static_cast<int>(kModalKeyHome) == kWindowKeyHome && static_cast<int>(kModalKeyEnd) == kWindowKeyEnd);

// Turns the window's messages into the session's input while a modal loop
// runs. Paint, the cursor and a close request get the window's default
// processing: exposed areas come back from the last frame and the overlay.
// Editor thread only.
class ModalWindowProc : public WindowProc {
public:
    explicit ModalWindowProc(ModalSession& session) : mSession(session) {}

    bool OnWindowMessage(const WindowMessage& m) override {
        const IMouseMod mod = m.Mod();
        switch (m.type) {
            case WindowMessageType::kMouseMove: Feed(ModalInput::Move(m.x, m.y)); return true;
            case WindowMessageType::kLButtonDown:
            case WindowMessageType::kLButtonDblClk:
                Feed(ModalInput::Press(m.x, m.y, Button(mod, true, false)));
                return true;
            case WindowMessageType::kRButtonDown:
                Feed(ModalInput::Press(m.x, m.y, Button(mod, false, true)));
                return true;
            case WindowMessageType::kMButtonDown:
                Feed(ModalInput::Press(m.x, m.y, Button(mod, false, false)));
                return true;
            case WindowMessageType::kLButtonUp:
                Feed(ModalInput::Release(m.x, m.y, Button(mod, true, false)));
                return true;
            case WindowMessageType::kRButtonUp:
                Feed(ModalInput::Release(m.x, m.y, Button(mod, false, true)));
                return true;
            case WindowMessageType::kMButtonUp:
                Feed(ModalInput::Release(m.x, m.y, Button(mod, false, false)));
                return true;
            case WindowMessageType::kMouseWheel:
                Feed(ModalInput::Wheel(m.x - m.originX, m.y - m.originY, m.wheelDelta / kWheelDeltaPerNotch));
                return true;
            case WindowMessageType::kKeyDown:
                if (m.keyCode != kWindowKeyNone) Feed(ModalInput::Key(m.keyCode));
                return true;
            case WindowMessageType::kKillFocus: Feed(ModalInput::FocusLost()); return true;
            case WindowMessageType::kPaint:
            case WindowMessageType::kSetCursor:
            case WindowMessageType::kClose: return false;
            default: return true;
        }
    }

    // Gives the session the time since the last tick; marks it changed when
    // its look moved with time alone.
    void Tick(int elapsedMs) {
        const std::vector<int> before = TimeDependentView();
        mSession.Handle(ModalInput::Tick(elapsedMs));
        if (TimeDependentView() != before) changed = true;
    }

    // Set by every input the session took; the loop redraws and clears it.
    bool changed = false;

private:
    // The pressed button with the message's modifier keys.
    static IMouseMod Button(const IMouseMod& mod, bool left, bool right) {
        return IMouseMod(left, right, mod.S, mod.C, mod.A);
    }

    void Feed(const ModalInput& input) {
        mSession.Handle(input);
        changed = true;
    }

    // What of the session's look can change with time alone: the scroll
    // positions of a menu's levels. Other sessions ignore time.
    std::vector<int> TimeDependentView() const {
        std::vector<int> view;
        if (auto* menu = dynamic_cast<const PopupMenuSession*>(&mSession))
            for (int level = 0; level < menu->OpenLevels(); ++level) view.push_back(menu->LevelFirst(level));
        return view;
    }

    ModalSession& mSession;
};

// A session shown in the window's overlay for the length of a modal loop,
// with the window's messages going to it. Window: the platform's window
// (SetModalProc, Overlay, PresentOverlayDamage, Width, Height, IsOpen).
// Editor thread only.
template <class Window>
class ModalOverlayShow {
public:
    // nowMs: a monotonic clock, from which the session's time is counted.
    ModalOverlayShow(Window& window, ModalSession& session, int64_t nowMs)
        : mWindow(window), mSession(session), mProc(session), mLastTick(nowMs) {
        mWindow.SetModalProc(&mProc);
        ModalOverlay& overlay = mWindow.Overlay();
        overlay.Resize(mWindow.Width(), mWindow.Height());
        overlay.TakeDamage(nullptr);  // a transparent overlay changes nothing on the screen
        overlay.Show(&mSession);
        mWindow.PresentOverlayDamage();
    }

    // Clears the overlay and presents what it covered, if the window is
    // still there.
    ~ModalOverlayShow() {
        mWindow.SetModalProc(nullptr);
        ModalOverlay& overlay = mWindow.Overlay();
        overlay.Hide();
        if (mWindow.IsOpen()) mWindow.PresentOverlayDamage();
        overlay.Resize(0, 0);
        overlay.TakeDamage(nullptr);
    }

    ModalOverlayShow(const ModalOverlayShow&) = delete;
    ModalOverlayShow& operator=(const ModalOverlayShow&) = delete;

    // Draws and presents the session again if input or time changed it,
    // at the window's size of now.
    void PresentChanges() {
        if (!mProc.changed) return;
        ModalOverlay& overlay = mWindow.Overlay();
        if (overlay.Bitmap().Width() != mWindow.Width() || overlay.Bitmap().Height() != mWindow.Height())
            overlay.Resize(mWindow.Width(), mWindow.Height());
        overlay.Show(&mSession);
        mWindow.PresentOverlayDamage();
        mProc.changed = false;
    }

    // Gives the session the time since its last tick once at least tickMs
    // have passed (the scrolling arrow rows).
    void TickIfDue(int64_t nowMs, int tickMs) {
        if (nowMs - mLastTick < tickMs) return;
        mProc.Tick(static_cast<int>(nowMs - mLastTick));
        mLastTick = nowMs;
    }

private:
    Window& mWindow;
    ModalSession& mSession;
    ModalWindowProc mProc;
    int64_t mLastTick;
};

// Shows nothing and takes no input: the editor waits in a modal loop while
// a file dialog of the system or the desktop is open.
class WaitSession : public ModalSession {
public:
    void Handle(const ModalInput&) override {}
    bool Done() const override { return false; }
    void Render(LICE_SysBitmap*) override {}
    IRECT Bounds() const override { return IRECT(); }
};

// ModalHost::RunTextEntry for an editor loop (InModal, RunModal) and its
// window (IsOpen, TakeEntryFocus, ReturnEntryFocus): the entry's session
// runs with the keyboard focus ours, which goes back after. Editor thread.
template <class Loop, class Window>
int RunEntrySession(Loop& loop, Window& window, const TextEntryBox& box, std::string* text) {
    if (loop.InModal() || !window.IsOpen()) return TextEntrySession::kCancel;
    // The session's rectangles include their right and bottom edges.
    TextEntrySession entry(IRECT(box.area.L, box.area.T, box.area.R - 1, box.area.B - 1), box.style, box.initial,
                           box.maxLen);
    window.TakeEntryFocus();
    loop.RunModal(entry);
    window.ReturnEntryFocus();
    if (entry.State() != TextEntrySession::kCommit) return TextEntrySession::kCancel;
    if (text) *text = entry.Text();
    return TextEntrySession::kCommit;
}

}  // namespace cindral
