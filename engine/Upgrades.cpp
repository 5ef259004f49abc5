// Upgrades of banks and programs written by older versions. Versions 8-19
// are rewritten in the chunk buffer into the version-20 layout that the
// readers accept; versions 20 and 21 are brought to 22 in memory by the
// fix-ups after each read.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/Chunks.h"

namespace cindral {

namespace {

constexpr int8_t kSyncMap[15] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 3, 7, 10, 13, 14, 16};
constexpr int8_t kQuantMap[11] = {0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12};

uint8_t ByteAt(const ChunkBuf_t* buf, int64_t pos) {
    return (pos >= 0 && pos < std::min<int64_t>(buf->capacity, kChunkCapacity)) ? buf->data[pos] : 0;
}

// Old-layout conversions (below). Each rewrites the buffer from its start.
bool UpgradeBank(ArpEngine* engine, ChunkBuf_t* buf, int oldStart, int version);
bool UpgradeProgram(ArpEngine* engine, ChunkBuf_t* buf, int pos, int version);

}  // namespace

void FixupProgramBytes(ProgramParams_t& rec, StepBlock_t& steps, int mode, BankParams_t* palmTarget) {
    int8_t* b = rec.b;
    // Version 20 and below stored the fixed input keys one lower.
    if (b[prog::kVersion] <= 20) {
        b[prog::kVersion] = 21;
        if (mode == kModeFixedKeys)
            for (int i = 0; i < prog::fixed::kNumKeys; ++i) {
                int8_t& key = b[prog::fixed::kInputKey1 + i];
                key = static_cast<int8_t>(std::min(key + 1, 127));
            }
    }
    if (b[prog::kVersion] > 21) return;
    // The palm and chuck settings moved into the bank area.
    b[prog::kVersion] = 22;
    if (mode == kModeGuitar && palmTarget)
        std::memcpy(palmTarget->b + bank::guitar::kPalmNote, b + prog::guitar::kOldPalmNote,
                    prog::guitar::kOldPalmBytes);
    // The sync table grew.
    const int s = b[prog::kSync];
    b[prog::kSync] = (s >= 0 && s <= 14) ? kSyncMap[s] : 5;
    // The gate lane's unit became 1/16 of a step.
    if (IsArpMode(mode) && b[prog::kGateLaneMode] == kGateLaneGate) {
        for (int8_t& v : steps.rows[row::kGate]) {
            const int g = v * 16;
            v = static_cast<int8_t>(g < -46 ? -47 : std::min(g, 80));
        }
    }
}

void FixupBankArea(BankParams_t& bank) {
    bank.b[bank::kVersion] = kBankVersion;
    for (int i : {bank::kChainQuant, bank::kInputQuant}) {
        const int v = bank.b[i];
        if (v >= 0 && v <= 10) bank.b[i] = kQuantMap[v];
    }
    bank.b[bank::kSampleAccurate] = 1;
    bank.b[bank::kClockOffset] = 0;
}

void ArpEngine::FixupProgramRecord(int program) {
    const int p = ProgramIndex(program);
    FixupProgramBytes(mPrograms[p], mSteps[p], Mode(), p == ProgramIndex(mProgram) ? &mBank : nullptr);
}

int ArpEngine::Convert_Bank(ChunkBuf_t* buf, int* pos) {
    if (!buf || !pos) return 0;
    const int64_t cap = std::clamp<int64_t>(buf->capacity, 0, kChunkCapacity);
    const int64_t p = *pos;
    int version = 0;
    bool header = false;
    if (TagIs(buf->data, cap, p, "tffp")) {
        header = true;
        const bool tagged = TagIs(buf->data, cap, p + 8, "bbnk");
        version = ByteAt(buf, tagged ? p + 24 : p + 8);
        if (!tagged && version == 0) {
            // An untagged chunk without a bank version: its first program's.
            const int first = ByteAt(buf, p + 8 + 324);
            version = (first >= 9 && p + 8 + 324 < cap) ? first : 0;
        }
        *pos = static_cast<int>(p + 8);
    } else if (ByteAt(buf, p) == 8 && p < cap) {
        version = 8;
    } else if (TagIs(buf->data, cap, p, "bbnk")) {
        version = ByteAt(buf, p + 16);
    } else {
        return 0;
    }
    if ((version >= 8 && version <= 17) || version == 19) {
        const int startOfOld = header ? static_cast<int>(p + 8) : static_cast<int>(p);
        UpgradeBank(this, buf, startOfOld, version);
        *pos = 8;
    }
    return version;
}

int ArpEngine::Convert_Program(ChunkBuf_t* buf, int* pos) {
    if (!buf || !pos) return 0;
    const int64_t cap = std::clamp<int64_t>(buf->capacity, 0, kChunkCapacity);
    const int64_t p = *pos;
    if (TagIs(buf->data, cap, p, "prgc")) return 0;  // its version lies inside the stream
    const bool tagged = TagIs(buf->data, cap, p, "prog");
    const int version = ByteAt(buf, tagged ? p + 16 : p);
    if ((version >= 8 && version <= 17) || version == 19) {
        if (UpgradeProgram(this, buf, static_cast<int>(p), version)) *pos = 0;
    }
    return version;
}

namespace {

// ---- Old-image access ----------------------------------------------------------

constexpr int kOldRecord8 = 576;
constexpr int kOldRecord = 585;
constexpr int kOldBankArea = 20;
constexpr int kOldChain = 19;
constexpr int kOldChains = kOldBankArea;                             // chains follow the bank area
constexpr int kOldPrograms = kOldBankArea + kNumChains * kOldChain;  // 324
constexpr int kOldRows = 89;
constexpr int kOldName = 537;
constexpr int kWorkArea = 768;

// A read-only view of the old image; reads outside it yield 0.
struct Old {
    const uint8_t* d;
    int64_t size;
    uint8_t U(int64_t i) const { return (i >= 0 && i < size) ? d[i] : 0; }
    int8_t S(int64_t i) const { return static_cast<int8_t>(U(i)); }
    Old At(int64_t off) const {
        if (off < 0 || off > size) return Old{d, 0};
        return Old{d + off, size - off};
    }
    Old Take(int64_t n) const { return Old{d, std::min(size, std::max<int64_t>(n, 0))}; }
    void Copy(int64_t off, uint8_t* dst, int n) const {
        for (int i = 0; i < n; ++i) dst[i] = U(off + i);
    }
};

// The new image, written from the start of the chunk buffer; a write that
// does not fit fails the step instead of running past the buffer.
struct Out {
    ChunkBuf_t* buf;
    bool ok = true;
    int Pos() const { return buf->length; }
    void Put(const void* p, int n) { ok = ok && buf->Put(p, n); }
    void Byte(int v) {
        const uint8_t b = static_cast<uint8_t>(v);
        Put(&b, 1);
    }
    void Tag(const char* t) { Put(t, 4); }
    void U32(uint32_t v) { ok = ok && buf->PutU32(v); }
    void El(const char* t, const uint8_t* p, int n) {
        Tag(t);
        U32(static_cast<uint32_t>(n));
        Put(p, n);
    }
    // Patches the length field of an element begun at `at`.
    void CloseLength(int at) {
        if (ok && at + 8 <= buf->length) WriteU32LE(buf->data + at + 4, static_cast<uint32_t>(buf->length - at - 8));
    }
};

// An element of the old image: tag, payload view and the position after it.
struct OldEl {
    bool found = false;
    char tag[5] = {};
    Old payload{nullptr, 0};
    int64_t next = 0;
};

OldEl ElementAt(Old o, int64_t pos) {
    OldEl e;
    if (pos < 0 || pos + 8 > o.size) return e;
    const uint32_t len = ReadU32LE(o.d, o.size, pos + 4);
    if (pos + 8 + static_cast<int64_t>(len) > o.size) return e;
    e.found = true;
    std::memcpy(e.tag, o.d + pos, 4);
    e.payload = Old{o.d + pos + 8, len};
    e.next = pos + 8 + len;
    return e;
}

bool Is(const OldEl& e, const char* tag) { return e.found && std::memcmp(e.tag, tag, 4) == 0; }

int Clamp8(int v) { return std::clamp(v, -128, 127); }

// Runs one bank step: the old image is read from a scratch copy, the buffer
// is reset and gets the "tffp" header, then `write` puts the new layout.
template <typename Fn>
bool BankStep(ChunkBuf_t* buf, int oldStart, Fn write) {
    auto scratch = std::make_unique<ChunkBuf_t>();
    std::memcpy(scratch.get(), buf, sizeof(ChunkBuf_t));
    const int64_t cap = std::clamp<int64_t>(scratch->capacity, 0, kChunkCapacity);
    buf->Reset();
    Out out{buf};
    out.Tag("tffp");
    out.U32(65536);
    const Old old = Old{scratch->data, cap}.At(oldStart);
    write(old, out);
    return out.ok;
}

// ---- Untagged program records (versions 8 to 15) ------------------------------

using Record = uint8_t[kOldRecord];

void Program8to9(Old o, Record r) {
    std::memset(r, 0, kOldRecord);
    r[0] = 9;
    o.Copy(210, r + 1, 23);
    o.Copy(256, r + 25, 320);
    // The name-length byte is unsigned and never more than the field allows.
    const int len = std::min<int>(o.U(158), kNameSize - 1);
    o.Copy(159, r + kOldName, len);
}

void Program9to10(Old o, Record r) {
    std::memset(r, 0, kOldRecord);
    o.Copy(0, r, 24);
    r[0] = 10;
    r[25] = 127;
    o.Copy(25, r + kOldRows, 384);
    o.Copy(kOldName, r + kOldName, kNameSize);
}

void Program10to11(Old o, Record r) {
    std::memset(r, 0, kOldRecord);
    o.Copy(0, r, 26);
    r[0] = 11;
    static constexpr int8_t kOrder[4] = {2, 3, 0, 1};
    const int order = o.S(10);
    if (order >= 0 && order <= 3) r[10] = static_cast<uint8_t>(kOrder[order]);
    for (int i : {18, 19})
        if (o.S(i) > 0) r[i] = static_cast<uint8_t>(Clamp8(o.S(i) + 1));
    r[20] = 0;
    o.Copy(kOldRows, r + kOldRows, 384);
    for (int s = 0; s < kNumSteps; ++s) {
        uint8_t& row3 = r[kOldRows + 3 * 64 + s];
        const int8_t v3 = o.S(kOldRows + 3 * 64 + s);
        if (v3 == 6) row3 = 1;
        if (v3 == 0) row3 = static_cast<uint8_t>(-1);
        if (o.S(kOldRows + 4 * 64 + s) == 1 && o.S(kOldRows + 5 * 64 + s) == 6) r[kOldRows + 4 * 64 + s] = 4;
    }
    o.Copy(kOldName, r + kOldName, kNameSize);
}

void ProgramVersionOnly(Old o, Record r, int version) {
    o.Copy(0, r, kOldRecord);
    r[0] = static_cast<uint8_t>(version);
}

// A bit of a row member: `value + shift`, the top value when above `maxValue`.
uint8_t MemberBit(int value, int shift, int maxValue) {
    if (value > maxValue) return 8;
    return static_cast<uint8_t>(1u << std::clamp(value + shift, 0, 7));
}

void Program12to13(Old o, Record r) {
    ProgramVersionOnly(o, r, 13);
    r[26] = 0;
    for (int s = 0; s < kNumSteps; ++s) r[153 + s] = MemberBit(o.S(153 + s), 3, 4);
}

void Program13to14(Old o, Record r) {
    ProgramVersionOnly(o, r, 14);
    r[27] = 0;
    for (int s = 0; s < kNumSteps; ++s) r[281 + s] = MemberBit(o.S(281 + s), 1, 6);
}

void Program14to15(Old o, Record r) {
    ProgramVersionOnly(o, r, 15);
    r[3] = static_cast<uint8_t>(Clamp8(o.S(3) + 1));
    const int scale = o.S(19);
    static constexpr int8_t kScale[7] = {0, 1, 2, 6, 3, 4, 5};
    if (scale >= 3 && scale <= 6) r[19] = static_cast<uint8_t>(kScale[scale]);
}

// ---- Tagged programs (versions 16 to 20) ---------------------------------------

// The elements of one old "prog" chunk.
struct OldProgram {
    bool ok = false;
    Old prgp{nullptr, 0}, pgnm{nullptr, 0};
    Old rows[kNumRows] = {};
};

OldProgram ParseProgram(Old body) {
    OldProgram p;
    int64_t pos = 0;
    OldEl e = ElementAt(body, pos);
    if (!Is(e, "prgp")) return p;
    p.prgp = e.payload;
    e = ElementAt(body, e.next);
    if (!Is(e, "pgnm")) return p;
    p.pgnm = e.payload;
    pos = e.next;
    for (int k = 0; k < kNumRows; ++k) {
        const char tag[5] = {'s', 't', 'p', static_cast<char>('0' + k), '\0'};
        e = ElementAt(body, pos);
        if (!Is(e, tag)) return p;
        p.rows[k] = e.payload;
        pos = e.next;
    }
    p.ok = true;
    return p;
}

void WriteProgram(Out& out, const uint8_t* prgp, int prgpLen, Old name, const Old* rows, const int* order) {
    const int at = out.Pos();
    out.Tag("prog");
    out.U32(0);
    out.El("prgp", prgp, prgpLen);
    uint8_t n[kNameSize];
    name.Copy(0, n, kNameSize);
    out.El("pgnm", n, kNameSize);
    for (int k = 0; k < kNumRows; ++k) {
        const char tag[5] = {'s', 't', 'p', static_cast<char>('0' + k), '\0'};
        uint8_t row[kNumSteps];
        rows[order[k]].Copy(0, row, kNumSteps);
        out.El(tag, row, kNumSteps);
    }
    out.CloseLength(at);
}

constexpr int kSameRows[kNumRows] = {0, 1, 2, 3, 4, 5};
constexpr int kSwappedRows[kNumRows] = {0, 1, 3, 2, 5, 4};

void Program15to16(Old o, Out& out) {
    uint8_t prgp[35];
    o.Copy(0, prgp, 35);
    prgp[0] = 16;
    const int v = o.S(5);
    prgp[5] = static_cast<uint8_t>(v > 0 ? (v - 1) / 3 + 1 : v);
    static constexpr uint8_t kSplit[3] = {0, 2, 1};
    prgp[28] = v > 0 ? kSplit[(v - 1) % 3] : 0;
    prgp[31] = prgp[32] = 0;
    Old rows[kNumRows];
    for (int k = 0; k < kNumRows; ++k) rows[k] = o.At(kOldRows + 64 * k).Take(64);
    WriteProgram(out, prgp, 35, o.At(kOldName).Take(kNameSize), rows, kSameRows);
}

// Converts one tagged old program (its "prog" payload) by step `to`.
bool ProgramTagged(Old body, Out& out, int to, ArpEngine* engine) {
    const OldProgram p = ParseProgram(body);
    if (!p.ok) return false;
    uint8_t prgp[109] = {};
    if (to == 17) {
        const int n = static_cast<int>(std::min<int64_t>(p.prgp.size, 109));
        p.prgp.Copy(0, prgp, n);
        prgp[0] = 17;
        WriteProgram(out, prgp, n, p.pgnm, p.rows, kSameRows);
    } else if (to == 19) {
        for (int k = 1; k < 109; ++k)
            prgp[k] =
                k < p.prgp.size ? p.prgp.U(k) : static_cast<uint8_t>(GetBaseParamInfo(kFirstProgramParam + k).def);
        prgp[0] = 19;
        WriteProgram(out, prgp, 109, p.pgnm, p.rows, kSwappedRows);
    } else {
        // 19 to 20: each byte to the record offset of its parameter in the
        // engine's (temporarily stored) mode.
        uint8_t rec[83] = {};
        rec[0] = 20;
        for (int k = 1; k < static_cast<int>(std::min<int64_t>(p.prgp.size, 109)); ++k) {
            const int index = kFirstProgramParam + k;
            // Version 19's own 'Polyphonic octave' byte is dropped: the key
            // select switch decides both.
            if (index == kParamPolyOctave) continue;
            const ParamInfo_t info = engine->GetParamInfo(index);
            if (info.store != kStoreProgram || info.offset == 0 || info.offset >= sizeof rec) continue;
            rec[info.offset] = p.prgp.U(k);
            if (index == kParamPolyKeySel && info.offset >= 1) rec[info.offset - 1] = p.prgp.U(k) != 0 ? 1 : 0;
        }
        WriteProgram(out, rec, 83, p.pgnm, p.rows, kSameRows);
    }
    return out.ok;
}

// ---- Bank steps ----------------------------------------------------------------

// Versions 8-15 banks: bank area, chains and programs untagged.
using ProgramStep = void (*)(Old, Record);

void UntaggedBank(Old o, Out& out, int version, int programsIn, int programsOut, ProgramStep step) {
    uint8_t area[kOldBankArea];
    o.Copy(0, area, kOldBankArea);
    area[0] = static_cast<uint8_t>(version);
    if (version == 12) {
        area[11] = static_cast<uint8_t>(Clamp8(static_cast<int8_t>(area[11]) - 1));
        area[16] = area[17] = 0;
    }
    if (version == 15) area[18] = 0;
    out.Put(area, kOldBankArea);
    for (int c = 0; c < kNumChains; ++c) {
        uint8_t chain[kOldChain];
        o.Copy(kOldChains + kOldChain * c, chain, kOldChain);
        if (version == 15)
            for (int s = 4; s < 12; ++s) chain[s] = static_cast<uint8_t>(Clamp8(static_cast<int8_t>(chain[s]) - 1));
        out.Put(chain, kOldChain);
    }
    for (int p = 0; p < programsOut; ++p) {
        Record r;
        const int from = p < programsIn ? p : 0;
        step(o.At(kOldPrograms + static_cast<int64_t>(kOldRecord) * from).Take(kOldRecord), r);
        out.Put(r, kOldRecord);
    }
}

void Bank8to9(Old o, Out& out) {
    const Old r0 = o.Take(kOldRecord8);
    uint8_t area[kOldBankArea] = {};
    area[0] = 9;
    r0.Copy(1, area + 1, 9);
    area[10] = r0.U(17);
    area[11] = r0.U(18);
    area[12] = r0.U(20);
    out.Put(area, kOldBankArea);
    for (int c = 0; c < kNumChains; ++c) {
        const Old r = o.At(static_cast<int64_t>(kOldRecord8) * (c + 1)).Take(kOldRecord8);
        uint8_t chain[kOldChain] = {};
        for (int i = 0; i < 4; ++i) chain[i] = static_cast<uint8_t>(r.S(80 + i) >= 0 ? r.S(80 + i) - 1 : r.S(80 + i));
        r.Copy(85, chain + 4, 8);
        out.Put(chain, kOldChain);
    }
    for (int p = 0; p < 64; ++p) {
        Record rec;
        Program8to9(o.At(static_cast<int64_t>(kOldRecord8) * p).Take(kOldRecord8), rec);
        out.Put(rec, kOldRecord);
    }
}

void Bank15to16(Old o, Out& out) {
    const int bbnk = out.Pos();
    out.Tag("bbnk");
    out.U32(0);
    uint8_t fixp[20];
    o.Copy(0, fixp, 20);
    fixp[0] = 16;
    out.El("fixp", fixp, 20);
    uint8_t fpgp[28];
    o.Copy(kOldPrograms, fpgp, 28);
    out.El("fpgp", fpgp, 28);
    for (int c = 0; c < kNumChains; ++c) {
        uint8_t chain[12];
        o.Copy(kOldChains + kOldChain * c, chain, 12);
        out.El("chnp", chain, 4);
        out.El("chns", chain + 4, 8);
    }
    for (int p = 0; p < kNumPrograms && out.ok; ++p)
        Program15to16(o.At(kOldPrograms + static_cast<int64_t>(kOldRecord) * p).Take(kOldRecord), out);
    out.CloseLength(bbnk);
}

// Version 16 to 17: "fixp" values move down one place and the old pair of
// flags at 3/4 becomes one choice at 5; "fpgp" stays as it is.
void BankHeaderTo17(uint8_t (&f)[20], const OldEl& fpgp, Out& out) {
    const uint8_t old3 = f[3], old4 = f[4];
    f[0] = 17;
    f[1] = static_cast<uint8_t>(Clamp8(static_cast<int8_t>(f[1]) - 1));
    f[2] = static_cast<uint8_t>(Clamp8(static_cast<int8_t>(f[2]) - 1));
    f[5] = old3 == 1 ? 1 : old4 == 1 ? 2 : 0;
    if (static_cast<int8_t>(f[11]) < -1) f[11] = static_cast<uint8_t>(-1);
    f[19] = 0;
    out.El("fixp", f, 20);
    std::vector<uint8_t> g(static_cast<size_t>(fpgp.payload.size));
    fpgp.payload.Copy(0, g.data(), static_cast<int>(g.size()));
    out.El("fpgp", g.data(), static_cast<int>(g.size()));
}

// Versions 17 and 18 to 19: the drum lanes' order changes and "fpgp" grows to 109
// bytes, its new places at their defaults.
void BankHeaderTo19(uint8_t (&f)[20], const OldEl& fpgp, Out& out) {
    f[0] = 19;
    f[6] = 1;
    static constexpr int8_t kLane[6] = {0, 1, 3, 2, 5, 4};
    const int lane = static_cast<int8_t>(f[9]);
    if (lane >= 0 && lane <= 5) f[9] = static_cast<uint8_t>(kLane[lane]);
    f[13] = static_cast<uint8_t>(-1);
    out.El("fixp", f, 20);
    uint8_t g[109];
    for (int k = 1; k < 109; ++k)
        g[k] = k < fpgp.payload.size ? fpgp.payload.U(k)
                                     : static_cast<uint8_t>(GetBaseParamInfo(kFirstProgramParam + k).def);
    g[0] = 19;
    if (static_cast<int8_t>(g[39]) > 2) g[39] = 2;
    out.El("fpgp", g, 109);
}

// Version 19 to 20: "fixp" and the bank-wide values of "fpgp" become one
// "bnkp" in the new mode order; the engine takes the bank's mode, by which
// the programs that follow are read.
void BankHeaderTo20(const OldEl& fixp, const OldEl& fpgp, Out& out, ArpEngine* engine) {
    uint8_t bnkp[bank::kSize] = {};
    for (int i = 1; i <= kLastBankParam; ++i)
        bnkp[i] = i < fixp.payload.size ? fixp.payload.U(i) : static_cast<uint8_t>(GetBaseParamInfo(i).def);
    bnkp[bank::kVersion] = 20;
    static constexpr int8_t kMode[5] = {0, 1, 3, 4, 2};
    const int mode = static_cast<int8_t>(bnkp[bank::kMode]);
    if (mode >= 1 && mode <= 4) bnkp[bank::kMode] = static_cast<uint8_t>(kMode[mode]);
    if (static_cast<int8_t>(bnkp[bank::kArpState]) > 2)
        bnkp[bank::kArpState] = static_cast<uint8_t>(bnkp[bank::kArpState] + 1);
    engine->mMode = static_cast<uint8_t>((bnkp[bank::kMode] >= 1 && bnkp[bank::kMode] <= 4) ? bnkp[bank::kMode] : 1);
    for (int k = 1; k < fpgp.payload.size && k < 109; ++k) {
        const ParamInfo_t info = engine->GetParamInfo(kFirstProgramParam + k);
        if ((info.store == kStoreBank || info.store == kStoreBankLow) && info.offset < sizeof bnkp)
            bnkp[info.offset] = fpgp.payload.U(k);
    }
    out.El("bnkp", bnkp, bank::kSize);
}

// A chain element ("ch.."): "chnp" gains a closing byte at 17 and loses its
// first at 19; everything else is copied.
void ChainElementTagged(const OldEl& e, Out& out, int to) {
    if (Is(e, "chnp") && to == 17 && e.payload.size == 4) {
        uint8_t c[5];
        e.payload.Copy(0, c, 4);
        c[4] = static_cast<uint8_t>(-1);
        out.El("chnp", c, 5);
    } else if (Is(e, "chnp") && to == 19 && e.payload.size >= 1) {
        std::vector<uint8_t> c(static_cast<size_t>(e.payload.size - 1));
        e.payload.At(1).Copy(0, c.data(), static_cast<int>(c.size()));
        out.El("chnp", c.data(), static_cast<int>(c.size()));
    } else {
        std::vector<uint8_t> c(static_cast<size_t>(e.payload.size));
        e.payload.Copy(0, c.data(), static_cast<int>(c.size()));
        out.El(e.tag, c.data(), static_cast<int>(c.size()));
    }
}

// Versions 16-19: "bbnk", "fixp", "fpgp", chain elements, "prog" chunks.
// A missing "bbnk", "fixp" or "fpgp" ends the step with what was written.
void TaggedBank(Old o, Out& out, int to, ArpEngine* engine) {
    // Old writers' "bbnk" lengths are not relied on.
    if (!TagIs(o.d, o.size, 0, "bbnk")) return;
    const Old body = o.At(8);
    OldEl fixp = ElementAt(body, 0);
    if (!Is(fixp, "fixp")) return;
    OldEl fpgp = ElementAt(body, fixp.next);
    if (!Is(fpgp, "fpgp")) return;

    const int at = out.Pos();
    out.Tag("bbnk");
    out.U32(0);
    uint8_t f[20];
    fixp.payload.Copy(0, f, 20);
    if (to == 17)
        BankHeaderTo17(f, fpgp, out);
    else if (to == 19)
        BankHeaderTo19(f, fpgp, out);
    else
        BankHeaderTo20(fixp, fpgp, out, engine);
    // Chain elements and programs, in stream order, up to the first other tag.
    int64_t pos = fpgp.next;
    bool programs = false;
    for (OldEl e = ElementAt(body, pos); e.found && out.ok; e = ElementAt(body, pos)) {
        if (Is(e, "prog")) {
            if (!programs && to == 20) out.CloseLength(at);
            programs = true;
            if (!ProgramTagged(e.payload, out, to, engine)) break;
        } else if (!programs && e.tag[0] == 'c' && e.tag[1] == 'h') {
            ChainElementTagged(e, out, to);
        } else {
            break;
        }
        pos = e.next;
    }
    if (!(programs && to == 20)) out.CloseLength(at);
}

bool UpgradeBank(ArpEngine* engine, ChunkBuf_t* buf, int oldStart, int version) {
    int v = version;
    int start = oldStart;
    bool ok = true;
    auto untagged = [&](int to, int programsIn, int programsOut, ProgramStep step) {
        ok = ok &&
             BankStep(buf, start, [&](Old o, Out& out) { UntaggedBank(o, out, to, programsIn, programsOut, step); });
        start = 8;
        v = to;
    };
    if (v == 8) {
        ok = BankStep(buf, start, Bank8to9);
        start = 8;
        v = 9;
    }
    if (v == 9) untagged(10, 64, 64, Program9to10);
    if (v == 10) untagged(11, 64, 64, Program10to11);
    if (v == 11) untagged(12, 64, 64, [](Old o, Record r) { ProgramVersionOnly(o, r, 12); });
    if (v == 12) untagged(13, 64, 64, Program12to13);
    if (v == 13) untagged(14, 64, 64, Program13to14);
    if (v == 14) untagged(15, 64, 128, Program14to15);
    if (v == 15) {
        ok = ok && BankStep(buf, start, Bank15to16);
        start = 8;
        v = 16;
    }
    for (int to : {17, 19}) {
        if (ok && v < to && v >= 16) {
            ok = BankStep(buf, start, [&](Old o, Out& out) { TaggedBank(o, out, to, engine); });
            start = 8;
            v = to;
        }
    }
    if (ok && v == 19) {
        // Parameters are looked up in the bank's own mode; the engine's
        // mode is restored whatever happens.
        const uint8_t mode = engine->mMode;
        ok = BankStep(buf, start, [&](Old o, Out& out) { TaggedBank(o, out, 20, engine); });
        engine->mMode = mode;
    }
    return ok;
}

// A lone program chunk, converted in the engine's current mode through a
// 768-byte work area that then becomes the start of the buffer.
bool UpgradeProgram(ArpEngine* engine, ChunkBuf_t* buf, int pos, int version) {
    const int64_t cap = std::clamp<int64_t>(buf->capacity, 0, kChunkCapacity);
    auto work = std::make_unique<ChunkBuf_t>();
    work->Reset();
    work->capacity = kWorkArea;
    {
        const Old o = Old{buf->data, cap}.At(pos);
        const int n = static_cast<int>(std::min<int64_t>(o.size, kWorkArea));
        o.Copy(0, work->data, n);
    }
    int v = version;
    auto step = [&](auto fn) {
        uint8_t old[kWorkArea];
        std::memcpy(old, work->data, kWorkArea);
        std::memset(work->data, 0, kWorkArea);
        work->length = 0;
        Out out{work.get()};
        fn(Old{old, kWorkArea}, out);
        return out.ok;
    };
    bool ok = true;
    auto record = [&](ProgramStep s, int to) {
        ok = ok && step([&](Old o, Out& out) {
                 Record r;
                 s(o, r);
                 out.Put(r, kOldRecord);
             });
        v = to;
    };
    if (v == 8) record(Program8to9, 9);
    if (v == 9) record(Program9to10, 10);
    if (v == 10) record(Program10to11, 11);
    if (v == 11) record([](Old o, Record r) { ProgramVersionOnly(o, r, 12); }, 12);
    if (v == 12) record(Program12to13, 13);
    if (v == 13) record(Program13to14, 14);
    if (v == 14) record(Program14to15, 15);
    if (v == 15) {
        ok = ok && step([](Old o, Out& out) { Program15to16(o, out); });
        v = 16;
    }
    for (int to : {17, 19, 20}) {
        if (ok && v < to && (v >= 16) && (to != 20 || v == 19)) {
            ok = step([&](Old o, Out& out) {
                const OldEl e = ElementAt(o, 0);
                if (Is(e, "prog")) ProgramTagged(e.payload, out, to, engine);
            });
            v = to;
        }
    }
    if (!ok) return false;
    buf->Reset();
    std::memcpy(buf->data, work->data, kWorkArea);
    buf->length = work->length;
    return true;
}

}  // namespace

}  // namespace cindral
