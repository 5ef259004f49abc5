// Real input through XTest reaching the window procedure as neutral
// messages: clicks, the wheel, double clicks, the cursor over the grip,
// keys and the pointer leaving.
#include "tests/x11/X11Fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace x11kit {
namespace {

TEST_F(X11Test, ClickReachesTheControlUnderIt) {
    Open();
    const IRECT b = panel->Control("button").rect;
    std::vector<std::string> log;
    Script([&](cindral::X11InputDriver& d) {
        d.Click(b.L + 3, b.T + 5);
        d.Click(b.R + 40, b.T + 5, 3);  // right button, over no control
        log = Read<std::vector<std::string>>(d, [&] { return panel->log; });
    });
    const std::string at = std::to_string(b.L + 3) + " " + std::to_string(b.T + 5);
    EXPECT_EQ(log, (std::vector<std::string>{"down button " + at, "up button " + at,
                                             "down - " + std::to_string(b.R + 40) + " " + std::to_string(b.T + 5),
                                             "up - " + std::to_string(b.R + 40) + " " + std::to_string(b.T + 5)}));
}

TEST_F(X11Test, WheelButtonsGiveOneNotchEach) {
    Open();
    const IRECT b = panel->Control("button").rect;
    std::vector<std::string> log;
    Script([&](cindral::X11InputDriver& d) {
        d.Wheel(CentreX(b), CentreY(b), 1);
        d.Wheel(CentreX(b), CentreY(b), -2);
        log = Read<std::vector<std::string>>(d, [&] { return panel->log; });
    });
    // Screen positions minus the window's origin find the control.
    EXPECT_EQ(log, (std::vector<std::string>{"wheel button 1", "wheel button -1", "wheel button -1"}));
}

TEST_F(X11Test, DoubleClickNeedsTwoPressesWithin500MsAnd4Pixels) {
    Open();
    const IRECT b = panel->Control("button").rect;
    struct Case {
        const char* name;
        int dx, dy, delayMs;
        bool isDouble;
    };
    const Case cases[] = {
        {"same place, quick", 0, 0, 0, true},
        {"4 pixels off", 4, -4, 0, true},
        {"5 pixels off", 5, 0, 0, false},
        {"too slow", 0, 0, 650, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        Script([&](cindral::X11InputDriver& d) {
            // A right click in between starts every case afresh.
            d.Click(b.R + 40, b.B + 40, 3);
            Read<int>(d, [&] {
                panel->log.clear();
                return 0;
            });
            // The server's event times decide: the two clicks go in one
            // write, so that a busy machine's pace cannot part a quick pair.
            d.Move(b.L + 10, b.T + 10);
            d.ClickTwice(b.L + 10 + c.dx, b.T + 10 + c.dy, c.delayMs);
            log = Read<std::vector<std::string>>(d, [&] { return panel->log; });
        });
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[2].substr(0, 4), c.isDouble ? "dbl " : "down") << log[2];
        EXPECT_EQ(log[3].substr(0, 3), "up ") << log[3];
    }
}

TEST_F(X11Test, SizeCursorOverTheGripArrowOutside) {
    Open();
    struct Case {
        int x, y;
        cindral::WindowCursor cursor;
    };
    const Case cases[] = {
        {kPanelWidth - kGripSide, kPanelHeight - kGripSide, cindral::WindowCursor::kSizeDiagonal},
        {kPanelWidth - kGripSide - 1, kPanelHeight - 4, cindral::WindowCursor::kArrow},
        {kPanelWidth - 2, kPanelHeight - 2, cindral::WindowCursor::kSizeDiagonal},
        {100, 100, cindral::WindowCursor::kArrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        cindral::WindowCursor cursor{};
        Script([&](cindral::X11InputDriver& d) {
            d.Move(c.x, c.y);
            cursor = Read<cindral::WindowCursor>(d, [&] { return window->Cursor(); });
        });
        EXPECT_EQ(cursor, c.cursor);
    }
}

// A window its client has mapped inside a window nobody shows yet is
// mapped but not on the screen: input cannot reach it until the parent is
// shown. Tests that drive a host's window wait for the second.
TEST_F(X11Test, AWindowMappedInAHiddenParentIsViewableOnceTheParentIsShown) {
    cindral::X11InputDriver& d = *driver;
    const uintptr_t parent = d.MakeWindow(0, 0, 0, 200, 100, false, false);
    const uintptr_t child = d.MakeWindow(parent, 10, 10, 50, 50);
    ASSERT_NE(parent, 0u);
    ASSERT_NE(child, 0u);
    const struct {
        const char* when;
        bool showParent, mapped, viewable;
    } cases[] = {
        {"parent hidden", false, true, false},
        {"parent shown", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.showParent) d.MapWindow(parent);
        d.RoundTrip();
        EXPECT_EQ(d.IsMapped(child), c.mapped);
        EXPECT_EQ(d.IsViewable(child), c.viewable);
    }
    d.DestroyWindow(parent);
    d.RoundTrip();
    EXPECT_FALSE(d.IsViewable(child)) << "a window that is gone";
}

TEST_F(X11Test, KeysArriveWithTheirCodesAndLeavingIsReportedOnce) {
    Open();
    std::vector<std::string> log;
    Script([&](cindral::X11InputDriver& d) {
        d.Move(100, 100);  // keys follow the pointer while no window has the focus
        d.Key("a");
        d.Key("A");
        d.Key("F5");
        d.Key("Left");
        d.Move(kPanelWidth + 50, 100);  // out of the window
        d.Move(kPanelWidth + 60, 100);
        log = Read<std::vector<std::string>>(d, [&] { return panel->log; });
    });
    EXPECT_EQ(log, (std::vector<std::string>{"key 97", "key 65", "key " + std::to_string(cindral::kWindowKeyF1 + 4),
                                             "key " + std::to_string(cindral::kWindowKeyLeft), "leave"}));
}

}  // namespace
}  // namespace x11kit
