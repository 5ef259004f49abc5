// The boxes over the step matrix editor's grid: the status message, the
// percentage box with its bar, and the OK/CANCEL box with its presses and
// hover. The editor spans (100, 100)-(620, 336) at scale 1.
#include "tests/editor/MatrixEditorFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace matrixtest;

// Opaque black as an ARGB pixel.
constexpr uint32_t kBlackPixel = 0xFF000000u;

class MatrixOverlaysTest : public MatrixEditorTest {
protected:
    // Raises an overlay by hand: it sets the kind and fills the status text, value and dialog
    // argument the overlay reads. snprintf cuts the text to the buffer.
    void Show(int kind, const char* text, int value = 0, int action = kDialogModeChange) {
        ed->mOverlayKind = kind;
        std::snprintf(status.text, sizeof status.text, "%s", text);
        status.value = value;
        status.dialogArg = action;
    }
    // The texts drawn, in order, with the slot of their colour (-1 for black).
    std::vector<std::pair<std::string, int>> OverlayTexts(const gfxkit::TextLog& log) const {
        // Records at size 16 are the ones the tests treat as overlay text, so grid labels drawn at
        // other sizes drop out.
        std::vector<std::pair<std::string, int>> out;
        for (const auto& r : log.records)
            if (r.size == 16) out.push_back({r.text, gfxkit::ProbeSlotOf(r.color)});
        return out;
    }
};

// The box is drawn even for an empty message, and also with lane 0, which draws no editor frame.
// Every size-16 text is laid out from x 140 to 570.
TEST_F(MatrixOverlaysTest, MessageBoxOverTheGrid) {
    const struct Case {
        const char* name;
        int lane;
        const char* text;
        std::vector<std::pair<std::string, int>> texts;
    } cases[] = {
        {"a message", kRowOctave, "P001 copied", {{"P001 copied", kColorScrLabelBright}}},
        {"an empty message still raises the box", kRowOctave, "", {}},
        {"no lane still shows the message", 0, "Hello", {{"Hello", kColorScrLabelBright}}},
    };
    for (const Case& k : cases) {
        Show(kOverlayMessage, k.text);
        gfxkit::TextLog log;
        Draw(k.lane);
        EXPECT_EQ(OverlayTexts(log), k.texts) << k.name;
        // A point above the text but inside the box shows the fill slot.
        EXPECT_EQ(SlotAt(300, 197), kColorScrBack) << k.name;      // box fill, above the text
        EXPECT_EQ(SlotAt(140, 218), kColorScrLineDark) << k.name;  // its left outline
        if (k.lane == 0) {
            // The cleared bitmap reads 0 at the editor's left edge, so lane 0 drew no frame there.
            EXPECT_EQ(gfxkit::Probe(*g.GetDrawBitmap(), kL, 150), 0u) << "no frame";
        }
        for (const auto& r : log.records)
            if (r.size == 16) {
                EXPECT_EQ(r.box.L, 140) << k.name;
                EXPECT_EQ(r.box.R, 570) << k.name;
            }
    }
}

// The bar fills from its left end in proportion to the value and stops at its right end. Example:
// 50 fills about 190 + 369 / 2, roughly 374, so 300 is lit and 450 is not. 150 lights the same
// pixels as 100, and 562 stays box fill in every case.
TEST_F(MatrixOverlaysTest, PercentBoxBarFollowsTheValue) {
    // Bar from x 190 to 559, rows 222..232; 80 is the box fill right of it.
    const struct Case {
        int value;
        int at300, at450, at555, at562;
        const char* text;
    } cases[] = {
        {0, kColorScrLabelDark, kColorScrLabelDark, kColorScrLabelDark, kColorScrBack, "0 %"},
        {50, kColorScrLabelBright, kColorScrLabelDark, kColorScrLabelDark, kColorScrBack, "50 %"},
        {100, kColorScrLabelBright, kColorScrLabelBright, kColorScrLabelBright, kColorScrBack, "100 %"},
        {150, kColorScrLabelBright, kColorScrLabelBright, kColorScrLabelBright, kColorScrBack, "150 %"},
    };
    for (const Case& k : cases) {
        Show(kOverlayPercent, "Loading", k.value);
        gfxkit::TextLog log;
        Draw(kRowOctave);
        // Row 227 lies inside the bar's rows 222..232.
        EXPECT_EQ(SlotAt(300, 227), k.at300) << k.value;
        EXPECT_EQ(SlotAt(450, 227), k.at450) << k.value;
        EXPECT_EQ(SlotAt(555, 227), k.at555) << k.value;
        EXPECT_EQ(SlotAt(562, 227), k.at562) << k.value;             // the progress never leaves its bar
        EXPECT_EQ(SlotAt(160, 208), kColorScrLabelDark) << k.value;  // the box's border
        const std::vector<std::pair<std::string, int>> want = {{"Loading", kColorScrLabelBright},
                                                               {k.text, kColorScrLabelBright}};
        EXPECT_EQ(OverlayTexts(log), want) << k.value;
        // The message above the bar, the percentage from 0.4 of the box down.
        for (const auto& r : log.records) {
            if (r.text == "Loading") {
                // Message top at 178; the percentage text top at 200.
                EXPECT_EQ(r.box.T, 178) << k.value;
            }
            if (r.text == k.text) {
                EXPECT_EQ(r.box.T, 200) << k.value;
            }
        }
    }
}

// The hover point is stored by OnMouseOver before the draw, and OK lights when it falls inside
// OK's span. OK covers x 370 up to 450 but not 450 itself, so the right edge does not count.
// CANCEL never lights at this point, and OK and CANCEL are drawn in black, which OverlayTexts
// reports as -1.
TEST_F(MatrixOverlaysTest, ConfirmBoxButtonsAndHover) {
    // Box (140, 158)-(580, 278); OK (370, 239)-(450, 258), CANCEL left of the centre line.
    const struct Case {
        const char* name;
        int mouseX, mouseY;
        int okSlot;
    } cases[] = {
        {"hovered", 400, 245, kColorScrLineBright},
        {"elsewhere", 200, 200, kColorScrLineDark},
        {"right edge does not answer", 450, 245, kColorScrLineDark},
    };
    for (const Case& k : cases) {
        Show(kOverlayConfirm, "Change the operation mode?");
        IMouseMod mod;
        ed->OnMouseOver(k.mouseX, k.mouseY, &mod);
        gfxkit::TextLog log;
        Draw(kRowOctave);
        EXPECT_EQ(SlotAt(374, 248), k.okSlot) << k.name;
        EXPECT_EQ(SlotAt(345, 248), kColorScrLineDark) << k.name;  // CANCEL
        // A point just inside the box's top-left corner reads opaque black.
        EXPECT_EQ(gfxkit::Probe(*g.GetDrawBitmap(), 150, 170), kBlackPixel) << k.name;
        const std::vector<std::pair<std::string, int>> want = {
            {"Change the operation mode?", kColorScrLabelBright}, {"OK", -1}, {"CANCEL", -1}};
        EXPECT_EQ(OverlayTexts(log), want) << k.name;
        for (const auto& r : log.records)
            if (r.text == "Change the operation mode?") {
                // The message top sits a sixth of the box's 120-pixel height below its top: 158 +
                // 20 = 178.
                EXPECT_EQ(r.box.T, 158 + 120 / 6) << k.name;
            }
    }
}

// A press on OK answers the dialog with 1, and a press outside the box answers with 0; both close
// the box. A press elsewhere inside the box, including on the CANCEL label or OK's right edge,
// leaves it up. Every press clears the last column, stores the mouse position and marks the editor
// dirty.
TEST_F(MatrixOverlaysTest, ConfirmBoxPresses) {
    const struct Case {
        const char* name;
        int x, y;
        std::vector<Call> calls;
        int kindAfter;
    } cases[] = {
        {"OK answers 1", 400, 245, {{"dialog", kDialogModeChange, 1}}, kOverlayNone},
        {"inside the box leaves it up", 200, 200, {}, kOverlayConfirm},
        {"the CANCEL label is inside the box", 300, 245, {}, kOverlayConfirm},
        {"OK's right edge is inside the box", 450, 245, {}, kOverlayConfirm},
        {"outside the box cancels", 120, 120, {{"dialog", kDialogModeChange, 0}}, kOverlayNone},
    };
    for (const Case& k : cases) {
        model.calls.clear();
        Draw(kRowOctave);
        Show(kOverlayConfirm, "Change the operation mode?");
        // Set to 5 so the reset to -1 is visible.
        ed->mLastColumn = 5;
        ed->SetClean();
        IMouseMod mod(true, false);
        ed->OnMouseDown(k.x, k.y, &mod);
        EXPECT_EQ(model.calls, k.calls) << k.name;
        EXPECT_EQ(ed->mOverlayKind, k.kindAfter) << k.name;
        EXPECT_EQ(ed->mLastColumn, -1) << k.name;
        EXPECT_EQ(ed->mLastMouseX, k.x) << k.name;
        EXPECT_EQ(ed->mLastMouseY, k.y) << k.name;
        EXPECT_TRUE(ed->IsDirty()) << k.name;
        // With the box up, drags and the wheel edit nothing either.
        ed->OnMouseWheel(ed->mGridX + 5, ed->mGridY + 5, &mod, 1);
        if (k.kindAfter == kOverlayConfirm) {
            EXPECT_EQ(model.calls, k.calls) << k.name;
        }
    }
}

// Only the confirm box stores the hover position and marks the editor dirty; with any other
// overlay kind, OnMouseOver leaves both alone.
TEST_F(MatrixOverlaysTest, MouseOverOnlyWhileTheConfirmBoxIsUp) {
    for (int kind : {kOverlayNone, kOverlayMessage, kOverlayPercent, kOverlayConfirm}) {
        ed->mOverlayKind = kind;
        ed->mLastMouseX = ed->mLastMouseY = -1;
        ed->SetClean();
        IMouseMod mod;
        ed->OnMouseOver(300, 200, &mod);
        const bool confirm = kind == kOverlayConfirm;
        EXPECT_EQ(ed->mLastMouseX, confirm ? 300 : -1) << kind;
        EXPECT_EQ(ed->IsDirty(), confirm) << kind;
    }
}

}  // namespace
