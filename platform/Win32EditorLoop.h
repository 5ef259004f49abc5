// What drives a Win32 editor window beyond the host's own message loop: the
// tool's loop, and the nested modal loop of menus, message boxes, the text
// entry and the file dialog, which is a Win32 message loop here.
//
// The modal loop runs inside the call that asked for the menu (usually a
// press handler): it dispatches the thread's messages, so the host's windows
// stay alive, while our window's messages go to the session; it presents
// the overlay, restores exposed areas and ends on a choice, a dismissal,
// the window's destruction or WM_QUIT (which it posts again for the loop
// outside). The editor's timer is held back meanwhile (its ticks reach the
// session, which ignores them), so its idle work is never re-entered; a
// modal request made while one is open answers "nothing chosen". Callers
// never hold the plug-in lock while a modal loop runs.
//
// Every call: the editor thread.
#pragma once

#include "platform/ModalUi.h"
#include "platform/Win32Window.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace cindral {

class Win32EditorLoop : public ModalHost {
public:
    // The loop serves this window and becomes its modal host.
    explicit Win32EditorLoop(Win32Window& window);
    ~Win32EditorLoop() override;
    Win32EditorLoop(const Win32EditorLoop&) = delete;
    Win32EditorLoop& operator=(const Win32EditorLoop&) = delete;

    // ---- The tool's loop ----
    // Dispatches the thread's messages until the window closes or *stop
    // becomes true (checked at least every 50 ms).
    void Run(const std::atomic<bool>* stop = nullptr);

    // ---- Modal loops ----
    enum class ModalEnd {
        kDone,        // the session ended (a choice, a dismissal, a commit or cancel)
        kRefused,     // another modal loop is open, or the window is closed
        kWindowGone,  // the window was destroyed
        kQuit,        // WM_QUIT arrived (posted again)
    };
    // Runs the session until it is done. The session is drawn in the
    // window's overlay; when the loop ends the overlay is cleared and
    // presented, and buttons the window procedure still holds are released
    // through its button-up path.
    ModalEnd RunModal(ModalSession& session);
    bool InModal() const { return mModalDepth > 0; }
    // Runs `work` (a system dialog with its own loop) as a modal loop: our
    // window takes no input and its timer is held back until it returns;
    // exposed areas are restored from the last frame. False, without
    // running it, when another modal loop is open or the window is closed.
    bool RunBlocking(const std::function<void()>& work);

    // The text entry: the focus is ours while it runs and goes back after.
    int RunTextEntry(const TextEntryBox& box, std::string* text) override;

    // A monotonic clock in milliseconds.
    static int64_t NowMs();

private:
    Win32Window& mWindow;
    int mModalDepth = 0;
};

}  // namespace cindral
