#include "engine/Chunks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/Lzss.h"
#include "engine/TextCopy.h"

namespace cindral {

namespace {

constexpr int kAllProgramsByte = 120;  // 'Num. programs' stores the count minus 8

// A bounded byte area that elements are parsed from.
struct View {
    const uint8_t* d;
    int64_t size;
};

// An element that is present and fits wholly inside its area; an element
// whose stored length runs past the area counts as missing.
struct Element {
    bool found = false;
    int64_t payload = 0;
    uint32_t length = 0;
    int64_t next = 0;
};

Element FindElement(View v, int64_t pos, const char* tag) {
    Element e;
    if (!TagIs(v.d, v.size, pos, tag)) return e;
    const uint32_t len = ReadU32LE(v.d, v.size, pos + 4);
    if (pos + 8 + static_cast<int64_t>(len) > v.size) return e;
    e.found = true;
    e.payload = pos + 8;
    e.length = len;
    e.next = pos + 8 + len;
    return e;
}

void CopyPayload(View v, const Element& e, void* dst, uint32_t max) {
    std::memcpy(dst, v.d + e.payload, std::min(e.length, max));
}

// Expands an LZSS stream into a zeroed area. A stream that expands past the
// area stops at the area's end; the parser then finds what it finds.
void Expand(const uint8_t* stream, int length, uint8_t* area, int areaSize) {
    std::memset(area, 0, static_cast<size_t>(areaSize));
    int produced = 0;
    LzssDecode(stream, length, area, areaSize, &produced);
}

// Encodes `n` body bytes that start at `bodyPos` and writes the stream over
// them; answers the stream length, or -1 when it does not fit the buffer.
int CompressInPlace(ChunkBuf_t* buf, int bodyPos, int n) {
    uint8_t area[kBankExpandArea] = {};
    uint8_t out[LzssEncodeRoom(kBankExpandArea)];
    std::memcpy(area, buf->data + bodyPos, static_cast<size_t>(n));
    int produced = 0;
    if (LzssEncode(area, n, out, LzssEncodeRoom(n), &produced) != LzssStatus::kOk) return -1;
    if (static_cast<int64_t>(bodyPos) + produced > buf->capacity) return -1;
    std::memset(buf->data + bodyPos, 0, static_cast<size_t>(n));
    std::memcpy(buf->data + bodyPos, out, static_cast<size_t>(produced));
    return produced;
}

// One program as a chunk carries it.
struct ProgramImage {
    ProgramParams_t* rec;
    ProgramName_t* name;
    StepBlock_t* steps;
};

void ProgramError(char* err, size_t n, const char* what, int aProgram) {
    char text[96];
    std::snprintf(text, sizeof text, "error:\nProgram_SetChunk: %s, aProgram = %d", what, aProgram);
    AppendText(err, n, text);
}

// Reads the six body elements of a program from `v` at `p` into `img`.
bool ReadProgramBody(View v, int64_t p, const ProgramImage& img, int aProgram, int* storedVersion,
                     char* err, size_t n) {
    Element e = FindElement(v, p, "prgp");
    if (!e.found) {
        ProgramError(err, n, "prgp", aProgram);
        return false;
    }
    CopyPayload(v, e, img.rec->b, sizeof img.rec->b);
    *storedVersion = e.length > 0 ? static_cast<int8_t>(v.d[e.payload]) : img.rec->b[prog::kVersion];
    p = e.next;
    e = FindElement(v, p, "pgnm");
    if (!e.found) {
        ProgramError(err, n, "pgnm", aProgram);
        return false;
    }
    CopyPayload(v, e, img.name->text, kNameSize);
    img.name->text[kNameSize - 1] = '\0';
    p = e.next;
    for (int k = 0; k < kNumRows; ++k) {
        const char tag[5] = {'s', 't', 'p', static_cast<char>('0' + k), '\0'};
        // Rows are 64 bytes whatever the stored length says.
        if (!TagIs(v.d, v.size, p, tag) || p + 8 + kNumSteps > v.size) {
            ProgramError(err, n, tag, aProgram);
            return false;
        }
        std::memcpy(img.steps->rows[k], v.d + p + 8, kNumSteps);
        p += 8 + kNumSteps;
    }
    return true;
}

// Reads the program chunk at `pos` of the buffer into `img`; gives the
// position after it, or -1 with the error text appended.
int64_t ReadProgramChunk(const ChunkBuf_t* buf, int64_t pos, const ProgramImage& img, int aProgram,
                         int* storedVersion, char* err, size_t n) {
    const View whole{buf->data, std::clamp<int64_t>(buf->capacity, 0, kChunkCapacity)};
    const bool packed = TagIs(whole.d, whole.size, pos, "prgc");
    Element chunk = FindElement(whole, pos, packed ? "prgc" : "prog");
    if (!chunk.found) {
        ProgramError(err, n, "prog", aProgram);
        return -1;
    }
    if (packed) {
        uint8_t area[kProgramExpandArea];
        Expand(whole.d + chunk.payload, static_cast<int>(chunk.length), area, kProgramExpandArea);
        if (!ReadProgramBody(View{area, kProgramExpandArea}, 0, img, aProgram, storedVersion, err, n))
            return -1;
    } else {
        const View body{whole.d, chunk.next};
        if (!ReadProgramBody(body, chunk.payload, img, aProgram, storedVersion, err, n)) return -1;
    }
    return chunk.next;
}

// Everything a bank load replaces; filled from the engine first, so that
// parts a chunk leaves out keep their values, and copied back only when the
// whole read succeeded.
struct BankImage {
    BankParams_t bank;
    Chain_t chains[kNumChains];
    ProgramParams_t programs[kNumPrograms];
    StepBlock_t steps[kNumPrograms];
    ProgramName_t names[kNumPrograms];
};

void BankError(char* err, size_t n, const char* what) {
    char text[128];
    std::snprintf(text, sizeof text, "error loading bank:\nBank_SetChunk: %s", what);
    CopyText(err, n, text);
}

bool InLoadMode2Range(int i) {
    return (i >= bank::kNumChains && i <= bank::kThruMode) || (i >= bank::kOutWrapLow && i < bank::kSize);
}

// Steps 5 and 6 of the bank read: bank area and chains from `v` at `*p`.
// `storedVersion` and `storedMode` receive the chunk's own bytes 0 and 6.
bool ReadBankBody(View v, int64_t* p, BankImage& img, int loadMode, int* storedVersion,
                  int* storedMode, char* err, size_t n) {
    Element e = FindElement(v, *p, "bnkp");
    if (!e.found) {
        BankError(err, n, "bnkp chunk not found");
        return false;
    }
    const int count = static_cast<int>(std::min<uint32_t>(e.length, sizeof(BankParams_t)));
    *storedVersion = count > 0 ? static_cast<int8_t>(v.d[e.payload]) : 0;
    *storedMode = count > bank::kMode ? static_cast<int8_t>(v.d[e.payload + bank::kMode]) : img.bank.b[bank::kMode];
    for (int i = 0; i < count; ++i)
        if (loadMode != 2 || InLoadMode2Range(i)) img.bank.b[i] = static_cast<int8_t>(v.d[e.payload + i]);
    *p = e.next;

    for (Chain_t& c : img.chains) {
        e = FindElement(v, *p, "chnp");
        if (!e.found) {
            BankError(err, n, "chnp chunk not found");
            return false;
        }
        CopyPayload(v, e, c.params, sizeof c.params);
        *p = e.next;
        e = FindElement(v, *p, "chns");
        if (!e.found) {
            BankError(err, n, "chns chunk not found");
            return false;
        }
        CopyPayload(v, e, c.slots, sizeof c.slots);
        *p = e.next;
        e = FindElement(v, *p, "chnn");
        if (e.found) {
            CopyPayload(v, e, c.name, sizeof c.name);
            c.name[kNameSize - 1] = '\0';
            *p = e.next;
        }
        for (ChainVar_t& var : c.vars) {
            e = FindElement(v, *p, "chvp");
            if (!e.found) break;
            CopyPayload(v, e, var.params, sizeof var.params);
            *p = e.next;
            e = FindElement(v, *p, "chvs");
            if (!e.found) {
                BankError(err, n, "chvs chunk not found");
                return false;
            }
            CopyPayload(v, e, var.slots, sizeof var.slots);
            *p = e.next;
            e = FindElement(v, *p, "chvc");
            if (!e.found) {
                BankError(err, n, "chvs chunk not found");
                return false;
            }
            CopyPayload(v, e, var.cond, sizeof var.cond);
            *p = e.next;
        }
    }
    return true;
}

}  // namespace

// ---- Buffer and bounded reads ----------------------------------------------

void ChunkBuf_t::Reset() {
    length = 0;
    capacity = kChunkCapacity;
    std::memset(data, 0, sizeof data);
}

bool ChunkBuf_t::Put(const void* bytes, int n) {
    const int cap = std::clamp<int32_t>(capacity, 0, kChunkCapacity);
    if (n < 0 || length < 0 || static_cast<int64_t>(length) + n > cap) return false;
    if (n == 0) return true;
    std::memcpy(data + length, bytes, static_cast<size_t>(n));
    length += n;
    return true;
}

bool ChunkBuf_t::PutU32(uint32_t v) {
    uint8_t b[4];
    WriteU32LE(b, v);
    return Put(b, 4);
}

bool TagIs(const uint8_t* data, int64_t size, int64_t pos, const char* tag) {
    return pos >= 0 && pos + 4 <= size && std::memcmp(data + pos, tag, 4) == 0;
}

uint32_t ReadU32LE(const uint8_t* data, int64_t size, int64_t pos) {
    if (pos < 0 || pos + 4 > size) return 0;
    const uint8_t* p = data + pos;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32LE(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// ---- Writers -----------------------------------------------------------------

bool ArpEngine::Program_GetChunk(ChunkBuf_t* buf, int program, bool compress) {
    if (!buf || program < 0 || program >= kNumPrograms) return false;
    const int s = buf->length;
    mPrograms[program].b[prog::kVersion] = kBankVersion;
    bool ok = buf->PutTag(compress ? "prgc" : "prog") && buf->PutU32(0);
    ok = ok && buf->PutTag("prgp") && buf->PutU32(sizeof(ProgramParams_t)) &&
         buf->Put(mPrograms[program].b, sizeof(ProgramParams_t));
    ok = ok && buf->PutTag("pgnm") && buf->PutU32(kNameSize) && buf->Put(mNames[program].text, kNameSize);
    for (int k = 0; ok && k < kNumRows; ++k) {
        const char tag[5] = {'s', 't', 'p', static_cast<char>('0' + k), '\0'};
        ok = buf->PutTag(tag) && buf->PutU32(kNumSteps) && buf->Put(mSteps[program].rows[k], kNumSteps);
    }
    if (ok && compress) {
        const int size = CompressInPlace(buf, s + 8, kProgramBodySize);
        ok = size >= 0;
        if (ok) {
            WriteU32LE(buf->data + s + 4, static_cast<uint32_t>(size));
            buf->length = s + 8 + size;
        }
    } else if (ok) {
        WriteU32LE(buf->data + s + 4, kProgramBodySize);
    }
    if (!ok) {
        std::memset(buf->data + s, 0, static_cast<size_t>(buf->length - s));
        buf->length = s;
    }
    return ok;
}

bool ArpEngine::Bank_GetChunk(ChunkBuf_t* buf, bool compress) {
    if (!buf) return false;
    const int s = buf->length;
    mBank.b[bank::kVersion] = kBankVersion;
    bool ok = buf->PutTag("bbnk") && buf->PutU32(0);
    if (compress) ok = ok && buf->PutTag("bnkc") && buf->PutU32(0);
    const int body = buf->length;
    ok = ok && buf->PutTag("bnkp") && buf->PutU32(sizeof(BankParams_t)) && buf->Put(mBank.b, sizeof(BankParams_t));
    for (int c = 0; ok && c < kNumChains; ++c) {
        const Chain_t& ch = mChains[c];
        ok = buf->PutTag("chnp") && buf->PutU32(4) && buf->Put(ch.params, 4) && buf->PutTag("chns") &&
             buf->PutU32(8) && buf->Put(ch.slots, 8) && buf->PutTag("chnn") && buf->PutU32(kNameSize) &&
             buf->Put(ch.name, kNameSize);
        for (int v = 0; ok && v < kNumChainVars; ++v) {
            const ChainVar_t& var = ch.vars[v];
            ok = buf->PutTag("chvp") && buf->PutU32(4) && buf->Put(var.params, 4) && buf->PutTag("chvs") &&
                 buf->PutU32(8) && buf->Put(var.slots, 8) && buf->PutTag("chvc") && buf->PutU32(10) &&
                 buf->Put(var.cond, 10);
        }
    }
    if (ok && compress) {
        const int size = CompressInPlace(buf, body, kBankBodySize);
        ok = size >= 0;
        if (ok) {
            WriteU32LE(buf->data + s + 12, static_cast<uint32_t>(size));
            buf->length = body + size;
        }
    }
    // 'Num. programs' + 8 programs; a stored count outside its range writes all.
    const int stored = mBank.b[bank::kNumPrograms];
    const int count = (stored >= 0 && stored <= kAllProgramsByte) ? stored + 8 : kNumPrograms;
    for (int i = 0; ok && i < count; ++i) ok = Program_GetChunk(buf, i, compress);
    if (ok) {
        WriteU32LE(buf->data + s + 4, static_cast<uint32_t>(buf->length - (s + 8)));
    } else {
        std::memset(buf->data + s, 0, static_cast<size_t>(buf->length - s));
        buf->length = s;
    }
    return ok;
}

// ---- Readers -----------------------------------------------------------------

int ArpEngine::Program_SetChunk(ChunkBuf_t* buf, int aProgram, int pos, bool keepVersion, char* err,
                                size_t errSize) {
    if (!buf) {
        ProgramError(err, errSize, "prog", aProgram);
        return -1;
    }
    int at = pos;
    const int converted = Convert_Program(buf, &at);
    const bool upgraded = (converted >= 8 && converted <= 17) || converted == 19;
    const int p = ProgramIndex(aProgram);
    // A scratch copy, so that a failed read leaves the program as it was.
    ProgramParams_t rec = mPrograms[p];
    ProgramName_t name = mNames[p];
    StepBlock_t steps = mSteps[p];
    int stored = 0;
    const int64_t next = ReadProgramChunk(buf, at, ProgramImage{&rec, &name, &steps}, aProgram, &stored, err, errSize);
    if (next < 0) return -1;
    FixupProgramBytes(rec, steps, Mode(), p == ProgramIndex(mProgram) ? &mBank : nullptr);
    if (keepVersion) rec.b[prog::kVersion] = static_cast<int8_t>(upgraded ? converted : stored);
    mPrograms[p] = rec;
    mNames[p] = name;
    mSteps[p] = steps;
    if (keepVersion && mIndex == 0 && mPlug) mPlug->RefreshProgramView();
    return static_cast<int>(next);
}

void ArpEngine::Bank_SetChunk(ChunkBuf_t* buf, int start, int loadMode, char* err, size_t errSize) {
    // 1.
    CopyText(err, errSize, "");
    mBankLoaded = 1;
    if (!buf) {
        BankError(err, errSize, "bbnk chunk not found (2)");
        return;
    }
    const int64_t cap = std::clamp<int64_t>(buf->capacity, 0, kChunkCapacity);
    const View whole{buf->data, cap};
    // 2. Older chunks are upgraded in place first.
    int pos = start;
    int loadedVersion = 0;
    const bool compressed = TagIs(whole.d, cap, static_cast<int64_t>(start) + 8, "bnkc") ||
                            TagIs(whole.d, cap, start, "bnkc");
    if (!compressed) {
        loadedVersion = Convert_Bank(buf, &pos);
        if (loadedVersion == 0) {
            BankError(err, errSize, "Convert_Bank returned 0");
            return;
        }
    }
    // 3.
    const bool bare = TagIs(whole.d, cap, pos, "bnkc");
    if (!bare && !TagIs(whole.d, cap, pos, "bbnk")) {
        BankError(err, errSize, "bbnk chunk not found (2)");
        return;
    }
    auto img = std::make_unique<BankImage>();
    img->bank = mBank;
    std::memcpy(img->chains, mChains, sizeof mChains);
    std::memcpy(img->programs, mPrograms, sizeof mPrograms);
    std::memcpy(img->steps, mSteps, sizeof mSteps);
    std::memcpy(img->names, mNames, sizeof mNames);

    // 4.-7. Bank area and chains, then the position of the first program.
    int storedVersion = 0, storedMode = 0;
    int64_t programPos = 0;
    if (compressed) {
        const Element bnkc = FindElement(whole, bare ? pos : static_cast<int64_t>(pos) + 8, "bnkc");
        if (!bnkc.found) {
            BankError(err, errSize, "bnkp chunk not found");
            return;
        }
        uint8_t area[kBankExpandArea];
        Expand(whole.d + bnkc.payload, static_cast<int>(bnkc.length), area, kBankExpandArea);
        int64_t p = 0;
        if (!ReadBankBody(View{area, kBankExpandArea}, &p, *img, loadMode, &storedVersion, &storedMode, err,
                          errSize))
            return;
        programPos = bnkc.next;
        loadedVersion = storedVersion;
    } else {
        int64_t p = static_cast<int64_t>(pos) + 8;
        if (!ReadBankBody(whole, &p, *img, loadMode, &storedVersion, &storedMode, err, errSize)) return;
        programPos = p;
    }
    // 8. Banks stored below version 22.
    if (storedVersion < kBankVersion) FixupBankArea(img->bank);

    // 9. Programs, fixed up in the bank's own operation mode.
    const int bankMode = (storedMode >= 1 && storedMode <= 4) ? storedMode : 1;
    const int curProgram = ProgramIndex(img->bank.b[bank::kCurProgram]);
    img->bank.b[bank::kNumPrograms] = kAllProgramsByte;
    for (int i = 0; i < kNumPrograms; ++i) {
        if (i >= 1 && !TagIs(whole.d, cap, programPos, "prog") && !TagIs(whole.d, cap, programPos, "prgc")) {
            img->bank.b[bank::kNumPrograms] = static_cast<int8_t>(std::max(i - 8, 8));
            break;
        }
        int stored = 0;
        const int64_t next = ReadProgramChunk(buf, programPos, ProgramImage{&img->programs[i], &img->names[i], &img->steps[i]},
                                              i, &stored, err, errSize);
        if (next < 0) return;
        FixupProgramBytes(img->programs[i], img->steps[i], bankMode, i == curProgram ? &img->bank : nullptr);
        programPos = next;
    }

    // The read succeeded: the bank takes the image over.
    mBank = img->bank;
    std::memcpy(mChains, img->chains, sizeof mChains);
    std::memcpy(mPrograms, img->programs, sizeof mPrograms);
    std::memcpy(mSteps, img->steps, sizeof mSteps);
    std::memcpy(mNames, img->names, sizeof mNames);
    img.reset();
    mLoadedBankVersion = loadedVersion;
    // The mode is taken before the missing programs are initialised, so they
    // get the defaults of the bank's own mode.
    const int oldMode = mMode;
    const int newMode = (mBank.b[bank::kMode] >= 1 && mBank.b[bank::kMode] <= 4) ? mBank.b[bank::kMode] : 1;
    mMode = static_cast<uint8_t>(newMode);

    // 10.
    const int numByte = mBank.b[bank::kNumPrograms];
    if (numByte < kAllProgramsByte) {
        const int first = numByte + 8;
        InitProgram(first, InitScope::kProgramOnly, 0);
        for (int c = first + 1; c < kNumPrograms; ++c) {
            CopyProgram(c, first, this);
            std::snprintf(mNames[c].text, kNameSize, "Program %02d", c + 1);
        }
    }
    // 11.
    SelectProgram(mBank.b[bank::kCurProgram], 0);
    // 12. Run-time selections, clamped to the chains in use.
    mRuntime[0] = mRuntime[1] = 0;
    const int numChains = std::clamp<int>(mBank.b[bank::kNumChains], 1, kNumChains);
    const int cur = mBank.b[bank::kCurChain];
    mChain = static_cast<int8_t>((cur >= 0 && cur < numChains) ? cur : kNone);
    if (mChain >= 0) mChainSwitchPending = 1;
    mArpStateInEffect = static_cast<uint8_t>(mBank.b[bank::kArpState]);
    mBank.b[bank::kChainVariation] = kNone;
    mVariation = kNone;
    mVariationFlag = 0;
    // 13.
    OnParamChange(kParamNumChains, 0);
    // 14.
    if (newMode != oldMode) {
        if (newMode == 2 || oldMode == 2) mInputEvent = 1;
        if (mIndex == 0 && mPlug) mPlug->ShowModeScreen(newMode);
    }
    // 15.
    if (newMode == 1 || newMode == 2) {
        OnParamChange(kParamSemitoneRange, 0);
    } else if (newMode == 3) {
        const int lane = std::clamp<int>(mBank.b[bank::kSelectedLane], 0, 5);
        if (mBank.b[bank::drum::kSelectedLane] != lane) {
            mBank.b[bank::drum::kSelectedLane] = static_cast<int8_t>(lane);
            OnParamChange(kParamDrumSelectedLane, 0);
        }
    }
    // 16.
    ResetPageState();
    mBank.b[bank::kNumPrograms] = kAllProgramsByte;
    // 17.
    if (mIndex == 0 && mPlug) {
        mPlug->RefreshModeView();
        mPlug->RefreshProgramView();
        mPlug->RefreshChainHeader();
    }
}

}  // namespace cindral
