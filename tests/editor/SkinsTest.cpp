// Skins: key lines in LF and CRLF files, section names, long lines, the
// fallback chain, numbering across files, the limits of the record,
// damaged and vanished files, selection, the built-in skin, and the probe
// skin read back slot by slot; the slot names tied to the keys they are
// named after.
#include "editor/Skins.h"

#include "editor/IGraphics.h"
#include "editor/SkinColors.h"
#include "tests/editor/kit/KitTest.h"
#include "tests/editor/kit/SkinKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using gfxkit::ModuleFolder;
using gfxkit::ProbeColor;
using gfxkit::WithCrlf;

// Colours are built alpha first, then red, green and blue. kUnset is the default colour, and tests
// compare all of them through Hex.
const IColor kUnset;
const IColor kRed(255, 0xFF, 0, 0), kGreen(255, 0, 0xFF, 0), kBlue(255, 0, 0, 0xFF);
// The radii a file skin ends with when it sets none. Index 2 is 2, where the built-in skin checked
// in SkinRecord has 0.
const float kLoadedRadii[kSkinRadiusCount] = {0, 2, 2, 2, 3, 2, 3};

// Compares colours by their packed pixel, so a failure prints one hex string.
std::string Hex(const IColor& c) { return gfxkit::Hex(c.Pixel()); }

// Every slot unset or opaque, every radius finite within 0..32, every name
// terminated: what the drawing code relies on, whatever the files held.
void ExpectSound(const Skin_t& s, const std::string& name) {
    // Each slot is either zero or has alpha 255.
    for (int i = 0; i < kSkinColorSlots; ++i)
        EXPECT_TRUE(s.colors[i].Zero() || s.colors[i].A == 255) << name << " slot " << i;
    for (float r : s.radii) EXPECT_TRUE(std::isfinite(r) && r >= 0 && r <= kMaxSkinRadius) << name << " " << r;
    // Each of the kMaxSkins names must hold a terminator within kSkinNameSize bytes, however long
    // the section name was.
    for (int k = 0; k < kMaxSkins; ++k)
        EXPECT_NE(std::memchr(s.names[k], 0, kSkinNameSize), nullptr) << name << " " << k;
    EXPECT_GE(s.skinCount, 1) << name;
    EXPECT_LE(s.skinCount, kMaxSkins) << name;
}

// Each test: a module folder of its own and the record at its start values,
// listing through the kit's graphics object.
class SkinFiles : public ::testing::Test {
protected:
    // A folder of the test's own, so no other test's files are scanned.
    ModuleFolder module;
    // Used only to list files, so a 10 by 10 bitmap is enough.
    gfxkit::KitGraphics g{10, 10};

    void SetUp() override { Reset(); }

    // Restores the record's start values and points the skins code at g with this test's folder.
    // LoadSingle calls it, so every case starts from nothing scanned.
    void Reset() {
        *CreateSkin() = Skin_t{};
        g.pluginFolder = module.Path();
        SetSkinGraphics(&g);
    }
    static Skin_t& S() { return *GetSkin(); }
    // One file, scanned, and skin 1 selected.
    void LoadSingle(const std::string& text) {
        // Skin 0 is the built-in skin, so selecting 1 loads the first section of one.ini.
        Reset();
        module.WriteSkin("one.ini", text);
        ScanSkins();
        SelectSkin(1);
    }
};

// Line-end forms every file case runs in.
struct Form {
    // Builds the file text from a case text written with LF line ends.
    const char* name;
    std::string (*make)(const std::string&);
};
// The third form drops the last character, which for the texts built here is the final line end.
const Form kForms[] = {
    {"LF", [](const std::string& t) { return t; }},
    {"CRLF", [](const std::string& t) { return WithCrlf(t); }},
    {"no last line end", [](const std::string& t) { return t.substr(0, t.size() - 1); }},
};

// Rules the cases show: "$" takes the bytes low first, so $0000FF is red, while "0x" takes them
// high first. A radius must be written with a point and is kept within 0..32. A flag takes a plain
// integer, read with octal for a leading 0 and cut to 16 bits (65537 gives 1). A key must start
// the line and match exactly. Any other line leaves colours, flags and radii at their start.
TEST_F(SkinFiles, KeyLinesSetColoursRadiiAndFlags) {
    enum Kind { kColor, kFlag, kRadius, kNothing };
    struct Case {
        const char* name;
        const char* line;
        Kind kind;
        int slot;
        IColor color;
        float value;
    } const cases[] = {
        {"$BBGGRR puts red low", "box_FillColor=$0000FF", kColor, 3, kRed, 0},
        {"0xRRGGBB", "box_FillColor=0x0000FF", kColor, 3, kBlue, 0},
        {"$ byte order", "box_FillColor=$123456", kColor, 3, IColor(255, 0x56, 0x34, 0x12), 0},
        {"blanks around =", "box_FillColor   =   $00FF00", kColor, 3, kGreen, 0},
        {"trailing blanks", "box_FillColor=$00FF00  \t ", kColor, 3, kGreen, 0},
        {"alias key", "box_LineColor=$0000FF", kColor, 1, kRed, 0},
        {"black is a colour", "box_FillColor=$000000", kColor, 3, IColor(255, 0, 0, 0), 0},
        {"radius", "btn_OutlineRoundR = 4.5", kRadius, 5, kUnset, 4.5f},
        {"radius kept at 32", "btn_OutlineRoundR=1e9.", kRadius, 5, kUnset, 32.0f},
        {"radius overflowing to infinity", "bar_OutlineRoundR=9999999999999999999999999999999999999999.0", kRadius, 6,
         kUnset, 32.0f},
        {"radius 0", "box_OutlineRoundR=0.0", kRadius, 1, kUnset, 0.0f},
        {"flag", "box_FlagNoOutline=1", kFlag, 2, kUnset, 1},
        {"octal flag", "box_FlagNoOutline=010", kFlag, 2, kUnset, 8},
        {"flag cut to 16 bits", "box_SelFrameStyle=65537", kFlag, 4, kUnset, 1},
        {"integer for a radius key", "btn_OutlineRoundR=4", kNothing, 0, kUnset, 0},
        {"float for a flag key", "box_FlagNoOutline=1.5", kNothing, 0, kUnset, 0},
        {"colour for a radius key", "btn_OutlineRoundR=$0000FF", kNothing, 0, kUnset, 0},
        {"number for a colour key", "box_FillColor=12345", kNothing, 0, kUnset, 0},
        {"no =", "box_FillColor $0000FF", kNothing, 0, kUnset, 0},
        {"= first", "=box_FillColor$0000FF", kNothing, 0, kUnset, 0},
        {"comment", "/box_FillColor=$0000FF", kNothing, 0, kUnset, 0},
        {"value starting with a letter", "box_FillColor=FF0000", kNothing, 0, kUnset, 0},
        {"unknown key", "box_FillColour=$0000FF", kNothing, 0, kUnset, 0},
        {"keys are case-sensitive", "Box_FillColor=$0000FF", kNothing, 0, kUnset, 0},
        {"indented key", "  box_FillColor=$0000FF", kNothing, 0, kUnset, 0},
        {"no hex digits", "box_FillColor=$zz", kNothing, 0, kUnset, 0},
        {"empty value", "box_FillColor=   ", kNothing, 0, kUnset, 0},
    };
    for (const Form& form : kForms)
        for (const Case& c : cases) {
            // The key sits directly under the section line: the recorded position
            // is exact, so its first character is read.
            LoadSingle(form.make("[Skin]\n" + std::string(c.line) + "\n"));
            const std::string name = std::string(form.name) + ": " + c.name;
            // Two skins: the built-in one and the file's single section.
            ASSERT_EQ(S().skinCount, 2) << name;
            EXPECT_EQ(S().selected, 1) << name;
            switch (c.kind) {
                case kColor: EXPECT_EQ(Hex(S().colors[c.slot]), Hex(c.color)) << name; break;
                case kFlag: EXPECT_EQ(S().flags[c.slot], c.value) << name; break;
                case kRadius: EXPECT_FLOAT_EQ(S().radii[c.slot], c.value) << name; break;
                case kNothing:
                    // A file skin starts from zero colours, not the built-in ones, so a line that
                    // sets nothing leaves every slot zero.
                    for (int i = 0; i < kSkinColorSlots; ++i)
                        EXPECT_TRUE(S().colors[i].Zero()) << name << " slot " << i;
                    for (uint16_t f : S().flags) EXPECT_EQ(f, 0) << name;
                    for (int i = 0; i < kSkinRadiusCount; ++i) EXPECT_FLOAT_EQ(S().radii[i], kLoadedRadii[i]) << name;
                    break;
            }
            ExpectSound(S(), name);
        }
}

// Paths are UTF-8 inside the system: skins load from a module folder named
// in any script, as a plug-in's folder may be on every platform.
TEST_F(SkinFiles, SkinsLoadFromAFolderNamedInAnotherScript) {
    // Folder name in several scripts; the std::string carries its UTF-8 bytes.
    const std::string folder = module.Path() + "Erweiterung \u00fc \u266b \u5b57/";
    // Building the path from a u8string makes std::filesystem read the bytes as UTF-8 on every
    // platform.
    const auto path = [](const std::string& utf8) {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    };
    ASSERT_TRUE(std::filesystem::create_directories(path(folder + "skins")));
    // Binary mode, so the stream adds no line-end translation.
    std::ofstream(path(folder + "skins/one.ini"), std::ios::binary) << "[Skin]\nbox_FillColor=0x0000FF\n";
    g.pluginFolder = folder;
    ScanSkins();
    SelectSkin(1);
    ASSERT_EQ(S().skinCount, 2);
    EXPECT_EQ(Hex(S().colors[3]), Hex(kBlue));
}

// A name runs from after the "[" to the last "]" or, failing one, to the line end, with trailing
// blanks and CR removed and the result cut to 63 characters. A name may be empty.
TEST_F(SkinFiles, SectionNamesLoseBracketAndLineEnd) {
    struct Case {
        const char* name;
        std::string header;
        std::string skinName;
    } const cases[] = {
        {"LF", "[Name]\n", "Name"},
        {"CRLF", "[Name]\r\n", "Name"},
        {"last line without line end", "[Name]", "Name"},
        {"blanks after the bracket", "[Two words]  \n", "Two words"},
        {"empty", "[]\n", ""},
        {"bracket alone", "[\n", ""},
        {"bracket alone, CRLF", "[\r\n", ""},
        {"up to the last bracket", "[A]B]\n", "A]B"},
        {"no closing bracket", "[No close\r\n", "No close"},
        {"cut to 63", "[" + std::string(80, 'n') + "]\n", std::string(63, 'n')},
    };
    for (const Case& c : cases) {
        // Only a header that ends its line can be followed by a key line; "[Name]" alone is the
        // file's last line.
        const bool keyFollows = c.header.back() == '\n';
        LoadSingle(c.header + (keyFollows ? "box_FillColor=$0000FF\n" : ""));
        ASSERT_EQ(S().skinCount, 2) << c.name;
        EXPECT_EQ(std::string(S().names[1]), c.skinName) << c.name;
        EXPECT_EQ(GetSkinName(1), std::string(c.skinName)) << c.name;
        if (keyFollows) {
            // The key under a damaged header still applies to that section.
            EXPECT_EQ(Hex(S().colors[3]), Hex(kRed)) << c.name;
        }
    }
}

// A line is read 254 characters at a time; the rest is the next line.
TEST_F(SkinFiles, TheTailOfALongLineIsReadAsALine) {
    // 1 + 253 = 254 characters, exactly one read, so the following "box_FillColor" starts the next
    // read and is taken as a line of its own.
    const std::string comment = "/" + std::string(253, 'x');
    // The key is 21 characters, padded with blanks to 254. Its trailing blanks are accepted, and
    // "box_FillColorSel" becomes the next line.
    const std::string padded = "box_LineColor=$0000FF" + std::string(254 - 21, ' ');
    for (const Form& form : kForms) {
        LoadSingle(form.make("[Long]\n" + comment + "box_FillColor=$00FF00\n" + padded + "box_FillColorSel=$FF0000\n"));
        EXPECT_EQ(Hex(S().colors[3]), Hex(kGreen)) << form.name;
        EXPECT_EQ(Hex(S().colors[1]), Hex(kRed)) << form.name;
        EXPECT_EQ(Hex(S().colors[4]), Hex(kBlue)) << form.name;
    }
}

// Only the section's own lines count: the next section ends it.
TEST_F(SkinFiles, ASkinEndsAtTheNextSection) {
    // Section One's keys reach only skin 1 and Two's only skin 2.
    LoadSingle("[One]\nbox_FillColor=$0000FF\n[Two]\nbox_LineColor=$00FF00\n");
    EXPECT_EQ(Hex(S().colors[3]), Hex(kRed));
    EXPECT_TRUE(S().colors[1].Zero());
    SelectSkin(2);
    EXPECT_TRUE(S().colors[3].Zero());
    EXPECT_EQ(Hex(S().colors[1]), Hex(kGreen));
}

// The sparse skin sets seven slots; the chain fills the rest it can.
TEST_F(SkinFiles, TheSparseSkinIsCompletedByTheFallbackChain) {
    // Maps each slot to the sparse slot whose colour it should end with. Sparse keys map to
    // themselves, fallback targets to their source, and every other slot is expected unset.
    std::map<int, int> source;  // slot -> the sparse slot its colour comes from
    for (const auto& k : gfxkit::SparseSkinKeys()) source[k.slot] = k.slot;
    // Each pair is a target slot and the sparse slot it takes its colour from; for example, 2, 20
    // and 21 all end with slot 1's colour.
    const std::map<int, int> filled = {{2, 1},   {20, 1},    {21, 1},   {7, 6},     {10, 6},    {42, 8},
                                       {30, 8},  {51, 8},    {24, 64},  {25, 64},   {65, 64},   {62, 64},
                                       {63, 64}, {109, 100}, {41, 101}, {105, 104}, {106, 104}, {110, 104}};
    source.insert(filled.begin(), filled.end());
    std::map<int, IColor> colorOf;
    for (const auto& k : gfxkit::SparseSkinKeys()) colorOf[k.slot] = k.color;

    for (const Form& form : kForms) {
        LoadSingle(form.make(gfxkit::SparseSkinText()));
        for (int slot = 0; slot < kSkinColorSlots; ++slot) {
            const auto it = source.find(slot);
            const IColor want = it == source.end() ? kUnset : colorOf[it->second];
            EXPECT_EQ(Hex(S().colors[slot]), Hex(want)) << form.name << " slot " << slot;
        }
    }
}

// Each target tries its sources in order and takes the first one set, and a fallback never
// overwrites a slot the file set. Example: slot 21 takes slot 2 when both 2 and 1 are set. Black
// written to slot 2 counts as set, so slot 1's red does not replace it.
TEST_F(SkinFiles, FallbacksRunInOrderAndOnlyIntoUnsetSlots) {
    struct Case {
        const char* name;
        const char* lines;
        int slot;
        IColor color;
    } const cases[] = {
        {"21 takes 2 before 1", "box_LineColor=$0000FF\nbox_LineColorSel=$00FF00\n", 21, kGreen},
        {"20 takes 1", "box_LineColor=$0000FF\nbox_LineColorSel=$00FF00\n", 20, kRed},
        {"22 takes 3 before 60", "box_FillColor=$0000FF\nbtn_FillColor=$00FF00\n", 22, kRed},
        {"22 from 60 alone", "btn_FillColor=$00FF00\n", 22, kGreen},
        {"23 takes 4 before 61", "box_FillColorSel=$0000FF\nbtn_FillColorSel=$00FF00\n", 23, kRed},
        {"22 unset without 3 or 60", "box_LineColor=$0000FF\n", 22, kUnset},
        {"a set slot keeps its colour", "box_LineColor=$0000FF\nbox_LineColorSel=$000000\n", 2, IColor(255, 0, 0, 0)},
        {"31 from 3", "box_FillColor=$FF0000\n", 31, kBlue},
        {"50 from 9", "box_LabelFontColor=$FF0000\n", 50, kBlue},
    };
    for (const Case& c : cases) {
        LoadSingle(std::string("[F]\n") + c.lines);
        EXPECT_EQ(Hex(S().colors[c.slot]), Hex(c.color)) << c.name;
    }
}

// Files are taken in bytewise name order, so "A.ini" comes before "b.ini". The .ini suffix matches
// in any case; notes.txt and the folder named d.ini are not counted. Skins are numbered file by
// file, section by section, after the built-in skin 0.
TEST_F(SkinFiles, SkinsAreNumberedInFileOrderThenSectionOrder) {
    // Bytewise order: "A.ini" before "b.ini"; the suffix in any case counts.
    module.WriteSkin("b.ini", "[B1]\nbox_FillColor=$000003\n[B2]\nbox_FillColor=$000004\n");
    module.WriteSkin("A.ini", "[A1]\nbox_FillColor=$000001\n[A2]\nbox_FillColor=$000002\n");
    module.WriteSkin("c.INI", "[C1]\nbox_FillColor=$000005\n");
    module.WriteSkin("notes.txt", "[N]\n");
    std::filesystem::create_directory(module.SkinsFolder() + "d.ini");
    ScanSkins();
    EXPECT_TRUE(SkinsScanned());
    EXPECT_EQ(S().fileCount, 3);
    ASSERT_EQ(GetSkinCount(), 6);
    const char* names[] = {kDefaultSkinName, "A1", "A2", "B1", "B2", "C1"};
    const int files[] = {0, 0, 0, 1, 1, 2};
    for (int k = 0; k < 6; ++k) {
        EXPECT_STREQ(S().names[k], names[k]) << k;
        if (k > 0) {
            EXPECT_EQ(S().fileNo[k], files[k]) << k;
        }
    }
    for (int k = 1; k < 6; ++k) {
        SelectSkin(k);
        EXPECT_EQ(S().selected, k);
        // Section k sets $00000k, and "$" puts the low byte in red, so skin k reads red k.
        EXPECT_EQ(Hex(S().colors[3]), Hex(IColor(255, k, 0, 0))) << k;
    }
    // Names past the last skin, or below 0, come back as nullptr.
    EXPECT_EQ(GetSkinName(6), nullptr);
    EXPECT_EQ(GetSkinName(-1), nullptr);
}

// Without a skins folder, the scan finds 0 files and skin 0 keeps the built-in colours. Without a
// graphics object, the scan still counts as done but the file count stays at its start value of
// -1.
TEST_F(SkinFiles, NoFolderNoFilesOrNoGraphicsLeaveTheBuiltInSkinAlone) {
    std::filesystem::remove_all(module.SkinsFolder());
    ScanSkins();
    EXPECT_EQ(S().fileCount, 0);
    EXPECT_EQ(GetSkinCount(), 1);
    SelectSkin(0);
    EXPECT_EQ(Hex(S().colors[5]), Hex(IColor(255, 0xA0, 0xB1, 0xD2)));

    Reset();
    SetSkinGraphics(nullptr);
    ScanSkins();
    EXPECT_TRUE(SkinsScanned());
    EXPECT_EQ(S().fileCount, -1);
    EXPECT_EQ(GetSkinCount(), 1);
}

// The record holds 16 files and 128 skins; what lies beyond is not read.
TEST_F(SkinFiles, FilesBeyondSixteenAndSectionsBeyond127AreLeftOut) {
    for (int i = 0; i < 17; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "s%02d.ini", i);
        module.WriteSkin(name, "[" + std::string(name) + "]\n");
    }
    ScanSkins();
    EXPECT_EQ(S().fileCount, 16);
    EXPECT_EQ(GetSkinCount(), 17);
    EXPECT_STREQ(S().names[16], "s15.ini");

    Reset();
    for (int i = 0; i < 17; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "s%02d.ini", i);
        // The first part's files are removed so only a.ini and b.ini are scanned.
        module.RemoveSkin(name);
    }
    std::string text;
    for (int i = 1; i <= 100; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "[S%d]\nbox_FillColor=$%06X\n", i, i);
        text += line;
    }
    // Two files of 100 sections each give 1 + 100 + 100 = 201 skins, more than the record holds.
    // Only 127 file sections fit after the built-in skin: all of a.ini, then S1..S27 of b.ini.
    module.WriteSkin("a.ini", text);
    module.WriteSkin("b.ini", text);
    ScanSkins();
    ASSERT_EQ(GetSkinCount(), kMaxSkins);
    EXPECT_STREQ(S().names[100], "S100");
    EXPECT_STREQ(S().names[101], "S1");
    EXPECT_STREQ(S().names[127], "S27");
    EXPECT_EQ(S().fileNo[127], 1);
    SelectSkin(127);
    // S27 set $00001B, so the selected skin reads red 27.
    EXPECT_EQ(Hex(S().colors[3]), Hex(IColor(255, 27, 0, 0)));
    ExpectSound(S(), "overflow");
}

// A graphics object whose listing is followed by the loss of one file, as
// when a file vanishes between the listing and its reading.
class LosingGraphics : public gfxkit::KitGraphics {
public:
    LosingGraphics() : KitGraphics(10, 10) {}
    std::string lose;
    // Lists first and then deletes one file, so that file vanishes between the listing and its
    // reading.
    int ListFiles(const char* pattern, char (*names)[64], int capacity) override {
        const int n = KitGraphics::ListFiles(pattern, names, capacity);
        std::filesystem::remove(lose);
        return n;
    }
};

// b.ini cannot be opened, so the scan stops there. All three listed files are counted, but only
// A's section is read and c.ini is never reached.
TEST_F(SkinFiles, AFileThatCannotBeOpenedDuringTheScanEndsIt) {
    module.WriteSkin("a.ini", "[A]\n");
    module.WriteSkin("b.ini", "[B]\n");
    module.WriteSkin("c.ini", "[C]\n");
    LosingGraphics lg;
    lg.pluginFolder = module.Path();
    lg.lose = module.SkinsFolder() + "b.ini";
    SetSkinGraphics(&lg);
    ScanSkins();
    EXPECT_EQ(S().fileCount, 3);
    EXPECT_EQ(GetSkinCount(), 2);
    EXPECT_STREQ(S().names[1], "A");
}

// Selecting a skin whose file vanished after the scan keeps the editor in
// the built-in colours rather than in no colours at all.
TEST_F(SkinFiles, AVanishedFileLoadsTheBuiltInColoursUnderItsNumber) {
    // A section with a colour and a flag, then an empty one; selecting 2 after the file is gone
    // must yield neither.
    module.WriteSkin("a.ini", "[A]\nbox_FillColor=$0000FF\nbox_FlagNoOutline=1\n[B]\n");
    ScanSkins();
    ASSERT_TRUE(module.RemoveSkin("a.ini"));
    SelectSkin(2);
    Skin_t builtIn;
    // Fills a separate record with the built-in values to compare against.
    PutDefaultSkin(builtIn);
    EXPECT_EQ(S().selected, 2);
    for (int i = 0; i < kSkinColorSlots; ++i) EXPECT_EQ(Hex(S().colors[i]), Hex(builtIn.colors[i])) << i;
    for (int i = 0; i < kSkinFlagCount; ++i) EXPECT_EQ(S().flags[i], builtIn.flags[i]) << i;
    for (int i = 0; i < kSkinRadiusCount; ++i) EXPECT_FLOAT_EQ(S().radii[i], builtIn.radii[i]) << i;
}

// With two skins (0 and 1), indexes -1, -1000, 2, 1000, 127 and 128 all fall back to skin 0 and
// its built-in colours, through both SelectSkin and LoadSkin. Skin 1 is selected first each time
// so that the drop to 0 shows.
TEST_F(SkinFiles, IndexesOutsideTheSkinsSelectTheBuiltInSkin) {
    module.WriteSkin("a.ini", "[A]\nbox_FillColor=$0000FF\n");
    ScanSkins();
    const int cases[] = {-1, -1000, 2, 1000, 127, 128};
    for (int k : cases) {
        SelectSkin(1);
        SelectSkin(k);
        EXPECT_EQ(S().selected, 0) << k;
        EXPECT_EQ(Hex(S().colors[3]), Hex(IColor(255, 0x30, 0x39, 0x6D))) << k;
        SelectSkin(1);
        LoadSkin(k);
        EXPECT_EQ(S().selected, 0) << k;
        EXPECT_EQ(Hex(S().colors[3]), Hex(IColor(255, 0x30, 0x39, 0x6D))) << k;
    }
    // With one file listed, number 0 opens and -1 and 1 do not; the opened file must be closed.
    EXPECT_EQ(OpenSkinFile(-1), nullptr);
    EXPECT_EQ(OpenSkinFile(1), nullptr);
    std::FILE* f = OpenSkinFile(0);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

TEST_F(SkinFiles, DamagedFilesLoadWhatTheyCanAndNothingElse) {
    // The zero byte sits inside a line, so the text after it on that line is not taken as a key.
    static const char kZeroBytes[] = "[Z]\nbox_FillColor=$0000FF\0box_LineColor=$00FF00\n";
    std::string binary;
    // 4096 bytes of a fixed byte pattern, the same on every run.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) & 0xFF);
    struct Case {
        const char* name;
        std::string text;
    } const cases[] = {
        {"binary", "[Bin]\n" + binary},
        {"zero bytes", std::string(kZeroBytes, sizeof kZeroBytes - 1)},
        {"one endless line", "[E]\n" + std::string(100000, 'k')},
        {"equals only", "[Q]\n==========\n"},
        {"sections only", "[\n[\n[]\n]\n"},
        {"huge flag", "[H]\nbox_FlagNewStyle=99999999999999999999999\n"},
    };
    // Every damaged file must leave the record within ExpectSound's limits.
    for (const Case& c : cases) {
        LoadSingle(c.text);
        ExpectSound(S(), c.name);
    }
    // After the zero byte, red reaches slot 3 but the green meant for slot 1 does not.
    LoadSingle(cases[1].text);
    EXPECT_EQ(Hex(S().colors[3]), Hex(kRed));
    EXPECT_TRUE(S().colors[1].Zero());
}

// ---- The record's own values ----

TEST(SkinRecord, StartValuesTheBuiltInSkinAndALoadedSkinsStart) {
    // A default-constructed record reads FF000000 in every slot, counts only the built-in skin,
    // has a file count of -1 and is not scanned.
    const Skin_t created;
    for (const IColor& c : created.colors) EXPECT_EQ(Hex(c), "FF000000");
    EXPECT_STREQ(created.names[0], "Vantor: DarkBlue (default)");
    EXPECT_EQ(created.skinCount, 1);
    EXPECT_EQ(created.fileCount, -1);
    EXPECT_FALSE(created.scanned);
    EXPECT_EQ(created.userCount, 0);

    *CreateSkin() = Skin_t{};
    // SetDefaultSkin selects skin 0 and writes the built-in values.
    SetDefaultSkin();
    const Skin_t& s = *GetSkin();
    EXPECT_EQ(s.selected, 0);
    // Look-alike colours, copied exactly.
    struct Slot {
        int slot;
        uint32_t rgb;
    } const slots[] = {{5, 0xA0B1D2}, {42, 0xA0B1D9}, {61, 0xA0B1D9}, {63, 0xA0B1D9},  {64, 0xA0B1D9},
                       {1, 0x3C5279}, {31, 0x3C527D}, {70, 0x000000}, {100, 0x010101}, {110, 0x081131}};
    // Each rgb is made opaque before comparing.
    for (const Slot& e : slots) EXPECT_EQ(Hex(s.colors[e.slot]), Hex(IColor::FromPixel(0xFF000000 | e.rgb))) << e.slot;
    int set = 0;
    for (const IColor& c : s.colors) {
        EXPECT_TRUE(c.Zero() || c.A == 255);
        set += !c.Zero();
    }
    // The built-in skin sets exactly 54 slots, all opaque.
    EXPECT_EQ(set, 54);
    EXPECT_EQ(std::vector<uint16_t>(s.flags, s.flags + kSkinFlagCount), (std::vector<uint16_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(std::vector<float>(s.radii, s.radii + kSkinRadiusCount), (std::vector<float>{0, 2, 0, 2, 3, 2, 3}));
    EXPECT_EQ(std::string(GetSkinName(0)), kDefaultSkinName);
}

// Each alias key must reach its slot. Then each probe key fills the slots still zero, after which
// every slot holds either nothing or its own probe colour, so no key writes into another slot. An
// unknown key, or a flag key given a colour, changes no colour.
TEST(SkinRecord, ColourKeysReachTheirSlotsUnderEveryName) {
    struct Alias {
        const char* key;
        int slot;
    } const aliases[] = {
        {"box_LineColor", 1},
        {"box_FillColor", 3},
        {"box_FillColorActive", 4},
        {"box_FontColor", 5},
        {"box_FontColorActive", 6},
        {"box_LabelFontColorInActive", 8},
        {"box_LabelFontColor", 9},
        {"bar_LabelFontColor", 42},
        {"bar_LabelFontColorHighlight", 43},
        {"btn_FillColor", 60},
        {"btn_FillColorActive", 61},
        {"btn_FontColor", 64},
        {"panels_BackColor", 100},
        {"panels_OutlineColor", 101},
        {"panels_BlockLabelColor", 102},
        {"panels_TopPanelColor", 103},
        {"panels_SettingsPanelColor", 104},
        {"panels_InfoPanelColor", 107},
        {"info_panel_LabelFontColor", 108},
    };
    *CreateSkin() = Skin_t{};
    // Every slot is set to a default colour before any key is applied.
    for (IColor& c : GetSkin()->colors) c = IColor();
    for (const Alias& a : aliases) {
        const IColor c = ProbeColor(a.slot);
        SetSkinColorByKey(a.key, &c);
    }
    for (const gfxkit::ProbeSlot& p : gfxkit::ProbeSlots()) {
        const IColor c = ProbeColor(p.slot);
        // Only slots no alias reached are keyed by their probe key.
        if (GetSkin()->colors[p.slot].Zero()) SetSkinColorByKey(p.key, &c);
    }
    for (int slot = 0; slot < kSkinColorSlots; ++slot) {
        const int probe = gfxkit::ProbeSlotOf(GetSkin()->colors[slot]);
        EXPECT_EQ(probe, GetSkin()->colors[slot].Zero() ? -1 : slot) << slot;
    }
    // Slot 3's colour is kept to show the bad keys leave it unchanged.
    const IColor before = GetSkin()->colors[3];
    SetSkinColorByKey("no_SuchColor", &kRed);
    SetSkinColorByKey("box_FlagNoOutline", &kRed);
    for (int slot = 0; slot < kSkinColorSlots; ++slot) EXPECT_NE(Hex(GetSkin()->colors[slot]), Hex(kRed)) << slot;
    EXPECT_EQ(Hex(GetSkin()->colors[3]), Hex(before));
}

// ---- The slots' names ----

// Each name of the slot header, the key it is named after and the slot the
// skin tables give that key: the reader must put the key there, and the
// name must be that slot, so code that draws "bar_OutlineColor" by its name
// draws what a skin file sets under it.
TEST(SkinRecord, EverySlotNameIsTheSlotItsKeySets) {
    // The enum values 0, 1 and 2 index the tables array below, so their order must match it.
    enum Table { kColour, kFlag, kRadius };
    struct Name {
        const char* name;
        int value;
        Table table;
        const char* key;
        int slot;
    } const names[] = {
        {"kColorBoxLineNrm", kColorBoxLineNrm, kColour, "box_LineColorNrm", 1},
        {"kColorBoxLineSel", kColorBoxLineSel, kColour, "box_LineColorSel", 2},
        {"kColorBoxFillNrm", kColorBoxFillNrm, kColour, "box_FillColorNrm", 3},
        {"kColorBoxFillSel", kColorBoxFillSel, kColour, "box_FillColorSel", 4},
        {"kColorBoxFontDef", kColorBoxFontDef, kColour, "box_FontColorDef", 5},
        {"kColorBoxFontNrm", kColorBoxFontNrm, kColour, "box_FontColorNrm", 6},
        {"kColorBoxFontSel", kColorBoxFontSel, kColour, "box_FontColorSel", 7},
        {"kColorBoxLabelFontNrm", kColorBoxLabelFontNrm, kColour, "box_LabelFontColorNrm", 8},
        {"kColorBoxLabelFontSel", kColorBoxLabelFontSel, kColour, "box_LabelFontColorSel", 9},
        {"kColorBoxSelFrame", kColorBoxSelFrame, kColour, "box_SelFrameColor", 10},
        {"kColorBoxArwLineNrm", kColorBoxArwLineNrm, kColour, "boxArw_LineColorNrm", 20},
        {"kColorBoxArwLineSel", kColorBoxArwLineSel, kColour, "boxArw_LineColorSel", 21},
        {"kColorBoxArwFillNrm", kColorBoxArwFillNrm, kColour, "boxArw_FillColorNrm", 22},
        {"kColorBoxArwFillSel", kColorBoxArwFillSel, kColour, "boxArw_FillColorSel", 23},
        {"kColorBoxArwMarkNrm", kColorBoxArwMarkNrm, kColour, "boxArw_MarkColorNrm", 24},
        {"kColorBoxArwMarkSel", kColorBoxArwMarkSel, kColour, "boxArw_MarkColorSel", 25},
        {"kColorBoxMarkProg", kColorBoxMarkProg, kColour, "box_MarkColorProg", 30},
        {"kColorBoxMarkBank", kColorBoxMarkBank, kColour, "box_MarkColorBank", 31},
        {"kColorBarFill", kColorBarFill, kColour, "bar_FillColor", 40},
        {"kColorBarOutline", kColorBarOutline, kColour, "bar_OutlineColor", 41},
        {"kColorBarLabelFontNrm", kColorBarLabelFontNrm, kColour, "bar_LabelFontColorNrm", 42},
        {"kColorBarLabelFontSel", kColorBarLabelFontSel, kColour, "bar_LabelFontColorSel", 43},
        {"kColorEditBoxFont", kColorEditBoxFont, kColour, "editBox_FontColor", 50},
        {"kColorEditBoxUnderline", kColorEditBoxUnderline, kColour, "editBox_UnderlineColor", 51},
        {"kColorBtnFillNrm", kColorBtnFillNrm, kColour, "btn_FillColorNrm", 60},
        {"kColorBtnFillSel", kColorBtnFillSel, kColour, "btn_FillColorSel", 61},
        {"kColorBtnLineNrm", kColorBtnLineNrm, kColour, "btn_LineColorNrm", 62},
        {"kColorBtnLineSel", kColorBtnLineSel, kColour, "btn_LineColorSel", 63},
        {"kColorBtnFontNrm", kColorBtnFontNrm, kColour, "btn_FontColorNrm", 64},
        {"kColorBtnFontSel", kColorBtnFontSel, kColour, "btn_FontColorSel", 65},
        {"kColorLedBack", kColorLedBack, kColour, "led_BackColor", 70},
        {"kColorLedOnOuter", kColorLedOnOuter, kColour, "led_OnColorOuter", 71},
        {"kColorLedOnInner", kColorLedOnInner, kColour, "led_OnColorInner", 72},
        {"kColorLedOffOuter", kColorLedOffOuter, kColour, "led_OffColorOuter", 73},
        {"kColorLedOffInner", kColorLedOffInner, kColour, "led_OffColorInner", 74},
        {"kColorScrBack", kColorScrBack, kColour, "scr_BackColor", 80},
        {"kColorScrGridBack", kColorScrGridBack, kColour, "scr_GridBackColor", 81},
        {"kColorScrLineBright", kColorScrLineBright, kColour, "scr_LineColorBright", 82},
        {"kColorScrLineDark", kColorScrLineDark, kColour, "scr_LineColorDark", 83},
        {"kColorScrLabelBright", kColorScrLabelBright, kColour, "scr_LabelColorBright", 84},
        {"kColorScrLabelDark", kColorScrLabelDark, kColour, "scr_LabelColorDark", 85},
        {"kColorScrBrickOn", kColorScrBrickOn, kColour, "scr_BrickColorOn", 86},
        {"kColorScrBrickOff", kColorScrBrickOff, kColour, "scr_BrickColorOff", 87},
        {"kColorBack", kColorBack, kColour, "gui_BackColor", 100},
        {"kColorOutline", kColorOutline, kColour, "gui_OutlineColor", 101},
        {"kColorBlockLabel", kColorBlockLabel, kColour, "gui_BlockLabelColor", 102},
        {"kColorTopPanel", kColorTopPanel, kColour, "gui_TopPanelColor", 103},
        {"kColorLeftPanel", kColorLeftPanel, kColour, "gui_LeftPanelColor", 104},
        {"kColorMainPanel", kColorMainPanel, kColour, "gui_MainPanelColor", 105},
        {"kColorChainsPanel", kColorChainsPanel, kColour, "gui_ChainsPanelColor", 106},
        {"kColorInfoPanel", kColorInfoPanel, kColour, "gui_InfoPanelColor", 107},
        {"kColorInfoPanelFont", kColorInfoPanelFont, kColour, "gui_InfoPanelFontColor", 108},
        {"kColorAuthorPanel", kColorAuthorPanel, kColour, "gui_AuthorPanelColor", 109},
        {"kColorMChainPanel", kColorMChainPanel, kColour, "gui_MChainPanelColor", 110},
        {"kFlagHidePBMarks", kFlagHidePBMarks, kFlag, "gui_FlagHidePBMarks", 1},
        {"kFlagNoOutline", kFlagNoOutline, kFlag, "box_FlagNoOutline", 2},
        {"kFlagNewStyle", kFlagNewStyle, kFlag, "box_FlagNewStyle", 3},
        {"kFlagSelFrameStyle", kFlagSelFrameStyle, kFlag, "box_SelFrameStyle", 4},
        {"kRadiusBox", kRadiusBox, kRadius, "box_OutlineRoundR", 1},
        {"kRadiusBoxStp", kRadiusBoxStp, kRadius, "boxStp_OutlineRoundR", 2},
        {"kRadiusChkBox", kRadiusChkBox, kRadius, "chkBox_RoundR", 3},
        {"kRadiusOutline", kRadiusOutline, kRadius, "gui_OutlineRoundR", 4},
        {"kRadiusBtn", kRadiusBtn, kRadius, "btn_OutlineRoundR", 5},
        {"kRadiusBar", kRadiusBar, kRadius, "bar_OutlineRoundR", 6},
    };
    const struct {
        const SkinKey* keys;
        int count;
    } tables[] = {{kSkinColorKeys, kSkinColorKeyCount},
                  {kSkinFlagKeys, kSkinFlagKeyCount},
                  {kSkinRadiusKeys, kSkinRadiusKeyCount}};
    std::set<std::pair<int, int>> named;
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        // The constant's value must equal the slot its key reaches.
        EXPECT_EQ(n.value, n.slot);
        // No two names may share a slot within one table.
        EXPECT_TRUE(named.insert({n.table, n.value}).second) << "a second name for the slot";
        int found = -1;
        // Searches the key table for the name's key; if a key appears twice, the last match wins.
        for (int i = 0; i < tables[n.table].count; ++i)
            if (std::strcmp(tables[n.table].keys[i].key, n.key) == 0) found = tables[n.table].keys[i].slot;
        EXPECT_EQ(found, n.slot) << n.key;
    }
    // Every slot a key reaches has its name.
    for (int t = kColour; t <= kRadius; ++t)
        for (int i = 0; i < tables[t].count; ++i)
            EXPECT_TRUE(named.count({t, tables[t].keys[i].slot})) << tables[t].keys[i].key;
}

// ---- The probe skin ----

TEST_F(SkinFiles, TheProbeSkinReadsBackSlotBySlot) {
    // Every probe key reads back as its own probe colour in every line-end form. Slots no probe
    // key names stay zero.
    for (const Form& form : kForms) {
        LoadSingle(form.make(gfxkit::ProbeSkinText()));
        ASSERT_STREQ(S().names[1], "Probe") << form.name;
        // Marks which slots the probe skin names.
        std::vector<bool> keyed(kSkinColorSlots, false);
        for (const gfxkit::ProbeSlot& p : gfxkit::ProbeSlots()) keyed[p.slot] = true;
        for (int slot = 0; slot < kSkinColorSlots; ++slot) {
            if (keyed[slot]) {
                EXPECT_EQ(Hex(S().colors[slot]), Hex(ProbeColor(slot))) << form.name << " slot " << slot;
                EXPECT_EQ(gfxkit::ProbeSlotOf(S().colors[slot]), slot) << form.name << " slot " << slot;
            } else {
                EXPECT_TRUE(S().colors[slot].Zero()) << form.name << " slot " << slot;
            }
        }
    }
}

}  // namespace
