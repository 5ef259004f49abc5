#include "engine/BankLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/ParamInfo.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

enum Record { kBankArea, kProgram };

// A named byte and the parameter that must store there. Mode 0: the byte
// means the same in every mode, so the base descriptor answers for it.
struct Named {
    std::string what;
    Record rec;
    int byte;
    int mode;
    int index;
    std::string param;
};

std::vector<Named> AllNames() {
    std::vector<Named> v = {
        {"bank::kVersion", kBankArea, bank::kVersion, 0, 0, "PatchVer"},
        {"bank::kInChannel", kBankArea, bank::kInChannel, 0, 1, "MIDI In Channel"},
        {"bank::kOutChannel", kBankArea, bank::kOutChannel, 0, 2, "MIDI Out Channel"},
        {"bank::kInPort", kBankArea, bank::kInPort, 0, 3, "MIDI In Port"},
        {"bank::kOutPort", kBankArea, bank::kOutPort, 0, 4, "MIDI Out Port"},
        {"bank::kArpState", kBankArea, bank::kArpState, 0, 5, "ARP State"},
        {"bank::kMode", kBankArea, bank::kMode, 0, 6, "Operation Mode"},
        {"bank::kNumPrograms", kBankArea, bank::kNumPrograms, 0, 7, "Num. programs"},
        {"bank::kCurProgram", kBankArea, bank::kCurProgram, 0, 8, "Current program"},
        {"bank::kSelectedLane", kBankArea, bank::kSelectedLane, 0, 9, "Selected lane"},
        {"bank::kNumChains", kBankArea, bank::kNumChains, 0, 10, "Num. chains"},
        {"bank::kCurChain", kBankArea, bank::kCurChain, 0, 11, "Current chain"},
        {"bank::kChainQuant", kBankArea, bank::kChainQuant, 0, 12, "Chain quantize"},
        {"bank::kChainVariation", kBankArea, bank::kChainVariation, 0, 13, "Chain variation"},
        {"bank::kSemitoneRange", kBankArea, bank::kSemitoneRange, 0, 14, "Semitone range"},
        {"bank::kFltProgChange", kBankArea, bank::kFltProgChange, 0, 15, "Flt: Prog. chnage msg"},
        {"bank::kOutOfRangeKeys", kBankArea, bank::kOutOfRangeKeys, 0, 16, "Out of range keys"},
        {"bank::kOutVeloMode", kBankArea, bank::kOutVeloMode, 0, 17, "Output velo mode"},
        {"bank::kBankMsgFormat", kBankArea, bank::kBankMsgFormat, 0, 18, "Send bank msg format"},
        {"bank::kChainRestart", kBankArea, bank::kChainRestart, 0, 19, "Chain restart on sw."},
        {"bank::kThruMode", kBankArea, bank::kThruMode, 0, 20, "MIDI Thru Mode"},
        {"bank::kLatch", kBankArea, bank::kLatch, 0, 43, "Latch"},
        {"bank::kInRangeLow", kBankArea, bank::kInRangeLow, 0, 45, "Input range (low)"},
        {"bank::kInRangeHigh", kBankArea, bank::kInRangeHigh, 0, 46, "Input range (high)"},
        {"bank::kOutWrapLow", kBankArea, bank::kOutWrapLow, 0, 47, "Output rng wrap (low)"},
        {"bank::kOutWrapHigh", kBankArea, bank::kOutWrapHigh, 0, 48, "Output rng wrap (high)"},
        {"bank::kInputQuant", kBankArea, bank::kInputQuant, 0, 52, "Input quantize"},
        {"bank::kTranspSemi", kBankArea, bank::kTranspSemi, 0, 53, "Master transp. semi"},
        {"bank::kPageScroll", kBankArea, bank::kPageScroll, 0, 54, "Page scroll"},
        {"bank::kRestartOn", kBankArea, bank::kRestartOn, 0, 56, "Restart On"},
        {"bank::kPatternPage", kBankArea, bank::kPatternPage, 0, 61, "Pattern page"},
        {"bank::kInWrapLow", kBankArea, bank::kInWrapLow, 0, 63, "Input rng wrap (low)"},
        {"bank::kInWrapHigh", kBankArea, bank::kInWrapHigh, 0, 64, "Input rng wrap (high)"},
        {"bank::kLatchMode", kBankArea, bank::kLatchMode, 0, 73, "Latch mode"},
        {"bank::kFltPitchBend", kBankArea, bank::kFltPitchBend, 0, 74, "Flt: PBend msg"},
        {"bank::kFltModWheel", kBankArea, bank::kFltModWheel, 0, 75, "Flt: MWheel msg"},
        {"bank::kFltAftertouch", kBankArea, bank::kFltAftertouch, 0, 76, "Flt: ATouch msg"},
        {"bank::kFltOtherCC", kBankArea, bank::kFltOtherCC, 0, 77, "Flt: Other CC msg"},
        {"bank::kFltSustain", kBankArea, bank::kFltSustain, 0, 78, "Flt: Sustain msg"},
        {"bank::kSustainPolarity", kBankArea, bank::kSustainPolarity, 0, 79, "Flt: Sustain polarity"},
        {"bank::kUnnamed80", kBankArea, bank::kUnnamed80, 0, 80, ""},
        {"bank::kQuantTolerance", kBankArea, bank::kQuantTolerance, 0, 81, "In quant. tolerance"},
        {"bank::kSendAllNotesOff", kBankArea, bank::kSendAllNotesOff, 0, 82, "Send All Notes Off"},
        {"bank::kSampleAccurate", kBankArea, bank::kSampleAccurate, 0, 83, "Sample-accurate timing"},
        {"bank::kClockOffset", kBankArea, bank::kClockOffset, 0, 84, "Clock offset, ms"},

        {"bank::drum::kSelectedLane", kBankArea, bank::drum::kSelectedLane, 3, 86, "Drum lane (selected)"},
        {"bank::drum::kVeloAmp", kBankArea, bank::drum::kVeloAmp, 3, 87, "Velo amp: value"},
        {"bank::drum::kVeloBase", kBankArea, bank::drum::kVeloBase, 3, 88, "Velo amp: base velocity"},
        {"bank::drum::kSolo", kBankArea, bank::drum::kSolo, 3, 91, "Drum lane solo"},

        {"bank::guitar::kVeloAmp", kBankArea, bank::guitar::kVeloAmp, 4, 99, "Velo amp: value"},
        {"bank::guitar::kVeloBase", kBankArea, bank::guitar::kVeloBase, 4, 100, "Velo amp: base velocity"},
        {"bank::guitar::kPalmNote", kBankArea, bank::guitar::kPalmNote, 4, 87, "Palm mute: note"},
        {"bank::guitar::kPalmChannel", kBankArea, bank::guitar::kPalmChannel, 4, 88, "Palm mute: channel"},
        {"bank::guitar::kChuckMode", kBankArea, bank::guitar::kChuckMode, 4, 89, "Chuck strum mode"},
        // The value's descriptor follows the chuck mode; the test engine's is 0.
        {"bank::guitar::kChuckValue", kBankArea, bank::guitar::kChuckValue, 4, 90, "Chuck strum: none"},

        {"prog::kVersion", kProgram, prog::kVersion, 0, 39, "PatchVerProg"},
        {"prog::kSteps", kProgram, prog::kSteps, 0, 40, "Steps"},
        {"prog::kGate", kProgram, prog::kGate, 0, 41, "Gate"},
        {"prog::kSync", kProgram, prog::kSync, 0, 42, "Sync"},
        {"prog::kMissingKey", kProgram, prog::kMissingKey, 0, 44, "Missing key subst."},
        {"prog::kOrder", kProgram, prog::kOrder, 0, 49, "Order algorithm"},
        {"prog::kFixedKey", kProgram, prog::kFixedKey, 0, 50, "Fixed key"},
        {"prog::kTranspOct", kProgram, prog::kTranspOct, 0, 51, "Master transp. oct."},
        {"prog::kSwing", kProgram, prog::kSwing, 0, 55, "Swing"},
        {"prog::kScaleKey", kProgram, prog::kScaleKey, 0, 57, "Force scale: key"},
        {"prog::kScale", kProgram, prog::kScale, 0, 58, "Force scale: scale"},
        {"prog::kScaleMode", kProgram, prog::kScaleMode, 0, 59, "Force scale: mode"},
        {"prog::kPolyOctave", kProgram, prog::kPolyOctave, 0, 65, "Polyphonic octave"},
        {"prog::kPolyKeySel", kProgram, prog::kPolyKeySel, 0, 66, "Polyphonic key sel."},
        {"prog::kMissingTransp", kProgram, prog::kMissingTransp, 0, 67, "Missing key transpose"},
        {"prog::kScaleStepMode", kProgram, prog::kScaleStepMode, 0, 68, "ScaleStep mode"},
        {"prog::kGateLaneMode", kProgram, prog::kGateLaneMode, 0, 69, "Gate lane mode"},
        {"prog::kRandVelocity", kProgram, prog::kRandVelocity, 0, 70, "Randomize velocity"},
        {"prog::kRandGate", kProgram, prog::kRandGate, 0, 71, "Randomize gate/step"},
        {"prog::kRandStart", kProgram, prog::kRandStart, 0, 72, "Randomize start time"},

        {"prog::guitar::kVoicing", kProgram, prog::guitar::kVoicing, 4, 86, "Gtr chord voicing"},
        {"prog::guitar::kSpeed", kProgram, prog::guitar::kSpeed, 4, 93, "Strumming speed"},
        {"prog::guitar::kSpeedRand", kProgram, prog::guitar::kSpeedRand, 4, 94, "Strum. speed rand."},
        {"prog::guitar::kSpread", kProgram, prog::guitar::kSpread, 4, 95, "Velocity spread"},
        {"prog::guitar::kSpreadRand", kProgram, prog::guitar::kSpreadRand, 4, 96, "Velo spread rand."},
        {"prog::guitar::kHitsRand", kProgram, prog::guitar::kHitsRand, 4, 97, "Strings hit rand."},
        {"prog::guitar::kCapo", kProgram, prog::guitar::kCapo, 4, 98, "Guitar capo"},
        {"prog::guitar::kOneStringPoly", kProgram, prog::guitar::kOneStringPoly, 4, 91, "OneString poly"},
    };
    for (int k = 0; k < prog::fixed::kNumKeys; ++k) {
        const std::string n = std::to_string(k + 1);
        v.push_back({"prog::fixed::kInputKey1 + " + std::to_string(k), kProgram, prog::fixed::kInputKey1 + k, 2,
                     86 + k, "Fixed input key " + n});
    }
    // Lane L's indexes start at 94 + 13 L; its program bytes add kLaneStride L.
    for (int lane = 0; lane < prog::drum::kNumLanes; ++lane) {
        const std::string at = " lane " + std::to_string(lane);
        const std::string drum = "Drum" + std::to_string(lane + 1) + ": ";
        const int first = 94 + 13 * lane;
        const int shift = prog::drum::kLaneStride * lane;
        for (int n = 0; n < prog::drum::kNotesPerLane; ++n)
            v.push_back({"prog::drum::kNote1 + " + std::to_string(n) + at, kProgram, prog::drum::kNote1 + n + shift, 3,
                         first + n, drum + "Note" + std::to_string(n + 1)});
        v.push_back({"prog::drum::kChance" + at, kProgram, prog::drum::kChance + shift, 3, first + 6,
                     drum + "Trigger chance"});
        v.push_back({"prog::drum::kRandVelocity" + at, kProgram, prog::drum::kRandVelocity + shift, 3, first + 7,
                     drum + "Randomize velocity"});
        v.push_back({"prog::drum::kRandStart" + at, kProgram, prog::drum::kRandStart + shift, 3, first + 8,
                     drum + "Randomize start"});
        v.push_back({"prog::drum::kDynamics" + at, kProgram, prog::drum::kDynamics + shift, 3, first + 9,
                     drum + "Dynamics On"});
    }
    for (int lane = 0; lane < bank::drum::kNumLanes; ++lane) {
        const std::string at = " lane " + std::to_string(lane);
        const std::string drum = "Drum" + std::to_string(lane + 1) + ": ";
        const int first = 94 + 13 * lane;
        v.push_back({"bank::drum::kActive" + at, kBankArea, bank::drum::kActive + lane, 3, first + 5, drum + "Active"});
        v.push_back({"bank::drum::kRoll" + at, kBankArea, bank::drum::kRoll + lane, 3, first + 10, drum + "Roll"});
    }
    return v;
}

bool StoresIn(const ParamInfo_t& p, Record rec) {
    if (rec == kProgram) return p.store == kStoreProgram;
    return p.store == kStoreBank || p.store == kStoreBankLow;
}

class BankLayoutTest : public ::testing::Test {
protected:
    test::FakeHost host;
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);

    void SetMode(int mode) {
        e->mMode = static_cast<uint8_t>(mode);
        e->mBank.b[bank::kMode] = static_cast<int8_t>(mode);
    }

    // The bytes of `rec` that some parameter stores to in `mode`.
    std::set<int> StoredBytes(int mode, Record rec) {
        SetMode(mode);
        std::set<int> bytes;
        for (int index = 0; index < kFirstStepParam; ++index) {
            const ParamInfo_t p = e->GetParamInfo(index);
            if (!p.IsEmpty() && StoresIn(p, rec)) bytes.insert(p.offset);
        }
        return bytes;
    }
};

TEST_F(BankLayoutTest, EveryNamedByteIsWhereItsParameterStores) {
    for (const Named& n : AllNames()) {
        SCOPED_TRACE(n.what);
        ParamInfo_t p = GetBaseParamInfo(n.index);
        if (n.mode != 0) {
            SetMode(n.mode);
            e->mBank.b[bank::guitar::kChuckMode] = 0;
            p = e->GetParamInfo(n.index);
        }
        EXPECT_EQ(std::string(p.name), n.param);
        EXPECT_TRUE(StoresIn(p, n.rec)) << "store " << int{p.store};
        EXPECT_EQ(p.offset, n.byte);
    }
}

TEST_F(BankLayoutTest, NoTwoNamesShareAByteInOneMode) {
    const std::vector<Named> all = AllNames();
    for (int mode = 1; mode <= 4; ++mode) {
        std::set<std::pair<int, int>> seen;
        for (const Named& n : all) {
            if (n.mode != 0 && n.mode != mode) continue;
            EXPECT_TRUE(seen.insert({n.rec, n.byte}).second) << n.what << " in mode " << mode;
        }
    }
}

// A parameter whose byte has no shared name would send the next reader of
// that byte back to private numbers.
TEST_F(BankLayoutTest, EveryStoredByteHasAName) {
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
    auto expectFree = [&](int mode, Record rec, int from, int to) {
        const std::set<int> stored = StoredBytes(mode, rec);
        for (int byte = from; byte <= to; ++byte)
            EXPECT_EQ(stored.count(byte), 0u) << (rec == kBankArea ? "bank" : "program") << " byte " << byte
                                              << " in mode " << mode;
    };
    for (int mode = 1; mode <= 4; ++mode) {
        expectFree(mode, kBankArea, bank::kUnused, bank::kUnused);
        expectFree(mode, kProgram, prog::kUnused, prog::kTail - 1);
    }
    // Modes 1 and 2 use no bank tail; mode 1 no program tail either.
    expectFree(1, kBankArea, bank::kTail, bank::kSize - 1);
    expectFree(2, kBankArea, bank::kTail, bank::kSize - 1);
    expectFree(1, kProgram, prog::kTail, prog::kSize - 1);
    expectFree(2, kProgram, prog::fixed::kInputKey1 + prog::fixed::kNumKeys, prog::kSize - 1);
    expectFree(3, kProgram, prog::kTail, prog::drum::kNote1 - 1);
    for (int lane = 0; lane < prog::drum::kNumLanes; ++lane) {
        const int spare = prog::drum::kLaneUnused + prog::drum::kLaneStride * lane;
        expectFree(3, kProgram, spare, spare);
    }
    expectFree(4, kBankArea, bank::guitar::kUnused, bank::kSize - 1);
    expectFree(4, kProgram, prog::guitar::kOldPalmNote,
               prog::guitar::kOldPalmNote + prog::guitar::kOldPalmBytes - 1);
    expectFree(4, kProgram, prog::guitar::kUnused, prog::kSize - 1);
}

}  // namespace
}  // namespace cindral
