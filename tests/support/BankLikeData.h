// Test and benchmark data shaped like a bank body: program-sized records of
// small parameter values, a name and repeating step rows, each a little
// different from the last. Draws from this thread's ArpRand state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/Random.h"

namespace cindral::test {

inline std::vector<uint8_t> MakeBankLike(size_t n) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> rec(595, 0);
    for (size_t i = 0; i < 91; ++i) rec[i] = static_cast<uint8_t>(ArpRand() % 24);
    while (out.size() < n) {
        for (int k = 0; k < 6; ++k) rec[static_cast<size_t>(ArpRand() % 91)] = static_cast<uint8_t>(ArpRand() % 24);
        std::snprintf(reinterpret_cast<char*>(&rec[91]), 48, "Program %d", static_cast<int>(out.size() / 595) + 1);
        for (size_t row = 0; row < 6; ++row) {
            const int period = 1 << (ArpRand() % 5);
            for (size_t s = 0; s < 64; ++s)
                rec[139 + row * 72 + s] =
                    static_cast<uint8_t>(s % static_cast<size_t>(period) == 0 ? 64 + ArpRand() % 64 : (s % 3) * 5);
        }
        out.insert(out.end(), rec.begin(), rec.end());
    }
    out.resize(n);
    return out;
}

}  // namespace cindral::test
