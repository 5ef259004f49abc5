// Plug-in objects across threads: creation on two threads at once, and one
// audio thread playing two objects while other threads edit, switch modes,
// save and restore state and touch the clipboard (quiet under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "PluginFixture.h"
#include "engine/BankLayout.h"
#include "engine/EditClipboard.h"
#include "engine/ParamIndex.h"
#include "engine/RecordsMutex.h"

namespace cindral {
namespace {

using test::MakePlug;
using test::PlugPtr;
using test::WithEngine;

// The built-in bank is read once from a throwaway object, and every object either thread makes
// must carry exactly those records, so two constructions at once must not tear or share that
// setup. Each round also points the global clipboard at the new object's engine, and that object
// is destroyed at the end of the round; the checks after both joins require the clipboard to be
// empty and its source null by then.
TEST(CindralThreads, ObjectsAreCreatedAndDestroyedOnTwoThreadsAtOnce) {
    const test::BankRecords builtIn = test::RecordsOf(*MakePlug());
    std::atomic<int> wrongBank{0};
    auto creator = [&] {
        for (int i = 0; i < 12; ++i) {
            PlugPtr p = MakePlug();
            // A null object counts as a wrong bank before its records are compared.
            if (!p || !(test::RecordsOf(*p) == builtIn)) ++wrongBank;
            {
                // The clipboard is global and both threads write it, so each write takes
                // gRecordsMutex, the same mutex the final checks read it under.
                std::lock_guard<std::mutex> lock(gRecordsMutex);
                gClipboard.kind = kClipProgram;
                gClipboard.srcEngine = &p->CurrentEngine();
            }
        }
    };
    std::thread a(creator), b(creator);
    a.join();
    b.join();
    EXPECT_EQ(wrongBank.load(), 0);
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    EXPECT_EQ(gClipboard.kind, kClipEmpty) << "its last source was destroyed";
    EXPECT_EQ(gClipboard.srcEngine, nullptr);
}

TEST(CindralThreads, BlocksPlayWhileOtherThreadsEditSwitchSaveAndRestore) {
    PlugPtr objects[2] = {MakePlug(), MakePlug()};
    for (PlugPtr& p : objects) {
        WithEngine(*p, [](ArpEngine& e) {
            // Set on both objects while only this thread touches them, before any other thread
            // starts.
            e.mBank.b[bank::kInChannel] = 0;
            return 0;
        });
    }
    // busy counts the worker threads still running; the main thread adds to it before it starts
    // each group, so the audio loop cannot see zero before a worker has begun.
    std::atomic<int> busy{0};
    std::atomic<int> failedRestores{0};

    std::thread audio([&] {
        int n = 0;
        // The loop plays at least 8 rounds and goes on until every worker has finished. Trace:
        // round 0 sends a note-on for 60, round 8 the matching note-off for 60, round 16 a note-on
        // for 61 and round 24 its note-off, so every note-on is closed eight rounds later at the
        // same pitch.
        while (busy.load() > 0 || n < 8) {
            for (PlugPtr& p : objects) {
                test::Block block{128, {}};
                if (n % 16 == 0) block.midi.push_back(test::Msg(0x90, 60 + n % 5, 100, 5));
                if (n % 16 == 8) block.midi.push_back(test::Msg(0x80, 60 + (n - 8) % 5, 0, 9));
                test::PlayBlock(*p, block);
            }
            ++n;
        }
    });
    std::vector<std::thread> others;
    for (int k = 0; k < 2; ++k) {
        Cindral& p = *objects[k];
        busy += 3;
        // k is captured by value because the loop variable changes before the thread runs; p
        // refers to an object that outlives every thread.
        others.emplace_back([&, k] {
            for (int i = 0; i < 300; ++i) {
                // Gate runs from 1 to 125: for i 0 and k 1 it is 1 + 1 = 2, and the sum wraps
                // after 125 steps.
                p.SetParamFromHost(kParamGate, 1 + (i * 7 + k) % 125);
                // Normalized values 0.0 to 0.9, spread over 64 consecutive row-velocity
                // parameters.
                p.SetParamHostNormalized(kRowVelocity + i % 64, (i % 10) / 10.0);
                p.ChangeParam(kParamSwing, i % 40 - 20, true, kChangeFromEditor);
            }
            --busy;
        });
        others.emplace_back([&] {
            const int modes[] = {kModeDrum, kModeArp, kModeGuitar, kModeFixedKeys, kModeArp};
            // Ten switches through the five entries; the last one is modes[9 % 5], kModeArp.
            for (int i = 0; i < 10; ++i) p.SetParamFromHost(kParamOperationMode, modes[i % 5]);
            --busy;
        });
        others.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                const uint8_t* data = nullptr;
                size_t length = 0;
                // Even passes save and restore with the first argument true, odd passes with
                // false; the bytes are copied first, so the restore reads its own buffer.
                p.GetStateChunk(i % 2 == 0, &data, &length);
                const std::vector<uint8_t> chunk(data, data + length);
                // A nonzero return counts as a failed restore.
                if (p.SetStateChunk(i % 2 == 0, chunk.data(), chunk.size())) ++failedRestores;
            }
            --busy;
        });
    }
    // The clipboard thread is counted before it starts, which brings busy to 7.
    busy += 1;
    others.emplace_back([&] {
        for (int i = 0; i < 2000; ++i) {
            std::lock_guard<std::mutex> lock(gRecordsMutex);
            gClipboard.kind = kClipProgram;
            gClipboard.program = static_cast<int8_t>(i % 100);
            gClipboard.srcEngine = &objects[i % 2]->CurrentEngine();
        }
        --busy;
    });
    for (auto& t : others) t.join();
    audio.join();

    EXPECT_EQ(failedRestores.load(), 0);
    // A restore may land after the last switch, so either mode may win; the
    // engine and its bank must agree on it.
    for (PlugPtr& p : objects) {
        WithEngine(*p, [](ArpEngine& e) {
            EXPECT_TRUE(IsValidMode(e.mMode));
            EXPECT_EQ(e.mMode, e.mBank.b[bank::kMode]);
            return 0;
        });
    }
}

}  // namespace
}  // namespace cindral
