// The control base: hit rectangle, visibility and greying through the
// virtual SetDirty, blend and key mappings, defaults and the mask rule.
#include "editor/IControl.h"

#include "tests/editor/kit/GfxKit.h"

#include <gtest/gtest.h>

namespace {

using gfxkit::FillControl;
using gfxkit::KitGraphics;

// Counts SetDirty calls, as the composites that override it would see them.
class CountingControl : public IControl {
public:
    // Builds with no graphics object, which these state tests do not need. The target rectangle
    // 10..20 on both axes is what the hit cases below probe.
    explicit CountingControl(IGraphics* g) : IControl(IRECT(10, 10, 20, 20), g) {}
    bool Draw(IGraphics*) override { return true; }
    // Counts the call and then forwards it, so IsDirty still shows the base flag. The count proves
    // that SetVisible and GrayOut go through the virtual method that composites override.
    void SetDirty() override {
        ++dirtyCalls;
        IControl::SetDirty();
    }
    int dirtyCalls = 0;
};

// Both edges are inclusive in the rectangle, yet hits stop one pixel short of them. With IRECT(10,
// 10, 20, 20), x and y from 10 to 19 answer. Column 20 and row 20 do not, nor do 9 on either axis.
TEST(IControlHit, RightAndBottomEdgesDoNotAnswer) {
    CountingControl c(nullptr);
    const struct {
        int x, y;
        bool hit;
    } cases[] = {{10, 10, true},  {19, 19, true}, {15, 15, true}, {20, 15, false},
                 {15, 20, false}, {9, 15, false}, {15, 9, false}};
    for (const auto& k : cases) EXPECT_EQ(c.IsHit(k.x, k.y), k.hit) << k.x << "," << k.y;
    // A default rectangle answers no point, not even its own origin.
    c.mTargetRect = IRECT();
    EXPECT_FALSE(c.IsHit(0, 0));
}

// SetVisible calls SetDirty once when the value changes or when force is set, and not at all for
// an unforced request that keeps the current value.
TEST(IControlState, VisibleAndGreyMarkDirtyThroughTheVirtualSetDirty) {
    const struct {
        const char* name;
        bool start, request, force;
        bool visibleAfter;
        int dirtyCalls;
    } cases[] = {
        {"visible to hidden", true, false, false, false, 1},
        {"hidden to visible", false, true, false, true, 1},
        {"visible again without force", true, true, false, true, 0},
        {"visible again with force", true, true, true, true, 1},
        {"hidden again with force", false, false, true, false, 1},
    };
    for (const auto& k : cases) {
        CountingControl c(nullptr);
        c.mVisible = k.start;
        c.SetVisible(k.request, k.force);
        EXPECT_EQ(c.mVisible, k.visibleAfter) << k.name;
        EXPECT_EQ(c.dirtyCalls, k.dirtyCalls) << k.name;
        // IsDirty matches the call count, so the flag rises only through SetDirty.
        EXPECT_EQ(c.IsDirty(), k.dirtyCalls > 0) << k.name;
    }
    CountingControl c(nullptr);
    // Greying sets the blend weight to 0.25 and marks dirty once; ungreying restores 1.0.
    c.GrayOut(true);
    EXPECT_TRUE(c.mGreyed);
    EXPECT_FLOAT_EQ(c.mBlend.weight, 0.25f);
    EXPECT_EQ(c.dirtyCalls, 1);
    // Cleaning first shows that GrayOut(false) marks the control dirty by itself, rather than the
    // flag lingering from the first call.
    c.SetClean();
    c.GrayOut(false);
    EXPECT_FALSE(c.mGreyed);
    EXPECT_FLOAT_EQ(c.mBlend.weight, 1.0f);
    EXPECT_TRUE(c.IsDirty());
}

// Methods 0, 7 and -1 share one mode, so unlisted methods map as method 0 does. Key codes: space
// 0, arrows 1 to 4, digits 5 to 14, and letters 15 to 40 in either case. For example, 'M' is 15 +
// 12 = 27. Everything else gives -1.
TEST(IControlMaps, BlendMethodsAndKeyCodes) {
    const struct {
        int method, mode;
    } blends[] = {{0, 0x10000}, {1, 0}, {2, 0x10001}, {3, 0x10002}, {7, 0x10000}, {-1, 0x10000}};
    for (const auto& b : blends) EXPECT_EQ(LiceModeOfBlend(b.method), b.mode) << b.method;

    const struct {
        int key, code;
    } keys[] = {{kKeySpace, 0},   {kKeyUp, 1}, {kKeyDown, 2}, {kKeyLeft, 3}, {kKeyRight, 4}, {'0', 5},
                {'9', 14},        {'A', 15},   {'a', 15},     {'Z', 40},     {'z', 40},      {'M', 27},
                {kKeyF1 + 4, -1}, {'-', -1},   {'\r', -1},    {0x10000, -1}};
    for (const auto& k : keys) EXPECT_EQ(KeyCodeOf(k.key), k.code) << k.key;
}

// The constructor's parameter index fills both mParamIdx and mBaseParamIdx. A link count of 1 with
// stride 0 enters just that one parameter.
TEST(IControlDefaults, ConstructorSetsTheDocumentedDefaults) {
    KitGraphics g(40, 40);
    FillControl c(&g, IRECT(1, 2, 3, 4), IColor(255, 1, 1, 1), 42);
    EXPECT_EQ(c.mTextEntryMaxLen, 7);
    EXPECT_EQ(c.mPageMask, 1u);
    EXPECT_EQ(c.mModeMask, 255u);
    EXPECT_EQ(c.mTag, -1);
    EXPECT_TRUE(c.mDblClickAsDown);
    EXPECT_TRUE(c.mMouseEnabled);
    EXPECT_FALSE(c.mHoverWhenGreyed);
    EXPECT_FALSE(c.mDirty);
    EXPECT_TRUE(c.mVisible);
    EXPECT_EQ(c.mDrawRect, IRECT(1, 2, 3, 4));
    EXPECT_EQ(c.mTargetRect, IRECT(1, 2, 3, 4));
    EXPECT_EQ(c.mParamIdx, 42);
    EXPECT_EQ(c.mBaseParamIdx, 42);
    EXPECT_EQ(c.mLinkCount, 1);
    EXPECT_EQ(c.mLinkStride, 0);
    EXPECT_EQ(c.mBlend.method, 0);
    EXPECT_FLOAT_EQ(c.mBlend.weight, 1.0f);
    EXPECT_STREQ(c.mText.mFont, "Verdana");
    EXPECT_EQ(c.mText.mSize, 12);
    EXPECT_EQ(c.mText.mAlign, kAlignCenter);
    EXPECT_EQ(c.mText.mColor, IColor(255, 0, 0, 0));
    EXPECT_EQ(c.mText.mTextEntryBGColor, IColor(255, 255, 255, 255));
    EXPECT_EQ(c.mText.mTextEntryFGColor, IColor(255, 0, 0, 0));
    EXPECT_EQ(c.mText.mCached, nullptr);
}

// A visible control whose page or mode is not shown is neither drawn, hit
// nor marked by an area; showing the page brings it back.
TEST(IControlMasks, PageAndModeMasksHideAWholeGroup) {
    const struct {
        const char* name;
        uint32_t pageMask, modeMask;
        uint32_t shownPages, shownModes;
        bool shown;
    } cases[] = {
        {"page 2 while pages lack it", kPageLeftMain, kAllModes, kPageAlways | kPageChain1, ModeBit(1), false},
        {"page 2 shown", kPageLeftMain, kAllModes, kPagesAfterBuild, ModeBit(1), true},
        {"mode 3 only, mode 1 shown", kPageAlways, ModeBit(3), kPagesAfterBuild, ModeBit(1), false},
        {"mode 3 only, mode 3 shown", kPageAlways, ModeBit(3), kPagesAfterBuild, ModeBit(3), true},
        {"settings page after the build", kPageLeftSettings, kAllModes, kPagesAfterBuild, ModeBit(2), false},
    };
    // The page set after the build is pinned to its exact value, so the cases below fail loudly if
    // the constant changes.
    EXPECT_EQ(kPagesAfterBuild, 307u);
    for (const auto& k : cases) {
        KitGraphics g(40, 40);
        auto* background = new FillControl(&g, IRECT(0, 0, 39, 39), IColor(255, 0, 0, 80));
        auto* c = new FillControl(&g, IRECT(10, 10, 20, 20), IColor(255, 200, 0, 0));
        c->mPageMask = k.pageMask;
        c->mModeMask = k.modeMask;
        g.AttachControl(background);
        g.AttachControl(c);
        g.mActivePages = k.shownPages;
        g.mActiveModes = k.shownModes;
        gfxkit::FullRedraw(g);
        EXPECT_EQ(c->draws, k.shown ? 1 : 0) << k.name;
        // The background is attached first, at index 0, and the probed control at 1. A control
        // that is not shown lets the lookup fall through to the background.
        EXPECT_EQ(g.GetMouseControlIdx(12, 12), k.shown ? 1 : 0) << k.name;
        // After cleaning, marking by the background's area re-marks the control only when its page
        // and mode are shown.
        c->SetClean();
        g.SetControlsDirtyInRect(background);
        EXPECT_EQ(c->IsDirty(), k.shown) << k.name;
    }
}

}  // namespace
