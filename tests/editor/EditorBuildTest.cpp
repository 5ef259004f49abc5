// The editor builder on a whole editor (a real plug-in object over the
// headless window): the members it fills, the masks, parameters, links,
// store codes and callbacks of the header and the left panel, their
// creation order, the first skin scan of the process, and a whole-window
// draw of the panels.
#include "editor/ICindBlockSelector.h"
#include "editor/ICindButton.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindLabel.h"
#include "editor/ICindPanel.h"
#include "editor/Skins.h"
#include "engine/EngineEnums.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "engine/ParamInfo.h"
#include "plugin/Cindral.h"
#include "tests/editor/BuiltEditor.h"
#include "tests/editor/kit/EditorKit.h"
#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using cindral::Cindral;
using cindral::kApiVst2;
using cindral::kApiVst3;
using gfxkit::BuiltEditor;
using gfxkit::TestEditor;

// ---- Build flow and panels ----

TEST(EditorBuild, WithoutAGraphicsObjectNothingIsBuilt) {
    std::unique_ptr<Cindral> plug(Cindral::Create(kApiVst3));
    ASSERT_TRUE(plug);
    plug->CreateControls();
    EXPECT_EQ(plug->mBGPanel, nullptr);
    EXPECT_EQ(plug->mPanels[0], nullptr);
    EXPECT_EQ(plug->mStateBox, nullptr);
    EXPECT_EQ(plug->mControls[5], nullptr);
}

TEST(EditorBuild, BackgroundAndPanelsComeFirstWithTheirSlotsAndKinds) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.G().mActivePages, 307u);
    EXPECT_EQ(b.G().GetControl(0), b.P().mBGPanel);
    struct Case {
        int slot, kind;
    } const cases[Cindral::kPanelCount] = {{103, 1}, {104, 0}, {105, 0}, {106, 0}, {107, 0}, {109, 0}, {109, 2}};
    for (int i = 0; i < Cindral::kPanelCount; ++i) {
        SCOPED_TRACE(i);
        ICindPanel* p = b.P().mPanels[i];
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(b.IndexOf(p), i + 1);
        EXPECT_EQ(p->GetColorSlot(), cases[i].slot);
        EXPECT_EQ(p->GetKind(), cases[i].kind);
        EXPECT_EQ(p->mPageMask, 1u);
        EXPECT_EQ(p->mModeMask, 15u);
    }
}

TEST(EditorBuild, AWholeWindowDrawAtScaleOnePaintsThePanelsInTheirColours) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    gfxkit::PaintProbeColors(*GetSkin());
    // The layout pass places the panels; here they get rectangles by hand.
    b.P().mBGPanel->mDrawRect = b.P().mBGPanel->mTargetRect = IRECT(0, 0, 963, 590);
    const IRECT places[Cindral::kPanelCount] = {
        IRECT(5, 5, 958, 60),      IRECT(5, 65, 250, 585),    IRECT(255, 65, 958, 400), IRECT(255, 405, 600, 585),
        IRECT(605, 405, 958, 520), IRECT(605, 525, 900, 585), IRECT(905, 525, 958, 585)};
    for (int i = 0; i < Cindral::kPanelCount; ++i) b.P().mPanels[i]->mDrawRect = places[i];
    gfxkit::FullRedraw(b.G());
    b.ed.session->DrawNow();
    const LICE_SysBitmap& bmp = *b.G().GetDrawBitmap();
    auto slotAt = [&](int x, int y) { return gfxkit::ProbeSlotAt(bmp, x, y); };
    EXPECT_EQ(slotAt(252, 300), 100);  // the background between two panels
    EXPECT_EQ(slotAt(120, 300), 104);  // the left panel
    EXPECT_EQ(slotAt(600, 200), 105);  // the lane panel
    EXPECT_EQ(slotAt(400, 500), 106);  // the chain panel
    EXPECT_EQ(slotAt(700, 460), 107);  // the info panel
    EXPECT_EQ(slotAt(650, 580), 109);  // the credits
}

// ---- The skin scan ----

TEST(EditorBuild, TheFirstScanSelectsTheStoredSkinOrFallsBackToTheBuiltInOne) {
    struct Case {
        const char* name;
        bool twoSections;
        int stored;
        int count, selected, storedAfter;
        bool saved;
    } const cases[] = {
        {"built-in only, 0 kept", false, 0, 1, 0, 0, false}, {"built-in only, 2 reset", false, 2, 1, 0, 0, true},
        {"two sections, 3 reset", true, 3, 3, 0, 0, true},   {"two sections, 2 selected", true, 2, 3, 2, 2, false},
        {"a negative index reset", true, -1, 3, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEditor ed;
        if (c.twoSections)
            ed.module.WriteSkin("two.ini", "[First]\nbox_FillColor=$000001\n[Second]\nbox_FillColor=$000002\n");
        int count = -1, selected = -1, storedAfter = -1, max = -1;
        bool saved = false;
        ASSERT_TRUE(ed.Open([&](IGraphicsWin&) {
            cindral::StoreSetting(cindral::gSettings.skin_index, c.stored);
            std::remove(cindral::gSettings.settings_file);
            ed.Plug().CreateControls();
            count = GetSkinCount();
            selected = GetSkin()->selected;
            storedAfter = cindral::LoadSetting(cindral::gSettings.skin_index);
            max = cindral::GetBaseParamInfo(cindral::kParamGuiSkin).max;
            saved = std::fopen(cindral::gSettings.settings_file, "r") != nullptr;
        }));
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(storedAfter, c.storedAfter);
        EXPECT_EQ(max, c.count - 1);
        EXPECT_EQ(saved, c.saved);
    }
}

// ---- The header ----

TEST(EditorBuild, HeaderControlsFollowThePanelsInCreationOrder) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    Cindral& p = b.P();
    auto* selector = b.Slot<ICindBlockSelector>(5);
    ASSERT_NE(selector, nullptr);
    const std::vector<const IControl*> order = {p.mStateBox,        p.mModeBox,     p.mControls[0], p.mControls[1],
                                                p.mControls[3],     p.mControls[2], p.mControls[4], selector->mButton1,
                                                selector->mButton2, selector};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(b.IndexOf(order[i]), 8 + static_cast<int>(i)) << i;

    struct Button {
        int slot, kind, variant;
    } const buttons[] = {{0, kButtonProgramStep, kButtonLeft},
                         {1, kButtonProgramChoose, kButtonDown},
                         {2, kButtonProgramStep, kButtonRight}};
    for (const Button& c : buttons) {
        auto* button = b.Slot<ICindButton>(c.slot);
        ASSERT_NE(button, nullptr) << c.slot;
        EXPECT_EQ(button->mKind, c.kind);
        EXPECT_EQ(button->mVariant, c.variant);
        EXPECT_STREQ(button->GetCaption(), "");
        EXPECT_EQ(button->mPanelSlot, 103);
        EXPECT_EQ(button->mPageMask, 1u);
        EXPECT_TRUE(button->mHooks.withEngine && button->mHooks.programChooser);
    }

    ASSERT_NE(p.mStateBox, nullptr);
    EXPECT_EQ(p.mStateBox->mParamIdx, 5);
    EXPECT_STREQ(p.mStateBox->Caption()->GetText(), "state");
    EXPECT_EQ(p.mModeBox->mParamIdx, 6);
    EXPECT_STREQ(p.mModeBox->Caption()->GetText(), "operation mode");
    EXPECT_EQ(p.mModeBox->mPanelSlot, 103);

    auto* counter = b.Slot<ICindLabel>(3);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->mParamIdx, 8);
    EXPECT_STREQ(counter->GetText(), "1 / 64");
    EXPECT_EQ(counter->mStyle, kLabelUnderline);
    EXPECT_EQ(counter->mAlign, kLabelCentre);
    EXPECT_TRUE(counter->mSet && counter->mGet && counter->mClick);

    auto* name = b.Slot<ICindEdit>(4);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->mKind, kEditProgramName);
    EXPECT_STREQ(name->GetText(), "Program 01");
    EXPECT_EQ(name->mModeMask, kAllModes);
    EXPECT_EQ(selector->mModeMask, kAllModes);
}

// ---- The left panel ----

TEST(EditorBuild, LeftPanelControlsFollowTheHeaderInCreationOrder) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    const int slots[] = {6,  7,  8,  11, 12, 9,  10, 13, 14, 15, 17, 16, 23, 18, 19, 20, 21, 22, 24, 25, 26, 63, 27,
                         28, 62, 30, 31, 64, 29, 32, 36, 43, 44, 45, 39, 40, 37, 38, 33, 35, 41, 42, 46, 47, 48, 49,
                         50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 65, 66, 67, 68, 69, 70, 71, 72, 73, 75, 74,
                         76, 77, 81, 82, 83, 78, 85, 86, 87, 88, 89, 90, 91, 79, 92, 93, 80, 94, 95, 96, 84};
    int last = b.IndexOf(b.P().mControls[5]);
    for (int slot : slots) {
        const int at = b.IndexOf(b.P().mControls[slot]);
        EXPECT_GT(at, last) << "slot " << slot;
        last = at;
    }
    // The note row is not listed itself: its five boxes sit between the
    // "drum notes" text and the row's store mark.
    auto* row = b.Slot<ICindDragBoxLine>(34);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(b.IndexOf(row), -1);
    const int text = b.IndexOf(b.P().mControls[33]);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(b.IndexOf(row->Box(i)), text + 1 + i);
        EXPECT_EQ(row->Box(i)->mParamIdx, cindral::kParamDrumNote1 + i);
        EXPECT_TRUE(b.Linked(cindral::kParamDrumNote1 + i + 5 * 13, row->Box(i)));
    }
    EXPECT_EQ(b.IndexOf(b.P().mControls[35]), text + 6);
}

TEST(EditorBuild, ParameterBoxesCarryTheirParameterCaptionMasksLinksAndStoreCodeInEveryMode) {
    struct Case {
        int slot, param;
        const char* caption;
        uint32_t pages, modes;
        int store, links, stride, arrows;
    } const cases[] = {
        {7, 45, "input range filter", 2, 15, 5, 1, 0, 0},
        {8, 46, "", 2, 15, 2, 1, 0, 0},
        {9, 63, "input range (wrap)", 2, 9, 5, 1, 0, 0},
        {18, 86, "key 1", 2, 2, 1, 1, 0, 1},
        {22, 90, "key 5", 2, 2, 1, 1, 0, 1},
        {36, 86, "drum lane", 2, 4, 2, 1, 0, 0},
        {39, 101, "rand. velo", 2, 4, 1, 6, 13, 0},
        {42, 104, "roll on n1", 2, 4, 2, 6, 13, 0},
        {48, 86, "chord voicing", 2, 8, 1, 1, 0, 0},
        {49, 87, "palm mute", 2, 8, 2, 1, 0, 1},
        {69, 70, "rand. velo", 2, 11, 1, 1, 0, 0},
        {94, 951, "color scheme", 4, 15, 6, 1, 0, 0},
        {84, 14, "matrix scale step range", 4, 15, 2, 1, 0, 0},
    };
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        BuiltEditor b(mode);
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(b.G().mActiveModes, 1u << (mode - 1));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.caption);
            auto* box = b.Slot<ICindDragBoxBt>(c.slot);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->mParamIdx, c.param);
            EXPECT_STREQ(box->Caption()->GetText(), c.caption);
            EXPECT_EQ(box->mPageMask, c.pages);
            EXPECT_EQ(box->mModeMask, c.modes);
            EXPECT_EQ(box->StoreMark()->mStoreCode, c.store);
            EXPECT_EQ(box->mLinkCount, c.links);
            EXPECT_EQ(box->mLinkStride, c.stride);
            EXPECT_EQ(box->mArrowMode, c.arrows);
            EXPECT_EQ(box->mPanelSlot, 104);
            EXPECT_EQ(box->mTag, -1);
            for (int k = 0; k < c.links; ++k) EXPECT_TRUE(b.Linked(c.param + k * c.stride, box)) << k;
        }
        // The note row's store mark takes the base descriptor of the first note.
        auto* mark = b.Slot<ICindDragBoxMark>(35);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->mStoreCode, 1);
    }
}

TEST(EditorBuild, CheckBoxesButtonsAndTextsOfTheLeftPanel) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    struct Check {
        int slot, param;
        const char* caption;
        uint32_t modes;
        int links, stride;
    } const checks[] = {
        {43, 99, "active", 4, 6, 13},
        {45, 91, "drum lane solo", 4, 6, 13},
        {76, 19, "restart chain on switch", 15, 1, 0},
    };
    for (const Check& c : checks) {
        auto* box = b.Slot<ICindCheckBox>(c.slot);
        ASSERT_NE(box, nullptr) << c.caption;
        EXPECT_EQ(box->mParamIdx, c.param);
        EXPECT_STREQ(box->GetCaption(), c.caption);
        EXPECT_EQ(box->mModeMask, c.modes);
        EXPECT_EQ(box->mPageMask, 2u);
        EXPECT_EQ(box->mPanelSlot, 104);
        EXPECT_TRUE(box->mSet && box->mGet && box->mMenu);
        for (int k = 0; k < c.links; ++k) EXPECT_TRUE(b.Linked(c.param + k * c.stride, box)) << c.caption << k;
    }

    auto* notesOff = b.Slot<ICindButton>(23);
    ASSERT_NE(notesOff, nullptr);
    EXPECT_EQ(notesOff->mKind, kButtonNotesOff);
    EXPECT_STREQ(notesOff->GetCaption(), "notes off");
    EXPECT_EQ(notesOff->mPanelSlot, 103);
    EXPECT_EQ(notesOff->mPageMask, 2u);

    auto* text = b.Slot<ICindLabel>(33);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->mParamIdx, -1);
    EXPECT_STREQ(text->GetText(), "drum notes (n1 .. n5)");
    EXPECT_EQ(text->mModeMask, 4u);

    struct Title {
        int slot;
        const char* text;
        uint32_t pages, modes;
    } const titles[] = {{6, "INPUT FILTER", 2, 15}, {32, "DRUM LANE", 2, 4},       {47, "GUITAR STRUM", 2, 8},
                        {72, "CHAINS", 2, 15},      {79, "TIMING / CLOCK", 4, 15}, {80, "GUI", 4, 15}};
    for (const Title& t : titles) {
        auto* title = b.Slot<ICindBlockLabel>(t.slot);
        ASSERT_NE(title, nullptr) << t.text;
        EXPECT_STREQ(title->GetTitle(), t.text);
        EXPECT_EQ(title->mPageMask, t.pages);
        EXPECT_EQ(title->mModeMask, t.modes);
    }
    auto* arrow = b.Slot<ICindArrow>(46);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->mDirection, 2);
    EXPECT_EQ(arrow->mModeMask, 4u);
}

TEST(EditorBuild, TheOperationModeDecidesWhichLeftPanelControlsAreShown) {
    struct Case {
        int mode;
        std::vector<int> shown, hidden;
    } const cases[] = {
        {1, {11, 12, 9, 13, 14, 63, 62, 64, 31, 27, 29, 67, 69, 70, 71}, {18, 22, 32, 36, 43, 47, 48}},
        {2, {18, 19, 20, 21, 22, 63, 31, 27, 67, 69, 70, 71}, {11, 12, 9, 13, 14, 29, 36, 48}},
        {3, {32, 36, 43, 45, 35, 46, 12, 13, 27, 67}, {18, 63, 31, 11, 9, 14, 29, 69, 70, 71, 48}},
        {4, {47, 48, 60, 9, 69, 71}, {70, 11, 12, 13, 14, 63, 31, 27, 29, 67, 36, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BuiltEditor b(c.mode);
        ASSERT_TRUE(b.ok);
        IGraphicsWin& g = b.G();
        for (int slot : c.shown) EXPECT_TRUE(g.IsShown(b.P().mControls[slot])) << slot;
        for (int slot : c.hidden) EXPECT_FALSE(g.IsShown(b.P().mControls[slot])) << slot;
        // The SETTINGS page starts hidden; the header is always there.
        EXPECT_FALSE(g.IsShown(b.P().mControls[81]));
        EXPECT_TRUE(g.IsShown(b.P().mStateBox));

        // The block selector's second button shows the SETTINGS page.
        IMouseMod mod(true, false);
        b.Slot<ICindBlockSelector>(5)->mButton2->OnMouseDown(1, 1, &mod);
        EXPECT_EQ(g.mActivePages & 14u, 4u);
        EXPECT_TRUE(g.IsShown(b.P().mControls[81]));
        EXPECT_TRUE(g.IsShown(b.P().mControls[94]));
        EXPECT_FALSE(g.IsShown(b.P().mControls[c.shown.front()]));
        EXPECT_TRUE(g.IsShown(b.P().mModeBox));
    }
}

TEST(EditorBuild, APageChoiceRepaintsOnlyTheLeftPanelAtTheNextTick) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    b.P().mPanels[1]->mDrawRect = b.P().mPanels[1]->mTargetRect = IRECT(5, 65, 250, 585);
    b.P().mPanels[2]->mDrawRect = b.P().mPanels[2]->mTargetRect = IRECT(255, 65, 958, 400);
    gfxkit::FullRedraw(b.G());
    b.ed.window.Tick(2);
    // From here on every colour is a probe colour: what is drawn again shows it.
    gfxkit::PaintProbeColors(*GetSkin());
    IMouseMod mod(true, false);
    b.Slot<ICindBlockSelector>(5)->mButton2->OnMouseDown(1, 1, &mod);
    b.ed.window.Tick();
    const LICE_SysBitmap& bmp = *b.G().GetDrawBitmap();
    auto slotAt = [&](int x, int y) { return gfxkit::ProbeSlotAt(bmp, x, y); };
    EXPECT_EQ(slotAt(120, 300), 104);
    EXPECT_EQ(slotAt(600, 200), -1);
}

TEST(EditorBuild, TheOtherControllerBoxIsGreyedOnlyInTheVst3Module) {
    struct Case {
        cindral::PluginApi api;
        bool greyed;
    } const cases[] = {{kApiVst3, true}, {kApiVst2, false}};
    for (const Case& c : cases) {
        BuiltEditor b(1, c.api);
        ASSERT_TRUE(b.ok);
        auto* box = b.Slot<ICindDragBoxBt>(91);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->mParamIdx, 77);
        EXPECT_EQ(box->ValueBox()->mGreyed, c.greyed) << c.api;
        EXPECT_FALSE(b.Slot<ICindDragBoxBt>(90)->ValueBox()->mGreyed);
    }
}

// ---- Bound callbacks ----

TEST(EditorBuild, BoundCallbacksReachThePlugin) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    Cindral& p = b.P();

    // A parameter box: write, read back, value text.
    ICindDragBox* steps = b.Slot<ICindDragBoxBt>(25)->ValueBox();
    steps->mSet(40, -1, 7);
    EXPECT_EQ(p.GetParamValueState(40, -1, nullptr, nullptr), 7);
    EXPECT_EQ(steps->mGet(40, -1, nullptr, nullptr), 7);
    char text[kValueTextSize] = {}, expected[kValueTextSize] = {};
    steps->mTextFunc(40, -1, text);
    p.GetParamValueLabel(40, -1, expected, sizeof expected);
    EXPECT_STREQ(text, expected);
    EXPECT_NE(text[0], '\0');

    // A check box.
    auto* restart = b.Slot<ICindCheckBox>(76);
    const int before = restart->mGet(19, -1, nullptr, nullptr);
    restart->mSet(19, -1, 1 - before);
    EXPECT_EQ(p.GetParamValueState(19, -1, nullptr, nullptr), 1 - before);

    // The program name field stores a committed name.
    auto* name = b.Slot<ICindEdit>(4);
    name->mCommit(kEditProgramName, "Night Run");
    char stored[64] = {};
    p.GetProgramNameAt(p.GetCurrentProgramIndex(), stored, sizeof stored);
    EXPECT_STREQ(stored, "Night Run");
    EXPECT_TRUE(name->mEnabled(kEditProgramName));

    // The next-program button steps the program through the plug-in.
    const int program = p.GetCurrentProgramIndex();
    IMouseMod mod(true, false);
    b.Slot<ICindButton>(2)->OnMouseDown(1, 1, &mod);
    EXPECT_EQ(p.GetCurrentProgramIndex(), program + 1);
    EXPECT_EQ(b.Slot<ICindLabel>(3)->mGet(8, -1, nullptr, nullptr), program + 1);

    // The notes-off button holds 'Send All Notes Off' while it is pressed.
    auto* notesOff = b.Slot<ICindButton>(23);
    notesOff->OnMouseDown(1, 1, &mod);
    EXPECT_EQ(p.GetParamValueState(cindral::kParamSendAllNotesOff, -1, nullptr, nullptr), 1);
    notesOff->OnMouseUp(1, 1, &mod);
    EXPECT_EQ(p.GetParamValueState(cindral::kParamSendAllNotesOff, -1, nullptr, nullptr), 0);
}

}  // namespace
