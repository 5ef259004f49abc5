// The editor window with a real plug-in object over the headless back-end:
// the corner drag and the scale settings stored, saved and handed to the
// host, the deferred rescale of the other editors, the skin setting, the
// mailbox between the host's threads and the timer, a scripted run whose
// screen equals its draw bitmap after every tick, the plug-in lock left free
// while the editor draws, and the script runner's own rules, also on the
// plug-in's own controls. The window-layer tests use the demo panels.
#include "editor/EditorMailbox.h"
#include "editor/GUIScale.h"
#include "editor/ICindLED.h"
#include "editor/ICindLEDBar.h"
#include "editor/Skins.h"
#include "engine/EngineEnums.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "tests/editor/kit/EditorKit.h"
#include "tests/editor/kit/KitTest.h"
#include "tests/plugin/PluginLockHeld.h"
#include "tools/EditorScript.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using cindral::kApiVst2;
using cindral::kApiVst3;
using cindral::kChangeFromEditor;
using cindral::kParamGuiScale;
using cindral::kParamGuiSkin;
using cindral::MouseButton;
using gfxkit::LogControl;
using gfxkit::TestEditor;
using Size = std::pair<int, int>;

// Drags the corner grip by (dx, dy) from 4 pixels inside the corner.
void DragGrip(cindral::HeadlessWindow& w, int dx, int dy) {
    // The press starts 4 pixels inside the bottom-right corner and follows a move to the same
    // point. The release lands at (x + dx, y + dy), so the size asked for changes by (dx, dy)
    // before the editor fits it.
    const int x = w.Width() - 4, y = w.Height() - 4;
    w.MouseMove(x, y);
    w.ButtonDown(x, y, MouseButton::kLeft);
    w.MouseMove(x + dx, y + dy);
    w.ButtonUp(x + dx, y + dy, MouseButton::kLeft);
}

// The rescale counter is a plain int32 field shared by every editor. atomic_ref loads it
// atomically without changing its type.
int32_t Signal() { return std::atomic_ref<int32_t>(GetGUIScale()->rescaleSignal).load(); }

// ---- The GUI scale ----

TEST(EditorScale, CornerDragsStoreTheScaleAndAskTheHostForTheSize) {
    // Each drag starts from the 964 x 591 window, and the height follows the width's ratio. For
    // example, 964 + 482 = 1446 wide gives 1446 * 591 / 964 = 886.5, so 886. 964 + 336 = 1300
    // gives 796 and 1300 / 964 = 134 %. A drag to 400 stops at 482 x 295, half the start size. A
    // width that meets a preset stores its index with percent 100.
    struct Case {
        const char* name;
        int dx, dy;
        int width, height, index, percent;
    } const cases[] = {
        {"to 1446 x 1000: the preset of 150 %", 482, 409, 1446, 886, 2, 100},
        {"to 1300 x 1000: a manual 134 %", 336, 409, 1300, 796, 1, 134},
        {"to 400 x 400: the smallest size", -564, -191, 482, 295, -2, 100},
    };
    for (const Case& c : cases) {
        TestEditor ed;
        ASSERT_TRUE(ed.Open());
        DragGrip(ed.window, c.dx, c.dy);
        EXPECT_EQ(ed.G().mWidth, c.width) << c.name;
        EXPECT_EQ(ed.G().mHeight, c.height) << c.name;
        EXPECT_EQ(ed.window.Width(), c.width) << c.name;
        EXPECT_EQ(ed.window.Height(), c.height) << c.name;
        EXPECT_EQ(ed.Plug().View().ReadScaleSetting(kParamGuiScale), c.index) << c.name;
        EXPECT_EQ(ed.Plug().View().ReadScaleSetting(kGuiScalePercentParam), c.percent) << c.name;
        const std::string file = ed.SettingsText();
        // The expected keys include the trailing newline, so a line such as gui_scale_index=13
        // cannot pass for index 1.
        EXPECT_NE(file.find("gui_scale_index=" + std::to_string(c.index) + "\n"), std::string::npos) << c.name;
        EXPECT_NE(file.find("gui_scale_percent=" + std::to_string(c.percent) + "\n"), std::string::npos) << c.name;
        // Only the latest size asked of the host is compared; earlier requests during the drag may
        // differ.
        ASSERT_FALSE(ed.session->Binding().HostResizes().empty()) << c.name;
        EXPECT_EQ(ed.session->Binding().HostResizes().back(), Size(c.width, c.height)) << c.name;
        EXPECT_EQ(ed.ScreenDiffersFromDrawBitmap(), "") << c.name;
    }
}

TEST(EditorScale, FinishedDragRaisesTheRescaleSignalForFiveTicks) {
    TestEditor ed;
    ASSERT_TRUE(ed.Open());
    DragGrip(ed.window, 482, 409);
    // The drag leaves mResizeDone set until the next tick. That tick clears it, sets the rescale
    // state to 3 and the shared signal to 5. Five more ticks count the signal to 0, and the state
    // only returns to 0 on the tick after that.
    EXPECT_TRUE(ed.G().mResizeDone);
    ed.window.Tick();
    EXPECT_FALSE(ed.G().mResizeDone);
    EXPECT_EQ(ed.Plug().RescaleState(), 3);
    EXPECT_EQ(Signal(), 5);
    ed.window.Tick(5);
    EXPECT_EQ(Signal(), 0);
    EXPECT_EQ(ed.Plug().RescaleState(), 3);
    ed.window.Tick();
    EXPECT_EQ(ed.Plug().RescaleState(), 0);
}

TEST(EditorScale, ScaleSettingIsAppliedByTheNextTick) {
    TestEditor ed;
    ASSERT_TRUE(ed.OpenDemo());
    // The change is made as the editor would make it. Right after the call the width is still 964.
    // The tick then applies index 4, which gives 1928 x 1182, twice the start size, while the
    // percent setting stays 100.
    ed.Plug().ChangeParam(kParamGuiScale, 4, false, kChangeFromEditor);
    // The reaction ran under the plug-in lock; the editor follows at its tick.
    EXPECT_EQ(ed.G().mWidth, 964);
    EXPECT_EQ(ed.Plug().RescaleState(), 3);
    EXPECT_EQ(Signal(), 5);
    ed.window.Tick();
    EXPECT_EQ(ed.G().mWidth, 1928);
    EXPECT_EQ(ed.G().mHeight, 1182);
    EXPECT_EQ(ed.session->Binding().HostResizes().back(), Size(1928, 1182));
    EXPECT_EQ(ed.Plug().View().ReadScaleSetting(kGuiScalePercentParam), 100);
    EXPECT_EQ(ed.ScreenDiffersFromDrawBitmap(), "");
    // The incremental drawing of the rescaled editor is also compared with a full redraw of it.
    EXPECT_EQ(gfxkit::IncrementalDiffersFromFull(ed.G()), "");
}

TEST(EditorScale, AnotherEditorFollowsAfterItsNextAudioBlock) {
    TestEditor first;
    ASSERT_TRUE(first.Open());
    TestEditor second;
    ASSERT_TRUE(second.Open());
    // The first editor's change raises the shared signal. The second editor only reads it when its
    // plug-in processes an audio block, so it stays at 964 through its own ticks.
    first.Plug().ChangeParam(kParamGuiScale, 2, false, kChangeFromEditor);
    first.window.Tick();
    EXPECT_EQ(first.G().mWidth, 1446);
    // No audio block yet: the other editor stays as it is.
    second.window.Tick(2);
    EXPECT_EQ(second.Plug().RescaleState(), 0);
    EXPECT_EQ(second.G().mWidth, 964);
    // A block with no buffers is enough to move the second plug-in's state from 0 to 1. Its next
    // tick resizes it to 1446 and moves the state to 2.
    second.Plug().ProcessFloatBlock(nullptr, nullptr, 64);
    EXPECT_EQ(second.Plug().RescaleState(), 1);
    second.window.Tick();
    EXPECT_EQ(second.Plug().RescaleState(), 2);
    EXPECT_EQ(second.G().mWidth, 1446);
    EXPECT_EQ(second.ScreenDiffersFromDrawBitmap(), "");
    // Both return to quiet once the originator has counted the signal down.
    first.window.Tick(6);
    second.window.Tick();
    EXPECT_EQ(first.Plug().RescaleState(), 0);
    EXPECT_EQ(second.Plug().RescaleState(), 0);
}

// With the VST2 module the window's ticks leave mResizeDone set and the state at 0. Only the
// host's idle call, OnEditorIdle, consumes the finished drag and moves the state to 3.
TEST(EditorScale, Vst2ModuleLeavesTheIdleWorkToItsHost) {
    TestEditor ed(kApiVst2);
    ASSERT_TRUE(ed.Open());
    DragGrip(ed.window, 482, 409);
    ed.window.Tick(3);
    EXPECT_TRUE(ed.G().mResizeDone) << "the host's idle calls consume it";
    EXPECT_EQ(ed.Plug().RescaleState(), 0);
    ed.Plug().OnEditorIdle();
    EXPECT_FALSE(ed.G().mResizeDone);
    EXPECT_EQ(ed.Plug().RescaleState(), 3);
}

TEST(EditorScale, ScaleChangeGrowsOnlyTheRecordedParentsOfAVst2ChildWindow) {
    struct Case {
        cindral::PluginApi api;
        std::vector<std::string> resizes;
    } const cases[] = {
        {kApiVst2, {"our 1928 1182", "level 1 964 591", "level 2 964 591"}},
        {kApiVst3, {"our 1928 1182"}},
    };
    for (const Case& c : cases) {
        TestEditor ed(c.api);
        // Two ancestor windows are recorded before the editor opens. The record is cleared after
        // Open, so only the resizes caused by the scale change are compared.
        ed.window.SetAncestors({true, true, false, 1000, 700}, {true, true, false, 1100, 800});
        ASSERT_TRUE(ed.Open(nullptr, 0x42));
        ed.window.ClearRecord();
        SetGUIScaleIndex(ed.Plug().View(), 4);
        // Under VST2 the record lists our window first and then each recorded ancestor level.
        // Under VST3 it lists our window alone.
        EXPECT_EQ(ed.window.Recorded().resizes, c.resizes) << c.api;
        // The host is asked in both modules.
        EXPECT_EQ(ed.session->Binding().HostResizes().back(), Size(1928, 1182)) << c.api;
    }
}

// A control that notes, on every draw, whether some thread holds the
// plug-in lock.
class LockProbe : public gfxkit::FillControl {
public:
    // The fill covers 4000 x 3000, more than the window at any size these tests reach, so every
    // repaint draws it. It reads the plug-in through a pointer to the test's variable at each
    // draw.
    LockProbe(IGraphics* g, cindral::Cindral** plug)
        : FillControl(g, IRECT(0, 0, 4000, 3000), IColor(255, 3, 4, 5)), mPlug(plug) {}
    // The lock check runs before the fill draws, so each draw the window makes is counted.
    bool Draw(IGraphics* g) override {
        if (cindral::test::PluginLockHeld(**mPlug)) ++drawsUnderLock;
        return FillControl::Draw(g);
    }
    int drawsUnderLock = 0;

private:
    cindral::Cindral** mPlug;
};

TEST(EditorWindow, PluginLockIsFreeWhileTheEditorDraws) {
    TestEditor ed;
    cindral::Cindral* plug = &ed.Plug();
    LockProbe* probe = nullptr;
    ASSERT_TRUE(ed.Open([&](IGraphicsWindow& g) {
        probe = new LockProbe(&g, &plug);
        g.AttachControl(probe);
    }));
    // A scale change, ticks and a corner drag make the window draw at least three times. Not one
    // of those draws may find the plug-in lock held.
    ed.Plug().ChangeParam(kParamGuiScale, 1, false, kChangeFromEditor);
    ed.window.Tick(2);
    DragGrip(ed.window, 100, 100);
    ed.window.Tick(2);
    EXPECT_GE(probe->draws, 3);
    EXPECT_EQ(probe->drawsUnderLock, 0);
}

// ---- Skins ----

TEST(EditorSkins, SkinSettingLoadsTheSkinAtTheNextTick) {
    TestEditor ed;
    // The probe skin is written before Open, so the editor finds two skins: the built-in one and
    // the probe.
    ed.module.WriteSkin("probe.ini", gfxkit::ProbeSkinText());
    ASSERT_TRUE(ed.Open());
    ASSERT_EQ(GetSkinCount(), 2);
    char text[64];
    // The display string changes at once, but the draw bitmap keeps the built-in colour at (1, 1)
    // until the tick loads the probe skin.
    ed.Plug().ChangeParam(kParamGuiSkin, 1, false, kChangeFromEditor);
    ed.Plug().GetParamDisplayString(kParamGuiSkin, text, sizeof text);
    EXPECT_STREQ(text, "Probe");
    EXPECT_EQ(gfxkit::Probe(*ed.G().GetDrawBitmap(), 1, 1), 0xFF010101u);
    ed.window.Tick();
    EXPECT_EQ(gfxkit::Probe(*ed.G().GetDrawBitmap(), 1, 1), gfxkit::ProbeColor(100).Pixel());
    EXPECT_EQ(gfxkit::Probe(ed.window.Screen(), 1, 1), gfxkit::ProbeColor(100).Pixel());
    EXPECT_EQ(ed.ScreenDiffersFromDrawBitmap(), "");
}

TEST(EditorSkins, StoredSkinIsSelectedWhenTheEditorOpens) {
    struct Case {
        int stored, selected, storedAfter;
    } const cases[] = {{1, 1, 1}, {5, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        TestEditor ed;
        ed.module.WriteSkin("probe.ini", gfxkit::ProbeSkinText());
        cindral::gSettings.skin_index = c.stored;
        ASSERT_TRUE(ed.Open());
        EXPECT_EQ(GetSkin()->selected, c.selected) << c.stored;
        EXPECT_EQ(cindral::gSettings.skin_index, c.storedAfter) << c.stored;
        const IColor back = c.selected ? gfxkit::ProbeColor(100) : IColor(255, 1, 1, 1);
        EXPECT_EQ(gfxkit::Probe(ed.window.Screen(), 1, 1), back.Pixel()) << c.stored;
    }
}

// ---- The mailbox ----

TEST(EditorWindow, ParameterRefreshRedrawsItsControlsWithinOneTick) {
    TestEditor ed;
    std::vector<std::string> log;
    std::vector<LogControl*> c;
    ASSERT_TRUE(ed.Open([&](IGraphicsWindow& g) {
        // The background control spans 0..963 x 0..590, the whole 964 x 591 window. Three controls
        // link to kParamArpState, and the fourth links to the next parameter.
        c.push_back(new LogControl(&g, "back", IRECT(0, 0, 963, 590), &log, -1, IColor(255, 1, 1, 1)));
        c.push_back(new LogControl(&g, "arp", IRECT(10, 10, 59, 29), &log, cindral::kParamArpState));
        c.push_back(new LogControl(&g, "arp2", IRECT(10, 40, 59, 59), &log, cindral::kParamArpState));
        c.push_back(new LogControl(&g, "hidden", IRECT(10, 70, 59, 89), &log, cindral::kParamArpState));
        c.push_back(new LogControl(&g, "other", IRECT(10, 100, 59, 119), &log, cindral::kParamArpState + 1));
        for (LogControl* ctl : c) g.AttachControl(ctl);
        // The third linked control is hidden after attaching, so a refresh of its parameter must
        // not draw it.
        c[3]->mVisible = false;
    }));
    std::vector<int> before;
    for (LogControl* ctl : c) before.push_back(ctl->draws);
    // A host change arrives on another thread; its reaction posts the bit.
    std::thread([&] { ed.Plug().SetParamFromHost(cindral::kParamArpState, 1); }).join();
    EXPECT_EQ(c[1]->draws, before[1]) << "nothing happens before the tick";
    ed.window.Tick();
    // Only the two shown controls linked to the changed parameter redraw. The background under
    // them, the hidden linked control and the control of the other parameter do not.
    const int drawn[] = {0, 1, 1, 0, 0};
    for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i]->draws - before[i], drawn[i]) << c[i]->name;
    EXPECT_EQ(ed.ScreenDiffersFromDrawBitmap(), "");
}

TEST(EditorWindow, ParametersWithoutANameAndOutsideTheLinkRangePostNothing) {
    TestEditor ed;
    ASSERT_TRUE(ed.Open());
    int unnamed = -1;
    // The loop stops at the first index below kParamCount whose name is empty.
    for (int i = 0; i < EditorMailbox::kParamCount && unnamed < 0; ++i)
        if (ed.Plug().CurrentEngine().GetParamInfo(i).name[0] == '\0') unnamed = i;
    ASSERT_GE(unnamed, 0);
    {
        // As the engine calls it: under its caller's commit.
        cindral::Cindral::CommitScope lock(ed.Plug());
        // The empty-named parameter, -1, one past the last index and 5000 are each refreshed. None
        // of them may post a dirty bit.
        for (int p : {unnamed, -1, EditorMailbox::kParamCount, 5000}) ed.Plug().RefreshParamControls(p);
    }
    std::vector<int> posted;
    // TakeParamDirty hands each posted index to the callback, so an empty vector means nothing was
    // posted.
    ed.Plug().Mailbox().TakeParamDirty([&](int p) { posted.push_back(p); });
    EXPECT_TRUE(posted.empty());
}

// What a tick repaints when one thing changes: the pixels presented lie in
// the rectangle of the controls the change is about (their last column and
// row included), and there are no more of them than it holds. A box's value
// and a blinking LED repaint their own control; a step edit its box and the
// matrix editor, which shows the step too.
constexpr int kStepLedBarSlot = cindral::kSlotStepLEDs;  // the LEDs above the lane rows
constexpr int kMatrixSlot = cindral::kSlotMatrix;

TEST(EditorWindow, ATickRepaintsOnlyTheRectanglesOfTheChangedControls) {
    TestEditor ed;
    ASSERT_TRUE(ed.Open());
    IGraphicsWindow& g = ed.G();
    // Each parameter's linked controls form a list through `next`. Only controls the window shows
    // are kept, since hidden ones are not repainted.
    auto linked = [&](int param) {
        std::vector<IControl*> controls;
        for (const ParamLink_t* l = g.GetParamLinks(param); l; l = l->next)
            if (l->control && g.IsShown(l->control)) controls.push_back(l->control);
        return controls;
    };
    // The step LEDs, that were lit and that light now.
    auto leds = [&](std::initializer_list<int> steps) {
        std::vector<IControl*> controls;
        auto* bar = dynamic_cast<ICindLEDBar*>(ed.Plug().View().Control(kStepLedBarSlot));
        for (int i : steps)
            if (bar && bar->LED(i)) controls.push_back(bar->LED(i));
        return controls;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<std::vector<IControl*>()> changed;
    } const cases[] = {
        {"a box's value", [&] { ed.Plug().SetParamFromHost(cindral::kParamArpState, 1); },
         [&] { return linked(cindral::kParamArpState); }},
        // The matrix editor shows every step too.
        {"a step of the first lane", [&] { ed.Plug().SetParamFromHost(256, 3); },
         [&] {
             std::vector<IControl*> controls = linked(256);
             controls.push_back(ed.Plug().View().Control(kMatrixSlot));
             return controls;
         }},
        {"the playing step's LED going out", [&] { ed.Plug().MatrixSetLit(-1); }, [&] { return leds({5}); }},
        {"an LED lighting", [&] { ed.Plug().MatrixSetLit(6); }, [&] { return leds({6}); }},
    };
    // Step 5 is lit and drawn first, so the first LED case has a lit LED to put out. The cases
    // share the editor and run in order.
    ed.Plug().MatrixSetLit(5);
    ed.window.Tick(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // The idle call runs before the expected controls are collected and before the recorded
        // tick.
        ed.Plug().OnEditorIdle();
        const std::vector<IControl*> changed = c.changed();
        ASSERT_FALSE(changed.empty());
        // The smallest rectangle holding the changed controls, in window
        // pixels: a tick paints one rectangle.
        IRECT bound = changed[0]->mDrawRect;
        for (IControl* ctl : changed) bound = Union(bound, ctl->mDrawRect);
        // The area counts pixels inclusively, while the presents below count R - L, and R may
        // reach bound.R + 1. For example, a bound of 10,10,59,29 holds 50 * 20 = 1000 pixels, and
        // a present of 10,10,60,30 also counts 1000 and passes.
        const long long area = static_cast<long long>(bound.R - bound.L + 1) * (bound.B - bound.T + 1);
        ed.window.ClearRecord();
        ed.window.Tick();
        const std::vector<IRECT>& presents = ed.window.Recorded().presents;
        ASSERT_FALSE(presents.empty());
        long long presented = 0;
        for (const IRECT& p : presents) {
            presented += static_cast<long long>(p.R - p.L) * (p.B - p.T);
            EXPECT_TRUE(p.L >= bound.L && p.T >= bound.T && p.R <= bound.R + 1 && p.B <= bound.B + 1)
                << "presented " << p.L << "," << p.T << " - " << p.R << "," << p.B;
        }
        EXPECT_LE(presented, area);
        EXPECT_EQ(ed.ScreenDiffersFromDrawBitmap(), "");
    }
}

// A full redraw lets the panels' fills skip what the boxes and frames drawn
// after them cover; the window must still show what drawing each control
// whole, one control a pass, shows, with either skin and at either end of
// the scale range.
TEST(EditorWindow, AFullRedrawShowsWhatDrawingEachControlWholeShows) {
    // Both the full redraw and the per-control passes start from this colour. Any pixel that one
    // of them leaves unwritten therefore shows up as a difference.
    constexpr LICE_pixel kSentinel = 0xFF5A5A5A;  // no skin colour, so a pixel nobody wrote shows
    struct Case {
        const char* name;
        int skin, percent;
    } const cases[] = {{"built-in skin, 100 %", 0, 100},
                       {"probe skin, 100 %", 1, 100},
                       {"probe skin, 400 %", 1, 400},
                       {"built-in skin, 400 %", 0, 400}};
    // One editor serves all four cases in order. Each case switches the skin and the percent and
    // ticks before comparing.
    TestEditor ed;
    ed.module.WriteSkin("probe.ini", gfxkit::ProbeSkinText());
    ASSERT_TRUE(ed.Open());
    IGraphicsWindow& g = ed.G();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ed.Plug().ChangeParam(kParamGuiSkin, c.skin, false, kChangeFromEditor);
        SetGUIScalePercent(ed.Plug().View(), c.percent);
        ed.window.Tick();
        LICE_SysBitmap& b = *g.GetDrawBitmap();
        b.Clear(kSentinel);
        gfxkit::FullRedraw(g);
        // The copy takes RowSpan * Height pixels, so any padding beyond each row's width is
        // compared as well.
        const std::vector<LICE_pixel> full(b.Bits(), b.Bits() + static_cast<size_t>(b.RowSpan()) * b.Height());
        b.Clear(kSentinel);
        // Each control is marked dirty and drawn in a pass of its own, limited to an area around
        // its rectangle.
        for (IControl* ctl : g.mControlList) {
            ctl->SetDirty();
            const IRECT& r = ctl->mDrawRect;
            IRECT area(r.L - 1, r.T - 1, r.R, r.B);  // meets the rectangle even when it is one pixel wide
            g.DrawDirtyControls(&area);
        }
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < full.size(); ++i)
            if (full[i] != b.Bits()[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << "first at (" << first % b.RowSpan() << ", " << first / b.RowSpan() << "): full "
                                 << gfxkit::Hex(full[first]) << ", whole controls " << gfxkit::Hex(b.Bits()[first]);
    }
}

TEST(EditorWindow, PendingAreaPostsRepaintThePanelAtTheNextTick) {
    TestEditor ed;
    ASSERT_TRUE(ed.OpenDemo());
    IControl* menuBox = ed.demo->ControlAt(cindral::kDemoMenuBox);
    ASSERT_NE(menuBox, nullptr);
    // Posting area 0 marks the left panel. The next tick must present one rectangle spanning the
    // menu box and then clear the pending slot.
    ed.Plug().Mailbox().PostPendingArea(0);  // the left panel holds the demo's controls
    ed.window.ClearRecord();
    ed.window.Tick();
    ASSERT_EQ(ed.window.Recorded().presents.size(), 1u);
    const IRECT& p = ed.window.Recorded().presents[0];
    EXPECT_TRUE(p.L <= menuBox->mDrawRect.L && p.R > menuBox->mDrawRect.R);
    EXPECT_EQ(ed.G().mPendingAreas[0], nullptr);
}

// ---- A scripted run ----

TEST(EditorWindow, ScriptedRunKeepsTheScreenEqualToTheDrawBitmapAfterEveryTick) {
    TestEditor ed;
    ASSERT_TRUE(ed.OpenDemo());
    cindral::EditorScript script(*ed.session, &ed.window, &ed.ui, ed.module.SkinsFolder());
    int ticks = 0;
    // The hook runs after every tick the script makes, and checks that the screen equals the draw
    // bitmap each time.
    script.afterTick = [&] {
        ++ticks;
        EXPECT_EQ(ed.ScreenDiffersFromDrawBitmap(), "") << "after tick " << ticks;
    };
    // Each answer is queued before the press that asks for it: the menu choice, the name, the
    // message box's ok and the file. The checks after the run read those results back from the
    // demo panels.
    std::istringstream in(R"(preset 0
move 100 262
answer menu More > Two
down 100 262 L
up 100 262 L
tick 2
answer text Bass 2
down 100 312 L
up 100 312 L
tick 3
down 30 408 L
up 30 408 L
tick
skin probe
tick
answer ok
down 200 362 L
up 200 362 L
tick
answer file /tmp/bank.fxb
down 80 362 L
up 80 362 L
tick
percent 50
tick
preset 4
tick 2
move 1920 1175
drag 1920 1175 1500 1000
tick 3
wheel 100 262 120
leave
tick
)");
    std::ostringstream out;
    EXPECT_EQ(script.Run(in, out), 0) << out.str();
    EXPECT_GE(ticks, 15);
    EXPECT_EQ(ed.demo->MenuChoice(), "More > Two");
    EXPECT_EQ(ed.demo->Name(), "Bass 2");
    EXPECT_TRUE(ed.demo->LedOn());
    EXPECT_EQ(ed.demo->ChosenFile(), "/tmp/bank.fxb");
    EXPECT_EQ(ed.demo->LastTopChosen(), -1);
    EXPECT_EQ(ed.demo->LastSubChosen(), 1);
    EXPECT_TRUE(ed.ui.Clean());
    EXPECT_EQ(gfxkit::IncrementalDiffersFromFull(ed.G()), "");
    // The final screen is written out as an image named "screen".
    gfxkit::DumpPng(ed.window.Screen(), "screen");
}

// ---- The script runner's rules ----

struct ScriptCase {
    const char* name;
    const char* script;
    int result;
    const char* printed;  // a line the output holds
};

// kDemoPanels runs a case on the demo panels, and kOwnEditor runs it on the plug-in's own editor.
enum ScriptEditor { kDemoPanels, kOwnEditor };

// Runs each case on an editor of its own and checks the run's result and a
// line of its output; on the editor's own controls every queued answer must
// also have been used.
void RunScripts(std::span<const ScriptCase> cases, ScriptEditor editor) {
    for (const ScriptCase& c : cases) {
        TestEditor ed;
        // With no unanswered-request handler, a request that finds no queued answer shows in the
        // run's result and output, as the "request without an answer" case expects.
        ed.ui.onUnanswered = nullptr;
        if (editor == kDemoPanels) {
            ASSERT_TRUE(ed.OpenDemo());
        } else {
            ASSERT_TRUE(ed.Open());
            ASSERT_TRUE(ed.session->RealEditor());
        }
        cindral::EditorScript script(*ed.session, &ed.window, &ed.ui, ed.module.SkinsFolder());
        std::istringstream in(c.script);
        std::ostringstream out;
        // A run returns 0 when every line runs and holds, 1 when a check fails and 2 for a line it
        // cannot parse.
        EXPECT_EQ(script.Run(in, out), c.result) << c.name << "\n" << out.str();
        EXPECT_NE(out.str().find(c.printed), std::string::npos) << c.name << "\n" << out.str();
        if (editor == kOwnEditor) {
            EXPECT_TRUE(ed.ui.Clean()) << c.name;
        }
    }
}

TEST(EditorScript, LinesPrintTheirResultsAndEndTheRunAsTheyShould) {
    const ScriptCase cases[] = {
        {"a size check", "expect size 964 591\n", 0, "size 964 591"},
        {"a failed check", "expect size 1 1\nexpect size 964 591\n", 1, "FAILED: expect size 1 1"},
        {"a probe", "probe 1 1\n", 0, "probe 1 1 FF010101"},
        {"a failed probe", "expect probe 1 1 FF000000\n", 1, "probe 1 1 FF010101"},
        {"an unknown line", "tick\nbogus 1 2\n", 2, "line 2: unknown line: bogus 1 2"},
        {"a broken line", "# comment\n\ndown 1\n", 2, "line 3: unknown line: down 1"},
        {"an unknown key", "key NoSuchKey\n", 2, "line 1: unknown line: key NoSuchKey"},
        {"a tick", "tick 3\n", 0, "tick 3 painted 0"},
        {"a request", "answer ok\ndown 200 362 L\nup 200 362 L\nexpect request message \"Cindral\"\n", 0,
         "request message \"Cindral\" \"This is the demo's message box. | It has two lines.\""},
        {"a request never made", "expect request menu\n", 1, "FAILED: expect request menu"},
        {"a request without an answer", "down 200 362 L\n", 1, "no answer was queued for a request"},
        {"a skin file without the section", "skin /nonexistent/x.ini\n", 2, "line 1: cannot copy"},
    };
    RunScripts(cases, kDemoPanels);
}

TEST(EditorScript, TargetsAndChecksReachTheEditorsOwnControls) {
    const ScriptCase cases[] = {
        {"a box dragged by its parameter", "drag param:40@0,4 param:40@0,-36\nexpect value 40 21\n", 0, "value 40 21"},
        {"a value check that does not hold", "expect value 40 17\n", 1, "value 40 16"},
        {"a context menu answered", "answer menu 1/8\ndown param:42 R\nup param:42 R\nexpect text 42 1/8\n", 0,
         "text 42 1/8"},
        {"the program renamed in its field",
         "answer text Bass 2\ndown control:14 L\nup control:14 L\ntick 2\nexpect name Bass 2\n", 0, "name Bass 2"},
        {"a name check that does not hold", "expect name Nobody\n", 1, "FAILED: expect name Nobody"},
        {"a parameter no control shows", "move param:998\n", 2, "line 1: unknown line: move param:998"},
        {"a control index past the list", "down control:100000 L\n", 2, "line 1: unknown line"},
        {"an offset without its second number", "move param:40@3\n", 2, "line 1: unknown line"},
        {"a target that is no number", "move param:x\n", 2, "line 1: unknown line"},
        {"a parameter outside the range", "expect value 5000 1\n", 2, "line 1: unknown line"},
    };
    RunScripts(cases, kOwnEditor);
}

TEST(EditorScript, TargetWordsNameThePointTheMouseReachesAndSkipHiddenControls) {
    TestEditor ed;
    ASSERT_TRUE(ed.Open());
    IGraphicsWindow& g = ed.G();
    for (int param : {cindral::kParamArpState, cindral::kParamOperationMode, 40, 42}) {
        int x = -1, y = -1;
        ASSERT_TRUE(cindral::ScriptTargetPoint(g, "param:" + std::to_string(param), &x, &y)) << param;
        // The hit test at the returned point must find a control of the same parameter. Then an
        // "@3,-2" offset is added to the point as given.
        const int hit = g.GetMouseControlIdx(x, y);
        ASSERT_GE(hit, 0) << param;
        EXPECT_EQ(g.GetControl(hit)->mParamIdx, param) << param;
        int ox = -1, oy = -1;
        ASSERT_TRUE(cindral::ScriptTargetPoint(g, "param:" + std::to_string(param) + "@3,-2", &ox, &oy));
        EXPECT_EQ(ox, x + 3);
        EXPECT_EQ(oy, y - 2);
    }
    int shown = -1, hidden = -1;
    // The loop keeps the last shown index and the last hidden index.
    for (int i = 0; i < g.NControls(); ++i) (g.IsShown(g.GetControl(i)) ? shown : hidden) = i;
    ASSERT_GE(shown, 0);
    ASSERT_GE(hidden, 0) << "the editor starts with pages it does not show";
    int x = -1, y = -1;
    ASSERT_TRUE(cindral::ScriptTargetPoint(g, "control:" + std::to_string(shown), &x, &y));
    const IRECT& r = g.GetControl(shown)->mTargetRect;
    // A control target is the centre of its target rectangle, with integer division. A hidden
    // control gives no point.
    EXPECT_EQ(x, (r.L + r.R) / 2);
    EXPECT_EQ(y, (r.T + r.B) / 2);
    EXPECT_FALSE(cindral::ScriptTargetPoint(g, "control:" + std::to_string(hidden), &x, &y));
    // A negative index, an unknown prefix, an offset with one or three numbers, and a missing
    // number are all rejected.
    for (const char* word : {"control:-1", "param:-5", "box:3", "param:40@1", "param:40@1,2,3", "control:"})
        EXPECT_FALSE(cindral::ScriptTargetPoint(g, word, &x, &y)) << word;
}

TEST(EditorScript, KeyNamesGiveTheWindowsKeys) {
    struct Case {
        const char* name;
        int key;
    } const cases[] = {
        {"A", 'A'},
        {"a", 'a'},
        {"5", '5'},
        {"space", ' '},
        {"Enter", cindral::kWindowKeyEnter},
        {"Escape", cindral::kWindowKeyEscape},
        {"BackSpace", cindral::kWindowKeyBackspace},
        {"Left", cindral::kWindowKeyLeft},
        {"F1", cindral::kWindowKeyF1},
        {"F12", cindral::kWindowKeyF1 + 11},
        {"F13", 0},
        {"F", 'F'},
        {"Fx", 0},
        {"", 0},
    };
    // A single character names itself, and F1 to F12 run on from kWindowKeyF1. F13, Fx and the
    // empty name give 0, while F alone is the letter.
    for (const Case& c : cases) EXPECT_EQ(cindral::ScriptKeyCode(c.name), c.key) << c.name;
}

}  // namespace
