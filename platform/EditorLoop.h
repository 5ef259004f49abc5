// What drives an X11 editor window: the tool's poll loop, the two entry
// points a host's run loop drives ("descriptor readable" and "timer due"),
// and the nested modal loop of menus, message boxes, the text entry and
// file dialogs.
//
// The modal loop runs inside the call that asked for the menu (usually a
// press handler): it pumps the window's events into the session and the
// file dialog's pipe, presents the overlay and restores exposed areas, and
// ends on a choice, a dismissal, the dialog's exit, the window's
// destruction or a broken connection. The editor's timer is suspended
// meanwhile, so its idle work is never re-entered; a modal request made
// while one is open answers "nothing chosen". Callers never hold the
// plug-in lock while a modal loop runs.
//
// Every call: the editor thread.
#pragma once

#include "platform/ModalUi.h"
#include "platform/X11Window.h"

#include <atomic>
#include <cstdint>

namespace cindral {

class FileDialogJob;

class EditorLoop : public ModalHost {
public:
    // The loop serves this window and becomes its modal host.
    explicit EditorLoop(X11Window& window);
    ~EditorLoop() override;
    EditorLoop(const EditorLoop&) = delete;
    EditorLoop& operator=(const EditorLoop&) = delete;

    // ---- Entry points a host drives ----
    // The window's descriptor (Fd()) is readable: handles what arrived.
    void OnDescriptorReadable();
    // Runs the timers that are due (not while a modal loop runs), wakes a
    // host that has not shown the window yet (X11Window::WakeHostUntilShown),
    // then reaps finished children and handles what arrived.
    void OnTimerDue();
    // The descriptor to watch; -1 once the window is closed.
    int Fd() const { return mWindow.Fd(); }
    // Milliseconds until OnTimerDue has work; -1 without a timer.
    int MsUntilTimer() const;

    // ---- The tool's loop ----
    // Serves the window until it closes or *stop becomes true (checked at
    // least every 50 ms).
    void Run(const std::atomic<bool>* stop = nullptr);

    // ---- Modal loops ----
    enum class ModalEnd {
        kDone,        // the session ended (a choice, a dismissal, a commit or cancel)
        kRefused,     // another modal loop is open, or the window is closed
        kWindowGone,  // the window was destroyed or its connection broke
        kJobEnded,    // the file dialog finished (its session is still open)
    };
    // Runs the session until it is done; with a job, also pumps the job's
    // pipe and ends when it has finished. The session is drawn in the
    // window's overlay; when the loop ends the overlay is cleared and
    // presented, and buttons the window procedure still holds are released
    // through its button-up path.
    ModalEnd RunModal(ModalSession& session, FileDialogJob* job = nullptr);
    bool InModal() const { return mModalDepth > 0; }

    // The text entry: the focus is ours while it runs and goes back after.
    int RunTextEntry(const TextEntryBox& box, std::string* text) override;

    // A monotonic clock in milliseconds.
    static int64_t NowMs();

private:
    X11Window& mWindow;
    int mModalDepth = 0;
};

}  // namespace cindral
