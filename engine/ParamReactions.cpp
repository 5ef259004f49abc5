// What follows a parameter change: host report, program, page and chain
// selection, operation-mode switch, MIDI messages, row conversions and the
// preview note of drum and palm-mute notes.
#include <algorithm>
#include <cstring>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/Chunks.h"

namespace cindral {

namespace {

// Order direction: odd algorithms descend; the chord algorithms 6-9 count as even.
int OrderParity(int alg) { return alg >= kOrderChordNormalized ? 0 : (alg & 1); }

}  // namespace

int ArpEngine::GetSelectedLaneCode() const {
    // A stored byte outside the six rows shows the step types.
    const int lane = mBank.b[bank::kSelectedLane];
    return (lane >= 0 && lane < kNumRows) ? LaneCode(lane) : kRowStepType;
}

void ArpEngine::SelectLane(int index, int lane) {
    if (IsLiveEngine()) mPlug->ShowMatrixRow(lane);
    if (Mode() != kModeDrum) return;
    SetParam(index == kParamSelectedLane ? kParamDrumSelectedLane : kParamSelectedLane, mProgram, lane, false);
    if (IsLiveEngine()) mPlug->BindDrumLaneControls(lane);
    for (int i = 0; i < 5; ++i) {
        if (!mDrumNoteLight[i]) continue;
        mDrumNoteLight[i] = 0;
        if (IsLiveEngine()) mPlug->DrumNoteLightOff(i);
    }
    if (GetParam(kParamDrumLaneSolo, mProgram, false) == 1 && IsLiveEngine())
        for (int k = 0; k < prog::drum::kNumLanes; ++k)
            mPlug->RefreshParamControls(kParamDrumActive + kDrumLaneParams * k);
}

namespace {

// The ARP state steps: held notes, thru, clock, and the state in effect.
void ChangeArpState(ArpEngine& e, int state) {
    if (state == e.mArpStateInEffect) return;
    const int steps = e.ProgramSteps(e.mProgram);
    if (steps <= 1 || state == kArpOff || e.mArpStateInEffect == kArpThru) {
        e.EndHeldNotes();
    } else if (state == kArpAuto2Off || state == kArpAuto3Off) {
        e.mRunMode = e.GetRunMode();
        if (e.mRunMode == kRunSilent) e.EndHeldNotes();
    }
    if (steps == 0 || state == kArpThru) {
        e.ThruHeldKeys();
    } else if (ArpStateAutoThru(state)) {
        e.mRunMode = e.GetRunMode();
        if (e.mRunMode == kRunAutoThru) e.ThruHeldKeys();
    }
    if (state != kArpOff && state != kArpThru && state != kArpOffCcThru) {
        e.StartInternalClock();
    } else if (!e.mPlug->IsTransportPlaying()) {
        e.mClockState = kClockOff;
        e.mOneShot.inputEvent = 1;
        e.mOneShot.keysChanged = 1;
    }
    e.mArpActive = e.IsArpActive();
    e.mArpStateInEffect = static_cast<uint8_t>(state);
}

// The first switch of a plug-in object keeps the bank it leaves, written as
// the bank of the old mode with program 0 current; the live bank keeps its
// own mode byte and current program.
void SaveModeBank(ArpEngine& e, ModeBank& saved, int old) {
    int8_t& modeByte = e.mBank.b[bank::kMode];
    int8_t& programByte = e.mBank.b[bank::kCurProgram];
    const int8_t keepMode = modeByte, keepProgram = programByte;
    saved.buffer->Reset();
    modeByte = static_cast<int8_t>(old);
    programByte = 0;
    e.Bank_GetChunk(saved.buffer, false);
    programByte = keepProgram;
    modeByte = keepMode;
    saved.mode = static_cast<int8_t>(old);
}

// The bank of the new mode: the saved one when this engine saved it for this
// mode, else the built-in bank over an initialised one. A restore that fails
// leaves the old mode's programs in place, which must not play on under the
// new mode, so it too takes the built-in bank.
void EnterModeBank(ArpEngine& e, const ModeBank* saved, int next, int flags) {
    if (saved && saved->engineIndex == e.mIndex && saved->mode == next) {
        char err[kErrorTextSize];
        if (e.Bank_SetChunk(saved->buffer, 0, 1, err, sizeof err) == LoadStatus::kOk) return;
    }
    e.InitBank(InitScope::kModeSwitch, flags);
    e.LoadDefaultBank(2, false);
}

// The operation-mode switch; SetParam has already stored the new mode. Only
// the first switch of a plug-in object (or the first since its mode bank was
// given up) saves the bank it leaves; switching back to that bank's mode
// restores it, any number of times. Between the two arpeggiator modes the
// bank stays; every other switch starts the new mode's built-in bank.
// Touches nothing but the engine and its host, so the plug-in object may run
// it on a scratch copy of its engine.
void ChangeMode(ArpEngine& e, int next, int flags) {
    const int old = e.Mode();
    if (!IsValidMode(next) || next == old) return;
    ModeBank* saved = e.mPlug->GetModeBank();
    if (saved && !saved->buffer) saved = nullptr;
    if (saved && saved->engineIndex == kNone) SaveModeBank(e, *saved, old);

    const bool live = e.IsLiveEngine();
    const bool arpPair = IsArpMode(old) && IsArpMode(next);
    if (old == kModeFixedKeys || next == kModeFixedKeys) e.mOneShot.inputEvent = 1;
    e.mMode = static_cast<uint8_t>(next);
    if (live) e.mPlug->ShowModeScreen(next);
    if (arpPair) {
        if (next == kModeFixedKeys) {
            for (int p = 0; p < kNumPrograms; ++p)
                for (int index = kParamFixedInputKey1; index <= kParamFixedInputKeyLast; ++index)
                    e.SetParam(index, p, e.GetParamInfo(index).def, false);
        }
        if ((flags & kChangeRefresh) && live) {
            e.mPlug->RefreshModeView();
            e.mPlug->RefreshProgramView();
            e.mPlug->RefreshChainHeader();
        }
    } else {
        EnterModeBank(e, saved, next, flags);
    }
    // A switch that saved never restores in the same call: the saver is
    // named only now.
    if (saved && saved->engineIndex == kNone) saved->engineIndex = static_cast<int8_t>(e.mIndex);
}

void SendProgramChange(ArpEngine& e, int program) { e.SendOutMsg(0, 0xC0 | e.OutChannel(), program, 0); }

// Mode 3: a note of the selected drum lane; mode 4: the palm-mute note. The
// note sounds for a tenth of a second.
void PreviewNote(ArpEngine& e, int index, int value) {
    if (!e.mPlug || e.mPlug->IsTransportPlaying()) return;
    int note = -1, velocity = 0;
    uint8_t channel = 0;
    if (e.Mode() == kModeDrum) {
        const int lane = e.mBank.b[bank::drum::kSelectedLane];
        const int first = kParamDrumNote1 + kDrumLaneParams * lane;
        if (lane < 0 || lane > 5 || index < first || index > first + 4 || value < 6) return;
        note = value - 6;
        channel = e.NoteChannel();
        velocity = 64;
    } else if (e.Mode() == kModeGuitar) {
        if (index != kParamGuitarPalmNote || value < 1) return;
        note = value - 1;
        channel = e.PalmMuteChannel();
        velocity = 96;
    } else {
        return;
    }
    if (note > 127) return;
    NoteRec_t rec{};
    rec.inNote = kPreviewNoKey;
    rec.outNote = static_cast<uint8_t>(note);
    rec.velocity = static_cast<uint8_t>(velocity);
    rec.channel = channel;
    rec.offCountdown = static_cast<float>(e.mPlug->GetSampleRate() * 0.1);
    rec.state = kNoteNew;

    NoteList_t& out = e.mOutNotes;
    const int n = NoteCount(out);
    for (int i = n - 1; i >= 0; --i) {
        NoteRec_t& r = out.notes[i];
        if (r.outNote == rec.outNote && r.channel == rec.channel) {
            ArpEngine::RetriggerNote(&r, rec);
            return;
        }
    }
    if (n == kMaxNotes) {
        // The oldest note makes room; it never sounds on without its note-off.
        const NoteRec_t& old = out.notes[0];
        if (old.sounding) e.SendOutMsg(0, 0x80 | e.RecordChannel(old), old.outNote, 64);
        std::memmove(&out.notes[0], &out.notes[1], sizeof(NoteRec_t) * (kMaxNotes - 1));
        out.notes[kMaxNotes - 1] = rec;
        out.count = kMaxNotes;
        return;
    }
    out.notes[n] = rec;
    out.count = static_cast<int8_t>(n + 1);
}

}  // namespace

void ArpEngine::OnParamChange(int index, int flags) {
    const int32_t value = GetParam(index, mProgram, false);
    mTimelineMoved = 1;
    const bool live = IsLiveEngine();
    if (flags & kChangeReport) {
        mPlug->ReportParamChange(index);
        if (index >= kFirstSettingParam) mPlug->SaveSettings();
    }
    if ((flags & kChangeInfoLine) && live && index >= 1) mPlug->UpdateInfoLine(index);

    if (index > kLastCondParam) {
        if (index < kFirstSettingParam) return;
        if ((index == kParamGuiSkin || index == kParamGuiScale) && live) mPlug->ApplyGuiSetting(index, value);
        if (live) mPlug->RefreshParamControls(index);
        return;
    }

    if (Mode() == kModeFixedKeys && index >= kParamFixedInputKey1 && index <= kParamFixedInputKeyLast)
        mOneShot.inputEvent = 1;

    bool refreshesItself = false;
    switch (index) {
        case kParamArpState: ChangeArpState(*this, value); break;
        case kParamOperationMode: ChangeMode(*this, value, flags); break;
        case kParamNumPrograms:
            if (mProgram > value + 7) SelectProgram(value + 7, kEditRefresh);
            break;
        case kParamCurrentProgram: SelectProgram(value, kEditRefresh); break;
        case kParamSelectedLane: SelectLane(kParamSelectedLane, value); break;
        case kParamNumChains:
            if (GetParam(kParamCurrentChain, mProgram, false) > value - 1)
                SelectChain(value - 1, static_cast<uint8_t>(flags));
            break;
        case kParamCurrentChain: ApplyChainSelection((flags & kChangeNow) != 0, static_cast<uint8_t>(flags)); break;
        case kParamChainVariation:
            if (!(flags & kChangeNow) && mStep != kNone && GetParam(kParamInputQuantize, mProgram, false) != 0) {
                mOneShot.variationPending = 1;
            } else {
                // A stored byte outside -1..2 names no variation.
                mVariation = static_cast<int8_t>(value >= 0 && value < kNumChainVars ? value : kNone);
                if (mVariation == kNone) mVariationFlag = 0;
                if (LoadChainSlotProgram(static_cast<uint8_t>(flags))) UpdateStepIndex(GetRunMode(), 0);
            }
            if (flags & kChangeRefresh) {
                refreshesItself = true;
                if (live) {
                    mPlug->RefreshChainHeader();
                    mPlug->HighlightChainSlot(mChainSlot);
                    mPrevChainSlot = mChainSlot;
                    mPlug->RefreshParamControls(kParamChainVariation);
                }
            }
            break;
        case kParamSemitoneRange:
            // The "ScaleStep_" range is worked out from the stored value on each call.
            if (live && GetSelectedLaneCode() == kRowScaleStep) mPlug->RefreshLaneGroups();
            break;
        case kParamOutOfRangeKeys:
            if (value == 0) {
                const int lo = mBank.b[bank::kInRangeLow], hi = mBank.b[bank::kInRangeHigh];
                const int n = NoteCount(mOutNotes);
                for (int i = 0; i < n; ++i) {
                    NoteRec_t& r = mOutNotes.notes[i];
                    if (r.state != kNoteFree && (r.inNote < lo || r.inNote > hi)) r.state = kNoteFree;
                }
            }
            if (value == 0 || value == 1) {
                // The count starts over: a key held now no longer holds a
                // share, so its release takes none away.
                mOutOfRangeHeld = mOutOfRangeMute = 0;
                ForgetMutingKeys();
            }
            break;
        case kParamSendPatchNum:
        case kParamSendBankNum:
            if (value == kNone || GetParam(kParamArpState, mProgram, false) == 0) break;
            if (index == kParamSendPatchNum) {
                const int bank = GetParam(kParamSendBankNum, mProgram, false);
                if (bank > 0) SendBankSelect(bank);
                SendProgramChange(*this, value);
            } else {
                SendBankSelect(value);
                const int patch = GetParam(kParamSendPatchNum, mProgram, false);
                if (patch >= 0) SendProgramChange(*this, patch);
            }
            break;
        case kParamSendVolume:
            if (value == kNone || GetParam(kParamArpState, mProgram, false) == 0) break;
            SendOutMsg(0, 0xB0 | OutChannel(), 7, value);
            break;
        case kParamSteps:
            ClampPage();
            if (live) mPlug->RefreshLaneGroups();
            break;
        case kParamLatch:
            if (value != 0) break;
            ReleaseInputNotes(false);
            // Notes that waited for their key's release must end now too, also
            // when the pattern is stopped and no step would end them.
            ExpireOutputNotes();
            mKeysReleased = 1;
            mOneShot.keysChanged = 1;
            mOneShot.keyUp = 1;
            UpdateInternalClock(false);
            UpdateChainVariation();
            mDisplayDirty = 1;
            break;
        case kParamOrderAlgorithm: {
            // Row 2 holds key bits only in the arpeggiator modes; in drum and
            // strum mode a mirror would scramble lane 3 or the strum speeds.
            const bool flip =
                IsArpMode(Mode()) && (value < kOrderChordNormalized ? OrderParity(value) != OrderParity(mPrevOrderAlg)
                                                                    : OrderParity(mPrevOrderAlg) == 1);
            if (flip) {
                MirrorKeySelectRow(mProgram);
                if (live) mPlug->MarkLaneBarDirty(2);
                mPrevOrderAlg = static_cast<int8_t>(value);
            }
            if (live && GetSelectedLaneCode() == kRowKeySelect) mPlug->RefreshLaneGroups();
            break;
        }
        case kParamRestartOn: mArpActive = IsArpActive(); break;
        case kParamPatternPage: SelectPage(value); break;
        case kParamPatternShift: ShiftPattern(value - mShiftSum); break;
        case kParamPolyOctave:
        case kParamPolyKeySel: ConvertRowPolyMode(index); break;
        case kParamGateLaneMode:
            // Row 4 is a gate lane only in the arpeggiator modes; in drum and
            // strum mode it holds other data.
            if (!IsArpMode(Mode()) || value == mPrevGateLaneMode) break;
            mPrevGateLaneMode = static_cast<int8_t>(value);
            std::memset(mSteps[ProgramIndex(mProgram)].rows[row::kGate], value == kGateLaneChance ? 100 : 0, kNumSteps);
            if (live) {
                mPlug->RefreshLaneGroups();
                mPlug->MarkLaneBarDirty(row::kGate);
                mPlug->RefreshLaneCaptions(row::kGate);
            }
            break;
        case kParamSendAllNotesOff: {
            if (value != 1) break;
            for (NoteList_t* l : {&mKeysDown, &mKeysLatched, &mKeysSorted, &mStepSnapshot, &mStepKeys})
                std::memset(l, 0, sizeof *l);
            mChord = mPrevChord = EmptyChord();
            mKeysReleased = 0;
            ExpireOutputNotes();
            std::strcpy(mShownChordText, "-");
            std::strcpy(mShownPrevChordText, "-");
            UpdateInternalClock(false);
            mOneShot.keysChanged = 1;
            mOneShot.keyUp = 1;
            mDisplayDirty = 1;
            SendOutMsg(0, 0xB0 | SendChannel(NoteChannel()), 123, 0);
            break;
        }
        case kParamDrumSelectedLane:
            if (Mode() == kModeDrum) SelectLane(kParamDrumSelectedLane, value);
            break;
        case kParamGuitarChuckMode:
            if (Mode() != kModeGuitar || !(flags & kChangeRefresh)) break;
            refreshesItself = true;
            SetParam(kParamGuitarChuckValue, mProgram, GetParamInfo(kParamGuitarChuckValue).def, false);
            if (live) {
                if (GetParamInfo(kParamGuitarChuckValue).name[0]) mPlug->RefreshParamControls(kParamGuitarChuckValue);
                mPlug->RefreshParamControls(kParamGuitarChuckMode);
            }
            break;
        case kParamDrumLaneSolo:  // one index, two parameters
            static_assert(kParamDrumLaneSolo == kParamGuitarOneStringPoly);
            if (Mode() == kModeDrum && live) {
                for (int k = 0; k < prog::drum::kNumLanes; ++k)
                    mPlug->RefreshParamControls(kParamDrumActive + kDrumLaneParams * k);
            } else if (Mode() == kModeGuitar) {
                ConvertOneStringRow(value);
            }
            break;
        case kParamCondInput1:
        case kParamCondInput2: {
            // The reset belongs to the editor's condition boxes; until they
            // are built the condition stays as stored.
            if (!live || !mPlug->IsEditorBuilt()) break;
            const int op = index + kCondPosOperator;
            if (IsTextCondInput(value) && GetParam(op, mProgram, false) >= kOpGe) {
                SetParam(op, mProgram, 0, false);
                mPlug->RefreshConditionInputs(op, true);
            }
            for (int k = kCondPosValueLo; k <= kCondPosValueHi; ++k) {
                SetParam(index + k, mProgram, kNone, false);
                mPlug->RefreshParamControls(index + k);
            }
            break;
        }
        case kParamCondOperator1:
        case kParamCondOperator2:
            if (live) mPlug->RefreshConditionInputs(index, true);
            break;
        default:
            if (index >= kParamChainProg1 && index <= kParamChainProgLast) {
                const int slot = index - kParamChainProg1;
                if (slot == mChainSlot || (mChainSlot < 0 && index == kParamChainProg1)) mOneShot.slotReloadPending = 1;
            }
            break;
    }

    if ((flags & kChangeRefresh) && live && !refreshesItself) mPlug->RefreshParamControls(index);
    if (!IsArpMode(Mode())) PreviewNote(*this, index, value);
}

}  // namespace cindral
