// Which chain variation plays: each variation of the active chain has two
// conditions on the held keys, the chord and the aftertouch; the highest
// variation whose conditions hold wins.
#include <algorithm>
#include <cstring>

#include "engine/ArpEngine.h"
#include "engine/ChordNames.h"

namespace cindral {

namespace {

// A chord counts as recognised only when its type is inside the name table and its root is
// non-negative; anything else reads as no chord.
bool HasChord(const ChordInfo_t& c) { return c.type < kNumChordTypes && c.root >= 0; }

// The display text of a stored condition value for a text input.
const char* ValueText(int input, int value) {
    // A negative stored value is unset and shows as "---"; otherwise a chord-type input draws on
    // the chord type names and every other input on the key names.
    if (value < 0) return "---";
    return input == kInChordType ? ChordTypeName(value) : KeyName(value);
}

}  // namespace

// The condition's five bytes are input, operator, lo, mid and hi. With no active chain or an index
// out of range, all three values stay -1. kOpEq starts false and turns true on any match; every
// other operator starts true and turns false as soon as one value fails.
bool ArpEngine::EvalConditionValues(int variation, int condition, int op, const int* values, int count) {
    int lo = -1, mid = -1, hi = -1;
    const Chain_t* chain = ActiveChain();
    if (chain && variation >= 0 && variation < kNumChainVars && condition >= 0 && condition < 2) {
        const int8_t* c = chain->vars[variation].cond + 5 * condition;
        lo = c[2];
        mid = c[3];
        hi = c[4];
    }
    // Range operators take lo and mid as bounds in either order and ignore hi. For example, with
    // lo 64 and mid 60 the range is 60..64, so values {62, 65} fail kOpIn because 65 > 64.
    const int a = std::min(lo, mid), b = std::max(lo, mid);
    bool result = op != kOpEq;
    for (int i = 0; i < count; ++i) {
        // Each value is narrowed to a signed byte so that it compares in the range of the stored
        // condition bytes.
        const int e = static_cast<int8_t>(values[i]);
        // Lo is always compared, while mid and hi count only when they are set (non-negative).
        const bool any = e == lo || (mid >= 0 && e == mid) || (hi >= 0 && e == hi);
        switch (op) {
            case kOpEq:
                if (any) result = true;
                break;
            case kOpNe:
                if (any) result = false;
                break;
            case kOpGe:
                // Ge and Le compare against lo alone, and every value must pass.
                if (!(e >= lo)) result = false;
                break;
            case kOpLe:
                if (!(e <= lo)) result = false;
                break;
            case kOpIn:
                if (e < a || e > b) result = false;
                break;
            case kOpNotIn:
                if (e >= a && e <= b) result = false;
                break;
            default: return false;  // an operator from a damaged bank never holds
        }
    }
    return result;
}

// Only kOpEq is meaningful for text inputs, so every other operator and an empty or null text are
// false. The text holds when it equals the display name of lo, mid or hi under this condition's
// input.
bool ArpEngine::EvalConditionText(int variation, int condition, int op, const char* text) {
    if (!text || !*text || op != kOpEq) return false;
    const Chain_t* chain = ActiveChain();
    if (!chain || variation < 0 || variation >= kNumChainVars || condition < 0 || condition > 1) return false;
    const int8_t* c = chain->vars[variation].cond + 5 * condition;
    const int input = c[0];
    if (std::strcmp(text, ValueText(input, c[2])) == 0) return true;
    for (int k = 3; k <= 4; ++k) {
        const char* t = ValueText(input, c[k]);
        if (*t && std::strcmp(text, t) == 0) return true;
    }
    return false;
}

// The values of both conditions of each variation are gathered from the held keys. Because a later
// variation overwrites the result, the highest-numbered variation whose two conditions both hold
// is returned, and -1 means none.
int ArpEngine::EvalChainVariation() {
    const Chain_t* chain = ActiveChain();
    int result = -1;
    for (int v = 0; v < kNumChainVars; ++v) {
        bool ok[2] = {false, false};
        for (int k = 0; k < 2; ++k) {
            // With no active chain the input is -1, so no values are gathered and no variation can
            // win.
            const int input = chain ? chain->vars[v].cond[5 * k] : -1;
            const int op = chain ? chain->vars[v].cond[5 * k + 1] : 0;
            // The default makes an unused second condition (input -1) hold. An unused first
            // condition never holds, so a variation needs a first condition in order to be chosen.
            ok[k] = k == 1 && input == -1;
            int values[kMaxNotes];
            int count = 0;
            const char* text = nullptr;
            const NoteList_t& sorted = mKeysSorted;
            const int nSorted = NoteCount(sorted);
            switch (input) {
                case kInKeys:
                case kInNotes:
                    // Free slots of the latched list are skipped. kInKeys uses the note number and
                    // kInNotes the pitch class, so note 64 gives 4.
                    for (int i = 0; InNoteList(mKeysLatched, i); ++i) {
                        const NoteRec_t& r = mKeysLatched.notes[i];
                        if (r.state == kNoteFree) continue;
                        values[count++] = input == kInKeys ? r.outNote : r.outNote % 12;
                    }
                    break;
                case kInRoot:
                    if (HasChord(mChord)) values[count++] = mChord.root % 12;
                    break;
                case kInChordType: text = HasChord(mChord) ? ChordTypeName(mChord.type) : "none"; break;
                case kInSimpleChord: text = mChord.simpleText; break;
                // The key count is always one value, even 0, so this condition is always
                // evaluated.
                case kInNumKeys: values[count++] = nSorted; break;
                case kInLowVelo:
                case kInHighVelo:
                    // The result is a single value, the lowest or highest velocity. For example,
                    // velocities 90, 40, 100 give 40 for low and 100 for high.
                    for (int i = 0; i < nSorted; ++i) {
                        const int vel = sorted.notes[i].velocity;
                        if (count == 0)
                            values[count++] = vel;
                        else if (input == kInLowVelo ? vel < values[0] : vel > values[0])
                            values[0] = vel;
                    }
                    break;
                case kInAftertouch: values[count++] = mLastPressure; break;
                default:
                    // K inputs read the entry at their position in mKeysSorted, the Note variants
                    // reducing it to its pitch class. A position beyond the held keys gives no
                    // value, so the condition keeps its default.
                    if (input >= kInK1 && input <= kInK3Note) {
                        const bool pitchClass = input >= kInK1Note;
                        const int idx = input - (pitchClass ? kInK1Note : kInK1);
                        if (idx < nSorted) {
                            const int note = sorted.notes[idx].outNote;
                            values[count++] = pitchClass ? note % 12 : note;
                        }
                    }
                    break;
            }
            if (text) {
                if (*text) ok[k] = EvalConditionText(v, k, op, text);
            } else if (count > 0) {
                ok[k] = EvalConditionValues(v, k, op, values, count);
            }
        }
        if (ok[0] && ok[1]) result = v;
    }
    return result;
}

void ArpEngine::UpdateChainVariation() {
    const int v = EvalChainVariation();
    // The parameter is written only when the variation changes, so the refresh and report happen
    // once per change, not on every call.
    if (v == GetParam(kParamChainVariation, mProgram, false)) return;
    SetParam(kParamChainVariation, mProgram, v, false);
    OnParamChange(kParamChainVariation, kChangeRefresh | kChangeReport);
}

}  // namespace cindral
