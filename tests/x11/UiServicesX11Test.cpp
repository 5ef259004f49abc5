// The drawn UI services in a real window: menus picked with the mouse and
// keys, the nested loop's guard and suspended timer, the release of the
// press that opened a menu, the text entry and its focus, the window's own
// text-entry box, and a file dialog's pipe pumped by the loop.
#include "tests/x11/X11Fixture.h"

#include "platform/Spawn.h"

#include <sys/socket.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace x11kit {
namespace {

using cindral::PopupMenuSession;

// Where the panel's menu shows its items: the same tree laid out by a
// session of our own, which the services' session matches.
struct MenuLayout {
    // Rectangles in panel coordinates: alpha is ItemRect(0, 0), more is ItemRect(0, 3), the root
    // item that holds the submenu, and two is ItemRect(1, 1), the second item of the submenu.
    IRECT more, two, alpha;
    explicit MenuLayout(X11Test* t, TestPanel& panel, const cindral::ModalStyle& style) {
        PanelMenu menu;
        // The session gets the same root, anchor, panel size and style that the services are
        // given, so its rectangles are where the real menu draws its items.
        PopupMenuSession s(menu.Root(), panel.MenuAnchor(), kPanelWidth, kPanelHeight, style);
        alpha = s.ItemRect(0, 0);
        more = s.ItemRect(0, 3);
        // Hovering more opens the submenu in this session, as it does in the real one, so
        // ItemRect(1, 1) is read only after this move.
        s.Handle(cindral::ModalInput::Move(CentreX(more), CentreY(more)));
        two = s.ItemRect(1, 1);
        (void)t;
    }
};

class UiServicesX11Test : public X11Test {
protected:
    // Runs on the script thread: a full press and release at the centre of the panel's "menu"
    // control, which opens the services' menu loop.
    void OpenMenu(cindral::X11InputDriver& d) {
        const IRECT m = panel->Control("menu").rect;
        d.Click(CentreX(m), CentreY(m));
    }
};

TEST_F(UiServicesX11Test, ChoiceInASubmenuStaysInTheHoldingMenu) {
    Open();
    const MenuLayout layout(this, *panel, services->Style());
    // Each start value differs from its expected value (0 against -1, true against false), so a
    // field the loop never wrote fails the test.
    std::string result;
    int rootChosen = 0, moreChosen = 0, captured = 0;
    bool capture = true;
    Script([&](cindral::X11InputDriver& d) {
        OpenMenu(d);
        d.Move(CentreX(layout.more), CentreY(layout.more));  // hovering opens the submenu
        d.Click(CentreX(layout.two), CentreY(layout.two));
        // Sync runs the lambda on the editor thread, so panel and window state is read where it is
        // written.
        d.Sync([&] {
            result = panel->menuResult;
            rootChosen = panel->rootChosen;
            moreChosen = panel->moreChosen;
            captured = panel->captured;
            capture = window->HasCapture();
        });
    });
    EXPECT_EQ(result, "More/Two");
    EXPECT_EQ(rootChosen, -1);
    // 1 is the submenu index of Two, the same index ItemRect(1, 1) used.
    EXPECT_EQ(moreChosen, 1);
    // The release of the opening press went to the menu; the control got its
    // button-up after the loop all the same.
    EXPECT_EQ(captured, -1);
    EXPECT_FALSE(capture);
    // The menu loop swallows nothing the control is owed: its press and release come first, in
    // that order.
    ASSERT_GE(panel->log.size(), 2u);
    EXPECT_EQ(panel->log[0].substr(0, 9), "down menu");
    EXPECT_EQ(panel->log[1].substr(0, 7), "up menu");
}

TEST_F(UiServicesX11Test, EscapeAndAClickOutsideChooseNothing) {
    Open();
    const MenuLayout layout(this, *panel, services->Style());
    struct Case {
        const char* name;
        std::function<void(cindral::X11InputDriver&)> close;
    };
    const Case cases[] = {
        {"escape", [](cindral::X11InputDriver& d) { d.Key("Escape"); }},
        {"escape twice from a submenu",
         [&](cindral::X11InputDriver& d) {
             // This hover opens the submenu, so the first Escape closes only the submenu and the
             // second closes the root.
             d.Move(CentreX(layout.more), CentreY(layout.more));
             d.Key("Escape");
             d.Key("Escape");
         }},
        {"click outside", [](cindral::X11InputDriver& d) { d.Click(kPanelWidth - 60, 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string result;
        int rootChosen = 0, moreChosen = 0;
        Script([&](cindral::X11InputDriver& d) {
            // Each case resets the result first, so a "none" left by the case before cannot make
            // this one pass.
            d.Sync([&] { panel->menuResult = "unset"; });
            OpenMenu(d);
            c.close(d);
            d.Sync([&] {
                result = panel->menuResult;
                rootChosen = panel->rootChosen;
                moreChosen = panel->moreChosen;
            });
        });
        EXPECT_EQ(result, "none");
        EXPECT_EQ(rootChosen, -1);
        EXPECT_EQ(moreChosen, -1);
    }
}

// Every request below is made on the editor thread while the first menu's nested loop is running,
// and each must refuse without opening anything.
TEST_F(UiServicesX11Test, RequestsWhileAMenuIsOpenAnswerNothingAndNoTickRuns) {
    Open();
    IPopupMenu* second = nullptr;
    int secondChosen = 0, box = -1;
    bool entry = true;
    std::string file = "unset";
    int ticksAtOpen = 0, ticksLater = 0, ticksAfter = 0;
    Script([&](cindral::X11InputDriver& d) {
        OpenMenu(d);
        d.Sync([&] {
            IPopupMenu other;
            other.AddItem("x");
            // A chosen index is set beforehand, so the expected -1 shows that the refused request
            // cleared it.
            other.SetChosenItemIdx(0);
            second = services->ShowPopupMenu(&other, IRECT(0, 0, 10, 10));
            secondChosen = other.GetChosenItemIdx();
            // ShowMessageBox answers kMessageBoxDismissed, OpenTextEntry answers false and
            // ChooseFile answers "", as the checks below expect.
            box = services->ShowMessageBox("text", "caption", cindral::kMessageBoxTypeOk);
            std::string committed;
            entry = services->OpenTextEntry(IRECT(0, 0, 50, 20), IText(), "", 8, &committed);
            file = services->ChooseFile(cindral::FileDialogAction::kOpen, "/tmp", "", "fxb");
            ticksAtOpen = panel->ticks;
        });
        // Time for ticks that must not come.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Read goes through Sync, so it also proves the menu loop still answers the script thread.
        ticksLater = Read<int>(d, [&] { return panel->ticks; });
        d.Key("Escape");
        // Once the menu's loop has ended the timer runs again: its next tick.
        WaitFor([&] {
            ticksAfter = Read<int>(d, [&] { return panel->ticks; });
            return ticksAfter > ticksLater;
        });
    });
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(secondChosen, -1);
    EXPECT_EQ(box, cindral::kMessageBoxDismissed);
    EXPECT_FALSE(entry);
    EXPECT_EQ(file, "");
    EXPECT_EQ(ticksLater, ticksAtOpen) << "the timer ran inside the menu's loop";
    EXPECT_GT(ticksAfter, ticksLater) << "the timer did not resume";
}

// Ending the window during the nested loop must end that loop at once, with the menu answering
// "none" and root index -1.
TEST_F(UiServicesX11Test, MenuLoopEndsWhenTheWindowGoesAway) {
    struct Case {
        const char* name;
        std::function<void(X11Test*)> end;
    };
    const Case cases[] = {
        {"destroyed", [](X11Test* t) { t->window->Destroy(); }},
        {"connection broken", [](X11Test* t) { shutdown(t->window->Fd(), SHUT_RDWR); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tearing down and setting up again gives each case a fresh window, because the previous
        // case ended its window.
        TearDown();
        SetUp();
        Open();
        bool inModal = false;
        Script([&](cindral::X11InputDriver& d) {
            OpenMenu(d);
            // The loop notices at once; no answer follows from the editor.
            d.Sync([&] {
                inModal = loop->InModal();
                // The case runs on the editor thread inside the menu loop, right after InModal is
                // recorded as true.
                c.end(this);
            });
        });
        EXPECT_TRUE(inModal);
        EXPECT_FALSE(loop->InModal());
        EXPECT_FALSE(window->IsOpen());
        EXPECT_EQ(panel->menuResult, "none");
        EXPECT_EQ(panel->rootChosen, -1);
        EXPECT_TRUE(panel->destroyed);
    }
}

// Clicking the name opens the entry on "Bass 1". End and BackSpace leave "Bass ", and "2" makes
// "Bass 2". Enter commits that text, and Escape keeps "Bass 1".
TEST_F(UiServicesX11Test, EntryCommitsOnEnterAndCancelsOnEscape) {
    Open();
    const IRECT n = panel->Control("name").rect;
    struct Case {
        const char* name;
        const char* last;
        const char* expected;
    };
    const Case cases[] = {{"enter", "Enter", "Bass 2"}, {"escape", "Escape", "Bass 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is reset for every case, so Escape's check does not rely on what the Enter case
        // left behind.
        panel->name = "Bass 1";
        std::string name;
        int captured = 0;
        Script([&](cindral::X11InputDriver& d) {
            d.Click(CentreX(n), CentreY(n));
            d.Key("End");
            d.Key("BackSpace");
            d.Type("2");
            d.Key(c.last);
            d.Sync([&] {
                name = panel->name;
                captured = panel->captured;
            });
        });
        EXPECT_EQ(name, c.expected);
        EXPECT_EQ(captured, -1);
    }
}

TEST_F(UiServicesX11Test, FocusIsOursOnlyWhileTheEntryIsOpen) {
    Open();
    // The second window sits just right of the panel, so clicks on the panel never land on it.
    const uintptr_t other = driver->MakeWindow(0, kPanelWidth + 20, 0, 50, 50);
    ASSERT_NE(other, 0u);
    driver->SetFocus(other);
    const IRECT n = panel->Control("name").rect;
    uintptr_t during = 0, after = 0;
    std::string name;
    Script([&](cindral::X11InputDriver& d) {
        d.Click(CentreX(n), CentreY(n));
        during = d.FocusWindow();
        d.Key("End");
        d.Type("x");
        d.Key("Enter");
        // The Sync returns only after the editor loop has handled the Enter, so the focus read
        // next is the one handed back.
        d.Sync();  // the loop has ended and handed the focus back
        after = d.FocusWindow();
        name = Read<std::string>(d, [&] { return panel->name; });
    });
    EXPECT_EQ(during, window->NativeHandle());
    EXPECT_EQ(after, other);
    // "x" is typed after End, so it is appended to the name.
    EXPECT_EQ(name, "Bass 1x");
    driver->DestroyWindow(other);
}

TEST_F(UiServicesX11Test, LosingTheFocusCommitsTheEntry) {
    Open();
    const uintptr_t other = driver->MakeWindow(0, kPanelWidth + 20, 0, 50, 50);
    ASSERT_NE(other, 0u);
    const IRECT n = panel->Control("name").rect;
    std::string name;
    Script([&](cindral::X11InputDriver& d) {
        d.Click(CentreX(n), CentreY(n));
        d.Key("Home");
        // Home puts the caret first, so "My " is inserted before "Bass 1".
        d.Type("My ");
        // A change of focus by another client, not any key, is what must end the entry and commit
        // its text.
        d.SetFocus(other);  // another program takes the focus
        d.Sync();           // the loop has seen it and ended
        name = Read<std::string>(d, [&] { return panel->name; });
    });
    EXPECT_EQ(name, "My Bass 1");
    driver->DestroyWindow(other);
}

TEST_F(UiServicesX11Test, WindowTextEntryBoxReportsFocusThenCommitOrCancel) {
    Open();
    const IRECT b = panel->Control("box").rect;
    struct Case {
        const char* last;
        int state;
        const char* text;
    };
    // Both keys leave "Hi" in the box, so only the reported state tells commit from cancel.
    const Case cases[] = {{"Enter", 4, "Hi"}, {"Escape", 3, "Hi"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        int stateDuring = 0, state = 0;
        bool open = true;
        std::string text;
        Script([&](cindral::X11InputDriver& d) {
            d.Click(CentreX(b), CentreY(b));
            // This state is read before any key, while the box has just been opened by the click.
            stateDuring = Read<int>(d, [&] { return panel->boxState; });
            d.Key("End");
            // Four BackSpaces from End remove the last four characters before "Hi" is typed.
            for (int i = 0; i < 4; ++i) d.Key("BackSpace");
            d.Type("Hi");
            d.Key(c.last);
            d.Sync([&] {
                state = panel->boxState;
                text = panel->boxText;
                open = window->TextEntryOpen();
            });
        });
        EXPECT_EQ(stateDuring, 1);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(text, c.text);
        EXPECT_FALSE(open);
    }
}

TEST_F(UiServicesX11Test, FileDialogAnswerArrivesThroughTheLoop) {
    Open();
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The fake program's directory goes first in PATH, so it is found before any real dialog
    // program.
    setenv("PATH", (std::string(CINDRAL_FAKE_BIN) + ":" + path).c_str(), 1);
    setenv("CINDRAL_FAKE_ANSWER", "/tmp/chosen bank.fxb\n", 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    struct Case {
        const char* exitCode;
        const char* expected;
    };
    // With exit code 0 the answer is returned without its trailing newline. With exit code 1 it is
    // dropped and "" is returned.
    const Case cases[] = {{"0", "/tmp/chosen bank.fxb"}, {"1", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        setenv("CINDRAL_FAKE_EXIT", c.exitCode, 1);
        std::string chosen = "unset";
        Script([&](cindral::X11InputDriver& d) {
            // ChooseFile blocks on the editor thread, while the loop keeps serving the window and
            // reads the dialog's pipe.
            d.Sync([&] { chosen = services->ChooseFile(cindral::FileDialogAction::kOpen, "/tmp", "", "fxb"); });
        });
        EXPECT_EQ(chosen, c.expected);
    }
    // PATH and the fake's variables are restored, so later tests run with the environment they
    // started with.
    setenv("PATH", path.c_str(), 1);
    unsetenv("CINDRAL_FAKE_ANSWER");
    unsetenv("CINDRAL_FAKE_EXIT");
    // The dialog's answer comes before its process has ended.
    WaitFor([] {
        // The dialog may answer before it exits, so children are reaped repeatedly until none
        // remain.
        cindral::ReapChildren();
        return cindral::UnreapedChildCount() == 0;
    });
    EXPECT_EQ(cindral::UnreapedChildCount(), 0);
}

}  // namespace
}  // namespace x11kit
