// The plug-in core across threads: what the audio, host and editor threads
// share must hold together (and stay quiet under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RecordingBinding.h"
#include "TestFolders.h"
#include "engine/GlobalSettings.h"
#include "engine/NoteNames.h"
#include "engine/RecordsMutex.h"
#include "plugin/EchoGuard.h"
#include "plugin/InitGlobalSettings.h"
#include "plugin/PendingReports.h"
#include "plugin/SettingsFile.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

using test::ReadWholeFile;
using test::ScopedEnv;
using test::TempFolder;

TEST(PluginThreads, EchoGuardArmedCountedAndAskedOnThreeThreads) {
    EchoGuard guard;
    std::atomic<bool> stop{false};
    std::atomic<bool> sawForeignIndex{false};
    std::thread audio([&] {
        while (!stop.load()) guard.CountDown(64, 48000.0);
    });
    std::thread host([&] {
        while (!stop.load()) {
            const int index = guard.Index();
            if (index != 0 && index != 11 && index != 13) sawForeignIndex = true;
            guard.Blocks(11);
        }
    });
    for (int i = 0; i < 20000; ++i) guard.Arm(i % 2 == 0 ? 11 : 13);
    stop = true;
    audio.join();
    host.join();
    EXPECT_FALSE(sawForeignIndex);
    guard.Arm(9);
    EXPECT_TRUE(guard.Blocks(9));
}

TEST(PluginThreads, ThePluginLockIsRecursiveAndExcludesOtherThreads) {
    test::RecordingBinding plugin;
    long counter = 0;  // guarded by the plug-in lock alone
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            CriticalSectionLock outer(plugin.GetPluginLock());
            CriticalSectionLock inner(plugin.GetPluginLock());  // a host call-back on this thread
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);

    CriticalSectionLock held(plugin.GetPluginLock());
    bool other = true;
    std::thread([&] {
        other = plugin.GetPluginLock().try_lock();
        if (other) plugin.GetPluginLock().unlock();
    }).join();
    EXPECT_FALSE(other);
}

TEST(PluginThreads, ConcurrentSavesNeverShowAHalfWrittenFile) {
    TempFolder config;
    test::ScopedSettingsFolder settings(config.Path());
    gSettings = GlobalSettings_t{};
    LoadSettingsFile();
    const std::string file = gSettings.settings_file;
    ASSERT_FALSE(file.empty());

    std::atomic<int> writersLeft{3};
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 30; ++i) {
                StoreSetting(gSettings.skin_index, w * 100 + i);
                SetLastPath(("/banks/writer " + std::to_string(w)).c_str());
                SaveSettingsFile();
            }
            --writersLeft;
        });
    }
    std::set<std::string> bad;
    int reads = 0;
    while (writersLeft.load() > 0 || reads == 0) {
        // Windows refuses to open a file for the moment a move replaces it
        // (a sharing violation); the reader then tries again, as there it
        // must. A file missing, or any refusal elsewhere, is a fault.
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (f == nullptr) {
            if (errno != EACCES || !test::sys::kReplacedFilesRefuseOpeningForAMoment)
                bad.insert("cannot open: " + std::string(std::strerror(errno)));
            continue;
        }
        std::string text;
        char chunk[512];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
        std::fclose(f);
        ++reads;
        const bool whole = text.rfind("[SETTINGS]\nskin_index=", 0) == 0 &&
                           text.find("\n[PATH]\nlast_path=") != std::string::npos && text.back() == '\n';
        if (!whole) bad.insert(text);
    }
    for (auto& t : writers) t.join();
    EXPECT_TRUE(bad.empty()) << *bad.begin();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Cindral.ini"});
    gSettings = GlobalSettings_t{};
}

TEST(PluginThreads, EngineSettingsAreSetOnOneThreadWhileTheBlockPassReadsThem) {
    // The editor sets 'Oct_numbering' through one object's engine while
    // another object's block pass formats note names with it.
    test::FakeHost hostA, hostB;
    auto editorSide = test::MakeEngine(&hostA);
    auto audioSide = test::MakeEngine(&hostB);
    std::atomic<bool> stop{false};
    std::atomic<bool> outOfRange{false};
    std::thread audio([&] {
        while (!stop.load()) {
            const int k = OctaveNumbering();
            if (k < 0 || k > 2) outOfRange = true;
            NoteName(60);
            audioSide->GetParam(953, 0, true);
        }
    });
    for (int i = 0; i < 20000; ++i) editorSide->SetParam(953, 0, i % 3, true);
    stop = true;
    audio.join();
    EXPECT_FALSE(outOfRange);
    gSettings = GlobalSettings_t{};
}

TEST(PluginThreads, StartUpRunsOnceWhicheverEntryPointsRaceToIt) {
    // Entry points of two modules may run on two host threads at once; each
    // returns only after the one start-up has finished, so all of them see
    // the same settings file name (made by this start-up, or by one that ran
    // earlier in this process).
    std::mutex seenMutex;
    std::vector<std::string> seen;
    std::vector<std::thread> entries;
    for (int i = 0; i < 4; ++i) {
        entries.emplace_back([&] {
            InitGlobalSettingsOnce();
            std::string name;
            {
                std::lock_guard<std::mutex> lock(gRecordsMutex);
                name = gSettings.settings_file;
            }
            std::lock_guard<std::mutex> lock(seenMutex);
            seen.push_back(name);
        });
    }
    for (auto& t : entries) t.join();
    ASSERT_EQ(seen.size(), 4u);
    for (const std::string& name : seen) EXPECT_EQ(name, seen[0]);
}

TEST(PluginThreads, ReportsMarkedOnOneThreadAreTakenOnceOnAnother) {
    // Marks race the takes, as reports of the host's thread race the
    // audio thread's drain: none is lost, none is taken twice.
    PendingReports r;
    std::atomic<bool> done{false};
    std::vector<int> counts(kNumHostParams, 0);
    std::thread marker([&] {
        for (int round = 0; round < 20; ++round)
            for (int i = round % 7; i < kNumHostParams; i += 7) r.Mark(i);
        done.store(true);
    });
    auto take = [&] { r.Take([&](int index) { ++counts[static_cast<size_t>(index)]; }); };
    while (!done.load()) take();
    marker.join();
    take();
    EXPECT_TRUE(r.Empty());
    // Each index was marked 2 or 3 times; takes merge marks not yet taken,
    // so each is taken at least once and at most as often as marked.
    for (int i = 0; i < kNumHostParams; ++i) {
        const int marked = 20 / 7 + (i % 7 < 20 % 7 ? 1 : 0);
        EXPECT_GE(counts[static_cast<size_t>(i)], 1) << i;
        EXPECT_LE(counts[static_cast<size_t>(i)], marked) << i;
    }
}

}  // namespace
}  // namespace cindral
