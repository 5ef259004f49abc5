// A small window procedure standing in for the editor's in the X11 tests and
// the panel tool: a few plain controls drawn into a draw bitmap, a corner
// grip, the 16 ms timer, and a log of what reached which control.
//
//   "button"  a plain control (presses, releases, double clicks, wheel)
//   "menu"    a left press opens the menu tree of BuildMenu through the
//             UI services; the choice lands in menuResult
//   "name"    a left press opens the text entry through the UI services;
//             a commit lands in name
//   "box"     a left press opens the window's own text-entry box
//
// Every call: the editor thread.
#pragma once

#include "platform/IPopupMenu.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace x11kit {

constexpr int kPanelWidth = 640, kPanelHeight = 400;
constexpr int kGripSide = 16;

struct PanelControl {
    std::string name;
    IRECT rect;  // exclusive right and bottom
    LICE_pixel color;
};

// The menu the "menu" control shows: Alpha, Beta (checked), a separator,
// More > {One, Two, Three (disabled)}, Gamma (disabled).
struct PanelMenu {
    std::deque<IPopupMenu> menus;  // the root first; a deque keeps addresses
    PanelMenu();
    IPopupMenu* Root() { return &menus.front(); }
    IPopupMenu* More() { return &menus.back(); }
};

class TestPanel : public cindral::WindowProc {
public:
    explicit TestPanel(cindral::Window& window);

    void SetServices(cindral::UiServices* services) { mServices = services; }
    bool OnWindowMessage(const cindral::WindowMessage& m) override;

    const std::vector<PanelControl>& Controls() const { return mControls; }
    const PanelControl& Control(const std::string& name) const;
    // The control under the point, -1 for none.
    int HitTest(int x, int y) const;
    // The anchor of the menu in design units (the services' scale is 1).
    IRECT MenuAnchor() const;
    // Redraws everything into the draw bitmap and invalidates the window.
    void Redraw();
    LICE_SysBitmap& Draw() { return mDraw; }

    // What happened, one line per event: "down button 40 50", "up button
    // 40 50", "dbl button 40 50", "wheel button 1", "key 65", "leave".
    std::vector<std::string> log;
    int ticks = 0;
    int paints = 0;
    int captured = -1;  // the control holding the mouse
    std::string menuResult = "none";
    int rootChosen = -2, moreChosen = -2;  // each menu's chosen position after the last menu
    std::string name = "Bass 1";
    std::string boxText;
    int boxState = 0;  // the window's box: 1 focus, 3 cancel, 4 commit
    bool created = false, destroyed = false;
    // Called at every tick (tests).
    std::function<void()> onTick;

private:
    void Press(const cindral::WindowMessage& m, const char* kind);
    void Release(const cindral::WindowMessage& m);
    void PaintControl(const PanelControl& c);

    cindral::Window& mWindow;
    cindral::UiServices* mServices = nullptr;
    std::vector<PanelControl> mControls;
    LICE_SysBitmap mDraw;
};

}  // namespace x11kit
