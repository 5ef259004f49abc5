// The editor's lane area, pattern-page row, chain panel and info panel as the
// builder makes them on a whole editor: which member holds which control,
// its masks, parameter, links and texts, the order the controls are attached
// in, their state right after the build, and that what they are bound to
// reaches the plug-in object.
#include "editor/ICindArrow.h"
#include "editor/ICindButton.h"
#include "editor/ICindCheckBox.h"
#include "editor/ICindCircle.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxBar.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindEdit.h"
#include "editor/ICindLED.h"
#include "editor/ICindLEDBar.h"
#include "editor/ICindLEDBarFrame.h"
#include "editor/ICindLabel.h"
#include "editor/ICindMatrixEditor.h"
#include "engine/ArpEngine.h"
#include "engine/ParamIndex.h"
#include "tests/editor/BuiltEditor.h"
#include "tests/editor/kit/EditorKit.h"
#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using cindral::ArpEngine;
using cindral::Cindral;
using cindral::kChainBank;
using cindral::kChainCondButton;
using cindral::kChainCondText;
using cindral::kChainCurrent;
using cindral::kChainFirstArrow;
using cindral::kChainFirstCircle;
using cindral::kChainFirstVarLabel;
using cindral::kChainFollowText;
using cindral::kChainNameEdit;
using cindral::kChainNext;
using cindral::kChainPatch;
using cindral::kChainProgramRow;
using cindral::kChainSequenceText;
using cindral::kChainVariation;
using cindral::kChainVolume;
using cindral::kSlotEditPageLEDs;
using cindral::kSlotMatrix;
using cindral::kSlotPlayPageLEDs;
using cindral::kSlotStepLEDs;
using gfxkit::BuiltEditor;

// The texts a control carries, whatever its class.
std::string TextOf(IControl* c) {
    // The casts are tried in this order and the first match gives the text. A drag box with a
    // caption reports its caption label's text.
    if (auto* l = dynamic_cast<ICindLabel*>(c)) return l->GetText();
    if (auto* b = dynamic_cast<ICindButton*>(c)) return b->GetCaption();
    if (auto* k = dynamic_cast<ICindCheckBox*>(c)) return k->GetCaption();
    if (auto* e = dynamic_cast<ICindEdit*>(c)) return e->GetText();
    if (auto* x = dynamic_cast<ICindDragBoxBt*>(c)) return x->Caption()->GetText();
    // A control of any other class yields this marker, so a row that expects text on such a
    // control fails visibly.
    return "<no text>";
}

// What one control of the builder carries.
struct Expect {
    const char* name;
    // Run on the plug-in to fetch the control under test.
    std::function<IControl*(Cindral&)> member;
    // The exact page mask and mode mask the control must carry.
    uint32_t pages, modes;
    // The parameter the control is bound to, or -1 for none.
    int param;
    int panel;  // the EditorView::Panel index whose colour slot it takes, -1 none
    const char* text;
    // False for a control whose own entry must be missing from the window's control list, as with
    // the program slot row, whose boxes are attached instead.
    bool attached = true;
};

// The panel colour slot a control keeps.
int PanelSlotOf(IControl* c) {
    // Each known control class keeps its own mPanelSlot; any other control falls back to the base
    // class's mColorSlot.
    if (auto* l = dynamic_cast<ICindLabel*>(c)) return l->mPanelSlot;
    if (auto* b = dynamic_cast<ICindButton*>(c)) return b->mPanelSlot;
    if (auto* k = dynamic_cast<ICindCheckBox*>(c)) return k->mPanelSlot;
    if (auto* e = dynamic_cast<ICindEdit*>(c)) return e->mPanelSlot;
    if (auto* x = dynamic_cast<ICindDragBoxBt*>(c)) return x->mPanelSlot;
    if (auto* a = dynamic_cast<ICindArrow*>(c)) return a->mPanelSlot;
    if (auto* o = dynamic_cast<ICindCircle*>(c)) return o->mPanelSlot;
    return c->mColorSlot;
}

// For each row: the masks and parameter must match, the tag must be -1, the colour slot must equal
// the named panel's when one is given, the text must match when given, and the control must be
// attached or not as the row says. An ASSERT failure returns from this helper only; the test
// itself runs on.
void CheckControls(BuiltEditor& b, const std::vector<Expect>& rows) {
    for (const Expect& r : rows) {
        IControl* c = r.member(b.P());
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_EQ(c->mPageMask, r.pages) << r.name;
        EXPECT_EQ(c->mModeMask, r.modes) << r.name;
        EXPECT_EQ(c->mParamIdx, r.param) << r.name;
        EXPECT_EQ(c->mTag, -1) << r.name << ": works on the plug-in's own engine";
        if (r.panel >= 0) {
            EXPECT_EQ(PanelSlotOf(c), b.P().View().Panel(r.panel)->GetColorSlot()) << r.name;
        }
        if (r.text) {
            EXPECT_EQ(TextOf(c), r.text) << r.name;
        }
        EXPECT_EQ(b.IndexOf(c) >= 0, r.attached) << r.name;
    }
}

// Each control's position in the control list follows the list.
void CheckOrder(BuiltEditor& b, const char* what, const std::vector<IControl*>& inOrder) {
    // The indices must rise strictly, and last starts at -1, so the first control only has to be
    // attached. Other controls may sit between the listed ones.
    int last = -1;
    for (size_t i = 0; i < inOrder.size(); ++i) {
        const int at = b.IndexOf(inOrder[i]);
        ASSERT_GE(at, 0) << what << " #" << i << " is not attached";
        EXPECT_GT(at, last) << what << " #" << i << " is attached out of order";
        last = at;
    }
}

// Shorthands for a control in the view's slot table and for one in its chain control table.
IControl* Ctl(Cindral& p, int slot) { return p.View().Control(slot); }
IControl* Chain(Cindral& p, int i) { return p.View().ChainControl(i); }

// ---- Lane area ---------------------------------------------------------------

TEST(EditorBuildLaneArea, LaneBarsSitInLaneOrderAndAnswerEveryPageOfTheirRow) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    // Captions are indexed by lane, from 0 to 5.
    const char* captions[6] = {"SCALE STEP", "OCTAVE", "KEY SELECT", "STEP TYPE", "GATE TIME", "VELOCITY"};
    for (int lane = 0; lane < 6; ++lane) {
        ICindDragBoxBar* bar = b.Bar(lane);
        ASSERT_NE(bar, nullptr) << "lane " << lane;
        // Each lane gets a block of 64 parameter codes starting at 192: lane 0 starts at 192, lane
        // 1 at 256 and lane 5 at 512. Box i of a lane is bound to code + i.
        const int code = 192 + 64 * lane;
        EXPECT_EQ(bar->mLaneIndex, lane);
        EXPECT_EQ(bar->mLaneCode, code);
        EXPECT_EQ(bar->mParamIdx, -1) << "a bar has no parameter of its own";
        EXPECT_STREQ(bar->mTitle->mLabel->GetText(), captions[lane]);
        // The bar only groups its parts: its title and boxes sit in the control list, the bar does
        // not.
        EXPECT_EQ(b.IndexOf(bar), -1) << "the bar itself is not attached";
        EXPECT_GE(b.IndexOf(bar->mTitle), 0) << "its parts are";
        ICindDragBoxLine* row = bar->mRow;
        ASSERT_EQ(row->mCount, 16);
        for (int i : {0, 7, 15}) {
            ICindDragBox* box = row->Box(i);
            EXPECT_EQ(box->mParamIdx, code + i) << "lane " << lane << " box " << i;
            // Each box is linked four times at a stride of 16. For the octave lane, box 2 sits
            // under 258, 274, 290 and 306 (see the links test below).
            EXPECT_EQ(box->mLinkCount, 4);
            EXPECT_EQ(box->mLinkStride, 16);
            EXPECT_EQ(box->mPageMask, kPageMatrix);
        }
    }
    // Created from the last row to the first.
    std::vector<IControl*> order;
    // The lanes are built from 5 down to 0, so lane 5's title must come first in the control list.
    for (int lane = 5; lane >= 0; --lane) order.push_back(b.Bar(lane)->mTitle);
    CheckOrder(b, "lane bar titles", order);
}

TEST(EditorBuildLaneArea, PatternPageRowCarriesItsMasksParametersAndTexts) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    // The pattern-page row takes panel 2's colour slot. The LED bars carry kAllModes, while the
    // other controls carry mode mask 15.
    std::vector<Expect> rows = {
        {"matrix editor", [](Cindral& p) { return Ctl(p, kSlotMatrix); }, kPageMatrix, 15, -1, -1, nullptr},
        {"step LEDs", [](Cindral& p) { return Ctl(p, kSlotStepLEDs); }, kPageMatrix, kAllModes, -1, -1, nullptr},
        {"MENU", [](Cindral& p) { return p.View().MenuButton(); }, kPageAlways, 15, -1, 2, "MENU"},
        {"main", [](Cindral& p) { return p.View().MainLabel(); }, kPageAlways, 15, -1, 2, "main"},
        {"patt. page", [](Cindral& p) { return p.View().PageBox(); }, kPageMatrix, 15, cindral::kParamPatternPage, 2,
         "patt. page"},
        {"edited page LEDs", [](Cindral& p) { return Ctl(p, kSlotEditPageLEDs); }, kPageMatrix, kAllModes, -1, -1,
         nullptr},
        {"page label 1", [](Cindral& p) { return p.View().PageLabel(0); }, kPageMatrix, 15, -1, 2, "1"},
        {"page label 4", [](Cindral& p) { return p.View().PageLabel(3); }, kPageMatrix, 15, -1, 2, "4"},
        {"playing page LEDs", [](Cindral& p) { return Ctl(p, kSlotPlayPageLEDs); }, kPageMatrix, kAllModes, -1, -1,
         nullptr},
        {"auto scroll", [](Cindral& p) { return p.View().AutoScrollBox(); }, kPageMatrix, 15, cindral::kParamPageScroll,
         2, "auto scroll"},
        {"page lock", [](Cindral& p) { return p.View().PageLockBox(); }, kPageMatrix, 15, cindral::kParamPageLock, 2,
         "page lock"},
        {"shift left", [](Cindral& p) { return p.View().ShiftLeftButton(); }, kPageMatrix, 15, -1, 2, ""},
        {"shift right", [](Cindral& p) { return p.View().ShiftRightButton(); }, kPageMatrix, 15, -1, 2, ""},
        {"patt. shift", [](Cindral& p) { return p.View().ShiftLabel(); }, kPageMatrix, 15, -1, 2, "patt. shift"},
    };
    CheckControls(b, rows);

    Cindral& p = b.P();
    // The page box carries store code 5 and arrows on both sides.
    EXPECT_EQ(p.View().PageBox()->StoreMark()->mStoreCode, 5);
    EXPECT_EQ(p.View().PageBox()->mArrowMode, ICindDragBoxBt::kArrowsBoth);
    EXPECT_EQ(p.View().ShiftLeftButton()->mKind, kButtonShift);
    EXPECT_EQ(p.View().ShiftLeftButton()->mVariant, kButtonLeft);
    EXPECT_EQ(p.View().ShiftRightButton()->mVariant, kButtonRight);
    EXPECT_EQ(p.View().PageLabel(1)->mStyle, kLabelSemiBold);
    EXPECT_EQ(p.View().PageLabel(1)->mAlign, kLabelCentre);
    EXPECT_EQ(p.View().MainLabel()->mStyle, kLabelCaption);

    // The step LED bar has 16 unframed lights inside a shown frame, spaced 30 apart. Each page LED
    // bar has 4 framed lights spaced 17 apart with no outer frame. The two kinds take different
    // colour slots, 80 and 105.
    struct LEDCase {
        int slot, count;
        bool frame, ledFramed;
        int offset, pitch, size, ledSlot;
    } const leds[] = {
        {kSlotStepLEDs, 16, true, false, 46, 30, 13, 80},
        {kSlotEditPageLEDs, 4, false, true, 0, 17, 12, 105},
        {kSlotPlayPageLEDs, 4, false, true, 0, 17, 12, 105},
    };
    for (const LEDCase& c : leds) {
        auto* bar = dynamic_cast<ICindLEDBar*>(p.View().Control(c.slot));
        ASSERT_NE(bar, nullptr) << "slot " << c.slot;
        EXPECT_EQ(bar->mLEDCount, c.count) << "slot " << c.slot;
        EXPECT_EQ(bar->mFrame->mShown, c.frame) << "slot " << c.slot;
        EXPECT_EQ(bar->LED(0)->mFramed, c.ledFramed) << "slot " << c.slot;
        EXPECT_EQ(bar->LED(0)->mPanelSlot, c.ledSlot) << "slot " << c.slot;
        EXPECT_EQ(bar->mOffset, c.offset) << "slot " << c.slot;
        EXPECT_EQ(bar->mPitch, c.pitch) << "slot " << c.slot;
        EXPECT_EQ(bar->mLEDSize, c.size) << "slot " << c.slot;
        // The bar's last light must sit earlier in the control list than the bar itself.
        EXPECT_LT(b.IndexOf(bar->LED(c.count - 1)), b.IndexOf(bar)) << "the lights are attached before their bar";
    }

    // The lane area starts with lane 0's title, which comes last among the titles. The matrix, the
    // LEDs and the pattern-page row follow in this order.
    CheckOrder(b, "lane area",
               {b.Bar(0)->mTitle, p.View().Control(kSlotMatrix), p.View().Control(kSlotStepLEDs), p.View().MenuButton(),
                p.View().MainLabel(), p.View().PageBox(), p.View().Control(kSlotEditPageLEDs), p.View().PageLabel(0),
                p.View().PageLabel(1), p.View().PageLabel(2), p.View().PageLabel(3),
                p.View().Control(kSlotPlayPageLEDs), p.View().AutoScrollBox(), p.View().PageLockBox(),
                p.View().ShiftLeftButton(), p.View().ShiftRightButton(), p.View().ShiftLabel()});
}

TEST(EditorBuildLaneArea, AfterTheBuildTheFirstPageIsMarkedAndTheMatrixShowsKeySelect) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    Cindral& p = b.P();
    auto* matrix = dynamic_cast<ICindMatrixEditor*>(p.View().Control(kSlotMatrix));
    ASSERT_NE(matrix, nullptr);
    // 320 is 192 + 64 * 2, the code of lane 2, whose caption is "KEY SELECT".
    EXPECT_EQ(matrix->LaneCode(), 320);
    ASSERT_NE(matrix->mStatus, nullptr);
    const cindral::StatusMessage_t status = p.GetStatusMessage();
    EXPECT_EQ(status.remaining, INT_MAX) << "a message stays until replaced";
    EXPECT_EQ(status.dialogArg, kDialogNothing);

    // Only the first page is marked as edited, and neither the playing page nor the playing step
    // is lit yet.
    EXPECT_EQ(dynamic_cast<ICindLEDBar*>(p.View().Control(kSlotEditPageLEDs))->mLitLED, 0) << "the edited page";
    EXPECT_EQ(dynamic_cast<ICindLEDBar*>(p.View().Control(kSlotPlayPageLEDs))->mLitLED, -1) << "no page plays yet";
    EXPECT_EQ(dynamic_cast<ICindLEDBar*>(p.View().Control(kSlotStepLEDs))->mLitLED, -1) << "no step plays yet";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.View().PageLabel(i)->mHighlight, i == 0) << "page label " << i;

    // Page bit 1 keeps the MENU button and its label whatever else is shown.
    b.G().mActivePages = kPageAlways;
    // kPageAlways alone still shows MENU and its label, but hides the page box, whose mask is
    // kPageMatrix.
    EXPECT_TRUE(b.G().IsShown(p.View().MenuButton()));
    EXPECT_TRUE(b.G().IsShown(p.View().MainLabel()));
    EXPECT_FALSE(b.G().IsShown(p.View().PageBox()));
}

TEST(EditorBuildLaneArea, BoundControlsReachThePlugIn) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    Cindral& p = b.P();
    // Reads steps code to code + 3 of the engine's current program, through the plug-in's engine.
    auto steps = [&](int code) {
        return b.Engine([code](ArpEngine& e) {
            std::vector<int> v;
            for (int s = 0; s < 4; ++s) v.push_back(e.GetParam(code + s, e.mProgram, false));
            return v;
        });
    };
    // A plain left press, used for every click below.
    IMouseMod left(true, false);

    // Check boxes and the page box write their parameters.
    const int scroll = b.Value(cindral::kParamPageScroll);
    p.View().AutoScrollBox()->OnMouseDown(1, 1, &left);
    // Each click flips the box, so the value expected is 1 minus the value read before.
    EXPECT_EQ(b.Value(cindral::kParamPageScroll), 1 - scroll);
    const int lock = b.Value(cindral::kParamPageLock);
    p.View().PageLockBox()->OnMouseDown(1, 1, &left);
    EXPECT_EQ(b.Value(cindral::kParamPageLock), 1 - lock);

    // A lane bar's box writes its step.
    ICindDragBoxBar* bar = b.Bar(1);
    ASSERT_NE(bar, nullptr);
    // Lane 1 is the octave lane at code 256, so its box 2 writes parameter 258.
    const int before = steps(256)[2];
    ICindDragBox* box = bar->mRow->Box(2);
    int count = 0;
    box->mGet(box->mParamIdx, box->mTag, nullptr, &count);
    // Called with a count pointer, mGet reports how many values the box has. The target is the
    // next value, wrapping round: with 4 values, a current 3 gives 0. A count that is not positive
    // falls back to 2, so the target always differs from the current value.
    const int target = (box->mGet(box->mParamIdx, box->mTag, nullptr, nullptr) + 1) % (count > 0 ? count : 2);
    box->mSet(box->mParamIdx, box->mTag, target);
    EXPECT_NE(steps(256)[2], before) << "the octave step changed through the bar's box";

    // The shift buttons shift the pattern by one step each way.
    p.View().ShiftRightButton()->OnMouseDown(1, 1, &left);
    // One right shift makes the sum 1; two left shifts then bring it to -1.
    EXPECT_EQ(b.Engine([](ArpEngine& e) { return e.mShiftSum; }), 1);
    p.View().ShiftLeftButton()->OnMouseDown(1, 1, &left);
    p.View().ShiftLeftButton()->OnMouseDown(1, 1, &left);
    EXPECT_EQ(b.Engine([](ArpEngine& e) { return e.mShiftSum; }), -1);

    // The step LED bar swaps two steps in every row.
    auto* stepLEDs = dynamic_cast<ICindLEDBar*>(p.View().Control(kSlotStepLEDs));
    // Steps 0 and 3 of the scale-step lane are given different values, so the swap can be seen.
    b.Engine([](ArpEngine& e) {
        e.SetParam(192 + 0, e.mProgram, 1, false);
        e.SetParam(192 + 3, e.mProgram, 5, false);
        return 0;
    });
    const std::vector<int> scale = steps(192);
    // Only the scale-step lane is checked after swapping steps 0 and 3.
    stepLEDs->mSwapCallback(0, 3);
    const std::vector<int> swapped = steps(192);
    EXPECT_EQ(swapped[0], scale[3]);
    EXPECT_EQ(swapped[3], scale[0]);

    // The matrix editor reads and writes the engine.
    auto* matrix = dynamic_cast<ICindMatrixEditor*>(p.View().Control(kSlotMatrix));
    // The matrix reports the engine's operation mode. 448 is lane 4's code, so 448 + 1 is
    // gate-time step 1, and reading it back through the matrix must agree with the plug-in's
    // value.
    EXPECT_EQ(matrix->OperationModeCallback(), b.Engine([](ArpEngine& e) { return e.Mode(); }));
    matrix->MatrixSetParamCallback(448 + 1, 3);
    EXPECT_EQ(matrix->MatrixGetParamCallback(448 + 1, false), b.Value(448 + 1));

    // The MENU button opens the main menu.
    b.ed.ui.AnswerDismiss();
    // A dismissal is set up as the UI's answer before the press. The press must then raise exactly
    // one request, whose text names the chain variation entry.
    p.View().MenuButton()->OnMouseDown(1, 1, &left);
    ASSERT_EQ(b.ed.ui.Requests().size(), 1u);
    EXPECT_NE(b.ed.ui.Requests()[0].find("Chain variation"), std::string::npos) << b.ed.ui.Requests()[0];
}

// A lane box lies under its four page copies 16 apart and not under its neighbour or another lane.
// For example, octave box 2 is under 258 to 306 but not under 257, nor under 322, which is
// key-select box 2. A condition box lies under 680 + 5 * condition + field, so value 3 of
// condition 2 is 689, while 684 belongs to condition 1. Circle 1 and variation label 3 both sit
// under the variation parameter, 13.
TEST(EditorBuildLinks, LaneAndChainControlsAreLinkedUnderEveryParameterTheyShow) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    Cindral& p = b.P();
    auto barBox = [&b](int lane, int i) -> IControl* { return b.Bar(lane)->mRow->Box(i); };
    auto chainBox = [&p](int i) -> IControl* {
        return dynamic_cast<ICindDragBoxLine*>(p.View().ChainControl(kChainProgramRow))->Box(i);
    };
    struct Case {
        const char* name;
        IControl* control;
        std::vector<int> linked;
        std::vector<int> notLinked;
    } const cases[] = {
        {"octave lane, box 2: four pages", barBox(1, 2), {258, 274, 290, 306}, {257, 322}},
        {"velocity lane, box 15", barBox(5, 15), {527, 543, 559, 575}, {526}},
        {"scale step lane, box 0", barBox(0, 0), {192, 208, 224, 240}, {256}},
        {"patt. page", p.View().PageBox(), {61}, {62}},
        {"auto scroll", p.View().AutoScrollBox(), {54}, {}},
        {"page lock", p.View().PageLockBox(), {60}, {}},
        {"program slot 1", chainBox(0), {31}, {32}},
        {"program slot 8", chainBox(7), {38}, {}},
        {"current chain", p.View().ChainControl(kChainCurrent), {11}, {}},
        {"next chain", p.View().ChainControl(kChainNext), {24}, {}},
        {"bank", p.View().ChainControl(kChainBank), {22}, {}},
        {"circle 1", p.View().ChainControl(kChainFirstCircle), {13}, {}},
        {"variation label 3", p.View().ChainControl(kChainFirstVarLabel + 2), {13}, {}},
        {"value 3 of condition 2", p.View().CondBox(4, 1), {689}, {684}},
        {"condition 1", p.View().CondBox(0, 0), {680}, {685}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.control, nullptr) << c.name;
        // Every listed parameter must link the control, and every unlisted neighbour must not.
        for (int param : c.linked) EXPECT_TRUE(b.Linked(param, c.control)) << c.name << " under " << param;
        for (int param : c.notLinked) EXPECT_FALSE(b.Linked(param, c.control)) << c.name << " under " << param;
    }
}

// ---- Chain panel and info panel ---------------------------------------------------

TEST(EditorBuildChainPanel, ControlsCarryTheirMasksParametersAndTexts) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    // Chain controls are spread over three page bits: c1 for the chain view, c2 for the program
    // view and c3 for the condition view.
    const uint32_t c1 = kPageChain1, c2 = kPageChain2, c3 = kPageChain3;
    // The chain panel takes panel 3's colour slot. The info labels take panel 4's, except the two
    // credit lines, which take panel 5's.
    std::vector<Expect> rows = {
        {"current chain", [](Cindral& p) { return Chain(p, kChainCurrent); }, c1, 15, 11, 3, "current chain"},
        {"next chain", [](Cindral& p) { return Chain(p, kChainNext); }, c1, 15, 24, 3, "next chain"},
        {"variation", [](Cindral& p) { return Chain(p, kChainVariation); }, c1, 15, 13, 3, "variation"},
        {"bank", [](Cindral& p) { return Chain(p, kChainBank); }, c2, 15, 22, 3, "bank"},
        {"patch", [](Cindral& p) { return Chain(p, kChainPatch); }, c2, 15, 21, 3, "patch"},
        {"volume", [](Cindral& p) { return Chain(p, kChainVolume); }, c2, 15, 23, 3, "volume"},
        {"cond >>", [](Cindral& p) { return Chain(p, kChainCondButton); }, c1, 15, -1, 3, "cond >>"},
        {"program sequence", [](Cindral& p) { return Chain(p, kChainSequenceText); }, c2, 15, -1, 3,
         "program sequence"},
        {"program slot row", [](Cindral& p) { return Chain(p, kChainProgramRow); }, c2, 15, -1, -1, nullptr, false},
        {"chain name", [](Cindral& p) { return Chain(p, kChainNameEdit); }, c2, 15, -1, 3, "- no chain -"},
        {"condition text", [](Cindral& p) { return Chain(p, kChainCondText); }, c2, 15, -1, 3, "- no condition -"},
        {"follow text", [](Cindral& p) { return Chain(p, kChainFollowText); }, c2, 15, -1, 3, "-"},
        {"arrow 12", [](Cindral& p) { return Chain(p, kChainFirstArrow); }, c1, 15, -1, 3, nullptr},
        {"arrow 14", [](Cindral& p) { return Chain(p, kChainFirstArrow + 2); }, c2, 15, -1, 3, nullptr},
        {"arrow 16", [](Cindral& p) { return Chain(p, kChainFirstArrow + 4); }, c3, 15, -1, 3, nullptr},
        {"circle 2", [](Cindral& p) { return Chain(p, kChainFirstCircle + 1); }, c2, 15, 13, 3, nullptr},
        {"variation label 3", [](Cindral& p) { return Chain(p, kChainFirstVarLabel + 2); }, c2, 15, 13, 3, "3"},
        {"condition 1", [](Cindral& p) { return p.View().CondBox(0, 0); }, c3, 15, 680, 3, "condition 1"},
        {"oper. 2", [](Cindral& p) { return p.View().CondBox(1, 1); }, c3, 15, 686, 3, "oper."},
        {"value 3 of condition 2", [](Cindral& p) { return p.View().CondBox(4, 1); }, c3, 15, 689, 3, "value 3"},
        {"ExtPos:", [](Cindral& p) { return p.View().InfoLabel(0); }, kPageAlways, 15, -1, 4, "ExtPos:"},
        {"Param line", [](Cindral& p) { return p.View().InfoLabel(6); }, kPageAlways, 15, -1, 4,
         "Param [Tag: ParamName] = 0"},
        {"pre-filter", [](Cindral& p) { return p.View().InfoLabel(7); }, kPageAlways, 15, -1, 4, "In keys pre-filter:"},
        {"keys after", [](Cindral& p) { return p.View().InfoLabel(10); }, kPageAlways, 15, -1, 4, "- , - , - , - , -"},
        {"Chord:", [](Cindral& p) { return p.View().InfoLabel(13); }, kPageAlways, 15, -1, 4, "Chord:"},
        {"middle credit", [](Cindral& p) { return p.View().InfoLabel(17); }, kPageAlways, 15, -1, 5, ""},
        {"web address", [](Cindral& p) { return p.View().InfoLabel(16); }, kPageAlways, 15, -1, 5, nullptr},
    };
    CheckControls(b, rows);

    Cindral& p = b.P();
    // The chain value boxes differ in store code and arrows, but each is linked once, unlike the
    // lane boxes' four links.
    struct BoxCase {
        const char* name;
        ICindDragBoxBt* box;
        int store, arrowMode;
    } const boxes[] = {
        {"current chain", dynamic_cast<ICindDragBoxBt*>(p.View().ChainControl(kChainCurrent)), 2,
         ICindDragBoxBt::kArrowsBoth},
        {"next chain", dynamic_cast<ICindDragBoxBt*>(p.View().ChainControl(kChainNext)), 4,
         ICindDragBoxBt::kArrowsBoth},
        {"variation", dynamic_cast<ICindDragBoxBt*>(p.View().ChainControl(kChainVariation)), 2,
         ICindDragBoxBt::kArrowsBoth},
        {"bank", dynamic_cast<ICindDragBoxBt*>(p.View().ChainControl(kChainBank)), 4, ICindDragBoxBt::kArrowsNone},
        {"patch", dynamic_cast<ICindDragBoxBt*>(p.View().ChainControl(kChainPatch)), 4, ICindDragBoxBt::kArrowsNone},
        {"volume", dynamic_cast<ICindDragBoxBt*>(p.View().ChainControl(kChainVolume)), 4, ICindDragBoxBt::kArrowsBoth},
        {"condition 2", p.View().CondBox(0, 1), 4, ICindDragBoxBt::kArrowsBoth},
        {"oper. 1", p.View().CondBox(1, 0), 4, ICindDragBoxBt::kArrowsBoth},
        {"value 1 of condition 1", p.View().CondBox(2, 0), 4, ICindDragBoxBt::kArrowsNone},
        {"value 2 of condition 2", p.View().CondBox(3, 1), 4, ICindDragBoxBt::kArrowsNone},
    };
    for (const BoxCase& c : boxes) {
        ASSERT_NE(c.box, nullptr) << c.name;
        EXPECT_EQ(c.box->StoreMark()->mStoreCode, c.store) << c.name;
        EXPECT_EQ(c.box->mArrowMode, c.arrowMode) << c.name;
        EXPECT_EQ(c.box->mLinkCount, 1) << c.name;
    }
    // Conditions are laid out in blocks of five parameters: field 1 of condition 2 is 680 + 5 + 1
    // = 686, which matches the "oper. 2" row above.
    for (int f = 0; f < cindral::EditorView::kCondFields; ++f)
        for (int c = 0; c < cindral::EditorView::kCondCount; ++c)
            EXPECT_EQ(p.View().CondBox(f, c)->mParamIdx, 680 + 5 * c + f) << "field " << f << " condition " << c;

    // The eight program slot boxes are bound to parameters 31 to 38, one link each.
    auto* row = dynamic_cast<ICindDragBoxLine*>(p.View().ChainControl(kChainProgramRow));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->mCount, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(row->Box(i)->mParamIdx, 31 + i);
        EXPECT_EQ(row->Box(i)->mLinkCount, 1);
        EXPECT_GE(b.IndexOf(row->Box(i)), 0) << "the row's boxes are attached";
    }
    auto* name = dynamic_cast<ICindEdit*>(p.View().ChainControl(kChainNameEdit));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->mKind, kEditChainName);
    // Variation label v and circle v both carry the value v, matching their index.
    for (int v = 0; v < 3; ++v) {
        auto* label = dynamic_cast<ICindLabel*>(p.View().ChainControl(kChainFirstVarLabel + v));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->mValue, v);
        EXPECT_EQ(label->mStyle, kLabelSemiBold);
        EXPECT_EQ(dynamic_cast<ICindCircle*>(p.View().ChainControl(kChainFirstCircle + v))->mValue, v);
    }
    struct InfoCase {
        int index, style, align, vcentre;
    } const infos[] = {
        {0, kLabelInfo, kLabelLeft, 1},     {7, kLabelInfo, kLabelRight, 1},  {9, kLabelInfo, kLabelRight, 1},
        {14, kLabelInfo, kLabelLeft, 1},    {15, kLabelSmall, kLabelLeft, 0}, {16, kLabelSmall, kLabelRight, 0},
        {17, kLabelSmall, kLabelCentre, 0},
    };
    // Each listed info label must have the style, alignment and vertical centring given in its
    // row.
    for (const InfoCase& c : infos) {
        ICindLabel* l = p.View().InfoLabel(c.index);
        EXPECT_EQ(l->mStyle, c.style) << "info label " << c.index;
        EXPECT_EQ(l->mAlign, c.align) << "info label " << c.index;
        EXPECT_EQ(l->mVerticalCentre, c.vcentre) << "info label " << c.index;
    }
}

TEST(EditorBuildChainPanel, CreationOrderAndWhatTheBuildLeavesHidden) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    Cindral& p = b.P();
    auto* row = dynamic_cast<ICindDragBoxLine*>(p.View().ChainControl(kChainProgramRow));
    ASSERT_NE(row, nullptr);
    // The chain panel is attached after the lane area, whose last control is the shift label.
    std::vector<IControl*> order = {p.View().ShiftLabel()};
    for (int i : std::initializer_list<int>{
             kChainCurrent, kChainNext, kChainVariation, kChainFirstArrow, kChainFirstArrow + 1, kChainFirstArrow + 2,
             kChainFirstArrow + 3, kChainFirstArrow + 4, kChainFirstCircle, kChainFirstVarLabel, kChainFirstCircle + 1,
             kChainFirstVarLabel + 1, kChainFirstCircle + 2, kChainFirstVarLabel + 2, kChainCondButton})
        order.push_back(p.View().ChainControl(i));
    // The slot row's first and last boxes are attached between the cond button and the program
    // sequence text.
    order.push_back(row->Box(0));
    order.push_back(row->Box(7));
    for (int i :
         {kChainSequenceText, kChainNameEdit, kChainCondText, kChainFollowText, kChainVolume, kChainBank, kChainPatch})
        order.push_back(p.View().ChainControl(i));
    // Condition boxes are attached one condition at a time, all five fields of condition 1 before
    // those of condition 2.
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < 5; ++f) order.push_back(p.View().CondBox(f, c));
    for (int i = 0; i < 16; ++i) order.push_back(p.View().InfoLabel(i));
    // Info label 17, the middle credit, is attached before label 16.
    order.push_back(p.View().InfoLabel(17));
    order.push_back(p.View().InfoLabel(16));
    CheckOrder(b, "chain and info panels", order);

    IGraphicsWindow& g = b.G();
    // The build leaves exactly this page set active, and the shown and hidden cases below rely on
    // it.
    ASSERT_EQ(g.mActivePages, 307u);
    struct Case {
        const char* name;
        IControl* control;
        bool shown;
    } const cases[] = {
        {"current chain", p.View().ChainControl(kChainCurrent), true},
        {"program slot", row->Box(3), true},
        {"chain name", p.View().ChainControl(kChainNameEdit), true},
        {"arrow 12", p.View().ChainControl(kChainFirstArrow), true},
        {"arrow 13", p.View().ChainControl(kChainFirstArrow + 1), false},
        {"arrow 14", p.View().ChainControl(kChainFirstArrow + 2), false},
        {"arrow 15", p.View().ChainControl(kChainFirstArrow + 3), false},
        {"arrow 16 of the condition view", p.View().ChainControl(kChainFirstArrow + 4), false},
        {"circle 1", p.View().ChainControl(kChainFirstCircle), false},
        {"variation label 3", p.View().ChainControl(kChainFirstVarLabel + 2), false},
        {"cond >>", p.View().ChainControl(kChainCondButton), false},
        {"condition box", p.View().CondBox(2, 1), false},
        {"info line", p.View().InfoLabel(6), true},
    };
    // Only arrow 12 of the five arrows is shown, along with the program view's controls, while the
    // circles, labels, cond button and condition boxes stay hidden.
    for (const Case& c : cases) EXPECT_EQ(g.IsShown(c.control), c.shown) << c.name;

    // The condition view shows once its page bit is set; its hidden arrow
    // stays visible-flagged only for arrow 16.
    g.mActivePages = (g.mActivePages & ~static_cast<uint32_t>(kPageChain2)) | kPageChain3;
    // The condition boxes follow the c3 bit, while the chain name, which is on c2, is now hidden.
    EXPECT_TRUE(g.IsShown(p.View().CondBox(2, 1)));
    EXPECT_TRUE(g.IsShown(p.View().ChainControl(kChainFirstArrow + 4)));
    EXPECT_FALSE(g.IsShown(p.View().ChainControl(kChainNameEdit)));
}

TEST(EditorBuildChainPanel, BoundControlsReachThePlugIn) {
    BuiltEditor b;
    ASSERT_TRUE(b.ok);
    Cindral& p = b.P();
    IMouseMod left(true, false);

    // No chain plays: the chain name refuses editing.
    auto* name = dynamic_cast<ICindEdit*>(p.View().ChainControl(kChainNameEdit));
    ASSERT_NE(name, nullptr);
    // mEnabled answers for the edit's kind and must refuse while no chain plays.
    EXPECT_FALSE(name->mEnabled(name->mKind));

    // With a chain playing, a program slot box writes its slot of that chain.
    p.ChangeParam(cindral::kParamCurrentChain, 0, false, cindral::kChangeNow, true);
    // Selecting chain 0 and variation 0 at once is what enables the name edit.
    p.ChangeParam(cindral::kParamChainVariation, 0, false, cindral::kChangeNow, true);
    EXPECT_TRUE(name->mEnabled(name->mKind)) << "a playing chain's name may be edited";
    auto* row = dynamic_cast<ICindDragBoxLine*>(p.View().ChainControl(kChainProgramRow));
    ICindDragBox* slot3 = row->Box(3);
    slot3->mSet(slot3->mParamIdx, slot3->mTag, 5);
    EXPECT_EQ(slot3->mGet(slot3->mParamIdx, slot3->mTag, nullptr, nullptr), 5);
    // Slot box 3 writes parameter 31 + 3.
    EXPECT_EQ(b.Value(34), 5);

    // The volume box writes 'SendVolume'.
    ICindDragBox* volume = dynamic_cast<ICindDragBoxBt*>(p.View().ChainControl(kChainVolume))->ValueBox();
    // The volume box's inner value box does the write.
    volume->mSet(volume->mParamIdx, volume->mTag, 100);
    EXPECT_EQ(b.Value(cindral::kParamSendVolume), 100);

    // A press on circle or label v asks for variation v.
    struct Press {
        const char* name;
        int index, variation;
    } const presses[] = {{"circle 3", kChainFirstCircle + 2, 2},
                         {"label 2", kChainFirstVarLabel + 1, 1},
                         {"circle 1", kChainFirstCircle, 0}};
    // The variations pressed are 2, 1 and then 0, each different from the one before, starting
    // from the 0 set earlier, so no check can pass on a leftover value.
    for (const Press& c : presses) {
        p.View().ChainControl(c.index)->OnMouseDown(1, 1, &left);
        EXPECT_EQ(b.Value(cindral::kParamChainVariation), c.variation) << c.name;
    }

    // A variation label's press opens no menu; a right press on a condition
    // box opens the parameter's context menu.
    auto* label = dynamic_cast<ICindLabel*>(p.View().ChainControl(kChainFirstVarLabel + 1));
    // A placeholder rectangle handed to the click and menu callbacks.
    IRECT r(1, 2, 3, 4);
    // A label's click callback must raise no UI request.
    label->mClick(&r, label->mParamIdx);
    EXPECT_TRUE(b.ed.ui.Requests().empty());
    b.ed.ui.AnswerDismiss();
    ICindDragBox* cond = p.View().CondBox(0, 0)->ValueBox();
    // The condition box's menu callback must raise exactly one request.
    cond->mMenu(&r, cond->mParamIdx);
    EXPECT_EQ(b.ed.ui.Requests().size(), 1u);
}

}  // namespace
