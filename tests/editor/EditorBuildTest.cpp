// The editor builder on a whole editor (a real plug-in object over the
// headless window): the members it fills, the masks, parameters, links,
// store codes and callbacks of the header and the left panel, their
// creation order, the first skin scan of the process, and a whole-window
// draw of the panels.
#include "editor/ICindArrow.h"
#include "editor/ICindBlockLabel.h"
#include "editor/ICindBlockSelector.h"
#include "editor/ICindButton.h"
#include "editor/ICindCheckBox.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindEdit.h"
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
using cindral::kSlotArpEngineTitle;
using cindral::kSlotBlockSelector;
using cindral::kSlotChainQuantize;
using cindral::kSlotChainRestart;
using cindral::kSlotChainsTitle;
using cindral::kSlotClockOffset;
using cindral::kSlotCounter;
using cindral::kSlotDrumActive;
using cindral::kSlotDrumChance;
using cindral::kSlotDrumDynamics;
using cindral::kSlotDrumLaneSolo;
using cindral::kSlotDrumLaneTitle;
using cindral::kSlotDrumNotes;
using cindral::kSlotDrumNotesArrow;
using cindral::kSlotDrumNotesMark;
using cindral::kSlotDrumNotesText;
using cindral::kSlotDrumRandStart;
using cindral::kSlotDrumRandVelocity;
using cindral::kSlotDrumRoll;
using cindral::kSlotDrumSelectedLane;
using cindral::kSlotDrumVeloAmp;
using cindral::kSlotDrumVeloBase;
using cindral::kSlotFixedInputKey1;
using cindral::kSlotFixedKey;
using cindral::kSlotFltAftertouch;
using cindral::kSlotFltModWheel;
using cindral::kSlotFltOtherCC;
using cindral::kSlotFltPitchBend;
using cindral::kSlotFltProgChange;
using cindral::kSlotFltSustain;
using cindral::kSlotGate;
using cindral::kSlotGuiScale;
using cindral::kSlotGuiSkin;
using cindral::kSlotGuitarCapo;
using cindral::kSlotGuitarChuckMode;
using cindral::kSlotGuitarChuckValue;
using cindral::kSlotGuitarHitsRand;
using cindral::kSlotGuitarPalmChannel;
using cindral::kSlotGuitarPalmNote;
using cindral::kSlotGuitarSpeed;
using cindral::kSlotGuitarSpeedRand;
using cindral::kSlotGuitarSpread;
using cindral::kSlotGuitarSpreadRand;
using cindral::kSlotGuitarTitle;
using cindral::kSlotGuitarVeloAmp;
using cindral::kSlotGuitarVeloBase;
using cindral::kSlotGuitarVoicing;
using cindral::kSlotGuiTitle;
using cindral::kSlotInputFilterTitle;
using cindral::kSlotInputQuantize;
using cindral::kSlotInputRangeHigh;
using cindral::kSlotInputRangeLow;
using cindral::kSlotInputWrapHigh;
using cindral::kSlotInputWrapLow;
using cindral::kSlotLatch;
using cindral::kSlotMidiFiltersTitle;
using cindral::kSlotMidiInChannel;
using cindral::kSlotMidiOutChannel;
using cindral::kSlotMidiRoutingTitle;
using cindral::kSlotMidiThruMode;
using cindral::kSlotMissingKeySubst;
using cindral::kSlotMissingKeyTransp;
using cindral::kSlotNameEdit;
using cindral::kSlotNotesOff;
using cindral::kSlotNumChains;
using cindral::kSlotOctNumbering;
using cindral::kSlotOrderAlgorithm;
using cindral::kSlotOutOfRangeKeys;
using cindral::kSlotOutputFilterTitle;
using cindral::kSlotOutputVeloMode;
using cindral::kSlotOutputWrapHigh;
using cindral::kSlotOutputWrapLow;
using cindral::kSlotProgramChooser;
using cindral::kSlotProgramNext;
using cindral::kSlotProgramPrev;
using cindral::kSlotQuantTolerance;
using cindral::kSlotRandGate;
using cindral::kSlotRandStart;
using cindral::kSlotRandVelocity;
using cindral::kSlotRestartOn;
using cindral::kSlotSampleAccurate;
using cindral::kSlotScale;
using cindral::kSlotScaleKey;
using cindral::kSlotScaleMode;
using cindral::kSlotSemitoneRange;
using cindral::kSlotSendBankMsgFormat;
using cindral::kSlotSteps;
using cindral::kSlotSustainPolarity;
using cindral::kSlotSwing;
using cindral::kSlotSync;
using cindral::kSlotTimingTitle;
using cindral::kSlotTranspOct;
using cindral::kSlotTranspSemi;
using gfxkit::BuiltEditor;
using gfxkit::TestEditor;

// ---- Build flow and panels ----

TEST(EditorBuild, WithoutAGraphicsObjectNothingIsBuilt) {
    // With no editor opened on the plug-in object, CreateControls has no graphics object to attach
    // controls to, so every member it would fill must stay null; the background, the first panel,
    // the state box and the block selector are checked as samples from each group the builder
    // makes.
    std::unique_ptr<Cindral> plug(Cindral::Create(kApiVst3));
    ASSERT_TRUE(plug);
    // Called directly rather than from an open hook, so no window or graphics object exists on
    // this object at this point.
    plug->View().CreateControls();
    EXPECT_EQ(plug->View().Background(), nullptr);
    EXPECT_EQ(plug->View().Panel(0), nullptr);
    EXPECT_EQ(plug->View().StateBox(), nullptr);
    EXPECT_EQ(plug->View().Control(kSlotBlockSelector), nullptr);
}

// The background and the panels are the first controls attached, before any header control, each
// panel with its own skin slot and kind.
TEST(EditorBuild, BackgroundAndPanelsComeFirstWithTheirSlotsAndKinds) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    // The active page mask is compared as one whole value right after the build, before any page
    // button is pressed.
    EXPECT_EQ(b.G().mActivePages, 307u);
    EXPECT_EQ(b.G().GetControl(0), b.P().View().Background());
    // Indexed by panel number: panel 0 takes slot 103 and kind 1, panels 1 to 4 take slots 104 to
    // 107 with kind 0, and panels 5 and 6 share slot 109 but differ in kind, 0 and 2.
    struct Case {
        int slot, kind;
    } const cases[cindral::EditorView::kPanelCount] = {{103, 1}, {104, 0}, {105, 0}, {106, 0},
                                                       {107, 0}, {109, 0}, {109, 2}};
    for (int i = 0; i < cindral::EditorView::kPanelCount; ++i) {
        SCOPED_TRACE(i);
        ICindPanel* p = b.P().View().Panel(i);
        ASSERT_NE(p, nullptr);
        // Panel i is attached right after the background at index 0, so it sits at list position i
        // + 1; panel 0, for example, must be control 1.
        EXPECT_EQ(b.IndexOf(p), i + 1);
        EXPECT_EQ(p->GetColorSlot(), cases[i].slot);
        EXPECT_EQ(p->GetKind(), cases[i].kind);
        // Page mask 1 and mode mask 15: mode m sets bit 1 << (m - 1) in the active modes, so 15
        // keeps the panels in all four operation modes.
        EXPECT_EQ(p->mPageMask, 1u);
        EXPECT_EQ(p->mModeMask, 15u);
    }
}

// The layout pass is not run here, so rectangles are set by hand and only the draw path of the
// background and panels is checked.
TEST(EditorBuild, AWholeWindowDrawAtScaleOnePaintsThePanelsInTheirColours) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    // Every skin slot gets its own probe colour, so ProbeSlotAt can map a pixel back to the slot
    // whose colour painted it.
    gfxkit::PaintProbeColors(*GetSkin());
    // The layout pass places the panels; here they get rectangles by hand.
    b.P().View().Background()->mDrawRect = b.P().View().Background()->mTargetRect = IRECT(0, 0, 963, 590);
    // Panel rectangles in panel order, with 5-pixel gaps between them, so points in a gap show the
    // background.
    const IRECT places[cindral::EditorView::kPanelCount] = {
        IRECT(5, 5, 958, 60),      IRECT(5, 65, 250, 585),    IRECT(255, 65, 958, 400), IRECT(255, 405, 600, 585),
        IRECT(605, 405, 958, 520), IRECT(605, 525, 900, 585), IRECT(905, 525, 958, 585)};
    for (int i = 0; i < cindral::EditorView::kPanelCount; ++i) b.P().View().Panel(i)->mDrawRect = places[i];
    // Everything is marked dirty first and then drawn at once, so the bitmap holds a full draw
    // rather than a partial one.
    gfxkit::FullRedraw(b.G());
    b.ed.session->DrawNow();
    const LICE_SysBitmap& bmp = *b.G().GetDrawBitmap();
    auto slotAt = [&](int x, int y) { return gfxkit::ProbeSlotAt(bmp, x, y); };
    // x = 252 lies between the left panel's right edge at 250 and the lane panel's left edge at
    // 255, so only the background slot 100 can paint it.
    EXPECT_EQ(slotAt(252, 300), 100);  // the background between two panels
    EXPECT_EQ(slotAt(120, 300), 104);  // the left panel
    EXPECT_EQ(slotAt(600, 200), 105);  // the lane panel
    EXPECT_EQ(slotAt(400, 500), 106);  // the chain panel
    EXPECT_EQ(slotAt(700, 460), 107);  // the info panel
    // (650, 580) falls inside panel 5's rectangle (605..900, 525..585), which draws in slot 109;
    // panel 6 shares that slot, so no point in it is probed.
    EXPECT_EQ(slotAt(650, 580), 109);  // the credits
}

// ---- The skin scan ----

TEST(EditorBuild, TheFirstScanSelectsTheStoredSkinOrFallsBackToTheBuiltInOne) {
    // Each case gives the stored skin index before the build and the skin count, selection, stored
    // index and settings-file write expected after it.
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
        // A fresh editor for each case, so skin files and settings written by one case never reach
        // the next.
        TestEditor ed;
        // The file adds two sections, so the scan finds three skins, the built-in one and First
        // and Second; without it only the built-in one exists.
        if (c.twoSections)
            ed.module.WriteSkin("two.ini", "[First]\nbox_FillColor=$000001\n[Second]\nbox_FillColor=$000002\n");
        // Start at -1, so that if the open hook never runs, every expectation fails instead of
        // passing on stale values.
        int count = -1, selected = -1, storedAfter = -1, max = -1;
        bool saved = false;
        ASSERT_TRUE(ed.Open([&](IGraphicsWindow&) {
            // The stored index is set inside the hook, before CreateControls scans, so the scan
            // reads the case's value.
            cindral::StoreSetting(cindral::gSettings.skin_index, c.stored);
            // With the settings file removed, `saved` is true only if the build itself wrote the
            // file while resetting an out-of-range index.
            std::remove(cindral::gSettings.settings_file);
            ed.Plug().View().CreateControls();
            count = GetSkinCount();
            selected = GetSkin()->selected;
            storedAfter = cindral::LoadSetting(cindral::gSettings.skin_index);
            // The skin parameter's maximum follows the scan: with three skins it must be 2, with
            // the built-in skin alone 0.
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
    // Fetched through its concrete class so that its two buttons, which are attached as controls
    // of their own, can be placed in the order list.
    auto* selector = b.Slot<ICindBlockSelector>(kSlotBlockSelector);
    ASSERT_NE(selector, nullptr);
    // Expected at consecutive indexes 8 to 17; the selector's two buttons come before the selector
    // itself.
    const std::vector<const IControl*> order = {p.View().StateBox(),
                                                p.View().ModeBox(),
                                                p.View().Control(kSlotProgramPrev),
                                                p.View().Control(kSlotProgramChooser),
                                                p.View().Control(kSlotCounter),
                                                p.View().Control(kSlotProgramNext),
                                                p.View().Control(kSlotNameEdit),
                                                selector->mButton1,
                                                selector->mButton2,
                                                selector};
    // Each position is checked exactly, so any control inserted into or dropped from the header
    // run shifts the rest and fails.
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(b.IndexOf(order[i]), 8 + static_cast<int>(i)) << i;

    // The previous and next buttons share the program-step kind and differ only in their arrow
    // variant; the chooser has a kind of its own.
    struct Button {
        int slot, kind, variant;
    } const buttons[] = {{kSlotProgramPrev, kButtonProgramStep, kButtonLeft},
                         {kSlotProgramChooser, kButtonProgramChoose, kButtonDown},
                         {kSlotProgramNext, kButtonProgramStep, kButtonRight}};
    for (const Button& c : buttons) {
        auto* button = b.Slot<ICindButton>(c.slot);
        ASSERT_NE(button, nullptr) << c.slot;
        EXPECT_EQ(button->mKind, c.kind);
        EXPECT_EQ(button->mVariant, c.variant);
        EXPECT_STREQ(button->GetCaption(), "");
        // Colour slot 103 is the one panel 0 uses, so the buttons take the header panel's colour;
        // page mask 1 keeps them on the first page.
        EXPECT_EQ(button->mPanelSlot, 103);
        EXPECT_EQ(button->mPageMask, 1u);
        EXPECT_TRUE(button->mHooks.withEngine && button->mHooks.programChooser);
    }

    ASSERT_NE(p.View().StateBox(), nullptr);
    // The state and mode boxes are tied to parameters 5 and 6, each with its caption.
    EXPECT_EQ(p.View().StateBox()->mParamIdx, 5);
    EXPECT_STREQ(p.View().StateBox()->Caption()->GetText(), "state");
    EXPECT_EQ(p.View().ModeBox()->mParamIdx, 6);
    EXPECT_STREQ(p.View().ModeBox()->Caption()->GetText(), "operation mode");
    EXPECT_EQ(p.View().ModeBox()->mPanelSlot, 103);

    auto* counter = b.Slot<ICindLabel>(kSlotCounter);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->mParamIdx, 8);
    // The text as a freshly created plug-in object shows it, before any program step.
    EXPECT_STREQ(counter->GetText(), "1 / 64");
    EXPECT_EQ(counter->mStyle, kLabelUnderline);
    EXPECT_EQ(counter->mAlign, kLabelCentre);
    EXPECT_TRUE(counter->mSet && counter->mGet && counter->mClick);

    auto* name = b.Slot<ICindEdit>(kSlotNameEdit);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->mKind, kEditProgramName);
    // The default name of the current program in a fresh object.
    EXPECT_STREQ(name->GetText(), "Program 01");
    // The name field and the block selector stay in every operation mode.
    EXPECT_EQ(name->mModeMask, kAllModes);
    EXPECT_EQ(selector->mModeMask, kAllModes);
}

// ---- The left panel ----

TEST(EditorBuild, LeftPanelControlsFollowTheHeaderInCreationOrder) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    const int slots[] = {kSlotInputFilterTitle,
                         kSlotInputRangeLow,
                         kSlotInputRangeHigh,
                         kSlotOutOfRangeKeys,
                         kSlotOrderAlgorithm,
                         kSlotInputWrapLow,
                         kSlotInputWrapHigh,
                         kSlotMissingKeySubst,
                         kSlotMissingKeyTransp,
                         kSlotInputQuantize,
                         kSlotQuantTolerance,
                         kSlotLatch,
                         kSlotNotesOff,
                         kSlotFixedInputKey1,
                         kSlotFixedInputKey1 + 1,
                         kSlotFixedInputKey1 + 2,
                         kSlotFixedInputKey1 + 3,
                         kSlotFixedInputKey1 + 4,
                         kSlotArpEngineTitle,
                         kSlotSteps,
                         kSlotSync,
                         kSlotScaleKey,
                         kSlotGate,
                         kSlotSwing,
                         kSlotScale,
                         kSlotRestartOn,
                         kSlotFixedKey,
                         kSlotScaleMode,
                         kSlotOutputVeloMode,
                         kSlotDrumLaneTitle,
                         kSlotDrumSelectedLane,
                         kSlotDrumActive,
                         kSlotDrumDynamics,
                         kSlotDrumLaneSolo,
                         kSlotDrumRandVelocity,
                         kSlotDrumRandStart,
                         kSlotDrumVeloAmp,
                         kSlotDrumVeloBase,
                         kSlotDrumNotesText,
                         kSlotDrumNotesMark,
                         kSlotDrumChance,
                         kSlotDrumRoll,
                         kSlotDrumNotesArrow,
                         kSlotGuitarTitle,
                         kSlotGuitarVoicing,
                         kSlotGuitarPalmNote,
                         kSlotGuitarPalmChannel,
                         kSlotGuitarChuckMode,
                         kSlotGuitarChuckValue,
                         kSlotGuitarSpeed,
                         kSlotGuitarSpeedRand,
                         kSlotGuitarSpread,
                         kSlotGuitarSpreadRand,
                         kSlotGuitarHitsRand,
                         kSlotGuitarCapo,
                         kSlotGuitarVeloAmp,
                         kSlotGuitarVeloBase,
                         kSlotOutputFilterTitle,
                         kSlotTranspOct,
                         kSlotTranspSemi,
                         kSlotOutputWrapLow,
                         kSlotOutputWrapHigh,
                         kSlotRandVelocity,
                         kSlotRandGate,
                         kSlotRandStart,
                         kSlotChainsTitle,
                         kSlotNumChains,
                         kSlotSendBankMsgFormat,
                         kSlotChainQuantize,
                         kSlotChainRestart,
                         kSlotMidiRoutingTitle,
                         kSlotMidiInChannel,
                         kSlotMidiOutChannel,
                         kSlotMidiThruMode,
                         kSlotMidiFiltersTitle,
                         kSlotFltProgChange,
                         kSlotFltPitchBend,
                         kSlotFltModWheel,
                         kSlotFltAftertouch,
                         kSlotFltSustain,
                         kSlotSustainPolarity,
                         kSlotFltOtherCC,
                         kSlotTimingTitle,
                         kSlotSampleAccurate,
                         kSlotClockOffset,
                         kSlotGuiTitle,
                         kSlotGuiSkin,
                         kSlotGuiScale,
                         kSlotOctNumbering,
                         kSlotSemitoneRange};
    // Starts from the block selector, the last header control, so the first left-panel control
    // must come after the header run.
    int last = b.IndexOf(b.P().View().Control(kSlotBlockSelector));
    for (int slot : slots) {
        const int at = b.IndexOf(b.P().View().Control(slot));
        // Only the relative order is checked, not adjacency; an unattached control gives -1 from
        // IndexOf and fails here too.
        EXPECT_GT(at, last) << "slot " << slot;
        last = at;
    }
    // The note row is not listed itself: its five boxes sit between the
    // "drum notes" text and the row's store mark.
    auto* row = b.Slot<ICindDragBoxLine>(kSlotDrumNotes);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(b.IndexOf(row), -1);
    const int text = b.IndexOf(b.P().View().Control(kSlotDrumNotesText));
    for (int i = 0; i < 5; ++i) {
        // The five boxes lie directly after the "drum notes" text: with the text at index t, box i
        // sits at t + 1 + i.
        EXPECT_EQ(b.IndexOf(row->Box(i)), text + 1 + i);
        EXPECT_EQ(row->Box(i)->mParamIdx, cindral::kParamDrumNote1 + i);
        // The sixth link at stride 13, that is k = 5 in the six-link, stride-13 scheme of the drum
        // boxes below; box 0, for example, must be linked under kParamDrumNote1 + 65.
        EXPECT_TRUE(b.Linked(cindral::kParamDrumNote1 + i + 5 * 13, row->Box(i)));
    }
    // The store mark comes right after the fifth box, at t + 6.
    EXPECT_EQ(b.IndexOf(b.P().View().Control(kSlotDrumNotesMark)), text + 6);
}

// The masks, links and store codes are set the same way whichever mode the editor opens in; only
// the active mode changes.
TEST(EditorBuild, ParameterBoxesCarryTheirParameterCaptionMasksLinksAndStoreCodeInEveryMode) {
    // The pages and modes fields are bit masks, store is the store mark's code, and links, stride
    // and arrows give the number of linked parameters, their spacing and the arrow mode.
    struct Case {
        int slot, param;
        const char* caption;
        uint32_t pages, modes;
        int store, links, stride, arrows;
    } const cases[] = {
        {kSlotInputRangeLow, 45, "input range filter", 2, 15, 5, 1, 0, 0},
        {kSlotInputRangeHigh, 46, "", 2, 15, 2, 1, 0, 0},
        {kSlotInputWrapLow, 63, "input range (wrap)", 2, 9, 5, 1, 0, 0},
        {kSlotFixedInputKey1, 86, "key 1", 2, 2, 1, 1, 0, 1},
        {kSlotFixedInputKey1 + 4, 90, "key 5", 2, 2, 1, 1, 0, 1},
        {kSlotDrumSelectedLane, 86, "drum lane", 2, 4, 2, 1, 0, 0},
        {kSlotDrumRandVelocity, 101, "rand. velo", 2, 4, 1, 6, 13, 0},
        {kSlotDrumRoll, 104, "roll on n1", 2, 4, 2, 6, 13, 0},
        {kSlotGuitarVoicing, 86, "chord voicing", 2, 8, 1, 1, 0, 0},
        {kSlotGuitarPalmNote, 87, "palm mute", 2, 8, 2, 1, 0, 1},
        {kSlotRandVelocity, 70, "rand. velo", 2, 11, 1, 1, 0, 0},
        {kSlotGuiSkin, 951, "color scheme", 4, 15, 6, 1, 0, 0},
        {kSlotSemitoneRange, 14, "matrix scale step range", 4, 15, 2, 1, 0, 0},
    };
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        // Each mode builds its own editor; the mode is set through the plug-in before the open
        // hook builds the controls.
        BuiltEditor b(mode);
        ASSERT_TRUE(b.ok);
        // Mode m sets bit 1 << (m - 1), so for mode 3 the active mask is 4.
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
            // Slot 104 is the colour of panel 1, the left panel; tag -1 for every box.
            EXPECT_EQ(box->mPanelSlot, 104);
            EXPECT_EQ(box->mTag, -1);
            // Linked parameters are param + k * stride for k below links; for the drum "rand.
            // velo" box that is 101, 114, 127, 140, 153 and 166, and a single-link box is linked
            // only under its own parameter.
            for (int k = 0; k < c.links; ++k) EXPECT_TRUE(b.Linked(c.param + k * c.stride, box)) << k;
        }
        // The note row's store mark takes the base descriptor of the first note.
        auto* mark = b.Slot<ICindDragBoxMark>(kSlotDrumNotesMark);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->mStoreCode, 1);
    }
}

// Check boxes, the notes-off button, the note-row text, block titles and the arrow, built once in
// the default mode.
TEST(EditorBuild, CheckBoxesButtonsAndTextsOfTheLeftPanel) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    struct Check {
        int slot, param;
        const char* caption;
        uint32_t modes;
        int links, stride;
    } const checks[] = {
        {kSlotDrumActive, 99, "active", 4, 6, 13},
        {kSlotDrumLaneSolo, 91, "drum lane solo", 4, 6, 13},
        {kSlotChainRestart, 19, "restart chain on switch", 15, 1, 0},
    };
    for (const Check& c : checks) {
        auto* box = b.Slot<ICindCheckBox>(c.slot);
        ASSERT_NE(box, nullptr) << c.caption;
        EXPECT_EQ(box->mParamIdx, c.param);
        EXPECT_STREQ(box->GetCaption(), c.caption);
        EXPECT_EQ(box->mModeMask, c.modes);
        EXPECT_EQ(box->mPageMask, 2u);
        EXPECT_EQ(box->mPanelSlot, 104);
        // The menu callback is needed as well as the set and get callbacks.
        EXPECT_TRUE(box->mSet && box->mGet && box->mMenu);
        for (int k = 0; k < c.links; ++k) EXPECT_TRUE(b.Linked(c.param + k * c.stride, box)) << c.caption << k;
    }

    auto* notesOff = b.Slot<ICindButton>(kSlotNotesOff);
    ASSERT_NE(notesOff, nullptr);
    EXPECT_EQ(notesOff->mKind, kButtonNotesOff);
    EXPECT_STREQ(notesOff->GetCaption(), "notes off");
    // The notes-off button sits in the left panel's list order but takes slot 103, the header
    // panel's colour.
    EXPECT_EQ(notesOff->mPanelSlot, 103);
    EXPECT_EQ(notesOff->mPageMask, 2u);

    auto* text = b.Slot<ICindLabel>(kSlotDrumNotesText);
    ASSERT_NE(text, nullptr);
    // The label carries no parameter, only its fixed text, and is shown only in mode 3 (mask 4).
    EXPECT_EQ(text->mParamIdx, -1);
    EXPECT_STREQ(text->GetText(), "drum notes (n1 .. n5)");
    EXPECT_EQ(text->mModeMask, 4u);

    struct Title {
        int slot;
        const char* text;
        uint32_t pages, modes;
    } const titles[] = {{kSlotInputFilterTitle, "INPUT FILTER", 2, 15}, {kSlotDrumLaneTitle, "DRUM LANE", 2, 4},
                        {kSlotGuitarTitle, "GUITAR STRUM", 2, 8},       {kSlotChainsTitle, "CHAINS", 2, 15},
                        {kSlotTimingTitle, "TIMING / CLOCK", 4, 15},    {kSlotGuiTitle, "GUI", 4, 15}};
    for (const Title& t : titles) {
        auto* title = b.Slot<ICindBlockLabel>(t.slot);
        ASSERT_NE(title, nullptr) << t.text;
        EXPECT_STREQ(title->GetTitle(), t.text);
        EXPECT_EQ(title->mPageMask, t.pages);
        EXPECT_EQ(title->mModeMask, t.modes);
    }
    auto* arrow = b.Slot<ICindArrow>(kSlotDrumNotesArrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->mDirection, 2);
    EXPECT_EQ(arrow->mModeMask, 4u);
}

// Each case builds an editor in one mode and lists controls that must be shown or hidden on the
// first left-panel page.
TEST(EditorBuild, TheOperationModeDecidesWhichLeftPanelControlsAreShown) {
    struct Case {
        int mode;
        std::vector<int> shown, hidden;
    } const cases[] = {
        {1,
         {kSlotOutOfRangeKeys, kSlotOrderAlgorithm, kSlotInputWrapLow, kSlotMissingKeySubst, kSlotMissingKeyTransp,
          kSlotScaleKey, kSlotScale, kSlotScaleMode, kSlotFixedKey, kSlotGate, kSlotOutputVeloMode, kSlotOutputWrapLow,
          kSlotRandVelocity, kSlotRandGate, kSlotRandStart},
         {kSlotFixedInputKey1, kSlotFixedInputKey1 + 4, kSlotDrumLaneTitle, kSlotDrumSelectedLane, kSlotDrumActive,
          kSlotGuitarTitle, kSlotGuitarVoicing}},
        {2,
         {kSlotFixedInputKey1, kSlotFixedInputKey1 + 1, kSlotFixedInputKey1 + 2, kSlotFixedInputKey1 + 3,
          kSlotFixedInputKey1 + 4, kSlotScaleKey, kSlotFixedKey, kSlotGate, kSlotOutputWrapLow, kSlotRandVelocity,
          kSlotRandGate, kSlotRandStart},
         {kSlotOutOfRangeKeys, kSlotOrderAlgorithm, kSlotInputWrapLow, kSlotMissingKeySubst, kSlotMissingKeyTransp,
          kSlotOutputVeloMode, kSlotDrumSelectedLane, kSlotGuitarVoicing}},
        {3,
         {kSlotDrumLaneTitle, kSlotDrumSelectedLane, kSlotDrumActive, kSlotDrumLaneSolo, kSlotDrumNotesMark,
          kSlotDrumNotesArrow, kSlotOrderAlgorithm, kSlotMissingKeySubst, kSlotGate, kSlotOutputWrapLow},
         {kSlotFixedInputKey1, kSlotScaleKey, kSlotFixedKey, kSlotOutOfRangeKeys, kSlotInputWrapLow,
          kSlotMissingKeyTransp, kSlotOutputVeloMode, kSlotRandVelocity, kSlotRandGate, kSlotRandStart,
          kSlotGuitarVoicing}},
        {4,
         {kSlotGuitarTitle, kSlotGuitarVoicing, kSlotGuitarVeloBase, kSlotInputWrapLow, kSlotRandVelocity,
          kSlotRandStart},
         {kSlotRandGate, kSlotOutOfRangeKeys, kSlotOrderAlgorithm, kSlotMissingKeySubst, kSlotMissingKeyTransp,
          kSlotScaleKey, kSlotFixedKey, kSlotGate, kSlotOutputVeloMode, kSlotOutputWrapLow, kSlotDrumSelectedLane,
          kSlotFixedInputKey1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BuiltEditor b(c.mode);
        ASSERT_TRUE(b.ok);
        IGraphicsWindow& g = b.G();
        // The lists are samples, not complete sets, but the same slot appears as shown in some
        // modes and hidden in others, for example the order algorithm in modes 1 and 3 against 2
        // and 4.
        for (int slot : c.shown) EXPECT_TRUE(g.IsShown(b.P().View().Control(slot))) << slot;
        for (int slot : c.hidden) EXPECT_FALSE(g.IsShown(b.P().View().Control(slot))) << slot;
        // The SETTINGS page starts hidden; the header is always there.
        EXPECT_FALSE(g.IsShown(b.P().View().Control(kSlotMidiInChannel)));
        EXPECT_TRUE(g.IsShown(b.P().View().StateBox()));

        // The block selector's second button shows the SETTINGS page.
        IMouseMod mod(true, false);
        b.Slot<ICindBlockSelector>(kSlotBlockSelector)->mButton2->OnMouseDown(1, 1, &mod);
        // Among the left panel's page bits 2, 4 and 8, only 4 stays set after the press; bit 1,
        // the header's page, is masked out of the check.
        EXPECT_EQ(g.mActivePages & 14u, 4u);
        EXPECT_TRUE(g.IsShown(b.P().View().Control(kSlotMidiInChannel)));
        EXPECT_TRUE(g.IsShown(b.P().View().Control(kSlotGuiSkin)));
        // The first control the mode showed is now hidden, since its page bit is off.
        EXPECT_FALSE(g.IsShown(b.P().View().Control(c.shown.front())));
        // The header survives the page change, so the mode box stays visible.
        EXPECT_TRUE(g.IsShown(b.P().View().ModeBox()));
    }
}

// A page switch must mark only the left panel for redraw; the lane panel beside it keeps its
// pixels.
TEST(EditorBuild, APageChoiceRepaintsOnlyTheLeftPanelAtTheNextTick) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    // Only the two panels compared get rectangles, the left one and the lane one next to it.
    b.P().View().Panel(1)->mDrawRect = b.P().View().Panel(1)->mTargetRect = IRECT(5, 65, 250, 585);
    b.P().View().Panel(2)->mDrawRect = b.P().View().Panel(2)->mTargetRect = IRECT(255, 65, 958, 400);
    gfxkit::FullRedraw(b.G());
    // Two ticks flush the full redraw, so every pixel is painted in the default colours before the
    // palette changes.
    b.ed.window.Tick(2);
    // From here on every colour is a probe colour: what is drawn again shows it.
    gfxkit::PaintProbeColors(*GetSkin());
    IMouseMod mod(true, false);
    b.Slot<ICindBlockSelector>(kSlotBlockSelector)->mButton2->OnMouseDown(1, 1, &mod);
    // One tick after the press is enough for the left panel's repaint to reach the bitmap.
    b.ed.window.Tick();
    const LICE_SysBitmap& bmp = *b.G().GetDrawBitmap();
    auto slotAt = [&](int x, int y) { return gfxkit::ProbeSlotAt(bmp, x, y); };
    EXPECT_EQ(slotAt(120, 300), 104);
    // -1 here: the lane panel keeps the colours it was drawn in before the probe palette, so no
    // probe slot is found there.
    EXPECT_EQ(slotAt(600, 200), -1);
}

// Only the other-controller box depends on the binding; the sustain polarity box below it is
// checked in both as a control.
TEST(EditorBuild, TheOtherControllerBoxIsGreyedOnlyInTheVst3Module) {
    struct Case {
        cindral::PluginApi api;
        bool greyed;
    } const cases[] = {{kApiVst3, true}, {kApiVst2, false}};
    for (const Case& c : cases) {
        BuiltEditor b(1, c.api);
        ASSERT_TRUE(b.ok);
        auto* box = b.Slot<ICindDragBoxBt>(kSlotFltOtherCC);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->mParamIdx, 77);
        // The greyed state is on the inner value box, not on the box with its caption.
        EXPECT_EQ(box->ValueBox()->mGreyed, c.greyed) << c.api;
        EXPECT_FALSE(b.Slot<ICindDragBoxBt>(kSlotSustainPolarity)->ValueBox()->mGreyed);
    }
}

// ---- Bound callbacks ----

TEST(EditorBuild, BoundCallbacksReachThePlugin) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    Cindral& p = b.P();

    // A parameter box: write, read back, value text.
    ICindDragBox* steps = b.Slot<ICindDragBoxBt>(kSlotSteps)->ValueBox();
    // Parameter 40, engine -1, value 7; the plug-in's own getter and the box's get callback must
    // both return 7.
    steps->mSet(40, -1, 7);
    EXPECT_EQ(p.GetParamValueState(40, -1, nullptr, nullptr), 7);
    EXPECT_EQ(steps->mGet(40, -1, nullptr, nullptr), 7);
    // Both buffers start zeroed, so a callback that writes nothing leaves an empty string.
    char text[kValueTextSize] = {}, expected[kValueTextSize] = {};
    steps->mTextFunc(40, -1, text);
    p.GetParamValueLabel(40, -1, expected, sizeof expected);
    EXPECT_STREQ(text, expected);
    // Guards against the comparison passing on two empty strings.
    EXPECT_NE(text[0], '\0');

    // A check box.
    auto* restart = b.Slot<ICindCheckBox>(kSlotChainRestart);
    // Whatever the stored value, 1 - before flips 0 to 1 or 1 to 0, so the check never depends on
    // the default.
    const int before = restart->mGet(19, -1, nullptr, nullptr);
    restart->mSet(19, -1, 1 - before);
    EXPECT_EQ(p.GetParamValueState(19, -1, nullptr, nullptr), 1 - before);

    // The program name field stores a committed name.
    auto* name = b.Slot<ICindEdit>(kSlotNameEdit);
    // The commit goes through the name field's callback and must land on the plug-in's current
    // program.
    name->mCommit(kEditProgramName, "Night Run");
    char stored[64] = {};
    p.GetProgramNameAt(p.GetCurrentProgramIndex(), stored, sizeof stored);
    EXPECT_STREQ(stored, "Night Run");
    EXPECT_TRUE(name->mEnabled(kEditProgramName));

    // The next-program button steps the program through the plug-in.
    const int program = p.GetCurrentProgramIndex();
    IMouseMod mod(true, false);
    // The press alone triggers the step; no mouse-up is sent.
    b.Slot<ICindButton>(kSlotProgramNext)->OnMouseDown(1, 1, &mod);
    EXPECT_EQ(p.GetCurrentProgramIndex(), program + 1);
    // The counter's get callback reads the new program index, so the label and the plug-in agree
    // after a step.
    EXPECT_EQ(b.Slot<ICindLabel>(kSlotCounter)->mGet(8, -1, nullptr, nullptr), program + 1);

    // The notes-off button holds 'Send All Notes Off' while it is pressed.
    auto* notesOff = b.Slot<ICindButton>(kSlotNotesOff);
    // The button drives the parameter from the mouse: 1 while held, back to 0 on release.
    notesOff->OnMouseDown(1, 1, &mod);
    EXPECT_EQ(p.GetParamValueState(cindral::kParamSendAllNotesOff, -1, nullptr, nullptr), 1);
    notesOff->OnMouseUp(1, 1, &mod);
    EXPECT_EQ(p.GetParamValueState(cindral::kParamSendAllNotesOff, -1, nullptr, nullptr), 0);
}

}  // namespace
