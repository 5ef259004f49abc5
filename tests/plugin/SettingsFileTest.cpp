/*
 * Checks that loading and saving the settings file keeps the global record gSettings and the text
 * on disk in step, through LoadSettingsFile, SaveSettingsFile, SetLastPath and GetLastPath. The
 * fixture points the settings folder at a fresh temporary folder and resets gSettings around each
 * test, because the record is global and would otherwise carry values from one test into the next.
 * Most tests write a file's whole text, load it, and compare the seven ints and the last path with
 * what they expect. The others check what a save writes, where the file is placed according to the
 * environment, and what happens when the folder or the file cannot be used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "engine/GlobalSettings.h"
#include "plugin/SettingsFile.h"

namespace cindral {
namespace {

using test::ReadWholeFile;
using test::ScopedEnv;
using test::TempFolder;
using test::WriteWholeFile;

// The exact text a load writes when no file exists: two section headers and six key lines, with
// the same values as kDefaults. The two dummy slots have no line here.
constexpr const char* kDefaultFile =
    "[SETTINGS]\n"
    "skin_index=0\n"
    "gui_scale_index=-3\n"
    "gui_scale_percent=100\n"
    "octave_numbering=0\n"
    "fixed_key_always_play=0\n"
    "[PATH]\n"
    "last_path=\n";

// The seven ints in record order: skin, GUI scale index, octave numbering,
// the two dummies, fixed key, GUI percent.
using Ints = std::vector<int32_t>;
// Start values in RecordInts slot order. Slot 1 is -3 and slot 6 is 100, matching gui_scale_index
// and gui_scale_percent in the default file.
const Ints kDefaults = {0, -3, 0, 0, 0, 0, 100};

// Copies the first seven ints of the record, so that a whole record can be compared with a single
// EXPECT_EQ.
Ints RecordInts() {
    Ints v;
    for (int i = 0; i < 7; ++i) v.push_back(gSettings.Ints()[i]);
    return v;
}

// Each test gets its own configuration folder and a record at its start values.
class SettingsFile : public ::testing::Test {
protected:
    // Members are built in declaration order: the folder first, then the settings override that
    // reads its path, then the two path strings derived from it.
    TempFolder config;
    test::ScopedSettingsFolder settings{config.Path()};
    std::string folder = config / "Cindral";
    std::string file = folder + "/Cindral.ini";

    // Resets the global record before and after each test, so values from one test never reach
    // another.
    void SetUp() override { gSettings = GlobalSettings_t{}; }
    void TearDown() override { gSettings = GlobalSettings_t{}; }

    // Creates the Cindral folder first so the file can be written inside it, then replaces the
    // file's whole text and loads it.
    void LoadFrom(const std::string& text) {
        std::filesystem::create_directories(folder);
        WriteWholeFile(file, text);
        LoadSettingsFile();
    }
};

// With no file present, a load writes the default text, leaves the record at its start values, and
// stores the folder and file it used.
TEST_F(SettingsFile, AMissingFileIsCreatedWithItsEightLines) {
    LoadSettingsFile();
    EXPECT_EQ(ReadWholeFile(file), kDefaultFile);
    EXPECT_EQ(RecordInts(), kDefaults);
    EXPECT_EQ(std::string(gSettings.settings_folder), folder);
    EXPECT_EQ(std::string(gSettings.settings_file), file);
}

// Each case is the whole text of a file. Keys are case-sensitive and a section header does not
// restrict which keys are read. Leading blanks become part of the key, so the key no longer
// matches. A line of 12 characters is read, while lines of fewer than 9 are ignored. Leading
// digits are read and the text after them dropped ("2nd" gives 2), but "abc" leaves the start
// value. A CR inside a path makes the loader drop that path.
TEST_F(SettingsFile, LinesAndTheirEffects) {
    struct Case {
        const char* name;
        std::string lines;
        Ints ints;
        std::string lastPath;
    } const cases[] = {
        {"blanks around key, = and value", "gui_scale_percent   =   150   \n", {0, -3, 0, 0, 0, 0, 150}, ""},
        {"a 12-character line", "skin_index=3\n", {3, -3, 0, 0, 0, 0, 100}, ""},
        {"fewer than 9 characters", "a=1\nsk=5    \n", kDefaults, ""},
        {"an empty last path", "last_path=/old\nlast_path=\n", kDefaults, ""},
        {"comments and sections", "/skin_index=4\n[skin_index=4]\n", kDefaults, ""},
        {"the section does not matter", "[PATH]\nskin_index=2\n", {2, -3, 0, 0, 0, 0, 100}, ""},
        {"case matters", "Skin_Index=2\n", kDefaults, ""},
        {"leading blanks stay in the key", "  skin_index=1\n", kDefaults, ""},
        {"not a number", "skin_index=abc\ngui_scale_index=2\n", {0, 2, 0, 0, 0, 0, 100}, ""},
        {"digits then text", "octave_numbering=2nd\n", {0, -3, 2, 0, 0, 0, 100}, ""},
        {"no key, unknown key", "=55555555\nunknown_key=5\n", kDefaults, ""},
        {"a last path", "last_path=/home/u/banks/a b.fxb\n", kDefaults, "/home/u/banks/a b.fxb"},
        {"CR LF line ends", "skin_index=4\r\nlast_path=/x\r\n", {4, -3, 0, 0, 0, 0, 100}, "/x"},
        {"CR inside a path", "last_path=/a\rb\n", kDefaults, ""},
        {"the dummies are read", "dummy_audio_outs_vst2=1\ndummy_audio_outs_vst3=-7\n", {0, -3, 0, 1, -7, 0, 100}, ""},
        {"a last line without LF", "fixed_key_always_play=1", {0, -3, 0, 0, 0, 1, 100}, ""},
    };
    for (const Case& c : cases) {
        // Reset for each case, because a load only overwrites keys that the text names.
        gSettings = GlobalSettings_t{};
        LoadFrom(c.lines);
        EXPECT_EQ(RecordInts(), c.ints) << c.name;
        EXPECT_EQ(std::string(gSettings.last_path), c.lastPath) << c.name;
    }
}

// Accepted ranges as traced here: percent 50 to 400, octave numbering 0 to 2, fixed key 0 or 1.
// For gui_scale_index, -4 and 9 fall back while 8 is kept. For skin, -1 falls back while 77 is
// kept. Any other value gives the start value. An overflowing number clamps first: the skin gets
// 2147483647 and keeps it, while the negative percent clamps and then fails its range check,
// giving 100.
TEST_F(SettingsFile, ValuesOutsideTheirRangeFallBackToTheStartValues) {
    struct Case {
        const char* line;
        int slot;
        int32_t expected;
    } const cases[] = {
        {"gui_scale_percent=100000", 6, 100},
        {"gui_scale_percent=49", 6, 100},
        {"gui_scale_percent=0", 6, 100},
        {"gui_scale_percent=50", 6, 50},
        {"gui_scale_percent=400", 6, 400},
        {"gui_scale_percent=401", 6, 100},
        {"gui_scale_index=-4", 1, -3},
        {"gui_scale_index=8", 1, 8},
        {"gui_scale_index=9", 1, -3},
        {"octave_numbering=3", 2, 0},
        {"octave_numbering=-1", 2, 0},
        {"octave_numbering=1", 2, 1},
        {"fixed_key_always_play=2", 5, 0},
        {"fixed_key_always_play=1", 5, 1},
        {"skin_index=-1", 0, 0},
        {"skin_index=77", 0, 77},
        // Overflowing numbers clamp first (atoi's overflow is undefined).
        {"skin_index=99999999999999999999", 0, 2147483647},
        {"gui_scale_percent=-99999999999999999999", 6, 100},
    };
    for (const Case& c : cases) {
        gSettings = GlobalSettings_t{};
        LoadFrom(std::string(c.line) + "\n");
        // slot is the index in Ints(), in the same order as kDefaults.
        EXPECT_EQ(gSettings.Ints()[c.slot], c.expected) << c.line;
    }
}

// The reader takes 511 characters as a line. It must throw away the rest of that physical line up
// to the LF, rather than read "skin_index=5" as a new line. The following line is still read
// normally.
TEST_F(SettingsFile, TheRestOfAnOverLongLineIsNotReadAsALine) {
    // 511 characters are a line; the 12 after them must not set the skin.
    LoadFrom(std::string(511, 'k') + "skin_index=5\noctave_numbering=2\n");
    EXPECT_EQ(gSettings.skin_index, 0);
    EXPECT_EQ(gSettings.octave_numbering, 2);
}

TEST_F(SettingsFile, LastPathsUpTo260CharactersAreKeptWhole) {
    const std::string p260 = "/" + std::string(259, 'p');
    LoadFrom("last_path=" + p260 + "\n");
    EXPECT_EQ(std::string(gSettings.last_path), p260);

    // One more character: ignored, the previous path stays.
    LoadFrom("last_path=/" + std::string(260, 'q') + "\n");
    EXPECT_EQ(std::string(gSettings.last_path), p260);

    // Saving, resetting and loading again shows that a 260-character path survives both a write
    // and a read.
    SaveSettingsFile();
    gSettings = GlobalSettings_t{};
    LoadSettingsFile();
    EXPECT_EQ(std::string(gSettings.last_path), p260);
}

// SetLastPath returns whether it stored the path. It refuses paths over 260 characters and any CR
// or LF, and keeps the earlier path. Each case first stores "/before", so a refusal shows up as
// that value remaining.
TEST_F(SettingsFile, SetLastPathRefusesLineBreaksAndOverLongPaths) {
    struct Case {
        std::string path;
        bool stored;
    } const cases[] = {
        {"/music/banks/live set.fxb", true},  {"", true},
        {"/" + std::string(259, 'a'), true},  {"/" + std::string(260, 'a'), false},
        {"/music/evil\nskin_index=9", false}, {"/music/evil\rname", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetLastPath("/before"));
        EXPECT_EQ(SetLastPath(c.path.c_str()), c.stored) << c.path;
        // 300 bytes is enough for the longest accepted path of 260 characters plus its terminator.
        char out[300];
        GetLastPath(out, sizeof out);
        EXPECT_EQ(std::string(out), c.stored ? c.path : "/before") << c.path;
    }
}

TEST_F(SettingsFile, APathWithALineBreakIsNeverWritten) {
    LoadSettingsFile();
    // Puts a line break straight into the record, bypassing SetLastPath. The save must then write
    // an empty last_path, so the text after the break never becomes a line of its own.
    std::snprintf(gSettings.last_path, sizeof gSettings.last_path, "%s", "/x\nskin_index=9");
    SaveSettingsFile();
    const std::string text = ReadWholeFile(file);
    EXPECT_NE(text.find("last_path=\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("skin_index=9"), std::string::npos) << text;
}

// A dummy read at load time is not written back by the save, so after reloading slot 3 is 0 while
// every other slot and the path round-trip.
TEST_F(SettingsFile, RoundTripAndTheDummiesAreDroppedAtTheNextSave) {
    LoadFrom("dummy_audio_outs_vst2=1\nskin_index=2\n");
    EXPECT_EQ(gSettings.dummy_audio_outs_vst2, 1);

    gSettings.gui_scale_index = 4;
    gSettings.gui_scale_percent = 175;
    gSettings.octave_numbering = 1;
    gSettings.fixed_key_always_play = 1;
    ASSERT_TRUE(SetLastPath("/home/user/My Banks/set 1.fxb"));
    SaveSettingsFile();
    EXPECT_EQ(ReadWholeFile(file),
              "[SETTINGS]\nskin_index=2\ngui_scale_index=4\ngui_scale_percent=175\noctave_numbering=1\n"
              "fixed_key_always_play=1\n[PATH]\nlast_path=/home/user/My Banks/set 1.fxb\n");

    const Ints saved = RecordInts();
    gSettings = GlobalSettings_t{};
    LoadSettingsFile();
    Ints expected = saved;
    expected[3] = 0;  // the dummy was not written
    EXPECT_EQ(RecordInts(), expected);
    EXPECT_EQ(std::string(gSettings.last_path), "/home/user/My Banks/set 1.fxb");
}

TEST_F(SettingsFile, ADamagedFileLosesNothingElse) {
    std::string garbage;
    // 4000 bytes from a fixed formula, followed by valid lines.
    for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    garbage += "\nskin_index=3\n";
    garbage += std::string(3, '\0') + "octave_numbering=2\n";  // hidden behind zero bytes
    LoadFrom(garbage);
    Ints expected = kDefaults;
    expected[0] = 3;
    // Only the skin line is read. The octave line, which starts with three zero bytes, leaves slot
    // 2 at its start value.
    EXPECT_EQ(RecordInts(), expected);
}

// Three saves in a row leave only the settings file in the folder, and it holds the last value
// saved.
TEST_F(SettingsFile, SavesReplaceTheFileWholeAndLeaveNoTemporaryFiles) {
    LoadSettingsFile();
    for (int skin = 1; skin <= 3; ++skin) {
        gSettings.skin_index = skin;
        SaveSettingsFile();
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Cindral.ini"});
    EXPECT_NE(ReadWholeFile(file).find("skin_index=3\n"), std::string::npos);
}

// A folder sits at the file's path. The load keeps the start values and neither removes nor
// replaces that folder.
TEST_F(SettingsFile, AnUnreadableFileKeepsTheDefaultsAndIsNotOverwrittenAtLoad) {
    // A folder where the file should be: it cannot be read as settings.
    std::filesystem::create_directories(file + "/inner");
    gSettings.skin_index = 0;
    LoadSettingsFile();
    EXPECT_EQ(RecordInts(), kDefaults);
    EXPECT_TRUE(std::filesystem::is_directory(file + "/inner"));
}

TEST_F(SettingsFile, AFolderThatCannotBeMadeClearsTheFolderAndSavesWriteNothing) {
    // The parent is a plain file, so no folder can be made below it (this
    // holds for every user, root included).
    WriteWholeFile(config / "blocker", "x");
    // This override replaces the fixture's settings folder with one below a plain file, for the
    // rest of the test.
    test::ScopedSettingsFolder unwritable(config / "blocker/deeper");
    LoadSettingsFile();
    // When the folder cannot be made, the load clears settings_folder. The later save then writes
    // nothing: the blocker file keeps its text and no new entry appears.
    EXPECT_STREQ(gSettings.settings_folder, "");
    EXPECT_EQ(RecordInts(), kDefaults);

    gSettings.skin_index = 4;
    SaveSettingsFile();  // silent
    EXPECT_EQ(ReadWholeFile(config / "blocker"), "x");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(config.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"blocker"});
}

// An absolute XDG_CONFIG_HOME is used as it is, and a trailing slash does not double the
// separator. An empty, unset or relative value falls back to HOME/.config. With neither variable
// set, or with a path too long to fit, no file is made and settings_folder is left empty.
TEST_F(SettingsFile, TheFileLandsWhereXdgConfigHomeOrHomeSays) {
    TempFolder home;
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expectedFile;  // "" when no file may be made
    } const cases[] = {
        {"XDG_CONFIG_HOME", config / "x", home.Path(), config / "x/Cindral/Cindral.ini"},
        {"XDG_CONFIG_HOME with trailing /", config / "y/", home.Path(), config / "y/Cindral/Cindral.ini"},
        {"empty XDG_CONFIG_HOME", std::string(), home.Path(), home / ".config/Cindral/Cindral.ini"},
        {"unset XDG_CONFIG_HOME", std::nullopt, home.Path(), home / ".config/Cindral/Cindral.ini"},
        {"relative XDG_CONFIG_HOME", std::string("rel/cfg"), home.Path(), home / ".config/Cindral/Cindral.ini"},
        {"neither", std::nullopt, std::nullopt, ""},
        {"a path that does not fit", config / std::string(250, 'z'), home.Path(), ""},
    };
    for (const Case& c : cases) {
        // Clears the HOME fallback folder so that each case must create its own file.
        std::filesystem::remove_all(home / ".config");
        gSettings = GlobalSettings_t{};
        ScopedEnv x("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv h("HOME", c.home);
        LoadSettingsFile();
        EXPECT_EQ(std::string(gSettings.settings_file), c.expectedFile) << c.name;
        if (!c.expectedFile.empty()) {
            EXPECT_EQ(ReadWholeFile(c.expectedFile), kDefaultFile) << c.name;
        } else {
            EXPECT_STREQ(gSettings.settings_folder, "") << c.name;
        }
    }
    // The relative XDG_CONFIG_HOME case must not create a folder relative to the working
    // directory.
    EXPECT_FALSE(std::filesystem::exists("rel"));
}

}  // namespace
}  // namespace cindral
