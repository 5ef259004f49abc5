/*
 * Tests of the platform layer: finding the folder of the running module, choosing the user's
 * configuration folder from the environment, making nested folders, reading milliseconds within
 * the current minute, and the process-wide creation lock. Each test checks both the result and how
 * failure looks, above all that a failing lookup leaves its output buffer empty rather than
 * keeping old text. The environment cases set and restore variables through ScopedEnv, one case at
 * a time, so each case sees only its own values.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "TestFolders.h"
#include "platform/Locks.h"
#include "platform/Paths.h"
#include "platform/WallClock.h"

namespace cindral {
namespace {

using test::ScopedEnv;
using test::TempFolder;
using test::WriteWholeFile;

TEST(ModuleFolder, IsTheFolderOfTheFileThatHoldsTheCodeEndingInASlash) {
    // Linked statically into this test program, the module is the program.
    const std::string expected = std::filesystem::path(test::sys::RunningProgramFile()).parent_path().generic_string() + "/";
    char out[PATH_MAX];
    // PATH_MAX leaves room for any full path the lookup can return.
    ASSERT_TRUE(GetModuleFolder(out, sizeof out));
    EXPECT_EQ(std::string(out), expected);

    // Four bytes cannot hold the folder, so the lookup fails, and it empties the buffer instead of
    // leaving "abc" in it.
    char tiny[4] = "abc";
    EXPECT_FALSE(GetModuleFolder(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

TEST(UserConfigFolder, XdgConfigHomeElseHomeDotConfig) {
    // Each case gives XDG_CONFIG_HOME and HOME, with nullopt meaning unset, and the folder
    // expected; nullopt there means the lookup must fail.
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::optional<std::string> folder;  // nullopt: none
    } const cases[] = {
        {"XDG set", "/cfg/x", "/home/u", "/cfg/x"},
        {"XDG with trailing slashes", "/cfg/x//", "/home/u", "/cfg/x"},
        {"XDG empty", "", "/home/u", "/home/u/.config"},
        {"XDG unset", std::nullopt, "/home/u/", "/home/u/.config"},
        {"XDG relative", "cfg", "/home/u", "/home/u/.config"},
        {"HOME relative", std::nullopt, "home/u", std::nullopt},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
        {"HOME is /", std::nullopt, "/", "/.config"},
    };
    for (const Case& c : cases) {
        ScopedEnv x("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv h("HOME", c.home);
        // The "stale" fill shows that a failure clears the buffer and a success overwrites it.
        char out[260] = "stale";
        EXPECT_EQ(GetUserConfigFolder(out, sizeof out), c.folder.has_value()) << c.name;
        EXPECT_EQ(std::string(out), c.folder.value_or("")) << c.name;
    }
    // A 301-character folder cannot fit into 260 bytes, so even a valid absolute XDG path fails
    // and leaves the buffer empty.
    ScopedEnv x("XDG_CONFIG_HOME", "/" + std::string(300, 'a'));
    char out[260] = "stale";
    EXPECT_FALSE(GetUserConfigFolder(out, sizeof out));
    EXPECT_STREQ(out, "");
}

TEST(MakeFolders, MakesMissingParentsAndAcceptsExistingFolders) {
    TempFolder t;
    WriteWholeFile(t / "file", "x");
    // The cases run in order: the second repeats the first, so a folder made a moment earlier must
    // still count as success.
    struct Case {
        std::string path;
        bool ok;
    } const cases[] = {
        {t / "a/b/c", true},
        {t / "a/b/c", true},  // exists already
        {t / "a/b/d/", true},
        {t / "file", false},      // a file, not a folder
        {t / "file/sub", false},  // below a file
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeFolders(c.path.c_str()), c.ok) << c.path;
        if (c.ok) {
            EXPECT_TRUE(std::filesystem::is_directory(c.path)) << c.path;
        }
    }
}

TEST(Clock, MillisecondsWithinTheMinuteOfTheSystemClock) {
    using namespace std::chrono;
    const auto now = [] {
        return static_cast<int>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 60000);
    };
    const int before = now();
    const int reading = MillisecondsInMinute();
    const int after = now();
    EXPECT_GE(reading, 0);
    EXPECT_LT(reading, 60000);
    // Between the two system readings, allowing for the wrap at 60,000.
    const int span = (after - before + 60000) % 60000;
    EXPECT_LE((reading - before + 60000) % 60000, span);
}

TEST(Locks, TheCreationLockIsOneRecursiveLockForTheProcess) {
    // Both calls return the same address, so there is one lock object for the whole process.
    EXPECT_EQ(&CreationLock(), &CreationLock());
    CriticalSectionLock outer(CreationLock());
    CriticalSectionLock inner(CreationLock());  // the same thread enters again
    bool otherThreadGotIt = true;
    // This thread holds the lock twice, so a try from another thread must fail.
    std::thread([&] {
        otherThreadGotIt = CreationLock().try_lock();
        if (otherThreadGotIt) CreationLock().unlock();
    }).join();
    EXPECT_FALSE(otherThreadGotIt);
}

}  // namespace
}  // namespace cindral
