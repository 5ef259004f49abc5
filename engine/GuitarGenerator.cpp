// The guitar strum generator of mode 4: the recognised chord (or the held
// keys) voiced on six strings in standard tuning and strummed, picked,
// chucked or palm-muted as the step says.
#include <algorithm>
#include <cmath>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/ChordTables.h"
#include "engine/Random.h"

namespace cindral {

namespace {

constexpr int kOpenNote[kNumStrings] = {40, 45, 50, 55, 59, 64};  // E A D G B E
constexpr int kMuted = -1;

// OneString values "s1"-"s6" are 1-6: string 6 - value.

constexpr int kKeyswitchVelocity = 96;

// A chord shape: root pitch class, chord type, frets from the low E string
// (-1 muted) and how far up the neck it may be moved.
struct VoicingRec {
    uint8_t root;
    uint8_t type;
    int8_t frets[kNumStrings];
    uint8_t maxShift;
};

// Chord type numbers of the shapes below.
constexpr uint8_t k5b9 = 2, kMaj = 3, kDim = 5, kSus2 = 10, kSus4 = 11, k7sus4 = 12, k7 = 13, kMaj7 = 15, kM7 = 16,
                  k6 = 19, kAdd2 = 22, kMAdd2 = 23, kM9 = 28, kMaj9 = 29;

constexpr int x = -1;
constexpr VoicingRec kVoicings[] = {
    {0, kMaj, {x, 3, 2, 0, 1, 0}, 0},  {0, kMaj9, {x, 3, 2, 0, 3, 3}, 11}, {0, kAdd2, {x, 3, 2, 0, 3, 0}, 3},
    {0, kM7, {x, 3, 1, 3, 1, 3}, 1},   {0, kMaj7, {x, 3, 2, 0, 0, 0}, 4},  {2, kSus2, {x, x, 0, 2, 3, 0}, 1},
    {2, kSus4, {x, x, 0, 2, 3, 3}, 1}, {2, kDim, {x, x, 0, 1, 0, 1}, 2},   {2, k6, {x, x, 0, 2, 0, 2}, 4},
    {4, kSus2, {0, 2, 2, x, 0, 2}, 2}, {4, kAdd2, {0, 2, 2, 1, 0, 2}, 4},  {4, kMAdd2, {0, 2, 2, 0, 0, 2}, 4},
    {4, kM7, {0, 2, 2, 0, 3, 3}, 4},   {4, k7, {0, 2, 2, 1, 3, 0}, 2},     {4, kM9, {2, x, 0, 0, 0, 0}, 0},
    {4, k5b9, {0, 2, 3, x, 0, 1}, 4},  {5, kDim, {1, 2, 0, 1, 0, 1}, 5},   {5, kMaj7, {1, 3, 3, 2, 1, 0}, 1},
    {7, kMaj, {3, 2, 0, 0, 3, 3}, 0},  {7, kMaj7, {3, 2, 0, 0, 0, 2}, 1},  {7, k7, {3, 2, 0, 0, 0, 1}, 1},
    {7, k6, {3, 2, 0, 0, 0, 0}, 1},    {7, kSus2, {3, 0, 0, 0, 3, 3}, 1},  {9, k7sus4, {x, 0, 2, 2, 3, 3}, 1},
    {9, kAdd2, {x, 0, 2, 4, 2, 0}, 2}, {9, kMAdd2, {x, 0, 2, 4, 1, 0}, 6}, {9, kM7, {x, 0, 2, 0, 1, 3}, 2},
    {9, k5b9, {0, 0, 2, 3, x, 0}, 6},  {9, k6, {x, 0, 2, 2, 2, 2}, 4},     {11, k7sus4, {x, 2, 2, 2, 0, 0}, 9},
    {11, kDim, {x, 2, 0, 1, 0, 1}, 2},
};
constexpr int kNumVoicings = static_cast<int>(sizeof(kVoicings) / sizeof(kVoicings[0]));
static_assert(kNumVoicings == 31);

// The shape for a chord type and root pitch class (C to B), -1 none.
struct VoicingRow {
    uint8_t type;
    int8_t rec[12];
};
constexpr VoicingRow kVoicingIndex[] = {
    {k5b9, {27, 27, 27, 27, 15, 15, 15, 15, 15, 27, 27, 27}},
    {kMaj, {0, x, x, x, x, x, x, 18, x, x, x, x}},
    {kDim, {30, 30, 7, 7, 7, 16, 16, 16, 16, 16, 16, 30}},
    {kSus2, {x, x, 5, 5, 9, 9, 9, 22, 22, x, x, x}},
    {kSus4, {x, x, 6, 6, x, x, x, x, x, x, x, x}},
    {k7sus4, {29, 29, 29, 29, 29, 29, 29, 29, 29, 23, 23, 29}},
    {k7, {x, x, x, x, 13, 13, 13, 20, 20, x, x, x}},
    {kMaj7, {4, 4, 4, 4, 4, 17, 17, 19, 19, x, x, x}},
    {kM7, {3, 3, x, x, 12, 12, 12, 12, 12, 26, 26, 26}},
    {k6, {28, 28, 8, 8, 8, 8, 8, 21, 21, 28, 28, 28}},
    {kAdd2, {2, 2, 2, 2, 10, 10, 10, 10, 10, 24, 24, 24}},
    {kMAdd2, {25, 25, 25, 25, 11, 11, 11, 11, 11, 25, 25, 25}},
    {kM9, {x, x, x, x, 14, x, x, x, x, x, x, x}},
    {kMaj9, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
};

int FindVoicing(int type, int rootPc) {
    for (const VoicingRow& row : kVoicingIndex)
        if (row.type == type) return row.rec[rootPc];
    return -1;
}

bool IsDown(int st) { return st == kStrumChuckDown || st == kStrumDown; }
bool IsUp(int st) { return st == kStrumChuckUp || st == kStrumUp; }

// Strings-hit pattern k (0-10, list "2-3" ... "6"): is string s struck, or
// does it only keep ringing?
bool IsStruck(int k, int s, int fs) {
    const bool d = fs == 2;  // a D-string voicing: the bass strings are silent
    switch (k) {
        case 0: return d ? s == 4 : (s >= 3 && s <= 4);
        case 1: return d ? (s >= 3 && s <= 4) : (s >= 2 && s <= 4);
        case 2: return d ? s == 5 : s >= 4;
        case 3: return d ? s >= 4 : s >= 3;
        case 4: return d ? s >= 3 : s >= 2;
        case 6: return s <= 4;
        case 7: return d ? s <= 4 : s <= fs + 3;
        case 8: return d ? s <= 3 : s <= fs + 2;
        case 9: return s <= fs + 1;
        case 10: return s == fs;
        default: return true;  // 5 "all"
    }
}

// Velocity shape across the strings; table A rises towards the treble for
// a down strum with negative spread, table B the other way.
double SpreadShape(bool tableA, int k, int s) {
    switch (k) {
        case 0:
        case 3: return tableA ? (s - 4) * 0.5 : (4 - s) * 0.5;
        case 1:
        case 4:
        case 5: return tableA ? 1.5 - std::fabs(3.5 - s) : 1.5 - std::fabs(s - 2.5);
        case 6: return tableA ? 1.5 - std::fabs(3.5 - s) : 1.5 - std::fabs(s - 1.5);
        case 2: return tableA ? s - 4.5 : 4.5 - s;
        case 7: return tableA ? (s - 1.5) * 0.66 : (1.5 - s) * 0.66;
        case 8: return tableA ? s - 1 : 1 - s;
        case 9: return tableA ? s - 0.5 : 0.5 - s;
        default: return 0.0;
    }
}

// 'Chuck strum mode' "velocity": chucks and strums get two velocity ranges
// split at the value c.
int ChuckVelocity(int v, int c) {
    if (c < 64) {
        const int r = v * c / 127;
        return r < c ? (r < 1 ? 1 : r) : (c < 1 ? 1 : c);
    }
    return std::clamp<int>((127 - c) * v / 127 + c, 1, 127);
}

int StrumVelocity(int v, int c) {
    if (c < 64) return std::clamp<int>((127 - c) * v / 127 + c, c + 1, 127);
    const int r = v * c / 127;
    return std::clamp<int>(r < c - 1 ? r : c - 1, 1, 127);
}

// The OneString target of string s with 'OneString poly': one bit per value.
int PolyTarget(uint8_t bits, int s) {
    if (s <= 2 && (bits & 2)) return kOneStringRoot;
    if (s < 3 && (bits & 1)) return kOneStringFifth;
    if (bits & (1u << (7 - s))) return 6 - s;
    return 0;
}

// The note the OneString target plays on string s, or -1. A target on a
// muted string moves to the nearest sounding one (towards the bass for
// s1-s3, the treble for s4-s6); the current string then stays silent.
int OneStringNote(int* target, int s, const int* notes, int fs) {
    int t = *target;
    if (t == kOneStringRoot) return (fs == s && notes[s] != kMuted) ? notes[s] : -1;
    if (t == kOneStringFifth) {
        int on = -1, note = kMuted;
        if (fs == 0 && notes[0] != kMuted) on = 1, note = notes[0] + 7;
        if (fs == 1 && notes[1] != kMuted) on = 0, note = notes[1] - 5;
        if (fs == 2 && notes[2] != kMuted) on = 1, note = notes[2] - 5;
        return on == s ? note : -1;
    }
    if (t < 1 || t > 6) return -1;
    if (t == 6 && fs == 2) t = 4;
    if (notes[6 - t] == kMuted) {
        const int dir = t <= 3 ? 1 : -1;
        while (t >= 1 && t <= 6 && notes[6 - t] == kMuted) t += dir;
        *target = (t >= 1 && t <= 6) ? t : 0;
        return -1;
    }
    *target = t;
    return 6 - t == s ? notes[s] : -1;
}

// A note this step ended keeps sounding until the block pass sends its
// note-off on the step's own sample; the used flag, idle in the output list,
// marks it meanwhile.
bool IsLive(const NoteRec_t& r) { return r.state != kNoteFree && !r.used; }

NoteRec_t* FindString(NoteList_t* out, uint8_t id, int channel) {
    for (int i = 0; InNoteList(*out, i); ++i) {
        NoteRec_t& r = out->notes[i];
        if (r.inNote == id && IsLive(r) && (channel < 0 || r.channel == channel)) return &r;
    }
    return nullptr;
}

// Ends a note at the step: with sample-accurate timing a sounding note's
// note-off lands on the step's first sample in this block, not at the next
// block's start; a note never sent is dropped without a note-off.
void EndAtStep(NoteList_t* out, int i, bool sampleAccurate, int stepOffset) {
    NoteRec_t& r = out->notes[i];
    if (r.state == kNoteNew) {
        ArpEngine::RemoveNoteAt(out, i);
    } else if (r.state == kNoteFree || !sampleAccurate) {
        r.state = kNoteFree;
    } else {
        // A note waiting to be struck again keeps sounding as it was: its
        // delay is the new strike's, its own note-on lies further back.
        if (r.state == kNoteRetrigger) r.onDelay = -2.0f;
        r.state = kNoteSounding;
        r.held = kHeldNone;
        if (r.offCountdown > stepOffset) r.offCountdown = static_cast<float>(stepOffset);
        r.used = 1;
    }
}

void EndAll(NoteList_t* out, bool sampleAccurate, int stepOffset) {
    for (int i = NoteCount(*out) - 1; i >= 0; --i)
        if (IsLive(out->notes[i])) EndAtStep(out, i, sampleAccurate, stepOffset);
}

// One strum step: the step's values, the string notes of its voicing, and
// the six strings played from the low E up. Kept out of the class like the
// block pass: it reads and writes the engine's public records. The random
// draws come in a fixed order (speed, spread, hits; the common start and
// velocity offsets; per string its velocity, then its start), which every
// step repeats, so a seeded run always strums alike.
struct StrumPass {
    ArpEngine& e;
    NoteList_t* out;

    // The step.
    int type = kStrumRest;
    bool chuck = false;
    double speed = 0, spread = 0;
    int hits = 0;
    bool poly = false;
    int8_t oneByte = 0;
    int oneValue = 0;
    bool oneSet = false;
    int chuckMode = kChuckNone, chuckValue = 0;
    int capo = 0, voicing = kVoicingFull;
    int amp = 64, base = 64, velocityRow = 0;
    uint8_t outChannel = 0;
    double sps = 0;
    int offset = 0;

    // The voicing: a note per string (kMuted for none), the first sounding
    // string fs and the base fret b.
    int notes[kNumStrings] = {};
    int fs = 0, b = 0, rootPc = 0;

    // The strum.
    double strumLen = 0;
    int lowestStrummed = 0;
    int randStart = 0, randVelo = 0;
    double startOffset = 0, velocityOffset = 0;
    double stringTime = 0;  // seconds between struck strings, before the 5 ms base
    int hitPattern = 0;
    bool chordChanged = false;
    int oneTarget = 0;
    int order = -1;  // struck strings so far

    // What one string plays.
    struct StringNote {
        int note = -1;
        int velocity = 0;
        bool struck = true;  // false: a string that rings on keeps its note
        bool isOne = false;  // the OneString note
        double delay = 0;
        int channel = 0;
    };

    void EndAt(int i) { EndAtStep(out, i, e.SampleAccurate(), offset); }
    void EndEverything() { EndAll(out, e.SampleAccurate(), offset); }

    // The rows, the program and the bank for this step; draws speed, spread
    // and hits, in this order.
    void ReadStep() {
        const int8_t* prog = e.CurProgram().b;
        const int8_t* bank = e.mBank.b;
        const StepBlock_t& block = e.mSteps[ArpEngine::ProgramIndex(e.mProgram)];
        const int step = e.mStep;
        type = std::clamp<int>(block.rows[row::guitar::kStepType][step], kStrumChuckDown, kStrumShortPick);
        chuck = type == kStrumChuckDown || type == kStrumChuckUp;
        speed = prog[prog::guitar::kSpeed] + block.rows[row::guitar::kStrumSpeed][step] +
                RandUnit() * prog[prog::guitar::kSpeedRand] * 3 / 100.0;
        spread = prog[prog::guitar::kSpread] + 1.2 * block.rows[row::guitar::kVeloSpread][step] +
                 RandUnit() * prog[prog::guitar::kSpreadRand] * 3 / 100.0;
        hits = std::clamp<int>(block.rows[row::guitar::kStringsHit][step] +
                                   static_cast<int>((RandUnit() - 0.5) * prog[prog::guitar::kHitsRand] / 10.0),
                               -5, 5);
        poly = prog[prog::guitar::kOneStringPoly] != 0;
        oneByte = block.rows[row::guitar::kOneString][step];
        oneValue = (oneByte >= kOneStringFifth && oneByte <= 6) ? oneByte : 0;
        oneSet = poly ? oneByte != 0 : oneValue != 0;
        chuckMode = bank[bank::guitar::kChuckMode];
        if (chuckMode < kChuckNone || chuckMode > kChuckKeyswitch) chuckMode = kChuckNone;
        chuckValue = bank[bank::guitar::kChuckValue];
        capo = std::clamp<int>(prog[prog::guitar::kCapo], 0, 12);
        voicing = std::clamp<int>(prog[prog::guitar::kVoicing], kVoicingInputKeys, kVoicingStrings1to3);
        amp = std::clamp<int>(bank[bank::guitar::kVeloAmp], 0, 127);
        base = std::clamp<int>(bank[bank::guitar::kVeloBase], 0, 127);
        velocityRow = std::clamp<int>(block.rows[row::guitar::kVelocity][step], 0, 127);
        outChannel = e.NoteChannel();
        sps = e.mSamplesPerStep;
        offset = e.mStepOffset;
        b = capo;
    }

    // With "input keys only" the step keys go on the strings from the top
    // down; otherwise the chord's root picks the first string and base fret.
    // Answers false when a chord voicing has no chord to play.
    bool PlaceChord() {
        if (voicing == kVoicingInputKeys) {
            const int n = NoteCount(e.mStepKeys);
            for (int i = 0; i < kNumStrings; ++i)
                notes[5 - i] = n == 0 ? kMuted : e.mStepKeys.notes[i < n ? n - 1 - i : 0].outNote;
            fs = n >= kNumStrings ? 0 : kNumStrings - n;
            return true;
        }
        const ChordInfo_t& chord = e.mPrevChord;
        const bool noKeys = ArpEngine::CountActive(&e.mStepSnapshot) == 0;
        if (noKeys || !ChordTypeInfo(chord.type) || chord.root < 0) {
            // Without keys nothing holds the strings any longer.
            if (noKeys)
                for (int i = 0; InNoteList(*out, i); ++i) out->notes[i].held = kHeldNone;
            return false;
        }
        rootPc = chord.root % 12;
        int fret = (rootPc - capo + 32) % 12;
        if (fret > 4) {
            fret = (rootPc - capo + 27) % 12;
            fs = 1;
            if (fret > 4 && voicing != kVoicingAvoidD) {
                fret = (rootPc - capo + 34) % 12;
                fs = 2;
            }
        }
        b = capo + fret;
        return true;
    }

    // Palm mute: every note ends, one muted note sounds. A 'Palm mute:
    // note' of "---" has no note to play.
    void PlayPalmMute() {
        EndEverything();
        const int pm = e.mBank.b[bank::guitar::kPalmNote];
        if (pm < 1) return;
        NoteRec_t rec{};
        rec.inNote = kNoteNoKey;
        rec.outNote = static_cast<uint8_t>(pm - 1);
        rec.channel = e.PalmMuteChannel();
        rec.velocity = static_cast<uint8_t>(velocityRow);
        rec.state = kNoteNew;
        e.SetNoteTiming(&rec, offset, std::round(0.9 * sps));
        e.AddOutputNote(out, &rec, nullptr, kAddRetrigger);
    }

    // The chord's voicing: a stored shape when one fits, else the nearest
    // chord tones above the root.
    void VoiceChord() {
        const int chordType = e.mPrevChord.type;
        const int recNo = FindVoicing(chordType, rootPc);
        bool use = false;
        int shift = 0;
        if (recNo >= 0 && recNo < kNumVoicings) {
            const VoicingRec& v = kVoicings[recNo];
            shift = (rootPc - v.root - capo + 36) % 12;
            use = shift <= v.maxShift;
            if (voicing == kVoicingAvoidD && (v.frets[1] < 0 || (v.frets[0] < 0 && v.frets[1] < 0))) use = false;
        }
        if (use) {
            const VoicingRec& v = kVoicings[recNo];
            b = capo + shift;
            fs = 0;
            while (fs < kNumStrings && v.frets[fs] < 0) ++fs;
            for (int s = 0; s < kNumStrings; ++s) notes[s] = v.frets[s] < 0 ? kMuted : b + kOpenNote[s] + v.frets[s];
            return;
        }
        unsigned pcs = 0;
        const uint16_t mask = ChordTypeInfo(chordType)->toneMask;
        for (int k = 0; k < 16; ++k)
            if (mask & (1u << k)) pcs |= 1u << ((rootPc + k) % 12);
        for (int s = 0; s < kNumStrings; ++s) notes[s] = kMuted;
        notes[fs] = b + kOpenNote[fs];
        for (int s = fs + 1; s < kNumStrings; ++s) {
            for (int d = 0; d <= 4; ++d) {
                const int n = b + kOpenNote[s] + d;
                if (pcs & (1u << (n % 12))) {
                    notes[s] = n;
                    break;
                }
            }
        }
    }

    // Length, lowest strummed string, the common start and velocity
    // offsets (drawn in this order) and the time between strings.
    void PrepareStrum() {
        strumLen = e.mSamplesPerBeat;
        if (type == kStrumShortPick)
            strumLen = std::fmin(0.75 * sps, 0.075 * e.mSampleRate);
        else if (chuck)
            strumLen = std::fmin(0.75 * sps, 0.033 * e.mSampleRate);
        lowestStrummed = voicing == kVoicingStrings1to4 ? 2 : voicing == kVoicingStrings1to3 ? 3 : fs;
        const int8_t* prog = e.CurProgram().b;
        randStart = prog[prog::kRandStart];
        randVelo = prog[prog::kRandVelocity];
        startOffset = RandUnit() * sps * randStart / 200.0;
        velocityOffset = randVelo * RandCentered() / kRandSpan;
        stringTime = speed > 0 ? speed * 0.001 : std::pow(1.5, -speed) * speed * 0.001;
        hitPattern = hits + 5;
        chordChanged = e.mPrevChord.changed != 0;
        oneTarget = oneValue;
    }

    // The keyswitch articulation follows every step that strums; steps that
    // play no strings leave it as it was, so it never gets out of step.
    void FollowKeyswitch() {
        const bool wasChuck = e.mChuck != 0;
        e.mChuck = chuck ? 1 : 0;
        if (chuckMode != kChuckKeyswitch || chuck == wasChuck) return;
        const int ks = chuck ? kKeyswitchChuck : kKeyswitchNormal;
        const int at = e.SampleAccurate() ? offset : 0;
        const int ch = e.SendChannel(outChannel);
        e.SendOutMsg(at, 0x90 | ch, ks, kKeyswitchVelocity);
        e.SendOutMsg(at, 0x80 | ch, ks, kKeyswitchVelocity);
    }

    // The OneString note of string s, or -1.
    int OneStringNoteOf(int s) {
        if (!oneSet) return -1;
        int t = poly ? PolyTarget(static_cast<uint8_t>(oneByte), s) : oneTarget;
        const int note = OneStringNote(&t, s, notes, fs);
        if (!poly) oneTarget = t;
        return note;
    }

    // A string the strum leaves out plays only its OneString note, or the
    // bass below a D-string chord; false when it plays nothing.
    bool OnlyOneStringOrBass(int s, int oneNote, StringNote* n) {
        n->velocity = velocityRow;
        if (oneNote >= 0) {
            n->note = oneNote;
            n->isOne = true;
            return true;
        }
        if (s == 1 && (voicing == kVoicingFull || voicing == kVoicingAvoidD) && fs == 2 && hits >= 0 && hits <= 3 &&
            (type == kStrumChuckDown || type == kStrumDown)) {
            n->note = b + kOpenNote[1];
            n->velocity = static_cast<int>(0.66 * velocityRow);
            return true;
        }
        return false;
    }

    // A strummed string: the voicing's note, struck or ringing by the
    // strings-hit pattern, delayed by its place in the strum and shaped by
    // the velocity spread.
    StringNote Strummed(int s) {
        StringNote n;
        n.velocity = velocityRow;
        n.note = notes[s];
        if (voicing == kVoicingInputKeys && capo > 0)
            while (n.note < capo + 40) n.note += 12;
        n.struck = IsStruck(hitPattern, s, fs);
        if (n.struck || order >= 0) ++order;
        if (n.struck && (IsDown(type) || IsUp(type)))
            n.delay = std::fmax(0.0, (0.005 - stringTime) * e.mSampleRate * order);
        double shape = 0.0;
        if ((IsDown(type) && spread < 0) || (IsUp(type) && spread > 0))
            shape = SpreadShape(true, hitPattern, s);
        else if ((IsDown(type) && spread > 0) || (IsUp(type) && spread < 0))
            shape = SpreadShape(false, hitPattern, s);
        n.velocity = std::clamp<int>(static_cast<int>(std::fabs(spread) * shape * 3.2 + n.velocity), 0, 127);
        return n;
    }

    // What every played string goes through: its range, random velocity,
    // the chuck variant, the transposition, the dynamics and random start.
    void Finish(StringNote* n) {
        n->note = std::clamp<int>(n->note, 0, 127);
        n->channel = outChannel;
        if (randVelo != 0)
            n->velocity = std::clamp<int>(
                static_cast<int>(RandCentered() / kRandSpan * randVelo * 0.33 + n->velocity + velocityOffset), 1, 127);
        if (chuck && !n->isOne) {
            if (chuckMode == kChuckChannel && chuckValue >= 1 && chuckValue <= 16)
                n->channel = chuckValue - 1;
            else if (chuckMode == kChuckOctave)
                n->note = std::clamp<int>(n->note + 12 * std::clamp<int>(chuckValue, -3, 3), 0, 127);
            else if (chuckMode == kChuckVelocity)
                n->velocity = ChuckVelocity(n->velocity, std::clamp<int>(chuckValue, 0, 127));
        } else if (!chuck && chuckMode == kChuckVelocity) {
            n->velocity = StrumVelocity(n->velocity, std::clamp<int>(chuckValue, 0, 127));
        }
        n->note = e.TransformNote(static_cast<int16_t>(n->note), false, 0, true);
        n->velocity = ArpEngine::ApplyVelocityAmp(n->velocity, amp, base);
        if (randStart > 0) n->delay += RandUnit() * sps * randStart / 400.0 + startOffset;
    }

    // A new chord silences what this string rang with.
    void SilenceOldNotes(uint8_t id, int note) {
        for (int i = NoteCount(*out) - 1; i >= 0; --i) {
            const NoteRec_t& r = out->notes[i];
            if (r.inNote == id && IsLive(r) && r.outNote != note) EndAt(i);
        }
    }

    // The string's note into the output list: a ringing string only
    // lengthens its note, the same note is struck again, another note
    // replaces the string's old one.
    void Store(uint8_t id, const StringNote& n) {
        NoteRec_t rec{};
        rec.inNote = id;
        rec.outNote = static_cast<uint8_t>(n.note);
        rec.velocity = static_cast<uint8_t>(n.velocity);
        rec.channel = static_cast<uint8_t>(n.channel);
        rec.held = (type == kStrumDown || type == kStrumUp || type == kStrumPick) ? kHeldSustained : kHeldNone;
        rec.state = kNoteNew;
        const double length = (chuck && n.isOne) ? e.mSamplesPerBeat : strumLen;
        e.SetNoteTiming(&rec, offset + std::round(n.delay), std::round(length));
        NoteRec_t* found = FindString(out, id, n.channel);
        if (found && !n.struck) {
            if (rec.offCountdown > found->offCountdown) found->offCountdown = rec.offCountdown;
        } else if (found && found->outNote == n.note) {
            ArpEngine::RetriggerNote(found, rec);
        } else if (n.struck) {
            if (found) EndAt(static_cast<int>(found - out->notes));
            e.AddOutputNote(out, &rec, nullptr, kAddRetrigger);
        }
    }

    void PlayString(int s) {
        const uint8_t id = StringKey(s);
        const bool strummed = s >= lowestStrummed && notes[s] != kMuted;
        const int oneNote = OneStringNoteOf(s);
        StringNote n;
        if (!strummed || (oneSet && !chuck)) {
            if (!OnlyOneStringOrBass(s, oneNote, &n)) {
                // A string the new chord leaves silent stops ringing.
                if (!strummed && chordChanged)
                    if (NoteRec_t* r = FindString(out, id, -1)) EndAt(static_cast<int>(r - out->notes));
                return;
            }
        } else if (chuck && oneNote >= 0) {
            n.note = oneNote;
            n.velocity = velocityRow;
            n.isOne = true;
        } else {
            n = Strummed(s);
        }
        Finish(&n);
        if (chordChanged) SilenceOldNotes(id, n.note);
        Store(id, n);
    }
};

}  // namespace

void ArpEngine::PlayStrumStep(int32_t /*runMode*/, NoteList_t* out) {
    mStepKeyCount = static_cast<int16_t>(CountActive(&mStepSnapshot));
    if (!out || mStep < 0 || mStep >= kNumSteps) return;

    StrumPass pass{*this, out};
    pass.ReadStep();
    if (pass.type == kStrumRest) return;
    if (!pass.PlaceChord()) return;
    if (pass.type == kStrumMute) {
        pass.PlayPalmMute();
        return;
    }
    if (pass.chuck) pass.EndEverything();
    if (pass.voicing != kVoicingInputKeys) pass.VoiceChord();
    pass.PrepareStrum();
    pass.FollowKeyswitch();
    for (int s = 0; s < kNumStrings; ++s) pass.PlayString(s);
    mPrevChord.changed = 0;
}

}  // namespace cindral
