#include "platform/Bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

LICE_SysBitmap::LICE_SysBitmap(int width, int height) { Resize(width, height); }

LICE_SysBitmap::~LICE_SysBitmap() { DropViews(); }

void LICE_SysBitmap::DropViews() {
    if (mContext) cairo_destroy(mContext);
    if (mDrawView) cairo_surface_destroy(mDrawView);
    if (mPngView) cairo_surface_destroy(mPngView);
    mContext = nullptr;
    mDrawView = nullptr;
    mPngView = nullptr;
}

bool LICE_SysBitmap::Resize(int width, int height) {
    DropViews();
    SetCovered(nullptr, 0);
    mBits.reset();
    mWidth = mHeight = mRowSpan = 0;
    if (width <= 0 || height <= 0) return true;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    LICE_pixel* bits = new (std::nothrow) LICE_pixel[count]();
    if (!bits) return false;
    mBits.reset(bits);
    mWidth = width;
    mHeight = height;
    mRowSpan = width;
    return true;
}

void LICE_SysBitmap::Clear(LICE_pixel p) {
    if (mBits) LICE_FillPixels(mBits.get(), static_cast<size_t>(mRowSpan) * mHeight, p);
}

namespace {

// A fill of 32-bit words stays one store a pixel at the build's
// optimisation level; whole vectors of four, four at a turn, write a 400 %
// window's panels in a fraction of the instructions.
void FillBy4(LICE_pixel* dest, size_t n, LICE_pixel p) {
    using Quad = LICE_pixel __attribute__((vector_size(16)));
    const Quad q = {p, p, p, p};
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        std::memcpy(dest + i, &q, sizeof q);
        std::memcpy(dest + i + 4, &q, sizeof q);
        std::memcpy(dest + i + 8, &q, sizeof q);
        std::memcpy(dest + i + 12, &q, sizeof q);
    }
    for (; i + 4 <= n; i += 4) std::memcpy(dest + i, &q, sizeof q);
    for (; i < n; ++i) dest[i] = p;
}

// Wider stores where the processor has them: a 400 % frame is larger than
// the nearer caches, and 32-byte stores fill it in about half the time
// four 16-byte stores take. No 64-byte stores: on some processors they slow
// the clock of the core, and with it the host's audio thread beside us.
__attribute__((target("avx2"))) void FillBy8(LICE_pixel* dest, size_t n, LICE_pixel p) {
    using Eight = LICE_pixel __attribute__((vector_size(32)));
    const Eight v = {p, p, p, p, p, p, p, p};
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::memcpy(dest + i, &v, sizeof v);
        std::memcpy(dest + i + 8, &v, sizeof v);
        std::memcpy(dest + i + 16, &v, sizeof v);
        std::memcpy(dest + i + 24, &v, sizeof v);
    }
    for (; i + 8 <= n; i += 8) std::memcpy(dest + i, &v, sizeof v);
    for (; i < n; ++i) dest[i] = p;
}

std::vector<PixelFill> FillsHere() {
    __builtin_cpu_init();
    std::vector<PixelFill> fills;
    if (__builtin_cpu_supports("avx2")) fills.push_back({"8 a store", FillBy8});
    fills.push_back({"4 a store", FillBy4});
    return fills;
}

}  // namespace

void CopyRows(const void* src, size_t srcStride, void* dst, size_t dstStride, size_t rowBytes, size_t rows) {
    if (rows == 0 || rowBytes == 0) return;
    if (srcStride == rowBytes && dstStride == rowBytes) {
        std::memcpy(dst, src, rowBytes * rows);
        return;
    }
    const auto* s = static_cast<const unsigned char*>(src);
    auto* d = static_cast<unsigned char*>(dst);
    for (size_t y = 0; y < rows; ++y) std::memcpy(d + y * dstStride, s + y * srcStride, rowBytes);
}

const std::vector<PixelFill>& PixelFillsHere() {
    static const std::vector<PixelFill> fills = FillsHere();
    return fills;
}

namespace {

// The first call picks the widest fill; later calls go straight to it,
// without the guard a function's static would cost on every span.
void PickAndFill(LICE_pixel* dest, size_t n, LICE_pixel p);
std::atomic<PixelFillFn> gFill{PickAndFill};

void PickAndFill(LICE_pixel* dest, size_t n, LICE_pixel p) {
    const PixelFillFn fill = PixelFillsHere().front().fill;
    gFill.store(fill, std::memory_order_relaxed);
    fill(dest, n, p);
}

}  // namespace

void LICE_FillPixels(LICE_pixel* dest, size_t n, LICE_pixel p) { gFill.load(std::memory_order_relaxed)(dest, n, p); }

cairo_t* LICE_SysBitmap::BeginCairo() {
    if (!mBits) return nullptr;
    if (!mDrawView) {
        mDrawView = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(mBits.get()),
                                                        CAIRO_FORMAT_ARGB32, mWidth, mHeight, mRowSpan * 4);
        if (cairo_surface_status(mDrawView) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(mDrawView);
            mDrawView = nullptr;
            return nullptr;
        }
        mContext = cairo_create(mDrawView);
        if (cairo_status(mContext) != CAIRO_STATUS_SUCCESS) {
            DropViews();
            return nullptr;
        }
    }
    cairo_surface_mark_dirty(mDrawView);
    cairo_save(mContext);
    return mContext;
}

void LICE_SysBitmap::EndCairo() {
    if (!mContext) return;
    cairo_restore(mContext);
    cairo_surface_flush(mDrawView);
}

cairo_surface_t* LICE_SysBitmap::PngView() {
    if (!mBits) return nullptr;
    if (!mPngView) {
        mPngView = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(mBits.get()),
                                                       CAIRO_FORMAT_RGB24, mWidth, mHeight, mRowSpan * 4);
        if (cairo_surface_status(mPngView) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(mPngView);
            mPngView = nullptr;
            return nullptr;
        }
    }
    cairo_surface_mark_dirty(mPngView);
    return mPngView;
}
