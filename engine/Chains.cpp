// Chain and chain-variation records: initialising, inserting, copying and
// naming them, and the text that describes a variation's condition.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/ArpEngine.h"
#include "engine/EditClipboard.h"
#include "engine/RecordsMutex.h"
#include "engine/TextCopy.h"

namespace cindral {

namespace {

constexpr int kLastChain = kNumChains - 1;
constexpr int kLastVar = kNumChainVars - 1;

// Chain and variation indices are checked against the array sizes before any record is touched.
bool ValidChain(int c) { return c >= 0 && c < kNumChains; }
bool ValidVar(int v) { return v >= 0 && v < kNumChainVars; }

// Parameters and slots -1; conditions: input -1, operator 0, values -1.
void ResetVariation(ChainVar_t& v) {
    std::memset(v.params, kNone, sizeof v.params);
    std::memset(v.slots, kNone, sizeof v.slots);
    // Each of the two conditions takes kCondParamStride bytes, addressed by the kCondPos offsets.
    for (int k = 0; k < 2; ++k) {
        int8_t* c = &v.cond[kCondParamStride * k];
        c[kCondPosInput] = kNone;
        c[kCondPosOperator] = kOpEq;
        c[kCondPosValueLo] = c[kCondPosValueMid] = c[kCondPosValueHi] = kNone;
    }
}

// The views are redrawn only when the caller asks with kEditRefresh and this is the live engine.
void RefreshChainEdit(ArpEngine& e, int flags) {
    if (!(flags & kEditRefresh) || !e.IsLiveEngine()) return;
    e.mPlug->RefreshModeView();
    e.mPlug->RefreshProgramView();
    e.mPlug->RefreshChainHeader();
}

// The status texts leave their "%s" empty; numbers are 1-based.
template <class... A>
void ShowStatus(ArpEngine& e, const char* format, A... args) {
    char text[96];
    // The empty string fills the format's first "%s", so "Chain %sC%02d" with 3 reads "Chain C03";
    // longer texts are cut to 95 characters.
    std::snprintf(text, sizeof text, format, "", args...);
    e.mPlug->ShowStatusTextTimed(text);
}

// The 4 parameter bytes and 8 slots of a chain (variation -1) or of one of
// its variations.
template <class Chain>
auto* ParamsOf(Chain& c, int v) {
    return v < 0 ? c.params : c.vars[v].params;
}
template <class Chain>
auto* SlotsOf(Chain& c, int v) {
    return v < 0 ? c.slots : c.vars[v].slots;
}

}  // namespace

// Chains c onward each move up one place and the last chain is overwritten.
void ArpEngine::InsertChain(int c, int flags) {
    if (!ValidChain(c)) {
        if (flags & kEditStatus) mPlug->ShowStatusTextTimed("Can't insert, no chain selected");
        return;
    }
    // Copying runs from the top down, so each chain is read before its place is written.
    for (int d = kNumChains - 1; d > c; --d) CopyChain(d, d - 1, this);
    // Flag 0 keeps InitChain silent; the refresh and status then happen once, below.
    InitChain(c, 0);

    // A copied chain or variation of this bank moves with its chain; the
    // one pushed to the last place counts as gone.
    {
        // The clipboard is shared between engines, so it is changed only under the records lock.
        std::lock_guard<std::mutex> lock(gRecordsMutex);
        EditClipboard& clip = gClipboard;
        if (clip.srcEngine == &ClipboardSelf() && (clip.kind == kClipChain || clip.kind == kClipChainVar) &&
            clip.chain >= c) {
            // A copy at kLastChain - 1 or above is emptied; one lower down follows its chain up by
            // one.
            if (clip.chain + 1 >= kLastChain) {
                clip.kind = kClipEmpty;
                clip.chain = kNone;
            } else {
                ++clip.chain;
            }
        }
    }

    RefreshChainEdit(*this, flags);
    if (flags & kEditStatus) ShowStatus(*this, "Inserted empty Chain at %sC%02d", c + 1);
}

// Parameters and slots of the chain and of every variation are reset. The name field is zeroed
// before it is written, so the bytes after the terminator are zero; for c = 4 the name is "Chain
// 05".
void ArpEngine::InitChain(int c, int flags) {
    if (!ValidChain(c)) {
        if (flags & kEditStatus) mPlug->ShowStatusTextTimed("Can't initialize, no chain selected");
        return;
    }
    Chain_t& chain = mChains[c];
    std::memset(chain.params, kNone, sizeof chain.params);
    std::memset(chain.slots, kNone, sizeof chain.slots);
    for (ChainVar_t& v : chain.vars) ResetVariation(v);
    std::memset(chain.name, 0, sizeof chain.name);
    std::snprintf(chain.name, sizeof chain.name, "Chain %02d", c + 1);

    RefreshChainEdit(*this, flags);
    if (flags & kEditStatus) ShowStatus(*this, "Chain %sC%02d was initialized", c + 1);
}

// A null source means this engine. Copying a chain onto itself is skipped, and otherwise the whole
// record is copied, name and variations included.
void ArpEngine::CopyChain(int dst, int src, const ArpEngine* srcEngine) {
    if (!srcEngine) srcEngine = this;
    if (!ValidChain(dst) || !ValidChain(src) || (srcEngine == this && dst == src)) return;
    mChains[dst] = srcEngine->mChains[src];
}

void ArpEngine::SetChainName(int c, const char* text) {
    if (!ValidChain(c)) return;
    // The whole field is rewritten, so no byte of an older name is stored on.
    std::memset(mChains[c].name, 0, kNameSize);
    CopyText(mChains[c].name, kNameSize, text);
    if (IsLiveEngine()) mPlug->RefreshChainName();
}

// Works like InsertChain within one chain's variations: the last variation is overwritten and v is
// reset.
void ArpEngine::InsertChainVar(int c, int v, int flags) {
    if (!ValidChain(c) || !ValidVar(v)) {
        if (flags & kEditStatus) mPlug->ShowStatusTextTimed("Can't insert, no chain variation selected");
        return;
    }
    ChainVar_t* vars = mChains[c].vars;
    for (int f = kLastVar; f > v; --f) vars[f] = vars[f - 1];
    InitChainVar(c, v, 0);

    // A copied variation of this chain moves with it; the one pushed to the
    // last place counts as gone.
    {
        std::lock_guard<std::mutex> lock(gRecordsMutex);
        EditClipboard& clip = gClipboard;
        if (clip.srcEngine == &ClipboardSelf() && clip.kind == kClipChainVar && clip.chain == c &&
            clip.variation >= v) {
            // A copied variation at kLastVar - 1 or above is emptied; a lower one follows its
            // variation up by one.
            if (clip.variation + 1 >= kLastVar) {
                clip.kind = kClipEmpty;
                clip.variation = kNone;
            } else {
                ++clip.variation;
            }
        }
    }

    RefreshChainEdit(*this, flags);
    if (flags & kEditStatus) ShowStatus(*this, "Inserted empty ChainVar at %sC%02d:V%d", c + 1, v + 1);
}

void ArpEngine::InitChainVar(int c, int v, int flags) {
    if (!ValidChain(c) || !ValidVar(v)) {
        if (flags & kEditStatus) mPlug->ShowStatusTextTimed("Can't initialize, no chain variation selected");
        return;
    }
    ResetVariation(mChains[c].vars[v]);
    RefreshChainEdit(*this, flags);
    if (flags & kEditStatus) ShowStatus(*this, "Chain variation %sC%02d:V%d was initialized", c + 1, v + 1);
}

// Here kNone for dv or sv stands for the chain's own parameters and slots instead of a
// variation's. Copying a record onto the same one in the same engine is skipped.
void ArpEngine::CopyChainVar(int dc, int dv, int sc, int sv, const ArpEngine* srcEngine) {
    if (!srcEngine) srcEngine = this;
    if (!ValidChain(dc) || !ValidChain(sc)) return;
    if ((dv != kNone && !ValidVar(dv)) || (sv != kNone && !ValidVar(sv))) return;
    if (srcEngine == this && dc == sc && dv == sv) return;
    CopyChainVarRecords(mChains[dc], dv, srcEngine->mChains[sc], sv);
}

// When both indices are variations, the whole variation record is copied, conditions included.
// Otherwise only parameters and slots move between the chain level and a variation; for example,
// dv -1 with sv 2 copies variation 2's bytes into the chain's own arrays.
void ArpEngine::CopyChainVarRecords(Chain_t& to, int dv, const Chain_t& from, int sv) {
    if ((dv != kNone && !ValidVar(dv)) || (sv != kNone && !ValidVar(sv))) return;
    if (dv >= 0 && sv >= 0) {
        to.vars[dv] = from.vars[sv];
        return;
    }
    // Names and conditions stay where they are.
    std::memmove(ParamsOf(to, dv), ParamsOf(from, sv), sizeof Chain_t::params);
    std::memmove(SlotsOf(to, dv), SlotsOf(from, sv), sizeof Chain_t::slots);
}

void ArpEngine::GetChainVarConditionText(int c, int v, int k, char* out, size_t size) const {
    // The output is cleared first, so invalid indices leave an empty string.
    CopyText(out, size, "");
    if (!ValidChain(c) || !ValidVar(v) || k < 0 || k > 1) return;
    const int8_t* cond = &mChains[c].vars[v].cond[kCondParamStride * k];
    if (cond[kCondPosInput] == kCondNone) {
        CopyText(out, size, "- no condition -");
        return;
    }
    // The texts of input, operator and values under this variation's own
    // descriptors (the values' list follows its input).
    const int first = kFirstCondParam + kCondParamStride * k;
    char text[kCondParamStride][64];
    for (int pos = 0; pos < kCondParamStride; ++pos) {
        const ParamInfo_t info = GetChainVarValueInfo(first + pos, c, v);
        // Stored bytes are offset by the descriptor's minimum to give the formatter its value
        // position.
        FormatParamValueAs(info, first + pos, text[pos], sizeof text[pos], cond[pos] - info.min, false);
    }
    // "^[]   (in range)" reads "[]".
    char* op = text[kCondPosOperator];
    if (op[0] == '^') {
        // The length passed covers the terminator, so the shifted text stays terminated.
        std::memmove(op, op + 1, std::strlen(op));
        op[std::strcspn(op, " ")] = '\0';
    }
    const char* input = text[kCondPosInput];
    // Range operators read as "<input> in range [<lo> .. <mid>]", with hi left out, matching how
    // EvalConditionValues treats ranges.
    const bool in = std::strcmp(op, "[]") == 0, notIn = std::strcmp(op, "![]") == 0;
    if (in || notIn) {
        std::snprintf(out, size, "%s %s [%s .. %s]", input, in ? "in range" : "not in range", text[kCondPosValueLo],
                      text[kCondPosValueMid]);
        return;
    }
    std::snprintf(out, size, "%s %s ", input, op);
    bool any = false;
    for (int pos = kCondPosValueLo; pos <= kCondPosValueHi; ++pos) {
        // Values whose text starts with '-', such as an unset "---", are skipped; if none remain,
        // "'---'" stands in.
        if (text[pos][0] == '-') continue;
        if (any) AppendText(out, size, ", ");
        AppendText(out, size, text[pos]);
        any = true;
    }
    if (!any) AppendText(out, size, "'---'");
}

}  // namespace cindral
