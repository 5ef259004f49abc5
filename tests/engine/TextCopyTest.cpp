#include "engine/TextCopy.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cindral {
namespace {

// Every bounded copy of the plug-in and its bindings goes through CopyText:
// the destination is always terminated inside its size, and the length
// limit bounds how far the source is read.
TEST(TextCopy, CutsToTheDestinationAndToTheLengthLimit) {
    struct Case {
        const char* name;
        const char* src;
        size_t size;
        size_t maxLen;  // 0: the form without a limit
        const char* expected;
    } const cases[] = {
        {"fits", "Arp", 8, 0, "Arp"},
        {"cut to size - 1", "Arpeggio", 4, 0, "Arp"},
        {"size 1 holds only the terminator", "Arp", 1, 0, ""},
        {"null source copies as empty", nullptr, 8, 0, ""},
        {"limit shorter than the text", "Arpeggio", 16, 5, "Arpeg"},
        {"limit longer than the text", "Arp", 16, 10, "Arp"},
        {"size cuts before the limit", "Arpeggio", 4, 6, "Arp"},
    };
    for (const Case& c : cases) {
        char out[20];
        std::memset(out, 'x', sizeof out);
        if (c.maxLen == 0)
            CopyText(out, c.size, c.src);
        else
            CopyText(out, c.size, c.src, c.maxLen);
        EXPECT_STREQ(out, c.expected) << c.name;
        EXPECT_EQ(out[c.size], 'x') << c.name << ": nothing written past the size";
    }
}

// A fixed field filled to its last byte, without a terminator, is read no
// further than the limit (the sanitizer build checks the read).
TEST(TextCopy, AFieldWithoutTerminatorIsReadOnlyUpToTheLimit) {
    const char field[4] = {'C', 'h', 'o', 'r'};
    char out[16];
    CopyText(out, sizeof out, field, sizeof field);
    EXPECT_STREQ(out, "Chor");
    CopyText(out, sizeof out, "Chord", 0);
    EXPECT_STREQ(out, "");
}

TEST(TextCopy, ANullOrEmptyDestinationTakesNothing) {
    CopyText(nullptr, 8, "Arp");
    char out[2] = {'x', 'x'};
    CopyText(out, 0, "Arp");
    EXPECT_EQ(out[0], 'x');
}

}  // namespace
}  // namespace cindral
