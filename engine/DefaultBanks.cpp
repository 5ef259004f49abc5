// The three built-in banks and their loading. The images are complete bank
// files generated at build time from engine/banks/*.txt (cindral-mkbank).
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/Chunks.h"
#include "engine/DefaultBanks.h"

namespace cindral {

int DefaultBankFamily(int mode) { return mode == kModeDrum ? 1 : mode == kModeGuitar ? 2 : 0; }

DefaultBankImage GetDefaultBankImage(int family) {
    switch (family) {
        case 1: return {kDefaultBankDrum, kDefaultBankDrumSize};
        case 2: return {kDefaultBankGuitar, kDefaultBankGuitarSize};
        default: return {kDefaultBankArp, kDefaultBankArpSize};
    }
}

void ArpEngine::LoadDefaultBank(int loadMode, bool applyHostRule) {
    // A buffer per call: mode switches on different threads never share one.
    auto buf = std::make_unique<ChunkBuf_t>();
    buf->Reset();
    const DefaultBankImage img = GetDefaultBankImage(DefaultBankFamily(mMode));
    const int size = std::clamp(img.size, 0, kChunkCapacity);
    if (img.data && size > 0) std::memcpy(buf->data, img.data, static_cast<size_t>(size));
    buf->length = size;
    char err[kErrorTextSize] = {};
    Bank_SetChunk(buf.get(), kFxbHeaderSize, loadMode, err, sizeof err);
    if (applyHostRule && mPlug->HostTurnsOffSampleAccurate()) mBank.b[bank::kSampleAccurate] = 0;
}

}  // namespace cindral
