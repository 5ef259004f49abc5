// The host echoes a parameter change the plug-in reported back to it; the
// echo guard keeps that echo from undoing a newer value. It remembers the
// last reported index and 0.2 seconds; every audio block takes its length
// off, and while time is left, host changes of that index are ignored.
//
// Reports arm it on any thread, the audio thread counts it down and the
// host's parameter thread asks it, so index and time share one atomic word:
// no reader sees one report's index with another's time.
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>

namespace cindral {

class EchoGuard {
public:
    static constexpr float kHoldSeconds = 0.2f;

    // Guards `index` for kHoldSeconds; an index of 0 or below guards
    // nothing (0 means none). Any thread.
    void Arm(int index) { mWord.store(Pack(index, kHoldSeconds), std::memory_order_relaxed); }

    // Takes one block of `frames` samples off the time while an index is
    // guarded; at 0 or below (or with a sample rate that gives no time)
    // index and time both become 0. An Arm meanwhile wins. Audio thread.
    void CountDown(int frames, double sampleRate) {
        uint64_t old = mWord.load(std::memory_order_relaxed);
        if (IndexOf(old) <= 0 || frames <= 0) return;
        // A sample rate that is not a positive finite number cannot measure
        // the block; the guard ends rather than holding forever.
        const bool rateOk = sampleRate > 0.0 && std::isfinite(sampleRate);
        const float left = rateOk ? static_cast<float>(TimeOf(old) - frames / sampleRate) : 0.0f;
        const uint64_t now = (left > 0.0f) ? Pack(IndexOf(old), left) : 0;
        mWord.compare_exchange_strong(old, now, std::memory_order_relaxed);
    }

    // True while a host change of `index` is the echo of a report. Any thread.
    bool Blocks(int index) const {
        const uint64_t w = mWord.load(std::memory_order_relaxed);
        return index > 0 && IndexOf(w) == index && TimeOf(w) > 0.0f;
    }

    // The guarded index (0: none) and its time left in seconds. Any thread.
    int Index() const { return IndexOf(mWord.load(std::memory_order_relaxed)); }
    float TimeLeft() const { return TimeOf(mWord.load(std::memory_order_relaxed)); }

private:
    static uint64_t Pack(int index, float seconds) {
        if (index <= 0) return 0;
        return (static_cast<uint64_t>(std::bit_cast<uint32_t>(seconds)) << 32) | static_cast<uint32_t>(index);
    }
    static int IndexOf(uint64_t w) { return static_cast<int32_t>(static_cast<uint32_t>(w)); }
    static float TimeOf(uint64_t w) { return std::bit_cast<float>(static_cast<uint32_t>(w >> 32)); }

    std::atomic<uint64_t> mWord{0};
};

}  // namespace cindral
