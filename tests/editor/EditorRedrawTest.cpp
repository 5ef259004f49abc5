// The editor's incremental redraw against a full redraw of the same state.
// The timer draws only the controls marked dirty, so a change that marks
// nothing, or marks a part no draw pass reaches, leaves the window showing
// the old state. One rule catches every such area: after an action and one
// tick of the editor's timer, the window shows what drawing every shown
// control anew draws. A picked lane's title first, then seeded random
// actions of a user and a host in every operation mode at two scales.
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "platform/UiServices.h"
#include "tests/editor/BuiltEditor.h"
#include "tests/editor/kit/EditorKit.h"
#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace cindral;
using gfxkit::TestEditor;

// ---- Driving the editor as a user and a host do -----------------------------------

// A shown control linked to the parameter, null when none is.
IControl* ShownControlOf(IGraphicsWindow& g, int param) {
    for (const ParamLink_t* l = g.GetParamLinks(param); l; l = l->next)
        if (l->control && g.IsShown(l->control) && !l->control->mDrawRect.Empty()) return l->control;
    return nullptr;
}

int CentreX(const IControl& c) { return (c.mTargetRect.L + c.mTargetRect.R) / 2; }
int CentreY(const IControl& c) { return (c.mTargetRect.T + c.mTargetRect.B) / 2; }

// The host sets the parameter to its `step`-th value (0 the minimum), in
// the middle of the normalised bucket, as the bindings hand it over.
void HostSets(Cindral& plug, int param, int step) {
    int16_t lo = 0, hi = 0;
    plug.GetParamRangeInfo(param, &lo, &hi, nullptr, nullptr, 0, nullptr, 0);
    const int values = hi - lo + 1;
    plug.SetParamNormalizedRaw(param, (static_cast<float>(step) + 0.5f) / static_cast<float>(values));
}

// Closes the editor's window and opens it again, as a host does with its view.
void CloseAndReopen(TestEditor& ed) {
    ed.G().CloseEditorWindow();
    ed.Plug().HideEditor();
    ed.Plug().OpenEditorOn(ed.window, nullptr);
    ASSERT_NE(ed.G().OpenEditorWindow(nullptr), nullptr);
}

// An editor of the plug-in's own in operation mode `mode`, opened at the
// preset scale `scaleIndex`, its first picture drawn.
bool OpenAt(TestEditor& ed, int mode, int scaleIndex) {
    StoreSetting(gSettings.gui_scale_index, scaleIndex);
    StoreSetting(gSettings.gui_scale_percent, 100);
    if (mode != 1) ed.Plug().ChangeParam(kParamOperationMode, mode, false, kChangeRefresh);
    if (!ed.Open()) return false;
    ed.window.Tick();
    return true;
}

// ---- A picked lane's title --------------------------------------------------------

// The picked lane bar's caption is highlighted and its light lit, the other
// five lose both, at the next tick, whatever picked the lane. The caption
// and the light are parts of the title, drawn by it alone.
TEST(EditorRedraw, APickedLanesTitleIsLitAtTheNextTick) {
    struct Case {
        const char* name;
        int mode;
        int param;  // the lane's parameter
        std::function<void(TestEditor&, IControl*)> pick;
    } const cases[] = {
        {"the wheel on the drum lane box", 3, kParamDrumSelectedLane,
         [](TestEditor& ed, IControl* box) { ed.window.Wheel(CentreX(*box), CentreY(*box), kWheelDeltaPerNotch); }},
        {"the drum lane box's menu: Select lane, 4. CRASH", 3, kParamDrumSelectedLane,
         [](TestEditor& ed, IControl* box) {
             ed.ui.AnswerMenu({"Select lane", "4. CRASH"});
             ed.window.ButtonDown(CentreX(*box), CentreY(*box), MouseButton::kRight);
             ed.window.ButtonUp(CentreX(*box), CentreY(*box), MouseButton::kRight);
         }},
        {"a host change of 'Drum lane (selected)'", 3, kParamDrumSelectedLane,
         [](TestEditor& ed, IControl*) { HostSets(ed.Plug(), kParamDrumSelectedLane, 3); }},
        {"a host change of 'Selected lane'", 1, kParamSelectedLane,
         [](TestEditor& ed, IControl*) { HostSets(ed.Plug(), kParamSelectedLane, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor ed;
        ASSERT_TRUE(OpenAt(ed, c.mode, 0));
        ASSERT_EQ(ed.ScreenDiffersFromFullRedraw(), "") << "the first open";
        IControl* box = ShownControlOf(ed.G(), c.param);
        if (c.param == kParamDrumSelectedLane) {
            ASSERT_NE(box, nullptr);
        }
        const auto lane = [&] {
            return test::WithEngine(ed.Plug(), [&](ArpEngine& e) { return e.GetParam(c.param, e.mProgram, false); });
        };
        const int before = lane();
        c.pick(ed, box);
        ed.window.Tick();
        EXPECT_NE(lane(), before) << "the lane was picked";
        EXPECT_EQ(ed.ScreenDiffersFromFullRedraw(), "");
    }
}

// ---- Seeded random actions ---------------------------------------------------------

// Answers every request of the editor at random: an item anywhere in a
// menu's tree or none, OK or a dismissal of a message box, a cancelled file
// dialog, a short text or a cancel of the text entry; no web page opens.
class RandomUi : public UiServices {
public:
    RandomUi(std::mt19937& rng, std::string pluginPath) : mRng(rng), mPluginPath(std::move(pluginPath)) {}

    IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const IRECT&) override {
        if (menu == nullptr) return nullptr;
        menu->ClearChosenInTree();
        if (Chance(5)) return nullptr;
        for (IPopupMenu* m = menu; m != nullptr;) {
            std::vector<int> choosable, submenus;
            for (int i = 0; i < m->GetNItems(); ++i) {
                const IPopupMenu::Item* item = m->GetItem(i);
                if (item->GetIsSeparator() || !item->GetEnabled()) continue;
                if (item->GetSubmenu() != nullptr)
                    submenus.push_back(i);
                else if (m->IsItemChoosable(i))
                    choosable.push_back(i);
            }
            const size_t count = choosable.size() + submenus.size();
            if (count == 0) return nullptr;
            const size_t k = Below(count);
            if (k < choosable.size()) {
                menu->SetChoiceInTree(m, choosable[k]);
                return m;
            }
            m = m->GetItem(submenus[k - choosable.size()])->GetSubmenu();
        }
        return nullptr;
    }
    int ShowMessageBox(const std::string&, const std::string&, int) override {
        return Chance(2) ? kMessageBoxOk : kMessageBoxDismissed;
    }
    std::string ChooseFile(FileDialogAction, const std::string&, const std::string&, const std::string&) override {
        return "";
    }
    bool OpenTextEntry(const IRECT&, const IText&, const std::string&, int maxLen, std::string* committed) override {
        if (Chance(3)) return false;
        std::string text = "Take " + std::to_string(Below(100));
        if (maxLen > 0 && text.size() > static_cast<size_t>(maxLen)) text.resize(static_cast<size_t>(maxLen));
        if (committed) *committed = text;
        return true;
    }
    bool OpenURL(const std::string&, const std::string&, const std::string&) override { return false; }
    bool InternetAvailable() override { return false; }
    std::string PluginPath() override { return mPluginPath; }
    bool IsFolderAvailable(const std::string& path) override { return std::filesystem::is_directory(path); }

private:
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(mRng); }
    bool Chance(size_t oneIn) { return Below(oneIn) == 0; }

    std::mt19937& mRng;
    std::string mPluginPath;
};

// One random action of a user or a host; answers what it did.
class RandomActions {
public:
    RandomActions(TestEditor& ed, std::mt19937& rng) : mEd(ed), mRng(rng) {}

    std::string Next() {
        switch (Below(16)) {
            case 0:
            case 1:
            case 2: return Click(MouseButton::kLeft);
            case 3: return Click(MouseButton::kRight);
            case 4:
            case 5: return Drag();
            case 6:
            case 7: return Wheel();
            case 8: return Hover();
            case 9: return Key();
            case 10: return HostParam(kParamOperationMode, 4, "a host switches the mode");
            case 11: return HostParam(kParamPatternPage, 4, "a host turns the page");
            case 12:
                return Below(2) ? HostParam(kParamSelectedLane, 6, "a host picks the lane")
                                : HostParam(kParamDrumSelectedLane, 6, "a host picks the drum lane");
            case 13: return HostParam(static_cast<int>(Below(kFirstHostOnlyParam)), 0, "a host sets a parameter");
            case 14: {
                const int program = static_cast<int>(Below(8));
                mEd.Plug().ChangeProgram(program);
                return "program change to " + std::to_string(program);
            }
            default: {
                if (Below(3) != 0) return Hover();
                CloseAndReopen(mEd);
                return "close and reopen";
            }
        }
    }

private:
    // The parameters below this one are the engine's; the rest stand for
    // MIDI controllers and settings.
    static constexpr int kFirstHostOnlyParam = 576;

    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(mRng); }

    // A point of a shown control the pointer can reach, with its name.
    bool Target(int* x, int* y, std::string* what) {
        IGraphicsWindow& g = mEd.G();
        std::vector<IControl*> shown;
        for (int i = 1; i < g.NControls(); ++i) {
            IControl* c = g.GetControl(i);
            if (g.IsShown(c) && c->mMouseEnabled && !c->mTargetRect.Empty()) shown.push_back(c);
        }
        if (shown.empty()) return false;
        const IControl* c = shown[Below(shown.size())];
        const IRECT& r = c->mTargetRect;
        *x = r.L + static_cast<int>(Below(static_cast<size_t>(std::max(1, r.R - r.L))));
        *y = r.T + static_cast<int>(Below(static_cast<size_t>(std::max(1, r.B - r.T))));
        *what = " at (" + std::to_string(*x) + ", " + std::to_string(*y) + ") on a control of parameter " +
                std::to_string(c->mParamIdx);
        return true;
    }

    std::string Click(MouseButton button) {
        int x = 0, y = 0;
        std::string what;
        if (!Target(&x, &y, &what)) return "no control";
        const uint32_t mods = Below(6) == 0 ? kKeyStateShift : (Below(6) == 0 ? kKeyStateControl : 0u);
        mEd.window.MouseMove(x, y);
        mEd.window.ButtonDown(x, y, button, mods);
        mEd.window.ButtonUp(x, y, button, mods);
        return std::string(button == MouseButton::kLeft ? "click" : "right click") + what;
    }

    std::string Drag() {
        int x = 0, y = 0;
        std::string what;
        if (!Target(&x, &y, &what)) return "no control";
        const int dx = static_cast<int>(Below(41)) - 20, dy = static_cast<int>(Below(81)) - 40;
        mEd.window.MouseMove(x, y);
        mEd.window.ButtonDown(x, y, MouseButton::kLeft);
        mEd.window.MouseMove(x + dx / 2, y + dy / 2);
        mEd.window.MouseMove(x + dx, y + dy);
        mEd.window.ButtonUp(x + dx, y + dy, MouseButton::kLeft);
        return "drag by (" + std::to_string(dx) + ", " + std::to_string(dy) + ")" + what;
    }

    std::string Wheel() {
        int x = 0, y = 0;
        std::string what;
        if (!Target(&x, &y, &what)) return "no control";
        const int notches = static_cast<int>(Below(7)) - 3;
        mEd.window.MouseMove(x, y);
        mEd.window.Wheel(x, y, notches * kWheelDeltaPerNotch);
        return "wheel " + std::to_string(notches) + what;
    }

    std::string Hover() {
        int x = 0, y = 0;
        std::string what;
        if (!Target(&x, &y, &what)) return "no control";
        mEd.window.MouseMove(x, y);
        if (Below(4) == 0) {
            mEd.window.Leave();
            return "pointer over and out of the window" + what;
        }
        return "pointer" + what;
    }

    std::string Key() {
        static const int kKeys[] = {
            kWindowKeyUp, kWindowKeyDown, kWindowKeyLeft, kWindowKeyRight, ' ', '1', '7', 'a', 'k', 'z'};
        int x = 0, y = 0;
        std::string what;
        if (!Target(&x, &y, &what)) return "no control";
        const int key = kKeys[Below(std::size(kKeys))];
        mEd.window.MouseMove(x, y);
        mEd.window.Key(key);
        return "key " + std::to_string(key) + what;
    }

    // A host's change of the parameter to one of its first `values` values
    // (0: any value of its range).
    std::string HostParam(int param, int values, const char* what) {
        if (!mEd.Plug().IsParamDefined(param)) return "nothing";
        int16_t lo = 0, hi = 0;
        mEd.Plug().GetParamRangeInfo(param, &lo, &hi, nullptr, nullptr, 0, nullptr, 0);
        const int range = hi - lo + 1;
        const int step = static_cast<int>(Below(static_cast<size_t>(values > 0 ? std::min(values, range) : range)));
        HostSets(mEd.Plug(), param, step);
        return std::string(what) + ": parameter " + std::to_string(param) + " to its value " + std::to_string(step);
    }

    TestEditor& mEd;
    std::mt19937& mRng;
};

struct RandomRun {
    int mode;
    int scaleIndex;  // 0: 100 %, 2: 150 %
    uint32_t seed;
};

void PrintTo(const RandomRun& r, std::ostream* os) {
    *os << "mode " << r.mode << ", scale index " << r.scaleIndex << ", seed " << r.seed;
}

class EditorRedrawRandom : public ::testing::TestWithParam<RandomRun> {};

// A few hundred actions: every action and one tick leave the window as a
// full redraw of the same state draws it. A failure names the action, its
// number and the seed, so that the run can be repeated.
TEST_P(EditorRedrawRandom, EveryActionLeavesTheWindowAsAFullRedrawDrawsIt) {
    constexpr int kActions = 300;
    const RandomRun& run = GetParam();
    std::mt19937 rng(run.seed);
    // The editor reaches its services until it is gone (closing asks for
    // the plug-in's path): they are made after it but must outlive it.
    std::optional<RandomUi> ui;
    TestEditor ed;
    ASSERT_TRUE(OpenAt(ed, run.mode, run.scaleIndex));
    ui.emplace(rng, ed.ui.PluginPath());
    ed.Plug().SetUiServices(&*ui);
    ed.window.SetTextEntryAnswerer(&*ui);
    ASSERT_EQ(ed.ScreenDiffersFromFullRedraw(), "") << "the first open";
    RandomActions actions(ed, rng);
    for (int i = 1; i <= kActions; ++i) {
        const std::string what = actions.Next();
        ed.window.Tick();
        const std::string stale = ed.ScreenDiffersFromFullRedraw();
        ASSERT_EQ(stale, "") << "after action " << i << ", " << what;
    }
}

std::vector<RandomRun> Runs() {
    std::vector<RandomRun> runs;
    for (int mode = 1; mode <= 4; ++mode)
        for (int scaleIndex : {0, 2})
            runs.push_back({mode, scaleIndex, static_cast<uint32_t>(7919 * mode + scaleIndex)});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(EditorRedraw, EditorRedrawRandom, ::testing::ValuesIn(Runs()), [](const auto& info) {
    return "Mode" + std::to_string(info.param.mode) + "Scale" + std::to_string(info.param.scaleIndex == 0 ? 100 : 150);
});

}  // namespace
