/*
 * Checks an LZSS coder against a bit-exact model of its stream. Each item is either a 1 flag and
 * an 8-bit literal, or a 0 flag, an 8-bit distance minus one and a 4-bit length minus one, written
 * most significant bit first; the last byte is padded with zero bits, and a 256-byte window starts
 * as zeros. BitWriter and ReferenceEncode build that model, the tests compare it with LzssEncode,
 * and LzssDecode must turn the output back into the input. The incremental encoder is driven by
 * Sink for input, Finish once the input ends, and Poll into a room until it reports kLzssEmpty;
 * the decoder likewise alternates Sink and Poll. Further tests cover status codes, bad calls, and
 * truncated, over-expanding or random streams.
 */
#include "engine/Lzss.h"
#include "engine/Random.h"
#include "tests/support/BankLikeData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace cindral {
namespace {

using ByteString = std::vector<uint8_t>;

// Bytes of a string, without a terminator.
ByteString B(const std::string& s) { return ByteString(s.begin(), s.end()); }

// Formats bytes as upper-case hex pairs joined by single spaces. t holds two digits, the space and
// the terminator; the trailing space is removed, so an empty input gives an empty string.
std::string Hex(const ByteString& b) {
    std::string s;
    char t[4];
    for (uint8_t c : b) {
        std::snprintf(t, sizeof t, "%02X ", c);
        s += t;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

// One-shot encode into LzssEncodeRoom bytes. Expects kOk, then trims the buffer to the n bytes
// written.
ByteString Encode(const ByteString& in) {
    ByteString out(static_cast<size_t>(LzssEncodeRoom(static_cast<int>(in.size()))));
    int n = 0;
    EXPECT_EQ(LzssEncode(in.data(), static_cast<int>(in.size()), out.data(), static_cast<int>(out.size()), &n),
              LzssStatus::kOk);
    out.resize(static_cast<size_t>(n));
    return out;
}

// One-shot decode into exactly capacity bytes, so that a short capacity exercises kOutputFull. The
// status is reported only when asked for, and the result is trimmed to the n bytes written.
ByteString Decode(const ByteString& stream, int capacity, LzssStatus* status = nullptr) {
    ByteString out(static_cast<size_t>(capacity));
    int n = 0;
    LzssStatus st = LzssDecode(stream.data(), static_cast<int>(stream.size()), out.data(), capacity, &n);
    if (status) *status = st;
    out.resize(static_cast<size_t>(n));
    return out;
}

// Drives the encoder by hand: sinkSize bytes per sink, room bytes per poll.
ByteString EncodeIncremental(const ByteString& in, int sinkSize, int room) {
    auto enc = std::make_unique<LzssEncoder_t>();
    LzssEncoderReset(enc.get());
    ByteString out;
    ByteString chunk(static_cast<size_t>(room));
    size_t fed = 0;
    for (int guard = 0; guard < 1000000; ++guard) {
        // Feeds input while the encoder waits in state 0 with flag bit 0 clear. A sink may take
        // fewer bytes than offered, so fed advances by the return value; Finish is called here
        // once all input is in.
        while (enc->state == 0 && !(enc->flags & 1)) {
            if (fed < in.size()) {
                int want = static_cast<int>(std::min<size_t>(static_cast<size_t>(sinkSize), in.size() - fed));
                fed += static_cast<size_t>(LzssEncoderSink(enc.get(), in.data() + fed, want));
            } else {
                LzssEncoderFinish(enc.get());
            }
        }
        int r, got;
        // Drains the output room bytes at a time. Anything but kLzssEmpty after the last kLzssMore
        // counts as a failure.
        do {
            r = LzssEncoderPoll(enc.get(), chunk.data(), room, &got);
            out.insert(out.end(), chunk.begin(), chunk.begin() + got);
        } while (r == kLzssMore);
        EXPECT_EQ(r, kLzssEmpty);
        // State 9 is where the finished encoder ends; otherwise another round of input follows.
        // The guard turns a hang into a test failure.
        if (enc->state == 9) return out;
    }
    ADD_FAILURE() << "encoder did not finish";
    return out;
}

// Drives the decoder by hand: sinkSize bytes per sink, room bytes per poll.
ByteString DecodeIncremental(const ByteString& stream, int sinkSize, int room) {
    LzssDecoder_t dec;
    LzssDecoderReset(&dec);
    ByteString out;
    ByteString chunk(static_cast<size_t>(room));
    size_t fed = 0;
    for (;;) {
        // The decoder may accept fewer bytes than offered, even none, so fed follows the returned
        // count.
        int want = static_cast<int>(std::min<size_t>(static_cast<size_t>(sinkSize), stream.size() - fed));
        fed += static_cast<size_t>(LzssDecoderSink(&dec, stream.data() + fed, want));
        int r, got;
        do {
            r = LzssDecoderPoll(&dec, chunk.data(), room, &got);
            out.insert(out.end(), chunk.begin(), chunk.begin() + got);
        } while (r == kLzssMore);
        EXPECT_EQ(r, kLzssEmpty);
        // Done once the whole stream has been accepted and the decoder holds no unread input.
        if (fed == stream.size() && dec.inputSize == 0) return out;
    }
}

// Packs bits most significant first. used counts the bits filled in the last byte and starts at 8,
// so the first bit opens a new zero byte; unused low bits of the last byte stay zero as fill.
struct BitWriter {
    ByteString bytes;
    int used = 8;
    void Put(unsigned v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            if ((v >> i) & 1u) bytes.back() |= static_cast<uint8_t>(0x80 >> used);
            ++used;
        }
    }
    void Literal(uint8_t c) { Put(1, 1), Put(c, 8); }
    // Distances 1..256 are stored minus one in 8 bits, and lengths 1..16 minus one in 4 bits: 13
    // bits per reference, against 9 per literal.
    void Ref(int distance, int length) { Put(0, 1), Put(distance - 1, 8), Put(length - 1, 4); }
};

// The encoder's choices in their plainest form, over the whole input at once:
// greedy, longest match within 256 bytes back (zeros before the start),
// nearest of equals, at most 16 bytes and never past the end, literal below 2.
ByteString ReferenceEncode(const ByteString& in) {
    // 256 leading zeros stand for the window before the data, so references may reach back past
    // the first byte.
    ByteString b(256, 0);
    b.insert(b.end(), in.begin(), in.end());
    BitWriter w;
    size_t i = 256;
    while (i < b.size()) {
        // A match may not run past the end of the data, nor beyond 16 bytes.
        const int limit = static_cast<int>(std::min<size_t>(16, b.size() - i));
        int best = 0, bestDist = 0;
        // Searching from the nearest distance, and replacing only on a strictly longer match,
        // keeps the nearest of equal lengths; the search stops once a match reaches the limit. A
        // match may overlap the bytes being coded, as when distance 1 repeats a run.
        for (int d = 1; d <= 256 && best < limit; ++d) {
            int n = 0;
            while (n < limit && b[i - static_cast<size_t>(d) + static_cast<size_t>(n)] == b[i + static_cast<size_t>(n)])
                ++n;
            if (n > best) best = n, bestDist = d;
        }
        // For abcabcabc: three 9-bit literals, then at the fourth byte distance 3 matches the
        // remaining 6 bytes in one 13-bit reference. That makes 40 bits in all, exactly five
        // bytes.
        if (best >= 2) {
            w.Ref(bestDist, best);
            i += static_cast<size_t>(best);
        } else {
            w.Literal(b[i++]);
        }
    }
    return w.bytes;
}

enum class Kind { kRandom, kFewSymbols, kRuns, kZeros, kBankLike };

const char* KindName(Kind k) {
    switch (k) {
        case Kind::kRandom: return "random";
        case Kind::kFewSymbols: return "few-symbols";
        case Kind::kRuns: return "runs";
        case Kind::kZeros: return "zeros";
        case Kind::kBankLike: return "bank-like";
    }
    return "?";
}

// The low eight bits of the shared generator.
uint8_t RandByte() { return static_cast<uint8_t>(ArpRand() & 0xFF); }

using test::MakeBankLike;

// Reseeds first, so a given kind, size and seed always give the same data. Few-symbols uses only
// a, b and c; runs are 1..40 copies of one random byte, cut to n.
ByteString MakeData(Kind kind, size_t n, uint32_t seed) {
    ArpSeed(seed);
    ByteString d;
    switch (kind) {
        case Kind::kRandom:
            for (size_t i = 0; i < n; ++i) d.push_back(RandByte());
            break;
        case Kind::kFewSymbols:
            for (size_t i = 0; i < n; ++i) d.push_back(static_cast<uint8_t>('a' + ArpRand() % 3));
            break;
        case Kind::kRuns:
            while (d.size() < n) d.insert(d.end(), static_cast<size_t>(1 + ArpRand() % 40), RandByte());
            d.resize(n);
            break;
        case Kind::kZeros: d.assign(n, 0); break;
        case Kind::kBankLike: d = MakeBankLike(n); break;
    }
    return d;
}

constexpr Kind kAllKinds[] = {Kind::kRandom, Kind::kFewSymbols, Kind::kRuns, Kind::kZeros, Kind::kBankLike};

// ---------------------------------------------------------------- golden streams

TEST(Lzss, EncodesTheWorkedExamplesByteForByte) {
    struct Case {
        const char* name;
        ByteString input;
        const char* encoded;
    } cases[] = {
        {"empty", {}, ""},
        {"abc: three literals and five fill bits", B("abc"), "B0 D8 AC 60"},
        {"abcabcabc: distance 3 length 6", B("abcabcabc"), "B0 D8 AC 60 25"},
        {"20 zeros: into the zero window, 16 + 4", ByteString(20, 0), "00 78 00 C0"},
        {"20 a: literal, then distance 1 lengths 16 + 3", ByteString(20, 'a'), "B0 80 3C 00 40"},
    };
    // Each row must come out of both the encoder and the reference model, and must decode back.
    // For 20 zeros, distance 1 reaches into the zero window and matches 16, then 4 more: two
    // 13-bit references, 26 bits in four bytes. For 20 a: a 9-bit literal, then references of 16
    // and 3, 35 bits in five bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ByteString enc = Encode(c.input);
        EXPECT_EQ(Hex(enc), c.encoded);
        EXPECT_EQ(Hex(ReferenceEncode(c.input)), c.encoded);
        EXPECT_EQ(Decode(enc, 4096), c.input);
    }
}

TEST(Lzss, DecodesHandMadeStreams) {
    struct Case {
        const char* name;
        ByteString stream;
        ByteString decoded;
    } cases[] = {
        {"no bytes decode to nothing", {}, {}},
        {"length-1 back-reference copies one byte", {0xBC, 0x5E, 0x40, 0x20}, B("xyx")},
        {"reference before the first byte copies zeros", {0x02, 0x10}, ByteString(3, 0)},
        {"overlapping copy proceeds byte by byte", {0xB0, 0xD8, 0x80, 0x3E}, B("ababababababababab")},
        {"fill bits alone form no item", {0x00}, {}},
        {"a literal missing its last bit is dropped", {0xB0}, {}},
    };
    // Each stream is decoded in one call, and again one byte in and one byte out; both must agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.stream, 4096), c.decoded);
        EXPECT_EQ(DecodeIncremental(c.stream, 1, 1), c.decoded);
    }
}

// ---------------------------------------------------------------- incremental calls

TEST(Lzss, DecoderResumesExactlyWhenTheRoomFills) {
    const ByteString stream = Encode(B("abcabcabc"));
    LzssDecoder_t dec;
    LzssDecoderReset(&dec);
    // All five bytes fit the decoder's input area at once.
    ASSERT_EQ(LzssDecoderSink(&dec, stream.data(), static_cast<int>(stream.size())), 5);
    uint8_t out[16] = {};
    int got = 0;
    // A room of 4 stops mid-stream with kLzssMore. The next poll resumes at the fifth byte, inside
    // the back-reference, and delivers the other 5.
    EXPECT_EQ(LzssDecoderPoll(&dec, out, 4, &got), kLzssMore);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(LzssDecoderPoll(&dec, out + 4, 12, &got), kLzssEmpty);
    EXPECT_EQ(got, 5);
    EXPECT_EQ(std::string(out, out + 9), "abcabcabc");

    // Every room size and sink size gives the same bytes as one call.
    const ByteString data = MakeData(Kind::kBankLike, 3000, 7);
    const ByteString enc = Encode(data);
    // Sink sizes below and above the decoder's 32-byte input area, and rooms from single bytes up
    // to the whole output.
    for (int sink : {1, 5, 32, 1000})
        for (int room : {1, 2, 3, 16, 17, 255, 4096}) {
            SCOPED_TRACE("sink " + std::to_string(sink) + " room " + std::to_string(room));
            EXPECT_EQ(DecodeIncremental(enc, sink, room), data);
        }
}

TEST(Lzss, EncoderOutputDoesNotDependOnHowInputOrRoomIsSplit) {
    // For each kind, the one-shot stream must equal the reference. Driving the encoder with any of
    // these sink and room sizes must give the same bytes.
    for (Kind kind : kAllKinds) {
        const ByteString data = MakeData(kind, 1500, 11);
        const ByteString whole = Encode(data);
        EXPECT_EQ(whole, ReferenceEncode(data)) << KindName(kind);
        for (int sink : {1, 7, 256, 300})
            for (int room : {1, 2, 5, 4096})
                EXPECT_EQ(EncodeIncremental(data, sink, room), whole)
                    << KindName(kind) << " sink " << sink << " room " << room;
    }
}

TEST(Lzss, EncoderSinkTakesInputOnlyWhileWaiting) {
    auto enc = std::make_unique<LzssEncoder_t>();
    LzssEncoderReset(enc.get());
    const ByteString data(300, 'x');
    // Input accumulates until a 256-byte input half is full: 100 bytes, then 156.
    EXPECT_EQ(LzssEncoderSink(enc.get(), data.data(), 100), 100);
    EXPECT_EQ(LzssEncoderSink(enc.get(), data.data(), 200), 156);  // the input half is full
    // A full half moves the encoder to state 1, and sink takes nothing while it stays there.
    EXPECT_EQ(enc->state, 1);
    EXPECT_EQ(LzssEncoderSink(enc.get(), data.data(), 10), 0);

    LzssEncoderReset(enc.get());
    LzssEncoderFinish(enc.get());
    EXPECT_EQ(LzssEncoderSink(enc.get(), data.data(), 10), 0);  // after the end is declared
}

TEST(Lzss, DecoderSinkHoldsAtMost32Bytes) {
    LzssDecoder_t dec;
    LzssDecoderReset(&dec);
    const ByteString data(64, 0xFF);
    // The decoder's input area takes 32 of the 40 bytes offered, then nothing more while it is
    // full.
    EXPECT_EQ(LzssDecoderSink(&dec, data.data(), 40), 32);
    EXPECT_EQ(LzssDecoderSink(&dec, data.data(), 40), 0);
    uint8_t out[8];
    int got = 0;
    // Eight output bytes from 9-bit literals read 72 bits, only 9 of the 32 bytes held.
    EXPECT_EQ(LzssDecoderPoll(&dec, out, 8, &got), kLzssMore);  // 0xFF: literals of 0xFF
    EXPECT_EQ(LzssDecoderSink(&dec, data.data(), 40), 0);       // area not yet used up
}

TEST(Lzss, GetBitsConsumesNothingWhenBitsAreMissing) {
    LzssDecoder_t dec;
    LzssDecoderReset(&dec);
    const uint8_t two[] = {0xA5, 0x3C};
    LzssDecoderSink(&dec, two, 2);
    EXPECT_EQ(LzssGetBits(&dec, 16), kLzssNoBits);
    EXPECT_EQ(LzssGetBits(&dec, 3), 0x5);   // 101
    EXPECT_EQ(LzssGetBits(&dec, 8), 0x29);  // 00101 001
    // After 3 and 8 bits, 5 remain. A 6-bit request fails without consuming anything, and the 5
    // bits are still there for the next call.
    EXPECT_EQ(LzssGetBits(&dec, 6), kLzssNoBits);
    EXPECT_EQ(LzssGetBits(&dec, 5), 0x1C);  // 11100, nothing was lost
    // A 0-bit request returns 0 even with nothing left; a 1-bit request then fails, and the input
    // area is empty.
    EXPECT_EQ(LzssGetBits(&dec, 0), 0);
    EXPECT_EQ(LzssGetBits(&dec, 1), kLzssNoBits);
    EXPECT_EQ(dec.inputSize, 0);
}

TEST(Lzss, PollReportsBadCalls) {
    auto enc = std::make_unique<LzssEncoder_t>();
    LzssEncoderReset(enc.get());
    LzssDecoder_t dec;
    LzssDecoderReset(&dec);
    uint8_t out[4];
    int got = 7;
    // A null encoder, output or count pointer gives kLzssBadPointer, and got is reset to 0 when it
    // can be written. A zero room or the unknown state 10 gives kLzssBadCall.
    EXPECT_EQ(LzssEncoderPoll(nullptr, out, 4, &got), kLzssBadPointer);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(LzssEncoderPoll(enc.get(), nullptr, 4, &got), kLzssBadPointer);
    EXPECT_EQ(LzssEncoderPoll(enc.get(), out, 4, nullptr), kLzssBadPointer);
    EXPECT_EQ(LzssEncoderPoll(enc.get(), out, 0, &got), kLzssBadCall);
    enc->state = 10;
    EXPECT_EQ(LzssEncoderPoll(enc.get(), out, 4, &got), kLzssBadCall);

    EXPECT_EQ(LzssDecoderPoll(nullptr, out, 4, &got), kLzssBadPointer);
    EXPECT_EQ(LzssDecoderPoll(&dec, out, 4, nullptr), kLzssBadPointer);
    // Decoder states 2, 4, 7 and 200 are rejected as bad calls.
    for (uint8_t bad : {2, 4, 7, 200}) {
        dec.state = bad;
        EXPECT_EQ(LzssDecoderPoll(&dec, out, 4, &got), kLzssBadCall) << int(bad);
    }

    // The one-shot calls reject a null input, a negative length and a null output with kBadArgs.
    EXPECT_EQ(LzssEncode(nullptr, 3, out, 4, &got), LzssStatus::kBadArgs);
    EXPECT_EQ(LzssDecode(out, -1, out, 4, &got), LzssStatus::kBadArgs);
    EXPECT_EQ(LzssDecode(out, 4, nullptr, 4, &got), LzssStatus::kBadArgs);
}

// A partial last byte that finds no room is still owed, so the poll says
// "more" instead of reporting a complete stream.
TEST(Lzss, EncoderKeepsThePartialLastByteUntilThereIsRoom) {
    auto enc = std::make_unique<LzssEncoder_t>();
    LzssEncoderReset(enc.get());
    const ByteString abc = B("abc");
    LzssEncoderSink(enc.get(), abc.data(), 3);
    LzssEncoderFinish(enc.get());
    uint8_t out[4] = {};
    int got = 0;
    // abc needs four bytes, so a room of 3 leaves the partial fourth byte owed and the poll
    // returns kLzssMore. One more byte completes the stream with kLzssEmpty.
    EXPECT_EQ(LzssEncoderPoll(enc.get(), out, 3, &got), kLzssMore);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(LzssEncoderPoll(enc.get(), out + 3, 1, &got), kLzssEmpty);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(Hex(ByteString(out, out + 4)), "B0 D8 AC 60");
    EXPECT_EQ(LzssEncoderPoll(enc.get(), out, 1, &got), kLzssEmpty);  // done stays done
    EXPECT_EQ(got, 0);

    int n = 0;
    // The one-shot encoder writes 3 bytes, then reports kOutputFull when the fourth finds no room.
    EXPECT_EQ(LzssEncode(abc.data(), 3, out, 3, &n), LzssStatus::kOutputFull);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(LzssEncode(abc.data(), 3, out, 4, &n), LzssStatus::kOk);
}

// The encoder's match search makes exactly the choices of the plain search
// above: every kind of data, at sizes around the 256-byte input halves and
// their 16-byte lookahead, and data built to share many two-byte starts.
TEST(Lzss, EncoderMakesThePlainSearchsChoicesByteForByte) {
    // Sizes sit around 256 and 512 and their 16-byte lookahead: 239, 240, 241 and 271, 272, 273
    // are 256 - 16 and 256 + 16 with their neighbours.
    const size_t sizes[] = {2, 3, 16, 17, 239, 240, 241, 255, 256, 257, 271, 272, 273, 511, 512, 513, 1024, 3622, 4099};
    uint32_t seed = 77;
    for (Kind kind : kAllKinds)
        for (size_t n : sizes) {
            const ByteString data = MakeData(kind, n, seed++);
            ASSERT_EQ(Encode(data), ReferenceEncode(data)) << KindName(kind) << " " << n;
        }
    // Few symbols in long repeats with small changes: many equal candidates
    // of every length, where only the nearest of the longest may win.
    for (int symbols : {2, 3, 5, 17}) {
        ArpSeed(static_cast<uint32_t>(symbols));
        ByteString data;
        ByteString motif;
        // A 40-byte motif over symbol values times 37. Each round changes one byte of it and
        // appends a prefix of 1 to 40 bytes, until there are 6000 bytes.
        for (int i = 0; i < 40; ++i) motif.push_back(static_cast<uint8_t>(ArpRand() % symbols * 37));
        while (data.size() < 6000) {
            motif[static_cast<size_t>(ArpRand()) % motif.size()] = static_cast<uint8_t>(ArpRand() % symbols * 37);
            data.insert(data.end(), motif.begin(), motif.begin() + 1 + ArpRand() % static_cast<int>(motif.size()));
        }
        ASSERT_EQ(Encode(data), ReferenceEncode(data)) << symbols << " symbols";
    }
}

// The end of the input may be declared while the encoder is still working on
// a full input half (between polls that ran out of room): the last bytes,
// which had no end before, are then encoded as the end of the input.
TEST(Lzss, EncoderTakesTheEndDeclaredBetweenPolls) {
    for (Kind kind : kAllKinds)
        for (int halves : {1, 2, 4}) {
            SCOPED_TRACE(std::string(KindName(kind)) + " " + std::to_string(halves) + " halves");
            const ByteString source = MakeData(kind, 2000, 5);
            auto enc = std::make_unique<LzssEncoder_t>();
            LzssEncoderReset(enc.get());
            ByteString out;
            uint8_t byte = 0;
            int got = 0;
            // Drains one byte per poll until the encoder stops returning kLzssMore.
            const auto pollAll = [&] {
                int r;
                do {
                    r = LzssEncoderPoll(enc.get(), &byte, 1, &got);
                    if (got) out.push_back(byte);
                } while (r == kLzssMore);
                return r;
            };
            // Input until the given number of input halves has filled.
            size_t fed = 0;
            // The state leaves 0 only when an input half is full. Every full half before the last
            // is drained completely.
            for (int filled = 0;;) {
                fed += static_cast<size_t>(
                    LzssEncoderSink(enc.get(), source.data() + fed, static_cast<int>(source.size() - fed)));
                if (enc->state == 0) continue;
                if (++filled == halves) break;
                ASSERT_EQ(pollAll(), kLzssEmpty);
            }
            // A few bytes out of the last half, then the end.
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(LzssEncoderPoll(enc.get(), &byte, 1, &got), kLzssMore);
                if (got) out.push_back(byte);
            }
            LzssEncoderFinish(enc.get());
            EXPECT_EQ(pollAll(), kLzssEmpty);
            // The output must equal the reference over just the bytes accepted (fed), as if they
            // had been the whole input.
            EXPECT_EQ(out, ReferenceEncode(ByteString(source.begin(), source.begin() + static_cast<long>(fed))));
        }
}

// ---------------------------------------------------------------- round trips

TEST(Lzss, RoundTripsRandomAndStructuredData) {
    const size_t sizes[] = {0, 1, 2, 15, 16, 17, 255, 256, 257, 511, 512, 587, 1000, 3622, 5000};
    uint32_t seed = 1;
    for (Kind kind : kAllKinds)
        for (size_t n : sizes) {
            const ByteString data = MakeData(kind, n, seed++);
            const ByteString enc = Encode(data);
            // 16 spare bytes of capacity beyond the data size.
            const int cap = static_cast<int>(n) + 16;
            EXPECT_EQ(Decode(enc, cap), data) << KindName(kind) << " " << n;
            // At worst every byte is a 9-bit literal, plus up to 7 fill bits.
            EXPECT_LE(enc.size() * 8, 9 * n + 7) << KindName(kind) << " " << n;
        }
    // 200 more seeded cases, of random kind and size 0..5000, are decoded into 5000 bytes.
    for (int i = 0; i < 200; ++i) {
        ArpSeed(1000u + static_cast<uint32_t>(i));
        const auto kind = kAllKinds[ArpRand() % 5];
        const size_t n = static_cast<size_t>(ArpRand() % 5001);
        const ByteString data = MakeData(kind, n, 5000u + static_cast<uint32_t>(i));
        ASSERT_EQ(Decode(Encode(data), 5000), data) << KindName(kind) << " " << n;
    }
}

TEST(Lzss, RoundTripsWholeBankSizedBuffers) {
    for (Kind kind : kAllKinds) {
        // 92160-byte buffers of every kind must round-trip; only bank-like and random data are
        // also compared with the reference.
        const ByteString data = MakeData(kind, 92160, 42);
        const ByteString enc = Encode(data);
        EXPECT_EQ(Decode(enc, 92160), data) << KindName(kind);
        if (kind == Kind::kBankLike || kind == Kind::kRandom) {
            EXPECT_EQ(enc, ReferenceEncode(data)) << KindName(kind);
        }
    }
}

// ---------------------------------------------------------------- damaged streams

// 32 input bytes of distance-1 references expand to about 300 bytes: the
// decode must stop at the area's end and say so.
TEST(Lzss, OverExpandingStreamStopsAtTheAreaEnd) {
    BitWriter w;
    // A literal z, then 13-bit references of distance 1 and length 16 until there are 32 bytes. 9
    // + 19 times 13 is exactly 256 bits, so there are 19 references and 1 + 19 times 16 = 305
    // output bytes.
    w.Literal('z');
    while (w.bytes.size() < 32) w.Ref(1, 16);
    ByteString stream = w.bytes;
    stream.resize(32);
    LzssStatus st;
    const ByteString full = Decode(stream, 4096, &st);
    ASSERT_EQ(st, LzssStatus::kOk);
    ASSERT_GT(full.size(), 290u);
    ASSERT_EQ(full, ByteString(full.size(), 'z'));

    struct Case {
        const char* name;
        int capacity;
        LzssStatus status;
    } cases[] = {
        {"empty area", 0, LzssStatus::kOutputFull},
        {"program area too small", 100, LzssStatus::kOutputFull},
        {"one byte short", static_cast<int>(full.size()) - 1, LzssStatus::kOutputFull},
        {"exact fit", static_cast<int>(full.size()), LzssStatus::kOk},
    };
    // Each capacity must give exactly the first capacity bytes of the full output, and kOutputFull
    // unless all 305 fit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ByteString got = Decode(stream, c.capacity, &st);
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(got,
                  ByteString(full.begin(), full.begin() + std::min<size_t>(full.size(), static_cast<size_t>(c.capacity))));
    }

    // The same over a long stream, as a crafted chunk would carry it.
    BitWriter big;
    big.Literal(1);
    for (int i = 0; i < 50000; ++i) big.Ref(1, 16);
    EXPECT_EQ(Decode(big.bytes, 768, &st).size(), 768u);
    EXPECT_EQ(st, LzssStatus::kOutputFull);
}

TEST(Lzss, TruncatedStreamDecodesToAPrefix) {
    const ByteString data = MakeData(Kind::kBankLike, 1200, 3);
    const ByteString enc = Encode(data);
    // Every cut, from empty to whole, must decode with kOk to a prefix of the data.
    for (size_t cut = 0; cut <= enc.size(); ++cut) {
        LzssStatus st;
        const ByteString got = Decode(ByteString(enc.begin(), enc.begin() + static_cast<long>(cut)), 4096, &st);
        ASSERT_EQ(st, LzssStatus::kOk) << cut;
        ASSERT_LE(got.size(), data.size()) << cut;
        ASSERT_TRUE(std::equal(got.begin(), got.end(), data.begin())) << cut;
    }
}

TEST(Lzss, GarbageDecodesWithinItsAreaAndEncodesBack) {
    ArpSeed(2024);
    for (int i = 0; i < 300; ++i) {
        // A random stream of 0..599 bytes has at most 4792 bits. That allows at most 368
        // references of 16 bytes, 5888 bytes, below the 8000 given.
        ByteString garbage(static_cast<size_t>(ArpRand() % 600));
        for (uint8_t& c : garbage) c = RandByte();
        LzssStatus st;
        const ByteString wide = Decode(garbage, 8000, &st);
        ASSERT_EQ(st, LzssStatus::kOk);
        // A narrow area must hold a prefix of the wide result, and report kOutputFull exactly when
        // the wide result is longer.
        for (int cap : {0, 1, 768}) {
            const ByteString narrow = Decode(garbage, cap, &st);
            ASSERT_LE(narrow.size(), static_cast<size_t>(cap));
            ASSERT_EQ(st, wide.size() > static_cast<size_t>(cap) ? LzssStatus::kOutputFull : LzssStatus::kOk);
            ASSERT_TRUE(std::equal(narrow.begin(), narrow.end(), wide.begin()));
        }
        // Whatever came out re-encodes and decodes back to itself.
        ASSERT_EQ(Decode(Encode(wide), 8000), wide);
    }
}

}  // namespace
}  // namespace cindral
