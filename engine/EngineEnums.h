// The small enumerations of the engine, named once: the values of the
// parameters that choose from a list (operation mode, 'ARP State', 'Latch',
// 'Restart On' ...), the engine's own states (run mode, restart state, clock
// state) and the flag sets that callers pass (edit flags, change flags,
// editor refresh bits). The stored bytes are plain integers, so the
// enumerations convert to int; a stored byte outside an enumeration is
// possible (damaged banks) and every reader keeps its own fallback.
#pragma once

#include <cstdint>

namespace cindral {

// ---- 'Operation Mode' (list 47) ---------------------------------------------
enum OperationMode : int {
    kModeArp = 1,        // "arpeggiator"
    kModeFixedKeys = 2,  // "arp, fixed input" (the fixed input keys play)
    kModeDrum = 3,       // "drum sequencer"
    kModeGuitar = 4,     // "guitar strum"
};
constexpr int kNumModes = 4;
constexpr bool IsValidMode(int mode) { return mode >= kModeArp && mode <= kModeGuitar; }
// The arpeggiator generator plays in modes 1 and 2.
constexpr bool IsArpMode(int mode) { return mode == kModeArp || mode == kModeFixedKeys; }

// ---- 'ARP State' (list 28) ----------------------------------------------------
enum ArpState : int {
    kArpOff = 0,        // "OFF"
    kArpOn = 1,         // "ON"
    kArpThru = 2,       // "THRU"
    kArpOffCcThru = 3,  // "OFF / CC thru"
    kArpAuto2Off = 4,   // "2k auto on/off": arpeggiates from two keys, else silent
    kArpAuto2Thru = 5,  // "2k auto on/thru": arpeggiates from two keys, else thru
    kArpAuto3Off = 6,   // "3k auto on/off"
    kArpAuto3Thru = 7,  // "3k auto on/thru"
};
// The pattern may run in this state ("ON" or an auto state).
constexpr bool ArpStateRuns(int state) { return state == kArpOn || (state >= kArpAuto2Off && state <= kArpAuto3Thru); }
// The auto states: the pattern runs from their key count on.
constexpr bool ArpStateIsAuto(int state) { return state >= kArpAuto2Off && state <= kArpAuto3Thru; }
// The auto states that pass the keys thru below their key count.
constexpr bool ArpStateAutoThru(int state) { return state == kArpAuto2Thru || state == kArpAuto3Thru; }

// ---- Run modes (GetRunMode): what the held keys do now ----------------------
enum RunMode : int32_t {
    kRunSilent = 0,    // nothing sounds
    kRunThru = 1,      // the keys pass thru ('ARP State' "THRU", or 'Steps' 0)
    kRunAutoThru = 2,  // an auto state passes the keys thru below its key count
    kRunChord = 3,     // one chord a step ('Steps' 1)
    kRunArp = 4,       // the pattern plays
};
constexpr bool RunModeIsThru(int32_t run) { return run == kRunThru || run == kRunAutoThru; }

// ---- 'Latch' (list 53) ----------------------------------------------------------
enum Latch : int {
    kLatchOff = 0,         // "off"
    kLatchOn = 1,          // "latch"
    kLatchAndSustain = 2,  // "latch+sust": the notes last until an all-notes-off
    kLatchSustain = 3,     // "sustain": every latched key stays
};

// ---- 'Restart On' (list 13) -----------------------------------------------------
enum RestartOn : int {
    kRestartBeat0 = 0,     // "beat 0": the pattern follows the song position
    kRestartKey = 1,       // "key": every new key restarts at the next quantize point
    kRestartFirstKey = 2,  // "1st key": the first key of a chord restarts
    kRestartPlay = 3,      // "play": the transport start restarts
};

// The restart state (mRestartState).
enum RestartState : int8_t {
    kRestartIdle = 0,            // no restart asked for
    kRestartRequested = 1,       // a key asked; the clock places it in this block
    kRestartPending = -1,        // waiting for mPendingRestart; the pattern plays on
    kRestartPendingSilent = -2,  // waiting for mPendingRestart; no step plays meanwhile
    kRestartFirstKeyDone = -3,   // "1st key" restarted; later keys leave it
};

// The internal clock (mClockState).
enum ClockState : int32_t {
    kClockOff = 0,
    kClockRunning = 1,
    kClockStopPending = 2,  // the last key went up; the clock stops after 1.2 s
};

// ---- 'Out of range keys' (list 22) and its mute state ------------------------
enum OutOfRangeKeys : int {
    kOutOfRangeTruncate = 0,  // "truncate (default)"
    kOutOfRangePassThru = 1,  // "pass thru"
    kOutOfRangeMuteArp = 2,   // "pass thru + mute arp"
};
// mOutOfRangeMute: a key asked for the mute, which the block pass takes up.
enum OutOfRangeMute : uint8_t { kMuteOff = 0, kMuteRequested = 1, kMuteOn = 2 };

// ---- 'MIDI Thru Mode' (list 52) --------------------------------------------------
enum ThruMode : int {
    kThruDisabled = 0,         // "disabled"
    kThruAllChannels = 1,      // "all channels"
    kThruExceptInChannel = 2,  // "except midi in ch."
    kThruOnlyInChannel = 3,    // "only midi in ch."
};

// ---- MIDI filters ------------------------------------------------------------------
// 'Flt: Prog. chnage msg' (list 7).
enum ProgChangeFilter : int { kProgChangeIgnore = 0, kProgChangeSelects = 1, kProgChangePassThru = 2 };
// 'Flt: PBend msg', 'Flt: MWheel msg', 'Flt: ATouch msg', 'Flt: Other CC msg' (list 30).
enum MessageFilter : int { kFilterIgnore = 0, kFilterPassThru = 1 };
// 'Flt: Sustain msg' (list 40).
enum SustainFilter : int {
    kSustainIgnore = 0,
    kSustainPassThru = 1,
    kSustainLatch = 2,            // "arp latch": the pedal sets 'Latch' "latch"
    kSustainLatchAndSustain = 3,  // "latch+sust": the pedal sets 'Latch' "latch+sust"
};
// 'Flt: Sustain polarity' (list 43).
enum SustainPolarity : int { kPolarityLow = 0, kPolarityHigh = 1 };

// ---- 'Order algorithm' (list 10) ------------------------------------------------
enum OrderAlgorithm : int {
    kOrderByPitch = 0,
    kOrderByPitchDesc = 1,
    kOrderAsPlayed = 2,
    kOrderAsPlayedDesc = 3,
    kOrderByVelocity = 4,
    kOrderByVelocityDesc = 5,
    kOrderChordNormalized = 6,         // "chord, normalized"
    kOrderChordAsPlayed = 7,           // "chord, as played"
    kOrderChordNormalizedLowRoot = 8,  // "chord norm, low root"
    kOrderChordAsPlayedLowRoot = 9,    // "chord as play, low root"
};
constexpr bool IsChordOrder(int algorithm) {
    return algorithm >= kOrderChordNormalized && algorithm <= kOrderChordAsPlayedLowRoot;
}

// ---- 'Missing key subst.' (list 9) and 'Missing key transpose' (list 26) ----
enum MissingKeySubst : int {
    kMissingDontPlay = 0,
    kMissingCyclic = 1,
    kMissingFirstKey = 2,
    kMissingLastKey = 3,
    kMissingFixedKey = 4,
};
enum MissingKeyTranspose : int { kMissingTranspNone = 0, kMissingTranspDown = 1, kMissingTranspUp = 2 };

// ---- 'Output velo mode' (list 23) ---------------------------------------------
enum OutputVeloMode : int {
    kVeloLane = 0,         // "velocity lane"
    kVeloInputKey = 1,     // "input key"
    kVeloLanePlusKey = 2,  // "lane + input key": the lane plus the key's distance from 96
};

// ---- 'Gate lane mode': what step row 4 holds in modes 1 and 2 ----------------
enum GateLaneMode : int {
    kGateLaneGate = 0,     // "GateStep_": the gate in 1/16 of a step, as a power of two
    kGateLaneChannel = 1,  // "GateStep_" 1-16: the output channel of the step
    kGateLaneChance = 2,   // "Chance_": the chance in percent that the step plays
};

// ---- Arpeggiator step types ('StepType_' of modes 1 and 2, list 18) ----------
enum StepType : int32_t {
    kStepOff = 0,  // "Off"
    kStepNrm = 1,  // "Nrm": the selected keys
    kStepRst = 2,  // "Rst": a rest that lengthens the notes before it
    kStepTie = 3,  // "Tie": the notes before it last 1.25 steps
    kStepChr = 4,  // "Chr": every step key
    kStepRnd = 5,  // "Rnd": one step key at random
};
// 'KeySelect_' bits: "Fix", "Rt", then "k1"-"k5" from bit 2.
constexpr unsigned kKeySelectFix = 1u << 0;
constexpr unsigned kKeySelectRoot = 1u << 1;
constexpr int kKeySelectFirstKeyBit = 2;

// ---- Drum cells ('DrumLaneN_', list 48): the low 3 bits of a cell ------------
enum DrumCell : int {
    kCellNone = 0,   // "-"
    kCellNote1 = 1,  // "n1"; "n1"-"n5" are 1-5
    kCellTie = 6,    // "Tie": lengthens the note before it
    kCellRnd = 7,    // "Rnd": one of the lane's notes at random
};

// ---- Guitar strum (mode 4) -------------------------------------------------------
// 'StepType_' of mode 4 (list 54).
enum StrumType : int {
    kStrumChuckDown = -3,  // "cDn"
    kStrumChuckUp = -2,    // "cUp"
    kStrumMute = -1,       // "Mut": palm mute
    kStrumRest = 0,        // "---"
    kStrumDown = 1,        // "Dn"
    kStrumUp = 2,          // "Up"
    kStrumPick = 3,        // "Pk"
    kStrumShortPick = 4,   // "sPk"
};
// 'Chuck strum mode' (list 58).
enum ChuckMode : int {
    kChuckNone = 0,
    kChuckChannel = 1,
    kChuckOctave = 2,
    kChuckVelocity = 3,
    kChuckKeyswitch = 4,  // "AGML2": keyswitch notes around the chucks
};
// The keyswitch notes of kChuckKeyswitch: a note-on and its note-off on one
// sample switch the receiver's articulation.
constexpr int kKeyswitchChuck = 26;
constexpr int kKeyswitchNormal = 24;
// 'Gtr chord voicing' (list 56).
enum Voicing : int {
    kVoicingInputKeys = 0,    // "input keys only"
    kVoicingFull = 1,         // "full (default)"
    kVoicingAvoidD = 2,       // "avoid D* chords"
    kVoicingStrings1to4 = 3,  // "strings 1-4 only"
    kVoicingStrings1to3 = 4,  // "strings 1-3 only"
};
// 'OneString_' values besides "s1"-"s6" (1-6) and "-" (0), list 57.
constexpr int kOneStringFifth = -2;  // "5th"
constexpr int kOneStringRoot = -1;   // "Rt"

// ---- Chain-variation conditions (lists 50 and 51) ------------------------------
enum CondInput : int {
    kCondNone = -1,      // "---": no condition
    kInKeys = 0,         // "in. keys"
    kInNotes = 1,        // "in. notes"
    kInRoot = 2,         // "root note"
    kInChordType = 3,    // "chord type", compared as text
    kInSimpleChord = 4,  // "simp. chord", compared as text
    kInNumKeys = 5,      // "num. in. keys"
    kInK1 = 6,           // "k1 pitch"; k2, k3 follow
    kInK3 = 8,
    kInK1Note = 9,  // "k1 note"; k2, k3 follow
    kInK3Note = 11,
    kInLowVelo = 12,     // "lowest velocity"
    kInHighVelo = 13,    // "highest velocity"
    kInAftertouch = 14,  // "aftertouch"
};
constexpr int kCondInputLast = kInAftertouch;
// The inputs compared as texts allow only "=" and "!=".
constexpr bool IsTextCondInput(int input) { return input == kInChordType || input == kInSimpleChord; }
enum CondOp : int { kOpEq = 0, kOpNe = 1, kOpGe = 2, kOpLe = 3, kOpIn = 4, kOpNotIn = 5 };

// ---- How AddOutputNote treats a note already in the list --------------------
enum AddNoteMode : int32_t {
    kAddUpdate = 0,     // the note's countdowns follow the new record
    kAddRetrigger = 1,  // the note is sent again
    kAddAlways = 2,     // a second record of the same note (drum rolls)
};

// ---- Flags passed by callers ---------------------------------------------------------
// The bank, program, page and chain edits.
enum EditFlags : int {
    kEditRefresh = 1,   // run-state update and editor refresh
    kEditReport = 4,    // report the program to the host
    kEditStatus = 8,    // show the outcome as a status text
    kEditForce = 0x10,  // act even when nothing changes
};

// OnParamChange (and the chain selection, which takes them on).
enum ChangeFlags : int {
    kChangeRefresh = 1,   // refresh the controls linked to the parameter
    kChangeInfoLine = 2,  // show the parameter in the editor's info line
    kChangeReport = 4,    // report to the host (echo guard, settings file)
    kChangeNow = 0x10,    // apply a chain or variation selection at once
    kChangeFromEditor = kChangeRefresh | kChangeInfoLine | kChangeReport,
};

// What InitBank and InitProgram set besides the program parameters.
enum class InitScope : int {
    kProgramOnly = 0,  // the program's own parameters
    kWholeBank = 1,    // also every bank and chain parameter but 'Operation Mode'
    // Also the bank parameters above bank byte 9 outside 21-23: an operation
    // mode switch keeps channels, ports, state, mode, selections, 'Latch'
    // and the input range.
    kModeSwitch = 2,
};

// Bits of EngineHost::RequestRefresh: the editor parts the next refresh redraws.
enum RefreshBits : uint32_t {
    kRefreshBeat = 0x1,          // the position display: a new whole beat
    kRefreshStep = 0x10,         // the step display: a new step
    kRefreshKeys = 0x80,         // keys, chord texts, steps or sounding notes
    kRefreshNotesText = 0x1000,  // the sounding-notes text
    kRefreshNewStep = kRefreshStep | kRefreshKeys | kRefreshNotesText,
};

}  // namespace cindral
