#include "engine/ArpEngine.h"

#include <cstring>
#include <initializer_list>

#include "engine/EditClipboard.h"

namespace cindral {

void ArpEngine::InitEngine() {
    // Output list and key lists.
    std::memset(&mOutNotes, 0, sizeof mOutNotes);
    mOutOwner = this;
    for (NoteList_t* l : {&mKeysDown, &mKeysLatched, &mKeysSorted, &mStepSnapshot, &mStepKeys})
        std::memset(l, 0, sizeof *l);
    // Chord records.
    mChord = mPrevChord = EmptyChord();
    mKeysReleased = 0;
    // The mode tails and current program are views; only the index is set.
    mIndex = 0;
    // Bank records.
    std::memset(&mBank, 0, sizeof mBank);
    std::memset(mRuntime, 0, sizeof mRuntime);
    std::memset(mChains, 0, sizeof mChains);
    std::memset(mPrograms, 0, sizeof mPrograms);
    std::memset(mSteps, 0, sizeof mSteps);
    std::memset(mNames, 0, sizeof mNames);
    // Clock, timing, texts and the listed initial values.
    EngineHost* plug = mPlug;
    ArpEngine* owner = mOutOwner;
    mChainAdvanced = 0;
    mVariationFlag = 0;
    mStepPos = mPrevStepPos = mSongPos = mPrevSongPos = mShownBeat = 0;
    mSampleRate = 0;
    mTempo = 120.0f;
    mStepOffset = 0;
    mPosEpsilon = 0;
    mRestartOrigin = 0;
    mPendingRestart = -1;
    mRestartState = 0;
    mToleranceDeadline = -1.0f;
    mLastSelectPos = 0;
    mReleaseCount = 0;
    mClockSamples = 0;
    mClockState = 0;
    mStopSamples = 0;
    mHostPlaying = mPrevHostPlaying = mJustStarted = 0;
    mStepBeats = mStepsPerBeat = mSamplesPerBeat = mSamplesPerStep = 0;
    mInputQuant = mTolerance = 0;
    mChainWaitTaken = 0;
    mStep = mShownStep = kNone;
    mNewStep = mChuck = mArpActive = 0;
    mLatchOffset = mStepPosSteps = mShownStepPos = 0;
    mHeldKeyCount = mStepKeyCount = 0;
    mChainSlot = kNone;
    mPrevChainSlot = 0;
    mSlotCount = 0;
    mChainLength = mSlotPos = mPrevSlotPos = mSlotOrigin = 0;
    mPageCount = mPage = 0;
    mPlayPage = 0;
    mShownPlayPage = kNone;
    mStepsOnPage = 0;
    mCursorStep = 0;
    mStepLedsDirty = 0;
    mDisplayDirty = 1;
    mAllNotesOff = mKeyDown = mKeyUp = mAllKeysUp = mKeysChanged = mExpireRequest = 0;
    mGenerate = mInputEvent = mToleranceRetrigger = mRestartAtQuant = 0;
    mChainSwitchPending = mChainRestartPending = mSlotRecompute = mChainReset = 0;
    mSlotReloadPending = mVariationChanged = mVariationPending = 0;
    mBankLoaded = 0;
    std::memset(mNotesText, 0, sizeof mNotesText);
    std::memset(mShownNotesText, 0, sizeof mShownNotesText);
    std::memset(mShownChordText, 0, sizeof mShownChordText);
    std::memset(mShownPrevChordText, 0, sizeof mShownPrevChordText);
    std::strcpy(mShownChordText, "-");
    std::strcpy(mShownPrevChordText, "-");
    mArpStateInEffect = 1;
    mChain = mPrevChain = mVariation = kNone;
    mProgram = 0;
    mShiftSum = 0;
    mMode = 1;
    mLastPressure = 0;
    mPrevGateLaneMode = kNone;
    std::memset(mDrumNoteLight, 0, sizeof mDrumNoteLight);
    mRunMode = mPrevRunMode = mOlderRunMode = 0;
    mOutOfRangeHeld = mOutOfRangeMute = 0;
    mLearnParam = mLearnKind = 0;
    mLoadedBankVersion = 0;
    mPrevOrderAlg = 0;
    std::memset(&mArpStep, 0, sizeof mArpStep);
    mPlug = plug;
    mOutOwner = owner;
    // A new plug-in object's engine empties the process's clipboard.
    if (mIndex == 0) gClipboard.Clear();
}

Chain_t* ArpEngine::ActiveChain() {
    return (mChain >= 0 && mChain < kNumChains) ? &mChains[mChain] : nullptr;
}

ChainVar_t* ArpEngine::ActiveVariation() {
    Chain_t* c = ActiveChain();
    return (c && mVariation >= 0 && mVariation < kNumChainVars) ? &c->vars[mVariation] : nullptr;
}

}  // namespace cindral
