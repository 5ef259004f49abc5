// Chain and chain-variation records: initialising them.
#include <cstdio>
#include <cstring>

#include "engine/ArpEngine.h"

namespace cindral {

namespace {

bool ValidChain(int c) { return c >= 0 && c < kNumChains; }

// Parameters and slots -1; conditions: input -1, operator 0, values -1.
void ResetVariation(ChainVar_t& v) {
    std::memset(v.params, kNone, sizeof v.params);
    std::memset(v.slots, kNone, sizeof v.slots);
    for (int k = 0; k < 2; ++k) {
        int8_t* c = &v.cond[5 * k];
        c[0] = kNone;
        c[1] = 0;
        c[2] = c[3] = c[4] = kNone;
    }
}

void RefreshChainEdit(ArpEngine& e, int flags) {
    if (!(flags & kEditRefresh) || !e.IsLiveEngine()) return;
    e.mPlug->RefreshModeView();
    e.mPlug->RefreshProgramView();
    e.mPlug->RefreshChainHeader();
}

}  // namespace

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
    if (flags & kEditStatus) {
        char text[64];
        std::snprintf(text, sizeof text, "Chain %sC%02d was initialized", "", c + 1);
        mPlug->ShowStatusTextTimed(text);
    }
}

void ArpEngine::InitChainVar(int c, int v, int flags) {
    if (!ValidChain(c) || v < 0 || v >= kNumChainVars) {
        if (flags & kEditStatus) mPlug->ShowStatusTextTimed("Can't initialize, no chain variation selected");
        return;
    }
    ResetVariation(mChains[c].vars[v]);
    RefreshChainEdit(*this, flags);
    if (flags & kEditStatus) {
        char text[64];
        std::snprintf(text, sizeof text, "Chain variation %sC%02d:V%d was initialized", "", c + 1, v + 1);
        mPlug->ShowStatusTextTimed(text);
    }
}

}  // namespace cindral
