// The Windows services of platform/ as the plug-in meets them under Windows:
// paths are UTF-8 inside the system and UTF-16 at the Win32 calls, the
// settings live in the roaming application-data folder with the same bytes
// as on Linux, a file is replaced whole, and modules load by path.
#include <gtest/gtest.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/GlobalSettings.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/SharedLibrary.h"
#include "platform/Spawn.h"
#include "platform/WallClock.h"
#include "plugin/SettingsFile.h"

namespace cindral {
namespace {

// A folder's UTF-16 name as Windows keeps it, from a UTF-16 literal (no
// conversion of ours involved).
bool WideFolderExists(const std::wstring& path) {
    // A missing path gives INVALID_FILE_ATTRIBUTES, and the directory bit is also required, so a
    // plain file of the same name does not count as the folder.
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Reads the raw bytes through the wide API with no text-mode translation, so the later checks for
// '\r' see exactly what is on disk; a file that cannot be opened yields an empty string, which
// then fails the callers' checks.
std::string ReadBytes(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
    CloseHandle(f);
    return bytes;
}

std::wstring RoamingAppData() {
    PWSTR path = nullptr;
    std::wstring folder;
    // On failure the folder stays empty, which the settings test treats as a failure.
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

// A fresh folder under the temporary folder, as UTF-16 and as our UTF-8.
struct TempFolder {
    std::wstring wide;
    std::string utf8;
    explicit TempFolder(const wchar_t* name) {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        // The process id in the name keeps test runs that happen at the same time out of each
        // other's folders; GetTempPathW's result already ends in a backslash.
        wide = std::wstring(base) + name + L"-" + std::to_wstring(GetCurrentProcessId());
        char text[4 * MAX_PATH];
        // A length of -1 converts the terminator too; the UTF-8 copy keeps the backslashes, and
        // the tests append '/' parts to it, so mixed separators must be accepted.
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text, sizeof text, nullptr, nullptr);
        utf8 = text;
    }
};

TEST(PlatformWin32, ModuleFolderIsTheProgramsFolderWithATrailingSlash) {
    char folder[1024];
    char program[1024];
    ASSERT_TRUE(GetModuleFolder(folder, sizeof folder));
    ASSERT_TRUE(HostPath(program, sizeof program));
    const std::string f = folder;
    const std::string p = program;
    EXPECT_EQ(f.back(), '/');
    EXPECT_EQ(p.substr(0, f.size()), f);
    EXPECT_EQ(p.substr(f.size()), "cindral_platform_win_tests.exe");
    // With a 4-byte buffer the call fails and must leave an empty string, not a cut-off path.
    EXPECT_FALSE(GetModuleFolder(folder, 4)) << "too small a buffer";
    EXPECT_STREQ(folder, "");
}

TEST(PlatformWin32, FoldersWithNonAsciiNamesAreMadeAndListedInUtf8) {
    TempFolder base(L"cindral-\u0442\u0435\u0441\u0442");
    const std::string nested = base.utf8 + "/\u00e9t\u00e9/skins";  // UTF-8 in the source
    ASSERT_TRUE(MakeFolders(nested.c_str()));
    // Checked through a UTF-16 literal, so a conversion fault in MakeFolders cannot also hide
    // itself in the check.
    EXPECT_TRUE(WideFolderExists(base.wide + L"\\\u00e9t\u00e9\\skins"));
    EXPECT_TRUE(MakeFolders(nested.c_str())) << "a folder that exists counts";

    for (const wchar_t* name : {L"\u00fcber.ini", L"Alpha.INI", L"notes.txt"}) {
        HANDLE f = CreateFileW((base.wide + L"\\\u00e9t\u00e9\\skins\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        CloseHandle(f);
    }
    // MakeFolders makes every part of the path a folder, so this creates a folder named
    // folder.ini, which matches the pattern and must still be left out.
    ASSERT_TRUE(MakeFolders((nested + "/folder.ini").c_str()));
    char names[8][kListNameSize];
    const int n = ListFiles((nested + "/*.ini").c_str(), names, 8);
    ASSERT_EQ(n, 2) << "the folder named *.ini and the text file are left out";
    EXPECT_STREQ(names[0], "Alpha.INI");
    EXPECT_STREQ(names[1], "\u00fcber.ini");
}

TEST(PlatformWin32, SettingsLiveInTheRoamingAppDataFolderWithLinuxBytes) {
    const std::wstring roaming = RoamingAppData();
    ASSERT_FALSE(roaming.empty());
    const std::wstring file = roaming + L"\\Cindral\\Cindral.ini";
    // Deleting first forces LoadSettingsFile down the path that writes a missing file.
    DeleteFileW(file.c_str());

    LoadSettingsFile();  // makes the folder and writes the missing file
    const std::string first = ReadBytes(file);
    ASSERT_EQ(first.rfind("[SETTINGS]\n", 0), 0u) << first;
    EXPECT_EQ(first.find('\r'), std::string::npos) << "lines end in LF as on Linux";

    // The Cyrillic part checks that a UTF-8 path is written into the file byte for byte.
    const std::string path = "C:/\u041c\u0443\u0437\u044b\u043a\u0430/bank.fxb";
    ASSERT_TRUE(SetLastPath(path.c_str()));
    SaveSettingsFile();
    const std::string second = ReadBytes(file);
    EXPECT_NE(second.find("last_path=" + path + "\n"), std::string::npos) << second;
    EXPECT_EQ(second.find('\r'), std::string::npos);

    // Clearing the value in memory means a match after the reload can only have come from the
    // file.
    ASSERT_TRUE(SetLastPath(""));
    LoadSettingsFile();
    char back[300];
    GetLastPath(back, sizeof back);
    EXPECT_EQ(std::string(back), path) << "read back from the file";
}

TEST(PlatformWin32, ReplacingAFileLeavesTheNewBytesAndNothingBeside) {
    TempFolder base(L"cindral-replace");
    ASSERT_TRUE(MakeFolders(base.utf8.c_str()));
    const std::string target = base.utf8 + "/\u00e4.ini";
    ASSERT_TRUE(ReplaceFileContents(target.c_str(), "old\n"));
    ASSERT_TRUE(ReplaceFileContents(target.c_str(), "a\nb\n"));
    EXPECT_EQ(ReadBytes(base.wide + L"\\\u00e4.ini"), "a\nb\n");
    char names[8][kListNameSize];
    // Two replacements and a listing of every name: a count of 1 shows no temporary file from
    // either write is left beside the target.
    EXPECT_EQ(ListFiles((base.utf8 + "/*").c_str(), names, 8), 1) << "no temporary file is left";

    std::FILE* f = OpenFile(target.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[16] = {};
    // Binary mode and a 16-byte buffer: exactly 4 bytes shows no CR was added to the two LF line
    // ends.
    EXPECT_EQ(std::fread(text, 1, sizeof text, f), 4u);
    std::fclose(f);
    // The parent folder is missing, so the replacement must fail rather than create folders.
    EXPECT_FALSE(ReplaceFileContents((base.utf8 + "/missing/x.ini").c_str(), "x"));
}

TEST(PlatformWin32, ModulesLoadByPathAndExportsAreFoundByName) {
    SharedLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.Open("kernel32.dll", &error)) << error;
    EXPECT_NE(lib.Symbol("GetTickCount"), nullptr);
    EXPECT_EQ(lib.Symbol("NoSuchExport"), nullptr);
    lib.Close();
    // After Close the handle must be null, not the stale module handle.
    EXPECT_EQ(lib.Handle(), nullptr);
    EXPECT_FALSE(lib.Open("C:/no/such/module.dll", &error));
    EXPECT_NE(error.find("C:/no/such/module.dll"), std::string::npos) << error;
}

TEST(PlatformWin32, TheMinuteClockCountsMillisecondsOfTheSystemMinute) {
    SYSTEMTIME before{};
    GetSystemTime(&before);
    const int ms = MillisecondsInMinute();
    SYSTEMTIME after{};
    GetSystemTime(&after);
    ASSERT_GE(ms, 0);
    ASSERT_LT(ms, 60000);
    const int low = before.wSecond * 1000 + before.wMilliseconds;
    const int high = after.wSecond * 1000 + after.wMilliseconds;
    // If the minute turned, for example from 59.990 s to 0.005 s, then high is below low and no
    // range holds; the 16 ms margin allows for the resolution of the system clock.
    if (low <= high) {  // the minute did not turn between the two readings
        EXPECT_GE(ms, low - 16);
        EXPECT_LE(ms, high + 16);
    }
}

TEST(PlatformWin32, OpeningIsRefusedOfflineAndForRelativeOrMissingPaths) {
    // The restore at the end is reached even when checks fail, because EXPECT does not leave the
    // test.
    SetConnectionTestMode(ConnectionTestMode::kAlwaysOffline);
    for (const char* target : {"https://example.invalid/", "relative/file.txt", "C:/no/such/file.txt", "ftp://x"}) {
        const OpenTargetResult r = OpenWithDesktop(target, "cannot open");
        EXPECT_FALSE(r.opened) << target;
        EXPECT_EQ(r.message, "cannot open") << target;
    }
    SetConnectionTestMode(ConnectionTestMode::kSystem);
}

// The shell opens local paths up to the classic path limit: an existing
// file deeper than that is refused with the caller's text, as a missing one
// is, and never handed to the shell.
TEST(PlatformWin32, ALocalPathOverThePathLimitIsRefusedWithTheCallersText) {
    TempFolder base(L"cindral-long");
    std::wstring folder = base.wide;
    for (;;) {
        const bool made = CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr) != 0;
        // An existing folder is accepted, so a leftover tree from a run with the same process id
        // does not stop the test.
        ASSERT_TRUE(made || GetLastError() == ERROR_ALREADY_EXISTS);
        if (folder.size() >= MAX_PATH) break;
        folder += L"\\" + std::wstring(60, L'd');
    }
    const std::wstring file = folder + L"\\manual.pdf";
    HANDLE h = CreateFileW((L"\\\\?\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // A UTF-16 unit takes at most 3 UTF-8 bytes, so 4096 bytes holds the path, which is at most
    // MAX_PATH plus one part and the file name.
    char text[4 * 1024];
    WideCharToMultiByte(CP_UTF8, 0, file.c_str(), -1, text, sizeof text, nullptr, nullptr);
    const OpenTargetResult r = OpenWithDesktop(text, "Can't open file");
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(r.message, "Can't open file");
}

}  // namespace
}  // namespace cindral
