// cindral-gfx: draws the design sheet of the drawing layer at a scale and
// writes it as a PNG for a person to look at: every drawing call in every
// mode at alpha 0, 0.5 and 1, the graphics core's primitives at small and
// large radii, lines and triangles at their corner cases, the editor's faces
// with their measured boxes, both text qualities and the three alignments.
//
//   cindral-gfx --scale F --png FILE
//
// Prints "png FILE WxH" and exits 0; exits 1 when a face is missing or the
// file cannot be written, 2 on bad arguments.
#include "editor/IGraphics.h"
#include "platform/Fonts.h"
#include "platform/Lice.h"
#include "platform/Png.h"
#include "tools/KitGraphics.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The sheet size is in unscaled units. DrawSheet multiplies by the scale and rounds up: at 1.5 it
// gives 1446x887, since 591*1.5 = 886.5.
constexpr int kSheetWidth = 964, kSheetHeight = 591;
const LICE_pixel kPaper = 0xFF0B1224, kGrid = 0xFF1B2A48, kInk = 0xFF80C0F0, kWarm = 0xFFF0A040;
// These three tables are indexed in step: row m is drawn with kModes[m] and labelled
// kModeNames[m], and each column uses one of the alphas.
const int kModes[4] = {0, LICE_BLIT_USE_ALPHA, LICE_BLIT_USE_ALPHA | LICE_BLIT_MODE_ADD,
                       LICE_BLIT_USE_ALPHA | LICE_BLIT_MODE_DODGE};
const char* const kModeNames[4] = {"copy", "alpha", "add", "dodge"};
const float kAlphas[3] = {0.0f, 0.5f, 1.0f};

// Draws the sheet's panels onto the KitGraphics draw bitmap. Positions and sizes are given in
// sheet units and each one goes through S.
class Sheet {
public:
    Sheet(gfxkit::KitGraphics& g, float scale) : g(g), b(g.GetDrawBitmap()), f(scale) {}

    // S truncates toward zero: at scale 1.5, S(7) is 10, and at 0.5, S(1) is 0.
    int S(float v) const { return static_cast<int>(v * f); }

    // The label box starts at (x, y) and is 200 units wide and size+4 tall; the font size is
    // scaled too.
    void Label(float x, float y, const char* text, int size = 10, int align = kAlignNear) {
        IText t("Verdana", S(size), IColor(255, 200, 210, 230), align, kQualityClearType);
        IRECT r(S(x), S(y), S(x + 200), S(y + size + 4));
        g.DrawIText(&t, text, &r);
    }

    // A striped backdrop, so that mixing modes show against two colours.
    void Backdrop(float x, float y, float w, float h) {
        LICE_FillRect(b, S(x), S(y), S(w), S(h), 0xFF303848, 1.0f, 0);
        // Stripes 3 units tall repeat every 6 units from y: with h 18 they start at y, y+6 and
        // y+12.
        for (float yy = y; yy < y + h; yy += 6) LICE_FillRect(b, S(x), S(yy), S(w), S(3), 0xFF604030, 1.0f, 0);
    }

    // Four rows of six cells; column a*2+z walks the alphas in turn, each drawn first with kInk
    // and then with the zero colour. For example a=1, z=1 is column 3, at x0+40+102.
    void FillModes(float x0, float y0) {
        Label(x0, y0, "LICE_FillRect: modes x alpha 0 / 0.5 / 1, opaque | zero colour");
        for (int m = 0; m < 4; ++m) {
            Label(x0, y0 + 16 + m * 22, kModeNames[m], 9);
            for (int a = 0; a < 3; ++a)
                for (int z = 0; z < 2; ++z) {
                    const float x = x0 + 40 + (a * 2 + z) * 34, y = y0 + 14 + m * 22;
                    Backdrop(x, y, 30, 18);
                    LICE_FillRect(b, S(x + 4), S(y + 3), S(22), S(12), z ? 0x00000000 : kInk, kAlphas[a], kModes[m]);
                }
        }
    }

    // Four rows by three columns, each cell 96 units wide, holding a line, a triangle, a filled
    // circle and a rounded outline. Only the middle alpha column (a == 1) asks for the circle
    // antialiased.
    void CallsByMode(float x0, float y0) {
        Label(x0, y0, "Line, triangle, circle, outline in each mode at alpha 0 / 0.5 / 1");
        for (int m = 0; m < 4; ++m) {
            Label(x0, y0 + 16 + m * 30, kModeNames[m], 9);
            for (int a = 0; a < 3; ++a) {
                const float x = x0 + 40 + a * 96, y = y0 + 14 + m * 30;
                Backdrop(x, y, 92, 26);
                LICE_Line(b, S(x + 2), S(y + 2), S(x + 20), S(y + 23), kWarm, kAlphas[a], kModes[m], false);
                LICE_FillTriangle(b, S(x + 24), S(y + 22), S(x + 34), S(y + 3), S(x + 44), S(y + 22), kInk, kAlphas[a],
                                  kModes[m]);
                LICE_FillCircle(b, S(x + 58), S(y + 13), S(9), kWarm, kAlphas[a], kModes[m], a == 1);
                LICE_RoundRect(b, S(x + 70), S(y + 3), S(18), S(19), S(4), kInk, kAlphas[a], kModes[m], false);
            }
        }
    }

    void LineCases(float x0, float y0) {
        Label(x0, y0, "Lines: ends marked; level, upright, 45, shallow, steep, point, AA");
        const float y = y0 + 16;
        LICE_FillRect(b, S(x0), S(y), S(330), S(60), 0xFF000000, 1.0f, 0);
        // Following the label: level, upright, 45 degrees, shallow, steep, and a single point
        // whose two ends are the same pixel.
        const int cases[][4] = {{4, 4, 40, 4},     {50, 4, 50, 50},   {60, 4, 106, 50},
                                {116, 4, 160, 20}, {170, 4, 180, 50}, {190, 25, 190, 25}};
        for (const auto& c : cases)
            LICE_Line(b, S(x0 + c[0]), S(y + c[1]), S(x0 + c[2]), S(y + c[3]), 0xFFFFFFFF, 1.0f, 0, false);
        // These two lines are drawn antialiased and have no end markers.
        LICE_Line(b, S(x0 + 200), S(y + 4), S(x0 + 250), S(y + 50), 0xFFFFFFFF, 1.0f, 0, true);
        LICE_Line(b, S(x0 + 260), S(y + 50), S(x0 + 320), S(y + 10), 0xFFFFFFFF, 1.0f, 0, true);
        // End markers in another colour show that both ends are drawn.
        for (const auto& c : cases) {
            // Each marker sits 2 pixels beyond its end (above the start, below the end), so it
            // does not cover the line's own end pixel.
            b->PutPixel(S(x0 + c[0]), S(y + c[1]) - 2, kWarm);
            b->PutPixel(S(x0 + c[2]), S(y + c[3]) + 2, kWarm);
        }
    }

    void TriangleCases(float x0, float y0) {
        Label(x0, y0, "Triangles: apex, sliver, needle, flat, point; vertices marked");
        const float y = y0 + 16;
        LICE_FillRect(b, S(x0), S(y), S(330), S(60), 0xFF000000, 1.0f, 0);
        // Following the label: apex, sliver, needle, flat (three points on y 30), point (three
        // equal vertices), then one general triangle.
        const int cases[][6] = {{4, 50, 30, 4, 56, 50},      {66, 4, 130, 10, 130, 4},    {140, 4, 146, 54, 140, 54},
                                {160, 30, 220, 30, 190, 30}, {230, 30, 230, 30, 230, 30}, {250, 6, 320, 50, 256, 52}};
        for (const auto& c : cases) {
            LICE_FillTriangle(b, S(x0 + c[0]), S(y + c[1]), S(x0 + c[2]), S(y + c[3]), S(x0 + c[4]), S(y + c[5]),
                              0xFFFFFFFF, 1.0f, 0);
            // Each vertex gets a marker 2 pixels below it.
            for (int v = 0; v < 3; ++v) b->PutPixel(S(x0 + c[2 * v]), S(y + c[2 * v + 1]) + 2, kWarm);
        }
    }

    void Circles(float x0, float y0) {
        Label(x0, y0, "Circles r 1, 2.5, 6, 14 plain | AA; outlines r 0, 3, 8 plain | AA");
        const float y = y0 + 16;
        LICE_FillRect(b, S(x0), S(y), S(330), S(50), 0xFF000000, 1.0f, 0);
        const float radii[4] = {1, 2.5f, 6, 14};
        float x = x0 + 8;
        for (int aa = 0; aa < 2; ++aa)
            for (float r : radii) {
                LICE_FillCircle(b, S(x + r), S(y + 24), S(r), 0xFFFFFFFF, 1.0f, 0, aa == 1);
                x += 2 * r + 8;
            }
        for (int aa = 0; aa < 2; ++aa)
            for (float r : {0.0f, 3.0f, 8.0f}) {
                LICE_RoundRect(b, S(x), S(y + 8), S(22), S(32), S(r), 0xFFFFFFFF, 1.0f, 0, aa == 1);
                x += 27;
            }
    }

    void Primitives(float x0, float y0) {
        Label(x0, y0, "Graphics core primitives, small and large radius");
        const IColor border(255, 0x7D, 0x92, 0xB0), fill(255, 0x30, 0x39, 0x6D), back(255, 0x08, 0x11, 0x31),
            ring(255, 0xB1, 0xC5, 0x0A), clear(0, 0, 0, 0);
        LICE_FillRect(b, S(x0), S(y0 + 14), S(600), S(120), back.Pixel(), 1.0f, 0);
        for (int big = 0; big < 2; ++big) {
            // Two rows 58 units apart: radius 4 in the small row, 18 in the large one.
            const float y = y0 + 20 + big * 58, r = big ? 18.0f : 4.0f;
            float x = x0 + 6;
            IRECT box(S(x), S(y), S(x + 70), S(y + 46));
            g.FillRoundRect(&fill, &box, nullptr, S(big ? 10 : 3), big == 1);
            x += 78;
            g.FillCircleBordered(&ring, &back, S(x + 23), S(y + 23), S(r + 4), S(big ? 4 : 1.5f));
            x += 54;
            g.FillCircleAA(&ring, &back, S(x + 23), S(y + 23), S(r + 4));
            x += 54;
            box = IRECT(S(x), S(y), S(x + 70), S(y + 46));
            // The border width falls back to 1 when its scaled value truncates to 0, as S(1) does
            // at scale 0.5.
            g.DrawRoundRectBordered(&border, &fill, &clear, &box, S(big ? 3 : 1) > 0 ? S(big ? 3 : 1) : 1,
                                    S(big ? 12 : 2));
            x += 78;
            box = IRECT(S(x), S(y), S(x + 60), S(y + 46));
            // The small row keeps a 1-pixel width at any scale; only the large row's width is
            // scaled.
            g.DrawRectOutline(&border, &box, big ? S(3) : 1);
            x += 68;
            box = IRECT(S(x), S(y), S(x + 60), S(y + 46));
            g.FillRectBordered(&border, &fill, &box, big ? S(4) : 1);
            x += 68;
            // The two arcs cover the angle pairs -135..135 and 0..90.
            g.FillArcAA(&ring, &back, S(x + 23), S(y + 23), S(r + 4), S(big ? 5 : 2), -135, 135);
            x += 54;
            g.FillArcAA(&border, &back, S(x + 23), S(y + 23), S(r + 4), S(big ? 5 : 2), 0, 90);
        }
    }

    void Faces(float x0, float y0) {
        Label(x0, y0, "Faces at three sizes, measured boxes outlined");
        const char* faces[6] = {"Oxanium Regular", "Oxanium Medium",    "Oxanium SemiBold",
                                "Oxanium Bold",    "Oxanium ExtraBold", "Verdana"};
        const int sizes[3] = {11, 14, 20};
        const IColor outline(255, 0x60, 0x30, 0x30);
        LICE_FillRect(b, S(x0), S(y0 + 14), S(600), S(170), 0xFF000000, 1.0f, 0);
        for (int i = 0; i < 6; ++i)
            for (int s = 0; s < 3; ++s) {
                IText t(faces[i], S(sizes[s]), IColor(255, 230, 235, 240), kAlignNear, kQualityClearType);
                // The box starts empty at the row's origin. MeasureIText fills in its extent, then
                // the outline and the text both use that measured box.
                IRECT m(S(x0 + 6 + s * 200), S(y0 + 20 + i * 27), 0, 0);
                g.MeasureIText(&t, faces[i], &m);
                g.DrawRectOutline(&outline, &m, 1);
                g.DrawIText(&t, faces[i], &m);
            }
    }

    void Qualities(float x0, float y0) {
        Label(x0, y0, "Quality 1 | quality 3");
        LICE_FillRect(b, S(x0), S(y0 + 14), S(300), S(40), 0xFF000000, 1.0f, 0);
        // The left sample (q 0) is drawn without antialiasing and the right one (q 1) with
        // ClearType quality.
        for (int q = 0; q < 2; ++q) {
            IText t("Oxanium Medium", S(14), IColor(255, 255, 255, 255), kAlignNear,
                    q ? kQualityClearType : kQualityNonAntiAliased);
            IRECT r(S(x0 + 6 + q * 150), S(y0 + 22), S(x0 + 140 + q * 150), S(y0 + 46));
            g.DrawIText(&t, "Pattern 01 gy", &r);
        }
    }

    void Alignments(float x0, float y0) {
        Label(x0, y0, "Alignments 0, 1, 2 in one box");
        const IColor frame(255, 0x40, 0x60, 0x90);
        for (int a = 0; a < 3; ++a) {
            IRECT r(S(x0), S(y0 + 16 + a * 22), S(x0 + 290), S(y0 + 34 + a * 22));
            // The width and height carry +1, so the fill reaches through R and B.
            LICE_FillRect(b, r.L, r.T, r.R - r.L + 1, r.B - r.T + 1, 0xFF000000, 1.0f, 0);
            g.DrawRectOutline(&frame, &r, 1);
            // The loop index goes in as the alignment value, paired with the LEFT, CENTRE or RIGHT
            // text.
            IText t("Oxanium SemiBold", S(13), IColor(255, 255, 255, 255), a, kQualityClearType);
            g.DrawIText(&t, a == 0 ? "LEFT" : a == 1 ? "CENTRE" : "RIGHT", &r);
        }
    }

private:
    gfxkit::KitGraphics& g;
    LICE_SysBitmap* b;
    float f;
};

// Exit status 2 marks bad arguments.
int Usage() {
    std::fprintf(stderr, "usage: cindral-gfx --scale F --png FILE\n");
    return 2;
}

}  // namespace

// Declared ahead so that main can call it before its definition.
int DrawSheet(float scale, const std::string& png);

int main(int argc, char** argv) {
    float scale = 1.0f;
    std::string png;
    // Arguments may come in any order, and a repeated flag overrides the earlier one. An unknown
    // argument, or a flag with no value after it, ends in the usage message.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) {
            char* end = nullptr;
            scale = std::strtof(argv[++i], &end);
            // The whole argument must parse and lie in 0.25..8: "2x" fails on *end, and the
            // negated comparison also rejects NaN.
            if (!end || *end || !(scale >= 0.25f && scale <= 8.0f)) return Usage();
        } else if (!std::strcmp(argv[i], "--png") && i + 1 < argc) {
            png = argv[++i];
        } else {
            return Usage();
        }
    }
    // --png is required; the scale defaults to 1.
    if (png.empty()) return Usage();
    const int status = DrawSheet(scale, png);
    // A program of its own may free the font libraries' process caches.
    ReleaseFontCachesAtExit();
    return status;
}

int DrawSheet(float scale, const std::string& png) {
    const int w = static_cast<int>(std::ceil(kSheetWidth * scale)),
              h = static_cast<int>(std::ceil(kSheetHeight * scale));
    gfxkit::KitGraphics g(w, h);
    g.InstallEditorFonts();
    // Each editor face must resolve from the registry, where InstallEditorFonts put it, rather
    // than from a substitute; otherwise the tool exits 1.
    for (const EditorFont& face : kEditorFonts) {
        ResolvedFace r;
        if (!ResolveFace(face.name, &r) || r.source != ResolvedFace::kRegistry) {
            std::fprintf(stderr, "cindral-gfx: face \"%s\" missing (%s%s)\n", face.name, g.pluginFolder.c_str(),
                         "fonts/");
            return 1;
        }
    }
    ResolvedFace verdana;
    // Verdana is only required to resolve, from any source.
    if (!ResolveFace("Verdana", &verdana)) {
        std::fprintf(stderr, "cindral-gfx: no face for \"Verdana\" (DejaVu Sans missing)\n");
        return 1;
    }

    LICE_SysBitmap* b = g.GetDrawBitmap();
    b->Clear(kPaper);
    // Vertical grid lines every 20 sheet units, at scaled and truncated positions, spanning the
    // full pixel height.
    for (int x = 0; x < kSheetWidth; x += 20)
        LICE_Line(b, static_cast<int>(x * scale), 0, static_cast<int>(x * scale), h - 1, kGrid, 1.0f, 0, false);
    Sheet sheet(g, scale);
    // Panel origins are in sheet units: a left column at x 10 and a right column from x 330.
    sheet.FillModes(10, 8);
    sheet.CallsByMode(330, 8);
    sheet.LineCases(10, 140);
    sheet.TriangleCases(10, 222);
    sheet.Circles(10, 304);
    sheet.Primitives(350, 140);
    sheet.Faces(350, 282);
    sheet.Qualities(10, 380);
    sheet.Alignments(10, 444);

    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(png).parent_path();
    // Folder creation reports into ec and is not checked; a path that cannot be written then fails
    // in WritePng, which gives the message.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::string error;
    if (!WritePng(b, png.c_str(), &error)) {
        std::fprintf(stderr, "cindral-gfx: %s\n", error.c_str());
        return 1;
    }
    // Printed only after the PNG is written, with the scaled pixel size.
    std::printf("png %s %dx%d\n", png.c_str(), w, h);
    g.RemoveEditorFonts();
    return 0;
}
