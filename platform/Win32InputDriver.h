// Real input for the Windows tools and tests: SendInput from the script's
// thread (the system routes it as a user's own: the window under the
// pointer, capture, double clicks, the focus window's keys), the sync
// message that follows it to the editor's window, and reading the window's
// pixels back.
//
// A sync posted behind input could overtake it (Windows hands posted
// messages out before input), so the editor acknowledges a sync only once
// no input waits in its queue; otherwise it tries again on a timer of the
// window's, whose message comes out after the input. The driver outlives
// its window's messages.
//
// Calls: one thread at a time per driver (the script's thread), except
// Attach (the editor thread, before input starts).
#pragma once

#include "platform/Bitmap.h"
#include "platform/InputDriver.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace cindral {

class Win32Window;

class Win32InputDriver : public InputDriver {
public:
    // The window input is aimed at (an HWND): positions are its client
    // pixels, and its editor acknowledges syncs.
    void SetTarget(uintptr_t window) { mTarget = window; }
    // Editor thread: the window hands this driver's sync messages to it.
    void Attach(Win32Window& window);

    bool Sync(std::function<void()> onEditor = {}) override;
    bool Move(int x, int y) override;
    bool Press(int button, int delayMs = 0) override;
    bool Release(int button, int delayMs = 0) override;
    bool Click(int x, int y, int button = 1) override;
    bool Wheel(int x, int y, int notches) override;
    bool Key(const std::string& name) override;
    bool Type(const std::string& text) override;

    // The target window's client pixels (opaque), read back from its
    // device context.
    bool Grab(LICE_SysBitmap* out);

private:
    bool SendButton(int button, bool down, int delayMs);
    bool SendKey(unsigned vk, bool shift);
    // Runs on the editor thread for each sync message.
    void OnSyncMessage(uint32_t seq);

    uintptr_t mTarget = 0;
    uint32_t mSent = 0;
    // The latest sync waiting for the input ahead of it. Editor thread.
    uint32_t mRetrySeq = 0;

    // Shared with the editor thread.
    std::mutex mMutex;
    std::condition_variable mAcked;
    uint32_t mAck = 0;
    std::deque<std::pair<uint32_t, std::function<void()>>> mOnEditor;
};

}  // namespace cindral
