#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "plugin/HostCode.h"

namespace cindral {
namespace {

// Alternates the case of the letters, so the look-up must lower-case first.
std::string MixedCase(const std::string& s) {
    std::string out = s;
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        out[i] = static_cast<char>(i % 2 == 0 ? std::toupper(c) : std::tolower(c));
    }
    return out;
}

TEST(LookUpHost, EverySubstringInsideALongerNameInMixedCase) {
    struct Case {
        const char* substring;
        int code;
    } const cases[] = {
        {"cubase", 3},      {"reaper", 1},         {"nuendo", 4},
        {"cakewalk", 5},    {"samplitude", 8},     {"fruity", 7},
        {"live", 9},        {"melodyne", 12},      {"vstmanlib", 13},
        {"aulab", 14},      {"garageband", 22},    {"forte", 15},
        {"chainer", 16},    {"audition", 17},      {"orion", 18},
        {"sawstudio", 20},  {"logic", 21},         {"digital", 23},
        {"audiomulch", 25}, {"presonus", 26},      {"vst3plugintesthost", 27},
        {"protools", 2},    {"ardour", 28},        {"openmpt", 30},
        {"renoise", 29},    {"standalone", 24},    {"auval", 31},
        {"unify", 32},      {"juce vst host", 32},
    };
    for (const Case& c : cases) {
        const std::string name = "Q-" + MixedCase(c.substring) + " x64 (build 7)";
        EXPECT_EQ(LookUpHost(name), c.code) << name;
    }
}

TEST(LookUpHost, TheEarlierEntryWinsAndUnknownNamesGiveZero) {
    struct Case {
        const char* name;
        int code;
    } const cases[] = {
        {"REAPER and Cubase bridge", 3},  // orders 1 and 2
        {"Renoise OpenMPT import", 30},   // orders 24 and 25
        {"", 0},
        {"Some Other Host 3", 0},
        {"\xC3\x9C\xC3\xA4\x80\xFF\xFE host", 0},  // bytes of 0x80 and above
        {"\xC3\x9C\xFF Reaper \x80", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(LookUpHost(c.name), c.code) << c.name;
}

TEST(LookUpHost, ReadsAtMost255BytesAndStopsAtAZero) {
    // A name field may fill its buffer without a terminator; only the view's
    // bytes, and at most 255 of them, count.
    EXPECT_EQ(LookUpHost(std::string(251, 'x') + "live"), 9);  // ends at byte 254
    EXPECT_EQ(LookUpHost(std::string(252, 'x') + "live"), 0);  // would end at byte 255
    char field[8] = {'r', 'e', 'a', 'p', 'e', 'r', 'x', 'y'};
    EXPECT_EQ(LookUpHost(std::string_view(field, sizeof field)), 1);
    EXPECT_EQ(LookUpHost(std::string_view(field, 5)), 0);
    EXPECT_EQ(LookUpHost(std::string_view("re\0aper", 7)), 0);
}

}  // namespace
}  // namespace cindral
