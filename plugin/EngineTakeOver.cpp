#include "plugin/EngineTakeOver.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace cindral {

namespace {

// One field, whole: the copy's value when the work changed it.
template <class T>
void TakeWhole(T& live, const T& before, const T& after) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (std::memcmp(&before, &after, sizeof(T)) != 0) std::memcpy(&live, &after, sizeof(T));
}

// A record of independent bytes, byte by byte.
template <class T>
void TakeBytes(T& live, const T& before, const T& after) {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) == 1);
    if (std::memcmp(&before, &after, sizeof(T)) == 0) return;
    auto* l = reinterpret_cast<unsigned char*>(&live);
    const auto* b = reinterpret_cast<const unsigned char*>(&before);
    const auto* a = reinterpret_cast<const unsigned char*>(&after);
    // Eight bytes at a time: a mask with 0xFF in each byte the work changed.
    size_t i = 0;
    for (; i + 8 <= sizeof(T); i += 8) {
        uint64_t lw, bw, aw;
        std::memcpy(&lw, l + i, 8);
        std::memcpy(&bw, b + i, 8);
        std::memcpy(&aw, a + i, 8);
        const uint64_t diff = aw ^ bw;
        if (diff == 0) continue;
        constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        const uint64_t high = ~(((diff & kLow7) + kLow7) | diff | kLow7);  // 0x80 where a byte is 0
        const uint64_t changed = ((high >> 7) ^ 0x0101010101010101ull) * 0xFF;
        lw = (lw & ~changed) | (aw & changed);
        std::memcpy(l + i, &lw, 8);
    }
    for (; i < sizeof(T); ++i)
        if (a[i] != b[i]) l[i] = a[i];
}

template <class T, size_t N>
void TakeEach(T (&live)[N], const T (&before)[N], const T (&after)[N]) {
    for (size_t i = 0; i < N; ++i) TakeBytes(live[i], before[i], after[i]);
}

void TakeChain(Chain_t& live, const Chain_t& before, const Chain_t& after) {
    TakeBytes(live.params, before.params, after.params);
    TakeBytes(live.slots, before.slots, after.slots);
    TakeWhole(live.name, before.name, after.name);
    TakeEach(live.vars, before.vars, after.vars);
}

}  // namespace

void TakeOverEngine(ArpEngine& live, const ArpEngine& before, const ArpEngine& after) {
    // The bank records.
    TakeBytes(live.mBank, before.mBank, after.mBank);
    for (int c = 0; c < kNumChains; ++c) TakeChain(live.mChains[c], before.mChains[c], after.mChains[c]);
    TakeEach(live.mPrograms, before.mPrograms, after.mPrograms);
    TakeEach(live.mSteps, before.mSteps, after.mSteps);
    for (int p = 0; p < kNumPrograms; ++p) TakeWhole(live.mNames[p], before.mNames[p], after.mNames[p]);
    TakeBytes(live.mRuntime, before.mRuntime, after.mRuntime);

    auto take = [&](auto ArpEngine::*field) { TakeWhole(live.*field, before.*field, after.*field); };
    // What the bank, its reactions and the selections decide.
    take(&ArpEngine::mMode);
    take(&ArpEngine::mProgram);
    take(&ArpEngine::mChain);
    take(&ArpEngine::mPrevChain);
    take(&ArpEngine::mVariation);
    take(&ArpEngine::mVariationFlag);
    take(&ArpEngine::mArpStateInEffect);
    take(&ArpEngine::mLearnParam);
    take(&ArpEngine::mLearnKind);
    take(&ArpEngine::mLoadedBankVersion);
    take(&ArpEngine::mPrevOrderAlg);
    take(&ArpEngine::mBankLoaded);
    take(&ArpEngine::mShiftSum);
    take(&ArpEngine::mPrevGateLaneMode);
    TakeBytes(live.mDrumNoteLight, before.mDrumNoteLight, after.mDrumNoteLight);
    // Pages and the editor's flags.
    take(&ArpEngine::mPageCount);
    take(&ArpEngine::mPage);
    take(&ArpEngine::mShownPlayPage);
    take(&ArpEngine::mStepsOnPage);
    take(&ArpEngine::mCursorStep);
    take(&ArpEngine::mStepLedsDirty);
    take(&ArpEngine::mDisplayDirty);
    // Step, clock, restart and chain position as the reactions set them
    // (a program, chain or 'ARP State' change restarts or moves them).
    take(&ArpEngine::mStepPos);
    take(&ArpEngine::mPrevStepPos);
    take(&ArpEngine::mSongPos);
    take(&ArpEngine::mPrevSongPos);
    take(&ArpEngine::mShownBeat);
    take(&ArpEngine::mPosEpsilon);
    take(&ArpEngine::mRestartOrigin);
    take(&ArpEngine::mPendingRestart);
    take(&ArpEngine::mRestartState);
    take(&ArpEngine::mToleranceDeadline);
    take(&ArpEngine::mLastSelectPos);
    take(&ArpEngine::mClockSamples);
    take(&ArpEngine::mClockState);
    take(&ArpEngine::mStopSamples);
    take(&ArpEngine::mStepBeats);
    take(&ArpEngine::mStepsPerBeat);
    take(&ArpEngine::mSamplesPerBeat);
    take(&ArpEngine::mSamplesPerStep);
    take(&ArpEngine::mInputQuant);
    take(&ArpEngine::mTolerance);
    take(&ArpEngine::mLatchOffset);
    take(&ArpEngine::mStepPosSteps);
    take(&ArpEngine::mChainWaitTaken);
    take(&ArpEngine::mStep);
    take(&ArpEngine::mShownStep);
    take(&ArpEngine::mArpActive);
    take(&ArpEngine::mChainSlot);
    take(&ArpEngine::mPrevChainSlot);
    take(&ArpEngine::mChainLength);
    take(&ArpEngine::mSlotPos);
    take(&ArpEngine::mSlotOrigin);
    take(&ArpEngine::mChainCycles);
    take(&ArpEngine::mPrevChainCycles);
    take(&ArpEngine::mRunMode);
    take(&ArpEngine::mPrevRunMode);
    take(&ArpEngine::mOlderRunMode);
    // Requests to the block pass: each flag on its own, so a request a block
    // raised meanwhile survives one the work raised.
    TakeBytes(live.mOneShot, before.mOneShot, after.mOneShot);
}

}  // namespace cindral
