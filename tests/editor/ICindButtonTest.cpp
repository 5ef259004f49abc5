// Buttons, check boxes, circles and arrows: what a press does to the engine
// or the callbacks, and what each control draws.
#include "editor/ICindArrow.h"
#include "editor/ICindButton.h"
#include "editor/ICindCheckBox.h"
#include "editor/ICindCircle.h"

#include "editor/IGraphics.h"
#include "engine/ArpEngine.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "tests/editor/CindTestKit.h"
#include "tests/editor/kit/KitTest.h"
#include "tests/support/FakeHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using cindral::ArpEngine;
using cindtest::kStale;
using cindtest::Px;
using cindtest::RecordingGraphics;
using cindtest::Slot;

// The fixture is a 200 by 80 surface, a fake host that counts reports, and an engine initialised
// with a whole bank. calls logs every hook the buttons use.
class ButtonTest : public ::testing::Test {
protected:
    RecordingGraphics g{200, 80};
    cindral::test::FakeHost host;
    std::unique_ptr<ArpEngine> engine = std::make_unique<ArpEngine>();
    std::vector<std::string> calls;
    IMouseMod left{true, false}, right{false, true};

    // The loop in the program-step test calls this again. That re-initialises the same engine and
    // bank between cases without rebuilding the engine.
    void SetUp() override {
        cindtest::SetUpLook(g, 1.0f);
        engine->SetHost(&host);
        engine->InitEngine();
        engine->InitBank(cindral::InitScope::kWholeBank, 0);
    }

    // withEngine logs "lock" and runs the work straight on the engine, so the tests can count how
    // often a button touches the engine. programChooser logs the rectangle's left edge, the
    // parameter and the apply flag.
    CindButtonHooks Hooks() {
        CindButtonHooks h;
        h.withEngine = [this](const std::function<void(ArpEngine&)>& work) {
            calls.push_back("lock");
            work(*engine);
        };
        h.programChooser = [this](const IRECT& r, int param, bool apply) {
            calls.push_back("chooser " + std::to_string(r.L) + " " + std::to_string(param) + " " +
                            std::to_string(apply));
        };
        return h;
    }

    // Each button gets page always, slot 105 and the rectangle (10, 10, right, 29). That is 19
    // pixels high and 39 wide at the default right edge.
    std::unique_ptr<ICindButton> Button(int kind, int variant, const char* caption = "", int right = 49) {
        auto b = std::make_unique<ICindButton>(&g, caption, kPageAlways, 105, kind, variant, Hooks());
        b->mDrawRect = b->mTargetRect = IRECT(10, 10, right, 29);
        return b;
    }

    // The ASSERT makes sure a case starts from the program it names.
    void SelectProgram(int p) {
        engine->SelectProgram(p, 0);
        ASSERT_EQ(engine->mProgram, p);
    }
    // This reads the value in the current program.
    int Param(int index) { return engine->GetParam(index, engine->mProgram, false); }
};

// ---- Button presses ----

// Steps stop at the ends of the bank; a step while a chain plays stops the
// chain first, or the chain would load its own program over the step.
TEST_F(ButtonTest, ProgramStepsStopAtTheEndsAndStopAPlayingChain) {
    // The kButtonDown variant has a shape but no direction, so it leaves the program alone. Every
    // case ends with no chain playing.
    struct Case {
        const char* name;
        int variant, start;
        bool chainPlays;
        int program;
    } cases[] = {
        {"previous", kButtonLeft, 5, false, 4},
        {"next", kButtonRight, 5, false, 6},
        {"previous at 0", kButtonLeft, 0, false, 0},
        {"next at 127", kButtonRight, 127, false, 127},
        {"shape without direction", kButtonDown, 5, false, 5},
        {"next while a chain plays", kButtonRight, 5, true, 6},
        {"previous while a chain plays", kButtonLeft, 5, true, 4},
    };
    for (const Case& c : cases) {
        // SetUp runs again here because each case changes the program and possibly the chain.
        SetUp();
        SelectProgram(c.start);
        if (c.chainPlays) {
            engine->SelectChain(0, cindral::kChangeNow);
            ASSERT_GE(engine->mChain, 0) << c.name;
            // The chain may load its own program when it starts, so the start program is selected
            // again.
            SelectProgram(c.start);
        }
        const int programReports = host.programReports;
        Button(kButtonProgramStep, c.variant)->OnMouseDown(20, 20, &left);
        EXPECT_EQ(engine->mProgram, c.program) << c.name;
        EXPECT_EQ(engine->mChain, -1) << c.name;
        // A report is expected only when the program actually changed. At the bank ends the count
        // is not checked.
        if (c.program != c.start) {
            EXPECT_GT(host.programReports, programReports) << c.name;
        }
    }
}

// A right-button press on the back button gives -1, which also lands in the pattern-shift
// parameter. Two presses ahead then bring the sum to -1 + 2 = 1, and none of the releases add a
// step.
TEST_F(ButtonTest, ShiftButtonsMoveThePatternOneStepEitherWayAndIgnoreTheRelease) {
    auto back = Button(kButtonShift, kButtonLeft), ahead = Button(kButtonShift, kButtonRight);
    back->OnMouseDown(20, 20, &right);
    back->OnMouseUp(20, 20, &right);
    EXPECT_EQ(engine->mShiftSum, -1);
    EXPECT_EQ(Param(cindral::kParamPatternShift), -1);
    ahead->OnMouseDown(20, 20, &left);
    ahead->OnMouseDown(20, 20, &left);
    ahead->OnMouseUp(20, 20, &left);
    EXPECT_EQ(engine->mShiftSum, 1);
}

// The notes-off button holds its parameter at 1 from press to release, and a
// release anywhere (the window hands it to the control that took the press)
// still resets it; both changes reach the host.
TEST_F(ButtonTest, NotesOffHoldsItsParameterFromPressToRelease) {
    // The release at (500, -40) is far outside the button and still resets the parameter.
    auto b = Button(kButtonNotesOff, kButtonCaption, "notes off");
    b->OnMouseDown(20, 20, &left);
    EXPECT_EQ(Param(cindral::kParamSendAllNotesOff), 1);
    EXPECT_EQ(std::count(host.reported.begin(), host.reported.end(), cindral::kParamSendAllNotesOff), 1);
    b->OnMouseUp(500, -40, &left);
    EXPECT_EQ(Param(cindral::kParamSendAllNotesOff), 0);
    EXPECT_EQ(std::count(host.reported.begin(), host.reported.end(), cindral::kParamSendAllNotesOff), 2);
    // Every engine touch went through the lock hook.
    EXPECT_EQ(calls, (std::vector<std::string>{"lock", "lock"}));
}

// While no variation plays (mVariation -1), a press changes nothing: no flag, no caption, no dirty
// mark and no editor call. With a variation playing, each press flips the flag and caption, marks
// the button dirty and asks for one chain-header refresh.
TEST_F(ButtonTest, ConditionButtonFlipsOnlyWhileAVariationPlays) {
    auto b = Button(kButtonCondition, kButtonCaption, ICindButton::kConditionForward);
    engine->mVariation = -1;
    host.editorCalls.clear();
    b->OnMouseDown(20, 20, &left);
    EXPECT_EQ(engine->mVariationFlag, 0);
    EXPECT_STREQ(b->GetCaption(), "cond >>");
    EXPECT_FALSE(b->IsDirty());
    EXPECT_TRUE(host.editorCalls.empty());

    engine->mVariation = 1;
    const char* captions[] = {"cond <<", "cond >>", "cond <<"};
    for (const char* caption : captions) {
        b->SetClean();
        host.editorCalls.clear();
        b->OnMouseDown(20, 20, &left);
        // Index 5 of the caption is its first arrow character, so "<<" pairs with flag 1 and ">>"
        // with flag 0.
        EXPECT_EQ(engine->mVariationFlag, caption[5] == '<' ? 1 : 0);
        EXPECT_STREQ(b->GetCaption(), caption);
        EXPECT_TRUE(b->IsDirty());
        EXPECT_EQ(host.editorCalls, std::vector<std::string>{"RefreshChainHeader"});
    }
}

// The chooser opens at the draw rectangle's left edge of 33, not at the target's 10, with
// parameter 8 and apply set. The main-menu button opens its menu for either mouse button.
TEST_F(ButtonTest, ChooserAndMenuButtonsOpenAtTheirDrawRectangle) {
    auto chooser = Button(kButtonProgramChoose, kButtonDown);
    chooser->mDrawRect = IRECT(33, 10, 49, 29);
    chooser->OnMouseDown(40, 20, &left);
    EXPECT_EQ(calls, std::vector<std::string>{"chooser 33 8 1"});

    std::vector<std::string> menus;
    ICindMainMenuButton menu(&g, 105, [&](IGraphics* graphics, const IRECT& r) {
        menus.push_back(std::to_string(graphics == &g) + " " + std::to_string(r.L) + " " + std::to_string(r.B));
    });
    menu.mDrawRect = IRECT(60, 5, 100, 25);
    EXPECT_STREQ(menu.GetCaption(), "MENU");
    EXPECT_EQ(menu.mPageMask, kPageAlways);
    EXPECT_EQ(menu.mKind, kButtonMenu);
    menu.OnMouseDown(70, 10, &left);
    menu.OnMouseDown(70, 10, &right);
    EXPECT_EQ(menus, (std::vector<std::string>{"1 60 25", "1 60 25"}));
    // A plain button of the menu kind does nothing of its own.
    Button(kButtonMenu, kButtonCaption, "MENU")->OnMouseDown(20, 20, &left);
    // Only the chooser's single entry is in calls, which shows the plain menu-kind button called
    // no hook.
    EXPECT_EQ(calls.size(), 1u);
}

// A button keeps 23 characters of a long caption and a check box keeps 31.
TEST_F(ButtonTest, LongCaptionsAreCutToTheirBuffers) {
    const std::string longText(40, 'x');
    auto b = Button(kButtonNotesOff, kButtonCaption, longText.c_str());
    EXPECT_EQ(std::string(b->GetCaption()), longText.substr(0, 23));
    ICindCheckBox box(&g, 30, 1, 0, longText.c_str(), kPageAlways, kAllModes, 0, {}, {}, {});
    EXPECT_EQ(std::string(box.GetCaption()), longText.substr(0, 31));
}

// ---- Button drawing ----

TEST_F(ButtonTest, HoverSwitchesFillBorderAndTextColours) {
    // Each hover state has its own slot pair: fill 60 or 61, border 62 or 63, text 64 or 65. The
    // button is widened to 149 so the caption fits. The probe at (30, 10) sits on the top border,
    // and (12, 12) sits inside the fill.
    struct Case {
        bool hover;
        int fill, border, text;
    } cases[] = {{false, 60, 62, 64}, {true, 61, 63, 65}};
    for (const Case& c : cases) {
        auto b = Button(kButtonNotesOff, kButtonCaption, "notes off", 149);
        if (c.hover) b->OnMouseOver(20, 20, nullptr);
        gfxkit::TextLog log;
        b->Draw(&g);
        EXPECT_EQ(Px(g, 30, 10), Slot(c.border)) << c.hover;
        EXPECT_EQ(Px(g, 12, 12), Slot(c.fill)) << c.hover;
        ASSERT_EQ(log.records.size(), 1u);
        EXPECT_EQ(log.records[0].text, "notes off");
        EXPECT_EQ(log.records[0].color, gfxkit::ProbeColor(c.text)) << c.hover;
        EXPECT_EQ(log.records[0].face, "Oxanium Medium");
        EXPECT_EQ(log.records[0].size, ControlScale().panicFontSize);
    }
    // The menu kind switches the caption to the bold face. It centres the text vertically in the
    // 19-pixel height with the menu metrics, and ends the box one row above the bottom, at 28.
    auto menu = Button(kButtonMenu, kButtonCaption, "MENU", 149);
    gfxkit::TextLog log;
    menu->Draw(&g);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].face, "Oxanium Bold");
    const GUIScale_t& s = ControlScale();
    EXPECT_EQ(log.records[0].box, IRECT(10, 10 + (19 - s.menuHeight + 1) / 2 - s.menuTop, 149, 28));
}

// Hover uses the same once-each-way dirty latch as the block selector's buttons. A hidden button
// leaves the stale colour untouched.
TEST_F(ButtonTest, HoverMarksDirtyOnceEachWayAndInvisibleButtonsDrawNothing) {
    auto b = Button(kButtonShift, kButtonLeft);
    b->OnMouseOver(20, 20, nullptr);
    EXPECT_TRUE(b->IsDirty());
    b->SetClean();
    b->OnMouseOver(21, 20, nullptr);
    EXPECT_FALSE(b->IsDirty());
    b->OnMouseOut();
    EXPECT_TRUE(b->mDirty);
    b->SetClean();
    b->OnMouseOut();
    EXPECT_FALSE(b->IsDirty());

    b->mVisible = false;
    b->Draw(&g);
    EXPECT_EQ(Px(g, 12, 12), kStale);
}

// Rect (10, 10, 49, 29) at factor 1: t = 3, cy = 19; the double triangles
// start 24 pixels in from the far side.
TEST_F(ButtonTest, TriangleShapesSitWhereTheirDirectionPutsThem) {
    // Ink uses the non-hover text slot 64, and pixels beside the shape keep the fill slot 60.
    struct Case {
        int variant;
        std::vector<std::pair<int, int>> ink, clear;
    } cases[] = {
        {kButtonLeft, {{25, 19}, {28, 16}, {28, 22}, {31, 19}, {34, 16}}, {{24, 19}, {29, 16}, {36, 19}}},
        {kButtonRight, {{34, 19}, {31, 16}, {31, 22}, {28, 19}, {25, 22}}, {{35, 19}, {30, 16}, {23, 19}}},
        {kButtonDown, {{26, 18}, {32, 18}, {29, 21}, {29, 19}}, {{29, 22}, {25, 18}, {33, 18}}},
    };
    for (const Case& c : cases) {
        g.GetDrawBitmap()->Clear(kStale);
        Button(kButtonShift, c.variant)->Draw(&g);
        for (auto [x, y] : c.ink) EXPECT_EQ(Px(g, x, y), Slot(64)) << c.variant << " at " << x << "," << y;
        for (auto [x, y] : c.clear) EXPECT_EQ(Px(g, x, y), Slot(60)) << c.variant << " at " << x << "," << y;
    }
    // Variants without a shape draw the frame alone.
    gfxkit::TextLog log;
    // Variant 7 has no shape, so only the frame is drawn and no text is logged.
    Button(kButtonShift, 7)->Draw(&g);
    EXPECT_TRUE(log.records.empty());
}

// ---- Check box ----

class CheckBoxTest : public ButtonTest {
protected:
    // value backs both the setter and the getter, so each toggle reads back what the previous
    // press set.
    int value = 0;
    std::vector<std::string> menuCalls;

    // The box binds parameter 40 and uses slot as its background, with 0 meaning no background.
    // The setter logs the parameter, the tag and the value. The menu callback stays empty unless
    // withMenu is set.
    std::unique_ptr<ICindCheckBox> Box(int slot, bool withMenu) {
        CindClickFunc menu;
        if (withMenu)
            menu = [this](IRECT* r, int p) { menuCalls.push_back(std::to_string(r->L) + " " + std::to_string(p)); };
        auto b = std::make_unique<ICindCheckBox>(
            &g, 40, 1, 0, "Latch", kPageAlways, kAllModes, slot,
            [this](int p, int e, int v) {
                calls.push_back("set " + std::to_string(p) + " " + std::to_string(e) + " " + std::to_string(v));
                value = v;
            },
            [this](int, int, bool*, int*) { return value; }, menu);
        b->mDrawRect = b->mTargetRect = IRECT(10, 10, 90, 29);
        return b;
    }
};

// The tag of 2 arrives as the second argument of each set. Two left presses toggle 0 to 1 and
// back. A right press calls the menu with the draw rectangle's left edge and parameter 40. Without
// a menu it neither calls back nor toggles.
TEST_F(CheckBoxTest, LeftPressTogglesAndRightPressReachesTheMenuWhenBound) {
    auto b = Box(105, true);
    b->mTag = 2;
    b->OnMouseDown(12, 12, &left);
    b->OnMouseDown(12, 12, &left);
    EXPECT_EQ(calls, (std::vector<std::string>{"set 40 2 1", "set 40 2 0"}));
    b->OnMouseDown(12, 12, &right);
    EXPECT_EQ(menuCalls, std::vector<std::string>{"10 40"});

    calls.clear();
    auto bare = Box(105, false);
    bare->OnMouseDown(12, 12, &right);
    EXPECT_TRUE(calls.empty());
}

// At factor 1 the box is (10, 10, 22, 29); skin radius 0 draws a square
// outline, the check fills the box inset by 2 line widths.
TEST_F(CheckBoxTest, DrawsBackgroundOutlineCheckAndCaption) {
    // The outline uses slot 8, or 9 while hovered, and the caption draws in the same colour. The
    // check at x 16 uses slot 8. With slot 0, the probes off the outline and the check keep the
    // stale colour. The caption starts at 27, five pixels past the box's right edge of 22.
    struct Case {
        const char* name;
        int slot, value;
        bool hover;
    } cases[] = {
        {"plain", 105, 0, false},
        {"checked", 105, 1, false},
        {"hovered", 105, 0, true},
        {"no background", 0, 1, false},
    };
    for (const Case& c : cases) {
        g.GetDrawBitmap()->Clear(kStale);
        value = c.value;
        auto b = Box(c.slot, false);
        if (c.hover) b->OnMouseOver(12, 12, nullptr);
        gfxkit::TextLog log;
        b->Draw(&g);
        const uint32_t outline = Slot(c.hover ? 9 : 8);
        const uint32_t back = c.slot ? Slot(c.slot) : kStale;
        EXPECT_EQ(Px(g, 10, 20), outline) << c.name;
        EXPECT_EQ(Px(g, 22, 20), outline) << c.name;
        EXPECT_EQ(Px(g, 16, 20), c.value ? Slot(8) : back) << c.name;
        EXPECT_EQ(Px(g, 11, 20), back) << c.name;
        EXPECT_EQ(Px(g, 80, 12), back) << c.name;
        ASSERT_EQ(log.records.size(), 1u) << c.name;
        EXPECT_EQ(log.records[0].text, "Latch");
        EXPECT_EQ(log.records[0].color.Pixel(), outline) << c.name;
        EXPECT_EQ(log.records[0].align, kAlignNear);
        EXPECT_EQ(log.records[0].box.L, 27) << c.name;
    }
}

// ---- Circle ----

TEST_F(ButtonTest, CirclesSelectTheirVariationWithEitherButton) {
    std::vector<std::string> sets;
    ICindCircle circle(&g, 107, [&](int p, int e, int v) {
        sets.push_back(std::to_string(p) + " " + std::to_string(e) + " " + std::to_string(v));
    });
    EXPECT_EQ(circle.mPageMask, kPageChain2);
    circle.SetValue(2);
    circle.OnMouseDown(0, 0, &left);
    circle.OnMouseDown(0, 0, &right);
    IMouseMod none;
    circle.OnMouseDown(0, 0, &none);
    EXPECT_EQ(sets, (std::vector<std::string>{"13 -1 2", "13 -1 2"}));
    circle.mParamIdx = 0;
    circle.OnMouseDown(0, 0, &left);
    EXPECT_EQ(sets.size(), 2u);
}

// At factor 2 the ring is two pixels wide: radius 10.5 down to 8.5.
TEST_F(ButtonTest, CirclesDrawARingOrADisc) {
    // The rectangle (20, 20, 40, 40) centres the ring at (30, 30). The point (30, 20) lies 10 out,
    // within the band from 8.5 to 10.5, so it takes ink. The corner (20, 20) takes the background
    // slot 107, and the centre is inked only when the circle is filled.
    for (bool filled : {false, true}) {
        cindtest::SetUpLook(g, 2.0f);
        ICindCircle circle(&g, 107, {});
        circle.mDrawRect = IRECT(20, 20, 40, 40);
        circle.mFilled = filled;
        circle.Draw(&g);
        EXPECT_EQ(Px(g, 30, 30), filled ? Slot(8) : Slot(107)) << filled;
        EXPECT_EQ(Px(g, 30, 20), Slot(8)) << filled;
        EXPECT_EQ(Px(g, 20, 20), Slot(107)) << filled;
    }
}

// ---- Arrow ----

TEST_F(ButtonTest, ArrowsDrawShaftsAndHeadsAtTheirScale) {
    // Directions 0 to 3 are corner up, corner right, straight and stepped, all in the rectangle
    // (20, 20, 60, 40). Below factor 1, nothing is drawn at any probe.
    struct Case {
        const char* name;
        float f;
        int direction;
        std::vector<std::pair<int, int>> ink, clear;
    } cases[] = {
        // Straight: row T, head at (R, T) with 3-pixel arms.
        {"straight", 1.0f, 2, {{20, 20}, {60, 20}, {59, 19}, {57, 17}, {57, 23}}, {{56, 16}, {20, 21}}},
        // Two pixels thick at factor 2, arms 6 long.
        {"straight x2", 2.0f, 2, {{20, 21}, {54, 14}, {54, 27}}, {{20, 22}, {53, 13}}},
        // Up at (L, T): column L, row B from L + 3.
        {"corner up", 1.0f, 0, {{20, 25}, {17, 23}, {23, 23}, {30, 40}, {60, 40}}, {{21, 25}, {30, 39}}},
        // Right at (R, B).
        {"corner right", 1.0f, 1, {{20, 25}, {57, 37}, {57, 43}, {60, 40}}, {{17, 23}, {56, 36}}},
        // Stepped: G = 40, low run left of G - 3, high run right of G + 3.
        {"stepped", 1.0f, 3, {{30, 40}, {50, 20}, {40, 30}, {57, 23}}, {{30, 20}, {50, 40}}},
        {"below factor 1", 0.75f, 0, {}, {{20, 25}, {20, 20}, {30, 40}, {17, 23}}},
    };
    for (const Case& c : cases) {
        cindtest::SetUpLook(g, c.f);
        // Unlike the circle, the arrow paints no background. Every probe off its lines keeps the
        // stale colour.
        ICindArrow arrow(&g, kPageChain1, kAllModes, 103, c.direction);
        arrow.mDrawRect = IRECT(20, 20, 60, 40);
        arrow.Draw(&g);
        for (auto [x, y] : c.ink) EXPECT_EQ(Px(g, x, y), Slot(8)) << c.name << " at " << x << "," << y;
        for (auto [x, y] : c.clear) EXPECT_EQ(Px(g, x, y), kStale) << c.name << " at " << x << "," << y;
    }
}

}  // namespace
