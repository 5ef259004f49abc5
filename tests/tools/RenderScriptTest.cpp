// The render tool's script format: every line kind, its errors with their
// line numbers, input on its own sample, warnings, the output handed on
// block by block, and the MIDI file it writes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ArpEngine.h"
#include "engine/Chunks.h"
#include "tests/tools/RenderTestSupport.h"
#include "tools/MidiFile.h"

namespace cindral::render::test {
namespace {

struct BadScript {
    const char* name;
    const char* script;
    const char* error;  // the whole message must contain this
};

const BadScript kBadScripts[] = {
    {"unknown_command", "jump 5", "line 1: unknown command 'jump'"},
    {"tempo_zero", "tempo 0", "line 1: tempo must be a number above 0"},
    {"tempo_text", "tempo fast", "got 'fast'"},
    {"rate_negative", "rate -48000", "line 1: rate must be a number above 0"},
    {"block_zero", "block 0", "line 1: block must be a whole number 1..1048576, got '0'"},
    {"block_huge", "block 99999999", "block must be a whole number"},
    {"block_fraction", "block 5.5", "got '5.5'"},
    {"mode_five", "mode 5", "line 1: mode must be a whole number 1..4"},
    {"param_without_value", "param 41", "line 1: usage: param INDEX VALUE"},
    {"param_unused_index", "param 25 1", "line 1: parameter 25 is not used in mode 1"},
    {"param_index_range", "param 2000 1", "parameter index must be a whole number 0..958"},
    {"param_fraction", "param 41 9.5", "parameter value must be a whole number"},
    {"at_in_the_past", "run 1000\nat 10 on 60 100", "line 2: sample 10 lies before the current time 1000"},
    {"at_note_range", "at 0 on 128 100", "line 1: note must be a whole number 0..127, got '128'"},
    {"at_velocity_missing", "at 0 on 60", "line 1: usage: at SAMPLE on NOTE VELOCITY [CHANNEL]"},
    {"at_channel_range", "at 0 on 60 100 17", "channel must be a whole number 1..16, got '17'"},
    {"at_channel_zero", "at 0 off 60 0", "channel must be a whole number 1..16, got '0'"},
    {"at_unknown_input", "at 0 wobble 5 5", "line 1: unknown input 'wobble'"},
    {"at_bend_range", "at 0 bend 16384", "bend must be a whole number 0..16383"},
    {"at_program_extra", "at 0 program 5 1 2", "line 1: usage: at SAMPLE program NUMBER [CHANNEL]"},
    {"at_poly_missing", "at 0 poly 60", "line 1: usage: at SAMPLE poly NOTE VALUE [CHANNEL]"},
    {"at_pressure_range", "at 0 pressure 128", "pressure must be a whole number 0..127"},
    {"at_cc_value", "at 0 cc 64 300", "value must be a whole number 0..127"},
    {"run_negative", "run -5", "line 1: run must be a whole number"},
    {"play_with_value", "play 1", "line 1: usage: play"},
    {"init_with_value", "init 2", "line 1: usage: init"},
    {"builtin_with_value", "builtin 1", "line 1: usage: builtin"},
    {"position_text", "position here", "position must be a number of quarter notes or 'none'"},
    {"position_samples_fraction", "position 1 24000.5", "sample position must be a whole number"},
    {"position_none_with_samples", "position none 0", "line 1: usage: position none"},
    {"position_extra", "position 1 24000 2", "line 1: usage: position PPQ [SAMPLES] | position none"},
    {"jitter_negative", "jitter -1", "jitter must be a number of milliseconds from 0 to 100"},
    {"jitter_too_large", "jitter 101", "jitter must be a number of milliseconds from 0 to 100"},
    {"jitter_without_value", "jitter", "usage: jitter MS"},
    {"line_after_comments", "# a comment\n\n   # another\nfoo", "line 4: unknown command 'foo'"},
};

class BadLine : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadLine, StopsWithItsLineNumberAndMessage) {
    const BadScript& c = GetParam();
    const ScriptResult r = RunScriptText(c.script);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error;
}

INSTANTIATE_TEST_SUITE_P(Errors, BadLine, ::testing::ValuesIn(kBadScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderScript, CommentsMayFollowValuesAnywhere) {
    const ScriptResult r = RunScriptText(
        "#header\n"
        "tempo 120# no space\n"
        "init   # defaults\n"
        "at 0 on 60 100 #one key\n"
        "run 6001#past the second step\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(FormatEvent(r.events[0]), "0 144 60 96");
    EXPECT_EQ(FormatEvent(r.events[1]), "5400 128 60 96");
    EXPECT_EQ(FormatEvent(r.events[2]), "6000 144 60 96");
}

TEST(RenderScript, OutputBeforeABadLineIsKept) {
    const ScriptResult r = RunScriptText("init\nat 0 on 60 100\nrun 6000\ntempo -1\nrun 6000\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("line 4:"), std::string::npos);
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events.back().sample, 5400);
}

// Input acts on its own sample, at every block size: the key at 1,000
// starts the internal clock there, in the block that holds it.
TEST(RenderScript, InputActsOnItsOwnSample) {
    struct Case {
        int block;
        int32_t offset;
        int32_t blockFrames;
    } cases[] = {{1, 0, 1}, {512, 1000 - 512, 512}, {4096, 1000, 2000}, {8192, 1000, 2000}};
    for (const Case& c : cases) {
        const ScriptResult r =
            RunScriptText("block " + std::to_string(c.block) + "\ninit\nat 1000 on 60 100\nrun 2000\n");
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.events.size(), 1u) << c.block;
        EXPECT_EQ(r.events[0].sample, 1000) << c.block;
        EXPECT_EQ(r.events[0].offset, c.offset) << c.block;
        EXPECT_EQ(r.events[0].blockFrames, c.blockFrames) << c.block;
    }
}

// Every input kind reaches the engine as its MIDI message; with thru "all
// channels" each goes out unchanged on its own channel.
TEST(RenderScript, EveryInputKindIsItsMidiMessage) {
    const ScriptResult r = RunScriptText(
        "init\nparam 20 1\nparam 5 0\n"  // thru every message; 'ARP State' "OFF"
        "at 10 program 5 3\nat 20 bend 8192\nat 30 bend 16383 2\nat 40 pressure 99 16\n"
        "at 50 poly 60 70\nat 60 cc 7 100 4\nat 70 on 61 80 5\nat 80 off 61 5\nrun 100\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(FormatAll(r.events),
              "10 194 5 0\n"      // 0xC2
              "20 224 0 64\n"     // 0xE0: 8192, the centre
              "30 225 127 127\n"  // 0xE1: 16383
              "40 223 99 0\n"     // 0xDF
              "50 160 60 70\n"    // 0xA0
              "60 179 7 100\n"    // 0xB3
              "70 148 61 80\n"    // 0x94
              "80 132 61 0\n");   // 0x84
}

TEST(RenderScript, AClampedParamValueWarnsAndStillRuns) {
    ScriptRunner runner;
    std::istringstream in("init\nparam 41 300\nparam 41 50\nparam 42 -4\n");
    std::string error;
    ASSERT_TRUE(runner.Run(in, &error)) << error;
    ASSERT_EQ(runner.Warnings().size(), 2u);
    EXPECT_EQ(runner.Warnings()[0], "line 2: param 41: 300 lies outside 1..125, set to 125");
    EXPECT_EQ(runner.Warnings()[1], "line 4: param 42: -4 lies outside 0..16, set to 0");
    EXPECT_EQ(runner.Engine().GetParam(kParamSync, runner.Engine().mProgram, false), 0);
}

TEST(RenderScript, ByteOrderMarkAndLineEnds) {
    const ScriptResult r = RunScriptText("\xEF\xBB\xBFinit\r\nat 0 on 60 100\r\nrun 6001\r\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.events.size(), 3u);
    // A mark anywhere else is no command.
    const ScriptResult bad = RunScriptText("init\n\xEF\xBB\xBFrun 5\n");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("line 2: unknown command"), std::string::npos) << bad.error;
}

TEST(RenderScript, ANulByteIsReportedWithItsLine) {
    const std::string script("init\nrun\0 5\n", 12);
    const ScriptResult r = RunScriptText(script);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "line 2: the line holds a NUL byte: the script must be a text file");
}

// The sink gets each block's messages when the block is done, in time
// order, long before the script ends.
TEST(RenderScript, OutputIsHandedOnBlockByBlock) {
    struct Sink : RenderSink {
        ScriptRunner* runner = nullptr;
        std::vector<int64_t> handedAt;  // the runner's time when each message came
        std::vector<int64_t> samples;
        void Event(const RenderEvent& e) override {
            handedAt.push_back(runner->Now());
            samples.push_back(e.sample);
        }
    } sink;
    ScriptRunner runner(&sink);
    sink.runner = &runner;
    std::string error;
    ASSERT_TRUE(runner.RunLine("init", &error));
    ASSERT_TRUE(runner.RunLine("at 0 on 60 100", &error));
    ASSERT_TRUE(runner.RunLine("run 60000", &error));
    ASSERT_EQ(sink.samples.size(), 20u);
    EXPECT_TRUE(runner.Events().empty());  // nothing kept
    for (size_t i = 0; i < sink.samples.size(); ++i) {
        EXPECT_EQ(sink.samples[i], static_cast<int64_t>(i / 2) * 6000 + (i % 2) * 5400);
        // Handed on within the block that holds it.
        EXPECT_LT(sink.handedAt[i] - sink.samples[i], 512);
    }
}

TEST(RenderScript, RunPassesExactlyItsSamplesInWholeBlocks) {
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.RunLine("block 512", &error));
    ASSERT_TRUE(runner.RunLine("init", &error));
    ASSERT_TRUE(runner.RunLine("at 1290 on 60 100", &error));  // in the shortened block
    ASSERT_TRUE(runner.RunLine("run 1300", &error));
    EXPECT_EQ(runner.Now(), 1300);
    ASSERT_EQ(runner.Events().size(), 1u);
    EXPECT_EQ(runner.Events()[0].sample, 1290);
    EXPECT_EQ(runner.Events()[0].offset, 1290 - 1024);
    EXPECT_EQ(runner.Events()[0].blockFrames, 1300 - 1024);
    ASSERT_TRUE(runner.RunLine("run 0", &error));
    EXPECT_EQ(runner.Now(), 1300);
}

TEST(RenderScript, ChannelsAndControllersReachTheEngine) {
    // Thru "all channels" copies every message unchanged; with 'MIDI In
    // Channel' "any" it is also handled: the controller passes the filter
    // onto the output channel 1, the key is arpeggiated.
    const ScriptResult r = RunScriptText(
        "init\nparam 20 1\nparam 77 1\n"
        "at 0 cc 7 99 4\nat 0 on 70 80 16\nat 600 off 70 16\nrun 1024\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(FormatAll(r.events),
              "0 179 7 99\n"      // 0xB3: the copy on channel 4
              "0 176 7 99\n"      // 'Flt: Other CC msg' "pass thru"
              "0 159 70 80\n"     // 0x9F: the copy on channel 16
              "0 144 70 96\n"     // the arpeggiator's step
              "600 143 70 0\n");  // the copy of the key's release
}

TEST(RenderScript, ModeAndInitGiveThatModesBank) {
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.RunLine("mode 2", &error));
    ASSERT_TRUE(runner.RunLine("init", &error));
    EXPECT_EQ(runner.Engine().Mode(), 2);
    EXPECT_EQ(runner.Engine().GetParam(kParamOperationMode, 0, false), 2);
    ASSERT_TRUE(runner.RunLine("param 41 50", &error));
    EXPECT_EQ(runner.Engine().GetParam(kParamGate, runner.Engine().mProgram, false), 50);
}

// 'builtin' gives the bank a new plug-in object holds: its built-in bank,
// whatever came before.
TEST(RenderScript, BuiltinLoadsTheBankOfANewPlugInObject) {
    ArpEngine fresh;
    fresh.InitEngine();
    fresh.InitBank(InitScope::kWholeBank, kEditRefresh);
    fresh.LoadDefaultBank(1, true);
    ChunkBuf_t expected;
    expected.Reset();
    ASSERT_TRUE(fresh.Bank_GetChunk(&expected, true));

    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.RunLine("param 41 50", &error)) << error;
    ASSERT_TRUE(runner.RunLine("builtin", &error)) << error;
    std::vector<uint8_t> saved;
    ASSERT_TRUE(runner.SaveState(&saved, &error)) << error;
    EXPECT_EQ(saved, std::vector<uint8_t>(expected.data, expected.data + expected.length));
    EXPECT_STREQ(runner.Engine().mNames[3].text, fresh.mNames[3].text);
}

// The state chunk is the bank: what one runner saves, another loads to the
// same bank; a chunk the reader rejects leaves the bank as it was.
TEST(RenderScript, StateChunksRoundTripAndARejectedOneChangesNothing) {
    ScriptRunner edited;
    std::string error;
    ASSERT_TRUE(edited.RunLine("param 41 33", &error));
    ASSERT_TRUE(edited.RunLine("param 40 5", &error));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(edited.SaveState(&saved, &error)) << error;

    ScriptRunner other;
    ASSERT_TRUE(other.LoadState(saved, &error)) << error;
    std::vector<uint8_t> again;
    ASSERT_TRUE(other.SaveState(&again, &error));
    EXPECT_EQ(again, saved);
    EXPECT_EQ(other.Engine().GetParam(kParamGate, other.Engine().mProgram, false), 33);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"truncated", std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<long>(saved.size() / 2))},
        {"garbage", std::vector<uint8_t>(3000, 0x77)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        ScriptRunner runner;
        std::vector<uint8_t> before, after;
        ASSERT_TRUE(runner.SaveState(&before, &error));
        error.clear();
        EXPECT_FALSE(runner.LoadState(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        ASSERT_TRUE(runner.SaveState(&after, &error));
        EXPECT_EQ(after, before) << c.name;
    }
}

TEST(RenderScript, SongPositionFollowsThePlayingBlocks) {
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.RunLine("position 2", &error));
    ASSERT_TRUE(runner.RunLine("run 24000", &error));
    EXPECT_DOUBLE_EQ(runner.SongPosAt(runner.Now()), 2.0);  // stopped: stands still
    ASSERT_TRUE(runner.RunLine("play", &error));
    ASSERT_TRUE(runner.RunLine("run 24000", &error));
    EXPECT_DOUBLE_EQ(runner.SongPosAt(runner.Now()), 3.0);  // one beat at 120 BPM
    ASSERT_TRUE(runner.RunLine("tempo 60", &error));
    ASSERT_TRUE(runner.RunLine("run 24000", &error));
    EXPECT_DOUBLE_EQ(runner.SongPosAt(runner.Now()), 3.5);  // half a beat at 60
}

// The host's sample position runs on with its transport from where a
// position line puts it: that line's own, or its quarters at the tempo.
TEST(RenderScript, SamplePositionFollowsThePlayingBlocks) {
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.RunLine("position -0.031770833333333333 -768", &error)) << error;
    EXPECT_EQ(runner.SamplePosAt(runner.Now()), -768);
    ASSERT_TRUE(runner.RunLine("play", &error));
    ASSERT_TRUE(runner.RunLine("run 1000", &error));
    EXPECT_EQ(runner.SamplePosAt(runner.Now()), 232);
    ASSERT_TRUE(runner.RunLine("tempo 60", &error));
    ASSERT_TRUE(runner.RunLine("run 1000", &error));
    EXPECT_EQ(runner.SamplePosAt(runner.Now()), 1232);  // samples count on through a new tempo
    ASSERT_TRUE(runner.RunLine("position 2.5", &error));
    EXPECT_EQ(runner.SamplePosAt(runner.Now()), 120000);  // 2.5 beats at 60 BPM
    ASSERT_TRUE(runner.RunLine("run 1000", &error));
    ASSERT_TRUE(runner.RunLine("stop", &error));
    ASSERT_TRUE(runner.RunLine("run 1000", &error));
    EXPECT_EQ(runner.SamplePosAt(runner.Now()), 121000);  // stopped: stands still
}

// Positions come from sample counts: after a minute at a tempo whose steps
// are no whole number of samples, every step still lands on the same sample
// at every block size, with the host's transport and with the internal clock.
TEST(RenderScript, StepsLandAlikeAtEveryBlockSizeAfterAMinute) {
    for (const char* transport : {"play\n", ""}) {
        std::vector<int64_t> ons[3];
        const int blocks[3] = {7, 333, 4096};
        for (int i = 0; i < 3; ++i) {
            const ScriptResult r = RunScriptText("rate 44100\ntempo 137.3\nblock " + std::to_string(blocks[i]) +
                                                 "\ninit\n" + transport + "at 0 on 60 100\nrun 2646000\n");
            ASSERT_TRUE(r.ok) << r.error;
            for (const RenderEvent& e : r.events)
                if ((e.status & 0xF0) == 0x90) ons[i].push_back(e.sample);
        }
        ASSERT_GT(ons[0].size(), 500u);
        EXPECT_EQ(ons[0], ons[1]) << transport;
        EXPECT_EQ(ons[0], ons[2]) << transport;
    }
}

// ---- MIDI file --------------------------------------------------------------

struct FileEvent {
    int64_t tick;
    std::vector<uint8_t> bytes;
};

// Reads back the single track of a format-0 file.
std::vector<FileEvent> ReadTrack(const std::vector<uint8_t>& f) {
    std::vector<FileEvent> out;
    size_t p = 22;  // MThd chunk (14) + "MTrk" + length
    int64_t tick = 0;
    while (p < f.size()) {
        uint64_t delta = 0;
        uint8_t b;
        do {
            b = f[p++];
            delta = (delta << 7) | (b & 0x7F);
        } while (b & 0x80);
        tick += static_cast<int64_t>(delta);
        FileEvent e{tick, {}};
        const uint8_t status = f[p];
        size_t len;
        if (status == 0xFF)
            len = 3 + f[p + 2];
        else if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0)
            len = 2;
        else
            len = 3;
        e.bytes.assign(f.begin() + static_cast<std::ptrdiff_t>(p), f.begin() + static_cast<std::ptrdiff_t>(p + len));
        p += len;
        out.push_back(e);
    }
    return out;
}

std::vector<uint8_t> Build(const std::vector<RenderEvent>& events, const std::vector<TempoChange>& tempos) {
    std::vector<uint8_t> f;
    std::string error;
    EXPECT_TRUE(BuildMidiFile(events, tempos, &f, &error)) << error;
    return f;
}

TEST(MidiFile, HeaderAndTrackLayout) {
    const std::vector<uint8_t> f = Build({}, {{0, 120.0, 48000.0}});
    const std::vector<uint8_t> head = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0, 'M', 'T', 'r', 'k'};
    ASSERT_GE(f.size(), head.size() + 4);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), f.begin()));
    const uint32_t len = (f[18] << 24) | (f[19] << 16) | (f[20] << 8) | f[21];
    EXPECT_EQ(len, f.size() - 22);
    const std::vector<FileEvent> track = ReadTrack(f);
    ASSERT_EQ(track.size(), 2u);
    EXPECT_EQ(track[0].bytes, (std::vector<uint8_t>{0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}));  // 500,000 us
    EXPECT_EQ(track[1].bytes, (std::vector<uint8_t>{0xFF, 0x2F, 0x00}));
}

TEST(MidiFile, SampleTimesBecomeTicksThroughTheTempoChanges) {
    // 120 BPM: 24,000 samples a quarter; from sample 48,000 on, 60 BPM.
    std::vector<RenderEvent> events(4);
    events[0] = {24000, 0, 0, 0x90, 60, 100};
    events[1] = {30000, 0, 0, 0x80, 60, 0};
    events[2] = {72000, 0, 0, 0xC2, 5, 0};
    events[3] = {72000, 0, 0, 0xD2, 33, 0};
    const std::vector<TempoChange> tempos = {{0, 120.0, 48000.0}, {48000, 60.0, 48000.0}};
    const std::vector<FileEvent> track = ReadTrack(Build(events, tempos));
    ASSERT_EQ(track.size(), 7u);
    EXPECT_EQ(track[1].tick, 960);   // one quarter
    EXPECT_EQ(track[2].tick, 1200);  // a quarter of a quarter later
    EXPECT_EQ(track[3].tick, 1920);  // the tempo change
    EXPECT_EQ(track[3].bytes, (std::vector<uint8_t>{0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}));
    EXPECT_EQ(track[4].tick, 1920 + 480);
    EXPECT_EQ(track[4].bytes, (std::vector<uint8_t>{0xC2, 5}));  // one data byte
    EXPECT_EQ(track[5].bytes, (std::vector<uint8_t>{0xD2, 33}));
    EXPECT_EQ(track[6].bytes, (std::vector<uint8_t>{0xFF, 0x2F, 0x00}));
}

// The file's tempo event holds microseconds a quarter note in 24 bits: a
// slower tempo is refused with a message, never written clamped.
TEST(MidiFile, ATempoTheFileCannotHoldIsRefused) {
    struct Case {
        double bpm;
        bool held;
    } cases[] = {{3.5, false}, {3.576, false}, {3.58, true}, {120, true}, {10000, true}};
    for (const Case& c : cases) {
        MidiFileWriter w;
        std::string error;
        EXPECT_EQ(w.Tempo({0, c.bpm, 48000.0}, &error), c.held) << c.bpm;
        EXPECT_EQ(error.empty(), c.held) << c.bpm << ": " << error;
        std::vector<uint8_t> bytes;
        EXPECT_EQ(BuildMidiFile({}, {{0, c.bpm, 48000.0}}, &bytes, &error), c.held) << c.bpm;
    }
    // Through the runner the script stops on the tempo's line.
    struct MidiSink : RenderSink {
        MidiFileWriter w;
        void Event(const RenderEvent& e) override { w.Event(e); }
        bool Tempo(const TempoChange& t, std::string* error) override { return w.Tempo(t, error); }
    } sink;
    ScriptRunner runner(&sink);
    std::istringstream in("init\ntempo 90\nrun 100\ntempo 3\nrun 100\n");
    std::string error;
    EXPECT_FALSE(runner.Run(in, &error));
    EXPECT_NE(error.find("line 4: tempo 3 BPM cannot be written to a MIDI file"), std::string::npos) << error;
    EXPECT_EQ(runner.Now(), 100);
}

// Ticks follow the tempo as written (whole microseconds), so a player finds
// each message on its own sample; the file written as the events come holds
// the same bytes as the one built at once.
TEST(MidiFile, StreamedFileHoldsEveryMessageOnItsSample) {
    ScriptRunner runner;
    std::istringstream in("rate 44100\ntempo 137.3\ninit\nat 0 on 60 100\nrun 200000\n");
    std::string error;
    ASSERT_TRUE(runner.Run(in, &error)) << error;
    const std::vector<RenderEvent>& events = runner.Events();
    std::vector<uint8_t> built;
    ASSERT_TRUE(BuildMidiFile(events, runner.Tempos(), &built, &error)) << error;

    const std::string path = std::string(CINDRAL_BINARY_DIR) + "/streamed-test.mid";
    {
        MidiFileWriter w;
        ASSERT_TRUE(w.Open(path, &error)) << error;
        for (const TempoChange& t : runner.Tempos()) ASSERT_TRUE(w.Tempo(t, &error));
        for (const RenderEvent& e : events) w.Event(e);
        ASSERT_TRUE(w.Finish(&error)) << error;
    }
    const std::string streamed = ReadFile(path);
    EXPECT_EQ(std::vector<uint8_t>(streamed.begin(), streamed.end()), built);

    const std::vector<FileEvent> track = ReadTrack(built);
    const double microsPerQuarter = std::round(60000000.0 / 137.3);
    size_t k = 0;
    for (const FileEvent& f : track) {
        if (f.bytes[0] == 0xFF) continue;
        ASSERT_LT(k, events.size());
        const double seconds = f.tick * microsPerQuarter / 1e6 / kMidiFileTicksPerQuarter;
        EXPECT_NEAR(seconds * 44100, static_cast<double>(events[k].sample),
                    44100.0 * microsPerQuarter / 1e6 / 960 / 2 + 1e-6);
        ++k;
    }
    EXPECT_EQ(k, events.size());
}

TEST(MidiFile, WriteReportsAnUnwritablePath) {
    std::string error;
    EXPECT_FALSE(WriteMidiFile("/nonexistent-dir/x.mid", {}, {}, &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.mid"), std::string::npos);
}

}  // namespace
}  // namespace cindral::render::test
