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
constexpr int kNameSize = 48;                         // 47 characters and a zero
constexpr int kMaxNotes = 24;
// The version every bank and program is written with (byte 0 of the bank
// area and of each program record). What each stored version changed, as the
// upgrades know it (Upgrades.cpp rewrites 8-19 into the layout of 20; the
// fix-ups after each read bring 20 and 21 to 22):
//   8   one 576-byte record per program, the bank and chain settings inside
//       the records
//   9   "tffp" header; 20-byte bank area, 16 chains of 19 bytes, 64 program
//       records of 585 bytes (name at 537, steps from 25)
//   10  the step rows move to byte 89 of the record
//   11  'Order algorithm' renumbered; record bytes 18 and 19 one higher;
//       key-select values renumbered (6 became 1, 0 became -1)
//   12  bank byte 11 one lower, bank bytes 16 and 17 cleared
//   13  'Polyphonic octave'; the octave row becomes bits
//   14  'Polyphonic key sel.'; the key-select row becomes bits
//   15  128 programs; 'Sync' one higher; 'Force scale: scale' reordered;
//       chain slots one lower
//   16  tagged elements ("bbnk", "fixp", "fpgp", "chnp", "chns", "prog");
//       'Order algorithm' split in two
//   17  chain names ("chnn") and a fifth chain byte; MIDI channels one lower
//   18  never read: a version-18 bank fails in the reader
//   19  109-byte program records; 'Operation Mode'; rows 2 and 3, 4 and 5
//       exchange places
//   20  62-byte bank area ("bnkp") holding the bank-wide program settings;
//       83-byte program records; operation modes renumbered
//   21  'Fixed input key' bytes one higher
//   22  palm-mute and chuck settings in the bank area; longer 'Sync' and
//       quantize tables; the gate lane in 1/16 of a step; 'Sample-accurate
//       timing' and 'Clock offset, ms'; chain variations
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

// A drum cell keeps its drum value in the low three bits and a velocity code
// in the high five (127 is code 31). The cell with its velocity part set from
// a velocity 0..127 (clamped); the drum value stays. Any thread.
constexpr int8_t WithDrumCellVelocity(int8_t cell, int velocity) {
    const int v = velocity < 0 ? 0 : (velocity > 127 ? 127 : velocity);
    const unsigned high = static_cast<unsigned>(2 * v) & 0xF8u;
    return static_cast<int8_t>((static_cast<uint8_t>(cell) & 0x07u) | high);
}

struct ProgramName_t {
    char text[kNameSize];
};

// One note of the input-key lists or the output-note list.
struct NoteRec_t {
    uint8_t inNote;      // source key 0-127, or one of the no-key markers below
    uint8_t outNote;     // the note that sounds
    uint8_t velocity;    // 0-127
    uint8_t channel;     // 0-15, or kChannelOfPlugIn
    float offCountdown;  // samples left until the note-off
    float onDelay;       // samples left until the note-on
    int32_t state;       // NoteState
    uint8_t held;        // output list: NoteHeld
    uint8_t used;        // latched-key list: a step has taken this key
    // Output list: its note-on went out and its note-off not yet. Only such
    // a note gets a note-off, whatever its state says.
    uint8_t sounding;
    uint8_t pad;
};

enum NoteState : int32_t {
    kNoteFree = 0,
    kNoteNew = 1,
    kNoteRetrigger = 2,
    kNoteSounding = 3,
};

// The held-note flag of an output note: a held note outlasts its countdown.
enum NoteHeld : uint8_t {
    kHeldNone = 0,       // ends with its countdown
    kHeldSustained = 1,  // ends with an all-notes-off or a new strike of its string
    kHeldByKey = 2,      // a thru or one-chord note: its key's release ends it
};

// inNote of an output note that stems from no input key (keys are 0-127).
// Each kind has its own marker: code that looks for one kind (a strum
// string, say) never takes another kind for it.
constexpr uint8_t kNoteNoKey = 157;       // tied to no key: "Fix" and "Rt" notes, drum notes, palm mute
constexpr uint8_t kChordToneNoKey = 158;  // a chord tone that no held key plays
constexpr uint8_t kPreviewNoKey = 159;    // the preview of a drum or palm-mute note
// Strum string s (0 = the low E string, "s6") is 255 - s.
constexpr int kNumStrings = 6;
constexpr uint8_t StringKey(int s) { return static_cast<uint8_t>(255 - s); }
constexpr uint8_t kFirstStringKey = StringKey(kNumStrings - 1);
static_assert(kPreviewNoKey < kFirstStringKey);

// A record channel above 15 stands for the plug-in's MIDI output channel,
// asked for when the message is built.
constexpr uint8_t kChannelOfPlugIn = 16;

// 24 records kept dense, then the count.
struct NoteList_t {
    NoteRec_t notes[kMaxNotes];
    int8_t count;
};

// The records of a list a walk may visit: count, read as 0..24 so that a
// damaged count never leads past the array.
inline int NoteCount(const NoteList_t& list) {
    return list.count < 0 ? 0 : (list.count > kMaxNotes ? kMaxNotes : list.count);
}

// The bounded walk over a list, for i counting up from 0: record i is within
// NoteCount. Cheap enough to be asked on every round of a loop whose body
// removes records.
inline bool InNoteList(const NoteList_t& list, int i) { return i < list.count && i < kMaxNotes; }

struct ChordInfo_t {
    int16_t shape;  // shape record number, -1 none
    uint8_t type;   // chord type 0-31, 255 none
    char text[16];  // "CMaj", "Dm/A", "-" when none
    char suffix[5];
    char simpleText[9];  // root pitch name and " Maj" / " m"
    int8_t root;         // MIDI note, -1 none
    int8_t rootOffset;   // semitones from the lowest key to the root
    int8_t bass;
    uint8_t changed;  // differs from the previous step's chord
};

// The record of no chord: number -1, type 255, no root or bass, texts "-".
inline ChordInfo_t EmptyChord() {
    ChordInfo_t c{};
    c.shape = -1;
    c.type = 255;
    c.text[0] = '-';
    c.simpleText[0] = '-';
    c.root = -1;
    c.bass = -1;
    return c;
}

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
