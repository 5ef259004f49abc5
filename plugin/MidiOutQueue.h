// The MIDI a plug-in object sends within one process call, waiting to be
// handed to the host in sample order (the VST 3 output event list, the VST 2
// process-events calls at the end of the block). Its room is
// allocated once, at construction, and it never grows: growing on the audio
// thread would allocate. It holds far more than a block can send; a message
// beyond its room is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "engine/EngineHost.h"

namespace cindral {

class MidiOutQueue {
public:
    static constexpr int kCapacity = 8192;

    // Creating thread. Without memory the queue has no room and drops everything.
    MidiOutQueue() : mMsgs(new (std::nothrow) IMidiMsg[kCapacity]) {}

    // Inserts `msg` after every queued message whose offset is less than or
    // equal to its own, so messages of one offset keep their sending order.
    // False when it was dropped. Audio thread (the plug-in lock held).
    bool Add(const IMidiMsg& msg) {
        if (!mMsgs || mCount >= kCapacity) return false;
        // The engine sends mostly in time order: search from the back.
        int at = mCount;
        while (at > 0 && mMsgs[at - 1].offset > msg.offset) {
            mMsgs[at] = mMsgs[at - 1];
            --at;
        }
        mMsgs[at] = msg;
        ++mCount;
        return true;
    }

    int Count() const { return mCount; }
    const IMidiMsg& operator[](int i) const { return mMsgs[i]; }
    void Clear() { mCount = 0; }

private:
    std::unique_ptr<IMidiMsg[]> mMsgs;
    int mCount = 0;
};

}  // namespace cindral
