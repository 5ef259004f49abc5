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

constexpr int kKeyswitchChuck = 26;
constexpr int kKeyswitchNormal = 24;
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
constexpr uint8_t k5b9 = 2, kMaj = 3, kDim = 5, kSus2 = 10, kSus4 = 11, k7sus4 = 12, k7 = 13,
                  kMaj7 = 15, kM7 = 16, k6 = 19, kAdd2 = 22, kMAdd2 = 23, kM9 = 28, kMaj9 = 29;

constexpr int x = -1;
constexpr VoicingRec kVoicings[] = {
    {0, kMaj, {x, 3, 2, 0, 1, 0}, 0},     {0, kMaj9, {x, 3, 2, 0, 3, 3}, 11},
    {0, kAdd2, {x, 3, 2, 0, 3, 0}, 3},    {0, kM7, {x, 3, 1, 3, 1, 3}, 1},
    {0, kMaj7, {x, 3, 2, 0, 0, 0}, 4},    {2, kSus2, {x, x, 0, 2, 3, 0}, 1},
    {2, kSus4, {x, x, 0, 2, 3, 3}, 1},    {2, kDim, {x, x, 0, 1, 0, 1}, 2},
    {2, k6, {x, x, 0, 2, 0, 2}, 4},       {4, kSus2, {0, 2, 2, x, 0, 2}, 2},
    {4, kAdd2, {0, 2, 2, 1, 0, 2}, 4},    {4, kMAdd2, {0, 2, 2, 0, 0, 2}, 4},
    {4, kM7, {0, 2, 2, 0, 3, 3}, 4},      {4, k7, {0, 2, 2, 1, 3, 0}, 2},
    {4, kM9, {2, x, 0, 0, 0, 0}, 0},      {4, k5b9, {0, 2, 3, x, 0, 1}, 4},
    {5, kDim, {1, 2, 0, 1, 0, 1}, 5},     {5, kMaj7, {1, 3, 3, 2, 1, 0}, 1},
    {7, kMaj, {3, 2, 0, 0, 3, 3}, 0},     {7, kMaj7, {3, 2, 0, 0, 0, 2}, 1},
    {7, k7, {3, 2, 0, 0, 0, 1}, 1},       {7, k6, {3, 2, 0, 0, 0, 0}, 1},
    {7, kSus2, {3, 0, 0, 0, 3, 3}, 1},    {9, k7sus4, {x, 0, 2, 2, 3, 3}, 1},
    {9, kAdd2, {x, 0, 2, 4, 2, 0}, 2},    {9, kMAdd2, {x, 0, 2, 4, 1, 0}, 6},
    {9, kM7, {x, 0, 2, 0, 1, 3}, 2},      {9, k5b9, {0, 0, 2, 3, x, 0}, 6},
    {9, k6, {x, 0, 2, 2, 2, 2}, 4},       {11, k7sus4, {x, 2, 2, 2, 0, 0}, 9},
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
    for (int i = 0; i < NoteCount(*out); ++i) {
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
        r.state = kNoteSounding;
        r.held = kHeldNone;
        r.onDelay = 0;
        if (r.offCountdown > stepOffset) r.offCountdown = static_cast<float>(stepOffset);
        r.used = 1;
    }
}

void EndAll(NoteList_t* out, bool sampleAccurate, int stepOffset) {
    for (int i = NoteCount(*out) - 1; i >= 0; --i)
        if (IsLive(out->notes[i])) EndAtStep(out, i, sampleAccurate, stepOffset);
}

}  // namespace

void ArpEngine::PlayStrumStep(int32_t /*runMode*/, NoteList_t* out) {
    // 1. Key counts for the editor; the step's type.
    mStepKeyCount = static_cast<int16_t>(CountActive(&mStepSnapshot));
    mHeldKeyCount = static_cast<int16_t>(CountActive(&mKeysLatched));
    if (!out || mStep < 0 || mStep >= kNumSteps) return;
    const int8_t* prog = CurProgram().b;
    const int8_t* bank = mBank.b;
    const StepBlock_t& block = mSteps[ProgramIndex(mProgram)];
    const int step = mStep;
    const int st = std::clamp<int>(block.rows[row::guitar::kStepType][step], kStrumChuckDown, kStrumShortPick);
    const bool chuck = st == kStrumChuckDown || st == kStrumChuckUp;

    // 2. Per-step values, drawn in this order.
    const double speed = prog[prog::guitar::kSpeed] + block.rows[row::guitar::kStrumSpeed][step] +
                         RandUnit() * prog[prog::guitar::kSpeedRand] * 3 / 100.0;
    const double spread = prog[prog::guitar::kSpread] + 1.2 * block.rows[row::guitar::kVeloSpread][step] +
                          RandUnit() * prog[prog::guitar::kSpreadRand] * 3 / 100.0;
    const int hits = std::clamp<int>(block.rows[row::guitar::kStringsHit][step] +
                               static_cast<int>((RandUnit() - 0.5) * prog[prog::guitar::kHitsRand] / 10.0),
                           -5, 5);
    const bool poly = prog[prog::guitar::kOneStringPoly] != 0;
    const int8_t oneByte = block.rows[row::guitar::kOneString][step];
    const int oneValue = (oneByte >= kOneStringFifth && oneByte <= 6) ? oneByte : 0;
    const bool oneSet = poly ? oneByte != 0 : oneValue != 0;
    int chuckMode = bank[bank::guitar::kChuckMode];
    if (chuckMode < kChuckNone || chuckMode > kChuckKeyswitch) chuckMode = kChuckNone;
    const int chuckValue = bank[bank::guitar::kChuckValue];
    const int capo = std::clamp<int>(prog[prog::guitar::kCapo], 0, 12);
    const int voicing = std::clamp<int>(prog[prog::guitar::kVoicing], kVoicingInputKeys, kVoicingStrings1to3);
    const int amp = std::clamp<int>(bank[bank::guitar::kVeloAmp], 0, 127);
    const int base = std::clamp<int>(bank[bank::guitar::kVeloBase], 0, 127);
    const int velocityRow = std::clamp<int>(block.rows[row::guitar::kVelocity][step], 0, 127);
    const uint8_t outChannel = NoteChannel();
    const double sps = mSamplesPerStep;
    const int offset = mStepOffset;

    // 3.
    if (st == kStrumRest) return;

    // 4. String notes, first string fs and base fret b.
    int notes[kNumStrings];
    int fs = 0, b = capo, rootPc = 0;
    if (voicing == kVoicingInputKeys) {
        const int n = NoteCount(mStepKeys);
        for (int i = 0; i < kNumStrings; ++i) {
            if (n == 0)
                notes[5 - i] = kMuted;
            else
                notes[5 - i] = mStepKeys.notes[i < n ? n - 1 - i : 0].outNote;
        }
        fs = n >= kNumStrings ? 0 : kNumStrings - n;
    } else {
        if (CountActive(&mStepSnapshot) == 0 || !ChordTypeInfo(mPrevChord.type) || mPrevChord.root < 0) {
            if (CountActive(&mStepSnapshot) == 0)
                for (int i = 0; i < NoteCount(*out); ++i) out->notes[i].held = kHeldNone;
            return;
        }
        rootPc = mPrevChord.root % 12;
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
    }

    // 5. Palm mute: every note ends, one muted note sounds. A 'Palm mute:
    // note' of "---" has no note to play.
    if (st == kStrumMute) {
        EndAll(out, SampleAccurate(), offset);
        const int pm = bank[bank::guitar::kPalmNote];
        if (pm < 1) return;
        NoteRec_t rec{};
        rec.inNote = kNoteNoKey;
        rec.outNote = static_cast<uint8_t>(pm - 1);
        rec.channel = PalmMuteChannel();
        rec.velocity = static_cast<uint8_t>(velocityRow);
        rec.state = kNoteNew;
        SetNoteTiming(&rec, offset, std::round(0.9 * sps));
        AddOutputNote(out, &rec, nullptr, kAddRetrigger);
        return;
    }

    // 6.
    if (chuck) EndAll(out, SampleAccurate(), offset);

    // 7. The chord's voicing: a stored shape when one fits, else the
    // nearest chord tones above the root.
    if (voicing != kVoicingInputKeys) {
        const int type = mPrevChord.type;
        const int recNo = FindVoicing(type, rootPc);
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
            for (int s = 0; s < kNumStrings; ++s)
                notes[s] = v.frets[s] < 0 ? kMuted : b + kOpenNote[s] + v.frets[s];
        } else {
            unsigned pcs = 0;
            const uint16_t mask = ChordTypeInfo(type)->toneMask;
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
    }

    // 8. Length, lowest strummed string, common start and velocity offsets.
    double strumLen = mSamplesPerBeat;
    if (st == kStrumShortPick)
        strumLen = std::fmin(0.75 * sps, 0.075 * mSampleRate);
    else if (chuck)
        strumLen = std::fmin(0.75 * sps, 0.033 * mSampleRate);
    const int lim = voicing == kVoicingStrings1to4 ? 2 : voicing == kVoicingStrings1to3 ? 3 : fs;
    const int randStart = prog[prog::kRandStart];
    const int randVelo = prog[prog::kRandVelocity];
    const double c = RandUnit() * sps * randStart / 200.0;
    const double h = randVelo * RandCentered() / kRandSpan;

    // The keyswitch articulation follows every step that strums; steps that
    // play no strings leave it as it was, so it never gets out of step.
    const bool wasChuck = mChuck != 0;
    mChuck = chuck ? 1 : 0;
    if (chuckMode == kChuckKeyswitch && chuck != wasChuck) {
        const int ks = chuck ? kKeyswitchChuck : kKeyswitchNormal;
        const int at = SampleAccurate() ? offset : 0;
        SendOutMsg(at, 0x90 | SendChannel(outChannel), ks, kKeyswitchVelocity);
        SendOutMsg(at, 0x80 | SendChannel(outChannel), ks, kKeyswitchVelocity);
    }

    const double f = speed > 0 ? speed * 0.001 : std::pow(1.5, -speed) * speed * 0.001;
    const int k = hits + 5;
    const bool chordChanged = mPrevChord.changed != 0;
    int oneTarget = oneValue;
    int order = -1;

    // 9. The strings, from the low E.
    for (int s = 0; s < kNumStrings; ++s) {
        const uint8_t id = StringKey(s);
        const bool strummed = s >= lim && notes[s] != kMuted;

        // 9.2 OneString.
        int oneNote = -1;
        if (oneSet) {
            int t = poly ? PolyTarget(static_cast<uint8_t>(oneByte), s) : oneTarget;
            oneNote = OneStringNote(&t, s, notes, fs);
            if (!poly) oneTarget = t;
        }

        int note = -1, velocity = velocityRow;
        bool struck = true, isOne = false;
        double delay = 0.0;
        if (!strummed || (oneSet && !chuck)) {
            // 9.3 Only the OneString note, or the bass below a D-string chord.
            if (oneNote >= 0) {
                note = oneNote;
                isOne = true;
            } else if (s == 1 && (voicing == kVoicingFull || voicing == kVoicingAvoidD) && fs == 2 && hits >= 0 &&
                       hits <= 3 && (st == kStrumChuckDown || st == kStrumDown)) {
                note = b + kOpenNote[1];
                velocity = static_cast<int>(0.66 * velocityRow);
            }
            if (note < 0) {
                // 9.7
                if (!strummed && chordChanged)
                    if (NoteRec_t* r = FindString(out, id, -1))
                        EndAtStep(out, static_cast<int>(r - out->notes), SampleAccurate(), offset);
                continue;
            }
        } else if (chuck && oneNote >= 0) {
            note = oneNote;
            isOne = true;
        } else {
            // 9.4 Strummed with the voicing's note.
            note = notes[s];
            if (voicing == kVoicingInputKeys && capo > 0)
                while (note < capo + 40) note += 12;
            struck = IsStruck(k, s, fs);
            if (struck || order >= 0) ++order;
            // 9.5
            if (struck && (IsDown(st) || IsUp(st))) delay = std::fmax(0.0, (0.005 - f) * mSampleRate * order);
            // 9.6
            double shape = 0.0;
            if ((IsDown(st) && spread < 0) || (IsUp(st) && spread > 0))
                shape = SpreadShape(true, k, s);
            else if ((IsDown(st) && spread > 0) || (IsUp(st) && spread < 0))
                shape = SpreadShape(false, k, s);
            velocity = std::clamp<int>(static_cast<int>(std::fabs(spread) * shape * 3.2 + velocity), 0, 127);
        }

        // 9.8
        note = std::clamp<int>(note, 0, 127);
        int channel = outChannel;
        if (randVelo != 0)
            velocity = std::clamp<int>(static_cast<int>(RandCentered() / kRandSpan * randVelo * 0.33 + velocity + h),
                             1, 127);
        // 9.9
        if (chuck && !isOne) {
            if (chuckMode == kChuckChannel && chuckValue >= 1 && chuckValue <= 16)
                channel = chuckValue - 1;
            else if (chuckMode == kChuckOctave)
                note = std::clamp<int>(note + 12 * std::clamp<int>(chuckValue, -3, 3), 0, 127);
            else if (chuckMode == kChuckVelocity)
                velocity = ChuckVelocity(velocity, std::clamp<int>(chuckValue, 0, 127));
        } else if (!chuck && chuckMode == kChuckVelocity) {
            velocity = StrumVelocity(velocity, std::clamp<int>(chuckValue, 0, 127));
        }
        // 9.10
        note = TransformNote(static_cast<int16_t>(note), false, 0, true);
        const uint8_t held = (st == kStrumDown || st == kStrumUp || st == kStrumPick) ? kHeldSustained : kHeldNone;
        const double length = (chuck && isOne) ? mSamplesPerBeat : strumLen;
        // 9.11
        velocity = ApplyVelocityAmp(velocity, amp, base);
        // 9.13
        if (randStart > 0) delay += RandUnit() * sps * randStart / 400.0 + c;

        // 9.14 A new chord silences what this string rang with.
        if (chordChanged)
            for (int i = NoteCount(*out) - 1; i >= 0; --i) {
                const NoteRec_t& r = out->notes[i];
                if (r.inNote == id && IsLive(r) && r.outNote != note)
                    EndAtStep(out, i, SampleAccurate(), offset);
            }

        // 9.15 Store.
        NoteRec_t rec{};
        rec.inNote = id;
        rec.outNote = static_cast<uint8_t>(note);
        rec.velocity = static_cast<uint8_t>(velocity);
        rec.channel = static_cast<uint8_t>(channel);
        rec.held = held;
        rec.state = kNoteNew;
        SetNoteTiming(&rec, offset + std::round(delay), std::round(length));
        NoteRec_t* found = FindString(out, id, channel);
        if (found && !struck) {
            if (rec.offCountdown > found->offCountdown) found->offCountdown = rec.offCountdown;
        } else if (found && found->outNote == note) {
            *found = rec;
            found->state = kNoteRetrigger;
        } else if (struck) {
            if (found) EndAtStep(out, static_cast<int>(found - out->notes), SampleAccurate(), offset);
            AddOutputNote(out, &rec, nullptr, kAddRetrigger);
        }
    }

    // 10.
    mPrevChord.changed = 0;
}

}  // namespace cindral
