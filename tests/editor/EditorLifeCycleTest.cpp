// The editor's life-cycle hooks on a real plug-in object over the headless
// window: open builds once and keeps its controls across hide and reopen,
// fonts follow the building objects, the mode screen re-equips the lanes,
// and the idle tick shows positions and times status messages out.
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxBar.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindLED.h"
#include "editor/ICindLEDBar.h"
#include "editor/ICindMatrixEditor.h"
#include "editor/Skins.h"
#include "engine/ParamIndex.h"
#include "tests/editor/BuiltEditor.h"
#include "tests/editor/kit/EditorKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using cindral::Cindral;
using cindral::kChainProgramRow;
using cindral::kSlotDrumNotes;
using cindral::kSlotMatrix;
using cindral::kSlotStepLEDs;

using gfxkit::OpenedEditor;

// Held keys as the engine keeps them in its lists.
cindral::NoteList_t Keys(const std::vector<int>& notes) {
    // Fills the list from the front and leaves count at the number of notes. Each record maps the
    // note to itself, at velocity 100 with state 1, so held and filtered keys can be built from
    // plain note numbers.
    cindral::NoteList_t l{};
    for (int n : notes) {
        cindral::NoteRec_t r{};
        r.inNote = r.outNote = static_cast<uint8_t>(n);
        r.velocity = 100;
        r.state = 1;
        l.notes[l.count++] = r;
    }
    return l;
}

TEST(EditorLifeCycle, OpenBuildsOnceAndHideAndReopenKeepEveryControl) {
    OpenedEditor o;
    ASSERT_NE(o.plug->EditorWindow(), nullptr);
    EXPECT_TRUE(o.plug->IsEditorBuilt());
    EXPECT_TRUE(o.G().mWindowShown);
    // The control count after the first open is the baseline. Each later reopen must build nothing
    // new, so both the count and the matrix control's pointer must stay as they were.
    const int controls = o.G().NControls();
    ASSERT_GT(controls, 100);
    IControl* matrix = o.plug->View().Control(kSlotMatrix);
    // Fonts gain a user only when the editor is built. The skin's count, read after the first
    // open, must therefore stay the same over three hide-and-reopen cycles.
    const int users = GetSkin()->userCount;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        o.plug->HideEditor();
        EXPECT_FALSE(o.G().mWindowShown);
        o.plug->OpenEditorOn(o.ed.window, nullptr);
        EXPECT_TRUE(o.G().mWindowShown);
        EXPECT_EQ(o.G().NControls(), controls);
        EXPECT_EQ(o.plug->View().Control(kSlotMatrix), matrix);
        EXPECT_EQ(GetSkin()->userCount, users) << "only the first open counts a font user";
    }
}

TEST(EditorLifeCycle, HooksBeforeTheFirstOpenDoNothing) {
    // None of these hooks has an editor to act on yet. Each must return without building one or
    // making a window.
    std::unique_ptr<Cindral> plug(Cindral::Create(cindral::kApiVst3));
    plug->HideEditor();
    plug->ReleaseEditor();
    plug->ShowModeScreen(3);
    plug->OnEditorIdle();
    EXPECT_EQ(plug->EditorWindow(), nullptr);
    EXPECT_FALSE(plug->IsEditorBuilt());
}

// A host's open builds the editor over the X11 back-end; the window itself
// opens only when the binding asks for it, so no display is needed here.
TEST(EditorLifeCycle, OpenBuildsTheEditorOverTheHostWindowWithoutOpeningIt) {
    std::unique_ptr<Cindral> plug(Cindral::Create(cindral::kApiVst3));
    // No editor may have opened in this process yet, so the skin can be null here; the baseline
    // then falls back to zero.
    const int users = GetSkin() != nullptr ? GetSkin()->userCount : 0;
    plug->OpenEditor(nullptr);
    ASSERT_NE(plug->HostWindow(), nullptr);
    ASSERT_NE(plug->EditorWindow(), nullptr);
    EXPECT_TRUE(plug->IsEditorBuilt());
    // The editor draws through the host window's own back-end object rather than one of its own.
    EXPECT_EQ(plug->EditorWindow()->WindowBackEnd(), &plug->HostWindow()->BackEnd());
    EXPECT_FALSE(plug->EditorWindow()->WindowIsOpen());
    // A descriptor of -1 shows that the host window has opened no display connection.
    EXPECT_EQ(plug->HostWindow()->Fd(), -1);
    EXPECT_EQ(GetSkin()->userCount, users + 1);
    IGraphicsWindow* first = plug->EditorWindow();
    plug->HideEditor();
    plug->OpenEditor(nullptr);
    EXPECT_EQ(plug->EditorWindow(), first) << "a second open keeps the editor";
    EXPECT_EQ(GetSkin()->userCount, users + 1);
    // Releasing drops the one font user that the first open added, which brings the count back to
    // the baseline.
    plug->ReleaseEditor();
    EXPECT_EQ(GetSkin()->userCount, users);
}

TEST(EditorLifeCycle, ReleaseCountsTheFontUsersDown) {
    OpenedEditor first;
    // This baseline already includes the user added by `first`; `second` adds one more.
    const int before = GetSkin()->userCount;
    {
        OpenedEditor second;
        EXPECT_EQ(GetSkin()->userCount, before + 1);
        second.plug->ReleaseEditor();
        EXPECT_EQ(GetSkin()->userCount, before);
        second.plug->ReleaseEditor();  // a second release takes no other user away
        EXPECT_EQ(GetSkin()->userCount, before);
    }
    // Releasing `first` takes away its own user. The count therefore ends one below the baseline
    // that was read while `first` was open.
    first.plug->ReleaseEditor();
    EXPECT_EQ(GetSkin()->userCount, before - 1);
}

TEST(EditorLifeCycle, ShowModeScreenSetsTheMaskAndTheLaneLayout) {
    OpenedEditor o;
    struct Case {
        int mode;
        uint32_t mask;
        const char* lane0;
    } const cases[] = {{3, 4, "1. KICK"}, {4, 8, "ONE STRING"}, {2, 2, "SCALE STEP"}, {7, 1, "SCALE STEP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        o.plug->ShowModeScreen(c.mode);
        EXPECT_EQ(o.G().mActiveModes, c.mask);
        ICindDragBoxBar* bar = o.Bar(0);
        ASSERT_NE(bar, nullptr);
        EXPECT_STREQ(bar->mTitle->mLabel->GetText(), c.lane0);
    }
}

TEST(EditorLifeCycle, IdleTickShowsPositionsAndTimesTheStatusOut) {
    OpenedEditor o;
    struct Case {
        int arpState;
        double songPos;
        const char* ext;
    } const cases[] = {{1, 9.7, "002.2"}, {1, 0.0, "000.1"}, {2, 9.7, "-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        o.plug->ChangeParam(cindral::kParamArpState, c.arpState, false, 0);
        o.Engine([&](cindral::ArpEngine& e) {
            e.mSongPos = c.songPos;
            // The step is set to -1 before each tick, and labels 3 and 5 are then expected to read
            // "-".
            e.mStep = -1;
        });
        o.plug->OnEditorIdle();
        EXPECT_STREQ(o.plug->View().InfoLabel(1)->GetText(), c.ext);
        EXPECT_STREQ(o.plug->View().InfoLabel(3)->GetText(), "-");
        EXPECT_STREQ(o.plug->View().InfoLabel(5)->GetText(), "-");
    }

    // A timed message goes away once the ticks have added up its time.
    auto* matrix = dynamic_cast<ICindMatrixEditor*>(o.plug->View().Control(kSlotMatrix));
    ASSERT_NE(matrix, nullptr);
    o.plug->ShowStatusTextTimed("saved");
    // INT_MAX in remaining marks that no message is waiting to time out. A timed message must
    // therefore start with a smaller value.
    ASSERT_NE(o.plug->GetStatusMessage().remaining, INT_MAX);
    // The overlay kind is set by hand so that the test can see the timeout put it back to 0.
    matrix->mOverlayKind = 1;
    // Up to 400 ticks, 10 ms apart, give the message about four seconds of wall time to run out.
    // The loop stops early once remaining is back at INT_MAX.
    for (int i = 0; i < 400 && o.plug->GetStatusMessage().remaining != INT_MAX; ++i) {
        o.plug->OnEditorIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(o.plug->GetStatusMessage().remaining, INT_MAX);
    EXPECT_EQ(matrix->mOverlayKind, 0);
}

TEST(EditorLifeCycle, IdleTickShowsKeysNotesAndChordsOnlyWhenTheEngineChangedThem) {
    OpenedEditor o;
    struct Case {
        const char* name;
        std::vector<int> held, afterFilter;
        const char* notes;
        const char* chord;
        const char* prevChord;
        const char* keysText;
        const char* stepKeysText;
        const char* chordText;
    } const cases[] = {
        {"one chord", {60, 64, 67}, {60, 67}, "C3, G3", "C", "C", "C3, E3, G3, ---, ---", "C3, G3, ---, ---, ---", "C"},
        {"held keys ahead of the step", {57, 60, 64}, {}, "-", "Am", "C", "A2, C3, E3, ---, ---", "-", "C < Am"},
        {"no keys", {}, {}, "-", "-", "-", "-", "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o.Engine([&](cindral::ArpEngine& e) {
            e.mKeysSorted = Keys(c.held);
            e.mStepKeys = Keys(c.afterFilter);
            std::snprintf(e.mNotesText, sizeof e.mNotesText, "%s", c.notes);
            std::snprintf(e.mShownChordText, sizeof e.mShownChordText, "%s", c.chord);
            std::snprintf(e.mShownPrevChordText, sizeof e.mShownPrevChordText, "%s", c.prevChord);
            // The dirty flag makes the idle tick format the key texts, copy the engine's texts to
            // the labels and clear the flag again.
            e.mDisplayDirty = 1;
        });
        o.plug->OnEditorIdle();
        const cindral::ArpEngine& e = o.plug->CurrentEngine();
        EXPECT_EQ(e.mDisplayDirty, 0);
        EXPECT_STREQ(e.mKeysText, c.keysText);
        EXPECT_STREQ(e.mStepKeysText, c.stepKeysText);
        EXPECT_STREQ(e.mShownNotesText, c.notes);
        EXPECT_STREQ(o.plug->View().InfoLabel(8)->GetText(), c.keysText);
        EXPECT_STREQ(o.plug->View().InfoLabel(10)->GetText(), c.stepKeysText);
        EXPECT_STREQ(o.plug->View().InfoLabel(12)->GetText(), c.notes);
        EXPECT_STREQ(o.plug->View().InfoLabel(14)->GetText(), c.chordText);
    }

    // Without the engine's dirty flag the labels keep what they show.
    o.Engine([](cindral::ArpEngine& e) {
        e.mKeysSorted = Keys({72});
        std::snprintf(e.mNotesText, sizeof e.mNotesText, "%s", "C4");
        e.mDisplayDirty = 0;
    });
    o.plug->OnEditorIdle();
    // The labels still hold what the "no keys" case left. New keys and notes without the dirty
    // flag must not reach them.
    EXPECT_STREQ(o.plug->View().InfoLabel(8)->GetText(), "-");
    EXPECT_STREQ(o.plug->View().InfoLabel(12)->GetText(), "-");
}

TEST(EditorLifeCycle, IdleTickBlinksTheSelectedStepLight) {
    OpenedEditor o;
    auto* bar = dynamic_cast<ICindLEDBar*>(o.plug->View().Control(kSlotStepLEDs));
    ASSERT_NE(bar, nullptr);
    struct Case {
        const char* name;
        std::vector<int> clicks;
        int led;
        const char* litPerTick;  // the light after each tick
        int selectedAfter;
    } const cases[] = {
        // The first click lights the step; then it toggles every second tick.
        {"selected", {3}, 3, "0011001100", 3},
        // After a swap the target toggles on four ticks and the selection ends.
        {"swapped", {3, 5}, 5, "10100000", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no selection and zeroed blink counters, so its per-tick pattern
        // does not depend on the case before it.
        bar->SelectStep(-1);
        bar->mBlinkPhase = 0;
        bar->mBlinksOwed = 0;
        for (int step : c.clicks) bar->SelectStep(step);
        std::string lit;
        // There is one tick for each character of the expected pattern. The light's state after
        // each tick appends a 1 or a 0.
        for (size_t t = 0; t < std::strlen(c.litPerTick); ++t) {
            o.plug->OnEditorIdle();
            lit += bar->LED(c.led)->mLit ? '1' : '0';
        }
        EXPECT_EQ(lit, c.litPerTick);
        // A value of -1 means that no step stays selected.
        EXPECT_EQ(bar->mSelectedLED, c.selectedAfter);
    }
}

TEST(EditorLifeCycle, IdleTickDimsTheDrumNoteLightsOfTheSelectedLane) {
    OpenedEditor o;
    struct Case {
        int mode;
        int counter;
        int ticks;
        int counterAfter;
        bool highlightedAfter;
    } const cases[] = {
        {3, 3, 2, 1, true},
        {3, 3, 3, 0, false},
        {3, 1, 1, 0, false},
        {1, 3, 3, 3, true},  // outside drum mode the lights stay
    };
    constexpr int kLane = 2, kNote = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " counter " << c.counter << " ticks " << c.ticks);
        o.plug->ChangeParam(cindral::kParamOperationMode, c.mode, false, 0);
        // The selected drum lane is set only in drum mode. In mode 1 the lights are expected to
        // stay untouched.
        if (c.mode == 3) o.plug->ChangeParam(cindral::kParamDrumSelectedLane, kLane, false, 0);
        auto* row = dynamic_cast<ICindDragBoxLine*>(o.plug->View().Control(kSlotDrumNotes));
        ASSERT_NE(row, nullptr);
        // The row is turned to the selected lane's page so that the box under test is the one the
        // tick acts on.
        row->SetPage(kLane);
        ICindDragBox* box = row->Box(kNote);
        ASSERT_NE(box, nullptr);
        box->mHighlighted = true;
        o.Engine([&](cindral::ArpEngine& e) { e.mDrumNoteLight[kNote] = static_cast<uint8_t>(c.counter); });
        for (int t = 0; t < c.ticks; ++t) o.plug->OnEditorIdle();
        EXPECT_EQ(o.plug->CurrentEngine().mDrumNoteLight[kNote], c.counterAfter);
        EXPECT_EQ(box->mHighlighted, c.highlightedAfter);
        // The counter is reset so that the next case starts with it at zero.
        o.plug->CurrentEngine().mDrumNoteLight[kNote] = 0;
    }
}

TEST(EditorLifeCycle, OpenHandsTheDpiCallbackOverAndHighlightsThePlayingChainSlot) {
    OpenedEditor o;
    // On open, the window is expected to hold a DPI callback handed over by the plug-in object.
    EXPECT_TRUE(static_cast<bool>(o.G().mDpiCallback));
    auto* row = dynamic_cast<ICindDragBoxLine*>(o.plug->View().ChainControl(kChainProgramRow));
    ASSERT_NE(row, nullptr);
    struct Case {
        int chain, slot, highlighted;
    } const cases[] = {{0, 3, 3}, {0, 0, 0}, {-1, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chain " << c.chain << " slot " << c.slot);
        o.Engine([&](cindral::ArpEngine& e) {
            e.mChain = static_cast<int8_t>(c.chain);
            e.mChainSlot = static_cast<int8_t>(c.slot);
            // The previous slot is cleared before each reopen. When a chain plays, the reopen must
            // record the shown slot back into the previous slot.
            e.mPrevChainSlot = -1;
        });
        o.plug->HideEditor();
        o.plug->OpenEditorOn(o.ed.window, nullptr);
        EXPECT_EQ(row->mHighlightedBox, c.highlighted);
        for (int i = 0; i < row->mCount; ++i) EXPECT_EQ(row->Box(i)->mHighlighted, i == c.highlighted) << i;
        if (c.chain != -1) {
            EXPECT_EQ(o.plug->CurrentEngine().mPrevChainSlot, c.slot);
        }
    }
    // From a block the slot moves the engine at once and the row at the
    // editor's next tick; a slot outside the row takes the highlight away.
    struct Move {
        int slot, highlighted;
    } const moves[] = {{6, 6}, {-1, -1}, {2, 2}};
    for (const Move& mv : moves) {
        SCOPED_TRACE(mv.slot);
        const int before = row->mHighlightedBox;
        o.plug->HighlightChainSlot(mv.slot);
        EXPECT_EQ(o.plug->CurrentEngine().mChainSlot, mv.slot);
        EXPECT_EQ(row->mHighlightedBox, before) << "no control is touched off the editor's tick";
        o.plug->OnEditorIdle();
        EXPECT_EQ(row->mHighlightedBox, mv.highlighted);
        for (int i = 0; i < row->mCount; ++i) EXPECT_EQ(row->Box(i)->mHighlighted, i == mv.highlighted) << i;
    }
}

// Debug builds check that the editor's entry points run on the editor's
// thread: each one called from another thread ends the program on its
// assertion. Release builds compile the check away, so there it skips.
TEST(EditorLifeCycleDeathTest, EntryPointsOffTheEditorThreadFailTheirAssertion) {
#ifdef NDEBUG
    GTEST_SKIP() << "contracts are checked in debug builds only";
#endif
    // The calls run on threads of their own: the child re-runs the program
    // up to this test instead of forking mid-state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OpenedEditor o;
    // The death test needs a built editor whose thread is this one, so that a call from any other
    // thread breaks the contract.
    ASSERT_TRUE(o.ok);
    struct Case {
        const char* name;
        void (*call)(Cindral&);
    } const cases[] = {
        {"the refresh drain", [](Cindral& p) { p.DrainRefreshPosts(); }},
        {"the layout pass", [](Cindral& p) { p.LayoutControls(); }},
        {"a menu", [](Cindral& p) { p.Commands().ShowPageMenu(IRECT(0, 0, 10, 10)); }},
        {"a command", [](Cindral& p) { p.Commands().DoPageCommand(0); }},
        {"the open hook", [](Cindral& p) { p.OpenEditor(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each call runs on a fresh thread that is joined at once, so the entry point sees a
        // thread other than the editor's while the editor stays open.
        auto offThread = [&] { std::thread([&] { c.call(*o.plug); }).join(); };
        // EXPECT_DEATH expects the call to end the child process and matches this pattern against
        // what the child writes to stderr.
        EXPECT_DEATH(offThread(), "editor entry points run on the editor thread");
    }
}

}  // namespace
