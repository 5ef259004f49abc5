// The host tool's windows on Windows: plain top-level windows of a class of
// the tool's own, whose editors (child windows with their own timers) live
// on the thread's message queue, so the wait is a message loop, as a
// Windows host's is.
#include <windows.h>

#include <chrono>
#include <map>

#include "platform/Win32InputDriver.h"
#include "platform/vst3/Vst3View.h"
#include "tools/HostWindows.h"

namespace cindral::host {

namespace {

constexpr wchar_t kClassName[] = L"CindralHostWindow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The outer size of a window of our style with this client size.
SIZE OuterSize(int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, kStyle, FALSE, 0);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

struct HostWindows::State {
    bool registered = false;
    bool displayNamed = false;
    bool embedOnCreateNotify = false;
    // The editor window asked to repaint a spot last.
    HWND asked = nullptr;
    // The timer messages the waits dispatched, by top-level window.
    std::map<HWND, int64_t> timerTicks;
};

HostWindows::HostWindows(const std::string& display, HostEmbed embed) : mState(std::make_unique<State>()) {
    mState->displayNamed = !display.empty();
    mState->embedOnCreateNotify = embed == HostEmbed::kOnCreateNotify;
}

HostWindows::~HostWindows() {
    if (mState->registered) UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
}

const char* HostWindows::ViewPlatformType() { return vst3::kPlatformTypeHWND; }

bool HostWindows::Connect(std::string* error) {
    if (mState->displayNamed) {
        *error = "--host-display names an X display: Windows has none";
        return false;
    }
    if (mState->embedOnCreateNotify) {
        *error = "--host-embed create-notify is an X11 host's way: Windows has no CreateNotify";
        return false;
    }
    if (mState->registered) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) {
        *error = "the host's window class cannot be registered (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    mState->registered = true;
    return true;
}

uintptr_t HostWindows::Make(int x, int y, int width, int height) {
    const SIZE outer = OuterSize(width, height);
    HWND hwnd = CreateWindowExW(0, kClassName, L"cindral-host", kStyle, x, y, outer.cx, outer.cy, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    return reinterpret_cast<uintptr_t>(hwnd);
}

void HostWindows::Show(uintptr_t window) { ShowWindow(reinterpret_cast<HWND>(window), SW_SHOW); }

bool HostWindows::ShowsEditor(uintptr_t /*window*/) const { return true; }

bool HostWindows::FindEditor(uintptr_t window, int* width, int* height, std::string* error) {
    HWND child = GetWindow(reinterpret_cast<HWND>(window), GW_CHILD);
    RECT r{};
    if (child == nullptr || !GetClientRect(child, &r)) {
        *error = "the host's window holds no editor window";
        return false;
    }
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return true;
}

void HostWindows::Destroy(uintptr_t window) { DestroyWindow(reinterpret_cast<HWND>(window)); }

void HostWindows::Resize(uintptr_t window, int width, int height) {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return;
    const SIZE outer = OuterSize(width, height);
    SetWindowPos(reinterpret_cast<HWND>(window), nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HostWindows::Raise(uintptr_t window) {
    SetWindowPos(reinterpret_cast<HWND>(window), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool HostWindows::Grab(uintptr_t window, LICE_SysBitmap* out) {
    Win32InputDriver reader;
    reader.SetTarget(window);
    return reader.Grab(out);
}

bool HostWindows::AskRepaint(uintptr_t window, std::string* error) {
    HWND child = GetWindow(reinterpret_cast<HWND>(window), GW_CHILD);
    const RECT spot{0, 0, 1, 1};
    if (child == nullptr || !InvalidateRect(child, &spot, FALSE)) {
        *error = "the host's window holds no editor window to repaint";
        return false;
    }
    mState->asked = child;
    return true;
}

// The editor paints in its WM_PAINT, on this thread and straight to its
// window: once nothing of it is left to paint, what it drew is shown.
bool HostWindows::RepaintShown(uintptr_t /*window*/) {
    HWND child = mState->asked;
    if (child == nullptr || !IsWindow(child)) return false;
    GdiFlush();
    return !GetUpdateRect(child, nullptr, FALSE);
}

int64_t HostWindows::OwnTimerTicks(uintptr_t window) const {
    const auto it = mState->timerTicks.find(reinterpret_cast<HWND>(window));
    return it != mState->timerTicks.end() ? it->second : 0;
}

int HostWindows::Wait(std::vector<pollfd>& fds, int timeoutMs) {
    for (pollfd& f : fds) f.revents = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER && msg.hwnd != nullptr) ++mState->timerTicks[GetAncestor(msg.hwnd, GA_ROOT)];
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return 0;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

}  // namespace cindral::host
