// The VST 3 editor view's size handshake on the plug-in object of the VST 3
// module, its editor open in a headless window: a scale change asks the
// host's frame for the new size, and the host's answer, onSize, is kept as
// the view's rectangle while the editor keeps its own size.
#include <gtest/gtest.h>

#include <vector>

#include "editor/GUIScale.h"
#include "editor/IGraphicsWindow.h"
#include "engine/GlobalSettings.h"
#include "platform/HeadlessWindow.h"
#include "platform/ScriptedUi.h"
#include "platform/vst3/Vst3View.h"
#include "plugin/Cindral.h"
#include "plugin/SettingsFile.h"
#include "tests/editor/kit/SkinKit.h"
#include "tests/plugin/EditorPresetSizes.h"
#include "tests/plugin/TestFolders.h"
#include "vst3/IPlugVST3View.h"

namespace {

using namespace cindral;
using namespace cindral::vst3;

// A host's frame that records the sizes asked for and answers later.
struct RecordingFrame : IPlugFrame {
    tresult queryInterface(const TUID, void** obj) override {
        if (obj != nullptr) *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    tresult resizeView(IPlugView*, ViewRect* newSize) override {
        if (newSize != nullptr) asked.push_back(*newSize);
        return kResultOk;
    }
    std::vector<ViewRect> asked;
};

TEST(Vst3ViewSize, TheHostsAnswerToAScaleChangeIsKeptAsTheViewsRectangle) {
    test::TempFolder config;
    test::ScopedSettingsFolder settingsFolder(config.Path());
    gSettings = GlobalSettings_t{};
    LoadSettingsFile();
    gfxkit::ModuleFolder module;
    ScriptedUi ui;
    ui.SetPluginPath(module.Path());
    HeadlessWindow window;
    window.SetTextEntryAnswerer(&ui);
    // Created as the factory creates it, with the host's one reference.
    Cindral* plug = Cindral::Create();
    ASSERT_NE(plug, nullptr);
    plug->SetUiServices(&ui);
    IPlugView* view = plug->createView(kEditorViewType);
    ASSERT_NE(view, nullptr);
    auto* own = static_cast<IPlugVST3View*>(view);
    RecordingFrame frame;
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    plug->OpenEditorOn(window, nullptr);
    ASSERT_NE(plug->EditorWindow(), nullptr);

    SetGUIScaleIndex(plug->View(), 4);  // 200 %
    ASSERT_FALSE(frame.asked.empty());
    const ViewRect asked = frame.asked.back();
    EXPECT_EQ(asked.right - asked.left, 1928);
    EXPECT_EQ(asked.bottom - asked.top, 1182);
    EXPECT_TRUE(own->ResizeRequested()) << "until the host answers";

    ViewRect answer = asked;
    EXPECT_EQ(view->onSize(&answer), kResultOk);
    EXPECT_FALSE(own->ResizeRequested());
    const ViewRect kept = own->Rect();
    EXPECT_EQ(kept.left, 0);
    EXPECT_EQ(kept.top, 0);
    EXPECT_EQ(kept.right, 1928);
    EXPECT_EQ(kept.bottom, 1182);
    ViewRect before{};
    ASSERT_EQ(view->getSize(&before), kResultOk);

    // A host's rectangle of its own is kept too; the editor is not resized.
    ViewRect other{0, 0, 1500, 900};
    EXPECT_EQ(view->onSize(&other), kResultOk);
    EXPECT_EQ(own->Rect().right, 1500);
    EXPECT_EQ(own->Rect().bottom, 900);
    ViewRect after{};
    ASSERT_EQ(view->getSize(&after), kResultOk);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(plug->EditorWindow()->mWidth, 1928);

    view->setFrame(nullptr);
    plug->ReleaseEditor();
    view->release();
    static_cast<IAudioProcessor*>(plug)->release();
    gSettings = GlobalSettings_t{};
}

int Width(const ViewRect& r) { return r.right - r.left; }
int Height(const ViewRect& r) { return r.bottom - r.top; }

// Every place a host asks gives the window's own size, at every preset
// scale and after a drag of the corner: getSize before the editor opens
// and after, checkSizeConstraint (which leaves it as it is) and the
// resize request to the host's frame.
TEST(Vst3ViewSize, EveryPresetScaleGivesTheHostTheWindowsOwnSize) {
    test::TempFolder config;
    test::ScopedSettingsFolder settingsFolder(config.Path());
    gfxkit::ModuleFolder module;
    for (const test::PresetSize& c : test::kPresetSizes) {
        SCOPED_TRACE(testing::Message() << "preset index " << c.index);
        gSettings = GlobalSettings_t{};
        LoadSettingsFile();
        // A drag of an earlier case stored a manual percentage.
        StoreSetting(gSettings.gui_scale_index, c.index);
        StoreSetting(gSettings.gui_scale_percent, 100);
        ScriptedUi ui;
        ui.SetPluginPath(module.Path());
        HeadlessWindow window;
        Cindral* plug = Cindral::Create();
        ASSERT_NE(plug, nullptr);
        plug->SetUiServices(&ui);
        IPlugView* view = plug->createView(kEditorViewType);
        ASSERT_NE(view, nullptr);
        RecordingFrame frame;
        ASSERT_EQ(view->setFrame(&frame), kResultOk);
        // The host asks at each step; the answer holds while nothing changes it.
        auto hostSees = [&](int width, int height, const char* when) {
            ViewRect size{};
            ASSERT_EQ(view->getSize(&size), kResultOk);
            EXPECT_EQ(Width(size), width) << when;
            EXPECT_EQ(Height(size), height) << when;
            ViewRect constrained = size;
            ASSERT_EQ(view->checkSizeConstraint(&constrained), kResultOk);
            EXPECT_EQ(Width(constrained), width) << when << ": the size constraint keeps it";
            EXPECT_EQ(Height(constrained), height) << when << ": the size constraint keeps it";
        };
        hostSees(c.width, c.height, "before the editor opens");

        plug->OpenEditorOn(window, nullptr);
        IGraphicsWindow* g = plug->EditorWindow();
        ASSERT_NE(g, nullptr);
        ASSERT_NE(g->OpenEditorWindow(nullptr), nullptr);
        EXPECT_EQ(window.Width(), c.width) << "the window";
        EXPECT_EQ(window.Height(), c.height) << "the window";
        hostSees(window.Width(), window.Height(), "after the editor opened");
        for (const ViewRect& asked : frame.asked) {
            EXPECT_EQ(Width(asked), c.width) << "the resize request";
            EXPECT_EQ(Height(asked), c.height) << "the resize request";
        }

        // The corner dragged 30 pixels right and 50 down: the editor keeps
        // its aspect, and the host is told and asks the window's size.
        const int x = window.Width() - 4, y = window.Height() - 4;
        window.MouseMove(x, y);
        window.ButtonDown(x, y, MouseButton::kLeft);
        window.MouseMove(x + 30, y + 50);
        window.ButtonUp(x + 30, y + 50, MouseButton::kLeft);
        ASSERT_FALSE(frame.asked.empty());
        EXPECT_EQ(Width(frame.asked.back()), window.Width()) << "the resize request after the drag";
        EXPECT_EQ(Height(frame.asked.back()), window.Height()) << "the resize request after the drag";
        hostSees(window.Width(), window.Height(), "after the drag");

        g->CloseEditorWindow();
        plug->HideEditor();
        view->setFrame(nullptr);
        plug->ReleaseEditor();
        view->release();
        static_cast<IAudioProcessor*>(plug)->release();
    }
    gSettings = GlobalSettings_t{};
}

}  // namespace
