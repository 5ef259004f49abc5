// The engine's per-block entry: clock, chains, step keys, note-offs, the
// generator of the mode, note-ons and the step display, in that order.
// Runs on the audio thread: fixed arrays only, no allocation, no lock.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/GridMath.h"
#include "engine/TextCopy.h"

namespace cindral {

namespace {

// As the clock's grid tests: a position a rounding error short of a grid
// point counts as on it.
constexpr double kGridTiny = 1e-9;

// Beats of the shortest span between two events SubBlockFrames measures:
// a step of "1/64" (1/16 beat) at the most swing (50 %), shorter than any
// quantize grid (1/4 beat) or roll (1/8 beat).
constexpr double kShortestSpanBeats = 1.0 / 16 * 0.5;

int ClampOffset(double v, int32_t n) {
    if (!(v > 0)) return 0;
    if (v >= n - 1) return n - 1;
    return static_cast<int>(v);
}

bool AnyLatchedUnused(const NoteList_t& keys) {
    for (int i = 0; InNoteList(keys, i); ++i)
        if (keys.notes[i].state != kNoteFree && keys.notes[i].used == 0) return true;
    return false;
}

}  // namespace

void ArpEngine::SetNoteTiming(NoteRec_t* rec, double start, double length) const {
    if (SampleAccurate()) {
        // Both counted from the current block's first sample.
        rec->onDelay = static_cast<float>(start);
        rec->offCountdown = static_cast<float>(start + length);
    } else {
        // Block-granular: the countdown runs from the block of the note-on.
        rec->onDelay = static_cast<float>(start);
        rec->offCountdown = static_cast<float>(length);
    }
}

void ArpEngine::PlayStep(int32_t runMode) {
    switch (Mode()) {
        case 3: PlayDrumStep(runMode, &mOutNotes); break;
        case 4: PlayStrumStep(runMode, &mOutNotes); break;
        default: PlayArpStep(runMode, &mOutNotes); break;
    }
}

namespace {

// The block pass's own steps, kept out of the class: they only read and
// write the engine's public records.
struct BlockPass {
    ArpEngine& e;
    int32_t n;
    bool sampleAccurate;
    bool notesEnded = false;

    void NoteOff(NoteRec_t& r, int offset) {
        if (!r.sounding) return;
        e.SendOutMsg(offset, 0x80 | e.RecordChannel(r), r.outNote, r.velocity);
        r.sounding = 0;
        notesEnded = true;
    }

    // A note of velocity 0 stays silent: its note-on would be a note-off.
    // A sounding note keeps where its note-on went out in onDelay, counted
    // from this sub-block's first sample (AdvanceCountdowns moves it on).
    void NoteOn(NoteRec_t& r, int offset) {
        r.onDelay = static_cast<float>(offset);
        if (r.velocity == 0) return;
        e.SendOutMsg(offset, 0x90 | e.RecordChannel(r), r.outNote, r.velocity);
        r.sounding = 1;
    }

    // Sample-accurate: where a sounding note may end at the earliest, two
    // samples after its note-on, so that no note is shorter than that.
    static int EarliestEnd(const NoteRec_t& r) { return static_cast<int>(std::ceil(r.onDelay)) + 2; }

    // Sample-accurate: a note due to end at `at` ends there now, or at its
    // earliest end; when that lies past this sub-block it waits (answers false).
    bool EndNoEarlier(NoteList_t& list, int& i, int at) {
        NoteRec_t& r = list.notes[i];
        at = std::max(at, EarliestEnd(r));
        if (at > n - 1) {
            r.offCountdown = static_cast<float>(at);
            return false;
        }
        NoteOff(r, at);
        ArpEngine::RemoveNoteAt(&list, i);
        return true;
    }

    void AllOutputNotesOff() {
        for (int i = 0; InNoteList(e.mOutNotes, i); ++i) e.mOutNotes.notes[i].state = kNoteFree;
    }

    // With sample-accurate timing only the notes that end on or before the
    // sub-block's first sample (or the step's, when a step is generated)
    // end here: a later end waits for what this sub-block does first (the
    // generator may extend or retrigger the note, the key-release ending may
    // shorten it), and EndLateNotes ends it then. Ending it first would put
    // its note-off after the new note-on of the same pitch.
    void NoteOffPass(bool generating) {
        const int until = generating ? e.mStepOffset : 0;
        NoteList_t& list = e.mOutNotes;
        for (int i = 0; InNoteList(list, i);) {
            NoteRec_t& r = list.notes[i];
            int offset = 0;
            if (r.state == kNoteSounding) {
                if (sampleAccurate) {
                    // Counted from this block's first sample (see AdvanceCountdowns).
                    // A held note keeps its countdown: when the step lets it go
                    // it ends where the countdown says, as in small blocks.
                    if (r.offCountdown < n && !r.held) {
                        offset = std::max(ClampOffset(r.offCountdown, n), EarliestEnd(r));
                        if (offset > until) {
                            if (offset > n - 1) r.offCountdown = static_cast<float>(offset);
                            ++i;
                            continue;
                        }
                        r.offCountdown = 0;
                    }
                } else if (r.offCountdown > 0) {
                    r.offCountdown -= static_cast<float>(n);
                    if (r.offCountdown < 0) r.offCountdown = 0;
                }
                if (r.offCountdown < 0.01f && !r.held) r.state = kNoteFree;
            }
            if (r.state == kNoteFree) {
                // A note ended outright (a restart, a stop, an all-notes-off)
                // whose note-on went out on the sample before ends a sample
                // later, so that it still lasts two. (A delay above 0 is that
                // of a strike still to come: the sounding one is older.)
                if (sampleAccurate && r.sounding && r.onDelay <= 0 && offset < EarliestEnd(r)) {
                    r.state = kNoteSounding;
                    r.held = kHeldNone;
                    r.offCountdown = static_cast<float>(EarliestEnd(r));
                    ++i;
                    continue;
                }
                NoteOff(r, offset);
                ArpEngine::RemoveNoteAt(&list, i);
                continue;
            }
            ++i;
        }
    }

    // Sample-accurate only: at the block's end the countdowns of sounding
    // notes move on to the next block's first sample. Taking this block's
    // length here keeps them exact when the host changes its block size.
    void AdvanceCountdowns() {
        const int count = NoteCount(e.mOutNotes);
        for (int i = 0; i < count; ++i) {
            NoteRec_t& r = e.mOutNotes.notes[i];
            if (r.state != kNoteSounding) continue;
            if (r.offCountdown > 0) r.offCountdown -= static_cast<float>(n);
            // Only the last two samples matter; an old note-on stays at -2.
            r.onDelay = std::max(r.onDelay - static_cast<float>(n), -2.0f);
        }
    }

    // Sample-accurate only: sounding notes whose end lies inside this block.
    // A note the step's generator let go (it was held until then) ends on
    // the step's sample, not before it.
    void EndLateNotes(bool generated) {
        const int stepAt = generated ? ClampOffset(e.mStepOffset, n) : 0;
        NoteList_t& list = e.mOutNotes;
        for (int i = 0; InNoteList(list, i);) {
            NoteRec_t& r = list.notes[i];
            if (r.state == kNoteSounding && !r.held && r.offCountdown < n &&
                EndNoEarlier(list, i, std::max(ClampOffset(r.offCountdown, n), stepAt)))
                continue;
            ++i;
        }
    }

    // Sample-accurate only, before a step is generated: delayed note-ons due
    // before the step's first sample go out first, as they do when the step
    // falls into a later block. The step may then retrigger or extend them;
    // replacing a note that never went out would lose it.
    void NoteOnsBeforeStep() {
        const int32_t stepAt = e.mStepOffset;
        NoteList_t& list = e.mOutNotes;
        for (int i = 0; InNoteList(list, i);) {
            NoteRec_t& r = list.notes[i];
            if ((r.state != kNoteNew && r.state != kNoteRetrigger) || !(r.onDelay < stepAt)) {
                ++i;
                continue;
            }
            const int offset = ClampOffset(r.onDelay, n);
            if (r.state == kNoteRetrigger) NoteOff(r, offset);
            NoteOn(r, offset);
            r.state = kNoteSounding;
            // Ending at or before the step: as the note-off pass ends it.
            if (!r.held && r.offCountdown < n) {
                const int end = std::max(ClampOffset(r.offCountdown, n), EarliestEnd(r));
                if (end <= stepAt && EndNoEarlier(list, i, end)) continue;
            }
            ++i;
        }
    }

    // The due note-ons, and with sample-accurate timing the notes shorter
    // than the rest of the block end in it.
    void NoteOnPass() {
        NoteList_t& list = e.mOutNotes;
        for (int i = 0; InNoteList(list, i);) {
            NoteRec_t& r = list.notes[i];
            if (r.state != kNoteNew && r.state != kNoteRetrigger) {
                ++i;
                continue;
            }
            int offset;
            if (r.onDelay > 0) {
                if (sampleAccurate && r.onDelay < n) {
                    offset = ClampOffset(r.onDelay, n);
                } else {
                    r.onDelay -= static_cast<float>(n);
                    if (sampleAccurate) r.offCountdown -= static_cast<float>(n);
                    ++i;
                    continue;
                }
            } else {
                // A sample-accurate delay that ran out exactly at the end of
                // the last block is due on this block's first sample, not on
                // the step's (a new step's notes carry its offset in their delay).
                offset = sampleAccurate ? 0 : ClampOffset(e.mStepOffset, n);
            }
            if (r.state == kNoteRetrigger) NoteOff(r, offset);
            NoteOn(r, offset);
            r.state = kNoteSounding;
            // A note shorter than the rest of the block ends in it.
            if (sampleAccurate && !r.held && r.offCountdown < n &&
                EndNoEarlier(list, i, ClampOffset(r.offCountdown, n)))
                continue;
            ++i;
        }
    }

    // With 'Restart On' "key" the notes end near the quantize point
    // after the last key went up.
    void KeyReleaseEnding() {
        const int8_t* bank = e.mBank.b;
        if (bank[bank::kRestartOn] != kRestartKey || e.mPrevRunMode != kRunArp || bank[bank::kLatch] != kLatchOff)
            return;
        if (e.mOneShot.allKeysUp) e.mReleaseCount = AnyLatchedUnused(e.mKeysLatched) ? 2 : 1;
        if (!e.mOneShot.inputEvent || e.mReleaseCount == 0) return;
        if (e.mReleaseCount > 1) {
            --e.mReleaseCount;
            return;
        }
        if (ArpEngine::CountActive(&e.mKeysDown) == 0) {
            // Measured where the input event acted, the sub-block's first
            // sample, so that every block size ends the notes alike.
            double x = 0;
            const double q = e.mInputQuant;
            const double at = e.mStepPos - e.mBlockBeats;
            if (q > 0) x = at / q - std::floor(at / q + kGridTiny);
            if (x < 0) x = 0;
            if (bank[bank::kQuantTolerance] > 0) x += e.mTolerance;
            const float countdown = static_cast<float>(static_cast<int>(x * e.mSamplesPerBeat));
            for (int i = 0; InNoteList(e.mOutNotes, i); ++i)
                if (e.mOutNotes.notes[i].state != kNoteFree) e.mOutNotes.notes[i].offCountdown = countdown;
        }
        e.mReleaseCount = 0;
    }

    // Where the pattern stands: its step and chain slot while it runs; a
    // stopped pattern forgets its step. Answers whether a step was cleared.
    bool PlaceStep() {
        if (e.IsPatternRunning()) {
            e.UpdateChainPosition();
            e.UpdateStepIndex(e.mRunMode, n);
            return false;
        }
        bool cleared = false;
        if (e.mStep != kNone) {
            e.mStepPos = e.mRestartOrigin = e.mLatchOffset = e.mSlotOrigin = 0;
            e.mStep = kNone;
            e.mChuck = e.mArpActive = 0;
            e.mChainSlot = kNone;
            if (e.mBank.b[bank::kCurChain] != e.mChain) e.mOneShot.chainReset = 1;
            cleared = true;
        }
        e.mNewStep = 0;
        e.mStepOffset = 0;
        return cleared;
    }

    // An input event takes the run mode it happened in. An auto state
    // that turns from thru to arpeggio ends the thru notes it held; one
    // that falls below its key count strikes nothing more until the keys
    // are back, so the notes that ring until struck again end.
    void TakeInputEvent() {
        if (!e.mOneShot.inputEvent) return;
        const int32_t older = e.mOlderRunMode;
        e.mPrevRunMode = e.mRunMode;
        const int state = e.mBank.b[bank::kArpState];
        if (ArpStateAutoThru(state) && older == kRunAutoThru && e.mPrevRunMode == kRunArp) {
            for (int i = 0; InNoteList(e.mOutNotes, i); ++i) {
                NoteRec_t& r = e.mOutNotes.notes[i];
                if (r.state == kNoteSounding && r.held) r.state = kNoteFree;
            }
        }
        if (ArpStateIsAuto(state) && older == kRunArp && e.mPrevRunMode != kRunArp) e.EndSustainedNotes();
        e.mOlderRunMode = e.mPrevRunMode;
        e.mOneShot.keysChanged = 0;
    }

    // "pass thru + mute arp": the arpeggiator stays muted while an
    // out-of-range key is held. Where the rule no longer holds (another
    // setting, another operation mode) nothing keeps it muted.
    void FollowOutOfRangeMute() {
        if (e.Mode() != kModeArp || e.mBank.b[bank::kOutOfRangeKeys] != kOutOfRangeMuteArp) {
            if (e.mOutOfRangeMute != kMuteOff) {
                e.mOutOfRangeMute = kMuteOff;
                e.mRunMode = e.mPrevRunMode = e.GetRunMode();
            }
            return;
        }
        if (!(e.mOneShot.inputEvent || e.mNewStep)) return;
        if (e.mOutOfRangeMute == kMuteRequested)
            e.mOutOfRangeMute = kMuteOn;
        else if (e.mOutOfRangeMute == kMuteOn && e.mOutOfRangeHeld == 0)
            e.mOutOfRangeMute = kMuteOff;
        e.mRunMode = e.mPrevRunMode = e.GetRunMode();
    }

    // Whether this block generates: the pattern on a new step or restart;
    // one chord a step on an input event, or at each input-quantize point.
    void DecideGenerate() {
        if (e.mPrevRunMode == kRunArp) {
            if ((e.mNewStep && e.mStep != kNone) || e.mOneShot.restartAtQuant) e.mOneShot.generate = 1;
        } else if (e.mPrevRunMode == kRunChord) {
            const double q = e.mInputQuant;
            if (e.mOneShot.restartAtQuant) {
                e.mOneShot.generate = 1;
            } else if (e.mBank.b[bank::kInputQuant] <= 0 || !(q > 0)) {
                if (e.mOneShot.inputEvent) e.mOneShot.generate = 1;
            } else if (FloorOf(e.mStepPos / q + kGridTiny) != FloorOf(e.mPrevStepPos / q + kGridTiny)) {
                // Only on the grid: a start or jump between two points, like
                // one between two steps, waits for the next point.
                e.mOneShot.generate = 1;
            }
        }
    }

    // After an input event the step keys are rebuilt and the shown chord
    // texts follow.
    void TakeStepKeys() {
        if (!(e.mOneShot.inputEvent || e.mOneShot.toleranceRetrigger)) return;
        e.PrepareStepKeys();
        if (std::strcmp(e.mShownChordText, e.mChord.text) != 0) {
            CopyText(e.mShownChordText, sizeof e.mShownChordText, e.mChord.text);
            e.mDisplayDirty = 1;
        }
        if (std::strcmp(e.mShownPrevChordText, e.mPrevChord.text) != 0) {
            CopyText(e.mShownPrevChordText, sizeof e.mShownPrevChordText, e.mPrevChord.text);
            e.mDisplayDirty = 1;
        }
    }

    // A restart ends the arpeggiated notes; an all-notes-off request ends
    // everything, also during a restart (a transport stop must leave nothing
    // sounding).
    void EndNotesForRestart() {
        if (e.mOneShot.restartAtQuant && e.mRunMode == kRunArp && e.Mode() != kModeGuitar) AllOutputNotesOff();
        if (e.mOneShot.allNotesOff) AllOutputNotesOff();
    }

    // The generator of the mode plays the step. Delayed note-ons due before
    // it go out first, and a note the full list drops ends where the step
    // begins.
    void PlayStep() {
        if (sampleAccurate) {
            NoteOnsBeforeStep();
            e.mDropOffset = ClampOffset(e.mStepOffset, n);
        }
        e.PlayStep(e.mRunMode);
        e.mDropOffset = 0;
    }

    // Keys released in this block leave the key lists.
    void CompactReleasedKeys() {
        if (!e.mOneShot.keyUp) return;
        ArpEngine::CompactNoteList(&e.mKeysDown);
        ArpEngine::CompactNoteList(&e.mKeysLatched);
    }

    // The editor's displays that changed in this block: beat, keys and
    // notes text, the step.
    void RequestRefresh(bool generated, bool stepCleared, bool textChanged) {
        uint32_t refresh = 0;
        if (notesEnded) refresh |= kRefreshKeys;
        if (textChanged) refresh |= kRefreshKeys | kRefreshNotesText;
        const double beat = FloorOf(e.mSongPos);
        if (beat != e.mShownBeat) {
            e.mShownBeat = beat;
            refresh |= kRefreshBeat;
        }
        if (e.mOneShot.inputEvent || generated || e.mOneShot.toleranceRetrigger || e.mNewStep || stepCleared) {
            refresh |= kRefreshKeys;
            if (e.mNewStep || stepCleared) {
                refresh |= kRefreshNewStep;
                e.mStepLedsDirty = 1;
            }
            e.mShownStep = e.mStep;
        }
        if (refresh != 0 && e.IsLiveEngine()) e.mPlug->RequestRefresh(refresh);
    }

    // The chain panel lights the playing slot.
    void HighlightChainSlot() {
        if (e.mChainSlot == e.mPrevChainSlot) return;
        if (e.IsLiveEngine()) e.mPlug->HighlightChainSlot(e.mChainSlot);
        e.mPrevChainSlot = e.mChainSlot;
    }

    // The step LEDs and page indicator follow the playing step; with 'Page
    // scroll' the visible page does too.
    void UpdateStepLeds() {
        e.mStepLedsDirty = 0;
        const int playPage = e.mStep >= 0 ? e.mStep / 16 : -1;
        const bool scroll = e.mBank.b[bank::kPageScroll] != 0;
        const int shownPage = scroll ? playPage : e.mBank.b[bank::kPatternPage];
        const bool live = e.IsLiveEngine();
        if (live) e.mPlug->MatrixSetLit(playPage >= 0 && playPage == shownPage ? e.mStep % 16 : -1);
        if (scroll && playPage >= 0 && playPage != e.mPage) e.SelectPage(playPage);
        if (playPage != e.mShownPlayPage) {
            e.mShownPlayPage = static_cast<int8_t>(playPage);
            if (live) {
                e.mPlug->PlayPageLedSetLit(playPage);
                e.mPlug->RefreshPanelSelector(playPage);
            }
        }
        e.UpdatePages();
    }
};

}  // namespace

void ArpEngine::ProcessBlock(int32_t n) {
    if (n <= 0) return;

    // Host state. Nothing can be timed without a sample rate: the block's
    // input still acts, at its start.
    mHostPlaying = mPlug->IsTransportPlaying() ? 1 : 0;
    const double rate = mPlug->GetSampleRate();
    if (!(rate > 0)) {
        ApplyQueuedInput(INT32_MAX);
        return;
    }
    const double prevRate = mSampleRate, prevTempo = mTempo;
    mSampleRate = rate;
    const double tempo = mPlug->GetTempo();
    if (tempo > 0) mTempo = tempo;
    mPosEpsilon = 120.0 / mTempo / mSampleRate;
    if (mHostPlaying) TakeHostPosition(prevTempo, prevRate);

    // The step length holds for the whole block; a chain slot or a program
    // change that loads another program updates it itself.
    const double samplesPerBeat = mSamplesPerBeat;
    UpdateStepLength();
    mSubBlockStart = 0;
    // A transport start or stop belongs to the block's first sample, before
    // any key of the block: a key pressed as the transport stops is kept.
    const bool started = mHostPlaying && !mPrevHostPlaying;
    TakeTransportChange();
    // Where the pattern stands may have moved since the last sample: a new
    // tempo, a jump of the host's transport, a changed parameter. The
    // block's first sample is then a sub-block of its own, so that the
    // sub-blocks after it are measured in the new timeline.
    bool moved = mTimelineMoved || started || mSamplesPerBeat != samplesPerBeat;
    if (mHostPlaying && !moved && mSamplesPerBeat > 0)
        moved = std::fabs(mHostBlockPos - mNextSongPos) * mSamplesPerBeat > 0.5;
    mTimelineMoved = 0;

    // Without sample-accurate timing everything sits on block starts.
    if (!SampleAccurate()) {
        ApplyQueuedInput(INT32_MAX);
        ProcessSubBlock(n);
        return;
    }

    // Input acts on its own sample: the pass runs up to each message's
    // sample, then the message acts. Messages past the block act on its
    // last sample.
    for (int i = mInputRead; i < mInputCount; ++i) mInputQueue[i].offset = std::min(mInputQueue[i].offset, n - 1);
    for (int32_t at = 0; at < n;) {
        mSubBlockStart = at;
        const bool input = mInputRead < mInputCount && ApplyQueuedInput(at);
        const int32_t end = std::min<int32_t>(n, NextInputOffset());
        // The pass finds at most one new step per run, so a stretch that may
        // hold two step boundaries runs as several sub-blocks. A sub-block
        // also ends before each quantize grid point, the tolerance deadline
        // and the clock's stop, so that what happens there happens on its
        // own sample, as in blocks of one sample. The sample where input
        // acted is a sub-block of its own: what the input sets up (a
        // tolerance deadline, a clock start) then bounds the sub-blocks after it.
        bool first = input || (at == 0 && moved);
        while (mSubBlockStart < end) {
            int32_t len = end - mSubBlockStart;
            if (first) {
                len = 1;
            } else if (mHostPlaying || mClockState != kClockOff) {
                // No two steps (or grid points, or roll repeats) come closer
                // than a "1/64" step shortened by the most swing: a shorter
                // stretch needs no look at the programs.
                if (len >= kShortestSpanBeats * mSamplesPerBeat - 1) len = std::min(len, SubBlockFrames());
                len = std::min(len, FramesBeforeNextGrid());
            }
            first = false;
            ProcessSubBlock(len);
            mSubBlockStart += len;
        }
        at = end;
    }
    mSubBlockStart = 0;
}

namespace {

// Frames after the sample at `pos` (beats) up to, not including, the first
// sample at or past the next point of a grid of q beats. When that sample
// comes right after `pos` it is a sub-block of its own (1): what the point
// changes (the step keys and with them the run mode, a chain, the notes that
// end after the last key) then holds for a step later in the block as it
// does in blocks of one sample.
int32_t FramesBeforeGrid(double pos, double q, double samplesPerBeat) {
    if (!(q > 0) || !(samplesPerBeat > 0)) return INT32_MAX;
    const double next = (FloorOf(pos / q + kGridTiny) + 1) * q;
    const double d = CeilOf((next - pos) * samplesPerBeat - 1e-6);
    if (d <= 1) return 1;
    if (!(d - 1 < INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(d) - 1;
}

// Frames after the sample at `pos` (beats) before the first sample at or
// past the point `at`, at least 1 (INT32_MAX when `at` lies behind).
int32_t FramesBeforePoint(double pos, double at, double samplesPerBeat) {
    if (!(samplesPerBeat > 0) || !(at > pos)) return INT32_MAX;
    const double d = std::ceil((at - pos) * samplesPerBeat - 1e-6);
    // The next sub-block starts on the point already.
    if (d <= 1 || !(d - 1 < INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(d) - 1;
}

}  // namespace

int32_t ArpEngine::FramesBeforeNextGrid() {
    // Positions are those of the last sample processed.
    const double spb = mSamplesPerBeat;
    // A point whose sample comes next is a sub-block of its own (1).
    auto beforePoint = [&](double pos, double at) {
        if (!(spb > 0)) return INT32_MAX;
        if (PointReached(at, pos + 1.0 / spb)) return 1;
        return FramesBeforePoint(pos, at, spb);
    };
    int32_t frames = FramesBeforeGrid(mStepPos, mInputQuant, spb);
    if (mChain >= 0 || mBank.b[bank::kCurChain] >= 0) {
        // Chain and variation switching follow the song position.
        frames = std::min(frames, FramesBeforeGrid(mSongPos, mInputQuant, spb));
        frames = std::min(frames, FramesBeforeGrid(mSongPos, ChainQuantBeats(mBank.b[bank::kChainQuant]), spb));
    }
    // A restart waiting for its point: the restart rules measure the
    // pattern before the clock offset moves it. The restart's sample is a
    // sub-block of its own: the step it starts may begin anywhere, and the
    // step after it must be a run of its own.
    if ((mRestartState == kRestartPending || mRestartState == kRestartPendingSilent) && mPendingRestart > -1 &&
        spb > 0) {
        const double pos = mStepPos - mBank.b[bank::kClockOffset] * mTempo / 60000.0;
        if (mPendingRestart <= pos + 1.0 / spb + kGridTiny) return 1;
        frames = std::min(frames, FramesBeforePoint(pos, mPendingRestart, spb));
    }
    // Roll repeats: each repeat's sample is a sub-block of its own, so that
    // a step later in the block strikes after it, as in small blocks.
    for (int i = 0; i < mRollCount; ++i) frames = std::min(frames, beforePoint(mSongPos, mRollRepeats[i].at));
    // The deadline's sample is a sub-block of its own: a restart it asks for
    // starts on the sample after it, at every block size.
    if (mToleranceDeadline != -1) frames = std::min(frames, beforePoint(mStepPos, mToleranceDeadline));
    // The clock's stop counts samples, not beats.
    if (!mHostPlaying && mClockState == kClockStopPending) {
        const double left = ClockStopSamples() - mStopSamples;
        if (left > 0 && left < INT32_MAX) frames = std::min(frames, static_cast<int32_t>(left));
    }
    return frames;
}

int32_t ArpEngine::SubBlockFrames() {
    // Swing shortens one step of each pair to (100 - |swing|) % of a step.
    auto shortest = [](const ProgramParams_t& p) {
        const int swing = std::clamp<int>(p.b[prog::kSwing], -50, 50);
        return SyncBeats(p.b[prog::kSync]) * (100 - std::abs(swing)) / 100.0;
    };
    double beats = shortest(CurProgram());
    if (const Chain_t* chain = ActiveChain()) {
        const ChainVar_t* var = ActiveVariation();
        const int8_t* slots = var ? var->slots : chain->slots;
        for (int s = 0; s < kNumSlots; ++s)
            if (slots[s] >= 0) beats = std::min(beats, shortest(mPrograms[ProgramIndex(slots[s])]));
    }
    // A roll's repeats come between the steps: none of them may share the
    // sub-block of the step that queued it.
    const double roll = ShortestRollBeats();
    if (roll > 0) beats = std::min(beats, roll);
    // The quantize grids start chords, step keys, chains and variations.
    if (mInputQuant > 0) beats = std::min(beats, mInputQuant);
    const double chainQuant = ChainQuantBeats(mBank.b[bank::kChainQuant]);
    if (chainQuant > 0) beats = std::min(beats, chainQuant);
    // Two boundaries at least this far apart never meet in fewer frames.
    const double frames = beats * mSamplesPerBeat;
    if (!(frames < 1e9)) return INT32_MAX;
    return std::max<int32_t>(1, static_cast<int32_t>(std::ceil(frames)) - 1);
}

void ArpEngine::ProcessSubBlock(int32_t n) {
    BlockPass pass{*this, n, SampleAccurate()};

    // The clock; the step length is the block's (see ProcessBlock).
    UpdateSongPosition(n);
    mRunMode = GetRunMode();
    const bool stepCleared = pass.PlaceStep();
    CheckStepBoundary();
    pass.TakeInputEvent();
    pass.FollowOutOfRangeMute();
    // A chain slot that loads its program places the step anew: whether
    // the step is generated is decided with the program that plays it.
    if (mRuntime[kRuntimePageLock] == 0) SwitchChainsAndVariations(n);
    pass.DecideGenerate();
    pass.TakeStepKeys();
    pass.EndNotesForRestart();
    // Roll repeats due on this sample sound; a jump of the transport or a
    // stopped pattern drops them.
    if (mRollCount == 0) {
        // Nothing queued: the usual sub-block.
    } else if (mOneShot.transportJump || !IsPatternRunning()) {
        DropRollRepeats();
    } else {
        PlayRollRepeats();
    }

    // Note-offs, then the step. A stopped pattern generates nothing: the
    // stop itself raises the generate flag, and in mode 2 the fixed input
    // keys would then start a chord that nothing ends.
    const bool generate =
        IsPatternRunning() && (mOneShot.generate || (mOneShot.toleranceRetrigger && mOneShot.keysChanged));
    pass.NoteOffPass(generate);
    if (generate) pass.PlayStep();

    pass.CompactReleasedKeys();
    pass.KeyReleaseEnding();
    bool textChanged = false;
    if (generate || mOneShot.generate) textChanged = RebuildNotesText();
    if (mOneShot.expireRequest) {
        mOneShot.expireRequest = 0;
        ExpireOutputNotes();
    }

    // Note-ons; with sample-accurate timing the notes the step let wait end
    // first, and the countdowns move on to the next block.
    if (pass.sampleAccurate) pass.EndLateNotes(generate);
    pass.NoteOnPass();
    if (pass.sampleAccurate) pass.AdvanceCountdowns();
    if (pass.notesEnded) {
        textChanged = RebuildNotesText() || textChanged;
        mDisplayDirty = 1;
    }

    pass.RequestRefresh(generate, stepCleared, textChanged);

    mOneShot.ResetAfterBlock();

    if (mStepLedsDirty) pass.UpdateStepLeds();
    pass.HighlightChainSlot();
}

}  // namespace cindral
