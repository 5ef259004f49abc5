// Any byte string is a possible stream from a host project or a preset file.
// Decoding it must stay within its area and end; what it decodes to must
// survive an encode/decode round trip; and the same decode done in small
// pieces must give the same bytes.
#include "engine/Chunks.h"
#include "engine/Lzss.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace cindral;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// The decode again, fed `sink` bytes and given `room` bytes at a time.
int DecodeInPieces(const uint8_t* data, int size, int sink, int room, uint8_t* out, int capacity) {
    LzssDecoder_t dec;
    LzssDecoderReset(&dec);
    int fed = 0, n = 0;
    for (;;) {
        const int want = size - fed < sink ? size - fed : sink;
        fed += LzssDecoderSink(&dec, data + fed, want);
        int r;
        do {
            const int r0 = capacity - n < room ? capacity - n : room;
            if (r0 == 0) return n;
            int got = 0;
            r = LzssDecoderPoll(&dec, out + n, r0, &got);
            Check(r >= 0 && got >= 0 && got <= r0);
            n += got;
        } while (r == kLzssMore);
        if (fed == size) return n;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const int len = static_cast<int>(size);

    static uint8_t bank[kBankExpandArea];
    static uint8_t program[kProgramExpandArea];
    int nb = 0, np = 0;
    const LzssStatus sb = LzssDecode(data, len, bank, kBankExpandArea, &nb);
    const LzssStatus sp = LzssDecode(data, len, program, kProgramExpandArea, &np);
    Check(sb != LzssStatus::kBadArgs && sp != LzssStatus::kBadArgs);
    Check(nb >= 0 && nb <= kBankExpandArea && np >= 0 && np <= kProgramExpandArea);
    // The smaller area holds the start of the same result.
    Check(np == (nb < kProgramExpandArea ? nb : kProgramExpandArea));
    Check(std::memcmp(bank, program, static_cast<size_t>(np)) == 0);
    Check((sp == LzssStatus::kOutputFull) == (nb > kProgramExpandArea || sb == LzssStatus::kOutputFull));

    static uint8_t pieces[kBankExpandArea];
    const int sink = 1 + static_cast<int>(size % 32);
    const int room = 1 + static_cast<int>(size % 7);
    const int npieces = DecodeInPieces(data, len, sink, room, pieces, kBankExpandArea);
    Check(npieces == nb && std::memcmp(pieces, bank, static_cast<size_t>(nb)) == 0);

    if (sb == LzssStatus::kOk) {
        static uint8_t encoded[LzssEncodeRoom(kBankExpandArea)];
        static uint8_t again[kBankExpandArea];
        int ne = 0, na = 0;
        Check(LzssEncode(bank, nb, encoded, LzssEncodeRoom(nb), &ne) == LzssStatus::kOk);
        Check(LzssDecode(encoded, ne, again, kBankExpandArea, &na) == LzssStatus::kOk);
        Check(na == nb && std::memcmp(again, bank, static_cast<size_t>(nb)) == 0);
    }

    // The input as plain data must survive the codec too.
    if (size <= kBankExpandArea) {
        static uint8_t encoded[LzssEncodeRoom(kBankExpandArea)];
        static uint8_t again[kBankExpandArea];
        int ne = 0, na = 0;
        Check(LzssEncode(data, len, encoded, LzssEncodeRoom(len), &ne) == LzssStatus::kOk);
        Check(LzssDecode(encoded, ne, again, kBankExpandArea, &na) == LzssStatus::kOk);
        Check(na == len && std::memcmp(again, data, size) == 0);
    }
    return 0;
}
