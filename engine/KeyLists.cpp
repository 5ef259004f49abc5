// Note lists, held keys, the output-note list and the preparation of a
// step's keys.
#include <algorithm>
#include <cstring>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/ChordTables.h"
#include "engine/NoteNames.h"
#include "engine/Random.h"
#include "engine/TextCopy.h"

namespace cindral {

namespace {

constexpr uint8_t kNoteOffVelocity = 64;

// True only for 0..127 inclusive; generated notes outside this range are dropped rather than
// clamped, and -1 from a stored byte of 0 is rejected here.
bool IsMidiNote(int n) { return n >= 0 && n <= 127; }

// The record is zero-initialised, so channel, used and sounding start at 0, and in- and out-note
// are equal, which is what FindKey's channel-0 test relies on.
NoteRec_t KeyRecord(uint8_t key, uint8_t velocity, int32_t state) {
    NoteRec_t r{};
    r.inNote = key;
    r.outNote = key;
    r.velocity = velocity;
    r.state = state;
    return r;
}

// The raw bank byte is returned unchecked; callers compare it against the latch constants.
int LatchMode(const ArpEngine& e) { return e.mBank.b[bank::kLatch]; }

// Finds the record of key on channel 0 (the input lists' rule).
NoteRec_t* FindKey(NoteList_t* l, uint8_t key) {
    // Matches on outNote, which equals inNote in input lists because KeyRecord sets both.
    for (int i = 0; InNoteList(*l, i); ++i)
        if (l->notes[i].outNote == key && l->notes[i].channel == 0) return &l->notes[i];
    return nullptr;
}

// Adds a key to an input list: pressed again overwrites with state 2, a new
// key is appended with state 1. Answers whether a full list dropped one.
bool AddKeyTo(NoteList_t* l, uint8_t key, uint8_t velocity, NoteRec_t* dropped) {
    // Overwriting the whole record also resets used to 0, so a key pressed again counts as not yet
    // taken by a step.
    if (NoteRec_t* r = FindKey(l, key)) {
        *r = KeyRecord(key, velocity, kNoteRetrigger);
        return false;
    }
    bool wasDropped = false;
    // When the list is full, AppendNote drops the oldest record (index 0) into *dropped and
    // reports it through wasDropped.
    ArpEngine::AppendNote(l, KeyRecord(key, velocity, kNoteNew), dropped, &wasDropped);
    return wasDropped;
}

// Keeps the list in ascending outNote order. Example: 60, 64, 67 plus 62 stops at pos 1, shifts 64
// and 67 up, and gives 60, 62, 64, 67. An equal pitch replaces its record in place.
void InsertSorted(NoteList_t* l, const NoteRec_t& rec) {
    int n = NoteCount(*l);
    int pos = 0;
    while (pos < n && l->notes[pos].outNote < rec.outNote) ++pos;
    if (pos < n && l->notes[pos].outNote == rec.outNote) {
        l->notes[pos] = rec;
        return;
    }
    // Unlike AppendNote, a full list rejects the new pitch and keeps its oldest entries.
    if (n >= kMaxNotes) return;
    for (int i = n; i > pos; --i) l->notes[i] = l->notes[i - 1];
    l->notes[pos] = rec;
    l->count = static_cast<int8_t>(n + 1);
}

// Compares inNote on any channel and ignores free records.
bool KeyIsDown(const NoteList_t* down, uint8_t key) {
    for (int i = 0; InNoteList(*down, i); ++i)
        if (down->notes[i].inNote == key && down->notes[i].state != kNoteFree) return true;
    return false;
}

// Appends a generated note, dropping it when it leaves 0..127 or the list is full.
NoteRec_t* AppendInRange(NoteList_t* l, const NoteRec_t& rec, int note) {
    // Returns nullptr when nothing was added; SelectStepKeys relies on that to know whether the
    // root note was placed.
    if (!IsMidiNote(note) || NoteCount(*l) >= kMaxNotes) return nullptr;
    NoteRec_t r = rec;
    r.outNote = static_cast<uint8_t>(note);
    return ArpEngine::AppendNote(l, r);
}

}  // namespace

// ---- Note lists -----------------------------------------------------------

NoteRec_t* ArpEngine::AppendNote(NoteList_t* list, const NoteRec_t& rec, NoteRec_t* dropped, bool* wasDropped) {
    // The returned pointer points into the list and stays valid only until the list is shifted or
    // rewritten.
    int n = NoteCount(*list);
    bool full = n >= kMaxNotes;
    if (full) {
        if (dropped) *dropped = list->notes[0];
        // memmove because source and destination overlap; after it the last slot is free for rec.
        std::memmove(&list->notes[0], &list->notes[1], sizeof(NoteRec_t) * (kMaxNotes - 1));
        n = kMaxNotes - 1;
    }
    if (wasDropped) *wasDropped = full;
    list->notes[n] = rec;
    list->count = static_cast<int8_t>(n + 1);
    return &list->notes[n];
}

// An index outside 0..count-1 is ignored. Later records shift down in order, and the vacated last
// slot is zeroed.
void ArpEngine::RemoveNoteAt(NoteList_t* list, int i) {
    int n = NoteCount(*list);
    if (i < 0 || i >= n) return;
    for (int j = i; j < n - 1; ++j) list->notes[j] = list->notes[j + 1];
    list->notes[n - 1] = NoteRec_t{};
    list->count = static_cast<int8_t>(n - 1);
}

// The sounding flag survives the overwrite, so a note whose note-on already went out is still
// treated as needing its note-off.
void ArpEngine::RetriggerNote(NoteRec_t* f, const NoteRec_t& rec) {
    const uint8_t sounding = f->sounding;
    *f = rec;
    f->state = kNoteRetrigger;
    f->sounding = sounding;
}

// Removes only the first record with this inNote, whatever its state, and answers whether one was
// found.
bool ArpEngine::RemoveNoteByPitch(NoteList_t* list, uint8_t key) {
    for (int i = 0; InNoteList(*list, i); ++i) {
        if (list->notes[i].inNote == key) {
            RemoveNoteAt(list, i);
            return true;
        }
    }
    return false;
}

// Stable: active records keep their relative order. Every slot from k up to kMaxNotes is zeroed.
void ArpEngine::CompactNoteList(NoteList_t* list) {
    int n = NoteCount(*list), k = 0;
    for (int i = 0; i < n; ++i)
        if (list->notes[i].state != kNoteFree) list->notes[k++] = list->notes[i];
    for (int i = k; i < kMaxNotes; ++i) list->notes[i] = NoteRec_t{};
    list->count = static_cast<int8_t>(k);
}

// The copy is built in a temporary, so to and from may be the same list, and the slots past the
// copied keys come out zeroed.
void ArpEngine::CopyActiveKeys(NoteList_t* to, const NoteList_t* from) {
    NoteList_t tmp{};
    for (int i = 0; InNoteList(*from, i); ++i)
        if (from->notes[i].state != kNoteFree) tmp.notes[tmp.count++] = from->notes[i];
    *to = tmp;
}

// Matches the first record of the same pitch class in any octave and any state. Example: note 64
// matches 52 or 76, since all give 4 modulo 12.
int8_t ArpEngine::FindPitchClass(const NoteList_t* list, uint8_t note) {
    for (int i = 0; InNoteList(*list, i); ++i)
        if (list->notes[i].outNote % 12 == note % 12) return static_cast<int8_t>(i);
    return kNone;
}

// Counts records whose state is not free; free records still in the list are skipped.
int ArpEngine::CountActive(const NoteList_t* list) {
    int k = 0;
    for (int i = 0; InNoteList(*list, i); ++i)
        if (list->notes[i].state != kNoteFree) ++k;
    return k;
}

// ---- Output notes -----------------------------------------------------------

NoteRec_t* ArpEngine::AddOutputNote(NoteList_t* list, const NoteRec_t* rec, int* dropped, int32_t mode) {
    // A dropped value of -1 means nothing was pushed out. Unless the mode is kAddAlways, a record
    // with the same outNote and channel is updated in place instead of being appended.
    if (dropped) *dropped = -1;
    if (mode != kAddAlways) {
        for (int i = 0; InNoteList(*list, i); ++i) {
            NoteRec_t& f = list->notes[i];
            // The same pitch on another channel is a separate record.
            if (f.outNote != rec->outNote || f.channel != rec->channel) continue;
            // A release wins over the retrigger option.
            if (rec->state == kNoteFree) {
                // The record stays in the list marked free; it is not removed here.
                f.state = kNoteFree;
            } else if (rec->state == kNoteRetrigger || mode == kAddRetrigger) {
                RetriggerNote(&f, *rec);
            } else {
                // A sounding note keeps where its note-on went out.
                f.offCountdown = rec->offCountdown;
                // A note already sounding keeps its on-delay because its note-on has gone out;
                // only its countdown to note-off is renewed.
                if (f.state != kNoteSounding) f.onDelay = rec->onDelay;
            }
            // In all three branches the held flag follows the incoming record.
            f.held = rec->held;
            return &f;
        }
    }
    // A fresh copy has not sent its note-on yet, so a sounding state becomes retrigger and
    // sounding is cleared.
    NoteRec_t r = *rec;
    if (r.state == kNoteSounding) r.state = kNoteRetrigger;
    r.sounding = 0;
    NoteRec_t old{};
    bool wasDropped = false;
    // A full list pushes out its oldest record into old.
    NoteRec_t* stored = AppendNote(list, r, &old, &wasDropped);
    if (wasDropped) {
        // The caller learns the pitch of the dropped note.
        if (dropped) *dropped = old.outNote;
        // Only a note whose note-on went out needs its note-off. It ends
        // where the new note's step begins.
        if (old.sounding && IsMidiNote(old.outNote))
            SendOutMsg(mDropOffset, 0x80 | RecordChannel(old), old.outNote, kNoteOffVelocity);
    }
    return stored;
}

// ---- Held keys --------------------------------------------------------------

void ArpEngine::AddInputNote(uint8_t key, uint8_t velocity) {
    // key is unsigned, so only values above 127 are rejected here; velocity is capped at 127.
    if (!IsMidiNote(key)) return;
    if (velocity > 127) velocity = 127;
    // Keys down and latched keys; a key the latched list had to drop
    // leaves the sorted list too (whatever its number, 0 included).
    AddKeyTo(&mKeysDown, key, velocity, nullptr);
    // Receives the record the latched list pushes out when it is full.
    NoteRec_t old{};
    if (AddKeyTo(&mKeysLatched, key, velocity, &old)) RemoveNoteByPitch(&mKeysSorted, old.inNote);
    // Sorted by pitch, for chord recognition.
    if (const NoteRec_t* r = FindKey(&mKeysLatched, key)) InsertSorted(&mKeysSorted, *r);
    // Sustain keeps every latched key.
    if (LatchMode(*this) != kLatchSustain) ReleaseInputNotes(true);
}

// Marks a latched key free once it is no longer down. With onlyUsed set, only keys a step has
// already taken are released. Freed records stay in mKeysLatched but leave mKeysSorted. Returns
// whether any key was released.
bool ArpEngine::ReleaseInputNotes(bool onlyUsed) {
    bool any = false;
    for (int i = 0; InNoteList(mKeysLatched, i); ++i) {
        NoteRec_t& r = mKeysLatched.notes[i];
        // A key no step has taken yet survives an onlyUsed pass. PrepareStepKeys copies keys
        // before marking them used, so even a short press reaches one step.
        if (r.state == kNoteFree || (onlyUsed && !r.used)) continue;
        // A key still physically down stays latched.
        if (KeyIsDown(&mKeysDown, r.inNote)) continue;
        r.state = kNoteFree;
        RemoveNoteByPitch(&mKeysSorted, r.inNote);
        any = true;
    }
    return any;
}

// ---- Texts ------------------------------------------------------------------

void ArpEngine::FormatKeyList(const NoteList_t* list, char* out, size_t size, int octNumbering) {
    // Shows at most 5 active keys, separated by commas, and pads fewer keys with ", ---" up to 5
    // slots. Two keys give two names and then three ", ---". No active key gives "-".
    if (!out || size == 0) return;
    out[0] = 0;
    int shown = 0;
    bool more = false;
    for (int i = 0; InNoteList(*list, i); ++i) {
        const NoteRec_t& r = list->notes[i];
        if (r.state == kNoteFree) continue;
        if (shown == 5) {
            more = true;
            break;
        }
        if (shown > 0) AppendText(out, size, ", ");
        AppendText(out, size, NoteName(r.outNote, octNumbering));
        ++shown;
    }
    if (shown == 0) {
        AppendText(out, size, "-");
        return;
    }
    if (more) {
        // A double star marks a list filled to kMaxNotes, counting free records too, where the
        // oldest keys may have been pushed out.
        AppendText(out, size, NoteCount(*list) == kMaxNotes ? "**" : "*");
        return;
    }
    for (; shown < 5; ++shown) AppendText(out, size, ", ---");
}

void ArpEngine::FormatNoteList(const NoteList_t* list, char* out, size_t size, int octNumbering) {
    if (!out || size == 0) return;
    out[0] = 0;
    bool any = false;
    for (int i = 0; InNoteList(*list, i); ++i) {
        const NoteRec_t& r = list->notes[i];
        // Only notes still counting down to their note-off, or held, are listed.
        if (r.state == kNoteFree || !(r.offCountdown > 0 || r.held)) continue;
        if (any) AppendText(out, size, ", ");
        AppendText(out, size, NoteName(r.outNote, octNumbering));
        any = true;
        // The length is checked after each name, so the text can pass 20 characters by one name
        // before the star ends it.
        if (std::strlen(out) > 20) {
            AppendText(out, size, "*");
            break;
        }
    }
    if (!any) AppendText(out, size, "-");
}

bool ArpEngine::RebuildNotesText() {
    // The text is built in a scratch buffer of the same size and copied only when it differs; the
    // return value says whether it changed.
    char text[sizeof mNotesText];
    FormatNoteList(&mOutNotes, text, sizeof text, OctaveNumbering());
    if (std::strcmp(text, mNotesText) == 0) return false;
    std::memcpy(mNotesText, text, sizeof mNotesText);
    return true;
}

// ---- Step keys ----------------------------------------------------------------

int ArpEngine::FoldIntoRange(int note, int lo, int hi) {
    // Moves note by whole octaves into lo..hi. Example with lo 48 and hi 72: note 30 rises by 2
    // octaves to 54, and 80 falls one octave to 68. When no octave fits, as with note 53 in a
    // 60..64 window, it rises to 65 and then snaps to lo, 60.
    if (note < lo) {
        // This is a ceiling division: the fewest octaves that lift note to at least lo.
        note += 12 * ((lo - note + 11) / 12);
        if (note > hi) note = lo;
    }
    if (note > hi) {
        note -= 12 * ((note - hi + 11) / 12);
        if (note < lo) note = hi;
    }
    return note;
}

// Both window bounds are clamped to 0..127 before folding.
int ArpEngine::WrapToInputRange(int note) const {
    // Stored bytes may lie outside 0..127; the window never does.
    return FoldIntoRange(note, std::clamp<int>(mBank.b[bank::kInWrapLow], 0, 127),
                         std::clamp<int>(mBank.b[bank::kInWrapHigh], 0, 127));
}

// In-place overload for int8_t pitches; the result is narrowed back to int8_t.
void ArpEngine::WrapToInputRange(int8_t* note) const {
    *note = static_cast<int8_t>(WrapToInputRange(static_cast<int>(*note)));
}

// As-played order leaves the list untouched, and descending as-played reverses it. Pitch and
// velocity orders use a stable selection sort. Values outside the known orders leave the list as
// it is.
void ArpEngine::SortKeys(NoteList_t* list, int32_t algorithm) {
    const int n = NoteCount(*list);
    if (algorithm == kOrderAsPlayed || n < 2) return;
    if (algorithm == kOrderAsPlayedDesc) {
        for (int i = 0, j = n - 1; i < j; ++i, --j) {
            NoteRec_t t = list->notes[i];
            list->notes[i] = list->notes[j];
            list->notes[j] = t;
        }
        return;
    }
    if (algorithm < kOrderByPitch || algorithm > kOrderByVelocityDesc) return;
    // Relies on the order of the enumerators, with the velocity orders from kOrderByVelocity up to
    // kOrderByVelocityDesc.
    const bool byVelocity = algorithm >= kOrderByVelocity;
    const bool descending = algorithm == kOrderByPitchDesc || algorithm == kOrderByVelocityDesc;
    // Position by position the first untaken record with the smallest
    // (largest) key: equal keys keep their order.
    NoteRec_t src[kMaxNotes];
    bool taken[kMaxNotes] = {};
    // The picks read from this copy while list->notes is overwritten position by position.
    std::memcpy(src, list->notes, sizeof(NoteRec_t) * n);
    for (int pos = 0; pos < n; ++pos) {
        int pick = -1;
        for (int i = 0; i < n; ++i) {
            if (taken[i]) continue;
            if (pick < 0) {
                pick = i;
                continue;
            }
            const int a = byVelocity ? src[i].velocity : src[i].outNote;
            const int b = byVelocity ? src[pick].velocity : src[pick].outNote;
            // The strict comparison keeps the earliest of equal keys. Example: velocities 80, 100,
            // 80 in ascending order give the first 80, then the second 80, then 100.
            if (descending ? a > b : a < b) pick = i;
        }
        taken[pick] = true;
        list->notes[pos] = src[pick];
    }
}

// out is always rebuilt. With no keys it stays empty. An unknown shape or type, or a negative
// root, gives a plain copy of the keys. The low-root orders write the lowered root back into
// *chord.
void ArpEngine::BuildChordKeys(ChordInfo_t* chord, const NoteList_t* keys, int32_t algorithm, NoteList_t* out) const {
    // Without a chord the keys stay as they are.
    *out = NoteList_t{};
    const int n = NoteCount(*keys);
    if (n == 0) return;
    const ChordShape_t* shape = ChordShapeInfo(chord->shape);
    const ChordType_t* type = ChordTypeInfo(chord->type);
    if (!shape || !type || chord->root < 0) {
        *out = *keys;
        out->count = static_cast<int8_t>(n);
        return;
    }
    const bool lowRoot = algorithm == kOrderChordNormalizedLowRoot || algorithm == kOrderChordAsPlayedLowRoot;
    const bool asPlayed = algorithm == kOrderChordAsPlayed || algorithm == kOrderChordAsPlayedLowRoot;
    // "Low root": the root goes down to the lowest key.
    if (lowRoot) {
        // keys is expected to be pitch-sorted, so notes[0] is the lowest. Example: root 64 with
        // lowest key 50 steps down to 52 and then to 40.
        int root = chord->root;
        while (root > keys->notes[0].outNote) root -= 12;
        chord->root = static_cast<int8_t>(root);
    }
    NoteRec_t base{};
    base.state = kNoteNew;
    // The chord's tones from its root, or its shape from the lowest key's
    // place below the root. Tones outside 0..127 are left out.
    uint16_t bits;
    int from;
    int last;
    if (asPlayed) {
        bits = shape->shapeMask;
        // Added tones count only within 1..11, inside the shape's octave.
        if (shape->added > 0 && shape->added < 12) bits |= static_cast<uint16_t>(1u << shape->added);
        if (shape->added2 > 0 && shape->added2 < 12) bits |= static_cast<uint16_t>(1u << shape->added2);
        from = chord->root - chord->rootOffset;
        last = 11;
    } else {
        bits = type->toneMask;
        from = chord->root;
        last = 15;
    }
    // Tone k sits k semitones above from. The normalized mask reaches 15, past the octave; the
    // as-played mask stops at 11.
    for (int k = 0; k <= last; ++k) {
        if (!(bits & (1u << k))) continue;
        const int note = from + k;
        if (!IsMidiNote(note)) continue;
        // A held key of the tone's pitch class lends its key and velocity.
        NoteRec_t r = base;
        int outNote = note;
        // The first key of the same pitch class in any octave, free or not, supplies the key and
        // velocity.
        const int8_t held = FindPitchClass(keys, static_cast<uint8_t>(note));
        if (held >= 0) {
            r.inNote = keys->notes[held].inNote;
            r.velocity = keys->notes[held].velocity;
            // As played keeps the held key's own octave; normalized keeps the tone's place above
            // the root.
            if (asPlayed) outNote = keys->notes[held].outNote;
        } else {
            // A tone with no held key is marked with kChordToneNoKey and borrows the lowest key's
            // velocity.
            r.inNote = kChordToneNoKey;
            r.velocity = keys->notes[0].velocity;
        }
        // Tones beyond the list's capacity are dropped.
        AppendInRange(out, r, outNote);
    }
}

// Pads the step keys to 5 when there are 1 to 4. Out-of-range missing-key modes leave the list
// unchanged. The octave shift applies only in arp mode.
void ArpEngine::FillMissingKeys() {
    const int m = CurProgram().b[prog::kMissingKey];
    const int n = NoteCount(mStepKeys);
    // With no key there is nothing to repeat: the list stays empty.
    if (n == 0 || n >= 5 || m <= kMissingDontPlay || m > kMissingFixedKey) return;
    const int t = Mode() == kModeArp ? CurProgram().b[prog::kMissingTransp] : 0;
    const int shift = t == kMissingTranspUp ? 12 : (t == kMissingTranspDown ? -12 : 0);
    const uint8_t fixedKey = static_cast<uint8_t>(std::clamp<int>(CurProgram().b[prog::kFixedKey], 0, 127));
    for (int i = n; i < 5; ++i) {
        NoteRec_t r;
        switch (m) {
            // Cycles through the existing keys. Example with n = 2: slots 2, 3 and 4 copy keys 0,
            // 1 and 0.
            case kMissingCyclic: r = mStepKeys.notes[(i - n) % n]; break;
            case kMissingFirstKey: r = mStepKeys.notes[0]; break;
            case kMissingLastKey: r = mStepKeys.notes[n - 1]; break;
            // Every remaining accepted mode uses the fixed key, clamped to 0..127, at velocity 96.
            default: r = KeyRecord(fixedKey, 96, kNoteNew); break;
        }
        // A transposition that would leave 0..127 keeps the key where it is.
        const int moved = r.outNote + shift;
        // The shift is applied once to each copy and does not accumulate.
        if (IsMidiNote(moved)) r.outNote = static_cast<uint8_t>(moved);
        mStepKeys.notes[i] = r;
    }
    // The list always ends with exactly 5 keys here.
    mStepKeys.count = 5;
}

// The order matters. The latched keys are snapshotted, then marked used, then the chord is
// detected, then released keys go, then the keys are ordered or built into a chord, wrapped, and
// finally padded.
void ArpEngine::PrepareStepKeys() {
    const ProgramParams_t& prog = CurProgram();
    const int alg = prog.b[prog::kOrder];
    const int mode = Mode();
    const int latch = LatchMode(*this);
    if (mode != kAddAlways) {
        // The snapshot of the latched keys; with one step a key pressed
        // again before any step took it restarts its note.
        if (prog.b[prog::kSteps] == 1) {
            for (int i = 0; InNoteList(mKeysLatched, i); ++i) {
                NoteRec_t& r = mKeysLatched.notes[i];
                // In one-step programs, a key added anew whose pitch was already in the previous
                // snapshot is promoted to retrigger so its note restarts.
                if (r.state == kNoteNew && !r.used && FindKey(&mStepSnapshot, r.outNote)) r.state = kNoteRetrigger;
            }
        }
        // The snapshot keeps only active keys, and the step keys start as a copy of it.
        CopyActiveKeys(&mStepSnapshot, &mKeysLatched);
        CopyActiveKeys(&mStepKeys, &mStepSnapshot);
    } else {
        // Fixed input keys; the lists are rebuilt, never added to.
        mStepSnapshot = NoteList_t{};
        mStepKeys = NoteList_t{};
        const bool noKey = CountActive(&mKeysLatched) == 0;
        // With no latched key and restart-on-key set, the fixed keys yield nothing.
        if (!(noKey && mBank.b[bank::kRestartOn] == kRestartKey)) {
            for (int i = 0; i < prog::fixed::kNumKeys; ++i) {
                // Stored bytes hold key + 1, so a byte of 0 gives -1 and the slot is skipped.
                const int v = prog.b[prog::fixed::kInputKey1 + i] - 1;
                if (!IsMidiNote(v)) continue;
                const NoteRec_t r = KeyRecord(static_cast<uint8_t>(v), 96, kNoteNew);
                AppendNote(&mStepSnapshot, r);
                AppendNote(&mStepKeys, r);
            }
        }
    }
    // The latched keys are taken.
    for (int i = 0; InNoteList(mKeysLatched, i); ++i) {
        NoteRec_t& r = mKeysLatched.notes[i];
        // Set only after the snapshot; a pending retrigger is consumed here, so it restarts the
        // note only once.
        r.used = 1;
        if (r.state == kNoteRetrigger) r.state = kNoteNew;
    }
    // The chord of this step.
    if (latch == kLatchOff && mKeysReleased) DetectChord(&mChord, &mKeysSorted);
    // Only shape and root count as a change; mPrevChord carries this step's chord together with
    // that flag.
    const bool changed = mChord.shape != mPrevChord.shape || mChord.root != mPrevChord.root;
    mPrevChord = mChord;
    mPrevChord.changed = changed ? 1 : 0;
    // Keys released before this step took them go now.
    if (latch == kLatchOff) mKeysReleased = ReleaseInputNotes(true) ? 1 : 0;
    // Order or chord build.
    if (mode == kModeArp) {
        // Chord orders build from the pitch-sorted held keys and replace the snapshot copy
        // entirely.
        if (IsChordOrder(alg))
            BuildChordKeys(&mPrevChord, &mKeysSorted, alg, &mStepKeys);
        else
            SortKeys(&mStepKeys, alg);
    }
    // Input wrap range.
    if (mode == kModeArp || mode == kModeGuitar) {
        // Applied only in arp and guitar modes.
        for (int i = 0; InNoteList(mStepKeys, i); ++i)
            mStepKeys.notes[i].outNote =
                static_cast<uint8_t>(WrapToInputRange(static_cast<int>(mStepKeys.notes[i].outNote)));
    }
    // Padding runs after wrapping, so octave-shifted copies can fall outside the wrap window.
    FillMissingKeys();
}

void ArpEngine::SelectStepKeys(const ArpStep_t* step, NoteList_t* out) {
    *out = NoteList_t{};
    // Fixed and root notes take the first step key's velocity, or 96 when there is none.
    const int n = NoteCount(mStepKeys);
    const int type = step->stepType;
    const int select = step->keySelect & 0xFF;
    int rootIndex = -1;  // the "Rt" record
    // Without keys only a "Nrm" step of the fixed key alone plays.
    if (n == 0 && !(type == kStepNrm && select == kKeySelectFix)) return;
    if (type == kStepChr) {
        for (int i = 0; i < n; ++i) AppendNote(out, mStepKeys.notes[i]);
    } else if (type == kStepRnd) {
        // The random value is scaled into 0..n-1, and the next line clamps any overshoot to the
        // last key.
        const int i = n == 1 ? 0 : ArpRand() * n / (kRandMax + 1);
        AppendNote(out, mStepKeys.notes[i < n ? i : n - 1]);
    } else if (type == kStepNrm || type == kStepTie) {
        // Key-select bits 0 "Fix", 1 "Rt", 2-6 "k1"-"k5".
        const uint8_t velocity = n == 0 ? 96 : mStepKeys.notes[0].velocity;
        // Bit 7 passes the test but selects nothing.
        for (int bit = 0; bit < 8; ++bit) {
            if (!(select & (1 << bit))) continue;
            if (bit == 0 || bit == 1) {
                // Fix plays step->fixedKey, and Rt plays the chord's bass; Rt is skipped while no
                // chord root is known.
                const int note = bit == 0 ? step->fixedKey : mPrevChord.bass;
                if (bit == 1 && mPrevChord.root < 0) continue;
                NoteRec_t r = KeyRecord(kNoteNoKey, velocity, kNoteNew);
                // rootIndex is set only when the root note was actually added.
                if (AppendInRange(out, r, note) && bit == 1) rootIndex = NoteCount(*out) - 1;
            } else if (bit <= 6 && bit - 2 < n) {
                // k bits beyond the number of step keys are ignored; with 3 keys only k1 to k3 can
                // play.
                AppendNote(out, mStepKeys.notes[bit - 2]);
            }
        }
    } else {
        return;  // "Off", "Rst" and unknown types
    }
    // Every selected note takes the step's channel.
    for (int i = 0; InNoteList(*out, i); ++i) out->notes[i].channel = step->channel;
    // Octave bits: bit o moves by o - 3 octaves.
    const int octBits = step->octaveBits & 0x7F;
    // With no octave bit set, nothing moves.
    if (octBits == 0 || NoteCount(*out) == 0) return;
    if (!step->polyOctave) {
        int shift = 0;
        // All set bits add up into one shift. Example: bits 2 and 5 give -12 + 24 = +12, and bit 3
        // alone gives 0.
        for (int o = 0; o < 7; ++o)
            if (octBits & (1 << o)) shift += (o - 3) * 12;
        NoteList_t moved{};
        // Notes pushed outside 0..127 are dropped from the result.
        for (int i = 0; InNoteList(*out, i); ++i) AppendInRange(&moved, out->notes[i], out->notes[i].outNote + shift);
        *out = moved;
        return;
    }
    // Polyphonic octave: the lowest note (the "Rt" note when there is one)
    // moves with the first bit and is copied for every further bit.
    int low = rootIndex;
    // Without a root note, the lowest pitch is taken, the first of equal pitches.
    if (low < 0) {
        low = 0;
        for (int i = 1; InNoteList(*out, i); ++i)
            if (out->notes[i].outNote < out->notes[low].outNote) low = i;
    }
    // Copied before the first bit moves it, so each octave copy is computed from the original
    // pitch.
    const NoteRec_t lowest = out->notes[low];
    bool first = true;
    bool dropLowest = false;
    // Example: bits 3 and 5 on lowest 48 leave it at 48 and append a copy at 72.
    for (int o = 0; o < 7; ++o) {
        if (!(octBits & (1 << o))) continue;
        const int note = lowest.outNote + (o - 3) * 12;
        if (first) {
            first = false;
            if (IsMidiNote(note))
                out->notes[low].outNote = static_cast<uint8_t>(note);
            else
                dropLowest = true;
        } else {
            AppendInRange(out, lowest, note);
        }
    }
    // Removed only after the loop, so low stays a valid index while copies are appended past it.
    if (dropLowest) RemoveNoteAt(out, low);
}

}  // namespace cindral
