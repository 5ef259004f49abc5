// The drawing layer's exact pixels: fill modes, line, triangle, circle and
// outline rules, clipping at every edge, and sizes that draw nothing.
#include "platform/Lice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Any colour other than 0 or the guard and destination colours used below, so '#' marks can tell
// it apart.
constexpr LICE_pixel kInk = 0xFF80C0F0;

// The bitmap as rows of '#' (not the background) and '.'.
std::vector<std::string> Art(const LICE_SysBitmap& b, LICE_pixel background = 0) {
    // Row y of the result is pixel row y, so expected art reads top to bottom as drawn.
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) row += b.GetPixel(x, y) == background ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

std::string Joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const auto& r : rows) s += r + "\n";
    return s;
}

// Counts pixels that differ from background; with the default 0 a freshly made bitmap is expected
// to count 0.
int CountInk(const LICE_SysBitmap& b, LICE_pixel background = 0) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) != background;
    return n;
}

TEST(LiceFill, EveryModeAtAlphaZeroHalfAndOne) {
    // Worked example for copy at 0.5: each channel is the average of destination and ink, 0x40 and
    // 0x80 give 0x60, 0x20 and 0xC0 give 0x70, 0x10 and 0xF0 give 0x80. Copy mixes alpha too, so
    // zero colour at 0.5 halves every channel of the destination, alpha included, and add at 1
    // gives 0x10 + 0xF0, which clamps at 0xFF.
    constexpr LICE_pixel kOpaqueDest = 0xFF402010, kUnset = 0;
    struct Case {
        const char* name;
        LICE_pixel dest, color;
        int mode;
        float alpha;
        LICE_pixel expected;
    } cases[] = {
        {"copy 0", kOpaqueDest, kInk, 0, 0.0f, kOpaqueDest},
        {"copy 0.5", kOpaqueDest, kInk, 0, 0.5f, 0xFF607080},
        {"copy 1", kOpaqueDest, kInk, 0, 1.0f, kInk},
        {"copy zero colour 0", kOpaqueDest, 0, 0, 0.0f, kOpaqueDest},
        {"copy zero colour 0.5", kOpaqueDest, 0, 0, 0.5f, 0x80201008},
        {"copy zero colour 1", kOpaqueDest, 0, 0, 1.0f, 0},
        {"copy onto unset 0.5", kUnset, kInk, 0, 0.5f, 0x80406078},
        {"alpha copy 0", kOpaqueDest, kInk, 0x10000, 0.0f, kOpaqueDest},
        {"alpha copy 0.5", kOpaqueDest, kInk, 0x10000, 0.5f, 0xFF607080},
        {"alpha copy 1", kOpaqueDest, kInk, 0x10000, 1.0f, kInk},
        {"alpha copy zero colour 0.5", kOpaqueDest, 0, 0x10000, 0.5f, kOpaqueDest},
        {"alpha copy zero colour 1", kOpaqueDest, 0, 0x10000, 1.0f, kOpaqueDest},
        {"add 0", kOpaqueDest, kInk, 0x10001, 0.0f, kOpaqueDest},
        {"add 0.5", kOpaqueDest, kInk, 0x10001, 0.5f, 0xFF808088},
        {"add 1 clamps", kOpaqueDest, kInk, 0x10001, 1.0f, 0xFFC0E0FF},
        {"add zero colour 1", kOpaqueDest, 0, 0x10001, 1.0f, kOpaqueDest},
        {"dodge 0", kOpaqueDest, kInk, 0x10002, 0.0f, kOpaqueDest},
        {"dodge 0.5", kOpaqueDest, kInk, 0x10002, 0.5f, 0xFF55331E},
        {"dodge 1", kOpaqueDest, kInk, 0x10002, 1.0f, 0xFF8182FF},
        {"dodge zero colour 1", kOpaqueDest, 0, 0x10002, 1.0f, kOpaqueDest},
    };
    // The whole 3 x 3 bitmap is filled; the centre and a corner are both read so a fill that skips
    // the last row or column fails.
    for (const Case& c : cases) {
        LICE_SysBitmap b(3, 3);
        b.Clear(c.dest);
        LICE_FillRect(&b, 0, 0, 3, 3, c.color, c.alpha, c.mode);
        EXPECT_EQ(b.GetPixel(1, 1), c.expected) << c.name;
        EXPECT_EQ(b.GetPixel(2, 2), c.expected) << c.name;
    }
}

// Rows and columns mix each pixel once, by the same rule as a fill.
TEST(LiceLine, RowsAndColumnsMixEachPixelOnceAsAFillDoes) {
    // The expected values repeat the fill test's results, so a line pixel mixed twice, say copy at
    // 0.5 moving 0x40 to 0x60 and then to 0x70, would not match.
    constexpr LICE_pixel kOpaqueDest = 0xFF402010;
    const struct {
        const char* name;
        int mode;
        float alpha;
        LICE_pixel expected;
    } modes[] = {
        {"copy 1", 0, 1.0f, kInk},
        {"copy 0.5", 0, 0.5f, 0xFF607080},
        {"add 0.5", 0x10001, 0.5f, 0xFF808088},
        {"dodge 0.5", 0x10002, 0.5f, 0xFF55331E},
    };
    const struct {
        const char* name;
        int x1, y1, x2, y2;
        std::vector<std::string> expected;
    } lines[] = {
        {"row", 1, 1, 4, 1, {"......", ".####.", "......"}},
        {"column", 2, 0, 2, 2, {"..#...", "..#...", "..#..."}},
        {"row cut at both sides", -7, 2, 70, 2, {"......", "......", "######"}},
        {"column cut at both ends", 5, -9, 5, 90, {".....#", ".....#", ".....#"}},
        {"row above", 0, -1, 5, -1, {"......", "......", "......"}},
        {"column beside", 6, 0, 6, 2, {"......", "......", "......"}},
    };
    for (const auto& m : modes)
        for (const auto& l : lines)
            for (const bool backwards : {false, true}) {
                // Six by three lets lines run off both sides and ends, and lie fully outside,
                // within one small bitmap.
                LICE_SysBitmap b(6, 3);
                b.Clear(kOpaqueDest);
                // Each line is also drawn from its far end, and must give the same pixels either
                // way.
                if (backwards)
                    LICE_Line(&b, l.x2, l.y2, l.x1, l.y1, kInk, m.alpha, m.mode, false);
                else
                    LICE_Line(&b, l.x1, l.y1, l.x2, l.y2, kInk, m.alpha, m.mode, false);
                const std::string name = std::string(l.name) + ", " + m.name + (backwards ? ", backwards" : "");
                // Art is read against the destination colour, so '#' means a pixel that changed at
                // all.
                EXPECT_EQ(Joined(Art(b, kOpaqueDest)), Joined(l.expected)) << name;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 6; ++x)
                        if (l.expected[y][x] == '#') {
                            // Checks that every changed pixel holds exactly the single-mix value
                            // for the mode.
                            ASSERT_EQ(b.GetPixel(x, y), m.expected) << name;
                        }
            }
}

// Every length, so that whole vectors, a part vector and single pixels all
// land, and nothing beside the run changes: through LICE_FillPixels and each
// way of filling this processor has, past four turns of the widest.
TEST(LiceFill, SpansOfEveryLengthWriteExactlyTheirPixels) {
    constexpr LICE_pixel kGuard = 0xFF123456;
    // Each entry has a name and a fill taking a pixel pointer, a count and a colour; the plain
    // LICE_FillPixels is added so it faces the same checks.
    std::vector<PixelFill> fills = PixelFillsHere();
    fills.push_back({"LICE_FillPixels", LICE_FillPixels});
    for (const PixelFill& f : fills)
        for (int offset = 0; offset < 17; ++offset)
            for (int n = 0; n <= 150; ++n) {
                // The widest run at the largest offset ends at pixel 165 (16 + 150), so pixels 166
                // and 167 stay as guards after it, and offsets up to 16 put the start at every
                // alignment.
                LICE_SysBitmap b(168, 1);
                b.Clear(kGuard);
                f.fill(b.Bits() + offset, static_cast<size_t>(n), kInk);
                // Any pixel before offset or at offset + n and beyond must still hold the guard,
                // including when n is 0.
                for (int x = 0; x < 168; ++x)
                    ASSERT_EQ(b.GetPixel(x, 0), x >= offset && x < offset + n ? kInk : kGuard)
                        << f.name << ", offset " << offset << ", length " << n << ", pixel " << x;
            }
}

// Covered areas are left as they are, edges included, whatever the mode;
// every other pixel of the fill is written and nothing outside it.
TEST(LiceFill, CoveredAreasKeepTheirPixels) {
    struct Case {
        const char* name;
        std::vector<IRECT> covered;
        float alpha;
        // The fill covers columns 1 to 8 and rows 1 to 5, 40 pixels; covered rectangles include
        // their right and bottom edges, so IRECT(3, 2, 5, 3) keeps columns 3 to 5 of rows 2 and 3.
        std::vector<std::string> expected;  // a fill of (1, 1) - (8, 5) on a 10 x 7 bitmap
    } const cases[] = {
        {"none",
         {},
         1.0f,
         {"..........", ".########.", ".########.", ".########.", ".########.", ".########.", ".........."}},
        {"one inside",
         {IRECT(3, 2, 5, 3)},
         1.0f,
         {"..........", ".########.", ".##...###.", ".##...###.", ".########.", ".########.", ".........."}},
        {"one over the right and bottom edges",
         {IRECT(6, 4, 12, 9)},
         1.0f,
         {"..........", ".########.", ".########.", ".########.", ".#####....", ".#####....", ".........."}},
        {"two overlapping, in either order",
         {IRECT(4, 2, 6, 4), IRECT(2, 3, 5, 3)},
         1.0f,
         {"..........", ".########.", ".###...##.", ".#.....##.", ".###...##.", ".########.", ".........."}},
        {"two side by side in one band",
         {IRECT(2, 1, 3, 5), IRECT(6, 1, 7, 5)},
         1.0f,
         {"..........", ".#..##..#.", ".#..##..#.", ".#..##..#.", ".#..##..#.", ".#..##..#.", ".........."}},
        {"one outside and one turned inside out",
         {IRECT(0, 6, 9, 6), IRECT(5, 3, 4, 2)},
         1.0f,
         {"..........", ".########.", ".########.", ".########.", ".########.", ".########.", ".........."}},
        {"the whole fill",
         {IRECT(0, 0, 9, 6)},
         1.0f,
         {"..........", "..........", "..........", "..........", "..........", "..........", ".........."}},
        {"one inside, mixed at half weight",
         {IRECT(3, 2, 5, 3)},
         0.5f,
         {"..........", ".########.", ".##...###.", ".##...###.", ".########.", ".########.", ".........."}},
    };
    // The "turned inside out" case has its right left of its left and bottom above its top, and is
    // expected to cover nothing.
    for (const Case& c : cases) {
        LICE_SysBitmap b(10, 7);
        // An empty vector passes its data pointer with a count of 0.
        b.SetCovered(c.covered.data(), c.covered.size());
        LICE_FillRect(&b, 1, 1, 8, 5, kInk, c.alpha, 0);
        EXPECT_EQ(Joined(Art(b)), Joined(c.expected)) << c.name;
        // Once the draw pass takes them back, the same fill writes everything.
        b.SetCovered(nullptr, 0);
        LICE_FillRect(&b, 1, 1, 8, 5, kInk, 1.0f, 0);
        // After the covered list is cleared the same fill reaches all 8 x 5 = 40 pixels, whatever
        // the earlier case held back.
        EXPECT_EQ(CountInk(b), 40) << c.name;
    }
}

struct ArtCase {
    const char* name;
    std::function<void(LICE_SysBitmap*)> draw;
    std::vector<std::string> expected;
};

void CheckArt(const ArtCase& c) {
    // The bitmap's size comes from the expected art: width from the first row's length, height
    // from the row count.
    const int w = static_cast<int>(c.expected[0].size()), h = static_cast<int>(c.expected.size());
    LICE_SysBitmap b(w, h);
    c.draw(&b);
    EXPECT_EQ(Joined(Art(b)), Joined(c.expected)) << c.name;
}

// Worked example for the shallow case from (0, 0) to (4, 2): at x = 1 the line is at y = 0.5 and
// goes to row 1, at x = 3 it is at 1.5 and goes to row 2, giving two pixels on each of rows 1 and
// 2.
TEST(LiceLine, EndsIncludedNearestPixelSameBothWays) {
    const struct {
        const char* name;
        int x1, y1, x2, y2;
        std::vector<std::string> expected;
    } cases[] = {
        {"horizontal", 1, 1, 5, 1, {"......", ".#####", "......"}},
        {"vertical", 2, 1, 2, 4, {"....", "..#.", "..#.", "..#.", "..#."}},
        {"diagonal", 0, 0, 3, 3, {"#...", ".#..", "..#.", "...#"}},
        {"shallow, halves to the larger row", 0, 0, 4, 2, {"#....", ".##..", "...##"}},
        {"steep", 0, 0, 1, 3, {"#.", "#.", ".#", ".#"}},
        {"single point", 1, 1, 1, 1, {"...", ".#.", "..."}},
        {"runs off both sides", -100, 1, 100, 1, {"....", "####", "...."}},
        {"huge diagonal", -2000000000, -2000000000, 2000000000, 2000000000, {"#...", ".#..", "..#.", "...#"}},
    };
    // The huge diagonal's spans are 4e9, past int range, and the expected pixels are still the
    // plain diagonal through the bitmap.
    for (const auto& c : cases) {
        CheckArt({c.name, [&](LICE_SysBitmap* b) { LICE_Line(b, c.x1, c.y1, c.x2, c.y2, kInk, 1.0f, 0, false); },
                  c.expected});
        // The same case drawn with its ends swapped must give identical art.
        CheckArt({c.name, [&](LICE_SysBitmap* b) { LICE_Line(b, c.x2, c.y2, c.x1, c.y1, kInk, 1.0f, 0, false); },
                  c.expected});
    }
}

// In the thin sliver only the vertex (6, 1) lights row 1, since vertices are always drawn even
// when little area lies around them.
TEST(LiceTriangle, CentresInsideOrOnAnEdgeVerticesIncluded) {
    const struct {
        const char* name;
        int v[6];
        std::vector<std::string> expected;
    } cases[] = {
        {"apex down", {1, 1, 5, 1, 3, 3}, {".......", ".#####.", "..###..", "...#...", "......."}},
        {"thin sliver keeps its apex", {0, 0, 6, 0, 6, 1}, {"#######", "......#", "......."}},
        {"tall needle", {2, 0, 3, 4, 2, 4}, {"..#.", "..#.", "..#.", "..#.", "..##"}},
        {"flat: a row", {1, 1, 5, 1, 3, 1}, {"......", ".#####", "......"}},
        {"flat: a diagonal", {0, 0, 3, 3, 1, 1}, {"#...", ".#..", "..#.", "...#"}},
        {"one point", {1, 1, 1, 1, 1, 1}, {"...", ".#.", "..."}},
    };
    for (const auto& c : cases) {
        // Every order of the corners gives the same pixels.
        const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        // All six orders of the three corners are tried, so the result cannot depend on which
        // corner comes first or on winding.
        for (const auto& o : orders)
            CheckArt({c.name,
                      [&](LICE_SysBitmap* b) {
                          LICE_FillTriangle(b, c.v[2 * o[0]], c.v[2 * o[0] + 1], c.v[2 * o[1]], c.v[2 * o[1] + 1],
                                            c.v[2 * o[2]], c.v[2 * o[2] + 1], kInk, 1.0f, 0);
                      },
                      c.expected});
    }
}

TEST(LiceCircle, CentresWithinTheRadius) {
    // Pixel centres at distance up to the radius are filled: (3, 1) at exactly 2 is in, while (1,
    // 2) at about 2.24 is out.
    CheckArt({"r 2",
              [](LICE_SysBitmap* b) { LICE_FillCircle(b, 3, 3, 2, kInk, 1.0f, 0, false); },
              {".......", "...#...", "..###..", ".#####.", "..###..", "...#...", "......."}});
    // The centre sits between pixels: (1, 1) to (2, 2) are about 0.71 away and fill, (0, 1) is
    // about 1.58 away and does not.
    CheckArt({"r 1.5 between pixels",
              [](LICE_SysBitmap* b) { LICE_FillCircle(b, 1.5f, 1.5f, 1.0f, kInk, 1.0f, 0, false); },
              {"....", ".##.", ".##.", "...."}});
}

TEST(LiceCircle, AntiAliasedCoverageIsRadiusPlusHalfMinusDistance) {
    LICE_SysBitmap b(9, 9);
    // Coverage is the radius plus 0.5 minus the distance, held between 0 and 1, and scales every
    // channel of white, alpha included.
    LICE_FillCircle(&b, 4, 4, 2, 0xFFFFFFFF, 1.0f, 0, true);
    EXPECT_EQ(b.GetPixel(4, 4), 0xFFFFFFFFu);  // d 0: full
    // At distance 2 the coverage is 2 + 0.5 - 2 = 0.5, so each channel is 0x80.
    EXPECT_EQ(b.GetPixel(4, 2), 0x80808080u);  // d 2: coverage 0.5
    EXPECT_EQ(b.GetPixel(2, 2), 0u);           // d 2.83: none
    EXPECT_EQ(b.GetPixel(4, 1), 0u);           // d 3: none
}

TEST(LiceRoundRect, MidpointArcsJoinStraightRunsEachPixelOnce) {
    // The outline spans x to x + w and y to y + h inclusive: width 6 from column 1 reaches column
    // 7, unlike a fill of width 6.
    CheckArt(
        {"radius 2",
         [](LICE_SysBitmap* b) { LICE_RoundRect(b, 1, 1, 6, 5, 2, kInk, 1.0f, 0, false); },
         {".........", "..#####..", ".#.....#.", ".#.....#.", ".#.....#.", ".#.....#.", "..#####..", "........."}});
    CheckArt({"square corners",
              [](LICE_SysBitmap* b) { LICE_RoundRect(b, 0, 0, 3, 2, 0, kInk, 1.0f, 0, false); },
              {"####", "#..#", "####"}});
    // A half-strength outline shows any pixel mixed twice.
    for (float radius : {0.0f, 2.0f, 3.0f, 7.0f}) {
        LICE_SysBitmap b(20, 20);
        // White at 0.5 onto 0 gives 0x80808080 after one mix; a pixel where an arc and a straight
        // run overlap would be mixed again and show another value.
        LICE_RoundRect(&b, 1, 1, 17, 14, radius, 0xFFFFFFFF, 0.5f, 0, false);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const LICE_pixel p = b.GetPixel(x, y);
                EXPECT_TRUE(p == 0 || p == 0x80808080u) << "radius " << radius << " at " << x << "," << y;
            }
    }
}

// Each shape drawn near every edge and corner of a small bitmap gives the
// pixels the same shape gives inside a large bitmap.
TEST(LiceClip, EveryEdgeAndCornerMatchesAnUnclippedDrawing) {
    const struct {
        const char* name;
        std::function<void(LICE_SysBitmap*, int, int)> draw;  // at offset (ox, oy)
    } shapes[] = {
        {"fill", [](LICE_SysBitmap* b, int ox, int oy) { LICE_FillRect(b, ox, oy, 7, 5, kInk, 1.0f, 0); }},
        {"half fill", [](LICE_SysBitmap* b, int ox, int oy) { LICE_FillRect(b, ox, oy, 7, 5, kInk, 0.5f, 0x10001); }},
        {"line", [](LICE_SysBitmap* b, int ox, int oy) { LICE_Line(b, ox, oy, ox + 8, oy + 3, kInk, 1.0f, 0, false); }},
        {"row", [](LICE_SysBitmap* b, int ox, int oy) { LICE_Line(b, ox + 8, oy + 2, ox, oy + 2, kInk, 1.0f, 0, false); }},
        {"column",
         [](LICE_SysBitmap* b, int ox, int oy) { LICE_Line(b, ox + 3, oy + 6, ox + 3, oy, kInk, 0.5f, 0x10001, false); }},
        {"triangle", [](LICE_SysBitmap* b, int ox,
                        int oy) { LICE_FillTriangle(b, ox, oy, ox + 8, oy + 2, ox + 3, oy + 7, kInk, 1.0f, 0); }},
        {"circle", [](LICE_SysBitmap* b, int ox,
                      int oy) { LICE_FillCircle(b, ox + 3.0f, oy + 3.0f, 3.5f, kInk, 1.0f, 0, false); }},
        {"aa circle", [](LICE_SysBitmap* b, int ox,
                         int oy) { LICE_FillCircle(b, ox + 3.0f, oy + 3.0f, 3.5f, kInk, 1.0f, 0, true); }},
        {"outline",
         [](LICE_SysBitmap* b, int ox, int oy) { LICE_RoundRect(b, ox, oy, 8.0f, 6.0f, 3.0f, kInk, 1.0f, 0, false); }},
    };
    // Offsets push each shape across every edge and corner of the 10 x 10 bitmap; the last two put
    // it wholly outside.
    const int offsets[][2] = {{-4, -3}, {3, -3}, {6, -3}, {-4, 2},    {6, 2},
                              {-4, 6},  {3, 6},  {6, 6},  {-20, -20}, {20, 20}};
    // A margin of 30 keeps each shape, at most about 9 pixels across, wholly inside the 70 x 70
    // bitmap even at offsets of -20 and 20.
    constexpr int kSmall = 10, kMargin = 30;
    for (const auto& s : shapes)
        for (const auto& o : offsets) {
            LICE_SysBitmap small(kSmall, kSmall), large(kSmall + 2 * kMargin, kSmall + 2 * kMargin);
            s.draw(&small, o[0], o[1]);
            s.draw(&large, o[0] + kMargin, o[1] + kMargin);
            for (int y = 0; y < kSmall; ++y)
                for (int x = 0; x < kSmall; ++x)
                    ASSERT_EQ(small.GetPixel(x, y), large.GetPixel(x + kMargin, y + kMargin))
                        << s.name << " at offset " << o[0] << "," << o[1] << ", pixel " << x << "," << y;
        }
}

TEST(LiceSizes, ZeroAndNegativeSizesDrawNothing) {
    const struct {
        const char* name;
        std::function<void(LICE_SysBitmap*)> draw;
    } cases[] = {
        {"fill width 0", [](LICE_SysBitmap* b) { LICE_FillRect(b, 2, 2, 0, 3, kInk, 1.0f, 0); }},
        {"fill height 0", [](LICE_SysBitmap* b) { LICE_FillRect(b, 2, 2, 3, 0, kInk, 1.0f, 0); }},
        {"fill negative", [](LICE_SysBitmap* b) { LICE_FillRect(b, 5, 5, -3, -3, kInk, 1.0f, 0); }},
        {"circle radius 0", [](LICE_SysBitmap* b) { LICE_FillCircle(b, 4, 4, 0, kInk, 1.0f, 0, false); }},
        {"circle negative", [](LICE_SysBitmap* b) { LICE_FillCircle(b, 4, 4, -2, kInk, 1.0f, 0, true); }},
        {"outline width 0", [](LICE_SysBitmap* b) { LICE_RoundRect(b, 1, 1, 0, 4, 1, kInk, 1.0f, 0, false); }},
        {"outline negative", [](LICE_SysBitmap* b) { LICE_RoundRect(b, 5, 5, -3, -3, 0, kInk, 1.0f, 0, false); }},
        {"not a number", [](LICE_SysBitmap* b) { LICE_FillCircle(b, 4, 4, std::nanf(""), kInk, 1.0f, 0, true); }},
    };
    // Each draw goes onto a fresh 8 x 8 bitmap, so any pixel set at all fails the case.
    for (const auto& c : cases) {
        LICE_SysBitmap b(8, 8);
        c.draw(&b);
        EXPECT_EQ(CountInk(b), 0) << c.name;
    }
    // A 0 x 0 bitmap has no pixel memory; drawing onto it must leave Bits() null.
    LICE_SysBitmap empty(0, 0);
    LICE_FillRect(&empty, 0, 0, 4, 4, kInk, 1.0f, 0);
    LICE_FillCircle(&empty, 0, 0, 4, kInk, 1.0f, 0, true);
    EXPECT_EQ(empty.Bits(), nullptr);
}

// Radii and sizes come from skin files; a huge one must return promptly
// (a hang fails through the test's time-out) and touch only the bitmap.
TEST(LiceSizes, HugeRadiusReturnsAndStaysInside) {
    LICE_SysBitmap b(20, 20);
    // A radius of 1e9 centred in the bitmap covers all 20 x 20 = 400 pixels, with and without
    // anti-aliasing.
    LICE_FillCircle(&b, 10, 10, 1e9f, kInk, 1.0f, 0, false);
    EXPECT_EQ(CountInk(b), 400);
    b.Clear(0);
    LICE_FillCircle(&b, 10, 10, 1e9f, kInk, 1.0f, 0, true);
    EXPECT_EQ(CountInk(b), 400);
    b.Clear(0);
    // These calls are checked chiefly for returning; the final count only requires that something
    // was drawn on the bitmap.
    LICE_RoundRect(&b, -5, -5, 1e9f, 1e9f, 1e9f, kInk, 1.0f, 0, false);
    LICE_RoundRect(&b, -5, -5, 1e9f, 1e9f, 1e9f, kInk, 1.0f, 0, true);
    LICE_FillTriangle(&b, -2000000000, -2000000000, 2000000000, 0, 0, 2000000000, kInk, 1.0f, 0);
    EXPECT_GT(CountInk(b), 0);
}

}  // namespace
