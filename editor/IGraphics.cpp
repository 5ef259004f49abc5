#include "editor/IGraphics.h"

#include "platform/Fonts.h"
#include "platform/Lice.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

const EditorFont kEditorFonts[5] = {
    {"Oxanium Regular", "Oxanium-Regular.ttf"},     {"Oxanium Medium", "Oxanium-Medium.ttf"},
    {"Oxanium SemiBold", "Oxanium-SemiBold.ttf"},   {"Oxanium Bold", "Oxanium-Bold.ttf"},
    {"Oxanium ExtraBold", "Oxanium-ExtraBold.ttf"},
};
const char* const kManualFileName = "Cindral_Manual_v287_EN.pdf";

namespace {

using i64 = int64_t;

// Drawing-library calls take ints; far-off values stay far off.
int ToInt(i64 v) {
    return static_cast<int>(
        std::clamp<i64>(v, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

// A float bound converted without overflow; non-finite values were refused before.
i64 ToI64(float v) {
    constexpr double kLimit = 4.0e18;
    return static_cast<i64>(std::clamp(static_cast<double>(v), -kLimit, kLimit));
}

bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The intersection test of the draw pass, kept as asymmetric as it is: the
// area's right and bottom may touch the rectangle's left and top.
bool Meets(const IRECT& area, const IRECT& r) {
    if (area.Empty() || r.Empty()) return false;
    return area.R >= r.L && area.L < r.R && area.B >= r.T && area.T < r.B;
}

IColor Or(const IColor* c) { return c ? *c : IColor(); }

// The inclusive range lo..hi cut to the steps i for which base + sign * i
// lies in 0 .. limit - 1.
void Landing(i64 base, i64 sign, i64 limit, i64& lo, i64& hi) {
    const i64 a = sign > 0 ? -base : base - (limit - 1);
    const i64 b = sign > 0 ? limit - 1 - base : base;
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

// Calls f(i) for each i in [lo, hi] whose pixel, by one of two placements,
// can land in the bitmap; each i at most once.
template <typename F>
void ForLanding(i64 lo, i64 hi, i64 baseA, i64 signA, i64 baseB, i64 signB, i64 limit, F f) {
    i64 aLo = lo, aHi = hi, bLo = lo, bHi = hi;
    Landing(baseA, signA, limit, aLo, aHi);
    Landing(baseB, signB, limit, bLo, bHi);
    for (i64 i = aLo; i <= aHi; ++i) f(i);
    for (i64 i = bLo; i <= bHi; ++i)
        if (i < aLo || i > aHi) f(i);
}

}  // namespace

IGraphics::IGraphics(int width, int height, int fps)
    : mLogicalWidth(width),
      mLogicalHeight(height),
      mWidth(width),
      mHeight(height),
      mFPS(fps),
      mEditorThread(std::this_thread::get_id()) {}

IGraphics::~IGraphics() {
    for (IControl* c : mControlList) delete c;
    mControlList.clear();
    mDrawBitmap.reset();
}

// ---- Slots with a base behaviour ----

void IGraphics::RequestRedraw(IRECT*) {}
int IGraphics::ListFiles(const char*, char (*)[64], int) { return 0; }
bool IGraphics::IsFolderAvailable(const char*) { return true; }
float IGraphics::GetDpiScale(void*) { return 1.0f; }
void IGraphics::ResizeOwnWindow(int, int) {}
bool IGraphics::WindowIsOpen() { return GetWindow() != nullptr; }
const char* IGraphics::GetGUIAPI() { return ""; }
void IGraphics::HideMouseCursor() {}
void IGraphics::ShowMouseCursor() {}
void* IGraphics::GetMainWindow() { return nullptr; }
bool IGraphics::InstallFont(const char*) { return false; }
bool IGraphics::UninstallFont(const char*) { return false; }
bool IGraphics::IsFontInstalled(const char*) { return false; }

bool IGraphics::MeasureIText(IText* text, const char* str, IRECT* r) { return r && MeasureITextBox(text, str, r); }

bool IGraphics::DrawIText(IText* text, const char* str, IRECT* r) {
    return r && DrawITextInto(mDrawBitmap.get(), text, str, *r);
}

LICE_CachedFont* IGraphics::CacheFont(IText* text) { return ::CacheFont(text); }

void IGraphics::Resize(int w, int h) {
    mWidth = w;
    mHeight = h;
    mLogicalWidth = static_cast<int>(w / mCoordScale);
    mLogicalHeight = static_cast<int>(h / mCoordScale);
    if (!mGripCursor) {
        mMouseCapture = -1;
        mMouseX = -1;
    }
    PrepDraw();
}

// ---- Controls ----

int IGraphics::AttachControl(IControl* control) {
    if (control->mParamIdx >= 0 && control->mLinkCount > 0) {
        for (i64 i = 0; i < control->mLinkCount; ++i) {
            const i64 p = control->mParamIdx + i * control->mLinkStride;
            if (p < 0 || p >= kLinkedParams) {
#ifndef NDEBUG
                std::fprintf(stderr, "AttachControl: parameter %lld cannot be linked\n", static_cast<long long>(p));
#endif
                if (control->mLinkStride == 0) break;  // every further link is the same parameter
                continue;
            }
            ParamLink_t* head = &mParamLinks[p];
            if (!head->control) {
                head->control = control;
                continue;
            }
            ParamLink_t* entry = nullptr;
            for (ParamLink_t& e : mLinkPool)
                if (!e.control) {
                    entry = &e;
                    break;
                }
            if (!entry) {
#ifndef NDEBUG
                std::fprintf(stderr, "AttachControl: link pool exhausted at parameter %lld\n",
                             static_cast<long long>(p));
#endif
                continue;
            }
            entry->control = control;
            entry->next = nullptr;
            ParamLink_t* tail = head;
            while (tail->next) tail = tail->next;
            tail->next = entry;
        }
    }
    mControlList.push_back(control);
    return static_cast<int>(mControlList.size()) - 1;
}

IControl* IGraphics::GetControl(int idx) const { return idx >= 0 && idx < NControls() ? mControlList[idx] : nullptr; }

const ParamLink_t* IGraphics::GetParamLinks(int param) const {
    if (param < 0 || param >= kLinkedParams || !mParamLinks[param].control) return nullptr;
    return &mParamLinks[param];
}

bool IGraphics::PassesMasks(const IControl* c) const {
    return (c->mPageMask & mActivePages) != 0 && (c->mModeMask & mActiveModes) != 0;
}

// ---- Drawing ----

void IGraphics::PrepDraw() {
    if (!mDrawBitmap) mDrawBitmap = std::make_unique<LICE_SysBitmap>();
    mDrawBitmap->Resize(mWidth, mHeight);
}

bool IGraphics::DrawDirtyControls(IRECT* area) {
    if (mControlList.empty() || !mWindowShown) return true;
    const IRECT a = area ? *area : IRECT();
    PlanCoveredAreas(a);
    LICE_SysBitmap* b = mDrawBitmap.get();
    // A control that the area meets only in part is drawn and cleaned whole,
    // and no later pass draws it again: the copy to the screen grows to hold
    // all it painted, or the screen would keep its old picture outside the
    // area (a system paint of a strip of the window).
    IRECT copied = a;
    bool grown = false;
    // An area over the whole window has nothing to grow into.
    const bool wholeWindow = a.L <= 0 && a.T <= 0 && a.R >= mWidth - 1 && a.B >= mHeight - 1;
    size_t next = 0;
    for (IControl* c : mControlList) {
        const PlannedDraw* plan = next < mPlan.size() && mPlan[next].control == c ? &mPlan[next++] : nullptr;
        if (!PassDraws(c, a)) continue;
        if (b && plan) b->SetCovered(mPlanCovered.data() + plan->first, plan->count);
        c->Draw(this);
        if (b) b->SetCovered(nullptr, 0);
        c->SetClean();
        if (wholeWindow) continue;
        const IRECT painted = c->PaintedRect();
        if (painted.L < copied.L || painted.T < copied.T || painted.R > copied.R || painted.B > copied.B) {
            copied = Union(copied, painted);
            grown = true;
        }
    }
    return DrawScreen(grown ? &copied : area);
}

bool IGraphics::PassDraws(IControl* c, const IRECT& area) const {
    return c->IsDirty() && c->mVisible && Meets(area, c->mDrawRect) && PassesMasks(c);
}

// Walks the controls the pass will draw from the last to the first, keeping
// the opaque rectangles of those already walked (drawn later); each control
// gets the ones that meet its rectangle. Large panels under many boxes are
// where most of a full redraw's pixels went.
void IGraphics::PlanCoveredAreas(const IRECT& area) {
    mPlan.clear();
    mPlanCovered.clear();
    mOpaqueLater.clear();
    for (auto it = mControlList.rbegin(); it != mControlList.rend(); ++it) {
        IControl* c = *it;
        if (!PassDraws(c, area)) continue;
        mPlan.push_back({c, mPlanCovered.size(), 0});
        mPlan.back().count = KeepOpaque(c->mDrawRect, c->OpaqueRect());
    }
    std::reverse(mPlan.begin(), mPlan.end());
}

// One walk over the kept rectangles for a control: those meeting its draw
// rectangle go to its run of covered areas (their count is returned). Its
// opaque rectangle, inside the draw rectangle, joins the kept ones unless
// one of them holds it; kept ones it holds are dropped, so that the list
// shrinks to the few large panels as the walk reaches them.
size_t IGraphics::KeepOpaque(const IRECT& d, const IRECT& o) {
    auto inside = [](const IRECT& in, const IRECT& out) {
        return in.L >= out.L && in.R <= out.R && in.T >= out.T && in.B <= out.B;
    };
    const bool opaque = !o.Empty() && o.T <= o.B && o.R - o.L + 1 >= LICE_SysBitmap::kCoveredWidthWorthSkipping;
    const size_t first = mPlanCovered.size();
    bool held = false;
    size_t kept = 0;
    for (const IRECT& k : mOpaqueLater) {
        bool drop = false;
        if (k.L <= d.R && d.L <= k.R && k.T <= d.B && d.T <= k.B) {
            mPlanCovered.push_back(k);
            if (opaque) {
                held = held || inside(o, k);
                drop = !held && inside(k, o);
            }
        }
        if (!drop) mOpaqueLater[kept++] = k;
    }
    mOpaqueLater.resize(kept);
    if (opaque && !held) mOpaqueLater.push_back(o);
    return mPlanCovered.size() - first;
}

void IGraphics::SetControlsDirtyInRect(IControl* area) {
    if (!area || mControlList.size() < 2) return;
    for (size_t i = 1; i < mControlList.size(); ++i) {
        IControl* c = mControlList[i];
        if (c->mVisible && Meets(area->mDrawRect, c->mDrawRect) && PassesMasks(c)) c->SetDirty();
    }
}

int IGraphics::GetMouseControlIdx(int x, int y) {
    if (mMouseCapture >= 0) return mMouseCapture;
    for (int i = NControls() - 1; i >= 0; --i) {
        IControl* c = mControlList[i];
        if (c->mVisible && c->mMouseEnabled && (!c->mGreyed || c->mHoverWhenGreyed) && c->IsHit(x, y) && PassesMasks(c))
            return i;
    }
    return -1;
}

IColor* IGraphics::GetPixelColor(IColor* out, int x, int y) {
    const LICE_SysBitmap* b = mDrawBitmap.get();
    *out = (b && b->Bits() && b->Contains(x, y)) ? IColor::FromPixel(b->GetPixel(x, y)) : IColor();
    return out;
}

void IGraphics::UnscaleRect(IRECT* r) {
    r->L = static_cast<int>(r->L / mCoordScale);
    r->T = static_cast<int>(r->T / mCoordScale);
    r->R = static_cast<int>(r->R / mCoordScale);
    r->B = static_cast<int>(r->B / mCoordScale);
}

// ---- Primitives ----

IColor IGraphics::Mix(const IColor& a, const IColor& b, float t) {
    auto ch = [t](int av, int bv) { return (av + static_cast<int>((bv - av) * t + 0.5f)) & 0xFF; };
    return IColor(a.A, ch(a.R, b.R), ch(a.G, b.G), ch(a.B, b.B));
}

void IGraphics::PutRaw(int64_t x, int64_t y, const IColor& c) {
    LICE_SysBitmap* b = mDrawBitmap.get();
    if (!b || !b->Bits() || x < 0 || y < 0 || x >= b->Width() || y >= b->Height()) return;
    b->Bits()[static_cast<size_t>(y) * b->RowSpan() + x] = c.Pixel();
}

// The square of a circle primitive: rows floorf(cy - R) .. ceilf(cy + R) and
// the same columns, cut to the bitmap; the loops visit only those pixels.
struct Square {
    i64 x0, x1, y0, y1;
};
static Square CircleSquare(const LICE_SysBitmap* b, float cx, float cy, float R) {
    Square s{ToI64(std::floor(cx - R)), ToI64(std::ceil(cx + R)), ToI64(std::floor(cy - R)), ToI64(std::ceil(cy + R))};
    const i64 w = b && b->Bits() ? b->Width() : 0, h = b && b->Bits() ? b->Height() : 0;
    s.x0 = std::max<i64>(s.x0, 0);
    s.y0 = std::max<i64>(s.y0, 0);
    s.x1 = std::min<i64>(s.x1, w - 1);
    s.y1 = std::min<i64>(s.y1, h - 1);
    return s;
}

bool IGraphics::FillRoundRect(const IColor* c, const IRECT* r, const IBlend* blend, int k, bool antialias) {
    LICE_SysBitmap* b = mDrawBitmap.get();
    if (!c || !r) return true;
    const int mode = blend ? LiceModeOfBlend(blend->method) : LICE_BLIT_USE_ALPHA;
    const float alpha = blend ? blend->weight : 1.0f;
    const LICE_pixel p = c->Pixel();
    const i64 L = r->L, T = r->T, w = static_cast<i64>(r->R) - r->L + 1, h = static_cast<i64>(r->B) - r->T + 1;
    LICE_FillRect(b, ToInt(L + k), ToInt(T), ToInt(w - 2 * i64{k}), ToInt(h), p, alpha, mode);
    LICE_FillRect(b, ToInt(L), ToInt(T + k), k, ToInt(h - 2 * i64{k}), p, alpha, mode);
    LICE_FillRect(b, ToInt(L + w - k), ToInt(T + k), k, ToInt(h - 2 * i64{k}), p, alpha, mode);
    const float rad = static_cast<float>(k);
    const i64 centres[4][2] = {
        {L + k, T + k}, {L + w - k - 1, T + h - k - 1}, {L + w - k - 1, T + k}, {L + k, T + h - k - 1}};
    for (const auto& cc : centres)
        LICE_FillCircle(b, static_cast<float>(cc[0]), static_cast<float>(cc[1]), rad, p, alpha, mode, antialias);
    return true;
}

bool IGraphics::FillCircleAA(const IColor* f, const IColor* bg, float cx, float cy, float R) {
    if (!Finite({cx, cy, R})) return true;
    const IColor F = Or(f), B = Or(bg);
    const Square s = CircleSquare(mDrawBitmap.get(), cx, cy, R);
    for (i64 y = s.y0; y <= s.y1; ++y)
        for (i64 x = s.x0; x <= s.x1; ++x) {
            const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > R + 0.5f)
                PutRaw(x, y, B);
            else if (d > R - 0.5f)
                PutRaw(x, y, Mix(F, B, d - R + 0.5f));
            else
                PutRaw(x, y, F);
        }
    return true;
}

bool IGraphics::FillCircleBordered(const IColor* a, const IColor* bg, float cx, float cy, float R, float W) {
    if (!Finite({cx, cy, R, W})) return true;
    const IColor A = Or(a), B = Or(bg);
    const float inner = std::max(0.0f, R - W);
    const Square s = CircleSquare(mDrawBitmap.get(), cx, cy, R);
    for (i64 y = s.y0; y <= s.y1; ++y)
        for (i64 x = s.x0; x <= s.x1; ++x) {
            const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > R + 0.5f)
                PutRaw(x, y, B);
            else if (d > R - 0.5f)
                PutRaw(x, y, Mix(A, B, d - R + 0.5f));
            else if (d > inner + 0.5f)
                PutRaw(x, y, A);
            else if (d > inner - 0.5f)
                PutRaw(x, y, Mix(B, A, d - inner + 0.5f));
            else
                PutRaw(x, y, B);
        }
    return true;
}

bool IGraphics::FillArcAA(const IColor* a, const IColor* bg, float cx, float cy, float R, float W, float from,
                          float to) {
    if (!(to > from)) return false;
    if (!Finite({cx, cy, R, W, from, to})) return true;
    constexpr float kPi = 3.1415927f;
    const IColor A = Or(a), B = Or(bg);
    const float outer = std::max(0.0f, R), inner = std::max(0.0f, R - W);
    const Square s = CircleSquare(mDrawBitmap.get(), cx, cy, R);
    for (i64 y = s.y0; y <= s.y1; ++y)
        for (i64 x = s.x0; x <= s.x1; ++x) {
            const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
            float theta;
            if (dy == 0.0f)
                theta = dx > 0.0f ? 90.0f : -90.0f;
            else if (dy > 0.0f)
                theta = (dx >= 0.0f ? 180.0f : -180.0f) - std::atan(dx / dy) * 180.0f / kPi;
            else
                theta = -std::atan(dx / dy) * 180.0f / kPi;
            if (theta < from || theta > to) continue;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > outer + 0.5f)
                PutRaw(x, y, B);
            else if (d > outer - 0.5f)
                PutRaw(x, y, Mix(A, B, d - outer + 0.5f));
            else if (d > inner + 0.5f)
                PutRaw(x, y, A);
            else if (d > inner - 0.5f)
                PutRaw(x, y, Mix(B, A, d - inner + 0.5f));
            // inside the inner edge the pixel keeps its colour
        }
    return true;
}

bool IGraphics::DrawRoundRectBordered(const IColor* a, const IColor* f, const IColor* o, const IRECT* r, int n,
                                      float R) {
    LICE_SysBitmap* b = mDrawBitmap.get();
    if (!r || !Finite({R})) return true;
    const i64 L = r->L, T = r->T, Rt = r->R, Bt = r->B;
    const i64 k = ToI64(std::floor(R - 0.5f));
    const IColor A = Or(a), O = Or(o);
    const LICE_pixel ap = A.Pixel();
    if (f) LICE_FillRect(b, r->L, r->T, ToInt(Rt - L + 1), ToInt(Bt - T + 1), f->Pixel(), 1.0f, 0);

    // Border lines, then the same lines moved inwards; only lines whose row
    // or column can land in the bitmap are drawn.
    auto hline = [&](i64 y) { LICE_Line(b, ToInt(L + k), ToInt(y), ToInt(Rt - k), ToInt(y), ap, 1.0f, 0, false); };
    auto vline = [&](i64 x) { LICE_Line(b, ToInt(x), ToInt(T + k), ToInt(x), ToInt(Bt - k), ap, 1.0f, 0, false); };
    hline(T);
    hline(Bt);
    vline(L);
    vline(Rt);
    if (b && b->Bits() && n > 1) {
        const i64 w = b->Width(), h = b->Height();
        ForLanding(1, n - 1, T, 1, Bt, -1, h, [&](i64 i) {
            hline(T + i);
            hline(Bt - i);
        });
        ForLanding(1, n - 1, L, 1, Rt, -1, w, [&](i64 i) {
            vline(L + i);
            vline(Rt - i);
        });
    }

    // Corners: fx and fy run over R - 0.5, R - 1.5, ... while >= 0; pixel
    // offsets x' = floor(fx), y' = floor(fy), mirrored about (left + k, top + k).
    if (!b || !b->Bits() || k < 0) return true;
    const float base = R - 0.5f;
    const float inner = std::max(0.0f, R - static_cast<float>(n));
    const IColor innerEdge = f ? *f : O;
    const IColor core = Or(f);
    const i64 w = b->Width(), h = b->Height();
    auto corner = [&](i64 yq, i64 xq) {
        const float fy = base - static_cast<float>(k - yq), fx = base - static_cast<float>(k - xq);
        const float d = std::sqrt(fx * fx + fy * fy);
        IColor c;
        if (d > R + 0.5f)
            c = O;
        else if (d > R - 0.5f)
            c = Mix(A, O, d - R + 0.5f);
        else if (d > inner + 0.5f)
            c = A;
        else if (d > inner - 0.5f)
            c = Mix(innerEdge, A, d - inner + 0.5f);
        else
            c = core;
        if (c.A == 0) return;
        const i64 x = static_cast<i64>(std::floor(fx)), y = static_cast<i64>(std::floor(fy));
        PutRaw(L + k - x, T + k - y, c);
        PutRaw(L + k - x, Bt - k + y, c);
        PutRaw(Rt - k + x, T + k - y, c);
        PutRaw(Rt - k + x, Bt - k + y, c);
    };
    ForLanding(0, k, T + k, -1, Bt - k, 1, h,
               [&](i64 yq) { ForLanding(0, k, L + k, -1, Rt - k, 1, w, [&](i64 xq) { corner(yq, xq); }); });
    return true;
}

bool IGraphics::DrawRectOutline(const IColor* c, const IRECT* r, int n) {
    LICE_SysBitmap* b = mDrawBitmap.get();
    if (!c || !r || !b || !b->Bits() || n <= 0) return true;
    const LICE_pixel p = c->Pixel();
    const i64 w = b->Width(), h = b->Height();
    // The rings' lines in four families, each visited only where its row or
    // column can land in the bitmap; all share one colour, so order is free.
    ForLanding(0, n - 1, r->T, 1, r->B, -1, h, [&](i64 i) {
        LICE_Line(b, r->L, ToInt(r->T + i), r->R, ToInt(r->T + i), p, 1.0f, 0, false);
        LICE_Line(b, r->L, ToInt(r->B - i), r->R, ToInt(r->B - i), p, 1.0f, 0, false);
    });
    ForLanding(0, n - 1, r->L, 1, r->R, -1, w, [&](i64 i) {
        LICE_Line(b, ToInt(r->L + i), r->T, ToInt(r->L + i), r->B, p, 1.0f, 0, false);
        LICE_Line(b, ToInt(r->R - i), r->T, ToInt(r->R - i), r->B, p, 1.0f, 0, false);
    });
    return true;
}

bool IGraphics::FillRectBordered(const IColor* a, const IColor* f, const IRECT* r, int n) {
    if (!r) return true;
    if (f) {
        const i64 nn = n;
        LICE_FillRect(mDrawBitmap.get(), ToInt(r->L + nn), ToInt(r->T + nn), ToInt(i64{r->R} - r->L - 2 * nn + 1),
                      ToInt(i64{r->B} - r->T - 2 * nn + 1), f->Pixel(), 1.0f, 0);
    }
    return DrawRectOutline(a, r, n);
}

// ---- Resources and fonts ----

int IGraphics::GetResourcePath(int kind, IStrBuf* out) {
    PluginPath(out);
    switch (kind) {
        case kResourceSkins: out->append("skins/"); break;
        case kResourceFonts: out->append("fonts/"); break;
        case kResourceManual: out->append(kManualFileName); break;
        default: break;
    }
    return 0;
}

void IGraphics::InstallEditorFonts() {
    bool missing[5];
    for (int i = 0; i < 5; ++i) missing[i] = !IsFontInstalled(kEditorFonts[i].name);
    IStrBuf folder;
    GetResourcePath(kResourceFonts, &folder);
    for (int i = 0; i < 5; ++i)
        if (missing[i]) InstallFont((folder + kEditorFonts[i].file).c_str());
}

void IGraphics::RemoveEditorFonts() {
    IStrBuf folder;
    GetResourcePath(kResourceFonts, &folder);
    for (const EditorFont& f : kEditorFonts) UninstallFont((folder + f.file).c_str());
}
