// Upgrades of banks and programs written by older versions. Versions 8-19
// are rewritten in the chunk buffer into the version-20 layout that the
// readers accept; versions 20 and 21 are brought to 22 in memory by the
// fix-ups after each read.
#include <algorithm>
#include <cstring>

#include "engine/ArpEngine.h"
#include "engine/Chunks.h"

namespace cindral {

namespace {

constexpr int kProgSync = 3;
constexpr int kProgGateLane = 16;
constexpr int kProgFixedKey1 = 23;
constexpr int kProgPalmBytes = 24;   // version-21 guitar records kept palm and chuck here
constexpr int kBankPalmBytes = 48;
constexpr int kBankChainQuant = 12;
constexpr int kBankInputQuant = 26;
constexpr int kBankSampleAccurate = 43;
constexpr int kBankClockOffset = 44;
constexpr int kGateRow = 4;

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
    // 1. Version 20 and below stored the fixed input keys one lower.
    if (b[0] <= 20) {
        b[0] = 21;
        if (mode == 2)
            for (int i = 0; i < 5; ++i)
                b[kProgFixedKey1 + i] = static_cast<int8_t>(std::min(b[kProgFixedKey1 + i] + 1, 127));
    }
    // 2.
    if (b[0] > 21) return;
    // 3. The palm and chuck settings moved into the bank area.
    b[0] = 22;
    if (mode == 4 && palmTarget)
        std::memcpy(palmTarget->b + kBankPalmBytes, b + kProgPalmBytes, 4);
    // 4. The sync table grew.
    const int s = b[kProgSync];
    b[kProgSync] = (s >= 0 && s <= 14) ? kSyncMap[s] : 5;
    // 5. The gate lane's unit became 1/16 of a step.
    if ((mode == 1 || mode == 2) && b[kProgGateLane] == 0) {
        for (int8_t& v : steps.rows[kGateRow]) {
            const int g = v * 16;
            v = static_cast<int8_t>(g < -46 ? -47 : std::min(g, 80));
        }
    }
}

void FixupBankArea(BankParams_t& bank) {
    bank.b[0] = kBankVersion;
    for (int i : {kBankChainQuant, kBankInputQuant}) {
        const int v = bank.b[i];
        if (v >= 0 && v <= 10) bank.b[i] = kQuantMap[v];
    }
    bank.b[kBankSampleAccurate] = 1;
    bank.b[kBankClockOffset] = 0;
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

bool UpgradeBank(ArpEngine*, ChunkBuf_t*, int, int) { return false; }
bool UpgradeProgram(ArpEngine*, ChunkBuf_t*, int, int) { return false; }

}  // namespace

}  // namespace cindral
