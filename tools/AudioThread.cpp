/*
 * Runs each piece of work passed to Run on one worker thread while the caller blocks. One mutex
 * and condition variable carry the handoff: Run posts a pointer, Loop runs it under the lock and
 * clears it, and the destructor sets mQuit and joins.
 */
#include "tools/AudioThread.h"

namespace cindral::host {

AudioThread::AudioThread() : mThread([this] { Loop(); }) {}

AudioThread::~AudioThread() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQuit = true;
    }
    mWake.notify_all();
    mThread.join();
}

void AudioThread::Run(const std::function<void()>& work) {
    std::unique_lock<std::mutex> lock(mMutex);
    mWork = &work;
    mWake.notify_all();
    mWake.wait(lock, [this] { return mWork == nullptr; });
}

void AudioThread::Loop() {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return mQuit || mWork != nullptr; });
        if (mWork == nullptr) return;
        (*mWork)();
        mWork = nullptr;
        mWake.notify_all();
    }
}

}  // namespace cindral::host
