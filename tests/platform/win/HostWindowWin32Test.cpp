// The editor in a Windows host's window, through both modules as a Windows
// host drives them: a top-level window made by the test stands for the
// host's, its message loop is the test's own. The VST 3 view is attached
// to it as an HWND child and removed; the VST 2 editor is opened and closed
// by its opcodes with idle calls between. Each round the editor must be the
// host window's one child at the editor's size, draw, take a drag on the
// 'Steps' box (parameter 40) and be gone after the close; 20 rounds each.
// Needs a display: the program runs under xvfb-run with Wine keeping it.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "engine/ParamIndex.h"
#include "platform/HeadlessWindow.h"
#include "platform/ScriptedUi.h"
#include "platform/Win32InputDriver.h"
#include "platform/Win32Window.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Records.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3View.h"
#include "plugin/InitGlobalSettings.h"
#include "tools/EditorScript.h"
#include "tools/EditorSession.h"
#include "tools/Vst2Module.h"
#include "tools/Vst3HostObjects.h"
#include "tools/Vst3Instance.h"
#include "tools/Vst3Module.h"

namespace cindral {
namespace {

using namespace vst3;

constexpr int kRounds = 20;
constexpr int kEditorWidth = 964, kEditorHeight = 591;

// Dispatches the thread's messages for about `ms`, as a host's loop does;
// `idle` runs every 16 ms (a VST 2 host's idle calls).
void Pump(int ms, const std::function<void()>& idle = nullptr) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    auto nextIdle = std::chrono::steady_clock::now();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (idle && std::chrono::steady_clock::now() >= nextIdle) {
            idle();
            nextIdle += std::chrono::milliseconds(16);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (std::chrono::steady_clock::now() < end);
}

// The window points of the 'Steps' box's drag in the smoke script
// (param:40@0,4 to param:40@0,-36), found in the same editor laid out
// headless at the same scale.
struct Drag {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Drag StepsDrag() {
    Drag d;
    ScriptedUi ui;
    HeadlessWindow window;
    EditorSession session(window, ui);
    if (!session.Open()) return d;
    ScriptTargetPoint(session.Graphics(), "param:40@0,4", &d.x0, &d.y0);
    ScriptTargetPoint(session.Graphics(), "param:40@0,-36", &d.x1, &d.y1);
    return d;
}

// The same drag the other way: from the box down by as much.
Drag Down(Drag up) { return Drag{up.x0, up.y0, up.x1, up.y0 + (up.y0 - up.y1)}; }

// A press, moves in steps and a release, posted to the window as the system
// would send them (the left button held in each move).
void PostDrag(HWND window, Drag d) {
    PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(d.x0, d.y0));
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(d.x0, d.y0));
    for (int i = 1; i <= 8; ++i)
        PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM(d.x0 + (d.x1 - d.x0) * i / 8, d.y0 + (d.y1 - d.y0) * i / 8));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(d.x1, d.y1));
}

class HostWindowWin32Test : public ::testing::Test {
public:
    static void SetUpTestSuite() { InitGlobalSettingsOnce(); }

    void SetUp() override {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CindralTestHost";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        RegisterClassExW(&wc);
        host = CreateWindowExW(0, L"CindralTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1300, 800,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host, nullptr) << "no window: is there a display?";
        drag = StepsDrag();
        ASSERT_GT(drag.y0, drag.y1) << "the 'Steps' box was not found";
        Pump(50);
    }
    void TearDown() override {
        if (host) DestroyWindow(host);
        Pump(20);
    }

    // The host window's children, in order.
    std::vector<HWND> Children() const {
        std::vector<HWND> found;
        for (HWND c = FindWindowExW(host, nullptr, nullptr, nullptr); c; c = FindWindowExW(host, c, nullptr, nullptr))
            found.push_back(c);
        return found;
    }

    // The host's one child, a child window at the editor's size; null otherwise.
    HWND OneEditorChild(const char* where) {
        const std::vector<HWND> children = Children();
        EXPECT_EQ(children.size(), 1u) << where;
        if (children.size() != 1) return nullptr;
        RECT r{};
        GetClientRect(children[0], &r);
        EXPECT_EQ(r.right, kEditorWidth) << where;
        EXPECT_EQ(r.bottom, kEditorHeight) << where;
        EXPECT_NE(GetWindowLongPtrW(children[0], GWL_STYLE) & WS_CHILD, 0) << where;
        return children[0];
    }

    // The colours in the editor's window: a blank window has one, the
    // editor's panels, boxes and text hundreds.
    static size_t Colours(HWND editor) {
        Win32InputDriver reader;
        reader.SetTarget(reinterpret_cast<uintptr_t>(editor));
        LICE_SysBitmap pixels;
        if (!reader.Grab(&pixels)) return 0;
        std::set<LICE_pixel> colours;
        for (int y = 0; y < pixels.Height(); y += 3)
            for (int x = 0; x < pixels.Width(); x += 3) colours.insert(pixels.GetPixel(x, y));
        return colours.size();
    }

    // The editor has drawn into its window, within 5 s of the host's loop
    // (its first paint comes when the loop's queue is empty).
    void ExpectDrawn(HWND editor, const char* where, const std::function<void()>& idle = nullptr) {
        for (int i = 0; i < 100 && Colours(editor) <= 50; ++i) Pump(50, idle);
        EXPECT_GT(Colours(editor), 50u) << where;
    }

    HWND host = nullptr;
    Drag drag;
};

TEST_F(HostWindowWin32Test, Vst3ViewAttachesAsAChildDrawsTakesADragAndCloses) {
    host::Vst3Module module;
    std::string error;
    ASSERT_TRUE(module.Load(CINDRAL_VST3_BUNDLE, &error)) << error;
    host::Vst3Instance instance;
    ASSERT_TRUE(instance.Create(module, &error)) << error;
    host::PlugFrame frame;
    IPlugView* view = instance.controller->createView(kEditorViewType);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultOk);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->attached(host, kPlatformTypeX11EmbedWindowID), kResultFalse) << "an X11 parent on Windows";
    EXPECT_TRUE(Children().empty());
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(view->attached(host, kPlatformTypeHWND), kResultOk);
        // The host's message loop drives the window; no run loop is asked for.
        EXPECT_EQ(frame.EventHandlers(), 0u);
        EXPECT_EQ(frame.Timers(), 0u);
        HWND editor = OneEditorChild("attached");
        ASSERT_NE(editor, nullptr);
        ExpectDrawn(editor, "attached");

        // Up in even rounds, down in odd ones: the value moves each time.
        const ParamValue before = instance.controller->getParamNormalized(kParamSteps);
        PostDrag(editor, round % 2 == 0 ? drag : Down(drag));
        Pump(60);
        for (int i = 0; i < 40 && instance.controller->getParamNormalized(kParamSteps) == before; ++i) Pump(50);
        const ParamValue after = instance.controller->getParamNormalized(kParamSteps);
        if (round % 2 == 0)
            EXPECT_GT(after, before) << "dragged up";
        else
            EXPECT_LT(after, before) << "dragged down";
        EXPECT_EQ(view->attached(host, kPlatformTypeHWND), kResultFalse) << "attached twice";

        ASSERT_EQ(view->removed(), kResultOk);
        EXPECT_TRUE(Children().empty()) << "the editor window is gone";
        EXPECT_FALSE(IsWindow(editor));
        Pump(20);
    }
    view->setFrame(nullptr);
    EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(frame.Refs(), 1u) << "the frame's references are given back";
    instance.Destroy();
}

TEST_F(HostWindowWin32Test, Vst3ViewSurvivesTheHostDestroyingItsWindowFirst) {
    host::Vst3Module module;
    std::string error;
    ASSERT_TRUE(module.Load(CINDRAL_VST3_BUNDLE, &error)) << error;
    host::Vst3Instance instance;
    ASSERT_TRUE(instance.Create(module, &error)) << error;
    IPlugView* view = instance.controller->createView(kEditorViewType);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(host, kPlatformTypeHWND), kResultOk);
    Pump(50);
    DestroyWindow(host);
    host = nullptr;
    Pump(50);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->release(), 0u);
    instance.Destroy();
}

vst2::VstIntPtr QuietHost(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32, vst2::VstIntPtr, void*, float) {
    return opcode == vst2::kHostVersion ? 2400 : 0;
}

TEST_F(HostWindowWin32Test, Vst2EditorOpensInTheHostsWindowDrawsTakesADragAndCloses) {
    host::Vst2Module module;
    std::string error;
    ASSERT_TRUE(module.Load(CINDRAL_VST2_MODULE, &error)) << error;
    vst2::AEffect* effect = module.CreateEffect(&QuietHost, &error);
    ASSERT_NE(effect, nullptr) << error;
    auto dispatch = [effect](vst2::VstInt32 opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    };
    EXPECT_NE(effect->flags & vst2::kEffFlagsHasEditor, 0);
    dispatch(vst2::kEffOpen);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(dispatch(vst2::kEffEditOpen, host), 1);
        vst2::ERect* rect = nullptr;
        ASSERT_EQ(dispatch(vst2::kEffEditGetRect, &rect), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, kEditorWidth);
        EXPECT_EQ(rect->bottom - rect->top, kEditorHeight);
        HWND editor = OneEditorChild("open");
        ASSERT_NE(editor, nullptr);
        // Idle calls, both kinds, as hosts send them.
        const auto idle = [&] {
            dispatch(vst2::kEffEditIdle);
            dispatch(vst2::kEffIdle);
        };
        ExpectDrawn(editor, "open", idle);

        const float before = effect->getParameter(effect, kParamSteps);
        PostDrag(editor, round % 2 == 0 ? drag : Down(drag));
        Pump(60, idle);
        for (int i = 0; i < 40 && effect->getParameter(effect, kParamSteps) == before; ++i) Pump(50, idle);
        const float after = effect->getParameter(effect, kParamSteps);
        if (round % 2 == 0)
            EXPECT_GT(after, before) << "dragged up";
        else
            EXPECT_LT(after, before) << "dragged down";

        EXPECT_EQ(dispatch(vst2::kEffEditClose), 1);
        EXPECT_TRUE(Children().empty()) << "the editor window is gone";
        EXPECT_FALSE(IsWindow(editor));
        EXPECT_EQ(dispatch(vst2::kEffEditIdle), 0) << "idle calls after the close";
        Pump(20);
    }
    dispatch(vst2::kEffClose);
}

// Both modules build the same editor from their own folders (the fonts
// beside each module file): a fresh plug-in object's editor shows the same
// picture in either, text included.
TEST_F(HostWindowWin32Test, BothModulesShowTheSamePictureOfAFreshEditor) {
    const auto picture = [](HWND editor, LICE_SysBitmap* out) {
        Win32InputDriver reader;
        reader.SetTarget(reinterpret_cast<uintptr_t>(editor));
        return reader.Grab(out);
    };
    LICE_SysBitmap vst3Picture, vst2Picture;
    {
        host::Vst3Module module;
        std::string error;
        ASSERT_TRUE(module.Load(CINDRAL_VST3_BUNDLE, &error)) << error;
        host::Vst3Instance instance;
        ASSERT_TRUE(instance.Create(module, &error)) << error;
        host::PlugFrame frame;
        IPlugView* view = instance.controller->createView(kEditorViewType);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->setFrame(&frame), kResultOk);
        ASSERT_EQ(view->attached(host, kPlatformTypeHWND), kResultOk);
        HWND editor = OneEditorChild("VST 3");
        ASSERT_NE(editor, nullptr);
        ExpectDrawn(editor, "VST 3");
        Pump(100);
        ASSERT_TRUE(picture(editor, &vst3Picture));
        ASSERT_EQ(view->removed(), kResultOk);
        view->setFrame(nullptr);
        view->release();
        instance.Destroy();
    }
    {
        host::Vst2Module module;
        std::string error;
        ASSERT_TRUE(module.Load(CINDRAL_VST2_MODULE, &error)) << error;
        vst2::AEffect* effect = module.CreateEffect(&QuietHost, &error);
        ASSERT_NE(effect, nullptr) << error;
        auto dispatch = [effect](vst2::VstInt32 opcode, void* ptr = nullptr) {
            return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
        };
        dispatch(vst2::kEffOpen);
        ASSERT_EQ(dispatch(vst2::kEffEditOpen, host), 1);
        HWND editor = OneEditorChild("VST 2");
        ASSERT_NE(editor, nullptr);
        const auto idle = [&] { dispatch(vst2::kEffEditIdle); };
        ExpectDrawn(editor, "VST 2", idle);
        Pump(100, idle);
        ASSERT_TRUE(picture(editor, &vst2Picture));
        dispatch(vst2::kEffEditClose);
        dispatch(vst2::kEffClose);
    }
    ASSERT_EQ(vst3Picture.Width(), vst2Picture.Width());
    ASSERT_EQ(vst3Picture.Height(), vst2Picture.Height());
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < vst3Picture.Height(); ++y)
        for (int x = 0; x < vst3Picture.Width(); ++x)
            if (vst3Picture.GetPixel(x, y) != vst2Picture.GetPixel(x, y) && differing++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differing, 0) << "first differing pixel at " << firstX << "," << firstY;
}

// The window layer's key codes of Win32's keys: the named keys by their
// virtual keys, everything else by its typed character, printable ASCII
// standing for itself.
TEST(Win32Keys, NamedKeysByVirtualKeyAndOthersByTheirCharacter) {
    struct Case {
        unsigned vk;
        int code;
    } named[] = {
        {VK_UP, kWindowKeyUp},         {VK_DOWN, kWindowKeyDown},       {VK_LEFT, kWindowKeyLeft},
        {VK_RIGHT, kWindowKeyRight},   {VK_F1, kWindowKeyF1},           {VK_F12, kWindowKeyF1 + 11},
        {VK_RETURN, kWindowKeyEnter},  {VK_ESCAPE, kWindowKeyEscape},   {VK_BACK, kWindowKeyBackspace},
        {VK_DELETE, kWindowKeyDelete}, {VK_HOME, kWindowKeyHome},       {VK_END, kWindowKeyEnd},
        {VK_TAB, kWindowKeyTab},       {'A', kWindowKeyNone},           {VK_SPACE, kWindowKeyNone},
        {VK_SHIFT, kWindowKeyNone},    {VK_NUMPAD5, kWindowKeyNone},
    };
    for (const Case& c : named) EXPECT_EQ(win32::KeyCodeOfVirtualKey(c.vk), c.code) << c.vk;
    Case typed[] = {{'a', 'a'}, {'B', 'B'}, {' ', ' '}, {'~', '~'}, {'/', '/'},
                    {'\r', kWindowKeyNone}, {0x7F, kWindowKeyNone}, {0xE9, kWindowKeyNone}};
    for (const Case& c : typed) EXPECT_EQ(win32::KeyCodeOfCharacter(c.vk), c.code) << c.vk;
}

}  // namespace
}  // namespace cindral
