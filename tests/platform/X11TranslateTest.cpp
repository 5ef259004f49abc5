// The X11 back-end's plain translations, without a server: double clicks,
// the leave and focus rules, keys, modifier bits, the DPI resource, pixel
// formats and request bands.
#include "platform/X11Translate.h"

#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cindral::x11 {
namespace {

// Feeds each case's presses, in order, to a fresh detector and checks each press's double flag.
TEST(X11TranslateTest, DoubleClickTimesDistancesAndButtons) {
    struct Press {
        int button;
        uint32_t time;
        int x, y;
        bool isDouble;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
    };
    // The cases fix the rules. 500 ms apart still doubles but 501 does not. A 4-pixel offset on
    // each axis doubles but 5 does not. A double consumes the pair, so a third quick press is
    // single. A slow press starts a new pair. Button 3 never doubles, and another button between
    // breaks the pair. 0xFFFFFF00 to 0x40 counts as 320 ms across the 32-bit wrap.
    const Case cases[] = {
        {"quick, same place", {{1, 1000, 10, 10, false}, {1, 1500, 10, 10, true}}},
        {"501 ms apart", {{1, 1000, 10, 10, false}, {1, 1501, 10, 10, false}}},
        {"4 pixels on both axes", {{1, 0, 10, 10, false}, {1, 100, 14, 6, true}}},
        {"5 pixels", {{1, 0, 10, 10, false}, {1, 100, 15, 10, false}}},
        {"third press is single", {{1, 0, 1, 1, false}, {1, 50, 1, 1, true}, {1, 100, 1, 1, false}}},
        {"a slow press re-arms", {{1, 0, 1, 1, false}, {1, 900, 1, 1, false}, {1, 1000, 1, 1, true}}},
        {"right presses never double", {{3, 0, 1, 1, false}, {3, 10, 1, 1, false}}},
        {"another button between", {{1, 0, 1, 1, false}, {3, 10, 1, 1, false}, {1, 20, 1, 1, false}}},
        {"server time wraps", {{1, 0xFFFFFF00u, 5, 5, false}, {1, 0x40, 5, 5, true}}},
    };
    for (const Case& c : cases) {
        // Names the case on every failure inside the loop, including the per-press ones.
        SCOPED_TRACE(c.name);
        DoubleClickDetector d;
        for (size_t i = 0; i < c.presses.size(); ++i) {
            const Press& p = c.presses[i];
            EXPECT_EQ(d.Press(p.button, p.time, p.x, p.y), p.isDouble) << "press " << i;
        }
    }
}

TEST(X11TranslateTest, LeaveAndFocusRules) {
    // mode: 0 normal, 1 grab, 2 ungrab, 3 while grabbed; detail: 0 ancestor,
    // 1 virtual, 2 inferior, 3 nonlinear, 4 nonlinear virtual, 5 pointer.
    EXPECT_TRUE(LeaveCounts(0, 0));
    EXPECT_TRUE(LeaveCounts(0, 3));
    // A leave toward an inferior window does not count.
    EXPECT_FALSE(LeaveCounts(0, 2));
    // Grab and ungrab leaves do not count, even with ancestor detail.
    EXPECT_FALSE(LeaveCounts(1, 0));
    EXPECT_FALSE(LeaveCounts(2, 0));
    EXPECT_TRUE(FocusOutCounts(0, 3));
    // A focus-out while grabbed, mode 3, still counts.
    EXPECT_TRUE(FocusOutCounts(3, 0));
    EXPECT_FALSE(FocusOutCounts(0, 2));
    // Pointer detail in normal mode does not count for focus.
    EXPECT_FALSE(FocusOutCounts(0, 5));
    EXPECT_FALSE(FocusOutCounts(1, 3));
}

TEST(X11TranslateTest, KeysymsBecomeWindowKeyCodes) {
    struct Case {
        uint32_t keysym;
        int code;
    };
    // Printable ASCII keysyms keep their value as the code. 0xFF8D maps to Enter as well as
    // 0xFF0D. F-keys follow consecutively from F1, so 0xFFC2, four past 0xFFBE, is F1 + 4.
    const Case cases[] = {
        {'a', 'a'},
        {'Z', 'Z'},
        {' ', ' '},
        {'~', '~'},
        {0xFF52, kWindowKeyUp},
        {0xFF54, kWindowKeyDown},
        {0xFF51, kWindowKeyLeft},
        {0xFF53, kWindowKeyRight},
        {0xFF0D, kWindowKeyEnter},
        {0xFF8D, kWindowKeyEnter},
        {0xFF1B, kWindowKeyEscape},
        {0xFF08, kWindowKeyBackspace},
        {0xFFFF, kWindowKeyDelete},
        {0xFF50, kWindowKeyHome},
        {0xFF57, kWindowKeyEnd},
        {0xFFBE, kWindowKeyF1},
        {0xFFC2, kWindowKeyF1 + 4},
        {0xFFC9, kWindowKeyF1 + 11},
        {0xFFE1, kWindowKeyNone},  // Shift
        {0xE9, kWindowKeyNone},    // a Latin-1 letter: not typed into the entry
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeOfKeysym(c.keysym), c.code) << std::hex << c.keysym;
}

TEST(X11TranslateTest, KeysymColumnFollowsShiftAndLock) {
    const uint32_t letter[] = {'q', 'Q', 0, 0};
    const uint32_t digit[] = {'2', '@', 0, 0};
    const uint32_t single[] = {0xFF0D, 0, 0, 0};
    struct Case {
        const uint32_t* row;
        uint16_t state;
        uint32_t keysym;
    };
    const uint16_t shift = 1, lock = 2;
    // Lock swaps case only for letters: shift with lock yields lowercase q, lock alone leaves
    // digit 2, and a row with a single keysym returns it under shift.
    const Case cases[] = {
        {letter, 0, 'q'}, {letter, shift, 'Q'}, {letter, lock, 'Q'}, {letter, shift | lock, 'q'},
        {digit, 0, '2'},  {digit, shift, '@'},  {digit, lock, '2'},  {single, shift, 0xFF0D},
    };
    for (const Case& c : cases) EXPECT_EQ(KeysymOfKey(c.row, 4, c.state), c.keysym) << c.state;
    // A null row yields 0.
    EXPECT_EQ(KeysymOfKey(nullptr, 4, 0), 0u);
}

TEST(X11TranslateTest, KeyStateBitsIncludeThePressedButtonOnly) {
    const uint16_t shift = 1, control = 4, alt = 8, b1 = 0x100, b2 = 0x200, b3 = 0x400;
    // A second argument of 1 adds Left even though no button bit is set in the state.
    EXPECT_EQ(KeyStateOf(0, 1), kKeyStateLeft);
    // A third argument of 1 removes button 1 from the state's bits: b1 alone gives 0, and b1|b3
    // leaves only Right.
    EXPECT_EQ(KeyStateOf(b1, 0, 1), 0u);
    EXPECT_EQ(KeyStateOf(b1 | b3, 0, 1), kKeyStateRight);
    EXPECT_EQ(KeyStateOf(shift | control, 3), kKeyStateRight | kKeyStateShift | kKeyStateControl);
    EXPECT_EQ(KeyStateOf(b2), kKeyStateMiddle);
    EXPECT_TRUE(AltOf(alt));
    EXPECT_FALSE(AltOf(shift | control));
    // The record the controls get.
    WindowMessage m;
    // Button 1 and shift in the state give the Left and Shift bits. Alt travels in its own field,
    // and Mod() folds both into the record the controls read.
    m.keyState = KeyStateOf(b1 | shift);
    m.alt = true;
    const IMouseMod mod = m.Mod();
    EXPECT_TRUE(mod.L && mod.S && mod.A);
    EXPECT_FALSE(mod.R || mod.C);
}

TEST(X11TranslateTest, XftDpiFromTheResourceText) {
    struct Case {
        const char* text;
        int dpi;
    };
    // Reads the value after the exact key Xft.dpi at a line's start and rounds 120.6 to 121. A
    // missing, non-numeric, negative or huge value, a key with a leading space or another prefix,
    // and empty text all give 0.
    const Case cases[] = {
        {"Xft.dpi:\t96\n", 96},  {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"Xft.dpi: 120.6", 121}, {"Xft.dpi:\n", 0},
        {"Xft.dpi:\tbig\n", 0},  {"Xft.dpi:\t-5\n", 0},
        {"Xft.dpi:\t1e9\n", 0},  {" Xft.dpi: 144\n", 0},  // another key
        {"Xterm.dpi: 144\n", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(XftDpiOf(c.text), c.dpi) << c.text;
}

TEST(X11TranslateTest, PixelFormatsRoundTripEveryChannel) {
    struct Case {
        const char* name;
        PixelFormat format;
        std::vector<uint8_t> firstPixel;  // bytes of 0xFF112233 in the format
    };
    // Default layout: 32 bits, least significant byte first. The expected bytes 33 22 11 FF for
    // 0xFF112233 fix that order.
    PixelFormat native;
    PixelFormat msb32 = native;
    msb32.msbFirst = true;
    PixelFormat lsb24 = native;
    lsb24.bitsPerPixel = 24;
    PixelFormat msb24 = lsb24;
    msb24.msbFirst = true;
    PixelFormat bgr = native;
    bgr.redMask = 0xFF;
    bgr.blueMask = 0xFF0000;
    // The blue-high layout swaps the red and blue masks and is expected to write 00 in the fourth
    // byte.
    const Case cases[] = {
        {"native", native, {0x33, 0x22, 0x11, 0xFF}},      {"32 bits, MSB first", msb32, {0x00, 0x11, 0x22, 0x33}},
        {"24 bits, LSB first", lsb24, {0x33, 0x22, 0x11}}, {"24 bits, MSB first", msb24, {0x11, 0x22, 0x33}},
        {"blue high", bgr, {0x11, 0x22, 0x33, 0x00}},
    };
    // Every pixel is opaque, with channels at 00, FF and mixed values, so each byte position is
    // exercised in each format.
    const std::vector<LICE_pixel> row = {0xFF112233, 0xFF000000, 0xFFFFFFFF, 0xFF00FF7F, 0xFF808001};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.format.Supported());
        // Whole bytes per pixel: 4 or 3 for the formats tested here.
        const int bytes = c.format.bitsPerPixel / 8;
        // Eight 0xEE guard bytes follow the row; the first of them must survive.
        std::vector<uint8_t> out(row.size() * bytes + 8, 0xEE);
        ConvertRow(row.data(), static_cast<int>(row.size()), c.format, out.data());
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + bytes), c.firstPixel);
        EXPECT_EQ(out[row.size() * bytes], 0xEE) << "wrote past the row";
        std::vector<LICE_pixel> back(row.size());
        ReadRow(out.data(), static_cast<int>(row.size()), c.format, back.data());
        // back is compared whole with row, so ReadRow must give back 0xFF alpha even from the
        // blue-high layout, whose fourth byte was written as 00.
        EXPECT_EQ(back, row);
    }
}

TEST(X11TranslateTest, StridesAndBandsStayWithinTheRequestSize) {
    PixelFormat f;
    // 32 bits per pixel by default: 3 pixels need 12 bytes.
    EXPECT_EQ(f.Stride(3), 12);
    f.bitsPerPixel = 24;
    EXPECT_EQ(f.Stride(3), 12);  // 9 bytes padded to 32 bits
    // 4 pixels of 24 bits are exactly 12 bytes, so no padding is added.
    EXPECT_EQ(f.Stride(4), 12);
    // With 8-bit scanline padding nothing is rounded: 3 pixels of 24 bits stay 9 bytes.
    f.scanlinePad = 8;
    EXPECT_EQ(f.Stride(3), 9);
    PixelFormat odd;
    odd.bitsPerPixel = 16;
    // 16 bits per pixel is reported unsupported; the conversion test above asserts Supported()
    // before converting.
    EXPECT_FALSE(odd.Supported());
    // The core limit of 262140 bytes: a 400 % row of 3856 pixels is 15424
    // bytes, so 16 rows fit after the 24-byte header.
    EXPECT_EQ(BandRows(262140, 15424), 16);
    // 16 rows of 15424 bytes plus the 24-byte header come to 246808 bytes, within the 262140-byte
    // limit.
    EXPECT_LE(BandRows(262140, 15424) * 15424 + 24, 262140);
    // Never fewer than one row: a 1000-byte row under a 100-byte limit still gets a band of 1.
    EXPECT_EQ(BandRows(100, 1000), 1);
    // A zero row size yields 1 as well.
    EXPECT_EQ(BandRows(262140, 0), 1);
}

}  // namespace
}  // namespace cindral::x11
