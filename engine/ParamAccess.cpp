// Reading and writing parameter values by index, and their value texts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/ArpEngine.h"
#include "engine/ChordNames.h"
#include "engine/GlobalSettings.h"
#include "engine/NoteNames.h"
#include "engine/SkinNames.h"

namespace cindral {

namespace {

bool ValidProgram(int p) { return p >= 0 && p < kNumPrograms; }

// Gives null when mChain is out of range, so callers treat a missing chain as unreachable instead
// of indexing past mChains.
const Chain_t* ChainOf(const ArpEngine& e) {
    return (e.mChain >= 0 && e.mChain < kNumChains) ? &e.mChains[e.mChain] : nullptr;
}

// A variation needs both a chain and an in-range mVariation; if either is missing the result is
// null.
const ChainVar_t* VariationOf(const ArpEngine& e) {
    const Chain_t* c = ChainOf(e);
    return (c && e.mVariation >= 0 && e.mVariation < kNumChainVars) ? &c->vars[e.mVariation] : nullptr;
}

// Where an index keeps its byte. `none` means the index has no storage at all
// (reads 0); `unreachable` means its place needs a chain, variation or
// program that is not there (reads the default, refuses writes).
struct Place {
    const int8_t* byte = nullptr;
    bool unreachable = false;
};

// Sorts the index by range: bank parameters, then chain parameters and slot programs, then program
// parameters split by info.store, then step rows, then conditions. An offset past the end of its
// record leaves the byte null, so that entry reads 0 and refuses writes. Indices outside every
// range also get an empty Place.
Place FindPlace(const ArpEngine& e, int index, int program, const ParamInfo_t& info) {
    Place p;
    if (index >= 0 && index <= kLastBankParam) {
        if (info.offset < sizeof(BankParams_t)) p.byte = &e.mBank.b[info.offset];
    } else if ((index >= kFirstChainParam && index <= kLastChainParam) ||
               (index >= kParamChainProg1 && index <= kParamChainProgLast)) {
        const Chain_t* c = ChainOf(e);
        const ChainVar_t* v = VariationOf(e);
        if (!c) {
            p.unreachable = true;
        } else if (index < kParamNextChain) {
            p.byte = &c->params[index - kFirstChainParam];  // SendPatch/Bank/Volume never vary
        } else if (index == kParamNextChain) {
            // The next-chain byte and the slot list come from the playing variation when there is
            // one, else from the chain itself.
            p.byte =
                v ? &v->params[kParamNextChain - kFirstChainParam] : &c->params[kParamNextChain - kFirstChainParam];
        } else {
            p.byte = v ? &v->slots[index - kParamChainProg1] : &c->slots[index - kParamChainProg1];
        }
    } else if (index >= kFirstProgramParam && index <= kLastProgramParam) {
        // Runtime, program and bank stores each check the offset against their own record; any
        // other store value leaves the place empty.
        switch (info.store) {
            case kStoreRuntime:
                if (info.offset < sizeof e.mRuntime) p.byte = &e.mRuntime[info.offset];
                break;
            case kStoreProgram:
                if (!ValidProgram(program))
                    p.unreachable = true;
                else if (info.offset < sizeof(ProgramParams_t))
                    p.byte = &e.mPrograms[program].b[info.offset];
                break;
            case kStoreBank:
            case kStoreBankLow:
                if (info.offset < sizeof(BankParams_t)) p.byte = &e.mBank.b[info.offset];
                break;
            default: break;
        }
    } else if (IsStepParam(index)) {
        // Step rows are kept per program, so an invalid program makes the place unreachable rather
        // than empty.
        if (ValidProgram(program))
            p.byte = &e.mSteps[program].rows[StepRowOf(index)][StepOf(index)];
        else
            p.unreachable = true;
    } else if (index >= kFirstCondParam && index <= kLastCondParam) {
        if (const ChainVar_t* v = VariationOf(e))
            p.byte = &v->cond[index - kFirstCondParam];
        else
            p.unreachable = true;
    }
    return p;
}

bool IsSetting(int index) { return index >= kFirstSettingParam && index <= kLastSettingParam; }

// The mode-4 "OneString_" bit set: -2 and -1 are bits 0 and 1, 0 is no bit,
// 1-6 are bits 2-7.
bool IsOneStringBits(const ArpEngine& e, int index, const ParamInfo_t& info) {
    return e.Mode() == kModeGuitar && info.kind == kKindBits && index >= kFirstStepParam &&
           StepRowOf(index) == row::kScaleStep;
}

// Clamps a 64-bit result into int32, as when a value minus a negative min would pass INT32_MAX.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A bounded text being built with snprintf.
struct Text {
    char* out;
    size_t size;
    // Len and Empty treat a zero-size buffer as empty, so nothing is read from it.
    size_t Len() const { return size ? std::strlen(out) : 0; }
    bool Empty() const { return !size || out[0] == 0; }
    void Clear() {
        if (size) out[0] = 0;
    }
    template <class... A>
    void Set(const char* fmt, A... a) {
        if (size) std::snprintf(out, size, fmt, a...);
    }
    template <class... A>
    void Add(const char* fmt, A... a) {
        size_t n = Len();
        // Appends only while at least one more character fits; snprintf truncates and terminates
        // within the space that is left.
        if (n + 1 < size) std::snprintf(out + n, size - n, fmt, a...);
    }
};

// A fixed-width record field may lack its terminator.
template <size_t N>
int FieldLen(const char (&s)[N]) {
    // Stops at the first zero or at N, so a field filled with N characters gives N.
    size_t n = 0;
    while (n < N && s[n]) ++n;
    return static_cast<int>(n);
}

}  // namespace

// Empty entries read 0, and settings come from the global settings. A place that needs a missing
// chain, variation or program reads the declared default. Bytes that are not steps read signed.
// Step bytes depend on the kind: drum cells keep bits 0-2, and bit sets read unsigned or, with
// highestBit, as the member of their highest set bit.
int32_t ArpEngine::GetParam(int index, int program, bool highestBit) const {
    const ParamInfo_t info = GetParamInfo(index);
    if (info.IsEmpty()) return 0;
    // Setting indices map onto gSettings.Ints() in order, starting from kFirstSettingParam.
    if (IsSetting(index)) return LoadSetting(gSettings.Ints()[index - kFirstSettingParam]);
    const Place place = FindPlace(*this, index, program, info);
    if (place.unreachable) return info.def;
    if (!place.byte) return 0;
    const int8_t b = *place.byte;
    if (!IsStepParam(index)) return b;

    const unsigned ub = static_cast<uint8_t>(b);
    // Drum cells pack their value in bits 0-2 and a velocity code in bits 3-7, which
    // GetDrumCellVelocity reads.
    if (info.kind == kKindDrumCell) return ub & 7;
    if (info.kind != kKindBits) return b;
    // Bit sets read unsigned, so the top member (bit 7) stays positive.
    if (!highestBit) return ub;
    // Scans from bit 7 down for the highest set bit; an empty mask leaves m at 0, the same as bit
    // 0.
    int m = 0;
    for (int i = 7; i >= 0; --i) {
        if (ub & (1u << i)) {
            m = i;
            break;
        }
    }
    // With min -2, bits 0 and 1 give -2 and -1, and bit m >= 2 gives m + 1 - 2, so bit 2 is 1 and
    // bit 7 is 6. An empty mask gives min + 2, which is 0.
    if (IsOneStringBits(*this, index, info)) {
        if (m >= 2) return m + 1 + info.min;
        if (ub == 0) return info.min + 2;
    }
    return m + info.min;
}

// Clamps or encodes the value, then writes one byte and returns true only when that byte changed;
// settings always return true. Bit sets with asMember take a member value and turn it into a
// one-bit mask. Without it, the value is a raw mask cut to eight bits.
bool ArpEngine::SetParam(int index, int program, int32_t value, bool asMember) {
    // The version bytes belong to the bank and program formats.
    if (index == kParamPatchVer || index == kParamPatchVerProg) return false;
    const ParamInfo_t info = GetParamInfo(index);
    if (info.IsEmpty()) return false;

    int32_t v = value;
    // A program count out of range snaps to the maximum, even when it is below the minimum.
    if (index == kParamNumPrograms && (v < info.min || v > info.max)) v = info.max;
    if (info.kind == kKindBits) {
        if (asMember) {
            v = std::clamp<int32_t>(v, info.min, info.max);
            // With min -2 in one-string mode, 0 gives k = -1 and so an empty mask; 3 gives k = 5 -
            // 1 = 4 and mask 16; -1 gives k = 1 and mask 2. These masks read back through GetParam
            // as the same members.
            int k = v - info.min;
            if (IsOneStringBits(*this, index, info)) {
                if (v == 0)
                    k = -1;
                else if (v > 0)
                    k -= 1;
            }
            // A member above bit 7 cannot be stored in the byte, so the write is refused.
            if (k >= 8) return false;
            v = k < 0 ? 0 : (1 << k);
        }
        v &= 0xFF;
    } else {
        v = std::clamp<int32_t>(v, info.min, info.max);
    }

    if (IsSetting(index)) {
        StoreSetting(gSettings.Ints()[index - kFirstSettingParam], v);
        return true;  // the host path always reports settings
    }
    // Choosing a variation other than -1 needs a chain to hold it.
    if (index == kParamChainVariation && v != -1 && !ChainOf(*this)) return false;
    const Place place = FindPlace(*this, index, program, info);
    // Unreachable places also have a null byte, so writes to them fail here.
    if (!place.byte) return false;

    // FindPlace returns a const pointer into this engine's own storage; the cast lets one lookup
    // serve both reads and writes.
    int8_t* byte = const_cast<int8_t*>(place.byte);
    const int8_t old = *byte;
    int8_t next = static_cast<int8_t>(v);
    // A drum-cell write replaces bits 0-2 only and keeps the velocity code in bits 3-7.
    if (IsStepParam(index) && info.kind == kKindDrumCell)
        next = static_cast<int8_t>((static_cast<uint8_t>(old) & ~7u) | (v & 7));
    *byte = next;
    return next != old;
}

// Maps the highest-member reading onto 0..1 as (value - min) / (max - min): min 0, max 4 and value
// 2 give 0.5. A range with max <= 0 or max <= min reads 0.
float ArpEngine::GetParamNormalized(int index) const {
    const ParamInfo_t info = GetParamInfo(index);
    if (info.max <= 0 || info.max <= info.min) return 0.0f;
    const double x = (static_cast<double>(GetParam(index, mProgram, true)) - info.min) / (info.max - info.min);
    // A stored byte outside the range must not hand the host a value outside 0..1.
    return static_cast<float>(x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x));
}

bool ArpEngine::SetParamNormalized(int index, float x) {
    const ParamInfo_t info = GetParamInfo(index);
    double n = std::isnan(x) ? 0.0 : (x < 0.0f ? 0.0 : (x > 1.0f ? 1.0 : x));
    // Splits 0..1 into max - min + 1 equal bands, one per value. With min 0 and max 3, x = 0.5
    // gives floor(4 * 0.5) = 2, and x = 1.0 gives 4, which is past max and is clamped by SetParam.
    const int64_t v = info.min + static_cast<int64_t>(std::floor((info.max - info.min + 1) * n));
    return SetParam(index, mProgram, Saturate(v), true);
}

// True only for the octave and key-select rows in arp modes, and for the scale-step row in guitar
// mode, when the matching poly option reads 1.
bool ArpEngine::IsPolyStepParam(int index) const {
    if (!IsStepParam(index)) return false;
    const int row = StepRowOf(index);
    const int mode = Mode();
    if (IsArpMode(mode)) {
        if (row == row::kOctave) return GetParam(kParamPolyOctave, mProgram, false) == 1;
        if (row == row::kKeySelect) return GetParam(kParamPolyKeySel, mProgram, false) == 1;
    } else if (mode == kModeGuitar && row == row::kScaleStep) {
        return GetParam(kParamGuitarOneStringPoly, mProgram, false) == 1;
    }
    return false;
}

// Reads the value the row will have one step after `step`. Within the current program's step count
// it reads the next step. Past the end it reads from the next valid program in the slot list,
// wrapped into the row. With no chain or no valid slot it reads step 0 of the current program.
// rowBase must be the row's first step, else the result is 0.
int32_t ArpEngine::GetStepParamAhead(int rowBase, int step) const {
    if (!IsStepParam(rowBase) || StepOf(rowBase) != 0) return 0;
    // Clamping 'Steps' to 0..kNumSteps keeps an out-of-range stored count from reaching past the
    // row.
    const int steps = std::clamp<int32_t>(GetParam(kParamSteps, mProgram, false), 0, kNumSteps);
    const int next = step + 1;
    if (next >= 0 && next < steps) return GetParam(rowBase + next, mProgram, false);

    const Chain_t* chain = ChainOf(*this);
    if (chain && mChainSlot >= 0 && mChainSlot < kNumSlots) {
        // The slot list that plays on (a playing variation's, as the slot
        // program loads it), searched on from the playing slot, itself last.
        const ChainVar_t* var = VariationOf(*this);
        const int8_t* slots = var ? var->slots : chain->slots;
        for (int i = 1; i <= kNumSlots; ++i) {
            // Starting at i = 1 visits the following slots in order and reaches the playing slot
            // last, at i = kNumSlots.
            const int prog = slots[(mChainSlot + i) % kNumSlots];
            if (!ValidProgram(prog)) continue;
            // 'Steps' may just have been lowered, or be 0: stay inside the row.
            const int ahead = ((next - steps) % kNumSteps + kNumSteps) % kNumSteps;
            return GetParam(rowBase + ahead, prog, false);
        }
    }
    return GetParam(rowBase, mProgram, false);
}

// Int and percent rows are simply set. For a bit-set row, a click flips the clicked member's bit,
// adding or removing it. Values outside min..max, and other kinds, are ignored.
void ArpEngine::ToggleStepValue(int index, int32_t value) {
    const ParamInfo_t info = GetParamInfo(index);
    if (info.IsEmpty()) return;
    if (info.kind == kKindInt || info.kind == kKindPercent) {
        SetParam(index, mProgram, value, false);
        return;
    }
    if (info.kind != kKindBits || value < info.min || value > info.max) return;

    int k = value - info.min;
    if (IsOneStringBits(*this, index, info)) {
        if (value == 0) {
            SetParam(index, mProgram, 0, false);
            return;
        }
        // With min -2, value 1 gives k = 3, which becomes bit 2, the same bit SetParam uses for
        // member 1.
        if (k > 2) k -= 1;
    }
    if (k > 7) return;
    unsigned old = static_cast<unsigned>(GetParam(index, mProgram, false)) & 0xFF;
    const int mode = Mode();
    if (IsArpMode(mode)) {
        const int row = StepRowOf(index);
        // Without the polyphonic option a click replaces the member.
        if ((row == row::kOctave && GetParam(kParamPolyOctave, mProgram, false) == 0) ||
            (row == row::kKeySelect && GetParam(kParamPolyKeySel, mProgram, false) == 0))
            old = 0;
    }
    // XOR adds an absent member or removes a present one: old 0b0110 with k = 1 gives 0b0100. When
    // old was forced to 0, the mask is just the clicked bit.
    const unsigned mask = old ^ (1u << k);
    if (mask == 0) return;  // the last member stays
    SetParam(index, mProgram, static_cast<int32_t>(mask), false);
}

// The velocity sits in bits 3-7 as a five-bit code scaled by 4: code 10 gives 40, and the top code
// 31 gives 127 instead of 124.
int32_t ArpEngine::GetDrumCellVelocity(int index, int program) const {
    if (!IsStepParam(index) || !ValidProgram(program)) return 0;
    if (GetParamInfo(index).kind != kKindDrumCell) return 0;
    const unsigned code = static_cast<uint8_t>(mSteps[program].rows[StepRowOf(index)][StepOf(index)]) >> 3;
    return code == 31 ? 127 : static_cast<int32_t>(4 * code);
}

// An entry with no name shows as reserved with its index. Step parameters get their one-based step
// number in two digits, so step 0 adds "01".
void ArpEngine::GetParamName(int index, char* out, size_t size) const {
    const ParamInfo_t info = GetParamInfo(index);
    Text t{out, size};
    const int len = FieldLen(info.name);
    if (len == 0)
        t.Set("- reserved - (%03d)", index);
    else
        t.Set("%.*s", len, info.name);
    if (IsStepParam(index)) t.Add("%02d", StepOf(index) + 1);
}

// Ints and percents pass the value relative to min; bit sets, drum cells and amps pass the raw
// reading. FormatBitmaskValue sends every kind but bit sets on to FormatParamValue without the
// unit. Any other kind shows "n/a".
void ArpEngine::GetParamValueText(int index, char* out, size_t size, bool listAll) const {
    const ParamInfo_t info = GetParamInfo(index);
    Text t{out, size};
    switch (info.kind) {
        case kKindInt:
        case kKindPercent:
            FormatBitmaskValue(index, out, size, Saturate(int64_t{GetParam(index, mProgram, true)} - info.min),
                               listAll);
            break;
        case kKindBits:
        case kKindDrumCell:
        case kKindAmp: FormatBitmaskValue(index, out, size, GetParam(index, mProgram, false), listAll); break;
        default: t.Set("n/a"); break;
    }
}

// Like the value text but with the unit, while a bit set shows only its first member, followed by
// "*" when it has more. Drum cells and other kinds give an empty text.
void ArpEngine::GetParamDisplay(int index, char* out, size_t size) const {
    const ParamInfo_t info = GetParamInfo(index);
    Text t{out, size};
    switch (info.kind) {
        case kKindInt:
        case kKindPercent:
            FormatParamValue(index, out, size, Saturate(int64_t{GetParam(index, mProgram, true)} - info.min), true);
            break;
        case kKindBits:
            // A bit set is a mask, not a value: show its first member.
            FormatBitmaskValue(index, out, size, GetParam(index, mProgram, false), false);
            break;
        case kKindAmp: FormatParamValue(index, out, size, GetParam(index, mProgram, false), true); break;
        default: t.Clear(); break;
    }
}

// v counts from min; a v of -1 is taken as a request for the current value, read with highestBit.
void ArpEngine::FormatParamValue(int index, char* out, size_t size, int32_t v, bool withUnit) const {
    const ParamInfo_t info = GetParamInfo(index);
    if (v == -1) v = Saturate(int64_t{GetParam(index, mProgram, true)} - info.min);
    FormatParamValueAs(info, index, out, size, v, withUnit);
}

// Builds the text in four passes: a list entry or special formatter, then a number if the text is
// still empty, then the unit, then the chuck-velocity prefix. x is the actual value, v plus min.
void ArpEngine::FormatParamValueAs(const ParamInfo_t& info, int index, char* out, size_t size, int32_t v,
                                   bool withUnit) const {
    Text t{out, size};
    t.Clear();
    if (!size) return;
    const int64_t x = int64_t{v} + info.min;
    const int mode = Mode();

    // Value lists and formatters.
    if (info.list < 0) {
        FormatSpecialValue(info, out, size, v);
        if (t.Empty()) t.Set("n/a");
    } else if (info.list > 0 && v >= 0 && v < kListEntries) {
        const char* entry = ValueListEntry(info.list, v);
        t.Set("%s", entry ? entry : "");
    }

    // Numbers.
    if (t.Empty()) {
        if (IsStepParam(index) && x == 0) {
            t.Set("-");
        } else if (info.list > 0 && v < 0) {
            // A stored byte below the range has no list entry.
            t.Set(index == kParamCurrentChain ? "---" : "n/a");
        } else if (info.list == kListProgramSlot || index == kParamCurrentProgram || index == kParamCtrlProgramChange) {
            // Program slots and program numbers count from 1 in the text, so stored 0 shows "1".
            t.Set("%lld", static_cast<long long>(x + 1));
        } else if (index == kParamCurrentChain && x < -1) {
            t.Set("---");
        } else if (info.kind == kKindAmp) {
            // On the amp scale, 64 shows 1.00 and 127 shows 2.00: below 65 the step is 1/64, and
            // from 65 up it is 1/63.5.
            t.Set("%.2f", x < 65 ? x / 64.0 : x / 63.5);
        } else if (IsStepParam(index) && StepRowOf(index) == row::kGate && IsArpMode(mode) &&
                   GetParam(kParamGateLaneMode, mProgram, false) == kGateLaneGate) {
            // The gate factor doubles every 16 steps: x = 16 shows 2.00, x = -16 shows 0.50, and x
            // = 64 shows 16.0 with one decimal.
            const float factor = std::pow(2.0f, static_cast<float>(x) / 16.0f);
            t.Set(factor >= 10.0f ? "%.1f" : "%.2f", static_cast<double>(factor));
        } else if (IsStepParam(index) && StepRowOf(index) == row::kGate && IsArpMode(mode) &&
                   GetParam(kParamGateLaneMode, mProgram, false) == kGateLaneChance && x == 100) {
            t.Set("A");
        } else if (info.min < -1 && x > 0) {
            // A range that reaches below -1 shows a sign on positive values, so 7 shows "+7".
            t.Set("+%lld", static_cast<long long>(x));
        } else {
            t.Set("%lld", static_cast<long long>(x));
        }
    }

    // Unit.
    const int unitLen = FieldLen(info.unit);
    if (withUnit && unitLen > 0) t.Add(" %.*s", unitLen, info.unit);

    // The chuck velocity is a threshold.
    if (mode == kModeGuitar && index == kParamGuitarChuckValue &&
        GetParam(kParamGuitarChuckMode, mProgram, false) == kChuckVelocity) {
        // The text is copied first because snprintf must not read from the buffer it writes. A v
        // up to 63 reads as an upper bound and 64 or more as a lower bound.
        char body[64];
        std::snprintf(body, sizeof body, "%s", out);
        t.Set("%s%s", v <= 63 ? "<= " : ">= ", body);
    }
}

// For bit sets, walks bits 0-7 from low to high and names each set member. listAll joins the
// members with commas; otherwise the text stops after the first member, adding "*" when a second
// exists.
void ArpEngine::FormatBitmaskValue(int index, char* out, size_t size, int32_t v, bool listAll) const {
    const ParamInfo_t info = GetParamInfo(index);
    if (info.kind != kKindBits) {
        // Hosts ask for the unit on its own.
        FormatParamValue(index, out, size, v, false);
        return;
    }
    Text t{out, size};
    t.Clear();
    if (!size) return;
    const bool oneString = IsOneStringBits(*this, index, info);
    const unsigned mask = static_cast<unsigned>(v) & 0xFF;
    int count = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(mask & (1u << i))) continue;
        ++count;
        if (!t.Empty()) {
            if (listAll) {
                t.Add(",");
            } else if (count == 2) {
                t.Add("*");
                break;
            }
        }
        if (info.list > 0) {
            // In one-string mode, list entries from bit 2 up are one position further on, past the
            // entry for value 0.
            const int entry = (oneString && i >= 2) ? i + 1 : i;
            const char* s = ValueListEntry(info.list, entry);
            t.Add("%s", s ? s : "");
        } else {
            const int m = i + info.min;
            // Outside the full list, a step member equal to the GUI default shows as "-".
            if (IsStepParam(index) && !listAll && m == info.guiDef)
                t.Add("-");
            else if (info.min < 0 && m > 0)
                t.Add("+%d", m);
            else
                t.Add("%d", m);
        }
    }
    // In one-string mode an empty set stands for value 0 and shows "-".
    if (oneString && mask == 0) t.Set("-");
}

// Drum notes: 0 is "-", 1-5 are "k1" to "k5", and 6 and up name note v - 6, so 66 is note 60.
// Lists with a none entry use 0 for it and name v - 1. The program count shows v + 8. Lists not
// handled here leave the text empty.
void ArpEngine::FormatSpecialValue(const ParamInfo_t& info, char* out, size_t size, int32_t v) const {
    Text t{out, size};
    t.Clear();
    switch (info.list) {
        case kListNote: t.Set("%s", NoteName(v)); break;
        case kListDrumNote:
            if (v == 0)
                t.Set("-");
            else if (v >= 1 && v <= 5)
                t.Set("k%d", v);
            else
                t.Set("%s", v > 5 ? NoteName(v - 6) : "n/a");
            break;
        case kListNoteOrNone:
        case kListKeyOrNone:
            if (v == 0)
                t.Set("---");
            else
                t.Set("%s", v > 0 ? NoteName(v - 1) : "n/a");
            break;
        case kListPitchClass: t.Set("%s", v < 1 ? "---" : PitchName(v - 1)); break;
        case kListChordType: t.Set("%s", v < 1 ? "---" : ChordTypeName(v - 1)); break;
        case kListSimpleChord: t.Set("%s", v < 1 ? "---" : KeyName(v - 1)); break;
        case kListProgramCount: t.Set("%lld", static_cast<long long>(int64_t{v} + 8)); break;
        case kListSkinName: t.Set("%s", SkinName(v)); break;
        default: break;
    }
}

void ArpEngine::GetParamLabel(int index, char* out, size_t size) const {
    Text t{out, size};
    if (!size) return;
    if (index == kParamCurrentChain || index == kParamChainVariation) {
        // A pending choice shows beside the one in effect: "3 > 5".
        const int active = index == kParamCurrentChain
                               ? (ChainOf(*this) ? mChain : -1)
                               : (mVariation >= 0 && mVariation < kNumChainVars ? mVariation : -1);
        if (active != GetParam(index, mProgram, false)) {
            char shown[64], pending[64];
            // The active value is passed plus one as the value relative to min. With no active
            // chain this passes 0, not the -1 that FormatParamValue would take as a request for
            // the current value.
            FormatParamValue(index, shown, sizeof shown, active + 1, false);
            GetParamDisplay(index, pending, sizeof pending);
            t.Set("%s > %s", shown, pending);
            return;
        }
    }
    if (IsStepParam(index)) {
        GetParamValueText(index, out, size, false);
        return;
    }
    GetParamDisplay(index, out, size);
    if (out[0] == '^') {
        // Operator entries carry an explanation after the symbol.
        char symbol[64];
        // The symbol runs from after the '^' to the first space, cut to 63 characters.
        size_t n = std::strcspn(out + 1, " ");
        if (n >= sizeof symbol) n = sizeof symbol - 1;
        std::memcpy(symbol, out + 1, n);
        symbol[n] = 0;
        t.Set("%s", symbol);
    }
}

// Strips the first occurrence of the unit and any trailing spaces, then formats every value in
// range without its unit and compares the texts exactly. Failing that, it reads the text as a
// whole number and compares it with each formatted value read the same way. The first match wins
// and sets *found. No match returns 0 with *found false, so only found tells a miss from a real 0.
int32_t ArpEngine::ParamValueFromText(int index, const char* text, bool* found) const {
    if (found) *found = false;
    const ParamInfo_t info = GetParamInfo(index);
    if (!text || info.IsEmpty()) return 0;
    char buf[128];
    // Input is copied into a 128-byte buffer, so longer text is truncated before matching.
    std::snprintf(buf, sizeof buf, "%s", text);
    const int unitLen = FieldLen(info.unit);
    if (unitLen > 0) {
        char unit[sizeof info.unit + 1];
        std::snprintf(unit, sizeof unit, "%.*s", unitLen, info.unit);
        if (char* at = std::strstr(buf, unit)) *at = 0;
    }
    for (size_t n = std::strlen(buf); n > 0 && buf[n - 1] == ' '; --n) buf[n - 1] = 0;

    char candidate[128];
    for (int i = 0; i <= info.max - info.min; ++i) {
        FormatParamValue(index, candidate, sizeof candidate, i, false);
        if (std::strcmp(candidate, buf) == 0) {
            if (found) *found = true;
            return info.min + i;
        }
    }
    // A number names the value shown as that number: the texts of programs
    // and channels count from 1, and "7" is the value shown "+7".
    double number = 0.0;
    if (!ReadWholeNumber(buf, &number)) return 0;
    for (int i = 0; i <= info.max - info.min; ++i) {
        FormatParamValue(index, candidate, sizeof candidate, i, false);
        double shown = 0.0;
        if (ReadWholeNumber(candidate, &shown) && shown == number) {
            if (found) *found = true;
            return info.min + i;
        }
    }
    return 0;
}

}  // namespace cindral
