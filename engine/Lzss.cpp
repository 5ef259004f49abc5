#include "engine/Lzss.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace cindral {

namespace {

constexpr int kInputHalf = 256;
constexpr int kBufferSize = 512;
constexpr uint8_t kFinishing = 0x01;

enum EncoderState : uint8_t {
    kEncWaiting = 0,
    kEncFilled = 1,
    kEncSearch = 2,
    kEncTag = 3,
    kEncLiteral = 4,
    kEncDistance = 5,
    kEncLength = 6,
    kEncSaveWindow = 7,
    kEncFlush = 8,
    kEncDone = 9,
};

enum DecoderState : uint8_t {
    kDecTag = 0,
    kDecLiteral = 1,
    kDecDistance = 3,
    kDecCount = 5,
    kDecCopy = 6,
};

// Output of one poll.
struct OutCursor {
    uint8_t* out;
    int room;
    int produced;
    bool Full() const { return produced >= room; }
};

// Writes count (up to 16) bits after those already in the current byte.
// Callers make sure of the room: one byte for up to 8 bits, two for up to
// 16 (a byte may be partly full already).
void PutBits(LzssEncoder_t* s, OutCursor* o, unsigned value, int count) {
    const int used = 7 - std::countr_zero(static_cast<unsigned>(s->bitMask));
    uint32_t bits = static_cast<uint32_t>(s->curByte) >> (8 - used);
    bits = bits << count | (value & ((1u << count) - 1u));
    int pending = used + count;
    while (pending >= 8) {
        pending -= 8;
        o->out[o->produced++] = static_cast<uint8_t>(bits >> pending);
    }
    s->curByte = static_cast<uint8_t>(bits << (8 - pending));
    s->bitMask = static_cast<uint8_t>(0x80u >> pending);
}

// The match search walks chains of earlier positions that start with the
// same 4 or 2 bytes (by bucket, so each candidate is checked), nearest
// first, instead of every position of the window: the same choices, far
// fewer candidates. A match of 4 or more is in the 4-byte chain; failing
// that, the nearest 3-byte start is the longest match, failing that the
// nearest 2-byte one, both from the 2-byte chain.
//
// Positions join the chains as the scan reaches them, in order, so a
// bucket's head is always its nearest position. A chain link is a distance
// back, which stays true when the buffer moves down; a head is a position in
// the whole input, counted from the buffer's origin.

// The first 2 or 4 bytes, little-endian, hashed into a bucket.
int Bucket(uint32_t firstBytes) { return static_cast<int>((firstBytes * 2654435761u) >> (32 - kLzssBucketBits)); }

// Position i, at input position here, becomes its bucket's head.
void Link(uint32_t* heads, uint16_t* chain, uint32_t firstBytes, uint32_t here, int i) {
    uint32_t& head = heads[Bucket(firstBytes)];
    // A position further back than the window is never a candidate. An empty
    // head (0) gives a distance back to before the buffer, which ends the
    // chain as well.
    const uint32_t back = here - head;
    chain[i] = back <= kLzssWindowSize ? static_cast<uint16_t>(back) : 0;
    head = here;
}

// The position before p in its chain, or -1 and below.
int Previous(const uint16_t* chain, int p) { return chain[p] ? p - chain[p] : -1; }

// Every position up to last joins the chains whose length of bytes it has.
// At the end of the input a position short of bytes needs no link: no match
// that long starts there, and none is searched for from there.
void IndexUpTo(LzssEncoder_t* s, int last) {
    const uint8_t* b = s->buffer;
    const int end = kInputHalf + s->inputSize;
    const uint32_t origin = s->origin + 1;  // heads count from 1
    int i = s->indexed;
    for (; i <= last && i + 4 <= end; ++i) {
        const uint32_t two = b[i] | static_cast<uint32_t>(b[i + 1]) << 8;
        const uint32_t four = two | static_cast<uint32_t>(b[i + 2]) << 16 | static_cast<uint32_t>(b[i + 3]) << 24;
        Link(s->head2, s->chain2, two, origin + static_cast<uint32_t>(i), i);
        Link(s->head4, s->chain4, four, origin + static_cast<uint32_t>(i), i);
    }
    for (; i <= last; ++i) {
        s->chain2[i] = s->chain4[i] = 0;
        if (i + 2 <= end)
            Link(s->head2, s->chain2, b[i] | static_cast<uint32_t>(b[i + 1]) << 8, origin + static_cast<uint32_t>(i),
                 i);
    }
    s->indexed = static_cast<uint16_t>(std::max(static_cast<int>(s->indexed), last + 1));
}

// The buffer moved down by `by` bytes: the chains of the positions kept move
// with it.
void ShiftIndex(LzssEncoder_t* s, int by) {
    const int kept = std::max(static_cast<int>(s->indexed) - by, 0);
    for (uint16_t* chain : {s->chain2, s->chain4})
        std::memmove(chain, chain + by, static_cast<size_t>(kept) * sizeof(uint16_t));
    s->origin += static_cast<uint32_t>(by);
    s->indexed = static_cast<uint16_t>(kept);
}

bool SameStart(const uint8_t* a, const uint8_t* b, int count) {
    for (int k = 0; k < count; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// Nearest position within the window where 3 bytes (up to limit) match
// e's, else the nearest where 2 do; the length, or 0 for none.
int NearestShortMatch(const uint8_t* b, const uint16_t* chain, int e, int limit, int* pos) {
    const int start = e - kLzssWindowSize;
    int found = 0;
    for (int p = Previous(chain, e); p >= start && p >= 0; p = Previous(chain, p)) {
        if (b[p] != b[e] || b[p + 1] != b[e + 1]) continue;
        if (limit >= 3 && b[p + 2] == b[e + 2]) {
            *pos = p;
            return 3;
        }
        if (found == 0) {
            *pos = p;
            found = 2;
            if (limit < 3) break;
        }
    }
    return found;
}

// Longest match for the bytes at e within the last 256 bytes, nearest of
// equals; limit (2 or more) bytes at most. Returns the length, 0 when not
// even two bytes match, and sets *pos.
int FindMatch(const LzssEncoder_t* s, int e, int limit, int* pos) {
    const uint8_t* b = s->buffer;
    if (limit >= 4) {
        const int start = e - kLzssWindowSize;
        int best = 3;
        for (int p = Previous(s->chain4, e); p >= start && p >= 0; p = Previous(s->chain4, p)) {
            // Byte `best` first: only a longer match can take the place.
            if (b[p + best] != b[e + best] || !SameStart(b + p, b + e, 4)) continue;
            int n = 4;
            while (n < limit && b[p + n] == b[e + n]) ++n;
            if (n > best) {
                best = n;
                *pos = p;
                if (n == limit) break;
            }
        }
        if (best >= 4) return best;
    }
    // No match of 4: every 3-byte start is a longest match, else every 2-byte one.
    return NearestShortMatch(b, s->chain2, e, limit, pos);
}

void Search(LzssEncoder_t* s) {
    const bool finishing = (s->flags & kFinishing) != 0;
    // Signed on purpose: with an empty input half m is -1.
    const int m = static_cast<int>(s->inputSize) - (finishing ? 1 : kLzssMaxMatch);
    if (static_cast<int>(s->scanIndex) > m) {
        s->state = finishing ? kEncFlush : kEncSaveWindow;
        return;
    }
    const int e = kInputHalf + s->scanIndex;
    const int limit = std::min(kLzssMaxMatch, s->inputSize - s->scanIndex);
    IndexUpTo(s, e);  // the end of the input declared after the fill
    int pos = 0;
    const int len = limit >= 2 ? FindMatch(s, e, limit, &pos) : 0;
    if (len >= 2) {
        s->matchLength = static_cast<uint16_t>(len);
        s->matchDistance = static_cast<uint16_t>(e - pos);
    } else {
        s->matchLength = 0;
        ++s->scanIndex;
    }
    s->state = kEncTag;
}

// The 256 bytes before the scan point become the window, the unscanned
// bytes follow from 256.
void SaveWindow(LzssEncoder_t* s) {
    const int from = s->scanIndex;
    std::memmove(s->buffer, s->buffer + from, static_cast<size_t>(kBufferSize - from));
    s->inputSize = static_cast<uint16_t>(s->inputSize - from);
    ShiftIndex(s, from);
    s->scanIndex = 0;
    s->state = kEncWaiting;
}

// The tag of the item found, with its fields when the room holds them all;
// otherwise the tag alone, its fields following one state at a time.
void PutTag(LzssEncoder_t* s, OutCursor* o) {
    if (o->room - o->produced >= 2) {
        if (s->matchLength) {
            PutBits(s, o, (s->matchDistance - 1u) << 4 | (s->matchLength - 1u), 13);
            s->scanIndex = static_cast<uint16_t>(s->scanIndex + s->matchLength);
            s->matchLength = 0;
        } else {
            // The scan index has already moved past the literal.
            PutBits(s, o, 0x100u | s->buffer[kInputHalf + s->scanIndex - 1], 9);
        }
        s->state = kEncSearch;
        return;
    }
    if (o->Full()) return;
    if (s->matchLength) {
        PutBits(s, o, 0, 1);
        s->outBits = static_cast<uint16_t>(s->matchDistance - 1);
        s->outBitCount = 8;
        s->state = kEncDistance;
    } else {
        PutBits(s, o, 1, 1);
        s->state = kEncLiteral;
    }
}

// The last, partial byte of the stream; false while there is no room for it.
bool PutLastByte(LzssEncoder_t* s, OutCursor* o) {
    if (s->bitMask == 0x80) return true;
    if (o->Full()) return false;
    o->out[o->produced++] = s->curByte;
    s->curByte = 0;
    s->bitMask = 0x80;
    return true;
}

int UnreadBits(const LzssDecoder_t* s) {
    int n = 0;
    for (uint8_t m = s->bitMask; m != 0; m >>= 1) ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------- encoder

void LzssEncoderReset(LzssEncoder_t* s) {
    if (!s) return;
    std::memset(s, 0, sizeof(*s));
    s->bitMask = 0x80;
}

int LzssEncoderSink(LzssEncoder_t* s, const uint8_t* bytes, int count) {
    if (!s || !bytes || count <= 0) return 0;
    if (s->state != kEncWaiting || (s->flags & kFinishing)) return 0;
    const int take = std::min(kInputHalf - static_cast<int>(s->inputSize), count);
    if (take <= 0) return 0;
    std::memcpy(s->buffer + kInputHalf + s->inputSize, bytes, static_cast<size_t>(take));
    s->inputSize = static_cast<uint16_t>(s->inputSize + take);
    if (s->inputSize == kInputHalf) s->state = kEncFilled;
    return take;
}

void LzssEncoderFinish(LzssEncoder_t* s) {
    if (!s) return;
    s->flags |= kFinishing;
    if (s->state == kEncWaiting) s->state = kEncFilled;
}

int LzssEncoderPoll(LzssEncoder_t* s, uint8_t* output, int room, int* produced) {
    if (produced) *produced = 0;
    if (!s || !output || !produced) return kLzssBadPointer;
    if (room <= 0 || s->state > kEncDone) return kLzssBadCall;
    OutCursor o{output, room, 0};
    for (;;) {
        const uint8_t before = s->state;
        switch (s->state) {
            case kEncWaiting:
            case kEncDone: *produced = o.produced; return kLzssEmpty;
            case kEncFilled: {
                // Every position that has its 4 bytes (all of them at the end
                // of the input) joins the chains in one go.
                const int end = kInputHalf + s->inputSize;
                IndexUpTo(s, (s->flags & kFinishing) ? end - 1 : end - 4);
                s->state = kEncSearch;
                break;
            }
            case kEncSearch: Search(s); break;
            case kEncTag: PutTag(s, &o); break;
            case kEncLiteral:
                if (o.Full()) break;
                // The scan index has already moved past the literal.
                PutBits(s, &o, s->buffer[kInputHalf + s->scanIndex - 1], 8);
                s->state = kEncSearch;
                break;
            case kEncDistance:
                if (o.Full()) break;
                PutBits(s, &o, s->outBits, s->outBitCount);
                s->outBits = static_cast<uint16_t>(s->matchLength - 1);
                s->outBitCount = 4;
                s->state = kEncLength;
                break;
            case kEncLength:
                if (o.Full()) break;
                PutBits(s, &o, s->outBits, s->outBitCount);
                s->outBitCount = 0;
                s->scanIndex = static_cast<uint16_t>(s->scanIndex + s->matchLength);
                s->matchLength = 0;
                s->state = kEncSearch;
                break;
            case kEncSaveWindow: SaveWindow(s); break;
            case kEncFlush:
                // A partial byte with no room left is still owed: say "more"
                // so the caller does not take the stream as complete.
                if (!PutLastByte(s, &o)) {
                    *produced = o.produced;
                    return kLzssMore;
                }
                s->state = kEncDone;
                *produced = o.produced;
                return kLzssEmpty;
        }
        if (s->state == before) {
            *produced = o.produced;
            return kLzssMore;
        }
    }
}

// ---------------------------------------------------------------- decoder

void LzssDecoderReset(LzssDecoder_t* s) {
    if (s) std::memset(s, 0, sizeof(*s));
}

int LzssDecoderSink(LzssDecoder_t* s, const uint8_t* bytes, int count) {
    if (!s || !bytes || count <= 0) return 0;
    const int take = std::min(kLzssDecoderInputSize - static_cast<int>(s->inputSize), count);
    if (take <= 0) return 0;
    std::memcpy(s->input + s->inputSize, bytes, static_cast<size_t>(take));
    s->inputSize = static_cast<uint16_t>(s->inputSize + take);
    return take;
}

uint16_t LzssGetBits(LzssDecoder_t* s, int count) {
    if (!s || count < 0 || count > 15) return kLzssNoBits;
    const int available = UnreadBits(s) + 8 * (s->inputSize - s->inputIndex);
    if (available < count) return kLzssNoBits;
    unsigned v = 0;
    for (int i = 0; i < count; ++i) {
        if (s->bitMask == 0) {
            s->curByte = s->input[s->inputIndex++];
            s->bitMask = 0x80;
            if (s->inputIndex >= s->inputSize) s->inputIndex = s->inputSize = 0;
        }
        v = (v << 1) | ((s->curByte & s->bitMask) ? 1u : 0u);
        s->bitMask >>= 1;
    }
    return static_cast<uint16_t>(v);
}

int LzssDecoderPoll(LzssDecoder_t* s, uint8_t* output, int room, int* produced) {
    if (produced) *produced = 0;
    if (!s || !output || !produced) return kLzssBadPointer;
    room = std::max(room, 0);
    int n = 0;
    for (;;) {
        const uint8_t before = s->state;
        switch (s->state) {
            case kDecTag: {
                const uint16_t bit = LzssGetBits(s, 1);
                if (bit == kLzssNoBits) break;
                if (bit) {
                    s->state = kDecLiteral;
                } else {
                    s->copyDistance = 0;
                    s->state = kDecDistance;
                }
                break;
            }
            case kDecLiteral: {
                if (n >= room) break;
                const uint16_t v = LzssGetBits(s, 8);
                if (v == kLzssNoBits) break;
                const auto c = static_cast<uint8_t>(v);
                s->window[s->head & 0xFF] = c;
                ++s->head;
                output[n++] = c;
                s->state = kDecTag;
                break;
            }
            case kDecDistance: {
                const uint16_t v = LzssGetBits(s, 8);
                if (v == kLzssNoBits) break;
                s->copyDistance = static_cast<uint16_t>((v | s->copyDistance) + 1);
                s->copyCount = 0;
                s->state = kDecCount;
                break;
            }
            case kDecCount: {
                const uint16_t v = LzssGetBits(s, 4);
                if (v == kLzssNoBits) break;
                s->copyCount = static_cast<uint16_t>((v | s->copyCount) + 1);
                s->state = kDecCopy;
                break;
            }
            case kDecCopy: {
                if (n >= room) break;
                const int k = std::min(static_cast<int>(s->copyCount), room - n);
                for (int i = 0; i < k; ++i) {
                    // Byte by byte: the copy may overlap what it produces.
                    const uint8_t c = s->window[(s->head - s->copyDistance) & 0xFF];
                    output[n++] = c;
                    s->window[s->head & 0xFF] = c;
                    ++s->head;
                }
                s->copyCount = static_cast<uint16_t>(s->copyCount - k);
                if (s->copyCount == 0) s->state = kDecTag;
                break;
            }
            default: *produced = n; return kLzssBadCall;
        }
        if (s->state == before) {
            *produced = n;
            return n == room ? kLzssMore : kLzssEmpty;
        }
    }
}

// ---------------------------------------------------------------- drivers

const char* LzssStatusText(LzssStatus status) {
    switch (status) {
        case LzssStatus::kOk: return "ok";
        case LzssStatus::kOutputFull: return "LZSS output does not fit its area";
        case LzssStatus::kBadArgs: return "LZSS called without buffers";
    }
    return "LZSS status unknown";
}

LzssStatus LzssEncode(const uint8_t* input, int n, uint8_t* output, int capacity, int* produced) {
    if (produced) *produced = 0;
    if (!produced || n < 0 || capacity < 0 || (n > 0 && !input) || (capacity > 0 && !output))
        return LzssStatus::kBadArgs;
    LzssEncoder_t enc;
    LzssEncoderReset(&enc);
    int fed = 0;
    int out = 0;
    for (;;) {
        while (enc.state == kEncWaiting && !(enc.flags & kFinishing)) {
            if (fed < n)
                fed += LzssEncoderSink(&enc, input + fed, n - fed);
            else
                LzssEncoderFinish(&enc);
        }
        int r;
        do {
            int got = 0;
            if (out < capacity) {
                r = LzssEncoderPoll(&enc, output + out, capacity - out, &got);
                out += got;
            } else {
                // No room left: anything the encoder still has proves the
                // result too big.
                uint8_t spare;
                r = LzssEncoderPoll(&enc, &spare, 1, &got);
                if (got > 0 || r == kLzssMore) {
                    *produced = out;
                    return LzssStatus::kOutputFull;
                }
            }
        } while (r == kLzssMore);
        if (r < 0) {
            *produced = out;
            return LzssStatus::kBadArgs;
        }
        if (enc.state == kEncDone) break;
    }
    *produced = out;
    return LzssStatus::kOk;
}

LzssStatus LzssDecode(const uint8_t* stream, int length, uint8_t* output, int capacity, int* produced) {
    if (produced) *produced = 0;
    if (!produced || length < 0 || capacity < 0 || (length > 0 && !stream) || (capacity > 0 && !output))
        return LzssStatus::kBadArgs;
    LzssDecoder_t dec;
    LzssDecoderReset(&dec);
    int fed = 0;
    int out = 0;
    // Every round either takes input or ends: a poll that returns "empty"
    // with room left has used up the input area, so the next sink takes more.
    for (;;) {
        fed += LzssDecoderSink(&dec, stream + fed, std::min(length - fed, kLzssDecoderInputSize));
        int got = 0;
        int r;
        if (out < capacity) {
            r = LzssDecoderPoll(&dec, output + out, capacity - out, &got);
            out += got;
            if (r == kLzssMore) continue;
        } else {
            // The area is full: the stream ends cleanly only if what is left
            // yields no further byte.
            uint8_t spare;
            r = LzssDecoderPoll(&dec, &spare, 1, &got);
            if (got > 0) {
                *produced = out;
                return LzssStatus::kOutputFull;
            }
        }
        if (r < 0) {
            *produced = out;
            return LzssStatus::kBadArgs;
        }
        if (fed >= length) break;
    }
    *produced = out;
    return LzssStatus::kOk;
}

}  // namespace cindral
