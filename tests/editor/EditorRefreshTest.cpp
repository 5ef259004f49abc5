// The engine's refresh reaching the real editor: program, mode and chain
// changes show in their controls at the editor's next tick, the LED bars
// follow the playing step, drum notes light and dim, status messages raise
// the matrix editor's overlays, and a hook called off the editor thread
// touches no control before the tick.
#include "editor/GUIScale.h"
#include "editor/ICindButton.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindEdit.h"
#include "editor/ICindLED.h"
#include "editor/ICindLEDBar.h"
#include "editor/ICindLabel.h"
#include "editor/ICindMatrixEditor.h"
#include "engine/BankLayout.h"
#include "engine/BankRecords.h"
#include "engine/ParamIndex.h"
#include "tests/editor/BuiltEditor.h"
#include "tests/editor/kit/EditorKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using cindral::Cindral;
using cindral::kChainBank;
using cindral::kChainCondButton;
using cindral::kChainCondText;
using cindral::kChainCurrent;
using cindral::kChainFirstCircle;
using cindral::kChainFirstVarLabel;
using cindral::kChainFollowText;
using cindral::kChainNameEdit;
using cindral::kChainPatch;
using cindral::kChainSequenceText;
using cindral::kChainVolume;
using cindral::kSlotCounter;
using cindral::kSlotDrumNotes;
using cindral::kSlotEditPageLEDs;
using cindral::kSlotMatrix;
using cindral::kSlotNameEdit;
using cindral::kSlotPlayPageLEDs;
using cindral::kSlotStepLEDs;

// The opened editor with the controls the refresh reaches.
struct OpenedPlug : gfxkit::OpenedEditor {
    // Each accessor fetches the control at one of the shared slot constants, typed as the editor
    // class the tests expect; tests that dereference the result first assert it is not nullptr.
    ICindEdit* NameField() { return Slot<ICindEdit>(kSlotNameEdit); }
    ICindLabel* Counter() { return Slot<ICindLabel>(kSlotCounter); }
    ICindMatrixEditor* Matrix() { return Slot<ICindMatrixEditor>(kSlotMatrix); }
    ICindLEDBar* LedBar(int slot) { return Slot<ICindLEDBar>(slot); }
    template <class T>
    T* Chain(int index) {
        // A pointer dynamic_cast yields nullptr when the chain control at that index is not a T,
        // so a wrong slot shows up as a null pointer rather than a bad cast.
        return dynamic_cast<T*>(plug->View().ChainControl(index));
    }
};

TEST(EditorRefresh, OpeningShowsTheCurrentProgramsNameNotThePlaceholder) {
    OpenedPlug o;
    ASSERT_NE(o.NameField(), nullptr);
    std::string name;
    // The expected name is read through the engine itself, so the check holds whatever program the
    // bank starts on; the second check rules out the field keeping its default text.
    o.Engine([&](cindral::ArpEngine& e) { name = e.mNames[e.mProgram].text; });
    EXPECT_STREQ(o.NameField()->GetText(), name.c_str());
    EXPECT_STRNE(o.NameField()->GetText(), "Program 01");
}

TEST(EditorRefresh, ProgramChangeShowsNameCounterAndStepCountAtTheNextTick) {
    OpenedPlug o;
    struct Case {
        int program;
        const char* name;
        int steps;
        const char* counter;
    } const cases[] = {{2, "Bass Line", 12, "03 / "}, {0, "Lead", 5, "01 / "}, {7, "", 16, "08 / "}};
    int programs = 0;
    o.Engine([&](cindral::ArpEngine& e) {
        // The counter's total is the bank's program count byte plus 8; with a byte of 24, for
        // example, program 2 would read "03 / 32".
        programs = e.mBank.b[cindral::bank::kNumPrograms] + 8;
        for (const Case& c : cases) {
            e.SetProgramName(c.program, c.name);
            e.SetParam(cindral::kParamSteps, c.program, c.steps, false);
        }
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        o.plug->ChangeProgram(c.program);
        // The program change only takes effect in the controls at this idle tick, which is why
        // every check follows it.
        o.plug->OnEditorIdle();
        EXPECT_STREQ(o.NameField()->GetText(), c.name);
        EXPECT_EQ(std::string(o.Counter()->GetText()), c.counter + std::to_string(programs));
        // All six lane rows share the program's step count, so each must report the same active
        // count.
        for (int lane = 0; lane < 6; ++lane) EXPECT_EQ(o.Bar(lane)->mRow->mActiveCount, c.steps) << lane;
        // Boxes past the step count are greyed.
        EXPECT_EQ(o.Bar(0)->mRow->Box(c.steps - 1)->mGreyed, false);
        if (c.steps < 16) {
            EXPECT_TRUE(o.Bar(0)->mRow->Box(c.steps)->mGreyed);
        }
    }
}

TEST(EditorRefresh, ParameterChangesShowTheInfoLine) {
    OpenedPlug o;
    struct Case {
        int param, value;
        const char* info;
        // An empty end matches any line, because ends_with("") is always true, so the kParamSteps
        // case checks only the prefix.
        const char* end;  // how the line ends
    } const cases[] = {
        {cindral::kParamArpState, 1, "P005: ARP State = 1 / ", "= 1 / 16"},
        {cindral::kParamSteps, 9, "P040: ", ""},
        // A bit-set step shows its member (the octave row runs -3..3): the
        // member 1 is x = ceil(4 * 127 / 7).
        {256, 1, "P256: ", " = 1 / 73"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        o.plug->ChangeParam(c.param, c.value, true, cindral::kChangeFromEditor, true);
        o.plug->OnEditorIdle();
        const std::string line = o.plug->View().InfoLabel(6)->GetText();
        // rfind with a start position of 0 returns 0 only when the line begins with the expected
        // text, so this is a starts-with check.
        EXPECT_EQ(line.rfind(c.info, 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(c.end)) << line;
    }
    // Parameter 0 leaves the info line alone.
    const std::string before = o.plug->View().InfoLabel(6)->GetText();
    // The text is captured before the call, so an unchanged string after the tick shows that
    // parameter 0 wrote nothing.
    o.plug->UpdateInfoLine(0);
    o.plug->OnEditorIdle();
    EXPECT_EQ(before, o.plug->View().InfoLabel(6)->GetText());
}

TEST(EditorRefresh, GuitarStepTypeRowLabelsSpellOutTheEnginesTexts) {
    gfxkit::OpenedEditor o(4);
    ASSERT_TRUE(o.ok);
    o.plug->ChangeParam(cindral::kParamSelectedLane, 3, false, cindral::kChangeFromEditor, true);
    o.plug->OnEditorIdle();
    auto* matrix = o.Slot<ICindMatrixEditor>(kSlotMatrix);
    ASSERT_NE(matrix, nullptr);
    // Lane 3 gives code 384, the same 192 + 64 * row rule that the lane-bar test checks.
    ASSERT_EQ(matrix->LaneCode(), 384);
    // The log is created before the redraw and read after it, so it holds the text records of this
    // one full redraw.
    gfxkit::TextLog log;
    gfxkit::FullRedraw(o.G());
    // The row labels: right-aligned in the label column at the matrix's left.
    std::vector<std::string> texts;
    for (const auto& r : log.records)
        if (r.align == kAlignFar && r.box.L == matrix->mDrawRect.L) texts.push_back(r.text);
    auto drawn = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    // The row's value texts, -3 to 4, as the rewrite table shows them; the
    // short pick included.
    for (const char* shown : {"ChkDn", "ChkUp", "Mute", "---", "StrmDn", "StrmUp", "Pick", "ShrtPk"})
        EXPECT_TRUE(drawn(shown)) << shown;
    for (const char* raw : {"cDn", "cUp", "Mut", "Dn", "Up", "Pk", "sPk"}) EXPECT_FALSE(drawn(raw)) << raw;
}

TEST(EditorRefresh, GateLaneModeAndSelectedLaneRelabelTheLaneBars) {
    OpenedPlug o;
    struct Case {
        int mode, gateMode;
        const char* caption;
    } const cases[] = {{1, 1, "CHANNEL"}, {2, 2, "CHANCE"}, {1, 0, "GATE TIME"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        o.plug->ChangeParam(cindral::kParamOperationMode, c.mode, false, cindral::kChangeFromEditor);
        o.plug->ChangeParam(cindral::kParamGateLaneMode, c.gateMode, false, cindral::kChangeFromEditor, true);
        o.plug->OnEditorIdle();
        EXPECT_STREQ(o.Bar(4)->mTitle->mLabel->GetText(), c.caption);
        EXPECT_STREQ(o.Bar(0)->mTitle->mLabel->GetText(), "SCALE STEP");
    }
    // The selected lane: the matrix editor shows its row, only its caption
    // is highlighted and only its light lit.
    for (int row : {5, 0, 3}) {
        SCOPED_TRACE(row);
        o.plug->ChangeParam(cindral::kParamSelectedLane, row, false, cindral::kChangeFromEditor, true);
        o.plug->OnEditorIdle();
        // The lane code grows by 64 per row: row 5 gives 512, row 0 gives 192 and row 3 gives 384.
        EXPECT_EQ(o.Matrix()->LaneCode(), 192 + 64 * row);
        for (int lane = 0; lane < 6; ++lane) {
            EXPECT_EQ(o.Bar(lane)->mTitle->mLabel->mHighlight, lane == row) << lane;
            EXPECT_EQ(o.Bar(lane)->mTitle->mLight->mLit, lane == row) << lane;
        }
    }
}

TEST(EditorRefresh, ChainSwitchRefreshesTheChainHeader) {
    OpenedPlug o;
    struct Case {
        int chain, variation;
        const char* header;
        bool nameShown, condButtonShown, circlesShown, sendsGreyed;
    } const cases[] = {
        {2, -1, "prog. seq. for chain 3 / default variation", true, false, true, false},
        {2, 1, "prog. seq. for chain 3 / variation 2", false, true, false, true},
        {-1, -1, "program sequence", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        o.Engine([&](cindral::ArpEngine& e) {
            e.mChain = static_cast<int8_t>(c.chain);
            e.mVariation = static_cast<int8_t>(c.variation);
            // With the flag cleared the conditions page stays off; the last block sets it to 1 to
            // test the other branch.
            e.mVariationFlag = 0;
        });
        o.plug->RefreshChainHeader();
        o.plug->OnEditorIdle();
        EXPECT_STREQ(o.Chain<ICindLabel>(kChainSequenceText)->GetText(), c.header);
        EXPECT_EQ(o.plug->View().ChainControl(kChainNameEdit)->mVisible, c.nameShown);
        EXPECT_EQ(o.plug->View().ChainControl(kChainCondButton)->mVisible, c.condButtonShown);
        // The condition text is shown exactly when a variation other than the default is chosen,
        // whichever chain plays.
        EXPECT_EQ(o.plug->View().ChainControl(kChainCondText)->mVisible, c.variation != -1);
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(o.plug->View().ChainControl(kChainFirstCircle + v)->mVisible, c.circlesShown) << v;
            EXPECT_EQ(o.plug->View().ChainControl(kChainFirstVarLabel + v)->mVisible, c.circlesShown) << v;
        }
        for (int slot : {kChainBank, kChainPatch, kChainVolume}) {
            EXPECT_EQ(o.Chain<ICindDragBoxBt>(slot)->ValueBox()->mGreyed, c.sendsGreyed) << slot;
        }
        // Each of the three cases leaves the second chain page active.
        EXPECT_NE(o.G().mActivePages & kPageChain2, 0u);
    }
    // The condition view flag turns the button back and shows the conditions page.
    o.Engine([&](cindral::ArpEngine& e) {
        e.mChain = 0;
        e.mVariation = 0;
        e.mVariationFlag = 1;
    });
    o.plug->RefreshChainHeader();
    o.plug->OnEditorIdle();
    // With the flag set, the button caption turns to "cond <<" and the third chain page replaces
    // the second one.
    EXPECT_STREQ(o.Chain<ICindButton>(kChainCondButton)->GetCaption(), "cond <<");
    EXPECT_NE(o.G().mActivePages & kPageChain3, 0u);
    EXPECT_EQ(o.G().mActivePages & kPageChain2, 0u);
}

TEST(EditorRefresh, ChainHeaderTextsMoveBetweenTheirLines) {
    // Tops on the chain panel's row 2 (x the scale): the upper line + int(5x),
    // the single line + int(12x), the line below + int(17x).
    for (int scaleIndex : {0, 4}) {
        SCOPED_TRACE(scaleIndex);
        gfxkit::OpenedEditor o(1, scaleIndex);
        ASSERT_TRUE(o.ok);
        // With a factor of 1.5, for example, the three tops are row2 + 7, row2 + 18 and row2 + 25,
        // because int truncates 7.5 and 25.5.
        const float x = GetGUIScale()->factor;
        const int row2 = o.plug->View().Layout().chainRow2Top;
        const int upper = row2 + static_cast<int>(5 * x), single = row2 + static_cast<int>(12 * x),
                  below = row2 + static_cast<int>(17 * x);
        struct Case {
            const char* name;
            int chain, variation;
            // Scale indices 0 and 4 run the same cases, so the line positions are checked at two
            // sizes.
            int input2;  // the second condition's input, -1 none
            int headerTop, firstTop;
            const char* second;
        } const cases[] = {
            {"no chain plays", -1, -1, -1, single, -1, nullptr},
            {"a chain plays", 1, -1, -1, upper, -1, nullptr},
            {"a variation with one condition", 1, 0, -1, upper, single, ""},
            {"a variation with two conditions", 1, 0, 5, upper, upper, "num. in. keys = 2"},
            {"back to one", 1, 0, -1, upper, single, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            o.Engine([&](cindral::ArpEngine& e) {
                e.mChain = static_cast<int8_t>(c.chain);
                e.mVariation = static_cast<int8_t>(c.variation);
                e.mVariationFlag = 0;
                // Only chain 1 variation 0 is written, which is the variation the condition cases
                // select; the first condition always has input 5 and the second has c.input2.
                cindral::ChainVar_t& var = e.mChains[1].vars[0];
                for (int k = 0; k < 2; ++k) {
                    // Each condition takes kCondParamStride bytes, so condition k starts that many
                    // bytes further into var.cond.
                    int8_t* cond = var.cond + cindral::kCondParamStride * k;
                    cond[cindral::kCondPosInput] = static_cast<int8_t>(k == 0 ? 5 : c.input2);
                    cond[cindral::kCondPosOperator] = 0;
                    cond[cindral::kCondPosValueLo] = 2;
                    cond[cindral::kCondPosValueMid] = -1;
                    cond[cindral::kCondPosValueHi] = -1;
                }
            });
            o.plug->RefreshChainHeader();
            o.plug->OnEditorIdle();
            EXPECT_EQ(o.plug->View().ChainControl(kChainSequenceText)->mDrawRect.T, c.headerTop);
            // A negative firstTop marks the cases with no variation, where the condition texts are
            // not checked.
            if (c.firstTop < 0) continue;
            auto* first = dynamic_cast<ICindLabel*>(o.plug->View().ChainControl(kChainCondText));
            auto* second = dynamic_cast<ICindLabel*>(o.plug->View().ChainControl(kChainFollowText));
            EXPECT_EQ(first->mDrawRect.T, c.firstTop);
            // An empty expected prefix always matches, so for one condition only the first text's
            // position is checked and the second's position is left untested.
            EXPECT_EQ(std::string(second->GetText()).rfind(c.second, 0), 0u) << second->GetText();
            if (*c.second) {
                EXPECT_EQ(second->mDrawRect.T, below);
            }
            // Neither text runs over the header's line or out of row 2.
            EXPECT_GE(first->mDrawRect.T, upper);
            EXPECT_LE(first->mDrawRect.B, row2 + o.plug->View().Layout().rowHeight);
            // The first text must sit either to the right of the header or wholly below it, so the
            // two never overlap.
            EXPECT_TRUE(first->mDrawRect.L > o.plug->View().ChainControl(kChainSequenceText)->mDrawRect.R ||
                        first->mDrawRect.T >= o.plug->View().ChainControl(kChainSequenceText)->mDrawRect.B);
        }
    }
}

TEST(EditorRefresh, ChainAndVariationBoxesMarkAPendingSwitch) {
    OpenedPlug o;
    struct Case {
        int step, quantize, current, playing;
        bool pending;
    } const cases[] = {
        {0, 1, 2, 1, true},    // a switch waits for the quantize point
        {0, 1, 1, 1, false},   // the chosen chain already plays
        {-1, 1, 2, 1, false},  // nothing plays: nothing waits
        {0, 0, 2, 1, false},   // no quantize: the switch is at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " current " << c.current);
        o.Engine([&](cindral::ArpEngine& e) {
            e.SetParam(cindral::kParamChainQuantize, e.mProgram, c.quantize, false);
            e.SetParam(cindral::kParamCurrentChain, e.mProgram, c.current, false);
            e.mChain = static_cast<int8_t>(c.playing);
            e.mStep = static_cast<int8_t>(c.step);
            // Clearing the pending restart leaves only step, quantize, chosen chain and playing
            // chain to decide the highlight.
            e.mOneShot.chainRestartPending = 0;
            // As the engine calls it: under its caller's lock.
            o.plug->RefreshParamControls(cindral::kParamCurrentChain);
        });
        o.plug->OnEditorIdle();
        auto* box = o.Chain<ICindDragBoxBt>(kChainCurrent);
        EXPECT_EQ(box->mHighlighted, c.pending);
        EXPECT_EQ(box->ValueBox()->mHighlighted, c.pending);
    }
    // Puts the engine back to step -1, the not-playing state of the third case.
    o.Engine([&](cindral::ArpEngine& e) { e.mStep = -1; });
}

TEST(EditorRefresh, ConditionOperatorPlacesAndCaptionsTheValueBoxes) {
    OpenedPlug o;
    struct Case {
        int op;
        bool shown[3];
        const char* captions[3];
    } const cases[] = {
        {0, {true, true, true}, {"value 1", "value 2", "value 3"}},
        {2, {true, false, false}, {"value", nullptr, nullptr}},
        {5, {true, true, false}, {"value from", "to", nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        o.Engine([&](cindral::ArpEngine& e) {
            e.mChain = 0;
            e.mVariation = 0;
            // The parameter right after kParamCondInput1 carries the operator in this test; it is
            // set in the engine before the editor is told to refresh.
            e.SetParam(cindral::kParamCondInput1 + 1, e.mProgram, c.op, true);
        });
        o.plug->RefreshConditionInputs(cindral::kParamCondInput1 + 1, true);
        o.plug->OnEditorIdle();
        EXPECT_NE(o.G().mActivePages & kPageChain3, 0u);
        for (int i = 0; i < 3; ++i) {
            // Captions are compared only where a caption is listed, so the captions of hidden
            // boxes are not asserted.
            ICindDragBoxBt* box = o.plug->View().CondBox(2 + i, 0);
            EXPECT_EQ(box->mVisible, c.shown[i]) << i;
            if (c.captions[i] != nullptr) {
                EXPECT_STREQ(box->Caption()->GetText(), c.captions[i]) << i;
            }
        }
    }
}

TEST(EditorRefresh, LedBarsLightThePlayingStepAndPageLabelsFollow) {
    OpenedPlug o;
    struct Case {
        int step, editPage, playPage, selectorPage;
        int highlightedLabel;  // -1 none
    } const cases[] = {{5, 0, 1, 1, 1}, {15, 2, 2, 2, 2}, {-1, 1, 3, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        o.plug->MatrixSetLit(c.step);
        o.plug->PageLedSetLit(c.editPage);
        o.plug->PlayPageLedSetLit(c.playPage);
        o.plug->RefreshPanelSelector(c.selectorPage);
        o.plug->OnEditorIdle();
        ICindLEDBar* steps = o.LedBar(kSlotStepLEDs);
        EXPECT_EQ(steps->mLitLED, c.step);
        // Exactly one step LED may be lit, the one at the playing step, and none when the step is
        // -1.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(steps->LED(i)->mLit, i == c.step) << i;
        EXPECT_EQ(o.LedBar(kSlotEditPageLEDs)->mLitLED, c.editPage);
        EXPECT_EQ(o.LedBar(kSlotPlayPageLEDs)->mLitLED, c.playPage);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(o.plug->View().PageLabel(k)->mHighlight, k == c.highlightedLabel) << k;
    }
    // The lane rows turn to the page the engine asks for.
    o.plug->MatrixSetPage(2);
    o.plug->OnEditorIdle();
    // Every one of the six lane rows must turn to page 2, not only the selected one.
    for (int lane = 0; lane < 6; ++lane) EXPECT_EQ(o.Bar(lane)->mRow->mPage, 2) << lane;
}

TEST(EditorRefresh, DrumNotesOfTheSelectedLaneLightAndDim) {
    OpenedPlug o;
    constexpr int kLane = 2;
    o.plug->ChangeParam(cindral::kParamOperationMode, 3, false, cindral::kChangeFromEditor);
    o.plug->ChangeParam(cindral::kParamDrumSelectedLane, kLane, false, cindral::kChangeFromEditor, true);
    o.plug->OnEditorIdle();
    auto* row = dynamic_cast<ICindDragBoxLine*>(o.plug->View().Control(kSlotDrumNotes));
    ASSERT_NE(row, nullptr);
    // With mode 3 and drum lane 2 chosen, the single drum-note row shows page 2.
    EXPECT_EQ(row->mPage, kLane) << "the drum-note row follows the selected lane";
    struct Case {
        int note;
    } const cases[] = {{0}, {4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // As the drum generator does when the note plays.
        o.Engine([&](cindral::ArpEngine& e) { e.mDrumNoteLight[c.note] = 3; });
        o.plug->DrumNoteLightOn(c.note);
        EXPECT_FALSE(row->Box(c.note)->mHighlighted);
        o.plug->OnEditorIdle();
        EXPECT_TRUE(row->Box(c.note)->mHighlighted);
        for (int i = 0; i < 5; ++i)
            if (i != c.note) {
                EXPECT_FALSE(row->Box(i)->mHighlighted) << i;
            }
        // The idle tick counts the light down and dims it.
        for (int t = 0; t < 3; ++t) o.plug->OnEditorIdle();
        EXPECT_FALSE(row->Box(c.note)->mHighlighted);
    }
    // A lane switch puts lit notes out at once.
    o.Engine([&](cindral::ArpEngine& e) { e.mDrumNoteLight[1] = 3; });
    o.plug->DrumNoteLightOn(1);
    o.plug->OnEditorIdle();
    ASSERT_TRUE(row->Box(1)->mHighlighted);
    // The off hook dims the note at the next tick without waiting for its count to run out.
    o.plug->DrumNoteLightOff(1);
    o.plug->OnEditorIdle();
    EXPECT_FALSE(row->Box(1)->mHighlighted);
}

TEST(EditorRefresh, StatusMessagesRaiseTheOverlayAndTimeOut) {
    OpenedPlug o;
    ICindMatrixEditor* matrix = o.Matrix();
    ASSERT_NE(matrix, nullptr);
    o.plug->ShowStatusText("Copied");
    o.plug->OnEditorIdle();
    // A text message raises overlay kind 1; a value message, below, raises kind 2.
    EXPECT_EQ(matrix->mOverlayKind, 1);
    EXPECT_STREQ(o.plug->GetStatusMessage().text, "Copied");

    // An empty text keeps the previous one and shows the value box.
    o.plug->ShowStatusValue(42, "");
    o.plug->OnEditorIdle();
    EXPECT_EQ(matrix->mOverlayKind, 2);
    EXPECT_STREQ(o.plug->GetStatusMessage().text, "Copied");
    EXPECT_EQ(o.plug->GetStatusMessage().value, 42);

    // With the confirmation page up the overlay is left as it is.
    o.G().mActivePages |= 0x200u;
    // The overlay is preset to 3, a kind that neither hook sets, so any change by the "Saved"
    // message would be visible.
    matrix->mOverlayKind = 3;
    o.plug->ShowStatusText("Saved");
    o.plug->OnEditorIdle();
    EXPECT_EQ(matrix->mOverlayKind, 3);
    // The bit is cleared again so the timed case below runs with the confirmation page down.
    o.G().mActivePages &= ~0x200u;

    // A timed value box closes once the ticks have added up its time.
    o.plug->ShowStatusValueTimed(7, "Velocity");
    o.plug->OnEditorIdle();
    EXPECT_EQ(matrix->mOverlayKind, 2);
    // The loop waits up to 400 ticks of 10 ms, about four seconds, and stops as soon as the
    // overlay closes.
    for (int i = 0; i < 400 && matrix->mOverlayKind != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        o.plug->OnEditorIdle();
    }
    EXPECT_EQ(matrix->mOverlayKind, 0);
}

TEST(EditorRefresh, HooksCalledFromAnotherThreadOnlyPost) {
    OpenedPlug o;
    o.Engine([&](cindral::ArpEngine& e) { e.SetProgramName(3, "Posted"); });
    const std::string nameBefore = o.NameField()->GetText();
    const int litBefore = o.LedBar(kSlotStepLEDs)->mLitLED;
    const int overlayBefore = o.Matrix()->mOverlayKind;
    // The hooks run under the commit lock on a second thread; after join the name, LED and overlay
    // must still hold the values captured above.
    std::thread audio([&] {
        // As the block pass does: inside the plug-in lock.
        Cindral::CommitScope lock(*o.plug);
        cindral::ArpEngine& e = o.plug->CurrentEngine();
        e.mProgram = 3;
        // Both the engine's program and the bank's current-program byte move to 3, so the refresh
        // shows program 3, the one named "Posted".
        e.mBank.b[cindral::bank::kCurProgram] = 3;
        o.plug->RefreshProgramView();
        o.plug->MatrixSetLit(9);
        o.plug->ShowStatusTextTimed("From the block");
        o.plug->ShowMatrixRow(1);
    });
    audio.join();
    EXPECT_EQ(nameBefore, o.NameField()->GetText());
    EXPECT_EQ(o.LedBar(kSlotStepLEDs)->mLitLED, litBefore);
    EXPECT_EQ(o.Matrix()->mOverlayKind, overlayBefore);
    o.plug->OnEditorIdle();
    EXPECT_STREQ(o.NameField()->GetText(), "Posted");
    EXPECT_EQ(o.LedBar(kSlotStepLEDs)->mLitLED, 9);
    EXPECT_EQ(o.Matrix()->mOverlayKind, 1);
    // Row 1 gives lane code 192 + 64 = 256; the timed text message is what raises overlay kind 1.
    EXPECT_EQ(o.Matrix()->LaneCode(), 256);
}

TEST(EditorRefresh, NothingIsPostedBeforeTheEditorIsBuilt) {
    // The window back-end outlives the object that opens on it.
    gfxkit::TestEditor kit;
    std::unique_ptr<Cindral> plug{Cindral::Create(cindral::kApiVst3)};
    plug->ShowStatusText("dropped");
    plug->RefreshProgramView();
    plug->MatrixSetLit(4);
    // The status text stays empty, showing that the request made before the editor existed was
    // dropped rather than queued.
    EXPECT_STREQ(plug->GetStatusMessage().text, "");
    // Opening afterwards shows the engine's state, not the dropped requests.
    plug->SetUiServices(&kit.ui);
    plug->OpenEditorOn(kit.window, nullptr);
    // After opening, no step LED is lit and no overlay is up, so the earlier MatrixSetLit(4) and
    // status text did not carry over.
    EXPECT_EQ(dynamic_cast<ICindLEDBar*>(plug->View().Control(kSlotStepLEDs))->mLitLED, -1);
    EXPECT_EQ(dynamic_cast<ICindMatrixEditor*>(plug->View().Control(kSlotMatrix))->mOverlayKind, 0);
}

}  // namespace
