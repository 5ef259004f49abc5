// The text entry of a window whose entry box we draw ourselves in a nested
// modal loop (the X11 and Win32 windows): the state the window reports,
// and the focus, commit and cancel messages sent around the loop.
//
// Every call: the editor thread.
#pragma once

#include "platform/ModalUi.h"
#include "platform/Window.h"

#include <functional>
#include <string>

namespace cindral {

// What runs the text-entry box in a nested loop for the window; the editor
// loop does.
class ModalHost {
public:
    virtual ~ModalHost() = default;
    // Runs the entry to its end; answers TextEntrySession::kCommit with the
    // text in *text, or kCancel. Editor thread.
    virtual int RunTextEntry(const TextEntryBox& box, std::string* text) = 0;
};

class DrawnTextEntry {
public:
    void SetHost(ModalHost* host) { mHost = host; }

    // Window::OpenTextEntry for `window`, whose procedure `send` reaches:
    // kTextEntryFocus, then the loop, then kTextEntryCommit or
    // kTextEntryCancel. Refused while an entry is open, without a host or
    // a window.
    bool Open(const Window& window, const TextEntryBox& box, const std::function<void(const WindowMessage&)>& send) {
        if (!window.IsOpen() || mOpen || !mHost) return false;
        mOpen = true;
        mText = box.initial;
        WindowMessage m;
        m.type = WindowMessageType::kTextEntryFocus;
        send(m);
        std::string text = box.initial;
        const int state = window.IsOpen() ? mHost->RunTextEntry(box, &text) : TextEntrySession::kCancel;
        if (state == TextEntrySession::kCommit) mText = text;
        m.type = state == TextEntrySession::kCommit ? WindowMessageType::kTextEntryCommit
                                                    : WindowMessageType::kTextEntryCancel;
        send(m);
        return true;
    }

    bool IsOpen() const { return mOpen; }
    const std::string& Text() const { return mText; }
    void Close() { mOpen = false; }

private:
    ModalHost* mHost = nullptr;
    bool mOpen = false;
    std::string mText;
};

}  // namespace cindral
