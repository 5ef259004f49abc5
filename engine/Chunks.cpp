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

// The programs a bank chunk holds by its own 'Num. programs' byte: the
// writer writes exactly these, and the reader of a current bank needs them
// all. A byte outside its range stands for every program.
int ProgramsInBank(int numProgramsByte) {
    return (numProgramsByte >= 0 && numProgramsByte <= kAllProgramsByte) ? numProgramsByte + 8 : kNumPrograms;
}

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

// Walks the elements of an area in their stored order: each call finds the
// element with the given tag at the current position and moves past it.
struct ElementReader {
    View v;
    int64_t pos;
    Element last;  // the element the last call found

    bool Next(const char* tag) {
        last = FindElement(v, pos, tag);
        if (last.found) pos = last.next;
        return last.found;
    }
    // Next, then the payload (at most `max` bytes) into dst.
    bool Take(const char* tag, void* dst, uint32_t max) {
        if (!Next(tag)) return false;
        CopyPayload(v, last, dst, max);
        return true;
    }
};

// Expands an LZSS stream into a zeroed area and gives the bytes it yielded,
// the only ones the parser may read: a stream cut short must not be read
// on into the zeros after it. A stream that expands past the area stops at
// the area's end.
int Expand(const uint8_t* stream, int length, uint8_t* area, int areaSize) {
    std::memset(area, 0, static_cast<size_t>(areaSize));
    int produced = 0;
    LzssDecode(stream, length, area, areaSize, &produced);
    return produced;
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
bool ReadProgramBody(View v, int64_t p, const ProgramImage& img, int aProgram, int* storedVersion, char* err,
                     size_t n) {
    ElementReader r{v, p, {}};
    if (!r.Take("prgp", img.rec->b, sizeof img.rec->b)) {
        ProgramError(err, n, "prgp", aProgram);
        return false;
    }
    *storedVersion = r.last.length > 0 ? static_cast<int8_t>(v.d[r.last.payload]) : img.rec->b[prog::kVersion];
    if (!r.Take("pgnm", img.name->text, kNameSize)) {
        ProgramError(err, n, "pgnm", aProgram);
        return false;
    }
    img.name->text[kNameSize - 1] = '\0';
    for (int k = 0; k < kNumRows; ++k) {
        const char tag[5] = {'s', 't', 'p', static_cast<char>('0' + k), '\0'};
        // Rows are 64 bytes whatever the stored length says.
        if (!TagIs(v.d, v.size, r.pos, tag) || r.pos + 8 + kNumSteps > v.size) {
            ProgramError(err, n, tag, aProgram);
            return false;
        }
        std::memcpy(img.steps->rows[k], v.d + r.pos + 8, kNumSteps);
        r.pos += 8 + kNumSteps;
    }
    return true;
}

// The buffer as far as its capacity allows.
View WholeBuffer(const ChunkBuf_t* buf) {
    return View{buf->data, std::clamp<int64_t>(buf->capacity, 0, kChunkCapacity)};
}

// Reads the program chunk at `pos` of `whole` (the buffer, or the part of it
// a bank's own length covers) into `img`; gives the position after it, or
// -1 with the error text appended.
int64_t ReadProgramChunk(View whole, int64_t pos, const ProgramImage& img, int aProgram, int* storedVersion, char* err,
                         size_t n) {
    const bool packed = TagIs(whole.d, whole.size, pos, "prgc");
    Element chunk = FindElement(whole, pos, packed ? "prgc" : "prog");
    if (!chunk.found) {
        ProgramError(err, n, "prog", aProgram);
        return -1;
    }
    if (packed) {
        uint8_t area[kProgramExpandArea];
        const int size = Expand(whole.d + chunk.payload, static_cast<int>(chunk.length), area, kProgramExpandArea);
        if (!ReadProgramBody(View{area, size}, 0, img, aProgram, storedVersion, err, n)) return -1;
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

// The bank-area bytes of the chunk itself, whatever the load mode takes.
struct StoredBankBytes {
    int version = 0;
    int mode = 0;
    int numPrograms = -1;  // -1: the chunk's bank area holds none
};

// The bank area and the chains from `v` at `*p`; `stored` receives the
// chunk's own version, mode and 'Num. programs' bytes.
bool ReadBankBody(View v, int64_t* p, BankImage& img, int loadMode, StoredBankBytes* stored, char* err, size_t n) {
    ElementReader r{v, *p, {}};
    if (!r.Next("bnkp")) {
        BankError(err, n, "bnkp chunk not found");
        return false;
    }
    const Element& e = r.last;
    const int count = static_cast<int>(std::min<uint32_t>(e.length, sizeof(BankParams_t)));
    stored->version = count > 0 ? static_cast<int8_t>(v.d[e.payload]) : 0;
    stored->mode = count > bank::kMode ? static_cast<int8_t>(v.d[e.payload + bank::kMode]) : img.bank.b[bank::kMode];
    stored->numPrograms = count > bank::kNumPrograms ? static_cast<int8_t>(v.d[e.payload + bank::kNumPrograms]) : -1;
    for (int i = 0; i < count; ++i)
        if (loadMode != 2 || InLoadMode2Range(i)) img.bank.b[i] = static_cast<int8_t>(v.d[e.payload + i]);

    // A chain's name and its variations may be missing (older writers).
    for (Chain_t& c : img.chains) {
        if (!r.Take("chnp", c.params, sizeof c.params)) {
            BankError(err, n, "chnp chunk not found");
            return false;
        }
        if (!r.Take("chns", c.slots, sizeof c.slots)) {
            BankError(err, n, "chns chunk not found");
            return false;
        }
        if (r.Take("chnn", c.name, sizeof c.name)) c.name[kNameSize - 1] = '\0';
        for (ChainVar_t& var : c.vars) {
            if (!r.Take("chvp", var.params, sizeof var.params)) break;
            // Both missing elements report "chvs", as the format always has.
            if (!r.Take("chvs", var.slots, sizeof var.slots) || !r.Take("chvc", var.cond, sizeof var.cond)) {
                BankError(err, n, "chvs chunk not found");
                return false;
            }
        }
    }
    *p = r.pos;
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
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32LE(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

namespace {

int64_t ShortfallAfter(const ChunkBuf_t* buf, int64_t pos) {
    const int64_t size = std::clamp<int64_t>(buf->capacity, 0, kChunkCapacity);
    const int64_t end = pos + 8 + ReadU32LE(buf->data, size, pos + 4);
    return std::max<int64_t>(end - std::clamp<int64_t>(buf->length, 0, size), 0);
}

}  // namespace

int64_t BankChunkShortfall(const ChunkBuf_t* buf, int start) {
    if (!buf || !TagIs(buf->data, std::clamp<int64_t>(buf->capacity, 0, kChunkCapacity), start, "bbnk")) return 0;
    return ShortfallAfter(buf, start);
}

int64_t ProgramChunkShortfall(const ChunkBuf_t* buf, int pos) {
    if (!buf) return 0;
    const int64_t size = std::clamp<int64_t>(buf->capacity, 0, kChunkCapacity);
    if (!TagIs(buf->data, size, pos, "prog") && !TagIs(buf->data, size, pos, "prgc")) return 0;
    return ShortfallAfter(buf, pos);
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
        ok = buf->PutTag("chnp") && buf->PutU32(4) && buf->Put(ch.params, 4) && buf->PutTag("chns") && buf->PutU32(8) &&
             buf->Put(ch.slots, 8) && buf->PutTag("chnn") && buf->PutU32(kNameSize) && buf->Put(ch.name, kNameSize);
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
    const int count = ProgramsInBank(mBank.b[bank::kNumPrograms]);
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

LoadStatus ArpEngine::Program_SetChunk(ChunkBuf_t* buf, int aProgram, int pos, bool keepVersion, char* err,
                                       size_t errSize, int* next) {
    if (!buf) {
        ProgramError(err, errSize, "prog", aProgram);
        return LoadStatus::kFailed;
    }
    // A chunk cut short would load with zeros in place of what is missing.
    if (ProgramChunkShortfall(buf, pos) > 0) {
        ProgramError(err, errSize, "prog chunk cut short", aProgram);
        return LoadStatus::kFailed;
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
    const int64_t after =
        ReadProgramChunk(WholeBuffer(buf), at, ProgramImage{&rec, &name, &steps}, aProgram, &stored, err, errSize);
    if (after < 0) return LoadStatus::kFailed;
    FixupProgramBytes(rec, steps, Mode(), p == ProgramIndex(mProgram) ? &mBank : nullptr);
    if (keepVersion) rec.b[prog::kVersion] = static_cast<int8_t>(upgraded ? converted : stored);
    mPrograms[p] = rec;
    mNames[p] = name;
    mSteps[p] = steps;
    if (keepVersion && IsLiveEngine()) mPlug->RefreshProgramView();
    if (next) *next = static_cast<int>(after);
    return LoadStatus::kOk;
}

namespace {

// Reading a bank chunk into an image: nothing of the engine changes here,
// so a chunk that fails part-way leaves the bank as it was.
struct BankRead {
    BankRead(ArpEngine& engine, ChunkBuf_t* chunk, int mode, char* text, size_t textSize)
        : e(engine), buf(chunk), loadMode(mode), err(text), errSize(textSize) {}

    ArpEngine& e;
    ChunkBuf_t* buf;
    int loadMode;
    char* err;
    size_t errSize;

    View whole{nullptr, 0};
    int pos = 0;  // where the "bbnk" (or a bare "bnkc") begins
    bool compressed = false;
    int loadedVersion = 0;  // the version the upgrade found, or the stored one
    StoredBankBytes stored;
    int programsRead = 0;
    int64_t programPos = 0;  // the first program chunk
    std::unique_ptr<BankImage> img;

    // Finds the chunk's start; chunks of older versions are upgraded in place
    // first (compressed chunks are always current).
    bool FindStart(int start) {
        whole = WholeBuffer(buf);
        pos = start;
        compressed = TagIs(whole.d, whole.size, static_cast<int64_t>(start) + 8, "bnkc") ||
                     TagIs(whole.d, whole.size, start, "bnkc");
        if (!compressed) {
            loadedVersion = e.Convert_Bank(buf, &pos);
            if (loadedVersion == 0) {
                BankError(err, errSize, "Convert_Bank returned 0");
                return false;
            }
        }
        if (!TagIs(whole.d, whole.size, pos, "bnkc") && !TagIs(whole.d, whole.size, pos, "bbnk")) {
            BankError(err, errSize, "bbnk chunk not found (2)");
            return false;
        }
        return true;
    }

    // The image starts as the engine's bank: what the chunk leaves out keeps
    // its value.
    void StartImage() {
        img = std::make_unique<BankImage>();
        img->bank = e.mBank;
        std::memcpy(img->chains, e.mChains, sizeof e.mChains);
        std::memcpy(img->programs, e.mPrograms, sizeof e.mPrograms);
        std::memcpy(img->steps, e.mSteps, sizeof e.mSteps);
        std::memcpy(img->names, e.mNames, sizeof e.mNames);
    }

    // The bank area and the chains, from the compressed body or in place;
    // then the bank area of an older version is brought up to date.
    bool ReadBankAndChains() {
        if (compressed) {
            const bool bare = TagIs(whole.d, whole.size, pos, "bnkc");
            const Element bnkc = FindElement(whole, bare ? pos : static_cast<int64_t>(pos) + 8, "bnkc");
            if (!bnkc.found) {
                BankError(err, errSize, "bnkp chunk not found");
                return false;
            }
            uint8_t area[kBankExpandArea];
            const int size = Expand(whole.d + bnkc.payload, static_cast<int>(bnkc.length), area, kBankExpandArea);
            int64_t p = 0;
            if (!ReadBankBody(View{area, size}, &p, *img, loadMode, &stored, err, errSize)) return false;
            // Bytes left over are elements the reader skipped, such as a
            // last chain's variations whose tag was lost: the chain would
            // keep the variations of the bank being replaced.
            if (p != size) {
                BankError(err, errSize, "bnkc chunk not read to its end");
                return false;
            }
            programPos = bnkc.next;
            loadedVersion = stored.version;
        } else {
            int64_t p = static_cast<int64_t>(pos) + 8;
            if (!ReadBankBody(whole, &p, *img, loadMode, &stored, err, errSize)) return false;
            programPos = p;
        }
        if (stored.version < kBankVersion) FixupBankArea(img->bank);
        return true;
    }

    // A bank of this version or a later one is whole only with every program
    // its own 'Num. programs' names, inside the length its "bbnk" gives.
    // Older versions are read as they always were: their writers' counts
    // and lengths are not to be trusted.
    bool Current() const { return stored.version >= kBankVersion; }

    // Where the bank's programs must end: the "bbnk" length of a current
    // bank, else the buffer. What follows a bank is not part of it, even
    // when it looks like more programs.
    View ProgramArea() const {
        if (!Current() || !TagIs(whole.d, whole.size, pos, "bbnk")) return whole;
        const int64_t end =
            static_cast<int64_t>(pos) + 8 + ReadU32LE(whole.d, whole.size, static_cast<int64_t>(pos) + 4);
        return View{whole.d, std::min(end, whole.size)};
    }

    // The programs up to the first element that is none; 'Num. programs'
    // records how many came. They are fixed up in the bank's own mode.
    bool ReadPrograms() {
        const int bankMode = IsValidMode(stored.mode) ? stored.mode : kModeArp;
        const int curProgram = ArpEngine::ProgramIndex(img->bank.b[bank::kCurProgram]);
        const View area = ProgramArea();
        img->bank.b[bank::kNumPrograms] = kAllProgramsByte;
        for (int i = 0; i < kNumPrograms; ++i) {
            if (i >= 1 && !TagIs(area.d, area.size, programPos, "prog") &&
                !TagIs(area.d, area.size, programPos, "prgc")) {
                img->bank.b[bank::kNumPrograms] = static_cast<int8_t>(std::max(i - 8, 8));
                break;
            }
            int programVersion = 0;
            const ProgramImage program{&img->programs[i], &img->names[i], &img->steps[i]};
            const int64_t next = ReadProgramChunk(area, programPos, program, i, &programVersion, err, errSize);
            if (next < 0) return false;
            FixupProgramBytes(img->programs[i], img->steps[i], bankMode, i == curProgram ? &img->bank : nullptr);
            programPos = next;
            programsRead = i + 1;
        }
        // A current bank cut short, by a length set wrong or bytes lost, would
        // load the programs before the cut and initialise the rest.
        if (Current() && programsRead < ProgramsInBank(stored.numPrograms)) {
            ProgramError(err, errSize, "prog", programsRead);
            return false;
        }
        return true;
    }

    // 'Num. programs' once the load is done. A bank of this version that
    // holds the programs its own byte names keeps that byte, so that a
    // saved state loads back to the same bytes and the user's setting
    // stays; a bank of an older version, or one whose programs disagree
    // with its byte, reports 128 programs.
    int8_t NumProgramsAfterLoad() const {
        const bool current = stored.version == kBankVersion && stored.numPrograms >= 0 &&
                             stored.numPrograms <= kAllProgramsByte && programsRead == stored.numPrograms + 8;
        return static_cast<int8_t>(current ? stored.numPrograms : kAllProgramsByte);
    }
};

// The read succeeded: the bank takes the image over.
void TakeImage(ArpEngine& e, const BankImage& img) {
    e.mBank = img.bank;
    std::memcpy(e.mChains, img.chains, sizeof e.mChains);
    std::memcpy(e.mPrograms, img.programs, sizeof e.mPrograms);
    std::memcpy(e.mSteps, img.steps, sizeof e.mSteps);
    std::memcpy(e.mNames, img.names, sizeof e.mNames);
}

// Programs the chunk did not hold become copies of an initial program, from
// the first one missing on. Initialising sets only the parameters of the
// mode, so the program is cleared first: nothing of the bank the load
// replaced may remain in it.
void FillMissingPrograms(ArpEngine& e, int first) {
    if (first >= kNumPrograms) return;
    e.mPrograms[first] = ProgramParams_t{};
    e.mSteps[first] = StepBlock_t{};
    e.mNames[first] = ProgramName_t{};
    e.InitProgram(first, InitScope::kProgramOnly, 0);
    for (int c = first + 1; c < kNumPrograms; ++c) {
        e.CopyProgram(c, first, &e);
        e.mNames[c] = ProgramName_t{};  // the whole field is saved, past the text too
        std::snprintf(e.mNames[c].text, kNameSize, "Program %02d", c + 1);
    }
}

// Run-time selections start afresh, clamped to the chains in use; a
// selected chain switches at the next chain-quantize point.
void ResetSelections(ArpEngine& e) {
    e.mRuntime[kRuntimePageLock] = e.mRuntime[kRuntimePatternShift] = 0;
    const int numChains = std::clamp<int>(e.mBank.b[bank::kNumChains], 1, kNumChains);
    const int cur = e.mBank.b[bank::kCurChain];
    e.mChain = static_cast<int8_t>((cur >= 0 && cur < numChains) ? cur : kNone);
    if (e.mChain >= 0) e.mOneShot.chainSwitchPending = 1;
    e.mArpStateInEffect = static_cast<uint8_t>(e.mBank.b[bank::kArpState]);
    e.mBank.b[bank::kChainVariation] = kNone;
    e.mVariation = kNone;
    e.mVariationFlag = 0;
}

// The editor follows a changed mode; the mode's own selections are checked.
void FollowMode(ArpEngine& e, int oldMode, int newMode) {
    if (newMode != oldMode) {
        if (newMode == kModeFixedKeys || oldMode == kModeFixedKeys) e.mOneShot.inputEvent = 1;
        if (e.IsLiveEngine()) e.mPlug->ShowModeScreen(newMode);
    }
    if (IsArpMode(newMode)) {
        e.OnParamChange(kParamSemitoneRange, 0);
    } else if (newMode == kModeDrum) {
        const int lane = std::clamp<int>(e.mBank.b[bank::kSelectedLane], 0, prog::drum::kNumLanes - 1);
        if (e.mBank.b[bank::drum::kSelectedLane] != lane) {
            e.mBank.b[bank::drum::kSelectedLane] = static_cast<int8_t>(lane);
            e.OnParamChange(kParamDrumSelectedLane, 0);
        }
    }
}

}  // namespace

LoadStatus ArpEngine::Bank_SetChunk(ChunkBuf_t* buf, int start, int loadMode, char* err, size_t errSize) {
    CopyText(err, errSize, "");
    mBankLoaded = 1;
    if (!buf) {
        BankError(err, errSize, "bbnk chunk not found (2)");
        return LoadStatus::kFailed;
    }
    // A bank cut short would load the programs it still holds and
    // initialise the rest, as if the bank had been saved that way.
    if (BankChunkShortfall(buf, start) > 0) {
        BankError(err, errSize, "bbnk chunk cut short");
        return LoadStatus::kFailed;
    }
    BankRead read(*this, buf, loadMode, err, errSize);
    if (!read.FindStart(start)) return LoadStatus::kFailed;
    read.StartImage();
    if (!read.ReadBankAndChains() || !read.ReadPrograms()) return LoadStatus::kFailed;

    TakeImage(*this, *read.img);
    read.img.reset();
    mLoadedBankVersion = read.loadedVersion;
    // The mode is taken before the missing programs are initialised, so they
    // get the defaults of the bank's own mode.
    const int oldMode = mMode;
    const int newMode = IsValidMode(mBank.b[bank::kMode]) ? mBank.b[bank::kMode] : int{kModeArp};
    mMode = static_cast<uint8_t>(newMode);
    FillMissingPrograms(*this, read.programsRead);
    SelectProgram(mBank.b[bank::kCurProgram], 0);
    ResetSelections(*this);
    OnParamChange(kParamNumChains, 0);
    FollowMode(*this, oldMode, newMode);
    // The bank shows and plays the page it was saved with: the stored
    // 'Pattern page' and the visible page agree from the load on, so that a
    // host setting the page after a restore sets what the same edits made by
    // hand would. A stored page beyond the program's shows its last page and
    // stays stored as it was, so that the bank saves back to its own bytes.
    const int8_t savedPage = mBank.b[bank::kPatternPage];
    ResetPageState();
    SelectPage(savedPage);
    mBank.b[bank::kPatternPage] = savedPage;
    mBank.b[bank::kNumPrograms] = read.NumProgramsAfterLoad();
    if (IsLiveEngine()) {
        mPlug->RefreshModeView();
        mPlug->RefreshProgramView();
        mPlug->RefreshChainHeader();
    }
    return LoadStatus::kOk;
}

}  // namespace cindral
