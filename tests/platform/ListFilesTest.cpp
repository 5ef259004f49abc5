// The module services the skin scan and the main menu use: the file
// listing with its capacity, order, case rule and skipped entries, the
// running program's path and the desktop folder.
#include "platform/Paths.h"

#include "tests/plugin/TestFolders.h"

#include <gtest/gtest.h>

#include <limits.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using cindral::kListNameSize;
using cindral::test::ScopedEnv;
using cindral::test::TempFolder;
using cindral::test::WriteWholeFile;

std::vector<std::string> List(const std::string& pattern, int capacity) {
    const auto names = std::make_unique<char[][kListNameSize]>(static_cast<size_t>(std::max(capacity, 1)));
    const int n = cindral::ListFiles(pattern.c_str(), names.get(), capacity);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.emplace_back(names[i]);
    return out;
}

using Names = std::vector<std::string>;

TEST(ListFiles, SortsBytewiseMatchesTheSuffixInAnyCaseAndSkipsFoldersAndLongNames) {
    TempFolder t;
    const std::string long63 = std::string(59, 'l') + ".ini";  // 63 bytes: fits a slot with its terminator
    const std::string long64 = std::string(60, 'm') + ".ini";
    for (const std::string& f :
         {std::string("b.ini"), std::string("B.ini"), std::string("D.ini"), std::string("a.INI"),
          std::string("c.Ini"), std::string("notes.txt"), std::string("ini"), std::string("x.ini.bak"), long63, long64})
        WriteWholeFile(t / f, "x");
    std::filesystem::create_directory(t / "folder.ini");

    // Where names ignore case, "B.ini" is written into the "b.ini" made
    // first; upper case still sorts before lower case ("D" before "a").
    const Names ini = cindral::test::sys::kFileNamesIgnoreCase
                          ? Names{"D.ini", "a.INI", "b.ini", "c.Ini", long63}
                          : Names{"B.ini", "D.ini", "a.INI", "b.ini", "c.Ini", long63};
    EXPECT_EQ(List(t / "*.ini", 16), ini);
    EXPECT_EQ(List(t / "*.txt", 16), (Names{"notes.txt"}));
    // Every file but the long one; the folder stays out.
    EXPECT_EQ(List(t / "*", 16).size(), ini.size() + 3);
}

// The capacity bounds the copy; the names kept are the first in order, so
// the same files are kept on every machine.
TEST(ListFiles, StopsAtTheCapacityAfterSorting) {
    TempFolder t;
    for (int i = 19; i >= 0; --i) WriteWholeFile(t / ("skin" + std::to_string(100 + i) + ".ini"), "x");
    struct Case {
        int capacity;
        size_t count;
    } const cases[] = {{16, 16}, {20, 20}, {64, 20}, {1, 1}, {0, 0}, {-3, 0}};
    for (const Case& c : cases) {
        const Names names = List(t / "*.ini", c.capacity);
        ASSERT_EQ(names.size(), c.count) << c.capacity;
        for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], "skin" + std::to_string(100 + i) + ".ini");
    }
}

TEST(ListFiles, MissingFoldersAndPatternsWithoutAStarListNothing) {
    TempFolder t;
    WriteWholeFile(t / "a.ini", "x");
    struct Case {
        const char* name;
        std::string pattern;
    } const cases[] = {
        {"missing folder", t / "none/*.ini"},
        {"no star", t / "a.ini"},
        {"star inside", t / "a*.ini"},
        {"empty", ""},
    };
    for (const Case& c : cases) EXPECT_TRUE(List(c.pattern, 16).empty()) << c.name;
    char names[1][kListNameSize];
    EXPECT_EQ(cindral::ListFiles(nullptr, names, 1), 0);
    EXPECT_EQ(cindral::ListFiles((t / "*.ini").c_str(), nullptr, 1), 0);
}

TEST(HostPath, IsTheRunningProgramsFile) {
    char out[PATH_MAX];
    ASSERT_TRUE(cindral::HostPath(out, sizeof out));
    EXPECT_EQ(std::string(out), cindral::test::sys::RunningProgramFile());
    char tiny[4] = "abc";
    EXPECT_FALSE(cindral::HostPath(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

TEST(DesktopPath, XdgDesktopDirThenUserDirsThenHomeDesktop) {
    TempFolder t;
    const std::string config = t / "config";
    std::filesystem::create_directories(config);
    struct Case {
        const char* name;
        std::optional<std::string> env;
        std::optional<std::string> userDirs;  // the desktop line of user-dirs.dirs
        std::optional<std::string> home;
        std::optional<std::string> desktop;
    } const cases[] = {
        {"variable", "/d/top", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"", "/home/u", "/d/top/"},
        {"relative variable", "d/top", std::nullopt, "/home/u", "/home/u/Desktop/"},
        {"user dirs under home", std::nullopt, "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"", "/home/u",
         "/home/u/Schreibtisch/"},
        {"user dirs absolute", std::nullopt, "XDG_DESKTOP_DIR=\"/data/desk/\"", "/home/u", "/data/desk/"},
        {"user dirs relative", std::nullopt, "XDG_DESKTOP_DIR=\"desk\"", "/home/u", "/home/u/Desktop/"},
        {"home", std::nullopt, std::nullopt, "/home/u/", "/home/u/Desktop/"},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(config + "/user-dirs.dirs");
        if (c.userDirs) WriteWholeFile(config + "/user-dirs.dirs", "# written by a test\n" + *c.userDirs + "\n");
        ScopedEnv xdg("XDG_CONFIG_HOME", config);
        ScopedEnv env("XDG_DESKTOP_DIR", c.env);
        ScopedEnv home("HOME", c.home);
        char out[PATH_MAX] = "stale";
        EXPECT_EQ(cindral::GetDesktopPath(out, sizeof out), c.desktop.has_value()) << c.name;
        EXPECT_EQ(std::string(out), c.desktop.value_or("")) << c.name;
    }
}

}  // namespace
