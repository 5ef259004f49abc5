// Clock and step timing: step lengths, the host transport and the internal
// clock, restart rules, swing, page lock, sample offsets and chain switching.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/Random.h"
#include "tests/support/FakeHost.h"

namespace cindral {
namespace {

using test::FakeHost;

// A new step as the block pass would see it: absolute sample and index.
struct StepHit {
    int64_t sample;
    int step;
};

// Notes every new step as the block pass finds it: the pass asks for the
// step display's refresh in the very sub-block where the step begins.
class StepHost : public FakeHost {
public:
    const ArpEngine* engine = nullptr;
    const int64_t* blockStart = nullptr;
    std::vector<StepHit>* hits = nullptr;
    void RequestRefresh(uint32_t bits) override {
        FakeHost::RequestRefresh(bits);
        if ((bits & kRefreshStep) && engine->mNewStep && engine->mStep != kNone)
            hits->push_back({*blockStart + engine->mSubBlockStart + engine->mStepOffset, engine->mStep});
    }
};

class ClockTest : public ::testing::Test {
protected:
    StepHost host;
    std::unique_ptr<ArpEngine> e;
    int64_t now = 0;  // absolute sample of the next block's start
    std::vector<StepHit> hits;

    void SetUp() override {
        e = test::MakeEngine(&host);
        host.engine = e.get();
        host.blockStart = &now;
        host.hits = &hits;
        test::SetOperationMode(*e, kModeArp);
        host.midi.clear();
        Bank(bank::kInputQuant) = 0;
    }
    int8_t& Bank(int i) { return e->mBank.b[i]; }
    int8_t& Prog(int i) { return e->CurProgram().b[i]; }

    // One block through the block pass; the host notes each new step with
    // its absolute sample.
    void Block(int n) {
        e->ProcessBlock(n);
        now += n;
        if (host.playing && host.sampleRate > 0) host.songPos += n / host.sampleRate * host.tempo / 60.0;
    }
    void Run(int64_t samples, int n = 512) {
        while (samples > 0) {
            const int b = static_cast<int>(std::min<int64_t>(n, samples));
            Block(b);
            samples -= b;
        }
    }
    void KeyOn(int note) { e->ApplyMidiInput(0x90, 0, note, 100); }
    void KeyOff(int note) { e->ApplyMidiInput(0x80, 0, note, 0); }
};

// ---- Tables -------------------------------------------------------------------

TEST_F(ClockTest, StepLengthGoldenNumbers) {
    struct Case {
        const char* name;
        int sync;
        double tempo, rate;
        double stepBeats, samplesPerStep, samplesPerBeat;
    } cases[] = {
        {"1/16 at 120, 48k", 5, 120, 48000, 0.25, 6000, 24000},
        {"1/64 at 120, 48k", 0, 120, 48000, 1.0 / 16, 1500, 24000},
        {"1 bar at 120, 48k", 16, 120, 48000, 4, 96000, 24000},
        {"1/8 at 90, 44.1k", 8, 90, 44100, 0.5, 14700, 29400},
        {"stored sync 100 is the last entry", 100, 120, 48000, 4, 96000, 24000},
        {"stored sync -5 is the first entry", -5, 120, 48000, 1.0 / 16, 1500, 24000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prog(prog::kSync) = static_cast<int8_t>(c.sync);
        e->mTempo = c.tempo;
        e->mSampleRate = c.rate;
        e->UpdateStepLength();
        EXPECT_DOUBLE_EQ(e->mStepBeats, c.stepBeats);
        EXPECT_DOUBLE_EQ(e->mSamplesPerStep, c.samplesPerStep);
        EXPECT_DOUBLE_EQ(e->mSamplesPerBeat, c.samplesPerBeat);
    }
}

TEST_F(ClockTest, QuantizeAndToleranceTables) {
    struct Case {
        const char* name;
        int quant, tolerance;
        double inputQuant, chainQuant, tol;
    } cases[] = {
        {"none", 0, 0, 0, 0, 0},
        {"1/16 with =sync", 1, 1, 0.25, 0.25, 0.25},
        {"1 bar, tolerance 1/64", 9, 2, 4, 4, 1.0 / 16},
        {"4 bars, tolerance 1/8", 11, 10, 16, 16, 0.5},
        {"1+1 bar is 1 bar for chains", 12, 0, 16, 4, 0},
        {"negative stored values", -3, -3, 0, 0, 0},
        {"stored values past the tables", 40, 40, 16, 4, 0.5},
    };
    Prog(prog::kSync) = 5;
    e->mSampleRate = 48000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bank(bank::kInputQuant) = static_cast<int8_t>(c.quant);
        Bank(bank::kQuantTolerance) = static_cast<int8_t>(c.tolerance);
        e->UpdateStepLength();
        EXPECT_DOUBLE_EQ(e->mInputQuant, c.inputQuant);
        EXPECT_DOUBLE_EQ(ArpEngine::ChainQuantBeats(c.quant), c.chainQuant);
        EXPECT_DOUBLE_EQ(e->mTolerance, c.tol);
    }
}

// ---- Host transport ----------------------------------------------------------

TEST_F(ClockTest, HostStepsLandOnTheirFirstSample) {
    host.playing = true;
    Run(48000);
    ASSERT_EQ(hits.size(), 8u);
    for (size_t k = 0; k < hits.size(); ++k) {
        EXPECT_EQ(hits[k].sample, static_cast<int64_t>(k) * 6000) << "step " << k;
        EXPECT_EQ(hits[k].step, static_cast<int>(k));
    }
}

TEST_F(ClockTest, WithoutSampleAccurateTimingStepsWaitForTheNextBlock) {
    Bank(bank::kSampleAccurate) = 0;
    host.playing = true;
    Run(24000);
    std::vector<int64_t> samples;
    for (const StepHit& h : hits) samples.push_back(h.sample);
    // The first block that starts inside each step.
    EXPECT_EQ(samples, (std::vector<int64_t>{0, 6144, 12288, 18432}));
}

TEST_F(ClockTest, StepsAreSampleAccurateForAnyBlockSizeAndTempo) {
    ArpSeed(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        SetUp();
        hits.clear();
        now = 0;
        static_cast<FakeHost&>(host) = FakeHost{};
        host.sampleRate = (ArpRand() % 2) ? 44100 : 96000;
        host.tempo = 60 + ArpRand() % 180;
        host.playing = true;
        host.songPos = 0;
        Prog(prog::kSync) = static_cast<int8_t>(ArpRand() % 17);
        Prog(prog::kSteps) = 64;
        const double sps = host.sampleRate * 60.0 / host.tempo * ArpEngine::SyncBeats(Prog(prog::kSync));
        int64_t total = 0;
        while (total < 400000) {
            // One step a block at most: the pass places one step per block.
            const int n = 1 + ArpRand() % std::min(2048, static_cast<int>(sps) - 1);
            Block(n);
            total += n;
        }
        ASSERT_GT(hits.size(), 1u);
        for (size_t k = 0; k < hits.size(); ++k) {
            const double boundary = k * sps;
            // The first sample at or after the boundary.
            EXPECT_EQ(hits[k].sample, static_cast<int64_t>(std::ceil(boundary - 1e-6))) << "step " << k;
        }
    }
}

TEST_F(ClockTest, OffsetCountsBackFromTheBlocksLastSample) {
    // A step that began 100 samples before the block's last sample.
    Prog(prog::kSync) = 5;
    e->mSampleRate = 48000;
    e->mTempo = 120;
    e->UpdateStepLength();
    e->mArpActive = 1;
    e->mStepPos = (1.0 + 100.0 / 6000) * 0.25;
    e->mPrevStepPos = 0.2;
    e->UpdateStepIndex(4, 512);
    EXPECT_EQ(e->mStep, 1);
    EXPECT_EQ(e->mNewStep, 1);
    EXPECT_EQ(e->mStepOffset, 411);

    // Without sample-accurate timing every step starts the block.
    Bank(bank::kSampleAccurate) = 0;
    e->mShownStep = kNone;
    e->UpdateStepIndex(4, 512);
    EXPECT_EQ(e->mStepOffset, 0);
}

TEST_F(ClockTest, SwingMovesEverySecondStep) {
    struct Case {
        const char* name;
        int swing;
        double raw;
        int step;
        double swung;
    } cases[] = {
        {"20: first step is long", 20, 1.19, 0, 1.19 * 100 / 120},
        {"20: second step at 1.2", 20, 1.2, 1, 1.0},
        {"20: third step at 2.0", 20, 2.0, 2, 2.0},
        {"20: inside the second step", 20, 1.6, 1, 2 - 1.25 * 0.4},
        {"-20: second step at 0.8", -20, 0.8, 1, 1.0},
        {"-20: first step is short", -20, 0.79, 0, 0.79 * 100 / 80},
        {"50: second step at 1.5", 50, 1.5, 1, 1.0},
        {"stored 120 acts as 50", 120, 1.5, 1, 1.0},
    };
    Prog(prog::kSync) = 11;  // one beat a step: raw steps are beats
    Prog(prog::kSteps) = 4;
    e->mSampleRate = 48000;
    e->UpdateStepLength();
    e->mArpActive = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prog(prog::kSwing) = static_cast<int8_t>(c.swing);
        e->mStepPos = c.raw;
        e->mPrevStepPos = c.raw;
        e->UpdateStepIndex(4, 512);
        EXPECT_EQ(e->mStep, c.step);
        EXPECT_NEAR(e->mStepPosSteps, c.swung, 1e-9);
    }
}

TEST_F(ClockTest, SwungStepsStartOnTheirOwnSample) {
    Prog(prog::kSwing) = 20;
    host.playing = true;
    Run(24000);
    std::vector<int64_t> samples;
    for (const StepHit& h : hits) samples.push_back(h.sample);
    EXPECT_EQ(samples, (std::vector<int64_t>{0, 7200, 12000, 19200}));
}

TEST_F(ClockTest, PageLockLoopsTheVisiblePage) {
    Prog(prog::kSteps) = 40;
    e->mRuntime[0] = 1;
    e->mPage = 2;
    host.playing = true;
    Run(6000 * 20);
    ASSERT_EQ(hits.size(), 20u);
    for (size_t k = 0; k < hits.size(); ++k) EXPECT_EQ(hits[k].step, 32 + static_cast<int>(k % 8));
}

TEST_F(ClockTest, OneStepPageStillPlaysEveryStep) {
    Prog(prog::kSteps) = 17;  // page 1 holds step 16 alone
    e->mRuntime[0] = 1;
    e->mPage = 1;
    host.playing = true;
    Run(6000 * 4);
    ASSERT_EQ(hits.size(), 4u);
    for (size_t k = 0; k < hits.size(); ++k) {
        EXPECT_EQ(hits[k].step, 16);
        EXPECT_EQ(hits[k].sample, static_cast<int64_t>(k) * 6000);
    }
}

TEST_F(ClockTest, PlayRestartWaitsForTheQuantizeGrid) {
    Bank(bank::kRestartOn) = 3;   // "play"
    Bank(bank::kInputQuant) = 9;  // "1 bar"
    host.playing = true;
    host.songPos = 5.5;
    Block(512);
    EXPECT_DOUBLE_EQ(e->mRestartOrigin, 8.0);
    Run(24000 * 3);
    ASSERT_FALSE(hits.empty());
    // Beat 8 lies 2.5 beats after the start: 60,000 samples.
    EXPECT_EQ(hits.front().sample, 60000);
    EXPECT_EQ(hits.front().step, 0);
}

TEST_F(ClockTest, PlayRestartOnTheGridKeepsThatPoint) {
    Bank(bank::kRestartOn) = 3;
    Bank(bank::kInputQuant) = 9;
    host.playing = true;
    host.songPos = 8.0;
    Block(512);
    EXPECT_DOUBLE_EQ(e->mRestartOrigin, 8.0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].sample, 0);
}

TEST_F(ClockTest, ClockOffsetMovesThePatternAhead) {
    host.playing = true;
    Block(512);
    const double before = e->mStepPos;
    Bank(bank::kClockOffset) = 10;
    SetUp();
    Bank(bank::kClockOffset) = 10;
    host.songPos = 0;
    now = 0;
    Block(512);
    EXPECT_NEAR(e->mStepPos - before, 0.02, 1e-12);
}

TEST_F(ClockTest, JumpBackByRestartRule) {
    struct Case {
        const char* name;
        int restartOn;
        double latch;
        double stepPosAfter;  // at the block's last sample
    } cases[] = {
        {"key keeps running", 1, 4, 10.0},
        {"play keeps running from its start", 3, 4, 1.0},
        {"beat 0 follows the song", 0, 0, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bank(bank::kRestartOn) = static_cast<int8_t>(c.restartOn);
        host.playing = true;
        host.songPos = 9.0;
        Block(512);
        Run(24000 - 512);    // song at beat 10
        host.songPos = 6.0;  // a loop 4 beats back
        Block(1);
        EXPECT_DOUBLE_EQ(e->mLatchOffset, c.latch);
        EXPECT_NEAR(e->mStepPos, c.stepPosAfter, 1e-9);
    }
}

// Hosts round their song position to their own ticks; some give none, or one
// that stands still while they play. Within the rounding (a "1/64" step,
// the shortest input-quantize tolerance) the host's position is where the
// count stands; a position that stands still or is missing is counted on
// from the samples; a real jump, a loop or a new tempo takes the host's.
TEST_F(ClockTest, HostPositionsWithinTheirRoundingAreTheSamePlace) {
    constexpr double kSample = 1.0 / 24000;  // beats per sample at 120 BPM, 48 kHz
    constexpr double kCount = 24576 * kSample;  // where 48 blocks of 512 bring the count
    constexpr double kStandsStill = -1000;      // the position the host gave the block before
    struct Case {
        const char* name;
        double reported;  // the host's position for the block at 24,576
        bool known;
        double tempo;
        double start;  // where the block's first sample stands
    } cases[] = {
        {"six samples early (a host's 1/1920 tick)", kCount - 6 * kSample, true, 120, kCount},
        {"a millisecond late", kCount + 48 * kSample, true, 120, kCount},
        {"one 1/960 tick early", kCount - 1.0 / 960, true, 120, kCount},
        {"the exact position", kCount, true, 120, kCount},
        {"a 1/64 step back is a jump", kCount - 1.0 / 16, true, 120, kCount - 1.0 / 16},
        {"two beats ahead", kCount + 2, true, 120, kCount + 2},
        {"a loop back to 0", 0, true, 120, 0},
        {"standing still at the last block's position", kStandsStill, true, 120, kCount},
        {"no musical position", 0, false, 120, kCount},
        {"a new tempo takes the host's word", kCount - 6 * kSample, true, 121, kCount - 6 * kSample},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        host.playing = true;
        host.songPos = 0;
        Run(24576 - 512);
        const double before = host.songPos;
        Block(512);
        host.songPos = c.reported == kStandsStill ? before : c.reported;
        host.songPosKnown = c.known;
        host.tempo = c.tempo;
        Block(512);
        // Positions are those of the block's last sample.
        EXPECT_NEAR(e->mSongPos, c.start + 511 * c.tempo / 60.0 / 48000, 1e-9);
    }
}

// A start or a jump has no count to ride on: where the host's quarters lie
// within a millisecond of its sample position (at the tempo) but further
// than half a sample, they were rounded to the host's ticks, and the samples
// say where the block lies. Positions that agree, or lie further apart (the
// song had another tempo), and a new tempo keep the host's quarters.
TEST_F(ClockTest, AStartOrJumpTheHostRoundsTakesItsSamplePosition) {
    constexpr double kSample = 1.0 / 24000;  // beats per sample at 120 BPM, 48 kHz
    constexpr double kPreRoll = -0.032;      // 768 samples before beat 0
    constexpr double kLoop = 4.0;            // sample 96,000
    constexpr int64_t kNoSamples = INT64_MIN;
    struct Case {
        const char* name;
        bool playing;      // the transport plays from 0 before the block, or starts with it
        double reported;   // the host's quarters for the block
        int64_t samples;   // its sample position (kNoSamples: none given)
        double tempo;
        double start;      // where the block's first sample stands
    } cases[] = {
        {"a start rounded to 1/1920 of a quarter", false, -61.0 / 1920, -768, 120, kPreRoll},
        {"a start at the exact position", false, kPreRoll, -768, 120, kPreRoll},
        {"a start a sample late", false, kPreRoll + kSample, -768, 120, kPreRoll},
        {"a start a millisecond late", false, kPreRoll + 48 * kSample, -768, 120, kPreRoll},
        {"a start a millisecond early", false, kPreRoll - 48 * kSample, -768, 120, kPreRoll},
        {"a start between two samples", false, -762.5 * kSample, -763, 120, -762.5 * kSample},
        {"a start 1.5 ms off: another tempo's samples", false, kPreRoll + 72 * kSample, -768, 120,
         kPreRoll + 72 * kSample},
        {"a start without a sample position", false, -61.0 / 1920, kNoSamples, 120, -61.0 / 1920},
        {"a start at a new tempo", false, 0.5 + 6 * kSample * 1.25, 9600, 150, 0.5},
        {"a loop two samples late", true, kLoop + 2 * kSample, 96000, 120, kLoop},
        {"a loop a millisecond early", true, kLoop - 48 * kSample, 96000, 120, kLoop},
        {"a loop whose song had another tempo", true, kLoop + 2 * kSample, 72000, 120, kLoop + 2 * kSample},
        {"a new tempo keeps the host's quarters", true, 1.5 + 3 * kSample, 72000, 60, 1.5 + 3 * kSample},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        host.playing = c.playing;
        host.songPos = 0;
        host.tempo = 120;
        Run(24576);  // the transport plays from 0, or stands
        host.playing = true;
        host.songPos = c.reported;
        host.samplePosKnown = c.samples != kNoSamples;
        host.samplePos = c.samples;
        host.tempo = c.tempo;
        Block(512);
        // Positions are those of the block's last sample.
        EXPECT_NEAR(e->mSongPos, c.start + 511 * c.tempo / 60.0 / 48000, 1e-9);
    }
}

// A host without a musical position, or one that stands still, plays every
// step once, as the internal clock does: one note-on per step of 6,000
// samples, never one per block.
TEST_F(ClockTest, AHostWithoutAMovingPositionCountsOnFromItsSamples) {
    struct Case {
        const char* name;
        bool known;
    } cases[] = {{"no musical position", false}, {"position standing at 0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        hits.clear();
        now = 0;
        host.playing = true;
        host.songPosKnown = c.known;
        KeyOn(60);
        for (int i = 0; i < 40; ++i) {
            host.songPos = 0;
            Block(512);
        }
        ASSERT_FALSE(hits.empty());
        std::vector<int64_t> at;
        for (const StepHit& h : hits) at.push_back(h.sample);
        EXPECT_EQ(at, (std::vector<int64_t>{0, 6000, 12000, 18000}));
    }
}

TEST_F(ClockTest, KeyRestartStartsOnTheNextGridPointAtStepZero) {
    Bank(bank::kRestartOn) = 1;   // "key"
    Bank(bank::kInputQuant) = 6;  // 1 beat
    host.playing = true;
    Run(24000 * 2 + 1000);  // song at beat 2 + 1,000 samples
    hits.clear();
    KeyOn(60);
    Run(24000);
    ASSERT_FALSE(hits.empty());
    // The next beat lies 23,000 samples after the key.
    EXPECT_EQ(hits.front().sample, 24000 * 3);
    EXPECT_EQ(hits.front().step, 0);
}

TEST_F(ClockTest, KeyRestartAfterALoopStillStartsAtStepZero) {
    Bank(bank::kRestartOn) = 1;
    host.playing = true;
    host.songPos = 6.0;
    Run(24000);
    host.songPos = 3.0;  // loop back 4 beats
    Block(512);
    ASSERT_DOUBLE_EQ(e->mLatchOffset, 4.0);
    hits.clear();
    KeyOn(60);
    Run(512);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().step, 0);
    EXPECT_DOUBLE_EQ(e->mLatchOffset, 0.0);
}

// ---- Internal clock ----------------------------------------------------------

TEST_F(ClockTest, InternalClockStartsWithAKeyAndStopsAfterRelease) {
    KeyOn(60);
    EXPECT_EQ(e->mClockState, 1);
    EXPECT_EQ(e->mOneShot.justStarted, 1);
    Block(512);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].sample, 0);
    EXPECT_DOUBLE_EQ(e->mSongPos, 511.0 / 24000);
    Run(6000 * 2 - 512);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].sample, 6000);

    // A note held on when the key goes up.
    NoteRec_t rec{};
    rec.outNote = 64;
    rec.velocity = 90;
    rec.state = kNoteNew;
    rec.held = 1;
    rec.offCountdown = 1e9f;
    e->AddOutputNote(&e->mOutNotes, &rec, nullptr, 2);
    Block(512);  // its note-on goes out
    const int64_t release = now;
    KeyOff(60);
    EXPECT_EQ(e->mClockState, 2);
    // The clock stops on the first sample more than 1.2 s (57,600 samples)
    // after the release, and every note ends on that sample.
    while (e->mClockState != 0 && now < release + 100000) Block(512);
    EXPECT_EQ(e->mOutNotes.count, 0);
    ASSERT_FALSE(host.midi.empty());
    const IMidiMsg& off = host.midi.back();
    EXPECT_EQ(off.status, 0x80);
    EXPECT_EQ(off.data1, 64);
    EXPECT_EQ(now - 512 + off.offset, release + 57601);
}

TEST_F(ClockTest, AKeyDuringThePendingStopKeepsTheClock) {
    KeyOn(60);
    Block(512);
    KeyOff(60);
    ASSERT_EQ(e->mClockState, 2);
    Run(24000);
    KeyOn(62);
    EXPECT_EQ(e->mClockState, 1);
    Run(96000);
    EXPECT_EQ(e->mClockState, 1);
}

TEST_F(ClockTest, HostStartAndStop) {
    host.playing = true;
    Block(512);
    EXPECT_EQ(e->mOneShot.justStarted, 0);  // cleared by the pass
    KeyOn(60);
    Run(6144);  // into the next step, which plays the key
    ASSERT_GT(e->mKeysLatched.count, 0);
    ASSERT_GT(e->mOutNotes.count, 0);
    host.playing = false;
    Block(512);
    // The stop ends every note in its own block and forgets the keys.
    EXPECT_EQ(e->mOutNotes.count, 0);
    int sounding = 0;
    for (const IMidiMsg& m : host.midi) sounding += (m.status & 0xF0) == 0x90 && m.data2 > 0 ? 1 : -1;
    EXPECT_EQ(sounding, 0);
    EXPECT_EQ(e->mKeysLatched.count, 0);
    EXPECT_EQ(e->mKeysDown.count, 0);
    EXPECT_EQ(e->mChord.type, 255);
    EXPECT_DOUBLE_EQ(e->mSongPos, 0.0);
}

// ---- Faults that must not happen --------------------------------------------

TEST_F(ClockTest, ZeroLengthsNeverDivide) {
    struct Case {
        const char* name;
        int arpState, steps, quant, mode;
        double rate;
    } cases[] = {
        {"auto state with 'Steps' 0", 4, 0, 1, 1, 48000},
        {"'Steps' 1", 1, 1, 1, 1, 48000},
        {"quantize 0 in mode 2", 1, 16, 0, 2, 48000},
        {"sample rate 0", 1, 16, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bank(bank::kArpState) = static_cast<int8_t>(c.arpState);
        Prog(prog::kSteps) = static_cast<int8_t>(c.steps);
        Bank(bank::kInputQuant) = static_cast<int8_t>(c.quant);
        e->mMode = static_cast<uint8_t>(c.mode);
        host.playing = true;
        host.sampleRate = c.rate;
        KeyOn(60);
        KeyOn(64);
        Run(50000);
        EXPECT_TRUE(std::isfinite(e->mStepPos));
        EXPECT_GE(e->mStep, -1);
        EXPECT_LT(e->mStep, std::max(c.steps, 1));
        EXPECT_GE(e->mStepOffset, 0);
        EXPECT_LT(e->mStepOffset, 512);
    }
}

TEST_F(ClockTest, DamagedBytesAndRandomTransportKeepTheClockInRange) {
    // Loaded banks may hold any byte; the sanitizer build watches the tables.
    ArpSeed(23);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        SetUp();
        for (int i = 0; i < 62; ++i)
            if (i != 6) Bank(i) = static_cast<int8_t>(ArpRand() % 256 - 128);
        Bank(bank::kArpState) = static_cast<int8_t>(ArpRand() % 10);
        Bank(bank::kSampleAccurate) = 1;
        for (int i = 0; i < 24; ++i) Prog(i) = static_cast<int8_t>(ArpRand() % 256 - 128);
        e->mRuntime[0] = static_cast<int8_t>(ArpRand() % 2);
        e->mPage = static_cast<uint8_t>(ArpRand() % 6);
        for (int c = 0; c < kNumChains; ++c)
            for (int s = 0; s < kNumSlots; ++s) e->mChains[c].slots[s] = static_cast<int8_t>(ArpRand() % 256 - 128);
        host.tempo = 20 + ArpRand() % 400;
        for (int b = 0; b < 400; ++b) {
            const int r = ArpRand() % 100;
            if (r < 3)
                host.playing = !host.playing;
            else if (r < 5)
                host.songPos = (ArpRand() % 4000) / 100.0 - 2;
            else if (r < 15)
                KeyOn(ArpRand() % 128);
            else if (r < 25)
                KeyOff(ArpRand() % 128);
            else if (r < 27)
                e->SelectChain(ArpRand() % 40 - 20, static_cast<uint8_t>(ArpRand() % 32));
            const int n = 1 + ArpRand() % 4096;
            Block(n);
            ASSERT_TRUE(std::isfinite(e->mStepPos));
            ASSERT_TRUE(std::isfinite(e->mSongPos));
            ASSERT_GE(e->mStep, -1);
            ASSERT_LT(e->mStep, kNumSteps);
            ASSERT_GE(e->mStepOffset, 0);
            ASSERT_LT(e->mStepOffset, n);
            ASSERT_GE(e->mChain, -1);
            ASSERT_LT(e->mChain, kNumChains);
            ASSERT_GE(e->mChainSlot, -1);
            ASSERT_LT(e->mChainSlot, kNumSlots);
        }
        for (const IMidiMsg& m : host.midi) {
            EXPECT_LE(m.data1, 127);
            EXPECT_LE(m.data2, 127);
        }
    }
}

// ---- Tolerance ----------------------------------------------------------------

TEST_F(ClockTest, LateKeyWithinToleranceRetriggers) {
    Bank(bank::kInputQuant) = 6;      // 1 beat
    Bank(bank::kQuantTolerance) = 2;  // 1/16 beat
    host.playing = true;
    Run(24000 + 240);  // 10 ms after beat 1
    KeyOn(60);
    Block(240);
    EXPECT_DOUBLE_EQ(e->mToleranceDeadline, 1.0625);
    bool retriggered = false;
    for (int i = 0; i < 10 && !retriggered; ++i) {
        Block(240);
        retriggered = e->mToleranceDeadline == -1;
    }
    EXPECT_TRUE(retriggered);

    // A key later than the tolerance sets no deadline.
    SetUp();
    Bank(bank::kInputQuant) = 6;
    Bank(bank::kQuantTolerance) = 2;
    host.songPos = 0;
    Run(24000 + 2400);  // 100 ms late
    KeyOn(60);
    Block(240);
    EXPECT_DOUBLE_EQ(e->mToleranceDeadline, -1.0);
}

// ---- Chains -------------------------------------------------------------------

class ChainClockTest : public ClockTest {
protected:
    void SetUp() override {
        ClockTest::SetUp();
        Bank(bank::kNumChains) = 16;
    }
    void Slots(int chain, std::initializer_list<int> programs) {
        int s = 0;
        for (int p : programs) e->mChains[chain].slots[s++] = static_cast<int8_t>(p);
    }
};

TEST_F(ChainClockTest, ChainPositionFindsTheSlot) {
    e->mPrograms[3].b[prog::kSteps] = 16;
    e->mPrograms[3].b[prog::kSync] = 5;
    e->mPrograms[4].b[prog::kSteps] = 8;
    e->mPrograms[4].b[prog::kSync] = 8;
    Slots(2, {3, 4});
    e->mChain = 2;
    e->mArpActive = 1;
    e->mStepsPerBeat = 4;
    e->mOneShot.slotRecompute = 1;
    e->mStepPos = 5.0;
    e->UpdateChainPosition();
    EXPECT_DOUBLE_EQ(e->mChainLength, 8.0);
    EXPECT_EQ(e->mChainSlot, 1);
    EXPECT_DOUBLE_EQ(e->mSlotOrigin, 4.0);
}

TEST_F(ChainClockTest, SlotsOfDifferentSyncPlayBackToBack) {
    // Four sixteenths, then two eighths: one beat each.
    e->mPrograms[3].b[prog::kSteps] = 4;
    e->mPrograms[3].b[prog::kSync] = 5;
    e->mPrograms[4].b[prog::kSteps] = 2;
    e->mPrograms[4].b[prog::kSync] = 8;
    Slots(0, {3, 4});
    Bank(bank::kCurChain) = 0;
    e->ApplyChainSelection(true, 0);
    ASSERT_EQ(e->mProgram, 3);
    host.playing = true;
    std::vector<int64_t> samples;
    std::vector<int> programs;
    for (int i = 0; i < 200; ++i) {
        const size_t before = hits.size();
        Block(480);
        if (hits.size() > before) {
            samples.push_back(hits.back().sample);
            programs.push_back(e->mProgram);
        }
    }
    EXPECT_EQ(samples,
              (std::vector<int64_t>{0, 6000, 12000, 18000, 24000, 36000, 48000, 54000, 60000, 66000, 72000, 84000}));
    EXPECT_EQ(programs, (std::vector<int>{3, 3, 3, 3, 4, 4, 3, 3, 3, 3, 4, 4}));
}

TEST_F(ChainClockTest, ImmediateSwitchLoadsTheNewChainsPlayingSlot) {
    for (int p : {1, 2, 4}) {
        e->mPrograms[p].b[prog::kSteps] = 4;
        e->mPrograms[p].b[prog::kSync] = 5;
    }
    e->mPrograms[3].b[prog::kSteps] = 8;  // two beats
    e->mPrograms[3].b[prog::kSync] = 5;
    Slots(0, {1, 2});
    Slots(1, {3, 4});
    Bank(bank::kChainQuant) = 0;  // switch at once
    Bank(bank::kCurChain) = 0;
    e->ApplyChainSelection(true, 0);
    host.playing = true;
    Run(36000);  // beat 1.5: chain 0 plays its second slot
    ASSERT_EQ(e->mChainSlot, 1);
    ASSERT_EQ(e->mProgram, 2);
    e->SelectChain(1, 0);
    EXPECT_EQ(e->mChain, 1);
    EXPECT_EQ(e->mChainSlot, 0);
    EXPECT_EQ(e->mProgram, 3);
}

TEST_F(ChainClockTest, SwitchSendsBankProgramAndVolumeInOrder) {
    struct Case {
        const char* name;
        int format, bank, patch, volume;
        std::vector<std::vector<int>> msgs;  // status, d1, d2
    } cases[] = {
        {"ctrl 0", 0, 3, 5, 100, {{0xB2, 0, 3}, {0xC2, 5, 0}, {0xB2, 7, 100}}},
        {"ctrl 32", 1, 3, 5, 100, {{0xB2, 32, 3}, {0xC2, 5, 0}, {0xB2, 7, 100}}},
        {"ctrl 0+32", 2, 3, 5, 100, {{0xB2, 0, 0}, {0xB2, 32, 3}, {0xC2, 5, 0}, {0xB2, 7, 100}}},
        {"bank 0 counts", 0, 0, -1, -1, {{0xB2, 0, 0}}},
        {"nothing set", 2, -1, -1, -1, {}},
        {"program only", 0, -1, 127, -1, {{0xC2, 127, 0}}},
    };
    host.midiOutChannel = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.midi.clear();
        Bank(bank::kBankMsgFormat) = static_cast<int8_t>(c.format);
        e->mChains[1].params[0] = static_cast<int8_t>(c.patch);
        e->mChains[1].params[1] = static_cast<int8_t>(c.bank);
        e->mChains[1].params[2] = static_cast<int8_t>(c.volume);
        e->SwitchChain(1);
        ASSERT_EQ(host.midi.size(), c.msgs.size());
        for (size_t i = 0; i < c.msgs.size(); ++i) {
            EXPECT_EQ(host.midi[i].offset, 0);
            EXPECT_EQ(host.midi[i].status, c.msgs[i][0]);
            EXPECT_EQ(host.midi[i].data1, c.msgs[i][1]);
            EXPECT_EQ(host.midi[i].data2, c.msgs[i][2]);
        }
        EXPECT_EQ(e->mChain, 1);
        EXPECT_EQ(e->mVariation, kNone);
    }
}

TEST_F(ChainClockTest, NextChainRules) {
    struct Case {
        const char* name;
        int next, prev, numChains, expected;
    } cases[] = {
        {"caller", 0, 5, 16, 5},
        {"caller - 1", 1, 5, 16, 4},
        {"caller - 1 stops at 0", 1, 0, 16, 0},
        {"caller + 1", 2, 5, 16, 6},
        {"caller + 1 stops at 15", 2, 15, 16, 15},
        {"chain 1", 3, 5, 16, 0},
        {"chain 16", 18, 5, 16, 15},
        {"limited by 'Num. chains'", 18, 5, 8, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bank(bank::kNumChains) = static_cast<int8_t>(c.numChains);
        e->mChains[2].params[3] = static_cast<int8_t>(c.next);
        e->mChain = 2;
        e->mPrevChain = static_cast<int8_t>(c.prev);
        Bank(bank::kCurChain) = 2;
        e->mChainCycles = 1;
        e->mPrevChainCycles = 0;
        EXPECT_TRUE(e->AdvanceChain());
        EXPECT_EQ(Bank(bank::kCurChain), c.expected);
        // The cycle end is taken once.
        EXPECT_FALSE(e->AdvanceChain());
    }
}

TEST_F(ChainClockTest, ChainAdvancesWhenItsLastStepStartsOnAWholeBeat) {
    // One program of 4 one-beat steps: a 4-beat chain whose steps all begin
    // on whole beats, in blocks that divide the beat.
    e->mPrograms[1].b[prog::kSteps] = 4;
    e->mPrograms[1].b[prog::kSync] = 11;
    e->mPrograms[2].b[prog::kSteps] = 4;
    e->mPrograms[2].b[prog::kSync] = 11;
    Slots(0, {1});
    Slots(1, {2});
    e->mChains[0].params[3] = 4;  // then chain 2 (index 1)
    Bank(bank::kChainQuant) = 6;  // 1 beat
    e->SelectProgram(1, 0);
    Bank(bank::kCurChain) = 0;
    e->ApplyChainSelection(true, 0);
    ASSERT_EQ(e->mChain, 0);
    host.playing = true;
    Run(24000 * 4 + 512, 256);
    EXPECT_EQ(e->mChain, 1);
    EXPECT_EQ(e->mProgram, 2);
}

TEST_F(ChainClockTest, OnePlusOneBarWaitsOneMoreGridPoint) {
    Slots(0, {0});
    Slots(1, {0});
    Bank(bank::kChainQuant) = 12;  // "1+1 bar"
    Bank(bank::kCurChain) = 0;
    e->ApplyChainSelection(true, 0);
    host.playing = true;
    Run(24000);
    e->SelectChain(1, 0);
    EXPECT_EQ(e->mOneShot.chainSwitchPending, 1);
    EXPECT_EQ(e->mChain, 0);
    Run(24000 * 3 + 512);  // past bar 1
    EXPECT_EQ(e->mChain, 0);
    EXPECT_EQ(e->mChainWaitTaken, 1);
    Run(24000 * 4);  // past bar 2
    EXPECT_EQ(e->mChain, 1);
}

TEST_F(ChainClockTest, ChainSwitchOnTheGridRestartsThePattern) {
    Slots(0, {0});
    Slots(1, {0});
    Bank(bank::kChainQuant) = 6;  // 1 beat
    Bank(bank::kChainRestart) = 1;
    Bank(bank::kCurChain) = 0;
    e->ApplyChainSelection(true, 0);
    host.playing = true;
    Run(24000 + 6000 * 2 + 100);  // step 6 of the pattern
    hits.clear();
    e->SelectChain(1, 0);
    Run(24000);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(e->mChain, 1);
    // The old chain plays on to the grid; beat 2 begins the new chain at its
    // first step.
    EXPECT_EQ(hits[0].sample, 42000);
    EXPECT_EQ(hits[0].step, 7);
    EXPECT_EQ(hits[1].sample, 48000);
    EXPECT_EQ(hits[1].step, 0);
}

TEST_F(ChainClockTest, DamagedChainBytesAreHarmless) {
    Bank(bank::kCurChain) = 77;
    Bank(bank::kChainQuant) = 99;
    e->ApplyChainSelection(true, 0);
    EXPECT_EQ(e->mChain, kNone);
    e->mChain = 3;
    e->mChains[3].params[3] = 100;  // 'Next chain' past its list
    e->mChainCycles = 2;
    EXPECT_FALSE(e->AdvanceChain());
    host.playing = true;
    Run(100000);
    SUCCEED();
}

}  // namespace
}  // namespace cindral
