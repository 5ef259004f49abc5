#include "engine/SkinNames.h"

#include <atomic>

namespace cindral {

namespace {
// Set once by the editor's start-up while the host threads may be reading.
std::atomic<SkinNameSource> gSkinNameSource{nullptr};
}  // namespace

void SetSkinNameSource(SkinNameSource source) { gSkinNameSource.store(source); }

const char* SkinName(int number) {
    SkinNameSource source = gSkinNameSource.load();
    if (!source || number < 0) return "n/a";
    const char* name = source(number);
    return (name && *name) ? name : "n/a";
}

}  // namespace cindral
