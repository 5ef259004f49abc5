// LZSS codec of the state chunks: a 256-byte window, matches of 2 to 16
// bytes, bits packed most significant first. Both directions run
// incrementally on fixed state records that the caller owns, so nothing here
// touches the heap.
//
// Stream: per item a tag bit; 1 = literal (8 bits); 0 = back-reference
// (8 bits distance - 1, 4 bits length - 1). No length, no end marker; the
// last byte is padded with zero bits. The window starts as 256 zero bytes.
//
// The encoder's choices are fixed (greedy, longest match of the last 256
// bytes, nearest of equals, never past the end of the input), so a decoded
// stream encodes again to the same bytes however the input was split, and
// the bytes stay those every earlier version wrote.
#pragma once

#include <cstdint>

namespace cindral {

constexpr int kLzssWindowSize = 256;
constexpr int kLzssMaxMatch = 16;
constexpr int kLzssDecoderInputSize = 32;
constexpr uint16_t kLzssNoBits = 0xFFFF;
constexpr int kLzssBucketBits = 10;  // encoder's match index: buckets of first bytes
constexpr int kLzssBuckets = 1 << kLzssBucketBits;

// Poll results shared by both directions.
constexpr int kLzssEmpty = 0;  // needs more input, or finished
constexpr int kLzssMore = 1;   // stopped because the output room is full
constexpr int kLzssBadPointer = -1;
constexpr int kLzssBadCall = -2;  // zero room (encoder) or a state outside the table

struct LzssEncoder_t {
    uint16_t inputSize;    // bytes waiting in the input half
    uint16_t scanIndex;    // next input position to encode, from the input half's start
    uint16_t matchLength;  // 0 for none
    uint16_t matchDistance;
    uint16_t outBits;  // the field being written
    uint8_t outBitCount;
    uint8_t flags;  // bit 0: end of input declared
    uint8_t state;
    uint8_t curByte;   // output bits collected so far
    uint8_t bitMask;   // where the next bit goes; 0x80 = byte empty
    uint16_t indexed;  // buffer positions below this are in the chains
    uint32_t origin;   // input position of buffer[0], the window's zeros counted
    // Per buffer position, how far back the previous one is whose first 2 or
    // 4 bytes fall in the same bucket; 0 for none within the window.
    uint16_t chain2[512];
    uint16_t chain4[512];
    // Per bucket, its latest input position + 1; 0 for none yet.
    uint32_t head2[kLzssBuckets];
    uint32_t head4[kLzssBuckets];
    uint8_t buffer[512];  // 0-255 window, 256-511 input half
};

struct LzssDecoder_t {
    uint16_t inputSize;   // bytes held in the input area
    uint16_t inputIndex;  // next one to read
    uint16_t copyCount;   // bytes of the current back-reference still to copy
    uint16_t copyDistance;
    uint16_t head;  // output bytes so far; modulo 256 the next window position
    uint8_t state;
    uint8_t curByte;  // input byte being read bit by bit
    uint8_t bitMask;  // next bit to read; 0 = fetch a new byte
    uint8_t input[kLzssDecoderInputSize];
    uint8_t window[kLzssWindowSize];
};

// ---- Encoder ----
void LzssEncoderReset(LzssEncoder_t* s);
// Takes input only in state 0 before the end is declared; gives the bytes taken.
int LzssEncoderSink(LzssEncoder_t* s, const uint8_t* bytes, int count);
void LzssEncoderFinish(LzssEncoder_t* s);
// Writes up to room bytes; produced gets the bytes written by this call.
int LzssEncoderPoll(LzssEncoder_t* s, uint8_t* output, int room, int* produced);

// ---- Decoder ----
void LzssDecoderReset(LzssDecoder_t* s);
// Takes up to the free space of the 32-byte input area; gives the bytes taken.
int LzssDecoderSink(LzssDecoder_t* s, const uint8_t* bytes, int count);
int LzssDecoderPoll(LzssDecoder_t* s, uint8_t* output, int room, int* produced);
// Next count (0-15) bits, most significant first; kLzssNoBits, consuming
// nothing, when they are not all available.
uint16_t LzssGetBits(LzssDecoder_t* s, int count);

// ---- Whole-buffer drivers ----
// They run the incremental calls the way the chunk readers and writers do,
// with their state on the stack, and always end: a stream is bounded by its
// length, the output by its capacity.
enum class LzssStatus {
    kOk,          // every input byte consumed; the output holds the whole result
    kOutputFull,  // the result does not fit; output holds its first `capacity` bytes
    kBadArgs,     // a missing pointer or a negative size
};

const char* LzssStatusText(LzssStatus status);

// Room the chunk writers give the encoder: more than the 9 bits a byte that
// all-literal input takes.
constexpr int LzssEncodeRoom(int n) { return n + n / 2 + 4; }

LzssStatus LzssEncode(const uint8_t* input, int n, uint8_t* output, int capacity, int* produced);
LzssStatus LzssDecode(const uint8_t* stream, int length, uint8_t* output, int capacity, int* produced);

}  // namespace cindral
