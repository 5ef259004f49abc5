// The plain records the editor kit passes around: rectangles, colours, text
// styles and mouse state. No behaviour lives here beyond small helpers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// A pixel of the draw bitmap: A << 24 | R << 16 | G << 8 | B.
typedef uint32_t LICE_pixel;

// A text buffer that receives paths and texts from the kit.
using IStrBuf = std::string;

// Integer rectangle in window pixels. Right and bottom belong to the
// rectangle when it is drawn; an all-zero rectangle counts as empty.
struct IRECT {
    int L = 0, T = 0, R = 0, B = 0;

    IRECT() = default;
    IRECT(int l, int t, int r, int b) : L(l), T(t), R(r), B(b) {}

    bool Empty() const { return L == 0 && T == 0 && R == 0 && B == 0; }
    bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
};

// The smallest rectangle that holds both. Any thread.
inline IRECT Union(const IRECT& a, const IRECT& b) {
    return IRECT(std::min(a.L, b.L), std::min(a.T, b.T), std::max(a.R, b.R), std::max(a.B, b.B));
}

// True when a window rectangle, whose right and bottom edges lie outside
// it, covers no pixel. Any thread.
inline bool EmptyArea(const IRECT& r) { return r.R <= r.L || r.B <= r.T; }

// A colour of four bytes. Skin slots hold these; all four bytes 0 means unset.
struct IColor {
    uint8_t A = 0, R = 0, G = 0, B = 0;

    IColor() = default;
    IColor(int a, int r, int g, int b)
        : A(static_cast<uint8_t>(a)),
          R(static_cast<uint8_t>(r)),
          G(static_cast<uint8_t>(g)),
          B(static_cast<uint8_t>(b)) {}

    LICE_pixel Pixel() const {
        return static_cast<LICE_pixel>(A) << 24 | static_cast<LICE_pixel>(R) << 16 | static_cast<LICE_pixel>(G) << 8 |
               B;
    }
    static IColor FromPixel(LICE_pixel p) { return IColor(p >> 24 & 0xFF, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF); }
    bool Zero() const { return A == 0 && R == 0 && G == 0 && B == 0; }
    bool operator==(const IColor& o) const { return Pixel() == o.Pixel(); }
};

struct LICE_CachedFont;  // a face at one size and quality, owned by the font cache

// Text alignment inside the text box: the advance starts at the left edge,
// is centred, or ends at the right edge.
enum ITextAlign { kAlignNear = 0, kAlignCenter = 1, kAlignFar = 2 };

// Text quality: 1 draws without anti-aliasing; every other value anti-aliases.
enum ITextQuality { kQualityDefault = 0, kQualityNonAntiAliased = 1, kQualityClearType = 3 };

enum ITextStyle { kStyleNormal = 0, kStyleBold = 1, kStyleItalic = 2 };

// A text style: face, size (the face's cell height in pixels, not its em;
// see platform/Fonts.h), colours and placement.
struct IText {
    static constexpr int kFaceLen = 64;

    char mFont[kFaceLen] = "Verdana";
    int mSize = 12;
    IColor mColor{255, 0, 0, 0};
    IColor mTextEntryBGColor{255, 255, 255, 255};
    IColor mTextEntryFGColor{255, 0, 0, 0};
    int mStyle = kStyleNormal;
    int mAlign = kAlignCenter;
    int mOrientation = 0;
    int mQuality = kQualityDefault;
    LICE_CachedFont* mCached = nullptr;

    IText() = default;
    IText(const char* face, int size, IColor color, int align = kAlignCenter, int quality = kQualityDefault)
        : mSize(size), mColor(color), mAlign(align), mQuality(quality) {
        SetFont(face);
    }

    // Changing the face forgets the cached font, which belongs to the old one.
    void SetFont(const char* face) {
        std::strncpy(mFont, face ? face : "", kFaceLen - 1);
        mFont[kFaceLen - 1] = '\0';
        mCached = nullptr;
    }
};

// The mouse state handed to every mouse handler.
struct IMouseMod {
    bool L = false, R = false, S = false, C = false, A = false;

    IMouseMod() = default;
    IMouseMod(bool l, bool r, bool s = false, bool c = false, bool a = false) : L(l), R(r), S(s), C(c), A(a) {}
};
