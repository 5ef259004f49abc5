// Parameter descriptors: range, default, storage place and formatting of
// every parameter index.
#pragma once

#include <cstdint>

#include "engine/ParamIndex.h"

namespace cindral {

enum ParamStore : uint8_t {
    kStoreRuntime = 0,   // engine run-time byte: offset 0 'Page lock', 1 'Pattern shift'
    kStoreProgram = 1,   // program record byte
    kStoreBank = 2,      // bank area byte
    kStoreChain = 4,     // active chain or its active variation
    kStoreBankLow = 5,   // bank area byte (low end of a range pair, page select)
    kStoreSetting = 6,   // process-wide setting
    kStoreHostCtrl = 7,  // host controller, nothing stored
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
