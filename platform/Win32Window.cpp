/*
 * Implements the Win32 editor window. A single registered class routes each message to the
 * Win32Window stored in the window's user data. That object turns mouse, key, paint, timer, focus,
 * size and close messages into WindowMessages and sends them to the modal procedure when one is
 * set, else to the window's own; a message the procedure declines falls to DefaultProcessing.
 * Frames reach the screen through Blit, which copies the draw bitmap directly or first composes
 * the modal overlay over it. A global window count and registration flag, shared by every window
 * of the module, keep the class registered while any window lives.
 */
#include "platform/Win32Window.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Win32Text.h"

namespace cindral {
namespace {

// The name both registration and unregistration use, together with ModuleInstance, since a class
// is identified by name and module instance.
constexpr wchar_t kClassName[] = L"CindralEditorWindow";

// This module's instance: the DLL (or program) this code is linked into,
// whose class the windows are of.
HINSTANCE ModuleInstance() {
    // Asks for the module that contains this function's own address, leaving its reference count
    // unchanged.
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ModuleInstance), &module);
    return module;
}

// Windows of this module's class that exist now, and whether the class is
// registered. Editor thread (hosts have one user-interface thread).
int gWindowCount = 0;
// The count rises before CreateWindowExW and falls in Gone or when creation fails, so
// UnregisterWin32WindowClass declines while any window exists.
bool gClassRegistered = false;

// GWLP_USERDATA carries the Win32Window from WM_NCCREATE until WM_NCDESTROY clears it. Messages
// before WM_NCCREATE find no pointer, and WM_NCCREATE and WM_NCDESTROY themselves always go to
// DefWindowProcW, so HandleMessage only sees the messages in between.
LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (window != nullptr && message != WM_NCCREATE && message != WM_NCDESTROY)
        return static_cast<LRESULT>(window->HandleMessage(hwnd, message, wParam, lParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Registers on the first call only; a class of this name that already exists counts as success
// too.
bool RegisterClassOnce() {
    if (gClassRegistered) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Double clicks by the system's rule; no background brush, so nothing
    // is erased before we paint.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = EditorWindowProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = nullptr;  // set on every WM_SETCURSOR
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    gClassRegistered = true;
    return true;
}

// Clamps a rectangle to the 0..w by 0..h client area. In a 40x30 window, (-10,5,50,20) becomes
// (0,5,40,20), while (50,0,60,10) becomes (50,0,40,10), an inverted rectangle that callers reject
// through EmptyArea.
IRECT Clip(const IRECT& r, int w, int h) {
    return IRECT(std::max(r.L, 0), std::max(r.T, 0), std::min(r.R, w), std::min(r.B, h));
}

// Buttons 1 (left), 2 (middle) and 3 (right) map to bits 1, 2 and 4; any other number gives 0, so
// masks with it change nothing.
uint32_t ButtonBit(int button) { return button >= 1 && button <= 3 ? 1u << (button - 1) : 0; }

// The key state of a mouse message's wParam: MK_LBUTTON, MK_RBUTTON,
// MK_SHIFT, MK_CONTROL and MK_MBUTTON are the layer's bits as they stand.
uint32_t KeyStateOfMouse(WPARAM wParam) {
    return static_cast<uint32_t>(GET_KEYSTATE_WPARAM(wParam)) &
           (kKeyStateLeft | kKeyStateRight | kKeyStateShift | kKeyStateControl | kKeyStateMiddle);
}

// Fails the build if any of these bits differs from the layer's, which the plain masking in
// KeyStateOfMouse relies on.
static_assert(MK_LBUTTON == kKeyStateLeft && MK_RBUTTON == kKeyStateRight && MK_SHIFT == kKeyStateShift &&
              MK_CONTROL == kKeyStateControl && MK_MBUTTON == kKeyStateMiddle);

// The key state now, for keys.
uint32_t KeyStateNow() {
    // GetKeyState's high bit, which makes its result negative, marks a key down as of the message
    // being handled, not the physical state.
    uint32_t s = 0;
    if (GetKeyState(VK_LBUTTON) < 0) s |= kKeyStateLeft;
    if (GetKeyState(VK_RBUTTON) < 0) s |= kKeyStateRight;
    if (GetKeyState(VK_MBUTTON) < 0) s |= kKeyStateMiddle;
    if (GetKeyState(VK_SHIFT) < 0) s |= kKeyStateShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= kKeyStateControl;
    return s;
}

bool AltNow() { return GetKeyState(VK_MENU) < 0; }

// Every cursor but kSizeDiagonal shows the arrow.
HCURSOR CursorHandle(WindowCursor cursor) {
    // The system's shapes are resource numbers, the same in both character sets.
    return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(cursor == WindowCursor::kSizeDiagonal ? IDC_SIZENWSE
                                                                                                 : IDC_ARROW));
}

// Describes width by height 32-bit BI_RGB pixels; the negative height makes row 0 the top. For the
// direct path Blit passes RowSpan as the width, so each row is read at the draw bitmap's stride.
BITMAPINFO TopDownInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top-down, as the draw bitmap's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

// Does nothing while a window of the class exists or it is not registered; the flag drops only
// when UnregisterClassW succeeds, so a failed call can be repeated.
void UnregisterWin32WindowClass() {
    if (!gClassRegistered || gWindowCount > 0) return;
    if (UnregisterClassW(kClassName, ModuleInstance())) gClassRegistered = false;
}

namespace win32 {

// F1..F12 are consecutive virtual keys, so F5, four past VK_F1, gives kWindowKeyF1 + 4.
int KeyCodeOfVirtualKey(unsigned vk) {
    if (vk >= VK_F1 && vk <= VK_F12) return kWindowKeyF1 + static_cast<int>(vk - VK_F1);
    switch (vk) {
        case VK_UP: return kWindowKeyUp;
        case VK_DOWN: return kWindowKeyDown;
        case VK_LEFT: return kWindowKeyLeft;
        case VK_RIGHT: return kWindowKeyRight;
        case VK_RETURN: return kWindowKeyEnter;
        case VK_ESCAPE: return kWindowKeyEscape;
        case VK_BACK: return kWindowKeyBackspace;
        case VK_DELETE: return kWindowKeyDelete;
        case VK_HOME: return kWindowKeyHome;
        case VK_END: return kWindowKeyEnd;
        case VK_TAB: return kWindowKeyTab;
        default: return kWindowKeyNone;
    }
}

// Only 32 (space) through 126 pass: 'a' (97) gives 97, while 127 or 233 gives kWindowKeyNone.
int KeyCodeOfCharacter(unsigned ch) { return ch >= 32 && ch <= 126 ? static_cast<int>(ch) : kWindowKeyNone; }

}  // namespace win32

Win32Window::Win32Window() = default;

// Destroying from the destructor runs Gone through WM_DESTROY, so the procedure hears kDestroyed
// while this object is still whole.
Win32Window::~Win32Window() { Destroy(); }

// Records the reason for LastError and returns false, so each failure path returns Fail(...)
// directly.
bool Win32Window::Fail(const std::string& why) {
    mLastError = why;
    return false;
}

// A zero or dead parent fails here with its own reason; passed on to Create, parent 0 would make a
// top-level window.
bool Win32Window::CreateChild(uintptr_t parent, int width, int height, WindowProc* proc) {
    if (parent == 0) return Fail("no parent window given");
    if (!IsWindow(reinterpret_cast<HWND>(parent))) return Fail("the parent window does not exist");
    return Create(parent, nullptr, width, height, proc);
}

bool Win32Window::CreateTopLevel(const char* title, int width, int height, WindowProc* proc) {
    // A null title becomes "" because Create turns a top-level title into a std::string, which
    // cannot be built from null.
    return Create(0, title ? title : "", width, height, proc);
}

bool Win32Window::Create(uintptr_t parent, const char* title, int width, int height, WindowProc* proc) {
    if (IsOpen()) return Fail("the window is open already");
    // Each side must lie in 1..32767, e.g. 0 by 400 or 40000 by 300 is refused before anything is
    // registered or reset.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return Fail("window size out of range");
    if (!RegisterClassOnce()) return Fail("the window class cannot be registered");
    // Resets state an earlier window of this object may have left.
    mCursor = WindowCursor::kArrow;
    mTrackLeave = false;
    mProcHeld = mSwallowRelease = 0;
    mEntry.Close();
    mLastFrame = nullptr;
    mTopLevel = parent == 0;
    mWidth = width;
    mHeight = height;

    DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    int w = width, h = height;
    if (mTopLevel) {
        // The editor sets its own size (the corner grip): no sizing frame.
        style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        // Grows the requested client size by the caption and border, so the drawable area comes
        // out exactly width by height.
        RECT r{0, 0, width, height};
        AdjustWindowRectEx(&r, style, FALSE, 0);
        w = r.right - r.left;
        h = r.bottom - r.top;
    } else {
        style |= WS_CHILD;
    }
    // Children are given no title, so they get a fixed name.
    const std::wstring name = Utf8ToWide(mTopLevel ? title : "Cindral");
    // Counted before creation and given back when the system refuses the window.
    ++gWindowCount;
    // this rides in lpCreateParams for WM_NCCREATE; as mHwnd is still null, HandleMessage hands
    // every creation-time message to DefWindowProcW.
    HWND hwnd = CreateWindowExW(0, kClassName, name.c_str(), style, mTopLevel ? CW_USEDEFAULT : 0,
                                mTopLevel ? CW_USEDEFAULT : 0, w, h, reinterpret_cast<HWND>(parent), nullptr,
                                ModuleInstance(), this);
    if (hwnd == nullptr) {
        --gWindowCount;
        return Fail("the system refused the window (error " + std::to_string(GetLastError()) + ")");
    }
    // mProc is set only now, so kCreate below is the first message the procedure receives.
    mHwnd = hwnd;
    mProc = proc;
    WindowMessage create;
    create.type = WindowMessageType::kCreate;
    Send(create);
    // The procedure may destroy the window while handling kCreate; creation then reports failure
    // and nothing is shown.
    if (!IsOpen()) return false;
    // SW_SHOWNA shows a child without activating it, leaving the host's active window alone.
    ShowWindow(hwnd, mTopLevel ? SW_SHOWNORMAL : SW_SHOWNA);
    return IsOpen();
}

void Win32Window::Destroy() {
    // WM_DESTROY comes from inside DestroyWindow and does the rest (Gone).
    if (mHwnd != nullptr) DestroyWindow(static_cast<HWND>(mHwnd));
    mHwnd = nullptr;
}

// Returns at once when mHwnd is already null, so it runs once per window. The procedure is taken
// into a local and both procedure pointers cleared before kDestroyed goes out, so it hears that
// message once and later calls find no procedure.
void Win32Window::Gone() {
    if (mHwnd == nullptr) return;
    mHwnd = nullptr;
    --gWindowCount;
    mTimers.clear();
    mLastFrame = nullptr;
    mEntry.Close();
    mProcHeld = mSwallowRelease = 0;
    mOverlay.Resize(0, 0);
    mOverlay.TakeDamage(nullptr);
    WindowProc* proc = mProc;
    mProc = nullptr;
    mModalProc = nullptr;
    if (proc) {
        WindowMessage gone;
        gone.type = WindowMessageType::kDestroyed;
        proc->OnWindowMessage(gone);
    }
}

// ---- Painting ----

void Win32Window::Blit(const LICE_SysBitmap& bitmap, const IRECT& area) {
    // Clipped first, as callers may pass areas reaching past the window.
    const IRECT a = Clip(area, mWidth, mHeight);
    if (EmptyArea(a) || !IsOpen()) return;
    HWND hwnd = static_cast<HWND>(mHwnd);
    HDC dc = GetDC(hwnd);
    if (dc == nullptr) return;
    const int w = a.R - a.L, h = a.B - a.T;
    const LICE_SysBitmap& ov = mOverlay.Bitmap();
    // An overlay left at 0 by 0 never covers a non-empty area, so without modal UI the frame goes
    // straight to the screen.
    const bool overlay = ov.Width() >= a.R && ov.Height() >= a.B;
    // The direct path also needs the draw bitmap to cover the whole area; a smaller one goes
    // through the composing path, which leaves uncovered rows black.
    const bool inBitmap = bitmap.Width() >= a.R && bitmap.Height() >= a.B && bitmap.Bits() != nullptr;
    if (inBitmap && !overlay) {
        // The draw bitmap's rows of the area as a DIB of their own, read
        // from its top: a source rectangle below a DIB's first row counts
        // its rows from the DIB's bottom, top-down or not.
        const BITMAPINFO info = TopDownInfo(bitmap.RowSpan(), h);
        // For area (10,20,110,70) and RowSpan 800, rows starts 20*800 pixels in, the DIB is 800
        // wide and 50 tall, and its columns 10..109 of rows 0..49 land at the window's (10,20).
        const LICE_pixel* rows = bitmap.Bits() + static_cast<size_t>(a.T) * bitmap.RowSpan();
        StretchDIBits(dc, a.L, a.T, w, h, a.L, 0, w, h, rows, &info, DIB_RGB_COLORS, SRCCOPY);
    } else {
        // The overlay composed over the frame, and black where neither has a
        // pixel (a frame not drawn yet).
        mCompose.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        for (int y = a.T; y < a.B; ++y) {
            LICE_pixel* row = mCompose.data() + static_cast<size_t>(y - a.T) * w;
            // A row has a source only when the draw bitmap covers this row across the whole span.
            const bool haveRow = y < bitmap.Height() && a.R <= bitmap.Width() && bitmap.Bits() != nullptr;
            const LICE_pixel* src =
                haveRow ? bitmap.Bits() + static_cast<size_t>(y) * bitmap.RowSpan() + a.L : nullptr;
            if (overlay) {
                // The overlay covers the full span here, as tested above; ComposeSpan puts it over
                // the frame's pixels into the composed row.
                const LICE_pixel* over = ov.Bits() + static_cast<size_t>(y) * ov.RowSpan() + a.L;
                if (src)
                    ModalOverlay::ComposeSpan(src, over, row, w);
                else
                    std::copy_n(over, w, row);
            } else if (src) {
                std::copy_n(src, w, row);
            }
        }
        const BITMAPINFO info = TopDownInfo(w, h);
        // The composed buffer is a tight w-wide DIB of its own, so the source starts at (0,0).
        StretchDIBits(dc, a.L, a.T, w, h, 0, 0, w, h, mCompose.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    ReleaseDC(hwnd, dc);
}

// Only the bitmap's address is kept, for later kPaint and overlay redraws, so that bitmap must
// stay alive until the next Present or until the window goes.
bool Win32Window::Present(const LICE_SysBitmap& bitmap, const IRECT& area) {
    if (!IsOpen()) return false;
    mLastFrame = &bitmap;
    Blit(bitmap, area);
    return IsOpen();
}

// TakeDamage returning false means nothing to redraw. The +1 turns damage (5,5,9,9) into the
// 5-by-5 area (5,5,10,10). Before any Present an empty bitmap is passed, so Blit composes the
// overlay over black.
void Win32Window::PresentOverlayDamage() {
    IRECT d;
    if (!mOverlay.TakeDamage(&d) || !IsOpen()) return;
    static const LICE_SysBitmap kNothing;
    Blit(mLastFrame ? *mLastFrame : kNothing, IRECT(d.L, d.T, d.R + 1, d.B + 1));
}

// FALSE asks for no erase, in line with the class having no background brush and WM_ERASEBKGND
// being answered here.
void Win32Window::Invalidate(const IRECT& area) {
    if (!IsOpen()) return;
    const IRECT a = Clip(area, mWidth, mHeight);
    if (EmptyArea(a)) return;
    const RECT r{a.L, a.T, a.R, a.B};
    InvalidateRect(static_cast<HWND>(mHwnd), &r, FALSE);
}

// Marks the area painted, so no WM_PAINT comes for it.
void Win32Window::Validate(const IRECT& area) {
    if (!IsOpen()) return;
    const RECT r{area.L, area.T, area.R, area.B};
    ValidateRect(static_cast<HWND>(mHwnd), &r);
}

void Win32Window::PaintNow() {
    // WM_PAINT at once when there is damage, nothing otherwise.
    if (IsOpen()) UpdateWindow(static_cast<HWND>(mHwnd));
}

// ---- Messages ----

void Win32Window::Send(const WindowMessage& m) {
    // Both pointers are read on each call, so a procedure may set or clear the modal one from
    // inside a message.
    WindowProc* proc = mModalProc ? mModalProc : mProc;
    if (!proc || !IsOpen()) return;
    if (!proc->OnWindowMessage(m)) DefaultProcessing(m);
}

// kPaint redraws from the last frame (nothing before the first Present), kClose destroys the
// window and so runs Gone, and declined keys go up to the host's top-level window.
void Win32Window::DefaultProcessing(const WindowMessage& m) {
    if (!IsOpen()) return;
    switch (m.type) {
        case WindowMessageType::kPaint:
            if (mLastFrame) Blit(*mLastFrame, m.update);
            break;
        case WindowMessageType::kSetCursor: SetCursor(WindowCursor::kArrow); break;
        case WindowMessageType::kClose: Destroy(); break;
        case WindowMessageType::kKeyDown:
        case WindowMessageType::kKeyUp: ForwardKeyToRoot(m); break;
        default: break;
    }
}

// Each message carries the client origin in screen coordinates and Alt's state; a closed window
// reports origin 0,0.
void Win32Window::FillMessage(WindowMessage* m) const {
    POINT origin{0, 0};
    if (IsOpen()) ClientToScreen(static_cast<HWND>(mHwnd), &origin);
    m->originX = origin.x;
    m->originY = origin.y;
    m->alt = AltNow();
}

bool Win32Window::HandleMouse(unsigned message, uintptr_t wParam, intptr_t lParam) {
    WindowMessage m;
    FillMessage(&m);
    // Signed client coordinates, so a captured drag left of or above the window gives negative
    // values.
    m.x = GET_X_LPARAM(lParam);
    m.y = GET_Y_LPARAM(lParam);
    m.keyState = KeyStateOfMouse(wParam);
    int button = 0;
    bool press = false;
    switch (message) {
        case WM_MOUSEMOVE: m.type = WindowMessageType::kMouseMove; break;
        case WM_LBUTTONDOWN: m.type = WindowMessageType::kLButtonDown, button = 1, press = true; break;
        case WM_LBUTTONDBLCLK: m.type = WindowMessageType::kLButtonDblClk, button = 1, press = true; break;
        // A middle or right double click is reported as a plain press; only the left button has a
        // double-click message of its own.
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: m.type = WindowMessageType::kMButtonDown, button = 2, press = true; break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK: m.type = WindowMessageType::kRButtonDown, button = 3, press = true; break;
        case WM_LBUTTONUP: m.type = WindowMessageType::kLButtonUp, button = 1; break;
        case WM_MBUTTONUP: m.type = WindowMessageType::kMButtonUp, button = 2; break;
        case WM_RBUTTONUP: m.type = WindowMessageType::kRButtonUp, button = 3; break;
        case WM_MOUSEWHEEL: {
            // Screen pixels, and WHEEL_DELTA (120) a notch, as the layer has them.
            m.type = WindowMessageType::kMouseWheel;
            m.wheelDelta = GET_WHEEL_DELTA_WPARAM(wParam);
            // The wheel returns before the pointer and button bookkeeping below, so it never moves
            // mPointerX/Y.
            Send(m);
            return true;
        }
        default: return false;
    }
    // The last pointer position, where ReleaseHeldButtons places its button-ups.
    mPointerX = m.x;
    mPointerY = m.y;
    // Presses are tracked only while the window's own procedure receives them, as those are the
    // ones ReleaseHeldButtons completes after a modal loop.
    const bool toOwnProc = mModalProc == nullptr;
    if (button != 0 && press) {
        if (toOwnProc) mProcHeld |= ButtonBit(button);
    } else if (button != 0) {
        // Eaten once: e.g. left held through a modal loop gets its button-up when the loop ends,
        // and the real WM_LBUTTONUP arriving later is dropped here.
        if (mSwallowRelease & ButtonBit(button)) {
            mSwallowRelease &= ~ButtonBit(button);
            return true;
        }
        if (toOwnProc) mProcHeld &= ~ButtonBit(button);
    }
    Send(m);
    return true;
}

bool Win32Window::HandleKey(unsigned message, uintptr_t wParam, intptr_t lParam) {
    // The raw message is kept for ForwardKeyToRoot, which reposts it unchanged.
    mKeyMessage = message;
    mKeyWParam = wParam;
    mKeyLParam = lParam;
    WindowMessage m;
    FillMessage(&m);
    m.keyState = KeyStateNow();
    // Key messages carry no position, so the pointer's current place is read and made
    // client-relative.
    POINT p{0, 0};
    GetCursorPos(&p);
    ScreenToClient(static_cast<HWND>(mHwnd), &p);
    m.x = p.x;
    m.y = p.y;
    const unsigned vk = static_cast<unsigned>(wParam);
    int code = win32::KeyCodeOfVirtualKey(vk);
    if (message == WM_KEYDOWN) {
        m.type = WindowMessageType::kKeyDown;
        // A character key's character is the WM_CHAR that the loop's
        // TranslateMessage has queued behind it (shift and layout applied).
        MSG ch;
        // Only a WM_CHAR of this window is taken; a character outside printable ASCII leaves the
        // code at kWindowKeyNone.
        if (code == kWindowKeyNone &&
            PeekMessageW(&ch, static_cast<HWND>(mHwnd), WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD))
            code = win32::KeyCodeOfCharacter(static_cast<unsigned>(ch.wParam));
    } else {
        m.type = WindowMessageType::kKeyUp;
        // A release has no WM_CHAR, so the key's unshifted character is mapped instead; the mask
        // drops the dead-key flag in the top bit. Letters come back upper case and are lowered
        // unless exactly one of Shift and Caps Lock is on: 'A' with neither, or with both, gives
        // 'a' (97).
        if (code == kWindowKeyNone) {
            unsigned ch = MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) & 0x7FFFu;
            const bool upper = (GetKeyState(VK_SHIFT) < 0) != ((GetKeyState(VK_CAPITAL) & 1) != 0);
            if (ch >= 'A' && ch <= 'Z' && !upper) ch += 'a' - 'A';
            code = win32::KeyCodeOfCharacter(ch);
        }
    }
    m.keyCode = code;
    Send(m);
    return true;
}

intptr_t Win32Window::HandleMessage(void* window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    HWND hwnd = static_cast<HWND>(window);
    // Still inside CreateWindowExW, or after WM_DESTROY: the system's own.
    if (mHwnd == nullptr || hwnd != static_cast<HWND>(mHwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
        // Gone clears mHwnd here, so every later message goes to DefWindowProcW.
        case WM_DESTROY: Gone(); return 0;
        case WM_ERASEBKGND: return 1;  // everything is painted from the bitmap
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint validate the region at once; the pixels are drawn afterwards
            // by Blit on its own DC, from the region's bounding rectangle.
            BeginPaint(hwnd, &ps);
            const IRECT update(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
            EndPaint(hwnd, &ps);
            if (!EmptyArea(update)) {
                WindowMessage m;
                m.type = WindowMessageType::kPaint;
                m.update = update;
                Send(m);
            }
            return 0;
        }
        case WM_TIMER: {
            const int id = static_cast<int>(wParam);
            // An id not started through StartTimer, or already stopped, goes to DefWindowProcW.
            if (!mTimers.count(id)) break;
            if (id == kEditorTimerId && mTimerHook) mTimerHook();
            WindowMessage m;
            m.type = WindowMessageType::kTimer;
            m.timerId = id;
            Send(m);
            return 0;
        }
        case WM_SETCURSOR: {
            // Only the pointer over our own client area is handled; borders and other windows keep
            // the system's cursor.
            if (reinterpret_cast<HWND>(wParam) != hwnd || LOWORD(lParam) != HTCLIENT) break;
            // The shape last asked for stays until the procedure changes it.
            ::SetCursor(CursorHandle(mCursor));
            WindowMessage m;
            FillMessage(&m);
            POINT p{0, 0};
            GetCursorPos(&p);
            ScreenToClient(hwnd, &p);
            m.type = WindowMessageType::kSetCursor;
            m.x = p.x;
            m.y = p.y;
            m.keyState = KeyStateNow();
            Send(m);
            // TRUE tells the system the cursor is set, so it does not apply the class cursor,
            // which is null.
            return TRUE;
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_MBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_RBUTTONUP:
        case WM_MOUSEWHEEL: HandleMouse(message, wParam, lParam); return 0;
        case WM_MOUSELEAVE: {
            // The flag is cleared because each tracking request yields at most one leave, so
            // TrackMouseLeave must ask again.
            if (!mTrackLeave) return 0;
            mTrackLeave = false;
            WindowMessage m;
            FillMessage(&m);
            m.type = WindowMessageType::kMouseLeave;
            Send(m);
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP: HandleKey(message, wParam, lParam); return 0;
        // While we have the focus (a text entry), every key is ours, also in
        // a host's dialog.
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            WindowMessage m;
            FillMessage(&m);
            m.type = message == WM_SETFOCUS ? WindowMessageType::kSetFocus : WindowMessageType::kKillFocus;
            Send(m);
            return 0;
        }
        case WM_SIZE:
            // The size the window has, whoever gave it.
            if (wParam != SIZE_MINIMIZED) {
                mWidth = LOWORD(lParam);
                mHeight = HIWORD(lParam);
            }
            return 0;
        case WM_CLOSE: {
            WindowMessage m;
            // The procedure decides; only when it declines does DefaultProcessing destroy the
            // window.
            m.type = WindowMessageType::kClose;
            Send(m);
            return 0;
        }
        default:
            // With WM_APP at 0x8000, tool messages run from 0x8100 to 0xBFFF, the end of the
            // application range; without a hook they fall through to DefWindowProcW.
            if (message >= WM_APP + kWin32ToolMessageOffset && message <= 0xBFFF && mToolHook) {
                mToolHook(message, wParam, lParam);
                return 0;
            }
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- Pointer, focus, timers, size ----

void Win32Window::SetCursor(WindowCursor cursor) {
    if (!IsOpen()) return;
    // mCursor is what WM_SETCURSOR reapplies each time the pointer moves over the client area.
    mCursor = cursor;
    ::SetCursor(CursorHandle(cursor));
}

bool Win32Window::CursorShowing() const {
    CURSORINFO info{};
    info.cbSize = sizeof info;
    // If GetCursorInfo fails, the cursor is taken as showing.
    return !GetCursorInfo(&info) || (info.flags & CURSOR_SHOWING) != 0;
}

void Win32Window::SetCapture() {
    if (IsOpen()) ::SetCapture(static_cast<HWND>(mHwnd));
}

void Win32Window::ReleaseCapture() {
    if (HasCapture()) ::ReleaseCapture();
}

bool Win32Window::HasCapture() const { return IsOpen() && GetCapture() == static_cast<HWND>(mHwnd); }

void Win32Window::TrackMouseLeave() {
    // Asked once until WM_MOUSELEAVE ends it; mTrackLeave stays false when the system refuses.
    if (!IsOpen() || mTrackLeave) return;
    TRACKMOUSEEVENT t{};
    t.cbSize = sizeof t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = static_cast<HWND>(mHwnd);
    mTrackLeave = TrackMouseEvent(&t) != FALSE;
}

// Only the message HandleKey last received can be forwarded, and only when its direction matches:
// a kKeyDown arriving after WM_KEYUP was the last message is dropped. A top-level window is its
// own root and forwards nothing.
void Win32Window::ForwardKeyToRoot(const WindowMessage& key) {
    if (!IsOpen() || mKeyMessage == 0) return;
    const unsigned message = key.type == WindowMessageType::kKeyUp ? WM_KEYUP : WM_KEYDOWN;
    if (message != mKeyMessage) return;
    HWND root = GetAncestor(static_cast<HWND>(mHwnd), GA_ROOT);
    if (root != nullptr && root != static_cast<HWND>(mHwnd)) PostMessageW(root, message, mKeyWParam, mKeyLParam);
}

void Win32Window::ReleaseHeldButtons() {
    // Nothing happens while a modal procedure is set, since the button-ups would go to it instead.
    if (!IsOpen() || !mProc || mModalProc) return;
    // IsOpen is checked on each pass because a procedure may destroy the window while handling a
    // button-up.
    for (int button = 1; button <= 3 && IsOpen(); ++button) {
        if (!(mProcHeld & ButtonBit(button))) continue;
        mProcHeld &= ~ButtonBit(button);
        const int vk = button == 1 ? VK_LBUTTON : button == 2 ? VK_MBUTTON : VK_RBUTTON;
        // GetAsyncKeyState reads the physical state now; a button still down has its real release
        // marked for HandleMouse to swallow.
        if (GetAsyncKeyState(vk) < 0) mSwallowRelease |= ButtonBit(button);
        WindowMessage up;
        FillMessage(&up);
        up.type = button == 1   ? WindowMessageType::kLButtonUp
                  : button == 2 ? WindowMessageType::kMButtonUp
                                : WindowMessageType::kRButtonUp;
        up.x = mPointerX;
        up.y = mPointerY;
        const uint32_t own = button == 1 ? kKeyStateLeft : button == 2 ? kKeyStateMiddle : kKeyStateRight;
        // The key state lacks the released button itself, as a real button-up's would.
        up.keyState = KeyStateNow() & ~own;
        Send(up);
    }
}

void Win32Window::TakeEntryFocus() {
    if (!IsOpen()) return;
    // Null when no window of this thread had the focus.
    mFocusBefore = GetFocus();
    ::SetFocus(static_cast<HWND>(mHwnd));
}

void Win32Window::ReturnEntryFocus() {
    if (!IsOpen()) return;
    HWND self = static_cast<HWND>(mHwnd);
    HWND before = static_cast<HWND>(mFocusBefore);
    mFocusBefore = nullptr;
    // When the user has moved the focus elsewhere meanwhile, it stays there;
    // when it was ours before the entry, it stays ours.
    if (GetFocus() != self || before == self) return;
    // A remembered window that no longer exists is skipped; a child then gives the focus to its
    // root window, while a top-level window keeps it.
    if (before != nullptr && IsWindow(before)) {
        ::SetFocus(before);
    } else if (!mTopLevel) {
        ::SetFocus(GetAncestor(self, GA_ROOT));
    }
}

void Win32Window::StartTimer(int id, int intervalMs) {
    // Id 0 is refused and intervals below 1 ms become 1. Only a timer the system accepted is
    // recorded, and WM_TIMER ignores ids not in the map; restarting an id replaces its interval.
    if (!IsOpen() || id == 0) return;
    const int ms = std::max(intervalMs, 1);
    if (SetTimer(static_cast<HWND>(mHwnd), static_cast<UINT_PTR>(id), static_cast<UINT>(ms), nullptr) != 0)
        mTimers[id] = ms;
}

void Win32Window::StopTimer(int id) {
    // An id never started is left alone; after the window is gone Gone has already emptied the
    // map.
    if (!mTimers.erase(id) || !IsOpen()) return;
    KillTimer(static_cast<HWND>(mHwnd), static_cast<UINT_PTR>(id));
}

void Win32Window::ResizeWindow(int width, int height) {
    // The same range as Create; an unchanged size does nothing.
    if (!IsOpen() || width <= 0 || height <= 0 || width > 32767 || height > 32767) return;
    if (width == mWidth && height == mHeight) return;
    int w = width, h = height;
    HWND hwnd = static_cast<HWND>(mHwnd);
    if (mTopLevel) {
        RECT r{0, 0, width, height};
        // The window's present styles turn the client size into the outer size, as Create did.
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
        w = r.right - r.left;
        h = r.bottom - r.top;
    }
    // The size is stored before SetWindowPos, whose WM_SIZE then writes the same values.
    mWidth = width;
    mHeight = height;
    SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // An overlay in use, with non-zero size, follows the new size; one left at 0 by 0 stays so.
    mOverlay.Resize(mOverlay.Bitmap().Width() > 0 ? width : 0, mOverlay.Bitmap().Height() > 0 ? height : 0);
}

WindowAncestor Win32Window::Ancestor(int level) const {
    WindowAncestor a;
    // Any other level, or a closed window, gives the WindowAncestor as default-constructed.
    if (level != 0 || !IsOpen()) return a;
    a.exists = true;
    a.isChild = !mTopLevel;
    a.width = mWidth;
    a.height = mHeight;
    return a;
}

int Win32Window::WindowDpi(uintptr_t window) const {
    const HWND hwnd = reinterpret_cast<HWND>(window);
    if (hwnd == nullptr || !IsWindow(hwnd)) return 0;
    // Windows 10 (1607) and later; looked up, so older systems load us too.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up once by the first call and kept in the static; where user32 lacks the function the
    // result is 0.
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return getDpi ? static_cast<int>(getDpi(hwnd)) : 0;
}

int Win32Window::ScreenDpi() const {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // A screen DC that cannot be had, or that reports 0, gives 96.
    return dpi > 0 ? dpi : 96;
}

bool Win32Window::OpenTextEntry(const TextEntryBox& box) {
    // The entry's messages go through Send, so a modal procedure receives them while one is set.
    return mEntry.Open(*this, box, [this](const WindowMessage& m) { Send(m); });
}

}  // namespace cindral
