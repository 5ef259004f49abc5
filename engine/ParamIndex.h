// Parameter indexes by name. Every index the engine, the plug-in, the
// editor and the tools use is named here once; ParamIndexTest ties each name
// to the descriptor that the parameter table answers for it in the mode the
// name says.
//
// Indexes 86-100 and the step rows mean different things in different
// operation modes. Such names carry their mode: "Fixed" for mode 2 (the
// arpeggiator with fixed input keys), "Drum" for mode 3 and "Guitar" for
// mode 4 (guitar strum). Names without a mode word mean the same in every
// mode where the index has a parameter.
#pragma once

#include "engine/BankLayout.h"
#include "engine/BankRecords.h"

namespace cindral {

// ---- Bank parameters 0-20 (bank area bytes 0-20) ----------------------------
constexpr int kParamPatchVer = 0;            // 'PatchVer'
constexpr int kParamMidiInChannel = 1;       // 'MIDI In Channel'
constexpr int kParamMidiOutChannel = 2;      // 'MIDI Out Channel'
constexpr int kParamMidiInPort = 3;          // 'MIDI In Port'
constexpr int kParamMidiOutPort = 4;         // 'MIDI Out Port'
constexpr int kParamArpState = 5;            // 'ARP State'
constexpr int kParamOperationMode = 6;       // 'Operation Mode'
constexpr int kParamNumPrograms = 7;         // 'Num. programs' (the count minus 8)
constexpr int kParamCurrentProgram = 8;      // 'Current program'
constexpr int kParamSelectedLane = 9;        // 'Selected lane'
constexpr int kParamNumChains = 10;          // 'Num. chains'
constexpr int kParamCurrentChain = 11;       // 'Current chain'
constexpr int kParamChainQuantize = 12;      // 'Chain quantize'
constexpr int kParamChainVariation = 13;     // 'Chain variation'
constexpr int kParamSemitoneRange = 14;      // 'Semitone range'
constexpr int kParamFltProgChange = 15;      // 'Flt: Prog. chnage msg'
constexpr int kParamOutOfRangeKeys = 16;     // 'Out of range keys'
constexpr int kParamOutputVeloMode = 17;     // 'Output velo mode'
constexpr int kParamSendBankMsgFormat = 18;  // 'Send bank msg format'
constexpr int kParamChainRestart = 19;       // 'Chain restart on sw.'
constexpr int kParamMidiThruMode = 20;       // 'MIDI Thru Mode'
constexpr int kLastBankParam = kParamMidiThruMode;

// ---- Chain parameters 21-24 and program slots 31-38 -------------------------
// They live in the active chain, or in its active variation: the chain
// record's parameter bytes 0-3 and slot bytes 4-11.
constexpr int kParamSendPatchNum = 21;  // 'SendPatchNum' (never varies)
constexpr int kParamSendBankNum = 22;   // 'SendBankNum' (never varies)
constexpr int kParamSendVolume = 23;    // 'SendVolume' (never varies)
constexpr int kParamNextChain = 24;     // 'Next chain'
constexpr int kFirstChainParam = kParamSendPatchNum;
constexpr int kLastChainParam = kParamNextChain;
constexpr int kParamChainProg1 = 31;  // 'ChainProg_01'; slot S (0-7) at kParamChainProg1 + S
constexpr int kParamChainProgLast = kParamChainProg1 + kNumSlots - 1;  // 'ChainProg_08'

// ---- Program and bank parameters 39-85 --------------------------------------
constexpr int kParamPatchVerProg = 39;      // 'PatchVerProg'
constexpr int kParamSteps = 40;             // 'Steps'
constexpr int kParamGate = 41;              // 'Gate'
constexpr int kParamSync = 42;              // 'Sync'
constexpr int kParamLatch = 43;             // 'Latch'
constexpr int kParamMissingKeySubst = 44;   // 'Missing key subst.'
constexpr int kParamInputRangeLow = 45;     // 'Input range (low)'
constexpr int kParamInputRangeHigh = 46;    // 'Input range (high)'
constexpr int kParamOutputWrapLow = 47;     // 'Output rng wrap (low)'
constexpr int kParamOutputWrapHigh = 48;    // 'Output rng wrap (high)'
constexpr int kParamOrderAlgorithm = 49;    // 'Order algorithm'
constexpr int kParamFixedKey = 50;          // 'Fixed key'
constexpr int kParamTranspOct = 51;         // 'Master transp. oct.'
constexpr int kParamInputQuantize = 52;     // 'Input quantize'
constexpr int kParamTranspSemi = 53;        // 'Master transp. semi'
constexpr int kParamPageScroll = 54;        // 'Page scroll'
constexpr int kParamSwing = 55;             // 'Swing'
constexpr int kParamRestartOn = 56;         // 'Restart On'
constexpr int kParamScaleKey = 57;          // 'Force scale: key'
constexpr int kParamScale = 58;             // 'Force scale: scale'
constexpr int kParamScaleMode = 59;         // 'Force scale: mode'
constexpr int kParamPageLock = 60;          // 'Page lock' (run-time byte)
constexpr int kParamPatternPage = 61;       // 'Pattern page' (answers as 'Page selected')
constexpr int kParamPatternShift = 62;      // 'Pattern shift' (run-time byte)
constexpr int kParamInputWrapLow = 63;      // 'Input rng wrap (low)'
constexpr int kParamInputWrapHigh = 64;     // 'Input rng wrap (high)'
constexpr int kParamPolyOctave = 65;        // 'Polyphonic octave'
constexpr int kParamPolyKeySel = 66;        // 'Polyphonic key sel.'
constexpr int kParamMissingKeyTransp = 67;  // 'Missing key transpose'
constexpr int kParamScaleStepMode = 68;     // 'ScaleStep mode'
constexpr int kParamGateLaneMode = 69;      // 'Gate lane mode'
constexpr int kParamRandVelocity = 70;      // 'Randomize velocity'
constexpr int kParamRandGate = 71;          // 'Randomize gate/step'
constexpr int kParamRandStart = 72;         // 'Randomize start time'
constexpr int kParamLatchMode = 73;         // 'Latch mode'
constexpr int kParamFltPitchBend = 74;      // 'Flt: PBend msg'
constexpr int kParamFltModWheel = 75;       // 'Flt: MWheel msg'
constexpr int kParamFltAftertouch = 76;     // 'Flt: ATouch msg'
constexpr int kParamFltOtherCC = 77;        // 'Flt: Other CC msg'
constexpr int kParamFltSustain = 78;        // 'Flt: Sustain msg'
constexpr int kParamSustainPolarity = 79;   // 'Flt: Sustain polarity'
constexpr int kParamUnnamed80 = 80;         // no name and no effect
constexpr int kParamQuantTolerance = 81;    // 'In quant. tolerance'
constexpr int kParamSendAllNotesOff = 82;   // 'Send All Notes Off'
constexpr int kParamSampleAccurate = 83;    // 'Sample-accurate timing'
constexpr int kParamClockOffset = 84;       // 'Clock offset, ms'
// The indexes whose descriptor names their storage (program record, bank
// area or run-time byte): 39-93 and the drum lanes 94-171.
constexpr int kFirstProgramParam = kParamPatchVerProg;

// Indexes 86-100 mean different things in modes 2, 3 and 4 (in mode 1 they
// hold no parameter).
constexpr int kFirstModeParam = 86;

// ---- Mode 2, the arpeggiator with fixed input keys: 86-90 -------------------
constexpr int kParamFixedInputKey1 = 86;  // 'Fixed input key 1'; key K (0-4) at kParamFixedInputKey1 + K
constexpr int kParamFixedInputKeyLast = kParamFixedInputKey1 + prog::fixed::kNumKeys - 1;

// ---- Mode 3, drum sequencer: 86-91 and the lanes 94-171 ----------------------
constexpr int kParamDrumSelectedLane = 86;  // 'Drum lane (selected)'
constexpr int kParamDrumVeloAmp = 87;       // 'Velo amp: value'
constexpr int kParamDrumVeloBase = 88;      // 'Velo amp: base velocity'
constexpr int kParamDrumLaneSolo = 91;      // 'Drum lane solo'
// Lane 1's parameters; lane L (0-5) adds kDrumLaneParams * L.
constexpr int kDrumLaneParams = 13;
constexpr int kParamDrumNote1 = 94;          // 'Drum1: Note1'; note N (0-4) at kParamDrumNote1 + N
constexpr int kParamDrumActive = 99;         // 'Drum1: Active'
constexpr int kParamDrumChance = 100;        // 'Drum1: Trigger chance'
constexpr int kParamDrumRandVelocity = 101;  // 'Drum1: Randomize velocity'
constexpr int kParamDrumRandStart = 102;     // 'Drum1: Randomize start'
constexpr int kParamDrumDynamics = 103;      // 'Drum1: Dynamics On'
constexpr int kParamDrumRoll = 104;          // 'Drum1: Roll'
constexpr int kParamDrumLastLaneParam = kParamDrumNote1 + kDrumLaneParams * prog::drum::kNumLanes - 1;  // 171
constexpr int kLastProgramParam = kParamDrumLastLaneParam;

// ---- Mode 4, guitar strum: 86-100 -------------------------------------------
constexpr int kParamGuitarVoicing = 86;        // 'Gtr chord voicing'
constexpr int kParamGuitarPalmNote = 87;       // 'Palm mute: note'
constexpr int kParamGuitarPalmChannel = 88;    // 'Palm mute: channel'
constexpr int kParamGuitarChuckMode = 89;      // 'Chuck strum mode'
constexpr int kParamGuitarChuckValue = 90;     // 'Chuck strum value'; its descriptor follows the chuck mode
constexpr int kParamGuitarOneStringPoly = 91;  // 'OneString poly'
constexpr int kParamGuitarSpeed = 93;          // 'Strumming speed'
constexpr int kParamGuitarSpeedRand = 94;      // 'Strum. speed rand.'
constexpr int kParamGuitarSpread = 95;         // 'Velocity spread'
constexpr int kParamGuitarSpreadRand = 96;     // 'Velo spread rand.'
constexpr int kParamGuitarHitsRand = 97;       // 'Strings hit rand.'
constexpr int kParamGuitarCapo = 98;           // 'Guitar capo'
constexpr int kParamGuitarVeloAmp = 99;        // 'Velo amp: value'
constexpr int kParamGuitarVeloBase = 100;      // 'Velo amp: base velocity'

// ---- Step rows 192-575 --------------------------------------------------------
// Row r, step s is index LaneCode(r) + s; the lane code is the row's first index.
constexpr int kFirstStepParam = 192;
constexpr int kLastStepParam = kFirstStepParam + kNumRows * kNumSteps - 1;  // 575
constexpr int LaneCode(int row) { return kFirstStepParam + row * kNumSteps; }
// The step row of a step index (0-5), and its step (0-63).
constexpr int StepRowOf(int index) { return (index - kFirstStepParam) / kNumSteps; }
constexpr int StepOf(int index) { return (index - kFirstStepParam) % kNumSteps; }
constexpr bool IsStepParam(int index) { return index >= kFirstStepParam && index <= kLastStepParam; }

// Modes 1 and 2.
constexpr int kRowScaleStep = LaneCode(row::kScaleStep);  // 'ScaleStep_'
constexpr int kRowOctave = LaneCode(row::kOctave);        // 'Octave_'
constexpr int kRowKeySelect = LaneCode(row::kKeySelect);  // 'KeySelect_'
constexpr int kRowStepType = LaneCode(row::kStepType);    // 'StepType_'
constexpr int kRowGateStep = LaneCode(row::kGate);        // 'GateStep_' ('Chance_' by 'Gate lane mode')
constexpr int kRowVelocity = LaneCode(row::kVelocity);    // 'Velocity_'
// Mode 3: drum lane L (0-5) is row L.
constexpr int kRowDrumLane1 = LaneCode(0);  // 'DrumLane1_'; lane L at LaneCode(L)
// Mode 4.
constexpr int kRowGuitarOneString = LaneCode(row::guitar::kOneString);    // 'OneString_'
constexpr int kRowGuitarStringsHit = LaneCode(row::guitar::kStringsHit);  // 'StringsHit_'
constexpr int kRowGuitarStrumSpeed = LaneCode(row::guitar::kStrumSpeed);  // 'StrumSpeed_'
constexpr int kRowGuitarStepType = LaneCode(row::guitar::kStepType);      // 'StepType_'
constexpr int kRowGuitarVeloSpread = LaneCode(row::guitar::kVeloSpread);  // 'VeloSpread_'
constexpr int kRowGuitarVelocity = LaneCode(row::guitar::kVelocity);      // 'Velocity_'

// ---- Host MIDI controllers of the VST 3 module, 576-582 (nothing stored) ----
constexpr int kParamCtrlModWheel = 576;       // 'CtrlModWheel_VST3'
constexpr int kParamCtrlSustain = 577;        // 'CtrlSustain_VST3'
constexpr int kParamCtrlAllNotesOff = 578;    // 'CtrlAllNotesOff_VST3'
constexpr int kParamCtrlAfterTouch = 579;     // 'CtrlAfterTouch_VST3'
constexpr int kParamCtrlPitchBend = 580;      // 'CtrlPitchBend_VST3'
constexpr int kParamCtrlProgramChange = 581;  // 'CtrlProgramChange_VST3'
constexpr int kParamCtrlPolyPressure = 582;   // 'CtrlPolyPressure_VST3'
constexpr int kFirstHostCtrlParam = kParamCtrlModWheel;
constexpr int kLastHostParam = kParamCtrlPolyPressure;
constexpr int kNumHostParams = kLastHostParam + 1;  // the host sees 0-582

// ---- Conditions of the active chain variation, 680-689 ----------------------
// Position p of condition c (0-1) is kFirstCondParam + kCondParamStride * c + p.
constexpr int kCondParamStride = 5;
constexpr int kParamCondInput1 = 680;     // 'chainVar: input 1'
constexpr int kParamCondOperator1 = 681;  // 'chainVar: operator 1'
constexpr int kParamCondValueLo1 = 682;   // 'chainVar: valueLo 1'
constexpr int kParamCondValueMid1 = 683;  // 'chainVar: valueMid 1'
constexpr int kParamCondValueHi1 = 684;   // 'chainVar: valueHi 1'
constexpr int kParamCondInput2 = 685;     // 'chainVar: input 2'
constexpr int kParamCondOperator2 = 686;  // 'chainVar: operator 2'
constexpr int kParamCondValueLo2 = 687;   // 'chainVar: valueLo 2'
constexpr int kParamCondValueMid2 = 688;  // 'chainVar: valueMid 2'
constexpr int kParamCondValueHi2 = 689;   // 'chainVar: valueHi 2'
constexpr int kFirstCondParam = kParamCondInput1;
constexpr int kLastCondParam = kParamCondValueHi2;
// Positions inside a condition: input, operator, then the three values.
constexpr int kCondPosInput = 0;
constexpr int kCondPosOperator = 1;
constexpr int kCondPosValueLo = 2;
constexpr int kCondPosValueMid = 3;
constexpr int kCondPosValueHi = 4;
static_assert(kParamCondInput2 == kParamCondInput1 + kCondParamStride);

// ---- Settings, 950-958 ----------------------------------------------------------
// 951-957 are the seven integers of the process-wide settings record.
constexpr int kParamSettingsReserved = 950;    // 'reserved', a placeholder
constexpr int kParamGuiSkin = 951;             // 'GUI_Skin'
constexpr int kParamGuiScale = 952;            // 'GUI_Scale'
constexpr int kParamOctNumbering = 953;        // 'Oct_numbering'
constexpr int kParamDummyAudioOutsVst2 = 954;  // 'DummyAuduoOuts_VST2'
constexpr int kParamDummyAudioOutsVst3 = 955;  // 'DummyAuduoOuts_VST3'
constexpr int kParamFixedKeyAlwaysPlay = 956;  // 'FixedKeyAlwaysPlay'
constexpr int kParamGuiScalePercent = 957;     // 'GUI_Scale_Percent'
constexpr int kParamPageSelected = 958;        // 'Page selected': a descriptor, nothing stored
constexpr int kFirstSettingParam = kParamGuiSkin;
constexpr int kLastSettingParam = kParamGuiScalePercent;

// ---- Ties to the stored layout ------------------------------------------------
// Parameters 0-20 store in bank bytes 0-20 of the same number.
static_assert(kLastBankParam == bank::kThruMode);
// A drum lane's 'Active' follows its five notes.
static_assert(kParamDrumActive - kParamDrumNote1 == prog::drum::kNotesPerLane);

}  // namespace cindral
