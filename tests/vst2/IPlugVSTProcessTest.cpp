// The VST 2 binding on the audio path and around it: process events, the
// three process callbacks, MIDI out, reports to the host from the audio
// thread and from others, the host's parameter access with its echo guard,
// and the transport read from the host's time info.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "Vst2HostFixture.h"
#include "engine/BankLayout.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"

namespace cindral {
namespace {

using namespace vst2;
using test::HostCall;
using test::MidiEvent;
using test::RecordingVstHost;
using test::WithEngine;

// The normalised value that selects `value` of a parameter.
float Norm(IPlugVST& plug, int index, int value) {
    // GetParamRangeInfo fills only the minimum and the maximum here; every other out-pointer is
    // null and the text buffers are given no room.
    int16_t min = 0, max = 0;
    plug.GetParamRangeInfo(index, &min, &max, nullptr, nullptr, 0, nullptr, 0);
    // Aims at the middle of the value's slot rather than its edge, whatever rounding the binding
    // applies. With a range of 0..127 there are 128 slots of width 1/128, so value 5 gives (5 +
    // 0.5) / 128 = 0.04296875.
    return (static_cast<float>(value - min) + 0.5f) / static_cast<float>(max - min + 1);
}

void SetParameter(RecordingVstHost& host, int index, float value) {
    // Goes through the effect record's own entry point, as a host would, so the binding's index
    // checks and its echo guard take part.
    host.Effect()->setParameter(host.Effect(), index, value);
}

int InChannel(RecordingVstHost& host) {
    // The bank's input channel is ORed into the note-on status 0x90. A negative stored value is
    // read as channel 0, which keeps the status byte in range.
    return std::max(0, WithEngine(host.Plug(), [](ArpEngine& e) { return int{e.mBank.b[bank::kInChannel]}; }));
}

std::vector<uint8_t> BankChunk(RecordingVstHost& host) {
    void* data = nullptr;
    // Index 0 asks for the bank chunk; the answer is its length and data is pointed at its bytes.
    const VstIntPtr n = host.Dispatch(kEffGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The copy is a snapshot that later calls on the plug-in cannot change.
    return std::vector<uint8_t>(bytes, bytes + n);
}

// ---- Process events and MIDI out ----------------------------------------------------

TEST(IPlugVSTProcess, EventsReachTheEngineAtOnceWithTheirOffsets) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Start();
    // SendEvents returns the dispatcher's answer, 1 for a list it took. No process call runs, so
    // the offset below comes from the events call alone.
    EXPECT_EQ(host.SendEvents({MidiEvent(100, 0x90 | InChannel(host), 60, 100)}), 1);
    // The engine's next pending input sits at the event's delta of 100 frames.
    EXPECT_EQ(WithEngine(host.Plug(), [](ArpEngine& e) { return e.NextInputOffset(); }), 100);
}

TEST(IPlugVSTProcess, SystemExclusiveIsIgnoredAndEmptyEntriesSkipped) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Start();
    // A three-byte dump; no check reads its contents.
    char dump[] = {char(0xF0), 0x7D, char(0xF7)};
    VstMidiSysexEvent sysex{};
    sysex.type = kVstSysExType;
    sysex.byteSize = sizeof sysex;
    sysex.deltaFrames = 3;
    sysex.dumpBytes = sizeof dump;
    sysex.sysexDump = dump;
    VstMidiEvent note = MidiEvent(7, 0x90 | InChannel(host), 62, 90);
    // The list holds a null entry, the dump and one note. The answer is still 1.
    EXPECT_EQ(host.SendEventList({nullptr, reinterpret_cast<VstEvent*>(&sysex), reinterpret_cast<VstEvent*>(&note)}),
              1);
    // 7 is the note's delta, not the dump's 3, so the dump queued nothing ahead of the note.
    EXPECT_EQ(WithEngine(host.Plug(), [](ArpEngine& e) { return e.NextInputOffset(); }), 7);
    // An empty list answers 0.
    EXPECT_EQ(host.SendEventList({}), 0) << "no events";
}

TEST(IPlugVSTProcess, AThruNoteLeavesOnItsSampleAsOneMidiEvent) {
    struct Case {
        const char* name;
        int frames;
        int blockSize;
        int delta;
        int kind;  // 0 replacing, 1 64-bit, 2 accumulating
    } cases[] = {
        {"replacing", 256, 512, 100, 0},
        {"64-bit", 256, 512, 100, 1},
        {"accumulating", 256, 512, 100, 2},
        // Longer than the announced block: the scratch buffers take it in
        // pieces, the event still acts on its own sample.
        {"64-bit past the block size", 300, 64, 250, 1},
        {"accumulating past the block size", 300, 64, 250, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingVstHost host;
        ASSERT_NE(host.Create(), nullptr);
        // Each case sets its own block size. The last two cases hand a 300-frame call to a binding
        // told to expect 64.
        host.Start(44100.0f, c.blockSize);
        // Thru state sends the incoming note straight out, so the output event can be traced to
        // the one sent in.
        SetParameter(host, kParamArpState, Norm(host.Binding(), kParamArpState, kArpThru));
        ASSERT_EQ(host.Binding().GetParamRaw(kParamArpState), kArpThru);
        // The note arrives before the process call, at a delta inside the call in every case (100
        // < 256, 250 < 300).
        ASSERT_EQ(host.SendEvents({MidiEvent(c.delta, 0x90 | InChannel(host), 60, 100)}), 1);
        // Drops the start-up and events-call reports, so only the process call's own reports
        // remain.
        host.ClearCalls();
        AEffect* e = host.Effect();
        // The outputs start at 0.25 and 3.0, so a write of silence can be told apart from no write
        // at all.
        std::vector<float> f0(static_cast<size_t>(c.frames), 0.25f), f1 = f0;
        std::vector<double> d0(static_cast<size_t>(c.frames), 3.0), d1 = d0;
        float* fo[2] = {f0.data(), f1.data()};
        double* dout[2] = {d0.data(), d1.data()};
        // Inputs are null: the process call is given no input buffers.
        if (c.kind == 0) e->processReplacing(e, nullptr, fo, c.frames);
        if (c.kind == 1) e->processDoubleReplacing(e, nullptr, dout, c.frames);
        if (c.kind == 2) e->process(e, nullptr, fo, c.frames);

        // Every outgoing event of the call reaches the host in a single process-events call.
        const std::vector<HostCall> sent = host.Calls(kHostProcessEvents);
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].midi.size(), 1u) << "one event a call";
        const VstMidiEvent& m = sent[0].midi[0];
        EXPECT_EQ(m.type, kVstMidiType);
        // 32 is the size of a VstMidiEvent record.
        EXPECT_EQ(m.byteSize, 32);
        // When 300 frames run in pieces of 64, the event still reports 250 from the start of the
        // host's call, not 250 - 192 = 58 from the start of its piece.
        EXPECT_EQ(m.deltaFrames, c.delta);
        // The channel nibble is left out of the check.
        EXPECT_EQ(m.midiData[0] & 0xF0, 0x90);
        EXPECT_EQ(m.midiData[1], 60);
        EXPECT_EQ(m.midiData[2], 100);
        // Every field past the three MIDI bytes must be zero.
        EXPECT_EQ(m.midiData[3], 0);
        EXPECT_EQ(m.flags, 0);
        EXPECT_EQ(m.noteLength, 0);
        EXPECT_EQ(m.noteOffset, 0);
        EXPECT_EQ(m.detune, 0);
        EXPECT_EQ(m.noteOffVelocity, 0);
        // Silence: written over in the replacing forms, added in the accumulating one.
        const float expectedFloat = c.kind == 2 ? 0.25f : 0.0f;
        if (c.kind != 1) {
            // Accumulating silence leaves exactly 0.25 in both channels; replacing leaves exactly
            // 0.
            EXPECT_TRUE(std::all_of(f0.begin(), f0.end(), [&](float x) { return x == expectedFloat; }));
            EXPECT_TRUE(std::all_of(f1.begin(), f1.end(), [&](float x) { return x == expectedFloat; }));
        } else {
            // The double form writes zeros over the 3.0 in both channels.
            EXPECT_TRUE(std::all_of(d0.begin(), d0.end(), [](double x) { return x == 0.0; }));
            EXPECT_TRUE(std::all_of(d1.begin(), d1.end(), [](double x) { return x == 0.0; }));
        }
        // Each process call asks for MIDI.
        const std::vector<HostCall> want = host.Calls(kHostWantMidi);
        // One want-MIDI report per host call, even when a long call runs in pieces, and it asks
        // with value 1.
        ASSERT_EQ(want.size(), 1u);
        EXPECT_EQ(want[0].value, 1);
    }
}

TEST(IPlugVSTProcess, SentMidiCountsOnlyWhenTheHostTakesIt) {
    struct Case {
        VstIntPtr hostAnswer;
        bool taken;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        RecordingVstHost host;
        ASSERT_NE(host.Create(), nullptr);
        // The fixture answers every process-events call with this value.
        host.processEventsAnswer = c.hostAnswer;
        // No Start or process call runs, so both messages go to the host straight from these
        // calls.
        IMidiMsg msg;
        msg.offset = 17;
        msg.status = 0xB3;
        msg.data1 = 7;
        msg.data2 = 99;
        // SendVstMidi reports whether the host took the short message.
        EXPECT_EQ(host.Binding().SendVstMidi(msg), c.taken) << c.hostAnswer;
        const uint8_t dump[] = {0xF0, 0x01, 0xF7};
        // SendSysEx reports the same for a dump.
        EXPECT_EQ(host.Binding().SendSysEx(5, sizeof dump, dump), c.taken) << c.hostAnswer;
        const std::vector<HostCall> sent = host.Calls(kHostProcessEvents);
        // A refusal does not stop either call: each message reaches the host in a call of its own.
        ASSERT_EQ(sent.size(), 2u);
        ASSERT_EQ(sent[0].midi.size(), 1u);
        // The message's offset becomes the event's delta frames, and its status byte passes
        // unchanged.
        EXPECT_EQ(sent[0].midi[0].deltaFrames, 17);
        EXPECT_EQ(sent[0].midi[0].midiData[0], 0xB3);
        // The second call carries the dump as one sysex event.
        EXPECT_EQ(sent[1].sysexCount, 1);
    }
}

TEST(IPlugVSTProcess, MidiOfAHostChangeOutsideProcessingWaitsForTheNextCallAtDeltaZero) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Start();
    // Sets up eight chains with the first one current before any host change.
    WithEngine(host.Plug(), [](ArpEngine& e) {
        e.mBank.b[bank::kNumChains] = 8;
        e.mBank.b[bank::kCurChain] = 0;
        e.ApplyChainSelection(true, 0);
        return 0;
    });
    // A first block lets any MIDI from the set-up go out before the calls are cleared, so what
    // follows comes from the parameter change alone.
    host.Process(64);
    host.ClearCalls();
    // 5 is aimed at the middle of its slot, so the raw value read back is exactly 5.
    SetParameter(host, kParamSendPatchNum, Norm(host.Binding(), kParamSendPatchNum, 5));
    ASSERT_EQ(host.Binding().GetParamRaw(kParamSendPatchNum), 5);
    EXPECT_TRUE(host.Calls(kHostProcessEvents).empty()) << "not at once, outside a process call";

    // The next process call carries the queued program change.
    host.Process(256);
    const std::vector<VstInt32> ops = host.Opcodes();
    // This only proves some events went out; which report comes first is checked next.
    const auto firstEvents = std::find(ops.begin(), ops.end(), kHostProcessEvents);
    ASSERT_NE(firstEvents, ops.end());
    // Want-MIDI opens the call's reports, so the events that follow were sent inside the process
    // call.
    EXPECT_EQ(ops.front(), kHostWantMidi) << "inside the process call";
    const std::vector<VstMidiEvent> midi = host.Midi();
    const auto program = std::find_if(midi.begin(), midi.end(), [](const VstMidiEvent& m) {
        // A program change, status 0xC_, carrying 5, the value set through the parameter.
        return (m.midiData[0] & 0xF0) == 0xC0 && m.midiData[1] == 5;
    });
    ASSERT_NE(program, midi.end());
    // Queued outside any block, it goes out at the very start of the next one.
    EXPECT_EQ(program->deltaFrames, 0);
}

// ---- Reports ------------------------------------------------------------------------

TEST(IPlugVSTProcess, AnEditOnAnotherThreadIsBeginAutomateEndAfterTheLock) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Start();
    host.ClearCalls();
    // Captured on the editor thread, so each report can be matched to that thread.
    std::thread::id editorThread;
    std::thread editor([&] {
        editorThread = std::this_thread::get_id();
        // An editor change of gate to 50 that is to be reported to the host.
        host.Plug().ChangeParam(kParamGate, 50, true, kChangeFromEditor);
    });
    editor.join();
    const std::vector<HostCall> calls = host.Calls();
    // Exactly three reports: begin, automate and end, in that order.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opcode, kHostBeginEdit);
    EXPECT_EQ(calls[1].opcode, kHostAutomate);
    EXPECT_EQ(calls[2].opcode, kHostEndEdit);
    for (const HostCall& c : calls) {
        EXPECT_EQ(c.index, kParamGate);
        // None of them is made while the binding's lock is held.
        EXPECT_FALSE(c.lockHeld);
        EXPECT_EQ(c.thread, editorThread);
    }
    // The automated value equals what getParameter answers for the stored 50, so a host that reads
    // back sees no mismatch.
    EXPECT_FLOAT_EQ(calls[1].opt, host.Effect()->getParameter(host.Effect(), kParamGate));
    // The automate arms the echo guard on the gate's index.
    EXPECT_EQ(host.Binding().GetEchoGuard().Index(), kParamGate);
}

// Chain 1 plays program 1 for four one-beat steps, then hands over to chain
// 2 with program 2.
void SetUpChainHandOver(RecordingVstHost& host) {
    // Every change runs inside WithEngine, directly against the engine.
    WithEngine(host.Plug(), [](ArpEngine& e) {
        for (int p : {1, 2}) {
            // Programs 1 and 2 get four steps each and the same sync value.
            e.mPrograms[p].b[prog::kSteps] = 4;
            e.mPrograms[p].b[prog::kSync] = 11;
        }
        e.mBank.b[bank::kNumChains] = 16;
        e.mBank.b[bank::kInputQuant] = 0;
        for (int c : {0, 1}) {
            // Chains 0 and 1 start from a default record. Then every slot and parameter, and two
            // condition entries of each variable, are set to none, so only the values below act.
            e.mChains[c] = Chain_t{};
            std::fill(std::begin(e.mChains[c].slots), std::end(e.mChains[c].slots), int8_t{kNone});
            for (ChainVar_t& v : e.mChains[c].vars) v.cond[0] = v.cond[5] = kCondNone;
            std::fill(std::begin(e.mChains[c].params), std::end(e.mChains[c].params), int8_t{kNone});
        }
        // Chain 0's first slot loads program 1; chain 1's first slot loads program 2.
        e.mChains[0].slots[0] = 1;
        e.mChains[1].slots[0] = 2;
        e.mChains[0].params[3] = 4;  // 'Next chain': chain 2
        e.mBank.b[bank::kChainQuant] = 6;
        // Program 1 is selected and chain 0 made current before any block runs.
        e.SelectProgram(1, 0);
        e.mBank.b[bank::kCurChain] = 0;
        e.ApplyChainSelection(true, 0);
        return 0;
    });
}

TEST(IPlugVSTProcess, AChainSwitchInsideABlockIsAutomateAloneAfterTheBlock) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Start(48000.0f, 512);
    SetUpChainHandOver(host);
    // The transport must play for the steps to advance toward the hand-over.
    host.time.flags |= VstTimeInfo::kTransportPlaying;
    std::thread::id audioThread;
    std::vector<HostCall> automates;
    std::thread audio([&] {
        audioThread = std::this_thread::get_id();
        auto switched = [&] {
            return std::any_of(automates.begin(), automates.end(),
                               [](const HostCall& c) { return c.index == kParamCurrentChain; });
        };
        // Runs at most 6 * 48000 / 512 = 562 blocks, about six seconds of audio, and stops at the
        // first block that reports the chain.
        for (int i = 0; i < 6 * 48000 / 512 && !switched(); ++i) {
            // Cleared before each block, so automates ends up holding only the switching block's
            // reports.
            host.ClearCalls();
            host.Process(512);
            automates = host.Calls(kHostAutomate);
        }
    });
    audio.join();
    ASSERT_FALSE(automates.empty()) << "the chain never switched";
    // The chain parameter reads 1, the second chain counted from zero.
    EXPECT_EQ(host.Binding().GetParamRaw(kParamCurrentChain), 1);
    const std::vector<VstInt32> ops = host.Opcodes();
    // Inside a process call the switch makes no begin or end edit and no display update.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), kHostBeginEdit), 0);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), kHostEndEdit), 0);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), kHostUpdateDisplay), 0);
    bool chain = false, program = false;
    for (const HostCall& c : automates) {
        // Each report is made off the lock, on the audio thread, and carries the value the host
        // would read back.
        EXPECT_FALSE(c.lockHeld) << c.index;
        EXPECT_EQ(c.thread, audioThread);
        EXPECT_FLOAT_EQ(c.opt, host.Effect()->getParameter(host.Effect(), c.index)) << c.index;
        chain |= c.index == kParamCurrentChain;
        program |= c.index == kParamCurrentProgram;
    }
    EXPECT_TRUE(chain);
    EXPECT_TRUE(program) << "the program the slot loaded";
    // Program 2 is the one chain 1's slot loads.
    EXPECT_EQ(host.Binding().GetParamRaw(kParamCurrentProgram), 2);
    // Automate is the last the host hears of the call.
    EXPECT_EQ(ops.back(), kHostAutomate);
    // The new program changed most values: the host's next idle call, on its
    // own thread, updates its display, once.
    host.ClearCalls();
    // Edit idle answers 0 and delivers the display update that was held back from the process
    // call.
    EXPECT_EQ(host.Dispatch(kEffEditIdle), 0);
    const std::vector<HostCall> updates = host.Calls(kHostUpdateDisplay);
    ASSERT_EQ(updates.size(), 1u);
    // The update comes on the thread that called idle, here the test's own.
    EXPECT_EQ(updates[0].thread, std::this_thread::get_id());
    host.ClearCalls();
    // A later plain idle finds nothing left to report.
    host.Dispatch(kEffIdle);
    EXPECT_TRUE(host.Calls(kHostUpdateDisplay).empty()) << "told once";
}

// The switch reports the chain and its slot's program in one block. Each
// report guards its own index: the host's echo of a value the plug-in no
// longer holds is ignored for a fifth of a second (9 blocks of 1,024 at
// 44.1 kHz), whichever of the two comes back; then a change applies again.
TEST(IPlugVSTProcess, EchoesOfAChainSwitchAndItsProgramAreBothIgnoredForAFifthOfASecond) {
    struct Case {
        const char* name;
        int echoed;
        int stale;  // a value the parameter no longer holds
    };
    // The chain is now 1, so 0 is stale for it; the program is now 2, so 1 is stale for it.
    for (const Case& c : {Case{"the chain", kParamCurrentChain, 0}, Case{"the program", kParamCurrentProgram, 1}}) {
        RecordingVstHost host;
        ASSERT_NE(host.Create(), nullptr);
        // Each 1024-frame block at 44.1 kHz lasts about 23.2 ms.
        host.Start(44100.0f, 1024);
        SetUpChainHandOver(host);
        host.time.flags |= VstTimeInfo::kTransportPlaying;
        bool switched = false;
        // Runs at most 6 * 44100 / 1024 = 258 blocks and stops at the block whose automate reports
        // the chain.
        for (int i = 0; i < 6 * 44100 / 1024 && !switched; ++i) {
            host.ClearCalls();
            host.Process(1024);
            for (const HostCall& call : host.Calls(kHostAutomate)) switched |= call.index == kParamCurrentChain;
        }
        ASSERT_TRUE(switched) << c.name << ": the chain never switched";
        AEffect* e = host.Effect();
        const int current = host.Binding().GetParamRaw(c.echoed);
        // A stale value equal to the current one could not show whether the echo was ignored.
        ASSERT_NE(current, c.stale) << c.name;
        // The stale value's normalised form, taken from the middle of its slot.
        const float stale = Norm(host.Binding(), c.echoed, c.stale);
        // Up to 8 more blocks of 1,024 frames (0.186 s) the guard holds; the
        // 9th (0.209 s) ends it.
        for (int n = 0; n < 9; ++n) {
            // Each echo is tried before the block that follows it, so the guard is tested from 0
            // to 8 blocks after the switch.
            e->setParameter(e, c.echoed, stale);
            EXPECT_EQ(host.Binding().GetParamRaw(c.echoed), current) << c.name << " ignored after " << n << " blocks";
            host.Process(1024);
        }
        // After 9 blocks, 9216 frames, the guard has lapsed and the same value now applies.
        e->setParameter(e, c.echoed, stale);
        EXPECT_EQ(host.Binding().GetParamRaw(c.echoed), c.stale) << c.name << ": applied after the guard";
    }
}

TEST(IPlugVSTProcess, AHostMaySetAParameterFromInsideAutomate) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Start();
    int echoes = 0;
    // The hook runs as each host call is recorded, so setParameter is entered again from inside
    // automate.
    host.onCall = [&](const HostCall& c) {
        if (c.opcode != kHostAutomate) return;
        ++echoes;
        host.Effect()->setParameter(host.Effect(), c.index, 0.0f);  // an echo with another value
    };
    // An editor change on its own thread, the path that reports begin, automate and end.
    std::thread editor([&] { host.Plug().ChangeParam(kParamGate, 50, true, kChangeFromEditor); });
    editor.join();
    // Only one automate: the re-entrant echo did not lead to a second report.
    EXPECT_EQ(echoes, 1);
    EXPECT_EQ(host.Binding().GetParamRaw(kParamGate), 50) << "the echo guard holds";
}

TEST(IPlugVSTProcess, ProgramReportsUpdateTheDisplayExceptForHostCode7) {
    struct Case {
        const char* product;
        size_t updates;
    } cases[] = {{"REAPER", 1}, {"Fruity Loops", 0}, {"", 1}};
    for (const Case& c : cases) {
        RecordingVstHost host;
        // Set before Create, which identifies the host.
        host.product = c.product;
        ASSERT_NE(host.Create(), nullptr);
        host.ClearCalls();
        std::thread editor([&] {
            // The program is selected under the commit scope on another thread, with flags that
            // ask for a refresh and a report.
            Cindral::CommitScope lock(host.Plug());
            host.Plug().CurrentEngine().SelectProgram(6, kEditRefresh | kEditReport);
        });
        editor.join();
        EXPECT_EQ(host.Calls(kHostUpdateDisplay).size(), c.updates) << c.product;
    }
}

// ---- Parameters ------------------------------------------------------------------------

TEST(IPlugVSTProcess, SetParameterIgnoresWhatTheStoredValueAlreadyIs) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    AEffect* e = host.Effect();
    // 120 lies in fixed key's 0..127 range, so the stored value reads back as 120/127.
    host.Plug().SetParamFromHost(kParamFixedKey, 120);
    const float stored = e->getParameter(e, kParamFixedKey);
    ASSERT_FLOAT_EQ(stored, 120.0f / 127.0f);
    struct Case {
        float delta;
        int expected;
        bool movesKey;  // applied, the value would select another key
    } cases[] = {{0.0009f, 120, true}, {-0.0009f, 120, false}, {0.002f, 121, true}};
    for (const Case& c : cases) {
        host.Plug().SetParamFromHost(kParamFixedKey, 120);
        // Checks the case table against floor(128 * x). Stored 0.94488 maps to 120.945; adding
        // 0.0009 gives 121.06 (key 121), subtracting it gives 120.83 (key 120), and adding 0.002
        // gives 121.20 (key 121).
        ASSERT_EQ(static_cast<int>(std::floor(128.0f * (stored + c.delta))) != 120, c.movesKey) << c.delta;
        e->setParameter(e, kParamFixedKey, stored + c.delta);
        // The +0.0009 case would move the key yet still reads 120: a value that close to the
        // stored one is treated as the stored value. A change of 0.002 is far enough to apply.
        EXPECT_EQ(host.Binding().GetParamRaw(kParamFixedKey), c.expected) << c.delta;
    }
}

TEST(IPlugVSTProcess, IndexesPastTheHostParametersAreNone) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    AEffect* e = host.Effect();
    // A snapshot of the bank before the writes, to show that none of them reached it.
    const std::vector<uint8_t> bank = BankChunk(host);
    // 583 is one past the last host parameter. 65536 + kParamGate would alias the gate if the
    // index were cut to 16 bits.
    for (VstInt32 index : {583, -1, 65536 + kParamGate, 1000}) {
        e->setParameter(e, index, 0.7f);
        // getParameter answers 0 for every one of them.
        EXPECT_EQ(e->getParameter(e, index), 0.0f) << index;
    }
    EXPECT_EQ(BankChunk(host), bank);
    // None of the writes was automated.
    EXPECT_TRUE(host.Calls(kHostAutomate).empty());
}

TEST(IPlugVSTProcess, TheEchoGuardHoldsForAFifthOfASecondOfBlocks) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Start(44100.0f, 1024);
    AEffect* e = host.Effect();
    // An editor change reports an automate, which arms the guard on the gate.
    std::thread editor([&] { host.Plug().ChangeParam(kParamGate, 50, true, kChangeFromEditor); });
    editor.join();
    const float other = Norm(host.Binding(), kParamGate, 80);
    // The host sends 80, not the 50 it was told, so it is ignored as an echo.
    e->setParameter(e, kParamGate, other);
    EXPECT_EQ(host.Binding().GetParamRaw(kParamGate), 50);
    // 8 blocks of 1,024 frames are 0.186 s.
    for (int i = 0; i < 8; ++i) host.Process(1024);
    // The guard is still inside its time, so 80 is ignored again.
    e->setParameter(e, kParamGate, other);
    EXPECT_EQ(host.Binding().GetParamRaw(kParamGate), 50) << "time is left";
    // The ninth block brings the total to 9216 frames, 0.209 s, past a fifth of a second.
    host.Process(1024);
    // The guard's index reads 0 once it has lapsed.
    EXPECT_EQ(host.Binding().GetEchoGuard().Index(), 0);
    e->setParameter(e, kParamGate, other);
    // Now 80 applies.
    EXPECT_EQ(host.Binding().GetParamRaw(kParamGate), 80);
}

TEST(IPlugVSTProcess, GetParameterIsTheStoredValueInItsRange) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    AEffect* e = host.Effect();
    struct Case {
        int index, value;
    } cases[] = {{kParamFixedKey, 0}, {kParamFixedKey, 127}, {kParamFixedKey, 31}, {kParamGate, 1}, {kParamGate, 125}};
    for (const Case& c : cases) {
        host.Plug().SetParamFromHost(c.index, c.value);
        int16_t min = 0, max = 0;
        host.Binding().GetParamRangeInfo(c.index, &min, &max, nullptr, nullptr, 0, nullptr, 0);
        // getParameter maps min..max onto 0..1 in max - min steps, unlike Norm's slot middles. For
        // fixed key, 31 reads 31/127 = 0.2441 and 127 reads exactly 1.
        EXPECT_FLOAT_EQ(e->getParameter(e, c.index), static_cast<float>(c.value - min) / (max - min));
    }
}

// A ScaleStep value set under a wide 'Semitone range' stays stored when the
// range narrows; the host reads it as the nearest end of the new range, its
// value and its text alike. The host's normalised value spans the row's
// widest range, -12..+12, whatever 'Semitone range' holds.
TEST(IPlugVSTProcess, AValueOutsideItsCurrentRangeReadsAsTheNearestEnd) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    AEffect* e = host.Effect();
    // A row's ScaleStep parameter; its display text is read through the dispatcher.
    const int step = kRowScaleStep;
    auto display = [&] {
        char text[64] = {};
        host.Dispatch(kEffGetParamDisplay, step, 0, text);
        return std::string(text);
    };
    struct Case {
        const char* name;
        int stored, range;  // ScaleStep set under -12..12, then 'Semitone range'
        int end;            // the value the host reads
        float normalised;
    } cases[] = {
        {"-12 under 0 ... +7", -12, 3, 0, 12.0f / 24.0f},
        {"+12 under 0 ... +7", 12, 3, 7, 19.0f / 24.0f},
        {"-12 under -7 ... +7", -12, 2, -7, 5.0f / 24.0f},
        {"+12 under -7 ... +7", 12, 2, 7, 19.0f / 24.0f},
        {"-12 under 0 ... +12", -12, 1, 0, 12.0f / 24.0f},
        {"+5 under 0 ... +7 is in range", 5, 3, 5, 17.0f / 24.0f},
        {"-12 under -12 ... +12 is in range", -12, 0, -12, 0.0f},
    };
    // Reads are normalised as (value + 12) / 24. The end 0 gives 12/24, +7 gives 19/24, -7 gives
    // 5/24 and +5 gives 17/24.
    for (const Case& c : cases) {
        // The widest range comes first, so -12 and +12 are accepted as stored values.
        host.Plug().SetParamFromHost(kParamSemitoneRange, 0);
        host.Plug().SetParamFromHost(step, c.stored);
        // Narrowing the range leaves the stored value as it is; only reading clamps it.
        host.Plug().SetParamFromHost(kParamSemitoneRange, c.range);
        const float read = e->getParameter(e, step);
        const std::string shown = display();
        EXPECT_FLOAT_EQ(read, c.normalised) << c.name;
        // The end itself, stored, reads and shows alike.
        host.Plug().SetParamFromHost(step, c.end);
        // The end value is stored as itself.
        EXPECT_EQ(host.Binding().GetParamRaw(step), c.end) << c.name;
        EXPECT_FLOAT_EQ(e->getParameter(e, step), read) << c.name;
        // Its normalised value and its text match those of the clamped out-of-range value.
        EXPECT_EQ(display(), shown) << c.name;
    }
}

// A program change from any source changes most values at once: the host
// updates its display, from the thread that made the change, or for a
// change made in a process call from its next idle call. The resume asks
// for idle calls (need idle) from the host's thread, so that a host that
// idles a plug-in only when asked delivers it with no editor open.
TEST(IPlugVSTProcess, AProgramChangeFromEachSourceUpdatesTheHostsDisplay) {
    struct Case {
        const char* name;
        std::function<void(RecordingVstHost&)> change;
        bool inProcess;
    };
    // Each case moves the program away from where it started, to 5, 6, 7 and 8 in turn.
    const Case cases[] = {
        {"the set-program opcode", [](RecordingVstHost& h) { h.Dispatch(kEffSetProgram, 0, 5); }, false},
        {"'Current program' from the host",
         [](RecordingVstHost& h) { h.Effect()->setParameter(h.Effect(), kParamCurrentProgram, 6 / 127.0f); }, false},
        {"'Current program' from the editor",
         [](RecordingVstHost& h) { h.Plug().ChangeParam(kParamCurrentProgram, 7, false, kChangeFromEditor); }, false},
        {"an incoming program change",
         [](RecordingVstHost& h) {
             VstMidiEvent e{};
             e.type = kVstMidiType;
             e.byteSize = sizeof e;
             e.midiData[0] = static_cast<char>(0xC0);
             e.midiData[1] = 8;
             // The event is queued by the events call and acted on in the block that follows.
             h.SendEvents({e});
             h.Process(512);
         },
         true},
    };
    for (const Case& c : cases) {
        RecordingVstHost host;
        ASSERT_NE(host.Create(), nullptr);
        host.Start();
        // Start's resume asks for idle calls once, from the test's own thread.
        const std::vector<HostCall> asked = host.Calls(kHostNeedIdle);
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_EQ(asked[0].thread, std::this_thread::get_id()) << c.name;
        // Incoming program changes must select programs for the last case to work.
        host.Plug().SetParamFromHost(kParamFltProgChange, kProgChangeSelects);
        // One block after the setting, run before the calls are cleared.
        host.Process(512);
        host.ClearCalls();
        const int before = host.Binding().GetParamRaw(kParamCurrentProgram);
        c.change(host);
        // Each case must really change the program, or no update would be due.
        ASSERT_NE(host.Binding().GetParamRaw(kParamCurrentProgram), before) << c.name;
        if (c.inProcess) {
            EXPECT_TRUE(host.Calls(kHostUpdateDisplay).empty()) << c.name << ": not from the process call";
            // In the in-process case idle answers 1 and delivers the update that was held back
            // from the block.
            EXPECT_EQ(host.Dispatch(kEffIdle), 1) << c.name << ": idle calls still wanted";
        }
        const std::vector<HostCall> updates = host.Calls(kHostUpdateDisplay);
        ASSERT_EQ(updates.size(), 1u) << c.name;
        // The update always comes on the test's thread: as the changing thread in the first three
        // cases, as the idle caller in the last.
        EXPECT_EQ(updates[0].thread, std::this_thread::get_id()) << c.name;
        host.ClearCalls();
        // Later idles and a block report nothing more.
        host.Dispatch(kEffEditIdle);
        host.Process(512);
        host.Dispatch(kEffEditIdle);
        EXPECT_TRUE(host.Calls(kHostUpdateDisplay).empty()) << c.name << ": told once";
    }
}

// A host that types a number into the string-to-parameter opcode gets the
// value shown as that number; the parameter's own texts keep their meaning.
TEST(IPlugVSTProcess, StringToParameterReadsANumberAsTheTextsShowIt) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    struct Case {
        int index;
        const char* text;
        int value;
    } cases[] = {
        {kParamCurrentProgram, "2", 1},   {kParamCurrentProgram, "2.0", 1}, {kParamCurrentProgram, "02", 1},
        {kParamMidiOutChannel, "16", 15}, {kParamSync, "1/16", 5},          {kParamSwing, "10", 10},
    };
    for (const Case& c : cases) {
        // Each parameter starts away from its target (swing at -3, the rest at 0), so a set that
        // did nothing fails the check.
        host.Plug().SetParamFromHost(c.index, c.index == kParamSwing ? -3 : 0);
        std::string text = c.text;
        // The dispatcher answers 1 and parses the host's text from a writable buffer.
        EXPECT_EQ(host.Dispatch(kEffStringToParameter, c.index, 0, text.data()), 1) << c.text;
        // Program texts count from 1, so "2", "2.0" and "02" all select raw 1. Channel "16" is raw
        // 15, and "1/16" is raw 5 of sync.
        EXPECT_EQ(host.Binding().GetParamRaw(c.index), c.value) << c.index << " '" << c.text << "'";
    }
}

// ---- Set-up calls ------------------------------------------------------------------------

TEST(IPlugVSTProcess, BadBlockSizesAreIgnored) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Start(44100.0f, 512);
    // Zero, a negative size, 2^40 and 70000 are all refused, and the block size stays 512.
    for (VstIntPtr size : {VstIntPtr{0}, VstIntPtr{-5}, VstIntPtr{1} << 40, VstIntPtr{70000}}) {
        host.Dispatch(kEffSetBlockSize, 0, size);
        EXPECT_EQ(host.Binding().GetBlockSize(), 512) << size;
    }
    // An ordinary size such as 256 is taken.
    host.Dispatch(kEffSetBlockSize, 0, 256);
    EXPECT_EQ(host.Binding().GetBlockSize(), 256);
    // The sample rate comes in the opt float argument.
    host.Dispatch(kEffSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(host.Binding().GetSampleRate(), 96000.0);
}

TEST(IPlugVSTProcess, OpenPublishesTheChannelsOnce) {
    RecordingVstHost host;
    AEffect* e = host.Create();
    ASSERT_NE(e, nullptr);
    // Creation alone does not mark the host prepared; open does.
    EXPECT_FALSE(host.Binding().HostPrepared());
    host.Dispatch(kEffOpen);
    EXPECT_TRUE(host.Binding().HostPrepared());
    // After open there are zero inputs and two outputs.
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 2);
    // A second open does not ask the host for its product again.
    const size_t asked = host.Calls(kHostGetProductString).size();
    host.Dispatch(kEffOpen);
    EXPECT_EQ(host.Calls(kHostGetProductString).size(), asked);
}

// ---- The transport ---------------------------------------------------------------------

TEST(IPlugVSTProcess, TransportReadersTakeOnlyWhatTheHostVouchesFor) {
    struct Case {
        const char* name;
        bool answers;
        VstInt32 flags;
        double samplePos, ppq, tempo;
        int64_t expectedPos;
        double expectedPpq, expectedTempo;
        bool playing;
        bool hasPpq;
    } cases[] = {
        {"all valid, playing", true, 0x2 | 0x200 | 0x400, 100.4, 3.5, 128.0, 100, 3.5, 128.0, true, true},
        {"rounds to nearest", true, 0x200 | 0x400, 100.5, 1.0, 90.0, 101, 1.0, 90.0, false, true},
        {"no ppq flag", true, 0x2 | 0x400, 10.0, 3.5, 128.0, 10, 0.0, 128.0, true, false},
        {"no tempo flag", true, 0x200, 10.0, 3.5, 128.0, 10, 3.5, 0.0, false, true},
        // A negative song position is a count-in, kept as the host gives it,
        // in quarters and in samples.
        {"negative values", true, 0x200 | 0x400, -10.0, -1.0, -5.0, -10, -1.0, 0.0, false, true},
        {"no answer", false, 0x2 | 0x200 | 0x400, 10.0, 3.5, 128.0, 0, 0.0, 0.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingVstHost host;
        ASSERT_NE(host.Create(), nullptr);
        // With answerTime false, each reader answers 0 or false whatever the flags say.
        host.answerTime = c.answers;
        host.time.flags = c.flags;
        host.time.samplePos = c.samplePos;
        host.time.ppqPos = c.ppq;
        host.time.tempo = c.tempo;
        IPlugVST& b = host.Binding();
        host.ClearCalls();
        // Sample positions round to the nearest sample: 100.4 gives 100 and 100.5 gives 101.
        EXPECT_EQ(b.GetSamplePos(), c.expectedPos);
        // The ppq position counts only when 0x200 is set; a negative one passes through as given.
        EXPECT_EQ(b.GetPPQPos(), c.expectedPpq);
        // Tempo counts only when 0x400 is set and the value is above zero, so -5 gives 0.
        EXPECT_EQ(b.IPlugVST::GetTempo(), c.expectedTempo);
        // Playing is true in exactly the answered cases whose flags include 0x2.
        EXPECT_EQ(b.IPlugVST::IsTransportPlaying(), c.playing);
        const std::vector<HostCall> asked = host.Calls(kHostGetTime);
        // Four readers make four get-time calls, each passing in value the bits it needs: 0 for
        // sample position and for playing, 0x200 for ppq, 0x400 for tempo.
        ASSERT_EQ(asked.size(), 4u);
        EXPECT_EQ(asked[0].value, 0);
        EXPECT_EQ(asked[1].value, 0x200);
        EXPECT_EQ(asked[2].value, 0x400);
        EXPECT_EQ(asked[3].value, 0);
        // HasPPQPos follows the same rule as the ppq reader.
        EXPECT_EQ(b.HasPPQPos(), c.hasPpq);
        // The sample position is always valid where the host answers.
        EXPECT_EQ(b.HasSamplePos(), c.answers);
    }
}

TEST(IPlugVSTProcess, TimeInfoFillsOnlyVouchedFields) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    IPlugVST& b = host.Binding();
    auto& t = host.time;
    t = VstTimeInfo{};
    t.samplePos = 480.0;
    t.ppqPos = 2.0;
    t.tempo = 100.0;
    t.barStartPos = 0.0;
    t.cycleStartPos = 4.0;
    t.cycleEndPos = 8.0;
    t.timeSigNumerator = 3;
    t.timeSigDenominator = 8;

    // -1 marks a tempo the binding did not write.
    ITimeInfo untouched;
    untouched.tempo = -1.0;
    ITimeInfo info = untouched;
    t.flags = 0x2;  // none of the musical values
    b.GetTime(&info);
    // With none of the musical flags set, tempo keeps the -1 marker.
    EXPECT_EQ(info.tempo, -1.0);
    EXPECT_EQ(info.samplePos, 0.0);

    // With these bits set, every field checked below is copied.
    t.flags = 0x2 | 0x4 | 0x3E00;
    info = untouched;
    b.GetTime(&info);
    // The last get-time call passed 0x3E00, the mask of fields the binding reads.
    EXPECT_EQ(host.Calls(kHostGetTime).back().value, 0x3E00);
    EXPECT_EQ(info.samplePos, 480.0);
    EXPECT_EQ(info.ppqPos, 2.0);
    EXPECT_EQ(info.tempo, 100.0);
    EXPECT_EQ(info.lastBar, 0.0);
    EXPECT_EQ(info.cycleStart, 4.0);
    EXPECT_EQ(info.cycleEnd, 8.0);
    EXPECT_EQ(info.numerator, 3);
    EXPECT_EQ(info.denominator, 8);
    // Both are true with 0x2 and 0x4 set.
    EXPECT_TRUE(info.transportRunning);
    EXPECT_TRUE(info.loopEnabled);

    // Unusable values keep what the record held.
    t.flags = 0x200 | 0x400 | 0x1000 | 0x2000;
    // A zero tempo, a negative cycle start and a zero denominator are each refused.
    t.tempo = 0.0;
    t.cycleStartPos = -1.0;
    t.timeSigDenominator = 0;
    info = untouched;
    b.GetTime(&info);
    EXPECT_EQ(info.tempo, -1.0);
    // cycleEnd stays 0 although the host gave 8, because the cycle is taken whole or not at all;
    // the signature is handled the same way, so its numerator stays 0 though the host gave 3.
    EXPECT_EQ(info.cycleEnd, 0.0);
    EXPECT_EQ(info.numerator, 0);
    // 0x2 is absent, so the transport is not running.
    EXPECT_FALSE(info.transportRunning);

    int num = -1, den = -1;
    t.flags = 0x2000;
    t.timeSigNumerator = 6;
    t.timeSigDenominator = 8;
    // GetTimeSig reads the signature while 0x2000 is set.
    b.GetTimeSig(&num, &den);
    EXPECT_EQ(num, 6);
    EXPECT_EQ(den, 8);
    t.flags = 0;
    // Without 0x2000, both outputs are set to 0 instead of being left at -1.
    b.GetTimeSig(&num, &den);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(den, 0);
}

TEST(IPlugVSTProcess, RenderingIsOfflineWhenTheHostSaysSo) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    for (VstIntPtr level : {kProcessLevelOffline, kProcessLevelRealtime, kProcessLevelUser, kProcessLevelUnknown}) {
        host.processLevel = level;
        // Only the offline level counts as offline rendering; realtime, user and unknown do not.
        EXPECT_EQ(host.Binding().IsRenderingOffline(), level == kProcessLevelOffline) << level;
    }
}

}  // namespace
}  // namespace cindral
