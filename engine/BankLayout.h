// Byte offsets inside the bank area (BankParams_t) and the program record
// (ProgramParams_t). Each byte belongs to the parameter whose descriptor
// stores there, so these names and the parameter table must agree; the
// table's own file pins the ones it reads, and a test pins all of them.
// The bytes from bank::kTail and prog::kTail on mean different things in
// different operation modes; each mode has its own namespace for them.
#pragma once

#include "engine/BankRecords.h"

namespace cindral {

namespace bank {

constexpr int kVersion = 0;           // 'PatchVer', written by the chunk writer only
constexpr int kInChannel = 1;         // 'MIDI In Channel'
constexpr int kOutChannel = 2;        // 'MIDI Out Channel'
constexpr int kInPort = 3;            // 'MIDI In Port'
constexpr int kOutPort = 4;           // 'MIDI Out Port'
constexpr int kArpState = 5;          // 'ARP State'
constexpr int kMode = 6;              // 'Operation Mode'
constexpr int kNumPrograms = 7;       // 'Num. programs' (the count minus 8)
constexpr int kCurProgram = 8;        // 'Current program'
constexpr int kSelectedLane = 9;      // 'Selected lane' (a step row, every mode)
constexpr int kNumChains = 10;        // 'Num. chains'
constexpr int kCurChain = 11;         // 'Current chain'
constexpr int kChainQuant = 12;       // 'Chain quantize'
constexpr int kChainVariation = 13;   // 'Chain variation'
constexpr int kSemitoneRange = 14;    // 'Semitone range'
constexpr int kFltProgChange = 15;    // 'Flt: Prog. chnage msg'
constexpr int kOutOfRangeKeys = 16;   // 'Out of range keys'
constexpr int kOutVeloMode = 17;      // 'Output velo mode'
constexpr int kBankMsgFormat = 18;    // 'Send bank msg format'
constexpr int kChainRestart = 19;     // 'Chain restart on sw.'
constexpr int kThruMode = 20;         // 'MIDI Thru Mode'
constexpr int kLatch = 21;            // 'Latch'
constexpr int kInRangeLow = 22;       // 'Input range (low)'
constexpr int kInRangeHigh = 23;      // 'Input range (high)'
constexpr int kOutWrapLow = 24;       // 'Output rng wrap (low)'
constexpr int kOutWrapHigh = 25;      // 'Output rng wrap (high)'
constexpr int kInputQuant = 26;       // 'Input quantize'
constexpr int kTranspSemi = 27;       // 'Master transp. semi'
constexpr int kPageScroll = 28;       // 'Page scroll'
constexpr int kRestartOn = 29;        // 'Restart On'
constexpr int kPatternPage = 30;      // 'Pattern page' (the visible page)
constexpr int kInWrapLow = 31;        // 'Input rng wrap (low)'
constexpr int kInWrapHigh = 32;       // 'Input rng wrap (high)'
constexpr int kLatchMode = 33;        // 'Latch mode'
constexpr int kFltPitchBend = 34;     // 'Flt: PBend msg'
constexpr int kFltModWheel = 35;      // 'Flt: MWheel msg'
constexpr int kFltAftertouch = 36;    // 'Flt: ATouch msg'
constexpr int kFltOtherCC = 37;       // 'Flt: Other CC msg'
constexpr int kFltSustain = 38;       // 'Flt: Sustain msg'
constexpr int kSustainPolarity = 39;  // 'Flt: Sustain polarity'
constexpr int kUnnamed80 = 40;        // parameter 80, which has no name and no effect
constexpr int kQuantTolerance = 41;   // 'In quant. tolerance'
constexpr int kSendAllNotesOff = 42;  // 'Send All Notes Off'
constexpr int kSampleAccurate = 43;   // 'Sample-accurate timing'
constexpr int kClockOffset = 44;      // 'Clock offset, ms'
constexpr int kUnused = 45;           // no parameter stores here
constexpr int kTail = 46;             // first byte of the mode-specific tail
constexpr int kSize = 62;

// Drum mode (3).
namespace drum {
constexpr int kNumLanes = 6;
constexpr int kSelectedLane = 46;  // 'Drum lane (selected)'
constexpr int kVeloAmp = 47;       // 'Velo amp: value'
constexpr int kVeloBase = 48;      // 'Velo amp: base velocity'
constexpr int kSolo = 49;          // 'Drum lane solo'
constexpr int kActive = 50;        // 'Drum1: Active'; lane L (0-5) at kActive + L
constexpr int kRoll = 56;          // 'Drum1: Roll'; lane L (0-5) at kRoll + L
}  // namespace drum

// Guitar strum mode (4).
namespace guitar {
constexpr int kVeloAmp = 46;      // 'Velo amp: value'
constexpr int kVeloBase = 47;     // 'Velo amp: base velocity'
constexpr int kPalmNote = 48;     // 'Palm mute: note'
constexpr int kPalmChannel = 49;  // 'Palm mute: channel'
constexpr int kChuckMode = 50;    // 'Chuck strum mode'
constexpr int kChuckValue = 51;   // 'Chuck strum value' (its meaning follows the mode)
constexpr int kUnused = 52;       // 52-61 hold no parameter
}  // namespace guitar

static_assert(drum::kRoll + drum::kNumLanes == kSize);
static_assert(sizeof(BankParams_t) == kSize);

}  // namespace bank

namespace prog {

constexpr int kVersion = 0;         // 'PatchVerProg', written by InitProgram only
constexpr int kSteps = 1;           // 'Steps'
constexpr int kGate = 2;            // 'Gate'
constexpr int kSync = 3;            // 'Sync'
constexpr int kMissingKey = 4;      // 'Missing key subst.'
constexpr int kOrder = 5;           // 'Order algorithm'
constexpr int kFixedKey = 6;        // 'Fixed key'
constexpr int kTranspOct = 7;       // 'Master transp. oct.'
constexpr int kSwing = 8;           // 'Swing'
constexpr int kScaleKey = 9;        // 'Force scale: key'
constexpr int kScale = 10;          // 'Force scale: scale'
constexpr int kScaleMode = 11;      // 'Force scale: mode'
constexpr int kPolyOctave = 12;     // 'Polyphonic octave'
constexpr int kPolyKeySel = 13;     // 'Polyphonic key sel.'
constexpr int kMissingTransp = 14;  // 'Missing key transpose'
constexpr int kScaleStepMode = 15;  // 'ScaleStep mode'
constexpr int kGateLaneMode = 16;   // 'Gate lane mode'
constexpr int kRandVelocity = 17;   // 'Randomize velocity'
constexpr int kRandGate = 18;       // 'Randomize gate/step'
constexpr int kRandStart = 19;      // 'Randomize start time'
constexpr int kUnused = 20;         // 20-22 hold no parameter
constexpr int kTail = 23;           // first byte of the mode-specific tail
constexpr int kSize = 91;

// Arpeggiator with fixed input keys (mode 2): 0 none, else MIDI note + 1.
namespace fixed {
constexpr int kNumKeys = 5;
constexpr int kInputKey1 = 23;  // 'Fixed input key 1'; key K (0-4) at kInputKey1 + K
}  // namespace fixed

// Drum mode (3): six lanes of kLaneStride bytes; the names are lane 1's
// bytes, lane L (0-5) adds kLaneStride * L. Bytes 23-30 hold no parameter.
namespace drum {
constexpr int kNumLanes = 6;
constexpr int kNotesPerLane = 5;
constexpr int kLaneStride = 10;
constexpr int kNote1 = 31;         // 'Drum1: Note1'; note N (0-4) at kNote1 + N
constexpr int kChance = 36;        // 'Drum1: Trigger chance'
constexpr int kRandVelocity = 37;  // 'Drum1: Randomize velocity'
constexpr int kRandStart = 38;     // 'Drum1: Randomize start'
constexpr int kDynamics = 39;      // 'Drum1: Dynamics On'
constexpr int kLaneUnused = 40;    // the lane's last byte holds no parameter
}  // namespace drum

// Guitar strum mode (4).
namespace guitar {
constexpr int kVoicing = 23;  // 'Gtr chord voicing'
// Version-21 records kept the palm-mute and chuck settings in 24-27, in the
// order of bank::guitar::kPalmNote to kChuckValue; the upgrade moves them.
constexpr int kOldPalmNote = 24;
constexpr int kOldPalmBytes = 4;
constexpr int kSpeed = 28;          // 'Strumming speed'
constexpr int kSpeedRand = 29;      // 'Strum. speed rand.'
constexpr int kSpread = 30;         // 'Velocity spread'
constexpr int kSpreadRand = 31;     // 'Velo spread rand.'
constexpr int kHitsRand = 32;       // 'Strings hit rand.'
constexpr int kCapo = 33;           // 'Guitar capo'
constexpr int kOneStringPoly = 34;  // 'OneString poly'
constexpr int kUnused = 35;         // 35-90 hold no parameter
}  // namespace guitar

static_assert(drum::kLaneUnused + drum::kLaneStride * (drum::kNumLanes - 1) == kSize - 1);
static_assert(guitar::kOldPalmNote + guitar::kOldPalmBytes == guitar::kSpeed);
// The upgrade copies the old bytes as one block onto the bank's.
static_assert(guitar::kOldPalmBytes == bank::guitar::kChuckValue - bank::guitar::kPalmNote + 1);
static_assert(sizeof(ProgramParams_t) == kSize);

}  // namespace prog

// Rows of a program's step block (StepBlock_t::rows). Like the tails, a row
// means different things in different operation modes; in drum mode (3)
// row L is drum lane L.
namespace row {

// Arpeggiator modes (1 and 2).
constexpr int kScaleStep = 0;  // 'ScaleStep_'
constexpr int kOctave = 1;     // 'Octave_' (bit set)
constexpr int kKeySelect = 2;  // 'KeySelect_' (bit set)
constexpr int kStepType = 3;   // 'StepType_'
constexpr int kGate = 4;       // 'GateStep_', or 'Chance_' by 'Gate lane mode'
constexpr int kVelocity = 5;   // 'Velocity_'

// Guitar strum mode (4).
namespace guitar {
constexpr int kOneString = 0;   // 'OneString_' (a bit set with 'OneString poly')
constexpr int kStringsHit = 1;  // 'StringsHit_'
constexpr int kStrumSpeed = 2;  // 'StrumSpeed_'
constexpr int kStepType = 3;    // 'StepType_'
constexpr int kVeloSpread = 4;  // 'VeloSpread_'
constexpr int kVelocity = 5;    // 'Velocity_'
}  // namespace guitar

static_assert(kVelocity == kNumRows - 1 && guitar::kVelocity == kNumRows - 1);

}  // namespace row

}  // namespace cindral
