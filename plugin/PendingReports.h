// Host reports waiting to be made: one mark per host parameter (0..582), one
// for the program and one for a change of most values at once. The audio thread never calls the host, so a report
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
        // The word's summary bit after its mark: a take that clears the
        // summary first never misses the mark, at worst it finds it next time.
        mSummary.fetch_or(uint64_t{1} << (index / 64), std::memory_order_release);
    }
    // Marks a report of the current program. Any thread.
    void MarkProgram() { mProgram.store(true, std::memory_order_relaxed); }
    // Marks that most values changed at once (a program change): the host
    // is to read every value again. Any thread.
    void MarkValuesChanged() { mValuesChanged.store(true, std::memory_order_relaxed); }
    // Takes that mark out. Any thread.
    bool TakeValuesChanged() {
        return mValuesChanged.load(std::memory_order_relaxed) &&
               mValuesChanged.exchange(false, std::memory_order_relaxed);
    }

    // Takes the marks out, ascending: f(index) for each parameter report;
    // returns whether the program was reported. Marks made meanwhile stay
    // for the next take. Any thread.
    template <class F>
    bool Take(F f) {
        // Most blocks report nothing: a plain read of the summary spares the
        // exchanges, which cost the audio thread far more.
        uint64_t words = mSummary.load(std::memory_order_relaxed);
        if (words != 0) words = mSummary.exchange(0, std::memory_order_acquire);
        while (words != 0) {
            const int w = __builtin_ctzll(words);
            words &= words - 1;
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
        if (Take([&to](int index) { to.Mark(index); })) to.MarkProgram();
        if (TakeValuesChanged()) to.MarkValuesChanged();
    }

    // Whether nothing is marked. Any thread.
    bool Empty() const {
        return mSummary.load(std::memory_order_relaxed) == 0 && !mProgram.load(std::memory_order_relaxed) &&
               !mValuesChanged.load(std::memory_order_relaxed);
    }

private:
    static constexpr int kWords = (kNumHostParams + 63) / 64;
    static_assert(kWords <= 64, "one summary bit per word");
    std::atomic<uint64_t> mWords[kWords] = {};
    std::atomic<uint64_t> mSummary{0};  // bit w: word w may hold marks
    std::atomic<bool> mProgram{false};
    std::atomic<bool> mValuesChanged{false};
};

}  // namespace cindral
