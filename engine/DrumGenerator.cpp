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

void ArpEngine::PlayDrumStep(int32_t /*runMode*/, NoteList_t* out) {
    mStepKeyCount = static_cast<int16_t>(CountActive(&mStepSnapshot));
    if (!out || mStep < 0 || mStep >= kNumSteps) return;

    const int8_t* prog = CurProgram().b;
    const int8_t* bank = mBank.b;
    const StepBlock_t& block = mSteps[ProgramIndex(mProgram)];
    const int step = mStep;
    const int steps = ProgramSteps(mProgram) > 0 ? ProgramSteps(mProgram) : 1;
    const double sps = mSamplesPerStep;
    const int gate = std::clamp<int>(prog[prog::kGate], 1, 125);
    const uint8_t channel = NoteChannel();
    const int amp = std::clamp<int>(bank[bank::drum::kVeloAmp], 0, 127);
    const int base = std::clamp<int>(bank[bank::drum::kVeloBase], 0, 127);
    const int selected = bank[bank::drum::kSelectedLane];

    // Solo plays the selected lane alone, whatever its 'Active'.
    const bool solo = bank[bank::drum::kSolo] != 0;
    // The step's first sample on the song position: later roll repeats keep
    // their place in musical time from there.
    const double spb = mSamplesPerBeat;
    const double stepAt = mSongPos - mBlockBeats + (spb > 0 ? mStepOffset / spb : 0.0);

    for (int lane = 0; lane < prog::drum::kNumLanes; ++lane) {
        if (solo ? lane != selected : bank[bank::drum::kActive + lane] == 0) continue;
        const int8_t* laneProg = prog + prog::drum::kLaneStride * lane;
        const uint8_t cell = static_cast<uint8_t>(block.rows[lane][step]);
        const int roll = RollIndex(bank[bank::drum::kRoll + lane]);

        // Which note, how long, how many repeats.
        int note = -1;
        uint8_t inNote = kNoteNoKey;
        int length = 1;
        int repeats = 1;
        if (roll < 0) {
            int c = CellValue(cell);
            if ((c < 1 || c > prog::drum::kNotesPerLane) && c != kCellRnd) continue;
            const int chance = laneProg[prog::drum::kChance];
            if (chance <= 99 && !(RandUnit() * 100.0 < chance)) continue;
            if (c == kCellRnd) c = 1 + ArpRand() * prog::drum::kNotesPerLane / 32768;
            const int v = laneProg[prog::drum::kNote1 + c - 1];
            if (v <= 0) continue;
            if (v < kFirstMidiNoteValue) {
                if (mStepKeys.count < v || v > kMaxNotes) continue;
                const NoteRec_t& key = mStepKeys.notes[v - 1];
                note = key.outNote;
                inNote = key.inNote;
            } else {
                note = v - kFirstMidiNoteValue;
                if (lane == selected && IsLiveEngine()) {
                    mDrumNoteLight[c - 1] = 3;
                    mPlug->DrumNoteLightOn(c - 1);
                }
            }
            // Following "Tie" cells lengthen the note, round the pattern's
            // end but never onto the note's own cell again.
            for (int j = 1; j < steps; ++j) {
                const int next = (step + j) % steps;
                if (CellValue(static_cast<uint8_t>(block.rows[lane][next])) != kCellTie) break;
                ++length;
            }
        } else {
            if (mStepBeats <= 0.0) continue;
            const int v = laneProg[prog::drum::kNote1];
            if (v < kFirstMidiNoteValue) continue;
            note = v - kFirstMidiNoteValue;
            // Whole roll notes per step or steps per roll note; the margin keeps
            // a ratio like 1 / (1/12) from truncating to 11.
            const int q = static_cast<int>(kRollBeats[roll] / mStepBeats + kRatioMargin);
            if (q >= 1) {
                if (step % q != 0) continue;
            } else {
                repeats = static_cast<int>(mStepBeats / kRollBeats[roll] + kRatioMargin);
                if (repeats <= 1) continue;
            }
        }

        // The notes.
        NoteRec_t rec{};
        rec.inNote = inNote;
        rec.outNote = static_cast<uint8_t>(TransformNote(static_cast<int16_t>(note), false, 0, true));
        rec.channel = static_cast<uint8_t>(channel);
        rec.state = kNoteNew;
        rec.held = kHeldNone;
        const int randStart = laneProg[prog::drum::kRandStart];
        const int randVelo = laneProg[prog::drum::kRandVelocity];
        const bool dynamics = laneProg[prog::drum::kDynamics] != 0;
        const double noteLength = sps * length * gate / 100.0 / repeats;
        int velocity = CellVelocity(cell);
        for (int i = 0; i < repeats; ++i) {
            double delay = i * sps / repeats;
            if (randStart > 0) delay += RandUnit() * sps * randStart / 200.0;
            // Each repeat starts from the velocity the one before it ended on.
            if (randVelo > 0)
                velocity =
                    std::clamp<int>(static_cast<int>(RandCentered() / kRandSpan * randVelo * 1.27 + velocity), 0, 127);
            if (dynamics) velocity = ApplyVelocityAmp(velocity, amp, base);
            rec.velocity = static_cast<uint8_t>(velocity);
            if (i > 0 && spb > 0) {
                QueueRollRepeat(
                    RollRepeat_t{stepAt + delay / spb, noteLength / spb, rec.outNote, rec.velocity, rec.channel});
                continue;
            }
            // A note of this pitch still sounding is struck again, never stacked.
            SetNoteTiming(&rec, mStepOffset + std::round(delay), std::round(noteLength));
            AddOutputNote(out, &rec, nullptr, kAddRetrigger);
        }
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
