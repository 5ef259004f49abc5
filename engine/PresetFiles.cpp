// Bank files (.fxb) and program files (.fxp): a big-endian preset header in
// front of a compressed bank or program chunk. Each call works in its own
// buffer on the heap, so two plug-in objects may load or save at once; none
// of this runs on the audio thread.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/Chunks.h"
#include "engine/TextCopy.h"

namespace cindral {

// Only this exact path is stored run-length coded when it is read or saved. The comparison is byte
// for byte, so any other spelling of the same file is read and written plain.
const char kDeveloperBankPath[] = "D:\\_PLUG\\Cindral_FactoryBank\\Arp_FactoryBank_Compressed.fxb";

namespace {

constexpr uint32_t kFxVersion = 2808;
constexpr uint32_t kFxbVersion = 2;
constexpr uint32_t kFxpVersion = 1;
// Program files record this parameter count in their header at offset 24.
constexpr uint32_t kNumPresetParams = kNumHostParams;
constexpr int kFxpNameSize = 28;
// This byte opens a three-byte run of mark, value and count. A single literal byte of this value
// is written as a run of one, so the decoder never mistakes it for a run.
constexpr uint8_t kRleMark = 240;

// Stores v most significant byte first, so 0x01020304 becomes 01 02 03 04. The caller must own
// four bytes at p.
void PutU32BE(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// The bound is capacity, not the loaded length. A short file therefore still yields whatever bytes
// lie past its end within the buffer, and only a read beyond capacity gives 0.
uint32_t ReadU32BE(const ChunkBuf_t* buf, int pos) {
    if (pos < 0 || pos + 4 > buf->capacity) return 0;
    const uint8_t* p = buf->data + pos;
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

bool IsDeveloperPath(const char* path) { return std::strcmp(path, kDeveloperBankPath) == 0; }

// A file shorter than its header's byteSize (at 4) and chunkSize fields
// announce lost its end; the text names the missing bytes, else it stays
// empty. `kind` is "FXB" or "FXP".
bool CutShort(const ChunkBuf_t* buf, int headerSize, const char* kind, char* text, size_t n) {
    // The widening to 64 bits keeps byteSize + 8 from wrapping. Example: with headerSize 60, chunk
    // size 1000 and byteSize 900, announced is max(908, 1060) = 1060, so a 1000-byte file reports
    // missing bytes 60.
    const int64_t announced =
        std::max<int64_t>(int64_t{ReadU32BE(buf, 4)} + 8, int64_t{headerSize} + ReadU32BE(buf, headerSize - 4));
    if (announced <= buf->length) return false;
    char s[96];
    std::snprintf(s, sizeof s, "error: %s file cut short, missing bytes %02lld", kind,
                  static_cast<long long>(announced - buf->length));
    CopyText(text, n, s);
    return true;
}

// Loading accepts either ID at offset 16, but saving writes only "Cndl".
bool IsOurId(const ChunkBuf_t* buf) {
    return TagIs(buf->data, buf->capacity, 16, "Cndl") || TagIs(buf->data, buf->capacity, 16, "Kw3z");
}

// Reset runs before any Put, so each load or save starts from the buffer's reset state.
std::unique_ptr<ChunkBuf_t> NewBuffer() {
    auto buf = std::make_unique<ChunkBuf_t>();
    buf->Reset();
    return buf;
}

// Reads a whole preset file into a fresh buffer; the developer bank name is
// expanded from its run-length coding.
std::unique_ptr<ChunkBuf_t> ReadPresetImage(const char* path, bool developer, char* text, size_t n) {
    long size = 0;
    std::FILE* f = OpenFileForRead(path, &size, text, n);
    if (!f) return nullptr;
    // Files larger than kChunkCapacity are refused before any byte is read into the buffer.
    if (size > kChunkCapacity) {
        std::fclose(f);
        CopyText(text, n, "error: file too large");
        return nullptr;
    }
    auto buf = NewBuffer();
    if (!ReadFileBytes(f, static_cast<size_t>(size), buf->data, text, n)) {
        std::fclose(f);
        return nullptr;
    }
    std::fclose(f);
    buf->length = static_cast<int32_t>(size);
    // The coded bytes are copied aside because decoding writes into the same buffer. Decoding is
    // capped at kChunkCapacity, and a negative result means the expansion would overflow.
    if (developer) {
        std::vector<uint8_t> coded(buf->data, buf->data + size);
        std::memset(buf->data, 0, sizeof buf->data);
        const int expanded = RleDecode(coded.data(), static_cast<int>(size), buf->data, kChunkCapacity);
        if (expanded < 0) {
            CopyText(text, n, "error: file too large");
            return nullptr;
        }
        buf->length = expanded;
    }
    return buf;
}

bool WriteImage(const char* path, const ChunkBuf_t* buf, bool developer, char* text, size_t n) {
    std::FILE* f = OpenFileForWrite(path, text, n);
    if (!f) return false;
    bool ok;
    if (developer) {
        // Each input byte codes to at most three output bytes, because a lone mark becomes a
        // triple, so 3 * length is enough. The extra 3 keeps the vector non-empty for an empty
        // buffer.
        std::vector<uint8_t> coded(static_cast<size_t>(buf->length) * 3 + 3);
        const int size = RleEncode(buf->data, buf->length, coded.data(), static_cast<int>(coded.size()));
        ok = WriteFileBytes(f, coded.data(), static_cast<size_t>(size), text, n);
    } else {
        ok = WriteFileBytes(f, buf->data, static_cast<size_t>(buf->length), text, n);
    }
    // On failure WriteFileBytes has already closed f, so only success closes it here.
    if (ok) std::fclose(f);
    return ok;
}

}  // namespace

// ---- File primitives -----------------------------------------------------------

namespace {

std::FILE* OpenWithStdio(const char* path, const char* mode) { return std::fopen(path, mode); }

// The opener is atomic so SetFileOpener may swap it while another thread opens a file. Each open
// loads the opener once and calls that one.
std::atomic<FileOpener> gFileOpener{&OpenWithStdio};

// Whether a path name, UTF-8 as every path inside the system, names a
// folder (a plain char string would be read in Windows' ANSI code page).
// A name that is no valid UTF-8 names no folder.
bool IsFolder(const char* path) {
    try {
        std::error_code ec;
        // The error_code overload reports a failed lookup as false. Converting a name that is not
        // valid UTF-8 can throw instead, and that is caught below.
        return std::filesystem::is_directory(std::u8string(reinterpret_cast<const char8_t*>(path)), ec);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Passing null restores the default fopen-based opener.
void SetFileOpener(FileOpener open) { gFileOpener.store(open ? open : &OpenWithStdio); }

std::FILE* OpenFileForRead(const char* path, long* size, char* text, size_t textSize) {
    // fopen opens a directory on some systems; it is no preset file.
    std::FILE* f = (path && !IsFolder(path)) ? gFileOpener.load()(path, "rb") : nullptr;
    // The size comes from seeking to the end and reading the position, then the file is rewound.
    // Any failed step closes the file and leaves the single fopen() message.
    long end = -1;
    if (f && std::fseek(f, 0, SEEK_END) == 0) end = std::ftell(f);
    if (!f || end < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        if (f) std::fclose(f);
        CopyText(text, textSize, "error: fopen()");
        return nullptr;
    }
    *size = end;
    return f;
}

std::FILE* OpenFileForWrite(const char* path, char* text, size_t textSize) {
    std::FILE* f = path ? gFileOpener.load()(path, "wb") : nullptr;
    if (!f) CopyText(text, textSize, "error: fopen()");
    return f;
}

// The message gives the shortfall. For example, count 100 with got 96 gives "missing bytes 04".
bool ReadFileBytes(std::FILE* f, size_t count, void* buffer, char* text, size_t textSize) {
    const size_t got = std::fread(buffer, 1, count, f);
    if (got == count) return true;
    char s[64];
    std::snprintf(s, sizeof s, "error: fread(), missing bytes %02d", static_cast<int>(count - got));
    CopyText(text, textSize, s);
    return false;
}

// f is taken by reference. On failure it is closed and set to null so the caller cannot close it
// again. The fflush makes buffered write errors surface here rather than at close.
bool WriteFileBytes(std::FILE*& f, const void* buffer, size_t count, char* text, size_t textSize) {
    const size_t put = std::fwrite(buffer, 1, count, f);
    if (put == count && std::fflush(f) == 0) return true;
    char s[64];
    std::snprintf(s, sizeof s, "error: fwrite: missing bytes %02d", static_cast<int>(count - put));
    CopyText(text, textSize, s);
    std::fclose(f);
    f = nullptr;
    return false;
}

// ---- Run-length coding ---------------------------------------------------------

int RleEncode(const uint8_t* in, int n, uint8_t* out, int capacity) {
    // put counts every byte even past capacity, but stores only those that fit. The clamped return
    // is therefore at most capacity.
    int o = 0;
    auto put = [&](uint8_t b) {
        if (o < capacity) out[o] = b;
        ++o;
    };
    for (int i = 0; i < n;) {
        const uint8_t b = in[i];
        int run = 1;
        while (i + run < n && in[i + run] == b && run < 255) ++run;
        // Even a pair becomes a triple, which turns 2 bytes into 3.
        if (run >= 2) {
            put(kRleMark), put(b), put(static_cast<uint8_t>(run));
        } else if (b == kRleMark) {
            put(kRleMark), put(kRleMark), put(1);
        } else {
            put(b);
        }
        i += run;
    }
    return std::min(o, capacity);
}

// Returns the number of bytes written, or -1 as soon as a literal or run would exceed capacity.
int RleDecode(const uint8_t* in, int n, uint8_t* out, int capacity) {
    int o = 0;
    for (int i = 0; i < n;) {
        if (in[i] != kRleMark) {
            if (o >= capacity) return -1;
            out[o++] = in[i++];
            continue;
        }
        if (i + 3 > n) break;  // a truncated final triple stands for nothing
        const uint8_t value = in[i + 1];
        // A count of 0 writes nothing and simply skips the triple.
        const int count = in[i + 2];
        if (o + count > capacity) return -1;
        std::memset(out + o, value, static_cast<size_t>(count));
        o += count;
        i += 3;
    }
    return o;
}

// ---- Bank files ----------------------------------------------------------------

bool ArpEngine::WriteFXBHeader(ChunkBuf_t* buf) const {
    // The byteSize at offset 4 and the chunk size at offset 156 stay zero here. SaveBankFile fills
    // them in once the chunk is appended.
    uint8_t h[kFxbHeaderSize] = {};
    std::memcpy(h + 0, "CcnK", 4);
    std::memcpy(h + 8, "FBCh", 4);
    PutU32BE(h + 12, kFxbVersion);
    std::memcpy(h + 16, "Cndl", 4);
    PutU32BE(h + 20, kFxVersion);
    PutU32BE(h + 24, kNumPrograms);
    // The header records which program is current, as an index.
    PutU32BE(h + 28, static_cast<uint32_t>(ProgramIndex(mProgram)));
    return buf->Put(h, sizeof h);
}

void ArpEngine::SaveBankFile(const char* path, char* text, size_t textSize) {
    auto buf = NewBuffer();
    // The chunk is appended right after the header. If either step fails, the bank does not fit in
    // the buffer.
    if (!WriteFXBHeader(buf.get()) || !Bank_GetChunk(buf.get(), true)) {
        CopyText(text, textSize, "error: bank does not fit");
        return;
    }
    // byteSize counts everything after the first 8 bytes. The field at 156 counts only the bytes
    // after the header.
    PutU32BE(buf->data + 4, static_cast<uint32_t>(buf->length - 8));
    PutU32BE(buf->data + 156, static_cast<uint32_t>(buf->length - kFxbHeaderSize));
    // Write errors reach the caller only through text, because this method returns nothing.
    WriteImage(path, buf.get(), path && IsDeveloperPath(path), text, textSize);
}

LoadStatus ArpEngine::LoadBankFile(const char* path, char* text, size_t textSize) {
    auto buf = ReadPresetImage(path, path && IsDeveloperPath(path), text, textSize);
    if (!buf) return LoadStatus::kFailed;
    // The checks run in order: magic, then ID, then FBCh, then the size check. Only after all of
    // them pass is the chunk handed to Bank_SetChunk.
    if (!TagIs(buf->data, buf->capacity, 0, "CcnK") || !IsOurId(buf.get())) {
        CopyText(text, textSize, "error: invalid FXB header");
        return LoadStatus::kFailed;
    }
    if (!TagIs(buf->data, buf->capacity, 8, "FBCh")) {
        CopyText(text, textSize, "error: invalid FXB header (FBCh)");
        return LoadStatus::kFailed;
    }
    if (CutShort(buf.get(), kFxbHeaderSize, "FXB", text, textSize)) return LoadStatus::kFailed;
    return Bank_SetChunk(buf.get(), kFxbHeaderSize, 1, text, textSize);
}

// ---- Program files -------------------------------------------------------------

void ArpEngine::WriteProgramFXP(const char* path, char* text, size_t textSize) {
    auto buf = NewBuffer();
    // The saved name and chunk both come from the current program.
    const int p = ProgramIndex(mProgram);
    uint8_t h[kFxpHeaderSize] = {};
    std::memcpy(h + 0, "CcnK", 4);
    std::memcpy(h + 8, "FPCh", 4);
    PutU32BE(h + 12, kFxpVersion);
    std::memcpy(h + 16, "Cndl", 4);
    PutU32BE(h + 20, kFxVersion);
    PutU32BE(h + 24, kNumPresetParams);
    // At most 27 characters are copied, so the zero-filled header always keeps a terminator in the
    // 28-byte name field.
    for (int i = 0; i < kFxpNameSize - 1 && mNames[p].text[i] != '\0'; ++i)
        h[28 + i] = static_cast<uint8_t>(mNames[p].text[i]);
    if (!buf->Put(h, sizeof h) || !Program_GetChunk(buf.get(), p, true)) {
        CopyText(text, textSize, "error: program does not fit");
        return;
    }
    PutU32BE(buf->data + 4, static_cast<uint32_t>(buf->length - 8));
    // byteSize is written as in SaveBankFile, and the chunk size here sits at offset 56.
    PutU32BE(buf->data + 56, static_cast<uint32_t>(buf->length - kFxpHeaderSize));
    // Program files are never run-length coded, whatever their path.
    WriteImage(path, buf.get(), false, text, textSize);
}

LoadStatus ArpEngine::ReadProgramFXP(const char* path, char* text, size_t textSize) {
    // Developer coding is never applied to program files on load either.
    auto buf = ReadPresetImage(path, false, text, textSize);
    if (!buf) return LoadStatus::kFailed;
    const char* fault = nullptr;
    // The first failing check supplies the message. Here the version is checked before the ID and
    // the FPCh tag.
    if (!TagIs(buf->data, buf->capacity, 0, "CcnK"))
        fault = "error: chunkMagic != CcnK";
    else if (ReadU32BE(buf.get(), 12) != kFxpVersion)
        fault = "error: fxpVersion != kFXPVersionNum";
    else if (!IsOurId(buf.get()))
        fault = "error: pluginID != PLUG_UNIQUE_ID";
    else if (!TagIs(buf->data, buf->capacity, 8, "FPCh"))
        fault = "error: invalid FXP header (FPCh)";  // loading nothing is a failure, not a silent success
    if (fault) {
        // The message is appended to text rather than replacing it, so earlier text in the
        // caller's buffer is kept.
        AppendText(text, textSize, fault);
        return LoadStatus::kFailed;
    }
    // The cut-short message is built in its own buffer so it can also be appended rather than
    // overwrite text.
    char cut[kErrorTextSize] = {};
    if (CutShort(buf.get(), kFxpHeaderSize, "FXP", cut, sizeof cut)) {
        AppendText(text, textSize, cut);
        return LoadStatus::kFailed;
    }
    // The program chunk replaces the current program, mProgram, starting just past the header.
    return Program_SetChunk(buf.get(), mProgram, kFxpHeaderSize, true, text, textSize);
}

}  // namespace cindral
