/*
 * Turns a text into cairo glyphs of the style's face, then measures or paints them. Both paths
 * convert the bytes with AsUtf8, borrow a face with AcquireFont, shape the text into a Run at the
 * origin and give the face back with ReleaseFont. Drawing then moves the glyphs to the aligned pen
 * and the baseline and shows them through the bitmap's cairo context.
 */
#include "platform/Text.h"

#include "platform/FontCache.h"

#include <cairo.h>

#include <cmath>

namespace {

// Each thread has its own log, so a test logging on one thread never sees draws made on another;
// null means no logging.
thread_local std::vector<DrawTextRecord>* tLog = nullptr;

bool ValidUtf8(const unsigned char* s) {
    while (*s) {
        // n is the number of continuation bytes the lead byte announces: 110xxxxx gives 1,
        // 1110xxxx gives 2 and 11110xxx gives 3; a stray continuation byte, or 0xF8 and up, fails.
        int n = *s < 0x80 ? 0 : (*s >> 5) == 0x6 ? 1 : (*s >> 4) == 0xE ? 2 : (*s >> 3) == 0x1E ? 3 : -1;
        if (n < 0) return false;
        ++s;
        // A NUL terminator inside a sequence fails the 10xxxxxx test, so the scan never runs past
        // the end of the string.
        for (; n > 0; --n, ++s)
            if ((*s & 0xC0) != 0x80) return false;
    }
    return true;
}

std::string AsUtf8(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (ValidUtf8(s)) return text;
    std::string out;
    for (; *s; ++s) {
        if (*s < 0x80) {
            out += static_cast<char>(*s);
        } else {
            // Each byte from 0x80 up is read as a Latin-1 code point and written as two bytes:
            // 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | *s >> 6);
            out += static_cast<char>(0x80 | (*s & 0x3F));
        }
    }
    return out;
}

// The glyphs of the text from the pen position (0, 0) and its advance,
// rounded; hinted metrics keep each glyph's advance whole.
struct Run {
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    int advance = 0;
    ~Run() {
        if (glyphs) cairo_glyph_free(glyphs);
    }
};

bool Shape(const FontUse& font, const std::string& utf8, Run* run) {
    // Empty text gives no glyphs and an advance of 0, and still counts as success.
    if (utf8.empty()) return true;
    if (cairo_scaled_font_text_to_glyphs(font.font, 0, 0, utf8.c_str(), static_cast<int>(utf8.size()), &run->glyphs,
                                         &run->count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_text_extents_t te;
    cairo_scaled_font_glyph_extents(font.font, run->glyphs, run->count, &te);
    // An advance of 37.5 rounds to 38.
    run->advance = static_cast<int>(std::lround(te.x_advance));
    return true;
}

}  // namespace

bool MeasureITextBox(IText* style, const char* text, IRECT* box) {
    // The corner is read before the box is overwritten.
    const int left = box->L, top = box->T;
    *box = IRECT(left, top, left, top);
    if (!style) return false;
    FontUse font;
    if (!AcquireFont(style, &font)) return false;
    Run run;
    // Null text measures as empty, which gives a width of 0 and a height of ascent plus descent.
    const bool ok = Shape(font, AsUtf8(text ? text : ""), &run);
    *box = IRECT(left, top, left + run.advance, top + font.ascent + font.descent);
    ReleaseFont(&font);
    return ok;
}

bool DrawITextInto(LICE_SysBitmap* bitmap, IText* style, const char* text, const IRECT& box) {
    if (!bitmap || !style || !text) return false;
    // Logging comes before the empty check, so empty texts are recorded too.
    if (tLog)
        tLog->push_back(
            DrawTextRecord{text, box, style->mFont, style->mSize, style->mColor, style->mAlign, style->mQuality});
    if (!*text) return false;
    FontUse font;
    if (!AcquireFont(style, &font)) return false;
    Run run;
    bool drawn = false;
    if (Shape(font, AsUtf8(text), &run) && run.count > 0) {
        // With L 10, R 110 and an advance of 40, centred text starts at (120 - 40) / 2 = 40, and
        // far-aligned text starts at 70.
        const int x = style->mAlign == kAlignCenter ? (box.L + box.R - run.advance) / 2
                      : style->mAlign == kAlignFar  ? box.R - run.advance
                                                    : box.L;
        const int baseline = box.T + font.ascent;
        for (int i = 0; i < run.count; ++i) {
            run.glyphs[i].x += x;
            run.glyphs[i].y += baseline;
        }
        if (cairo_t* cr = bitmap->BeginCairo()) {
            cairo_set_scaled_font(cr, font.font);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            const IColor& c = style->mColor;
            // Only R, G and B are used, so the alpha byte has no effect.
            cairo_set_source_rgb(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0);
            cairo_show_glyphs(cr, run.glyphs, run.count);
            // A bitmap that gives no cairo context leaves drawn false.
            drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
            bitmap->EndCairo();
        }
    }
    ReleaseFont(&font);
    return drawn;
}

void SetDrawTextLog(std::vector<DrawTextRecord>* log) { tLog = log; }
