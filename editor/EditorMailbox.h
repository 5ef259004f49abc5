// The editor's mailbox: what audio and host threads leave for the editor
// instead of touching its controls. The plug-in object keeps it, so that
// other threads may post before the editor exists and while it is torn
// down; the editor's timer takes everything at the start of each tick.
//
// Posting is a single atomic operation: it never blocks, allocates or
// waits, so the audio thread may post inside a block. A bit posted twice
// before the tick takes it counts once; a setting posted twice keeps the
// latest value.
#pragma once

#include "engine/ParamIndex.h"

#include <atomic>
#include <cstdint>
#include <limits>

class EditorMailbox {
public:
    // Parameters 0..998 can have linked controls (the link table's range).
    static constexpr int kParamCount = 999;
    static constexpr int kPendingAreaCount = 3;

    // The controls linked to the parameter are to be redrawn. An index
    // outside 0..998 is ignored. Any thread.
    void PostParamDirty(int param) {
        if (param < 0 || param >= kParamCount) return;
        mParamBits[param / 64].fetch_or(uint64_t{1} << (param % 64), std::memory_order_release);
    }

    // Pending area 0, 1 or 2 is to be repainted wholly; other numbers are
    // ignored. Any thread.
    void PostPendingArea(int area) {
        if (area < 0 || area >= kPendingAreaCount) return;
        mAreas.fetch_or(1u << area, std::memory_order_release);
    }

    // The skin (951) or GUI scale (952) setting changed to `value`; any other
    // index is ignored. Any thread.
    void PostGuiSetting(int index, int value) {
        if (std::atomic<int64_t>* slot = SettingSlot(index)) slot->store(value, std::memory_order_release);
    }

    // ---- Taking: the editor thread, at the start of its timer tick ----

    // Calls f(param) for every posted parameter, in ascending order, and
    // clears them.
    template <class F>
    void TakeParamDirty(F&& f) {
        for (int w = 0; w < kWords; ++w) {
            uint64_t bits = mParamBits[w].exchange(0, std::memory_order_acquire);
            while (bits != 0) {
                const int b = __builtin_ctzll(bits);
                bits &= bits - 1;
                f(w * 64 + b);
            }
        }
    }

    // The posted pending areas as bits (1 << area), cleared.
    uint32_t TakePendingAreas() { return mAreas.exchange(0, std::memory_order_acquire); }

    // Calls f(index, value) for each posted setting, the skin before the
    // scale, and clears them.
    template <class F>
    void TakeGuiSettings(F&& f) {
        for (int index : {cindral::kParamGuiSkin, cindral::kParamGuiScale}) {
            const int64_t v = SettingSlot(index)->exchange(kNothing, std::memory_order_acquire);
            if (v != kNothing) f(index, static_cast<int>(v));
        }
    }

private:
    static constexpr int kWords = (kParamCount + 63) / 64;
    static constexpr int64_t kNothing = std::numeric_limits<int64_t>::min();

    std::atomic<int64_t>* SettingSlot(int index) {
        if (index == cindral::kParamGuiSkin) return &mSkin;
        if (index == cindral::kParamGuiScale) return &mScale;
        return nullptr;
    }

    std::atomic<uint64_t> mParamBits[kWords] = {};
    std::atomic<uint32_t> mAreas{0};
    std::atomic<int64_t> mSkin{kNothing};
    std::atomic<int64_t> mScale{kNothing};
};
