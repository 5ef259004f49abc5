// The editor's window procedure on the headless back-end, with a recording
// plug-in side: the grip cursor, presses, double clicks, the wheel, hover
// and leave, keys, the corner drag, the text entry's states, the timer's
// steps (mailbox, idle, pending areas, the union of dirty controls), Resize
// and its ancestors, the DPI scale, the redraw request's edges, and the
// dialog slots' forwarding to the UI services.
#include "editor/IGraphicsWindow.h"

#include "platform/HeadlessWindow.h"
#include "platform/ScriptedUi.h"
#include "tests/editor/kit/EditorKit.h"
#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using cindral::HeadlessWindow;
using cindral::MouseButton;
using cindral::WindowAncestor;
using cindral::WindowCursor;
using cindral::WindowMessage;
using cindral::WindowMessageType;
using gfxkit::LogControl;
using Size = std::pair<int, int>;

// The plug-in side of the window procedure, recorded.
class RecordingHost : public EditorWindowHost {
public:
    // Mailbox that the tick drains; tests post param-dirty, pending-area and GUI-setting messages
    // into it before calling Tick.
    EditorMailbox box;
    // Scripted UI services: each dialog or text request is recorded as a string and answered from
    // answers the test queued beforehand.
    cindral::ScriptedUi ui;
    // Returned by EditorApiCode; tests set 0 or 1 to choose between the branches in idle work and
    // Resize.
    int api = 1;
    // Counts EditorIdle calls, so tests compare the count before and after ticks.
    int idles = 0;
    // Sizes passed by the corner drag and by the request to the host, kept in call order.
    std::vector<Size> drags, hostResizes;
    // The (index, value) pairs the tick forwards from GUI-setting messages in the mailbox.
    std::vector<Size> settings;

    // Each override either returns a member or appends its arguments, so a test can check exactly
    // what the window procedure asked of the plug-in side and in which order.
    EditorMailbox& Mailbox() override { return box; }
    void ApplyPostedGuiSetting(int index, int value) override { settings.push_back({index, value}); }
    cindral::UiServices& EditorUi() override { return ui; }
    int EditorApiCode() override { return api; }
    void EditorIdle() override { ++idles; }
    void EditorResizeDrag(int w, int h) override { drags.push_back({w, h}); }
    void EditorAskHostResize(int w, int h) override { hostResizes.push_back({w, h}); }
};

// A 964 x 591 editor window with a background (index 0, not taking the
// mouse unless a test says so) and controls A and B.
class WindowProc : public ::testing::Test {
protected:
    // Declared before g, as is host: members are built in declaration order, so both exist when
    // g's constructor receives their addresses.
    HeadlessWindow w;
    RecordingHost host;
    IGraphicsWindow g{&host, &w, 964, 591};
    // One log shared by every LogControl; entries read like "down A 120 110" or "out B", so tests
    // compare whole sequences.
    std::vector<std::string> log;
    LogControl* back = nullptr;
    LogControl* a = nullptr;
    LogControl* b = nullptr;

    void SetUp() override {
        // Any UI request with no queued answer becomes a test failure naming the request.
        host.ui.onUnanswered = [](const std::string& r) { ADD_FAILURE() << "no answer for " << r; };
        // The background is attached first and gets index 0, then A gets 1 and B gets 2;
        // mMouseCapture and mMouseOver report these indices. Control rectangles here include their
        // right and bottom edge, so 0..963 by 0..590 covers the 964 x 591 window.
        back = Add("back", IRECT(0, 0, 963, 590), -1, IColor(255, 10, 10, 10));
        // With the background off, a press or key over empty space reaches no control; tests that
        // need it switch it back on.
        back->mMouseEnabled = false;
        // A and B carry params 5 and 7, which show up in mPressParam and select controls for
        // PostParamDirty.
        a = Add("A", IRECT(100, 100, 199, 149), 5, IColor(255, 200, 0, 0));
        b = Add("B", IRECT(300, 100, 399, 149), 7, IColor(255, 0, 200, 0));
        // Both flags are set on for every test; the hover test that needs them off clears
        // mHandleMouseOver before opening.
        g.mHandleMouseOver = true;
        g.mWindowShown = true;
    }

    LogControl* Add(const std::string& name, const IRECT& r, int param, IColor c) {
        // The fixture keeps only the raw pointer and never deletes the control after attaching it.
        auto* ctl = new LogControl(&g, name, r, &log, param, c);
        g.AttachControl(ctl);
        return ctl;
    }

    // Opens the window and draws everything once, as opening the editor does.
    void Open(uintptr_t parent = 0) {
        // A parent of 0 opens the editor with no parent window; the Resize tests pass a non-zero
        // value to open it as a child.
        ASSERT_TRUE(g.OpenEditorWindow(reinterpret_cast<void*>(parent)));
        // One full draw leaves every visible control's draws at 1, so a redraw in a test shows as
        // 2; the log and the window's record are then cleared so each test sees only its own
        // effects.
        g.MarkVisibleControlsDirty();
        w.PaintNow();
        log.clear();
        w.ClearRecord();
    }

    // The text-entry box over A, waiting for input.
    void OpenEntryOnA() {
        // The entry edits A's text over A's draw rectangle, starting from "Bass 1".
        g.OpenTextEntry(a, &a->mText, &a->mDrawRect, "Bass 1");
        ASSERT_TRUE(w.EntryWaiting());
    }

    // Raw messages reach cases the helpers don't produce, such as a move with a button held but no
    // capture, a lone double click, a close request, or a foreign timer id.
    void Inject(WindowMessageType type, int x = 0, int y = 0, uint32_t keyState = 0) {
        WindowMessage m;
        m.type = type;
        m.x = x;
        m.y = y;
        m.keyState = keyState;
        w.Inject(m);
    }
};

// ---- Opening ----

TEST_F(WindowProc, OpeningStartsTheSixteenMillisecondTimerAndAsksForTheFocus) {
    Open();
    // The editor's timer must run at 16 ms once the window is open.
    EXPECT_TRUE(w.TimerRunning(cindral::kEditorTimerId));
    EXPECT_EQ(cindral::kEditorTimerMs, 16);
    EXPECT_TRUE(w.HasFocus());
    EXPECT_STREQ(g.GetGUIAPI(), "headless");
    EXPECT_NE(g.GetWindow(), nullptr);
    // Closing must clear the window pointer as well as the open flag.
    g.CloseEditorWindow();
    EXPECT_FALSE(g.WindowIsOpen());
    EXPECT_EQ(g.GetWindow(), nullptr);
}

TEST_F(WindowProc, CloseRequestClosesTheWindow) {
    Open();
    Inject(WindowMessageType::kClose);
    EXPECT_FALSE(w.IsOpen());
}

// ---- The grip ----

TEST_F(WindowProc, GripIsSixteenPixelsTimesTheScaleInTheCorner) {
    // The grip is a square of 16 times the scale at the bottom right. At scale 1 in 964 x 591 it
    // starts at x 964-16 = 948 and y 591-16 = 575, so 947 or 574 miss it; at scale 2 in 1928 x
    // 1182 it starts at 1896, 1150.
    struct Case {
        float scale;
        int width, height, x, y;
        bool grip;
    } const cases[] = {
        {1.0f, 964, 591, 948, 575, true},      {1.0f, 964, 591, 947, 575, false},
        {1.0f, 964, 591, 948, 574, false},     {1.0f, 964, 591, 963, 590, true},
        {2.0f, 1928, 1182, 1896, 1150, true},  {2.0f, 1928, 1182, 1895, 1150, false},
        {2.0f, 1928, 1182, 1896, 1149, false},
    };
    Open();
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.scale) + " at " + std::to_string(c.x) + "," + std::to_string(c.y);
        // The scale is set before Resize so the window takes the scaled size the grip is measured
        // against.
        g.mGuiScale = c.scale;
        g.Resize(c.width, c.height);
        // Moving far from the corner first resets the cursor to the arrow, so each case starts
        // from a known cursor.
        w.MouseMove(10, 10);
        ASSERT_EQ(w.Cursor(), WindowCursor::kArrow) << name;
        w.MouseMove(c.x, c.y);
        EXPECT_EQ(w.Cursor(), c.grip ? WindowCursor::kSizeDiagonal : WindowCursor::kArrow) << name;
        EXPECT_EQ(g.mGripCursor, c.grip) << name;
    }
}

TEST_F(WindowProc, CursorOutsideTheGripIsLeftAloneWhileATextEntryIsOpen) {
    Open();
    // 950,580 lies in the scale-1 grip (x ≥ 948, y ≥ 575), so the flag is set before the entry
    // opens.
    w.MouseMove(950, 580);
    OpenEntryOnA();
    w.MouseMove(10, 10);
    // Default processing shows the arrow; the grip flag stays until the entry closes.
    EXPECT_TRUE(g.mGripCursor);
}

// ---- Presses, double clicks, drags ----

TEST_F(WindowProc, PressCapturesTheControlAndRecordsThePress) {
    Open();
    // Shift is held with the left button; the expected modifier set on A follows from that key
    // state.
    w.ButtonDown(120, 110, MouseButton::kLeft, cindral::kKeyStateShift, true);
    EXPECT_TRUE(w.HasCapture());
    // 1 is A's index, and the press record takes A's param and the press point.
    EXPECT_EQ(g.mMouseCapture, 1);
    EXPECT_EQ(g.mPressParam, 5);
    EXPECT_EQ(g.mPressX, 120);
    EXPECT_EQ(g.mPressY, 110);
    EXPECT_TRUE(a->lastMod.L && a->lastMod.S && a->lastMod.A && !a->lastMod.R && !a->lastMod.C);
    // The drag goes to the captured control wherever the mouse is.
    w.MouseMove(350, 120);
    w.MouseMove(350, 120);
    w.ButtonUp(350, 120, MouseButton::kLeft);
    EXPECT_FALSE(w.HasCapture());
    // -1 means no control holds the capture.
    EXPECT_EQ(g.mMouseCapture, -1);
    const std::vector<std::string> want = {"down A 120 110", "drag A 350 120 230 10", "up A 350 120"};
    EXPECT_EQ(log, want);
}

TEST_F(WindowProc, MoveWithAButtonHeldDragsOnlyWithCaptureAndACapturedControl) {
    Open();
    // A press on nothing captures the window but no control.
    w.ButtonDown(600, 400, MouseButton::kLeft);
    w.MouseMove(120, 110);
    // The release is logged for A, the control under the point, though the drag over A before it
    // logged nothing.
    w.ButtonUp(120, 110, MouseButton::kLeft);
    // A button held without our capture (pressed outside the window).
    Inject(WindowMessageType::kMouseMove, 130, 120, cindral::kKeyStateLeft);
    const std::vector<std::string> want = {"up A 120 110"};
    EXPECT_EQ(log, want);
}

TEST_F(WindowProc, DoubleClickIsASecondCapturedPressThatLeavesThePressRecordAlone) {
    Open();
    // The right press on B leaves the press record as param 7 at x 320, which the double click
    // below must not overwrite.
    w.ButtonDown(320, 110, MouseButton::kRight);
    w.ButtonUp(320, 110, MouseButton::kRight);
    log.clear();
    Inject(WindowMessageType::kLButtonDblClk, 120, 110, cindral::kKeyStateLeft);
    EXPECT_TRUE(w.HasCapture());
    EXPECT_EQ(g.mMouseCapture, 1);
    EXPECT_EQ(g.mPressParam, 7) << "the press record is B's";
    EXPECT_EQ(g.mPressX, 320);
    w.ButtonUp(125, 112, MouseButton::kLeft);
    const std::vector<std::string> want = {"down A 120 110", "up A 125 112"};
    EXPECT_EQ(log, want);
}

TEST_F(WindowProc, DoubleClickOnAControlThatWantsItGetsOnMouseDblClick) {
    Open();
    // With mDblClickAsDown off, the second press of the pair is logged as "dbl" instead of a
    // second "down".
    a->mDblClickAsDown = false;
    w.DoubleClick(120, 110);
    const std::vector<std::string> want = {"down A 120 110", "up A 120 110", "dbl A 120 110", "up A 120 110"};
    EXPECT_EQ(log, want);
}

TEST_F(WindowProc, DoubleClickOnTheGripStartsNoCornerDrag) {
    back->mMouseEnabled = true;
    Open();
    w.MouseMove(955, 580);
    // 955,580 is inside the grip; with the background taking the mouse, the double click captures
    // it (index 0) and no corner drag begins.
    Inject(WindowMessageType::kLButtonDblClk, 955, 580, cindral::kKeyStateLeft);
    EXPECT_FALSE(g.mResizing);
    EXPECT_EQ(g.mMouseCapture, 0);
}

// ---- The wheel ----

TEST_F(WindowProc, WheelGoesToTheControlUnderTheScreenPointInWholeNotches) {
    struct Case {
        int delta, notches;
    } const cases[] = {{60, 0}, {240, 2}, {-120, -1}, {120, 1}, {-60, 0}};
    Open();
    // With the window moved to 500,300, A must still be found and be told client coordinates
    // 150,120.
    w.SetOrigin(500, 300);
    for (const Case& c : cases) {
        log.clear();
        w.Wheel(150, 120, c.delta);
        ASSERT_EQ(log.size(), 1u) << c.delta;
        EXPECT_EQ(log[0], "wheel A 150 120 " + std::to_string(c.notches)) << c.delta;
    }
}

// ---- Hover and leave ----

TEST_F(WindowProc, HoverStaysOnTheLastControlUntilAnotherIsEntered) {
    Open();
    w.MouseMove(120, 110);
    // Empty space leaves the hover on A (index 1) rather than clearing it.
    w.MouseMove(600, 400);  // nothing there takes the mouse
    EXPECT_EQ(g.mMouseOver, 1);
    w.MouseMove(320, 110);
    // The newly entered control gets its "over" before the old one gets its "out".
    const std::vector<std::string> want = {"over A", "over B", "out A"};
    EXPECT_EQ(log, want);
    EXPECT_EQ(g.mMouseOver, 2);
}

TEST_F(WindowProc, LeaveGivesEveryShownControlOnMouseOut) {
    LogControl* hidden = Add("hidden", IRECT(500, 100, 550, 150), -1, IColor(255, 1, 2, 3));
    hidden->mVisible = false;
    LogControl* otherPage = Add("page", IRECT(600, 100, 650, 150), -1, IColor(255, 1, 2, 3));
    // This control is on a page that isn't active, so like the hidden one it must get no "out".
    otherPage->mPageMask = kPageMatrix;
    g.mActivePages = kPageAlways;
    Open();
    w.MouseMove(120, 110);
    log.clear();
    w.Leave();
    // Only shown controls on active pages get "out", in index order, including the background.
    const std::vector<std::string> want = {"out back", "out A", "out B"};
    EXPECT_EQ(log, want);
    EXPECT_EQ(g.mMouseOver, -1);
    // One leave per request.
    log.clear();
    // A second leave without a new hover produces nothing.
    w.Leave();
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowProc, HoverIsIgnoredUntilTheBuilderSwitchesItOn) {
    g.mHandleMouseOver = false;
    Open();
    w.MouseMove(120, 110);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(g.mMouseOver, -1);
}

// ---- Keys ----

TEST_F(WindowProc, KeysWithoutAControlThatTakesThemGoToTheHostsWindow) {
    struct Case {
        const char* name;
        int x, y, key;
        bool consume;
        const char* logged;  // what the control saw, "" nothing
        bool forwarded;
    } const cases[] = {
        {"F5 over A", 120, 110, cindral::kWindowKeyF1 + 4, false, "", true},
        {"'A' over A", 120, 110, 'A', false, "key A 15", true},
        {"'a' over A, taken", 120, 110, 'a', true, "key A 15", false},
        {"space over B", 320, 110, ' ', false, "key B 0", true},
        {"'A' over the background", 600, 400, 'A', false, "", true},
    };
    // The background takes the mouse here, so moving over it leaves no other control hovered.
    back->mMouseEnabled = true;
    Open();
    for (const Case& c : cases) {
        log.clear();
        w.ClearRecord();
        a->consumeKeys = c.consume;
        w.MouseMove(c.x, c.y);
        // The log is cleared again after the move, since moving logs "over" and "out" entries.
        log.clear();
        w.Key(c.key);
        EXPECT_EQ(log.empty() ? std::string() : log[0], c.logged) << c.name;
        // The key's release always goes on to the host.
        ASSERT_EQ(w.Recorded().forwardedKeys.size(), c.forwarded ? 2u : 1u) << c.name;
        EXPECT_EQ(w.Recorded().forwardedKeys.back().type, WindowMessageType::kKeyUp) << c.name;
    }
}

// ---- The corner drag ----

TEST_F(WindowProc, CornerDragAsksForTheSizeInLogicalUnitsThenAsksTheHost) {
    back->mMouseEnabled = true;
    Open();
    // With a coordinate scale of 2, window pixels are halved before the host sees them.
    g.mCoordScale = 2.0f;
    w.MouseMove(955, 580);
    ASSERT_TRUE(g.mGripCursor);
    w.ButtonDown(955, 580, MouseButton::kLeft);
    EXPECT_TRUE(g.mResizing);
    EXPECT_EQ(g.mResizeStartW, g.mLogicalWidth);
    // The move is 100 by 41 pixels, which at scale 2 asks for start width + 50 and start height +
    // 20 (41 / 2 cut to 20).
    w.MouseMove(1055, 621);
    w.MouseMove(1055, 621);  // no change: no new request
    const std::vector<Size> drags = {{g.mResizeStartW + 50, g.mResizeStartH + 20}};
    EXPECT_EQ(host.drags, drags);
    // After the drag request, the host is asked for the logical size the editor then has.
    const std::vector<Size> asked = {{g.mLogicalWidth, g.mLogicalHeight}};
    EXPECT_EQ(host.hostResizes, asked);
    w.ButtonUp(1055, 621, MouseButton::kLeft);
    EXPECT_FALSE(g.mResizing);
    EXPECT_TRUE(g.mResizeDone);
}

TEST_F(WindowProc, PressOutsideTheGripStartsNoCornerDrag) {
    back->mMouseEnabled = true;
    Open();
    // 900,500 is outside the grip (x < 948), so the press and the move are ordinary mouse
    // handling.
    w.MouseMove(900, 500);
    w.ButtonDown(900, 500, MouseButton::kLeft);
    w.MouseMove(950, 550);
    EXPECT_FALSE(g.mResizing);
    EXPECT_TRUE(host.drags.empty());
}

// ---- The text entry ----

TEST_F(WindowProc, EntryOpensWithTheFocusAndACommittedTextArrivesWholeAtTheNextTick) {
    Open();
    a->mTextEntryMaxLen = 48;
    OpenEntryOnA();
    EXPECT_EQ(g.mTextEntryState, IGraphicsWindow::kEntryFocused);
    // The box covers A's rectangle with exclusive edges, one past A's last column and row.
    EXPECT_EQ(w.EntryBox().area, IRECT(100, 100, 200, 150));
    EXPECT_EQ(w.EntryBox().style.mQuality, kQualityNonAntiAliased);
    const std::string name47(47, 'n');
    // End, then six backspaces remove "Bass 1", leaving exactly the 47 typed characters, within
    // the limit of 48.
    w.Key(cindral::kWindowKeyEnd);  // keys go to the box while it waits
    for (int i = 0; i < 6; ++i) w.Key(cindral::kWindowKeyBackspace);
    w.TypeIntoEntry(name47);
    w.Key(cindral::kWindowKeyEnter);
    // Enter only marks the entry committed; A receives the text at the next tick.
    EXPECT_EQ(g.mTextEntryState, IGraphicsWindow::kEntryCommit);
    EXPECT_TRUE(a->lastText.empty());
    w.Tick();
    EXPECT_EQ(a->lastText, name47);
    EXPECT_FALSE(g.TextEntryOpen());
    EXPECT_FALSE(w.TextEntryOpen());
}

TEST_F(WindowProc, CommittedTextIsCutToTheControlsLimit) {
    Open();
    a->mTextEntryMaxLen = 3;
    g.OpenTextEntry(a, &a->mText, &a->mDrawRect, "abcdef");
    // Ending the entry with commit keeps its text, which the tick then cuts to A's limit of 3:
    // "abcdef" becomes "abc".
    w.EndEntry(true);
    w.Tick();
    EXPECT_EQ(a->lastText, "abc");
}

TEST_F(WindowProc, EntryEndsAsTheStateMachineSays) {
    struct Case {
        const char* name;
        // -1 keeps the state the entry had when opened; any other value forces a state before the
        // act.
        int startState;  // -1: as opened (the box has the focus)
        void (*act)(HeadlessWindow&);
        int state;            // after the act
        const char* arrives;  // at the next tick; null: nothing
    } const cases[] = {
        {"press while typing cancels", -1, [](HeadlessWindow& w) { w.ButtonDown(320, 110, MouseButton::kLeft); },
         IGraphicsWindow::kEntryCancel, nullptr},
        {"right press while typing cancels", -1, [](HeadlessWindow& w) { w.ButtonDown(320, 110, MouseButton::kRight); },
         IGraphicsWindow::kEntryCancel, nullptr},
        {"losing the focus commits", -1, [](HeadlessWindow& w) { w.FocusLoss(); }, IGraphicsWindow::kEntryCommit,
         "Bass 1x"},
        {"Escape cancels", -1, [](HeadlessWindow& w) { w.Key(cindral::kWindowKeyEscape); },
         IGraphicsWindow::kEntryCancel, nullptr},
        {"press in state 0 commits", IGraphicsWindow::kEntryIdle,
         [](HeadlessWindow& w) { w.ButtonDown(320, 110, MouseButton::kLeft); }, IGraphicsWindow::kEntryCommit,
         "Bass 1x"},
        {"press in state 2 commits", IGraphicsWindow::kEntryRepainted,
         [](HeadlessWindow& w) { w.ButtonDown(320, 110, MouseButton::kMiddle); }, IGraphicsWindow::kEntryCommit,
         "Bass 1x"},
        {"wheel in state 0 cancels", IGraphicsWindow::kEntryIdle, [](HeadlessWindow& w) { w.Wheel(320, 110, 120); },
         IGraphicsWindow::kEntryCancel, nullptr},
        {"wheel in state 2 cancels", IGraphicsWindow::kEntryRepainted,
         [](HeadlessWindow& w) { w.Wheel(320, 110, -120); }, IGraphicsWindow::kEntryCancel, nullptr},
    };
    Open();
    for (const Case& c : cases) {
        a->lastText.clear();
        log.clear();
        OpenEntryOnA();
        w.TypeIntoEntry("x");
        // Forcing the state reaches the branches where the box has already been idle or repainted.
        if (c.startState >= 0) g.mTextEntryState = c.startState;
        c.act(w);
        EXPECT_EQ(g.mTextEntryState, c.state) << c.name;
        // The press or wheel that ends the entry must reach no control, B included.
        EXPECT_TRUE(log.empty()) << c.name << ": " << log.front();
        w.Tick();
        EXPECT_EQ(a->lastText, c.arrives ? c.arrives : "") << c.name;
        EXPECT_FALSE(g.TextEntryOpen()) << c.name;
        // Releasing every button clears any capture left by the case, so the next case starts
        // clean.
        w.ButtonUp(320, 110, MouseButton::kLeft);
        w.ButtonUp(320, 110, MouseButton::kRight);
        w.ButtonUp(320, 110, MouseButton::kMiddle);
    }
}

TEST_F(WindowProc, WhileTypingTheTimerAndPaintDoNothing) {
    Open();
    OpenEntryOnA();
    const int idles = host.idles;
    b->SetDirty();
    host.box.PostParamDirty(5);
    // Tick(3) reports 0, which here means nothing was painted.
    EXPECT_EQ(w.Tick(3), 0);
    EXPECT_EQ(host.idles, idles);
    // Param 5 was posted for A, but the mailbox isn't read while typing, so A stays clean.
    EXPECT_EQ(a->mDirty, false) << "the mailbox waits too";
    // A paint under the box is validated without drawing.
    w.Invalidate(IRECT(0, 0, 964, 591));
    // The paint is validated without presenting, and B, though dirty, is not drawn again.
    w.PaintNow();
    EXPECT_TRUE(w.Recorded().presents.empty());
    EXPECT_EQ(b->draws, 1);
    // Once the entry has ended, the ticks work again.
    w.EndEntry(false);
    // After ending the entry two ticks give one idle call, and the posted param and B's dirty flag
    // are then handled, raising both draw counts to 2.
    w.Tick();
    w.Tick();
    EXPECT_EQ(host.idles, idles + 1);
    EXPECT_EQ(b->draws, 2);
    EXPECT_EQ(a->draws, 2);
}

TEST_F(WindowProc, TickWithTheEntryOpenPaintsAroundItAndMarksItRepainted) {
    Open();
    OpenEntryOnA();
    // Forcing the idle state lets the tick paint around the box.
    g.mTextEntryState = IGraphicsWindow::kEntryIdle;
    a->SetDirty();
    w.Tick();
    // The union is A's rectangle alone, which the box covers: nothing to present.
    EXPECT_TRUE(w.Recorded().presents.empty());
    EXPECT_EQ(g.mTextEntryState, IGraphicsWindow::kEntryRepainted);
    w.Tick();
    EXPECT_EQ(g.mTextEntryState, IGraphicsWindow::kEntryIdle);
    EXPECT_TRUE(g.TextEntryOpen());
}

TEST_F(WindowProc, EntryAnsweredByTheUiServicesInDesignUnits) {
    w.SetTextEntryAnswerer(&host.ui);
    Open();
    // At coordinate scale 2 the request rectangle is A's halved: 100,100,199,149 becomes
    // 50,50,99,74.
    g.mCoordScale = 2.0f;
    host.ui.AnswerText("Bass 2");
    // The dismiss answer is queued now and used by the second request.
    host.ui.AnswerDismiss();
    g.OpenTextEntry(a, &a->mText, &a->mDrawRect, "Bass 1");
    EXPECT_EQ(w.EntryBox().area, IRECT(100, 100, 200, 150)) << "the box lies over the control";
    // A text answered at once leaves the entry committed, to be delivered at the next tick.
    EXPECT_EQ(g.mTextEntryState, IGraphicsWindow::kEntryCommit);
    w.Tick();
    EXPECT_EQ(a->lastText, "Bass 2");
    g.OpenTextEntry(a, &a->mText, &a->mDrawRect, "Bass 2");
    // A dismissal cancels, so A keeps "Bass 2".
    EXPECT_EQ(g.mTextEntryState, IGraphicsWindow::kEntryCancel);
    w.Tick();
    EXPECT_EQ(a->lastText, "Bass 2");
    const std::vector<std::string> want = {"text 50,50,99,74 \"Bass 1\"", "text 50,50,99,74 \"Bass 2\""};
    EXPECT_EQ(host.ui.Requests(), want);
    // Clean confirms every queued answer was used.
    EXPECT_TRUE(host.ui.Clean());
}

TEST_F(WindowProc, CancelTextEntryEndsItAtTheNextTick) {
    Open();
    OpenEntryOnA();
    // Cancelling only changes the state; the entry ends at the tick, and no text reaches A.
    g.CancelTextEntry();
    w.Tick();
    EXPECT_FALSE(g.TextEntryOpen());
    EXPECT_TRUE(a->lastText.empty());
}

// ---- The timer ----

TEST_F(WindowProc, TickWithNothingDirtyInvalidatesPaintsAndPresentsNothing) {
    Open();
    // With api 1 each of the five ticks calls idle work once, and none invalidates or presents.
    EXPECT_EQ(w.Tick(5), 0);
    EXPECT_TRUE(w.Recorded().invalidations.empty());
    EXPECT_TRUE(w.Recorded().presents.empty());
    EXPECT_EQ(host.idles, 5);
}

TEST_F(WindowProc, TickRedrawsTheUnionOfDirtyControlsWithItsLastColumnAndRow) {
    Open();
    // A spans 100..199 and B 300..399, so their union with exclusive edges is 100,100,400,150,
    // invalidated and presented once.
    a->SetDirty();
    b->SetDirty();
    EXPECT_EQ(w.Tick(), 1);
    const std::vector<IRECT> invalidated = {IRECT(100, 100, 400, 150)};
    EXPECT_EQ(w.Recorded().invalidations, invalidated);
    EXPECT_EQ(w.Recorded().presents, invalidated);
    EXPECT_FALSE(a->IsDirty());
    EXPECT_FALSE(b->IsDirty());
    // 2 draws: one from opening, one from this tick.
    EXPECT_EQ(a->draws, 2);
}

TEST_F(WindowProc, ScreenShowsTheLastColumnAndRowOfARedrawnControl) {
    Open();
    a->color = IColor(255, 1, 2, 3);
    a->SetDirty();
    w.Tick();
    // The last pixel of A (199,149) shows the new color, while 200,150 is still background.
    EXPECT_EQ(gfxkit::Probe(w.Screen(), 199, 149), a->color.Pixel());
    EXPECT_EQ(gfxkit::Probe(w.Screen(), 100, 100), a->color.Pixel());
    EXPECT_EQ(gfxkit::Probe(w.Screen(), 200, 150), back->color.Pixel());
}

// A paint request of the system (part of the window uncovered) that meets
// only part of a control changed since the last tick: the control is drawn
// and cleaned, so the whole of it must reach the screen now, since the
// next tick finds nothing dirty.
TEST_F(WindowProc, APaintOverPartOfAChangedControlShowsAllOfIt) {
    struct Case {
        const char* name;
        IRECT update;  // exclusive edges, as the system hands it over
    } const cases[] = {
        {"its left half", IRECT(0, 0, 150, 591)},
        {"its top left corner", IRECT(90, 90, 110, 110)},
        {"a spot inside it", IRECT(140, 120, 150, 130)},
        {"its last two columns", IRECT(198, 0, 964, 591)},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // XOR with 0x55 on R alternates A's color between cases, so a stale pixel left by the
        // previous case would fail the probes.
        a->color = IColor(255, a->color.R ^ 0x55, 3, 4);
        a->SetDirty();
        w.Invalidate(c.update);
        w.PaintNow();
        EXPECT_FALSE(a->IsDirty());
        // Corners and centre of A; the corners lie outside the smaller update areas.
        for (auto [x, y] : {Size{100, 100}, Size{199, 100}, Size{100, 149}, Size{199, 149}, Size{150, 125}})
            EXPECT_EQ(gfxkit::Probe(w.Screen(), x, y), a->color.Pixel()) << x << "," << y;
        EXPECT_EQ(gfxkit::Probe(w.Screen(), 200, 150), back->color.Pixel());
        // The paint cleaned A, so the following tick has nothing to redraw.
        EXPECT_EQ(w.Tick(), 0) << "nothing is left for the tick";
    }
}

TEST_F(WindowProc, TickTakesTheMailboxFirst) {
    LogControl* a2 = Add("A2", IRECT(100, 200, 199, 249), 5, IColor(255, 9, 9, 9));
    LogControl* hiddenA = Add("hiddenA", IRECT(100, 300, 199, 349), 5, IColor(255, 9, 9, 9));
    hiddenA->mVisible = false;
    // The area control is hidden and ignores the mouse; it only defines the region for pending
    // area 1.
    IControl* area = Add("area", IRECT(290, 90, 410, 160), -1, IColor(255, 1, 1, 1));
    area->mMouseEnabled = false;
    area->mVisible = false;
    g.SetPendingAreaControl(1, area);
    Open();
    // Param 5 marks the visible controls with that param, A and A2 but not hiddenA; area 1 covers
    // 290..410 by 90..160, which holds B.
    host.box.PostParamDirty(5);
    host.box.PostPendingArea(1);
    host.box.PostGuiSetting(cindral::kParamGuiScale, 4);
    w.Tick();
    EXPECT_EQ(a->draws, 2);
    EXPECT_EQ(a2->draws, 2);
    EXPECT_EQ(hiddenA->draws, 0);
    EXPECT_EQ(b->draws, 2) << "B lies in pending area 1";
    const std::vector<Size> settings = {{cindral::kParamGuiScale, 4}};
    EXPECT_EQ(host.settings, settings);
    // Taking the area clears its slot, so it is used once.
    EXPECT_EQ(g.mPendingAreas[1], nullptr);
}

TEST_F(WindowProc, PendingAreasAreConsumedInOneTick) {
    IControl* areas[3] = {Add("left", IRECT(90, 90, 210, 160), -1, IColor(255, 1, 1, 1)),
                          Add("lanes", IRECT(290, 90, 410, 160), -1, IColor(255, 1, 1, 1)),
                          Add("chains", IRECT(600, 400, 700, 500), -1, IColor(255, 1, 1, 1))};
    Open();
    for (int i = 0; i < 3; ++i) g.mPendingAreas[i] = areas[i];
    w.Tick();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g.mPendingAreas[i], nullptr) << i;
    EXPECT_EQ(a->draws, 2);
    EXPECT_EQ(b->draws, 2);
    EXPECT_EQ(back->draws, 1) << "index 0 is never marked by an area";
}

TEST_F(WindowProc, TimerWithAnotherIdDoesNothing) {
    Open();
    a->SetDirty();
    // A timer message with an id other than the editor's must not run idle work or redraw A.
    WindowMessage m;
    m.type = WindowMessageType::kTimer;
    m.timerId = 7;
    w.Inject(m);
    EXPECT_EQ(host.idles, 0);
    EXPECT_TRUE(a->IsDirty());
}

TEST_F(WindowProc, IdleWorkRunsInTheTimerOnlyOutsideTheVst2Module) {
    struct Case {
        int api, idles;
    } const cases[] = {{1, 3}, {0, 0}};
    Open();
    for (const Case& c : cases) {
        host.api = c.api;
        host.idles = 0;
        w.Tick(3);
        EXPECT_EQ(host.idles, c.idles) << c.api;
    }
}

// ---- Resize ----

TEST_F(WindowProc, ResizeGrowsTheAncestorsOnlyOfAChildOutsideTheVst3Module) {
    // The size fields are 1000 x 700 for the parent kinds and 1200 x 900 for the top-level window.
    const WindowAncestor child{true, true, false, 1000, 700};
    const WindowAncestor mdi{true, true, true, 1000, 700};
    const WindowAncestor top{true, false, false, 1200, 900};
    struct Case {
        const char* name;
        int api;
        bool childWindow;
        WindowAncestor parent, grandparent;
        std::vector<std::string> resizes;
    } const cases[] = {
        {"VST 2, child of a child", 0, true, child, top, {"our 1064 641", "level 1 100 50", "level 2 100 50"}},
        {"VST 2, child of a top-level window", 0, true, top, top, {"our 1064 641", "level 1 100 50"}},
        {"VST 2, child of an MDI child", 0, true, mdi, top, {"our 1064 641", "level 1 100 50"}},
        {"VST 3", 1, true, child, top, {"our 1064 641"}},
        {"VST 2, top-level", 0, false, child, top, {"our 1064 641"}},
    };
    for (const Case& c : cases) {
        HeadlessWindow win;
        RecordingHost h;
        h.api = c.api;
        IGraphicsWindow gw(&h, &win, 964, 591);
        win.SetAncestors(c.parent, c.grandparent);
        // Any non-null parent opens the editor as a child; null opens it top-level.
        ASSERT_TRUE(gw.OpenEditorWindow(c.childWindow ? reinterpret_cast<void*>(uintptr_t{0x42}) : nullptr));
        win.ClearRecord();
        gw.Resize(1064, 641);
        EXPECT_EQ(win.Recorded().resizes, c.resizes) << c.name;
        EXPECT_EQ(win.Width(), 1064) << c.name;
        const std::vector<IRECT> whole = {IRECT(0, 0, 1064, 641)};
        EXPECT_EQ(win.Recorded().invalidations, whole) << c.name;
        // The drawing bitmap must follow the new size.
        EXPECT_EQ(gw.GetDrawBitmap()->Width(), 1064) << c.name;
        // The same size again changes nothing.
        win.ClearRecord();
        // Resizing to the current size must resize and invalidate nothing.
        gw.Resize(1064, 641);
        EXPECT_TRUE(win.Recorded().resizes.empty()) << c.name;
        EXPECT_TRUE(win.Recorded().invalidations.empty()) << c.name;
    }
}

TEST_F(WindowProc, ResizeOwnWindowLeavesTheAncestorsAlone) {
    w.SetAncestors({true, true, false, 1000, 700}, {true, false, false, 1200, 900});
    host.api = 0;
    Open(0x42);
    // Only the editor's own window changes; the parent keeps 1000 although the API code and the
    // child setup would grow it under Resize.
    g.ResizeOwnWindow(1100, 700);
    const std::vector<std::string> want = {"our 1100 700"};
    EXPECT_EQ(w.Recorded().resizes, want);
    EXPECT_EQ(w.Ancestor(1).width, 1000);
    EXPECT_EQ(g.mWidth, 1100);
}

// ---- DPI ----

TEST_F(WindowProc, DpiScaleFallsBackFromTheWindowToTheScreenToOne) {
    struct Case {
        int windowDpi, screenDpi;
        bool giveWindow;
        float scale;
    } const cases[] = {
        {144, 96, true, 1.5f},
        {0, 120, true, 1.25f},
        {0, 0, true, 1.0f},
        {144, 120, false, 1.25f},
    };
    Open();
    for (const Case& c : cases) {
        w.SetDpi(c.windowDpi, c.screenDpi);
        EXPECT_FLOAT_EQ(g.GetDpiScale(c.giveWindow ? g.GetMainWindow() : nullptr), c.scale)
            << c.windowDpi << " " << c.screenDpi;
    }
}

// ---- Dialogs, paths and files ----

TEST_F(WindowProc, DialogsGoToTheUiServicesInDesignUnits) {
    Open();
    g.mCoordScale = 2.0f;
    IPopupMenu menu;
    menu.AddItem("One");
    menu.AddItem("Two");
    // Choosing "Two" selects index 1, and the same menu comes back.
    host.ui.AnswerMenu({"Two"});
    // At scale 2 the anchor 20,40,60,80 is sent as 10,20,30,40.
    IRECT anchor(20, 40, 60, 80);
    EXPECT_EQ(g.ShowPopupMenu(&menu, &anchor), &menu);
    EXPECT_EQ(menu.GetChosenItemIdx(), 1);
    host.ui.AnswerOk();
    EXPECT_EQ(g.ShowMessageBox("Line 1\r\nLine 2", "Cindral", 0), cindral::kMessageBoxOk);
    host.ui.AnswerFile("/tmp/x.fxp");
    IStrBuf file = "Program 01";
    // Action 1 asks for a save dialog offering the buffer's current text as the name; action 0
    // asks for an open dialog without it.
    g.ChooseFile(&file, 1, "/start", "fxp");
    EXPECT_EQ(file, "/tmp/x.fxp");
    host.ui.AnswerDismiss();
    file = "ignored";
    // A dismissed dialog leaves the buffer empty, not with its old text.
    g.ChooseFile(&file, 0, "/start", "fxb");
    EXPECT_EQ(file, "");
    host.ui.AnswerOk();
    // OpenURL returns false; the expected requests show the URL request followed by a message box
    // with the error text, answered by the queued Ok.
    EXPECT_FALSE(g.OpenURL("https://example.invalid/", "Cindral", "", "Can't open the page"));
    const std::vector<std::string> want = {
        "menu 10,20,30,40\n  One\n  Two",          "message \"Cindral\" \"Line 1\r\nLine 2\"",
        "file save \"/start\" fxp \"Program 01\"", "file open \"/start\" fxb",
        "url \"https://example.invalid/\"",        "message \"Cindral\" \"Can't open the page\"",
    };
    EXPECT_EQ(host.ui.Requests(), want);
    EXPECT_TRUE(host.ui.Clean());
}

TEST_F(WindowProc, PluginPathComesFromTheUiServicesElseTheModulesFolder) {
    IStrBuf path;
    host.ui.SetPluginPath("/opt/module");
    // A slash is appended to the path the UI services give.
    g.PluginPath(&path);
    EXPECT_EQ(path, "/opt/module/");
    host.ui.SetPluginPath("");
    // With no path from the services the fallback must still be non-empty and end in a slash.
    g.PluginPath(&path);
    EXPECT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
    IStrBuf skins;
    g.GetResourcePath(kResourceSkins, &skins);
    // The skins folder is "skins/" under the same path.
    EXPECT_EQ(skins, path + "skins/");
}

TEST_F(WindowProc, StubsAnswerNothing) {
    IColor c(255, 1, 2, 3);
    // The stubs return false; the clipboard one also empties the buffer it was given.
    EXPECT_FALSE(g.PickColor(&c));
    IStrBuf text = "left over";
    EXPECT_FALSE(g.GetTextFromClipboard(&text));
    EXPECT_TRUE(text.empty());
}

}  // namespace
