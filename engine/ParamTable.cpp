// The parameter table: one descriptor per index and operation mode, the
// value-name lists and the parameter group names. Descriptors whose range
// follows the bank are worked out per call from the asking engine's own
// state, so two engines never see each other's ranges.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/ParamInfo.h"

namespace cindral {

namespace {

// One descriptor; nearly every parameter is a plain integer.
constexpr ParamInfo_t P(const char* name, int min, int max, int step, int def, int guiDef, ParamStore store, int offset,
                        ParamList list, const char* unit, ParamKind kind = kKindInt) {
    // Value-initialising zeroes every field, including the name and unit arrays. The copy loops
    // below write only the characters they take, so the untouched zero bytes after them end each
    // string.
    ParamInfo_t p{};
    // Each argument is narrowed to the width of its field. The tables stay inside those widths:
    // the widest range is 'Clock offset' at -128..127, and the lowest guiDef, -127, still fits the
    // int8_t.
    p.min = static_cast<int16_t>(min);
    p.max = static_cast<int16_t>(max);
    p.step = static_cast<int16_t>(step);
    p.def = static_cast<int16_t>(def);
    p.guiDef = static_cast<int8_t>(guiDef);
    p.store = static_cast<uint8_t>(store);
    p.offset = static_cast<uint8_t>(offset);
    // Copies until the terminating NUL or until 31 characters, whichever comes first. Longer names
    // are cut at 31 and keep a zero after them from the value-initialisation.
    for (int i = 0; name[i] != '\0' && i < 31; ++i) p.name[i] = name[i];
    p.list = static_cast<int16_t>(list);
    p.kind = kind;
    // Units are copied the same way but capped at 7 characters. Every unit in the tables is 4
    // characters or fewer ("oct."), so none is cut.
    for (int i = 0; unit[i] != '\0' && i < 7; ++i) p.unit[i] = unit[i];
    return p;
}

// Returned wherever an index has no descriptor in the asking mode. Its range is 0..0 with step 1,
// so nothing can be set through it. Being a named constant lets ModeInfo and GetBaseParamInfo
// return it by reference.
constexpr ParamInfo_t kEmpty = P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, "");

// Bank and chain parameters 0-38.
constexpr ParamInfo_t kTable1[kFirstProgramParam] = {
    P("PatchVer", 0, 127, 1, 22, 0, kStoreBank, 0, kListNone, ""),                         // 0
    P("MIDI In Channel", -1, 15, 1, -1, -1, kStoreBank, 1, kListChannelAny, ""),           // 1
    P("MIDI Out Channel", 0, 15, 1, 0, 0, kStoreBank, 2, kListOneToSixteen, ""),           // 2
    P("MIDI In Port", 0, 5, 1, 0, 0, kStoreBank, 3, kListInPort, ""),                      // 3
    P("MIDI Out Port", 0, 13, 1, 0, 0, kStoreBank, 4, kListOutPort, ""),                   // 4
    P("ARP State", 0, 7, 1, 1, 0, kStoreBank, 5, kListArpState, ""),                       // 5
    P("Operation Mode", 1, 4, 1, 1, 0, kStoreBank, 6, kListOperationMode, ""),             // 6
    P("Num. programs", 0, 120, 1, 120, 0, kStoreBank, 7, kListProgramCount, ""),           // 7
    P("Current program", 0, 127, 1, 0, -1, kStoreBank, 8, kListNone, ""),                  // 8
    P("Selected lane", 0, 5, 1, 3, 0, kStoreBank, 9, kListLaneRows, ""),                   // 9
    P("Num. chains", 1, 16, 1, 8, 8, kStoreBank, 10, kListNone, ""),                       // 10
    P("Current chain", -1, 15, 1, -1, -1, kStoreBank, 11, kListChannelOrNone, ""),         // 11
    P("Chain quantize", 0, 12, 1, 6, 5, kStoreBank, 12, kListQuantize, ""),                // 12
    P("Chain variation", -1, 2, 1, -1, -1, kStoreBank, 13, kListChannelOrNone, ""),        // 13
    P("Semitone range", 0, 3, 1, 0, 0, kStoreBank, 14, kListSemitoneRange, ""),            // 14
    P("Flt: Prog. chnage msg", 0, 2, 1, 0, 0, kStoreBank, 15, kListProgChangeFilter, ""),  // 15
    P("Out of range keys", 0, 2, 1, 0, 0, kStoreBank, 16, kListOutOfRangeKeys, ""),        // 16
    P("Output velo mode", 0, 2, 1, 0, 0, kStoreBank, 17, kListOutputVelo, ""),             // 17
    P("Send bank msg format", 0, 2, 1, 0, 0, kStoreBank, 18, kListBankMsgFormat, ""),      // 18
    P("Chain restart on sw.", 0, 1, 1, 0, 0, kStoreBank, 19, kListOffOn, ""),              // 19
    P("MIDI Thru Mode", 0, 2, 1, 0, 0, kStoreBank, 20, kListThruMode, ""),                 // 20
    P("SendPatchNum", -1, 127, 1, -1, -1, kStoreChain, 0, kListDashNone, ""),              // 21
    P("SendBankNum", -1, 127, 1, -1, -1, kStoreChain, 1, kListDashNone, ""),               // 22
    P("SendVolume", -1, 127, 1, -1, -1, kStoreChain, 2, kListDashNone, ""),                // 23
    P("Next chain", -1, 18, 1, -1, -1, kStoreChain, 3, kListNextChain, ""),                // 24
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, ""),                                 // 25
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, ""),                                 // 26
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, ""),                                 // 27
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, ""),                                 // 28
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, ""),                                 // 29
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, ""),                                 // 30
    P("ChainProg_01", -1, 127, 1, -1, -1, kStoreChain, 4, kListProgramSlot, ""),           // 31
    P("ChainProg_02", -1, 127, 1, -1, -1, kStoreChain, 5, kListProgramSlot, ""),           // 32
    P("ChainProg_03", -1, 127, 1, -1, -1, kStoreChain, 6, kListProgramSlot, ""),           // 33
    P("ChainProg_04", -1, 127, 1, -1, -1, kStoreChain, 7, kListProgramSlot, ""),           // 34
    P("ChainProg_05", -1, 127, 1, -1, -1, kStoreChain, 8, kListProgramSlot, ""),           // 35
    P("ChainProg_06", -1, 127, 1, -1, -1, kStoreChain, 9, kListProgramSlot, ""),           // 36
    P("ChainProg_07", -1, 127, 1, -1, -1, kStoreChain, 10, kListProgramSlot, ""),          // 37
    P("ChainProg_08", -1, 127, 1, -1, -1, kStoreChain, 11, kListProgramSlot, ""),          // 38
};

// Program and bank parameters 39-93 (94-171 are the drum lanes).
constexpr ParamInfo_t kTable2[55] = {
    P("PatchVerProg", 0, 127, 1, 22, 0, kStoreProgram, 0, kListNone, ""),                     // 39
    P("Steps", 0, 64, 1, 16, 0, kStoreProgram, 1, kListNone, ""),                             // 40
    P("Gate", 1, 125, 1, 90, -127, kStoreProgram, 2, kListNone, "%"),                         // 41
    P("Sync", 0, 16, 1, 5, -127, kStoreProgram, 3, kListSync, ""),                            // 42
    P("Latch", 0, 3, 1, 0, 0, kStoreBank, 21, kListLatch, ""),                                // 43
    P("Missing key subst.", 0, 4, 1, 0, 0, kStoreProgram, 4, kListMissingKeySubst, ""),       // 44
    P("Input range (low)", 0, 127, 1, 0, 0, kStoreBankLow, 22, kListNote, ""),                // 45
    P("Input range (high)", 0, 127, 1, 127, 127, kStoreBank, 23, kListNote, ""),              // 46
    P("Output rng wrap (low)", 0, 127, 1, 0, 0, kStoreBankLow, 24, kListNote, ""),            // 47
    P("Output rng wrap (high)", 0, 127, 1, 127, 127, kStoreBank, 25, kListNote, ""),          // 48
    P("Order algorithm", 0, 9, 1, 0, 0, kStoreProgram, 5, kListOrderAlgorithm, ""),           // 49
    P("Fixed key", 0, 127, 1, 57, 57, kStoreProgram, 6, kListNote, ""),                       // 50
    P("Master transp. oct.", -3, 3, 1, 0, 0, kStoreProgram, 7, kListOctaveTransp, ""),        // 51
    P("Input quantize", 0, 11, 1, 1, 1, kStoreBank, 26, kListQuantize, ""),                   // 52
    P("Master transp. semi", -12, 12, 1, 0, 0, kStoreBank, 27, kListSemitoneTransp, ""),      // 53
    P("Page scroll", 0, 1, 1, 0, 0, kStoreBank, 28, kListOffOn, ""),                          // 54
    P("Swing", -50, 50, 1, 0, 0, kStoreProgram, 8, kListNone, "%"),                           // 55
    P("Restart On", 0, 3, 1, 0, 0, kStoreBank, 29, kListRestartOn, ""),                       // 56
    P("Force scale: key", 0, 13, 1, 0, 0, kStoreProgram, 9, kListScaleKey, ""),               // 57
    P("Force scale: scale", 0, 14, 1, 0, 0, kStoreProgram, 10, kListScale, ""),               // 58
    P("Force scale: mode", 0, 1, 1, 0, 0, kStoreProgram, 11, kListScaleMode, ""),             // 59
    P("Page lock", 0, 1, 1, 0, 0, kStoreRuntime, kRuntimePageLock, kListOffOn, ""),           // 60
    P("Pattern page", 0, 3, 1, 0, 0, kStoreBankLow, 30, kListOneToSixteen, ""),               // 61
    P("Pattern shift", -8, 8, 1, 0, 0, kStoreRuntime, kRuntimePatternShift, kListNone, ""),   // 62
    P("Input rng wrap (low)", 0, 127, 1, 0, 0, kStoreBankLow, 31, kListNote, ""),             // 63
    P("Input rng wrap (high)", 0, 127, 1, 127, 127, kStoreBank, 32, kListNote, ""),           // 64
    P("Polyphonic octave", 0, 1, 1, 0, 0, kStoreProgram, 12, kListOffOn, ""),                 // 65
    P("Polyphonic key sel.", 0, 1, 1, 0, 0, kStoreProgram, 13, kListOffOn, ""),               // 66
    P("Missing key transpose", 0, 2, 1, 0, 0, kStoreProgram, 14, kListMissingKeyTransp, ""),  // 67
    P("ScaleStep mode", 0, 1, 1, 0, 0, kStoreProgram, 15, kListNone, ""),                     // 68
    P("Gate lane mode", 0, 2, 1, 0, 0, kStoreProgram, 16, kListNone, ""),                     // 69
    P("Randomize velocity", 0, 100, 1, 0, 0, kStoreProgram, 17, kListNone, "%"),              // 70
    P("Randomize gate/step", 0, 100, 1, 0, 0, kStoreProgram, 18, kListNone, "%"),             // 71
    P("Randomize start time", 0, 100, 1, 0, 0, kStoreProgram, 19, kListNone, "%"),            // 72
    P("Latch mode", 0, 1, 1, 0, 0, kStoreBank, 33, kListLatchMode, ""),                       // 73
    P("Flt: PBend msg", 0, 1, 1, 1, 0, kStoreBank, 34, kListFilter, ""),                      // 74
    P("Flt: MWheel msg", 0, 1, 1, 1, 0, kStoreBank, 35, kListFilter, ""),                     // 75
    P("Flt: ATouch msg", 0, 1, 1, 1, 0, kStoreBank, 36, kListFilter, ""),                     // 76
    P("Flt: Other CC msg", 0, 1, 1, 0, 0, kStoreBank, 37, kListFilter, ""),                   // 77
    P("Flt: Sustain msg", 0, 3, 1, 2, 0, kStoreBank, 38, kListSustainFilter, ""),             // 78
    P("Flt: Sustain polarity", 0, 1, 1, 0, 0, kStoreBank, 39, kListSustainPolarity, ""),      // 79
    P("", -7, 7, 1, 0, 0, kStoreBank, 40, kListNone, ""),                                     // 80
    P("In quant. tolerance", 0, 10, 1, 0, 0, kStoreBank, 41, kListQuantTolerance, ""),        // 81
    P("Send All Notes Off", 0, 1, 1, 0, 0, kStoreBank, 42, kListOffOn, ""),                   // 82
    P("Sample-accurate timing", 0, 1, 1, 1, -1, kStoreBank, 43, kListOffOn, ""),              // 83
    P("Clock offset, ms", -128, 127, 1, 0, 0, kStoreBank, 44, kListNone, "ms"),               // 84
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 45, kListNone, ""),                                   // 85
    P("Drum lane (selected)", 0, 5, 1, 0, -1, kStoreBank, 46, kListDrumLanes, ""),            // 86
    P("Velo amp: value", 0, 127, 1, 64, 64, kStoreBank, 47, kListNone, "", kKindAmp),         // 87
    P("Velo amp: base velocity", 0, 127, 1, 64, 64, kStoreBank, 48, kListNone, ""),           // 88
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, ""),                                    // 89
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, ""),                                    // 90
    P("Drum lane solo", 0, 1, 1, 0, 0, kStoreBank, 49, kListOffOn, ""),                       // 91
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, ""),                                    // 92
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, ""),                                    // 93
};

// Drum lane 1, indexes 94-106; lanes 2-6 are derived from it below.
constexpr ParamInfo_t kDrumLane1[13] = {
    P("Drum1: Note1", 0, 127, 1, 42, 0, kStoreProgram, 31, kListDrumNote, ""),           // 94
    P("Drum1: Note2", 0, 127, 1, 41, 0, kStoreProgram, 32, kListDrumNote, ""),           // 95
    P("Drum1: Note3", 0, 127, 1, 0, 0, kStoreProgram, 33, kListDrumNote, ""),            // 96
    P("Drum1: Note4", 0, 127, 1, 0, 0, kStoreProgram, 34, kListDrumNote, ""),            // 97
    P("Drum1: Note5", 0, 127, 1, 0, 0, kStoreProgram, 35, kListDrumNote, ""),            // 98
    P("Drum1: Active", 0, 1, 1, 1, 0, kStoreBank, 50, kListOffOn, ""),                   // 99
    P("Drum1: Trigger chance", 0, 100, 1, 100, 100, kStoreProgram, 36, kListNone, "%"),  // 100
    P("Drum1: Randomize velocity", 0, 100, 1, 0, 0, kStoreProgram, 37, kListNone, "%"),  // 101
    P("Drum1: Randomize start", 0, 100, 1, 0, 0, kStoreProgram, 38, kListNone, "%"),     // 102
    P("Drum1: Dynamics On", 0, 1, 0, 1, 0, kStoreProgram, 39, kListOffOn, ""),           // 103
    P("Drum1: Roll", -1, 3, 1, -1, 0, kStoreBank, 56, kListDrumRoll, ""),                // 104
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 40, kListNone, ""),                              // 105
    P("", 0, 0, 1, 0, 0, kStoreRuntime, 0, kListNone, ""),                               // 106
};

// Fixed input keys, indexes 86-90 in mode 2.
constexpr ParamInfo_t kMode2[5] = {
    P("Fixed input key 1", 0, 127, 1, 49, 0, kStoreProgram, 23, kListNoteOrNone, ""),  // 86
    P("Fixed input key 2", 0, 127, 1, 51, 0, kStoreProgram, 24, kListNoteOrNone, ""),  // 87
    P("Fixed input key 3", 0, 127, 1, 53, 0, kStoreProgram, 25, kListNoteOrNone, ""),  // 88
    P("Fixed input key 4", 0, 127, 1, 56, 0, kStoreProgram, 26, kListNoteOrNone, ""),  // 89
    P("Fixed input key 5", 0, 127, 1, 58, 0, kStoreProgram, 27, kListNoteOrNone, ""),  // 90
};

// Guitar strum, indexes 86-100 in mode 4.
constexpr ParamInfo_t kMode4[15] = {
    P("Gtr chord voicing", 0, 4, 1, 1, -1, kStoreProgram, 23, kListChordVoicing, ""),  // 86
    P("Palm mute: note", 0, 127, 1, 0, 0, kStoreBank, 48, kListNoteOrNone, ""),        // 87
    P("Palm mute: channel", 0, 16, 1, 0, 0, kStoreBank, 49, kListChannelOrNone, ""),   // 88
    P("Chuck strum mode", 0, 4, 1, 0, 0, kStoreBank, 50, kListChuckMode, ""),          // 89
    P("Chuck strum value", 0, 0, 1, 0, 0, kStoreBank, 51, kListChuckMode, ""),         // 90
    P("OneString poly", 0, 1, 1, 0, 0, kStoreProgram, 34, kListOffOn, ""),             // 91
    P("", 0, 0, 1, 0, 0, kStoreProgram, 0, kListNone, ""),                             // 92
    P("Strumming speed", -5, 5, 1, 0, 0, kStoreProgram, 28, kListNone, ""),            // 93
    P("Strum. speed rand.", 0, 100, 1, 0, 0, kStoreProgram, 29, kListNone, "%"),       // 94
    P("Velocity spread", 0, 10, 2, 2, 0, kStoreProgram, 30, kListNone, ""),            // 95
    P("Velo spread rand.", 0, 100, 1, 0, 0, kStoreProgram, 31, kListNone, "%"),        // 96
    P("Strings hit rand.", 0, 100, 1, 0, 0, kStoreProgram, 32, kListNone, "%"),        // 97
    P("Guitar capo", 0, 12, 1, 0, 0, kStoreProgram, 33, kListNone, ""),                // 98
    P("Velo amp: value", 0, 127, 1, 64, 64, kStoreBank, 46, kListNone, "", kKindAmp),  // 99
    P("Velo amp: base velocity", 0, 127, 1, 64, 64, kStoreBank, 47, kListNone, ""),    // 100
};

// Index 90 in mode 4, chosen by 'Chuck strum mode'.
constexpr ParamInfo_t kChuck[5] = {
    P("Chuck strum: none", 0, 0, 1, 0, 0, kStoreBank, 51, kListChuckMode, ""),          // 0
    P("Chuck strum: channel", 0, 16, 1, 0, 0, kStoreBank, 51, kListChannelOrNone, ""),  // 1
    P("Chuck strum: octave", -3, 3, 1, 0, 0, kStoreBank, 51, kListNone, "oct."),        // 2
    P("Chuck strum: velocity", 0, 127, 1, 112, 0, kStoreBank, 51, kListNone, ""),       // 3
    P("Chuck strum: AGML2", 0, 0, 1, 0, 0, kStoreBank, 51, kListChuckMode, ""),         // 4
};

// Step rows of modes 1 and 2.
constexpr ParamInfo_t kArpRows[6] = {
    P("ScaleStep_", -12, 12, 1, 0, 0, kStoreProgram, 0, kListNone, ""),                // 0
    P("Octave_", -3, 3, 1, 0, 0, kStoreProgram, 0, kListNone, "", kKindBits),          // 1
    P("KeySelect_", -1, 5, 1, 1, 1, kStoreProgram, 0, kListKeySelect, "", kKindBits),  // 2
    P("StepType_", 0, 5, 1, 1, 0, kStoreProgram, 0, kListStepType, ""),                // 3
    P("GateStep_", -47, 80, 1, 0, 0, kStoreProgram, 0, kListNone, ""),                 // 4
    P("Velocity_", 0, 127, 1, 96, 96, kStoreProgram, 0, kListNone, ""),                // 5
};

// Row 4 of modes 1 and 2 for 'Gate lane mode' 1 and 2.
constexpr ParamInfo_t kGateLane[2] = {
    P("GateStep_", 0, 16, 1, 0, 0, kStoreProgram, 0, kListNone, ""),      // 1
    P("Chance_", 0, 100, 1, 100, 100, kStoreProgram, 0, kListNone, "%"),  // 2
};

// Step rows of mode 4.
constexpr ParamInfo_t kGuitarRows[6] = {
    P("OneString_", -2, 6, 1, 0, 0, kStoreProgram, 0, kListOneString, ""),      // 0
    P("StringsHit_", -5, 5, 1, 0, 0, kStoreProgram, 0, kListStringsHit, ""),    // 1
    P("StrumSpeed_", -3, 3, 1, 0, 0, kStoreProgram, 0, kListNone, ""),          // 2
    P("StepType_", -3, 4, 1, 0, 0, kStoreProgram, 0, kListGuitarStepType, ""),  // 3
    P("VeloSpread_", -5, 5, 1, 0, 0, kStoreProgram, 0, kListNone, ""),          // 4
    P("Velocity_", 0, 127, 1, 96, 96, kStoreProgram, 0, kListNone, ""),         // 5
};

// Host MIDI controllers 576-582. Pitch bend rests at its centre: a host
// that restores it untouched sends no bend.
constexpr ParamInfo_t kHostCtrl[7] = {
    P("CtrlModWheel_VST3", 0, 127, 1, 0, -1, kStoreHostCtrl, 0, kListNone, ""),       // 576
    P("CtrlSustain_VST3", 0, 127, 1, 0, -1, kStoreHostCtrl, 1, kListNone, ""),        // 577
    P("CtrlAllNotesOff_VST3", 0, 127, 1, 0, -1, kStoreHostCtrl, 2, kListNone, ""),    // 578
    P("CtrlAfterTouch_VST3", 0, 127, 1, 0, -1, kStoreHostCtrl, 3, kListNone, ""),     // 579
    P("CtrlPitchBend_VST3", 0, 127, 1, 64, -1, kStoreHostCtrl, 4, kListNone, ""),     // 580
    P("CtrlProgramChange_VST3", 0, 127, 1, 0, -1, kStoreHostCtrl, 5, kListNone, ""),  // 581
    P("CtrlPolyPressure_VST3", 0, 127, 1, 0, -1, kStoreHostCtrl, 6, kListNone, ""),   // 582
};

// The two conditions of a chain variation, 680-689.
constexpr ParamInfo_t kCond[10] = {
    P("chainVar: input 1", -1, 14, 1, -1, -1, kStoreChain, 0, kListCondInput, ""),     // 680
    P("chainVar: operator 1", 0, 5, 1, 0, -1, kStoreChain, 0, kListCondOperator, ""),  // 681
    P("chainVar: valueLo 1", -1, -1, 1, -1, -1, kStoreChain, 0, kListDashNone, ""),    // 682
    P("chainVar: valueMid 1", -1, -1, 1, -1, -1, kStoreChain, 0, kListDashNone, ""),   // 683
    P("chainVar: valueHi 1", -1, -1, 1, -1, -1, kStoreChain, 0, kListDashNone, ""),    // 684
    P("chainVar: input 2", -1, 14, 1, -1, -1, kStoreChain, 0, kListCondInput, ""),     // 685
    P("chainVar: operator 2", 0, 5, 1, 0, -1, kStoreChain, 0, kListCondOperator, ""),  // 686
    P("chainVar: valueLo 2", -1, -1, 1, -1, -1, kStoreChain, 0, kListDashNone, ""),    // 687
    P("chainVar: valueMid 2", -1, -1, 1, -1, -1, kStoreChain, 0, kListDashNone, ""),   // 688
    P("chainVar: valueHi 2", -1, -1, 1, -1, -1, kStoreChain, 0, kListDashNone, ""),    // 689
};

// Value descriptors of a condition, by its input + 1.
constexpr ParamInfo_t kCondValue[16] = {
    P("chainVar: no param", -1, -1, 1, -1, -1, kStoreChain, 0, kListDashNone, ""),         // -1
    P("chainVar: input key", -1, 127, 1, -1, -1, kStoreChain, 0, kListKeyOrNone, ""),      // 0
    P("chainVar: input note", -1, 11, 1, -1, -1, kStoreChain, 0, kListPitchClass, ""),     // 1
    P("chainVar: root note", -1, 11, 1, -1, -1, kStoreChain, 0, kListPitchClass, ""),      // 2
    P("chainVar: chord type", -1, 31, 1, -1, -1, kStoreChain, 0, kListChordType, ""),      // 3
    P("chainVar: simple chord", -1, 23, 1, -1, -1, kStoreChain, 0, kListSimpleChord, ""),  // 4
    P("chainVar: num. keys", -1, 5, 1, -1, -1, kStoreChain, 0, kListDashNone, ""),         // 5
    P("chainVar: k1", -1, 127, 1, -1, -1, kStoreChain, 0, kListKeyOrNone, ""),             // 6
    P("chainVar: k2", -1, 127, 1, -1, -1, kStoreChain, 0, kListKeyOrNone, ""),             // 7
    P("chainVar: k3", -1, 127, 1, -1, -1, kStoreChain, 0, kListKeyOrNone, ""),             // 8
    P("chainVar: k1 note", -1, 11, 1, -1, -1, kStoreChain, 0, kListPitchClass, ""),        // 9
    P("chainVar: k2 note", -1, 11, 1, -1, -1, kStoreChain, 0, kListPitchClass, ""),        // 10
    P("chainVar: k3 note", -1, 11, 1, -1, -1, kStoreChain, 0, kListPitchClass, ""),        // 11
    P("chainVar: lowest velo", -1, 127, 64, -1, -1, kStoreChain, 0, kListDashNone, ""),    // 12
    P("chainVar: hightst velo", -1, 127, 64, -1, -1, kStoreChain, 0, kListDashNone, ""),   // 13
    P("chainVar: aftertouch", -1, 127, 64, -1, -1, kStoreChain, 0, kListDashNone, ""),     // 14
};

// Settings 950-958.
constexpr ParamInfo_t kSettings[9] = {
    P("reserved", 0, 1, 1, 0, 0, kStoreSetting, 0, kListNone, ""),                                // 950
    P("GUI_Skin", 0, 1, 1, 0, 0, kStoreSetting, 0, kListSkinName, ""),                            // 951
    P("GUI_Scale", -3, 8, 1, -3, -3, kStoreSetting, 0, kListGuiScale, ""),                        // 952
    P("Oct_numbering", 0, 2, 1, 0, 0, kStoreSetting, 0, kListOctNumbering, ""),                   // 953
    P("DummyAuduoOuts_VST2", 0, 1, 1, 1, 1, kStoreSetting, 0, kListPpq, ""),                      // 954
    P("DummyAuduoOuts_VST3", 0, 1, 1, 1, 1, kStoreSetting, 0, kListPpq, ""),                      // 955
    P("FixedKeyAlwaysPlay", 0, 1, 1, 0, 0, kStoreSetting, 0, kListOffOn, ""),                     // 956
    P("GUI_Scale_Percent", 50, 400, 1, 100, 100, kStoreSetting, 0, kListNone, "", kKindPercent),  // 957
    P("Page selected", 0, 3, 1, 0, 0, kStoreBankLow, 30, kListOneToSixteen, ""),                  // 958
};

// Rows are addressed by list id minus one, because ValueListEntry subtracts 1, so the trailing
// numbers are the list ids. Rows shorter than kListEntries are padded with null pointers by
// aggregate initialisation, and ValueListEntry turns those into "".
const char* const kLists[kNumValueLists][kListEntries] = {
    {"any", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"},               // 1
    {"Off", "On"},                                                                                                // 2
    {"---"},                                                                                                      // 3
    {"none", "1/16", "1/12", "1/8", "1/6", "3/16", "1/4", "1/3", "1/2", "1 bar", "2 bars", "4 bars", "1+1 bar"},  // 4
    {"1. KICK", "2. SNARE", "3. HHATS", "4. CRASH", "5. TOMS", "6. PERC"},                                        // 5
    {"-12 ... +12", "0 ... +12", "-7 ... +7", "0 ... +7"},                                                        // 6
    {"ignore", "set own program", "pass thru"},                                                                   // 7
    {"1/64", "1/48", "1/32", "1/24", "3/64", "1/16", "1/12", "3/32", "1/8", "1/6", "3/16", "1/4", "1/3", "3/8", "1/2",
     "3/4", "1 bar"},                                                // 8
    {"don't play", "cyclic", "first key", "last key", "fixed key"},  // 9
    {"by pitch", "by pitch desc.", "as played", "as played desc.", "by velocity", "by velocity desc.",
     "chord, normalized", "chord, as played", "chord norm, low root", "chord as play, low root"},  // 10
    {"-3", "-2", "-1", "none", "+1", "+2", "+3"},                                                  // 11
    {"-12", "-11", "-10", "-9", "-8", "-7", "-6", "-5", "-4", "-3",  "-2",  "-1", "none",
     "+1",  "+2",  "+3",  "+4", "+5", "+6", "+7", "+8", "+9", "+10", "+11", "+12"},  // 12
    {"beat 0", "key", "1st key", "play"},                                            // 13
    {"off / key1", "detect from chord", "fixed, C", "fixed, C#", "fixed, D", "fixed, D#", "fixed, E", "fixed, F",
     "fixed, F#", "fixed, G", "fixed, G#", "fixed, A", "fixed, A#", "fixed, B"},  // 14
    {"off / chromatic", "detect from chord", "Major", "minor", "harmonic minor", "melodic minor", "pentatonic Major",
     "pentatonic minor", "pentatonic neutral", "pentatonic blues", "dorian", "phrygian", "lydian", "mixolydian",
     "locrian"},                                                                                     // 15
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"},         // 16
    {"-"},                                                                                           // 17
    {"Off", "Nrm", "Rst", "Tie", "Chr", "Rnd"},                                                      // 18
    {"Fix", "Rt", "k1", "k2", "k3", "k4", "k5"},                                                     // 19
    {"1/8", "1/4", "1/2", "-", "2x", "4x", "8x", "16x", "32x"},                                      // 20
    {"---", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"},  // 21
    {"truncate (default)", "pass thru", "pass thru + mute arp"},                                     // 22
    {"velocity lane", "input key", "lane + input key"},                                              // 23
    {"ctrl 0", "ctrl 32", "ctrl 0+32"},                                                              // 24
    {"all keys", "semi-transposed"},                                                                 // 25
    {"none", "-1 octave", "+1 octave"},                                                              // 26
    {"arp (normal)", "seq (fixed input)"},                                                           // 27
    {"OFF", "ON", "THRU", "OFF / CC thru", "2k auto on/off", "2k auto on/thru", "3k auto on/off",
     "3k auto on/thru"},  // 28
    {"Internal", "Auto", "din.1", "din.2", "Dev.1", "Dev.2", "PC.1", "PC.2", "v.1 (1 ppq)", "v.1 (2 ppq)",
     "v.1 (3 ppq)", "v.1 (4 ppq)", "v.1 (6 ppq)", "v.1 (8 ppq)", "v.1 (12 ppq)", "v.1 (16 ppq)", "v.1 (24 ppq)"},  // 29
    {"ignore", "pass thru"},                                                                                       // 30
    {"---", "caller", "caller - 1", "caller + 1", "1",  "2",  "3",  "4",  "5",  "6",
     "7",   "8",      "9",          "10",         "11", "12", "13", "14", "15", "16"},  // 31
    {"din.1", "din.2", "Dev.1", "Dev.2", "PC.1", "PC.2"},                               // 32
    {"din.A", "din.B", "din.C", "din.D", "Dev.A", "Dev.B", "Dev.C", "Dev.D", "PC.A", "PC.B", "PC.C", "PC.D", "cvAB",
     "cvCD"},                                                                                          // 33
    {"all", "din.1", "din.2", "Dev.1", "Dev.2", "PC.1", "PC.2"},                                       // 34
    {"1V/Oct", "1.2V/Oct", "Hz/V"},                                                                    // 35
    {"OFF", "PLAY", "ON"},                                                                             // 36
    {"clock out"},                                                                                     // 37
    {"AB+CD", "AC+D"},                                                                                 // 38
    {"Scale step", "Octave", "Key select", "Step type", "Gate time", "Velocity"},                      // 39
    {"ignore", "pass thru", "arp latch", "latch+sust"},                                                // 40
    {"system", "50%", "75%", "100%", "125%", "150%", "175%", "200%", "250%", "300%", "350%", "400%"},  // 41
    {"C-2 .. G8 (Yamaha)", "C-1 .. G9 (Roland)", "C0 .. G10 (FL Studio)"},                             // 42
    {"normally low (-)", "normally high (+)"},                                                         // 43
    {"all keys", "1 key"},                                                                             // 44
    {"1 ppq", "2 ppq", "3 ppq", "4 ppq", "6 ppq", "8 ppq", "12 ppq", "16 ppq", "24 ppq"},              // 45
    {"none", "rising", "falling"},                                                                     // 46
    {"arpeggiator", "arp, fixed input", "drum sequencer", "guitar strum"},                             // 47
    {"-", "n1", "n2", "n3", "n4", "n5", "Tie", "Rnd"},                                                 // 48
    {"-", "1/4", "1/8", "1/16", "1/32"},                                                               // 49
    {"---", "in. keys", "in. notes", "root note", "chord type", "simp. chord", "num. in. keys", "k1 pitch", "k2 pitch",
     "k3 pitch", "k1 note", "k2 note", "k3 note", "lowest velocity", "highest velocity", "aftertouch"},  // 50
    {"^=   (equal)", "^!=  (not equal)", "^>= (greater or equal)", "^<= (less or equal)", "^[]   (in range)",
     "^![]  (not in range)"},                                                                          // 51
    {"disabled", "all channels", "except midi in ch.", "only midi in ch."},                            // 52
    {"off", "latch", "latch+sust", "sustain"},                                                         // 53
    {"cDn", "cUp", "Mut", "---", "Dn", "Up", "Pk", "sPk"},                                             // 54
    {"2-3", "2-4", "1-2", "1-3", "1-4", "all", "6-2", "6-3", "6-4", "6-5", "6"},                       // 55
    {"input keys only", "full (default)", "avoid D* chords", "strings 1-4 only", "strings 1-3 only"},  // 56
    {"5th", "Rt", "-", "s1", "s2", "s3", "s4", "s5", "s6"},                                            // 57
    {"none", "channel", "octave", "velocity", "AGML2"},                                                // 58
    {"none", "=sync", "1/64", "1/48", "1/32", "1/24", "1/16", "1/12", "1/8", "1/6", "1/4"},            // 59
};

// Indexed directly by group number 0..kNumParamGroups-1 through ParamGroupName. Adjacent string
// literals are joined into one entry by the compiler, so the split entry counts as a single group
// name.
const char* const kGroupNames[kNumParamGroups] = {
    "0. not used",
    "1. bank level",
    "2. program level",
    "3. chains",
    "4. STEP TYPE",
    "5. KEY SELECT",
    "6. OCTAVE",
    "7. SCALE STEP",
    "8. VELOC\xC3\x8C"
    "TY",
    "9. GATE STEP",
    "A. CC dummy VST3",
};

// Number of descriptors per drum lane. MakeDrumLanes copies rows 0..kLaneSize-1 out of kDrumLane1,
// so kLaneSize must not exceed that table's 13 entries.
constexpr int kLaneSize = kDrumLaneParams;
constexpr int kNumLanes = prog::drum::kNumLanes;

// What sets lanes 2-6 apart from lane 1.
struct LaneDiff {
    // Defaults for rows 0-4, the five note rows. A 0 leaves the slot at note 0, as in lane 1's
    // Note3 to Note5.
    int noteDefaults[5];
    // Bank byte that stores the lane's Active switch. It replaces lane 1's bank offset 50.
    int activeByte;
    // Bank byte that stores the lane's Roll value. It replaces lane 1's bank offset 56.
    int rollByte;
    // Program byte for the lane's Note1. Every other row whose offset is at or above lane 1's
    // first offset keeps its distance from this byte.
    int firstProgramByte;
    // Step copied into the 'Dynamics On' row of this lane.
    int dynamicsStep;
};
// Entry 0 repeats lane 1's own values (notes 42 and 41, bytes 50, 56 and 31, step 0), so lane 1
// comes out of MakeDrumLanes unchanged. Program blocks start 10 bytes apart (31, 41 ... 81).
// Active bytes run 50-55 and Roll bytes 56-61. Only lanes 5 and 6 get a Dynamics step of 1.
constexpr LaneDiff kLaneDiffs[kNumLanes] = {
    {{42, 41, 0, 0, 0}, 50, 56, 31, 0},    {{44, 46, 45, 43, 0}, 51, 57, 41, 0},  {{48, 52, 50, 60, 62}, 52, 58, 51, 0},
    {{55, 63, 58, 57, 65}, 53, 59, 61, 0}, {{49, 51, 53, 54, 56}, 54, 60, 71, 1}, {{66, 67, 68, 69, 70}, 55, 61, 81, 1},
};

// Positions of the Active, Dynamics On and Roll rows inside a lane, measured from the Note1 index.
// MakeDrumLanes compares its row counter r against these.
constexpr int kLaneActiveRow = kParamDrumActive - kParamDrumNote1;
constexpr int kLaneDynamicsRow = kParamDrumDynamics - kParamDrumNote1;
constexpr int kLaneRollRow = kParamDrumRoll - kParamDrumNote1;

// Builds every drum lane at compile time by copying lane 1 row by row and patching what kLaneDiffs
// says differs. The array sits inside a struct because a constexpr function cannot return a bare
// array by value.
constexpr auto MakeDrumLanes() {
    struct Lanes {
        ParamInfo_t p[kNumLanes * kLaneSize];
    } lanes{};
    for (int k = 0; k < kNumLanes; ++k) {
        const LaneDiff& d = kLaneDiffs[k];
        for (int r = 0; r < kLaneSize; ++r) {
            ParamInfo_t p = kDrumLane1[r];
            // name[4] is the digit in "Drum1", so lane k (0-based) gets '1'+k; for example k=2
            // gives "Drum3: Note1". Unnamed rows keep their empty name.
            if (p.name[0] != '\0') p.name[4] = static_cast<char>('1' + k);  // "DrumK: ..."
            // Only the five note rows take per-lane defaults. For example, lane 3's Note4 defaults
            // to 60.
            if (r < 5) p.def = static_cast<int16_t>(d.noteDefaults[r]);
            // Active and Roll move to the lane's own bank bytes. Any other row whose offset is at
            // least lane 1's Note1 offset (31) is shifted into the lane's program block. For
            // example, 'Trigger chance' at 36 becomes 36-31+51 = 56 in lane 3. The test looks only
            // at the offset, so the unnamed row with offset 40 shifts as well, while rows at
            // offset 0 stay put.
            if (r == kLaneActiveRow)
                p.offset = static_cast<uint8_t>(d.activeByte);
            else if (r == kLaneRollRow)
                p.offset = static_cast<uint8_t>(d.rollByte);
            else if (p.offset >= kDrumLane1[0].offset)
                p.offset = static_cast<uint8_t>(p.offset - kDrumLane1[0].offset + d.firstProgramByte);
            // Lanes 1-4 keep step 0 on 'Dynamics On' and lanes 5-6 get step 1.
            if (r == kLaneDynamicsRow) p.step = static_cast<int16_t>(d.dynamicsStep);
            // Lanes are laid out flat. Lane k row r sits at k*kLaneSize+r, which callers reach as
            // index - kParamDrumNote1.
            lanes.p[k * kLaneSize + r] = p;
        }
    }
    return lanes;
}
// Computed once by the compiler. The static_assert on prog::drum::kNote1 below checks its first
// offset.
constexpr auto kDrumLanes = MakeDrumLanes();

// Drum-mode step rows: every row is the same drum-cell descriptor with range 0..7, differing only
// in its name.
constexpr auto MakeDrumRows() {
    struct Rows {
        ParamInfo_t p[kNumRows];
    } rows{};
    for (int r = 0; r < kNumRows; ++r) {
        rows.p[r] = P("DrumLane1_", 0, 7, 1, 0, 0, kStoreProgram, 0, kListDrumCell, "", kKindDrumCell);
        // name[8] is the digit after "DrumLane", so row 0 reads "DrumLane1_" and row 1 reads
        // "DrumLane2_".
        rows.p[r].name[8] = static_cast<char>('1' + r);
    }
    return rows;
}
constexpr auto kDrumRows = MakeDrumRows();

// 'OneString poly' on: row 0 of mode 4 becomes a set of strings.
constexpr ParamInfo_t MakeOneStringBits() {
    // Keeps the row's -2..6 range, list and defaults, and changes only the kind to a bit set.
    // GetParamInfo hands this out when the program's 'OneString poly' byte is 1.
    ParamInfo_t p = kGuitarRows[0];
    p.kind = kKindBits;
    return p;
}
constexpr ParamInfo_t kOneStringBits = MakeOneStringBits();

// The bank and program bytes the descriptor rules read must be the ones the
// descriptors store to, and so must the starts of the mode-specific tails.
static_assert(bank::kNumChains == kTable1[kParamNumChains].offset);
// Each assertion ties an offset constant used by the descriptor code below to the offset in the
// table descriptor that writes that byte. Moving a descriptor's offset without moving the constant
// then fails at compile time.
static_assert(bank::kSemitoneRange == kTable1[kParamSemitoneRange].offset);
static_assert(bank::guitar::kChuckMode == kMode4[kParamGuitarChuckMode - kFirstModeParam].offset);
static_assert(prog::kGateLaneMode == kTable2[kParamGateLaneMode - kFirstProgramParam].offset);
static_assert(prog::guitar::kOneStringPoly == kMode4[kParamGuitarOneStringPoly - kFirstModeParam].offset);
// Both the mode 1-3 'Drum lane (selected)' and the guitar 'Velo amp: value' sit at bank offset 46.
// That is where bank::kTail must begin, because the two modes share the bank bytes from there on.
static_assert(bank::kTail == kTable2[kParamDrumSelectedLane - kFirstProgramParam].offset &&
              bank::guitar::kVeloAmp == kMode4[kParamGuitarVeloAmp - kFirstModeParam].offset);
// The fixed input keys of mode 2 and the guitar block of mode 4 both begin at program offset 23,
// the program tail.
static_assert(prog::kTail == kMode2[0].offset && prog::kTail == kMode4[0].offset);
// Lane 1's Note1 must land on the program byte the drum code reads; the lane table gives 31.
static_assert(prog::drum::kNote1 == kDrumLanes.p[0].offset);

// Positions inside kSettings, found by subtracting the first settings index from each parameter
// index.
constexpr int kPageSelectedSlot = kParamPageSelected - kParamSettingsReserved;
constexpr int kSkinSlot = kParamGuiSkin - kParamSettingsReserved;

// The skins are process-wide, so is the range of the skin setting.
std::atomic<int16_t> gSkinParamMax{1};

// Returns the skin descriptor by value with its maximum replaced by the process-wide value. A
// relaxed load is enough because only this one number is read and no other data depends on its
// ordering.
ParamInfo_t SkinInfo() {
    ParamInfo_t p = kSettings[kSkinSlot];
    p.max = gSkinParamMax.load(std::memory_order_relaxed);
    return p;
}

// Chooses the Scale step range from the bank's 'Semitone range' byte. The four pairs match list 6
// ("-12 ... +12" and so on). For example, byte 2 gives -7..7. Any byte outside 0..3 falls back to
// row 0, -12..12.
ParamInfo_t ScaleStepInfo(int semitoneRange) {
    static constexpr int16_t kRanges[4][2] = {{-12, 12}, {0, 12}, {-7, 7}, {0, 7}};
    const int r = (semitoneRange >= 0 && semitoneRange <= 3) ? semitoneRange : 0;
    ParamInfo_t p = kArpRows[0];
    p.min = kRanges[r][0];
    p.max = kRanges[r][1];
    return p;
}

// Inputs run from -1 (none) upward, so the table is read at input+1. For example, input 4 gives
// kCondValue[5], 'simple chord' with range -1..23. Inputs outside -1..kCondInputLast land on slot
// 0, whose range is -1..-1.
const ParamInfo_t& CondValueInfo(int input) {
    return kCondValue[(input >= -1 && input <= kCondInputLast) ? input + 1 : 0];
}

// Indexes 39-171 in operation mode m (1-4).
const ParamInfo_t& ModeInfo(int m, int index) {
    // Mode 3: indexes from the first drum note upward come from the generated lanes, and lower
    // ones from kTable2. Callers only pass indexes in the program range, so index -
    // kFirstProgramParam is never negative.
    if (m == 3) {
        if (index >= kParamDrumNote1) return kDrumLanes.p[index - kParamDrumNote1];
        return kTable2[index - kFirstProgramParam];
    }
    // Mode 2: below kFirstModeParam the shared program table applies. Then come the fixed input
    // keys, and anything past the last key has no descriptor.
    if (m == 2) {
        if (index < kFirstModeParam) return kTable2[index - kFirstProgramParam];
        if (index <= kParamFixedInputKeyLast) return kMode2[index - kFirstModeParam];
        return kEmpty;
    }
    // Mode 4: like mode 2, but the mode-specific block is the guitar strum set, up to 'Velo amp:
    // base velocity'.
    if (m == 4) {
        if (index < kFirstModeParam) return kTable2[index - kFirstProgramParam];
        if (index <= kParamGuitarVeloBase) return kMode4[index - kFirstModeParam];
        return kEmpty;
    }
    // Mode 1, and any mode value not handled above: the shared table up to 'Clock offset', with
    // nothing after it. The drum-lane entries of kTable2 therefore stay hidden outside mode 3.
    return index <= kParamClockOffset ? kTable2[index - kFirstProgramParam] : kEmpty;
}

}  // namespace

// List ids are 1-based and entries 0-based. Out-of-range ids or entries, and the null padding
// after a short row, all give "". For example, list 2 entry 1 is "On", while entry 2 is padding
// and returns "".
const char* ValueListEntry(int list, int entry) {
    if (list < 1 || list > kNumValueLists || entry < 0 || entry >= kListEntries) return "";
    const char* e = kLists[list - 1][entry];
    return e ? e : "";
}

// Returns true only when the whole text is one finite number: strtod skips leading whitespace, and
// only spaces may follow the number. For example, "12  " is read as 12, while "12x", an empty
// string, "inf" and an out-of-range value all return false. *out is written only on success.
bool ReadWholeNumber(const char* text, double* out) {
    if (text == nullptr) return false;
    // strtod reports overflow only by setting errno, so errno is cleared first. Otherwise a stale
    // value from an earlier call would be read as a failure.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || errno != 0 || !std::isfinite(v)) return false;
    while (*end == ' ') ++end;
    if (*end != '\0') return false;
    *out = v;
    return true;
}

// Any group outside 0..kNumParamGroups-1 names as "".
const char* ParamGroupName(int group) { return (group >= 0 && group < kNumParamGroups) ? kGroupNames[group] : ""; }

// Clamped before the narrowing cast, so the stored maximum stays within 0..32767. For example, -5
// stores 0 and 40000 stores 32767. Every engine sees the new value on its next SkinInfo call.
void SetSkinParamMax(int max) {
    gSkinParamMax.store(static_cast<int16_t>(std::clamp(max, 0, 32767)), std::memory_order_relaxed);
}

// Mode-independent lookup with no engine state. Indexes 39 up to the first drum note use kTable2
// as is, drum indexes always use the generated lanes, and every step row uses the arpeggiator
// rows. Indexes outside every range give kEmpty.
const ParamInfo_t& GetBaseParamInfo(int index) {
    if (index >= 0 && index < kFirstProgramParam) return kTable1[index];
    if (index >= kFirstProgramParam && index < kParamDrumNote1) return kTable2[index - kFirstProgramParam];
    if (index >= kParamDrumNote1 && index <= kLastProgramParam) return kDrumLanes.p[index - kParamDrumNote1];
    if (IsStepParam(index)) return kArpRows[StepRowOf(index)];
    if (index >= kFirstHostCtrlParam && index <= kLastHostParam) return kHostCtrl[index - kFirstHostCtrlParam];
    if (index >= kFirstCondParam && index <= kLastCondParam) return kCond[index - kFirstCondParam];
    if (index == kParamGuiSkin) {
        // A per-thread copy, so the live maximum can be handed out by reference.
        thread_local ParamInfo_t tSkin;
        // Refreshed on every call, so a reference returned earlier on the same thread now shows
        // the latest maximum.
        tSkin = SkinInfo();
        return tSkin;
    }
    if (index >= kParamSettingsReserved && index <= kParamPageSelected)
        return kSettings[index - kParamSettingsReserved];
    return kEmpty;
}

// Clamps the mode first, so 0 or 7 behave as mode 1. Only the program range depends on the mode.
// Ranges that follow engine state (current chain, pattern page, step rows, conditions) come back
// as their static table values here.
ParamInfo_t GetParamInfoInMode(int mode, int index) {
    const int m = (mode >= 1 && mode <= 4) ? mode : 1;
    if (index >= kFirstProgramParam && index <= kLastProgramParam) return ModeInfo(m, index);
    return GetBaseParamInfo(index);
}

// The checks run in order. The three special cases come before the table lookups because 'Current
// chain' lies inside kTable1, and 'Pattern page' and the chuck value lie inside the program range;
// reordering would return their static descriptors.
ParamInfo_t ArpEngine::GetParamInfo(int index) const {
    const int m = Mode();
    // 'Current chain' ranges over the chains in use.
    if (index == kParamCurrentChain) {
        ParamInfo_t p = kTable1[kParamCurrentChain];
        // The maximum follows the bank's chain count. For example, 8 chains give max 7, and a
        // stored 0 is raised to 1 so max is 0. The bank byte itself is not changed.
        p.max = static_cast<int16_t>(std::clamp<int>(mBank.b[bank::kNumChains], 1, kNumChains) - 1);
        return p;
    }
    // 'Pattern page' answers as 'Page selected' over the pages in use.
    if (index == kParamPatternPage) {
        // In every mode 'Pattern page' reports the 'Page selected' descriptor, which stores to the
        // same bank byte 30, with its maximum set by the pages in use. For example, 3 pages give
        // max 2; 0 pages give 0, and more than 4 give 3.
        ParamInfo_t p = kSettings[kPageSelectedSlot];
        p.max = static_cast<int16_t>(std::clamp(mPageCount - 1, 0, 3));
        return p;
    }
    // The chuck strum value means what 'Chuck strum mode' says.
    if (m == 4 && index == kParamGuitarChuckValue) {
        // The descriptor follows the bank's 'Chuck strum mode' byte. Any value outside 0..4 gives
        // the 'none' descriptor.
        const int v = mBank.b[bank::guitar::kChuckMode];
        return kChuck[(v >= 0 && v <= 4) ? v : 0];
    }
    // The bank and chain table, and the tables of the mode.
    if (index >= 0 && index < kFirstProgramParam) return kTable1[index];
    // Program-range indexes other than the special cases above go through the mode tables, exactly
    // as in GetParamInfoInMode.
    if (index >= kFirstProgramParam && index <= kLastProgramParam) return ModeInfo(m, index);
    // Step rows.
    if (IsStepParam(index)) {
        // The step row comes from the index. CurProgram() supplies the program bytes that the gate
        // lane and OneString checks read.
        const int stepRow = StepRowOf(index);
        const ProgramParams_t& prog = CurProgram();
        // In drum mode every step row is a drum cell, whatever the row.
        if (m == 3) return kDrumRows.p[stepRow];
        if (m == 4) {
            // Only a byte of exactly 1 switches row 0 to the bit-set descriptor; any other value
            // keeps the plain OneString row.
            if (stepRow == row::guitar::kOneString && prog.b[prog::guitar::kOneStringPoly] == 1) return kOneStringBits;
            return kGuitarRows[stepRow];
        }
        if (stepRow == row::kGate) {
            const int g = prog.b[prog::kGateLaneMode];
            // Only the two listed gate-lane modes swap row 4's descriptor. They are indexed from
            // kGateLaneChannel, so Chance must be Channel+1 to reach the second entry. Any other
            // mode keeps the arpeggiator's GateStep row.
            if (g == kGateLaneChannel || g == kGateLaneChance) return kGateLane[g - kGateLaneChannel];
        }
        // Scale step narrows to the bank's semitone range in the arpeggiator modes. All other rows
        // use their static descriptors.
        if (stepRow == row::kScaleStep) return ScaleStepInfo(mBank.b[bank::kSemitoneRange]);
        return kArpRows[stepRow];
    }
    // Conditions of the active variation.
    if (index >= kFirstCondParam && index <= kLastCondParam) {
        // pos is the slot within a condition and cond says which condition. kCond lays out two
        // conditions of five entries each, so with that stride, index kFirstCondParam+7 gives cond
        // 1, pos 2 (valueLo 2).
        const int pos = (index - kFirstCondParam) % kCondParamStride;
        const int cond = (index - kFirstCondParam) / kCondParamStride;
        const ChainVar_t* var = nullptr;
        // With no valid current chain or variation (for example -1), every condition index falls
        // back to its base descriptor.
        if (mChain >= 0 && mChain < kNumChains && mVariation >= 0 && mVariation < kNumChainVars)
            var = &mChains[mChain].vars[mVariation];
        const ParamInfo_t& base = kCond[index - kFirstCondParam];
        // The input slot never depends on other values, so it always uses its base descriptor.
        if (!var || pos == kCondPosInput) return base;
        // Reads the input slot of the same condition, since that input decides both the value
        // ranges and which operators are allowed.
        const int input = var->cond[cond * kCondParamStride + kCondPosInput];
        // Lo, Mid and Hi all take the descriptor of the chosen input; for example, input 1 makes
        // them pitch classes -1..11.
        if (pos >= kCondPosValueLo) return CondValueInfo(input);
        ParamInfo_t p = base;
        // For inputs that IsTextCondInput accepts, the operator range stops at kOpNe. In list 51
        // that leaves only the first two entries, equal and not equal.
        if (IsTextCondInput(input)) p.max = kOpNe;  // only "=" and "!="
        return p;
    }
    // Returned by value here, so no per-thread copy is needed as in GetBaseParamInfo.
    if (index == kParamGuiSkin) return SkinInfo();
    return GetBaseParamInfo(index);
}

// Gives the union of every range GetParamInfo can report for an index whose range follows engine
// state, independent of that state. It returns false for any other index and leaves the outputs
// alone; either output pointer may be null.
bool ArpEngine::GetParamWidestRange(int index, int16_t* min, int16_t* max) const {
    const int m = Mode();
    ParamInfo_t widest{};
    if (index == kParamCurrentChain) {
        // The table holds the full -1..15 range, which the live chain count only narrows.
        widest = kTable1[kParamCurrentChain];
    } else if (index == kParamPatternPage) {
        // 0..3 covers every page count that GetParamInfo's clamp allows.
        widest = kSettings[kPageSelectedSlot];
    } else if (IsStepParam(index) && StepRowOf(index) == row::kScaleStep && IsArpMode(m)) {
        // -12..12 contains all four ScaleStepInfo ranges. This applies only in the modes IsArpMode
        // accepts, because other modes swap the row's descriptor out entirely.
        widest = kArpRows[row::kScaleStep];
    } else if (m == 4 && index == kParamGuitarChuckValue) {
        // Starts from 'none' at 0..0 and widens over all five variants. With octave at -3..3 and
        // velocity at 0..127, the result is -3..127.
        widest = kChuck[0];
        for (const ParamInfo_t& variant : kChuck) {
            widest.min = std::min(widest.min, variant.min);
            widest.max = std::max(widest.max, variant.max);
        }
    } else {
        return false;
    }
    if (min != nullptr) *min = widest.min;
    if (max != nullptr) *max = widest.max;
    return true;
}

// Like GetParamInfo for conditions, but for a caller-given chain and variation instead of the
// engine's current ones. Indexes outside the condition block go straight to GetParamInfo. Here the
// operator slot is not narrowed for text inputs, and both input and operator slots return their
// base descriptors.
ParamInfo_t ArpEngine::GetChainVarValueInfo(int index, int chain, int variation) const {
    if (index < kFirstCondParam || index > kLastCondParam) return GetParamInfo(index);
    const int pos = (index - kFirstCondParam) % kCondParamStride;
    const int cond = (index - kFirstCondParam) / kCondParamStride;
    // Value slots take the descriptor of the input stored in that chain's variation. An
    // out-of-range chain or variation falls through to the base descriptor.
    if (pos >= kCondPosValueLo && chain >= 0 && chain < kNumChains && variation >= 0 && variation < kNumChainVars)
        return CondValueInfo(mChains[chain].vars[variation].cond[cond * kCondParamStride + kCondPosInput]);
    return kCond[index - kFirstCondParam];
}

}  // namespace cindral
