#include "platform/EditorLoop.h"

#include "platform/Spawn.h"

#include <poll.h>
#include <algorithm>
#include <chrono>
#include <vector>

namespace cindral {
namespace {

// The modal loop wakes this often to give the session its time (the
// scrolling arrow rows) and to look at a file dialog.
constexpr int kModalTickMs = kEditorTimerMs;
// The tool's loop looks at its stop flag at least this often.
constexpr int kStopCheckMs = 50;

// What of a session's look can change with time alone: the scroll
// positions of a menu's levels. Other sessions ignore time.
std::vector<int> TimeDependentView(ModalSession& session) {
    std::vector<int> view;
    if (auto* menu = dynamic_cast<PopupMenuSession*>(&session))
        for (int level = 0; level < menu->OpenLevels(); ++level) view.push_back(menu->LevelFirst(level));
    return view;
}

}  // namespace

// Turns the window's messages into the session's input while a modal loop
// runs. Paint, the cursor and a close request get the window's default
// processing: exposed areas come back from the last frame and the overlay.
class EditorLoop::ModalProc : public WindowProc {
public:
    explicit ModalProc(ModalSession& session) : mSession(session) {}

    bool OnWindowMessage(const WindowMessage& m) override {
        const IMouseMod mod = m.Mod();
        switch (m.type) {
            case WindowMessageType::kMouseMove: Feed(ModalInput::Move(m.x, m.y)); return true;
            case WindowMessageType::kLButtonDown:
            case WindowMessageType::kLButtonDblClk:
                Feed(ModalInput::Press(m.x, m.y, IMouseMod(true, false, mod.S, mod.C, mod.A)));
                return true;
            case WindowMessageType::kRButtonDown:
                Feed(ModalInput::Press(m.x, m.y, IMouseMod(false, true, mod.S, mod.C, mod.A)));
                return true;
            case WindowMessageType::kMButtonDown:
                Feed(ModalInput::Press(m.x, m.y, IMouseMod(false, false, mod.S, mod.C, mod.A)));
                return true;
            case WindowMessageType::kLButtonUp:
                Feed(ModalInput::Release(m.x, m.y, IMouseMod(true, false, mod.S, mod.C, mod.A)));
                return true;
            case WindowMessageType::kRButtonUp:
                Feed(ModalInput::Release(m.x, m.y, IMouseMod(false, true, mod.S, mod.C, mod.A)));
                return true;
            case WindowMessageType::kMButtonUp:
                Feed(ModalInput::Release(m.x, m.y, IMouseMod(false, false, mod.S, mod.C, mod.A)));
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

    void Feed(const ModalInput& input) {
        mSession.Handle(input);
        changed = true;
    }

    bool changed = false;

private:
    ModalSession& mSession;
};

// The modal UI's keys are the window layer's keys.
static_assert(static_cast<int>(kModalKeyUp) == kWindowKeyUp && static_cast<int>(kModalKeyDown) == kWindowKeyDown &&
              static_cast<int>(kModalKeyLeft) == kWindowKeyLeft &&
              static_cast<int>(kModalKeyRight) == kWindowKeyRight &&
              static_cast<int>(kModalKeyEnter) == kWindowKeyEnter &&
              static_cast<int>(kModalKeyEscape) == kWindowKeyEscape &&
              static_cast<int>(kModalKeyBackspace) == kWindowKeyBackspace &&
              static_cast<int>(kModalKeyDelete) == kWindowKeyDelete &&
              static_cast<int>(kModalKeyHome) == kWindowKeyHome && static_cast<int>(kModalKeyEnd) == kWindowKeyEnd);

EditorLoop::EditorLoop(X11Window& window) : mWindow(window) { mWindow.SetModalHost(this); }

EditorLoop::~EditorLoop() { mWindow.SetModalHost(nullptr); }

int64_t EditorLoop::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void EditorLoop::OnDescriptorReadable() { mWindow.Dispatch(); }

void EditorLoop::OnTimerDue() {
    if (!InModal()) mWindow.FireDueTimers(NowMs());
    ReapChildren();
    mWindow.Dispatch();
}

int EditorLoop::MsUntilTimer() const { return mWindow.MsUntilTimer(NowMs()); }

void EditorLoop::Run(const std::atomic<bool>* stop) {
    mWindow.Dispatch();
    while (mWindow.IsOpen() && !(stop && stop->load())) {
        int timeout = MsUntilTimer();
        if (timeout < 0 || timeout > kStopCheckMs) timeout = kStopCheckMs;
        if (mWindow.EventsQueued()) timeout = 0;
        pollfd p{Fd(), POLLIN, 0};
        poll(&p, 1, timeout);
        OnDescriptorReadable();
        if (MsUntilTimer() == 0) OnTimerDue();
    }
}

EditorLoop::ModalEnd EditorLoop::RunModal(ModalSession& session, FileDialogJob* job) {
    if (mModalDepth > 0 || !mWindow.IsOpen()) return ModalEnd::kRefused;
    ++mModalDepth;
    ModalProc proc(session);
    mWindow.SetModalProc(&proc);
    ModalOverlay& overlay = mWindow.Overlay();
    overlay.Resize(mWindow.Width(), mWindow.Height());
    overlay.TakeDamage(nullptr);  // a transparent overlay changes nothing on the screen
    overlay.Show(&session);
    mWindow.PresentOverlayDamage();

    ModalEnd end = ModalEnd::kDone;
    int64_t last = NowMs();
    for (;;) {
        if (!mWindow.Dispatch([&session] { return session.Done(); })) {
            end = ModalEnd::kWindowGone;
            break;
        }
        if (proc.changed) {
            if (overlay.Bitmap().Width() != mWindow.Width() || overlay.Bitmap().Height() != mWindow.Height())
                overlay.Resize(mWindow.Width(), mWindow.Height());
            overlay.Show(&session);
            mWindow.PresentOverlayDamage();
            proc.changed = false;
        }
        if (session.Done()) break;
        if (job) {
            job->Pump();
            if (job->Finished()) {
                end = ModalEnd::kJobEnded;
                break;
            }
        }
        pollfd fds[2] = {{mWindow.Fd(), POLLIN, 0}, {job ? job->ReadFd() : -1, POLLIN, 0}};
        poll(fds, job && job->ReadFd() >= 0 ? 2 : 1, mWindow.EventsQueued() ? 0 : kModalTickMs);
        const int64_t now = NowMs();
        if (now - last >= kModalTickMs) {
            const std::vector<int> before = TimeDependentView(session);
            session.Handle(ModalInput::Tick(static_cast<int>(now - last)));
            last = now;
            if (TimeDependentView(session) != before) proc.changed = true;
        }
    }

    mWindow.SetModalProc(nullptr);
    overlay.Hide();
    mWindow.PresentOverlayDamage();
    overlay.Resize(0, 0);
    overlay.TakeDamage(nullptr);
    --mModalDepth;
    // The press that opened the session had its release eaten by it.
    mWindow.ReleaseHeldButtons();
    return end;
}

int EditorLoop::RunTextEntry(const TextEntryBox& box, std::string* text) {
    if (InModal() || !mWindow.IsOpen()) return TextEntrySession::kCancel;
    // The session's rectangles include their right and bottom edges.
    TextEntrySession entry(IRECT(box.area.L, box.area.T, box.area.R - 1, box.area.B - 1), box.style, box.initial,
                           box.maxLen);
    mWindow.TakeEntryFocus();
    RunModal(entry);
    mWindow.ReturnEntryFocus();
    if (entry.State() != TextEntrySession::kCommit) return TextEntrySession::kCancel;
    if (text) *text = entry.Text();
    return TextEntrySession::kCommit;
}

}  // namespace cindral
