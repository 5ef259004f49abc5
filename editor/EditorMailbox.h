// The editor's mailbox: everything audio and host threads leave for the
// editor instead of touching its controls. The plug-in object keeps it, so
// that other threads may post before the editor exists and while it is torn
// down; the editor thread takes the posts at its tick.
//
// Posting is a single atomic operation: it never blocks, allocates or
// waits, so the audio thread may post inside a block. Four kinds of post:
// - parameter-dirty bits: the controls linked to a parameter are redrawn;
// - pending areas: a panel is repainted wholly;
// - view bits (View): a part of the editor is read again from the engine;
// - values (Value): a place the editor moves to, of which the latest counts.
// A bit posted twice before it is taken counts once; a value posted twice
// keeps the latest.
//
// Drain order, on the editor thread, once per tick:
// 1. The window's timer, first thing (IGraphicsWindow::ApplyMailbox): the GUI
//    settings (skin before scale), the parameter-dirty bits in ascending
//    order, the pending areas.
// 2. The plug-in object's refresh drain (Cindral::DrainRefreshPosts, from
//    the idle work the timer or a VST 2 host runs next, and at the editor's
//    opening), carried out by EditorView::CarryOutPosts: the views and
//    values, in the order that function lists;
//    pending areas it posts wait for the next tick's step 1.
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
    // The drum-note lights of the selected lane.
    static constexpr int kDrumNotes = 5;
    // What a value slot holds when nothing was posted to it since its take.
    static constexpr int32_t kNothing = std::numeric_limits<int32_t>::min();

    // Parts of the editor to read again from the engine.
    enum View : uint32_t {
        kModeView = 1u << 0,
        kProgramView = 1u << 1,
        kProgramName = 1u << 2,
        kChainName = 1u << 3,
        kLaneGroups = 1u << 4,
        kChainHeader = 1u << 5,
        kGateCaption = 1u << 6,
        kScaleCaption = 1u << 7,
        kCondition1 = 1u << 8,
        kCondition2 = 1u << 9,
        kConditionPage = 1u << 10,
        kClearStepSelection = 1u << 11,
        kMatrixDirty = 1u << 12,
        kChainPending = 1u << 13,
        kVariationPending = 1u << 14,
        kLaneBar0 = 1u << 15,  // lane bar r at kLaneBar0 << r (six bits)
    };

    // Places the editor moves to; the latest posted counts.
    enum Value : int {
        kMatrixRow,
        kPanelPage,
        kStepLit,
        kLanePage,
        kEditPageLit,
        kPlayPageLit,
        kDrumLane,
        kInfoParam,
        kOverlay,    // the matrix editor's overlay kind
        kChainSlot,  // the program-slot highlight
        kDrumLight0,  // note n's light at kDrumLight0 + n: 1 on, 0 off
        kGuiSkin = kDrumLight0 + kDrumNotes,
        kGuiScale,
        kValueCount,
    };

    // ---- Posting: any thread ----

    // The controls linked to the parameter are to be redrawn. An index
    // outside 0..998 is ignored.
    void PostParamDirty(int param) {
        if (param < 0 || param >= kParamCount) return;
        mParamBits[param / 64].fetch_or(uint64_t{1} << (param % 64), std::memory_order_release);
    }

    // Pending area 0, 1 or 2 is to be repainted wholly; other numbers are
    // ignored.
    void PostPendingArea(int area) {
        if (area < 0 || area >= kPendingAreaCount) return;
        mAreas.fetch_or(1u << area, std::memory_order_release);
    }

    // The views of `bits` (View values or-ed) are to be read again.
    void PostViews(uint32_t bits) { mViews.fetch_or(bits, std::memory_order_release); }

    // The value slot takes `value`.
    void PostValue(Value slot, int value) { mValues[slot].store(value, std::memory_order_release); }

    // The skin (951) or GUI scale (952) setting changed to `value`; any other
    // index is ignored.
    void PostGuiSetting(int index, int value) {
        if (index == cindral::kParamGuiSkin) PostValue(kGuiSkin, value);
        if (index == cindral::kParamGuiScale) PostValue(kGuiScale, value);
    }

    // ---- Taking: the editor thread, in the drain order above ----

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
        if (const int v = TakeValue(kGuiSkin); v != kNothing) f(cindral::kParamGuiSkin, v);
        if (const int v = TakeValue(kGuiScale); v != kNothing) f(cindral::kParamGuiScale, v);
    }

    // The posted view bits, cleared.
    uint32_t TakeViews() { return mViews.exchange(0, std::memory_order_acquire); }

    // The slot's latest value (kNothing when none was posted), cleared.
    int TakeValue(Value slot) { return mValues[slot].exchange(kNothing, std::memory_order_acquire); }

private:
    static constexpr int kWords = (kParamCount + 63) / 64;

    // Every value slot starts empty.
    struct Slot : std::atomic<int32_t> {
        Slot() : std::atomic<int32_t>(kNothing) {}
    };

    std::atomic<uint64_t> mParamBits[kWords] = {};
    std::atomic<uint32_t> mAreas{0};
    std::atomic<uint32_t> mViews{0};
    Slot mValues[kValueCount];
};
