// The headless back-end's own rules, which the window procedure's tests
// rely on: damage and its cuts, presenting, the cursor before moves, leave
// notifications, the manual timer, and the text-entry box.
#include "platform/HeadlessWindow.h"

#include "platform/ScriptedUi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cindral::HeadlessWindow;
using cindral::WindowMessage;
using cindral::WindowMessageType;

// A procedure that records the messages it gets and handles all of them.
class RecordingProc : public cindral::WindowProc {
public:
    bool OnWindowMessage(const WindowMessage& m) override {
        messages.push_back(m);
        return handles;
    }
    std::vector<WindowMessageType> Types() const {
        std::vector<WindowMessageType> t;
        for (const WindowMessage& m : messages) t.push_back(m.type);
        return t;
    }
    std::vector<WindowMessage> messages;
    bool handles = true;
};

class Headless : public ::testing::Test {
protected:
    HeadlessWindow w;
    RecordingProc proc;
    void SetUp() override {
        ASSERT_TRUE(w.CreateTopLevel("t", 200, 100, &proc));
        proc.messages.clear();
    }
};

// Each case damages the same 100 by 100 square and then validates one piece of it. The next paint
// gets whatever rectangle is left, or nothing. A band across the top leaves (0, 40, 100, 100). A
// band on the right reaching past the square leaves (0, 0, 60, 100). A hole in the middle leaves
// an area that is not a rectangle, so the whole square stays damaged.
TEST_F(Headless, DamageIsCutOnlyWhereARectangleRemains) {
    struct Case {
        const char* name;
        IRECT validated;
        bool painted;
        IRECT update;
    } const cases[] = {
        {"a band at the top", IRECT(0, 0, 100, 40), true, IRECT(0, 40, 100, 100)},
        {"a band at the right", IRECT(60, -5, 120, 120), true, IRECT(0, 0, 60, 100)},
        {"a hole in the middle", IRECT(10, 10, 20, 20), true, IRECT(0, 0, 100, 100)},
        {"all of it", IRECT(0, 0, 100, 100), false, IRECT()},
    };
    // Every case expects to start from the same square, so each relies on the previous case's
    // PaintNow or Validate having left no damage behind.
    for (const Case& c : cases) {
        proc.messages.clear();
        w.Invalidate(IRECT(0, 0, 100, 100));
        w.Validate(c.validated);
        w.PaintNow();
        // This is an ASSERT rather than an EXPECT, so messages[0] is never read in the case that
        // sends no paint.
        ASSERT_EQ(proc.messages.size(), c.painted ? 1u : 0u) << c.name;
        if (c.painted) {
            EXPECT_EQ(proc.messages[0].update, c.update) << c.name;
        }
    }
}

// The damage is clipped to the window: (-10, -10, 20, 20) becomes (0, 0, 20, 20) and (150, 80,
// 300, 300) becomes (150, 80, 200, 100). Their union spans the whole 200 by 100 window, while the
// record keeps the rectangles unclipped.
TEST_F(Headless, DamageIsClippedToTheWindowAndUnited) {
    w.Invalidate(IRECT(-10, -10, 20, 20));
    w.Invalidate(IRECT(150, 80, 300, 300));
    w.PaintNow();
    ASSERT_EQ(proc.messages.size(), 1u);
    EXPECT_EQ(proc.messages[0].update, IRECT(0, 0, 200, 100));
    EXPECT_EQ(w.Recorded().invalidations.size(), 2u);
    EXPECT_EQ(w.Recorded().invalidations[0], IRECT(-10, -10, 20, 20)) << "recorded as asked";
}

// The copy area is clipped by the window's width of 200 and by the bitmap's height of 50. So (190,
// 40, 400, 400) shrinks to (190, 40, 200, 50), and only that strip reaches the screen or the
// record.
TEST_F(Headless, PresentCopiesTheClippedAreaToTheScreen) {
    LICE_SysBitmap b(300, 50);
    b.Clear(0xFF112233);
    EXPECT_TRUE(w.Present(b, IRECT(190, 40, 400, 400)));
    EXPECT_EQ(w.Screen().GetPixel(199, 49), 0xFF112233u);
    EXPECT_EQ(w.Screen().GetPixel(189, 49), 0u);
    EXPECT_EQ(w.Screen().GetPixel(199, 50), 0u) << "the bitmap ends at row 49";
    const std::vector<IRECT> presented = {IRECT(190, 40, 200, 50)};
    EXPECT_EQ(w.Recorded().presents, presented);
}

// A move outside capture brings a cursor request before the move. A captured move brings the move
// alone. A Leave without a pending TrackMouseLeave sends nothing. One TrackMouseLeave yields
// exactly one kMouseLeave, however many Leaves follow.
TEST_F(Headless, MovesAskForTheCursorUnlessCapturedAndLeaveComesOncePerRequest) {
    w.MouseMove(5, 5);
    w.SetCapture();
    w.MouseMove(6, 6);
    w.ReleaseCapture();
    w.Leave();
    w.TrackMouseLeave();
    w.Leave();
    w.Leave();
    const std::vector<WindowMessageType> want = {WindowMessageType::kSetCursor, WindowMessageType::kMouseMove,
                                                 WindowMessageType::kMouseMove, WindowMessageType::kMouseLeave};
    EXPECT_EQ(proc.Types(), want);
}

// The four messages are the down, the move's cursor request, the move and the up. The Control
// modifier is given only to ButtonDown, so the move carries just the held left button. The up
// carries nothing, because the button is no longer held.
TEST_F(Headless, ButtonsCarryTheHeldButtonsAndModifiers) {
    w.ButtonDown(1, 1, cindral::MouseButton::kLeft, cindral::kKeyStateControl);
    w.MouseMove(2, 2);
    w.ButtonUp(2, 2, cindral::MouseButton::kLeft);
    ASSERT_EQ(proc.messages.size(), 4u);
    EXPECT_EQ(proc.messages[0].keyState, cindral::kKeyStateLeft | cindral::kKeyStateControl);
    EXPECT_EQ(proc.messages[2].keyState, uint32_t{cindral::kKeyStateLeft});
    EXPECT_EQ(proc.messages[3].keyState, 0u);
}

// The expected clock fits 16 ms per tick from zero: 2 ticks give 32, and 3 more give 80. Ticks
// before StartTimer advance the clock but send nothing. After it, each tick sends one timer
// message.
TEST_F(Headless, TickRunsOnlyAStartedTimerAndAdvancesTheClock) {
    w.Tick(2);
    EXPECT_TRUE(proc.messages.empty());
    EXPECT_EQ(w.NowMs(), 32);
    w.StartTimer(cindral::kEditorTimerId, cindral::kEditorTimerMs);
    w.Tick(3);
    ASSERT_EQ(proc.messages.size(), 3u);
    EXPECT_EQ(proc.messages[0].timerId, cindral::kEditorTimerId);
    EXPECT_EQ(w.NowMs(), 80);
}

// Going from 200 by 100 to 300 by 50 keeps the shared 200 by 50 corner, including (199, 49). The
// new area to the right reads zero.
TEST_F(Headless, ResizeKeepsTheScreenWhereTheSizesOverlap) {
    LICE_SysBitmap b(200, 100);
    b.Clear(0xFF445566);
    w.Present(b, IRECT(0, 0, 200, 100));
    w.ResizeWindow(300, 50);
    EXPECT_EQ(w.Screen().GetPixel(199, 49), 0xFF445566u);
    EXPECT_EQ(w.Screen().GetPixel(250, 10), 0u);
}

// The box starts as "a" with maxLen 2, so 'b' makes "ab" and 'c' is dropped. Enter and focus loss
// commit, and Escape cancels. The text still reads "ab" after a cancel. While a box is open, a
// second OpenTextEntry fails.
TEST_F(Headless, WaitingEntryTakesKeysAndEndsOnEnterEscapeOrFocusLoss) {
    struct Case {
        const char* name;
        // A plain function pointer is enough here because the lambdas below capture nothing and
        // convert to it.
        void (*end)(HeadlessWindow&);
        WindowMessageType ending;
        const char* text;
    } const cases[] = {
        {"Enter", [](HeadlessWindow& w) { w.Key(cindral::kWindowKeyEnter); }, WindowMessageType::kTextEntryCommit,
         "ab"},
        {"Escape", [](HeadlessWindow& w) { w.Key(cindral::kWindowKeyEscape); }, WindowMessageType::kTextEntryCancel,
         "ab"},
        {"losing the focus", [](HeadlessWindow& w) { w.FocusLoss(); }, WindowMessageType::kTextEntryCommit, "ab"},
    };
    for (const Case& c : cases) {
        proc.messages.clear();
        cindral::TextEntryBox box;
        box.initial = "a";
        box.maxLen = 2;
        ASSERT_TRUE(w.OpenTextEntry(box)) << c.name;
        EXPECT_FALSE(w.OpenTextEntry(box)) << c.name << ": one box at a time";
        w.Key('b');
        w.Key('c');  // beyond the box's limit
        c.end(w);
        const std::vector<WindowMessageType> want = {WindowMessageType::kTextEntryFocus, c.ending};
        EXPECT_EQ(proc.Types(), want) << c.name;
        EXPECT_EQ(w.TextEntryText(), c.text) << c.name;
        // The box is closed here so that the next case's OpenTextEntry succeeds.
        w.CloseTextEntry();
    }
}

// With an answerer set, opening the box commits at once with the scripted answer. The request sent
// to the answerer carries the design area, not the screen area, followed by the initial text in
// quotes.
TEST_F(Headless, AnsweredEntryAsksTheUiServicesWithTheDesignArea) {
    cindral::ScriptedUi ui;
    ui.AnswerText("typed");
    w.SetTextEntryAnswerer(&ui);
    cindral::TextEntryBox box;
    box.area = IRECT(20, 20, 41, 31);
    box.designArea = IRECT(10, 10, 20, 15);
    box.initial = "old";
    ASSERT_TRUE(w.OpenTextEntry(box));
    const std::vector<WindowMessageType> want = {WindowMessageType::kTextEntryFocus,
                                                 WindowMessageType::kTextEntryCommit};
    EXPECT_EQ(proc.Types(), want);
    EXPECT_EQ(w.TextEntryText(), "typed");
    const std::vector<std::string> requests = {"text 10,10,20,15 \"old\""};
    EXPECT_EQ(ui.Requests(), requests);
}

// Destroy sends kDestroyed as the last message. Later input and paint requests reach nothing, and
// the native handle reads 0.
TEST_F(Headless, DestroyedWindowSendsItsLastMessageAndIgnoresEverything) {
    w.Destroy();
    w.MouseMove(1, 1);
    w.Invalidate(IRECT(0, 0, 10, 10));
    w.PaintNow();
    const std::vector<WindowMessageType> want = {WindowMessageType::kDestroyed};
    EXPECT_EQ(proc.Types(), want);
    EXPECT_EQ(w.NativeHandle(), 0u);
}

}  // namespace
