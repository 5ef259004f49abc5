// The clock: host transport and the key-driven internal clock, step timing
// with swing and page lock, restart rules, input quantize, and the chain
// positions and chain switching that follow the song position.
//
// With sample-accurate timing, positions are those of the (sub-)block's LAST
// sample. Input acts at a sub-block's first sample (the block pass splits at
// every message), so the restart rules measure keys there (mBlockBeats
// back). With that, a step that begins inside a sub-block is found in it and
// its offset lands on the step's first sample. Positions come from sample
// counts (the host's block start, the internal clock's anchor), never from
// sums of block lengths, so every block size finds the same samples.
#include <algorithm>
#include <cmath>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/GridMath.h"

namespace cindral {

namespace {

constexpr double kSyncTable[17] = {1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 3.0 / 16, 1.0 / 4, 1.0 / 3, 3.0 / 8, 1.0 / 2,
                                   2.0 / 3,  3.0 / 4,  1.0,     4.0 / 3, 3.0 / 2,  2.0,     3.0,     4.0};
constexpr double kQuantTable[13] = {0,       1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 3.0 / 4, 1.0,
                                    4.0 / 3, 2.0,     4.0,     8.0,     16.0,    4.0};
constexpr int kChainQuantOnePlusOne = 12;

// Guards floor/ceil against the last bits of accumulated block lengths.
constexpr double kPosTiny = 1e-9;

// Hosts hand over song positions rounded to their own ticks (1/960 or
// 1/1920 of a quarter and coarser), so consecutive blocks disagree by a few
// samples with the sample count. A host position this close to where the
// running count stands is the same place: the shortest input-quantize
// tolerance, within which a late key already counts as on the grid, and the
// shortest step ("1/64"). It is 60 ticks of a 960-per-quarter host at any
// tempo and holds a millisecond of jitter up to 3,750 BPM; a real jump, a
// loop, is longer than any step.
constexpr double kSamePlaceBeats = kSyncTable[0];

// Guards sample-count comparisons against the last bits of a product.
constexpr double kSampleTiny = 1e-6;

int StepsOf(const ProgramParams_t& p) { return std::clamp<int>(p.b[prog::kSteps], 0, kNumSteps); }

}  // namespace

double ArpEngine::SyncBeats(int syncIndex) { return kSyncTable[std::clamp(syncIndex, 0, 16)]; }

double ArpEngine::InputQuantBeats(int index) { return index <= 0 ? 0.0 : kQuantTable[std::min(index, 11)]; }

double ArpEngine::ChainQuantBeats(int index) { return index <= 0 ? 0.0 : kQuantTable[std::min(index, 12)]; }

void ArpEngine::UpdateStepLength() {
    const ProgramParams_t& p = CurProgram();
    const StepLengthInputs inputs{p.b[prog::kSync], mBank.b[bank::kInputQuant], mBank.b[bank::kQuantTolerance], mTempo,
                                  mSampleRate};
    if (inputs == mStepLengthInputs) return;
    mStepLengthInputs = inputs;
    mStepBeats = SyncBeats(p.b[prog::kSync]);
    mStepsPerBeat = 1.0 / mStepBeats;
    mSamplesPerBeat = mTempo > 0 ? mSampleRate / mTempo * 60.0 : 0.0;
    mSamplesPerStep = mSamplesPerBeat * mStepBeats;
    mSampleBeats = mSamplesPerBeat > 0 ? 1.0 / mSamplesPerBeat : 0.0;
    mInputQuant = InputQuantBeats(mBank.b[bank::kInputQuant]);
    const int tol = std::clamp<int>(mBank.b[bank::kQuantTolerance], 0, 10);
    mTolerance = tol == 0 ? 0.0 : tol == 1 ? mStepBeats : kSyncTable[tol - 2];
}

bool ArpEngine::IsArpActive() {
    if (!ArpStateRuns(mBank.b[bank::kArpState])) return false;
    switch (mBank.b[bank::kRestartOn]) {
        case kRestartKey:
            if (CountActive(&mKeysLatched) == 0 && CountActive(&mStepSnapshot) == 0) return false;
            return mRestartState == kRestartIdle || mRestartState == kRestartPending;
        case kRestartFirstKey: return mPendingRestart > -1;
        default:  // "beat 0", "play" and unknown stored values
            return mHostPlaying || mClockState != kClockOff;
    }
}

void ArpEngine::ResetTiming() {
    mBank.b[bank::kChainVariation] = kNone;
    if (IsLiveEngine()) mPlug->RefreshParamControls(kParamChainVariation);
    mSongPos = mPrevSongPos = mShownBeat = mRestartOrigin = 0;
    if (!mOneShot.keyDown) {
        mRestartState = kRestartIdle;
        mPendingRestart = -1;
        mToleranceDeadline = -1;
    }
}

bool ArpEngine::PointReached(double at, double pos) const {
    // As the block pass finds the point's sample.
    return (at - pos) * mSamplesPerBeat <= 1e-6;
}

double ArpEngine::ClockStopSamples() const { return std::floor(1.2 * mSampleRate) + 1; }

void ArpEngine::TakeHostPosition(double prevTempo, double prevRate) {
    const bool known = mPlug->HasSongPosPPQ();
    const double reported = known ? mPlug->GetSongPosPPQ() : 0.0;
    // A start, a new tempo or a new rate takes the host's word. A host
    // without a musical position has none to give while it plays on: the
    // count goes on from where the old tempo brought it, as exact positions do.
    if (!known && mPrevHostPlaying && (mTempo != prevTempo || mSampleRate != prevRate)) {
        mHostBlockPos = mNextSongPos;
        return;
    }
    if (!mPrevHostPlaying) {
        mHostReportedPos = reported;
        mHostBlockPos = known ? ExactHostPosition(reported) : reported;
        return;
    }
    if (mTempo != prevTempo || mSampleRate != prevRate) {
        mHostBlockPos = mHostReportedPos = reported;
        return;
    }
    // A host without a musical position, or one whose position stands
    // still while it plays, is counted on from the samples, as the internal
    // clock counts; so is a host within its rounding of the count.
    const bool stands = !known || reported == mHostReportedPos;
    const bool samePlace = std::fabs(reported - mNextSongPos) < kSamePlaceBeats - kPosTiny;
    if (known) mHostReportedPos = reported;
    mHostBlockPos = (stands || samePlace) ? mNextSongPos : ExactHostPosition(reported);
}

double ArpEngine::ExactHostPosition(double reported) {
    // A start or a jump has no count of our own to ride on, but the host
    // counts its samples exactly where it may round the quarters (to 1/960
    // or 1/1920 of a quarter: a few samples). Where the host's sample
    // position, at this tempo, puts the block within a millisecond of its
    // quarters, the quarters were rounded and the samples say where the
    // block lies. Within half a sample the two agree (a whole sample count
    // cannot say more), and further apart the song has had another tempo:
    // the quarters hold then. The block's own tempo counts: the step length
    // takes it up only after this.
    const double spb = mTempo > 0 ? mSampleRate / mTempo * 60.0 : 0.0;
    if (!(spb > 0) || !mPlug->HasSongPosSamples()) return reported;
    const double samples = static_cast<double>(mPlug->GetSongPosSamples());
    const double apart = std::fabs(samples - reported * spb);
    if (apart <= 0.5 + kSampleTiny || apart > 0.001 * mSampleRate + kSampleTiny) return reported;
    return samples / spb;
}

void ArpEngine::TakeTransportChange() {
    if (mHostPlaying == mPrevHostPlaying) return;
    const bool start = mHostPlaying != 0;
    mClockState = kClockOff;
    mSlotOrigin = 0;
    mPrevHostPlaying = mHostPlaying;
    ResetTiming();
    mOneShot.transportJump = 1;
    if (start) {
        const double hostStart = mHostBlockPos;
        // The pass reached the sample before the start: the transport takes
        // up from its first sample, and a step that began before it waits.
        mSongPos = hostStart - (mSamplesPerBeat > 0 ? 1.0 / mSamplesPerBeat : 0.0);
        mNextSongPos = hostStart;
        if (mBank.b[bank::kRestartOn] == kRestartPlay) {
            mRestartOrigin = hostStart;
            if (mInputQuant > 0) mRestartOrigin = std::ceil((hostStart - mPosEpsilon) / mInputQuant) * mInputQuant;
        }
        mOneShot.justStarted = 1;
        mArpActive = IsArpActive();
    } else {
        mOneShot.allNotesOff = 1;
        mChord = mPrevChord = EmptyChord();
        for (NoteList_t* l : {&mKeysDown, &mKeysLatched, &mKeysSorted, &mStepSnapshot, &mStepKeys}) *l = NoteList_t{};
        mKeysReleased = 0;
        mStepLedsDirty = 1;
    }
}

void ArpEngine::StopInternalClock() {
    mClockState = kClockOff;
    mOneShot.generate = 1;
    mOneShot.inputEvent = 1;
    mStepLedsDirty = 1;
    ResetTiming();
    for (int i = 0; InNoteList(mOutNotes, i); ++i) {
        NoteRec_t& r = mOutNotes.notes[i];
        if (r.state == kNoteFree) continue;
        r.held = kHeldNone;
        r.state = kNoteFree;
    }
}

namespace {

// The internal clock's position at this sub-block's first sample, from its
// sample count since the anchor; a start sets the anchor at 0 and puts the
// last sample reached just before it. Counts the sub-block's samples on.
double InternalClockStart(ArpEngine& e, int32_t n, double spb, double sample, double& last) {
    if (e.mOneShot.justStarted) {
        e.mClockSamples = 0;
        e.mClockAnchorSamples = 0;
        e.mClockAnchorPos = 0;
        e.mClockAnchorSpb = spb;
        last = -sample;
    } else if (spb != e.mClockAnchorSpb) {
        // A new tempo counts on from where the old one brought the clock.
        e.mClockAnchorPos +=
            e.mClockAnchorSpb > 0 ? (e.mClockSamples - e.mClockAnchorSamples) / e.mClockAnchorSpb : 0.0;
        e.mClockAnchorSamples = e.mClockSamples;
        e.mClockAnchorSpb = spb;
    }
    const double first = e.mClockAnchorPos + (e.mClockSamples - e.mClockAnchorSamples) * sample;
    e.mClockSamples += n;
    if (e.mClockState == kClockStopPending) e.mStopSamples += n;
    return first;
}

// The host's position at this sub-block's first sample: the host reports
// the block's start, a sub-block starts later.
double HostSubBlockStart(ArpEngine& e, int32_t n, double sample) {
    const double first = e.mHostBlockPos + e.mSubBlockStart * sample;
    // Anything but the next sample is a jump: pending roll notes and
    // the chain position start over.
    if (std::fabs(first - e.mNextSongPos) > 0.5 * sample) {
        e.mOneShot.transportJump = 1;
        e.mOneShot.slotRecompute = 1;
    }
    e.mNextSongPos = first + n * sample;
    return first;
}

// A jump back (a loop): "beat 0" follows it, the others keep running.
void FollowLoopBack(ArpEngine& e, double first, double last, int restartOn) {
    if (restartOn == kRestartBeat0) {
        e.mRestartOrigin = 0;
        e.mLatchOffset = 0;
    } else {
        e.mLatchOffset += std::ceil(last - first - kPosTiny);
    }
}

// A key pressed late, within the input-quantize tolerance: at its
// deadline a restart from the grid point it missed happens at once, in
// this very sub-block, so that the step sounds once, not once before the
// restart and again a sample later.
void RestartAtMissedGridPoint(ArpEngine& e, double offsetBeats) {
    // Nothing pending and no key to start a deadline: the usual sub-block.
    if (e.mToleranceDeadline == -1 && !e.mOneShot.keyDown) return;
    const double missed = e.TakeToleranceDeadline(e.mStepPos - e.mBlockBeats + offsetBeats);
    if (!(missed > -1)) return;  // no deadline passed
    e.mPendingRestart = missed;
    e.mRestartState = kRestartIdle;
    e.mRestartOrigin += missed - e.mLatchOffset;
    e.mLatchOffset = 0;
    e.mArpActive = e.IsArpActive();
    e.mOneShot.restartAtQuant = 1;
    e.mStepPos = e.mSongPos - e.mRestartOrigin;
}

// Restart on a key: a requested restart waits for the next input-quantize
// point (or none), and once the pattern reaches it the origin moves there.
void RestartOnKey(ArpEngine& e, int restartOn) {
    const double keyPos = e.mStepPos - e.mBlockBeats;  // where this sub-block's input acted
    if (e.mRestartState == kRestartRequested) {
        if (e.mInputQuant <= 0) {
            e.mPendingRestart = keyPos;
            e.mRestartState = kRestartPending;
        } else {
            e.mRestartState = e.mPendingRestart > -1 ? kRestartPending : kRestartPendingSilent;
            e.mPendingRestart = keyPos <= 0 ? 0.0 : std::ceil((keyPos - e.mPosEpsilon) / e.mInputQuant) * e.mInputQuant;
        }
        e.mArpActive = e.IsArpActive();
    }
    if ((e.mRestartState == kRestartPending || e.mRestartState == kRestartPendingSilent) &&
        e.mPendingRestart <= e.mStepPos + kPosTiny) {
        e.mRestartState = restartOn == kRestartFirstKey ? kRestartFirstKeyDone : kRestartIdle;
        // The latch offset is folded into the origin here; keeping it as
        // well would start the pattern that far from its first step.
        e.mRestartOrigin += e.mPendingRestart - e.mLatchOffset;
        e.mLatchOffset = 0;
        e.mArpActive = e.IsArpActive();
        if (keyPos > 0) e.mOneShot.restartAtQuant = 1;
        e.mStepPos = e.mSongPos - e.mRestartOrigin;
    }
}

}  // namespace

void ArpEngine::UpdateSongPosition(int32_t nFrames) {
    const int32_t n = std::max<int32_t>(nFrames, 0);
    const double spb = mSamplesPerBeat;
    const double sample = mSampleBeats;
    // Without sample-accurate timing a step plays at the start of the first
    // block that begins in it, so positions stay those of the block's start.
    const int32_t endSamples = (n > 0 && SampleAccurate()) ? n - 1 : 0;
    mBlockBeats = endSamples * sample;
    const int restartOn = mBank.b[bank::kRestartOn];

    // The internal clock stops on its own sample, at a sub-block's start.
    if (!mHostPlaying && mClockState == kClockStopPending && mStopSamples >= ClockStopSamples()) StopInternalClock();

    // The song position of this sub-block's first sample, from sample
    // counts: the host's block start, or the internal clock's anchor.
    double last = mSongPos;  // the last sample the pass reached
    double first = last;
    const bool moving = mHostPlaying || mClockState != kClockOff;
    if (mHostPlaying)
        first = HostSubBlockStart(*this, n, sample);
    else if (moving)
        first = InternalClockStart(*this, n, spb, sample, last);
    mSongPos = moving ? first + mBlockBeats : last;
    // Grids are crossed between the sample before this sub-block and its
    // last one, in the current timeline: after a start or a jump nothing
    // that lies before it is chased.
    mPrevSongPos = moving ? mSongPos - n * sample : mSongPos;
    if (moving && last - first >= 1.0 - kPosTiny) FollowLoopBack(*this, first, last, restartOn);

    // Pattern position and the restart rules.
    if (restartOn == kRestartBeat0) {
        mRestartState = kRestartIdle;
        mStepPos = mSongPos - mRestartOrigin;
    } else {
        mStepPos = mSongPos - mRestartOrigin + mLatchOffset;
    }
    const int offsetMs = mBank.b[bank::kClockOffset];
    const double offsetBeats = offsetMs == 0 ? 0.0 : offsetMs * mTempo / 60000.0;
    RestartAtMissedGridPoint(*this, offsetBeats);
    if (restartOn == kRestartKey || restartOn == kRestartFirstKey) RestartOnKey(*this, restartOn);

    // Clock offset.
    mStepPos += offsetBeats;
    mPrevStepPos = moving ? mStepPos - n * sample : mStepPos;
}

void ArpEngine::CheckStepBoundary() {
    const int arp = mBank.b[bank::kArpState];
    const double q = mInputQuant;
    if (!ArpStateRuns(arp) || (q <= 0 && Mode() != kModeFixedKeys)) {
        if (mOneShot.keyDown || mOneShot.keyUp) mOneShot.inputEvent = 1;
        return;
    }
    // Input quantize 0 (mode 2) has no grid to cross.
    if (q > 0 && FloorOf(mStepPos / q + kPosTiny) != FloorOf(mPrevStepPos / q + kPosTiny)) mOneShot.inputEvent = 1;
    if (mStepPos < mPrevStepPos || mOneShot.justStarted) mOneShot.inputEvent = 1;
}

double ArpEngine::TakeToleranceDeadline(double first) {
    const double q = mInputQuant;
    if (!ArpStateRuns(mBank.b[bank::kArpState]) || !(q > 0)) return -1;
    // Keys act on the sub-block's first sample, and the deadline acts on
    // the first sample at or past it, which starts a sub-block of its own.
    if (mTolerance > 0 && mOneShot.keyDown) {
        const double base = std::floor(first / q + kPosTiny) * q;
        const double late = first - base - mPosEpsilon;
        if (late > 0 && late < mTolerance) mToleranceDeadline = base + mTolerance;
    }
    if (mToleranceDeadline != -1 && PointReached(mToleranceDeadline, first)) {
        mToleranceDeadline = -1;
        mOneShot.toleranceRetrigger = 1;
        // 'Restart On' "key": the pattern restarts from the grid point the
        // late key missed.
        if (mBank.b[bank::kRestartOn] == kRestartKey && mOneShot.keysChanged)
            return std::floor((first + mPosEpsilon) / q) * q;
    }
    return -1;
}

void ArpEngine::UpdateChainPosition() {
    if (!mArpActive || mStepPos < 0) {
        mChainSlot = kNone;
        return;
    }
    // Without a chain there is no slot to find: the path below would only
    // clear what is clear already (this runs on every sub-block).
    if (mChainSlot == kNone && !mOneShot.slotRecompute && !ActiveChain()) return;
    const double pos = mStepPos;
    // With the step count's tolerance: the step that begins a slot finds
    // that slot, however the position was rounded.
    if (!mOneShot.justStarted && !mOneShot.slotRecompute &&
        FloorOf((pos - mSlotOrigin) * mStepsPerBeat + kPosTiny) ==
            FloorOf((mPrevStepPos - mSlotOrigin) * mStepsPerBeat + kPosTiny))
        return;
    const bool rebase = mOneShot.slotRecompute || mOneShot.justStarted;
    mOneShot.slotRecompute = 0;
    Chain_t* chain = ActiveChain();
    if (!chain) {
        mChainSlot = kNone;
        return;
    }
    if (mRuntime[kRuntimePageLock]) {  // page lock: the chain stands still
        if (mChainSlot == kNone) mChainSlot = 0;
        return;
    }
    const ChainVar_t* var = ActiveVariation();
    const int8_t* slots = var ? var->slots : chain->slots;
    double spans[kNumSlots] = {};
    double length = 0;
    for (int s = 0; s < kNumSlots; ++s) {
        if (slots[s] < 0) continue;
        const ProgramParams_t& p = mPrograms[ProgramIndex(slots[s])];
        spans[s] = StepsOf(p) * SyncBeats(p.b[prog::kSync]);
        length += spans[s];
    }
    const bool lengthChanged = length != mChainLength;
    mChainLength = length;
    const double cycles = length > 0 ? std::floor(pos / length + kPosTiny) : 0.0;
    mSlotPos = pos - length * cycles;
    int playing = kNone;
    double start = 0;
    for (int s = 0; s < kNumSlots; ++s) {
        if (slots[s] < 0) continue;
        if (mSlotPos >= start - kPosTiny && mSlotPos < start + spans[s] - kPosTiny) {
            playing = s;
            break;
        }
        start += spans[s];
    }
    mChainSlot = static_cast<int8_t>(playing);
    mSlotOrigin = cycles * length + (playing >= 0 ? start : 0.0);
    const int32_t c = static_cast<int32_t>(std::min(cycles, 1e9));
    mPrevChainCycles = (rebase || lengthChanged) ? c : mChainCycles;
    mChainCycles = c;
}

namespace {

// Swing stretches the first step of each pair and squeezes the second:
// where unswung position x (in steps) falls on the swung grid.
double Swung(double x, int swing) {
    if (swing == 0) return x;
    const double split = (swing + 100) / 100.0;
    const double pair = 2 * std::floor(x / 2);
    const double f = x - pair;
    return f >= split ? pair + 2 - (100.0 / (100 - swing)) * (2 - f) : pair + f * 100.0 / (swing + 100);
}

// Where swung step `count` began, in unswung steps, for its sample offset.
double SwungBoundary(double count, int swing) {
    if (swing == 0) return count;
    const double pair = 2 * std::floor(count / 2);
    return count - pair >= 1 ? pair + (swing + 100) / 100.0 : pair;
}

// A whole step count x into 0..m-1; counts within int's range wrap as
// integers.
double WrapSteps(double x, int m) {
    if (std::fabs(x) < 1e9) {
        const int r = static_cast<int>(x) % m;
        return static_cast<double>(r < 0 ? r + m : r);
    }
    return x - std::floor(x / m) * m;
}

// The sample offset of a boundary x samples before the sub-block's end.
int32_t OffsetBefore(double x, int32_t n) {
    return std::clamp<int32_t>(n - 1 - static_cast<int32_t>(std::floor(x + 1e-6)), 0, n - 1);
}

}  // namespace

void ArpEngine::UpdateStepIndex(int32_t runMode, int32_t nFrames) {
    const ProgramParams_t& prog = CurProgram();
    const int steps = StepsOf(prog);
    const int32_t n = std::max<int32_t>(nFrames, 0);
    mNewStep = 0;
    mStepOffset = 0;

    // Early exits: no pattern steps to place.
    if (runMode == kRunThru || mRestartState == kRestartPendingSilent) {
        mStep = kNone;
        mStepPosSteps = 0;
        return;
    }
    if (runMode == kRunChord) {
        UpdateChordStep(n);
        return;
    }

    // Position in steps.
    double p = mStepPos * mStepsPerBeat;
    double pPrev = mPrevStepPos * mStepsPerBeat;
    // With the tolerance the step count takes below: a position a rounding
    // error short of 0 is at the first step already.
    if (p + kPosTiny < 0 || !mArpActive || steps == 0) {
        mStep = kNone;
        return;
    }
    // Inside the playing chain slot.
    if (mSlotOrigin > 0) {
        p -= mSlotOrigin / mStepBeats;
        pPrev -= mSlotOrigin / mStepBeats;
        if (p < 0) {
            const double shift = steps * std::ceil(-p / steps);
            p += shift;
            pPrev += shift;
        }
    }
    const int swing = std::clamp<int>(prog.b[prog::kSwing], -50, 50);
    const double q = Swung(p, swing);
    const double count = FloorOf(q + kPosTiny);

    // The step count is taken once, with one tolerance, and the pattern's
    // step follows from it: a position a rounding error short of the
    // pattern's end is never its last step and its first at once. Page
    // lock loops the visible page; otherwise the pattern loops.
    const int start = 16 * std::clamp<int>(mPage, 0, 3);
    const int len = std::min(steps, start + 16) - start;
    const int step = (mRuntime[kRuntimePageLock] && len > 0) ? start + static_cast<int>(WrapSteps(count - start, len))
                                                             : static_cast<int>(WrapSteps(count, steps));
    mStep = static_cast<int8_t>(std::clamp(step, 0, steps - 1));
    mStepPosSteps = mStep + std::max(0.0, q - count);

    // A step is new when its boundary falls in this sub-block. A start, a
    // jump or a change of 'Sync' or program between two steps moves the
    // count without crossing a boundary: the step in progress then waits
    // for the next one.
    if (count == FloorOf(Swung(pPrev, swing) + kPosTiny)) return;
    mNewStep = 1;
    if (mBank.b[bank::kSampleAccurate] && n > 0)
        mStepOffset = OffsetBefore(std::max(0.0, (p - SwungBoundary(count, swing)) * mSamplesPerStep), n);
}

void ArpEngine::UpdateChordStep(int32_t n) {
    // One chord per quantize point: its offset is that of the grid point.
    mStep = 0;
    mStepPosSteps = 0;
    const double q = mInputQuant;
    if (q <= 0 || mSamplesPerBeat <= 0 || n <= 0) return;
    const double grid = std::floor(mStepPos / q + kPosTiny) * q;
    if (grid > mPrevStepPos + kPosTiny && mBank.b[bank::kSampleAccurate])
        mStepOffset = OffsetBefore((mStepPos - grid) * mSamplesPerBeat, n);
}

// ---- Chain switching -------------------------------------------------------

void ArpEngine::SelectChain(int chain, uint8_t flags) {
    const int numChains = std::clamp<int>(mBank.b[bank::kNumChains], 1, kNumChains);
    chain = std::clamp(chain, -1, numChains - 1);
    mBank.b[bank::kCurChain] = static_cast<int8_t>(chain);
    mBank.b[bank::kChainVariation] = kNone;
    ApplyChainSelection(false, flags);
    if ((flags & kChangeReport) && IsLiveEngine()) {
        mPlug->ReportParamChange(kParamCurrentChain);
        mPlug->ReportParamChange(kParamChainVariation);
    }
}

namespace {
// The selected chain as stored; a loaded byte outside 0..15 means none.
int SelectedChain(const BankParams_t& bank) {
    const int c = bank.b[bank::kCurChain];
    return (c >= 0 && c < kNumChains) ? c : -1;
}
}  // namespace

void ArpEngine::ApplyChainSelection(bool immediate, uint8_t flags) {
    const int selected = SelectedChain(mBank);
    if (!immediate && selected != -1 && mStep != kNone && mBank.b[bank::kChainQuant] != 0) {
        mOneShot.chainSwitchPending = 1;
        if (selected == mChain && IsPatternRunning() && std::fabs(mSongPos - mLastSelectPos) >= 1.0)
            mOneShot.chainRestartPending = 1;
        mLastSelectPos = mSongPos;
        mChainWaitTaken = 0;
        return;
    }
    SwitchChain(selected);
    // The new chain's own slot, not the old chain's slot number.
    UpdateChainPosition();
    if (LoadChainSlotProgram(flags)) {
        mRunMode = GetRunMode();
        UpdateStepIndex(mRunMode, 0);
    }
    if ((flags & kChangeRefresh) && IsLiveEngine()) {
        mPlug->RefreshChainHeader();
        mPlug->HighlightChainSlot(mChainSlot);
    }
}

void ArpEngine::SwitchChain(int chain) {
    chain = (chain >= 0 && chain < kNumChains) ? chain : -1;
    mPrevChain = mChain;
    mChain = static_cast<int8_t>(chain);
    if (mBank.b[bank::kChainRestart]) {
        const double q = ChainQuantBeats(mBank.b[bank::kChainQuant]);
        const double origin = q > 0 ? std::floor(mSongPos / q + 0.5) * q : mSongPos;
        const double latch = mBank.b[bank::kRestartOn] == kRestartBeat0 ? 0.0 : mLatchOffset;
        const double shift = origin - mRestartOrigin - latch;
        mRestartOrigin = origin;
        mLatchOffset = 0;
        mStepPos -= shift;
        mPrevStepPos -= shift;
    }
    mVariation = kNone;
    mVariationFlag = 0;
    mBank.b[bank::kChainVariation] = kNone;
    // The new chain's slots and length are worked out afresh.
    mOneShot.slotRecompute = 1;
    if (chain < 0) return;
    const Chain_t& c = mChains[chain];
    const int ch = OutChannel();
    if (c.params[1] >= 0) SendBankSelect(c.params[1]);
    if (c.params[0] >= 0) SendOutMsg(0, 0xC0 | ch, c.params[0], 0);
    if (c.params[2] >= 0) SendOutMsg(0, 0xB0 | ch, 7, c.params[2]);
}

void ArpEngine::SendBankSelect(int bank) {
    if (bank < 0 || bank > 127) return;
    const int ch = OutChannel();
    switch (mBank.b[bank::kBankMsgFormat]) {
        case 1: SendOutMsg(0, 0xB0 | ch, 32, bank); break;
        case 2:
            SendOutMsg(0, 0xB0 | ch, 0, 0);
            SendOutMsg(0, 0xB0 | ch, 32, bank);
            break;
        default: SendOutMsg(0, 0xB0 | ch, 0, bank); break;
    }
}

bool ArpEngine::AdvanceChain() {
    Chain_t* chain = ActiveChain();
    if (!chain) return false;
    // A cycle end is an event: it is taken once, whether it acts or not.
    const bool cycleEnded = mChainCycles > mPrevChainCycles;
    if (cycleEnded) mPrevChainCycles = mChainCycles;
    const ChainVar_t* var = ActiveVariation();
    const int next = var ? var->params[3] : chain->params[3];
    if (next < 0 || next > 18 || SelectedChain(mBank) != mChain || !cycleEnded) return false;

    if (mOneShot.chainRestartPending) {
        mOneShot.chainRestartPending = 0;
        mOneShot.slotRecompute = 1;
    } else {
        int target;
        switch (next) {
            case 0: target = mPrevChain; break;
            case 1: target = std::max(mPrevChain - 1, 0); break;
            case 2: target = std::min(mPrevChain + 1, 15); break;
            default: target = next - 3; break;
        }
        const int numChains = std::clamp<int>(mBank.b[bank::kNumChains], 1, kNumChains);
        mBank.b[bank::kCurChain] = static_cast<int8_t>(std::clamp(target, -1, numChains - 1));
    }
    if (mBank.b[bank::kChainQuant] == 0) mOneShot.chainReset = 1;
    if (IsLiveEngine()) {
        mPlug->RefreshParamControls(kParamCurrentChain);
        mPlug->ReportParamChange(kParamCurrentChain);
    }
    return true;
}

bool ArpEngine::LoadChainSlotProgram(uint8_t flags) {
    Chain_t* chain = ActiveChain();
    if (!chain) return false;
    const ChainVar_t* var = ActiveVariation();
    const int8_t* slots = var ? var->slots : chain->slots;
    const int slot = (mChainSlot >= 0 && mChainSlot < kNumSlots) ? mChainSlot : 0;
    const int program = slots[slot];
    if (program < 0 || program == mProgram) return false;
    SelectProgram(program, flags);
    UpdateStepLength();
    return true;
}

namespace {

// Whether this sub-block crossed a point of a grid of q beats of the song.
bool SongGridCrossed(const ArpEngine& e, double q) {
    return q > 0 && FloorOf(e.mSongPos / q + kPosTiny) != FloorOf(e.mPrevSongPos / q + kPosTiny);
}

}  // namespace

void ArpEngine::SwitchChainsAndVariations(int32_t nFrames) {
    if (mRuntime[kRuntimePageLock]) return;  // page lock holds the chain
    const bool arpOn = ArpStateRuns(mBank.b[bank::kArpState]);
    bool switched = false;

    // 'Next chain' at the end of a cycle.
    if (IsPatternRunning() && ActiveChain()) AdvanceChain();

    // The chain grid. The grids are only looked at when something waits
    // for them: this runs on every sub-block.
    const int cq = mBank.b[bank::kChainQuant];
    const int selected = SelectedChain(mBank);
    const bool waiting = selected != mChain || mOneShot.chainRestartPending;
    const bool due = mOneShot.chainReset || (waiting && SongGridCrossed(*this, ChainQuantBeats(cq)));
    if (due) {
        if (!waiting) {
            // The selected chain is the one playing and no restart is pending.
        } else if (cq == kChainQuantOnePlusOne && !mChainWaitTaken && !mOneShot.chainReset) {
            mChainWaitTaken = 1;
            if (IsLiveEngine()) mPlug->RefreshParamControls(kParamCurrentChain);
            mOneShot.chainRestartPending = 0;
        } else {
            SwitchChain(selected);
            UpdateChainPosition();
            mOneShot.chainRestartPending = 0;
            mBank.b[bank::kChainVariation] = static_cast<int8_t>(EvalChainVariation());
            mOneShot.variationChanged = mBank.b[bank::kChainVariation] != mVariation;
            switched = true;
        }
        mOneShot.chainReset = 0;
    }

    // The variation grid.
    int wanted = mBank.b[bank::kChainVariation];
    if (wanted < -1 || wanted >= kNumChainVars || !ActiveChain()) wanted = -1;
    if (wanted != mVariation && (mOneShot.variationChanged || SongGridCrossed(*this, mInputQuant))) {
        mVariation = static_cast<int8_t>(wanted);
        if (wanted == -1) mVariationFlag = 0;
        mOneShot.slotRecompute = 1;
        UpdateChainPosition();
        switched = true;
    }
    mOneShot.variationChanged = 0;

    // The playing slot's program.
    bool loaded = false;
    if (arpOn && (mChainSlot != mPrevChainSlot || mOneShot.chainSwitchPending || mOneShot.variationPending ||
                  mOneShot.slotReloadPending || switched)) {
        loaded = ActiveChain() && LoadChainSlotProgram(kEditRefresh | kEditReport);
        if (loaded) mRunMode = mPrevRunMode = GetRunMode();
    }
    // A switch may have moved the pattern's origin even when the program
    // stayed: the step of this block is placed again.
    if (loaded || (switched && IsPatternRunning())) UpdateStepIndex(loaded ? mRunMode : GetRunMode(), nFrames);
    if (switched && IsLiveEngine()) {
        mPlug->RefreshParamControls(kParamCurrentChain);
        mPlug->RefreshParamControls(kParamChainVariation);
        mPlug->RefreshChainHeader();
    }
}

}  // namespace cindral
