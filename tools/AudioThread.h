// A host's audio thread as a plug-in sees it, for our host tool.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace cindral::host {

// Runs work on a thread of its own, one piece at a time, the caller waiting:
// a host's audio thread as the plug-in sees it.
class AudioThread {
public:
    AudioThread();
    ~AudioThread();
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    // Runs `work` there and returns when it is done. Any one thread at a time.
    void Run(const std::function<void()>& work);

private:
    void Loop();

    std::mutex mMutex;
    std::condition_variable mWake;
    const std::function<void()>* mWork = nullptr;
    bool mQuit = false;
    std::thread mThread;
};

}  // namespace cindral::host
