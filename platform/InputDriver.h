// Real input for the tools' scripts, sent through the window system from a
// thread of the script's own, so that it keeps flowing while the editor
// sits in a modal loop: the X11 driver sends it through XTest, the Win32
// one through SendInput. Positions are the target window's pixels.
//
// Sync() is how the script's thread knows the editor has handled what was
// sent: a message follows the input to the editor's window, and the editor
// acknowledges it (and runs the closures queued with it) when its loop
// reaches it.
//
// Calls: the script's thread.
#pragma once

#include <functional>
#include <string>

namespace cindral {

class InputDriver {
public:
    virtual ~InputDriver() = default;

    // Waits until the editor has handled everything sent before, running
    // onEditor on the editor thread first. False after 10 s without answer.
    virtual bool Sync(std::function<void()> onEditor = {}) = 0;

    // Input; each is followed by Sync(). delayMs holds the event back, so
    // that its time is that much later.
    virtual bool Move(int x, int y) = 0;
    virtual bool Press(int button, int delayMs = 0) = 0;
    virtual bool Release(int button, int delayMs = 0) = 0;
    virtual bool Click(int x, int y, int button = 1) = 0;
    // Positive notches turn the wheel away from the user.
    virtual bool Wheel(int x, int y, int notches) = 0;
    // A key by name: a printable character, "space", "Enter", "Escape",
    // "BackSpace", "Delete", "Home", "End", "Left", "Right", "Up", "Down",
    // "Tab", "F1".."F12". Shift is held for characters that need it.
    virtual bool Key(const std::string& name) = 0;
    // Each character of the text as a key.
    virtual bool Type(const std::string& text) = 0;
};

}  // namespace cindral
