/*
 * Checks that the named byte offsets in the bank and program records agree with where the engine's
 * parameter descriptors actually store each parameter, in both directions. AllNames builds a table
 * pairing each named byte with its record, the mode it applies in, a parameter index and the
 * descriptor name expected there. The first test reads each entry's descriptor, from
 * GetBaseParamInfo for mode 0 and from the engine after a mode switch otherwise. The fixture's
 * StoredBytes collects every offset that a non-empty descriptor uses in a mode. The remaining
 * tests check that no byte is named twice, that every stored byte has a name, and that bytes set
 * aside as unused stay empty.
 */
#include "engine/BankLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/ParamIndex.h"
#include "engine/ParamInfo.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

// A byte number only means something together with its Record, so the same number may legitimately
// appear once in each record.
enum Record { kBankArea, kProgram };

// A named byte and the parameter that must store there. Mode 0: the byte
// means the same in every mode, so the base descriptor answers for it.
struct Named {
    // Label for SCOPED_TRACE and failure messages; generated entries append the offset and the
    // 0-based lane.
    std::string what;
    // Which record the byte belongs to; StoresIn decides which descriptor store kinds count as
    // that record.
    Record rec;
    // The offset the descriptor must report.
    int byte;
    // Nonzero values make the tests switch the engine to this mode and read the mode-dependent
    // descriptor; they also limit the entry to that mode in the per-mode checks.
    int mode;
    // Index handed to GetBaseParamInfo or GetParamInfo.
    int index;
    // Compared character for character with the descriptor's name, so it must match that text
    // exactly as it stands, including spacing and punctuation.
    std::string param;
};

// Fixed single-byte entries come first, then generated entries for the fixed input keys and for
// each drum lane's program and bank bytes.
std::vector<Named> AllNames() {
    std::vector<Named> v = {
        {"bank::kVersion", kBankArea, bank::kVersion, 0, kParamPatchVer, "PatchVer"},
        {"bank::kInChannel", kBankArea, bank::kInChannel, 0, kParamMidiInChannel, "MIDI In Channel"},
        {"bank::kOutChannel", kBankArea, bank::kOutChannel, 0, kParamMidiOutChannel, "MIDI Out Channel"},
        {"bank::kInPort", kBankArea, bank::kInPort, 0, kParamMidiInPort, "MIDI In Port"},
        {"bank::kOutPort", kBankArea, bank::kOutPort, 0, kParamMidiOutPort, "MIDI Out Port"},
        {"bank::kArpState", kBankArea, bank::kArpState, 0, kParamArpState, "ARP State"},
        {"bank::kMode", kBankArea, bank::kMode, 0, kParamOperationMode, "Operation Mode"},
        {"bank::kNumPrograms", kBankArea, bank::kNumPrograms, 0, kParamNumPrograms, "Num. programs"},
        {"bank::kCurProgram", kBankArea, bank::kCurProgram, 0, kParamCurrentProgram, "Current program"},
        {"bank::kSelectedLane", kBankArea, bank::kSelectedLane, 0, kParamSelectedLane, "Selected lane"},
        {"bank::kNumChains", kBankArea, bank::kNumChains, 0, kParamNumChains, "Num. chains"},
        {"bank::kCurChain", kBankArea, bank::kCurChain, 0, kParamCurrentChain, "Current chain"},
        {"bank::kChainQuant", kBankArea, bank::kChainQuant, 0, kParamChainQuantize, "Chain quantize"},
        {"bank::kChainVariation", kBankArea, bank::kChainVariation, 0, kParamChainVariation, "Chain variation"},
        {"bank::kSemitoneRange", kBankArea, bank::kSemitoneRange, 0, kParamSemitoneRange, "Semitone range"},
        {"bank::kFltProgChange", kBankArea, bank::kFltProgChange, 0, kParamFltProgChange, "Flt: Prog. chnage msg"},
        {"bank::kOutOfRangeKeys", kBankArea, bank::kOutOfRangeKeys, 0, kParamOutOfRangeKeys, "Out of range keys"},
        {"bank::kOutVeloMode", kBankArea, bank::kOutVeloMode, 0, kParamOutputVeloMode, "Output velo mode"},
        {"bank::kBankMsgFormat", kBankArea, bank::kBankMsgFormat, 0, kParamSendBankMsgFormat, "Send bank msg format"},
        {"bank::kChainRestart", kBankArea, bank::kChainRestart, 0, kParamChainRestart, "Chain restart on sw."},
        {"bank::kThruMode", kBankArea, bank::kThruMode, 0, kParamMidiThruMode, "MIDI Thru Mode"},
        {"bank::kLatch", kBankArea, bank::kLatch, 0, kParamLatch, "Latch"},
        {"bank::kInRangeLow", kBankArea, bank::kInRangeLow, 0, kParamInputRangeLow, "Input range (low)"},
        {"bank::kInRangeHigh", kBankArea, bank::kInRangeHigh, 0, kParamInputRangeHigh, "Input range (high)"},
        {"bank::kOutWrapLow", kBankArea, bank::kOutWrapLow, 0, kParamOutputWrapLow, "Output rng wrap (low)"},
        {"bank::kOutWrapHigh", kBankArea, bank::kOutWrapHigh, 0, kParamOutputWrapHigh, "Output rng wrap (high)"},
        {"bank::kInputQuant", kBankArea, bank::kInputQuant, 0, kParamInputQuantize, "Input quantize"},
        {"bank::kTranspSemi", kBankArea, bank::kTranspSemi, 0, kParamTranspSemi, "Master transp. semi"},
        {"bank::kPageScroll", kBankArea, bank::kPageScroll, 0, kParamPageScroll, "Page scroll"},
        {"bank::kRestartOn", kBankArea, bank::kRestartOn, 0, kParamRestartOn, "Restart On"},
        {"bank::kPatternPage", kBankArea, bank::kPatternPage, 0, kParamPatternPage, "Pattern page"},
        {"bank::kInWrapLow", kBankArea, bank::kInWrapLow, 0, kParamInputWrapLow, "Input rng wrap (low)"},
        {"bank::kInWrapHigh", kBankArea, bank::kInWrapHigh, 0, kParamInputWrapHigh, "Input rng wrap (high)"},
        {"bank::kLatchMode", kBankArea, bank::kLatchMode, 0, kParamLatchMode, "Latch mode"},
        {"bank::kFltPitchBend", kBankArea, bank::kFltPitchBend, 0, kParamFltPitchBend, "Flt: PBend msg"},
        {"bank::kFltModWheel", kBankArea, bank::kFltModWheel, 0, kParamFltModWheel, "Flt: MWheel msg"},
        {"bank::kFltAftertouch", kBankArea, bank::kFltAftertouch, 0, kParamFltAftertouch, "Flt: ATouch msg"},
        {"bank::kFltOtherCC", kBankArea, bank::kFltOtherCC, 0, kParamFltOtherCC, "Flt: Other CC msg"},
        {"bank::kFltSustain", kBankArea, bank::kFltSustain, 0, kParamFltSustain, "Flt: Sustain msg"},
        {"bank::kSustainPolarity", kBankArea, bank::kSustainPolarity, 0, kParamSustainPolarity,
         "Flt: Sustain polarity"},
        {"bank::kUnnamed80", kBankArea, bank::kUnnamed80, 0, kParamUnnamed80, ""},
        {"bank::kQuantTolerance", kBankArea, bank::kQuantTolerance, 0, kParamQuantTolerance, "In quant. tolerance"},
        {"bank::kSendAllNotesOff", kBankArea, bank::kSendAllNotesOff, 0, kParamSendAllNotesOff, "Send All Notes Off"},
        {"bank::kSampleAccurate", kBankArea, bank::kSampleAccurate, 0, kParamSampleAccurate, "Sample-accurate timing"},
        {"bank::kClockOffset", kBankArea, bank::kClockOffset, 0, kParamClockOffset, "Clock offset, ms"},

        {"bank::drum::kSelectedLane", kBankArea, bank::drum::kSelectedLane, 3, kParamDrumSelectedLane,
         "Drum lane (selected)"},
        {"bank::drum::kVeloAmp", kBankArea, bank::drum::kVeloAmp, 3, kParamDrumVeloAmp, "Velo amp: value"},
        {"bank::drum::kVeloBase", kBankArea, bank::drum::kVeloBase, 3, kParamDrumVeloBase, "Velo amp: base velocity"},
        {"bank::drum::kSolo", kBankArea, bank::drum::kSolo, 3, kParamDrumLaneSolo, "Drum lane solo"},

        {"bank::guitar::kVeloAmp", kBankArea, bank::guitar::kVeloAmp, 4, kParamGuitarVeloAmp, "Velo amp: value"},
        {"bank::guitar::kVeloBase", kBankArea, bank::guitar::kVeloBase, 4, kParamGuitarVeloBase,
         "Velo amp: base velocity"},
        {"bank::guitar::kPalmNote", kBankArea, bank::guitar::kPalmNote, 4, kParamGuitarPalmNote, "Palm mute: note"},
        {"bank::guitar::kPalmChannel", kBankArea, bank::guitar::kPalmChannel, 4, kParamGuitarPalmChannel,
         "Palm mute: channel"},
        {"bank::guitar::kChuckMode", kBankArea, bank::guitar::kChuckMode, 4, kParamGuitarChuckMode, "Chuck strum mode"},
        // The value's descriptor follows the chuck mode; the test engine's is 0.
        {"bank::guitar::kChuckValue", kBankArea, bank::guitar::kChuckValue, 4, kParamGuitarChuckValue,
         "Chuck strum: none"},

        {"prog::kVersion", kProgram, prog::kVersion, 0, kParamPatchVerProg, "PatchVerProg"},
        {"prog::kSteps", kProgram, prog::kSteps, 0, kParamSteps, "Steps"},
        {"prog::kGate", kProgram, prog::kGate, 0, kParamGate, "Gate"},
        {"prog::kSync", kProgram, prog::kSync, 0, kParamSync, "Sync"},
        {"prog::kMissingKey", kProgram, prog::kMissingKey, 0, kParamMissingKeySubst, "Missing key subst."},
        {"prog::kOrder", kProgram, prog::kOrder, 0, kParamOrderAlgorithm, "Order algorithm"},
        {"prog::kFixedKey", kProgram, prog::kFixedKey, 0, kParamFixedKey, "Fixed key"},
        {"prog::kTranspOct", kProgram, prog::kTranspOct, 0, kParamTranspOct, "Master transp. oct."},
        {"prog::kSwing", kProgram, prog::kSwing, 0, kParamSwing, "Swing"},
        {"prog::kScaleKey", kProgram, prog::kScaleKey, 0, kParamScaleKey, "Force scale: key"},
        {"prog::kScale", kProgram, prog::kScale, 0, kParamScale, "Force scale: scale"},
        {"prog::kScaleMode", kProgram, prog::kScaleMode, 0, kParamScaleMode, "Force scale: mode"},
        {"prog::kPolyOctave", kProgram, prog::kPolyOctave, 0, kParamPolyOctave, "Polyphonic octave"},
        {"prog::kPolyKeySel", kProgram, prog::kPolyKeySel, 0, kParamPolyKeySel, "Polyphonic key sel."},
        {"prog::kMissingTransp", kProgram, prog::kMissingTransp, 0, kParamMissingKeyTransp, "Missing key transpose"},
        {"prog::kScaleStepMode", kProgram, prog::kScaleStepMode, 0, kParamScaleStepMode, "ScaleStep mode"},
        {"prog::kGateLaneMode", kProgram, prog::kGateLaneMode, 0, kParamGateLaneMode, "Gate lane mode"},
        {"prog::kRandVelocity", kProgram, prog::kRandVelocity, 0, kParamRandVelocity, "Randomize velocity"},
        {"prog::kRandGate", kProgram, prog::kRandGate, 0, kParamRandGate, "Randomize gate/step"},
        {"prog::kRandStart", kProgram, prog::kRandStart, 0, kParamRandStart, "Randomize start time"},

        {"prog::guitar::kVoicing", kProgram, prog::guitar::kVoicing, 4, kParamGuitarVoicing, "Gtr chord voicing"},
        {"prog::guitar::kSpeed", kProgram, prog::guitar::kSpeed, 4, kParamGuitarSpeed, "Strumming speed"},
        {"prog::guitar::kSpeedRand", kProgram, prog::guitar::kSpeedRand, 4, kParamGuitarSpeedRand,
         "Strum. speed rand."},
        {"prog::guitar::kSpread", kProgram, prog::guitar::kSpread, 4, kParamGuitarSpread, "Velocity spread"},
        {"prog::guitar::kSpreadRand", kProgram, prog::guitar::kSpreadRand, 4, kParamGuitarSpreadRand,
         "Velo spread rand."},
        {"prog::guitar::kHitsRand", kProgram, prog::guitar::kHitsRand, 4, kParamGuitarHitsRand, "Strings hit rand."},
        {"prog::guitar::kCapo", kProgram, prog::guitar::kCapo, 4, kParamGuitarCapo, "Guitar capo"},
        {"prog::guitar::kOneStringPoly", kProgram, prog::guitar::kOneStringPoly, 4, kParamGuitarOneStringPoly,
         "OneString poly"},
    };
    // Byte and index both advance by k from the first key, while names count from 1. For example,
    // k=2 gives byte kInputKey1+2, index kParamFixedInputKey1+2 and the name "Fixed input key 3".
    for (int k = 0; k < prog::fixed::kNumKeys; ++k) {
        const std::string n = std::to_string(k + 1);
        v.push_back({"prog::fixed::kInputKey1 + " + std::to_string(k), kProgram, prog::fixed::kInputKey1 + k, 2,
                     kParamFixedInputKey1 + k, "Fixed input key " + n});
    }
    // Lane L's indexes add kDrumLaneParams L; its program bytes add kLaneStride L.
    for (int lane = 0; lane < prog::drum::kNumLanes; ++lane) {
        // The trace suffix uses the 0-based lane, but descriptor names use the 1-based number, so
        // lane 0 is labelled " lane 0" and named "Drum1: ...".
        const std::string at = " lane " + std::to_string(lane);
        const std::string drum = "Drum" + std::to_string(lane + 1) + ": ";
        // For lane 2, indexes add 2*kDrumLaneParams and program bytes add 2*kLaneStride; the two
        // strides are independent constants.
        const int indexShift = kDrumLaneParams * lane;
        const int shift = prog::drum::kLaneStride * lane;
        // Note n of a lane sits at kNote1+n+shift with index kParamDrumNote1+indexShift+n and name
        // "Note" plus n+1.
        for (int n = 0; n < prog::drum::kNotesPerLane; ++n)
            v.push_back({"prog::drum::kNote1 + " + std::to_string(n) + at, kProgram, prog::drum::kNote1 + n + shift, 3,
                         kParamDrumNote1 + indexShift + n, drum + "Note" + std::to_string(n + 1)});
        v.push_back({"prog::drum::kChance" + at, kProgram, prog::drum::kChance + shift, 3,
                     kParamDrumChance + indexShift, drum + "Trigger chance"});
        v.push_back({"prog::drum::kRandVelocity" + at, kProgram, prog::drum::kRandVelocity + shift, 3,
                     kParamDrumRandVelocity + indexShift, drum + "Randomize velocity"});
        v.push_back({"prog::drum::kRandStart" + at, kProgram, prog::drum::kRandStart + shift, 3,
                     kParamDrumRandStart + indexShift, drum + "Randomize start"});
        v.push_back({"prog::drum::kDynamics" + at, kProgram, prog::drum::kDynamics + shift, 3,
                     kParamDrumDynamics + indexShift, drum + "Dynamics On"});
    }
    // The bank drum bytes kActive and kRoll advance by one byte per lane rather than by a stride,
    // while their indexes still advance by kDrumLaneParams. This loop uses the bank's lane count,
    // not the program's.
    for (int lane = 0; lane < bank::drum::kNumLanes; ++lane) {
        const std::string at = " lane " + std::to_string(lane);
        const std::string drum = "Drum" + std::to_string(lane + 1) + ": ";
        const int indexShift = kDrumLaneParams * lane;
        v.push_back({"bank::drum::kActive" + at, kBankArea, bank::drum::kActive + lane, 3,
                     kParamDrumActive + indexShift, drum + "Active"});
        v.push_back({"bank::drum::kRoll" + at, kBankArea, bank::drum::kRoll + lane, 3, kParamDrumRoll + indexShift,
                     drum + "Roll"});
    }
    return v;
}

// Program entries accept only kStoreProgram. Bank entries accept either kStoreBank or
// kStoreBankLow, so these tests do not tell the two bank kinds apart, and any other store kind
// fails both.
bool StoresIn(const ParamInfo_t& p, Record rec) {
    if (rec == kProgram) return p.store == kStoreProgram;
    return p.store == kStoreBank || p.store == kStoreBankLow;
}

class BankLayoutTest : public ::testing::Test {
protected:
    // Declared before e, so the host is constructed first, its address is valid when MakeEngine
    // runs, and it is destroyed after the engine.
    test::FakeHost host;
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);

    // Every mode-dependent descriptor read goes through this, so the engine's mode stays set for
    // any later reads in the same test.
    void SetMode(int mode) { test::SetModeOnly(*e, mode); }

    // The bytes of `rec` that some parameter stores to in `mode`.
    std::set<int> StoredBytes(int mode, Record rec) {
        // Leaves the engine in the given mode afterwards, which later calls rely on only through
        // their own SetMode.
        SetMode(mode);
        std::set<int> bytes;
        // Only indexes below kFirstStepParam are scanned, so per-step parameters are outside every
        // check in this file.
        for (int index = 0; index < kFirstStepParam; ++index) {
            const ParamInfo_t p = e->GetParamInfo(index);
            // Empty descriptors are skipped; the set keeps each offset once even if two parameters
            // share a byte, so sharing is not detected here.
            if (!p.IsEmpty() && StoresIn(p, rec)) bytes.insert(p.offset);
        }
        return bytes;
    }
};

TEST_F(BankLayoutTest, EveryNamedByteIsWhereItsParameterStores) {
    for (const Named& n : AllNames()) {
        SCOPED_TRACE(n.what);
        // Entries of mode 0 keep this base descriptor as is; the mode switch below replaces it.
        ParamInfo_t p = GetBaseParamInfo(n.index);
        if (n.mode != 0) {
            SetMode(n.mode);
            // The chuck mode byte is cleared for every nonzero-mode entry, not only guitar ones,
            // so each such descriptor read sees the same chuck mode.
            e->mBank.b[bank::guitar::kChuckMode] = 0;
            p = e->GetParamInfo(n.index);
        }
        // The name is checked first, so a wrong index usually shows up as a name mismatch in the
        // failure output.
        EXPECT_EQ(std::string(p.name), n.param);
        // The store is converted to int so the message prints a number rather than whatever the
        // stream would make of the raw field type.
        EXPECT_TRUE(StoresIn(p, n.rec)) << "store " << int{p.store};
        EXPECT_EQ(p.offset, n.byte);
    }
}

// Only the name table is checked here; the engine is not consulted.
TEST_F(BankLayoutTest, NoTwoNamesShareAByteInOneMode) {
    const std::vector<Named> all = AllNames();
    // Mode 0 entries fall into every mode's set, so a mode 0 byte also clashes with any
    // mode-specific entry on the same byte.
    for (int mode = 1; mode <= 4; ++mode) {
        std::set<std::pair<int, int>> seen;
        for (const Named& n : all) {
            if (n.mode != 0 && n.mode != mode) continue;
            // The key is the (record, byte) pair, so equal offsets in bank and program do not
            // collide; a false .second from insert means the pair was already taken.
            EXPECT_TRUE(seen.insert({n.rec, n.byte}).second) << n.what << " in mode " << mode;
        }
    }
}

// A parameter whose byte has no shared name would send the next reader of
// that byte back to private numbers.
TEST_F(BankLayoutTest, EveryStoredByteHasAName) {
    // This is the reverse of the first test: it starts from bytes the engine really stores to and
    // looks for a matching name.
    const std::vector<Named> all = AllNames();
    for (int mode = 1; mode <= 4; ++mode) {
        for (Record rec : {kBankArea, kProgram}) {
            for (int byte : StoredBytes(mode, rec)) {
                bool named = false;
                for (const Named& n : all)
                    named = named || (n.rec == rec && n.byte == byte && (n.mode == 0 || n.mode == mode));
                EXPECT_TRUE(named) << (rec == kBankArea ? "bank" : "program") << " byte " << byte << " in mode "
                                   << mode;
            }
        }
    }
}

TEST_F(BankLayoutTest, BytesNamedUnusedHoldNoParameter) {
    // Both ends of the range are inclusive, so passing the same value for from and to checks a
    // single byte.
    auto expectFree = [&](int mode, Record rec, int from, int to) {
        const std::set<int> stored = StoredBytes(mode, rec);
        for (int byte = from; byte <= to; ++byte)
            EXPECT_EQ(stored.count(byte), 0u)
                << (rec == kBankArea ? "bank" : "program") << " byte " << byte << " in mode " << mode;
    };
    for (int mode = 1; mode <= 4; ++mode) {
        expectFree(mode, kBankArea, bank::kUnused, bank::kUnused);
        // In every mode, program bytes from prog::kUnused up to kTail-1 must stay empty.
        expectFree(mode, kProgram, prog::kUnused, prog::kTail - 1);
    }
    // Modes 1 and 2 use no bank tail; mode 1 no program tail either.
    expectFree(1, kBankArea, bank::kTail, bank::kSize - 1);
    // Mode 2 leaves the bank tail empty too, from kTail to the last byte kSize-1.
    expectFree(2, kBankArea, bank::kTail, bank::kSize - 1);
    expectFree(1, kProgram, prog::kTail, prog::kSize - 1);
    // In mode 2 the program is free from the byte just past the last fixed input key,
    // kInputKey1+kNumKeys, up to the end.
    expectFree(2, kProgram, prog::fixed::kInputKey1 + prog::fixed::kNumKeys, prog::kSize - 1);
    // In mode 3 the gap between the program tail and the first drum note must stay empty.
    expectFree(3, kProgram, prog::kTail, prog::drum::kNote1 - 1);
    for (int lane = 0; lane < prog::drum::kNumLanes; ++lane) {
        // Each lane's spare byte sits at kLaneUnused plus that lane's stride offset; for lane 1
        // this is kLaneUnused+kLaneStride.
        const int spare = prog::drum::kLaneUnused + prog::drum::kLaneStride * lane;
        expectFree(3, kProgram, spare, spare);
    }
    // In mode 4 the bank is empty from bank::guitar::kUnused to its end.
    expectFree(4, kBankArea, bank::guitar::kUnused, bank::kSize - 1);
    // The kOldPalmBytes bytes starting at kOldPalmNote must hold no parameter in mode 4.
    expectFree(4, kProgram, prog::guitar::kOldPalmNote, prog::guitar::kOldPalmNote + prog::guitar::kOldPalmBytes - 1);
    expectFree(4, kProgram, prog::guitar::kUnused, prog::kSize - 1);
}

}  // namespace
}  // namespace cindral
