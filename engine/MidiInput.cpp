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

int ArpEngine::OutChannel() { return std::clamp(mPlug ? mPlug->GetMidiOutChannel() : 0, 0, 15); }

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
    if (!mPlug || status < 0x80 || status > 0xFF || !IsData(data1) || !IsData(data2) || offset < 0) return false;
    IMidiMsg m;
    m.offset = offset + mSubBlockStart;
    m.status = static_cast<uint8_t>(status);
    m.data1 = static_cast<uint8_t>(data1);
    m.data2 = static_cast<uint8_t>(data2);
    mPlug->SendMidiMsg(m);
    return true;
}

bool ArpEngine::SoundingThruNote(uint8_t key) const {
    for (int i = 0; i < NoteCount(mOutNotes); ++i) {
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
        mJustStarted = 1;
    } else if (mClockState == kClockStopPending) {
        mClockState = kClockRunning;
    }
}

void ArpEngine::UpdateInternalClock(bool forceStop) {
    if (mHostPlaying) return;
    if (forceStop) {
        mClockState = kClockOff;
        mGenerate = 1;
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
    for (int i = 0; i < NoteCount(mOutNotes); ++i) {
        NoteRec_t& r = mOutNotes.notes[i];
        if (r.state == kNoteFree) continue;
        bool down = false;
        for (int k = 0; k < NoteCount(mKeysDown); ++k) {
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
    // 1-3. The sounding note: transposed, never forced to scale.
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

    // 4-5. Into the output list (a dropped oldest note is ended there). A
    // key's note-off ends the note its note-on sent, even when the
    // transposition or range changed while the key was down.
    NoteRec_t* r = nullptr;
    if (!on) {
        // The note as it would be sent now first, else any note of the key.
        for (int pass = 0; pass < 2 && !r; ++pass) {
            for (int i = 0; i < NoteCount(mOutNotes); ++i) {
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

    // 6. Sounding-notes text.
    if (RebuildNotesText()) {
        if (mIndex == 0 && mPlug) mPlug->RequestRefresh(kRefreshKeys | kRefreshNotesText);
        mDisplayDirty = 1;
    }
}

void ArpEngine::ThruHeldKeys() {
    for (int i = 0; i < NoteCount(mKeysLatched); ++i) {
        const NoteRec_t key = mKeysLatched.notes[i];
        if (key.state == kNoteFree) continue;
        bool sounding = false;
        for (int k = 0; k < NoteCount(mOutNotes); ++k) {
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

void ArpEngine::ProcessMidiInput(uint8_t type, uint8_t channel, uint8_t d1, uint8_t d2) {
    if (type < 0x80 || type > 0xE0 || (type & 0x0F) || channel > 15) return;
    const bool validData = IsData(d1) && IsData(d2);

    // 1-2. Channel test and thru mode.
    const int inCh = mBank.b[bank::kInChannel];
    const bool onInput = inCh == -1 || inCh == channel;
    switch (mBank.b[bank::kThruMode]) {
        case kThruAllChannels:
            if (validData) SendOutMsg(0, type | channel, d1, d2);
            if (!onInput) return;
            break;
        case kThruExceptInChannel:
            if (!onInput) {
                if (validData) SendOutMsg(0, type | channel, d1, d2);
                return;
            }
            break;
        case kThruOnlyInChannel:
            if (!onInput) return;
            if (validData) SendOutMsg(0, type | channel, d1, d2);
            break;
        default:
            if (!onInput) return;
            break;
    }

    const int arp = mBank.b[bank::kArpState];
    const int latch = mBank.b[bank::kLatch];
    const int outCh = OutChannel();
    const int mode = Mode();

    if (type == 0x90 || type == 0x80) {
        // Note data above 127 would index key and note tables.
        if (!validData) return;
        const bool noteOn = type == 0x90 && d2 > 0;
        const bool inRange = d1 >= mBank.b[bank::kInRangeLow] && d1 <= mBank.b[bank::kInRangeHigh];
        const int oor = mBank.b[bank::kOutOfRangeKeys];
        const bool oorHandled = mode == kModeArp && oor != kOutOfRangeTruncate && !inRange;

        if (noteOn) {
            // 1. MIDI learn takes the key and nothing else sees it.
            if (mLearnParam > 0) {
                if (mPlug) mPlug->OnLearnNote(mLearnParam, mLearnKind, d1, d2);
                return;
            }
            bool passThruOor = false;
            if (oorHandled) {
                // 3. Out-of-range keys in mode 1.
                if (arp == kArpOff) return;
                if (oor == kOutOfRangePassThru) {
                    passThruOor = true;
                } else {
                    if (mOutOfRangeHeld < 255) ++mOutOfRangeHeld;
                    mOutOfRangeMute = kMuteRequested;
                    const double p = mStepPosSteps;
                    NoteRec_t rec{};
                    rec.inNote = d1;
                    rec.outNote = static_cast<uint8_t>(std::clamp(d1 + mBank.b[bank::kTranspSemi], 0, 127));
                    rec.velocity = d2;
                    rec.channel = NoteChannel();
                    // p is the previous block's last sample, one before this
                    // block's first: the note starts on the next step boundary.
                    const double start = std::max(0.0, (std::ceil(p) - p) * mSamplesPerStep - 1);
                    SetNoteTiming(&rec, start, CurProgram().b[prog::kGate] / 100.0 * mSamplesPerStep);
                    rec.state = kNoteNew;
                    rec.held = kHeldByKey;
                    AddOutputNote(&mOutNotes, &rec, nullptr, kAddRetrigger);
                    if (mBank.b[bank::kRestartOn] == kRestartKey) {
                        mRestartState = kRestartRequested;
                        StartInternalClock();
                    } else if (mClockState == kClockStopPending) {
                        mClockState = kClockRunning;
                    }
                }
            } else if (inRange) {
                // 4. A held key.
                AddInputNote(d1, d2);
                DetectChord(&mChord, &mKeysSorted);
                UpdateChainVariation();
                const int need = mode == kModeGuitar ? 2 : 1;
                const int k = CountActive(&mKeysDown);
                switch (mBank.b[bank::kRestartOn]) {
                    case kRestartFirstKey:
                        if (k == need) {
                            if (mRestartState == kRestartIdle) mRestartState = kRestartRequested;
                            StartInternalClock();
                        }
                        break;
                    case kRestartKey:
                        if (k >= need) {
                            mRestartState = kRestartRequested;
                            StartInternalClock();
                        }
                        break;
                    default:
                        if (!mHostPlaying && k == need) {
                            mRestartState = kRestartRequested;
                            StartInternalClock();
                        }
                        break;
                }
                mKeyDown = 1;
                mKeysChanged = 1;
                mArpActive = IsArpActive();
            }
            // 6. Thru.
            const int runMode = GetRunMode();
            if (RunModeIsThru(runMode) && inRange) {
                if (latch == kLatchOn || latch == kLatchAndSustain) {
                    ExpireOutputNotes();
                    for (int i = 0; i < NoteCount(mOutNotes);) {
                        const NoteRec_t& r = mOutNotes.notes[i];
                        if (r.state != kNoteFree) {
                            ++i;
                            continue;
                        }
                        SendOutMsg(0, 0x80 | RecordChannel(r), r.outNote, r.velocity);
                        RemoveNoteAt(&mOutNotes, i);
                    }
                }
                SendThruNote(d1, d2, 1, false);
            } else if (passThruOor) {
                SendThruNote(d1, d2, 1, true);
            } else if (latch == kLatchAndSustain) {
                ExpireOutputNotes();
            }
        } else {
            // Learning swallows note-offs: handing the learn hook a key-up
            // would end learning with no key chosen.
            if (mLearnParam > 0) return;
            // A key taken as held is released by its note-off, also when the
            // input range moved past it meanwhile.
            bool held = false;
            for (int i = 0; i < NoteCount(mKeysDown); ++i)
                if (mKeysDown.notes[i].outNote == d1 && mKeysDown.notes[i].state != kNoteFree) held = true;
            if (!oorHandled || held) {
                // 2. A key released.
                for (int i = 0; i < NoteCount(mKeysDown); ++i)
                    if (mKeysDown.notes[i].outNote == d1) mKeysDown.notes[i].state = kNoteFree;
                if (latch == kLatchOff) {
                    for (int i = 0; i < NoteCount(mKeysLatched); ++i) {
                        NoteRec_t& r = mKeysLatched.notes[i];
                        if (r.outNote != d1 || r.state == kNoteFree) continue;
                        if (r.used) {
                            r.state = kNoteFree;
                            RemoveNoteByPitch(&mKeysSorted, d1);
                        }
                        break;
                    }
                }
                DetectChord(&mChord, &mKeysSorted);
                UpdateChainVariation();
                if (CountActive(&mKeysDown) == 0) mAllKeysUp = 1;
                mKeyUp = 1;
                UpdateInternalClock(false);
            } else if (arp != kArpOff) {
                // 3. Out-of-range keys in mode 1.
                if (oor == kOutOfRangePassThru) {
                    SendThruNote(d1, d2, 0, true);
                } else {
                    if (mOutOfRangeHeld > 0) --mOutOfRangeHeld;
                    for (int i = 0; i < NoteCount(mOutNotes); ++i) {
                        NoteRec_t& r = mOutNotes.notes[i];
                        if (r.inNote == d1 && r.state != kNoteFree && r.held) {
                            r.held = kHeldNone;
                            break;
                        }
                    }
                    UpdateInternalClock(false);
                }
            }
            // 4. Thru. With the engine silent now, a note this key still
            // holds from an earlier run mode ends with it too.
            const int runMode = GetRunMode();
            if (latch == kLatchOff && ((RunModeIsThru(runMode) && (inRange || held)) ||
                                       (runMode == kRunSilent && SoundingThruNote(d1))))
                SendThruNote(d1, d2, 0, false);
            mKeysChanged = 1;
        }
        // 7. Key display.
        if (mIndex == 0 && mPlug) mPlug->RequestRefresh(kRefreshKeys);
        mDisplayDirty = 1;
        return;
    }

    // 5. Program change, also with 'ARP State' "OFF".
    if (type == 0xC0) {
        switch (mBank.b[bank::kFltProgChange]) {
            case kProgChangeSelects:
                if (d1 > 127) return;
                SelectChain(kNone, kChangeRefresh);
                SelectProgram(d1, kEditRefresh);
                break;
            case kProgChangePassThru:
                if (arp != kArpOff && validData) SendOutMsg(0, 0xC0 | outCh, d1, 0);
                break;
            default:
                break;
        }
        return;
    }

    // 6. Nothing else passes while the engine is off.
    if (arp == kArpOff) return;

    switch (type) {
        case 0xB0:
            if (d1 == 64) {
                const bool high = mBank.b[bank::kSustainPolarity] == kPolarityHigh;
                const bool down = high ? d2 == 0 : d2 != 0;
                const int filter = mBank.b[bank::kFltSustain];
                switch (filter) {
                    case kSustainPassThru:
                        if (validData) SendOutMsg(0, 0xB0 | outCh, 64, high ? 127 - d2 : d2);
                        break;
                    case kSustainLatch:
                    case kSustainLatchAndSustain:
                        SetParam(kParamLatch, mProgram, down ? (filter == kSustainLatch ? kLatchOn : kLatchAndSustain) : kLatchOff, false);
                        OnParamChange(kParamLatch, kChangeRefresh);
                        // Pedal up: notes of keys released under the pedal
                        // end now, or nothing would ever end them.
                        if (!down) ExpireOutputNotes();
                        break;
                    default:
                        break;
                }
                return;
            }
            if (d1 == 1 && mBank.b[bank::kFltModWheel] == kFilterPassThru) {
                if (validData) SendOutMsg(0, 0xB0 | outCh, d1, d2);
                return;
            }
            if (mBank.b[bank::kFltOtherCC] == kFilterPassThru && validData) SendOutMsg(0, 0xB0 | outCh, d1, d2);
            if (d1 == 123) mAllNotesOff = 1;
            return;
        case 0xE0:
            if (mBank.b[bank::kFltPitchBend] == kFilterPassThru && validData) SendOutMsg(0, 0xE0 | outCh, d1, d2);
            return;
        case 0xA0:
            if (mBank.b[bank::kFltAftertouch] == kFilterPassThru && validData) SendOutMsg(0, 0xA0 | outCh, d1, d2);
            return;
        case 0xD0: {
            if (mBank.b[bank::kFltAftertouch] == kFilterPassThru && IsData(d1)) SendOutMsg(0, 0xD0 | outCh, d1, 0);
            if (d1 == mLastPressure || !IsData(d1)) return;
            mLastPressure = d1;
            const Chain_t* chain = ActiveChain();
            if (!chain) return;
            for (const ChainVar_t& v : chain->vars) {
                if (v.cond[kCondPosInput] == kInAftertouch || v.cond[kCondParamStride + kCondPosInput] == kInAftertouch) {
                    UpdateChainVariation();
                    return;
                }
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace cindral
