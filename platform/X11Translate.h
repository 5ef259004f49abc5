// The parts of the X11 back-end that are plain translations, kept apart so
// they are tested without a server: double clicks, the leave rule, keys,
// modifier bits, the "Xft.dpi" resource, and the pixel formats a server may
// ask for when images are sent.
//
// Every function: any thread (no state beyond the objects given).
#pragma once

#include "platform/Kit.h"

#include <cstdint>
#include <string>

namespace cindral::x11 {

// Two presses of the left button within this many milliseconds (server
// event times) and this many pixels on each axis are a double click.
inline constexpr uint32_t kDoubleClickMs = 500;
inline constexpr int kDoubleClickPixels = 4;

// Decides which presses are double clicks. The press after a double click
// starts afresh, so three quick presses are a double click and a press.
class DoubleClickDetector {
public:
    // button 1 left, 2 middle, 3 right. True when this press completes a
    // double click.
    bool Press(int button, uint32_t timeMs, int x, int y);
    void Reset() { mArmed = false; }

private:
    bool mArmed = false;
    uint32_t mTime = 0;
    int mX = 0, mY = 0;
};

// Whether a LeaveNotify counts as the pointer leaving: only in Normal mode
// (not the crossings of grabs) and not toward one of our own child windows.
bool LeaveCounts(uint8_t mode, uint8_t detail);

// Whether a FocusOut means the focus went elsewhere: Normal or while-grabbed
// mode, and not to an inferior or by the pointer.
bool FocusOutCounts(uint8_t mode, uint8_t detail);

// The key code of the window layer (WindowKey or a printable character) of
// a keysym; kWindowKeyNone for keys without one.
int KeyCodeOfKeysym(uint32_t keysym);

// The keysym of a key from its row of the keyboard mapping (perCode
// entries): the shifted column with Shift, Lock applied to letters, the
// first column when the shifted one is empty.
uint32_t KeysymOfKey(const uint32_t* row, int perCode, uint16_t state);

// The key-state bits (WindowKeyState) of an event's state field, plus or
// minus the button that the event itself presses or releases (0: none).
uint32_t KeyStateOf(uint16_t state, int pressedButton = 0, int releasedButton = 0);
bool AltOf(uint16_t state);

// The "Xft.dpi" value of a resource database text (the RESOURCE_MANAGER
// property): 0 when absent, not a number, or outside 1..10000.
int XftDpiOf(const std::string& resources);

// How the server wants the pixels of a 24-bit image.
struct PixelFormat {
    int bitsPerPixel = 32;  // 24 or 32
    bool msbFirst = false;  // the image byte order
    uint32_t redMask = 0xFF0000, greenMask = 0xFF00, blueMask = 0xFF;
    int scanlinePad = 32;  // bits

    // The draw bitmap's own words, sent as they are.
    bool Native() const;
    // Bytes per row of an image width pixels wide.
    int Stride(int width) const;
    // True for the formats ConvertRow serves.
    bool Supported() const;
};

// One row of draw-bitmap pixels in the server's format.
void ConvertRow(const LICE_pixel* src, int n, const PixelFormat& f, uint8_t* dst);
// The reverse, for reading a window back (alpha comes out 0xFF).
void ReadRow(const uint8_t* src, int n, const PixelFormat& f, LICE_pixel* dst);

// Rows of stride bytes that fit one request of maxRequestBytes after its
// header; at least 1.
int BandRows(int maxRequestBytes, int stride, int headerBytes = 24);

}  // namespace cindral::x11
