// Parameter descriptors: range, default, storage place and formatting of
// every parameter index.
#pragma once

#include <cstdint>

#include "engine/ParamIndex.h"

namespace cindral {

enum ParamStore : uint8_t {
    kStoreRuntime = 0,    // engine run-time byte (RuntimeByte)
    kStoreProgram = 1,    // program record byte
    kStoreBank = 2,       // bank area byte
    kStoreBankRange = 3,  // no descriptor carries it, but a store mark given it letters it as the bank's
    kStoreChain = 4,      // active chain or its active variation
    kStoreBankLow = 5,    // bank area byte (low end of a range pair, page select)
    kStoreSetting = 6,    // process-wide setting
    kStoreHostCtrl = 7,   // host controller, nothing stored
};

// The engine's run-time bytes (ArpEngine::mRuntime), which live only as
// long as the engine and are never saved.
enum RuntimeByte : int {
    kRuntimePageLock = 0,      // 'Page lock'
    kRuntimePatternShift = 1,  // 'Pattern shift'
};

// A descriptor's value names: above 0 a value list of the table, 0 a plain
// number, below 0 a formatter that writes the name.
enum ParamList : int16_t {
    kListNone = 0,
    kListChannelAny = 1,  // "any", "1".."16"
    kListOffOn = 2,
    kListDashNone = 3,  // "---" for the minimum, numbers above it
    kListQuantize = 4,
    kListDrumLanes = 5,
    kListSemitoneRange = 6,
    kListProgChangeFilter = 7,
    kListSync = 8,
    kListMissingKeySubst = 9,
    kListOrderAlgorithm = 10,
    kListOctaveTransp = 11,
    kListSemitoneTransp = 12,
    kListRestartOn = 13,
    kListScaleKey = 14,
    kListScale = 15,
    kListOneToSixteen = 16,
    kListProgramSlot = 17,  // "-" for none, programs counted from 1 above it
    kListStepType = 18,
    kListKeySelect = 19,
    kListChannelOrNone = 21,
    kListOutOfRangeKeys = 22,
    kListOutputVelo = 23,
    kListBankMsgFormat = 24,
    kListScaleMode = 25,
    kListMissingKeyTransp = 26,
    kListArpState = 28,
    kListFilter = 30,  // "ignore", "pass thru"
    kListNextChain = 31,
    kListInPort = 32,
    kListOutPort = 33,
    kListLaneRows = 39,
    kListSustainFilter = 40,
    kListGuiScale = 41,
    kListOctNumbering = 42,
    kListSustainPolarity = 43,
    kListLatchMode = 44,
    kListPpq = 45,
    kListOperationMode = 47,
    kListDrumCell = 48,
    kListDrumRoll = 49,
    kListCondInput = 50,
    kListCondOperator = 51,
    kListThruMode = 52,
    kListLatch = 53,
    kListGuitarStepType = 54,
    kListStringsHit = 55,
    kListChordVoicing = 56,
    kListOneString = 57,
    kListChuckMode = 58,
    kListQuantTolerance = 59,
    // Formatters.
    kListNote = -1,
    kListDrumNote = -2,    // 0 none, 1-5 "k1".."k5", then notes from 6
    kListNoteOrNone = -3,  // 0 none, then notes from 1
    kListKeyOrNone = -4,   // the minimum is none, then notes
    kListPitchClass = -11,
    kListChordType = -21,
    kListSimpleChord = -22,
    kListProgramCount = -90,  // the stored value plus 8: 'Num. programs' keeps the count minus 8
    kListSkinName = -99,
};

enum ParamKind : int32_t {
    kKindInt = 1,
    kKindBits = 2,
    kKindDrumCell = 3,
    kKindPercent = 4,
    kKindAmp = 5,
};

struct ParamInfo_t {
    int16_t min;
    int16_t max;
    int16_t step;
    int16_t def;
    int8_t guiDef;
    uint8_t store;
    uint8_t offset;
    uint8_t reserved0;
    char name[32];
    int16_t list;
    int16_t reserved1;
    int32_t kind;
    char unit[8];

    bool IsEmpty() const { return min == 0 && max == 0; }
};
static_assert(sizeof(ParamInfo_t) == 60);

constexpr int kNumValueLists = 59;
constexpr int kListEntries = 32;
constexpr int kListEntrySize = 32;
constexpr int kNumParamGroups = 11;

// Value-name list n (1..59), entry i; nullptr-free: absent entries are "".
const char* ValueListEntry(int list, int entry);
// A plain finite number filling the whole text, blanks around it allowed
// ("+7", " 2", "2.0"); false for anything else.
bool ReadWholeNumber(const char* text, double* out);
// Parameter group names 0..10.
const char* ParamGroupName(int group);

// The base descriptor of an index, whatever the mode and state.
const ParamInfo_t& GetBaseParamInfo(int index);
// The descriptor of an index as operation mode `mode` (1..4; anything else
// as 1) defines it: program parameters from that mode's table, every other
// index its base descriptor. Reads no engine. Any thread.
ParamInfo_t GetParamInfoInMode(int mode, int index);

// The skin setting (951) ranges over the skins found, which are process-wide;
// the editor sets its maximum once it knows them (1 until then).
void SetSkinParamMax(int max);

}  // namespace cindral
