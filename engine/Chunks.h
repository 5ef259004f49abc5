// State chunks: the tagged byte streams in which a bank or one program leaves
// and enters the engine (host state, preset files, mode switches, built-in
// banks). Elements are a 4-byte tag, a u32 little-endian length and the
// payload; bank and program bodies may be LZSS-compressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/BankRecords.h"

namespace cindral {

constexpr int kChunkCapacity = 92160;
constexpr int kBankBodySize = 3622;    // "bnkp" through the last "chvc"
constexpr int kProgramBodySize = 587;  // "prgp", "pgnm", "stp0".."stp5"
constexpr int kProgramChunkSize = 8 + kProgramBodySize;
constexpr int kBankExpandArea = 4096;
constexpr int kProgramExpandArea = 768;
constexpr int kFxbHeaderSize = 160;
constexpr int kFxpHeaderSize = 60;
constexpr int kErrorTextSize = 256;

// How a chunk or preset-file load ended. A failure also leaves its text in
// the caller's buffer; the status, not the text, tells the caller.
enum class LoadStatus {
    kOk,
    kFailed,
};

struct ChunkBuf_t {
    int32_t length;
    int32_t capacity;
    uint8_t data[kChunkCapacity];

    // Length 0, full capacity, every byte zero.
    void Reset();
    // Appends n bytes; false (and nothing written) when they do not fit.
    bool Put(const void* bytes, int n);
    bool PutTag(const char* tag) { return Put(tag, 4); }
    bool PutU32(uint32_t v);
};

// Bounded little-endian and tag reads: anything that would end beyond
// `size` reads as 0 / no match.
bool TagIs(const uint8_t* data, int64_t size, int64_t pos, const char* tag);
uint32_t ReadU32LE(const uint8_t* data, int64_t size, int64_t pos);
void WriteU32LE(uint8_t* p, uint32_t v);

// The bytes a chunk is missing when the length in its own header runs past
// the buffer's length: the "bbnk" at `start` of a bank, the "prog" or
// "prgc" at `pos` of a program. 0 when it is whole, and for chunks of older
// layouts, which carry no such length first.
int64_t BankChunkShortfall(const ChunkBuf_t* buf, int start);
int64_t ProgramChunkShortfall(const ChunkBuf_t* buf, int pos);

// The built-in bank images (complete bank files, header included), indexed
// by family: 0 arpeggiator, 1 drum, 2 guitar. Built from engine/banks/*.txt.
struct DefaultBankImage {
    const uint8_t* data;
    int size;
};
DefaultBankImage GetDefaultBankImage(int family);
// Family of an operation mode: 3 drum, 4 guitar, anything else arpeggiator.
int DefaultBankFamily(int mode);

// Developer run-length coding of bank files: a run of 2..255 bytes b is
// 240 b n, a single 240 is 240 240 1, any other byte stands for itself.
// Encode output needs up to 3 x n bytes. Decode gives the expanded size, or
// -1 when it would exceed `capacity`; a truncated final triple is dropped.
int RleEncode(const uint8_t* in, int n, uint8_t* out, int capacity);
int RleDecode(const uint8_t* in, int n, uint8_t* out, int capacity);

// How preset files are opened by path name: std::fopen until the plug-in
// gives its platform's opener, which reads path names as UTF-8 on every
// system (a plain fopen on Windows reads them in the ANSI code page, so a
// file named in another script could not be opened). Any thread.
using FileOpener = std::FILE* (*)(const char* path, const char* mode);
void SetFileOpener(FileOpener open);

// Preset file primitives. Each reports into the caller's text and answers
// false on failure. OpenFileForRead gives the size in *size.
std::FILE* OpenFileForRead(const char* path, long* size, char* text, size_t textSize);
std::FILE* OpenFileForWrite(const char* path, char* text, size_t textSize);
bool ReadFileBytes(std::FILE* f, size_t count, void* buffer, char* text, size_t textSize);
// Closes the file on a short write.
bool WriteFileBytes(std::FILE*& f, const void* buffer, size_t count, char* text, size_t textSize);

// Fix-ups that bring a version-20/21 program record to 22, in operation
// mode `mode`. `palmTarget` (the bank area) receives the guitar palm and
// chuck bytes when the program is the current one, else it is null.
void FixupProgramBytes(ProgramParams_t& rec, StepBlock_t& steps, int mode, BankParams_t* palmTarget);
// Fix-up of a bank area stored below version 22.
void FixupBankArea(BankParams_t& bank);

// The developer file name that switches bank files to run-length coding.
extern const char kDeveloperBankPath[];

}  // namespace cindral
