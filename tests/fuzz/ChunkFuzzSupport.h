// Shared by the chunk and preset-file fuzz targets: an engine on the heap
// with a silent host, a byte snapshot of its bank, and empty built-in bank
// images (the fuzzed readers never load one; the generated images are not
// part of the fuzz build).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/Chunks.h"
#include "engine/DefaultBanks.h"
#include "engine/EngineHost.h"
#include "tests/support/ChunkFixtures.h"

namespace fuzz {

using namespace cindral;

inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline EngineHost& SilentHost() {
    static EngineHost host;
    return host;
}

// A fresh engine whose bank holds a known pattern in every record byte.
inline std::unique_ptr<ArpEngine> NewEngine() {
    auto e = std::make_unique<ArpEngine>();
    e->SetHost(&SilentHost());
    e->InitEngine();
    uint8_t x = 1;
    auto fill = [&](void* p, size_t n) {
        uint8_t* b = static_cast<uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) b[i] = x = static_cast<uint8_t>(x * 5 + 3);
    };
    fill(e->mChains, sizeof e->mChains);
    fill(e->mPrograms, sizeof e->mPrograms);
    fill(e->mSteps, sizeof e->mSteps);
    for (Chain_t& c : e->mChains) c.name[kNameSize - 1] = '\0';  // names are always terminated
    e->mBank.b[bank::kMode] = 1;
    e->mBank.b[bank::kNumPrograms] = 120;
    e->mBank.b[bank::kNumChains] = 8;
    e->mBank.b[bank::kCurChain] = -1;
    return e;
}

// Every byte a load may change.
inline std::vector<uint8_t> Snapshot(const ArpEngine& e) { return test::BankSnapshot(e); }

inline std::unique_ptr<ChunkBuf_t> BufferFrom(const uint8_t* data, size_t size) {
    auto b = std::make_unique<ChunkBuf_t>();
    b->Reset();
    const size_t n = size < sizeof b->data ? size : sizeof b->data;
    if (n) std::memcpy(b->data, data, n);
    b->length = static_cast<int32_t>(n);
    return b;
}

}  // namespace fuzz
