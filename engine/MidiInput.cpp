// Incoming MIDI: channel and range filters, pass-through, held keys with
// latch and sustain, out-of-range keys, MIDI learn, program change, the
// controller filters, and the key-driven internal clock. Messages wait in a
// fixed queue for their own sample; everything here runs on the audio thread.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"

namespace cindral {

namespace {

bool IsData(int b) { return b >= 0 && b <= 127; }

}  // namespace

int ArpEngine::OutChannel() { return std::clamp(mPlug->GetMidiOutChannel(), 0, 15); }

uint8_t ArpEngine::NoteChannel() const {
    const int byte = mBank.b[bank::kOutChannel];
    return (byte >= 0 && byte <= 15) ? static_cast<uint8_t>(byte) : kChannelOfPlugIn;
}

uint8_t ArpEngine::PalmMuteChannel() const {
    const int byte = mBank.b[bank::guitar::kPalmChannel];
    return (byte >= 1 && byte <= 16) ? static_cast<uint8_t>(byte - 1) : NoteChannel();
}

int ArpEngine::SendChannel(int recordChannel) { return recordChannel > 15 ? OutChannel() : recordChannel; }

int ArpEngine::RecordChannel(const NoteRec_t& rec) { return SendChannel(rec.channel); }

bool ArpEngine::SendOutMsg(int32_t offset, int status, int data1, int data2) {
    if (status < 0x80 || status > 0xFF || !IsData(data1) || !IsData(data2) || offset < 0) return false;
    IMidiMsg m;
    m.offset = offset + mSubBlockStart;
    m.status = static_cast<uint8_t>(status);
    m.data1 = static_cast<uint8_t>(data1);
    m.data2 = static_cast<uint8_t>(data2);
    mPlug->SendMidiMsg(m);
    return true;
}

int32_t ArpEngine::GetRunMode() {
    // Runs on every sub-block: the held keys are counted only by the auto
    // states that ask for them.
    switch (mBank.b[bank::kArpState]) {
        case kArpOn: {
            const int steps = std::clamp<int>(CurProgram().b[prog::kSteps], 0, kNumSteps);
            if (steps > 1) return mOutOfRangeMute == kMuteOn ? kRunSilent : kRunArp;
            return steps == 1 ? kRunChord : kRunThru;
        }
        case kArpThru: return kRunThru;
        case kArpAuto2Off: return CountActive(&mKeysLatched) > 1 ? kRunArp : kRunSilent;
        case kArpAuto2Thru: return CountActive(&mKeysLatched) > 1 ? kRunArp : kRunAutoThru;
        case kArpAuto3Off: return CountActive(&mKeysLatched) > 2 ? kRunArp : kRunSilent;
        case kArpAuto3Thru: return CountActive(&mKeysLatched) > 2 ? kRunArp : kRunAutoThru;
        default: return kRunSilent;  // "OFF", "OFF / CC thru" and unknown stored values
    }
}

void ArpEngine::StartInternalClock() {
    if (CountActive(&mKeysLatched) == 0 || !ArpStateRuns(mBank.b[bank::kArpState]) || mHostPlaying) return;
    if (mClockState == kClockOff) {
        mClockState = kClockRunning;
        mClockSamples = 0;
        mOneShot.justStarted = 1;
    } else if (mClockState == kClockStopPending) {
        mClockState = kClockRunning;
    }
}

void ArpEngine::UpdateInternalClock(bool forceStop) {
    if (mHostPlaying) return;
    if (forceStop) {
        mClockState = kClockOff;
        mOneShot.generate = 1;
        mRestartState = kRestartRequested;
        return;
    }
    const bool latchOff = mBank.b[bank::kLatch] == kLatchOff;
    const int held = CountActive(latchOff ? &mKeysDown : &mKeysLatched);
    if (mClockState == kClockRunning && held == 0 && mOutOfRangeHeld == 0) {
        mClockState = kClockStopPending;
        mStopSamples = 0;
    }
}

void ArpEngine::ExpireOutputNotes() {
    for (int i = 0; InNoteList(mOutNotes, i); ++i) {
        NoteRec_t& r = mOutNotes.notes[i];
        if (r.state == kNoteFree) continue;
        bool down = false;
        for (int k = 0; InNoteList(mKeysDown, k); ++k) {
            const NoteRec_t& key = mKeysDown.notes[k];
            if (key.inNote == r.inNote && key.state != kNoteFree) {
                down = true;
                break;
            }
        }
        if (down) continue;
        r.held = kHeldNone;
        if (r.offCountdown <= 0) r.state = kNoteFree;
    }
}

NoteRec_t* ArpEngine::SendThruNote(uint8_t note, uint8_t velocity, bool bypass) {
    // The sounding note: transposed, never forced to scale.
    int out = TransformNote(note, false, 0, !bypass);
    const int steps = std::clamp<int>(CurProgram().b[prog::kSteps], 0, kNumSteps);
    if ((Mode() == kModeArp || Mode() == kModeGuitar) && steps == 0) out = WrapToInputRange(out);
    out = std::clamp(out, 0, 127);
    NoteRec_t rec{};
    rec.inNote = note;
    rec.outNote = static_cast<uint8_t>(out);
    rec.velocity = std::min<uint8_t>(velocity, 127);
    rec.channel = NoteChannel();
    rec.state = kNoteNew;
    rec.held = kHeldByKey;

    // Into the output list (a dropped oldest note is ended there); a note of
    // this pitch already sounding is struck again.
    NoteRec_t* r = AddOutputNote(&mOutNotes, &rec, nullptr, kAddRetrigger);
    if (r) {
        const int ch = RecordChannel(*r);
        if (r->state == kNoteRetrigger && r->sounding) SendOutMsg(0, 0x80 | ch, r->outNote, r->velocity);
        r->state = kNoteSounding;
        SendOutMsg(0, 0x90 | ch, r->outNote, r->velocity);
        r->sounding = 1;
        r->onDelay = 0;
    }
    RefreshNotesText();
    return r;
}

void ArpEngine::RefreshNotesText() {
    if (!RebuildNotesText()) return;
    if (IsLiveEngine()) mPlug->RequestRefresh(kRefreshKeys | kRefreshNotesText);
    mDisplayDirty = 1;
}

void ArpEngine::EndOutputNote(int i) {
    if (i < 0 || i >= NoteCount(mOutNotes)) return;
    const NoteRec_t& r = mOutNotes.notes[i];
    if (r.sounding) SendOutMsg(0, 0x80 | RecordChannel(r), r.outNote, r.velocity);
    RemoveNoteAt(&mOutNotes, i);
}

KeyStart_t* ArpEngine::FindHeldKeyStart(uint8_t key) {
    for (int ch = 0; ch < 16; ++ch) {
        KeyStart_t& k = mKeyStarts[ch][key & 127];
        if (k.what & kStartedHeldKey) return &k;
    }
    return nullptr;
}

void ArpEngine::ForgetMutingKeys() {
    for (auto& channel : mKeyStarts)
        for (KeyStart_t& k : channel) k.what &= static_cast<uint8_t>(~kStartedMuting);
}

void ArpEngine::ThruHeldKeys() {
    for (int i = 0; InNoteList(mKeysLatched, i); ++i) {
        const NoteRec_t key = mKeysLatched.notes[i];
        if (key.state == kNoteFree) continue;
        // A key still down remembers the note, so that its release ends it.
        KeyStart_t* start = FindHeldKeyStart(key.inNote);
        // With 'Latch' off a key already up stays only until a step takes
        // it. Thru takes it in no step, and its release is past: a thru
        // note for it would sound for ever.
        if (!start && mBank.b[bank::kLatch] == kLatchOff) continue;
        uint8_t note = 0, channel = 0;
        bool sounding = false;
        for (int k = 0; InNoteList(mOutNotes, k); ++k) {
            NoteRec_t& r = mOutNotes.notes[k];
            if (r.outNote == key.outNote && r.state == kNoteSounding) {
                // The note is the key's now: it ends with the key.
                r.held = kHeldByKey;
                r.inNote = key.inNote;
                note = r.outNote;
                channel = r.channel;
                sounding = true;
                break;
            }
        }
        if (!sounding) {
            const NoteRec_t* r = SendThruNote(key.outNote, key.velocity, false);
            if (!r) continue;
            note = r->outNote;
            channel = r->channel;
        }
        if (start) start->TookThruNote(note, channel, false);
    }
}

namespace {

// One incoming message, step by step. Kept out of the class like the block
// pass: it reads and writes the engine's public records.
struct MidiInputPass {
    ArpEngine& e;
    uint8_t type, channel, d1, d2;
    bool validData;

    const int8_t* Bank() const { return e.mBank.b; }
    bool IsNoteOff() const { return type == 0x80 || (type == 0x90 && d2 == 0); }
    KeyStart_t& Start() { return e.KeyStartOf(channel, d1); }

    // The channel test and 'MIDI Thru Mode': what passes on unchanged goes
    // out now. Answers whether the message is for the engine's input.
    // Note-offs never come here: they follow their note-on (KeyRelease).
    bool RouteByChannel() {
        const int inCh = Bank()[bank::kInChannel];
        const bool onInput = inCh == -1 || inCh == channel;
        auto thru = [&] {
            if (!validData) return;
            if (type != 0x90) {
                e.SendOutMsg(0, type | channel, d1, d2);
                return;
            }
            // The copy of a key struck again is struck again, never stacked.
            KeyStart_t& k = Start();
            if (k.what & kStartedThruCopy) e.SendOutMsg(0, 0x80 | channel, d1, 0);
            e.SendOutMsg(0, type | channel, d1, d2);
            k.what |= kStartedThruCopy;
        };
        switch (Bank()[bank::kThruMode]) {
            case kThruAllChannels: thru(); return onInput;
            case kThruExceptInChannel:
                if (!onInput) thru();
                return onInput;
            case kThruOnlyInChannel:
                if (onInput) thru();
                return onInput;
            default: return onInput;
        }
    }

    // Restart and internal-clock start by 'Restart On' for a key that went
    // down; in guitar mode a chord needs two keys.
    void RestartForKey() {
        const int need = e.Mode() == kModeGuitar ? 2 : 1;
        const int k = ArpEngine::CountActive(&e.mKeysDown);
        switch (Bank()[bank::kRestartOn]) {
            case kRestartFirstKey:
                if (k == need) {
                    if (e.mRestartState == kRestartIdle) e.mRestartState = kRestartRequested;
                    e.StartInternalClock();
                }
                break;
            case kRestartKey:
                if (k >= need) {
                    e.mRestartState = kRestartRequested;
                    e.StartInternalClock();
                }
                break;
            default:
                if (!e.mHostPlaying && k == need) {
                    e.mRestartState = kRestartRequested;
                    e.StartInternalClock();
                }
                break;
        }
    }

    // A key inside the input range: held, its chord recognised.
    void HeldKeyDown() {
        e.AddInputNote(d1, d2);
        Start().what |= kStartedHeldKey;
        e.DetectChord(&e.mChord, &e.mKeysSorted);
        e.UpdateChainVariation();
        RestartForKey();
        e.mOneShot.keyDown = 1;
        e.mOneShot.keysChanged = 1;
        e.mArpActive = e.IsArpActive();
    }

    // "pass thru + mute arp" in mode 1: the key sounds from the next step
    // boundary for the program's gate and mutes the arpeggiator meanwhile.
    // A key struck again keeps its one share of the out-of-range count.
    void MutingKeyDown() {
        KeyStart_t& k = Start();
        if (!(k.what & kStartedMuting) && e.mOutOfRangeHeld < 255) {
            ++e.mOutOfRangeHeld;
            k.what |= kStartedMuting;
        }
        k.what |= kStartedMutingNote;
        e.mOutOfRangeMute = kMuteRequested;
        const double p = e.mStepPosSteps;
        NoteRec_t rec{};
        rec.inNote = d1;
        rec.outNote = static_cast<uint8_t>(std::clamp(d1 + Bank()[bank::kTranspSemi], 0, 127));
        rec.velocity = d2;
        rec.channel = e.NoteChannel();
        // p is the last sample the pass reached, one before this message's:
        // the note starts on the next step boundary.
        const double start = std::max(0.0, (std::ceil(p) - p) * e.mSamplesPerStep - 1);
        e.SetNoteTiming(&rec, start, e.CurProgram().b[prog::kGate] / 100.0 * e.mSamplesPerStep);
        rec.state = kNoteNew;
        rec.held = kHeldByKey;
        e.AddOutputNote(&e.mOutNotes, &rec, nullptr, kAddRetrigger);
        if (Bank()[bank::kRestartOn] == kRestartKey) {
            e.mRestartState = kRestartRequested;
            e.StartInternalClock();
        } else if (e.mClockState == kClockStopPending) {
            e.mClockState = kClockRunning;
        }
    }

    // The key's thru note sounds; the key remembers it. One it held at
    // another pitch (the transposition changed) ends.
    void StartThruNote(bool bypass) {
        const NoteRec_t* r = e.SendThruNote(d1, d2, bypass);
        if (!r) return;
        const uint8_t note = r->outNote, channel = r->channel;
        KeyStart_t& k = Start();
        if ((k.what & kStartedThruNote) && (k.thruNote != note || k.thruChannel != channel))
            EndThruNote(k.thruNote, k.thruChannel);
        k.TookThruNote(note, channel, bypass);
    }

    // With a latch, notes of keys already up end before a new thru note.
    void EndReleasedLatchedNotes() {
        e.ExpireOutputNotes();
        for (int i = 0; InNoteList(e.mOutNotes, i);) {
            const NoteRec_t& r = e.mOutNotes.notes[i];
            if (r.state != kNoteFree) {
                ++i;
                continue;
            }
            e.EndOutputNote(i);
        }
    }

    void KeyPress(bool inRange, bool outOfRangeRule) {
        // MIDI learn takes the key and nothing else sees it.
        if (e.mLearnParam > 0) {
            e.mPlug->OnLearnNote(e.mLearnParam, e.mLearnKind, d1, d2);
            return;
        }
        const int arp = Bank()[bank::kArpState];
        const int latch = Bank()[bank::kLatch];
        bool passThruOutOfRange = false;
        if (outOfRangeRule) {
            if (arp == kArpOff) return;
            if (Bank()[bank::kOutOfRangeKeys] == kOutOfRangePassThru)
                passThruOutOfRange = true;
            else
                MutingKeyDown();
        } else if (inRange) {
            HeldKeyDown();
        }
        const int runMode = e.GetRunMode();
        if (RunModeIsThru(runMode) && inRange) {
            if (latch == kLatchOn || latch == kLatchAndSustain) EndReleasedLatchedNotes();
            StartThruNote(false);
        } else if (passThruOutOfRange) {
            StartThruNote(true);
        } else if (latch == kLatchAndSustain) {
            e.ExpireOutputNotes();
        }
        Refresh();
    }

    // The key went up: the latched key goes too once a step took it
    // ('Latch' off), and the chord and clock follow.
    void HeldKeyUp() {
        for (int i = 0; InNoteList(e.mKeysDown, i); ++i)
            if (e.mKeysDown.notes[i].outNote == d1) e.mKeysDown.notes[i].state = kNoteFree;
        if (Bank()[bank::kLatch] == kLatchOff) {
            for (int i = 0; InNoteList(e.mKeysLatched, i); ++i) {
                NoteRec_t& r = e.mKeysLatched.notes[i];
                if (r.outNote != d1 || r.state == kNoteFree) continue;
                if (r.used) {
                    r.state = kNoteFree;
                    ArpEngine::RemoveNoteByPitch(&e.mKeysSorted, d1);
                }
                break;
            }
        }
        e.DetectChord(&e.mChord, &e.mKeysSorted);
        e.UpdateChainVariation();
        if (ArpEngine::CountActive(&e.mKeysDown) == 0) e.mOneShot.allKeysUp = 1;
        e.mOneShot.keyUp = 1;
        e.UpdateInternalClock(false);
    }

    // Its share of the out-of-range count goes (when it still holds one);
    // its note ends by its gate.
    void MutingKeyUp(bool share) {
        if (share && e.mOutOfRangeHeld > 0) --e.mOutOfRangeHeld;
        for (int i = 0; InNoteList(e.mOutNotes, i); ++i) {
            NoteRec_t& r = e.mOutNotes.notes[i];
            if (r.inNote == d1 && r.state != kNoteFree && r.held) {
                r.held = kHeldNone;
                break;
            }
        }
        e.UpdateInternalClock(false);
    }

    // The key's thru note ends now, if it still sounds as the key's.
    void EndThruNote(uint8_t note, uint8_t channel) {
        for (int i = 0; InNoteList(e.mOutNotes, i); ++i) {
            const NoteRec_t& r = e.mOutNotes.notes[i];
            if (r.inNote != d1 || r.outNote != note || r.channel != channel || r.held != kHeldByKey) continue;
            if (r.state == kNoteFree) continue;
            e.EndOutputNote(i);
            e.RefreshNotesText();
            return;
        }
    }

    // Other notes held for this key (a chord of 'Steps' 1, a note a state
    // change gave it) end with it too, unless the chord generator, still
    // playing, ends its chord at its own point.
    void EndKeyHeldNotes() {
        const bool chordEnds = IsArpMode(e.Mode()) && e.GetRunMode() == kRunChord && e.IsPatternRunning();
        if (chordEnds) return;
        for (int i = 0; InNoteList(e.mOutNotes, i); ++i) {
            NoteRec_t& r = e.mOutNotes.notes[i];
            if (r.inNote != d1 || r.held != kHeldByKey || r.state == kNoteFree) continue;
            r.held = kHeldNone;
            // A note-on still waiting never goes out; a sounding note ends.
            if (r.state == kNoteNew)
                ArpEngine::RemoveNoteAt(&e.mOutNotes, i--);
            else
                r.state = kNoteFree;
        }
    }

    // A note-off undoes what its note-on started, past every filter: the
    // channel filter, thru mode, range, mode or program may have changed
    // while the key was down. A key that started nothing does nothing.
    void KeyRelease() {
        const KeyStart_t k = Start();
        Start() = KeyStart_t{};
        if (k.what & kStartedThruCopy) e.SendOutMsg(0, type | channel, d1, d2);
        const bool latched = Bank()[bank::kLatch] != kLatchOff;
        if (k.what & kStartedHeldKey) HeldKeyUp();
        if (k.what & (kStartedMuting | kStartedMutingNote)) MutingKeyUp((k.what & kStartedMuting) != 0);
        if ((k.what & kStartedThruNote) && (!latched || (k.what & kStartedBypassNote)))
            EndThruNote(k.thruNote, k.thruChannel);
        if (!latched && (k.what & (kStartedHeldKey | kStartedThruNote))) EndKeyHeldNotes();
        if (!(k.what & (kStartedHeldKey | kStartedThruNote | kStartedMuting | kStartedMutingNote))) return;
        e.mOneShot.keysChanged = 1;
        Refresh();
    }

    // The key display follows.
    void Refresh() {
        if (e.IsLiveEngine()) e.mPlug->RequestRefresh(kRefreshKeys);
        e.mDisplayDirty = 1;
    }

    void NoteOn() {
        const int8_t* bank = Bank();
        const bool inRange = d1 >= bank[bank::kInRangeLow] && d1 <= bank[bank::kInRangeHigh];
        // Mode 1 has its own rule for keys outside the input range.
        const bool outOfRangeRule =
            e.Mode() == kModeArp && bank[bank::kOutOfRangeKeys] != kOutOfRangeTruncate && !inRange;
        KeyPress(inRange, outOfRangeRule);
    }

    // By 'Flt: Prog. chnage msg', also with 'ARP State' "OFF".
    void ProgramChange() {
        switch (Bank()[bank::kFltProgChange]) {
            case kProgChangeSelects:
                if (d1 > 127) return;
                e.SelectChain(kNone, kChangeRefresh);
                e.SelectProgram(d1, kEditRefresh);
                break;
            case kProgChangePassThru:
                if (Bank()[bank::kArpState] != kArpOff && validData) e.SendOutMsg(0, 0xC0 | e.OutChannel(), d1, 0);
                break;
            default: break;
        }
    }

    // 'Flt: Sustain msg': pass the pedal on, or let it set 'Latch'.
    void SustainPedal() {
        const bool high = Bank()[bank::kSustainPolarity] == kPolarityHigh;
        const bool down = high ? d2 == 0 : d2 != 0;
        const int filter = Bank()[bank::kFltSustain];
        switch (filter) {
            case kSustainPassThru:
                if (validData) e.SendOutMsg(0, 0xB0 | e.OutChannel(), 64, high ? 127 - d2 : d2);
                break;
            case kSustainLatch:
            case kSustainLatchAndSustain: {
                const int latch = down ? (filter == kSustainLatch ? kLatchOn : kLatchAndSustain) : kLatchOff;
                e.SetParam(kParamLatch, e.mProgram, latch, false);
                e.OnParamChange(kParamLatch, kChangeRefresh);
                // Pedal up: notes of keys released under the pedal end now,
                // or nothing would ever end them.
                if (!down) e.ExpireOutputNotes();
                break;
            }
            default: break;
        }
    }

    void Controller() {
        if (d1 == 64) {
            SustainPedal();
            return;
        }
        const int outCh = e.OutChannel();
        if (d1 == 1 && Bank()[bank::kFltModWheel] == kFilterPassThru) {
            if (validData) e.SendOutMsg(0, 0xB0 | outCh, d1, d2);
            return;
        }
        if (Bank()[bank::kFltOtherCC] == kFilterPassThru && validData) e.SendOutMsg(0, 0xB0 | outCh, d1, d2);
        if (d1 == 123) e.mOneShot.allNotesOff = 1;
    }

    // Channel pressure passes on by 'Flt: ATouch msg' and feeds the
    // "aftertouch" input of the chain-variation conditions.
    void ChannelPressure() {
        if (Bank()[bank::kFltAftertouch] == kFilterPassThru && IsData(d1))
            e.SendOutMsg(0, 0xD0 | e.OutChannel(), d1, 0);
        if (d1 == e.mLastPressure || !IsData(d1)) return;
        e.mLastPressure = d1;
        const Chain_t* chain = e.ActiveChain();
        if (!chain) return;
        for (const ChainVar_t& v : chain->vars) {
            if (v.cond[kCondPosInput] == kInAftertouch || v.cond[kCondParamStride + kCondPosInput] == kInAftertouch) {
                e.UpdateChainVariation();
                return;
            }
        }
    }
};

}  // namespace

void ArpEngine::ProcessMidiInput(const IMidiMsg& msg) {
    const uint8_t type = msg.status & 0xF0;
    // System messages are not for the engine.
    if (msg.status < 0x80 || type == 0xF0) return;
    // A message that comes while the block pass has taken some of the queue
    // needs the room they leave at its front.
    if (mInputRead > 0) {
        for (int i = mInputRead; i < mInputCount; ++i) mInputQueue[i - mInputRead] = mInputQueue[i];
        mInputCount -= mInputRead;
        mInputRead = 0;
    }
    if (mInputCount >= kInputQueueSize) ApplyQueuedInput(INT32_MAX);
    const int32_t offset = std::max<int32_t>(msg.offset, 0);
    // After every message queued for the same sample or an earlier one.
    int i = mInputCount;
    while (i > 0 && mInputQueue[i - 1].offset > offset) {
        mInputQueue[i] = mInputQueue[i - 1];
        --i;
    }
    mInputQueue[i] = InputEvent_t{offset, type, static_cast<uint8_t>(msg.status & 0x0F), msg.data1, msg.data2};
    ++mInputCount;
}

bool ArpEngine::ApplyQueuedInput(int32_t upTo) {
    // Taken messages stay where they are, behind the read index: moving the
    // rest forward on every take would cost a copy of the queue per sub-block.
    const int32_t first = mInputRead;
    // A message may queue nothing, so the count is read once.
    const int32_t count = mInputCount;
    while (mInputRead < count && mInputQueue[mInputRead].offset <= upTo) {
        const InputEvent_t ev = mInputQueue[mInputRead++];
        ApplyMidiInput(ev.type, ev.channel, ev.data1, ev.data2);
    }
    if (mInputRead == first) return false;
    if (mInputRead >= mInputCount) mInputRead = mInputCount = 0;
    return true;
}

int32_t ArpEngine::NextInputOffset() const {
    return mInputRead < mInputCount ? mInputQueue[mInputRead].offset : INT32_MAX;
}

void ArpEngine::ApplyMidiInput(uint8_t type, uint8_t channel, uint8_t d1, uint8_t d2) {
    if (type < 0x80 || type > 0xE0 || (type & 0x0F) || channel > 15) return;
    MidiInputPass in{*this, type, channel, d1, d2, IsData(d1) && IsData(d2)};
    if (type == 0x90 || type == 0x80) {
        // Note data above 127 would index key and note tables.
        if (!in.validData) return;
        if (in.IsNoteOff()) {
            in.KeyRelease();
            return;
        }
        if (in.RouteByChannel()) in.NoteOn();
        return;
    }
    if (!in.RouteByChannel()) return;
    if (type == 0xC0) {
        in.ProgramChange();
        return;
    }
    // Nothing else passes while the engine is off.
    if (mBank.b[bank::kArpState] == kArpOff) return;
    switch (type) {
        case 0xB0: in.Controller(); break;
        case 0xE0:
            if (mBank.b[bank::kFltPitchBend] == kFilterPassThru && in.validData)
                SendOutMsg(0, 0xE0 | OutChannel(), d1, d2);
            break;
        case 0xA0:
            if (mBank.b[bank::kFltAftertouch] == kFilterPassThru && in.validData)
                SendOutMsg(0, 0xA0 | OutChannel(), d1, d2);
            break;
        case 0xD0: in.ChannelPressure(); break;
        default: break;
    }
}

}  // namespace cindral
