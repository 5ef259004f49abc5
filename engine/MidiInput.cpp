// Incoming MIDI: channel and range filters, pass-through, held keys with
// latch and sustain, out-of-range keys, MIDI learn, program change, the
// controller filters, and the key-driven internal clock. Everything here
// runs on the audio thread and takes effect at the start of its block.
#include <algorithm>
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

bool ArpEngine::SoundingThruNote(uint8_t key) const {
    for (int i = 0; InNoteList(mOutNotes, i); ++i) {
        const NoteRec_t& r = mOutNotes.notes[i];
        if (r.inNote == key && r.held == kHeldByKey && r.state == kNoteSounding) return true;
    }
    return false;
}

int32_t ArpEngine::GetRunMode() {
    const int n = CountActive(&mKeysLatched);
    const int steps = std::clamp<int>(CurProgram().b[prog::kSteps], 0, kNumSteps);
    switch (mBank.b[bank::kArpState]) {
        case kArpOn:
            if (steps > 1) return mOutOfRangeMute == kMuteOn ? kRunSilent : kRunArp;
            return steps == 1 ? kRunChord : kRunThru;
        case kArpThru: return kRunThru;
        case kArpAuto2Off: return n > 1 ? kRunArp : kRunSilent;
        case kArpAuto2Thru: return n > 1 ? kRunArp : kRunAutoThru;
        case kArpAuto3Off: return n > 2 ? kRunArp : kRunSilent;
        case kArpAuto3Thru: return n > 2 ? kRunArp : kRunAutoThru;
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

void ArpEngine::SendThruNote(uint8_t note, uint8_t velocity, uint8_t on, bool bypass) {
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
    rec.state = on ? kNoteNew : kNoteFree;
    rec.held = on ? kHeldByKey : kHeldNone;

    // Into the output list (a dropped oldest note is ended there). A
    // key's note-off ends the note its note-on sent, even when the
    // transposition or range changed while the key was down.
    NoteRec_t* r = nullptr;
    if (!on) {
        // The note as it would be sent now first, else any note of the key.
        for (int pass = 0; pass < 2 && !r; ++pass) {
            for (int i = 0; InNoteList(mOutNotes, i); ++i) {
                NoteRec_t& f = mOutNotes.notes[i];
                if (f.inNote != note || f.held != kHeldByKey || f.state != kNoteSounding) continue;
                if (pass == 0 && (f.outNote != rec.outNote || f.channel != rec.channel)) continue;
                f.state = kNoteFree;
                f.held = kHeldNone;
                r = &f;
                break;
            }
        }
    }
    if (!r) r = AddOutputNote(&mOutNotes, &rec, nullptr, on ? kAddRetrigger : kAddUpdate);
    if (r) {
        const int ch = RecordChannel(*r);
        if (on) {
            if (r->state == kNoteRetrigger) SendOutMsg(0, 0x80 | ch, r->outNote, r->velocity);
            r->state = kNoteSounding;
            SendOutMsg(0, 0x90 | ch, r->outNote, r->velocity);
        } else {
            SendOutMsg(0, 0x80 | ch, r->outNote, r->velocity);
            // The record just ended goes; another note of the same key may
            // still be sounding and needs its own note-off later.
            if (mBank.b[bank::kLatch] == kLatchOff) RemoveNoteAt(&mOutNotes, static_cast<int>(r - mOutNotes.notes));
        }
    }

    // Sounding-notes text.
    if (RebuildNotesText()) {
        if (IsLiveEngine()) mPlug->RequestRefresh(kRefreshKeys | kRefreshNotesText);
        mDisplayDirty = 1;
    }
}

void ArpEngine::ThruHeldKeys() {
    for (int i = 0; InNoteList(mKeysLatched, i); ++i) {
        const NoteRec_t key = mKeysLatched.notes[i];
        if (key.state == kNoteFree) continue;
        bool sounding = false;
        for (int k = 0; InNoteList(mOutNotes, k); ++k) {
            NoteRec_t& r = mOutNotes.notes[k];
            if (r.outNote == key.outNote && r.state == kNoteSounding) {
                r.held = kHeldByKey;
                sounding = true;
                break;
            }
        }
        if (!sounding) SendThruNote(key.outNote, key.velocity, 1, false);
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

    // The channel test and 'MIDI Thru Mode': what passes on unchanged goes
    // out now. Answers whether the message is for the engine's input.
    bool RouteByChannel() {
        const int inCh = Bank()[bank::kInChannel];
        const bool onInput = inCh == -1 || inCh == channel;
        auto thru = [&] {
            if (validData) e.SendOutMsg(0, type | channel, d1, d2);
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
        e.DetectChord(&e.mChord, &e.mKeysSorted);
        e.UpdateChainVariation();
        RestartForKey();
        e.mOneShot.keyDown = 1;
        e.mOneShot.keysChanged = 1;
        e.mArpActive = e.IsArpActive();
    }

    // "pass thru + mute arp" in mode 1: the key sounds from the next step
    // boundary for the program's gate and mutes the arpeggiator meanwhile.
    void MutingKeyDown() {
        if (e.mOutOfRangeHeld < 255) ++e.mOutOfRangeHeld;
        e.mOutOfRangeMute = kMuteRequested;
        const double p = e.mStepPosSteps;
        NoteRec_t rec{};
        rec.inNote = d1;
        rec.outNote = static_cast<uint8_t>(std::clamp(d1 + Bank()[bank::kTranspSemi], 0, 127));
        rec.velocity = d2;
        rec.channel = e.NoteChannel();
        // p is the previous block's last sample, one before this block's
        // first: the note starts on the next step boundary.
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

    // With a latch, notes of keys already up end before a new thru note.
    void EndReleasedLatchedNotes() {
        e.ExpireOutputNotes();
        for (int i = 0; InNoteList(e.mOutNotes, i);) {
            const NoteRec_t& r = e.mOutNotes.notes[i];
            if (r.state != kNoteFree) {
                ++i;
                continue;
            }
            e.SendOutMsg(0, 0x80 | e.RecordChannel(r), r.outNote, r.velocity);
            ArpEngine::RemoveNoteAt(&e.mOutNotes, i);
        }
    }

    // Answers false when the key went no further (learned, or out of range
    // with the engine off).
    bool NoteOn(bool inRange, bool outOfRangeRule) {
        // MIDI learn takes the key and nothing else sees it.
        if (e.mLearnParam > 0) {
            e.mPlug->OnLearnNote(e.mLearnParam, e.mLearnKind, d1, d2);
            return false;
        }
        const int arp = Bank()[bank::kArpState];
        const int latch = Bank()[bank::kLatch];
        bool passThruOutOfRange = false;
        if (outOfRangeRule) {
            if (arp == kArpOff) return false;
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
            e.SendThruNote(d1, d2, 1, false);
        } else if (passThruOutOfRange) {
            e.SendThruNote(d1, d2, 1, true);
        } else if (latch == kLatchAndSustain) {
            e.ExpireOutputNotes();
        }
        return true;
    }

    // A held key went up: the latched key goes too once a step took it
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

    // An out-of-range key of mode 1 went up.
    void OutOfRangeKeyUp() {
        if (Bank()[bank::kOutOfRangeKeys] == kOutOfRangePassThru) {
            e.SendThruNote(d1, d2, 0, true);
            return;
        }
        if (e.mOutOfRangeHeld > 0) --e.mOutOfRangeHeld;
        for (int i = 0; InNoteList(e.mOutNotes, i); ++i) {
            NoteRec_t& r = e.mOutNotes.notes[i];
            if (r.inNote == d1 && r.state != kNoteFree && r.held) {
                r.held = kHeldNone;
                break;
            }
        }
        e.UpdateInternalClock(false);
    }

    // Answers false when learning swallowed the key-up.
    bool NoteOff(bool inRange, bool outOfRangeRule) {
        // Learning swallows note-offs: handing the learn hook a key-up would
        // end learning with no key chosen.
        if (e.mLearnParam > 0) return false;
        // A key taken as held is released by its note-off, also when the
        // input range moved past it meanwhile.
        bool held = false;
        for (int i = 0; InNoteList(e.mKeysDown, i); ++i)
            if (e.mKeysDown.notes[i].outNote == d1 && e.mKeysDown.notes[i].state != kNoteFree) held = true;
        if (!outOfRangeRule || held)
            HeldKeyUp();
        else if (Bank()[bank::kArpState] != kArpOff)
            OutOfRangeKeyUp();
        // The thru note ends with its key. With the engine silent now, a note
        // this key still holds from an earlier run mode ends with it too.
        const int runMode = e.GetRunMode();
        if (Bank()[bank::kLatch] == kLatchOff &&
            ((RunModeIsThru(runMode) && (inRange || held)) || (runMode == kRunSilent && e.SoundingThruNote(d1))))
            e.SendThruNote(d1, d2, 0, false);
        e.mOneShot.keysChanged = 1;
        return true;
    }

    void Note() {
        // Note data above 127 would index key and note tables.
        if (!validData) return;
        const int8_t* bank = Bank();
        const bool inRange = d1 >= bank[bank::kInRangeLow] && d1 <= bank[bank::kInRangeHigh];
        // Mode 1 has its own rule for keys outside the input range.
        const bool outOfRangeRule =
            e.Mode() == kModeArp && bank[bank::kOutOfRangeKeys] != kOutOfRangeTruncate && !inRange;
        const bool taken =
            (type == 0x90 && d2 > 0) ? NoteOn(inRange, outOfRangeRule) : NoteOff(inRange, outOfRangeRule);
        if (!taken) return;
        // The key display follows.
        if (e.IsLiveEngine()) e.mPlug->RequestRefresh(kRefreshKeys);
        e.mDisplayDirty = 1;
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

void ArpEngine::ProcessMidiInput(uint8_t type, uint8_t channel, uint8_t d1, uint8_t d2) {
    if (type < 0x80 || type > 0xE0 || (type & 0x0F) || channel > 15) return;
    MidiInputPass in{*this, type, channel, d1, d2, IsData(d1) && IsData(d2)};
    if (!in.RouteByChannel()) return;
    if (type == 0x90 || type == 0x80) {
        in.Note();
        return;
    }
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
