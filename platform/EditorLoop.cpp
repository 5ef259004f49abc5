/*
 * Drives one X11 editor window: construction makes the loop the window's modal host, and the
 * descriptor and timer entry points both end in the window's Dispatch. Run is the tool's own poll
 * loop, which never waits longer than the next timer or the stop check. RunModal nests a second
 * poll loop over the window and an optional file dialog pipe, and mModalDepth keeps a second modal
 * loop from opening inside it.
 */
#include "platform/EditorLoop.h"

#include "platform/ModalWindowProc.h"
#include "platform/Spawn.h"

#include <poll.h>
#include <algorithm>
#include <chrono>

namespace cindral {
namespace {

// The modal loop wakes this often to give the session its time (the
// scrolling arrow rows) and to look at a file dialog.
constexpr int kModalTickMs = kEditorTimerMs;
// The tool's loop looks at its stop flag at least this often.
constexpr int kStopCheckMs = 50;

}  // namespace

// The destructor clears the host again, so the window is not left with a pointer to a destroyed
// loop.
EditorLoop::EditorLoop(X11Window& window) : mWindow(window) { mWindow.SetModalHost(this); }

EditorLoop::~EditorLoop() { mWindow.SetModalHost(nullptr); }

int64_t EditorLoop::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void EditorLoop::OnDescriptorReadable() { mWindow.Dispatch(); }

void EditorLoop::OnTimerDue() {
    if (!InModal()) mWindow.FireDueTimers(NowMs());
    mWindow.WakeHostUntilShown();
    ReapChildren();
    mWindow.Dispatch();
}

int EditorLoop::MsUntilTimer() const { return mWindow.MsUntilTimer(NowMs()); }

void EditorLoop::Run(const std::atomic<bool>* stop) {
    mWindow.Dispatch();
    while (mWindow.IsOpen() && !(stop && stop->load())) {
        int timeout = MsUntilTimer();
        // A timer due in 200 ms, or no timer at all (-1), still waits only 50 ms, so *stop is seen
        // within about that long.
        if (timeout < 0 || timeout > kStopCheckMs) timeout = kStopCheckMs;
        // Events the window already has queued are handled without waiting.
        if (mWindow.EventsQueued()) timeout = 0;
        pollfd p{Fd(), POLLIN, 0};
        poll(&p, 1, timeout);
        OnDescriptorReadable();
        if (MsUntilTimer() == 0) OnTimerDue();
    }
}

EditorLoop::ModalEnd EditorLoop::RunModal(ModalSession& session, FileDialogJob* job) {
    // A depth above zero means a modal loop is already running, so this request is refused.
    if (mModalDepth > 0 || !mWindow.IsOpen()) return ModalEnd::kRefused;
    ++mModalDepth;
    ModalEnd end = ModalEnd::kDone;
    {
        // The block ends the overlay's display before the depth drops and held buttons are
        // released.
        ModalOverlayShow<X11Window> shown(mWindow, session, NowMs());
        for (;;) {
            // Dispatch stops early once the session is done, and returns false when the window is
            // gone.
            if (!mWindow.Dispatch([&session] { return session.Done(); })) {
                end = ModalEnd::kWindowGone;
                break;
            }
            shown.PresentChanges();
            if (session.Done()) break;
            if (job) {
                job->Pump();
                if (job->Finished()) {
                    end = ModalEnd::kJobEnded;
                    break;
                }
            }
            // Without a job the second slot holds -1 and the count passed is 1, so only the window
            // is polled.
            pollfd fds[2] = {{mWindow.Fd(), POLLIN, 0}, {job ? job->ReadFd() : -1, POLLIN, 0}};
            poll(fds, job && job->ReadFd() >= 0 ? 2 : 1, mWindow.EventsQueued() ? 0 : kModalTickMs);
            shown.TickIfDue(NowMs(), kModalTickMs);
        }
    }
    --mModalDepth;
    // The press that opened the session had its release eaten by it.
    mWindow.ReleaseHeldButtons();
    return end;
}

int EditorLoop::RunTextEntry(const TextEntryBox& box, std::string* text) {
    return RunEntrySession(*this, mWindow, box, text);
}

}  // namespace cindral
