// The graphics core: link table, draw pass, mouse lookup, pixel reads, the
// seven primitives and the mix rule, resource paths, editor fonts, and an
// incremental redraw that equals a full one.
#include "editor/IGraphics.h"

#include "platform/Fonts.h"
#include "platform/Lice.h"
#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using gfxkit::FillControl;
using gfxkit::KitGraphics;
using gfxkit::Probe;

// Cleared into bitmaps before drawing, so pixels a primitive left untouched can be told from the
// ones it wrote.
constexpr LICE_pixel kSentinel = 0xFF5A5A5A;
// kA serves as the border colour, kF as the fill and kB as the background in the primitive tests
// below.
const IColor kA(255, 200, 100, 0), kF(255, 0, 100, 200), kB(255, 10, 20, 30);

// Shorthand for the draw bitmap, which these tests read and clear directly.
LICE_SysBitmap& Bitmap(IGraphics& g) { return *g.GetDrawBitmap(); }

// ---- Link table ----

TEST(LinkTable, AttachListsInOrderAndLinksEachParameterInAChain) {
    // A control with parameter -1 is listed but not linked. The first control on parameter 7 takes
    // the table's head slot, and each later one takes the next pool entry. Through next, the chain
    // runs in attach order.
    KitGraphics g(10, 10);
    auto* none = new FillControl(&g, IRECT(), IColor(), -1);
    auto* first = new FillControl(&g, IRECT(), IColor(), 7);
    auto* second = new FillControl(&g, IRECT(), IColor(), 7);
    auto* third = new FillControl(&g, IRECT(), IColor(), 7);
    EXPECT_EQ(g.AttachControl(none), 0);
    EXPECT_EQ(g.AttachControl(first), 1);
    EXPECT_EQ(g.AttachControl(second), 2);
    EXPECT_EQ(g.AttachControl(third), 3);
    EXPECT_EQ(g.NControls(), 4);

    // Proves that the unlinked control appears in no head slot.
    for (const ParamLink_t& e : g.mParamLinks) EXPECT_NE(e.control, none);
    std::vector<IControl*> walk;
    for (const ParamLink_t* e = g.GetParamLinks(7); e; e = e->next) walk.push_back(e->control);
    EXPECT_EQ(walk, (std::vector<IControl*>{first, second, third}));
    EXPECT_EQ(g.mParamLinks[7].control, first);
    EXPECT_EQ(g.mLinkPool[0].control, second);
    EXPECT_EQ(g.mLinkPool[1].control, third);
    // A parameter with no controls has no chain.
    EXPECT_EQ(g.GetParamLinks(8), nullptr);
}

// A link count of 64 with stride 1 enters parameters 192 to 255. Each of their head slots was
// empty, so no pool entry is used. The neighbours 191 and 256 stay unlinked.
TEST(LinkTable, ALinkCountEntersConsecutiveParameters) {
    KitGraphics g(10, 10);
    auto* row = new FillControl(&g, IRECT(), IColor(), 192);
    row->mLinkCount = 64;
    row->mLinkStride = 1;
    g.AttachControl(row);
    for (int p = 192; p < 256; ++p) EXPECT_EQ(g.mParamLinks[p].control, row) << p;
    EXPECT_EQ(g.mParamLinks[191].control, nullptr);
    EXPECT_EQ(g.mParamLinks[256].control, nullptr);
    for (const ParamLink_t& e : g.mLinkPool) EXPECT_EQ(e.control, nullptr);
}

// Beyond the table or the pool a control is listed but not linked.
TEST(LinkTable, OutOfRangeParametersAndAnExhaustedPoolOnlyList) {
    // The chain for parameter 5 holds the head plus the whole pool, kLinkPoolSize + 1 links. The
    // remaining five of the kLinkPoolSize + 6 crowd are listed but unlinked. Control `across`
    // spans 990 to 1009, and its links still reach 998.
    KitGraphics g(10, 10);
    auto* far = new FillControl(&g, IRECT(), IColor(), 999);
    auto* across = new FillControl(&g, IRECT(), IColor(), 990);
    across->mLinkCount = 20;
    across->mLinkStride = 1;
    EXPECT_EQ(g.AttachControl(far), 0);
    EXPECT_EQ(g.AttachControl(across), 1);
    EXPECT_EQ(g.mParamLinks[998].control, across);
    std::vector<FillControl*> crowd;
    for (int i = 0; i < IGraphics::kLinkPoolSize + 6; ++i) {
        crowd.push_back(new FillControl(&g, IRECT(), IColor(), 5));
        // AttachControl returns the list index even when no link could be made.
        EXPECT_EQ(g.AttachControl(crowd.back()), 2 + i);
    }
    int chain = 0;
    for (const ParamLink_t* e = g.GetParamLinks(5); e; e = e->next) ++chain;
    EXPECT_EQ(chain, 1 + IGraphics::kLinkPoolSize);
    EXPECT_EQ(g.NControls(), 2 + IGraphics::kLinkPoolSize + 6);
}

// ---- Draw pass ----

TEST(DrawPass, DrawsOnlyDirtyShownControlsThatMeetTheArea) {
    // A control meets the area when its left edge is at most the area's right edge and its right
    // edge exceeds the area's left edge, with the same rule vertically. With area (10, 10, 30,
    // 30), a control starting at x 30 is drawn. One ending at x 10 is not.
    struct Case {
        const char* name;
        IRECT rect;
        bool dirty, visible;
        uint32_t pages;
        bool drawn;
    } cases[] = {
        {"dirty inside", IRECT(12, 12, 20, 20), true, true, kPageAlways, true},
        {"clean", IRECT(12, 12, 20, 20), false, true, kPageAlways, false},
        {"hidden", IRECT(12, 12, 20, 20), true, false, kPageAlways, false},
        {"empty rectangle", IRECT(), true, true, kPageAlways, false},
        {"outside", IRECT(40, 40, 45, 45), true, true, kPageAlways, false},
        {"page not shown", IRECT(12, 12, 20, 20), true, true, kPageLeftSettings, false},
        {"area right on its left edge", IRECT(30, 12, 40, 20), true, true, kPageAlways, true},
        {"area left on its right edge", IRECT(0, 12, 10, 20), true, true, kPageAlways, false},
        {"area bottom on its top edge", IRECT(12, 30, 20, 40), true, true, kPageAlways, true},
        {"area top on its bottom edge", IRECT(12, 0, 20, 10), true, true, kPageAlways, false},
    };
    KitGraphics g(50, 50);
    std::vector<FillControl*> controls;
    for (const Case& c : cases) {
        auto* ctl = new FillControl(&g, c.rect, IColor(255, 1, 2, 3));
        ctl->mDirty = c.dirty;
        ctl->mVisible = c.visible;
        ctl->mPageMask = c.pages;
        g.AttachControl(ctl);
        controls.push_back(ctl);
    }
    IRECT area(10, 10, 30, 30);
    // The pass makes one screen copy however many controls it draws.
    EXPECT_TRUE(g.DrawDirtyControls(&area));
    EXPECT_EQ(g.screenCopies, 1);
    for (size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(controls[i]->draws, cases[i].drawn ? 1 : 0) << cases[i].name;
        // Drawn controls end clean. Dirty ones the pass skipped stay dirty for a later pass.
        EXPECT_EQ(controls[i]->IsDirty(), cases[i].dirty && !cases[i].drawn) << cases[i].name;
    }
}

// With the window hidden, the pass draws nothing and copies nothing, yet reports true. A zero area
// still copies to the screen but draws no control, leaving it dirty.
TEST(DrawPass, AHiddenWindowDrawsNothingAndAZeroAreaStillReachesTheScreen) {
    KitGraphics g(20, 20);
    auto* c = new FillControl(&g, IRECT(0, 0, 19, 19), IColor(255, 9, 9, 9));
    g.AttachControl(c);
    c->SetDirty();
    IRECT all = g.FullRect(), zero;
    g.mWindowShown = false;
    EXPECT_TRUE(g.DrawDirtyControls(&all));
    EXPECT_EQ(c->draws, 0);
    EXPECT_EQ(g.screenCopies, 0);
    g.mWindowShown = true;
    EXPECT_TRUE(g.DrawDirtyControls(&zero));
    EXPECT_EQ(c->draws, 0);
    EXPECT_EQ(g.screenCopies, 1);
    EXPECT_TRUE(c->IsDirty());

    // A graphics with no controls makes no screen copy even over its full rectangle.
    KitGraphics empty(20, 20);
    EXPECT_TRUE(empty.DrawDirtyControls(&all));
    EXPECT_EQ(empty.screenCopies, 0);
}

// A plain fill whose picture runs `overhang` pixels past its right edge, as
// a caption longer than its box does.
class OverhangControl : public FillControl {
public:
    // Draws past its right edge after the normal fill, modelling a caption longer than its box.
    OverhangControl(IGraphics* g, const IRECT& r, IColor c, int overhang) : FillControl(g, r, c), overhang(overhang) {}
    bool Draw(IGraphics* g) override {
        FillControl::Draw(g);
        // LICE_FillRect takes a width and a height. Starting at R + 1 with width `overhang`, the
        // fill covers columns R + 1 to R + overhang. The height B - T + 1 counts both edge rows.
        if (overhang > 0)
            LICE_FillRect(g->GetDrawBitmap(), mDrawRect.R + 1, mDrawRect.T, overhang, mDrawRect.B - mDrawRect.T + 1,
                          color.Pixel(), 1.0f, 0);
        return true;
    }
    // Reports the extra columns, so the pass can copy the whole picture to the screen and not just
    // the control's rectangle.
    IRECT PaintedRect() const override { return IRECT(mDrawRect.L, mDrawRect.T, mDrawRect.R + overhang, mDrawRect.B); }
    int overhang;
};

// A paint area that meets only part of a dirty control (a window uncovered
// in part): the pass draws and cleans the whole control, so the whole of its
// new picture must reach the screen, which then shows what a full redraw
// shows; no later pass would draw the clean control again.
TEST(DrawPass, AControlMetInPartReachesTheScreenWhole) {
    // Old and new colours differ, so any part of the control not copied after the partial pass
    // shows the old colour against the full redraw.
    const IColor kBack(255, 10, 20, 30), kOld(255, 200, 0, 0), kNew(255, 0, 0, 200);
    struct Case {
        const char* name;
        IRECT area;
        int overhang;
    } const cases[] = {
        {"its left half", IRECT(0, 0, 34, 39), 0},
        {"its top left corner", IRECT(0, 0, 24, 14), 0},
        {"its last two columns", IRECT(48, 0, 79, 39), 0},
        {"a spot inside it", IRECT(30, 15, 35, 20), 0},
        {"its last two rows", IRECT(0, 28, 79, 39), 0},
        {"its rectangle but not the text running past it", IRECT(20, 10, 49, 29), 12},
    };
    // The background is attached first, then the control over it, matching the order a full redraw
    // paints.
    auto build = [&](KitGraphics& g, IColor c, int overhang) {
        g.AttachControl(new FillControl(&g, IRECT(0, 0, 79, 39), kBack));
        auto* ctl = new OverhangControl(&g, IRECT(20, 10, 49, 29), c, overhang);
        g.AttachControl(ctl);
        return ctl;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitGraphics g(80, 40), full(80, 40);
        OverhangControl* ctl = build(g, kOld, c.overhang);
        gfxkit::FullRedraw(g);
        ctl->color = kNew;
        ctl->SetDirty();
        IRECT area = c.area;
        EXPECT_TRUE(g.DrawDirtyControls(&area));
        // Two draws are counted: one from the first full redraw and one from the partial pass.
        EXPECT_EQ(ctl->draws, 2);
        EXPECT_FALSE(ctl->IsDirty());

        build(full, kNew, c.overhang);
        gfxkit::FullRedraw(full);
        std::string stale;
        // Stops at the first differing pixel and reports its coordinates and both values, so a
        // failure names one concrete spot.
        for (int y = 0; y < 40 && stale.empty(); ++y)
            for (int x = 0; x < 80 && stale.empty(); ++x)
                if (Probe(g.screen, x, y) != Probe(full.screen, x, y))
                    stale = "(" + std::to_string(x) + ", " + std::to_string(y) + "): screen " +
                            gfxkit::Hex(Probe(g.screen, x, y)) + ", full redraw " +
                            gfxkit::Hex(Probe(full.screen, x, y));
        EXPECT_EQ(stale, "");
    }
}

// A control that notes the bitmap's covered areas while it draws.
class CoverProbe : public IControl {
public:
    // Copies the bitmap's covered list as it stands during Draw, showing which fills may skip
    // which rectangles.
    CoverProbe(IGraphics* g, const IRECT& r, bool opaque) : IControl(r, g), opaque(opaque) {}
    bool Draw(IGraphics* g) override {
        const LICE_SysBitmap& b = *g->GetDrawBitmap();
        seen.assign(b.Covered(), b.Covered() + b.CoveredCount());
        ++draws;
        return true;
    }
    // A non-opaque probe reports an empty rectangle, so it adds nothing to any earlier control's
    // covered list.
    IRECT OpaqueRect() const override { return opaque ? mDrawRect : IRECT(); }
    bool opaque;
    int draws = 0;
    std::vector<IRECT> seen;
};

// Sorts first, so the comparison ignores the order in which the covered list was built.
std::string Rects(std::vector<IRECT> rects) {
    std::sort(rects.begin(), rects.end(), [](const IRECT& a, const IRECT& b) {
        return std::tie(a.L, a.T, a.R, a.B) < std::tie(b.L, b.T, b.R, b.B);
    });
    std::string s;
    for (const IRECT& r : rects)
        s += "(" + std::to_string(r.L) + "," + std::to_string(r.T) + "," + std::to_string(r.R) + "," +
             std::to_string(r.B) + ")";
    return s;
}

// While a control draws, its fills may skip exactly the opaque rectangles of
// the controls this pass draws after it that meet its own and are wide
// enough to be worth stepping around; none of the controls drawn before it,
// none that stay clean, hidden or outside the area.
TEST(DrawPass, EachControlDrawsWithTheOpaqueRectanglesOfTheControlsDrawnAfterIt) {
    // The box spans columns 50 to 50 + kWide - 1, exactly kWide pixels, and just counts. The
    // narrow case is kWide - 1 and does not. The box `beside` lies wholly outside the panel. The
    // box that counts once sits inside a later panel, so only the panel is listed. Overlapping
    // boxes, neither containing the other, both appear.
    constexpr int kWide = LICE_SysBitmap::kCoveredWidthWorthSkipping;
    const IRECT panel(0, 0, 299, 299), box(50, 50, 50 + kWide - 1, 120), beside(350, 350, 350 + kWide, 420);
    struct Probe {
        IRECT rect;
        bool opaque, dirty = true, visible = true;
        std::vector<IRECT> seen;  // while it draws
    };
    struct Case {
        const char* name;
        std::vector<Probe> probes;
    } const cases[] = {
        {"a later box on the panel, another beside it",
         {{panel, false, true, true, {box}}, {box, true, true, true, {}}, {beside, true, true, true, {}}}},
        {"a box touching the panel's corner",
         {{panel, true, true, true, {IRECT(299, 299, 400, 400)}}, {IRECT(299, 299, 400, 400), true, true, true, {}}}},
        {"a box one pixel too narrow",
         {{panel, false, true, true, {}}, {IRECT(50, 50, 50 + kWide - 2, 120), true, true, true, {}}}},
        {"an earlier opaque panel under a later plain box",
         {{panel, true, true, true, {}}, {box, false, true, true, {}}}},
        {"a later box left clean", {{panel, false, true, true, {}}, {box, true, false, true, {}}}},
        {"a later box hidden", {{panel, false, true, true, {}}, {box, true, true, false, {}}}},
        {"a later box outside the area",
         {{panel, false, true, true, {}}, {IRECT(500, 0, 600, 50), true, true, true, {}}}},
        {"a box inside a still later panel counts once",
         {{IRECT(0, 0, 400, 400), false, true, true, {panel}},
          {box, true, true, true, {panel}},
          {panel, true, true, true, {}}}},
        {"overlapping later boxes both count",
         {{IRECT(0, 0, 400, 400), false, true, true, {IRECT(0, 0, 200, 200), IRECT(100, 100, 300, 300)}},
          {IRECT(0, 0, 200, 200), true, true, true, {IRECT(100, 100, 300, 300)}},
          {IRECT(100, 100, 300, 300), true, true, true, {}}}},
    };
    for (const Case& c : cases) {
        KitGraphics g(500, 500);
        std::vector<CoverProbe*> probes;
        for (const Probe& p : c.probes) {
            auto* ctl = new CoverProbe(&g, p.rect, p.opaque);
            ctl->mDirty = p.dirty;
            ctl->mVisible = p.visible;
            g.AttachControl(ctl);
            probes.push_back(ctl);
        }
        IRECT area(0, 0, 449, 449);
        g.DrawDirtyControls(&area);
        for (size_t i = 0; i < probes.size(); ++i) {
            // A probe draws when it is dirty, visible and starts left of column 450, inside area
            // (0, 0, 449, 449).
            const bool drawn = c.probes[i].dirty && c.probes[i].visible && c.probes[i].rect.L < 450;
            EXPECT_EQ(probes[i]->draws, drawn ? 1 : 0) << c.name << ", control " << i;
            EXPECT_EQ(Rects(probes[i]->seen), Rects(c.probes[i].seen)) << c.name << ", control " << i;
        }
        // Covered areas are pass-local: none may remain for the next pass.
        EXPECT_EQ(Bitmap(g).CoveredCount(), 0u) << c.name << ": the pass takes its areas back";
    }
}

// What the skipped fills leave is overwritten: the window shows what a pass
// drawing every control whole shows, over any earlier content.
TEST(DrawPass, SkippedFillsLeaveTheSamePixels) {
    // Five overlapping fills. Later ones sit on earlier ones, so the planned pass has opaque
    // rectangles to skip.
    auto build = [](KitGraphics& g) {
        g.AttachControl(new FillControl(&g, IRECT(0, 0, 299, 199), IColor(255, 1, 1, 1)));
        g.AttachControl(new FillControl(&g, IRECT(10, 10, 180, 190), IColor(255, 20, 30, 40)));
        g.AttachControl(new FillControl(&g, IRECT(150, 30, 290, 120), IColor(255, 50, 60, 70)));
        g.AttachControl(new FillControl(&g, IRECT(20, 20, 40, 40), IColor(255, 90, 90, 90)));
        g.AttachControl(new FillControl(&g, IRECT(30, 150, 120, 199), IColor(255, 99, 0, 99)));
    };
    KitGraphics planned(300, 200), whole(300, 200);
    build(planned);
    build(whole);
    // Both start from the sentinel. A fill skipped in the planned pass that no later control
    // repainted would leave sentinel pixels where the other bitmap has colour.
    Bitmap(planned).Clear(kSentinel);
    Bitmap(whole).Clear(kSentinel);
    gfxkit::FullRedraw(planned);
    // One control a pass: no control is drawn after another in the same pass.
    for (IControl* c : whole.mControlList) {
        c->SetDirty();
        IRECT all = whole.FullRect();
        whole.DrawDirtyControls(&all);
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(Probe(Bitmap(planned), x, y), Probe(Bitmap(whole), x, y)) << x << "," << y;
}

// Marking starts at index 1, so the background at index 0 is never marked. With a single control,
// nothing is marked at all. The edges count inclusively: touching starts at x 20, the panel's
// right edge, and is marked. Hidden controls stay clean.
TEST(DrawPass, AreaMarksControlsFromIndexOneAndNeedsTwo) {
    KitGraphics g(40, 40);
    auto* background = new FillControl(&g, IRECT(0, 0, 39, 39), IColor());
    g.AttachControl(background);
    g.SetControlsDirtyInRect(background);
    EXPECT_FALSE(background->IsDirty());

    auto* panel = new FillControl(&g, IRECT(0, 0, 20, 20), IColor());
    auto* inside = new FillControl(&g, IRECT(5, 5, 10, 10), IColor());
    auto* touching = new FillControl(&g, IRECT(20, 5, 30, 10), IColor());  // panel's right edge on its left
    auto* left = new FillControl(&g, IRECT(30, 30, 35, 35), IColor());
    auto* hidden = new FillControl(&g, IRECT(5, 5, 10, 10), IColor());
    hidden->mVisible = false;
    for (FillControl* c : {panel, inside, touching, left, hidden}) g.AttachControl(c);
    g.SetControlsDirtyInRect(panel);
    EXPECT_FALSE(background->IsDirty());
    EXPECT_TRUE(panel->IsDirty());
    EXPECT_TRUE(inside->IsDirty());
    EXPECT_TRUE(touching->IsDirty());
    EXPECT_FALSE(left->IsDirty());
    EXPECT_FALSE(hidden->IsDirty());
}

// Lookup takes the last attached control under the point. A greyed control without hover, or one
// with the mouse disabled, is passed over for the one beneath. A capture index of 0 or more wins
// over the hit test.
TEST(MouseLookup, LastAttachedWinsGreyAndDisabledAreSkippedCaptureFirst) {
    const struct {
        const char* name;
        bool greyed, hoverWhenGreyed, mouseEnabled;
        int capture;
        int expected;
    } cases[] = {
        {"top control", false, false, true, -1, 2},     {"greyed falls through", true, false, true, -1, 1},
        {"greyed with hover", true, true, true, -1, 2}, {"mouse disabled falls through", false, false, false, -1, 1},
        {"capture first", false, false, true, 0, 0},
    };
    for (const auto& k : cases) {
        KitGraphics g(40, 40);
        g.AttachControl(new FillControl(&g, IRECT(0, 0, 39, 39), IColor()));
        g.AttachControl(new FillControl(&g, IRECT(5, 5, 30, 30), IColor()));
        auto* top = new FillControl(&g, IRECT(10, 10, 20, 20), IColor());
        top->mGreyed = k.greyed;
        top->mHoverWhenGreyed = k.hoverWhenGreyed;
        top->mMouseEnabled = k.mouseEnabled;
        g.AttachControl(top);
        g.mMouseCapture = k.capture;
        EXPECT_EQ(g.GetMouseControlIdx(15, 15), k.expected) << k.name;
    }
    KitGraphics g(40, 40);
    g.AttachControl(new FillControl(&g, IRECT(5, 5, 10, 10), IColor()));
    // No control under the point gives -1.
    EXPECT_EQ(g.GetMouseControlIdx(30, 30), -1);
}

// The bitmap takes the physical size. The logical size is that divided by mCoordScale and
// truncated: 101 / 2 = 50 and 61 / 2 = 30. Mouse capture and position reset to -1 unless the grip
// cursor is active.
TEST(Resize, NewBitmapAndTheMouseDroppedUnlessOnTheGrip) {
    for (bool grip : {false, true}) {
        KitGraphics g(20, 20);
        g.mCoordScale = 2.0f;
        g.mMouseCapture = 3;
        g.mMouseX = 7;
        g.mGripCursor = grip;
        g.Resize(101, 61);
        EXPECT_EQ(Bitmap(g).Width(), 101);
        EXPECT_EQ(Bitmap(g).Height(), 61);
        EXPECT_EQ(g.mLogicalWidth, 50);
        EXPECT_EQ(g.mLogicalHeight, 30);
        EXPECT_EQ(g.mMouseCapture, grip ? 3 : -1);
        EXPECT_EQ(g.mMouseX, grip ? 7 : -1);
    }
    // UnscaleRect divides each edge by the scale and truncates toward zero: 10 / 3 = 3, 20 / 3 =
    // 6, 31 / 3 = 10 and -7 / 3 = -2.
    KitGraphics g(10, 10);
    g.mCoordScale = 3.0f;
    IRECT r(10, 20, 31, -7);
    g.UnscaleRect(&r);
    EXPECT_EQ(r, IRECT(3, 6, 10, -2));
}

// GetPixelColor returns the pointer it fills. A pixel of 0x80112233 reads as alpha 0x80 and
// channels 0x11, 0x22, 0x33. Points outside the bitmap read as a default IColor even over white.
TEST(Pixels, ReadsInsideAndZeroOutside) {
    KitGraphics g(8, 6);
    Bitmap(g).PutPixel(7, 5, 0x80112233);
    IColor c;
    EXPECT_EQ(*g.GetPixelColor(&c, 7, 5), IColor(0x80, 0x11, 0x22, 0x33));
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {8, 0}, {0, 6}, {100, 100}}) {
        Bitmap(g).Clear(0xFFFFFFFF);
        EXPECT_EQ(*g.GetPixelColor(&c, x, y), IColor()) << x << "," << y;
    }
}

// ---- Primitives ----

TEST(Mix, RoundsByTruncationAfterAddingAHalfAndKeepsTheFirstAlpha) {
    const struct {
        int a, b;
        float t;
        int expected;
    } cases[] = {{0x00, 0xFF, 0.5f, 128}, {0xFF, 0x00, 0.5f, 128},  {0xFF, 0x00, 1.0f, 1},
                 {0x00, 0xFF, 1.0f, 255}, {0x10, 0x20, 0.0f, 0x10}, {0x80, 0x80, 0.7f, 0x80}};
    for (const auto& k : cases) {
        const IColor m = IGraphics::Mix(IColor(0x40, k.a, k.a, k.a), IColor(0xFF, k.b, k.b, k.b), k.t);
        EXPECT_EQ(m, IColor(0x40, k.expected, k.expected, k.expected)) << k.a << " " << k.b << " " << k.t;
    }
}

// With radius 4 at (10, 10), the square from 6 to 14 is written completely. The centre gets the
// fill, the corners the background, and (10, 6), at distance exactly R, an even mix. Columns 5 and
// 15 stay untouched. Null colours write zero pixels.
TEST(FillCircleAA, WritesTheWholeSquareFillInsideBackgroundInTheCorners) {
    KitGraphics g(21, 21);
    Bitmap(g).Clear(kSentinel);
    EXPECT_TRUE(g.FillCircleAA(&kF, &kB, 10, 10, 4));
    EXPECT_EQ(Probe(Bitmap(g), 10, 10), kF.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 6, 6), kB.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 14, 14), kB.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 10, 6), IGraphics::Mix(kF, kB, 0.5f).Pixel());  // d = R
    for (int y = 6; y <= 14; ++y)
        for (int x = 6; x <= 14; ++x) EXPECT_NE(Probe(Bitmap(g), x, y), kSentinel) << x << "," << y;
    EXPECT_EQ(Probe(Bitmap(g), 5, 10), kSentinel);
    EXPECT_EQ(Probe(Bitmap(g), 15, 10), kSentinel);
    g.FillCircleAA(nullptr, nullptr, 10, 10, 4);
    EXPECT_EQ(Probe(Bitmap(g), 10, 10), 0u);
    EXPECT_EQ(Probe(Bitmap(g), 6, 6), 0u);
}

// Ring radius 6 with width 2: distance 5 is pure border, while distances 6 and 4 are half mixes
// toward background on each side. The inside and the square's corner (4, 4) get the background.
TEST(FillCircleBordered, RingOnASquareOfBackground) {
    KitGraphics g(21, 21);
    Bitmap(g).Clear(kSentinel);
    EXPECT_TRUE(g.FillCircleBordered(&kA, &kB, 10, 10, 6, 2));
    EXPECT_EQ(Probe(Bitmap(g), 10, 10), kB.Pixel());                           // inside the ring
    EXPECT_EQ(Probe(Bitmap(g), 10, 5), kA.Pixel());                            // d 5: on the ring
    EXPECT_EQ(Probe(Bitmap(g), 10, 4), IGraphics::Mix(kA, kB, 0.5f).Pixel());  // d 6: outer edge
    EXPECT_EQ(Probe(Bitmap(g), 10, 6), IGraphics::Mix(kB, kA, 0.5f).Pixel());  // d 4: inner edge
    EXPECT_EQ(Probe(Bitmap(g), 4, 4), kB.Pixel());
}

// Angles are degrees clockwise from straight up. With radius 8 and width 3, the ring runs from
// distance 5 to 8, so (10, 4) at distance 6 is pure colour. Pixels past 90 degrees stay sentinel
// when the range stops at 89.
TEST(FillArcAA, AnglesFromTheTopClockwiseAndTheInnerDiscKept) {
    const struct {
        const char* name;
        float from, to;
        int x, y;
        bool written;
    } cases[] = {
        {"up is 0", -1, 1, 10, 4, true},
        {"up not in 0.5..1", 0.5f, 1, 10, 4, false},
        {"right is 90", 89, 91, 16, 10, true},
        {"right not in 0..89", 0, 89, 16, 10, false},
        {"down is 180", 179, 180, 10, 16, true},
        {"left is -90", -91, -89, 4, 10, true},
        {"left not in -89..0", -89, 0, 4, 10, false},
        {"upper right", 44, 46, 14, 6, true},
        {"lower left", -136, -134, 6, 14, true},
    };
    for (const auto& k : cases) {
        KitGraphics g(21, 21);
        Bitmap(g).Clear(kSentinel);
        EXPECT_TRUE(g.FillArcAA(&kA, &kB, 10, 10, 8, 3, k.from, k.to)) << k.name;
        EXPECT_EQ(Probe(Bitmap(g), k.x, k.y), k.written ? kA.Pixel() : kSentinel) << k.name;
    }
    KitGraphics g(21, 21);
    Bitmap(g).Clear(kSentinel);
    // An empty or reversed angle range returns false and writes no pixel, as the empty ink box
    // shows.
    EXPECT_FALSE(g.FillArcAA(&kA, &kB, 10, 10, 8, 3, 30, 30));
    EXPECT_FALSE(g.FillArcAA(&kA, &kB, 10, 10, 8, 3, 40, 30));
    EXPECT_EQ(gfxkit::InkBox(Bitmap(g), kSentinel).ok, false);

    // A full turn fills the ring. Its outer edge at distance 8 and inner edge at distance 5 get
    // half mixes. The inner disc stays sentinel, and the square from 2 to 18 outside the ring gets
    // the background.
    EXPECT_TRUE(g.FillArcAA(&kA, &kB, 10, 10, 8, 3, -180, 180));
    for (auto [x, y] : {std::pair{10, 4}, {16, 10}, {10, 16}, {4, 10}, {14, 6}, {6, 14}})
        EXPECT_EQ(Probe(Bitmap(g), x, y), kA.Pixel()) << x << "," << y;
    EXPECT_EQ(Probe(Bitmap(g), 10, 2), IGraphics::Mix(kA, kB, 0.5f).Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 10, 5), IGraphics::Mix(kB, kA, 0.5f).Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 10, 10), kSentinel);
    EXPECT_EQ(Probe(Bitmap(g), 12, 9), kSentinel);
    EXPECT_EQ(Probe(Bitmap(g), 2, 2), kB.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 1, 1), kSentinel);  // outside the square
}

// A half-pixel radius turns each of the four corner pixels into an even mix of fill and border.
// Edge pixels get the border and the interior the fill.
TEST(DrawRoundRectBordered, HalfPixelRadiusMixesTheFourCorners) {
    KitGraphics g(12, 10);
    Bitmap(g).Clear(kSentinel);
    const IRECT r(2, 2, 8, 6);
    const IColor outside(255, 1, 1, 1);
    EXPECT_TRUE(g.DrawRoundRectBordered(&kA, &kF, &outside, &r, 1, 0.5f));
    const LICE_pixel corner = IGraphics::Mix(kF, kA, 0.5f).Pixel();
    // Pins the corner pixel value computed by Mix, so a change to the mixing rule surfaces here.
    EXPECT_EQ(corner, 0xFF646465u);
    for (auto [x, y] : {std::pair{2, 2}, {8, 2}, {2, 6}, {8, 6}})
        EXPECT_EQ(Probe(Bitmap(g), x, y), corner) << x << "," << y;
    EXPECT_EQ(Probe(Bitmap(g), 5, 2), kA.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 2, 4), kA.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 5, 4), kF.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 1, 1), kSentinel);
}

TEST(DrawRoundRectBordered, AClearOutsideColourLeavesTheOuterCorners) {
    KitGraphics g(20, 15);
    Bitmap(g).Clear(kSentinel);
    const IRECT r(2, 2, 17, 12);
    const IColor clear(0, 0, 0, 0);
    // With a fully clear outside colour, the corners outside the rounding keep the fill drawn
    // first. Pixel (2, 3) mixes border with clear by about 2.915 - 2.5 = 0.415.
    EXPECT_TRUE(g.DrawRoundRectBordered(&kA, &kF, &clear, &r, 1, 3.0f));
    // The fill covered the whole rectangle first; the corners keep that.
    for (auto [x, y] : {std::pair{2, 2}, {17, 2}, {2, 12}, {17, 12}}) EXPECT_EQ(Probe(Bitmap(g), x, y), kF.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 2, 3), IGraphics::Mix(kA, clear, std::sqrt(2.5f * 2.5f + 1.5f * 1.5f) - 2.5f).Pixel());

    // Repaints the rectangle in kB first. The second call gets no fill, so the interior and
    // corners must still show kB afterwards.
    g.FillRectBordered(&kB, &kB, &r, 1);
    EXPECT_TRUE(g.DrawRoundRectBordered(&kA, nullptr, &clear, &r, 2, 3.0f));
    EXPECT_EQ(Probe(Bitmap(g), 2, 2), kB.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 8, 7), kB.Pixel());  // no fill given
    EXPECT_EQ(Probe(Bitmap(g), 8, 3), kA.Pixel());  // second border line
}

// Width 2 draws two rings: the outer at 2 and 9 and the inner at 3 and 8. Pixels 4 to 7 get the
// fill only in the filled variant, and nothing outside the rectangle is touched.
TEST(Outlines, TwoRingsThenTheFill) {
    for (bool filled : {false, true}) {
        KitGraphics g(12, 12);
        Bitmap(g).Clear(kSentinel);
        const IRECT r(2, 2, 9, 9);
        if (filled)
            EXPECT_TRUE(g.FillRectBordered(&kA, &kF, &r, 2));
        else
            EXPECT_TRUE(g.DrawRectOutline(&kA, &r, 2));
        for (auto [x, y] : {std::pair{2, 2}, {9, 9}, {5, 2}, {2, 5}, {9, 5}, {5, 9}, {3, 3}, {8, 8}, {5, 3}, {3, 6}})
            EXPECT_EQ(Probe(Bitmap(g), x, y), kA.Pixel()) << x << "," << y;
        EXPECT_EQ(Probe(Bitmap(g), 4, 4), filled ? kF.Pixel() : kSentinel);
        EXPECT_EQ(Probe(Bitmap(g), 7, 7), filled ? kF.Pixel() : kSentinel);
        EXPECT_EQ(Probe(Bitmap(g), 1, 1), kSentinel);
        EXPECT_EQ(Probe(Bitmap(g), 10, 10), kSentinel);
    }
}

// Radius 3 leaves the corner pixel (1, 1) outside the corner circles, while the straight edges are
// covered. With radius 0 and the add blend, one unit over black gives 0xFF010101 right into the
// corner (11, 9).
TEST(FillRoundRect, FillsAndCornerCirclesWithTheBlendMode) {
    KitGraphics g(14, 12);
    Bitmap(g).Clear(0xFF000000);
    const IRECT r(1, 1, 11, 9);
    EXPECT_TRUE(g.FillRoundRect(&kF, &r, nullptr, 3, false));
    EXPECT_EQ(Probe(Bitmap(g), 6, 5), kF.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 6, 1), kF.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 1, 5), kF.Pixel());
    EXPECT_EQ(Probe(Bitmap(g), 1, 1), 0xFF000000u);  // outside the corner circle
    EXPECT_EQ(Probe(Bitmap(g), 11, 9), 0xFF000000u);
    EXPECT_EQ(Probe(Bitmap(g), 12, 5), 0xFF000000u);

    const IBlend add{kBlendAdd, 1.0f};
    const IColor one(255, 1, 1, 1);
    Bitmap(g).Clear(0xFF000000);
    g.FillRoundRect(&one, &r, &add, 0, false);
    EXPECT_EQ(Probe(Bitmap(g), 6, 5), 0xFF010101u);
    EXPECT_EQ(Probe(Bitmap(g), 11, 9), 0xFF010101u);
}

// Radii and widths come from skin files: huge ones must return promptly and
// stay inside the bitmap (a hang fails through the test's time-out).
TEST(Primitives, HugeRadiiReturnAndStayInside) {
    KitGraphics g(20, 20);
    const IRECT r(-5, -5, 30, 30);
    EXPECT_TRUE(g.FillCircleAA(&kF, &kB, 10, 10, 1e9f));
    EXPECT_EQ(Probe(Bitmap(g), 0, 0), kF.Pixel());
    EXPECT_TRUE(g.FillCircleBordered(&kA, &kB, 10, 10, 1e9f, 1e9f));
    EXPECT_TRUE(g.FillArcAA(&kA, &kB, 10, 10, 1e9f, 1e9f, -180, 180));
    EXPECT_TRUE(g.DrawRoundRectBordered(&kA, &kF, &kB, &r, 1000000000, 1e9f));
    EXPECT_TRUE(g.DrawRoundRectBordered(&kA, &kF, &kB, &r, 3, 999999.0f));
    EXPECT_TRUE(g.DrawRectOutline(&kA, &r, 1000000000));
    EXPECT_EQ(Probe(Bitmap(g), 10, 10), kA.Pixel());
    EXPECT_TRUE(g.FillRectBordered(&kA, &kF, &r, 1000000000));
    EXPECT_TRUE(g.FillRoundRect(&kF, &r, nullptr, 1000000000, true));
    EXPECT_TRUE(g.FillCircleAA(&kF, &kB, 1e30f, -1e30f, 1e30f));
    EXPECT_TRUE(g.FillCircleAA(&kF, &kB, 10, 10, std::nanf("")));
}

// ---- Resources and fonts ----

TEST(Resources, KindsAppendTheirFolderOrTheManual) {
    KitGraphics g(10, 10);
    g.pluginFolder = "/opt/cindral/";
    const struct {
        int kind;
        const char* path;
    } cases[] = {{0, "/opt/cindral/skins/"},
                 {1, "/opt/cindral/fonts/"},
                 {2, "/opt/cindral/Cindral_Manual_v287_EN.pdf"},
                 {3, "/opt/cindral/"},
                 {-1, "/opt/cindral/"}};
    for (const auto& k : cases) {
        IStrBuf out = "stale";
        EXPECT_EQ(g.GetResourcePath(k.kind, &out), 0);
        EXPECT_EQ(out, k.path) << k.kind;
    }
}

// Replaces the three font hooks with logging versions. IsFontInstalled answers from `present`, so
// a test chooses which faces count as installed.
class RecordingGraphics : public KitGraphics {
public:
    RecordingGraphics() : KitGraphics(10, 10) { pluginFolder = "/plug/"; }
    std::set<std::string> present;
    std::vector<std::string> calls;
    bool IsFontInstalled(const char* family) override {
        calls.push_back(std::string("ask ") + family);
        return present.count(family) > 0;
    }
    bool InstallFont(const char* path) override {
        calls.push_back(std::string("install ") + path);
        return true;
    }
    bool UninstallFont(const char* path) override {
        calls.push_back(std::string("uninstall ") + path);
        return true;
    }
};

// Install asks about all five families in order before installing any, then installs only the
// missing ones from the plugin's fonts folder. Remove uninstalls all five whatever was present
// before.
TEST(EditorFonts, AskForAllFiveThenInstallTheMissingOnes) {
    RecordingGraphics g;
    g.present = {"Oxanium Medium", "Oxanium Bold"};
    g.InstallEditorFonts();
    EXPECT_EQ(g.calls, (std::vector<std::string>{
                           "ask Oxanium Regular", "ask Oxanium Medium", "ask Oxanium SemiBold", "ask Oxanium Bold",
                           "ask Oxanium ExtraBold", "install /plug/fonts/Oxanium-Regular.ttf",
                           "install /plug/fonts/Oxanium-SemiBold.ttf", "install /plug/fonts/Oxanium-ExtraBold.ttf"}));
    g.calls.clear();
    g.RemoveEditorFonts();
    EXPECT_EQ(g.calls, (std::vector<std::string>{
                           "uninstall /plug/fonts/Oxanium-Regular.ttf", "uninstall /plug/fonts/Oxanium-Medium.ttf",
                           "uninstall /plug/fonts/Oxanium-SemiBold.ttf", "uninstall /plug/fonts/Oxanium-Bold.ttf",
                           "uninstall /plug/fonts/Oxanium-ExtraBold.ttf"}));
}

// The registry resolves every editor face from the fonts folder, and only
// while the faces are installed.
TEST(EditorFonts, InstalledFacesResolveThroughTheRegistry) {
    // Uses KitGraphics' own font hooks, so the faces really enter the registry and leave it again.
    KitGraphics g(10, 10);
    g.InstallEditorFonts();
    for (const EditorFont& f : kEditorFonts) {
        ResolvedFace r;
        ASSERT_TRUE(ResolveFace(f.name, &r));
        EXPECT_EQ(r.source, ResolvedFace::kRegistry) << f.name;
        EXPECT_EQ(r.path, gfxkit::FontsFolder() + f.file);
    }
    g.RemoveEditorFonts();
    EXPECT_FALSE(g.IsFontInstalled("Oxanium Regular"));
}

// ---- Incremental redraw ----

// A box that repaints its own background before the blended shape and its
// caption, as every control must for an incremental redraw to hold.
class BoxControl : public IControl {
public:
    // Sets its own face, so captions draw with an editor font installed by the test.
    BoxControl(IGraphics* g, const IRECT& r, IColor fill, const char* caption)
        : IControl(r, g), fill(fill), caption(caption) {
        mText = IText("Oxanium SemiBold", 11, IColor(255, 230, 230, 230));
    }
    // Repaints its whole rectangle first, so the blended shape and text never build on the
    // previous picture. The widths add 1 because the rectangle's edges are inclusive.
    bool Draw(IGraphics* g) override {
        LICE_FillRect(g->GetDrawBitmap(), mDrawRect.L, mDrawRect.T, mDrawRect.R - mDrawRect.L + 1,
                      mDrawRect.B - mDrawRect.T + 1, 0xFF101820, 1.0f, 0);
        // Draws with mBlend, so greying, which lowers the blend weight, changes this shape's
        // colour.
        g->FillRoundRect(&fill, &mDrawRect, &mBlend, 3, false);
        IRECT text = mDrawRect;
        g->DrawIText(&mText, caption.c_str(), &text);
        return true;
    }
    IColor fill;
    std::string caption;
};

TEST(IncrementalRedraw, EqualsAFullRedrawAfterScriptedChanges) {
    KitGraphics g(120, 80);
    g.InstallEditorFonts();
    auto* background = new FillControl(&g, IRECT(0, 0, 119, 79), IColor(255, 1, 1, 1));
    auto* left = new FillControl(&g, IRECT(2, 2, 58, 77), IColor(255, 8, 17, 49));
    auto* right = new FillControl(&g, IRECT(61, 2, 117, 77), IColor(255, 2, 6, 28));
    g.AttachControl(background);
    g.AttachControl(left);
    g.AttachControl(right);
    std::vector<BoxControl*> boxes;
    const struct {
        IRECT r;
        uint32_t pages, modes;
    } layout[] = {
        {IRECT(5, 5, 30, 20), kPageAlways, kAllModes},        {IRECT(32, 5, 55, 20), kPageLeftMain, kAllModes},
        {IRECT(5, 25, 55, 40), kPageLeftSettings, kAllModes}, {IRECT(5, 45, 55, 60), kPageLeftMain, ModeBit(1)},
        {IRECT(5, 45, 55, 60), kPageLeftMain, ModeBit(3)},    {IRECT(64, 5, 114, 20), kPageChain1, kAllModes},
        {IRECT(64, 5, 114, 20), kPageChain2, kAllModes},      {IRECT(64, 30, 114, 50), kPageAlways, kAllModes},
        {IRECT(70, 40, 100, 70), kPageAlways, ModeBit(2)},
    };
    int n = 0;
    // Each box gets its own colour and caption. Boxes sharing a rectangle differ only in page or
    // mode, so switching shows a different picture in the same place.
    for (const auto& l : layout) {
        auto* b =
            new BoxControl(&g, l.r, IColor(255, 40 + 20 * n, 80, 160 - 10 * n), ("B" + std::to_string(n)).c_str());
        b->mPageMask = l.pages;
        b->mModeMask = l.modes;
        g.AttachControl(b);
        boxes.push_back(b);
        ++n;
    }
    // The start shows the left main page, chain page 1 and mode 1.
    g.mActivePages = kPageAlways | kPageLeftMain | kPageChain1;
    g.mActiveModes = ModeBit(1);
    gfxkit::FullRedraw(g);
    IRECT all = g.FullRect();

    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"recolour one box",
         [&] {
             boxes[0]->fill = IColor(255, 250, 0, 0);
             boxes[0]->SetDirty();
         }},
        {"new caption",
         [&] {
             boxes[7]->caption = "Longer";
             boxes[7]->SetDirty();
         }},
        {"grey out", [&] { boxes[1]->GrayOut(true); }},
        {"hide and repaint its panel",
         [&] {
             // Hiding without force marks the box itself. Marking the left panel's area repaints
             // the panel and the boxes over it, covering the hidden box's old pixels.
             boxes[3]->SetVisible(false, false);
             g.SetControlsDirtyInRect(left);
         }},
        {"switch the left page",
         [&] {
             // Swaps one left page bit for the other, leaving the other pages as they were.
             g.mActivePages = (g.mActivePages & ~kPageLeftMain) | kPageLeftSettings;
             g.SetControlsDirtyInRect(left);
         }},
        {"switch the chain page",
         [&] {
             g.mActivePages = (g.mActivePages & ~kPageChain1) | kPageChain2;
             g.SetControlsDirtyInRect(right);
         }},
        {"switch the mode",
         [&] {
             g.mActiveModes = ModeBit(2);
             // Modes affect boxes on both panels, so the whole window is marked through the
             // background.
             g.SetControlsDirtyInRect(background);
         }},
        {"show again with force",
         [&] {
             // Force marks the box even if it already counts as visible. The page it sits on
             // returns too.
             boxes[3]->SetVisible(true, true);
             g.mActivePages |= kPageLeftMain;
             g.SetControlsDirtyInRect(left);
         }},
    };
    for (const auto& s : steps) {
        s.change();
        g.DrawDirtyControls(&all);
        // The helper returns an empty string when the incremental picture matches a full redraw.
        EXPECT_EQ(gfxkit::IncrementalDiffersFromFull(g), "") << s.name;
        // A shown control left dirty would mean the pass skipped something it had to draw.
        for (IControl* c : g.mControlList) EXPECT_FALSE(c->IsDirty() && g.IsShown(c)) << s.name;
    }
    gfxkit::DumpPng(Bitmap(g), "final");
    g.RemoveEditorFonts();
}

}  // namespace
