// The editor as a user works it, through the window's own input: the drum
// lane's controls after a lane is picked by its title, the polyphony marks
// of the octave and key-select lanes, MIDI learn's waiting message, and the
// host's menu item and the menu rectangles at a scale other than 1.
#include "editor/GUIScale.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxBar.h"
#include "editor/ICindMark.h"
#include "editor/ICindMatrixEditor.h"
#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/ParamIndex.h"
#include "platform/Text.h"
#include "plugin/ControlCallbacks.h"
#include "tests/editor/kit/EditorKit.h"
#include "tests/plugin/WithEngine.h"
#include "tools/EditorScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using cindral::Cindral;
using cindral::kSlotDrumActive;
using cindral::kSlotDrumChance;
using cindral::kSlotDrumDynamics;
using cindral::kSlotDrumRandStart;
using cindral::kSlotDrumRandVelocity;
using cindral::kSlotDrumRoll;
using cindral::kSlotFirstLaneBar;
using cindral::kSlotMatrix;
using cindral::kSlotSync;
using gfxkit::TestEditor;

// A whole editor in operation mode `mode` with a script runner over its
// window; lines run as the shot tool runs them.
struct UserEditor {
    // `beforeOpen` runs on the plug-in object before its editor opens.
    explicit UserEditor(int mode = 1, const std::function<void(Cindral&)>& beforeOpen = nullptr) {
        if (mode != 1) ed.Plug().ChangeParam(cindral::kParamOperationMode, mode, false, cindral::kChangeRefresh);
        if (beforeOpen) beforeOpen(ed.Plug());
        ok = ed.Open();
        script = std::make_unique<cindral::EditorScript>(*ed.session, &ed.window, &ed.ui, ed.module.SkinsFolder());
    }

    // Runs the lines; a line that does not run or a check that fails is a
    // test failure with the run's output.
    void Run(const std::string& lines) {
        std::istringstream in(lines);
        std::ostringstream out;
        EXPECT_EQ(script->Run(in, out), 0) << lines << "\n" << out.str();
    }
    // The target word of a control in the editor view's slot table.
    std::string Slot(int slot) { return Word(P().View().Control(slot)); }
    // The target word of any control of the editor's list.
    std::string Word(const IControl* c) {
        for (int i = 0; i < ed.G().NControls(); ++i)
            if (ed.G().GetControl(i) == c) return "control:" + std::to_string(i);
        ADD_FAILURE() << "the control is not listed";
        return "control:-1";
    }
    // The lane bar of lane `lane` (0 the bottom one, lane code 192).
    ICindDragBoxBar* Bar(int lane) {
        return dynamic_cast<ICindDragBoxBar*>(P().View().Control(kSlotFirstLaneBar + lane));
    }
    ICindMatrixEditor* Matrix() { return dynamic_cast<ICindMatrixEditor*>(P().View().Control(kSlotMatrix)); }
    int Value(int param) {
        return cindral::test::WithEngine(
            P(), [param](cindral::ArpEngine& e) { return e.GetParam(param, e.mProgram, true); });
    }
    void Set(int param, int value) {
        cindral::test::WithEngine(P(), [&](cindral::ArpEngine& e) { e.SetParam(param, e.mProgram, value, true); });
    }
    Cindral& P() { return ed.Plug(); }

    TestEditor ed;
    bool ok = false;
    std::unique_ptr<cindral::EditorScript> script;
};

// The texts drawn during `draw`, in order.
template <class F>
std::vector<std::string> TextsDrawnBy(F draw) {
    gfxkit::TextLog log;
    draw();
    std::vector<std::string> texts;
    for (const auto& r : log.records) texts.push_back(r.text);
    return texts;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The draw bitmap's pixels inside the rectangle, row by row.
std::vector<uint32_t> Pixels(IGraphics& g, const IRECT& r) {
    std::vector<uint32_t> out;
    for (int y = r.T; y <= r.B; ++y)
        for (int x = r.L; x <= r.R; ++x) out.push_back(g.GetDrawBitmap()->GetPixel(x, y));
    return out;
}

// A note-on on the input channel in one block, as the host's process call
// hands it over.
void PlayNoteOn(Cindral& plug, int note) {
    const int channel = std::max(0, cindral::test::WithEngine(plug, [](cindral::ArpEngine& e) {
                                     return int{e.mBank.b[cindral::bank::kInChannel]};
                                 }));
    cindral::IMidiMsg m;
    m.offset = 0;
    m.status = static_cast<uint8_t>(0x90 | channel);
    m.data1 = static_cast<uint8_t>(note);
    m.data2 = 100;
    std::vector<float> left(256), right(256);
    float* outs[2] = {left.data(), right.data()};
    Cindral::BlockScope scope(plug);
    plug.ProcessMidiMsg(m);
    plug.ProcessFloatBlock(nullptr, outs, 256);
}

// ---- Drum mode: the lane's controls follow the lane picked ----

// The left panel's controls of one drum lane, by their slot, and the
// parameter each edits for lane 1 ('Drum1: ...'); lane L edits base + 13 L.
struct DrumControl {
    const char* caption;
    int slot, base;
    const char* input;  // what the user does to it
};
const DrumControl kDrumControls[] = {
    {"active", kSlotDrumActive, 99, "click"},
    {"velo amp.", kSlotDrumDynamics, 103, "click"},
    {"rand. velo", kSlotDrumRandVelocity, 101, "wheel"},
    {"rand. start", kSlotDrumRandStart, 102, "wheel"},
    {"chance", kSlotDrumChance, 100, "wheel"},
    {"roll on n1", kSlotDrumRoll, 104, "wheel"},
};

TEST(EditorWindowDrumLane, ControlsEditTheLanePickedByItsTitle) {
    for (const DrumControl& c : kDrumControls) {
        SCOPED_TRACE(c.caption);
        UserEditor u(3);
        ASSERT_TRUE(u.ok);
        const int lane = 1;  // "2. SNARE"
        const int own = c.base + 13 * lane;
        u.Set(c.base, 1);
        u.Set(own, 1);
        const int kickBefore = u.Value(c.base), snareBefore = u.Value(own);
        const std::string title = u.Word(u.Bar(lane)->mTitle);
        const std::string control = u.Slot(c.slot);
        u.Run("down " + title + " L\nup " + title + " L\ntick\n");
        if (std::string(c.input) == "click")
            u.Run("down " + control + " L\nup " + control + " L\ntick\n");
        else
            u.Run("wheel " + control + " 120\ntick\n");
        EXPECT_EQ(u.Value(c.base), kickBefore) << "the first lane's parameter " << c.base << " stays";
        EXPECT_NE(u.Value(own), snareBefore) << "the picked lane's parameter " << own << " changes";
    }
}

TEST(EditorWindowDrumLane, TheLaneBoxAndAFullRedrawShowThePickedLane) {
    UserEditor u(3);
    ASSERT_TRUE(u.ok);
    const int lane = 2;  // "3. HHATS"
    // The first lane and the picked one hold different values.
    const struct { int base, kick, hats; } values[] = {{101, 77, 37}, {102, 78, 23}, {100, 79, 61}};
    for (const auto& v : values) {
        u.Set(v.base, v.kick);
        u.Set(v.base + 13 * lane, v.hats);
    }
    u.Run("tick 2\n");
    const std::string title = u.Word(u.Bar(lane)->mTitle);
    const auto picked = TextsDrawnBy([&] { u.Run("down " + title + " L\nup " + title + " L\ntick\n"); });
    EXPECT_TRUE(Holds(picked, "3. HHATS")) << "the \"drum lane\" box shows the lane at the tick after the click";

    const auto redrawn = TextsDrawnBy([&] { gfxkit::FullRedraw(u.ed.G()); });
    for (const auto& v : values) {
        char hats[kValueTextSize] = {}, kick[kValueTextSize] = {};
        cindral::ParamTextCallback(&u.P(), v.base + 13 * lane, -1, hats);
        u.Set(v.base + 13 * lane, v.kick);
        cindral::ParamTextCallback(&u.P(), v.base + 13 * lane, -1, kick);
        u.Set(v.base + 13 * lane, v.hats);
        EXPECT_TRUE(Holds(redrawn, hats)) << v.base << ": the picked lane's value " << hats;
        EXPECT_FALSE(Holds(redrawn, kick)) << v.base << ": not the first lane's " << kick;
    }
}

TEST(EditorWindowDrumLane, AnEditorOpenedOnAPickedLaneShowsThatLane) {
    // Lane 4 ("4. CRASH") was picked while the editor was closed.
    const int lane = 3;
    UserEditor u(3,
                 [](Cindral& p) { p.ChangeParam(cindral::kParamDrumSelectedLane, 3, false, cindral::kChangeRefresh); });
    ASSERT_TRUE(u.ok);
    u.Set(101, 77);
    u.Set(101 + 13 * lane, 37);
    u.Run("tick\n");
    char crash[kValueTextSize] = {};
    cindral::ParamTextCallback(&u.P(), 101 + 13 * lane, -1, crash);
    const auto redrawn = TextsDrawnBy([&] { gfxkit::FullRedraw(u.ed.G()); });
    EXPECT_TRUE(Holds(redrawn, "4. CRASH"));
    EXPECT_TRUE(Holds(redrawn, crash)) << "\"rand. velo\" of the picked lane: " << crash;
    // A wheel on "rand. velo" edits the picked lane.
    u.Run("wheel " + u.Slot(39) + " 120\ntick\n");
    EXPECT_EQ(u.Value(101 + 13 * lane), 38);
    EXPECT_EQ(u.Value(101), 77);
}

// ---- The polyphony marks ----

TEST(EditorWindowPolyMarks, OctaveAndKeySelectLanesToggleTheirPolyphony) {
    // Lane 1 (OCTAVE, lane code 256) carries 'Polyphonic octave' (65), lane 2
    // (KEY SELECT, 320) 'Polyphonic key sel.' (66), in modes 1 and 2.
    const struct { int mode, lane, param; } cases[] = {{1, 1, 65}, {1, 2, 66}, {2, 1, 65}, {2, 2, 66}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.param));
        UserEditor u(c.mode);
        ASSERT_TRUE(u.ok);
        ICindMark* mark = u.Bar(c.lane)->mPolyMark;
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->mParamIdx, c.param);
        ASSERT_TRUE(u.ed.G().IsShown(mark));
        u.Run("tick 2\n");
        const std::string word = u.Word(mark);
        for (int expected : {1, 0}) {
            const int before = u.Value(c.param);
            ASSERT_EQ(before, 1 - expected);
            u.Run("down " + word + " L\nup " + word + " L\ntick\n");
            EXPECT_EQ(u.Value(c.param), expected) << "a click toggles the parameter";
            // The mark draws its state: its pixels differ between the values.
            const std::vector<uint32_t> after = Pixels(u.ed.G(), mark->mDrawRect);
            u.Set(c.param, before);
            gfxkit::FullRedraw(u.ed.G());
            const std::vector<uint32_t> other = Pixels(u.ed.G(), mark->mDrawRect);
            u.Set(c.param, expected);
            gfxkit::FullRedraw(u.ed.G());
            EXPECT_NE(after, other) << "the mark shows " << expected << " unlike " << before;
        }
    }
    // No other lane carries one.
    UserEditor u(1);
    for (int lane : {0, 3, 4, 5}) EXPECT_EQ(u.Bar(lane)->mPolyMark, nullptr) << lane;
}

// ---- MIDI learn ----

TEST(EditorWindowLearn, TheLearnedNoteTakesTheWaitingMessageAway) {
    UserEditor u(1);
    ASSERT_TRUE(u.ok);
    const int param = cindral::kParamFixedKey;
    u.Run("answer menu press MIDI key...\ndown param:" + std::to_string(param) +
          " R\nup param:" + std::to_string(param) + " R\ntick\n");
    ICindMatrixEditor* matrix = u.Matrix();
    ASSERT_NE(matrix, nullptr);
    ASSERT_EQ(matrix->mOverlayKind, 1);
    ASSERT_STREQ(u.P().GetStatusMessage().text, "waiting for MIDI note...");
    const auto waiting = TextsDrawnBy([&] { gfxkit::FullRedraw(u.ed.G()); });
    EXPECT_TRUE(Holds(waiting, "waiting for MIDI note..."));

    PlayNoteOn(u.P(), 62);
    u.Run("tick\n");
    EXPECT_EQ(matrix->mOverlayKind, 0) << "no click needed";
    EXPECT_EQ(u.Value(param), 62);
    const auto redrawn = TextsDrawnBy([&] { gfxkit::FullRedraw(u.ed.G()); });
    EXPECT_FALSE(Holds(redrawn, "waiting for MIDI note...")) << "the message is gone";
}

// ---- Two-line status texts ----

// Where each record of the message's texts lands, checked against the
// message box of the matrix editor (L, T, R, B its draw rectangle, s the
// scale): left L + int(40 s), right R - int(50 s), top (T + B) / 2 -
// int(25 s), height int(50 s).
struct MessageLines {
    std::vector<std::string> lines;
    std::string outside;  // the first line that leaves the box, if any
};

MessageLines LinesInTheBox(UserEditor& u, const std::vector<DrawTextRecord>& records, const std::string& words) {
    const IRECT& r = u.Matrix()->mDrawRect;
    const float s = ControlScale().factor;
    const int left = r.L + static_cast<int>(40 * s), right = r.R - static_cast<int>(50 * s);
    const int top = (r.T + r.B) / 2 - static_cast<int>(25 * s), bottom = top + static_cast<int>(50 * s);
    MessageLines out;
    for (const DrawTextRecord& rec : records) {
        // Only the message's own texts: every word of them is in `words`.
        std::istringstream in(rec.text);
        std::string word;
        bool ours = !rec.text.empty();
        while (in >> word) ours = ours && words.find(word) != std::string::npos;
        if (!ours || rec.box.T < top - 1 || rec.box.T > bottom) continue;
        out.lines.push_back(rec.text);
        IText style(rec.face.c_str(), rec.size, rec.color, rec.align);
        IRECT m(0, 0, 0, 0);
        MeasureITextBox(&style, rec.text.c_str(), &m);
        const int width = m.R - m.L, x = (rec.box.L + rec.box.R - width) / 2;
        if ((x < left || x + width > right || rec.box.T < top || rec.box.T + (m.B - m.T) > bottom) &&
            out.outside.empty())
            out.outside = rec.text;
    }
    return out;
}

TEST(EditorWindowMessages, TwoLineTextsDrawOnTheirLinesInsideTheMessageBoxAtEveryScale) {
    const char* scales[] = {"percent 50", "preset 0", "preset 4", "percent 400"};
    const std::string refusal = "Can't change parameter,\r\nsince current Chain is '---'";
    for (const char* scale : scales) {
        SCOPED_TRACE(scale);
        UserEditor u(1);
        ASSERT_TRUE(u.ok);
        u.Run(std::string(scale) + "\ntick 2\n");
        // No chain plays: a right press on "variation" refuses.
        gfxkit::TextLog log;
        u.Run("down param:13 R\nup param:13 R\ntick\n");
        ASSERT_EQ(u.Matrix()->mOverlayKind, 1);
        ASSERT_EQ(std::string(u.P().GetStatusMessage().text), refusal);
        const MessageLines shown = LinesInTheBox(u, log.records, refusal);
        EXPECT_EQ(shown.lines, (std::vector<std::string>{"Can't change parameter,", "since current Chain is '---'"}));
        EXPECT_EQ(shown.outside, "");
        for (const DrawTextRecord& rec : log.records)
            EXPECT_EQ(rec.text.find_first_of("\r\n"), std::string::npos) << rec.text;

        // A line longer than the box breaks at its blanks.
        std::string longLine;
        for (int i = 0; i < 12; ++i) longLine += std::string(i ? " " : "") + "Duplicated";
        log.records.clear();
        u.P().ShowStatusText(longLine.c_str());
        u.Run("tick\n");
        const MessageLines broken = LinesInTheBox(u, log.records, longLine);
        EXPECT_GE(broken.lines.size(), 2u);
        EXPECT_EQ(broken.outside, "");
        std::string joined;
        for (const std::string& line : broken.lines) joined += (joined.empty() ? "" : " ") + line;
        EXPECT_EQ(joined, longLine);
    }
}

// ---- Menus at a scale other than 1 ----

TEST(EditorWindowMenus, MenuRectanglesAreDividedByTheGraphicsObjectsScale) {
    // The graphics object's coordinate scale (1 at every GUI scale the
    // editor offers) divides a menu's rectangle; here it is not 1.
    for (float f : {2.0f, 1.5f}) {
        SCOPED_TRACE(f);
        UserEditor u(1);
        ASSERT_TRUE(u.ok);
        u.Run("preset 4\ntick\n");
        u.ed.G().mCoordScale = f;
        auto* box = dynamic_cast<ICindDragBoxBt*>(u.P().View().Control(kSlotSync));  // "sync", parameter 42
        ASSERT_NE(box, nullptr);
        const IRECT r = box->ValueBox()->mDrawRect;
        u.Run("answer menu dismiss\ndown param:42 R\nup param:42 R\n");
        const std::string want =
            "menu " + std::to_string(static_cast<int>(r.L / f)) + "," + std::to_string(static_cast<int>(r.T / f)) +
            "," + std::to_string(static_cast<int>(r.R / f)) + "," + std::to_string(static_cast<int>(r.B / f));
        const std::string request = u.ed.ui.Requests().back();
        EXPECT_EQ(request.substr(0, request.find('\n')), want);
    }
}

TEST(EditorWindowMenus, TheHostsItemNamesThePressedParameterAndReleasesTheMouse) {
    UserEditor u(1);
    ASSERT_TRUE(u.ok);
    u.Run("preset 4\ntick\nmove param:41\n");
    IGraphicsWindow& g = u.ed.G();
    ASSERT_GE(g.mMouseOver, 0);
    int x = 0, y = 0;
    ASSERT_TRUE(cindral::ScriptTargetPoint(g, "param:41", &x, &y));
    u.ed.ui.AnswerMenu({"VST3 popup menu"});
    u.ed.window.ButtonDown(x, y, cindral::MouseButton::kRight);
    EXPECT_EQ(g.mMouseCapture, -1) << "the host's menu took the mouse";
    EXPECT_EQ(g.mMouseOver, -1);
    u.ed.window.ButtonUp(x, y, cindral::MouseButton::kRight);
    const auto& menus = u.ed.session->Binding().HostMenus();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (cindral::HeadlessBinding::HostMenu{41, x, y})) << "the pressed parameter at the press";
}

}  // namespace
