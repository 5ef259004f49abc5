/*
 * Checks that each named parameter index gets the descriptor the engine reports for it in every
 * operation mode where the name holds. AllNames builds the expected table in four parts: literal
 * entries, generated chain-slot and fixed-key entries, per-lane drum parameters, and step rows
 * expanded step by step. The fixture's InfoIn puts the engine into a mode and pins the chuck-mode
 * byte before calling GetParamInfo. The three tests check the table from three sides. Every entry
 * matches its descriptor name, every non-empty descriptor has an entry, and no index has two
 * entries in one mode.
 */
#include "engine/ParamIndex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/ParamInfo.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

// Modes a name holds in, one bit each.
constexpr unsigned kMode1 = 1, kMode2 = 2, kMode3 = 4, kMode4 = 8;
// The step rows of the arpeggiator use this mask, so their entries are checked only in modes 1 and
// 2.
constexpr unsigned kArpModes = kMode1 | kMode2;
// Value 15, so the mode loops in the tests below check such entries in all four modes.
constexpr unsigned kAllModes = kMode1 | kMode2 | kMode3 | kMode4;

// A named index and the parameter the table must answer for it in `modes`.
struct Named {
    // Only a label for failure messages and traces; nothing looks it up.
    std::string what;
    // Must lie in 0..kParamPageSelected, because OneIndexHasOneNameInEachMode uses it as a
    // subscript into a vector of that size.
    int index;
    // Bit m-1 stands for mode m, so kMode3 (4) selects mode 3 alone.
    unsigned modes;
    // Compared as a std::string with the descriptor's name, so the text must match exactly,
    // character for character.
    std::string param;
};

// Returns a new vector on each call, and each test calls it once and keeps the result. Entries for
// one index may appear more than once if their masks share no mode.
std::vector<Named> AllNames() {
    std::vector<Named> v = {
        {"kParamPatchVer", kParamPatchVer, kAllModes, "PatchVer"},
        {"kParamMidiInChannel", kParamMidiInChannel, kAllModes, "MIDI In Channel"},
        {"kParamMidiOutChannel", kParamMidiOutChannel, kAllModes, "MIDI Out Channel"},
        {"kParamMidiInPort", kParamMidiInPort, kAllModes, "MIDI In Port"},
        {"kParamMidiOutPort", kParamMidiOutPort, kAllModes, "MIDI Out Port"},
        {"kParamArpState", kParamArpState, kAllModes, "ARP State"},
        {"kParamOperationMode", kParamOperationMode, kAllModes, "Operation Mode"},
        {"kParamNumPrograms", kParamNumPrograms, kAllModes, "Num. programs"},
        {"kParamCurrentProgram", kParamCurrentProgram, kAllModes, "Current program"},
        {"kParamSelectedLane", kParamSelectedLane, kAllModes, "Selected lane"},
        {"kParamNumChains", kParamNumChains, kAllModes, "Num. chains"},
        {"kParamCurrentChain", kParamCurrentChain, kAllModes, "Current chain"},
        {"kParamChainQuantize", kParamChainQuantize, kAllModes, "Chain quantize"},
        {"kParamChainVariation", kParamChainVariation, kAllModes, "Chain variation"},
        {"kParamSemitoneRange", kParamSemitoneRange, kAllModes, "Semitone range"},
        {"kParamFltProgChange", kParamFltProgChange, kAllModes, "Flt: Prog. chnage msg"},
        {"kParamOutOfRangeKeys", kParamOutOfRangeKeys, kAllModes, "Out of range keys"},
        {"kParamOutputVeloMode", kParamOutputVeloMode, kAllModes, "Output velo mode"},
        {"kParamSendBankMsgFormat", kParamSendBankMsgFormat, kAllModes, "Send bank msg format"},
        {"kParamChainRestart", kParamChainRestart, kAllModes, "Chain restart on sw."},
        {"kParamMidiThruMode", kParamMidiThruMode, kAllModes, "MIDI Thru Mode"},
        {"kParamSendPatchNum", kParamSendPatchNum, kAllModes, "SendPatchNum"},
        {"kParamSendBankNum", kParamSendBankNum, kAllModes, "SendBankNum"},
        {"kParamSendVolume", kParamSendVolume, kAllModes, "SendVolume"},
        {"kParamNextChain", kParamNextChain, kAllModes, "Next chain"},

        {"kParamPatchVerProg", kParamPatchVerProg, kAllModes, "PatchVerProg"},
        {"kParamSteps", kParamSteps, kAllModes, "Steps"},
        {"kParamGate", kParamGate, kAllModes, "Gate"},
        {"kParamSync", kParamSync, kAllModes, "Sync"},
        {"kParamLatch", kParamLatch, kAllModes, "Latch"},
        {"kParamMissingKeySubst", kParamMissingKeySubst, kAllModes, "Missing key subst."},
        {"kParamInputRangeLow", kParamInputRangeLow, kAllModes, "Input range (low)"},
        {"kParamInputRangeHigh", kParamInputRangeHigh, kAllModes, "Input range (high)"},
        {"kParamOutputWrapLow", kParamOutputWrapLow, kAllModes, "Output rng wrap (low)"},
        {"kParamOutputWrapHigh", kParamOutputWrapHigh, kAllModes, "Output rng wrap (high)"},
        {"kParamOrderAlgorithm", kParamOrderAlgorithm, kAllModes, "Order algorithm"},
        {"kParamFixedKey", kParamFixedKey, kAllModes, "Fixed key"},
        {"kParamTranspOct", kParamTranspOct, kAllModes, "Master transp. oct."},
        {"kParamInputQuantize", kParamInputQuantize, kAllModes, "Input quantize"},
        {"kParamTranspSemi", kParamTranspSemi, kAllModes, "Master transp. semi"},
        {"kParamPageScroll", kParamPageScroll, kAllModes, "Page scroll"},
        {"kParamSwing", kParamSwing, kAllModes, "Swing"},
        {"kParamRestartOn", kParamRestartOn, kAllModes, "Restart On"},
        {"kParamScaleKey", kParamScaleKey, kAllModes, "Force scale: key"},
        {"kParamScale", kParamScale, kAllModes, "Force scale: scale"},
        {"kParamScaleMode", kParamScaleMode, kAllModes, "Force scale: mode"},
        {"kParamPageLock", kParamPageLock, kAllModes, "Page lock"},
        // The engine answers 'Pattern page' with the 'Page selected' descriptor.
        {"kParamPatternPage", kParamPatternPage, kAllModes, "Page selected"},
        {"kParamPatternShift", kParamPatternShift, kAllModes, "Pattern shift"},
        {"kParamInputWrapLow", kParamInputWrapLow, kAllModes, "Input rng wrap (low)"},
        {"kParamInputWrapHigh", kParamInputWrapHigh, kAllModes, "Input rng wrap (high)"},
        {"kParamPolyOctave", kParamPolyOctave, kAllModes, "Polyphonic octave"},
        {"kParamPolyKeySel", kParamPolyKeySel, kAllModes, "Polyphonic key sel."},
        {"kParamMissingKeyTransp", kParamMissingKeyTransp, kAllModes, "Missing key transpose"},
        {"kParamScaleStepMode", kParamScaleStepMode, kAllModes, "ScaleStep mode"},
        {"kParamGateLaneMode", kParamGateLaneMode, kAllModes, "Gate lane mode"},
        {"kParamRandVelocity", kParamRandVelocity, kAllModes, "Randomize velocity"},
        {"kParamRandGate", kParamRandGate, kAllModes, "Randomize gate/step"},
        {"kParamRandStart", kParamRandStart, kAllModes, "Randomize start time"},
        {"kParamLatchMode", kParamLatchMode, kAllModes, "Latch mode"},
        {"kParamFltPitchBend", kParamFltPitchBend, kAllModes, "Flt: PBend msg"},
        {"kParamFltModWheel", kParamFltModWheel, kAllModes, "Flt: MWheel msg"},
        {"kParamFltAftertouch", kParamFltAftertouch, kAllModes, "Flt: ATouch msg"},
        {"kParamFltOtherCC", kParamFltOtherCC, kAllModes, "Flt: Other CC msg"},
        {"kParamFltSustain", kParamFltSustain, kAllModes, "Flt: Sustain msg"},
        {"kParamSustainPolarity", kParamSustainPolarity, kAllModes, "Flt: Sustain polarity"},
        {"kParamUnnamed80", kParamUnnamed80, kAllModes, ""},
        {"kParamQuantTolerance", kParamQuantTolerance, kAllModes, "In quant. tolerance"},
        {"kParamSendAllNotesOff", kParamSendAllNotesOff, kAllModes, "Send All Notes Off"},
        {"kParamSampleAccurate", kParamSampleAccurate, kAllModes, "Sample-accurate timing"},
        {"kParamClockOffset", kParamClockOffset, kAllModes, "Clock offset, ms"},

        {"kParamDrumSelectedLane", kParamDrumSelectedLane, kMode3, "Drum lane (selected)"},
        {"kParamDrumVeloAmp", kParamDrumVeloAmp, kMode3, "Velo amp: value"},
        {"kParamDrumVeloBase", kParamDrumVeloBase, kMode3, "Velo amp: base velocity"},
        {"kParamDrumLaneSolo", kParamDrumLaneSolo, kMode3, "Drum lane solo"},

        {"kParamGuitarVoicing", kParamGuitarVoicing, kMode4, "Gtr chord voicing"},
        {"kParamGuitarPalmNote", kParamGuitarPalmNote, kMode4, "Palm mute: note"},
        {"kParamGuitarPalmChannel", kParamGuitarPalmChannel, kMode4, "Palm mute: channel"},
        {"kParamGuitarChuckMode", kParamGuitarChuckMode, kMode4, "Chuck strum mode"},
        // The value's descriptor follows the chuck mode; the test engine's is 0.
        {"kParamGuitarChuckValue", kParamGuitarChuckValue, kMode4, "Chuck strum: none"},
        {"kParamGuitarOneStringPoly", kParamGuitarOneStringPoly, kMode4, "OneString poly"},
        {"kParamGuitarSpeed", kParamGuitarSpeed, kMode4, "Strumming speed"},
        {"kParamGuitarSpeedRand", kParamGuitarSpeedRand, kMode4, "Strum. speed rand."},
        {"kParamGuitarSpread", kParamGuitarSpread, kMode4, "Velocity spread"},
        {"kParamGuitarSpreadRand", kParamGuitarSpreadRand, kMode4, "Velo spread rand."},
        {"kParamGuitarHitsRand", kParamGuitarHitsRand, kMode4, "Strings hit rand."},
        {"kParamGuitarCapo", kParamGuitarCapo, kMode4, "Guitar capo"},
        {"kParamGuitarVeloAmp", kParamGuitarVeloAmp, kMode4, "Velo amp: value"},
        {"kParamGuitarVeloBase", kParamGuitarVeloBase, kMode4, "Velo amp: base velocity"},

        {"kParamCtrlModWheel", kParamCtrlModWheel, kAllModes, "CtrlModWheel_VST3"},
        {"kParamCtrlSustain", kParamCtrlSustain, kAllModes, "CtrlSustain_VST3"},
        {"kParamCtrlAllNotesOff", kParamCtrlAllNotesOff, kAllModes, "CtrlAllNotesOff_VST3"},
        {"kParamCtrlAfterTouch", kParamCtrlAfterTouch, kAllModes, "CtrlAfterTouch_VST3"},
        {"kParamCtrlPitchBend", kParamCtrlPitchBend, kAllModes, "CtrlPitchBend_VST3"},
        {"kParamCtrlProgramChange", kParamCtrlProgramChange, kAllModes, "CtrlProgramChange_VST3"},
        {"kParamCtrlPolyPressure", kParamCtrlPolyPressure, kAllModes, "CtrlPolyPressure_VST3"},

        {"kParamCondInput1", kParamCondInput1, kAllModes, "chainVar: input 1"},
        {"kParamCondOperator1", kParamCondOperator1, kAllModes, "chainVar: operator 1"},
        {"kParamCondValueLo1", kParamCondValueLo1, kAllModes, "chainVar: valueLo 1"},
        {"kParamCondValueMid1", kParamCondValueMid1, kAllModes, "chainVar: valueMid 1"},
        {"kParamCondValueHi1", kParamCondValueHi1, kAllModes, "chainVar: valueHi 1"},
        {"kParamCondInput2", kParamCondInput2, kAllModes, "chainVar: input 2"},
        {"kParamCondOperator2", kParamCondOperator2, kAllModes, "chainVar: operator 2"},
        {"kParamCondValueLo2", kParamCondValueLo2, kAllModes, "chainVar: valueLo 2"},
        {"kParamCondValueMid2", kParamCondValueMid2, kAllModes, "chainVar: valueMid 2"},
        {"kParamCondValueHi2", kParamCondValueHi2, kAllModes, "chainVar: valueHi 2"},

        {"kParamSettingsReserved", kParamSettingsReserved, kAllModes, "reserved"},
        {"kParamGuiSkin", kParamGuiSkin, kAllModes, "GUI_Skin"},
        {"kParamGuiScale", kParamGuiScale, kAllModes, "GUI_Scale"},
        {"kParamOctNumbering", kParamOctNumbering, kAllModes, "Oct_numbering"},
        {"kParamDummyAudioOutsVst2", kParamDummyAudioOutsVst2, kAllModes, "DummyAuduoOuts_VST2"},
        {"kParamDummyAudioOutsVst3", kParamDummyAudioOutsVst3, kAllModes, "DummyAuduoOuts_VST3"},
        {"kParamFixedKeyAlwaysPlay", kParamFixedKeyAlwaysPlay, kAllModes, "FixedKeyAlwaysPlay"},
        {"kParamGuiScalePercent", kParamGuiScalePercent, kAllModes, "GUI_Scale_Percent"},
        {"kParamPageSelected", kParamPageSelected, kAllModes, "Page selected"},
    };
    // Adds kNumSlots entries whose descriptor names are 1-based and two digits wide: s = 0 gives
    // "ChainProg_01" and s = 9 gives "ChainProg_10".
    for (int s = 0; s < kNumSlots; ++s) {
        // Sixteen bytes hold the ten characters of "ChainProg_", the padded number and the
        // terminator. snprintf truncates rather than overflowing if the number were longer.
        char name[16];
        std::snprintf(name, sizeof name, "ChainProg_%02d", s + 1);
        // The label reads like "kParamChainProg1 + 0", which names the offset that failed.
        v.push_back({"kParamChainProg1 + " + std::to_string(s), kParamChainProg1 + s, kAllModes, name});
    }
    // Fixed input keys are expected only in mode 2, with 1-based names: k = 0 gives "Fixed input
    // key 1".
    for (int k = 0; k < prog::fixed::kNumKeys; ++k)
        v.push_back({"kParamFixedInputKey1 + " + std::to_string(k), kParamFixedInputKey1 + k, kMode2,
                     "Fixed input key " + std::to_string(k + 1)});
    // Lane L's parameters add kDrumLaneParams L to lane 1's.
    for (int lane = 0; lane < prog::drum::kNumLanes; ++lane) {
        // The label suffix counts lanes from 0, while the descriptor prefix below counts from 1.
        // Lane 0 gives " lane 0" and "Drum1: ".
        const std::string at = " lane " + std::to_string(lane);
        const std::string drum = "Drum" + std::to_string(lane + 1) + ": ";
        // For lane 2 the shift is 2 * kDrumLaneParams, added to every lane-1 index below.
        const int shift = kDrumLaneParams * lane;
        // For each note, index kParamDrumNote1 + n + shift is named "DrumL: Note(n+1)". Lane 0, n
        // = 0 gives "Drum1: Note1".
        for (int n = 0; n < prog::drum::kNotesPerLane; ++n)
            v.push_back({"kParamDrumNote1 + " + std::to_string(n) + at, kParamDrumNote1 + n + shift, kMode3,
                         drum + "Note" + std::to_string(n + 1)});
        // The per-lane scalar parameters follow, each shifted by the same amount as the notes.
        v.push_back({"kParamDrumActive" + at, kParamDrumActive + shift, kMode3, drum + "Active"});
        v.push_back({"kParamDrumChance" + at, kParamDrumChance + shift, kMode3, drum + "Trigger chance"});
        v.push_back(
            {"kParamDrumRandVelocity" + at, kParamDrumRandVelocity + shift, kMode3, drum + "Randomize velocity"});
        v.push_back({"kParamDrumRandStart" + at, kParamDrumRandStart + shift, kMode3, drum + "Randomize start"});
        v.push_back({"kParamDrumDynamics" + at, kParamDrumDynamics + shift, kMode3, drum + "Dynamics On"});
        v.push_back({"kParamDrumRoll" + at, kParamDrumRoll + shift, kMode3, drum + "Roll"});
    }
    // Step rows: every step of a row shares the row's descriptor.
    struct Row {
        const char* what;
        // The index of step 0 of the row; step s is answered at code + s.
        int code;
        unsigned modes;
        // Shared by every step of the row and across rows: "Velocity_" and "StepType_" each serve
        // an arp row and a guitar row. This does not clash because those rows' masks have no mode
        // in common.
        std::string name;
    };
    std::vector<Row> rows = {
        {"kRowScaleStep", kRowScaleStep, kArpModes, "ScaleStep_"},
        {"kRowOctave", kRowOctave, kArpModes, "Octave_"},
        {"kRowKeySelect", kRowKeySelect, kArpModes, "KeySelect_"},
        {"kRowStepType", kRowStepType, kArpModes, "StepType_"},
        {"kRowGateStep", kRowGateStep, kArpModes, "GateStep_"},
        {"kRowVelocity", kRowVelocity, kArpModes, "Velocity_"},
        {"kRowGuitarOneString", kRowGuitarOneString, kMode4, "OneString_"},
        {"kRowGuitarStringsHit", kRowGuitarStringsHit, kMode4, "StringsHit_"},
        {"kRowGuitarStrumSpeed", kRowGuitarStrumSpeed, kMode4, "StrumSpeed_"},
        {"kRowGuitarStepType", kRowGuitarStepType, kMode4, "StepType_"},
        {"kRowGuitarVeloSpread", kRowGuitarVeloSpread, kMode4, "VeloSpread_"},
        {"kRowGuitarVelocity", kRowGuitarVelocity, kMode4, "Velocity_"},
    };
    // Lane L's row starts kNumSteps * L after kRowDrumLane1, named "DrumLane(L+1)_". Lane 1 starts
    // at kRowDrumLane1 + kNumSteps and is named "DrumLane2_".
    for (int lane = 0; lane < prog::drum::kNumLanes; ++lane)
        rows.push_back(
            {"LaneCode(lane)", kRowDrumLane1 + lane * kNumSteps, kMode3, "DrumLane" + std::to_string(lane + 1) + "_"});
    for (const Row& r : rows)
        for (int s = 0; s < kNumSteps; ++s)
            v.push_back({std::string(r.what) + " + " + std::to_string(s), r.code + s, r.modes, r.name});
    return v;
}

// gtest builds a new fixture for each test, so each test gets its own host and engine.
class ParamIndexTest : public ::testing::Test {
protected:
    // Declared before the engine so that it is built first; members initialise in declaration
    // order, and the engine is made with this host's address.
    test::FakeHost host;
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);

    // The descriptor of `index` in `mode`, with a bank of that mode's defaults.
    ParamInfo_t InfoIn(int mode, int index) {
        // The mode is set first, then the chuck-mode byte is overwritten, so the byte stays 0
        // whatever the mode setting wrote there.
        test::SetModeOnly(*e, mode);
        // Pinned on every lookup, not once, so the chuck-value entry is always checked against the
        // mode-0 descriptor.
        e->mBank.b[bank::guitar::kChuckMode] = 0;
        // The descriptor is returned by value, so the result does not depend on later calls.
        return e->GetParamInfo(index);
    }
};

// Drives the table forward: each entry is checked only in the modes its mask names.
TEST_F(ParamIndexTest, EveryNameIsItsParameterInEachModeItNames) {
    for (const Named& n : AllNames()) {
        for (int mode = 1; mode <= 4; ++mode) {
            // Skips modes outside the mask. With modes = kMode4 (8), only mode 4 passes, because
            // 1u << 3 is 8 and 1u << 0..2 give 1, 2 and 4.
            if (!(n.modes & (1u << (mode - 1)))) continue;
            // The trace names the entry and mode on any failure inside this scope.
            SCOPED_TRACE(n.what + " in mode " + std::to_string(mode));
            const ParamInfo_t p = InfoIn(mode, n.index);
            // Converting p.name to std::string compares the text, not the pointer.
            EXPECT_EQ(std::string(p.name), n.param);
        }
    }
}

// An index that has a parameter but no name would send the next reader
// back to a bare number.
TEST_F(ParamIndexTest, EveryParameterHasANameInEveryMode) {
    // Built once, outside the loops, since every index in every mode searches it.
    const std::vector<Named> all = AllNames();
    for (int mode = 1; mode <= 4; ++mode) {
        // Scans every index from 0 to kParamPageSelected, so that is the highest index this test
        // checks.
        for (int index = 0; index <= kParamPageSelected; ++index) {
            // An empty descriptor means the index has no parameter in this mode, so it needs no
            // name.
            if (InfoIn(mode, index).IsEmpty()) continue;
            bool named = false;
            // A linear search in which an entry counts only if its index matches and its mask
            // includes the mode. Once named is true, || skips the rest of the test.
            for (const Named& n : all) named = named || (n.index == index && (n.modes & (1u << (mode - 1))));
            EXPECT_TRUE(named) << "index " << index << " in mode " << mode;
        }
    }
}

// Detects two entries that claim the same index in the same mode; entries in disjoint modes may
// share an index.
TEST_F(ParamIndexTest, OneIndexHasOneNameInEachMode) {
    const std::vector<Named> all = AllNames();
    for (int mode = 1; mode <= 4; ++mode) {
        // A fresh vector per mode, so an index may be named once in each mode. Its size
        // kParamPageSelected + 1 bounds the indices the table may hold.
        std::vector<std::string> byIndex(kParamPageSelected + 1);
        for (const Named& n : all) {
            if (!(n.modes & (1u << (mode - 1)))) continue;
            // An empty slot means no earlier entry named this index in this mode. On a clash the
            // message gives both labels.
            EXPECT_TRUE(byIndex[n.index].empty())
                << n.what << " and " << byIndex[n.index] << " both name " << n.index << " in mode " << mode;
            byIndex[n.index] = n.what;
        }
    }
}

}  // namespace
}  // namespace cindral
