// The VST 2 binding as a host meets it: the effect record after creation,
// host identification, the dispatcher's answers, texts into host buffers,
// pins and speakers, chunks, the fixed titles and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Vst2HostFixture.h"
#include "engine/EngineEnums.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "platform/Fonts.h"
#include "platform/HeadlessWindow.h"
#include "support/DamagedChunks.h"
#include "tests/plugin/EditorPresetSizes.h"
#include "vst2/Vst2ParamTitles.h"

namespace cindral {
namespace {

using namespace vst2;
using test::RecordingVstHost;

// The editor the rectangle test opens leaves the process-wide font caches
// filled; they go when the tests end, so that the leak check sees none.
class FontCaches : public ::testing::Environment {
public:
    // Clears the font caches once, after every test in the program has run.
    void TearDown() override { ReleaseFontCachesAtExit(); }
};
// gtest owns each environment it is given and runs its TearDown at the end of the run.
[[maybe_unused]] ::testing::Environment* const kFontCaches = ::testing::AddGlobalTestEnvironment(new FontCaches);

// A fill byte that shows which bytes a call left unwritten.
constexpr unsigned char kCanary = 0xA5;

struct CanaryBuffer {
    unsigned char bytes[64];
    CanaryBuffer() { std::memset(bytes, kCanary, sizeof bytes); }
    char* Text() { return reinterpret_cast<char*>(bytes); }
    // The text ends within `bound` characters and nothing after its zero,
    // up to the end of the buffer, was written.
    ::testing::AssertionResult WithinBound(int bound) const {
        // Looks for the terminator among the first bound + 1 bytes: with bound 23, a 23-character
        // text and its zero fill bytes 0 to 23.
        const void* zero = std::memchr(bytes, 0, static_cast<size_t>(bound) + 1);
        if (zero == nullptr) return ::testing::AssertionFailure() << "no zero within " << bound + 1 << " bytes";
        // Bytes from bound + 1 to 63 must still hold the canary. Bytes between the zero and the
        // bound are not checked.
        for (size_t i = static_cast<size_t>(bound) + 1; i < sizeof bytes; ++i)
            if (bytes[i] != kCanary) return ::testing::AssertionFailure() << "byte " << i << " written";
        return ::testing::AssertionSuccess();
    }
};

std::vector<uint8_t> Chunk(RecordingVstHost& host, int index) {
    void* data = nullptr;
    // Index 0 asks for the bank chunk, 1 for the current program's chunk.
    const VstIntPtr n = host.Dispatch(kEffGetChunk, index, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A zero or negative length, or a null pointer, gives an empty vector, so a failed read
    // compares as empty.
    return n > 0 && bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + n) : std::vector<uint8_t>{};
}

std::string Text(RecordingVstHost& host, VstInt32 opcode, VstInt32 index = 0) {
    // A zeroed buffer, so an opcode that writes nothing yields an empty string.
    char text[256] = {};
    host.Dispatch(opcode, index, 0, text);
    return text;
}

// ---- Creation -------------------------------------------------------------------

TEST(IPlugVST, EffectRecordAfterCreation) {
    RecordingVstHost host;
    AEffect* e = host.Create();
    ASSERT_NE(e, nullptr);
    // The record's magic value, compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(e->magic), 0x56737450u);
    EXPECT_EQ(e->flags, 0x1131) << "editor, replacing, chunks, synth, doubles; no mono";
    EXPECT_EQ(e->numPrograms, 128);
    // 583 host parameters, indexes 0 to 582; the tests below use 583 as the first index out of
    // range.
    EXPECT_EQ(e->numParams, 583);
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 2);
    // The unique ID, compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(e->uniqueID), 0x436E646Cu);
    // The same number the vendor-version opcode answers.
    EXPECT_EQ(e->version, 2808);
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_NE(e->object, nullptr);
    EXPECT_NE(e->dispatcher, nullptr);
    EXPECT_NE(e->process, nullptr);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_NE(e->processDoubleReplacing, nullptr);
    EXPECT_NE(e->setParameter, nullptr);
    EXPECT_NE(e->getParameter, nullptr);
    EXPECT_EQ(e->reserved1, 0);
    EXPECT_EQ(e->reserved2, 0);
    EXPECT_EQ(e->realQualities, 0);
    EXPECT_EQ(e->offQualities, 0);
    // The record's reserved tail is all zero.
    EXPECT_TRUE(std::all_of(std::begin(e->future), std::end(e->future), [](char c) { return c == 0; }));

    // The built-in bank's load asks for the host while the object is made.
    const std::vector<VstInt32> ops = host.Opcodes();
    // Both host queries happen during Create, before any open.
    EXPECT_NE(std::find(ops.begin(), ops.end(), kHostGetProductString), ops.end());
    EXPECT_NE(std::find(ops.begin(), ops.end(), kHostGetVendorVersion), ops.end());
}

// A null host callback makes no effect record.
TEST(IPlugVST, NoHostCallbackMakesNoEffect) { EXPECT_EQ(CreateVstEffect(nullptr), nullptr); }

TEST(IPlugVST, HostIsIdentifiedOnceFromItsProductAndVendorVersion) {
    struct Case {
        const char* product;
        VstIntPtr vendorVersion;
        HostCode_t code;
        int32_t version;
        bool asksVersion;
    } cases[] = {
        {"REAPER", 20403, kHostReaper, 0x020403, true},
        {"", 20403, kHostOther, 0, false},
        {"Unify", 10203, kHostUnify, 0x010203, true},
        {"JUCE VST Host", 0, kHostUnify, 0, true},
        {"Fruity Loops", 120000, kHostFruity, 0x0C0000, true},
        {"Some Host", -5, kHostOther, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        RecordingVstHost host;
        host.product = c.product;
        host.vendorVersion = c.vendorVersion;
        // The product and the vendor version are read during Create.
        ASSERT_NE(host.Create(), nullptr);
        // The host code comes from the product string. The fourth string shares the third's code,
        // and an unknown or empty string gives kHostOther.
        EXPECT_EQ(host.Binding().GetHost(), c.code);
        // The vendor version's decimal digit pairs become hex bytes: 20403 reads as 2, 04, 03 and
        // gives 0x020403, while 120000 gives 0x0C0000. -5 gives 0, and so does a vendor version of
        // 0.
        EXPECT_EQ(host.Binding().GetHostVersion(), c.version);
        EXPECT_STREQ(host.Binding().GetHostName(), c.product);
        // The host is asked for its product only once.
        EXPECT_EQ(host.Calls(kHostGetProductString).size(), 1u) << "asked once";
        // With an empty product the vendor version is never asked for.
        EXPECT_EQ(host.Calls(kHostGetVendorVersion).size(), c.asksVersion ? 1u : 0u);
    }
}

// ---- The dispatcher -------------------------------------------------------------

TEST(IPlugVST, DispatcherAnswers) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    struct Case {
        const char* name;
        VstInt32 opcode, index;
        VstIntPtr value, answer;
    } cases[] = {
        {"open", kEffOpen, 0, 0, 0},
        {"identify", kEffIdentify, 0, 0, 0x4E764566},
        {"category: synth", kEffGetPlugCategory, 0, 0, 2},
        {"vendor version", kEffGetVendorVersion, 0, 0, 2808},
        {"VST version", kEffGetVstVersion, 0, 0, 2400},
        {"vendor query 582", kEffVendorSpecific, 8, 582, 0xBEEF},
        {"vendor query 0", kEffVendorSpecific, 8, 0, 0xBEEF},
        {"vendor query 583", kEffVendorSpecific, 8, 583, 0},
        {"vendor query -1 (unsigned)", kEffVendorSpecific, 8, -1, 0},
        {"vendor other index", kEffVendorSpecific, 7, 5, 0},
        {"editor open, no parent window", kEffEditOpen, 0, 0, 0},
        {"editor close, no graphics", kEffEditClose, 0, 0, 0},
        {"editor idle", kEffEditIdle, 0, 0, 0},
        {"idle: more idle calls wanted", kEffIdle, 0, 0, 1},
        {"get program", kEffGetProgram, 0, 0, 0},
        {"can be automated 41", kEffCanBeAutomated, kParamGate, 0, 1},
        {"can be automated 583", kEffCanBeAutomated, 583, 0, 0},
        {"can be automated -1", kEffCanBeAutomated, -1, 0, 0},
        {"string to parameter 41, no text", kEffStringToParameter, kParamGate, 0, 1},
        {"string to parameter 583", kEffStringToParameter, 583, 0, 0},
        {"string to parameter -1", kEffStringToParameter, -1, 0, 0},
        {"program name indexed, no buffer", kEffGetProgramNameIndexed, 0, 0, 1},
        {"chunk, no pointer", kEffGetChunk, 0, 0, 0},
        {"editor rectangle, no pointer", kEffEditGetRect, 0, 0, 0},
        {"effect name, no buffer", kEffGetEffectName, 0, 0, 0},
        {"vendor, no buffer", kEffGetVendorString, 0, 0, 0},
        {"product, no buffer", kEffGetProductString, 0, 0, 0},
        {"can do, no text", kEffCanDo, 0, 0, 0},
        {"input pin, no record", kEffGetInputProperties, 0, 0, 0},
        {"output pin, no record", kEffGetOutputProperties, 0, 0, 0},
        {"set speakers, none given", kEffSetSpeakerArrangement, 0, 0, 1},
        {"get speakers, none asked", kEffGetSpeakerArrangement, 0, 0, 1},
        {"MIDI key name, no record", kEffGetMidiKeyName, 0, 0, 0},
        {"process events, no list", kEffProcessEvents, 0, 0, 0},
        {"deprecated VU", kEffGetVu, 0, 0, 0},
        {"bypass", kEffSetBypass, 1, 1, 0},
        {"tail size", kEffGetTailSize, 0, 0, 0},
        {"70", 70, 0, 0, 0},
        {"79", 79, 0, 0, 0},
        {"1000", 1000, 0, 0, 0},
        {"negative opcode", -3, 0, 0, 0},
    };
    // Every opcode is sent with a null pointer, so each branch that writes through ptr must check
    // it first. Opcodes 70, 79, 1000 and -3 fall outside the handled set and answer 0. The vendor
    // query at index 8 answers only for values 0..582; -1, read as unsigned, lies far past 582.
    for (const Case& c : cases)
        EXPECT_EQ(host.Dispatch(c.opcode, c.index, c.value, nullptr), c.answer) << c.name;
}

TEST(IPlugVST, VendorVersionLeavesThePointerAlone) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    CanaryBuffer buffer;
    // The version comes back as the answer; the 64 canary bytes behind ptr stay untouched.
    EXPECT_EQ(host.Dispatch(kEffGetVendorVersion, 0, 0, buffer.bytes), 2808);
    EXPECT_TRUE(std::all_of(std::begin(buffer.bytes), std::end(buffer.bytes), [](unsigned char b) { return b == kCanary; }));
}

TEST(IPlugVST, ARecordWithoutObjectAnswersNothing) {
    RecordingVstHost host;
    AEffect* e = host.Create();
    ASSERT_NE(e, nullptr);
    // A copy of the record with its object pointer cleared, so every entry point finds no plug-in
    // and must do nothing.
    AEffect orphan = *e;
    orphan.object = nullptr;
    for (VstInt32 opcode : {kEffIdentify, kEffGetVstVersion, kEffGetPlugCategory, kEffGetVendorVersion, kEffClose,
                            kEffGetProgram})
        EXPECT_EQ(orphan.dispatcher(&orphan, opcode, 0, 0, nullptr, 0.0f), 0) << opcode;
    // A null record pointer answers 0 too.
    EXPECT_EQ(e->dispatcher(nullptr, kEffIdentify, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(orphan.getParameter(&orphan, kParamGate), 0.0f);
    float left[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    float* outs[2] = {left, left};
    // The replacing call leaves the 1.0 samples as they are, and the parameter write changes
    // nothing that can be read.
    orphan.processReplacing(&orphan, nullptr, outs, 8);
    orphan.setParameter(&orphan, kParamGate, 0.5f);
    EXPECT_EQ(left[0], 1.0f) << "nothing ran";
    // Not even the want-MIDI report that each process call makes was sent.
    EXPECT_TRUE(host.Calls(kHostWantMidi).empty());
}

TEST(IPlugVST, CanDo) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    struct Case {
        const char* text;
        VstIntPtr answer;
        int32_t extensions;  // the flags after the call
    } cases[] = {
        {"receiveVstTimeInfo", 1, 0},
        {"sendVstEvents", 1, 0},
        {"sendVstMidiEvent", 1, 0},
        {"receiveVstEvents", 1, 0},
        {"receiveVstMidiEvent", 1, 0},
        {"sizeWindow", 1, 0},
        {"bypass", 0, 0},
        {"", 0, 0},
        {"receiveVstTimeInfoX", 0, 0},
        {"hasCockosExtensions", 0xBEEF0000, IPlugVST::kHostExtensions},
        {"hasCockosViewAsConfig", 0xBEEF0000, IPlugVST::kHostExtensions | IPlugVST::kHostViewAsConfig},
    };
    // The extension flags are never cleared between cases, so the last case shows both bits.
    for (const Case& c : cases) {
        std::string text = c.text;
        // Known texts answer 1 and unknown ones 0, including the known name with a letter added;
        // the two extension texts answer a fixed marker value.
        EXPECT_EQ(host.Dispatch(kEffCanDo, 0, 0, text.data()), c.answer) << c.text;
        EXPECT_EQ(text, c.text) << "the host's text is not changed";
        // Only the extension texts set flags.
        EXPECT_EQ(host.Binding().HostExtensionFlags(), c.extensions) << c.text;
    }
    // A text without its zero is read no further than our own buffer.
    std::vector<char> unterminated(200, 'x');
    // Answers 0: no known text is all 'x'.
    EXPECT_EQ(host.Dispatch(kEffCanDo, 0, 0, unterminated.data()), 0);
}

TEST(IPlugVST, PinProperties) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    struct Case {
        VstInt32 opcode, index;
        VstIntPtr answer;
        VstInt32 flags;
        const char* label;
    } cases[] = {
        {kEffGetOutputProperties, 0, 1, 3, "Output 1"}, {kEffGetOutputProperties, 1, 1, 1, "Output 2"},
        {kEffGetOutputProperties, 2, 0, 0, ""},         {kEffGetOutputProperties, -1, 0, 0, ""},
        {kEffGetInputProperties, 0, 0, 0, ""},          {kEffGetInputProperties, 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opcode << " " << c.index);
        // Zeroed first, so an index that gets no answer leaves the flags and label empty.
        VstPinProperties pin{};
        // Only outputs 0 and 1 exist. Output 2, output -1 and every input answer 0 and write
        // nothing.
        EXPECT_EQ(host.Dispatch(c.opcode, c.index, 0, &pin), c.answer);
        EXPECT_EQ(pin.flags, c.flags);
        EXPECT_STREQ(pin.label, c.label);
    }
}

// Hosts take right - left as the editor's width and bottom - top as its
// height: the rectangle holds the editor's size itself, before the editor
// exists, once it is built and after every resize, and the size-window call
// asks for that same size.
TEST(IPlugVST, EditorRectangleIsTheEditorsSizeBeforeAndAfterTheEditorOpens) {
    HeadlessWindow window;  // outlives the plug-in object that draws on it
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Start();
    auto rectangle = [&] {
        ERect* rect = nullptr;
        // The opcode stores a pointer to the rectangle in ptr and answers 1.
        EXPECT_EQ(host.Dispatch(kEffEditGetRect, 0, 0, &rect), 1);
        EXPECT_EQ(rect, &host.Binding().EditorRect()) << "the binding's own rectangle";
        // -1 in every field marks a missing rectangle.
        return rect != nullptr ? *rect : ERect{-1, -1, -1, -1};
    };
    struct Case {
        const char* name;
        int width, height;
    };
    // 964 by 591 is the size at 100 %.
    const Case before{"before any editor", 964, 591};
    ERect r = rectangle();
    EXPECT_EQ(r.top, 0) << before.name;
    EXPECT_EQ(r.left, 0) << before.name;
    EXPECT_EQ(r.right, before.width) << before.name;
    EXPECT_EQ(r.bottom, before.height) << before.name;

    // Builds the editor on the headless window; its size must match the rectangle given before it
    // existed.
    host.Plug().OpenEditorOn(window, nullptr);
    ASSERT_NE(host.Plug().GetGUI(), nullptr);
    r = rectangle();
    EXPECT_EQ(r.right - r.left, 964) << "editor built at 100 %";
    EXPECT_EQ(r.bottom - r.top, 591) << "editor built at 100 %";

    // 125 % of 964 by 591 is 1205 by 738.75, kept as 738. The smallest size is half, 482 by 295,
    // and the largest is four times, 3856 by 2364.
    const Case resizes[] = {
        {"125 %", 1205, 738},
        {"smallest", 482, 295},
        {"largest", 3856, 2364},
        {"base", 964, 591},
    };
    for (const Case& c : resizes) {
        host.ClearCalls();
        // Each resize moves the rectangle to the new size and asks the host once, with the width
        // in index and the height in value.
        host.Binding().ResizeGraphics(c.width, c.height);
        r = rectangle();
        EXPECT_EQ(r.top, 0) << c.name;
        EXPECT_EQ(r.left, 0) << c.name;
        EXPECT_EQ(r.right, c.width) << c.name;
        EXPECT_EQ(r.bottom, c.height) << c.name;
        const std::vector<test::HostCall> calls = host.Calls(kHostSizeWindow);
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].index, c.width) << c.name;
        EXPECT_EQ(calls[0].value, c.height) << c.name;
    }
}

// One editor size at every preset scale and after a drag of the corner:
// the rectangle before the editor opens and after, the size-window request
// and the opened window agree (482 x 296 at 50 %, not 295 before the open
// and 296 after).
TEST(IPlugVST, EveryPresetScaleGivesTheHostTheWindowsOwnSize) {
    // The scale settings are saved here and restored at the end, because the cases change them.
    const int savedIndex = LoadSetting(gSettings.gui_scale_index);
    const int savedPercent = LoadSetting(gSettings.gui_scale_percent);
    for (const test::PresetSize& c : test::kPresetSizes) {
        SCOPED_TRACE(testing::Message() << "preset index " << c.index);
        HeadlessWindow window;  // outlives the plug-in object that draws on it
        RecordingVstHost host;
        ASSERT_NE(host.Create(), nullptr);
        host.Start();
        // After the module's start-up, which reads the settings file; a drag
        // of an earlier case stored a manual percentage.
        StoreSetting(gSettings.gui_scale_index, c.index);
        // Resets the manual percentage along with the preset index.
        StoreSetting(gSettings.gui_scale_percent, 100);
        auto rectangleIs = [&](int width, int height, const char* when) {
            ERect* rect = nullptr;
            ASSERT_EQ(host.Dispatch(kEffEditGetRect, 0, 0, &rect), 1);
            ASSERT_NE(rect, nullptr);
            EXPECT_EQ(rect->right - rect->left, width) << when;
            EXPECT_EQ(rect->bottom - rect->top, height) << when;
        };
        // Every size-window call since the last clear must ask for the given size.
        auto askedFor = [&](int width, int height, const char* when) {
            for (const test::HostCall& call : host.Calls(kHostSizeWindow)) {
                EXPECT_EQ(call.index, width) << when << ": the size-window request";
                EXPECT_EQ(call.value, height) << when << ": the size-window request";
            }
        };
        rectangleIs(c.width, c.height, "before the editor opens");

        host.Plug().OpenEditorOn(window, nullptr);
        ASSERT_NE(host.Plug().GetGUI(), nullptr);
        // Opening the window sets its real size, which is then checked against the preset table.
        ASSERT_NE(host.Plug().GetGUI()->OpenEditorWindow(nullptr), nullptr);
        EXPECT_EQ(window.Width(), c.width) << "the window";
        EXPECT_EQ(window.Height(), c.height) << "the window";
        rectangleIs(window.Width(), window.Height(), "after the editor opened");
        askedFor(window.Width(), window.Height(), "the open");

        host.ClearCalls();
        // Starts 4 pixels inside the bottom-right corner and drags 30 right and 50 down with the
        // left button.
        const int x = window.Width() - 4, y = window.Height() - 4;
        window.MouseMove(x, y);
        window.ButtonDown(x, y, MouseButton::kLeft);
        window.MouseMove(x + 30, y + 50);
        window.ButtonUp(x + 30, y + 50, MouseButton::kLeft);
        EXPECT_FALSE(host.Calls(kHostSizeWindow).empty()) << "the drag asks the host";
        rectangleIs(window.Width(), window.Height(), "after the drag");
        askedFor(window.Width(), window.Height(), "the drag");
        // Closes the window, so the next case starts with none open.
        host.Plug().GetGUI()->CloseEditorWindow();
    }
    StoreSetting(gSettings.gui_scale_index, savedIndex);
    StoreSetting(gSettings.gui_scale_percent, savedPercent);
}

TEST(IPlugVST, SpeakerArrangements) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Start();
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    // The input arrangement comes back through value and the output arrangement through ptr.
    EXPECT_EQ(host.Dispatch(kEffGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(in->type, kSpeakerArrEmpty);
    EXPECT_EQ(in->numChannels, 0);
    EXPECT_EQ(out->type, kSpeakerArrStereo);
    EXPECT_EQ(out->numChannels, 2);

    // One output channel: the second takes no host buffer, which stays as it was.
    VstSpeakerArrangement mono{};
    mono.type = kSpeakerArrMono;
    mono.numChannels = 1;
    VstSpeakerArrangement empty{};
    empty.type = kSpeakerArrEmpty;
    // An empty input and a one-channel output.
    EXPECT_EQ(host.Dispatch(kEffSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&empty), &mono), 1);
    // Both buffers start at 5.0: the first is written with silence, the second is left as it was.
    std::vector<std::vector<float>> buffers = host.Process(64, 5.0f);
    EXPECT_TRUE(std::all_of(buffers[0].begin(), buffers[0].end(), [](float x) { return x == 0.0f; }));
    EXPECT_TRUE(std::all_of(buffers[1].begin(), buffers[1].end(), [](float x) { return x == 5.0f; }));

    VstSpeakerArrangement stereo{};
    stereo.type = kSpeakerArrStereo;
    stereo.numChannels = 2;
    // Back at two channels, the second buffer is written again.
    EXPECT_EQ(host.Dispatch(kEffSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&empty), &stereo), 1);
    buffers = host.Process(64, 5.0f);
    EXPECT_TRUE(std::all_of(buffers[1].begin(), buffers[1].end(), [](float x) { return x == 0.0f; }));
    // A damaged count connects nothing beyond what exists.
    stereo.numChannels = -7;
    // Value 0 passes no input arrangement; a count of -7 is still accepted and answers 1.
    EXPECT_EQ(host.Dispatch(kEffSetSpeakerArrangement, 0, 0, &stereo), 1);
    stereo.numChannels = 99;
    EXPECT_EQ(host.Dispatch(kEffSetSpeakerArrangement, 0, 0, &stereo), 1);
    buffers = host.Process(64, 5.0f);
    // After 99 the second channel is written, so the count was held to the two channels there are.
    EXPECT_EQ(buffers[1][0], 0.0f);
}

TEST(IPlugVST, MidiKeyNamesAreNone) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    MidiKeyName key{};
    key.thisKeyNumber = 60;
    // A name written beforehand shows that the call clears it.
    std::strcpy(key.keyName, "old");
    // Answers 0, since no key has a name.
    EXPECT_EQ(host.Dispatch(kEffGetMidiKeyName, 0, 0, &key), 0);
    EXPECT_STREQ(key.keyName, "");
}

// ---- Programs and texts -----------------------------------------------------------

TEST(IPlugVST, ProgramsAndTheirNames) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Dispatch(kEffSetProgram, 0, 5);
    EXPECT_EQ(host.Dispatch(kEffGetProgram), 5);
    char name[] = "Night Walk";
    host.Dispatch(kEffSetProgramName, 0, 0, name);
    EXPECT_EQ(Text(host, kEffGetProgramName), "Night Walk");
    char indexed[64] = {};
    // Value -1 is passed as the category; index 5 names the program just renamed.
    EXPECT_EQ(host.Dispatch(kEffGetProgramNameIndexed, 5, -1, indexed), 1);
    EXPECT_STREQ(indexed, "Night Walk");
    // 500 is past the 128 programs; the buffer is cleared all the same.
    EXPECT_EQ(host.Dispatch(kEffGetProgramNameIndexed, 500, -1, indexed), 0) << "no such program";
    EXPECT_STREQ(indexed, "");
    // -1 answers 0 too.
    EXPECT_EQ(host.Dispatch(kEffGetProgramNameIndexed, -1, -1, indexed), 0);

    // A program number far outside the bank selects its nearest end.
    host.Dispatch(kEffSetProgram, 0, VstIntPtr{1} << 40);
    const VstIntPtr last = host.Dispatch(kEffGetProgram);
    EXPECT_GE(last, 0);
    EXPECT_LT(last, 128);
}

TEST(IPlugVST, AHostsProgramNameIsCopiedBoundedAndLeftUnchanged) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    // No zero anywhere: only what our name holds is read.
    std::vector<char> unterminated(100, 'x');
    // The host's buffer is read only as far as a stored name holds, and it is left unchanged.
    host.Dispatch(kEffSetProgramName, 0, 0, unterminated.data());
    EXPECT_TRUE(std::all_of(unterminated.begin(), unterminated.end(), [](char c) { return c == 'x'; }));
    char name[64] = {};
    host.Binding().GetProgramNameAt(0, name, sizeof name);
    // 47 characters are stored; the read stops there.
    EXPECT_EQ(std::string(name), std::string(47, 'x'));
}

TEST(IPlugVST, TextsStayWithinTheirBounds) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    // A program name longer than a host's program-name buffer.
    char longName[] = "A program name far longer than twenty-three";
    host.Dispatch(kEffSetProgramName, 0, 0, longName);
    struct Case {
        const char* name;
        VstInt32 opcode, index;
        int bound;
        const char* expected;  // null: any text within the bound
    } cases[] = {
        {"program name", kEffGetProgramName, 0, 23, "A program name far long"},
        {"program name indexed", kEffGetProgramNameIndexed, 0, 23, "A program name far long"},
        {"effect name", kEffGetEffectName, 0, 63, "Cindral"},
        {"vendor", kEffGetVendorString, 0, 63, "vantor-labs"},
        {"product", kEffGetProductString, 0, 63, ""},
    };
    // The bounds are 23 for program names and 63 for the plug-in strings; the long name is cut to
    // its first 23 characters.
    for (const Case& c : cases) {
        CanaryBuffer buffer;
        host.Dispatch(c.opcode, c.index, 0, buffer.Text());
        EXPECT_TRUE(buffer.WithinBound(c.bound)) << c.name;
        if (c.expected != nullptr) {
            EXPECT_STREQ(buffer.Text(), c.expected) << c.name;
        }
    }
    // Every parameter's label, display and name, in every operation mode.
    struct Kind {
        VstInt32 opcode;
        int bound;
    } kinds[] = {{kEffGetParamLabel, 7}, {kEffGetParamDisplay, 31}, {kEffGetParamName, 31}};
    // Operation modes 1 to 4 change the texts, so every mode is checked.
    for (int mode = 1; mode <= 4; ++mode) {
        host.Plug().SetParamFromHost(kParamOperationMode, mode);
        // Labels must end within 7 characters; displays and names within 31.
        for (const Kind& k : kinds) {
            for (int i = 0; i < 583; ++i) {
                CanaryBuffer buffer;
                host.Dispatch(k.opcode, i, 0, buffer.Text());
                ASSERT_TRUE(buffer.WithinBound(k.bound)) << "mode " << mode << " opcode " << k.opcode << " index " << i;
            }
        }
    }
    // Indexes that are no host parameter write nothing.
    for (VstInt32 opcode : {kEffGetParamLabel, kEffGetParamDisplay, kEffGetParamName}) {
        // 583 is one past the end, and 65536 + kParamGate would land on the gate if the index were
        // cut to 16 bits.
        for (int index : {583, -1, 65536 + kParamGate}) {
            CanaryBuffer buffer;
            host.Dispatch(opcode, index, 0, buffer.Text());
            // The first byte is untouched, so nothing, not even a zero, was written.
            EXPECT_EQ(buffer.bytes[0], kCanary) << opcode << " " << index;
        }
    }
}

TEST(IPlugVST, StringToParameterSetsTheValueItNames) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    const std::string before = Text(host, kEffGetParamDisplay, kParamSync);
    // Moves sync one step so that its display text differs.
    host.Plug().SetParamFromHost(kParamSync, host.Binding().GetParamRaw(kParamSync) + 1);
    ASSERT_NE(Text(host, kEffGetParamDisplay, kParamSync), before);
    std::string text = before;
    // Feeding back the earlier display text brings back the earlier value.
    EXPECT_EQ(host.Dispatch(kEffStringToParameter, kParamSync, 0, text.data()), 1);
    EXPECT_EQ(Text(host, kEffGetParamDisplay, kParamSync), before);
    EXPECT_EQ(text, before) << "the host's text is not changed";
}

// ---- Chunks ---------------------------------------------------------------------------

TEST(IPlugVST, ChunksRoundTripTheBankAndTheProgram) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    // Program 3 is current when both chunks are taken.
    host.Dispatch(kEffSetProgram, 0, 3);
    const std::vector<uint8_t> bank = Chunk(host, 0);
    const std::vector<uint8_t> program = Chunk(host, 1);
    ASSERT_FALSE(bank.empty());
    ASSERT_FALSE(program.empty());
    // The program chunk is the smaller of the two, holding one program.
    EXPECT_LT(program.size(), bank.size());

    // The program chunk carries the current program alone.
    const int gate = host.Binding().GetParamRaw(kParamGate);
    // Changes gate in either direction and renames the program; the program chunk must undo both.
    host.Plug().SetParamFromHost(kParamGate, gate == 50 ? 60 : 50);
    char renamed[] = "Renamed";
    host.Dispatch(kEffSetProgramName, 0, 0, renamed);
    // Setting a chunk answers 0, and the tests below show it answers 0 on failure as well.
    EXPECT_EQ(host.Dispatch(kEffSetChunk, 1, static_cast<VstIntPtr>(program.size()),
                            const_cast<uint8_t*>(program.data())),
              0);
    EXPECT_EQ(host.Binding().GetParamRaw(kParamGate), gate);
    // The program chunk read back matches, byte for byte, the one that was set, name included.
    EXPECT_EQ(Chunk(host, 1), program);

    // The bank chunk everything.
    host.Dispatch(kEffSetProgram, 0, 9);
    // With program 9 current and gate changed, the bank chunk now differs.
    host.Plug().SetParamFromHost(kParamGate, gate == 50 ? 60 : 50);
    ASSERT_NE(Chunk(host, 0), bank);
    EXPECT_EQ(host.Dispatch(kEffSetChunk, 0, static_cast<VstIntPtr>(bank.size()), const_cast<uint8_t*>(bank.data())),
              0);
    EXPECT_EQ(Chunk(host, 0), bank);
    // The bank chunk also brings back program 3 as the current program.
    EXPECT_EQ(host.Dispatch(kEffGetProgram), 3);
}

TEST(IPlugVST, AFailedChunkLeavesTheBankAsItWas) {
    RecordingVstHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.Plug().SetParamFromHost(kParamGate, 33);
    const std::vector<uint8_t> bank = Chunk(host, 0);
    // Half a bank, a bank of 0x5A bytes, and a bank with every seventh byte from offset 8
    // inverted.
    std::vector<uint8_t> half(bank.begin(), bank.begin() + static_cast<long>(bank.size() / 2));
    std::vector<uint8_t> garbage(bank.size(), 0x5A);
    std::vector<uint8_t> damaged = bank;
    for (size_t i = 8; i < damaged.size(); i += 7) damaged[i] ^= 0xFF;
    struct Case {
        const char* name;
        std::vector<uint8_t>* data;
        VstInt32 index;
        VstIntPtr length;
    } cases[] = {
        {"half a bank", &half, 0, static_cast<VstIntPtr>(half.size())},
        {"garbage", &garbage, 0, static_cast<VstIntPtr>(garbage.size())},
        {"damaged bytes", &damaged, 0, static_cast<VstIntPtr>(damaged.size())},
        {"negative length counts as none", &garbage, 0, -5},
        {"a program chunk of garbage", &garbage, 1, static_cast<VstIntPtr>(garbage.size())},
    };
    for (const Case& c : cases) {
        // Every case answers 0 and leaves the bank chunk byte for byte as it was.
        EXPECT_EQ(host.Dispatch(kEffSetChunk, c.index, c.length, c.data->data()), 0) << c.name;
        EXPECT_EQ(Chunk(host, 0), bank) << c.name;
    }
    // A null pointer with length 100 is refused as well.
    EXPECT_EQ(host.Dispatch(kEffSetChunk, 0, 100, nullptr), 0);
    EXPECT_EQ(Chunk(host, 0), bank);
}

// A saved guitar bank whose program lengths are set wrong, set as the bank
// chunk over two earlier banks (the built-in arpeggiator bank, and the drum
// bank of a mode switch): neither takes any of it. The opcode answers 0
// either way; the bank is what tells.
TEST(IPlugVST, ADamagedChunkLoadsWholeOrNotAtAll) {
    RecordingVstHost guitar;
    ASSERT_NE(guitar.Create(), nullptr);
    // The saved bank comes from guitar mode.
    guitar.Plug().SetParamFromHost(kParamOperationMode, kModeGuitar);
    const std::vector<uint8_t> saved = Chunk(guitar, 0);
    ASSERT_FALSE(saved.empty());
    for (const test::LengthDamage& d : test::kLengthDamages) {
        // Each damage from the shared table is applied to the saved bank's program lengths.
        std::vector<uint8_t> damaged = test::WithDamagedProgramLength(saved, 7, d);
        // Loaded over the start-up bank and over the bank that a drum-mode switch leaves.
        for (int earlier : {kModeArp, kModeDrum}) {
            SCOPED_TRACE(std::string(d.name) + " over mode " + std::to_string(earlier));
            RecordingVstHost host;
            ASSERT_NE(host.Create(), nullptr);
            // The arpeggiator mode is the start-up mode, so only the drum case switches.
            if (earlier != kModeArp) host.Plug().SetParamFromHost(kParamOperationMode, earlier);
            const std::vector<uint8_t> before = Chunk(host, 0);
            EXPECT_EQ(host.Dispatch(kEffSetChunk, 0, static_cast<VstIntPtr>(damaged.size()), damaged.data()), 0);
            // The bank chunk must read exactly as it did before the load.
            EXPECT_EQ(Chunk(host, 0), before);
        }
    }
}

// ---- Titles --------------------------------------------------------------------------

// Every host parameter through the dispatcher: the binding's table of fixed
// titles where it has a row, the plug-in's own title everywhere else.
TEST(IPlugVST, FixedTitlesForHostCode32) {
    // The first host keeps the usual titles; the second gets the fixed table.
    RecordingVstHost usual;
    usual.product = "REAPER";
    ASSERT_NE(usual.Create(), nullptr);
    RecordingVstHost fixed;
    fixed.product = "Unify";
    ASSERT_NE(fixed.Create(), nullptr);
    ASSERT_EQ(fixed.Binding().GetHost(), kHostUnify);

    int fixedRows = 0;
    for (int index = 0; index < kNumHostParams; ++index) {
        // A row of the fixed table, or null where the host uses the plug-in's own title.
        const char* row = Vst2FixedParamTitle(kHostUnify, index);
        // The first host's code has no rows at all.
        EXPECT_EQ(Vst2FixedParamTitle(kHostReaper, index), nullptr) << index;
        if (row != nullptr) ++fixedRows;
        const std::string title = Text(fixed, kEffGetParamName, index);
        // Where there is no row, both hosts show the same title.
        EXPECT_EQ(title, row != nullptr ? row : Text(usual, kEffGetParamName, index)) << index;
    }
    // 15 rows in all.
    EXPECT_EQ(fixedRows, 15);

    // The titles as hosts of code 32 must see them, the longest (21
    // characters) whole; next to them the usual titles stay.
    const struct {
        int index;
        const char* title;
    } spots[] = {
        {kParamArpState, "Arp State"},
        {kParamNumPrograms, "NumPrograms"},
        {kParamCurrentChain, "Cur_Chain"},
        {kParamTranspSemi, "Master transpose semi"},
        {kParamPatternPage, "Page selected"},
        {kParamQuantTolerance, "In quantize tolerance"},
        {kParamSendAllNotesOff, "All notes off"},
        {kParamMidiOutPort, "MIDI Out Port"},
        {kParamOperationMode, "Operation Mode"},
        {kParamSampleAccurate, "Sample-accurate timing"},
    };
    for (const auto& s : spots) EXPECT_EQ(Text(fixed, kEffGetParamName, s.index), s.title) << s.index;
    // Elsewhere the engine's names, misspellings included.
    EXPECT_EQ(Text(usual, kEffGetParamName, kParamNumPrograms), "Num. programs");
    EXPECT_EQ(Text(usual, kEffGetParamName, kParamFltProgChange), "Flt: Prog. chnage msg");
    EXPECT_EQ(Text(usual, kEffGetParamName, kParamOperationMode), "Operation Mode");
}

// ---- Closing ------------------------------------------------------------------------

TEST(IPlugVST, CloseFreesTheObjectAndANewOneStartsFromItsBuiltInBank) {
    std::vector<uint8_t> fresh;
    {
        RecordingVstHost host;
        ASSERT_NE(host.Create(), nullptr);
        // The bank a fresh object holds.
        fresh = Chunk(host, 0);
        host.Plug().SetParamFromHost(kParamGate, 17);
        char name[] = "Changed";
        host.Dispatch(kEffSetProgramName, 0, 0, name);
        // With gate and the name changed, the bank chunk differs.
        ASSERT_NE(Chunk(host, 0), fresh);
        host.Close();  // the object frees itself; the sanitizer build sees any leak
        // Close clears the fixture's record pointer.
        EXPECT_EQ(host.Effect(), nullptr);
    }
    RecordingVstHost again;
    ASSERT_NE(again.Create(), nullptr);
    // A new object starts from the built-in bank, not from the closed object's changes.
    EXPECT_EQ(Chunk(again, 0), fresh);
}

}  // namespace
}  // namespace cindral
