#include "engine/ArpEngine.h"

#include <memory>

#include "engine/EditClipboard.h"
#include "engine/RecordsMutex.h"

namespace cindral {

void ArpEngine::InitEngine() {
    // Every field takes the initial value its declaration gives: the engine
    // is built afresh in place and keeps only its plug-in object.
    EngineHost* const host = mPlug;
    std::destroy_at(this);
    std::construct_at(this);
    SetHost(host);
    // A new plug-in object's engine empties the process's clipboard.
    if (IsLiveEngine()) {
        std::lock_guard<std::mutex> lock(gRecordsMutex);
        gClipboard.Clear();
    }
}


ChainVar_t* ArpEngine::ActiveVariation() {
    Chain_t* c = ActiveChain();
    return (c && mVariation >= 0 && mVariation < kNumChainVars) ? &c->vars[mVariation] : nullptr;
}

}  // namespace cindral
