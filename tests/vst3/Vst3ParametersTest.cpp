// The controller side as a host sees it: parameter objects, normalised
// values and value texts, the host's changes of the controller parameters,
// the MIDI mapping, units and the program list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "ModuleFixture.h"
#include "engine/ArpEngine.h"
#include "engine/ParamIndex.h"
#include "platform/vst3/Vst3Strings.h"

namespace cindral::test {
namespace {

using namespace vst3;

// The engine as a new plug-in object holds it: the built-in bank of mode 1.
std::unique_ptr<ArpEngine> BuiltInEngine() {
    auto e = std::make_unique<ArpEngine>();
    e->InitEngine();
    e->InitBank(InitScope::kWholeBank, kEditRefresh);
    e->LoadDefaultBank(1, true);
    return e;
}

bool FindInfo(host::Vst3Instance& p, ParamID id, ParameterInfo* info) {
    for (int32 i = 0; i < p.controller->getParameterCount(); ++i)
        if (p.controller->getParameterInfo(i, info) == kResultOk && info->id == id) return true;
    return false;
}

std::string StringByValue(host::Vst3Instance& p, ParamID id, double value, tresult* result = nullptr) {
    String128 s{};
    const tresult r = p.controller->getParamStringByValue(id, value, s);
    if (result) *result = r;
    return Text(s);
}

// The range a host's values span: the widest one for a parameter whose
// range follows the bank or another parameter, else the descriptor's.
ParamInfo_t HostRange(const ArpEngine& e, int id) {
    ParamInfo_t d = e.GetParamInfo(id);
    e.GetParamWidestRange(id, &d.min, &d.max);
    return d;
}

// The normalised value in the middle of bucket k of a parameter with n + 1 values.
double Bucket(int k, int n) { return (k + 0.5) / (n + 1); }

TEST(Vst3Parameters, EveryIdOnceAndEachObjectFollowsTheEnginesDescriptor) {
    auto p = MakeInstance();
    auto e = BuiltInEngine();
    ASSERT_EQ(p->controller->getParameterCount(), kNumHostParams);
    std::set<ParamID> ids;
    for (int32 i = 0; i < p->controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(p->controller->getParameterInfo(i, &info), kResultOk);
        EXPECT_TRUE(ids.insert(info.id).second) << "id " << info.id << " twice";
        EXPECT_GE(info.unitId, 0);
        EXPECT_LE(info.unitId, 10);
        EXPECT_GE(info.defaultNormalizedValue, 0.0);
        EXPECT_LE(info.defaultNormalizedValue, 1.0);
        if (info.id == kParamCtrlProgramChange) continue;
        const int id = static_cast<int>(info.id);
        const ParamInfo_t d = HostRange(*e, id);
        char name[64];
        e->GetParamName(id, name, sizeof name);
        EXPECT_EQ(Text(info.title), name) << id;
        EXPECT_EQ(Text(info.units), std::string(d.unit, strnlen(d.unit, sizeof d.unit))) << id;
        if (d.list != 0) {
            EXPECT_EQ(info.flags & ~ParameterInfo::kCanAutomate, ParameterInfo::kIsList) << id;
            EXPECT_EQ(info.stepCount, d.max - d.min) << id;
            EXPECT_EQ(info.defaultNormalizedValue, 0.0) << id;
        } else {
            const int steps = d.max - d.min + 1;
            EXPECT_EQ(info.flags & ~ParameterInfo::kCanAutomate, 0) << id;
            EXPECT_EQ(info.stepCount, steps) << id;
            EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, steps > 1 ? double(d.def - d.min) / steps : 0.0) << id;
        }
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(kNumHostParams));
    EXPECT_EQ(*ids.rbegin(), static_cast<ParamID>(kLastHostParam));
    ParameterInfo info{};
    EXPECT_EQ(p->controller->getParameterInfo(kNumHostParams, &info), kInvalidArgument);
    EXPECT_EQ(p->controller->getParameterInfo(-1, &info), kInvalidArgument);
}

TEST(Vst3Parameters, ObjectsOfEachKind) {
    auto p = MakeInstance();
    struct Case {
        int id;
        const char* title;
        int stepCount;
        double def;
        int unit;
        int flags;
        const char* firstText;  // the text of value 0.0
    };
    const Case cases[] = {
        // The program-change object keeps 581: 128 steps, root unit.
        {kParamCtrlProgramChange, "Program", 128, 0.0, 0, ParameterInfo::kIsProgramChange, "1"},
        // A list: 17 entries, default 0, entry 0 the text of -1.
        {kParamMidiInChannel, "MIDI In Channel", 16, 0.0, 1, ParameterInfo::kIsList | ParameterInfo::kCanAutomate,
         "any"},
        // A range counts its values: 0..64 is 65 steps.
        {kParamSteps, "Steps", 65, 16.0 / 65, 2, ParameterInfo::kCanAutomate, "0"},
        {kParamPatchVer, "PatchVer", 128, 22.0 / 128, 1, 0, "0"},  // not automatable
        {172, "- reserved - (172)", 1, 0.0, 1, 0, ""},             // a reserved index: one value
        {kRowVelocity, "Velocity_01", 128, 96.0 / 128, 8, ParameterInfo::kCanAutomate, "-"},
        {kParamCtrlModWheel, "CtrlModWheel_VST3", 128, 0.0, 10, ParameterInfo::kCanAutomate, "0"},
    };
    for (const Case& c : cases) {
        ParameterInfo info{};
        ASSERT_TRUE(FindInfo(*p, c.id, &info)) << c.id;
        EXPECT_EQ(Text(info.title), c.title) << c.id;
        EXPECT_EQ(Text(info.shortTitle), c.id == kParamCtrlProgramChange ? "Program" : "") << c.id;
        EXPECT_EQ(info.stepCount, c.stepCount) << c.id;
        EXPECT_NEAR(info.defaultNormalizedValue, c.def, 1e-9) << c.id;
        EXPECT_EQ(info.unitId, c.unit) << c.id;
        EXPECT_EQ(info.flags, c.flags) << c.id;
        tresult r;
        const std::string first = StringByValue(*p, c.id, 0.0, &r);
        if (c.id == 172) {
            EXPECT_EQ(r, kResultFalse) << "an undefined parameter has no value text";
        } else {
            EXPECT_EQ(first, c.firstText) << c.id;
        }
    }
}

TEST(Vst3Parameters, NormalisedValues) {
    auto p = MakeInstance();
    ASSERT_EQ(SetPlain(*p, kParamMidiOutChannel, 15), kResultOk);  // 0..15
    ASSERT_EQ(SetPlain(*p, kParamMidiInChannel, 0), kResultOk);    // -1..15 at -1
    ASSERT_EQ(p->controller->setParamNormalized(kParamCtrlProgramChange, 127 / 128.0), kResultOk);
    struct Case {
        ParamID id;
        double expected;
    };
    const Case cases[] = {
        {kParamMidiOutChannel, 1.0},
        {kParamMidiInChannel, 0.0},
        {kParamCtrlProgramChange, 0.9921875},
        {172, 0.0},  // undefined
        {kNumHostParams, 0.0},
        {0x10000 + kParamSteps, 0.0},  // no id aliases a parameter through its low bits
        {0x62706173, 0.0},             // 'bpas', which this instrument does not publish
    };
    for (const Case& c : cases) EXPECT_EQ(p->controller->getParamNormalized(c.id), c.expected) << c.id;
}

TEST(Vst3Parameters, ValueTextsFollowTheBucketsAndClampTheValue) {
    auto p = MakeInstance();
    struct Case {
        ParamID id;
        double value;
        const char* text;
        tresult result;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {kRowVelocity, 1.0, "127", kResultOk},  // the last value, not one past it
        {kRowVelocity, 1.5, "127", kResultOk},
        {kRowVelocity, -0.5, "-", kResultOk},
        {kRowVelocity, nan, "-", kResultOk},
        {kRowVelocity, 64.5 / 128, "64", kResultOk},
        {kParamMidiInChannel, 1.0, "16", kResultOk},
        {kParamMidiInChannel, Bucket(1, 16), "1", kResultOk},
        {kParamSync, Bucket(5, 15), "1/16", kResultOk},
        {172, 0.5, "", kResultFalse},
        {kNumHostParams, 0.5, "", kResultFalse},
    };
    for (const Case& c : cases) {
        tresult r;
        const std::string text = StringByValue(*p, c.id, c.value, &r);
        EXPECT_EQ(r, c.result) << c.id << " at " << c.value;
        if (r == kResultOk) {
            EXPECT_EQ(text, c.text) << c.id << " at " << c.value;
        }
    }
    EXPECT_EQ(p->controller->getParamStringByValue(kParamSteps, 0.5, nullptr), kInvalidArgument);
}

TEST(Vst3Parameters, GroupNamesAreDecodedNotWidened) {
    auto p = MakeInstance();
    UnitInfo unit{};
    ASSERT_EQ(p->units->getUnitInfo(8, &unit), kResultOk);
    EXPECT_EQ(std::u16string(unit.name), u"8. VELOC\u00CCTY");
}

// Every defined parameter's own texts come back as the values that show
// them, and the plain conversions meet in the same buckets.
TEST(Vst3Parameters, TextsAndPlainValuesRoundTrip) {
    auto p = MakeInstance();
    auto e = BuiltInEngine();
    for (int32 i = 0; i < p->controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        p->controller->getParameterInfo(i, &info);
        const int id = static_cast<int>(info.id);
        if (id == kParamCtrlProgramChange) continue;
        const ParamInfo_t d = HostRange(*e, id);
        if (d.max <= 0) continue;  // undefined
        const int n = d.max - d.min;
        for (int k : {0, 1, n / 2, n - 1, n}) {
            if (k < 0 || k > n) continue;
            const std::string text = StringByValue(*p, info.id, Bucket(k, n));
            String128 s{};
            CopyToString128(text, s);
            ParamValue back = -1;
            ASSERT_EQ(p->controller->getParamValueByString(info.id, s, &back), kResultOk) << id << " '" << text << "'";
            EXPECT_EQ(StringByValue(*p, info.id, back), text) << id;

            const double plain = d.list != 0 ? k : d.min + k;
            const ParamValue norm = p->controller->plainParamToNormalized(info.id, plain);
            EXPECT_EQ(p->controller->normalizedParamToPlain(info.id, norm), plain) << id << " plain " << plain;
        }
        EXPECT_EQ(p->controller->normalizedParamToPlain(info.id, 1.0), d.list != 0 ? n : d.max) << id;
    }
    String128 s{};
    CopyToString128("12", s);
    ParamValue v = 0;
    EXPECT_EQ(p->controller->getParamValueByString(kParamSteps, s, &v), kResultOk) << "a plain number";
    EXPECT_EQ(p->controller->normalizedParamToPlain(kParamSteps, v), 12.0);
    CopyToString128("nonsense", s);
    EXPECT_EQ(p->controller->getParamValueByString(kParamSync, s, &v), kResultFalse);
    EXPECT_EQ(p->controller->getParamValueByString(kNumHostParams, s, &v), kResultFalse);
    EXPECT_EQ(p->controller->normalizedParamToPlain(kNumHostParams, 0.25), 0.25) << "unknown: unchanged";
    EXPECT_EQ(p->controller->plainParamToNormalized(kNumHostParams, 7.0), 7.0) << "unknown: unchanged";
}

// The host's changes of the controller parameters reach the engine's input
// as MIDI, rebuilt on the input channel (else the output channel). The
// program whose steps are 0 passes them through, so the output shows them.
TEST(Vst3Parameters, ControllerParametersBecomeMidiOnTheInputChannel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        ParamID id;
        double value;
        std::vector<IMidiMsg> out;  // channel 0 (input channel "any", output channel 1)
        tresult result = kResultOk;
    };
    const Case cases[] = {
        {kParamCtrlModWheel, 1.0, {{0, 0xB0, 1, 127}}},
        {kParamCtrlModWheel, 0.5, {{0, 0xB0, 1, 64}}},
        {kParamCtrlModWheel, 1.5, {{0, 0xB0, 1, 127}}},
        // The wheel rests at 0: setting it there sends nothing.
        {kParamCtrlModWheel, -0.5, {}},
        {kParamCtrlModWheel, nan, {}},
        {kParamCtrlModWheel, 1.0 / 128, {{0, 0xB0, 1, 1}}},
        {kParamCtrlAfterTouch, 0.5, {{0, 0xD0, 64, 0}}},
        // The bend rests at its centre.
        {kParamCtrlPitchBend, 0.5, {}},
        {kParamCtrlPitchBend, 0.0, {{0, 0xE0, 0, 0}}},
        {kParamCtrlPitchBend, 1.0, {{0, 0xE0, 127, 127}}},
        {kParamCtrlPolyPressure, 0.7, {}},  // a pressure without its key sends nothing
        {172, 0.5, {}, kResultFalse},
        {9999, 0.5, {}, kResultFalse},
    };
    for (const Case& c : cases) {
        auto p = MakeInstance();
        UseThruProgram(*p);
        EXPECT_EQ(p->controller->setParamNormalized(c.id, c.value), c.result) << c.id;
        const std::vector<IMidiMsg> out = Play(*p);
        ASSERT_EQ(out.size(), c.out.size()) << c.id << " " << c.value << ": " << Describe(out);
        for (size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(SameMsg(out[i], c.out[i])) << c.id << ": " << Describe(out);
    }
}

// A host that loads a session sets every parameter again to the value the
// module reported: nothing is sent that the user did not play. The bend
// rests at its centre; a controller set to the value it holds sends nothing,
// either way a host hands it over.
TEST(Vst3Parameters, RestoringEveryValueSendsNothingAndARepeatedControllerValueActsOnce) {
    auto p = MakeInstance();
    UseThruProgram(*p);
    ParameterInfo bend{};
    ASSERT_TRUE(FindInfo(*p, kParamCtrlPitchBend, &bend));
    EXPECT_EQ(bend.defaultNormalizedValue, 0.5) << "the bend's default is its centre";
    EXPECT_EQ(p->controller->getParamNormalized(kParamCtrlPitchBend), 0.5);
    EXPECT_EQ(p->controller->getParamNormalized(kParamCtrlModWheel), 0.0);

    std::vector<uint8_t> before, after;
    ASSERT_EQ(p->GetState(&before), kResultOk);
    for (int32 i = 0; i < p->controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(p->controller->getParameterInfo(i, &info), kResultOk);
        const ParamValue v = p->controller->getParamNormalized(info.id);
        p->controller->setParamNormalized(info.id, v);
        int32 index = 0;
        p->inChanges.addParameterData(&info.id, &index)->addPoint(0, v, &index);
    }
    EXPECT_EQ(Describe(Play(*p)), "") << "a restored session plays nothing";
    ASSERT_EQ(p->GetState(&after), kResultOk);
    EXPECT_TRUE(after == before) << "and changes nothing";

    // The mod wheel set to 5 twice, through the controller and the block.
    ASSERT_EQ(p->controller->setParamNormalized(kParamCtrlModWheel, 5 / 127.0), kResultOk);
    ASSERT_EQ(p->controller->setParamNormalized(kParamCtrlModWheel, 5 / 127.0), kResultOk);
    const ParamID wheel = kParamCtrlModWheel;
    int32 index = 0;
    p->inChanges.addParameterData(&wheel, &index)->addPoint(0, 5 / 127.0, &index);
    const std::vector<IMidiMsg> out = Play(*p);
    ASSERT_EQ(out.size(), 1u) << Describe(out);
    EXPECT_TRUE(SameMsg(out[0], IMidiMsg{0, 0xB0, 1, 5})) << Describe(out);
    EXPECT_EQ(p->controller->getParamNormalized(kParamCtrlModWheel), 5 / 127.0) << "the value the host gave";
    ASSERT_EQ(p->controller->setParamNormalized(kParamCtrlModWheel, 6 / 127.0), kResultOk);
    EXPECT_EQ(Play(*p).size(), 1u) << "a new value acts";
}

// A host that types a number gets the value shown as that number; a text
// that is one of the parameter's own value texts keeps its meaning.
TEST(Vst3Parameters, ATypedNumberIsReadAsTheValueTextsShowIt) {
    auto p = MakeInstance();
    struct Case {
        ParamID id;
        const char* text;
        double plain;  // as normalizedParamToPlain answers (a list counts from 0)
    };
    const Case cases[] = {
        {kParamCurrentProgram, "2", 1},  // shown "2"
        {kParamCurrentProgram, "2.0", 1},
        {kParamCurrentProgram, "02", 1},
        {kParamCurrentProgram, " 2 ", 1},
        {kParamCurrentProgram, "128", 127},
        {kParamCurrentProgram, "500", 127},  // beyond what it shows: the nearest end
        {kParamCtrlProgramChange, "2.0", 1},
        {kParamMidiOutChannel, "16.0", 15},  // a list showing 1..16
        {kParamSync, "1/16", 5},             // its own text
        {kParamSwing, "10", 10},             // shown "+10"
        {kParamSteps, "12", 12},
    };
    for (const Case& c : cases) {
        String128 s{};
        CopyToString128(c.text, s);
        ParamValue v = -1;
        ASSERT_EQ(p->controller->getParamValueByString(c.id, s, &v), kResultOk) << c.id << " '" << c.text << "'";
        EXPECT_EQ(p->controller->normalizedParamToPlain(c.id, v), c.plain) << c.id << " '" << c.text << "'";
    }
    // Set through the controller, "2" is the program shown as 2.
    String128 two{};
    CopyToString128("2", two);
    ParamValue v = 0;
    ASSERT_EQ(p->controller->getParamValueByString(kParamCurrentProgram, two, &v), kResultOk);
    ASSERT_EQ(p->controller->setParamNormalized(kParamCurrentProgram, v), kResultOk);
    EXPECT_EQ(StringByValue(*p, kParamCurrentProgram, p->controller->getParamNormalized(kParamCurrentProgram)), "2");
}

// 'Current chain', 'Pattern page' and the ScaleStep row take ranges that
// follow the bank or another parameter; each is published at its widest, so
// that the host can set every value it may take, and the engine keeps what
// the host sets within the range of the moment. A range of one value still
// takes that value.
TEST(Vst3Parameters, RangesThatFollowTheBankArePublishedAtTheirWidest) {
    auto p = MakeInstance();
    struct Published {
        int id;
        int stepCount;
    };
    for (const Published& c : {Published{kParamCurrentChain, 16}, Published{kParamPatternPage, 3},
                               Published{kRowScaleStep, 25}, Published{kRowScaleStep + 63, 25}}) {
        ParameterInfo info{};
        ASSERT_TRUE(FindInfo(*p, static_cast<ParamID>(c.id), &info)) << c.id;
        EXPECT_EQ(info.stepCount, c.stepCount) << c.id;
    }
    auto plain = [&](int id) {
        return p->controller->normalizedParamToPlain(id, p->controller->getParamNormalized(id));
    };
    // One page of 16 steps: its one value is accepted, a later page kept to it.
    ASSERT_EQ(SetPlain(*p, kParamSteps, 16), kResultOk);
    EXPECT_EQ(p->controller->setParamNormalized(kParamPatternPage, 0.0), kResultOk);
    EXPECT_EQ(p->controller->setParamNormalized(kParamPatternPage, 1.0), kResultOk);
    EXPECT_EQ(plain(kParamPatternPage), 0.0);
    // 40 steps: three pages; the third is shown "3".
    ASSERT_EQ(SetPlain(*p, kParamSteps, 40), kResultOk);
    ASSERT_EQ(SetPlain(*p, kParamPatternPage, 2), kResultOk);
    EXPECT_EQ(plain(kParamPatternPage), 2.0);
    EXPECT_EQ(StringByValue(*p, kParamPatternPage, p->controller->getParamNormalized(kParamPatternPage)),
              StringByValue(*p, kParamPatternPage, 2.0 / 3.0));
    ASSERT_EQ(SetPlain(*p, kParamPatternPage, 3), kResultOk);
    EXPECT_EQ(plain(kParamPatternPage), 2.0) << "kept to the last page";

    // One chain in use: chain 1 (plain 1, after "---") is accepted.
    ASSERT_EQ(SetPlain(*p, kParamNumChains, 1), kResultOk);
    EXPECT_EQ(SetPlain(*p, kParamCurrentChain, 1), kResultOk);
    EXPECT_EQ(plain(kParamCurrentChain), 1.0);
    EXPECT_EQ(SetPlain(*p, kParamCurrentChain, 9), kResultOk);
    EXPECT_EQ(plain(kParamCurrentChain), 1.0) << "kept to the chains in use";

    // 'Semitone range' "0 ... +7": +12 is kept to +7, -12 to 0; a wider
    // range later keeps what was set.
    ASSERT_EQ(SetPlain(*p, kParamSemitoneRange, 3), kResultOk);
    ASSERT_EQ(SetPlain(*p, kRowScaleStep, 12), kResultOk);
    EXPECT_EQ(plain(kRowScaleStep), 7.0);
    ASSERT_EQ(SetPlain(*p, kRowScaleStep, -12), kResultOk);
    EXPECT_EQ(plain(kRowScaleStep), 0.0);
    ASSERT_EQ(SetPlain(*p, kRowScaleStep, 5), kResultOk);
    ASSERT_EQ(SetPlain(*p, kParamSemitoneRange, 0), kResultOk);
    EXPECT_EQ(plain(kRowScaleStep), 5.0);
    ASSERT_EQ(SetPlain(*p, kRowScaleStep, -12), kResultOk);
    EXPECT_EQ(plain(kRowScaleStep), -12.0);
}

// The all-notes-off controller, as a host hands it over either way, ends
// what the held keys play.
TEST(Vst3Parameters, AllNotesOffEndsTheHeldKeys) {
    for (const bool viaProcess : {false, true}) {
        auto p = MakeInstance();
        UseThruProgram(*p);
        AddNotes(*p, {Note(0, 0x90, 60, 100), Note(0, 0x90, 64, 100)});
        ASSERT_EQ(Play(*p).size(), 2u);
        if (viaProcess) {
            const ParamID id = kParamCtrlAllNotesOff;
            int32 index = 0;
            p->inChanges.addParameterData(&id, &index)->addPoint(0, 1.0, &index);
        } else {
            ASSERT_EQ(p->controller->setParamNormalized(kParamCtrlAllNotesOff, 1.0), kResultOk);
        }
        const std::vector<IMidiMsg> out = Play(*p);
        const auto ended = [&](int pitch) {
            return std::any_of(out.begin(), out.end(), [&](const IMidiMsg& m) {
                return ((m.status & 0xF0) == 0x80 || ((m.status & 0xF0) == 0x90 && m.data2 == 0)) && m.data1 == pitch;
            });
        };
        EXPECT_TRUE(ended(60) && ended(64)) << (viaProcess ? "process: " : "controller: ") << Describe(out);
    }
}

TEST(Vst3Parameters, ProgramParameterSelectsByItsHundredAndTwentyEightSteps) {
    auto p = MakeInstance();
    struct Case {
        double value;
        int program;
    };
    const Case cases[] = {{0.5, 64}, {3 / 128.0, 3}, {1.0, 127}, {0.0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(p->controller->setParamNormalized(kParamCtrlProgramChange, c.value), kResultOk);
        EXPECT_EQ(p->controller->getParamNormalized(kParamCtrlProgramChange), c.program / 128.0) << c.value;
    }
}

TEST(Vst3Parameters, TheSustainPedalPassesTheInputFilterWhenTheChannelsDiffer) {
    for (const bool viaProcess : {false, true}) {
        auto p = MakeInstance();
        ASSERT_EQ(SetPlain(*p, kParamMidiInChannel, 3 + 1), kResultOk);  // channel 3 (the list starts at -1)
        ASSERT_EQ(SetPlain(*p, kParamMidiOutChannel, 5), kResultOk);
        ASSERT_EQ(p->controller->getParamNormalized(kParamLatch), 0.0);
        if (viaProcess) {
            const ParamID id = kParamCtrlSustain;
            int32 index = 0;
            p->inChanges.addParameterData(&id, &index)->addPoint(0, 1.0, &index);
            Play(*p);
        } else {
            EXPECT_EQ(p->controller->setParamNormalized(kParamCtrlSustain, 1.0), kResultOk);
            Play(*p);  // a message between blocks acts in the next
        }
        // The pedal sets 'Latch': its control change reached the engine.
        EXPECT_GT(p->controller->getParamNormalized(kParamLatch), 0.0) << (viaProcess ? "process" : "controller");
    }
}

TEST(Vst3Parameters, MidiMapping) {
    auto p = MakeInstance();
    struct Case {
        int inChannel;  // 'MIDI In Channel', -1 any
        int32 bus;
        int16 channel;
        CtrlNumber controller;
        tresult result;
        ParamID id;
    };
    const Case cases[] = {
        {-1, 0, 0, 7, kResultFalse, 0},
        {3, 0, 5, 1, kResultFalse, 0},
        {-1, 0, 5, 1, kResultOk, kParamCtrlModWheel},
        {3, 0, 3, 1, kResultOk, kParamCtrlModWheel},
        {-1, 0, 0, 64, kResultOk, kParamCtrlSustain},
        {-1, 0, 0, 123, kResultOk, kParamCtrlAllNotesOff},
        {-1, 0, 0, 128, kResultOk, kParamCtrlAfterTouch},
        {-1, 0, 0, 129, kResultOk, kParamCtrlPitchBend},
        {-1, 0, 0, 130, kResultOk, kParamCtrlProgramChange},
        {-1, 0, 0, 131, kResultOk, kParamCtrlPolyPressure},
        {-1, 0, 0, 132, kResultFalse, 0},
        {-1, 1, 0, 1, kResultFalse, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SetPlain(*p, kParamMidiInChannel, c.inChannel + 1), kResultOk);
        ParamID id = 0;
        EXPECT_EQ(p->mapping->getMidiControllerAssignment(c.bus, c.channel, c.controller, &id), c.result)
            << "in " << c.inChannel << " bus " << c.bus << " channel " << c.channel << " controller " << c.controller;
        if (c.result == kResultOk) {
            EXPECT_EQ(id, c.id) << c.controller;
        }
    }
    EXPECT_EQ(p->mapping->getMidiControllerAssignment(0, 0, 1, nullptr), kInvalidArgument);
}

TEST(Vst3Parameters, UnitsAndTheProgramList) {
    auto p = MakeInstance();
    auto e = BuiltInEngine();
    ASSERT_EQ(p->units->getUnitCount(), 11);
    UnitInfo root{};
    ASSERT_EQ(p->units->getUnitInfo(0, &root), kResultOk);
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.parentUnitId, -1);
    EXPECT_EQ(root.programListId, 0x70727374);  // 'prst'
    EXPECT_EQ(Text(root.name), "Cindral");
    for (int32 i = 1; i < 11; ++i) {
        UnitInfo u{};
        ASSERT_EQ(p->units->getUnitInfo(i, &u), kResultOk);
        EXPECT_EQ(u.id, i);
        EXPECT_EQ(u.parentUnitId, 0);
        EXPECT_EQ(u.programListId, -1);
        EXPECT_EQ(Text(u.name), ParamGroupName(i));
    }
    UnitInfo u{};
    EXPECT_EQ(p->units->getUnitInfo(11, &u), kResultFalse);
    EXPECT_EQ(p->units->getUnitInfo(-1, &u), kResultFalse);

    ASSERT_EQ(p->units->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(p->units->getProgramListInfo(0, &list), kResultOk);
    EXPECT_EQ(list.id, 0x70727374);
    EXPECT_EQ(Text(list.name), "Factory Presets");
    EXPECT_EQ(list.programCount, 128);
    EXPECT_EQ(p->units->getProgramListInfo(1, &list), kResultFalse);

    struct Case {
        ProgramListID list;
        int32 program;
        tresult result;
    };
    const Case cases[] = {{0x70727374, 3, kResultOk},
                          {0x70727374, 0, kResultOk},
                          {0x70727374, 127, kResultOk},
                          {0x70727374, 128, kResultFalse},
                          {0x70727374, 256, kResultFalse},
                          {0x70727374, -1, kResultFalse},
                          {1, 3, kResultFalse}};
    for (const Case& c : cases) {
        String128 name{};
        EXPECT_EQ(p->units->getProgramName(c.list, c.program, name), c.result) << c.program;
        if (c.result == kResultOk) {
            EXPECT_EQ(Text(name), e->mNames[c.program].text) << c.program;
        }
    }

    UnitID unit = -5;
    EXPECT_EQ(p->units->getUnitByBus(kMediaEvent, kDirInput, 0, 9, &unit), kResultOk);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(p->units->getUnitByBus(kMediaAudio, kDirOutput, 0, 0, &unit), kResultFalse);
    EXPECT_EQ(p->units->getSelectedUnit(), 0);
    EXPECT_EQ(p->units->selectUnit(0), kResultOk);
    EXPECT_EQ(p->units->selectUnit(1), kResultFalse);
}

// A host's null out pointer is refused, never written through.
TEST(Vst3Parameters, NullOutPointersAreRefused) {
    auto p = MakeInstance();
    String128 text{};
    CopyToString128("12", text);
    ParamValue value = 0;
    struct Case {
        const char* name;
        std::function<tresult()> call;
    };
    const Case cases[] = {
        {"parameter information", [&] { return p->controller->getParameterInfo(0, nullptr); }},
        {"value text", [&] { return p->controller->getParamStringByValue(kParamSteps, 0.5, nullptr); }},
        {"text to convert", [&] { return p->controller->getParamValueByString(kParamSteps, nullptr, &value); }},
        {"converted value", [&] { return p->controller->getParamValueByString(kParamSteps, text, nullptr); }},
        {"unit", [&] { return p->units->getUnitInfo(0, nullptr); }},
        {"program list", [&] { return p->units->getProgramListInfo(0, nullptr); }},
        {"program name", [&] { return p->units->getProgramName(0x70727374, 0, nullptr); }},
        {"unit of a bus", [&] { return p->units->getUnitByBus(kMediaEvent, kDirInput, 0, 0, nullptr); }},
        {"mapped parameter", [&] { return p->mapping->getMidiControllerAssignment(0, 0, 1, nullptr); }},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), kInvalidArgument) << c.name;
}

}  // namespace
}  // namespace cindral::test
