// Fixed-size byte records of the pattern bank and the engine's note lists.
// These layouts are a storage format (state chunks and preset files), so
// every size is pinned at compile time.
#pragma once

#include <cstdint>

namespace cindral {

constexpr int kNumPrograms = 128;
constexpr int kNumChains = 16;
constexpr int kNumChainVars = 3;
constexpr int kNumSlots = 8;
constexpr int kNumRows = 6;
constexpr int kNumSteps = 64;
constexpr int kStepBlockSize = kNumRows * kNumSteps;  // 384
constexpr int kNameSize = 48;                          // 47 characters and a zero
constexpr int kMaxNotes = 24;
constexpr int kBankVersion = 22;
constexpr int8_t kNone = -1;  // "255" in an s8: no chain, variation, step, page ...

// Bank area: byte i is the parameter stored at bank offset i.
struct BankParams_t {
    int8_t b[62];
};

// Program record: byte i is the parameter stored at program offset i.
struct ProgramParams_t {
    int8_t b[91];
};

// Bytes 0-3 chain parameters, 4-11 program slots, 12-21 two conditions of
// five bytes (input, operator, valueLo, valueMid, valueHi).
struct ChainVar_t {
    int8_t params[4];
    int8_t slots[kNumSlots];
    int8_t cond[10];
};

struct Chain_t {
    int8_t params[4];
    int8_t slots[kNumSlots];
    char name[kNameSize];
    ChainVar_t vars[kNumChainVars];
};

struct StepBlock_t {
    int8_t rows[kNumRows][kNumSteps];
};

struct ProgramName_t {
    char text[kNameSize];
};

// One note of the input-key lists or the output-note list.
struct NoteRec_t {
    uint8_t inNote;     // source key; 157 for notes tied to no key, 255 - string for strum strings
    uint8_t outNote;    // the note that sounds
    uint8_t velocity;   // 0-127
    uint8_t channel;    // 0-15; above 15: the plug-in's MIDI output channel
    float offCountdown; // samples left until the note-off
    float onDelay;      // samples left until the note-on
    int32_t state;      // NoteState
    uint8_t held;       // output list: NoteHeld
    uint8_t used;       // latched-key list: a step has taken this key
    uint8_t pad[2];
};

enum NoteState : int32_t {
    kNoteFree = 0,
    kNoteNew = 1,
    kNoteRetrigger = 2,
    kNoteSounding = 3,
};

// The held-note flag of an output note: a held note outlasts its countdown.
enum NoteHeld : uint8_t {
    kHeldNone = 0,     // ends with its countdown
    kHeldSustained = 1,// ends with an all-notes-off or a new strike of its string
    kHeldByKey = 2,    // a thru or one-chord note: its key's release ends it
};

constexpr uint8_t kNoteNoKey = 157;

// 24 records kept dense, then the count.
struct NoteList_t {
    NoteRec_t notes[kMaxNotes];
    int8_t count;
};

struct ChordInfo_t {
    int16_t shape;       // shape record number, -1 none
    uint8_t type;        // chord type 0-31, 255 none
    char text[16];       // "CMaj", "Dm/A", "-" when none
    char suffix[5];
    char simpleText[9];  // root pitch name and " Maj" / " m"
    int8_t root;         // MIDI note, -1 none
    int8_t rootOffset;   // semitones from the lowest key to the root
    int8_t bass;
    uint8_t changed;     // differs from the previous step's chord
};

static_assert(sizeof(BankParams_t) == 62);
static_assert(sizeof(ProgramParams_t) == 91);
static_assert(sizeof(ChainVar_t) == 22);
static_assert(sizeof(Chain_t) == 126);
static_assert(sizeof(StepBlock_t) == 384);
static_assert(sizeof(ProgramName_t) == 48);
static_assert(sizeof(NoteRec_t) == 20);
static_assert(sizeof(Chain_t[kNumChains]) == 2016);
static_assert(sizeof(ProgramParams_t[kNumPrograms]) == 11648);
static_assert(sizeof(StepBlock_t[kNumPrograms]) == 49152);
static_assert(sizeof(ProgramName_t[kNumPrograms]) == 6144);

}  // namespace cindral
