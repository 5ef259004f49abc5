// The drum generator of mode 3: the six step rows are six drum lanes, each
// cell naming one of the lane's five notes, with ties, rolls, trigger chance,
// humanise and the dynamics curve.
#include <algorithm>
#include <cmath>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/Random.h"

namespace cindral {

namespace {

// Cell values are the low 3 bits (DrumCell); the high 5 bits are the
// velocity code.

// Beats of one roll note: 1/4, 1/8, 1/16, 1/32.
constexpr double kRollBeats[4] = {1.0, 0.5, 0.25, 0.125};
constexpr double kRatioMargin = 1e-9;

// Lane note values: 0 none, 1-5 step keys k1-k5, 6-127 MIDI note value - 6.
constexpr int kFirstMidiNoteValue = 6;

int CellValue(uint8_t cell) { return cell & 7; }

// A lane's roll byte as an index into kRollBeats, -1 for none. A loaded byte
// outside -1..3 must not index the table; above 3 it plays as "1/32", and the
// block pass sizes its sub-blocks by the same value.
int RollIndex(int8_t byte) { return std::clamp<int>(byte, -1, 3); }

int CellVelocity(uint8_t cell) {
    const int code = cell >> 3;
    return code == 31 ? 127 : 4 * code;
}

}  // namespace

double ArpEngine::ShortestRollBeats() const {
    double shortest = 0;
    if (Mode() != kModeDrum) return 0;
    for (int lane = 0; lane < prog::drum::kNumLanes; ++lane) {
        const int roll = RollIndex(mBank.b[bank::drum::kRoll + lane]);
        if (roll < 0) continue;
        if (shortest == 0 || kRollBeats[roll] < shortest) shortest = kRollBeats[roll];
    }
    return shortest;
}

int ArpEngine::ApplyVelocityAmp(int velocity, int amp, int base) {
    if (amp == 64) return velocity;
    const double f = amp < 65 ? amp / 64.0 : amp / 63.5;
    double v;
    if (velocity <= base || f <= 1.0)
        v = (velocity - base) * f + base;
    else
        v = ((f - 1.0) * 0.5 + 1.0) * (velocity - base) + base;
    return std::clamp<int>(static_cast<int>(v), 1, 127);
}

namespace {

// What one lane strikes on a step: which note, for how many steps, in how
// many roll repeats.
struct DrumHit {
    int note = -1;
    uint8_t inNote = kNoteNoKey;
    int length = 1;
    int repeats = 1;
};

// What every lane's notes share on a step.
struct DrumStepShape {
    double sps;     // samples per step
    double spb;     // samples per beat
    double stepAt;  // the step's first sample on the song position
    int gate;
    int amp;
    int base;
    uint8_t channel;
};

// Following "Tie" cells lengthen the note, round the pattern's end but
// never onto the note's own cell again.
int TiedLength(const StepBlock_t& block, int lane, int step, int steps) {
    int length = 1;
    for (int j = 1; j < steps; ++j) {
        const int next = (step + j) % steps;
        if (CellValue(static_cast<uint8_t>(block.rows[lane][next])) != kCellTie) break;
        ++length;
    }
    return length;
}

// A lane without a roll plays the note its cell names, if the trigger
// chance lets it: a step key (k1-k5) or a fixed MIDI note, which lights on
// the selected lane. Returns false when the lane stays silent.
bool PickCellNote(ArpEngine& e, const int8_t* laneProg, uint8_t cell, bool selected, DrumHit& hit) {
    int c = CellValue(cell);
    if ((c < 1 || c > prog::drum::kNotesPerLane) && c != kCellRnd) return false;
    const int chance = laneProg[prog::drum::kChance];
    if (chance <= 99 && !(RandUnit() * 100.0 < chance)) return false;
    if (c == kCellRnd) c = 1 + ArpRand() * prog::drum::kNotesPerLane / 32768;
    const int v = laneProg[prog::drum::kNote1 + c - 1];
    if (v <= 0) return false;
    if (v < kFirstMidiNoteValue) {
        if (e.mStepKeys.count < v || v > kMaxNotes) return false;
        const NoteRec_t& key = e.mStepKeys.notes[v - 1];
        hit.note = key.outNote;
        hit.inNote = key.inNote;
    } else {
        hit.note = v - kFirstMidiNoteValue;
        if (selected && e.IsLiveEngine()) {
            e.mDrumNoteLight[c - 1] = 3;
            e.mPlug->DrumNoteLightOn(c - 1);
        }
    }
    return true;
}

// A rolling lane plays its first note, a MIDI note, whatever its cells:
// once every few steps when the roll is slower than a step, else in several
// repeats a step. Returns false when the lane stays silent on this step.
bool PickRollNote(double stepBeats, const int8_t* laneProg, int roll, int step, DrumHit& hit) {
    if (stepBeats <= 0.0) return false;
    const int v = laneProg[prog::drum::kNote1];
    if (v < kFirstMidiNoteValue) return false;
    hit.note = v - kFirstMidiNoteValue;
    // Whole roll notes per step or steps per roll note; the margin keeps
    // a ratio like 1 / (1/12) from truncating to 11.
    const int q = static_cast<int>(kRollBeats[roll] / stepBeats + kRatioMargin);
    if (q >= 1) return step % q == 0;
    hit.repeats = static_cast<int>(stepBeats / kRollBeats[roll] + kRatioMargin);
    return hit.repeats > 1;
}

// The lane's notes: the first sounds now, later roll repeats wait in the
// roll table for their place in musical time. The random draws go start,
// then velocity, repeat by repeat, so a seeded pattern plays the same.
void StrikeDrumHit(ArpEngine& e, const DrumHit& hit, const int8_t* laneProg, uint8_t cell, const DrumStepShape& sh,
                   NoteList_t* out) {
    NoteRec_t rec{};
    rec.inNote = hit.inNote;
    rec.outNote = static_cast<uint8_t>(e.TransformNote(static_cast<int16_t>(hit.note), false, 0, true));
    rec.channel = static_cast<uint8_t>(sh.channel);
    rec.state = kNoteNew;
    rec.held = kHeldNone;
    const int randStart = laneProg[prog::drum::kRandStart];
    const int randVelo = laneProg[prog::drum::kRandVelocity];
    const bool dynamics = laneProg[prog::drum::kDynamics] != 0;
    const double noteLength = sh.sps * hit.length * sh.gate / 100.0 / hit.repeats;
    int velocity = CellVelocity(cell);
    for (int i = 0; i < hit.repeats; ++i) {
        double delay = i * sh.sps / hit.repeats;
        if (randStart > 0) delay += RandUnit() * sh.sps * randStart / 200.0;
        // Each repeat starts from the velocity the one before it ended on.
        if (randVelo > 0)
            velocity =
                std::clamp<int>(static_cast<int>(RandCentered() / kRandSpan * randVelo * 1.27 + velocity), 0, 127);
        if (dynamics) velocity = ArpEngine::ApplyVelocityAmp(velocity, sh.amp, sh.base);
        rec.velocity = static_cast<uint8_t>(velocity);
        if (i > 0 && sh.spb > 0) {
            e.QueueRollRepeat(
                RollRepeat_t{sh.stepAt + delay / sh.spb, noteLength / sh.spb, rec.outNote, rec.velocity, rec.channel});
            continue;
        }
        // A note of this pitch still sounding is struck again, never stacked.
        e.SetNoteTiming(&rec, e.mStepOffset + std::round(delay), std::round(noteLength));
        e.AddOutputNote(out, &rec, nullptr, kAddRetrigger);
    }
}

}  // namespace

void ArpEngine::PlayDrumStep(int32_t /*runMode*/, NoteList_t* out) {
    mStepKeyCount = static_cast<int16_t>(CountActive(&mStepSnapshot));
    if (!out || mStep < 0 || mStep >= kNumSteps) return;

    const int8_t* prog = CurProgram().b;
    const int8_t* bank = mBank.b;
    const StepBlock_t& block = mSteps[ProgramIndex(mProgram)];
    const int step = mStep;
    const int steps = ProgramSteps(mProgram) > 0 ? ProgramSteps(mProgram) : 1;
    const int selected = bank[bank::drum::kSelectedLane];
    DrumStepShape shape;
    shape.sps = mSamplesPerStep;
    shape.gate = std::clamp<int>(prog[prog::kGate], 1, 125);
    shape.channel = NoteChannel();
    shape.amp = std::clamp<int>(bank[bank::drum::kVeloAmp], 0, 127);
    shape.base = std::clamp<int>(bank[bank::drum::kVeloBase], 0, 127);
    // The step's first sample on the song position: later roll repeats keep
    // their place in musical time from there.
    shape.spb = mSamplesPerBeat;
    shape.stepAt = mSongPos - mBlockBeats + (shape.spb > 0 ? mStepOffset / shape.spb : 0.0);

    // Solo plays the selected lane alone, whatever its 'Active'.
    const bool solo = bank[bank::drum::kSolo] != 0;
    for (int lane = 0; lane < prog::drum::kNumLanes; ++lane) {
        if (solo ? lane != selected : bank[bank::drum::kActive + lane] == 0) continue;
        const int8_t* laneProg = prog + prog::drum::kLaneStride * lane;
        const uint8_t cell = static_cast<uint8_t>(block.rows[lane][step]);
        const int roll = RollIndex(bank[bank::drum::kRoll + lane]);
        DrumHit hit;
        if (roll < 0) {
            if (!PickCellNote(*this, laneProg, cell, lane == selected, hit)) continue;
            hit.length = TiedLength(block, lane, step, steps);
        } else if (!PickRollNote(mStepBeats, laneProg, roll, step, hit)) {
            continue;
        }
        StrikeDrumHit(*this, hit, laneProg, cell, shape, out);
    }
}

void ArpEngine::QueueRollRepeat(const RollRepeat_t& r) {
    // A full table drops the repeat: the step's own note has sounded.
    if (mRollCount < kMaxRollRepeats) mRollRepeats[mRollCount++] = r;
}

void ArpEngine::PlayRollRepeats() {
    if (mRollCount == 0) return;
    if (Mode() != kModeDrum) {
        DropRollRepeats();
        return;
    }
    // The block pass starts a sub-block on each repeat's sample.
    const double first = mSongPos - mBlockBeats;
    for (int i = 0; i < mRollCount;) {
        const RollRepeat_t r = mRollRepeats[i];
        if (!PointReached(r.at, first)) {
            ++i;
            continue;
        }
        mRollRepeats[i] = mRollRepeats[--mRollCount];
        NoteRec_t rec{};
        rec.inNote = kNoteNoKey;
        rec.outNote = r.note;
        rec.velocity = r.velocity;
        rec.channel = r.channel;
        rec.state = kNoteNew;
        rec.held = kHeldNone;
        SetNoteTiming(&rec, 0, std::round(r.lengthBeats * mSamplesPerBeat));
        AddOutputNote(&mOutNotes, &rec, nullptr, kAddRetrigger);
    }
}

}  // namespace cindral
