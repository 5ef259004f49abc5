// The draw bitmap: our own memory of 32-bit words A<<24 | R<<16 | G<<8 | B,
// rows top-down, one row span apart. cairo reaches the same memory through
// two views, one for drawing text and anti-aliased shapes (ARGB32) and one
// for writing PNG files (RGB24, which ignores the alpha byte as a screen does).
#pragma once

#include "platform/Kit.h"

#include <cstddef>
#include <memory>
#include <vector>

struct _cairo;
struct _cairo_surface;

// Stands in for the system bitmap with its own memory that the editor draws
// into. Every call: the thread that owns the bitmap (the editor thread).
class LICE_SysBitmap {
public:
    explicit LICE_SysBitmap(int width = 0, int height = 0);
    ~LICE_SysBitmap();
    LICE_SysBitmap(const LICE_SysBitmap&) = delete;
    LICE_SysBitmap& operator=(const LICE_SysBitmap&) = delete;

    // New size; the content is undefined afterwards (zero in practice).
    // Non-positive sizes give an empty bitmap. False when memory ran out.
    bool Resize(int width, int height);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int RowSpan() const { return mRowSpan; }  // in pixels
    LICE_pixel* Bits() { return mBits.get(); }
    const LICE_pixel* Bits() const { return mBits.get(); }

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }
    // 0 outside the bitmap.
    LICE_pixel GetPixel(int x, int y) const {
        return Contains(x, y) ? mBits[static_cast<size_t>(y) * mRowSpan + x] : 0;
    }
    // Ignored outside the bitmap.
    void PutPixel(int x, int y, LICE_pixel p) {
        if (Contains(x, y)) mBits[static_cast<size_t>(y) * mRowSpan + x] = p;
    }
    void Clear(LICE_pixel p);

    // Areas (edges included) that drawing still to come overwrites whole
    // without reading them: fills may leave their pixels as they are. The
    // draw pass sets them around each control's draw and keeps the
    // rectangles alive meanwhile; none by default. Areas narrower than
    // kCoveredWidthWorthSkipping cost more to step around than to fill.
    static constexpr int kCoveredWidthWorthSkipping = 64;
    void SetCovered(const IRECT* rects, size_t count) {
        mCovered = rects;
        mCoveredCount = rects ? count : 0;
    }
    const IRECT* Covered() const { return mCovered; }
    size_t CoveredCount() const { return mCoveredCount; }

    // cairo's views, made on first use. Our code and cairo share the memory:
    // cairo use goes between BeginCairo (our writes become visible to cairo)
    // and EndCairo (cairo's writes are in memory), never anywhere else.
    // Null when the bitmap is empty or too large for cairo.
    _cairo* BeginCairo();
    void EndCairo();
    _cairo_surface* PngView();

private:
    void DropViews();

    int mWidth = 0, mHeight = 0, mRowSpan = 0;
    std::unique_ptr<LICE_pixel[]> mBits;
    const IRECT* mCovered = nullptr;
    size_t mCoveredCount = 0;
    _cairo_surface* mDrawView = nullptr;
    _cairo* mContext = nullptr;
    _cairo_surface* mPngView = nullptr;
};

// Writes n copies of the pixel from dest on: the store under every solid
// span, fill and clear. Any thread, on memory it owns.
void LICE_FillPixels(LICE_pixel* dest, size_t n, LICE_pixel p);

// Copies `rows` rows of rowBytes bytes from src to dst, each buffer's rows
// its stride apart. Whole rows of equal stride go as one block: the C
// library writes a block the size of a 400 % frame past the caches, in
// about half the time the same bytes take row by row. Any thread.
void CopyRows(const void* src, size_t srcStride, void* dst, size_t dstStride, size_t rowBytes, size_t rows);

// The ways of writing a run of one pixel that this processor can run,
// widest stores first; LICE_FillPixels uses the first. Any thread.
using PixelFillFn = void (*)(LICE_pixel* dest, size_t n, LICE_pixel p);
struct PixelFill {
    const char* name;
    PixelFillFn fill;
};
const std::vector<PixelFill>& PixelFillsHere();
