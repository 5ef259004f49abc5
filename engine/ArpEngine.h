// The arpeggiator and step-sequencer engine together with the pattern bank
// it plays. One instance lives in each plug-in object; it owns no heap
// memory, and it reaches host and editor only through its EngineHost.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/BankRecords.h"
#include "engine/EngineHost.h"
#include "engine/ParamInfo.h"

namespace cindral {

struct ChunkBuf_t;

// The arpeggiator's step record, filled anew for each step.
struct ArpStep_t {
    uint8_t fixedKey;
    uint8_t polyOctave;
    int32_t stepType;      // 0 Off, 1 Nrm, 2 Rst, 3 Tie, 4 Chr, 5 Rnd (after the chance rule)
    int32_t nextStepType;
    uint8_t repeatNext;    // the next step's type was already decided by the chance rule
    int16_t keySelect;     // "KeySelect_" bits
    int16_t octaveBits;    // "Octave_" bits
    int16_t scaleStep;
    uint8_t velocityLane;
    int16_t gate;          // percent of a step
    uint8_t channel;
    uint8_t descending;
};

class ArpEngine {
public:
    ArpEngine() = default;
    // The engine is embedded in its plug-in object and never copied: other
    // parts hold its address (clipboard, output owner, engine tables).
    ArpEngine(const ArpEngine&) = delete;
    ArpEngine& operator=(const ArpEngine&) = delete;

    void SetHost(EngineHost* host) { mPlug = host; }
    EngineHost* Host() const { return mPlug; }

    // ---- Engine object ----------------------------------------------------
    void InitEngine();

    // Views of the current program and of the mode-specific tails. They are
    // computed from mProgram, so they follow every program change.
    ProgramParams_t& CurProgram() { return mPrograms[ProgramIndex(mProgram)]; }
    const ProgramParams_t& CurProgram() const { return mPrograms[ProgramIndex(mProgram)]; }
    int8_t* ArpProg() { return &CurProgram().b[23]; }
    int8_t* DrumProg() { return ArpProg(); }
    int8_t* GuitarProg() { return ArpProg(); }
    int8_t* ArpBank() { return &mBank.b[46]; }
    int8_t* DrumBank() { return ArpBank(); }
    int8_t* GuitarBank() { return ArpBank(); }
    // The operation mode as the engine acts on it: an unknown stored mode
    // behaves as mode 1.
    int Mode() const { return (mMode >= 1 && mMode <= 4) ? mMode : 1; }
    static int ProgramIndex(int p) { return (p >= 0 && p < kNumPrograms) ? p : 0; }
    Chain_t* ActiveChain();
    ChainVar_t* ActiveVariation();

    // ---- Parameter table ---------------------------------------------------
    // The descriptor of an index in this engine's mode and state, by value:
    // ranges that follow the bank are worked out from this engine alone.
    ParamInfo_t GetParamInfo(int index) const;
    ParamInfo_t GetChainVarValueInfo(int index, int chain, int variation) const;

    // ---- Parameter access and value text -----------------------------------
    int32_t GetParam(int index, int program, bool highestBit) const;
    bool SetParam(int index, int program, int32_t value, bool asMember);
    float GetParamNormalized(int index) const;
    bool SetParamNormalized(int index, float x);
    bool IsPolyStepParam(int index) const;
    int32_t GetStepParamAhead(int rowBase, int step) const;
    void ToggleStepValue(int index, int32_t value);
    int32_t GetDrumCellVelocity(int index, int program) const;
    void GetParamName(int index, char* out, size_t size) const;
    void GetParamValueText(int index, char* out, size_t size, bool listAll) const;
    void GetParamDisplay(int index, char* out, size_t size) const;
    void FormatParamValue(int index, char* out, size_t size, int32_t v, bool withUnit) const;
    void FormatBitmaskValue(int index, char* out, size_t size, int32_t v, bool listAll) const;
    void FormatSpecialValue(const ParamInfo_t& info, char* out, size_t size, int32_t v) const;
    void GetParamLabel(int index, char* out, size_t size) const;
    // Answers the value whose text equals `text`, 0 when none matches; `found`
    // tells the two apart. The caller's text is never changed.
    int32_t ParamValueFromText(int index, const char* text, bool* found = nullptr) const;

    // ---- Bank records and bank, program and page edits ---------------------

    // ---- MIDI input --------------------------------------------------------

    // ---- Input keys and chord recognition ----------------------------------

    // ---- Clock and step timing ---------------------------------------------

    // ---- Block processing and arpeggiator generator ------------------------

    // ---- Drum and guitar strum generators ----------------------------------

    // ---- State chunks, preset files, upgrades ------------------------------
    // Writers append at the buffer's length and answer false when the chunk
    // does not fit. They write the version bytes (22) into the engine.
    bool Bank_GetChunk(ChunkBuf_t* buf, bool compress);
    bool Program_GetChunk(ChunkBuf_t* buf, int program, bool compress);
    // Readers leave an error text (empty on success). A failed bank read leaves
    // the bank exactly as it was. Load mode 1 takes the whole bank area; 2
    // keeps bytes 0-9 and 21-23 (channels, ports, state, mode, selection).
    void Bank_SetChunk(ChunkBuf_t* buf, int start, int loadMode, char* err, size_t errSize);
    // Gives the position after the chunk, or -1 on error (text appended).
    int Program_SetChunk(ChunkBuf_t* buf, int aProgram, int pos, bool keepVersion, char* err,
                         size_t errSize);
    void LoadDefaultBank(int loadMode, bool applyHostRule);
    // Preset files; failures leave a text in the caller's buffer.
    void SaveBankFile(const char* path, char* text, size_t textSize);
    void LoadBankFile(const char* path, char* text, size_t textSize);
    void WriteProgramFXP(const char* path, char* text, size_t textSize);
    void ReadProgramFXP(const char* path, char* text, size_t textSize);
    bool WriteFXBHeader(ChunkBuf_t* buf) const;
    // Upgrades of chunks written by older versions; both give the stored
    // version (0: not recognised) and may rewrite the buffer and move *pos.
    int Convert_Bank(ChunkBuf_t* buf, int* pos);
    int Convert_Program(ChunkBuf_t* buf, int* pos);
    // The in-memory fix-ups of a version-20/21 program record, in this
    // engine's mode.
    void FixupProgramRecord(int program);

    // ---- Parameter-change reactions ----------------------------------------

    // ---- Chains and chain variations ---------------------------------------

    // ------------------------------------------------------------------------
    // Fields. The records are shared by the audio, host and editor threads as
    // the host sequences them; nothing here is allocated.

    // 1. Identity and selection
    EngineHost* mPlug = nullptr;
    int8_t mChain = kNone;
    int8_t mPrevChain = kNone;
    uint8_t mChainAdvanced = 0;
    int8_t mVariation = kNone;
    uint8_t mVariationFlag = 0;
    int8_t mProgram = 0;
    uint8_t mArpStateInEffect = 1;
    uint8_t mMode = 1;
    int16_t mLearnParam = 0;
    int16_t mLearnKind = 0;
    int32_t mLoadedBankVersion = 0;
    uint8_t mIndex = 0;
    int8_t mPrevOrderAlg = 0;

    // 2. Clock and timing
    float mStepPos = 0, mPrevStepPos = 0;
    float mSongPos = 0, mPrevSongPos = 0;
    float mShownBeat = 0;
    float mSampleRate = 0;
    float mTempo = 120.0f;
    int16_t mStepOffset = 0;
    float mPosEpsilon = 0;
    float mRestartOrigin = 0;
    float mPendingRestart = -1;
    int8_t mRestartState = 0;
    float mToleranceDeadline = -1.0f;
    float mLastSelectPos = 0;
    uint8_t mReleaseCount = 0;
    float mClockSamples = 0;
    int32_t mClockState = 0;
    float mStopSamples = 0;
    uint8_t mHostPlaying = 0, mPrevHostPlaying = 0, mJustStarted = 0;
    float mStepBeats = 0, mStepsPerBeat = 0, mSamplesPerBeat = 0, mSamplesPerStep = 0;
    float mInputQuant = 0, mTolerance = 0;
    uint8_t mChainWaitTaken = 0;
    int8_t mStep = kNone;
    int8_t mShownStep = kNone;
    uint8_t mNewStep = 0;
    uint8_t mChuck = 0;
    uint8_t mArpActive = 0;
    float mLatchOffset = 0;
    float mStepPosSteps = 0;
    float mShownStepPos = 0;
    int16_t mHeldKeyCount = 0;
    int16_t mStepKeyCount = 0;
    int8_t mChainSlot = kNone;
    int8_t mPrevChainSlot = 0;
    uint8_t mSlotCount = 0;
    float mChainLength = 0, mSlotPos = 0, mPrevSlotPos = 0, mSlotOrigin = 0;
    uint8_t mPageCount = 0;
    uint8_t mPage = 0;
    int8_t mPlayPage = 0;
    int8_t mShownPlayPage = kNone;
    uint8_t mStepsOnPage = 0;
    int8_t mCursorStep = 0;
    uint8_t mStepLedsDirty = 0;
    uint8_t mDisplayDirty = 1;
    // One-shot flags.
    uint8_t mAllNotesOff = 0, mKeyDown = 0, mKeyUp = 0, mAllKeysUp = 0, mKeysChanged = 0,
            mExpireRequest = 0;
    uint8_t mGenerate = 0, mInputEvent = 0, mToleranceRetrigger = 0, mRestartAtQuant = 0;
    uint8_t mChainSwitchPending = 0, mChainRestartPending = 0, mSlotRecompute = 0,
            mChainReset = 0, mSlotReloadPending = 0, mVariationChanged = 0,
            mVariationPending = 0;
    uint8_t mBankLoaded = 0;

    // 3. Texts
    char mNotesText[32] = {};
    char mShownNotesText[32] = {};
    char mShownChordText[32] = {};
    char mShownPrevChordText[32] = {};

    // 4. Run state
    int32_t mRunMode = 0, mPrevRunMode = 0, mOlderRunMode = 0;
    uint8_t mOutOfRangeHeld = 0, mOutOfRangeMute = 0;

    // 5. Key lists
    NoteList_t mKeysDown{}, mKeysLatched{}, mKeysSorted{}, mStepSnapshot{}, mStepKeys{};

    // 6. Chord state
    ChordInfo_t mChord{}, mPrevChord{};
    uint8_t mKeysReleased = 0;

    // 7. Output notes
    ArpEngine* mOutOwner = nullptr;
    NoteList_t mOutNotes{};

    // 8. Bank
    BankParams_t mBank{};
    int8_t mRuntime[2] = {};
    Chain_t mChains[kNumChains]{};
    uint8_t mLastPressure = 0;
    int8_t mPrevGateLaneMode = kNone;
    uint8_t mDrumNoteLight[5] = {};
    ProgramParams_t mPrograms[kNumPrograms]{};
    StepBlock_t mSteps[kNumPrograms]{};
    ProgramName_t mNames[kNumPrograms]{};
    int32_t mShiftSum = 0;

    // 9. Arpeggiator step
    ArpStep_t mArpStep{};
};

}  // namespace cindral
