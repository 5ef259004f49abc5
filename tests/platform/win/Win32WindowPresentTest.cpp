// What a Win32 editor window shows after a present: every pixel of the
// presented area is the draw bitmap's pixel at the same place, and nothing
// outside the area changes. The editor presents the areas it redrew, so a
// present that read other rows of the bitmap shows a torn picture. Needs a
// display: the program runs under xvfb-run with Wine keeping it. Also the
// editor's window procedure over this window: a WM_PAINT of part of a
// changed control shows all of it.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>

#include "editor/IGraphicsWindow.h"
#include "platform/Lice.h"
#include "platform/Win32InputDriver.h"
#include "platform/Win32Window.h"

namespace cindral {
namespace {

constexpr int kWidth = 320, kHeight = 240;

// Takes every message, so that only the test's presents reach the screen.
class SilentProc : public WindowProc {
public:
    bool OnWindowMessage(const WindowMessage&) override { return true; }
};

void PumpMessages(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (std::chrono::steady_clock::now() < end);
}

// A pixel of its own at every place: red from the row, green from the
// column, so that a row or column read from elsewhere shows.
LICE_pixel Patterned(int x, int y) {
    return 0xFF000000u | (static_cast<LICE_pixel>(y & 0xFF) << 16) | (static_cast<LICE_pixel>(x & 0xFF) << 8) | 0x40u;
}
constexpr LICE_pixel kFlat = 0xFF203040u;

TEST(Win32WindowPresent, APresentedAreaShowsTheBitmapsPixelsInPlaceAndNothingElse) {
    struct Case {
        const char* name;
        IRECT area;
    } const cases[] = {
        {"whole window", IRECT(0, 0, kWidth, kHeight)},
        {"top band", IRECT(0, 0, kWidth, 40)},
        {"middle band", IRECT(0, 100, kWidth, 140)},
        {"bottom band", IRECT(0, 200, kWidth, kHeight)},
        {"inner box", IRECT(50, 60, 170, 90)},
        {"bottom right corner", IRECT(300, 230, kWidth, kHeight)},
        {"one pixel", IRECT(7, 151, 8, 152)},
    };
    LICE_SysBitmap flat, pattern;
    ASSERT_TRUE(flat.Resize(kWidth, kHeight));
    ASSERT_TRUE(pattern.Resize(kWidth, kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            flat.PutPixel(x, y, kFlat);
            pattern.PutPixel(x, y, Patterned(x, y));
        }

    SilentProc proc;
    Win32Window window;
    ASSERT_TRUE(window.CreateTopLevel("present", kWidth, kHeight, &proc)) << window.LastError();
    PumpMessages(100);
    Win32InputDriver reader;
    reader.SetTarget(window.NativeHandle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(window.Present(flat, IRECT(0, 0, kWidth, kHeight)));
        ASSERT_TRUE(window.Present(pattern, c.area));
        GdiFlush();
        LICE_SysBitmap shown;
        ASSERT_TRUE(reader.Grab(&shown));
        ASSERT_EQ(shown.Width(), kWidth);
        ASSERT_EQ(shown.Height(), kHeight);
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= c.area.L && x < c.area.R && y >= c.area.T && y < c.area.B;
                if (shown.GetPixel(x, y) == (inside ? Patterned(x, y) : kFlat)) continue;
                if (wrong++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(wrong, 0) << "first wrong pixel at " << firstX << "," << firstY;
    }
    window.Destroy();
}

// Serves the window's messages until the condition holds, within a
// deadline no loaded machine reaches.
bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

// A control of one colour.
class FlatControl : public IControl {
public:
    FlatControl(IGraphics* g, const IRECT& r, LICE_pixel c) : IControl(r, g), color(c) {}
    bool Draw(IGraphics* g) override {
        LICE_FillRect(g->GetDrawBitmap(), mDrawRect.L, mDrawRect.T, mDrawRect.R - mDrawRect.L + 1,
                      mDrawRect.B - mDrawRect.T + 1, color, 1.0f, 0);
        return true;
    }
    LICE_pixel color;
};

// The system asks for part of a control that changed since the last tick
// (WM_PAINT of a strip): the pass draws and cleans the whole control, so
// the whole of it is on the screen when the paint returns, as no tick will
// draw it again.
TEST(Win32WindowPresent, APaintOverPartOfAChangedControlShowsAllOfIt) {
    constexpr LICE_pixel kOld = 0xFFC80000u, kNew = 0xFF0000C8u;
    Win32Window window;
    IGraphicsWindow g(nullptr, &window, kWidth, kHeight);
    g.AttachControl(new FlatControl(&g, IRECT(0, 0, kWidth - 1, kHeight - 1), kFlat));
    const IRECT r(60, 50, 219, 149);
    auto* changed = new FlatControl(&g, r, kOld);
    g.AttachControl(changed);
    g.mWindowShown = true;
    ASSERT_NE(g.OpenEditorWindow(nullptr), nullptr) << window.LastError();
    Win32InputDriver reader;
    reader.SetTarget(window.NativeHandle());
    LICE_SysBitmap shown;
    auto showsWhole = [&](LICE_pixel c) {
        if (!reader.Grab(&shown)) return false;
        for (int y = r.T; y <= r.B; ++y)
            for (int x = r.L; x <= r.R; ++x)
                if (shown.GetPixel(x, y) != c) return false;
        return shown.GetPixel(r.R + 1, r.B + 1) == kFlat;
    };
    ASSERT_TRUE(PumpUntil([&] { return showsWhole(kOld); })) << "the first picture never reached the window";

    changed->color = kNew;
    changed->SetDirty();
    window.Invalidate(IRECT(80, 60, 120, 90));
    window.PaintNow();
    GdiFlush();
    EXPECT_FALSE(changed->IsDirty());
    EXPECT_TRUE(showsWhole(kNew)) << "at " << r.R << "," << r.B << ": " << std::hex << shown.GetPixel(r.R, r.B);
    window.Destroy();
}

}  // namespace
}  // namespace cindral
