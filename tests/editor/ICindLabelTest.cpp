// Labels, name fields, marks and lights: what they erase and draw, which
// callbacks a press, drag or wheel reaches, and the light's gradient.
#include "editor/ICindEdit.h"
#include "editor/ICindLED.h"
#include "editor/ICindLabel.h"
#include "editor/ICindMark.h"

#include "editor/IGraphics.h"
#include "tests/editor/CindTestKit.h"
#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using cindtest::kStale;
using cindtest::Model;
using cindtest::Px;
using cindtest::RecordingGraphics;
using cindtest::Slot;

class LabelTest : public ::testing::Test {
protected:
    RecordingGraphics g{200, 80};
    Model m;
    void SetUp() override { cindtest::SetUpLook(g, 1.0f); }

    // Builds a label bound to the model's set, get and click callbacks, with the click callback
    // named "click" in the recorded calls. Draw and target share the rectangle 10,10 to 150,30.
    // Argument 105 is the colour slot the tests read back as the erase colour.
    ICindLabel Label(int style, int align, int param = 0) {
        ICindLabel l(&g, param, style, kPageAlways, kAllModes, align, 0, 105, m.Set(), m.Get(), m.Click("click"));
        l.mDrawRect = l.mTargetRect = IRECT(10, 10, 150, 30);
        return l;
    }
};

// A left-aligned caption erases only the width of the text it drew last; a
// centred or styled label erases its whole width. Re-measuring after each
// change keeps a longer text from leaving its tail behind.
TEST_F(LabelTest, ErasesThePreviousTextWidthOrTheWholeWidth) {
    // wholeWidth says whether an erase reaches x = 140, the far end of the rectangle, or stops at
    // the measured text.
    struct Case {
        const char* name;
        int style, align;
        bool wholeWidth;
    } cases[] = {
        {"caption left", kLabelCaption, kLabelLeft, false},
        {"caption centred", kLabelCaption, kLabelCentre, true},
        {"bar style left", kLabelBar, kLabelLeft, true},
    };
    for (const Case& c : cases) {
        // Clearing to kStale lets any pixel the draw leaves alone be told apart from the erase
        // slot 105.
        g.GetDrawBitmap()->Clear(kStale);
        ICindLabel l = Label(c.style, c.align);
        l.SetText("MM");
        l.Draw(&g);
        // The first drawing erases as every later one does, so that a
        // redraw of the same state writes the same pixels.
        EXPECT_EQ(Px(g, 140, 20), c.wholeWidth ? Slot(105) : kStale) << c.name << ": the first drawing";
        // MeasuredWidth is read after the draw, so it reports the width of "MM". It must exceed 2,
        // or the later tail probe at 10 + wide - 1 would tell nothing.
        const int first = l.MeasuredWidth();
        ASSERT_GT(first, 2) << c.name;
        l.SetText("MMMMMMMMMM");
        l.Draw(&g);
        const int wide = l.MeasuredWidth();
        EXPECT_GT(wide, first) << c.name << ": a changed text is measured again";
        // Only the short "M" draw writes into the cleared bitmap. The pixel at 10 + wide - 1 on
        // the bottom row can reach slot 105 only if the erase used the long text's stored width,
        // not the new one.
        g.GetDrawBitmap()->Clear(kStale);
        l.SetText("M");
        l.Draw(&g);
        EXPECT_EQ(Px(g, 10 + wide - 1, 29), Slot(105)) << c.name << ": the long text's tail is erased";
        EXPECT_EQ(Px(g, 140, 29), c.wholeWidth ? Slot(105) : kStale) << c.name;
    }
}

// Truncation keeps the first 255 characters of a 300-character text.
TEST_F(LabelTest, SetTextMarksDirtyOnlyOnAChangeAndKeeps255Characters) {
    ICindLabel l = Label(kLabelCaption, kLabelLeft);
    l.SetText("KEY");
    EXPECT_TRUE(l.IsDirty());
    // SetClean resets the flag, so the repeated "KEY" can show that an unchanged text leaves the
    // label clean.
    l.SetClean();
    l.SetText("KEY");
    EXPECT_FALSE(l.IsDirty());
    const std::string longText(300, 'x');
    l.SetText(longText.c_str());
    EXPECT_EQ(std::string(l.GetText()), longText.substr(0, 255));
}

TEST_F(LabelTest, StylesPickFaceSizeAndColourAndGreyingBlendsTowardThePanel) {
    // Sizes come from the installed scale, so the cases follow what SetUp set rather than fixed
    // numbers. Sizes 13 and 12 are fixed in the cases themselves.
    const GUIScale_t& s = *GetGUIScale();
    struct Case {
        int style;
        bool highlight, greyed;
        const char* face;
        int size;
        IColor color;
        int align;
    } cases[] = {
        {kLabelCaption, false, false, "Oxanium Medium", s.captionFontSize, gfxkit::ProbeColor(8), kAlignNear},
        {kLabelCaption, true, false, "Oxanium Medium", s.captionFontSize, gfxkit::ProbeColor(9), kAlignNear},
        {kLabelInfo, true, false, "Oxanium Regular", 13, gfxkit::ProbeColor(108), kAlignNear},
        {kLabelSemiBold, false, false, "Oxanium SemiBold", 12, gfxkit::ProbeColor(8), kAlignNear},
        {kLabelSmall, false, false, "Oxanium Medium", s.smallFontSize, gfxkit::ProbeColor(8), kAlignNear},
        {kLabelBar, true, false, "Oxanium Bold", s.boldFontSize, gfxkit::ProbeColor(43), kAlignNear},
        {kLabelBar, false, true, "Oxanium Bold", s.boldFontSize,
         IGraphics::Mix(gfxkit::ProbeColor(42), gfxkit::ProbeColor(105), 0.5f), kAlignNear},
        {9, false, false, "Verdana", 12, IColor(255, 0, 0, 0), kAlignNear},
    };
    for (const Case& c : cases) {
        ICindLabel l = Label(c.style, kLabelLeft);
        l.mHighlight = c.highlight;
        l.mGreyed = c.greyed;
        l.SetText("Tx");
        // A fresh log per case, created before Draw, so records holds only this label's single
        // text call.
        gfxkit::TextLog log;
        l.Draw(&g);
        ASSERT_EQ(log.records.size(), 1u) << c.style;
        const DrawTextRecord& r = log.records[0];
        EXPECT_EQ(r.face, c.face) << c.style;
        EXPECT_EQ(r.size, c.size) << c.style;
        EXPECT_EQ(gfxkit::Hex(r.color.Pixel()), gfxkit::Hex(c.color.Pixel())) << c.style;
        EXPECT_EQ(r.quality, kQualityClearType) << c.style;
        // The text box is one pixel wider than the rectangle: its right edge is 151 where the
        // rectangle's is 150.
        EXPECT_EQ(r.box, IRECT(10, 10, 151, 30)) << c.style;
    }
    // A selected right-aligned caption takes the same colour as a highlighted one, and kLabelRight
    // reaches the text call as kAlignFar.
    ICindLabel sel = Label(kLabelCaption, kLabelRight);
    sel.mSelected = true;
    sel.SetText("Tx");
    gfxkit::TextLog log;
    sel.Draw(&g);
    EXPECT_EQ(log.records.at(0).color, gfxkit::ProbeColor(9));
    EXPECT_EQ(log.records.at(0).align, kAlignFar);
}

// An empty text draws no text and no line, but erases what was there: a
// value that became empty must not stay on the screen.
TEST_F(LabelTest, UnderlineStyleDrawsItsLineAndAnEmptyTextOnlyErases) {
    // No SetText yet, so the label draws with an empty text. Row 30, where the underline would go,
    // must not be slot 51.
    ICindLabel l = Label(kLabelUnderline, kLabelLeft);
    l.Draw(&g);
    EXPECT_EQ(Px(g, 50, 20), Slot(105));
    EXPECT_NE(Px(g, 50, 30), Slot(51)) << "no underline under an empty text";
    l.SetText("Name");
    l.Draw(&g);
    // The underline runs along row 30, one row below the rectangle, from x = 10 through 150, and
    // stops before 151.
    EXPECT_EQ(Px(g, 10, 30), Slot(51));
    EXPECT_EQ(Px(g, 150, 30), Slot(51));
    EXPECT_EQ(Px(g, 151, 30), kStale);
}

TEST_F(LabelTest, PressDragAndWheelReachTheCallbacksOfABoundLabel) {
    IMouseMod left(true, false), right(false, true);
    // A press with a set callback writes the label's value on its engine.
    ICindLabel setter = Label(kLabelBar, kLabelLeft, 9);
    // The tag appears as the second number of the recorded set call: "set 9 2 4" is parameter 9,
    // tag 2, value 4.
    setter.mTag = 2;
    setter.SetValue(4);
    setter.OnMouseDown(20, 20, &left);
    // The right press reaches the click callback, recorded as "click 9 10".
    setter.OnMouseDown(20, 20, &right);
    // A drag after a press that set the value has no start to move from.
    setter.OnMouseDrag(20, 0, 0, -20, &left);
    // Exactly two calls: neither the left-drag nor anything else adds a set.
    EXPECT_EQ(m.calls, (std::vector<std::string>{"set 9 2 4", "click 9 10"}));

    // A get-only label starts a drag; with f = 1 and 16 values 25 pixels up
    // make one step, and the set follows only a change.
    m.calls.clear();
    m.values[30] = 5;
    ICindLabel dragger = Label(kLabelCaption, kLabelLeft, 30);
    // mSet is emptied only for the press, so the label takes the get-only path and starts a drag
    // from value 5. It is restored before the drags so their set calls are recorded.
    CindSetFunc set = dragger.mSet;
    dragger.mSet = nullptr;
    dragger.OnMouseDown(20, 100, &left);
    dragger.mSet = set;
    // Trace from the press at y = 100: 20 pixels up is below one step, and 25 up gives 6. Then 26
    // up still rounds to 6, so there is no call. Next 40 down truncates to one step, giving 4. The
    // wheel's -2 gives 2, and a 0 wheel changes nothing. The unset tag shows as -1.
    dragger.OnMouseDrag(20, 80, 0, -20, &left);
    dragger.OnMouseDrag(20, 75, 0, -5, &left);
    dragger.OnMouseDrag(20, 74, 0, -1, &left);
    dragger.OnMouseDrag(20, 140, 0, 66, &left);
    dragger.OnMouseWheel(20, 20, &left, -2);
    dragger.OnMouseWheel(20, 20, &left, 0);
    EXPECT_EQ(m.calls, (std::vector<std::string>{"set 30 -1 6", "set 30 -1 4", "set 30 -1 2"}));

    // Parameter 0 (a parameter box's caption) ignores the mouse.
    m.calls.clear();
    // With no drag ever started, the wheel alone would also write a value if parameter 0 did not
    // block the mouse.
    ICindLabel caption = Label(kLabelCaption, kLabelLeft, 0);
    caption.OnMouseDown(20, 20, &left);
    caption.OnMouseDown(20, 20, &right);
    caption.OnMouseWheel(20, 20, &left, 1);
    EXPECT_TRUE(m.calls.empty());
}

TEST_F(LabelTest, EmptyCallbacksAreNotCalled) {
    // Every callback is null. The test passes only if no press, drag or wheel calls through an
    // empty callback.
    ICindLabel l(&g, 30, kLabelCaption, kPageAlways, kAllModes, 0, 0, 105, nullptr, nullptr, nullptr);
    IMouseMod left(true, false), right(false, true);
    l.OnMouseDown(1, 1, &left);
    l.OnMouseDown(1, 1, &right);
    l.OnMouseDrag(1, 0, 0, -50, &left);
    l.OnMouseWheel(1, 1, &left, 1);
    // Get-only: a 100-pixel drag would change the value, but there is no set to call.
    ICindLabel getOnly(&g, 30, kLabelCaption, kPageAlways, kAllModes, 0, 0, 105, nullptr, m.Get(), nullptr);
    getOnly.OnMouseDown(1, 100, &left);
    getOnly.OnMouseDrag(1, 0, 0, -100, &left);
    getOnly.OnMouseWheel(1, 1, &left, 1);
    SUCCEED() << "no empty callback was called";
}

// ---- Name field ----

TEST_F(LabelTest, NameFieldOpensTheEntryWhenEnabledAndStoresAtMost47Characters) {
    std::vector<std::string> commits;
    bool enabled = false;
    // The commit callback records "kind:text". The enable callback returns the captured flag, so
    // the test can switch the field on between presses.
    ICindEdit e(
        &g, kPageAlways, 105, [&](CindEditType_t k, const char* t) { commits.push_back(std::to_string(k) + ":" + t); },
        [&](CindEditType_t) { return enabled; }, nullptr);
    e.mKind = kEditProgramName;
    e.mDrawRect = e.mTargetRect = IRECT(20, 10, 120, 30);
    e.SetText("Init");
    // The entry's limit is 48, while the stored name keeps 47 characters: 48 typed 'n's below come
    // back as the first 47.
    EXPECT_EQ(e.mTextEntryMaxLen, 48);
    IMouseMod left(true, false), right(false, true);
    e.OnMouseDown(30, 20, &left);
    EXPECT_TRUE(g.entries.empty()) << "a disabled field opens no entry";
    EXPECT_FALSE(e.mEntryOpen);
    // A right press with a null click callback must be ignored without a call.
    e.OnMouseDown(30, 20, &right);  // no click callback bound

    enabled = true;
    e.OnMouseDown(30, 20, &left);
    ASSERT_EQ(g.entries.size(), 1u);
    const GUIScale_t& s = *GetGUIScale();
    EXPECT_EQ(g.entries[0].initial, "Init");
    // The entry's area starts two pixels left of the field's x = 20 and ends at the field's
    // bottom, 30. Its top is 30 - captionHeight - captionTop - 1.
    EXPECT_EQ(g.entries[0].area, IRECT(18, 30 - s.captionHeight - s.captionTop - 1, 120, 30));
    EXPECT_EQ(std::string(g.entries[0].text.mFont), "Oxanium Medium");
    // The entry takes the unscaled caption size, while a drawn caption uses the scaled one.
    EXPECT_EQ(g.entries[0].text.mSize, s.captionFontSizeUnscaled);
    EXPECT_EQ(g.entries[0].text.mColor, gfxkit::ProbeColor(6));

    // While the entry is open the field draws nothing.
    e.Draw(&g);
    EXPECT_EQ(Px(g, 60, 20), kStale);

    const std::string typed(48, 'n');
    // Accepting the text closes the entry, truncates the text and commits once with kind 1, the
    // value of kEditProgramName.
    e.TextFromTextEntry(typed.c_str());
    EXPECT_FALSE(e.mEntryOpen);
    EXPECT_EQ(std::string(e.GetText()), typed.substr(0, 47));
    EXPECT_EQ(commits, (std::vector<std::string>{"1:" + typed.substr(0, 47)}));
    // With the entry closed, the field draws again: erase slot 105 inside and the underline slot
    // 51 from x = 20 on row 30.
    e.Draw(&g);
    EXPECT_EQ(Px(g, 60, 11), Slot(105));
    EXPECT_EQ(Px(g, 20, 30), Slot(51));
}

// A name longer than the field shows the part that fits, whole characters
// only: nothing is drawn past the field's right edge, so a shorter name
// drawn next leaves no trace of it.
TEST_F(LabelTest, NameFieldShowsWhatFitsOfALongName) {
    ICindEdit e(&g, kPageAlways, 105, nullptr, nullptr, nullptr);
    e.mKind = kEditProgramName;
    e.mDrawRect = e.mTargetRect = IRECT(20, 10, 80, 30);
    // Counts pixels right of x = 80 on rows 10 to 29 that any draw touched.
    const auto inkPastTheField = [&] {
        int ink = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 81; x < 200; ++x) ink += Px(g, x, y) != kStale;
        return ink;
    };
    // Counts pixels inside the field that are neither the erase slot nor the underline slot, which
    // means text ink.
    const auto inkInTheField = [&] {
        int ink = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 20; x <= 80; ++x) ink += Px(g, x, y) != Slot(105) && Px(g, x, y) != Slot(51);
        return ink;
    };
    // Two names, each too long for the field: one plain ASCII and one made of multibyte UTF-8
    // characters.
    for (const char* name : {"Basic 4x4 120bpm, kick off v2", "\xc3\x8c\xc3\x8c\xc3\x8c\xc3\x8c\xc3\x8c\xc3\x8c\xc3\x8c\xc3\x8c\xc3\x8c\xc3\x8c\xc3\x8c\xc3\x8c\xc3\x8c"}) {
        g.GetDrawBitmap()->Clear(kStale);
        e.SetText(name);
        e.Draw(&g);
        EXPECT_EQ(inkPastTheField(), 0) << name;
        EXPECT_GT(inkInTheField(), 0) << name;
        // Clipping affects only what is drawn; GetText still returns the whole name.
        EXPECT_STREQ(e.GetText(), name) << "the name itself is kept whole";
    }
}

// ---- Marks ----

class MarkTest : public LabelTest {
protected:
    // Marks sit in the rectangle 10,10 to 20,20, with the click callback recorded as "menu".
    ICindMark Mark(int param, int kind) {
        ICindMark k(&g, param, kind, m.Set(), m.Get(), m.Click("menu"));
        k.mDrawRect = k.mTargetRect = IRECT(10, 10, 20, 20);
        return k;
    }
};

TEST_F(MarkTest, TogglesRollAndMuteWithALeftPress) {
    struct Case {
        const char* name;
        int param, kind, before, after;
    } cases[] = {
        {"toggle on", 65, kMarkToggle, 0, 1},      {"toggle off", 65, kMarkToggle, 1, 0},
        {"roll 0 off", 104, kMarkRoll, 0, -1},     {"roll 1 off", 104, kMarkRoll, 1, -1},
        {"roll -1 on", 104, kMarkRoll, -1, 2},     {"roll 2 off", 104, kMarkRoll, 2, -1},
        {"mute lane 1", 112, kMarkSoloMute, 1, 0}, {"unmute lane 1", 112, kMarkSoloMute, 0, 1},
    };
    IMouseMod left(true, false);
    for (const Case& c : cases) {
        // Values are cleared each case, so no value set by an earlier case reaches this one.
        m.values.clear();
        m.values[c.param] = c.before;
        ICindMark k = Mark(c.param, c.kind);
        k.OnMouseDown(12, 12, &left);
        EXPECT_EQ(m.values[c.param], c.after) << c.name;
    }
}

// Parameter 91 is 1 and parameter 9 is 3. A mark's parameter is 99 + 13 × lane. Lane 5's mark,
// parameter 164, writes 5 into 9. Lane 3's own mark, parameter 138, writes 0 into 91.
TEST_F(MarkTest, WithSoloOnAPressTurnsItOffOnItsLaneOrSelectsAnother) {
    IMouseMod left(true, false);
    m.values[91] = 1;
    m.values[9] = 3;
    ICindMark lane5 = Mark(99 + 13 * 5, kMarkSoloMute);
    lane5.OnMouseDown(12, 12, &left);
    EXPECT_EQ(m.calls, (std::vector<std::string>{"set 9 -1 5"}));
    m.calls.clear();
    m.values[9] = 3;
    ICindMark lane3 = Mark(99 + 13 * 3, kMarkSoloMute);
    lane3.OnMouseDown(12, 12, &left);
    EXPECT_EQ(m.calls, (std::vector<std::string>{"set 91 -1 0"}));
}

TEST_F(MarkTest, ViewMarksOfferTheirViewsAndRightPressesReachTheMenu) {
    IMouseMod right(false, true);
    g.choice = 2;
    // The scripted choice 2 is written unchanged as the value of parameter 69.
    ICindMark gate = Mark(69, kMarkGateView);
    gate.OnMouseDown(12, 12, &right);
    ASSERT_EQ(g.menus.size(), 1u);
    EXPECT_EQ(g.menus[0], (std::vector<std::string>{"1: GATE / STEP", "2: CHANNEL / STEP", "3: CHANCE / STEP"}));
    // The menu is anchored one pixel lower than the mark: 10,11 to 20,21.
    EXPECT_EQ(g.anchors[0], IRECT(10, 11, 20, 21));
    EXPECT_EQ(m.calls, (std::vector<std::string>{"set 69 -1 2"}));

    m.calls.clear();
    // A choice of -1 stands for a dismissed menu.
    g.choice = -1;
    ICindMark scale = Mark(70, kMarkScaleView);
    scale.OnMouseDown(12, 12, &right);
    EXPECT_EQ(g.menus.at(1), (std::vector<std::string>{"1: SCALE STEP", "2: SEMITONE"}));
    EXPECT_TRUE(m.calls.empty()) << "a dismissed menu changes nothing";

    // For these three kinds a right press goes to the click callback as "menu 65 10" instead of
    // opening a view menu.
    for (int kind : {kMarkToggle, kMarkSoloMute, kMarkRoll}) {
        ICindMark k = Mark(65, kind);
        k.OnMouseDown(12, 12, &right);
    }
    EXPECT_EQ(m.calls, (std::vector<std::string>{"menu 65 10", "menu 65 10", "menu 65 10"}));
    // Without a click callback the right press records nothing, so the count stays 3.
    ICindMark unbound(&g, 65, kMarkToggle, m.Set(), m.Get(), nullptr);
    unbound.OnMouseDown(12, 12, &right);
    EXPECT_EQ(m.calls.size(), 3u);
}

TEST_F(MarkTest, HoverMarksDirtyOnceEachWay) {
    ICindMark k = Mark(65, kMarkToggle);
    k.OnMouseOver(1, 1, nullptr);
    EXPECT_TRUE(k.mHover && k.IsDirty());
    k.SetClean();
    k.OnMouseOver(1, 1, nullptr);
    EXPECT_FALSE(k.IsDirty());
    k.OnMouseOut();
    EXPECT_TRUE(!k.mHover && k.IsDirty());
}

// An 11-pixel toggle at f = 1: inner size 7, bars of 1, 3 and 1 rows with
// one-row gaps; the outer bars follow the value, the middle one is lit.
TEST_F(MarkTest, ToggleBarsFollowTheValue) {
    for (int value : {0, 1}) {
        m.values[65] = value;
        ICindMark k = Mark(65, kMarkToggle);
        k.Draw(&g);
        // The outer bars use slot 72 when the value is 1 and slot 74 when it is 0. The lit middle
        // bar is always slot 72, and the gaps between bars are slot 80.
        const uint32_t outer = Slot(value ? 72 : 74);
        struct Row {
            int y;
            uint32_t color;
        } rows[] = {{12, outer}, {13, Slot(80)}, {14, Slot(72)}, {16, Slot(72)}, {17, Slot(80)}, {18, outer}};
        for (const Row& r : rows) {
            EXPECT_EQ(Px(g, 12, r.y), r.color) << value << " row " << r.y;
            EXPECT_EQ(Px(g, 18, r.y), r.color) << value << " row " << r.y;
        }
        // Column 11 lies between the border and the inner area and takes the gap slot 80. Column
        // 10 is the border itself.
        EXPECT_EQ(Px(g, 11, 14), Slot(80)) << value;
        EXPECT_EQ(Px(g, 10, 15), Slot(74)) << value << " border";
    }
}

TEST_F(MarkTest, RollBarsShowTheRollStateAndSoloShowsItsLetter) {
    ICindMark roll = Mark(104, kMarkRoll);
    m.values[104] = -1;
    roll.Draw(&g);
    const IColor fb = gfxkit::ProbeColor(40), lb = gfxkit::ProbeColor(42);
    // At value -1, row 12 on the left edge mixes the two bar colours at 0.2. At value 2, the
    // bottom-right pixel mixes them at 0.8.
    EXPECT_EQ(Px(g, 10, 12), IGraphics::Mix(fb, lb, 0.2f).Pixel());
    EXPECT_EQ(Px(g, 10, 11), Slot(40));
    m.values[104] = 2;
    roll.Draw(&g);
    EXPECT_EQ(Px(g, 20, 18), IGraphics::Mix(fb, lb, 0.8f).Pixel());
    EXPECT_EQ(Px(g, 13, 15), Slot(40)) << "gap between the first and middle bar";

    // Parameter 91 is 1 and parameter 9 is 0, so the mark for parameter 99 (lane 0) draws the
    // letter "S" in the fb colour.
    m.values[91] = 1;
    m.values[9] = 0;
    ICindMark solo = Mark(99, kMarkSoloMute);
    gfxkit::TextLog log;
    solo.Draw(&g);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "S");
    EXPECT_EQ(log.records[0].color, fb);
}

// ---- Light ----

TEST_F(LabelTest, LightGradientRunsFromInnerColourToThePanel) {
    struct Case {
        const char* name;
        bool lit, framed;
        int x, y;
        IColor expected;
    } cases[] = {
        {"centre lit", true, false, 6, 6, gfxkit::ProbeColor(72)},
        {"centre dark", false, false, 6, 6, gfxkit::ProbeColor(74)},
        // r = 4.5; 7 units out is beyond r + 2f: the ring halfway to the panel.
        {"framed ring", true, true, 13, 6, IGraphics::Mix(gfxkit::ProbeColor(101), gfxkit::ProbeColor(40), 0.5f)},
        {"unframed ring", true, false, 13, 6, gfxkit::ProbeColor(40)},
        // 5 units out: between r and r + f, outer colour halfway to the back.
        {"edge", true, false, 11, 6, IGraphics::Mix(gfxkit::ProbeColor(71), gfxkit::ProbeColor(70), 0.5f)},
        // Far out the ring is blended all the way, truncation toward zero included.
        {"corner", false, true, 0, 0, IGraphics::Mix(gfxkit::ProbeColor(101), gfxkit::ProbeColor(40), 1.0f)},
    };
    for (const Case& c : cases) {
        // The constructor's 40 is the panel colour. An unframed ring shows it as is; a framed ring
        // blends slot 101 toward it.
        ICindLED led(&g, kPageMatrix, c.framed, 40);
        // Only the draw rectangle 0,0 to 13,13 is set. Column 14 must stay kStale.
        led.mDrawRect = IRECT(0, 0, 13, 13);
        led.mLit = c.lit;
        led.Draw(&g);
        EXPECT_EQ(gfxkit::Hex(Px(g, c.x, c.y)), gfxkit::Hex(c.expected.Pixel())) << c.name;
        EXPECT_EQ(Px(g, 14, 6), kStale) << c.name << ": nothing beyond the rectangle";
    }
}

}  // namespace
