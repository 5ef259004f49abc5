/*
 * Implements the test panel's window procedure. The constructor lays out four named controls and
 * paints them into a draw bitmap. OnWindowMessage routes each window message to counters, the
 * event log, or the Press and Release handlers. Press captures the mouse, logs the hit control
 * and, on a left press or double click, opens the window's own text-entry box, a popup menu or a
 * text entry through the UI services; results land in public fields the tests read. Drawing always
 * goes into mDraw first and reaches the screen only when a paint message presents it, so each
 * change repaints into the bitmap and then invalidates a rectangle.
 */
#include "tests/x11/kit/TestPanel.h"

#include "platform/Lice.h"
#include "platform/Text.h"

#include <string>

namespace x11kit {

using cindral::WindowMessage;
using cindral::WindowMessageType;

// Both menus are created before either address is taken, and the deque keeps those addresses fixed
// as the second is added, so the root's More item can point at the submenu; items appear in the
// order they are added here.
PanelMenu::PanelMenu() {
    menus.emplace_back();
    menus.emplace_back();
    IPopupMenu* root = Root();
    IPopupMenu* more = More();
    more->AddItem("One");
    more->AddItem("Two");
    more->AddItem("Three", IPopupMenu::kDisabled);
    root->AddItem("Alpha");
    root->AddItem("Beta", IPopupMenu::kChecked);
    root->AddSeparator();
    root->AddItem("More", more);
    root->AddItem("Gamma", IPopupMenu::kDisabled);
}

// The list order is the hit-test and paint order, and its indices are what HitTest and captured
// hold; Redraw at the end gives the bitmap a full picture before any paint message can present it.
TestPanel::TestPanel(cindral::Window& window) : mWindow(window), mDraw(kPanelWidth, kPanelHeight) {
    mControls = {
        {"button", IRECT(30, 30, 150, 70), 0xFF3060A0},
        {"menu", IRECT(30, 90, 200, 120), 0xFF40A040},
        {"name", IRECT(30, 140, 230, 170), 0xFFF0F0F0},
        {"box", IRECT(260, 140, 460, 170), 0xFFE0E0B0},
    };
    Redraw();
}

// Linear search by name; an unknown name yields the first control instead of failing.
const PanelControl& TestPanel::Control(const std::string& n) const {
    for (const PanelControl& c : mControls)
        if (c.name == n) return c;
    return mControls.front();
}

// Rectangles are half-open, so a point on R or B lies outside: the button spans 30..150 by 30..70,
// so (149, 69) hits index 0 and (150, 50) gives -1. With overlapping rectangles the earliest in
// the list wins.
int TestPanel::HitTest(int x, int y) const {
    for (size_t i = 0; i < mControls.size(); ++i) {
        const IRECT& r = mControls[i].rect;
        if (x >= r.L && x < r.R && y >= r.T && y < r.B) return static_cast<int>(i);
    }
    return -1;
}

// Lowers the exclusive right and bottom by one so R and B are the last pixels inside the menu
// control: 30, 90, 199, 119.
IRECT TestPanel::MenuAnchor() const {
    const IRECT& r = Control("menu").rect;
    return IRECT(r.L, r.T, r.R - 1, r.B - 1);
}

// The fill covers the whole rectangle, erasing old text before the new text is drawn inset 6 px
// sideways and 7 px vertically; the name and box controls show their current strings, the others
// their own names.
void TestPanel::PaintControl(const PanelControl& c) {
    const IRECT& r = c.rect;
    LICE_FillRect(&mDraw, r.L, r.T, r.R - r.L, r.B - r.T, c.color, 1.0f, LICE_BLIT_MODE_COPY);
    const std::string text = c.name == "name" ? name : c.name == "box" ? boxText : c.name;
    IText style("DejaVu Sans", 14, IColor(255, 0, 0, 0), kAlignNear);
    DrawITextInto(&mDraw, &style, text.c_str(), IRECT(r.L + 6, r.T + 7, r.R - 6, r.B - 7));
}

// Clears to the background, paints every control and the grip, then invalidates the whole panel so
// the next paint message presents it.
void TestPanel::Redraw() {
    mDraw.Clear(0xFF202428);
    for (const PanelControl& c : mControls) PaintControl(c);
    // The corner grip.
    LICE_FillRect(&mDraw, kPanelWidth - kGripSide, kPanelHeight - kGripSide, kGripSide, kGripSide, 0xFF909090, 1.0f,
                  LICE_BLIT_MODE_COPY);
    mWindow.Invalidate(IRECT(0, 0, kPanelWidth, kPanelHeight));
}

// Capture is taken for any button so the release comes back here, and captured keeps the hit index
// for Release. Every press is logged, but only a left press or double click goes on to open
// anything; right and middle presses stop after the log line.
void TestPanel::Press(const WindowMessage& m, const char* kind) {
    mWindow.SetCapture();
    captured = HitTest(m.x, m.y);
    const std::string target = captured >= 0 ? mControls[static_cast<size_t>(captured)].name : "-";
    log.push_back(std::string(kind) + " " + target + " " + std::to_string(m.x) + " " + std::to_string(m.y));
    // A double click acts as a second press, as on the editor's controls.
    if (m.type != WindowMessageType::kLButtonDown && m.type != WindowMessageType::kLButtonDblClk) return;
    // The window's own box needs no UI services; its outcome arrives later as text-entry messages
    // handled in OnWindowMessage.
    if (target == "box") {
        cindral::TextEntryBox b;
        b.area = Control("box").rect;
        b.style = IText("DejaVu Sans", 14, IColor(255, 0, 0, 0), kAlignNear);
        b.initial = boxText;
        b.maxLen = 16;
        mWindow.OpenTextEntry(b);
        return;
    }
    // The menu and name controls need the UI services; before SetServices a press on them is only
    // logged.
    if (!mServices) return;
    if (target == "menu") {
        // ShowPopupMenu returns the chosen menu directly, so the menu can live on this frame.
        // menuResult is reset first so a dismissal leaves "none", both menus' chosen positions are
        // stored either way, and a choice in the submenu reads as "More/One" and so on.
        PanelMenu menu;
        IPopupMenu* chosen = mServices->ShowPopupMenu(menu.Root(), MenuAnchor());
        menuResult = "none";
        rootChosen = menu.Root()->GetChosenItemIdx();
        moreChosen = menu.More()->GetChosenItemIdx();
        if (chosen) {
            const int idx = chosen->GetChosenItemIdx();
            menuResult = (chosen == menu.More() ? std::string("More/") : std::string()) + chosen->GetItemText(idx);
        }
    } else if (target == "name") {
        // This entry returns whether text was committed, with the text in text; only then is name
        // replaced, repainted and its rectangle invalidated. The area's R and B are the last
        // pixels inside the control.
        std::string text;
        const IRECT& r = Control("name").rect;
        IText style("DejaVu Sans", 14, IColor(255, 0, 0, 0), kAlignNear);
        if (mServices->OpenTextEntry(IRECT(r.L, r.T, r.R - 1, r.B - 1), style, name, 48, &text)) {
            name = text;
            PaintControl(Control("name"));
            mWindow.Invalidate(r);
        }
    }
}

// The release is credited to the control captured by the press even if the pointer has left it;
// only without a capture is the release point hit-tested. Resetting captured makes a later stray
// release fall back to hit-testing.
void TestPanel::Release(const WindowMessage& m) {
    mWindow.ReleaseCapture();
    const int idx = captured >= 0 ? captured : HitTest(m.x, m.y);
    captured = -1;
    const std::string target = idx >= 0 ? mControls[static_cast<size_t>(idx)].name : "-";
    log.push_back("up " + target + " " + std::to_string(m.x) + " " + std::to_string(m.y));
}

// Returns true for messages handled here and false for the rest, including key downs that carry no
// key code.
bool TestPanel::OnWindowMessage(const WindowMessage& m) {
    switch (m.type) {
        case WindowMessageType::kCreate:
            created = true;
            // The editor's timer starts on creation, so ticks counts from then.
            mWindow.StartTimer(cindral::kEditorTimerId, cindral::kEditorTimerMs);
            return true;
        case WindowMessageType::kDestroyed: destroyed = true; return true;
        case WindowMessageType::kClose: mWindow.Destroy(); return true;
        case WindowMessageType::kPaint:
            ++paints;
            // Paint only presents the bitmap for the update region; nothing is drawn here, so only
            // what is already in mDraw shows.
            mWindow.Present(mDraw, m.update);
            return true;
        case WindowMessageType::kTimer:
            // Other timers are taken but not counted.
            if (m.timerId != cindral::kEditorTimerId) return true;
            ++ticks;
            if (onTick) onTick();
            return true;
        case WindowMessageType::kSetCursor: {
            // Uses the window's current size, so the diagonal cursor follows the window's
            // bottom-right 16-pixel square.
            const bool grip = m.x >= mWindow.Width() - kGripSide && m.y >= mWindow.Height() - kGripSide;
            mWindow.SetCursor(grip ? cindral::WindowCursor::kSizeDiagonal : cindral::WindowCursor::kArrow);
            return true;
        }
        case WindowMessageType::kLButtonDown:
        case WindowMessageType::kRButtonDown:
        case WindowMessageType::kMButtonDown: Press(m, "down"); return true;
        case WindowMessageType::kLButtonDblClk: Press(m, "dbl"); return true;
        case WindowMessageType::kLButtonUp:
        case WindowMessageType::kRButtonUp:
        case WindowMessageType::kMButtonUp: Release(m); return true;
        case WindowMessageType::kMouseWheel: {
            // Wheel coordinates are shifted by the message's origin before the hit test, unlike
            // button coordinates. The logged delta is in whole notches, truncated toward zero.
            const int idx = HitTest(m.x - m.originX, m.y - m.originY);
            log.push_back("wheel " + (idx >= 0 ? mControls[static_cast<size_t>(idx)].name : std::string("-")) + " " +
                          std::to_string(m.wheelDelta / cindral::kWheelDeltaPerNotch));
            return true;
        }
        // Each move re-arms leave tracking so a later exit produces the leave line.
        case WindowMessageType::kMouseMove: mWindow.TrackMouseLeave(); return true;
        case WindowMessageType::kMouseLeave: log.push_back("leave"); return true;
        case WindowMessageType::kKeyDown:
            if (m.keyCode == cindral::kWindowKeyNone) return false;
            log.push_back("key " + std::to_string(m.keyCode));
            return true;
        case WindowMessageType::kTextEntryFocus: boxState = 1; return true;
        case WindowMessageType::kTextEntryCommit:
            // The text is read before the entry is closed; then only the box control is repainted
            // and its rectangle invalidated.
            boxState = 4;
            boxText = mWindow.TextEntryText();
            mWindow.CloseTextEntry();
            PaintControl(Control("box"));
            mWindow.Invalidate(Control("box").rect);
            return true;
        case WindowMessageType::kTextEntryCancel:
            boxState = 3;
            mWindow.CloseTextEntry();
            return true;
        default: return false;
    }
}

}  // namespace x11kit
