// Text conversion for the VST 3 interface, whose strings are UTF-16
// (char16_t) while ours are UTF-8. Both directions stay inside the buffer
// they are given, never cut a character in half, and turn malformed input
// into U+FFFD rather than guessing: a host may hand us anything.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/vst3/Vst3Base.h"

namespace cindral::vst3 {

namespace utf {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character at text[i] and moves i past it. A malformed sequence
// gives one U+FFFD for its longest valid-looking start (overlong forms,
// encoded surrogates and values above U+10FFFF are malformed); the byte that
// broke it is read again as the start of the next character.
inline char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i++);
    if (lead < 0x80) return lead;
    int more = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the next byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;  // overlong below U+0800
        if (lead == 0xED) hi = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;  // overlong below U+10000
        if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return kReplacement;  // a stray continuation byte, C0, C1 or F5..FF
    }
    for (int k = 0; k < more; ++k) {
        if (i >= text.size()) return kReplacement;
        const unsigned char b = at(i);
        if (b < lo || b > hi) return kReplacement;
        cp = (cp << 6) | (b & 0x3F);
        lo = 0x80;
        hi = 0xBF;
        ++i;
    }
    return cp;
}

// Decodes the character at text[i] of a text of n units and moves i past it.
// An unpaired surrogate gives U+FFFD.
inline char32_t DecodeUtf16(const char16_t* text, std::size_t n, std::size_t& i) {
    const char32_t u = text[i++];
    if (u >= 0xD800 && u <= 0xDBFF) {
        if (i < n && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
            return 0x10000 + ((u - 0xD800) << 10) + (text[i++] - 0xDC00);
        return kReplacement;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) return kReplacement;
    return u;
}

// Units before the first NUL, reading at most maxUnits: a host's buffer may
// lack its terminator.
inline std::size_t Utf16Length(const char16_t* text, std::size_t maxUnits) {
    std::size_t n = 0;
    if (text != nullptr) {
        while (n < maxUnits && text[n] != 0) ++n;
    }
    return n;
}

// Encodes cp as UTF-8 into out (4 bytes of room); returns the byte count.
inline std::size_t EncodeUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

}  // namespace utf

// Writes `text` (UTF-8, ending at its first NUL if it has one) into
// out[0..capacity) as NUL-terminated UTF-16. A character that does not fit
// whole, with room left for the NUL, ends the copy. Returns true when all of
// the text fit. With capacity 0 nothing is written. Allocates nothing; any
// thread.
inline bool Utf8ToUtf16(std::string_view text, char16_t* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) return text.empty();
    text = text.substr(0, text.find('\0'));
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = utf::DecodeUtf8(text, i);
        const std::size_t units = cp >= 0x10000 ? 2 : 1;
        if (n + units > capacity - 1) {
            out[n] = 0;
            return false;
        }
        if (units == 2) {
            out[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out[n++] = static_cast<char16_t>(cp);
        }
    }
    out[n] = 0;
    return true;
}

// Fills a 128-unit field of a VST 3 record. Any thread.
inline bool CopyToString128(std::string_view text, String128 out) { return Utf8ToUtf16(text, out, 128); }

// Reads at most maxUnits of `text` (up to its first NUL; null reads as empty)
// and writes it into out[0..capacity) as NUL-terminated UTF-8. A character
// that does not fit whole, with room left for the NUL, ends the copy.
// Returns true when all of the text fit. Allocates nothing; any thread.
inline bool Utf16ToUtf8(const char16_t* text, std::size_t maxUnits, char* out, std::size_t capacity) {
    const std::size_t n = utf::Utf16Length(text, maxUnits);
    if (out == nullptr || capacity == 0) return n == 0;
    std::size_t len = 0;
    std::size_t i = 0;
    while (i < n) {
        char bytes[4];
        const std::size_t count = utf::EncodeUtf8(utf::DecodeUtf16(text, n, i), bytes);
        if (len + count > capacity - 1) {
            out[len] = 0;
            return false;
        }
        for (std::size_t k = 0; k < count; ++k) out[len++] = bytes[k];
    }
    out[len] = 0;
    return true;
}

// As above, into a string of any length. Allocates; not for the audio thread.
inline std::string Utf16ToUtf8(const char16_t* text, std::size_t maxUnits) {
    const std::size_t n = utf::Utf16Length(text, maxUnits);
    std::string s;
    s.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        char bytes[4];
        s.append(bytes, utf::EncodeUtf8(utf::DecodeUtf16(text, n, i), bytes));
    }
    return s;
}

}  // namespace cindral::vst3
