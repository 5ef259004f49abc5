// Text structure, never glyph pixels: where the ink lies against the
// measured box, how quality and colour act, the draw-text log, and two
// threads drawing at once (checked under ThreadSanitizer).
#include "platform/Fonts.h"
#include "platform/Text.h"

#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// The fill the ink tests clear to before drawing, and the colour InkBox is told to treat as empty,
// so any other pixel counts as ink.
constexpr LICE_pixel kBackground = 0xFF000000;

class Text : public ::testing::Test {
protected:
    // Each test installs the font file first so the face "Oxanium SemiBold" can be found, and a
    // failed install stops the test; TearDown removes it again.
    void SetUp() override { ASSERT_TRUE(InstallFont(FontFile().c_str())); }
    void TearDown() override { UninstallFont(FontFile().c_str()); }
    static std::string FontFile() { return gfxkit::FontsFolder() + "Oxanium-SemiBold.ttf"; }
};

TEST_F(Text, InkOfEachAlignmentLiesInsideTheMeasuredBoxPlacedThere) {
    const IRECT box(20, 10, 180, 40);
    for (int align : {kAlignNear, kAlignCenter, kAlignFar}) {
        for (int quality : {kQualityNonAntiAliased, kQualityClearType}) {
            IText style("Oxanium SemiBold", 24, IColor(255, 255, 255, 255), align, quality);
            // A zero-size box at the drawing box's top-left corner, which MeasureITextBox grows to
            // the text's extent, so R - L is the advance and B lies below box.T.
            IRECT m = IRECT(box.L, box.T, 0, 0);
            ASSERT_TRUE(MeasureITextBox(&style, "TIT", &m));
            const int advance = m.R - m.L;
            // Places the measured width as the draw call should: for a box from 20 to 180 and an
            // advance of 50, centre gives (20 + 180 - 50) / 2 = 75 and far gives 180 - 50 = 130.
            const int left = align == kAlignNear     ? box.L
                             : align == kAlignCenter ? (box.L + box.R - advance) / 2
                                                     : box.R - advance;
            // The bottom comes from the measurement, because it was taken from box.T, the same top
            // the text is drawn at.
            const IRECT placed(left, box.T, left + advance, m.B);

            LICE_SysBitmap b(200, 60);
            b.Clear(kBackground);
            ASSERT_TRUE(DrawITextInto(&b, &style, "TIT", box));
            const gfxkit::Ink ink = gfxkit::InkBox(b, kBackground);
            ASSERT_TRUE(ink.ok);
            const std::string where = "align " + std::to_string(align) + " quality " + std::to_string(quality);
            EXPECT_GE(ink.box.L, placed.L) << where;
            EXPECT_LE(ink.box.R, placed.R) << where;
            EXPECT_GE(ink.box.T, placed.T) << where;
            EXPECT_LE(ink.box.B, placed.B) << where;
            // The ink fills most of the advance: a misplaced start would show.
            EXPECT_GT(ink.box.R - ink.box.L, advance / 2) << where;
            // Writes the bitmap out under a name built from the alignment and quality, so each
            // case can be looked at separately.
            gfxkit::DumpPng(b, "align" + std::to_string(align) + "q" + std::to_string(quality));
        }
    }
}

TEST_F(Text, MeasuredHeightGrowsWithTheSizeAndAZeroBoxMeasuresAtTheOrigin) {
    // Starting at zero means the smallest size only has to measure a positive height; each later
    // size must then beat the one before it.
    int last = 0;
    for (int size : {8, 11, 14, 20, 30, 60}) {
        IText style("Oxanium SemiBold", size, IColor(255, 0, 0, 0));
        IRECT m;
        ASSERT_TRUE(MeasureITextBox(&style, "TIT", &m));
        EXPECT_EQ(m.L, 0);
        EXPECT_EQ(m.T, 0);
        EXPECT_GT(m.B - m.T, last) << "size " << size;
        last = m.B - m.T;
    }
    IText style("Oxanium SemiBold", 14, IColor(255, 0, 0, 0));
    // A box that already has a position: measuring empty text keeps L at 5 and sets R to L, so the
    // result has no width.
    IRECT empty(5, 7, 50, 50);
    ASSERT_TRUE(MeasureITextBox(&style, "", &empty));
    EXPECT_EQ(empty.L, 5);
    EXPECT_EQ(empty.R, 5);
}

// With anti-aliasing off, every pixel must be either the background or exactly the text colour, so
// any blended pixel fails with its hex value and position; "gyp" adds descenders.
TEST_F(Text, QualityOneWritesOnlyTheColourOrLeavesThePixel) {
    const IColor colour(255, 0x30, 0xC0, 0x90);
    IText style("Oxanium SemiBold", 18, colour, kAlignNear, kQualityNonAntiAliased);
    LICE_SysBitmap b(120, 30);
    b.Clear(0xFF102030);
    ASSERT_TRUE(DrawITextInto(&b, &style, "Quality 1: gyp", IRECT(2, 2, 118, 28)));
    int inked = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const LICE_pixel p = b.GetPixel(x, y);
            ASSERT_TRUE(p == 0xFF102030 || p == colour.Pixel()) << gfxkit::Hex(p) << " at " << x << "," << y;
            inked += p == colour.Pixel();
        }
    // Guards against a draw that writes nothing, which would pass the loop above.
    EXPECT_GT(inked, 20);
}

// Fully opaque and fully transparent colours must draw the same pixels in both qualities, so the
// alpha byte plays no part in drawing.
TEST_F(Text, TheColoursAlphaByteChangesNoPixel) {
    for (int quality : {kQualityNonAntiAliased, kQualityClearType}) {
        LICE_SysBitmap opaque(100, 30), clear(100, 30);
        opaque.Clear(0xFF202020);
        clear.Clear(0xFF202020);
        IText a("Oxanium SemiBold", 16, IColor(255, 200, 100, 50), kAlignCenter, quality);
        IText z("Oxanium SemiBold", 16, IColor(0, 200, 100, 50), kAlignCenter, quality);
        DrawITextInto(&opaque, &a, "Alpha", IRECT(0, 0, 99, 29));
        DrawITextInto(&clear, &z, "Alpha", IRECT(0, 0, 99, 29));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x) ASSERT_EQ(opaque.GetPixel(x, y), clear.GetPixel(x, y)) << quality;
    }
}

TEST_F(Text, TheLogRecordsEveryDrawCall) {
    LICE_SysBitmap b(60, 20);
    IText first("Oxanium SemiBold", 12, IColor(255, 1, 2, 3), kAlignFar, kQualityClearType);
    IText second("Verdana", 9, IColor(0, 0, 0, 0), kAlignNear, kQualityNonAntiAliased);
    // The log exists before the draws, so it catches all three, including the empty text in a zero
    // box and the raw Latin-1 bytes.
    gfxkit::TextLog log;
    DrawITextInto(&b, &first, "one", IRECT(1, 2, 50, 18));
    DrawITextInto(&b, &second, "", IRECT(0, 0, 0, 0));
    DrawITextInto(&b, &second, "\xE9t\xE9", IRECT(3, 4, 5, 6));  // Latin-1 bytes
    ASSERT_EQ(log.records.size(), 3u);
    const DrawTextRecord& r = log.records[0];
    EXPECT_EQ(r.text, "one");
    EXPECT_EQ(r.box, IRECT(1, 2, 50, 18));
    EXPECT_EQ(r.face, "Oxanium SemiBold");
    EXPECT_EQ(r.size, 12);
    EXPECT_EQ(r.color, IColor(255, 1, 2, 3));
    EXPECT_EQ(r.align, kAlignFar);
    EXPECT_EQ(r.quality, kQualityClearType);
    EXPECT_EQ(log.records[1].text, "");
    EXPECT_EQ(log.records[2].face, "Verdana");
    EXPECT_EQ(log.records[2].quality, kQualityNonAntiAliased);
}

// Two threads measure and draw into their own bitmaps at once; the font
// cache's lock is all they share. ThreadSanitizer builds check it.
TEST_F(Text, TwoThreadsMeasureAndDrawAtOnce) {
    // Each thread owns its bitmap and its failure string, so the only state they share is what the
    // text code shares inside; the seed offsets the sizes, so at i = 0 the threads use 11 and 14.
    auto work = [](int seed, std::string* failure) {
        LICE_SysBitmap b(160, 40);
        for (int i = 0; i < 60; ++i) {
            IText style(i % 3 == 0 ? "Oxanium SemiBold" : "Verdana", 10 + (seed + i) % 7, IColor(255, 255, 255, 255),
                        i % 3, i % 2 ? kQualityNonAntiAliased : kQualityClearType);
            IRECT m(4, 4, 0, 0);
            if (!MeasureITextBox(&style, "Thread TIT", &m)) *failure = "measure";
            b.Clear(kBackground);
            if (!DrawITextInto(&b, &style, "Thread TIT", IRECT(4, 4, 150, 36))) *failure = "draw";
        }
    };
    std::string fa, fb;
    // Both threads are joined before their failure strings are read, so no read races with a
    // write.
    std::thread a(work, 1, &fa), c(work, 4, &fb);
    a.join();
    c.join();
    EXPECT_EQ(fa, "");
    EXPECT_EQ(fb, "");
}

}  // namespace
