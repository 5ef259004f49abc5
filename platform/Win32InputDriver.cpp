/*
 * Feeds synthetic mouse and keyboard events into the system with SendInput, then waits in Sync
 * until the editor's window has handled a message posted behind them. Sync files an optional
 * callback under a rising sequence number, posts that number, and blocks on the condition
 * variable. On the editor thread, OnSyncMessage runs every callback up to the number and raises
 * mAck. Grab copies the target's client area into a bitmap through a DIB section.
 */
#include "platform/Win32InputDriver.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Win32Window.h"

namespace cindral {
namespace {

// The sync message id, taken from the application range at the tool offset.
constexpr UINT kSyncMessage = WM_APP + kWin32ToolMessageOffset;

// True only when SendInput inserted the single event.
bool SendOne(INPUT input) { return SendInput(1, &input, sizeof input) == 1; }

// Named keys; the extended ones are those of the navigation block.
struct NamedKey {
    const char* name;
    unsigned vk;
};
// Enter and Return both stand for VK_RETURN.
constexpr NamedKey kNamedKeys[] = {
    {"space", VK_SPACE}, {"Enter", VK_RETURN}, {"Return", VK_RETURN}, {"Escape", VK_ESCAPE},
    {"BackSpace", VK_BACK}, {"Delete", VK_DELETE}, {"Home", VK_HOME}, {"End", VK_END},
    {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Up", VK_UP}, {"Down", VK_DOWN}, {"Tab", VK_TAB},
};

// These keys share scan codes with the numeric keypad; the extended flag is what tells them apart.
bool IsExtended(unsigned vk) {
    switch (vk) {
        case VK_DELETE:
        case VK_HOME:
        case VK_END:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_INSERT: return true;
        default: return false;
    }
}

INPUT KeyInput(unsigned vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = static_cast<WORD>(vk);
    // The scan code goes in beside the virtual key.
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

}  // namespace

void Win32InputDriver::Attach(Win32Window& window) {
    // The hook acts only on the sync message; any other tool message reaching it is ignored here.
    window.SetToolMessageHook([this](unsigned message, uintptr_t wParam, intptr_t) {
        if (message == kSyncMessage) OnSyncMessage(static_cast<uint32_t>(wParam));
    });
}

void Win32InputDriver::OnSyncMessage(uint32_t seq) {
    // Input still queued behind us: the sync goes after it. Posted again it
    // would come out before that input once more (posted messages leave the
    // queue before input), and forever; a timer's message leaves only when
    // no posted message and no input waits, so the sync tries again then.
    if (HIWORD(GetQueueStatus(QS_INPUT)) != 0) {
        // Keeping the largest held-back number lets a single retry cover every sync that has
        // waited so far.
        mRetrySeq = std::max(mRetrySeq, seq);
        // The driver's address serves as the timer id, and the callback turns that id back into
        // the driver.
        SetTimer(reinterpret_cast<HWND>(mTarget), reinterpret_cast<UINT_PTR>(this), USER_TIMER_MINIMUM,
                 [](HWND window, UINT, UINT_PTR id, DWORD) {
                     // The timer fires once: it is killed before the retry, and the retry may set
                     // it again if input still waits.
                     KillTimer(window, id);
                     auto* driver = reinterpret_cast<Win32InputDriver*>(id);
                     driver->OnSyncMessage(driver->mRetrySeq);
                 });
        return;
    }
    std::deque<std::pair<uint32_t, std::function<void()>>> run;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Entries are queued in rising order, so this takes every callback up to seq, including
        // those of earlier syncs whose messages have not come yet.
        while (!mOnEditor.empty() && mOnEditor.front().first <= seq) {
            run.push_back(std::move(mOnEditor.front()));
            mOnEditor.pop_front();
        }
    }
    // The callbacks run after the lock is released.
    for (auto& [s, fn] : run)
        if (fn) fn();
    std::lock_guard<std::mutex> lock(mMutex);
    // max stops an older number that arrives late from lowering the acknowledgement.
    mAck = std::max(mAck, seq);
    mAcked.notify_all();
}

bool Win32InputDriver::Sync(std::function<void()> onEditor) {
    // With no target, or a handle that no longer names a window, Sync fails at once.
    if (!mTarget || !IsWindow(reinterpret_cast<HWND>(mTarget))) return false;
    const uint32_t seq = ++mSent;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOnEditor.emplace_back(seq, std::move(onEditor));
    }
    if (!PostMessageW(reinterpret_cast<HWND>(mTarget), kSyncMessage, seq, 0)) return false;
    std::unique_lock<std::mutex> lock(mMutex);
    // Waits up to 10 seconds and returns false if the editor has not acknowledged this number by
    // then.
    return mAcked.wait_for(lock, std::chrono::seconds(10), [&] { return mAck >= seq; });
}

bool Win32InputDriver::Move(int x, int y) {
    POINT p{x, y};
    if (!mTarget || !ClientToScreen(reinterpret_cast<HWND>(mTarget), &p)) return false;
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    if (w <= 0 || h <= 0) return false;
    // Absolute positions are 0..65535 over the screen, the pixel being the
    // position times the size over 65536, rounded down: the smallest
    // position of pixel p.
    INPUT in{};
    in.type = INPUT_MOUSE;
    // For a screen 1920 wide, x 100 gives (6,553,600 + 1919) / 1920 = 3414, and 3414 x 1920 /
    // 65536 gives back pixel 100, while 3413 would give 99.
    in.mi.dx = static_cast<LONG>((static_cast<int64_t>(p.x) * 65536 + w - 1) / w);
    in.mi.dy = static_cast<LONG>((static_cast<int64_t>(p.y) * 65536 + h - 1) / h);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return SendOne(in) && Sync();
}

bool Win32InputDriver::SendButton(int button, bool down, int delayMs) {
    // The delay runs on the script's thread, before the event is sent.
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    INPUT in{};
    in.type = INPUT_MOUSE;
    switch (button) {
        // Buttons 1, 2 and 3 are left, middle and right; any other number sends nothing and gives
        // false.
        case 1: in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP; break;
        case 2: in.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP; break;
        case 3: in.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP; break;
        default: return false;
    }
    return SendOne(in) && Sync();
}

bool Win32InputDriver::Press(int button, int delayMs) { return SendButton(button, true, delayMs); }

bool Win32InputDriver::Release(int button, int delayMs) { return SendButton(button, false, delayMs); }

bool Win32InputDriver::Click(int x, int y, int button) {
    return Move(x, y) && Press(button) && Release(button);
}

bool Win32InputDriver::Wheel(int x, int y, int notches) {
    if (!Move(x, y)) return false;
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // 2 notches give 240; -1 gives -120, stored as its two's-complement DWORD, and scrolls the
    // other way.
    in.mi.mouseData = static_cast<DWORD>(notches * WHEEL_DELTA);
    return SendOne(in) && Sync();
}

bool Win32InputDriver::SendKey(unsigned vk, bool shift) {
    INPUT seq[4];
    UINT n = 0;
    // The order is shift down, key down, key up, shift up, all passed in a single SendInput call.
    if (shift) seq[n++] = KeyInput(VK_SHIFT, false);
    seq[n++] = KeyInput(vk, false);
    seq[n++] = KeyInput(vk, true);
    if (shift) seq[n++] = KeyInput(VK_SHIFT, true);
    // True only when all n events were inserted and the sync came back.
    return SendInput(n, seq, sizeof(INPUT)) == n && Sync();
}

bool Win32InputDriver::Key(const std::string& name) {
    for (const NamedKey& k : kNamedKeys)
        if (name == k.name) return SendKey(k.vk, false);
    // "F5" gives VK_F1 + 4; "F13" or "Fx" fails this test and then fails the one-character test
    // below.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        const int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) return SendKey(VK_F1 + static_cast<unsigned>(n - 1), false);
    }
    if (name.size() != 1) return false;
    // The key of the character on the current layout, and whether it takes shift.
    const SHORT scan = VkKeyScanW(static_cast<WCHAR>(static_cast<unsigned char>(name[0])));
    // -1 means no key on the current layout types this character.
    if (scan == -1) return false;
    return SendKey(LOBYTE(scan), (HIBYTE(scan) & 1) != 0);
}

bool Win32InputDriver::Type(const std::string& text) {
    for (char ch : text)
        if (!Key(ch == ' ' ? std::string("space") : std::string(1, ch))) return false;
    return true;
}

bool Win32InputDriver::Grab(LICE_SysBitmap* out) {
    HWND hwnd = reinterpret_cast<HWND>(mTarget);
    RECT r{};
    // A null bitmap, a missing window or a client area of zero size gives false.
    if (!out || !hwnd || !GetClientRect(hwnd, &r) || r.right <= 0 || r.bottom <= 0) return false;
    const int w = r.right, h = r.bottom;
    if (!out->Resize(w, h)) return false;
    HDC window = GetDC(hwnd);
    if (!window) return false;
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run top-down, so pixel (x, y) sits at index y * w + x.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (memory && dib && bits) {
        HGDIOBJ old = SelectObject(memory, dib);
        ok = BitBlt(memory, 0, 0, w, h, window, 0, 0, SRCCOPY) != FALSE;
        // Pending drawing is flushed before the DIB's bits are read.
        GdiFlush();
        // The old bitmap is selected back before the DIB is deleted.
        SelectObject(memory, old);
        if (ok) {
            const auto* src = static_cast<const LICE_pixel*>(bits);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    out->PutPixel(x, y, src[static_cast<size_t>(y) * w + x] | 0xFF000000u);
        }
    }
    if (dib) DeleteObject(dib);
    if (memory) DeleteDC(memory);
    ReleaseDC(hwnd, window);
    return ok;
}

}  // namespace cindral
