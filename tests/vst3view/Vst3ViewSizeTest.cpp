// The VST 3 editor view's size handshake on the plug-in object of the VST 3
// module, its editor open in a headless window: a scale change asks the
// host's frame for the new size, and the host's answer, onSize, is kept as
// the view's rectangle while the editor keeps its own size.
#include <gtest/gtest.h>

#include <vector>

#include "editor/GUIScale.h"
#include "engine/GlobalSettings.h"
#include "platform/HeadlessWindow.h"
#include "platform/ScriptedUi.h"
#include "platform/vst3/Vst3View.h"
#include "plugin/Cindral.h"
#include "plugin/SettingsFile.h"
#include "tests/editor/kit/SkinKit.h"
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

    SetGUIScaleIndex(*plug, 4);  // 200 %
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

}  // namespace
