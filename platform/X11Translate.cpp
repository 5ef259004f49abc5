/*
 * Translates X protocol values into the window layer's terms, with no connection or server state
 * involved. It covers double clicks judged on server timestamps, which crossing and focus events
 * count, keysyms to key codes, keyboard-mapping rows to keysyms, event state bits to key-state
 * bits, and the "Xft.dpi" resource. It also packs draw-bitmap pixels into a server's image format
 * and reads them back. The row converters assume a format that PixelFormat::Supported accepts,
 * while Stride and BandRows size the requests that carry the rows.
 */
#include "platform/X11Translate.h"

#include "platform/Window.h"

#include <cstdlib>
#include <cstring>

namespace cindral::x11 {
namespace {

// Protocol values of the core protocol.
constexpr uint8_t kNotifyNormal = 0;
constexpr uint8_t kNotifyWhileGrabbed = 3;
constexpr uint8_t kNotifyInferior = 2;
constexpr uint8_t kNotifyPointer = 5;

// Core event state bits; AltOf reads Alt from the Mod1 bit.
constexpr uint16_t kShiftMask = 1, kLockMask = 2, kControlMask = 4, kMod1Mask = 8;
// The button bits of the state field sit above the eight modifier bits.
constexpr uint16_t kButton1Mask = 0x100, kButton2Mask = 0x200, kButton3Mask = 0x400;

// Buttons other than 1..3 give 0, so KeyStateOf with button 0 leaves the bits unchanged: OR with 0
// adds nothing, and AND with ~0 removes nothing.
uint32_t ButtonBit(int button) {
    switch (button) {
        case 1: return kKeyStateLeft;
        case 2: return kKeyStateMiddle;
        case 3: return kKeyStateRight;
        default: return 0;
    }
}

// Index of the lowest set bit: 0xFF00 gives 8 and 0xFF0000 gives 16. A zero mask gives 32, which
// Supported rejects before any shift uses it.
int Shift(uint32_t mask) {
    int s = 0;
    while (s < 32 && !(mask >> s & 1u)) ++s;
    return s;
}

}  // namespace

// Any non-left press disarms, so left, right, left is never a double. A left press arms the
// detector only when it does not itself complete a double. Every left press records its time and
// place as the reference for the next one. Wrap example: mTime 0xFFFFFF00 and timeMs 0x64 give an
// unsigned difference of 356, which is within 500.
bool DoubleClickDetector::Press(int button, uint32_t timeMs, int x, int y) {
    if (button != 1) {
        mArmed = false;
        return false;
    }
    // Server times wrap after 49 days; the difference wraps with them.
    const bool isDouble = mArmed && timeMs - mTime <= kDoubleClickMs && std::abs(x - mX) <= kDoubleClickPixels &&
                          std::abs(y - mY) <= kDoubleClickPixels;
    mArmed = !isDouble;
    mTime = timeMs;
    mX = x;
    mY = y;
    return isDouble;
}

bool LeaveCounts(uint8_t mode, uint8_t detail) { return mode == kNotifyNormal && detail != kNotifyInferior; }

bool FocusOutCounts(uint8_t mode, uint8_t detail) {
    return (mode == kNotifyNormal || mode == kNotifyWhileGrabbed) && detail != kNotifyInferior &&
           detail != kNotifyPointer;
}

// Printable ASCII keysyms equal their characters, so keysym 0x61 becomes key code 0x61. The twelve
// keysyms from 0xFFBE are consecutive, so 0xFFC2 maps to kWindowKeyF1 + 4.
int KeyCodeOfKeysym(uint32_t keysym) {
    if (keysym >= 0x20 && keysym <= 0x7E) return static_cast<int>(keysym);
    if (keysym >= 0xFFBE && keysym <= 0xFFC9) return kWindowKeyF1 + static_cast<int>(keysym - 0xFFBE);
    switch (keysym) {
        case 0xFF52: return kWindowKeyUp;
        case 0xFF54: return kWindowKeyDown;
        case 0xFF51: return kWindowKeyLeft;
        case 0xFF53: return kWindowKeyRight;
        case 0xFF0D:
        case 0xFF8D: return kWindowKeyEnter;  // Return, keypad Enter
        case 0xFF1B: return kWindowKeyEscape;
        case 0xFF08: return kWindowKeyBackspace;
        case 0xFFFF:
        case 0xFF9F: return kWindowKeyDelete;  // Delete, keypad Delete
        case 0xFF50:
        case 0xFF95: return kWindowKeyHome;
        case 0xFF57:
        case 0xFF9C: return kWindowKeyEnd;
        case 0xFF09: return kWindowKeyTab;
        default: return kWindowKeyNone;
    }
}

// Example: row {'a','A'} with Lock alone gives 'A' (0x61 - 32), and with Lock and Shift gives 'a'.
// Row {'1','!'} with Lock stays '1', because Lock only turns over lowercase letters of the first
// column. A second column of 0 falls back to the first.
uint32_t KeysymOfKey(const uint32_t* row, int perCode, uint16_t state) {
    if (!row || perCode <= 0) return 0;
    const uint32_t plain = row[0];
    const uint32_t shifted = perCode > 1 && row[1] != 0 ? row[1] : plain;
    const bool shift = (state & kShiftMask) != 0;
    const bool lock = (state & kLockMask) != 0;
    uint32_t sym = shift ? shifted : plain;
    // Caps Lock turns letters over, and Shift turns them back.
    if (lock && plain >= 'a' && plain <= 'z') sym = shift ? plain : plain - 32;
    return sym;
}

// X reports a button event's state as it was before the event. The pressed button's bit is
// therefore added and the released one's removed: a release of button 1 whose state still holds
// Button1 comes out without the left bit.
uint32_t KeyStateOf(uint16_t state, int pressedButton, int releasedButton) {
    uint32_t bits = 0;
    if (state & kButton1Mask) bits |= kKeyStateLeft;
    if (state & kButton3Mask) bits |= kKeyStateRight;
    if (state & kButton2Mask) bits |= kKeyStateMiddle;
    if (state & kShiftMask) bits |= kKeyStateShift;
    if (state & kControlMask) bits |= kKeyStateControl;
    bits |= ButtonBit(pressedButton);
    bits &= ~ButtonBit(releasedButton);
    return bits;
}

bool AltOf(uint16_t state) { return (state & kMod1Mask) != 0; }

// Only lines starting exactly with "Xft.dpi:" count, with no leading blanks. The first such line
// decides, and a bad value there returns 0 without looking at later lines. "Xft.dpi:\t120.6" gives
// 121; "Xft.dpi: 0" or "Xft.dpi: abc" gives 0.
int XftDpiOf(const std::string& resources) {
    static const char kKey[] = "Xft.dpi:";
    size_t at = 0;
    while (at < resources.size()) {
        size_t end = resources.find('\n', at);
        if (end == std::string::npos) end = resources.size();
        const std::string line = resources.substr(at, end - at);
        at = end + 1;
        if (line.compare(0, sizeof kKey - 1, kKey) != 0) continue;
        const char* v = line.c_str() + sizeof kKey - 1;
        while (*v == ' ' || *v == '\t') ++v;
        char* stop = nullptr;
        const double dpi = std::strtod(v, &stop);
        if (stop == v || !(dpi >= 1.0 && dpi <= 10000.0)) return 0;
        return static_cast<int>(dpi + 0.5);
    }
    return 0;
}

// The server wants exactly the draw bitmap's words as they lie in memory: 32 bits, least
// significant byte first, red, green and blue where ReadRow places them.
bool PixelFormat::Native() const {
    return bitsPerPixel == 32 && !msbFirst && redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF;
}

// Rounds each row up to the scanline pad. Example: 10 pixels at 24 bits with a 32-bit pad is 240
// bits, padded to 256, so 32 bytes. A pad of 0 counts as 8.
int PixelFormat::Stride(int width) const {
    const int pad = scanlinePad > 0 ? scanlinePad : 8;
    const long bits = static_cast<long>(width) * bitsPerPixel;
    return static_cast<int>((bits + pad - 1) / pad * pad / 8);
}

bool PixelFormat::Supported() const {
    // Each colour mask must be one run of exactly eight bits.
    auto byteMask = [](uint32_t m) { return m != 0 && (m >> Shift(m)) == 0xFF; };
    return (bitsPerPixel == 24 || bitsPerPixel == 32) && byteMask(redMask) && byteMask(greenMask) &&
           byteMask(blueMask) && (scanlinePad == 8 || scanlinePad == 16 || scanlinePad == 32);
}

void ConvertRow(const LICE_pixel* src, int n, const PixelFormat& f, uint8_t* dst) {
    if (n <= 0) return;
    // The whole word is copied, alpha byte included, into the byte that depth 24 leaves unused.
    if (f.Native()) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
        return;
    }
    const int rs = Shift(f.redMask), gs = Shift(f.greenMask), bs = Shift(f.blueMask);
    const int bytes = f.bitsPerPixel / 8;
    for (int i = 0; i < n; ++i) {
        const LICE_pixel p = src[i];
        const uint32_t v = (p >> 16 & 0xFF) << rs | (p >> 8 & 0xFF) << gs | (p & 0xFF) << bs;
        // Writes the packed value's low bytes in the server's byte order; at 24 bits per pixel the
        // top byte is dropped.
        for (int b = 0; b < bytes; ++b) {
            const int shift = f.msbFirst ? 8 * (bytes - 1 - b) : 8 * b;
            dst[b] = static_cast<uint8_t>(v >> shift);
        }
        dst += bytes;
    }
}

void ReadRow(const uint8_t* src, int n, const PixelFormat& f, LICE_pixel* dst) {
    const int rs = Shift(f.redMask), gs = Shift(f.greenMask), bs = Shift(f.blueMask);
    const int bytes = f.bitsPerPixel / 8;
    for (int i = 0; i < n; ++i) {
        uint32_t v = 0;
        for (int b = 0; b < bytes; ++b) {
            const int shift = f.msbFirst ? 8 * (bytes - 1 - b) : 8 * b;
            v |= static_cast<uint32_t>(src[b]) << shift;
        }
        src += bytes;
        dst[i] = 0xFF000000u | (v >> rs & 0xFF) << 16 | (v >> gs & 0xFF) << 8 | (v >> bs & 0xFF);
    }
}

// Example: 1000 bytes allowed, 100-byte rows and a 24-byte header give 9 rows. A row longer than
// the room still gives 1; SendPut keeps single rows within the limit by halving its columns first.
int BandRows(int maxRequestBytes, int stride, int headerBytes) {
    if (stride <= 0) return 1;
    const int rows = (maxRequestBytes - headerBytes) / stride;
    return rows > 0 ? rows : 1;
}

}  // namespace cindral::x11
