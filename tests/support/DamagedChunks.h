// Damage done to a saved bank chunk the way a broken file or a careless
// host does it: a length field that says the wrong thing, an element whose
// tag is lost, bytes after the end. Works on the bytes alone, so that every
// test program (engine, plug-in, both modules, host tool) can use it.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace cindral::test {

inline uint32_t ChunkU32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline void SetChunkU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Where program `index` of a bank chunk (at offset 0, "bbnk" first) begins,
// in either form: after the 3,622-byte body, or after the "bnkc" stream.
inline size_t ProgramOffset(const std::vector<uint8_t>& bank, int index) {
    size_t pos = std::memcmp(bank.data() + 8, "bnkc", 4) == 0 ? 16 + ChunkU32(bank, 12) : 8 + 3622;
    for (int i = 0; i < index; ++i) pos += 8 + ChunkU32(bank, pos + 4);
    return pos;
}

inline size_t ProgramLength(const std::vector<uint8_t>& bank, int index) {
    return ChunkU32(bank, ProgramOffset(bank, index) + 4);
}

// The bank with program `index`'s length field set to `length`.
inline std::vector<uint8_t> WithProgramLength(std::vector<uint8_t> bank, int index, uint32_t length) {
    SetChunkU32(bank, ProgramOffset(bank, index) + 4, length);
    return bank;
}

// How a program's length field is damaged, relative to the length it had.
struct LengthDamage {
    const char* name;
    int64_t delta;        // added to the length
    bool nextProgramToo;  // the length also covers the next program
};

inline const LengthDamage kLengthDamages[] = {
    {"one byte longer", 1, false},
    {"one byte shorter", -1, false},
    {"eight bytes shorter", -8, false},
    {"zero", INT64_MIN, false},
    {"covering the next program too", 0, true},
};

inline std::vector<uint8_t> WithDamagedProgramLength(const std::vector<uint8_t>& bank, int index,
                                                     const LengthDamage& d) {
    const int64_t own = static_cast<int64_t>(ProgramLength(bank, index));
    int64_t length = d.delta == INT64_MIN ? 0 : own + d.delta;
    if (d.nextProgramToo) length += 8 + static_cast<int64_t>(ProgramLength(bank, index + 1));
    return WithProgramLength(bank, index, static_cast<uint32_t>(length));
}

// The offset of every length field of a bank chunk: the "bbnk" and "bnkc"
// headers, each element of an uncompressed body, and each program with the
// elements inside an uncompressed one.
inline std::vector<size_t> LengthFields(const std::vector<uint8_t>& bank) {
    std::vector<size_t> at{4};
    auto tagIs = [&](size_t pos, const char* tag) {
        return pos + 8 <= bank.size() && std::memcmp(bank.data() + pos, tag, 4) == 0;
    };
    size_t pos = 8;
    if (tagIs(8, "bnkc")) {
        at.push_back(12);
        pos = 16 + ChunkU32(bank, 12);
    } else {
        for (; pos < 8 + 3622; pos += 8 + ChunkU32(bank, pos + 4)) at.push_back(pos + 4);
    }
    for (; tagIs(pos, "prog") || tagIs(pos, "prgc"); pos += 8 + ChunkU32(bank, pos + 4)) {
        at.push_back(pos + 4);
        if (!tagIs(pos, "prog")) continue;
        const size_t end = pos + 8 + ChunkU32(bank, pos + 4);
        for (size_t in = pos + 8; in + 8 <= end; in += 8 + ChunkU32(bank, in + 4)) at.push_back(in + 4);
    }
    return at;
}

inline std::string AsText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

inline std::vector<uint8_t> AsBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace cindral::test
