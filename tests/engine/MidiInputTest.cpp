// MIDI input: channel and thru modes, held keys with latch and sustain,
// out-of-range keys, learn, program change, filters and the run mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/Random.h"
#include "tests/support/FakeHost.h"
#include "tests/support/MidiOracle.h"
#include "tests/support/TestRandom.h"

namespace cindral {
namespace {

using test::FakeHost;

// Host double that records the note number of each OnLearnNote call in order, so learn tests can
// check which key was taken; the call's other three arguments are ignored.
class LearnHost : public FakeHost {
public:
    std::vector<int> learned;
    void OnLearnNote(int, int, int note, int) override { learned.push_back(note); }
};

// Fixture: a fresh engine in arp operation mode at 48000 Hz on a LearnHost, with helpers that
// write bank and program bytes directly and feed messages straight into ApplyMidiInput, so they
// act at once rather than through the block queue. Tests that loop over cases call SetUp again,
// which builds a new engine on the same host and clears only its midi and reported lists, so
// learned and midiOutChannel carry over between cases.
class MidiInputTest : public ::testing::Test {
protected:
    LearnHost host;
    std::unique_ptr<ArpEngine> e;

    void SetUp() override {
        e = test::MakeEngine(&host);
        test::SetOperationMode(*e, kModeArp);
        e->mSampleRate = 48000;
        // Recomputed after the sample rate is set so the step length in samples matches 48000; the
        // delays checked in OutOfRangeKeysInMode1 depend on it.
        e->UpdateStepLength();
        // Emptied here so checks such as Sent and host.midi.empty() see only what the test itself
        // triggers.
        host.midi.clear();
        host.reported.clear();
    }
    // Bank and Prog return writable references to raw bytes: writing them runs no parameter
    // reaction, unlike the SetParam plus OnParamChange path used by the standalone tests below.
    int8_t& Bank(int i) { return e->mBank.b[i]; }
    int8_t& Prog(int i) { return e->CurProgram().b[i]; }
    // The message type (0x90 or 0x80) and the channel 0 to 15 go in as separate arguments; On and
    // Off use channel 0 unless told otherwise.
    void On(int note, int vel = 100, int ch = 0) { e->ApplyMidiInput(0x90, ch, note, vel); }
    void Off(int note, int ch = 0) { e->ApplyMidiInput(0x80, ch, note, 0); }
    // Matches the full status byte, type with channel, plus both data bytes against everything
    // sent so far; order and offset are not checked.
    bool Sent(int status, int d1, int d2) const {
        for (const IMidiMsg& m : host.midi)
            if (m.status == status && m.data1 == d1 && m.data2 == d2) return true;
        return false;
    }
    // Scans the first count entries and treats an entry with state 0 as empty, so a key counts as
    // down only while its slot is live.
    bool IsDown(int note) const {
        for (int i = 0; i < e->mKeysDown.count; ++i)
            if (e->mKeysDown.notes[i].outNote == note && e->mKeysDown.notes[i].state != 0) return true;
        return false;
    }
    bool IsLatched(int note) const {
        for (int i = 0; i < e->mKeysLatched.count; ++i)
            if (e->mKeysLatched.notes[i].outNote == note && e->mKeysLatched.notes[i].state != 0) return true;
        return false;
    }
};

// Each case sets the input channel (-1 is "any", as the case names show) and the thru mode (0
// disabled, 1 all, 2 except, 3 only), then plays key 60 on one channel. sentThru asks whether the
// raw copy went out on the key's own channel, processed whether the engine took the key. For
// example, with "except" and input channel 3, a key on channel 5 goes out as 0x95 but is not
// played, and a key on channel 3 is played but not copied.
TEST_F(MidiInputTest, ChannelAndThruModes) {
    struct Case {
        const char* name;
        int inChannel, thruMode, channel;
        bool sentThru, processed;
    } cases[] = {
        {"except: other channel goes thru only", 3, 2, 5, true, false},
        {"except: input channel is not sent thru", 3, 2, 3, false, true},
        {"all: other channel sent, not played", 3, 1, 5, true, false},
        {"all: any input channel sent and played", -1, 1, 5, true, true},
        {"disabled: other channel dropped", 3, 0, 5, false, false},
        {"disabled: input channel played", 3, 0, 3, false, true},
        {"except with any: nothing thru", -1, 2, 7, false, true},
        {"only: input channel sent and played", 3, 3, 3, true, true},
        {"only: other channel dropped", 3, 3, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the engine so no key or message from the previous case remains.
        SetUp();
        Bank(bank::kInChannel) = static_cast<int8_t>(c.inChannel);
        Bank(bank::kThruMode) = static_cast<int8_t>(c.thruMode);
        On(60, 100, c.channel);
        // A raw thru copy keeps the incoming channel, so key 60 on channel 5 is expected as 0x90 |
        // 5 = 0x95, 60, 100.
        EXPECT_EQ(Sent(0x90 | c.channel, 60, 100), c.sentThru);
        EXPECT_EQ(IsDown(60), c.processed);
    }
}

// A note-on with velocity 0 must act as that key's release, as MIDI defines. Because 60 was the
// only key, both the keyUp and the allKeysUp one-shot flags are raised.
TEST_F(MidiInputTest, VelocityZeroIsANoteOff) {
    On(60);
    ASSERT_TRUE(IsDown(60));
    e->ApplyMidiInput(0x90, 0, 60, 0);
    EXPECT_FALSE(IsDown(60));
    EXPECT_EQ(e->mOneShot.keyUp, 1);
    EXPECT_EQ(e->mOneShot.allKeysUp, 1);
}

TEST_F(MidiInputTest, LearnTakesTheKeyAndStaysArmedOnItsRelease) {
    // A non-zero mLearnParam arms learn. The next key is handed to the host and used up: it is
    // neither held nor echoed. Its release learns nothing more and leaves learn armed on the same
    // parameter.
    e->mLearnParam = 41;
    On(62);
    ASSERT_EQ(host.learned, std::vector<int>{62});
    EXPECT_EQ(e->mKeysDown.count, 0);
    EXPECT_TRUE(host.midi.empty());
    Off(62);
    EXPECT_EQ(host.learned, std::vector<int>{62});
    EXPECT_EQ(e->mLearnParam, 41);
}

TEST_F(MidiInputTest, ShortKeyStaysLatchedUntilAStepUsedIt) {
    // A key pressed and released before any step used it stays in the latched list. After
    // PrepareStepKeys has let a step take it, the next short key 64 replaces it there. The later
    // release of 60 comes when that key is already up.
    On(60);
    Off(60);
    EXPECT_FALSE(IsDown(60));
    EXPECT_TRUE(IsLatched(60));
    e->PrepareStepKeys();  // a step takes the key
    On(64);
    Off(64);
    Off(60);
    EXPECT_FALSE(IsLatched(60));
    EXPECT_TRUE(IsLatched(64));
}

// Worked example: key 61 plus 3 semitones plus 12 for octave 1 gives 76. It goes out at once, at
// offset 0, on output channel 4 (0x94), with the key's velocity 90 and no scale forcing.
TEST_F(MidiInputTest, ThruStateTransposesAndFollowsTheKey) {
    Bank(bank::kArpState) = 2;  // THRU
    Bank(bank::kTranspSemi) = 3;
    Bank(bank::kOutChannel) = 4;
    host.midiOutChannel = 4;
    Prog(prog::kTranspOct) = 1;
    Prog(prog::kScaleKey) = 2;  // fixed, C
    Prog(prog::kScale) = 2;     // Major: thru notes are never forced
    On(61, 90);
    ASSERT_EQ(host.midi.size(), 1u);
    EXPECT_EQ(host.midi[0].offset, 0);
    EXPECT_EQ(host.midi[0].status, 0x94);
    EXPECT_EQ(host.midi[0].data1, 76);
    EXPECT_EQ(host.midi[0].data2, 90);
    // The release ends note 76, the note that was sent rather than the key number 61, and the
    // output record is freed.
    Off(61);
    ASSERT_EQ(host.midi.size(), 2u);
    EXPECT_EQ(host.midi[1].status, 0x84);
    EXPECT_EQ(host.midi[1].data1, 76);
    EXPECT_EQ(e->mOutNotes.count, 0);
}

// The transposition changes while the key is held, but the note-off must use the note stored at
// the press (60), not a recomputed 65.
TEST_F(MidiInputTest, ThruNoteOffEndsTheNoteItsKeyStarted) {
    Bank(bank::kArpState) = 2;
    On(60);
    Bank(bank::kTranspSemi) = 5;  // changed while the key is down
    Off(60);
    EXPECT_TRUE(Sent(0x80, 60, 100));
    EXPECT_FALSE(Sent(0x80, 65, 100));
    EXPECT_EQ(e->mOutNotes.count, 0);
}

TEST_F(MidiInputTest, HeldKeyIsReleasedAfterTheRangeMovedPastIt) {
    // Key 40 is taken as an arp key at the press. Raising the low range bound to 48 while it is
    // held puts it out of range, yet its release must still clear it from mKeysDown as an ordinary
    // key-up and send no out-of-range thru note-off.
    Bank(bank::kOutOfRangeKeys) = 1;  // "pass thru"
    On(40);
    ASSERT_TRUE(IsDown(40));
    Bank(bank::kInRangeLow) = 48;
    Off(40);
    EXPECT_FALSE(IsDown(40));
    EXPECT_EQ(e->mOneShot.keyUp, 1);
    EXPECT_TRUE(host.midi.empty());  // not mistaken for an out-of-range thru key
}

TEST_F(MidiInputTest, PedalUpEndsThruNotesOfKeysReleasedUnderIt) {
    // With the "arp latch" sustain filter and the pedal down (controller 64, value 127), a
    // released key's thru note keeps sounding. Pedal up clears 'Latch' and frees the record. No
    // block runs, so the test reads the record state rather than waiting for the note-off.
    Bank(bank::kArpState) = 2;
    Bank(bank::kFltSustain) = 2;  // "arp latch"
    e->ApplyMidiInput(0xB0, 0, 64, 127);
    On(60);
    Off(60);
    ASSERT_EQ(e->mOutNotes.count, 1);
    EXPECT_EQ(e->mOutNotes.notes[0].state, kNoteSounding);
    e->ApplyMidiInput(0xB0, 0, 64, 0);
    EXPECT_EQ(Bank(bank::kLatch), 0);
    EXPECT_EQ(e->mOutNotes.notes[0].state, kNoteFree);  // the block pass sends its note-off
}

TEST_F(MidiInputTest, FullOutputListEndsItsOldestThruNote) {
    // Twenty-four held thru keys, 40 to 63, fill the output list on channel 3. The next key, 70,
    // must first end the oldest note (0x83, 40, velocity 64) and then start its own (0x93, 70,
    // 100).
    Bank(bank::kArpState) = 2;
    Bank(bank::kOutChannel) = 3;
    for (int k = 0; k < 24; ++k) On(40 + k);
    host.midi.clear();
    On(70);
    EXPECT_TRUE(Sent(0x83, 40, 64));
    EXPECT_TRUE(Sent(0x93, 70, 100));
}

// A key's release undoes what its press started, whatever changed while it
// was held: afterwards nothing sounds, no key is held, the out-of-range
// count is 0 and the internal clock stops. Each case presses key 40 or 60 on
// channel 2 (the engine plays on channel 1), changes one thing, and releases it.
TEST(MidiInputRelease, UndoesWhatThePressStarted) {
    // before is applied ahead of the press and change while the key is held; learnWhileHeld arms
    // learn in between, and it is disarmed after the release.
    struct Case {
        const char* name;
        int key;
        std::vector<std::pair<int, int>> before;  // parameters before the press
        std::vector<std::pair<int, int>> change;  // parameters while it is held
        bool learnWhileHeld;
    };
    const Case cases[] = {
        {"'MIDI In Channel' moves away", 60, {}, {{kParamMidiInChannel, 3}}, false},
        {"thru copy, 'MIDI Thru Mode' off",
         60,
         {{kParamMidiThruMode, kThruAllChannels}},
         {{kParamMidiThruMode, 0}},
         false},
        {"thru copy, channel filtered",
         60,
         {{kParamMidiThruMode, kThruOnlyInChannel}},
         {{kParamMidiInChannel, 5}},
         false},
        {"thru note, 'ARP State' to \"ON\"", 60, {{kParamArpState, kArpThru}}, {{kParamArpState, kArpOn}}, false},
        {"thru note, program of 16 steps", 60, {{kParamSteps, 0}}, {{kParamSteps, 16}}, false},
        {"thru note, transposed meanwhile", 60, {{kParamArpState, kArpThru}}, {{kParamTranspSemi, 5}}, false},
        {"pass thru, setting changed",
         40,
         {{kParamOutOfRangeKeys, kOutOfRangePassThru}, {kParamInputRangeLow, 48}},
         {{kParamOutOfRangeKeys, kOutOfRangeTruncate}},
         false},
        {"muting key, range moved under it",
         40,
         {{kParamOutOfRangeKeys, kOutOfRangeMuteArp}, {kParamInputRangeLow, 48}},
         {{kParamInputRangeLow, 0}},
         false},
        {"muting key, operation mode 3",
         40,
         {{kParamOutOfRangeKeys, kOutOfRangeMuteArp}, {kParamInputRangeLow, 48}},
         {{kParamOperationMode, kModeDrum}},
         false},
        {"muting key, 'Restart On' \"key\", setting to pass thru",
         40,
         {{kParamOutOfRangeKeys, kOutOfRangeMuteArp}, {kParamInputRangeLow, 48}, {kParamRestartOn, kRestartKey}},
         {{kParamOutOfRangeKeys, kOutOfRangePassThru}},
         false},
        {"chord of 'Steps' 1, operation mode 3", 60, {{kParamSteps, 1}}, {{kParamOperationMode, kModeDrum}}, false},
        {"held key, MIDI learn armed meanwhile", 60, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        // Each case gets its own host and engine, so nothing carries over between cases.
        auto e = test::MakeEngine(&host);
        test::SetOperationMode(*e, kModeArp);
        std::vector<test::SentMsg> out;
        int64_t now = 0;
        // Goes through SetParam and OnParamChange with kChangeRefresh, so the engine reacts as to
        // an edit, unlike a raw bank write.
        auto param = [&](int index, int value) {
            e->SetParam(index, e->mProgram, value, false);
            e->OnParamChange(index, kChangeRefresh);
        };
        // Runs 512-frame blocks and converts each new message to a SentMsg stamped with its
        // absolute sample, now plus offset, and the block size.
        auto run = [&](int blocks) {
            for (int b = 0; b < blocks; ++b) {
                const size_t first = host.midi.size();
                e->ProcessBlock(512);
                for (size_t i = first; i < host.midi.size(); ++i) {
                    const IMidiMsg& m = host.midi[i];
                    out.push_back({now + m.offset, m.offset, 512, m.status, m.data1, m.data2});
                }
                // Only this block's messages are sorted: the range starts at end() minus the
                // number added in this block. The sort is stable, so messages on the same sample
                // keep the order they were sent.
                std::stable_sort(out.end() - static_cast<std::ptrdiff_t>(host.midi.size() - first), out.end(),
                                 [](const test::SentMsg& a, const test::SentMsg& b) { return a.sample < b.sample; });
                now += 512;
            }
        };
        // Splits the status byte into type and channel nibbles. Messages sent immediately are
        // stamped at the current sample with offset 0 and block size 0, meaning between blocks.
        auto input = [&](int status, int d1, int d2) {
            const size_t first = host.midi.size();
            e->ApplyMidiInput(static_cast<uint8_t>(status & 0xF0), static_cast<uint8_t>(status & 0x0F),
                              static_cast<uint8_t>(d1), static_cast<uint8_t>(d2));
            for (size_t i = first; i < host.midi.size(); ++i)
                out.push_back({now, 0, 0, host.midi[i].status, host.midi[i].data1, host.midi[i].data2});
        };
        for (const auto& [index, value] : c.before) param(index, value);
        // Status 0x91 presses the key on channel index 1, while the engine plays on index 0.
        input(0x91, c.key, 100);
        // Thirty blocks of 512 samples hold the key for 15360 samples before the change, long
        // enough for the arp to run.
        run(30);
        for (const auto& [index, value] : c.change) param(index, value);
        if (c.learnWhileHeld) e->mLearnParam = kParamGate;
        run(10);
        input(0x81, c.key, 0);
        e->mLearnParam = 0;
        run(400);  // past the internal clock's stop
        test::OutputRules rules;
        // Cuts at the press (0), the change (15360) and the release (20480): a note that ends at
        // one of these may be as short as that.
        rules.cuts = {0, 30 * 512, 40 * 512};
        // CheckOutput returns an empty string when every rule holds; otherwise the text describes
        // the failure.
        EXPECT_EQ(test::CheckOutput(out, rules), "");
        EXPECT_EQ(e->mOutNotes.count, 0);
        EXPECT_EQ(ArpEngine::CountActive(&e->mKeysDown), 0);
        EXPECT_EQ(e->mOutOfRangeHeld, 0);
        EXPECT_EQ(e->mClockState, kClockOff);
    }
}

// Messages of a block wait for their own sample. 'ARP State' "THRU": each
// key sends its thru note at once when it acts, so the offsets show when.
TEST(MidiInputQueue, EachMessageActsOnItsOwnSample) {
    // offset may lie outside the block on purpose; the expected offsets in Out show where it
    // lands.
    struct Msg {
        int status, note, offset;
    };
    struct Out {
        int status, note, offset;
    };
    struct Case {
        const char* name;
        bool sampleAccurate;
        std::vector<Msg> in;
        std::vector<Out> out;  // in the order sent
    };
    const Case cases[] = {
        {"in offset order, whatever the order handed",
         true,
         {{0x90, 60, 300}, {0x90, 64, 100}},
         {{0x90, 64, 100}, {0x90, 60, 300}}},
        {"one sample keeps the order handed",
         true,
         {{0x90, 60, 50}, {0x80, 60, 50}, {0x90, 60, 50}},
         {{0x90, 60, 50}, {0x80, 60, 50}, {0x90, 60, 50}}},
        {"before the block is its start, past it its last sample",
         true,
         {{0x90, 60, -20}, {0x90, 64, 9000}},
         {{0x90, 60, 0}, {0x90, 64, 511}}},
        {"without sample-accurate timing, the block's start",
         false,
         {{0x90, 64, 100}, {0x90, 60, 300}},
         {{0x90, 64, 0}, {0x90, 60, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        auto e = test::MakeEngine(&host);
        test::SetOperationMode(*e, kModeArp);
        e->mBank.b[bank::kArpState] = kArpThru;
        // The sampleAccurate flag decides whether queued messages keep their own offsets or all
        // act at the block's start.
        e->mBank.b[bank::kSampleAccurate] = c.sampleAccurate ? 1 : 0;
        // ProcessMidiInput only queues each message. Note-ons carry velocity 100, and every other
        // type carries 0.
        for (const Msg& m : c.in) {
            IMidiMsg msg;
            msg.offset = m.offset;
            msg.status = static_cast<uint8_t>(m.status);
            msg.data1 = static_cast<uint8_t>(m.note);
            msg.data2 = m.status == 0x90 ? 100 : 0;
            e->ProcessMidiInput(msg);
        }
        EXPECT_TRUE(host.midi.empty()) << "nothing acts before the block";
        e->ProcessBlock(512);
        // Offsets outside the block are clamped: -20 becomes 0, and 9000 becomes 511, the last
        // sample of a 512-frame block.
        ASSERT_EQ(host.midi.size(), c.out.size());
        for (size_t i = 0; i < c.out.size(); ++i) {
            EXPECT_EQ(host.midi[i].status, c.out[i].status) << i;
            EXPECT_EQ(host.midi[i].data1, c.out[i].note) << i;
            EXPECT_EQ(host.midi[i].offset, c.out[i].offset) << i;
        }
    }
}

// A block that brings more messages than the queue holds loses none: the
// ones queued so far act at once, at the block's start, in their order.
TEST(MidiInputQueue, AFullQueueActsAtTheBlocksStart) {
    FakeHost host;
    auto e = test::MakeEngine(&host);
    test::SetOperationMode(*e, kModeArp);
    // Passing "other CC" makes each controller 7 message produce exactly one output message, so
    // the counts show when each one acted.
    e->mBank.b[bank::kFltOtherCC] = kFilterPassThru;
    // One message more than kInputQueueSize, all at offset 400.
    for (int k = 0; k <= kInputQueueSize; ++k) {
        IMidiMsg msg;
        msg.offset = 400;
        msg.status = 0xB0;
        msg.data1 = 7;
        // k % 128 keeps data2 a valid 7-bit byte and numbers the messages, so the order of the
        // output can be checked.
        msg.data2 = static_cast<uint8_t>(k % 128);
        e->ProcessMidiInput(msg);
    }
    // When the last message finds the queue full, the queued ones act at once and the new one is
    // queued.
    ASSERT_EQ(host.midi.size(), static_cast<size_t>(kInputQueueSize));  // acted at once
    e->ProcessBlock(512);
    ASSERT_EQ(host.midi.size(), static_cast<size_t>(kInputQueueSize) + 1);
    for (int k = 0; k <= kInputQueueSize; ++k) EXPECT_EQ(host.midi[k].data2, k % 128) << k;
    // The one queued after the flush keeps its own offset 400 in the block.
    EXPECT_EQ(host.midi.back().offset, 400);
}

// A key struck again without its release: its thru copy and its thru note
// are struck again, never stacked, and one release ends both.
TEST_F(MidiInputTest, AKeyStruckAgainIsNeverStacked) {
    // With thru for all channels and 'ARP State' "THRU", a key on channel 1 yields both a raw copy
    // and the engine's own thru note.
    Bank(bank::kThruMode) = kThruAllChannels;
    Bank(bank::kArpState) = kArpThru;
    On(60, 100, 1);
    On(60, 90, 1);
    Off(60, 1);
    std::vector<test::SentMsg> out;
    // Everything is stamped at sample 0 with a cut there, so CheckOutput's pairing rules show that
    // a restrike replaces the sounding note instead of stacking a second one.
    for (const IMidiMsg& m : host.midi) out.push_back({0, 0, 0, m.status, m.data1, m.data2});
    test::OutputRules rules;
    rules.cuts = {0};
    EXPECT_EQ(test::CheckOutput(out, rules), "");
    // The raw copy goes out again on the key's channel, 0x91, with the new velocity 90.
    EXPECT_TRUE(Sent(0x91, 60, 90));  // the copy, struck again
}

TEST_F(MidiInputTest, RunModeTable) {
    // Keys are pressed before the state, steps and mute are written, so the same keys are held in
    // every case. The table shows, for example, that state 4 gives run mode 0 with one key and 4
    // with two, and that mute 2 gives 0 even for "ON" with 16 steps.
    struct Case {
        const char* name;
        int arpState, steps, keys, mute;
        int runMode;
    } cases[] = {
        {"ON, 16 steps", 1, 16, 0, 0, 4},
        {"ON, 16 steps, muted by an out-of-range key", 1, 16, 1, 2, 0},
        {"ON, 1 step", 1, 1, 1, 0, 3},
        {"ON, 0 steps", 1, 0, 1, 0, 1},
        {"THRU", 2, 16, 1, 0, 1},
        {"OFF", 0, 16, 3, 0, 0},
        {"OFF / CC thru", 3, 16, 3, 0, 0},
        {"2k auto on/off, 1 key", 4, 16, 1, 0, 0},
        {"2k auto on/off, 2 keys", 4, 16, 2, 0, 4},
        {"2k auto on/thru, 1 key", 5, 16, 1, 0, 2},
        {"3k auto on/off, 2 keys", 6, 16, 2, 0, 0},
        {"3k auto on/off, 3 keys", 6, 16, 3, 0, 4},
        {"3k auto on/thru, 2 keys", 7, 16, 2, 0, 2},
        {"3k auto on/thru, 3 keys", 7, 16, 3, 0, 4},
        {"stored state 9", 9, 16, 3, 0, 0},
        {"stored steps 100 act as 64", 1, 100, 1, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Keys 60, 64 and 68, four semitones apart.
        for (int k = 0; k < c.keys; ++k) On(60 + 4 * k);
        Bank(bank::kArpState) = static_cast<int8_t>(c.arpState);
        Prog(prog::kSteps) = static_cast<int8_t>(c.steps);
        // Written directly, as an out-of-range muting key would leave it.
        e->mOutOfRangeMute = static_cast<uint8_t>(c.mute);
        EXPECT_EQ(e->GetRunMode(), c.runMode);
    }
}

TEST_F(MidiInputTest, SustainPedal) {
    // Filter 0 ignores the pedal, 1 passes it thru, 2 is "arp latch" and 3 is "latch+sust", as the
    // names show. With low polarity, values 1, 64 and 127 count as down and 0 as up; high polarity
    // swaps this. Down sets 'Latch' to 1 for "arp latch" and to 2 for "latch+sust". Passed thru on
    // output channel 2 (0xB2), high polarity inverts the value: 127 - 100 = 27.
    struct Case {
        const char* name;
        int filter, polarity, value;
        int latch;      // 'Latch' afterwards, -1: unchanged (0)
        int sentValue;  // controller 64 sent with this value, -1 none
    } cases[] = {
        {"arp latch, low, down", 2, 0, 127, 1, -1},       {"arp latch, low, 1 is down", 2, 0, 1, 1, -1},
        {"arp latch, low, up", 2, 0, 0, 0, -1},           {"arp latch, high, 0 is down", 2, 1, 0, 1, -1},
        {"arp latch, high, 127 is up", 2, 1, 127, 0, -1}, {"latch+sust, low, down", 3, 0, 64, 2, -1},
        {"latch+sust, high, down", 3, 1, 0, 2, -1},       {"pass thru, low", 1, 0, 100, 0, 100},
        {"pass thru, high inverts", 1, 1, 100, 0, 27},    {"ignore", 0, 0, 127, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bank(bank::kFltSustain) = static_cast<int8_t>(c.filter);
        Bank(bank::kSustainPolarity) = static_cast<int8_t>(c.polarity);
        host.midiOutChannel = 2;
        e->ApplyMidiInput(0xB0, 0, 64, c.value);
        EXPECT_EQ(Bank(bank::kLatch), c.latch);
        if (c.sentValue >= 0) {
            ASSERT_EQ(host.midi.size(), 1u);
            EXPECT_TRUE(Sent(0xB2, 64, c.sentValue));
        } else {
            EXPECT_TRUE(host.midi.empty());
        }
    }
}

TEST_F(MidiInputTest, ControllerAndBendFilters) {
    // Each filter byte is 1 to pass or 0 to ignore its type, and a passed message goes out on
    // channel 5 as type | 5. The mod wheel (controller 1) with its own filter off falls to the
    // other-CC filter. Channel pressure is a two-byte message, so its value rides in data1 and
    // data2 goes out as 0. A data byte above 127 blocks the message whatever the filters say.
    struct Case {
        const char* name;
        int type, d1, d2;
        int pbend, mwheel, atouch, other;
        bool sent;
        int sentD2;
    } cases[] = {
        {"pitch bend passed", 0xE0, 0, 64, 1, 0, 0, 0, true, 64},
        {"pitch bend ignored", 0xE0, 0, 64, 0, 0, 0, 0, false, 0},
        {"mod wheel passed", 0xB0, 1, 80, 0, 1, 0, 0, true, 80},
        {"mod wheel ignored, other CC ignored", 0xB0, 1, 80, 0, 0, 0, 0, false, 0},
        {"mod wheel ignored goes as other CC", 0xB0, 1, 80, 0, 0, 0, 1, true, 80},
        {"other CC passed", 0xB0, 74, 33, 0, 0, 0, 1, true, 33},
        {"other CC ignored", 0xB0, 74, 33, 0, 0, 0, 0, false, 0},
        {"channel pressure goes with data2 0", 0xD0, 90, 55, 0, 0, 1, 0, true, 0},
        {"channel pressure ignored", 0xD0, 90, 0, 0, 0, 0, 0, false, 0},
        {"poly pressure passed", 0xA0, 60, 70, 0, 0, 1, 0, true, 70},
        {"data above 127 never passes", 0xB0, 74, 200, 0, 0, 0, 1, false, 0},
        {"data1 above 127 never passes", 0xE0, 130, 1, 1, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bank(bank::kFltPitchBend) = static_cast<int8_t>(c.pbend);
        Bank(bank::kFltModWheel) = static_cast<int8_t>(c.mwheel);
        Bank(bank::kFltAftertouch) = static_cast<int8_t>(c.atouch);
        Bank(bank::kFltOtherCC) = static_cast<int8_t>(c.other);
        host.midiOutChannel = 5;
        e->ApplyMidiInput(static_cast<uint8_t>(c.type), 0, static_cast<uint8_t>(c.d1), static_cast<uint8_t>(c.d2));
        ASSERT_EQ(host.midi.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(host.midi[0].status, c.type | 5);
            EXPECT_EQ(host.midi[0].data1, c.d1);
            EXPECT_EQ(host.midi[0].data2, c.sentD2);
        }
    }
}

TEST_F(MidiInputTest, AllNotesOffControllerAndOffState) {
    // Controller 123 raises the allNotesOff one-shot flag instead of being sent on.
    e->ApplyMidiInput(0xB0, 0, 123, 0);
    EXPECT_EQ(e->mOneShot.allNotesOff, 1);
    // 'ARP State' "OFF" drops every controller.
    SetUp();
    // With 'ARP State' "OFF", controller 123 and pitch bend are both dropped, even though other
    // CCs pass, and no flag is raised.
    Bank(bank::kArpState) = 0;
    Bank(bank::kFltOtherCC) = 1;
    e->ApplyMidiInput(0xB0, 0, 123, 0);
    e->ApplyMidiInput(0xE0, 0, 0, 64);
    EXPECT_EQ(e->mOneShot.allNotesOff, 0);
    EXPECT_TRUE(host.midi.empty());
}

TEST_F(MidiInputTest, ProgramChange) {
    // "set own program" leaves chain mode, also with 'ARP State' "OFF".
    Bank(bank::kNumChains) = 16;
    Bank(bank::kCurChain) = 2;
    e->mChain = 2;
    Bank(bank::kArpState) = 0;
    Bank(bank::kFltProgChange) = 1;
    // Program 5 is selected, and chain mode is left in both the engine and the bank byte.
    e->ApplyMidiInput(0xC0, 0, 5, 0);
    EXPECT_EQ(e->mProgram, 5);
    EXPECT_EQ(e->mChain, kNone);
    EXPECT_EQ(Bank(bank::kCurChain), kNone);
    // A program number above 127 is ignored, so program 5 stays.
    e->ApplyMidiInput(0xC0, 0, 200, 0);
    EXPECT_EQ(e->mProgram, 5);

    // Filter 2 passes the change on to output channel 6 unless 'ARP State' is "OFF". In none of
    // these cases is the engine's program changed: it stays 0.
    struct Case {
        const char* name;
        int filter, arpState;
        bool sent;
    } cases[] = {
        {"pass thru", 2, 1, true},
        {"pass thru with OFF", 2, 0, false},
        {"ignore", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bank(bank::kFltProgChange) = static_cast<int8_t>(c.filter);
        Bank(bank::kArpState) = static_cast<int8_t>(c.arpState);
        host.midiOutChannel = 6;
        e->ApplyMidiInput(0xC0, 0, 5, 0);
        EXPECT_EQ(Sent(0xC6, 5, 0), c.sent);
        EXPECT_EQ(e->mProgram, 0);
    }
}

TEST_F(MidiInputTest, ChannelPressureReevaluatesOnlyOnChangeAndWhenUsed) {
    // Chain 0 has one variation whose condition is aftertouch >= 64. Pressure 100 meets it, so
    // variation 0 is chosen. After the bank byte is reset to -1, the same pressure again changes
    // nothing, while 101 leads to a new evaluation.
    Bank(bank::kNumChains) = 16;
    Bank(bank::kCurChain) = 0;
    Bank(bank::kInputQuant) = 0;
    e->mChain = 0;
    ChainVar_t& v = e->mChains[0].vars[0];
    v.cond[0] = 14;  // aftertouch
    v.cond[1] = 2;   // >=
    v.cond[2] = 64;
    v.cond[5] = -1;
    e->ApplyMidiInput(0xD0, 0, 100, 0);
    EXPECT_EQ(Bank(bank::kChainVariation), 0);
    Bank(bank::kChainVariation) = -1;
    e->ApplyMidiInput(0xD0, 0, 100, 0);  // same value: nothing
    EXPECT_EQ(Bank(bank::kChainVariation), -1);
    e->ApplyMidiInput(0xD0, 0, 101, 0);
    EXPECT_EQ(Bank(bank::kChainVariation), 0);

    // No condition on aftertouch: a change evaluates nothing.
    Bank(bank::kChainVariation) = -1;
    // The condition now tests the number of keys. A pressure change evaluates nothing, yet
    // mLastPressure still records the new value 7.
    v.cond[0] = 5;  // num. keys >= 0 would hold
    v.cond[2] = 0;
    e->ApplyMidiInput(0xD0, 0, 7, 0);
    EXPECT_EQ(Bank(bank::kChainVariation), -1);
    EXPECT_EQ(e->mLastPressure, 7);
}

TEST_F(MidiInputTest, OutOfRangeKeysInMode1) {
    // In range 48 to 72 with +2 semitones and octave 1. Under "pass thru", key 80 goes out at once
    // as 82, semitones only and no octave, on channel 1, and is not held as an arp key.
    Bank(bank::kInRangeLow) = 48;
    Bank(bank::kInRangeHigh) = 72;
    Bank(bank::kTranspSemi) = 2;
    Prog(prog::kTranspOct) = 1;
    host.midiOutChannel = 1;
    Bank(bank::kOutChannel) = 1;

    // "pass thru": sent with the semitone transposition only.
    Bank(bank::kOutOfRangeKeys) = 1;
    On(80);
    EXPECT_TRUE(Sent(0x91, 82, 100));
    EXPECT_FALSE(IsDown(80));
    Off(80);
    EXPECT_TRUE(Sent(0x81, 82, 100));

    // "pass thru + mute arp": a record that starts on the next step.
    SetUp();
    Bank(bank::kInRangeLow) = 48;
    Bank(bank::kInRangeHigh) = 72;
    Bank(bank::kTranspSemi) = 2;
    Bank(bank::kOutChannel) = 1;
    Bank(bank::kOutOfRangeKeys) = 2;
    Prog(prog::kGate) = 50;
    // Worked example: position 2.25 leaves 0.75 of a step until the boundary. The expected 4499
    // and 4499 + 3000 imply a step of 6000 samples: 0.75 x 6000 = 4500 samples after the previous
    // block's last sample, which is 4499 from this block's first. 'Gate' 50 % of 6000 gives 3000.
    e->mStepPosSteps = 2.25;
    On(80);
    ASSERT_EQ(e->mOutNotes.count, 1);
    const NoteRec_t& r = e->mOutNotes.notes[0];
    EXPECT_EQ(r.inNote, 80);
    EXPECT_EQ(r.outNote, 82);
    EXPECT_EQ(r.channel, 1);
    EXPECT_EQ(r.state, kNoteNew);
    EXPECT_EQ(r.held, 2);
    // From this block's first sample: the boundary 4,500 samples after the
    // previous block's last one, and the note's end 'Gate' 50 % later.
    EXPECT_FLOAT_EQ(r.onDelay, 4499);
    EXPECT_FLOAT_EQ(r.offCountdown, 4499 + 3000);
    // The key mutes the arp and is counted as a held out-of-range key; nothing is sent until a
    // block runs.
    EXPECT_EQ(e->mOutOfRangeMute, 1);
    EXPECT_EQ(e->mOutOfRangeHeld, 1);
    EXPECT_TRUE(host.midi.empty());
    Off(80);
    EXPECT_EQ(e->mOutOfRangeHeld, 0);
    EXPECT_EQ(e->mOutNotes.notes[0].held, 0);
    // A second release of the same key leaves the count at 0 instead of taking it below.
    Off(80);
    EXPECT_EQ(e->mOutOfRangeHeld, 0);

    // With 'ARP State' "OFF" nothing happens.
    SetUp();
    // With 'ARP State' "OFF", an out-of-range key is not passed thru either.
    Bank(bank::kInRangeLow) = 48;
    Bank(bank::kInRangeHigh) = 72;
    Bank(bank::kOutOfRangeKeys) = 1;
    Bank(bank::kArpState) = 0;
    On(80);
    EXPECT_TRUE(host.midi.empty());
}

TEST_F(MidiInputTest, RestartRules) {
    // restartOn 0, 1 and 2 are "beat 0", "key" and "1st key", as the names show; mMode is written
    // directly to set the mode.
    struct Case {
        const char* name;
        int restartOn, mode, keys;
        int restartState;
        bool clockRuns;
    } cases[] = {
        {"1st key: first key", 2, 1, 1, 1, true},     {"1st key: second key does not", 2, 1, 2, 1, true},
        {"key: every key", 1, 1, 3, 1, true},         {"beat 0: first key starts the clock", 0, 1, 1, 1, true},
        {"mode 4 needs two keys", 1, 4, 1, 0, false}, {"mode 4, two keys", 1, 4, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bank(bank::kRestartOn) = static_cast<int8_t>(c.restartOn);
        e->mMode = static_cast<uint8_t>(c.mode);
        for (int k = 0; k < c.keys; ++k) {
            // Before the second key, -3 marks the first key's restart as done. A "1st key" restart
            // must leave it at -3, while "key" sets the state again.
            if (k == 1) e->mRestartState = -3;  // the first key's restart is done
            On(60 + k);
        }
        if (c.keys > 1 && c.restartOn == 2)
            EXPECT_EQ(e->mRestartState, -3);
        else
            EXPECT_EQ(e->mRestartState, c.restartState);
        // Any non-zero clock state counts as running; in mode 4, one key neither restarts nor
        // starts the clock.
        EXPECT_EQ(e->mClockState != 0, c.clockRuns);
    }
}

TEST_F(MidiInputTest, ThruHeldKeysAndExpire) {
    // Keys 60 and 64 are down, and 60 already has a sounding output record with held 2.
    // ThruHeldKeys must send a thru note only for 64, which has no record.
    On(60);
    On(64);
    NoteRec_t rec{};
    rec.inNote = 60;
    rec.outNote = 60;
    rec.state = kNoteSounding;
    e->AddOutputNote(&e->mOutNotes, &rec, nullptr, 2);
    // The stored record's state is set again so it counts as sounding, whatever AddOutputNote
    // stored.
    e->mOutNotes.notes[0].state = kNoteSounding;
    e->ThruHeldKeys();
    EXPECT_EQ(e->mOutNotes.notes[0].held, 2);
    EXPECT_TRUE(Sent(0x90, 64, 100));
    EXPECT_FALSE(Sent(0x90, 60, 100));

    // Expire: the key 60 goes up; its note without countdown ends.
    Bank(bank::kLatch) = 1;
    Off(60);
    e->ExpireOutputNotes();
    EXPECT_EQ(e->mOutNotes.notes[0].state, kNoteFree);
    EXPECT_EQ(e->mOutNotes.notes[0].held, 0);
    EXPECT_EQ(e->mOutNotes.notes[1].state, kNoteSounding);
}

TEST_F(MidiInputTest, RandomInputSendsOnlyValidMessages) {
    // A fixed seed makes the 40 rounds repeat exactly.
    ArpSeed(11);
    for (int round = 0; round < 40; ++round) {
        SetUp();
        for (int i : {bank::kInChannel, bank::kThruMode, bank::kArpState, bank::kLatch, bank::kOutOfRangeKeys,
                      bank::kFltPitchBend, bank::kFltModWheel, bank::kFltAftertouch, bank::kFltOtherCC,
                      bank::kFltSustain, bank::kTranspSemi, bank::kInRangeLow, bank::kInRangeHigh, bank::kRestartOn})
            Bank(i) = static_cast<int8_t>(ArpRand() % 5 - (i == bank::kInChannel ? 1 : 0));
        Bank(bank::kTranspSemi) = static_cast<int8_t>(ArpRand() % 25 - 12);
        Bank(bank::kInRangeHigh) = 127;
        Prog(prog::kTranspOct) = static_cast<int8_t>(ArpRand() % 7 - 3);
        Prog(prog::kSteps) = static_cast<int8_t>(ArpRand() % 3);
        for (int i = 0; i < 300; ++i) {
            // Types 0x80 to 0xE0 on any channel, with data bytes up to 255, so invalid bytes are
            // offered too.
            const uint8_t type = static_cast<uint8_t>(0x80 + 0x10 * (ArpRand() % 7));
            e->ApplyMidiInput(type, ArpRand() % 16, ArpRand() % 256, ArpRand() % 256);
        }
        // Every output must have a status byte and 7-bit data. The offset must be 0 because no
        // block ran and every message was sent at once.
        for (const IMidiMsg& m : host.midi) {
            EXPECT_GE(m.status, 0x80);
            EXPECT_LE(m.data1, 127);
            EXPECT_LE(m.data2, 127);
            EXPECT_EQ(m.offset, 0);
        }
        EXPECT_LE(e->mOutNotes.count, kMaxNotes);
        EXPECT_LE(e->mKeysDown.count, kMaxNotes);
    }
}

}  // namespace
}  // namespace cindral

namespace cindral {
namespace {

// Thru states, auto states, range changes and thru modes under random input:
// every note-on is ended on its own channel, and nothing sounds once keys,
// pedal and latch are released and the transport has stopped.
class MidiInputRandomTest : public ::testing::TestWithParam<int> {};

TEST_P(MidiInputRandomTest, EveryThruAndArpNoteIsEnded) {
    // The parameter is the operation mode, 1 or 2; each mode runs 300 seeds, and the seed mixes in
    // the mode so the two modes play different scripts.
    const int mode = GetParam();
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        ArpSeed(seed * 131u + static_cast<uint32_t>(mode));
        FakeHost host;
        auto e = test::MakeEngine(&host);
        test::SetOperationMode(*e, mode);
        const auto rnd = test::RandIn;
        std::string log;  // the actions, so that a failure names its script
        std::vector<test::SentMsg> out;
        int64_t now = 0;
        // Index into host.midi of the first message not yet copied to out.
        size_t collected = 0;
        // What the engine sent since the last look; blockFrames 0: between blocks.
        auto collect = [&](int blockFrames) {
            const size_t first = out.size();
            for (size_t i = collected; i < host.midi.size(); ++i) {
                const IMidiMsg& m = host.midi[i];
                out.push_back({now + m.offset, m.offset, blockFrames, m.status, m.data1, m.data2});
                log += "  -> " + std::to_string(m.status) + " " + std::to_string(m.data1) + " " +
                       std::to_string(m.data2) + "\n";
            }
            collected = host.midi.size();
            // In time order, as a host's output queue keeps them.
            std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                             [](const test::SentMsg& a, const test::SentMsg& b) { return a.sample < b.sample; });
        };
        // Where the script acted: a note ending there may be as short as that.
        test::OutputRules rules;
        // Records a cut at the current sample, logs the action, applies it as an edit and collects
        // whatever it sent.
        auto param = [&](int index, int value) {
            rules.cuts.insert(now);
            log += "param " + std::to_string(index) + " " + std::to_string(value) + "\n";
            e->SetParam(index, e->mProgram, value, false);
            e->OnParamChange(index, 1);
            collect(0);
        };
        auto midi = [&](int status, int d1, int d2) {
            rules.cuts.insert(now);
            log += "midi " + std::to_string(status) + " " + std::to_string(d1) + " " + std::to_string(d2) + "\n";
            e->ApplyMidiInput(static_cast<uint8_t>(status & 0xF0), static_cast<uint8_t>(status & 0x0F),
                              static_cast<uint8_t>(d1), static_cast<uint8_t>(d2));
            collect(0);
        };
        // Routing is set once: raw thru of a message passes or not as the
        // routing stands when it arrives, as in any MIDI router.
        param(kParamMidiInChannel, rnd(-1, 1));
        param(kParamMidiThruMode, rnd(0, 2));
        std::vector<int> held;
        // While playing, the song position advances by the block's length in beats, n / sampleRate
        // x tempo / 60.
        auto block = [&](int n) {
            log += "block " + std::to_string(n) + (host.playing ? " playing " : " stopped ") +
                   std::to_string(host.songPos) + "\n";
            e->ProcessBlock(n);
            collect(n);
            now += n;
            if (host.playing) host.songPos += n / host.sampleRate * host.tempo / 60.0;
        };
        // 300 actions. About 25 % press a key 30 to 100 on channel 0 or 1, and 20 % release a held
        // key on both channels, since its press channel is not kept. When no key is held, those
        // draws fall to the pedal. The rest toggle the transport, move the song position, change
        // parameters, or (22 %) run blocks of 1 to 4096 frames, 1 to 20000 samples in all.
        for (int step = 0; step < 300; ++step) {
            const int r = rnd(0, 99);
            if (r < 25) {
                const int key = rnd(30, 100);
                midi(0x90 | rnd(0, 1), key, rnd(1, 127));
                held.push_back(key);
            } else if (r < 45 && !held.empty()) {
                const size_t i = static_cast<size_t>(rnd(0, static_cast<int>(held.size()) - 1));
                midi(0x80, held[i], 0);
                midi(0x81, held[i], 0);
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (r < 50) {
                midi(0xB0, 64, rnd(0, 1) * 127);
            } else if (r < 53) {
                host.playing = !host.playing;
            } else if (r < 55) {
                host.songPos = rnd(0, 64) / 4.0;
            } else if (r < 60) {
                param(kParamArpState, rnd(0, 7));  // every 'ARP State'
            } else if (r < 63) {
                // Either bound gets a low value 0 to 70 or a high one 50 to 127, so ranges may
                // become empty or inverted.
                param(rnd(0, 1) ? kParamInputRangeLow : kParamInputRangeHigh, rnd(0, 1) ? rnd(0, 70) : rnd(50, 127));
            } else if (r < 66) {
                param(kParamOutOfRangeKeys, rnd(0, 2));
            } else if (r < 68) {
                param(kParamTranspSemi, rnd(-12, 12));
            } else if (r < 70) {
                param(kParamTranspOct, rnd(-3, 3));
            } else if (r < 72) {
                param(kParamFltSustain, rnd(0, 3));
            } else if (r < 74) {
                param(kParamSteps, rnd(0, 16));
            } else if (r < 78) {
                param(kParamRestartOn, rnd(0, 3));
            } else {
                const int n = rnd(1, 4096);
                // The last block of a run is cut short to what is left.
                for (int left = rnd(1, 20000); left > 0; left -= n) block(std::min(n, left));
            }
        }
        for (int key : held) {
            midi(0x80, key, 0);
            midi(0x81, key, 0);
        }
        midi(0xB0, 64, 0);
        // Latch released by the pedal; the editor's way is a finding below.
        param(kParamFltSustain, 2);
        // With the "arp latch" filter set, a pedal press and release on each channel clears any
        // latch.
        for (int ch = 0; ch < 2; ++ch) {
            midi(0xB0 | ch, 64, 127);
            midi(0xB0 | ch, 64, 0);
        }
        param(kParamLatch, 0);
        block(512);
        // With the transport stopped, 800 blocks of 4096 samples give the internal clock time to
        // stop and every note time to end.
        host.playing = false;
        for (int i = 0; i < 800; ++i) {
            const size_t before = log.size();
            block(4096);
            // host.midi is never cleared, so the log keeps only the first of these blocks, and
            // only when something was ever sent.
            if (host.midi.empty() || i > 0) log.resize(before);  // keep the log short
        }

        // Records still left in the output list are added to the log to explain a failure.
        for (int i = 0; i < e->mOutNotes.count; ++i) {
            const NoteRec_t& r = e->mOutNotes.notes[i];
            log += "left: note " + std::to_string(r.outNote) + " key " + std::to_string(r.inNote) + " state " +
                   std::to_string(r.state) + " held " + std::to_string(r.held) + " countdown " +
                   std::to_string(r.offCountdown) + "\n";
        }
        log += "arp state " + std::to_string(e->mBank.b[bank::kArpState]) + " clock " + std::to_string(e->mClockState) +
               "\n";
        // Keys come on channels 1 and 2, and the engine plays on channel 1:
        // a key copied unchanged by 'MIDI Thru Mode' and the engine's own note
        // of that key may sound there at once, two instances that each get
        // their own note-off.
        rules.restrikes = test::Restrikes::kCounted;
        ASSERT_EQ(test::CheckOutput(out, rules), "") << log;
    }
}

// Found by the random input above (seed 295, mode 1), outside MIDI input:
// 'ARP State' "OFF / CC thru" stops the clock without ending the notes that
// "latch+sust" holds, and 'Latch' set to "off" in the editor does not release
// them either, so they sound for ever. Kept until the parameter reactions
// mend it.
TEST(MidiInputFindings, LatchOffEndsLatchSustNotesAfterArpStateOff) {
    // 'Latch' 2 holds key 60 for 40 blocks. After its release, 'ARP State' goes to 3 ("OFF / CC
    // thru") and then 'Latch' to 0, through the same edit path as the random test, and 1000 blocks
    // run.
    FakeHost host;
    auto e = test::MakeEngine(&host);
    test::SetOperationMode(*e, kModeArp);
    auto param = [&](int index, int value) {
        e->SetParam(index, e->mProgram, value, false);
        e->OnParamChange(index, 1);
    };
    param(kParamLatch, 2);
    e->ApplyMidiInput(0x90, 0, 60, 100);
    for (int i = 0; i < 40; ++i) e->ProcessBlock(512);
    e->ApplyMidiInput(0x80, 0, 60, 0);
    e->ProcessBlock(512);
    param(kParamArpState, 3);
    e->ProcessBlock(512);
    param(kParamLatch, 0);
    for (int i = 0; i < 1000; ++i) e->ProcessBlock(512);
    // Adds one for each note-on with a velocity above 0 and subtracts one for each note-off over
    // everything sent; 0 means every started note was ended.
    int sounding = 0;
    for (const IMidiMsg& m : host.midi) {
        if ((m.status & 0xF0) == 0x90 && m.data2 > 0)
            ++sounding;
        else if ((m.status & 0xF0) == 0x80)
            --sounding;
    }
    EXPECT_EQ(sounding, 0);
}

// Runs the random test in operation modes 1 and 2, named mode_1 and mode_2.
INSTANTIATE_TEST_SUITE_P(Modes, MidiInputRandomTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "mode_" + std::to_string(info.param); });

}  // namespace
}  // namespace cindral
