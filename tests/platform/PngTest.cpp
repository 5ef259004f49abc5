/*
 * Writes a small bitmap through the kit's PNG dump and reads it back with ReadPng, checking size,
 * colour and forced-opaque alpha. It then checks that WritePng and ReadPng return false with an
 * error text for a missing folder, an empty bitmap or a missing file.
 */
#include "platform/Png.h"

#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

namespace {

// The file shows what a screen shows: colours as they are, unset pixels
// black, every pixel opaque.
TEST(Png, WrittenAndReadBackWithItsColoursAndOpaqueAlpha) {
    LICE_SysBitmap b(4, 3);
    // The table mixes alpha 0xFF, 0x80 and 0x00 so the readback shows every alpha becomes opaque.
    // For example, 0x80FF8040 must come back as 0xFF000000 | 0xFF8040 = 0xFFFF8040.
    const LICE_pixel pixels[3][4] = {{0xFF102030, 0xFFFFFFFF, 0x00000000, 0xFF000000},
                                     {0x80FF8040, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000},
                                     {0x00123456, 0xFF7F7F7F, 0xFF010203, 0xFFFEFDFC}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) b.PutPixel(x, y, pixels[y][x]);
    const std::string path = gfxkit::DumpPng(b, "roundtrip");
    // An empty path means the dump failed, so nothing can be read back.
    ASSERT_FALSE(path.empty());

    LICE_SysBitmap back;
    std::string error;
    // back starts empty and takes its size from the file; the error text is streamed only when the
    // read fails.
    ASSERT_TRUE(ReadPng(path.c_str(), &back, &error)) << error;
    ASSERT_EQ(back.Width(), 4);
    ASSERT_EQ(back.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(back.GetPixel(x, y), 0xFF000000u | (pixels[y][x] & 0xFFFFFF)) << x << "," << y;
}

TEST(Png, FailuresSayWhat) {
    LICE_SysBitmap b(2, 2), empty;
    std::string error;
    // Writing into a folder that does not exist must fail, and the path must appear in the error
    // text.
    EXPECT_FALSE(WritePng(&b, "/nonexistent-folder/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
    // A default-constructed bitmap has no pixels, so it must be refused; only the return value is
    // checked here.
    EXPECT_FALSE(WritePng(&empty, "/tmp/never.png", &error));
    EXPECT_FALSE(ReadPng("/nonexistent-folder/x.png", &b, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
