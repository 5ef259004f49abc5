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
    // A state under which the pattern no longer plays (one that stops it,
    // an auto state below its key count) strikes nothing more, whether the
    // host plays or not: the notes that ring until struck again end here.
    if (e.GetRunMode() != kRunArp) e.EndSustainedNotes();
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

// A chain variation chosen mid-pattern under input quantize waits for the
// next quantize point; otherwise it loads at once. Returns true when it
// refreshed its own controls.
bool ChangeChainVariation(ArpEngine& e, int value, int flags) {
    if (!(flags & kChangeNow) && e.mStep != kNone && e.GetParam(kParamInputQuantize, e.mProgram, false) != 0) {
        e.mOneShot.variationPending = 1;
    } else {
        // A stored byte outside -1..2 names no variation.
        e.mVariation = static_cast<int8_t>(value >= 0 && value < kNumChainVars ? value : kNone);
        if (e.mVariation == kNone) e.mVariationFlag = 0;
        if (e.LoadChainSlotProgram(static_cast<uint8_t>(flags))) e.UpdateStepIndex(e.GetRunMode(), 0);
    }
    if (!(flags & kChangeRefresh)) return false;
    if (e.IsLiveEngine()) {
        e.mPlug->RefreshChainHeader();
        e.mPlug->HighlightChainSlot(e.mChainSlot);
        e.mPrevChainSlot = e.mChainSlot;
        e.mPlug->RefreshParamControls(kParamChainVariation);
    }
    return true;
}

// Value 0 drops the notes of keys outside the input range at once; values 0
// and 1 restart the count of held out-of-range keys.
void ChangeOutOfRangeKeys(ArpEngine& e, int value) {
    if (value == 0) {
        const int lo = e.mBank.b[bank::kInRangeLow], hi = e.mBank.b[bank::kInRangeHigh];
        const int n = NoteCount(e.mOutNotes);
        for (int i = 0; i < n; ++i) {
            NoteRec_t& r = e.mOutNotes.notes[i];
            if (r.state != kNoteFree && (r.inNote < lo || r.inNote > hi)) r.state = kNoteFree;
        }
    }
    if (value == 0 || value == 1) {
        // The count starts over: a key held now no longer holds a
        // share, so its release takes none away.
        e.mOutOfRangeHeld = e.mOutOfRangeMute = 0;
        e.ForgetMutingKeys();
    }
}

// Patch and bank go out together, bank select first, so the receiver lands
// on the patch of the chosen bank; nothing goes out while the ARP is off.
void SendPatchAndBank(ArpEngine& e, int index, int value) {
    if (value == kNone || e.GetParam(kParamArpState, e.mProgram, false) == 0) return;
    if (index == kParamSendPatchNum) {
        const int bank = e.GetParam(kParamSendBankNum, e.mProgram, false);
        if (bank > 0) e.SendBankSelect(bank);
        SendProgramChange(e, value);
    } else {
        e.SendBankSelect(value);
        const int patch = e.GetParam(kParamSendPatchNum, e.mProgram, false);
        if (patch >= 0) SendProgramChange(e, patch);
    }
}

// Latch off lets go of the keys only the latch still held.
void ReleaseLatch(ArpEngine& e) {
    e.ReleaseInputNotes(false);
    // Notes that waited for their key's release must end now too, also
    // when the pattern is stopped and no step would end them.
    e.ExpireOutputNotes();
    e.mKeysReleased = 1;
    e.mOneShot.keysChanged = 1;
    e.mOneShot.keyUp = 1;
    e.UpdateInternalClock(false);
    e.UpdateChainVariation();
    e.mDisplayDirty = 1;
}

// The key-select row is drawn for the order's direction, so a change of
// direction mirrors it.
void ChangeOrderAlgorithm(ArpEngine& e, int value) {
    const bool live = e.IsLiveEngine();
    // Row 2 holds key bits only in the arpeggiator modes; in drum and
    // strum mode a mirror would scramble lane 3 or the strum speeds.
    const bool flip =
        IsArpMode(e.Mode()) && (value < kOrderChordNormalized ? OrderParity(value) != OrderParity(e.mPrevOrderAlg)
                                                              : OrderParity(e.mPrevOrderAlg) == 1);
    if (flip) {
        e.MirrorKeySelectRow(e.mProgram);
        if (live) e.mPlug->MarkLaneBarDirty(2);
        e.mPrevOrderAlg = static_cast<int8_t>(value);
    }
    if (live && e.GetSelectedLaneCode() == kRowKeySelect) e.mPlug->RefreshLaneGroups();
}

// A new gate-lane mode starts the gate row over: all chances at 100, or all
// gates off.
void ChangeGateLaneMode(ArpEngine& e, int value) {
    // Row 4 is a gate lane only in the arpeggiator modes; in drum and
    // strum mode it holds other data.
    if (!IsArpMode(e.Mode()) || value == e.mPrevGateLaneMode) return;
    e.mPrevGateLaneMode = static_cast<int8_t>(value);
    std::memset(e.mSteps[e.ProgramIndex(e.mProgram)].rows[row::kGate], value == kGateLaneChance ? 100 : 0, kNumSteps);
    if (e.IsLiveEngine()) {
        e.mPlug->RefreshLaneGroups();
        e.mPlug->MarkLaneBarDirty(row::kGate);
        e.mPlug->RefreshLaneCaptions(row::kGate);
    }
}

// The panic button: every key list and chord is forgotten, the sounding
// notes end, and the receiver gets an all-notes-off.
void SendAllNotesOff(ArpEngine& e) {
    for (NoteList_t* l : {&e.mKeysDown, &e.mKeysLatched, &e.mKeysSorted, &e.mStepSnapshot, &e.mStepKeys})
        std::memset(l, 0, sizeof *l);
    e.mChord = e.mPrevChord = EmptyChord();
    e.mKeysReleased = 0;
    e.ExpireOutputNotes();
    std::strcpy(e.mShownChordText, "-");
    std::strcpy(e.mShownPrevChordText, "-");
    e.UpdateInternalClock(false);
    e.mOneShot.keysChanged = 1;
    e.mOneShot.keyUp = 1;
    e.mDisplayDirty = 1;
    e.SendOutMsg(0, 0xB0 | e.SendChannel(e.NoteChannel()), 123, 0);
}

// A new chuck mode makes the old chuck value meaningless, so it goes back to
// its default. Returns true when it refreshed its own controls.
bool ChangeChuckMode(ArpEngine& e, int flags) {
    if (e.Mode() != kModeGuitar || !(flags & kChangeRefresh)) return false;
    e.SetParam(kParamGuitarChuckValue, e.mProgram, e.GetParamInfo(kParamGuitarChuckValue).def, false);
    if (e.IsLiveEngine()) {
        if (e.GetParamInfo(kParamGuitarChuckValue).name[0]) e.mPlug->RefreshParamControls(kParamGuitarChuckValue);
        e.mPlug->RefreshParamControls(kParamGuitarChuckMode);
    }
    return true;
}

// One index, two parameters: lane solo in drum mode, one-string poly in
// guitar mode.
void ChangeSoloOrOneString(ArpEngine& e, int value) {
    static_assert(kParamDrumLaneSolo == kParamGuitarOneStringPoly);
    if (e.Mode() == kModeDrum && e.IsLiveEngine()) {
        for (int k = 0; k < prog::drum::kNumLanes; ++k)
            e.mPlug->RefreshParamControls(kParamDrumActive + kDrumLaneParams * k);
    } else if (e.Mode() == kModeGuitar) {
        e.ConvertOneStringRow(value);
    }
}

// A new condition input makes its operator and bounds meaningless: a text
// input takes no ordering operator, and the bounds start unset.
void ResetConditionInput(ArpEngine& e, int index, int value) {
    // The reset belongs to the editor's condition boxes; until they
    // are built the condition stays as stored.
    if (!e.IsLiveEngine() || !e.mPlug->IsEditorBuilt()) return;
    const int op = index + kCondPosOperator;
    if (IsTextCondInput(value) && e.GetParam(op, e.mProgram, false) >= kOpGe) {
        e.SetParam(op, e.mProgram, 0, false);
        e.mPlug->RefreshConditionInputs(op, true);
    }
    for (int k = kCondPosValueLo; k <= kCondPosValueHi; ++k) {
        e.SetParam(index + k, e.mProgram, kNone, false);
        e.mPlug->RefreshParamControls(index + k);
    }
}

// A changed program in the playing chain slot (or in the first slot, before
// any slot plays) reloads at the next step.
void MarkChainSlotChange(ArpEngine& e, int index) {
    if (index < kParamChainProg1 || index > kParamChainProgLast) return;
    const int slot = index - kParamChainProg1;
    if (slot == e.mChainSlot || (e.mChainSlot < 0 && index == kParamChainProg1)) e.mOneShot.slotReloadPending = 1;
}

// Settings sit outside the programs; of them only the GUI skin and scale
// change the editor at once.
void ChangeSetting(ArpEngine& e, int index, int value) {
    if (!e.IsLiveEngine()) return;
    if (index == kParamGuiSkin || index == kParamGuiScale) e.mPlug->ApplyGuiSetting(index, value);
    e.mPlug->RefreshParamControls(index);
}

// The reaction of one program or bank parameter. Returns true when the
// reaction refreshed the parameter's own controls.
bool ReactToParam(ArpEngine& e, int index, int value, int flags) {
    const bool live = e.IsLiveEngine();
    switch (index) {
        case kParamArpState: ChangeArpState(e, value); break;
        case kParamOperationMode: ChangeMode(e, value, flags); break;
        case kParamNumPrograms:
            if (e.mProgram > value + 7) e.SelectProgram(value + 7, kEditRefresh);
            break;
        case kParamCurrentProgram: e.SelectProgram(value, kEditRefresh); break;
        case kParamSelectedLane: e.SelectLane(kParamSelectedLane, value); break;
        case kParamNumChains:
            if (e.GetParam(kParamCurrentChain, e.mProgram, false) > value - 1)
                e.SelectChain(value - 1, static_cast<uint8_t>(flags));
            break;
        case kParamCurrentChain: e.ApplyChainSelection((flags & kChangeNow) != 0, static_cast<uint8_t>(flags)); break;
        case kParamChainVariation: return ChangeChainVariation(e, value, flags);
        case kParamSemitoneRange:
            // The "ScaleStep_" range is worked out from the stored value on each call.
            if (live && e.GetSelectedLaneCode() == kRowScaleStep) e.mPlug->RefreshLaneGroups();
            break;
        case kParamOutOfRangeKeys: ChangeOutOfRangeKeys(e, value); break;
        case kParamSendPatchNum:
        case kParamSendBankNum: SendPatchAndBank(e, index, value); break;
        case kParamSendVolume:
            if (value == kNone || e.GetParam(kParamArpState, e.mProgram, false) == 0) break;
            e.SendOutMsg(0, 0xB0 | e.OutChannel(), 7, value);
            break;
        case kParamSteps:
            e.ClampPage();
            if (live) e.mPlug->RefreshLaneGroups();
            break;
        case kParamLatch:
            if (value == 0) ReleaseLatch(e);
            break;
        case kParamOrderAlgorithm: ChangeOrderAlgorithm(e, value); break;
        case kParamRestartOn: e.mArpActive = e.IsArpActive(); break;
        case kParamPatternPage: e.SelectPage(value); break;
        case kParamPatternShift: e.ShiftPattern(value - e.mShiftSum); break;
        case kParamPolyOctave:
        case kParamPolyKeySel: e.ConvertRowPolyMode(index); break;
        case kParamGateLaneMode: ChangeGateLaneMode(e, value); break;
        case kParamSendAllNotesOff:
            if (value == 1) SendAllNotesOff(e);
            break;
        case kParamDrumSelectedLane:
            if (e.Mode() == kModeDrum) e.SelectLane(kParamDrumSelectedLane, value);
            break;
        case kParamGuitarChuckMode: return ChangeChuckMode(e, flags);
        case kParamDrumLaneSolo: ChangeSoloOrOneString(e, value); break;
        case kParamCondInput1:
        case kParamCondInput2: ResetConditionInput(e, index, value); break;
        case kParamCondOperator1:
        case kParamCondOperator2:
            if (live) e.mPlug->RefreshConditionInputs(index, true);
            break;
        default: MarkChainSlotChange(e, index); break;
    }
    return false;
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
        if (index >= kFirstSettingParam) ChangeSetting(*this, index, value);
        return;
    }

    if (Mode() == kModeFixedKeys && index >= kParamFixedInputKey1 && index <= kParamFixedInputKeyLast)
        mOneShot.inputEvent = 1;

    const bool refreshesItself = ReactToParam(*this, index, value, flags);
    if ((flags & kChangeRefresh) && live && !refreshesItself) mPlug->RefreshParamControls(index);
    if (!IsArpMode(Mode())) PreviewNote(*this, index, value);
}

}  // namespace cindral
