// The arpeggiator generator of modes 1 and 2, and the note transform shared
// by every generator and the thru notes: force to scale, transposition and
// the output wrap range.
#include <algorithm>
#include <cmath>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/ChordTables.h"
#include "engine/GlobalSettings.h"
#include "engine/Random.h"

namespace cindral {

namespace {

struct Scale {
    uint8_t degrees[7];
    uint8_t count;
};

// 'Force scale: scale' 2-14; 0 and 1 have no fixed degrees.
constexpr Scale kScales[15] = {
    {{}, 0},
    {{}, 0},
    {{0, 2, 4, 5, 7, 9, 11}, 7},  // Major
    {{0, 2, 3, 5, 7, 8, 10}, 7},  // minor
    {{0, 2, 3, 5, 7, 8, 11}, 7},  // harmonic minor
    {{0, 2, 3, 5, 7, 9, 11}, 7},  // melodic minor
    {{0, 2, 4, 7, 9}, 5},         // pentatonic Major
    {{0, 3, 5, 7, 10}, 5},        // pentatonic minor
    {{0, 2, 5, 7, 10}, 5},        // pentatonic neutral
    {{0, 3, 5, 6, 7, 10}, 6},     // pentatonic blues
    {{0, 2, 3, 5, 7, 9, 10}, 7},  // dorian
    {{0, 1, 3, 5, 7, 8, 10}, 7},  // phrygian
    {{0, 2, 4, 6, 7, 9, 11}, 7},  // lydian
    {{0, 2, 4, 5, 7, 9, 10}, 7},  // mixolydian
    {{0, 1, 3, 5, 6, 8, 10}, 7},  // locrian
};

bool IsLatched(const NoteList_t& keys, uint8_t key) {
    for (int i = 0; InNoteList(keys, i); ++i)
        if (keys.notes[i].state != kNoteFree && keys.notes[i].inNote == key) return true;
    return false;
}

}  // namespace

int8_t ArpEngine::TransformNote(int16_t note, bool force, int16_t scaleStep, bool transpose) {
    const int8_t* prog = CurProgram().b;
    int n = note;

    // Key and degrees; forcing belongs to the arpeggiator modes.
    int key = -1;
    const uint8_t* degrees = nullptr;
    int count = 0;
    const int mode = Mode();
    if (force && IsArpMode(mode)) {
        const int sc = prog[prog::kScale];
        const int keyByte = prog[prog::kScaleKey];
        if (sc >= 2 && sc <= 14) {
            degrees = kScales[sc].degrees;
            count = kScales[sc].count;
        } else if (sc == 1) {
            if (const ChordType_t* t = ChordTypeInfo(mPrevChord.type)) {
                degrees = t->degrees;
                count = std::clamp<int>(t->degreeCount, 0, 7);
            }
        }
        if (keyByte >= 2 && keyByte <= 13) {
            key = keyByte - 2;
        } else if (keyByte == 1) {
            if (mPrevChord.root >= 0) key = mPrevChord.root % 12;
        } else if (keyByte == 0 && sc != 0) {
            if (mStepKeys.count > 0) key = mStepKeys.notes[0].outNote % 12;
        }
        if (prog[prog::kScaleMode] == 1 && scaleStep == 0) force = false;
    } else {
        force = false;
    }

    if (!force || degrees == nullptr || count <= 0 || key < 0) {
        // Without forcing the scale step counts in semitones.
        n += scaleStep;
    } else {
        // Degree of the note, moved by the scale step with octave carry.
        const int r = n - key + 12;
        int octave = r / 12 - 1;
        const int pc = r % 12;
        int d = 0;
        for (int i = 0; i < count; ++i)
            if (degrees[i] <= pc) d = i;
        d += scaleStep;
        if (d >= count) {
            octave += d / count;
            d %= count;
        } else if (d < 0) {
            const int j = (d + 1) / count - 1;
            octave += j;
            d -= j * count;
        }
        n = std::clamp<int>(degrees[d] + 12 * octave + key, 0, 127);
    }

    // Transposition; the fold into the output range is mode 1's.
    n += mBank.b[bank::kTranspSemi];
    if (transpose) {
        n += 12 * prog[prog::kTranspOct];
        if (mode == kModeArp)
            n = FoldIntoRange(n, std::clamp<int>(mBank.b[bank::kOutWrapLow], 0, 127),
                              std::clamp<int>(mBank.b[bank::kOutWrapHigh], 0, 127));
    }
    // A stored transposition can push any mode past the MIDI range.
    return static_cast<int8_t>(std::clamp<int>(n, 0, 127));
}

namespace {

// Step type, the following step's type and key select of step s. A step
// whose type was redrawn by the last step's chance (repeatNext) plays the
// type read ahead then. Returns whether this step is such a repeat.
bool ReadStepTypes(ArpEngine& e, ArpStep_t& st, const StepBlock_t& block, int s) {
    const bool repeat = st.repeatNext != 0;
    st.stepType = repeat ? st.nextStepType : block.rows[row::kStepType][s];
    st.nextStepType = e.GetStepParamAhead(kRowStepType, s);
    st.keySelect = static_cast<uint8_t>(block.rows[row::kKeySelect][s]);
    st.repeatNext = 0;
    return repeat;
}

// In chance mode the gate row holds each step's chance: a failed draw
// silences a playing step, and turns a rest ahead into a normal step or a
// tie ahead into a rest, which the next step then plays in place of its
// own type. Random numbers are drawn only when a chance applies, so the
// random sequence of a pattern without chances stays untouched.
void DrawStepChances(ArpEngine& e, ArpStep_t& st, const StepBlock_t& block, int s, bool repeat) {
    const int c = block.rows[row::kGate][s];
    if (!repeat && (st.stepType == kStepNrm || st.stepType == kStepChr || st.stepType == kStepRnd) && c < 100 &&
        c < RandUnit() * 100)
        st.stepType = kStepOff;
    if (st.nextStepType == kStepRst || st.nextStepType == kStepTie) {
        const int c2 = e.GetStepParamAhead(kRowGateStep, s);
        if (c2 < 100 && c2 < RandUnit() * 100) {
            st.nextStepType = st.nextStepType == kStepRst ? kStepNrm : kStepRst;
            st.repeatNext = 1;
        }
    }
}

// One chord a step: notes of released keys stop being held.
void ReleaseUnlatchedChordNotes(ArpEngine& e, NoteList_t* out) {
    for (int i = 0; InNoteList(*out, i); ++i) {
        NoteRec_t& r = out->notes[i];
        if (IsLatched(e.mKeysLatched, r.inNote)) continue;
        r.held = kHeldNone;
        if (e.mBank.b[bank::kInputQuant] <= 0) r.offCountdown = 0;
    }
}

// The step record's note shape: fixed key, octaves, scale step, velocity,
// and the gate and channel, which the gate lane may set per step.
void FillStepRecord(ArpEngine& e, ArpStep_t& st, const int8_t* prog, const StepBlock_t& block, int s) {
    st.fixedKey = static_cast<uint8_t>(std::clamp<int>(prog[prog::kFixedKey], 0, 127));
    st.polyOctave = static_cast<uint8_t>(prog[prog::kPolyOctave]);
    st.octaveBits = static_cast<uint8_t>(block.rows[row::kOctave][s]);
    st.scaleStep = block.rows[row::kScaleStep][s];
    st.velocityLane = static_cast<uint8_t>(std::clamp<int>(block.rows[row::kVelocity][s], 0, 127));
    const int gateLaneMode = prog[prog::kGateLaneMode];
    int gate = prog[prog::kGate];
    int channel = e.NoteChannel();
    const int g = block.rows[row::kGate][s];
    if (gateLaneMode == kGateLaneGate && g != 0) {
        gate = static_cast<int>(std::lround(std::pow(2.0, g / 16.0) * gate));
        const int limit = std::clamp<int>(prog[prog::kSteps], 0, kNumSteps) * 100 - 1;
        if (gate > limit) gate = limit;
    } else if (gateLaneMode == kGateLaneChannel && g > 0 && g <= 16) {
        channel = g - 1;
    }
    st.gate = static_cast<int16_t>(gate);
    st.channel = static_cast<uint8_t>(channel);
}

// The keys a step plays; a restart step plays as a normal step only at a
// quantized restart.
void TakeStepKeys(ArpEngine& e, ArpStep_t& st, NoteList_t* keys) {
    if (st.stepType == kStepRst) {
        if (!e.mOneShot.restartAtQuant) return;
        st.stepType = kStepNrm;
    }
    e.SelectStepKeys(&st, keys);
}

// The velocity of one key's note: the lane's, the key's own, or the lane's
// moved by the key's distance from 96; then the random spread.
int StepNoteVelocity(const ArpStep_t& st, const NoteRec_t& key, int veloMode, int randVelo) {
    int velocity = st.velocityLane;
    if (veloMode == kVeloInputKey)
        velocity = key.velocity;
    else if (veloMode == kVeloLanePlusKey)
        velocity = st.velocityLane + key.velocity - 96;
    velocity = std::clamp<int>(velocity, 0, 127);
    if (randVelo != 0)
        velocity = std::clamp<int>(velocity + static_cast<int>(RandCentered() / kRandSpan * randVelo * 1.27), 0, 127);
    return velocity;
}

// The note length in steps: the step's gate with its random spread, never
// below a hundredth of a step.
double StepGateFactor(const ArpStep_t& st, int randGate) {
    double factor = st.gate / 100.0;
    if (randGate != 0)
        // The gate's spread is centred half a draw higher: rand() - 16383.
        factor = ((RandCentered() + 0.5) * randGate / 100.0) / kRandSpan + st.gate / 100.0;
    if (factor < 0.01) factor = 0.01;
    return factor;
}

// One output note for each key. The random draws go velocity, gate, start,
// key by key, so a seeded pattern plays the same notes.
void PlayStepKeys(ArpEngine& e, const ArpStep_t& st, const int8_t* prog, const NoteList_t& keys, int32_t runMode,
                  int veloMode, NoteList_t* out) {
    const double sps = e.mSamplesPerStep;
    const int randVelo = prog[prog::kRandVelocity];
    const int randGate = prog[prog::kRandGate];
    const int randStart = prog[prog::kRandStart];
    const uint8_t heldFlag = e.mBank.b[bank::kLatch] == kLatchAndSustain ? kHeldSustained : kHeldNone;
    for (int i = 0; InNoteList(keys, i); ++i) {
        const NoteRec_t& key = keys.notes[i];
        NoteRec_t rec{};
        rec.inNote = key.inNote;
        rec.outNote = static_cast<uint8_t>(e.TransformNote(key.outNote, true, st.scaleStep, true));
        rec.channel = key.channel;
        rec.state = kNoteNew;
        rec.velocity = static_cast<uint8_t>(StepNoteVelocity(st, key, veloMode, randVelo));
        const double factor = StepGateFactor(st, randGate);
        const double delay = randStart != 0 ? RandUnit() * sps * randStart / 200.0 : 0.0;
        if (runMode == kRunChord) {
            // The chord lasts while its keys are held.
            rec.held = kHeldByKey;
            e.SetNoteTiming(&rec, e.mStepOffset + delay, 1.0);
        } else {
            rec.held = heldFlag;
            e.SetNoteTiming(&rec, e.mStepOffset + delay, factor * sps);
        }
        e.AddOutputNote(out, &rec, nullptr, runMode == kRunArp ? kAddRetrigger : kAddUpdate);
    }
}

// A chord note whose time is already up no longer waits for its key.
void UnholdEndedChordNotes(NoteList_t* out) {
    for (int i = 0; InNoteList(*out, i); ++i)
        if (out->notes[i].offCountdown == 0) out->notes[i].held = kHeldNone;
}

// Read-ahead: a rest lengthens the sounding notes by a step, a tie
// makes them last 1.25 steps from this step's start.
void StretchForRestOrTie(const ArpEngine& e, const ArpStep_t& st, NoteList_t* out) {
    if (st.nextStepType != kStepRst && st.nextStepType != kStepTie) return;
    const double sps = e.mSamplesPerStep;
    for (int i = 0; InNoteList(*out, i); ++i) {
        NoteRec_t& r = out->notes[i];
        if (r.state == kNoteFree) continue;
        if (st.nextStepType == kStepRst)
            r.offCountdown += static_cast<float>(static_cast<int>(sps));
        else
            r.offCountdown = static_cast<float>(e.mStepOffset + static_cast<int>(sps * 1.25));
    }
}

}  // namespace

void ArpEngine::PlayArpStep(int32_t runMode, NoteList_t* out) {
    ArpStep_t& st = mArpStep;
    // Only run modes 3 and 4 generate.
    mStepKeyCount = static_cast<int16_t>(CountActive(&mStepSnapshot));
    if (runMode != kRunChord && runMode != kRunArp) {
        st.stepType = kStepOff;
        st.keySelect = 0;
        return;
    }
    const int8_t* prog = CurProgram().b;
    const StepBlock_t& block = mSteps[ProgramIndex(mProgram)];
    const int s = (mStep >= 0 && mStep < kNumSteps) ? mStep : 0;

    const bool repeat = ReadStepTypes(*this, st, block, s);
    if (prog[prog::kGateLaneMode] == kGateLaneChance) DrawStepChances(*this, st, block, s, repeat);
    const int order = prog[prog::kOrder];
    st.descending = (order == kOrderByPitchDesc || order == kOrderAsPlayedDesc) ? 1 : 0;
    if (runMode == kRunChord) ReleaseUnlatchedChordNotes(*this, out);

    // The step record, only when something can play.
    const bool fixedOnly = st.stepType == kStepNrm && st.keySelect == kKeySelectFix;
    const bool fill = mStepKeyCount > 0 || (LoadSetting(gSettings.fixed_key_always_play) == 1 && fixedOnly);
    int veloMode = kVeloLane;
    if (fill) {
        FillStepRecord(*this, st, prog, block, s);
        veloMode = mBank.b[bank::kOutVeloMode];
    }

    NoteList_t keys;
    keys.count = 0;
    if (fill && st.stepType != kStepOff) TakeStepKeys(*this, st, &keys);
    PlayStepKeys(*this, st, prog, keys, runMode, veloMode, out);

    if (runMode == kRunChord) UnholdEndedChordNotes(out);
    StretchForRestOrTie(*this, st, out);
}

}  // namespace cindral
