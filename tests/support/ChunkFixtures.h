// Helpers for the chunk, preset-file and upgrade tests: chunk buffers on the
// heap, a bank filled with seeded random content, a byte snapshot of every
// bank record, and a tagged-element builder that knows nothing of the
// engine's writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/Chunks.h"
#include "engine/Random.h"

namespace cindral::test {

inline std::unique_ptr<ChunkBuf_t> NewChunkBuf() {
    auto b = std::make_unique<ChunkBuf_t>();
    b->Reset();
    return b;
}

inline std::unique_ptr<ChunkBuf_t> ChunkFrom(const std::vector<uint8_t>& bytes) {
    auto b = NewChunkBuf();
    const size_t n = std::min(bytes.size(), sizeof b->data);
    std::memcpy(b->data, bytes.data(), n);
    b->length = static_cast<int32_t>(n);
    return b;
}

inline std::vector<uint8_t> Bytes(const ChunkBuf_t& b) { return std::vector<uint8_t>(b.data, b.data + b.length); }

// Every byte a bank load may change.
inline std::vector<uint8_t> BankSnapshot(const ArpEngine& e) {
    std::vector<uint8_t> s;
    auto add = [&](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        s.insert(s.end(), b, b + n);
    };
    add(&e.mBank, sizeof e.mBank);
    add(e.mChains, sizeof e.mChains);
    add(e.mPrograms, sizeof e.mPrograms);
    add(e.mSteps, sizeof e.mSteps);
    add(e.mNames, sizeof e.mNames);
    return s;
}

// Random content in every record, with the bytes the reader interprets kept
// valid: version 22, 128 programs, a mode, a current program and chain.
inline void FillRandomBank(ArpEngine& e, uint32_t seed, int mode = 1) {
    ArpSeed(seed);
    auto fill = [](void* p, size_t n) {
        uint8_t* b = static_cast<uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(ArpRand());
    };
    fill(&e.mBank, sizeof e.mBank);
    fill(e.mChains, sizeof e.mChains);
    fill(e.mPrograms, sizeof e.mPrograms);
    fill(e.mSteps, sizeof e.mSteps);
    for (int p = 0; p < kNumPrograms; ++p) {
        e.mPrograms[p].b[prog::kVersion] = kBankVersion;
        std::memset(e.mNames[p].text, 0, kNameSize);
        std::snprintf(e.mNames[p].text, kNameSize, "Random %d/%u", p, seed);
    }
    for (Chain_t& c : e.mChains) {
        std::memset(c.name, 0, kNameSize);
        std::snprintf(c.name, kNameSize, "Chain %u", static_cast<unsigned>(ArpRand()));
    }
    e.mBank.b[bank::kVersion] = kBankVersion;
    e.mBank.b[bank::kMode] = static_cast<int8_t>(mode);
    e.mBank.b[bank::kNumPrograms] = 120;
    e.mBank.b[bank::kCurProgram] = 5;
    e.mBank.b[bank::kSelectedLane] = 2;
    e.mBank.b[bank::kNumChains] = 8;
    e.mBank.b[bank::kCurChain] = -1;
    e.mBank.b[bank::kChainVariation] = -1;
    e.mBank.b[bank::kTail] = 2;
    e.mMode = static_cast<uint8_t>(mode);
}

// Tagged elements, little-endian lengths, built straight from the layout.
struct Tlv {
    std::vector<uint8_t> b;

    Tlv& Raw(const std::vector<uint8_t>& bytes) {
        for (uint8_t x : bytes) b.push_back(x);
        return *this;
    }
    Tlv& Tag(const char* tag) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
        return *this;
    }
    Tlv& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Tlv& El(const char* tag, const std::vector<uint8_t>& payload) {
        return Tag(tag).U32(static_cast<uint32_t>(payload.size())).Raw(payload);
    }
    Tlv& El(const char* tag, const void* p, size_t n) {
        const uint8_t* x = static_cast<const uint8_t*>(p);
        return El(tag, std::vector<uint8_t>(x, x + n));
    }
};

// An uncompressed program element built from the records.
inline std::vector<uint8_t> ProgramElement(const ProgramParams_t& rec, const char* name, const StepBlock_t& steps,
                                           int prgpLength = 91) {
    Tlv body;
    std::vector<uint8_t> r(reinterpret_cast<const uint8_t*>(rec.b), reinterpret_cast<const uint8_t*>(rec.b) + 91);
    r.resize(static_cast<size_t>(prgpLength), 0);
    body.El("prgp", r);
    char n[kNameSize] = {};
    std::snprintf(n, sizeof n, "%s", name);
    body.El("pgnm", n, kNameSize);
    const char* tags[6] = {"stp0", "stp1", "stp2", "stp3", "stp4", "stp5"};
    for (int k = 0; k < 6; ++k) body.El(tags[k], steps.rows[k], 64);
    Tlv t;
    t.El("prog", body.b);
    return t.b;
}

}  // namespace cindral::test
