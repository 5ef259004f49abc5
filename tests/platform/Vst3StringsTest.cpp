/*
 * Tests the VST3 string conversions between UTF-8 std::string and fixed-capacity UTF-16 buffers,
 * in both directions, against tables of named cases. Each converter writes into a buffer padded
 * past its stated capacity with canary values, so a write beyond the capacity shows up as a
 * changed canary. Malformed input is expected to become U+FFFD, and text that does not fit is
 * expected to be cut at a whole character and reported by a false return. The round-trip test then
 * ties both directions together through CopyToString128.
 */
#include "platform/vst3/Vst3Strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace cindral::vst3 {
namespace {

// Fill for every slot beyond the stated capacity; the tests require those slots to keep it after
// the call.
constexpr char16_t kCanary16 = 0xCCCC;
constexpr char kCanary8 = '\x5A';

std::string Units(const std::u16string& s) {
    std::string out;
    // Four digits, a space and the terminator need six of the eight chars.
    char t[8];
    for (char16_t u : s) {
        std::snprintf(t, sizeof t, "%04X ", static_cast<unsigned>(u));
        out += t;
    }
    return out;
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }
std::u16string Repeat16(char16_t c, size_t n) { return std::u16string(n, c); }

// ---- UTF-8 to UTF-16 -------------------------------------------------------------

struct ToUtf16Case {
    const char* name;
    std::string text;
    // Units the converter may write, terminator included.
    size_t capacity;
    std::u16string expected;
    // Expected return: false when the text had to be cut to leave room for the terminator.
    bool fits;
};

TEST(Vst3Strings, Utf8ToUtf16StaysInBoundsAndReplacesMalformedInput) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16
    // The last group probes a capacity of 128, where one unit always stays for the NUL. So 127
    // letters fit and a 128th is dropped. With 126 letters, a surrogate pair would need units 127
    // and 128, so it is dropped whole and fits is false. With 125 letters, both halves fit.
    const ToUtf16Case cases[] = {
        {"ascii", "Cindral", 128, u"Cindral", true},
        {"two-byte", "8. VELOC\xC3\x8CTY", 128, u"8. VELOC\u00CCTY", true},
        {"three-byte", "\xE2\x82\xAC", 128, u"\u20AC", true},
        {"outside the BMP", emoji, 128, u"\xD83D\xDE00", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", 128, u"\xDBFF\xDFFF", true},
        {"empty", "", 128, u"", true},
        {"embedded NUL ends the text", std::string("ab\0cd", 5), 128, u"ab", true},

        {"stray continuation byte", "a\x80z", 128, u"a\uFFFDz", true},
        {"overlong two-byte", "\xC0\xAF", 128, u"\uFFFD\uFFFD", true},
        {"overlong three-byte", "\xE0\x80\xAF", 128, u"\uFFFD\uFFFD\uFFFD", true},
        {"encoded surrogate", "\xED\xA0\x80", 128, u"\uFFFD\uFFFD\uFFFD", true},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 128, u"\uFFFD\uFFFD\uFFFD\uFFFD", true},
        {"lead byte F5", "\xF5z", 128, u"\uFFFDz", true},
        {"sequence cut by the end", "x\xE2\x82", 128, u"x\uFFFD", true},
        {"sequence cut by ASCII",
         "\xE2\x82"
         "A",
         128, u"\uFFFDA", true},

        {"127 units fill a String128", Repeat('a', 127), 128, Repeat16(u'a', 127), true},
        {"the 128th unit is cut", Repeat('a', 128), 128, Repeat16(u'a', 127), false},
        {"a pair is never split", Repeat('a', 126) + emoji, 128, Repeat16(u'a', 126), false},
        {"a pair as the last two units", Repeat('a', 125) + emoji, 128, Repeat16(u'a', 125) + u"\xD83D\xDE00", true},
        {"a three-byte character as the last unit", Repeat('a', 126) + "\xE2\x82\xAC", 128,
         Repeat16(u'a', 126) + u"\u20AC", true},
        {"room for the NUL only", "a", 1, u"", false},
    };
    for (const ToUtf16Case& c : cases) {
        // Four extra canary units past the capacity; the loop at the end checks they were left
        // untouched.
        std::vector<char16_t> buf(c.capacity + 4, kCanary16);
        const bool fits = Utf8ToUtf16(c.text, buf.data(), c.capacity);
        EXPECT_EQ(fits, c.fits) << c.name;
        // Reads the result up to its NUL, which every case expects inside the capacity, even when
        // the text was cut.
        const std::u16string got(buf.data());
        EXPECT_EQ(Units(got), Units(c.expected)) << c.name;
        for (size_t i = c.capacity; i < buf.size(); ++i) EXPECT_EQ(buf[i], kCanary16) << c.name << ": unit " << i;
    }
}

// With capacity zero there is no room even for the terminator. A non-empty text reports false, an
// empty text reports true, and neither writes the unit. A null buffer with a nonzero capacity
// reports false.
TEST(Vst3Strings, NoCapacityWritesNothing) {
    char16_t unit = kCanary16;
    EXPECT_FALSE(Utf8ToUtf16("a", &unit, 0));
    EXPECT_TRUE(Utf8ToUtf16("", &unit, 0));
    EXPECT_EQ(unit, kCanary16);
    EXPECT_FALSE(Utf8ToUtf16("a", nullptr, 128));
}

TEST(Vst3Strings, CopyToString128FillsARecordField) {
    String128 field;
    EXPECT_TRUE(CopyToString128("MIDI Input", field));
    EXPECT_EQ(std::u16string(field), u"MIDI Input");
}

// ---- UTF-16 to UTF-8 -------------------------------------------------------------

struct ToUtf8Case {
    const char* name;
    std::u16string text;  // copied into a buffer of exactly this length, no terminator
    // Upper bound on units read. The loop passes the smaller of this and the text's length, so a
    // case can cut a surrogate pair: in "pair cut by maxUnits", 2 units leave the high surrogate
    // alone, and it becomes EF BF BD.
    size_t maxUnits;
    size_t capacity;
    std::string expected;
    bool fits;
};

TEST(Vst3Strings, Utf16ToUtf8StaysInBoundsAndReplacesUnpairedSurrogates) {
    // Capacity counts bytes, terminator included. Two euro signs need 3 + 3 + 1 = 7 bytes, so a
    // capacity of 6 keeps only the first whole character and reports false.
    const ToUtf8Case cases[] = {
        {"ascii", u"cindral-host", 128, 64, "cindral-host", true},
        {"two-byte", u"8. VELOC\u00CCTY", 128, 64, "8. VELOC\xC3\x8CTY", true},
        {"surrogate pair", u"\xD83D\xDE00", 128, 64, "\xF0\x9F\x98\x80", true},
        {"NUL ends the text", std::u16string(u"ab\0cd", 5), 128, 64, "ab", true},
        {"empty", u"", 128, 64, "", true},

        {"high surrogate at the end", u"a\xD800", 128, 64, "a\xEF\xBF\xBD", true},
        {"lone low surrogate", u"\xDC00z", 128, 64, "\xEF\xBF\xBDz", true},
        {"high surrogate before a letter", u"\xD800z", 128, 64, "\xEF\xBF\xBDz", true},
        {"pair in the wrong order", u"\xDE00\xD83D", 128, 64, "\xEF\xBF\xBD\xEF\xBF\xBD", true},
        {"pair cut by maxUnits", u"a\xD83D\xDE00", 2, 64, "a\xEF\xBF\xBD", true},

        {"128 units with no terminator", Repeat16(u'x', 128), 128, 256, Repeat('x', 128), true},
        {"a character is never split", u"\u20AC\u20AC", 128, 6, "\xE2\x82\xAC", false},
        {"exact fit", u"\u20AC\u20AC", 128, 7, "\xE2\x82\xAC\xE2\x82\xAC", true},
        {"room for the NUL only", u"a", 128, 1, "", false},
    };
    for (const ToUtf8Case& c : cases) {
        // An exact-size heap copy, so reading past the text shows under AddressSanitizer.
        std::vector<char16_t> text(c.text.begin(), c.text.end());
        std::vector<char> buf(c.capacity + 4, kCanary8);
        const bool fits =
            Utf16ToUtf8(text.data(), c.maxUnits < text.size() ? c.maxUnits : text.size(), buf.data(), c.capacity);
        EXPECT_EQ(fits, c.fits) << c.name;
        EXPECT_EQ(std::string(buf.data()), c.expected) << c.name;
        for (size_t i = c.capacity; i < buf.size(); ++i) EXPECT_EQ(buf[i], kCanary8) << c.name << ": byte " << i;
        // The std::string overload is checked only for texts that fit, since it has no capacity at
        // which to cut.
        if (c.fits) {
            EXPECT_EQ(Utf16ToUtf8(text.data(), c.maxUnits < text.size() ? c.maxUnits : text.size()), c.expected)
                << c.name << " (string form)";
        }
    }
}

// A null text pointer with a nonzero length reads as empty. The buffer form writes only the NUL
// and returns true, and the string form returns an empty string.
TEST(Vst3Strings, NullTextReadsAsEmpty) {
    char out[4] = {kCanary8, kCanary8, kCanary8, kCanary8};
    EXPECT_TRUE(Utf16ToUtf8(nullptr, 128, out, sizeof out));
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(Utf16ToUtf8(nullptr, 128), "");
}

// Both directions agree on every kind of character.
TEST(Vst3Strings, RoundTripKeepsValidText) {
    // One ASCII text, then texts using two-, three- and four-byte UTF-8 sequences; the last is the
    // highest code point.
    const std::string texts[] = {"Factory Presets", "8. VELOC\xC3\x8CTY", "\xE2\x82\xAC 5", "\xF0\x9F\x98\x80!",
                                 "\xF4\x8F\xBF\xBF"};
    for (const std::string& t : texts) {
        String128 wide;
        // ASSERT, so a failed copy stops the loop before an unfilled field is read.
        ASSERT_TRUE(CopyToString128(t, wide)) << t;
        // The length bound is the field's 128 units, but the NUL written by CopyToString128 ends
        // the text first.
        EXPECT_EQ(Utf16ToUtf8(wide, 128), t);
    }
}

}  // namespace
}  // namespace cindral::vst3
