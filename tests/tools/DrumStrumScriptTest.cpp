// The drum sequencer and guitar strum modes through the render tool's
// scripts: the worked examples as golden scripts at several block sizes, and
// the invariants of the output over random scripts, with stored bytes out
// of their ranges as a loaded bank may hold them, and with the host's song
// position jittered.
#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "engine/ArpEngine.h"
#include "engine/Random.h"
#include "tests/support/MidiOracle.h"
#include "tests/support/TestRandom.h"
#include "tests/tools/RenderTestSupport.h"

namespace cindral::render::test {
namespace {

// Each golden pairs a stored script's name with what its output shows; the instantiation below
// plays every one at each listed block size, so a worked example must come out the same however
// the blocks are cut.
const Golden kDrumStrumGoldens[] = {
    {"drum_kick_init", "after init, note 36 at velocity 64 every fourth step, 5,400 long"},
    {"drum_tie", "\"n1\" and two \"Tie\" cells: one note of 16,200 samples; a lone tie is silent"},
    {"drum_roll_32", "roll \"1/32\": two notes a step, 3,000 apart, 2,700 long"},
    {"drum_roll_quarter", "roll \"1/4\": steps 0, 4, 8, 12"},
    {"drum_solo", "solo plays the selected lane even when inactive"},
    {"strum_c_major", "C major: 48 52 55 60 64, 240 apart, velocities 96 102 102 96 89"},
    {"strum_d_major", "D major: generic voicing and the bass A at velocity 63"},
    {"strum_palm_chuck", "\"Mut\" ends the strings and plays note 40; \"cDn\" notes last 1,584"},
    {"strum_chuck_velocity", "chuck velocity split at 40"},
    {"strum_keyswitch", "keyswitch notes 26 and 24 around the chucks"},
    {"strum_short_pick", "\"sPk\" notes last 3,600 samples"},
    {"strum_state_stops_clock", "a state that stops the keys' clock ends the ringing strings"},
    {"strum_state_while_playing", "a state that stops the pattern while the host plays ends the ringing strings"},
};

// The parameter is one golden together with a block size in frames.
class DrumStrumGolden : public ::testing::TestWithParam<std::tuple<Golden, int>> {};

TEST_P(DrumStrumGolden, MatchesExpectedAtEveryBlockSize) {
    const auto& [g, block] = GetParam();
    ExpectGoldenAtBlock(g, block);
}

// Combine takes every pairing, so the 13 goldens at 5 block sizes give 65 cases, each named by
// GoldenBlockName.
INSTANTIATE_TEST_SUITE_P(Examples, DrumStrumGolden,
                         ::testing::Combine(::testing::ValuesIn(kDrumStrumGoldens), ::testing::Values(7, 64, 512, 4096, 8192)),
                         GoldenBlockName);

// ---- Random scripts -----------------------------------------------------------

int Pick(int lo, int hi) { return cindral::test::RandIn(lo, hi); }

// Parameters of each mode worth moving, with a range a little wider than
// their own (the setter clamps).
struct ParamRange {
    // index is a parameter index or a row's lane code plus step; lo and hi bound the drawn value,
    // both included.
    int index, lo, hi;
};

// Lane settings sit kDrumLaneParams apart, so each lane adds its notes and settings at its own
// shift; Pick draws from ArpRand, so which entries appear follows the seed.
void AddDrumParams(std::vector<ParamRange>* p) {
    for (int lane = 0; lane < prog::drum::kNumLanes; ++lane) {
        const int shift = kDrumLaneParams * lane;
        for (int k = 0; k < prog::drum::kNotesPerLane; ++k) p->push_back({kParamDrumNote1 + shift + k, 0, 127});
        p->push_back({kParamDrumActive + shift, 0, 1});
        p->push_back({kParamDrumChance + shift, 0, 110});
        p->push_back({kParamDrumRandVelocity + shift, 0, 100});
        p->push_back({kParamDrumRandStart + shift, 0, 100});
        p->push_back({kParamDrumDynamics + shift, 0, 1});
        p->push_back({kParamDrumRoll + shift, -2, 4});
    }
    p->push_back({kParamDrumSelectedLane, 0, 5});
    p->push_back({kParamDrumVeloAmp, 0, 127});
    p->push_back({kParamDrumVeloBase, 0, 127});
    p->push_back({kParamDrumLaneSolo, 0, 1});
    // Only 24 of the 384 step parameters from kFirstStepParam are drawn per script, each of them
    // then set to 0 .. 7 when a change picks it.
    for (int i = 0; i < 24; ++i) p->push_back({kFirstStepParam + Pick(0, 383), 0, 7});
}

void AddStrumParams(std::vector<ParamRange>* p) {
    // Each row carries its own value range; each of the 24 entries below takes one row and one of
    // its 64 steps through LaneCode(row) + 0 .. 63.
    const ParamRange rows[] = {
        {row::guitar::kOneString, -2, 6}, {row::guitar::kStringsHit, -5, 5}, {row::guitar::kStrumSpeed, -3, 3},
        {row::guitar::kStepType, -3, 4},  {row::guitar::kVeloSpread, -5, 5}, {row::guitar::kVelocity, 0, 127},
    };
    for (int i = 0; i < 24; ++i) {
        const ParamRange& r = rows[Pick(0, 5)];
        p->push_back({LaneCode(r.index) + Pick(0, 63), r.lo, r.hi});
    }
    p->push_back({kParamGuitarVoicing, 0, 4});
    p->push_back({kParamGuitarPalmNote, 0, 127});
    p->push_back({kParamGuitarPalmChannel, 0, 16});
    p->push_back({kParamGuitarSpeed, -5, 5});
    p->push_back({kParamGuitarSpeedRand, 0, 100});
    p->push_back({kParamGuitarSpread, 0, 10});
    p->push_back({kParamGuitarSpreadRand, 0, 100});
    p->push_back({kParamGuitarHitsRand, 0, 100});
    p->push_back({kParamGuitarCapo, 0, 12});
    p->push_back({kParamGuitarVeloAmp, 0, 127});
    p->push_back({kParamGuitarVeloBase, 0, 127});
}

// The script is a random block size, the mode, init, 30 parameter changes and play, then 30
// segments of input and runs, then a stop with every held key released and 200,000 samples for
// everything to run out; every draw goes through Pick, so the seed alone fixes the script.
std::string RandomScript(int mode) {
    std::ostringstream s;
    const int blocks[] = {7, 64, 100, 512, 1024, 4096};
    s << "block " << blocks[Pick(0, 5)] << "\nmode " << mode << "\ninit\n";
    std::vector<ParamRange> params = {
        {kParamSteps, 0, 20},          {kParamGate, 1, 125},        {kParamSync, 0, 16},
        {kParamMidiOutChannel, 0, 15}, {kParamTranspSemi, -12, 12}, {kParamTranspOct, -3, 3},
        {kParamRandVelocity, 0, 100},  {kParamRandStart, 0, 100},   {kParamSampleAccurate, 0, 1},
        {kParamOrderAlgorithm, 0, 9},
    };
    if (mode == 3)
        AddDrumParams(&params);
    else
        AddStrumParams(&params);
    auto someParam = [&] {
        const ParamRange& r = params[Pick(0, static_cast<int>(params.size()) - 1)];
        s << "param " << r.index << " " << Pick(r.lo, r.hi) << "\n";
        // In strum mode about one change in seven also sets 'Chuck strum mode', followed by its
        // value, so that value always follows the mode it belongs to.
        if (mode == 4 && Pick(0, 6) == 0) {
            // 'Chuck strum mode' with a value inside the range of its variant.
            const int chuckMode = Pick(0, 4);
            // Bounds per chuck mode: modes 0 and 4 take only 0, mode 1 takes 0 .. 16, mode 2 takes
            // -3 .. 3, mode 3 takes 0 .. 127.
            const int lo[] = {0, 0, -3, 0, 0}, hi[] = {0, 16, 3, 127, 0};
            s << "param " << kParamGuitarChuckMode << " " << chuckMode << "\nparam " << kParamGuitarChuckValue << " "
              << Pick(lo[chuckMode], hi[chuckMode]) << "\n";
        }
    };
    for (int i = 0; i < 30; ++i) someParam();
    s << "play\n";
    int64_t now = 0;
    std::vector<int> held;
    // Presses fall 0 .. 500 samples into a segment and releases 501 .. 599, so a release always
    // comes after that segment's presses; a run is at least 600 samples, so all of them fall
    // inside it.
    for (int seg = 0; seg < 30; ++seg) {
        const int keys = Pick(0, 3);
        for (int k = 0; k < keys; ++k) {
            const int note = Pick(36, 84);
            s << "at " << now + Pick(0, 500) << " on " << note << " " << Pick(1, 127) << "\n";
            held.push_back(note);
        }
        // Releases take the latest press first, each with chance one in three, stopping at the
        // first miss, so keys can stay held across segments.
        while (!held.empty() && Pick(0, 2) == 0) {
            s << "at " << now + Pick(501, 599) << " off " << held.back() << "\n";  // after this segment's ons
            held.pop_back();
        }
        if (Pick(0, 4) == 0) someParam();
        if (Pick(0, 12) == 0) s << (Pick(0, 1) ? "stop\n" : "play\n");
        const int run = Pick(600, 15000);
        s << "run " << run << "\n";
        now += run;
    }
    s << "stop\n";
    // Keys still held are released at the last run's end, after the stop.
    for (int note : held) s << "at " << now << " off " << note << "\n";
    s << "run 200000\n";
    return s.str();
}

// Bytes of the mode tails and step rows as a loaded bank may hold them.
void PokeStoredBytes(ArpEngine& e) {
    // v spans every int8_t value, including ones no setter would store.
    const int8_t v = static_cast<int8_t>(Pick(-128, 127));
    // One of three targets at random: a byte of the bank's tail, a byte of the current program's
    // tail, or one cell of its step rows (row 0 .. 5, step 0 .. 63).
    switch (Pick(0, 2)) {
        case 0: e.mBank.b[Pick(bank::kTail, bank::kSize - 1)] = v; break;
        case 1: e.CurProgram().b[Pick(prog::kTail, prog::kSize - 1)] = v; break;
        default: e.mSteps[ArpEngine::ProgramIndex(e.mProgram)].rows[Pick(0, 5)][Pick(0, 63)] = v; break;
    }
}

class DrumStrumInvariants : public ::testing::TestWithParam<int> {};

// For 60 seeds each, the script runs line by line through one runner, its events are checked
// against the output rules, and on odd seeds a second run with jittered positions must match
// exactly.
TEST_P(DrumStrumInvariants, RandomScriptsLeaveNothingSounding) {
    const int mode = GetParam();
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        ArpSeed(seed * 7919u + static_cast<uint32_t>(mode));
        const std::string script = RandomScript(mode);
        ScriptRunner runner;
        std::istringstream in(script);
        std::string line, error;
        // Even seeds poke stored bytes after every run line; such output cannot be replayed by a
        // clean rerun, so those seeds skip the jitter comparison.
        const bool poke = seed % 2 == 0;
        while (std::getline(in, line)) {
            ASSERT_TRUE(runner.RunLine(line, &error)) << error << "\n" << line;
            // rfind at 0 only tests that the line starts with "run".
            if (poke && line.rfind("run", 0) == 0)
                for (int i = 0; i < 3; ++i) PokeStoredBytes(runner.Engine());
        }
        cindral::test::OutputRules rules;
        rules.cuts = ScriptActs(script);
        rules.instantNotes = {kKeyswitchChuck, kKeyswitchNormal};
        // Without sample-accurate timing, input sits on block starts.
        rules.blockGranular = script.find("param " + std::to_string(kParamSampleAccurate) + " 0") != std::string::npos;
        ASSERT_EQ(cindral::test::CheckOutput(runner.Events(), rules), "")
            << "mode " << mode << ", seed " << seed << "\n"
            << script;
        // The host's song position jittered by up to a millisecond at every
        // block it runs on into, as hosts round it: the same messages.
        if (poke) continue;
        // Reseeding and drawing the same script again brings ArpRand to the state the first run
        // started from; the returned text is not needed.
        ArpSeed(seed * 7919u + static_cast<uint32_t>(mode));
        RandomScript(mode);  // the same draws as above, so the engine's own start alike
        const ScriptResult jittered = RunScriptText("jitter 1\n" + script);
        ASSERT_TRUE(jittered.ok) << jittered.error;
        // The jittered run must give the exact same text, not merely events within one sample.
        ASSERT_EQ(FormatAll(jittered.events), FormatAll(runner.Events()))
            << "jittered positions, mode " << mode << ", seed " << seed << "\n"
            << script;
    }
}

// Mode 3 takes the drum parameters and mode 4 the strum ones, in cases named mode_3 and mode_4.
INSTANTIATE_TEST_SUITE_P(Modes, DrumStrumInvariants, ::testing::Values(3, 4),
                         [](const auto& info) { return "mode_" + std::to_string(info.param); });

}  // namespace
}  // namespace cindral::render::test
