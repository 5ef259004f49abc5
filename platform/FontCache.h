// Inside the drawing layer: how text drawing borrows a cached font.
#pragma once

#include "platform/Kit.h"

struct _cairo_scaled_font;

// A reference to a cached font's cairo font with its rounded metrics. The
// reference keeps the font alive while the caller draws outside the lock.
struct FontUse {
    _cairo_scaled_font* font = nullptr;
    int ascent = 0;
    int descent = 0;
};

// Any thread. False when no face could be opened.
bool AcquireFont(IText* text, FontUse* out);
void ReleaseFont(FontUse* use);
