/*
 * Moves pixels between LICE_SysBitmap and PNG files through cairo image surfaces. Writing hands
 * the bitmap's cairo view to cairo's PNG writer. Reading loads a surface, resizes the bitmap to
 * match and copies each pixel with PutPixel. RGB24 pixels are made opaque and premultiplied
 * colours are straightened. Both functions report failures as text in the optional `error`.
 */
#include "platform/Png.h"

#include <cairo.h>

bool WritePng(LICE_SysBitmap* bitmap, const char* path, std::string* error) {
    cairo_surface_t* view = bitmap ? bitmap->PngView() : nullptr;
    if (!view) {
        if (error) *error = "empty bitmap";
        return false;
    }
    const cairo_status_t st = cairo_surface_write_to_png(view, path);
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("cannot write ") + path + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

bool ReadPng(const char* path, LICE_SysBitmap* bitmap, std::string* error) {
    // cairo answers a failed load with an error surface rather than null, so its status is checked
    // and it is destroyed on every path.
    cairo_surface_t* img = cairo_image_surface_create_from_png(path);
    const cairo_status_t st = cairo_surface_status(img);
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("cannot read ") + path + ": " + cairo_status_to_string(st);
        cairo_surface_destroy(img);
        return false;
    }
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    const cairo_format_t fmt = cairo_image_surface_get_format(img);
    // Only the two 32-bit formats are accepted, because each row is read as uint32_t values.
    if ((fmt != CAIRO_FORMAT_ARGB32 && fmt != CAIRO_FORMAT_RGB24) || !bitmap->Resize(w, h)) {
        if (error) *error = std::string("unexpected image in ") + path;
        cairo_surface_destroy(img);
        return false;
    }
    // Flushing first makes pending drawing reach memory before the raw data is read.
    cairo_surface_flush(img);
    const unsigned char* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            if (fmt == CAIRO_FORMAT_RGB24) {
                // RGB24 leaves the top byte unused, so it is set to 255.
                p |= 0xFF000000u;
            } else {
                // cairo keeps colours premultiplied; the bitmap holds them straight.
                const uint32_t a = p >> 24;
                if (a != 0 && a != 255) {
                    // Rounds to the nearest value: alpha 128 with a stored 64 gives
                    // (64*255+64)/128 = 128. An alpha of 0 would divide by zero, and an alpha of
                    // 255 changes nothing, so both are skipped.
                    auto un = [a](uint32_t c) { return (c * 255 + a / 2) / a; };
                    p = a << 24 | un(p >> 16 & 0xFF) << 16 | un(p >> 8 & 0xFF) << 8 | un(p & 0xFF);
                }
            }
            bitmap->PutPixel(x, y, p);
        }
    }
    cairo_surface_destroy(img);
    return true;
}
