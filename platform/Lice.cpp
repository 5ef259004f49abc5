#include "platform/Lice.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using i64 = int64_t;
using i128 = __int128;

// Coordinates beyond this lie far outside any bitmap; clamping them keeps
// every product below in range without moving a pixel that can land.
constexpr double kCoordLimit = 1073741824.0;  // 2^30

bool Finite(float v) { return std::isfinite(v); }

i64 ClampCoord(double v) {
    if (!(v > -kCoordLimit)) return static_cast<i64>(-kCoordLimit);
    if (!(v < kCoordLimit)) return static_cast<i64>(kCoordLimit);
    return static_cast<i64>(v);
}

float ClampUnit(float a) { return a >= 1.0f ? 1.0f : (a > 0.0f ? a : 0.0f); }

// The weight a fill mixes with: alpha, times the colour's alpha in the
// alpha-honouring modes.
float FillWeight(LICE_pixel color, float alpha, int mode) {
    float t = ClampUnit(alpha);
    if (mode & LICE_BLIT_USE_ALPHA) t = t * static_cast<float>(color >> 24) / 255.0f;
    return t;
}

bool PlainCopy(int mode, float t) {
    const int op = mode & 0xFF;
    return t >= 1.0f && op != LICE_BLIT_MODE_ADD && op != LICE_BLIT_MODE_DODGE;
}

i64 FloorDiv(i128 a, i128 b) {
    i128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<i64>(q);
}
i64 CeilDiv(i128 a, i128 b) { return -FloorDiv(-a, b); }

// Writes a horizontal span [x0, x1] of row y, already clipped.
void Span(LICE_SysBitmap* dest, i64 y, i64 x0, i64 x1, LICE_pixel color, float t, int mode) {
    LICE_pixel* row = dest->Bits() + static_cast<size_t>(y) * dest->RowSpan();
    if (PlainCopy(mode, t)) {
        LICE_FillPixels(row + x0, static_cast<size_t>(x1 - x0 + 1), color);
        return;
    }
    for (i64 x = x0; x <= x1; ++x) row[x] = LICE_BlendPixel(row[x], color, t, mode);
}

void Plot(LICE_SysBitmap* dest, i64 x, i64 y, LICE_pixel color, float t, int mode) {
    if (x < 0 || y < 0 || x >= dest->Width() || y >= dest->Height()) return;
    LICE_pixel& p = dest->Bits()[static_cast<size_t>(y) * dest->RowSpan() + x];
    p = PlainCopy(mode, t) ? color : LICE_BlendPixel(p, color, t, mode);
}

bool Usable(const LICE_SysBitmap* dest) { return dest && dest->Bits() && dest->Width() > 0; }

// An area of pixels, edges included.
struct Box {
    i64 x0, y0, x1, y1;
};

// The part of a covered rectangle inside the fill; x0 > x1 or y0 > y1 when none.
Box Meet(const Box& fill, const IRECT& r) {
    return {std::max<i64>(fill.x0, r.L), std::max<i64>(fill.y0, r.T), std::min<i64>(fill.x1, r.R),
            std::min<i64>(fill.y1, r.B)};
}

// Fills the area less the covered boxes (all inside it). Rows go in bands
// between the boxes' top and bottom edges: within a band the same boxes
// cross every row, so the gaps between them are found once a band.
void FillAround(LICE_SysBitmap* dest, const Box& fill, const std::vector<Box>& covered, LICE_pixel color, float t,
                int mode) {
    std::vector<std::pair<i64, i64>> spans;
    for (i64 y = fill.y0; y <= fill.y1;) {
        i64 bandEnd = fill.y1;
        spans.clear();
        for (const Box& c : covered) {
            if (c.y0 > y)
                bandEnd = std::min(bandEnd, c.y0 - 1);
            else if (c.y1 >= y) {
                bandEnd = std::min(bandEnd, c.y1);
                spans.emplace_back(c.x0, c.x1);
            }
        }
        std::sort(spans.begin(), spans.end());
        for (i64 row = y; row <= bandEnd; ++row) {
            i64 x = fill.x0;
            for (const auto& [l, r] : spans) {
                if (l > x) Span(dest, row, x, l - 1, color, t, mode);
                x = std::max(x, r + 1);
            }
            if (x <= fill.x1) Span(dest, row, x, fill.x1, color, t, mode);
        }
        y = bandEnd + 1;
    }
}

// cairo mixes as the copy rule does for the opaque or all-zero colours the
// editor draws with; add and dodge map to cairo's operators of those names.
void PrepareCairo(cairo_t* cr, LICE_pixel color, float t, int mode) {
    const int op = mode & 0xFF;
    cairo_set_operator(cr, op == LICE_BLIT_MODE_ADD     ? CAIRO_OPERATOR_ADD
                           : op == LICE_BLIT_MODE_DODGE ? CAIRO_OPERATOR_COLOR_DODGE
                                                        : CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, (color >> 16 & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color & 0xFF) / 255.0, t);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_set_line_width(cr, 1.0);
}

// Cuts the segment to a rectangle slightly larger than the bitmap, so cairo's
// fixed-point coordinates never overflow. False when nothing is left.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double w, double h) {
    const double lo[2] = {-4.0, -4.0}, hi[2] = {w + 4.0, h + 4.0};
    double t0 = 0.0, t1 = 1.0;
    const double p[2] = {x1, y1}, d[2] = {x2 - x1, y2 - y1};
    for (int a = 0; a < 2; ++a) {
        if (d[a] == 0.0) {
            if (p[a] < lo[a] || p[a] > hi[a]) return false;
            continue;
        }
        double ta = (lo[a] - p[a]) / d[a], tb = (hi[a] - p[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    x2 = p[0] + d[0] * t1;
    y2 = p[1] + d[1] * t1;
    x1 = p[0] + d[0] * t0;
    y1 = p[1] + d[1] * t0;
    return true;
}

i64 ISqrt(i64 v) {
    if (v <= 0) return 0;
    i64 r = static_cast<i64>(std::sqrt(static_cast<double>(v)));
    while (r > 0 && r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

// The midpoint algorithm's row at column u of a circle of radius r: the
// largest v with u^2 + (v - 1/2)^2 below r^2.
i64 MidpointRow(i64 r, i64 u) { return (ISqrt(4 * r * r - 4 * u * u) + 1) / 2; }

}  // namespace

LICE_pixel LICE_BlendPixel(LICE_pixel d, LICE_pixel c, float t, int mode) {
    if (!(t > 0.0f)) return d;
    if (t > 1.0f) t = 1.0f;
    const int op = mode & 0xFF;
    if (t == 1.0f && op != LICE_BLIT_MODE_ADD && op != LICE_BLIT_MODE_DODGE) return c;
    LICE_pixel out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float db = static_cast<float>(d >> shift & 0xFF);
        const float cb = static_cast<float>(c >> shift & 0xFF);
        int v;
        if (op == LICE_BLIT_MODE_ADD) {
            v = static_cast<int>(std::floor(db + cb * t + 0.5f));
        } else if (op == LICE_BLIT_MODE_DODGE) {
            const float ct = cb * t;
            v = ct >= 255.0f ? 255 : static_cast<int>(std::floor(db * 255.0f / (255.0f - ct) + 0.5f));
        } else {
            v = static_cast<int>(std::floor(db + (cb - db) * t + 0.5f));
        }
        out |= static_cast<LICE_pixel>(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

void LICE_FillRect(LICE_SysBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float alpha, int mode) {
    if (!Usable(dest) || w <= 0 || h <= 0) return;
    const float t = FillWeight(color, alpha, mode);
    if (!(t > 0.0f)) return;
    const i64 x0 = std::max<i64>(0, x), y0 = std::max<i64>(0, y);
    const i64 x1 = std::min<i64>(dest->Width(), static_cast<i64>(x) + w) - 1;
    const i64 y1 = std::min<i64>(dest->Height(), static_cast<i64>(y) + h) - 1;
    if (x0 > x1 || y0 > y1) return;
    const Box fill{x0, y0, x1, y1};
    std::vector<Box> covered;
    for (size_t i = 0; i < dest->CoveredCount(); ++i)
        if (const Box c = Meet(fill, dest->Covered()[i]); c.x0 <= c.x1 && c.y0 <= c.y1) covered.push_back(c);
    if (covered.empty()) {
        for (i64 row = y0; row <= y1; ++row) Span(dest, row, x0, x1, color, t, mode);
        return;
    }
    FillAround(dest, fill, covered, color, t, mode);
}

void LICE_Line(LICE_SysBitmap* dest, int x1, int y1, int x2, int y2, LICE_pixel color, float alpha, int mode,
               bool antialias) {
    if (!Usable(dest)) return;
    const float t = FillWeight(color, alpha, mode);
    if (!(t > 0.0f)) return;
    if (antialias) {
        double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
        if (!ClipSegment(ax, ay, bx, by, dest->Width(), dest->Height())) return;
        cairo_t* cr = dest->BeginCairo();
        if (!cr) return;
        PrepareCairo(cr, color, t, mode);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        cairo_stroke(cr);
        dest->EndCairo();
        return;
    }
    // Rows and columns, the most of what the editor draws, go straight to
    // their pixels: the same ones the walk below would visit.
    if (y1 == y2) {
        if (y1 < 0 || y1 >= dest->Height()) return;
        const i64 a = std::max<i64>(std::min(x1, x2), 0), b = std::min<i64>(std::max(x1, x2), dest->Width() - 1);
        if (a <= b) Span(dest, y1, a, b, color, t, mode);
        return;
    }
    if (x1 == x2) {
        if (x1 < 0 || x1 >= dest->Width()) return;
        const i64 a = std::max<i64>(std::min(y1, y2), 0), b = std::min<i64>(std::max(y1, y2), dest->Height() - 1);
        if (a > b) return;
        const size_t span = static_cast<size_t>(dest->RowSpan());
        LICE_pixel* p = dest->Bits() + static_cast<size_t>(a) * span + x1;
        if (PlainCopy(mode, t)) {
            for (i64 y = a; y <= b; ++y, p += span) *p = color;
        } else {
            for (i64 y = a; y <= b; ++y, p += span) *p = LICE_BlendPixel(*p, color, t, mode);
        }
        return;
    }
    // Walk the major axis; on the other axis take the nearest pixel of the
    // ideal line. Only steps whose major
    // coordinate lies in the bitmap are visited.
    const i64 dx = static_cast<i64>(x2) - x1, dy = static_cast<i64>(y2) - y1;
    const i64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const i64 sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    const i64 major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const i64 start = xMajor ? x1 : y1, other = xMajor ? y1 : x1;
    const i64 sMajor = xMajor ? sx : sy, sMinor = xMajor ? sy : sx;
    const i64 limit = xMajor ? dest->Width() : dest->Height();
    i64 lo, hi;  // steps whose major coordinate is in 0 .. limit - 1
    if (sMajor > 0) {
        lo = -start;
        hi = limit - 1 - start;
    } else {
        lo = start - (limit - 1);
        hi = start;
    }
    lo = std::max<i64>(lo, 0);
    hi = std::min<i64>(hi, major);
    if (lo > hi) return;
    // The minor offset at step i is floor((2 i minor + c) / (2 major)): c =
    // major rounds halves up, major - 1 rounds them down, so halves go to the
    // larger coordinate whichever end the line starts at and a line drawn
    // backwards covers the same pixels. The division is done once, then
    // carried step by step.
    const i64 den = 2 * std::max<i64>(major, 1);
    const i128 first = static_cast<i128>(2) * lo * minor + (sMinor > 0 ? major : major - 1);
    i64 q = major == 0 ? 0 : static_cast<i64>(first / den);
    i64 rem = major == 0 ? 0 : static_cast<i64>(first % den);
    for (i64 i = lo; i <= hi; ++i) {
        const i64 a = start + sMajor * i, b = other + sMinor * q;
        if (xMajor)
            Plot(dest, a, b, color, t, mode);
        else
            Plot(dest, b, a, color, t, mode);
        rem += 2 * minor;
        if (rem >= den) {
            rem -= den;
            ++q;
        }
    }
}

void LICE_FillTriangle(LICE_SysBitmap* dest, int x1, int y1, int x2, int y2, int x3, int y3, LICE_pixel color,
                       float alpha, int mode) {
    if (!Usable(dest)) return;
    const float t = FillWeight(color, alpha, mode);
    if (!(t > 0.0f)) return;
    i64 px[3] = {x1, x2, x3}, py[3] = {y1, y2, y3};
    const i64 bx0 = std::max<i64>({0, std::min({px[0], px[1], px[2]})});
    const i64 bx1 = std::min<i64>(dest->Width() - 1, std::max({px[0], px[1], px[2]}));
    const i64 by0 = std::max<i64>({0, std::min({py[0], py[1], py[2]})});
    const i64 by1 = std::min<i64>(dest->Height() - 1, std::max({py[0], py[1], py[2]}));
    if (bx0 > bx1 || by0 > by1) return;

    const i128 area =
        static_cast<i128>(px[1] - px[0]) * (py[2] - py[0]) - static_cast<i128>(py[1] - py[0]) * (px[2] - px[0]);
    if (area == 0) {
        // Collinear corners: the pixels that lie exactly on the segment.
        int a = 0, b = 1;
        i64 best = -1;
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) {
                const i64 ext = std::max(std::abs(px[i] - px[j]), std::abs(py[i] - py[j]));
                if (ext > best) best = ext, a = i, b = j;
            }
        for (i64 y = by0; y <= by1; ++y) {
            if (py[a] == py[b]) {
                Span(dest, y, bx0, bx1, color, t, mode);
                continue;
            }
            const i128 num = static_cast<i128>(y - py[a]) * (px[b] - px[a]);
            const i128 den = py[b] - py[a];
            if (num % den != 0) continue;
            const i64 x = px[a] + static_cast<i64>(num / den);
            if (x >= bx0 && x <= bx1) Plot(dest, x, y, color, t, mode);
        }
        return;
    }
    if (area < 0) {
        std::swap(px[1], px[2]);
        std::swap(py[1], py[2]);
    }
    // Inside or on an edge: every edge function is at least 0. Each is linear
    // in x on a row, so a row's span comes from three bounds.
    for (i64 y = by0; y <= by1; ++y) {
        i64 lo = bx0, hi = bx1;
        for (int e = 0; e < 3 && lo <= hi; ++e) {
            const i64 ax = px[e], ay = py[e], bx = px[(e + 1) % 3], by = py[(e + 1) % 3];
            // E(x) = (bx - ax) * (y - ay) - (by - ay) * (x - ax) = A * x + C
            const i128 A = -static_cast<i128>(by - ay);
            const i128 C = static_cast<i128>(bx - ax) * (y - ay) + static_cast<i128>(by - ay) * ax;
            if (A > 0)
                lo = std::max(lo, CeilDiv(-C, A));
            else if (A < 0)
                hi = std::min(hi, FloorDiv(C, -A));
            else if (C < 0)
                hi = lo - 1;
        }
        if (lo <= hi) Span(dest, y, lo, hi, color, t, mode);
    }
}

void LICE_FillCircle(LICE_SysBitmap* dest, float cx, float cy, float r, LICE_pixel color, float alpha, int mode,
                     bool antialias) {
    if (!Usable(dest) || !Finite(cx) || !Finite(cy) || !Finite(r) || !(r > 0.0f)) return;
    const float t = FillWeight(color, alpha, mode);
    if (!(t > 0.0f)) return;
    const double X = cx, Y = cy, rr = r;
    const double reach = antialias ? rr + 0.5 : rr;  // pixels at or beyond it stay
    const i64 y0 = std::max<i64>(0, ClampCoord(std::ceil(Y - reach)));
    const i64 y1 = std::min<i64>(dest->Height() - 1, ClampCoord(std::floor(Y + reach)));
    for (i64 y = y0; y <= y1; ++y) {
        const double dy = y - Y;
        const double h2 = reach * reach - dy * dy;
        if (h2 < 0.0) continue;
        const double half = std::sqrt(h2);
        i64 x0 = ClampCoord(std::ceil(X - half)) - 1, x1 = ClampCoord(std::floor(X + half)) + 1;
        x0 = std::max<i64>(x0, 0);
        x1 = std::min<i64>(x1, dest->Width() - 1);
        if (!antialias) {
            // The square root only guesses the span; the distance rule decides.
            auto inside = [&](i64 x) { return (x - X) * (x - X) + dy * dy <= rr * rr; };
            while (x0 <= x1 && !inside(x0)) ++x0;
            while (x1 >= x0 && !inside(x1)) --x1;
            if (x0 <= x1) Span(dest, y, x0, x1, color, t, mode);
            continue;
        }
        for (i64 x = x0; x <= x1; ++x) {
            const double d = std::sqrt((x - X) * (x - X) + dy * dy);
            const double cover = std::clamp(rr + 0.5 - d, 0.0, 1.0);
            if (cover > 0.0) Plot(dest, x, y, color, static_cast<float>(t * cover), mode);
        }
    }
}

void LICE_RoundRect(LICE_SysBitmap* dest, float x, float y, float w, float h, float cornerRadius, LICE_pixel color,
                    float alpha, int mode, bool antialias) {
    if (!Usable(dest) || !Finite(x) || !Finite(y) || !Finite(w) || !Finite(h) || !Finite(cornerRadius)) return;
    const float t = FillWeight(color, alpha, mode);
    if (!(t > 0.0f)) return;
    const i64 X0 = ClampCoord(x), Y0 = ClampCoord(y), iw = ClampCoord(w), ih = ClampCoord(h);
    if (iw <= 0 || ih <= 0) return;
    const i64 X1 = X0 + iw, Y1 = Y0 + ih;
    const i64 r = std::clamp<i64>(ClampCoord(cornerRadius), 0, std::min(iw, ih) / 2);

    if (antialias) {
        cairo_t* cr = dest->BeginCairo();
        if (!cr) return;
        PrepareCairo(cr, color, t, mode);
        const double l = X0 + 0.5, tp = Y0 + 0.5, rt = X1 + 0.5, bt = Y1 + 0.5, rad = r;
        cairo_new_sub_path(cr);
        cairo_arc(cr, rt - rad, tp + rad, rad, -M_PI / 2, 0);
        cairo_arc(cr, rt - rad, bt - rad, rad, 0, M_PI / 2);
        cairo_arc(cr, l + rad, bt - rad, rad, M_PI / 2, M_PI);
        cairo_arc(cr, l + rad, tp + rad, rad, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_stroke(cr);
        dest->EndCairo();
        return;
    }

    const i64 W = dest->Width(), H = dest->Height();
    auto hspan = [&](i64 row, i64 a, i64 b) {
        if (row < 0 || row >= H) return;
        a = std::max<i64>(a, 0);
        b = std::min<i64>(b, W - 1);
        if (a <= b) Span(dest, row, a, b, color, t, mode);
    };
    auto vspan = [&](i64 col, i64 a, i64 b) {
        if (col < 0 || col >= W) return;
        for (i64 row = std::max<i64>(a, 0); row <= std::min<i64>(b, H - 1); ++row) Plot(dest, col, row, color, t, mode);
    };
    // Straight runs; with square corners the side runs leave the corners to
    // the top and bottom runs, so no pixel is mixed twice.
    const i64 inset = r == 0 ? 1 : r;
    hspan(Y0, X0 + r, X1 - r);
    hspan(Y1, X0 + r, X1 - r);
    vspan(X0, Y0 + inset, Y1 - inset);
    vspan(X1, Y0 + inset, Y1 - inset);
    if (r == 0) return;

    // Midpoint arcs: each octant point (u, v) with 1 <= u <= v, mirrored to
    // (v, u); the points on the axes belong to the runs. Only columns (for
    // (u, v)) or rows (for (v, u)) that can land in the bitmap are visited.
    i64 umax = static_cast<i64>(static_cast<double>(r) / std::sqrt(2.0)) + 2;
    while (umax > 0 && umax > MidpointRow(r, umax)) --umax;
    const i64 cxs[2] = {X0 + r, X1 - r}, cys[2] = {Y0 + r, Y1 - r}, sgn[2] = {-1, 1};
    for (int qx = 0; qx < 2; ++qx)
        for (int qy = 0; qy < 2; ++qy) {
            const i64 cx = cxs[qx], cy = cys[qy], sx = sgn[qx], sy = sgn[qy];
            auto range = [&](i64 c, i64 s, i64 limit, i64& lo, i64& hi) {
                // u with c + s * u in 0 .. limit - 1
                lo = s > 0 ? -c : c - (limit - 1);
                hi = s > 0 ? limit - 1 - c : c;
                lo = std::max<i64>(lo, 1);
                hi = std::min<i64>(hi, umax);
            };
            i64 lo, hi;
            range(cx, sx, W, lo, hi);
            for (i64 u = lo; u <= hi; ++u) Plot(dest, cx + sx * u, cy + sy * MidpointRow(r, u), color, t, mode);
            range(cy, sy, H, lo, hi);
            for (i64 u = lo; u <= hi; ++u) {
                const i64 v = MidpointRow(r, u);
                if (v != u) Plot(dest, cx + sx * v, cy + sy * u, color, t, mode);
            }
        }
}
