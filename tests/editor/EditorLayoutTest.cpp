// The layout pass on a whole editor (CreateControls, then LayoutControls):
// the panels and the telling rows of the lane area hit their pixels at
// scales 1 and 2, every visible control lies in the window (and the left
// panel's pages, with their texts, in the left panel, the texts apart) in
// every operation mode, the lane layouts rename and re-equip the lane bars,
// and a second pass changes nothing.
#include "editor/GUIScale.h"
#include "editor/ICindCheckBox.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxBar.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindLabel.h"
#include "editor/ICindPanel.h"
#include "engine/ParamIndex.h"
#include "platform/Bitmap.h"
#include "plugin/Cindral.h"
#include "tests/editor/BuiltEditor.h"
#include "tests/editor/kit/EditorKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using cindral::Cindral;

std::string Str(const IRECT& r) {
    return "(" + std::to_string(r.L) + ", " + std::to_string(r.T) + ")-(" + std::to_string(r.R) + ", " +
           std::to_string(r.B) + ")";
}

// An editor the open hook built (CreateControls) and laid out, in operation mode `mode`,
// at preset scale index `scaleIndex` (0: 1.0, 4: 2.0).
using LaidOutEditor = gfxkit::OpenedEditor;

using cindral::kChainProgramRow;
using cindral::kSlotBlockSelector;
using cindral::kSlotInputFilterTitle;
using cindral::kSlotInputRangeHigh;
using cindral::kSlotInputRangeLow;
using cindral::kSlotInputWrapHigh;
using cindral::kSlotInputWrapLow;
using cindral::kSlotLatch;
using cindral::kSlotMatrix;
using cindral::kSlotNotesOff;
using cindral::kSlotStepLEDs;

// The first group's title at scale 1 starts 5 below the block selector's
// box (61 to 80).
constexpr int kFirstTitleTop = 86;

constexpr int kLane192 = 0, kLane256 = 1, kLane320 = 2, kLane384 = 3, kLane448 = 4, kLane512 = 5;

TEST(EditorLayout, PanelsHitTheirEdgesAtScalesOneAndTwo) {
    struct Case {
        int scaleIndex;
        IRECT panels[cindral::EditorView::kPanelCount];
    } const cases[] = {
        {0,
         {IRECT(1, 1, 962, 50), IRECT(1, 52, 350, 574), IRECT(352, 52, 962, 456), IRECT(352, 458, 962, 533),
          IRECT(352, 535, 962, 574), IRECT(1, 576, 947, 589), IRECT(949, 576, 962, 589)}},
        {4,
         {IRECT(2, 2, 1925, 101), IRECT(2, 104, 701, 1149), IRECT(704, 104, 1925, 913), IRECT(704, 916, 1925, 1067),
          IRECT(704, 1070, 1925, 1149), IRECT(2, 1152, 1895, 1179), IRECT(1898, 1152, 1925, 1179)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaleIndex);
        LaidOutEditor e(1, c.scaleIndex);
        ASSERT_TRUE(e.ok);
        const IRECT bg = static_cast<IControl*>(e.P().View().Background())->mDrawRect;
        EXPECT_EQ(Str(bg), Str(IRECT(0, 0, e.G().mWidth - 1, e.G().mHeight - 1)));
        for (int i = 0; i < cindral::EditorView::kPanelCount; ++i) {
            SCOPED_TRACE(i);
            const IControl* p = e.P().View().Panel(i);
            EXPECT_EQ(Str(p->mDrawRect), Str(c.panels[i]));
            EXPECT_EQ(Str(p->mTargetRect), Str(c.panels[i]));
        }
    }
}

TEST(EditorLayout, LaneAreaAndGridHitTheirRowsAtScaleOne) {
    LaidOutEditor e(1, 0);
    ASSERT_TRUE(e.ok);
    struct Case {
        const char* what;
        IControl* control;
        int top, bottom;
    } const rows[] = {
        {"lane 512", e.Bar(kLane512), 61, 80},
        {"lane 448", e.Bar(kLane448), 80, 99},
        {"lane 384", e.Bar(kLane384), 362, 381},
        {"lane 320", e.Bar(kLane320), 381, 400},
        {"lane 256", e.Bar(kLane256), 409, 428},
        {"lane 192", e.Bar(kLane192), 428, 447},
        {"matrix", e.P().View().Control(kSlotMatrix), 108, 328},
        {"step LEDs", e.P().View().Control(kSlotStepLEDs), 337, 353},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.control, nullptr);
        EXPECT_EQ(c.control->mDrawRect.T, c.top);
        EXPECT_EQ(c.control->mDrawRect.B, c.bottom);
    }
    // The matrix editor starts 85 right of the lane panel's line; both LED
    // rows share its edges.
    EXPECT_EQ(e.P().View().Control(kSlotMatrix)->mDrawRect.L, 352 + 1 + 85);
    EXPECT_EQ(e.P().View().Control(kSlotStepLEDs)->mDrawRect.L, e.P().View().Control(kSlotMatrix)->mDrawRect.L);
    EXPECT_EQ(e.P().View().Control(kSlotStepLEDs)->mDrawRect.R, e.P().View().Control(kSlotMatrix)->mDrawRect.R);

    // The four grid columns start at 11, 95, 181 and 265, 76 wide, the last
    // ending at 340; "input range (wrap)" and its partner fill columns 3, 4.
    Cindral& p = e.P();
    EXPECT_EQ(Str(p.View().Control(kSlotInputRangeLow)->mDrawRect).substr(0, 4), "(11,");
    EXPECT_EQ(p.View().Control(kSlotInputRangeHigh)->mDrawRect.L, 95);
    EXPECT_EQ(p.View().Control(kSlotInputWrapLow)->mDrawRect.L, 181);
    EXPECT_EQ(p.View().Control(kSlotInputWrapHigh)->mDrawRect.L, 265);
    EXPECT_EQ(p.View().Control(kSlotInputWrapHigh)->mDrawRect.R, 340);
    // "arp. latch" is 14 wider than a column; "notes off" sits 14 into column 4.
    EXPECT_EQ(p.View().Control(kSlotLatch)->mDrawRect.L, 181);
    EXPECT_EQ(p.View().Control(kSlotLatch)->mDrawRect.R, 181 + 76 + 14 - 1);
    EXPECT_EQ(p.View().Control(kSlotNotesOff)->mDrawRect.L, 265 + 14);
    EXPECT_EQ(p.View().Control(kSlotNotesOff)->mDrawRect.B, p.View().Control(kSlotLatch)->mDrawRect.B);
    // The block selector is centred on the left panel, the first group's
    // title below it.
    const IRECT sel = p.View().Control(kSlotBlockSelector)->mDrawRect;
    EXPECT_EQ(sel.L, 1 + (350 - 184) / 2);
    EXPECT_EQ(sel.R - sel.L + 1, 184);
    EXPECT_EQ(sel.T, 61);
    EXPECT_EQ(p.View().Control(kSlotInputFilterTitle)->mDrawRect.T, kFirstTitleTop);
    // The program-slot row starts 221 right of the chain panel's left edge,
    // 231 wide.
    const IRECT slots = p.View().ChainControl(kChainProgramRow)->mDrawRect;
    EXPECT_EQ(slots.L, 352 + 221);
    EXPECT_EQ(slots.R - slots.L + 1, 231);
}

TEST(EditorLayout, ConditionBoxesShareTheirSpanAtScaleOne) {
    LaidOutEditor e(1, 0);
    ASSERT_TRUE(e.ok);
    Cindral& p = e.P();
    auto width = [](const IControl* c) { return c->mDrawRect.R - c->mDrawRect.L + 1; };
    // Input and operator span 185 pixels; three values share it as 59, 59
    // and 59 with gaps of 4.
    const IRECT input = p.View().CondBox(0, 0)->mDrawRect, op = p.View().CondBox(1, 0)->mDrawRect;
    EXPECT_EQ(op.R - input.L + 1, 185);
    for (int field : {2, 3, 4}) EXPECT_EQ(width(p.View().CondBox(field, 0)), 59) << field;
    EXPECT_EQ(p.View().CondBox(4, 0)->mDrawRect.R, op.R);
    // A range operator ("value from", "to") splits it as 90 and 91.
    e.Engine([](cindral::ArpEngine& engine) {
        engine.mChain = 0;
        engine.mVariation = 0;
        engine.SetParam(cindral::kParamCondOperator1, engine.mProgram, 5, true);
    });
    p.RefreshConditionInputs(cindral::kParamCondOperator1, true);
    p.OnEditorIdle();
    EXPECT_EQ(width(p.View().CondBox(2, 0)), 90);
    EXPECT_EQ(width(p.View().CondBox(3, 0)), 91);
    EXPECT_EQ(p.View().CondBox(3, 0)->mDrawRect.R, op.R);
}

TEST(EditorLayout, EveryShownControlLiesInTheWindowInEveryModeAndScale) {
    for (int scaleIndex : {0, 4}) {
        for (int mode = 1; mode <= 4; ++mode) {
            SCOPED_TRACE("scale index " + std::to_string(scaleIndex) + ", mode " + std::to_string(mode));
            LaidOutEditor e(mode, scaleIndex);
            ASSERT_TRUE(e.ok);
            ASSERT_EQ(e.G().mActiveModes, 1u << (mode - 1));
            const IRECT left = e.P().View().Panel(1)->mDrawRect;
            for (uint32_t page : {2u, 4u}) {
                e.G().mActivePages = (e.G().mActivePages & ~6u) | page;
                for (int i = 0; i < e.G().NControls(); ++i) {
                    const IControl* c = e.G().GetControl(i);
                    if (!e.G().IsShown(c)) continue;
                    const IRECT r = c->mDrawRect;
                    SCOPED_TRACE("control " + std::to_string(i) + " at " + Str(r));
                    EXPECT_TRUE(r.L >= 0 && r.T >= 0 && r.R < e.G().mWidth && r.B < e.G().mHeight && r.L <= r.R &&
                                r.T <= r.B);
                    if (i > 0) {
                        EXPECT_FALSE(r.L == 0 && r.T == 0 && r.R == 0 && r.B == 0) << "never placed";
                    }
                    if ((c->mPageMask & 6u) != 0) {
                        EXPECT_TRUE(r.L >= left.L && r.R <= left.R && r.T >= left.T && r.B <= left.B)
                            << "outside the left panel";
                    }
                }
            }
        }
    }
}

TEST(EditorLayout, ModeSwitchesRenameAndReEquipTheLaneBars) {
    LaidOutEditor e(1, 0);
    ASSERT_TRUE(e.ok);
    struct Step {
        int mode;
        const char* captions[6];  // lanes 0..5
        bool gate, poly, solo, oneString;
        int titleWidth;
    } const steps[] = {
        {3, {"1. KICK", "2. SNARE", "3. HHATS", "4. CRASH", "5. TOMS", "6. PERC"}, false, false, true, false, 89},
        {1,
         {"SCALE STEP", "OCTAVE", "KEY SELECT", "STEP TYPE", "GATE TIME", "VELOCITY"},
         true,
         true,
         false,
         false,
         102},
        {4,
         {"ONE STRING", "STRINGS HIT", "STRUM SPEED", "STEP TYPE", "VELO SPREAD", "VELOCITY"},
         false,
         false,
         false,
         true,
         102},
        {2,
         {"SCALE STEP", "OCTAVE", "KEY SELECT", "STEP TYPE", "GATE TIME", "VELOCITY"},
         true,
         true,
         false,
         false,
         102},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mode);
        e.P().ChangeParam(cindral::kParamOperationMode, s.mode, false, cindral::kChangeRefresh);
        e.P().LayoutControls();
        for (int lane = 0; lane < 6; ++lane) {
            SCOPED_TRACE(lane);
            ICindDragBoxBar* bar = e.Bar(lane);
            ASSERT_NE(bar, nullptr);
            EXPECT_STREQ(bar->mTitle->mLabel->GetText(), s.captions[lane]);
            const IRECT t = bar->mTitle->mDrawRect;
            EXPECT_EQ(t.R - bar->mDrawRect.L, s.titleWidth);
            if (bar->mGateMark) {
                EXPECT_EQ(bar->mGateMark->mVisible, s.gate);
            }
            if (bar->mPolyMark) {
                EXPECT_EQ(bar->mPolyMark->mVisible, s.poly);
            }
            if (bar->mOneStringMark) {
                EXPECT_EQ(bar->mOneStringMark->mVisible, s.oneString);
            }
            EXPECT_EQ(bar->mSoloMark->mVisible, s.solo);
            EXPECT_EQ(bar->mRollMark->mVisible, s.solo);
        }
        EXPECT_NE(e.Bar(kLane448)->mGateMark, nullptr);
        EXPECT_NE(e.Bar(kLane192)->mOneStringMark, nullptr);
    }
}

TEST(EditorLayout, ARelayoutKeepsTheCaptionTheGateLaneModeGives) {
    // A skin change, a scale change and a switch between modes 1 and 2 lay
    // the lane bars out again; the gate lane keeps the caption its mode gives.
    struct Case {
        int gateMode;
        const char* caption;
    } const cases[] = {{1, "CHANNEL"}, {2, "CHANCE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        LaidOutEditor e(1, 0);
        ASSERT_TRUE(e.ok);
        e.P().ChangeParam(cindral::kParamGateLaneMode, c.gateMode, false, cindral::kChangeFromEditor, true);
        e.P().OnEditorIdle();
        ICindLabel* gate = e.Bar(kLane448)->mTitle->mLabel;
        ASSERT_STREQ(gate->GetText(), c.caption);
        e.P().View().RelayoutEditor();
        EXPECT_STREQ(gate->GetText(), c.caption);
        SetGUIScaleIndex(e.P().View(), 4);
        EXPECT_STREQ(gate->GetText(), c.caption);
        e.P().ShowModeScreen(2);
        EXPECT_STREQ(gate->GetText(), c.caption);
        EXPECT_STREQ(e.Bar(kLane192)->mTitle->mLabel->GetText(), "SCALE STEP");
    }
}

TEST(EditorLayout, ASecondPassChangesNothing) {
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        LaidOutEditor e(mode, 4);
        ASSERT_TRUE(e.ok);
        std::vector<std::string> before;
        for (int i = 0; i < e.G().NControls(); ++i)
            before.push_back(Str(e.G().GetControl(i)->mDrawRect) + Str(e.G().GetControl(i)->mTargetRect) +
                             (e.G().GetControl(i)->mVisible ? "v" : "h"));
        e.P().LayoutControls();
        for (int i = 0; i < e.G().NControls(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Str(e.G().GetControl(i)->mDrawRect) + Str(e.G().GetControl(i)->mTargetRect) +
                          (e.G().GetControl(i)->mVisible ? "v" : "h"),
                      before[i]);
        }
    }
}

TEST(EditorLayout, BoxRowsTakeTheScaledPitchAndTheLaneTitleTheLayoutsWidth) {
    struct Case {
        int scaleIndex;
        int slotRowLeft, pitch;
        int slotRowWidth;  // eight pitches less the gap after the last box
    } const cases[] = {{0, 352 + 221, 29, 8 * 29 - 1}, {4, 704 + 442, 58, 8 * 58 - 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaleIndex);
        LaidOutEditor e(3, c.scaleIndex);
        ASSERT_TRUE(e.ok);
        // The program-slot row: eight boxes at the scaled pitch, the last
        // one ending with the row.
        auto* slots = dynamic_cast<ICindDragBoxLine*>(e.P().View().ChainControl(kChainProgramRow));
        ASSERT_NE(slots, nullptr);
        ASSERT_EQ(slots->mCount, 8);
        for (int i : {0, 1, 7}) EXPECT_EQ(slots->Box(i)->mDrawRect.L, c.slotRowLeft + i * c.pitch) << i;
        EXPECT_EQ(slots->Box(7)->mDrawRect.R, slots->mDrawRect.R);
        EXPECT_EQ(slots->mDrawRect.R, c.slotRowLeft + c.slotRowWidth - 1);

        // The five drum-note boxes share their row evenly.
        auto* notes = dynamic_cast<ICindDragBoxLine*>(e.P().View().Control(cindral::kSlotDrumNotes));
        ASSERT_NE(notes, nullptr);
        const IRECT row = notes->mDrawRect;
        EXPECT_EQ(notes->Box(0)->mDrawRect.L, row.L);
        EXPECT_EQ(notes->Box(4)->mDrawRect.R, row.R);
        for (int i = 0; i < 5; ++i) {
            const int width = notes->Box(i)->mDrawRect.R - notes->Box(i)->mDrawRect.L + 1;
            EXPECT_GE(width, (row.R - row.L + 1) / 5 - notes->mGap - 1) << i;
            EXPECT_LE(width, (row.R - row.L + 1) / 5 + 5) << i;
        }
    }

    // The drum layout gives the titles its width whatever the engine reports.
    LaidOutEditor e(1, 0);
    ASSERT_TRUE(e.ok);
    for (int mode : {3, 1}) {
        SCOPED_TRACE(mode);
        e.P().ShowModeScreen(mode);
        for (int lane = 0; lane < 6; ++lane)
            EXPECT_EQ(e.Bar(lane)->mTitle->mDrawRect.R - e.Bar(lane)->mDrawRect.L, mode == 3 ? 89 : 102) << lane;
    }

    // The credits: author on the left, the centred empty label in the
    // middle, the right-aligned web address at the right end.
    const IRECT author = e.P().View().InfoLabel(15)->mDrawRect;
    const IRECT middle = e.P().View().InfoLabel(17)->mDrawRect;
    const IRECT web = e.P().View().InfoLabel(16)->mDrawRect;
    EXPECT_LT(author.R, middle.L);
    EXPECT_LT(middle.R, web.L);
    EXPECT_EQ(author.T, 576);
    EXPECT_LE(web.R, 947);
}

// Where a label's text lands: its measured width (known once drawn), set in
// its rectangle by its alignment, from the caption font's ink top down; the
// rows of a stacked pair of labels may share their padding.
IRECT TextRect(const ICindLabel* l) {
    const IRECT& r = l->mDrawRect;
    const int w = l->MeasuredWidth();
    const int top = std::min(r.T + GetGUIScale()->captionTop, r.B);
    if (l->mAlign == kLabelLeft) return IRECT(r.L, top, r.L + w - 1, r.B);
    if (l->mAlign == kLabelRight) return IRECT(r.R + 1 - w, top, r.R, r.B);
    const int left = (r.L + r.R + 1 - w) / 2;
    return IRECT(left, top, left + w - 1, r.B);
}

bool Overlap(const IRECT& a, const IRECT& b) { return a.L <= b.R && b.L <= a.R && a.T <= b.B && b.T <= a.B; }

TEST(EditorLayout, HeaderAndChainCaptionsNeitherOverlapNorCoverTheLogo) {
    for (int scaleIndex : {0, 4}) {
        for (int mode = 1; mode <= 4; ++mode) {
            SCOPED_TRACE("scale index " + std::to_string(scaleIndex) + ", mode " + std::to_string(mode));
            LaidOutEditor e(mode, scaleIndex);
            ASSERT_TRUE(e.ok);
            IControl* header = e.P().View().Panel(0);
            const IRECT h = header->mDrawRect;

            // The logo, title, subtitle and version are the header panel's own
            // drawing: draw the panel alone and take the columns its ink covers
            // away from the border.
            header->Draw(&e.G());
            const LICE_SysBitmap* bmp = e.G().GetDrawBitmap();
            ASSERT_NE(bmp, nullptr);
            const int inset = (h.B - h.T) / 5;
            const LICE_pixel fill = bmp->GetPixel(h.L + inset, h.B - inset);
            int inkL = h.R, inkR = h.L;
            for (int y = h.T + inset; y <= h.B - inset; ++y)
                for (int x = h.L + inset; x <= h.R - inset; ++x)
                    if (bmp->GetPixel(x, y) != fill) {
                        inkL = std::min(inkL, x);
                        inkR = std::max(inkR, x);
                    }
            ASSERT_LT(inkL, inkR) << "the header drew no title";
            const IRECT logo(inkL, h.T, inkR, h.B);

            // Every shown control of the header and of the chain panel, and its
            // caption's text.
            const IRECT chain = e.P().View().Panel(3)->mDrawRect;
            auto inside = [](const IRECT& r, const IRECT& p) {
                return r.T >= p.T && r.B <= p.B && r.L >= p.L && r.R <= p.R;
            };
            std::vector<std::pair<std::string, IRECT>> shown;
            for (int i = 0; i < e.G().NControls(); ++i) {
                IControl* c = e.G().GetControl(i);
                if (c == header || c == e.P().View().Background() || c == e.P().View().Panel(3) || !e.G().IsShown(c))
                    continue;
                // The program-sequence header and the two labels below it keep
                // their fixed rows, stacked closer than a caption's ink.
                if (c == e.P().View().ChainControl(cindral::kChainSequenceText) ||
                    c == e.P().View().ChainControl(cindral::kChainCondText) ||
                    c == e.P().View().ChainControl(cindral::kChainFollowText))
                    continue;
                const IRECT r = c->mDrawRect;
                if (!inside(r, h) && !inside(r, chain)) continue;
                ICindLabel* label = dynamic_cast<ICindLabel*>(c);
                if (auto* box = dynamic_cast<ICindDragBoxBt*>(c); box != nullptr && box->Caption() != nullptr) {
                    label = box->Caption();
                    shown.emplace_back("control " + std::to_string(i),
                                       static_cast<IControl*>(box->ValueBox())->mDrawRect);
                }
                if (label != nullptr) {
                    label->Draw(&e.G());
                    if (label->GetText()[0] == '\0') continue;
                    shown.emplace_back(std::string("caption \"") + label->GetText() + "\"", TextRect(label));
                } else {
                    shown.emplace_back("control " + std::to_string(i), r);
                }
            }
            ASSERT_GE(shown.size(), 2u);
            for (const IControl* box :
                 {static_cast<IControl*>(e.P().View().StateBox()), static_cast<IControl*>(e.P().View().ModeBox())})
                EXPECT_FALSE(Overlap(box->mDrawRect, logo)) << Str(box->mDrawRect) << " covers the logo " << Str(logo);
            for (size_t a = 0; a < shown.size(); ++a) {
                if (Overlap(shown[a].second, h)) {
                    EXPECT_FALSE(Overlap(shown[a].second, logo)) << shown[a].first << " covers the logo";
                }
                if (shown[a].first.rfind("caption", 0) != 0) continue;
                for (size_t b = 0; b < shown.size(); ++b) {
                    if (a == b || shown[b].first.rfind("caption", 0) != 0) continue;
                    EXPECT_FALSE(Overlap(shown[a].second, shown[b].second))
                        << shown[a].first << " at " << Str(shown[a].second) << " runs into " << shown[b].first << " at "
                        << Str(shown[b].second);
                }
            }
        }
    }
}

// The left panel's texts: every caption and every check box's text on both
// pages lies inside the panel (text running out of it would be cut by the
// neighbouring panels' redraws) and runs into no other, in every operation
// mode, at scales 1 and 2.
TEST(EditorLayout, LeftPanelTextsStayInThePanelAndApart) {
    for (int scaleIndex : {0, 4}) {
        for (int mode = 1; mode <= 4; ++mode) {
            LaidOutEditor e(mode, scaleIndex);
            ASSERT_TRUE(e.ok);
            const IRECT panel = e.P().View().Panel(1)->mDrawRect;
            const GUIScale_t& s = *GetGUIScale();
            for (uint32_t page : {2u, 4u}) {
                SCOPED_TRACE("scale index " + std::to_string(scaleIndex) + ", mode " + std::to_string(mode) +
                             ", page " + std::to_string(page));
                e.G().mActivePages = (e.G().mActivePages & ~6u) | page;
                std::vector<std::pair<std::string, IRECT>> texts;
                for (int i = 0; i < e.G().NControls(); ++i) {
                    IControl* c = e.G().GetControl(i);
                    if (!e.G().IsShown(c) || (c->mPageMask & page) == 0) continue;
                    if (auto* box = dynamic_cast<ICindDragBoxBt*>(c); box != nullptr && box->Caption() != nullptr) {
                        ICindLabel* label = box->Caption();
                        label->Draw(&e.G());
                        if (label->GetText()[0] != '\0')
                            texts.emplace_back(std::string("caption \"") + label->GetText() + "\"", TextRect(label));
                    } else if (auto* check = dynamic_cast<ICindCheckBox*>(c)) {
                        IText text("Oxanium Medium", s.valueFontSize, IColor(255, 0, 0, 0));
                        IRECT m;
                        e.G().MeasureIText(&text, check->GetCaption(), &m);
                        const IRECT& r = c->mDrawRect;
                        const int left =
                            r.L + static_cast<int>(13.0f * s.factor) - 1 + static_cast<int>(5.0f * s.factor);
                        texts.emplace_back(std::string("check box \"") + check->GetCaption() + "\"",
                                           IRECT(left, r.T, left + (m.R - m.L), r.B));
                    }
                }
                ASSERT_GE(texts.size(), 10u);
                for (size_t a = 0; a < texts.size(); ++a) {
                    const IRECT& r = texts[a].second;
                    EXPECT_TRUE(r.L >= panel.L && r.R <= panel.R && r.T >= panel.T && r.B <= panel.B)
                        << texts[a].first << " at " << Str(r) << " leaves the panel " << Str(panel);
                    for (size_t b = a + 1; b < texts.size(); ++b)
                        EXPECT_FALSE(Overlap(r, texts[b].second)) << texts[a].first << " at " << Str(r) << " runs into "
                                                                  << texts[b].first << " at " << Str(texts[b].second);
                }
            }
        }
    }
}

}  // namespace
