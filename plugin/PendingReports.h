// Host reports waiting to be made: one mark per host parameter (0..582) and
// one for the program. The audio thread never calls the host, so a report
// made inside a block is marked here and the binding hands it on; a report
// made on another thread is marked in a second record and made once the
// plug-in lock is released. Marking allocates nothing and never waits.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/ParamIndex.h"

namespace cindral {

class PendingReports {
public:
    // Marks a report of `index`; indexes outside 0..582 are no host
    // parameters and are ignored. Any thread.
    void Mark(int index) {
        if (index < 0 || index >= kNumHostParams) return;
        mWords[index / 64].fetch_or(uint64_t{1} << (index % 64), std::memory_order_relaxed);
    }
    // Marks a report of the current program. Any thread.
    void MarkProgram() { mProgram.store(true, std::memory_order_relaxed); }

    // Takes the marks out, ascending: f(index) for each parameter report;
    // returns whether the program was reported. Marks made meanwhile stay
    // for the next take. Any thread.
    template <class F>
    bool Take(F f) {
        for (int w = 0; w < kWords; ++w) {
            // Most blocks report nothing: a plain read spares the exchange,
            // which costs the audio thread far more.
            if (mWords[w].load(std::memory_order_relaxed) == 0) continue;
            uint64_t bits = mWords[w].exchange(0, std::memory_order_relaxed);
            while (bits != 0) {
                const int bit = __builtin_ctzll(bits);
                bits &= bits - 1;
                f(w * 64 + bit);
            }
        }
        return mProgram.load(std::memory_order_relaxed) && mProgram.exchange(false, std::memory_order_relaxed);
    }

    // Moves every mark of this record into `to`. Any thread.
    void MoveInto(PendingReports& to) {
        for (int w = 0; w < kWords; ++w)
            to.mWords[w].fetch_or(mWords[w].exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
        if (mProgram.exchange(false, std::memory_order_relaxed)) to.MarkProgram();
    }

    // Whether nothing is marked. Any thread.
    bool Empty() const {
        for (const auto& w : mWords)
            if (w.load(std::memory_order_relaxed) != 0) return false;
        return !mProgram.load(std::memory_order_relaxed);
    }

private:
    static constexpr int kWords = (kNumHostParams + 63) / 64;
    std::atomic<uint64_t> mWords[kWords] = {};
    std::atomic<bool> mProgram{false};
};

}  // namespace cindral
