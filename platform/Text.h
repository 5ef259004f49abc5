// The kit's text drawing and measuring. Measuring and drawing share one
// placement rule, because controls centre text on measured metrics:
//   the measured box of a text is (left, top, left + advance,
//   top + ascent + descent), and the baseline sits at top + ascent;
//   the advance starts at left, at (left + right - advance) / 2 or at
//   right - advance for alignments 0, 1 and 2, not clipped to the box.
// Text ignores the alpha byte of its colour. Texts are UTF-8; any other
// byte string is read as Latin-1.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Kit.h"

#include <string>
#include <vector>

// Draws the text into the bitmap. False when nothing could be drawn (empty
// text, no face). The thread that owns the bitmap.
bool DrawITextInto(LICE_SysBitmap* bitmap, IText* style, const char* text, const IRECT& box);

// The measured box of the text placed at the box's top-left corner; an
// all-zero box measures at the origin. False (and a box of zero size at the
// corner) when no face could be opened. Any thread.
bool MeasureITextBox(IText* style, const char* text, IRECT* box);

// One entry of the draw-text log: what a draw call was asked to do.
struct DrawTextRecord {
    std::string text;
    IRECT box;
    std::string face;
    int size = 0;
    IColor color;
    int align = 0;
    int quality = 0;
};

// Every draw call on the calling thread is appended to the log while it is
// set; null stops logging. Tests only.
void SetDrawTextLog(std::vector<DrawTextRecord>* log);
