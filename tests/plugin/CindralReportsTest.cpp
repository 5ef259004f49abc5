// What the plug-in object hands its binding: host reports made on another
// thread (after the lock) or inside a block (through the pending-report
// record), the echo guard, and MIDI sent outside a block.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "PluginFixture.h"
#include "TestFolders.h"
#include "engine/BankLayout.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "plugin/SettingsFile.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

using test::MakePlug;
using test::PlugPtr;
using test::WithEngine;
using Call = test::RecordingBinding::Call;

// The edit runs on its own thread and is joined before any check, so the begin, perform and end
// calls must already have reached the binding when ChangeParam returned on that thread.
TEST(CindralReports, AnEditOnAnotherThreadReachesTheHostAfterTheLock) {
    PlugPtr p = MakePlug();
    std::thread editor([&] { p->ChangeParam(kParamGate, 50, true, kChangeFromEditor); });
    editor.join();
    // The expected perform value is read back from the plug-in rather than computed, so the test
    // holds whatever normalized value 50 maps to for the gate.
    const float value = p->GetParamNormalizedRaw(kParamGate);
    // underLock false in each: the plug-in lock was free at every call.
    EXPECT_EQ(p->Calls(),
              (std::vector<Call>{{"begin", kParamGate}, {"perform", kParamGate, value}, {"end", kParamGate}}));
    // The report also arms the echo guard with the reported index and a time left of 0.2, and no
    // MIDI leaves with it.
    EXPECT_EQ(p->GetEchoGuard().Index(), kParamGate);
    EXPECT_FLOAT_EQ(p->GetEchoGuard().TimeLeft(), 0.2f);
    EXPECT_TRUE(p->Sent().empty());
}

// Chain 0 plays; its variation 0 holds while at least one key is down.
void VariationOnOneKey(Cindral& p) {
    // First every variation's cond[0] and cond[5] are set to kCondNone, so only variation 0
    // carries a condition afterwards: number of keys greater than or equal to 1. The lambda's 0 is
    // unused.
    WithEngine(p, [](ArpEngine& e) {
        e.mChain = 0;
        e.mBank.b[bank::kCurChain] = 0;
        for (ChainVar_t& v : e.mChains[0].vars) v.cond[0] = v.cond[5] = kCondNone;
        ChainVar_t& v0 = e.mChains[0].vars[0];
        v0.cond[0] = kInNumKeys;
        v0.cond[1] = kOpGe;
        v0.cond[2] = 1;
        return 0;
    });
}

int InChannel(Cindral& p) {
    // Negative channel settings are clamped to 0, so 0x90 | channel stays a note-on status byte;
    // -1 would give 0x90.
    return std::max(0, WithEngine(p, [](ArpEngine& e) { return int{e.mBank.b[bank::kInChannel]}; }));
}

// One note-on at key 60, velocity 100, in a 256 block meets variation 0's condition; the switch
// must show up only as one report taken from the block.
TEST(CindralReports, AVariationSwitchInsideABlockArrivesOnlyThroughThePendingRecord) {
    PlugPtr p = MakePlug();
    VariationOnOneKey(*p);
    bool program = true;
    const std::vector<ParamReport> reports =
        test::PlayBlock(*p, {256, {test::Msg(0x90 | InChannel(*p), 60, 100)}}, &program);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, kParamChainVariation);
    EXPECT_FLOAT_EQ(reports[0].value, p->GetParamNormalizedRaw(kParamChainVariation));
    // program starts true, so false proves PlayBlock wrote it: no program report came with this
    // block.
    EXPECT_FALSE(program);
    EXPECT_EQ(p->GetEchoGuard().Index(), kParamChainVariation);
    EXPECT_FLOAT_EQ(p->GetEchoGuard().TimeLeft(), 0.2f);

    // Nothing went, or goes later, the other way.
    EXPECT_TRUE(p->Calls().empty());
    // A later host-side set must not release a delayed binding call either.
    p->SetParamFromHost(kParamGate, 20);
    EXPECT_TRUE(p->Calls().empty());
    EXPECT_TRUE(test::PlayBlock(*p, {256, {}}).empty()) << "taken once";
}

// Inside the block the binding asks for zero reports with no buffers; 0 taken means the report is
// kept, and it survives the scope to arrive with the next 64 block.
TEST(CindralReports, ABlockReportWaitsWhenTheBindingTakesTooFew) {
    PlugPtr p = MakePlug();
    VariationOnOneKey(*p);
    {
        Cindral::BlockScope block(*p);
        p->ProcessMidiMsg(test::Msg(0x90 | InChannel(*p), 60, 100));
        EXPECT_EQ(p->TakeBlockReports(nullptr, 0, nullptr), 0);
    }
    bool program = true;
    const std::vector<ParamReport> reports = test::PlayBlock(*p, {64, {}}, &program);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, kParamChainVariation);
}

TEST(CindralReports, OnlyHostParametersAreReported) {
    PlugPtr p = MakePlug();
    // Each index is either past the host range, an internal condition or editor setting, or out of
    // bounds altogether; none may reach the binding outside a block, through a later block, or arm
    // the guard.
    for (int index :
         {kNumHostParams, kParamCondInput1, kParamCondValueHi2, kParamGuiSkin, kParamGuiScalePercent, -1, 1000}) {
        p->ReportParamChange(index);
        {
            Cindral::BlockScope block(*p);
            p->ReportParamChange(index);
        }
        EXPECT_TRUE(p->Calls().empty()) << index;
        EXPECT_TRUE(test::PlayBlock(*p, {64, {}}).empty()) << index;
        EXPECT_EQ(p->GetEchoGuard().Index(), 0) << index;
    }
    // The last host index, by contrast, yields the full begin, perform and end triple.
    p->ReportParamChange(kLastHostParam);
    EXPECT_EQ(p->Calls().size(), 3u) << "582 is the last host parameter";
}

TEST(CindralReports, AnEditorSettingIsSavedAfterTheLockButNeverReported) {
    test::TempFolder config;
    // The settings folder is redirected to a temporary one and gSettings reset before loading, so
    // the file starts without octave_numbering=1 and the later find proves this edit wrote it.
    test::ScopedSettingsFolder settings(config.Path());
    gSettings = GlobalSettings_t{};
    LoadSettingsFile();
    const std::string file = gSettings.settings_file;
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(test::ReadWholeFile(file).find("octave_numbering=1"), std::string::npos);

    PlugPtr p = MakePlug();
    std::thread editor([&] { p->ChangeParam(kParamOctNumbering, 1, true, kChangeFromEditor); });
    editor.join();
    EXPECT_NE(test::ReadWholeFile(file).find("octave_numbering=1\n"), std::string::npos);
    // The editor setting reaches the file but produces no binding call and leaves the guard at 0.
    EXPECT_TRUE(p->Calls().empty());
    EXPECT_EQ(p->GetEchoGuard().Index(), 0);
    // Resets the global so later tests start from default settings.
    gSettings = GlobalSettings_t{};
}

TEST(CindralReports, AHostMayStartLongWorkFromInsideAReportOfLongWork) {
    // The mode switch reports 6 after its take-over; the host answers by
    // loading state, which is long work too.
    PlugPtr p = MakePlug();
    const uint8_t* data = nullptr;
    size_t length = 0;
    p->GetStateChunk(true, &data, &length);
    const std::vector<uint8_t> chunk(data, data + length);
    std::atomic<int> loads{0};
    p->onCall = [&](const Call& c) {
        // loads++ == 0 lets only the first end call load the chunk, so the end call the load
        // itself may report does not start another load.
        if (c.what == "end" && loads++ == 0) p->SetStateChunk(true, chunk.data(), chunk.size());
    };
    std::promise<void> finished;
    std::thread editor([&] {
        p->ChangeParam(kParamOperationMode, kModeDrum, true, kChangeFromEditor);
        finished.set_value();
    });
    // If the nested load waits on the long work that called it, the edit never finishes; after 20
    // seconds _Exit ends the process instead of hanging the run.
    if (finished.get_future().wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the callback waits for the long work that called it";
        std::_Exit(1);
    }
    editor.join();
    EXPECT_EQ(loads.load(), 1);
    // The chunk was saved before the switch, so reading kModeArp proves the load ran after the
    // switch to kModeDrum.
    EXPECT_EQ(p->GetParamRaw(kParamOperationMode), kModeArp) << "the state loaded last";
}

TEST(CindralReports, AProgramReportOfAnotherThreadGoesToTheBindingAfterTheLock) {
    PlugPtr p = MakePlug();
    std::thread editor([&] {
        // The program is selected with kEditReport while CommitScope holds the lock; the report
        // must be held until the scope ends on this thread.
        Cindral::CommitScope lock(*p);
        p->CurrentEngine().SelectProgram(6, kEditRefresh | kEditReport);
        EXPECT_TRUE(p->Calls().empty()) << "not while the lock is held";
    });
    editor.join();
    // After the join exactly one program call has arrived.
    EXPECT_EQ(p->Calls(), (std::vector<Call>{{"program param"}}));
}

TEST(CindralReports, MidiAReactionSendsOutsideABlockComesFirstInTheNextAtOffsetZero) {
    // Selecting a chain with patch, bank and volume sends three kinds of
    // messages at once; the engine alone shows which, and in what order.
    auto setUpChain = [](ArpEngine& e) {
        Chain_t& c = e.mChains[2];
        c.params[kParamSendPatchNum - kFirstChainParam] = 5;
        c.params[kParamSendBankNum - kFirstChainParam] = 3;
        c.params[kParamSendVolume - kFirstChainParam] = 100;
        e.mBank.b[bank::kNumChains] = 8;
        return 0;
    };
    test::FakeHost host;
    // A bare engine on a FakeHost that records MIDI supplies the expected messages; at least three
    // must appear for the comparison to mean anything.
    auto oracle = test::MakeEngine(&host);
    oracle->InitBank(InitScope::kWholeBank, 0);
    oracle->LoadDefaultBank(1, true);
    setUpChain(*oracle);
    oracle->SetParam(kParamCurrentChain, oracle->mProgram, 2, false);
    oracle->OnParamChange(kParamCurrentChain, kChangeRefresh);
    ASSERT_GE(host.midi.size(), 3u);

    PlugPtr p = MakePlug();
    WithEngine(*p, setUpChain);
    // The plug-in selects chain 2 from a host thread; its messages are held until the next process
    // call.
    std::thread hostThread([&] { p->SetParamFromHost(kParamCurrentChain, 2); });
    hostThread.join();
    EXPECT_TRUE(p->Sent().empty()) << "nothing leaves outside a process call";

    test::PlayBlock(*p, {512, {}});
    const std::vector<IMidiMsg> sent = p->Sent();
    ASSERT_GE(sent.size(), host.midi.size());
    for (size_t i = 0; i < host.midi.size(); ++i) {
        IMidiMsg expected = host.midi[i];
        // Offsets are zeroed in the expected copy because held messages must all go at the start
        // of the block, in the engine's order.
        expected.offset = 0;
        // status and data1 are printed through int so the bytes show as numbers.
        EXPECT_TRUE(test::SameMsg(sent[i], expected)) << i << ": " << int{sent[i].status} << " " << int{sent[i].data1};
    }
}

TEST(CindralReports, MidiInsideABlockGoesStraightToTheBinding) {
    PlugPtr p = MakePlug();
    WithEngine(*p, [](ArpEngine& e) {
        // The engine is set to kArpThru on input channel 0 before the message is sent.
        e.mBank.b[bank::kArpState] = kArpThru;
        e.mBank.b[bank::kInChannel] = 0;
        return 0;
    });
    {
        Cindral::BlockScope block(*p);
        p->SendMidiMsg(test::Msg(0xB0, 7, 90, 33));
        // The message is in Sent before the block scope closes, so nothing held it back.
        EXPECT_EQ(p->Sent().size(), 1u);
    }
    // It arrives unchanged in all four fields given to Msg.
    EXPECT_TRUE(test::SameMsg(p->Sent()[0], test::Msg(0xB0, 7, 90, 33)));
}

}  // namespace
}  // namespace cindral
