// The editor's life-cycle hooks on a real plug-in object over the headless
// window: open builds once and keeps its controls across hide and reopen,
// fonts follow the building objects, the mode screen re-equips the lanes,
// and the idle tick shows positions and times status messages out.
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindLabel.h"
#include "editor/ICindMatrixEditor.h"
#include "editor/Skins.h"
#include "engine/ParamIndex.h"
#include "tests/editor/kit/EditorKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <thread>

namespace {

using cindral::Cindral;

// A plug-in object of its own on the kit's folders, UI and headless window.
struct OpenedPlug {
    gfxkit::TestEditor kit;
    std::unique_ptr<Cindral> plug{Cindral::Create(cindral::kApiVst3)};
    OpenedPlug() {
        plug->SetUiServices(&kit.ui);
        plug->OpenEditorOn(kit.window, nullptr);
    }
    IGraphicsWin& G() { return *plug->EditorWindow(); }
};

TEST(EditorLifeCycle, OpenBuildsOnceAndHideAndReopenKeepEveryControl) {
    OpenedPlug o;
    ASSERT_NE(o.plug->EditorWindow(), nullptr);
    EXPECT_TRUE(o.plug->IsEditorBuilt());
    EXPECT_TRUE(o.G().mWindowShown);
    const int controls = o.G().NControls();
    ASSERT_GT(controls, 100);
    IControl* matrix = o.plug->mControls[106];
    const int users = GetSkin()->userCount;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        o.plug->HideEditor();
        EXPECT_FALSE(o.G().mWindowShown);
        o.plug->OpenEditorOn(o.kit.window, nullptr);
        EXPECT_TRUE(o.G().mWindowShown);
        EXPECT_EQ(o.G().NControls(), controls);
        EXPECT_EQ(o.plug->mControls[106], matrix);
        EXPECT_EQ(GetSkin()->userCount, users) << "only the first open counts a font user";
    }
}

TEST(EditorLifeCycle, HooksBeforeTheFirstOpenDoNothing) {
    std::unique_ptr<Cindral> plug(Cindral::Create(cindral::kApiVst3));
    plug->HideEditor();
    plug->ReleaseEditor();
    plug->ShowModeScreen(3);
    plug->OnEditorIdle();
    EXPECT_EQ(plug->EditorWindow(), nullptr);
    EXPECT_FALSE(plug->IsEditorBuilt());
}

// A host's open builds the editor over the X11 back-end; the window itself
// opens only when the binding asks for it, so no display is needed here.
TEST(EditorLifeCycle, OpenBuildsTheEditorOverTheHostWindowWithoutOpeningIt) {
    std::unique_ptr<Cindral> plug(Cindral::Create(cindral::kApiVst3));
    const int users = GetSkin() != nullptr ? GetSkin()->userCount : 0;
    plug->OpenEditor(nullptr);
    ASSERT_NE(plug->HostWindow(), nullptr);
    ASSERT_NE(plug->EditorWindow(), nullptr);
    EXPECT_TRUE(plug->IsEditorBuilt());
    EXPECT_EQ(plug->EditorWindow()->WindowBackEnd(), &plug->HostWindow()->BackEnd());
    EXPECT_FALSE(plug->EditorWindow()->WindowIsOpen());
    EXPECT_EQ(plug->HostWindow()->Fd(), -1);
    EXPECT_EQ(GetSkin()->userCount, users + 1);
    IGraphicsWin* first = plug->EditorWindow();
    plug->HideEditor();
    plug->OpenEditor(nullptr);
    EXPECT_EQ(plug->EditorWindow(), first) << "a second open keeps the editor";
    EXPECT_EQ(GetSkin()->userCount, users + 1);
    plug->ReleaseEditor();
    EXPECT_EQ(GetSkin()->userCount, users);
}

TEST(EditorLifeCycle, ReleaseCountsTheFontUsersDown) {
    OpenedPlug first;
    const int before = GetSkin()->userCount;
    {
        OpenedPlug second;
        EXPECT_EQ(GetSkin()->userCount, before + 1);
        second.plug->ReleaseEditor();
        EXPECT_EQ(GetSkin()->userCount, before);
        second.plug->ReleaseEditor();  // a second release takes no other user away
        EXPECT_EQ(GetSkin()->userCount, before);
    }
    first.plug->ReleaseEditor();
    EXPECT_EQ(GetSkin()->userCount, before - 1);
}

TEST(EditorLifeCycle, ShowModeScreenSetsTheMaskAndTheLaneLayout) {
    OpenedPlug o;
    struct Case {
        int mode;
        uint32_t mask;
        const char* lane0;
    } const cases[] = {{3, 4, "1. KICK"}, {4, 8, "ONE STRING"}, {2, 2, "SCALE STEP"}, {7, 1, "SCALE STEP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        o.plug->ShowModeScreen(c.mode);
        EXPECT_EQ(o.G().mActiveModes, c.mask);
        auto* bar = dynamic_cast<ICindDragBoxBar*>(o.plug->mControls[97]);
        ASSERT_NE(bar, nullptr);
        EXPECT_STREQ(bar->mTitle->mLabel->GetText(), c.lane0);
    }
}

TEST(EditorLifeCycle, IdleTickShowsPositionsAndTimesTheStatusOut) {
    OpenedPlug o;
    struct Case {
        int arpState;
        double songPos;
        const char* ext;
    } const cases[] = {{1, 9.7, "002.2"}, {1, 0.0, "000.1"}, {2, 9.7, "-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        o.plug->ChangeParam(cindral::kParamArpState, c.arpState, false, 0);
        {
            Cindral::CommitScope lock(*o.plug);
            o.plug->CurrentEngine().mSongPos = c.songPos;
            o.plug->CurrentEngine().mStep = -1;
        }
        o.plug->OnEditorIdle();
        EXPECT_STREQ(o.plug->mInfoLabels[1]->GetText(), c.ext);
        EXPECT_STREQ(o.plug->mInfoLabels[3]->GetText(), "-");
        EXPECT_STREQ(o.plug->mInfoLabels[5]->GetText(), "-");
    }

    // A timed message goes away once the ticks have added up its time.
    auto* matrix = dynamic_cast<ICindMatrixEditor*>(o.plug->mControls[106]);
    ASSERT_NE(matrix, nullptr);
    o.plug->ShowStatusTextTimed("saved");
    ASSERT_NE(o.plug->GetStatusMessage().remaining, INT_MAX);
    matrix->mOverlayKind = 1;
    for (int i = 0; i < 400 && o.plug->GetStatusMessage().remaining != INT_MAX; ++i) {
        o.plug->OnEditorIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(o.plug->GetStatusMessage().remaining, INT_MAX);
    EXPECT_EQ(matrix->mOverlayKind, 0);
}

}  // namespace
