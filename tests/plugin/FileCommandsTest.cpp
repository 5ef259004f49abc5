// Bank and program file commands: the dialogs' start folders and suggested
// names, the remembered path in the settings file, loads, saves, errors,
// cancels, and the bank initialisation of the main menu.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "EditFixture.h"
#include "TestFolders.h"
#include "engine/BankLayout.h"
#include "engine/EngineEnums.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "engine/RecordsMutex.h"
#include "plugin/SettingsFile.h"
#include "support/DamagedChunks.h"

namespace cindral {
namespace {

using test::EditSession;
using test::ReadWholeFile;
using test::RecordsOf;
using test::ScopedEnv;
using test::TempFolder;
using test::WithEngine;
using test::WriteWholeFile;

// The buffer is one byte longer than kMaxLastPath and zero-filled, so the string is terminated
// even if GetLastPath writes nothing.
std::string LastPath() {
    char path[kMaxLastPath + 1] = {};
    GetLastPath(path, sizeof path);
    return path;
}

// The settings file name is read under gRecordsMutex, the lock the tests also hold when they read
// gClipboard.
std::string SettingsFileName() {
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    return gSettings.settings_file;
}

// Reads the mode bank record's engineIndex inside WithEngine. Tests set it to 0 first, and a later
// kNone shows that the mode bank was let go.
int MarkerEngine(Cindral& plug) {
    return WithEngine(plug, [&](ArpEngine&) { return int{plug.GetModeBankRecord().engineIndex}; });
}

void SetMarkerEngine(Cindral& plug, int index) {
    WithEngine(plug, [&](ArpEngine&) { return plug.GetModeBankRecord().engineIndex = static_cast<int8_t>(index); });
}

// Each test has its own settings file and a module folder of its own.
class FileCommands : public ::testing::Test {
protected:
    TempFolder config;
    // Members are built in declaration order. So config exists before the settings folder points
    // at it, and module exists before plugin takes its path with a trailing slash.
    test::ScopedSettingsFolder settings{config.Path()};
    TempFolder module;
    TempFolder files;
    std::string plugin = module.Path() + "/";

    // Globals are reset before the test's own settings file is loaded, so nothing an earlier test
    // stored in gSettings leaks in. TearDown resets them again.
    void SetUp() override {
        gSettings = GlobalSettings_t{};
        LoadSettingsFile();
    }
    void TearDown() override { gSettings = GlobalSettings_t{}; }

    // The dialogs' start folders are derived from this module folder, as StartFolders shows.
    void Prepare(EditSession& s) { s.ui.SetPluginPath(module.Path()); }

    // A bank file of the session's bank as it is now.
    std::string SaveBank(EditSession& s, const std::string& name) {
        const std::string path = files / name;
        // Answers are queued before the command that asks for them. An answer left unused fails
        // the session when it ends.
        s.ui.AnswerFile(path);
        s.plug->Commands().SaveBankWithDialog();
        return path;
    }
};

TEST_F(FileCommands, StartFolders) {
    struct Case {
        const char* name;
        bool presets;
        const char* lastPath;
    } cases[] = {
        {"first run without presets", false, ""},
        {"first run with presets", true, ""},
        {"after a dialog", true, "/music/banks/set 1.fxb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The module folder outlives the loop, so once made the Presets folder stays for the later
        // cases.
        if (c.presets) std::filesystem::create_directories(module / "Presets");
        ASSERT_TRUE(SetLastPath(c.lastPath));
        EditSession s;
        Prepare(s);
        s.plug->RenameProgram(0, "Pad");
        s.SelectProgram(0);
        // Four dismissals answer the four dialogs below. Each is a cancel, so nothing is loaded or
        // saved.
        for (int i = 0; i < 4; ++i) s.ui.AnswerDismiss();
        s.plug->Commands().LoadBankWithDialog();
        s.plug->Commands().SaveBankWithDialog();
        s.plug->Commands().LoadProgramWithDialog();
        s.plug->Commands().SaveProgramWithDialog();
        const std::string last = c.lastPath;
        const std::string start = last.empty() ? plugin : last;
        // With no remembered path, only the program open dialog looks for Presets. For example,
        // with presets and an empty path it starts at the module folder plus "Presets/", while the
        // other three start at the module folder.
        const std::string programStart = !last.empty() ? last : c.presets ? plugin + "Presets/" : plugin;
        // The bank save suggests a fixed name, and the program save suggests the current program's
        // name, "Pad".
        EXPECT_EQ(s.ui.Requests(), (std::vector<std::string>{
                                       "file open \"" + start + "\" fxb",
                                       "file save \"" + start + "\" fxb \"Cindral_Bank\"",
                                       "file open \"" + programStart + "\" fxp",
                                       "file save \"" + start + "\" fxp \"Pad\"",
                                   }));
        EXPECT_EQ(LastPath(), last) << "a cancel stores nothing";
    }
}

TEST_F(FileCommands, ABankSavedAndLoadedBack) {
    EditSession s;
    Prepare(s);
    s.plug->RenameProgram(3, "Saved bank");
    const std::string path = SaveBank(s, "bank.fxb");
    EXPECT_EQ(s.Status(), "") << "a save shows nothing";
    const std::string bytes = ReadWholeFile(path);
    // These are the fxb header fields: the chunk magic at offset 0, the chunk-bank magic at 8 and
    // the plug-in id at 16, each four bytes long.
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 4), "CcnK");
    EXPECT_EQ(bytes.substr(8, 4), "FBCh");
    EXPECT_EQ(bytes.substr(16, 4), "Cndl");
    const auto saved = RecordsOf(*s.plug);

    // Three things change after the save, and the load below must undo all of them.
    s.plug->RenameProgram(3, "Changed");
    s.SetStored(kParamGate, 12);
    SetMarkerEngine(*s.plug, 0);
    s.ui.AnswerFile(path);
    s.plug->Commands().LoadBankWithDialog();
    EXPECT_TRUE(RecordsOf(*s.plug) == saved);
    EXPECT_EQ(s.Status(), "Bank of 128 programs loaded");
    EXPECT_EQ(s.Remaining(), 2000);
    EXPECT_EQ(MarkerEngine(*s.plug), kNone) << "the mode bank belonged to the replaced bank";
    EXPECT_EQ(LastPath(), path);
    // Resetting the globals and reading the settings file again shows that the path was written to
    // disk and not only held in memory.
    gSettings = GlobalSettings_t{};
    LoadSettingsFile();
    EXPECT_EQ(LastPath(), path) << "kept in the settings file";
}

// Files are named in UTF-8 inside the system: a bank and a program whose
// names are in other scripts save and load back on every platform.
TEST_F(FileCommands, FilesNamedInOtherScriptsSaveAndLoadBack) {
    EditSession s;
    Prepare(s);
    s.plug->RenameProgram(0, "Named");
    s.SelectProgram(0);
    const std::string bank = SaveBank(s, "B\u00e4sse \u00fcber \u266b.fxb");
    EXPECT_EQ(s.Status(), "");
    const std::string program = files / "\u30d7\u30ed\u30b0\u30e9\u30e0 \u00e9t\u00e9.fxp";
    s.ui.AnswerFile(program);
    s.plug->Commands().SaveProgramWithDialog();
    EXPECT_EQ(s.Status(), "");
    for (const std::string& path : {bank, program})
        EXPECT_TRUE(std::filesystem::is_regular_file(std::u8string(path.begin(), path.end()))) << path;
    const auto saved = RecordsOf(*s.plug);

    s.plug->RenameProgram(0, "Changed");
    s.ui.AnswerFile(program);
    s.plug->Commands().LoadProgramWithDialog();
    // Program 0 was selected, and the status counts programs from 1.
    EXPECT_EQ(s.Status(), "Loaded into Program 1");
    EXPECT_TRUE(RecordsOf(*s.plug) == saved);
    s.plug->RenameProgram(0, "Changed");
    s.ui.AnswerFile(bank);
    s.plug->Commands().LoadBankWithDialog();
    EXPECT_EQ(s.Status(), "Bank of 128 programs loaded");
    EXPECT_TRUE(RecordsOf(*s.plug) == saved);
    EXPECT_EQ(LastPath(), bank);
}

// A bank saved with fewer programs loads with the count it was saved with.
TEST_F(FileCommands, ABankOfFewerProgramsKeepsItsCount) {
    EditSession s;
    Prepare(s);
    // The stored value 12 shows as 20 programs in the status of the later load.
    s.SetStored(kParamNumPrograms, 12);  // 20 programs
    const std::string path = SaveBank(s, "twenty.fxb");
    // A second, fresh object loads the file, so the count can only come from the file.
    EditSession t;
    Prepare(t);
    t.ui.AnswerFile(path);
    t.plug->Commands().LoadBankWithDialog();
    EXPECT_EQ(t.Status(), "Bank of 20 programs loaded");
    EXPECT_EQ(t.Stored(kParamNumPrograms), 12);
}

TEST_F(FileCommands, TheLoadedBanksCurrentProgramIsSelected) {
    EditSession s;
    Prepare(s);
    s.SelectProgram(9);
    const std::string path = SaveBank(s, "nine.fxb");
    s.SelectProgram(2);
    s.ui.AnswerFile(path);
    s.plug->Commands().LoadBankWithDialog();
    EXPECT_EQ(s.plug->GetCurrentProgramIndex(), 9);
    EXPECT_EQ(s.Stored(kParamCurrentProgram), 9);
}

TEST_F(FileCommands, ACancelledOrFailedBankLoadChangesNothing) {
    // Three hundred 'x' bytes, which cannot pass as an fxb header.
    WriteWholeFile(files / "garbage.fxb", std::string(300, 'x'));
    // A saved bank, cut: its first half; and its first 1,000 bytes with the
    // header's sizes mended, so that only the bank chunk's own length tells.
    std::string bank;
    {
        EditSession saver;
        Prepare(saver);
        bank = ReadWholeFile(SaveBank(saver, "whole.fxb"));
    }
    ASSERT_GT(bank.size(), 2000u);
    // The half file lacks exactly size minus half bytes, and the expected status below quotes that
    // number.
    const size_t half = bank.size() / 2;
    WriteWholeFile(files / "half.fxb", bank.substr(0, half));
    std::string mended = bank.substr(0, 1000);
    // Writes big-endian, most significant byte first. Offset 4 holds the size after the first
    // eight bytes, and offset 156 the chunk size after the 160-byte header. For example, 1000 - 8
    // = 992 becomes 00 00 03 E0, so both fields match the cut length.
    for (const auto& [at, value] : {std::pair{4, 1000 - 8}, std::pair{156, 1000 - 160}})
        for (int i = 0; i < 4; ++i) mended[at + i] = static_cast<char>(value >> (24 - 8 * i));
    WriteWholeFile(files / "mended.fxb", mended);
    const std::string halfMissing = "error: FXB file cut short, missing bytes " + std::to_string(bank.size() - half);
    struct Case {
        const char* name;
        bool cancel;
        std::string file;
        std::string status;
    } cases[] = {
        {"cancelled", true, "", ""},
        {"not a bank file", false, files / "garbage.fxb", "error: invalid FXB header"},
        {"no such file", false, files / "missing.fxb", "error: fopen()"},
        {"the first half of a bank", false, files / "half.fxb", halfMissing},
        {"a cut bank whose header was mended", false, files / "mended.fxb",
         "error loading bank:\nBank_SetChunk: bbnk chunk cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings file is saved and its bytes kept, so a cancel can be shown to leave the
        // file unchanged byte for byte.
        ASSERT_TRUE(SetLastPath("/before.fxb"));
        SaveSettingsFile();
        const std::string settings = ReadWholeFile(SettingsFileName());
        EditSession s;
        Prepare(s);
        s.SelectProgram(5);
        // Program 5 and an engine index of 0 are set so that any load that went through would show
        // up in them.
        SetMarkerEngine(*s.plug, 0);
        const auto before = RecordsOf(*s.plug);
        if (c.cancel)
            s.ui.AnswerDismiss();
        else
            s.ui.AnswerFile(c.file);
        s.plug->Commands().LoadBankWithDialog();
        EXPECT_TRUE(RecordsOf(*s.plug) == before);
        EXPECT_EQ(s.plug->GetCurrentProgramIndex(), 5);
        EXPECT_EQ(MarkerEngine(*s.plug), 0);
        EXPECT_EQ(s.Status(), c.status);
        if (c.cancel) {
            EXPECT_EQ(LastPath(), "/before.fxb");
            EXPECT_EQ(ReadWholeFile(SettingsFileName()), settings);
        } else {
            // A successful load's status lasts 2000, as the first load test shows. An error's
            // status is held at INT_MAX.
            EXPECT_EQ(s.Remaining(), INT_MAX) << "an error stays until replaced";
            EXPECT_EQ(LastPath(), c.file) << "stored after an error too";
        }
    }
}

// A guitar bank file whose program 7 has its length set wrong, loaded over
// the arpeggiator and the drum bank: the load is refused with the reader's
// text, and nothing changes, where it used to say "Bank of 128 programs
// loaded" over programs of the bank it replaced.
TEST_F(FileCommands, ADamagedBankFileLoadsWholeOrNotAtAll) {
    std::string saved;
    {
        EditSession guitar;
        Prepare(guitar);
        guitar.SetMode(kModeGuitar);
        saved = ReadWholeFile(SaveBank(guitar, "guitar.fxb"));
    }
    // The first 160 bytes are the fxb header, and the chunk follows them. Only the chunk is
    // damaged, at program 7, once for each entry of kLengthDamages.
    const std::vector<uint8_t> chunk = test::AsBytes(saved.substr(160));
    auto text = [](const char* what, int program) {
        return std::string("error:\nProgram_SetChunk: ") + what + ", aProgram = " + std::to_string(program);
    };
    const std::string statuses[] = {text("prog", 8), text("stp5", 7), text("stp5", 7), text("prgp", 7),
                                    text("prog", 127)};
    // The expected texts pair with the damages by position, so their counts must match.
    static_assert(std::size(test::kLengthDamages) == std::size(statuses));
    for (size_t d = 0; d < std::size(statuses); ++d) {
        const test::LengthDamage& damage = test::kLengthDamages[d];
        const std::string path = files / "damaged.fxb";
        WriteWholeFile(path, saved.substr(0, 160) + test::AsText(test::WithDamagedProgramLength(chunk, 7, damage)));
        // Each damaged file is loaded over an arpeggiator bank and over a drum bank, and neither
        // may change.
        for (int earlier : {kModeArp, kModeDrum}) {
            SCOPED_TRACE(std::string(damage.name) +
                         (earlier == kModeArp ? ", over the arpeggiator bank" : ", over the drum bank"));
            EditSession s;
            Prepare(s);
            if (earlier != kModeArp) s.SetMode(earlier);
            const auto before = RecordsOf(*s.plug);
            s.ui.AnswerFile(path);
            s.plug->Commands().LoadBankWithDialog();
            EXPECT_EQ(s.Status(), statuses[d]);
            EXPECT_TRUE(RecordsOf(*s.plug) == before);
        }
    }
}

TEST_F(FileCommands, AProgramSavedAndLoadedBack) {
    EditSession s;
    Prepare(s);
    s.SelectProgram(4);
    // The slash and the control byte each become '_' in the suggested file name.
    s.plug->RenameProgram(4, "Bass/Lead\x01");
    s.SetStored(kParamGate, 33);
    const std::string path = files / "program.fxp";
    s.ui.AnswerFile(path);
    s.plug->Commands().SaveProgramWithDialog();
    EXPECT_EQ(s.LastRequest(), "file save \"" + plugin + "\" fxp \"Bass_Lead_\"") << "a name fit for a file";
    EXPECT_EQ(LastPath(), path);

    s.SelectProgram(7);
    s.ui.AnswerFile(path);
    s.plug->Commands().LoadProgramWithDialog();
    // Program 7 was selected, and the status counts programs from 1.
    EXPECT_EQ(s.Status(), "Loaded into Program 8");
    EXPECT_EQ(s.Stored(kParamGate), 33);
}

TEST_F(FileCommands, AProgramFileCutShortIsRefused) {
    EditSession s;
    Prepare(s);
    const std::string path = files / "cut.fxp";
    s.ui.AnswerFile(path);
    s.plug->Commands().SaveProgramWithDialog();
    const std::string bytes = ReadWholeFile(path);
    // The last seven bytes are cut off, and the status shows that count as two digits.
    WriteWholeFile(path, bytes.substr(0, bytes.size() - 7));

    s.SetStored(kParamGate, 71);
    const auto before = RecordsOf(*s.plug);
    s.ui.AnswerFile(path);
    s.plug->Commands().LoadProgramWithDialog();
    EXPECT_EQ(s.Status(), "error: FXP file cut short, missing bytes 07");
    EXPECT_TRUE(RecordsOf(*s.plug) == before);
}

TEST_F(FileCommands, AProgramFileOfAnotherVersionIsRefused) {
    EditSession s;
    Prepare(s);
    const std::string path = files / "v2.fxp";
    s.ui.AnswerFile(path);
    s.plug->Commands().SaveProgramWithDialog();
    std::string bytes = ReadWholeFile(path);
    // Byte 15 is the last byte of the four-byte field that starts at 12.
    bytes[15] = 2;  // fxpVersion, big-endian
    WriteWholeFile(path, bytes);
    // Clearing the path lets the check at the end show that the failed load stored it.
    ASSERT_TRUE(SetLastPath(""));

    s.SetStored(kParamGate, 71);
    const auto before = RecordsOf(*s.plug);
    s.ui.AnswerFile(path);
    s.plug->Commands().LoadProgramWithDialog();
    EXPECT_EQ(s.Status(), "error: fxpVersion != kFXPVersionNum");
    EXPECT_EQ(s.Remaining(), INT_MAX);
    EXPECT_TRUE(RecordsOf(*s.plug) == before);
    EXPECT_EQ(LastPath(), path);
}

TEST_F(FileCommands, APathTooLongToRememberIsStillUsed) {
    std::string folder = files.Path();
    while (folder.size() <= kMaxLastPath) folder += "/a-folder-with-a-long-name";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/bank.fxb";
    ASSERT_TRUE(SetLastPath("/before.fxb"));
    EditSession s;
    Prepare(s);
    s.ui.AnswerDismiss();  // the start folder shows what is remembered
    s.plug->Commands().SaveBankWithDialog();
    s.ui.AnswerFile(path);
    s.plug->Commands().SaveBankWithDialog();
    EXPECT_TRUE(std::filesystem::exists(path));
    // The save still wrote the file, but the remembered path keeps its earlier value.
    EXPECT_EQ(LastPath(), "/before.fxb");
}

TEST_F(FileCommands, InitialiseTheBank) {
    EditSession s;
    s.plug->RenameProgram(0, "Mine");
    SetMarkerEngine(*s.plug, 0);
    const auto before = RecordsOf(*s.plug);
    // This argument leaves the records and the mode bank unchanged.
    s.plug->Commands().InitBankCommand(1);
    EXPECT_TRUE(RecordsOf(*s.plug) == before) << "only the object's own engine";
    EXPECT_EQ(MarkerEngine(*s.plug), 0);

    s.plug->Commands().DoProgramCommand(3);  // a copy of this bank
    // Initialising the bank resets names and the mode bank, and it also empties the clipboard that
    // the copy above had just filled.
    s.plug->Commands().InitBankCommand(0);
    EXPECT_EQ(s.Status(), "Bank was initialized");
    EXPECT_EQ(MarkerEngine(*s.plug), kNone);
    EXPECT_STREQ(RecordsOf(*s.plug).names[0].text, "Program 01");
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    EXPECT_EQ(gClipboard.kind, kClipEmpty);
}

}  // namespace
}  // namespace cindral
