/*
 * Tests the plugin base class's default behaviour through RecordingBinding: the identity and
 * channel model of a fresh object, how the channel-I/O text becomes legal configurations and
 * channel record counts, the base audio block and its scratch buffers, double-to-float input
 * conversion, the default MIDI and text hooks, and how the host name is stored. Each output
 * record's dest points at its slot in the out-data array, and a disconnected channel's slot points
 * at that record's scratch buffer. SetBlockSize sizes those scratch buffers, so tests that read
 * scratch call it first. The last test checks that operations declared by both IPlugBase and
 * EngineHost reach one override in a class deriving from both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RecordingBinding.h"
#include "engine/EngineHost.h"
#include "engine/Version.h"
#include "plugin/IPlugBase.h"

namespace cindral {
namespace {

using test::RecordingBinding;

// No base routine writes this value, so any element still holding it after a call was left
// untouched.
constexpr float kMarker = 7.5f;

// A fresh object reports 0 inputs and 2 outputs and lists its legal configurations in text order;
// these are the same results the text "0-1 0-2" gives in the next test.
TEST(IPlugBase, ANewObjectHasTheProductsIdentityAndChannelModel) {
    RecordingBinding p;
    EXPECT_STREQ(p.GetEffectName(), "Cindral");
    EXPECT_STREQ(p.GetProductName(), "");
    EXPECT_STREQ(p.GetVendorName(), "vantor-labs");
    EXPECT_EQ(p.GetUniqueID(), 0x436E646C);  // 'Cndl'
    EXPECT_EQ(p.GetEffectVersion(), kPluginVersion);
    EXPECT_EQ(p.GetAPI(), kApiVst3);
    EXPECT_EQ(p.GetHost(), kHostUnidentified);
    EXPECT_EQ(p.GetHostVersion(), 0);
    EXPECT_STREQ(p.GetHostName(), "");
    EXPECT_DOUBLE_EQ(p.GetSampleRate(), 44100.0);
    EXPECT_EQ(p.GetBlockSize(), 0);
    EXPECT_EQ(p.GetLatency(), 0);
    EXPECT_TRUE(p.IsEditorEnabled()) << "both modules offer the editor";
    EXPECT_FALSE(p.IsEditorBuilt());
    EXPECT_EQ(p.GetGUI(), nullptr);
    EXPECT_FALSE(p.GetBypassed());
    EXPECT_TRUE(p.IsInstrument() && p.DoesMIDI());

    EXPECT_EQ(p.NInChannels(), 0);
    // ASSERT rather than EXPECT, because the loop below indexes two output records and two
    // out-data slots.
    ASSERT_EQ(p.NOutChannels(), 2);
    ASSERT_EQ(p.NLegalIO(), 2);
    EXPECT_EQ(p.GetLegalIO(0).in, 0);
    EXPECT_EQ(p.GetLegalIO(0).out, 1);
    EXPECT_EQ(p.GetLegalIO(1).in, 0);
    EXPECT_EQ(p.GetLegalIO(1).out, 2);
    // Each output starts disconnected, and its dest is the address of its own out-data slot, so
    // writing through dest re-points that slot.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(p.GetOutChannel(i).connected);
        EXPECT_EQ(p.GetOutChannel(i).dest, &p.GetOutData()[i]);
    }
}

// Each "in-out" token becomes one legal configuration, and the records are sized to the largest
// input and output counts over all tokens, whatever their order: "1-1 2-2" and "2-2 0-1" both give
// 2 and 2. Extra spaces are ignored and tokens that are not two numbers ("x", "1-y") are skipped,
// so "  0-2   x 1-y 3-1 " keeps 0-2 and 3-1 and gives 3 inputs and 2 outputs. Empty text gives no
// configurations and no channels.
TEST(IPlugBase, ChannelIOTextGivesLegalConfigurationsAndRecordCounts) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, int>> legal;
        int in, out;
    } const cases[] = {
        {"0-1 0-2", {{0, 1}, {0, 2}}, 0, 2},
        {"1-1 2-2", {{1, 1}, {2, 2}}, 2, 2},
        {"2-2 0-1", {{2, 2}, {0, 1}}, 2, 2},
        {"  0-2   x 1-y 3-1 ", {{0, 2}, {3, 1}}, 3, 2},
        {"", {}, 0, 0},
    };
    for (const Case& c : cases) {
        RecordingBinding p(c.text);
        std::vector<std::pair<int, int>> legal;
        for (int i = 0; i < p.NLegalIO(); ++i) legal.emplace_back(p.GetLegalIO(i).in, p.GetLegalIO(i).out);
        EXPECT_EQ(legal, c.legal) << c.text;
        EXPECT_EQ(p.NInChannels(), c.in) << c.text;
        EXPECT_EQ(p.NOutChannels(), c.out) << c.text;
    }
}

// The default configurations are 0-1 and 0-2; a pair is legal when one configuration matches both
// counts, and -1 matches any count. So (0,3) fails because no configuration has 3 outputs, (1,-1)
// fails because none has 1 input, and (-1,-1) passes.
TEST(IPlugBase, LegalIOMatchesAConfigurationWithMinusOneForAny) {
    RecordingBinding p;
    struct Case {
        int in, out;
        bool legal;
    } const cases[] = {
        {0, 2, true},  {0, 1, true},  {2, 2, false},  {0, 3, false},
        {-1, 2, true}, {0, -1, true}, {1, -1, false}, {-1, -1, true},
    };
    for (const Case& c : cases) EXPECT_EQ(p.LegalIO(c.in, c.out), c.legal) << c.in << "," << c.out;
}

// With no inputs, each output is zeroed for exactly the given frame count: 40 of 64 here, which
// leaves samples 40..63 at kMarker.
TEST(IPlugBase, BaseFloatBlockZeroesOutputsForTheFrameCountOnly) {
    RecordingBinding p;
    std::vector<float> left(64, kMarker), right(64, kMarker);
    float* outs[] = {left.data(), right.data()};
    p.ProcessFloatBlock(nullptr, outs, 40);
    for (const auto* buf : {&left, &right}) {
        for (int i = 0; i < 64; ++i) EXPECT_EQ((*buf)[static_cast<size_t>(i)], i < 40 ? 0.0f : kMarker) << i;
    }
    // No output array, no frames: nothing is touched.
    p.ProcessFloatBlock(nullptr, nullptr, 40);
    // Refilled because the first call zeroed left[0]; the checks that follow then show that zero
    // or negative frame counts write nothing.
    std::fill(left.begin(), left.end(), kMarker);
    p.ProcessFloatBlock(nullptr, outs, 0);
    p.ProcessFloatBlock(nullptr, outs, -5);
    EXPECT_EQ(left[0], kMarker);
}

// With "1-2", input 0 is copied into output 0, and output 1, which has no input of its own, is
// zeroed.
TEST(IPlugBase, BaseBlocksPassInputsThroughAndZeroFurtherOutputs) {
    RecordingBinding p("1-2");
    std::vector<float> in(16), out0(16, kMarker), out1(16, kMarker);
    for (int i = 0; i < 16; ++i) in[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    float* ins[] = {in.data()};
    float* outs[] = {out0.data(), out1.data()};
    p.ProcessFloatBlock(ins, outs, 16);
    EXPECT_EQ(out0, in);
    EXPECT_EQ(out1, std::vector<float>(16, 0.0f));
}

// SetBlockSize returns true for a new size or a repeated one. It returns false for zero, negative
// and above-kMaxBlockSize sizes, and then leaves both the block size and the scratch contents as
// they were.
TEST(IPlugBase, SetBlockSizeKeepsScratchOnTheSameSizeAndRefusesBadSizes) {
    RecordingBinding p;
    ASSERT_TRUE(p.SetBlockSize(64));
    // A reference to the record itself, so every later check reads the same record after each
    // call.
    OutChannel& ch = p.GetOutChannel(0);
    ASSERT_EQ(ch.scratch.size(), 64u);
    std::fill(ch.scratch.begin(), ch.scratch.end(), kMarker);

    // The same size changes nothing, the scratch contents included.
    EXPECT_TRUE(p.SetBlockSize(64));
    EXPECT_EQ(ch.scratch, std::vector<float>(64, kMarker));

    // Sizes a VST 2 host may pass by mistake: ignored, scratch kept.
    for (int64_t bad : {int64_t{0}, int64_t{-1}, int64_t{-4096}, IPlugBase::kMaxBlockSize + 1, int64_t{1} << 40}) {
        EXPECT_FALSE(p.SetBlockSize(bad)) << bad;
        EXPECT_EQ(p.GetBlockSize(), 64) << bad;
        EXPECT_EQ(ch.scratch, std::vector<float>(64, kMarker)) << bad;
    }

    // A new size resizes and zeroes every scratch buffer, and disconnected
    // channels point at their scratch where it now lies.
    EXPECT_TRUE(p.SetBlockSize(128));
    EXPECT_EQ(p.GetBlockSize(), 128);
    for (int i = 0; i < p.NOutChannels(); ++i) {
        EXPECT_EQ(p.GetOutChannel(i).scratch, std::vector<float>(128, 0.0f));
        // Resizing can move the scratch storage, so each out-data slot is compared against the
        // buffer's current data().
        EXPECT_EQ(p.GetOutData()[i], p.GetOutChannel(i).scratch.data());
    }
}

// After SetBlockSize(32), a 4096-frame block zeroes only the 32 elements of each scratch buffer.
// In the second part only 16 of the 4096 host samples reach input 0's scratch, and the copy into
// output 0's scratch is bounded by 16 as well.
TEST(IPlugBase, BlocksLongerThanTheScratchNeverWritePastIt) {
    // A host that processes more frames than it announced: the disconnected
    // outputs' scratch buffers take only their own length (ASan watches).
    RecordingBinding p;
    ASSERT_TRUE(p.SetBlockSize(32));
    for (int i = 0; i < 2; ++i)
        std::fill(p.GetOutChannel(i).scratch.begin(), p.GetOutChannel(i).scratch.end(), kMarker);
    // The out-data slots point at scratch here, because both outputs are still disconnected.
    p.ProcessFloatBlock(nullptr, p.GetOutData(), 4096);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(p.GetOutChannel(i).scratch, std::vector<float>(32, 0.0f));

    RecordingBinding q("2-2");
    ASSERT_TRUE(q.SetBlockSize(16));
    // Only connected inputs are converted, so input 0 is marked connected by hand.
    q.GetInChannel(0).connected = true;
    std::vector<double> host(4096, 0.5);
    double* hosts[] = {host.data()};
    q.ConvertDoubleInputs(0, 1, hosts, 4096);
    EXPECT_EQ(q.GetInChannel(0).scratch, std::vector<float>(16, 0.5f));
    q.ProcessFloatBlock(q.GetInData(), q.GetOutData(), 4096);
    EXPECT_EQ(q.GetOutChannel(0).scratch, std::vector<float>(16, 0.5f));
}

// ConnectOutputChannels(first, count, connected) marks a run of output records. Disconnecting
// points the record's out-data slot back at its scratch, while a record that stays connected keeps
// whatever buffer was placed in its slot. (1, 5) reaches only record 1 because there are two
// records, and (-3, 4) covers -3..0, which is clipped to record 0.
TEST(IPlugBase, ConnectingOutputsAndDisconnectingThemBackToScratch) {
    RecordingBinding p;
    ASSERT_TRUE(p.SetBlockSize(8));
    std::vector<float> host0(8, kMarker), host1(8, kMarker);
    p.ConnectOutputChannels(0, 2, true);
    // The buffers are placed in the out-data slots after connecting, in the order a host would
    // use.
    p.GetOutData()[0] = host0.data();
    p.GetOutData()[1] = host1.data();
    EXPECT_TRUE(p.GetOutChannel(0).connected && p.GetOutChannel(1).connected);

    // Counts beyond the records stop at the last one; a negative first is clipped.
    p.ConnectOutputChannels(1, 5, false);
    EXPECT_TRUE(p.GetOutChannel(0).connected);
    EXPECT_FALSE(p.GetOutChannel(1).connected);
    EXPECT_EQ(p.GetOutData()[0], host0.data());
    EXPECT_EQ(p.GetOutData()[1], p.GetOutChannel(1).scratch.data());
    p.ConnectOutputChannels(-3, 4, false);
    EXPECT_EQ(p.GetOutData()[0], p.GetOutChannel(0).scratch.data());
}

// Host buffers are taken in order, one per connected channel. Channel 1 is the only connected one,
// so it takes hosts[0] (0.25), not hosts[1]. The disconnected channel 0 keeps its zeroed scratch.
TEST(IPlugBase, ConvertDoubleInputsFeedsOnlyConnectedChannelsInOrder) {
    RecordingBinding p("2-2");
    ASSERT_TRUE(p.SetBlockSize(4));
    p.GetInChannel(1).connected = true;  // channel 0 stays disconnected
    std::vector<double> hostA(4, 0.25), hostB(4, -0.5);
    double* hosts[] = {hostA.data(), hostB.data()};
    p.ConvertDoubleInputs(0, 2, hosts, 4);
    EXPECT_EQ(p.GetInChannel(0).scratch, std::vector<float>(4, 0.0f));
    EXPECT_EQ(p.GetInChannel(1).scratch, std::vector<float>(4, 0.25f));  // the first host buffer
    EXPECT_EQ(p.GetInData()[1], p.GetInChannel(1).scratch.data());
}

// The fifth argument is a start offset into each host buffer: 2 frames from offset 2 of {1,2,3,4}
// give 3 and 4. A null entry in the list gives its channel zeros.
TEST(IPlugBase, ConvertDoubleInputsReadsFromTheOffsetAndSilencesMissingBuffers) {
    // A block longer than the scratch buffers is converted piece by piece.
    RecordingBinding p("2-2");
    ASSERT_TRUE(p.SetBlockSize(2));
    p.GetInChannel(0).connected = true;
    p.GetInChannel(1).connected = true;
    std::vector<double> host{1.0, 2.0, 3.0, 4.0};
    double* hosts[] = {host.data(), nullptr};
    p.ConvertDoubleInputs(0, 2, hosts, 2, 2);
    EXPECT_EQ(p.GetInChannel(0).scratch, (std::vector<float>{3.0f, 4.0f}));
    EXPECT_EQ(p.GetInChannel(1).scratch, (std::vector<float>{0.0f, 0.0f}));

    // Without a list every connected channel hears silence from its scratch buffer.
    std::fill(p.GetInChannel(0).scratch.begin(), p.GetInChannel(0).scratch.end(), kMarker);
    std::vector<float> elsewhere(2, kMarker);
    p.GetInData()[0] = elsewhere.data();
    // A null list zeroes each connected channel's scratch and points its in-data slot back at that
    // scratch, which undoes the redirection to `elsewhere`.
    p.ConvertDoubleInputs(0, 2, nullptr, 2);
    EXPECT_EQ(p.GetInChannel(0).scratch, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(p.GetInData()[0], p.GetInChannel(0).scratch.data());
}

// The base hook passes each message on to the binding's send path, which Sent() records. The order
// and all four fields (offset, status, data1, data2) are kept.
TEST(IPlugBase, BaseMidiHookPassesMessagesThroughUnchanged) {
    RecordingBinding p;
    const IMidiMsg msgs[] = {{17, 0x90, 60, 100}, {0, 0xB3, 64, 127}};
    for (const IMidiMsg& m : msgs) p.ProcessMidiMsg(m);
    const auto sent = p.Sent();
    ASSERT_EQ(sent.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(sent[i].offset, msgs[i].offset);
        EXPECT_EQ(sent[i].status, msgs[i].status);
        EXPECT_EQ(sent[i].data1, msgs[i].data1);
        EXPECT_EQ(sent[i].data2, msgs[i].data2);
    }
}

TEST(IPlugBase, HookDefaultsLeaveEmptyTextsAndNoData) {
    // A binding may ask a hook before the plug-in class fills it: texts come
    // back empty and terminated, never as whatever the buffer held.
    RecordingBinding p;
    // Each hook is wrapped to take (buffer, size) so one loop can check all eight. Their other
    // arguments are fixed at parameter or program 3 and note 60.
    const std::function<void(char*, size_t)> textHooks[] = {
        [&](char* b, size_t n) { p.GetParamDisplayString(3, b, n); },
        [&](char* b, size_t n) { p.GetParamValueString(3, b, n, 1, 0); },
        [&](char* b, size_t n) { p.GetParamUnit(3, b, n); },
        [&](char* b, size_t n) { p.GetParamTitle(3, b, n); },
        [&](char* b, size_t n) { p.GetProgramNameAt(3, b, n); },
        [&](char* b, size_t n) { p.GetCurrentProgramName(3, b, n); },
        [&](char* b, size_t n) { EXPECT_FALSE(p.GetMidiKeyNameText(60, b, n)); },
        [&](char* b, size_t n) { p.GetParamRangeInfo(3, nullptr, nullptr, nullptr, b, n, nullptr, 0); },
    };
    for (size_t i = 0; i < std::size(textHooks); ++i) {
        char buf[16];
        // Filling the buffer with 'x' and no terminator means a hook that wrote nothing would fail
        // the empty-string check instead of passing by chance.
        std::memset(buf, 'x', sizeof buf);
        textHooks[i](buf, sizeof buf);
        EXPECT_STREQ(buf, "") << "hook " << i;
        textHooks[i](nullptr, 0);  // no buffer: no write
    }

    // Preset to 5 so the checks show that the range outputs are written as 0, not left alone.
    int16_t lo = 5, hi = 5, def = 5;
    p.GetParamRangeInfo(3, &lo, &hi, &def, nullptr, 0, nullptr, 0);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(def, 0);

    // data starts non-null and length starts at 99, so the checks show that, with no state, both
    // are cleared and the returned size is 0.
    const uint8_t marker = 1;
    const uint8_t* data = &marker;
    size_t length = 99;
    EXPECT_EQ(p.GetStateChunk(true, &data, &length), 0u);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_STREQ(p.GetParamGroupName(3), "");
}

// Identify stores at most 255 characters plus a terminator and stops at an embedded NUL. It also
// maps the name to a host code and keeps the version as given. The 252-character case fits whole,
// so the spaces in front of its name are kept.
TEST(IPlugBase, HostNameIsCopiedBoundedAndTerminated) {
    struct Case {
        std::string name;
        std::string stored;
        int code;
    } const cases[] = {
        {"REAPER", "REAPER", 1},
        {std::string(300, 'a'), std::string(255, 'a'), 0},
        {std::string(240, ' ') + "Fruity Loops", std::string(240, ' ') + "Fruity Loops", 7},
        {std::string("Live\0Cubase", 11), "Live", 9},
    };
    for (const Case& c : cases) {
        RecordingBinding p;
        p.Identify(c.name, 0x020300);
        EXPECT_EQ(std::string(p.GetHostName()), c.stored);
        EXPECT_EQ(p.GetHost(), c.code);
        EXPECT_EQ(p.GetHostVersion(), 0x020300);
    }
}

// Cindral derives from a binding and implements EngineHost too; the
// operations both declare must take the same arguments, or one override
// would silently serve only one side.
class ChainedPlugin : public RecordingBinding, public EngineHost {
public:
    // Holds the name of each override reached, in call order, so a call made through either base
    // can be traced to the override that served it.
    std::vector<std::string> seen;

    void ShowStatusText(const char*) override { seen.push_back("ShowStatusText"); }
    void ShowStatusTextTimed(const char*) override { seen.push_back("ShowStatusTextTimed"); }
    void ShowStatusValue(int, const char*) override { seen.push_back("ShowStatusValue"); }
    void ShowStatusValueTimed(int, const char*) override { seen.push_back("ShowStatusValueTimed"); }
    void ShowModeScreen(int) override { seen.push_back("ShowModeScreen"); }
    void OnLearnNote(int, int, int, int) override { seen.push_back("OnLearnNote"); }
    // The return values are fixed; the tests only look at the recorded name.
    double GetSampleRate() override {
        seen.push_back("GetSampleRate");
        return 1.0;
    }
    double GetTempo() override {
        seen.push_back("GetTempo");
        return 1.0;
    }
    bool IsTransportPlaying() override {
        seen.push_back("IsTransportPlaying");
        return true;
    }
    int GetMidiOutChannel() override {
        seen.push_back("GetMidiOutChannel");
        return 1;
    }
    void InformHostOfProgramParam() override { seen.push_back("InformHostOfProgramParam"); }
    void SendMidiMsg(const IMidiMsg&) override { seen.push_back("SendMidiMsg"); }
};

// Each operation is called once through an IPlugBase reference and once through an EngineHost
// reference. Both calls must land in ChainedPlugin's override, so `seen` must hold the name twice.
// It is cleared per case so that earlier cases do not count.
TEST(IPlugBase, SharedOperationsOfBindingAndEngineSideReachOneOverride) {
    ChainedPlugin plugin;
    IPlugBase& base = plugin;
    EngineHost& host = plugin;
    struct Case {
        const char* name;
        std::function<void()> viaBase;
        std::function<void()> viaHost;
    } const cases[] = {
        {"ShowStatusText", [&] { base.ShowStatusText("a"); }, [&] { host.ShowStatusText("a"); }},
        {"ShowStatusTextTimed", [&] { base.ShowStatusTextTimed("a"); }, [&] { host.ShowStatusTextTimed("a"); }},
        {"ShowStatusValue", [&] { base.ShowStatusValue(1, "a"); }, [&] { host.ShowStatusValue(1, "a"); }},
        {"ShowStatusValueTimed", [&] { base.ShowStatusValueTimed(1, "a"); },
         [&] { host.ShowStatusValueTimed(1, "a"); }},
        {"ShowModeScreen", [&] { base.ShowModeScreen(2); }, [&] { host.ShowModeScreen(2); }},
        {"OnLearnNote", [&] { base.OnLearnNote(86, -4, 60, 100); }, [&] { host.OnLearnNote(86, -4, 60, 100); }},
        {"GetSampleRate", [&] { base.GetSampleRate(); }, [&] { host.GetSampleRate(); }},
        {"GetTempo", [&] { base.GetTempo(); }, [&] { host.GetTempo(); }},
        {"IsTransportPlaying", [&] { base.IsTransportPlaying(); }, [&] { host.IsTransportPlaying(); }},
        {"GetMidiOutChannel", [&] { base.GetMidiOutChannel(); }, [&] { host.GetMidiOutChannel(); }},
        {"InformHostOfProgramParam", [&] { base.InformHostOfProgramParam(); },
         [&] { host.InformHostOfProgramParam(); }},
        {"SendMidiMsg", [&] { base.SendMidiMsg(IMidiMsg{}); }, [&] { host.SendMidiMsg(IMidiMsg{}); }},
    };
    for (const Case& c : cases) {
        plugin.seen.clear();
        c.viaBase();
        c.viaHost();
        EXPECT_EQ(plugin.seen, (std::vector<std::string>{c.name, c.name})) << c.name;
    }
}

}  // namespace
}  // namespace cindral
