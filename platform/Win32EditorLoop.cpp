#include "platform/Win32EditorLoop.h"

#include "platform/ModalWindowProc.h"

#include <windows.h>

#include <chrono>

namespace cindral {
namespace {

// The modal loop wakes this often to give the session its time (the
// scrolling arrow rows).
constexpr int kModalTickMs = kEditorTimerMs;
// The tool's loop looks at its stop flag at least this often.
constexpr int kStopCheckMs = 50;

// Dispatches what is queued for the thread; false once WM_QUIT came (it is
// posted again for the loop outside). With `stop`, dispatching ends after
// the message that makes it true, so that what follows stays queued for
// whoever dispatches next.
bool DispatchQueued(const std::function<bool()>& stop = nullptr) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (stop && stop()) break;
    }
    return true;
}

void WaitForMessages(int timeoutMs) {
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeoutMs), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace

Win32EditorLoop::Win32EditorLoop(Win32Window& window) : mWindow(window) { mWindow.SetModalHost(this); }

Win32EditorLoop::~Win32EditorLoop() { mWindow.SetModalHost(nullptr); }

int64_t Win32EditorLoop::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Win32EditorLoop::Run(const std::atomic<bool>* stop) {
    while (mWindow.IsOpen() && !(stop && stop->load())) {
        if (!DispatchQueued()) break;
        if (!mWindow.IsOpen() || (stop && stop->load())) break;
        WaitForMessages(kStopCheckMs);
    }
}

Win32EditorLoop::ModalEnd Win32EditorLoop::RunModal(ModalSession& session) {
    if (mModalDepth > 0 || !mWindow.IsOpen()) return ModalEnd::kRefused;
    ++mModalDepth;
    ModalEnd end = ModalEnd::kDone;
    {
        ModalOverlayShow<Win32Window> shown(mWindow, session, NowMs());
        for (;;) {
            const bool quit = !DispatchQueued([&session] { return session.Done(); });
            if (!mWindow.IsOpen()) {
                end = ModalEnd::kWindowGone;
                break;
            }
            shown.PresentChanges();
            if (session.Done()) break;
            if (quit) {
                end = ModalEnd::kQuit;
                break;
            }
            WaitForMessages(kModalTickMs);
            shown.TickIfDue(NowMs(), kModalTickMs);
        }
    }
    --mModalDepth;
    // The press that opened the session had its release eaten by it.
    mWindow.ReleaseHeldButtons();
    return end;
}

bool Win32EditorLoop::RunBlocking(const std::function<void()>& work) {
    if (mModalDepth > 0 || !mWindow.IsOpen()) return false;
    ++mModalDepth;
    WaitSession session;
    ModalWindowProc proc(session);
    mWindow.SetModalProc(&proc);
    work();
    mWindow.SetModalProc(nullptr);
    --mModalDepth;
    mWindow.ReleaseHeldButtons();
    return true;
}

int Win32EditorLoop::RunTextEntry(const TextEntryBox& box, std::string* text) {
    return RunEntrySession(*this, mWindow, box, text);
}

}  // namespace cindral
