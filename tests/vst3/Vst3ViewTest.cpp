// The editor view as a host sees it through the module's interfaces: which
// names make a view, what it answers for every call before a window exists
// (platform types, sizes, size constraints, null pointers), and that it
// keeps its plug-in object alive while it lives. Opening it in a real
// window is the x11 label's (tests/hostwindow).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/vst3/Vst3View.h"
#include "ModuleFixture.h"

namespace cindral::test {
namespace {

using namespace vst3;

// A view for the duration of a test, released at its end.
struct ViewHolder {
    IPlugView* view = nullptr;
    explicit ViewHolder(host::Vst3Instance& p) : view(p.controller->createView(kEditorViewType)) {}
    ~ViewHolder() {
        if (view != nullptr) view->release();
    }
};

// The instance's reference count, read by a balanced add and release.
uint32 Refs(host::Vst3Instance& p) {
    const uint32 n = p.controller->addRef();
    p.controller->release();
    return n - 1;
}

TEST(Vst3View, OnlyTheEditorNameMakesAView) {
    auto p = MakeInstance();
    struct Case {
        const char* name;
        bool view;
    } cases[] = {{"editor", true}, {nullptr, false}, {"", false}, {"Editor", false}, {"editor2", false}};
    for (const Case& c : cases) {
        IPlugView* v = p->controller->createView(c.name);
        EXPECT_EQ(v != nullptr, c.view) << (c.name ? c.name : "(null)");
        if (v != nullptr) v->release();
    }
}

TEST(Vst3View, HoldsItsPluginObjectUntilItsLastRelease) {
    auto p = MakeInstance();
    const uint32 before = Refs(*p);
    IPlugView* view = p->controller->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Refs(*p), before + 1);
    IPlugViewContentScaleSupport* scale = nullptr;
    ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid.data(), reinterpret_cast<void**>(&scale)),
              kResultOk);
    EXPECT_EQ(view->release(), 1u) << "the scale interface holds the view";
    EXPECT_EQ(Refs(*p), before + 1);
    EXPECT_EQ(scale->release(), 0u);
    EXPECT_EQ(Refs(*p), before);
}

TEST(Vst3View, AnswersItsOwnInterfacesOnly) {
    auto p = MakeInstance();
    ViewHolder h(*p);
    ASSERT_NE(h.view, nullptr);
    struct Case {
        const char* name;
        const Tuid& iid;
        tresult answer;
    } cases[] = {
        {"FUnknown", FUnknown::iid, kResultOk},
        {"IPlugView", IPlugView::iid, kResultOk},
        {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid, kResultOk},
        {"IEditController", IEditController::iid, kNoInterface},
        {"IPlugFrame", IPlugFrame::iid, kNoInterface},
    };
    for (const Case& c : cases) {
        void* obj = reinterpret_cast<void*>(1);
        EXPECT_EQ(h.view->queryInterface(c.iid.data(), &obj), c.answer) << c.name;
        if (c.answer == kResultOk) {
            ASSERT_NE(obj, nullptr) << c.name;
            static_cast<FUnknown*>(obj)->release();
        } else {
            EXPECT_EQ(obj, nullptr) << c.name;
        }
    }
    EXPECT_EQ(h.view->queryInterface(IPlugView::iid.data(), nullptr), kInvalidArgument);
}

TEST(Vst3View, SupportsOnlyTheX11EmbedPlatformType) {
    auto p = MakeInstance();
    ViewHolder h(*p);
    ASSERT_NE(h.view, nullptr);
    struct Case {
        const char* type;
        tresult answer;
    } cases[] = {
        {"X11EmbedWindowID", kResultOk}, {"HWND", kResultFalse},  {"NSView", kResultFalse},
        {"HIView", kResultFalse},        {"UIView", kResultFalse}, {"x11embedwindowid", kResultFalse},
        {"X11EmbedWindowIDx", kResultFalse}, {"", kResultFalse},  {nullptr, kResultFalse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.view->isPlatformTypeSupported(c.type), c.answer) << (c.type ? c.type : "(null)");
}

TEST(Vst3View, SizeBeforeAnyWindowIsTheEditorsBaseSize) {
    auto p = MakeInstance();
    ViewHolder h(*p);
    ASSERT_NE(h.view, nullptr);
    ViewRect r{7, 7, 7, 7};
    ASSERT_EQ(h.view->getSize(&r), kResultOk);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 964);
    EXPECT_EQ(r.bottom, 591);
    EXPECT_EQ(h.view->canResize(), kResultFalse);
}

// Each side first comes within 482..3856 and 295..2364; a size within a
// pixel of the editor's aspect in either side stays, any other is fitted to
// the aspect and kept within the limits.
TEST(Vst3View, SizeConstraintKeepsTheEditorsOwnSizesAndStaysWithinItsLimits) {
    auto p = MakeInstance();
    ViewHolder h(*p);
    ASSERT_NE(h.view, nullptr);
    auto check = [&](ViewRect r) {
        EXPECT_EQ(h.view->checkSizeConstraint(&r), kResultOk);
        return r;
    };
    struct Case {
        const char* name;
        ViewRect in, out;
    } cases[] = {
        {"the editor at 125 % stays", {0, 0, 1205, 738}, {0, 0, 1205, 738}},
        {"the smallest size stays", {0, 0, 482, 295}, {0, 0, 482, 295}},
        {"the largest size stays", {0, 0, 3856, 2364}, {0, 0, 3856, 2364}},
        {"too small: the smallest size", {0, 0, 400, 300}, {0, 0, 482, 295}},
        {"nothing at all: the smallest size", {0, 0, 0, 0}, {0, 0, 482, 295}},
        {"too tall: height gives way", {0, 0, 964, 600}, {0, 0, 964, 591}},
        {"square: height gives way", {0, 0, 1000, 1000}, {0, 0, 1000, 613}},
        {"too wide: width gives way", {0, 0, 1400, 738}, {0, 0, 1203, 738}},
        {"too large: within the limits, then fitted", {10, 20, 4010, 2020}, {10, 20, 3272, 2020}},
        {"too narrow but tall: the smallest size", {0, 0, 481, 2000}, {0, 0, 482, 295}},
        {"an offset rectangle keeps its origin", {100, 50, 1305, 788}, {100, 50, 1305, 788}},
    };
    for (const Case& c : cases) {
        const ViewRect r = check(c.in);
        EXPECT_EQ(r.left, c.out.left) << c.name;
        EXPECT_EQ(r.top, c.out.top) << c.name;
        EXPECT_EQ(r.right, c.out.right) << c.name;
        EXPECT_EQ(r.bottom, c.out.bottom) << c.name;
    }
    // Every size the editor asks for at a scale of 50 to 400 %: each side of
    // the base size scaled and truncated.
    for (int percent = 50; percent <= 400; ++percent) {
        const ViewRect own{0, 0, 964 * percent / 100, 591 * percent / 100};
        const ViewRect r = check(own);
        EXPECT_EQ(r.right, own.right) << percent << " %";
        EXPECT_EQ(r.bottom, own.bottom) << percent << " %";
    }
    // A second check never changes a result, and every result is within limits.
    for (int w = 0; w <= 4300; w += 37) {
        for (int ht = 0; ht <= 2700; ht += 23) {
            const ViewRect once = check(ViewRect{0, 0, w, ht});
            const ViewRect twice = check(once);
            SCOPED_TRACE(testing::Message() << w << " x " << ht);
            EXPECT_EQ(twice.right, once.right);
            EXPECT_EQ(twice.bottom, once.bottom);
            EXPECT_GE(once.right, 482);
            EXPECT_LE(once.right, 3856);
            EXPECT_GE(once.bottom, 295);
            EXPECT_LE(once.bottom, 2364);
        }
    }
}

TEST(Vst3View, CallsWithoutAWindowOrWithNullPointers) {
    auto p = MakeInstance();
    ViewHolder h(*p);
    ASSERT_NE(h.view, nullptr);
    IPlugView& v = *h.view;
    IPlugViewContentScaleSupport* scale = nullptr;
    ASSERT_EQ(v.queryInterface(IPlugViewContentScaleSupport::iid.data(), reinterpret_cast<void**>(&scale)),
              kResultOk);
    int parent = 0;  // any non-null address: these calls must not reach it
    struct Case {
        const char* name;
        std::function<tresult()> call;
        tresult answer;
    } cases[] = {
        {"getSize(null)", [&] { return v.getSize(nullptr); }, kInvalidArgument},
        {"checkSizeConstraint(null)", [&] { return v.checkSizeConstraint(nullptr); }, kInvalidArgument},
        {"onSize(null)", [&] { return v.onSize(nullptr); }, kResultOk},
        {"attached(null parent)", [&] { return v.attached(nullptr, kPlatformTypeX11EmbedWindowID); },
         kInvalidArgument},
        {"attached(HWND)", [&] { return v.attached(&parent, kPlatformTypeHWND); }, kResultFalse},
        {"attached(null type)", [&] { return v.attached(&parent, nullptr); }, kResultFalse},
        {"removed without attached", [&] { return v.removed(); }, kResultOk},
        {"setFrame(null)", [&] { return v.setFrame(nullptr); }, kResultOk},
        {"onWheel", [&] { return v.onWheel(1.0f); }, kResultFalse},
        {"onKeyDown", [&] { return v.onKeyDown(u'a', 0, 0); }, kResultFalse},
        {"onKeyUp", [&] { return v.onKeyUp(u'a', 0, 0); }, kResultFalse},
        {"onFocus", [&] { return v.onFocus(1); }, kResultFalse},
        {"scale 0", [&] { return scale->setContentScaleFactor(0.0f); }, kInvalidArgument},
        {"scale -1", [&] { return scale->setContentScaleFactor(-1.0f); }, kInvalidArgument},
        {"scale 1.5", [&] { return scale->setContentScaleFactor(1.5f); }, kResultOk},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.answer) << c.name;
    scale->release();

    // The host's rectangle is kept; the editor keeps its own size.
    ViewRect given{0, 0, 1200, 700};
    EXPECT_EQ(v.onSize(&given), kResultOk);
    ViewRect size{};
    ASSERT_EQ(v.getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 964);
    EXPECT_EQ(size.bottom, 591);
}

}  // namespace
}  // namespace cindral::test
