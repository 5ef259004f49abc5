// The guitar strum generator, one step at a time: voicings, strum timing
// and velocity shape, strings-hit patterns, OneString, palm mute and the
// chuck strum modes.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/Random.h"
#include "tests/support/FakeHost.h"

namespace cindral {
namespace {

int Id(int s) { return StringKey(s); }

// A sounding note the step ended: its note-off goes out on the step's first
// sample (offset 0 here) when the block pass runs on.
bool EndsAtStep(const NoteRec_t& r) {
    return r.state == kNoteFree || (r.state == kNoteSounding && r.used && !r.held && r.offCountdown <= 0);
}

void MarkSounding(NoteList_t* l) {
    for (int i = 0; i < l->count; ++i) l->notes[i].state = kNoteSounding;
}

// 120 BPM, 48 kHz, 'Sync' "1/16": steps of 6,000 samples, beats of 24,000.
class StrumTest : public ::testing::Test {
protected:
    test::FakeHost host;
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);

    void SetUp() override {
        test::InitStepTiming(*e, 4);
        ArpSeed(1);
    }

    int8_t* Prog() { return e->CurProgram().b; }
    void SetStep(int step, int row, int value) { e->mSteps[0].rows[row][step] = static_cast<int8_t>(value); }

    // Keys held and taken for the coming step, with their chord.
    void Hold(std::initializer_list<int> keys) {
        e->mKeysDown = e->mKeysLatched = e->mKeysSorted = NoteList_t{};
        for (int k : keys) e->AddInputNote(static_cast<uint8_t>(k), 100);
        e->DetectChord(&e->mChord, &e->mKeysSorted);
        e->PrepareStepKeys();
    }

    // One step on the engine's output list; answers the records by string id.
    std::map<int, NoteRec_t> Play(int step, bool fresh = true) {
        if (fresh) e->mOutNotes = NoteList_t{};
        e->mStep = static_cast<int8_t>(step);
        e->PlayStrumStep(4, &e->mOutNotes);
        std::map<int, NoteRec_t> byId;
        for (int i = 0; i < e->mOutNotes.count; ++i) byId[e->mOutNotes.notes[i].inNote] = e->mOutNotes.notes[i];
        return byId;
    }

    std::vector<IMidiMsg> Sent() { return host.midi; }
};

struct Expect {
    int string, note, delay, velocity;
};

void CheckStrum(const std::map<int, NoteRec_t>& notes, const std::vector<Expect>& expected, double length) {
    ASSERT_EQ(notes.size(), expected.size());
    for (const Expect& x : expected) {
        SCOPED_TRACE(x.string);
        auto it = notes.find(Id(x.string));
        ASSERT_NE(it, notes.end());
        const NoteRec_t& r = it->second;
        EXPECT_EQ(r.outNote, x.note);
        EXPECT_FLOAT_EQ(r.onDelay, x.delay);
        EXPECT_FLOAT_EQ(r.offCountdown, x.delay + length);
        EXPECT_EQ(r.velocity, x.velocity);
        EXPECT_EQ(r.state, kNoteNew);
        EXPECT_EQ(r.channel, 0);
    }
}

// C major, capo 0, "full": the stored shape x 3 2 0 1 0; strings 0.005 s
// apart from the lowest struck one; 'Velocity spread' 2 shapes 96 across
// the strings. An up strum keeps the string order and mirrors the shape.
TEST_F(StrumTest, CMajorDownAndUp) {
    Hold({60, 64, 67});
    SetStep(0, row::guitar::kStepType, kStrumDown);
    CheckStrum(Play(0), {{1, 48, 0, 96}, {2, 52, 240, 102}, {3, 55, 480, 102}, {4, 60, 720, 96}, {5, 64, 960, 89}},
               24000);
    EXPECT_EQ(e->mOutNotes.notes[0].held, 1) << "a down strum rings until struck again";

    SetStep(0, row::guitar::kStepType, kStrumUp);
    CheckStrum(Play(0), {{1, 48, 0, 89}, {2, 52, 240, 96}, {3, 55, 480, 102}, {4, 60, 720, 102}, {5, 64, 960, 96}},
               24000);
}

// A palm-mute preview is no strum string: a new chord's strum, whether its
// low string rests or is struck, leaves the preview its tenth of a second.
TEST_F(StrumTest, APalmMutePreviewIsNoString) {
    for (const auto& chord : {std::vector<int>{60, 64, 67}, std::vector<int>{52, 59, 64, 68, 71}}) {
        SCOPED_TRACE(chord.front());
        SetUp();
        e->mKeysDown = e->mKeysLatched = e->mKeysSorted = NoteList_t{};
        for (int k : chord) e->AddInputNote(static_cast<uint8_t>(k), 100);
        e->DetectChord(&e->mChord, &e->mKeysSorted);
        e->PrepareStepKeys();
        e->mOutNotes = NoteList_t{};
        e->SetParam(kParamGuitarPalmNote, 0, 30, false);  // note 29, which no string plays
        e->OnParamChange(kParamGuitarPalmNote, 0);
        ASSERT_EQ(e->mOutNotes.count, 1);
        const NoteRec_t preview = e->mOutNotes.notes[0];
        ASSERT_EQ(preview.outNote, 29);
        ASSERT_TRUE(e->mPrevChord.changed);
        SetStep(0, row::guitar::kStepType, kStrumDown);
        const auto byId = Play(0, false);
        const auto it = byId.find(preview.inNote);
        ASSERT_NE(it, byId.end());
        EXPECT_EQ(it->second.outNote, 29);
        EXPECT_EQ(it->second.state, preview.state);
        EXPECT_FLOAT_EQ(it->second.offCountdown, preview.offCountdown);
        EXPECT_GT(byId.size(), 3u) << "the strings sound beside it";
    }
}

// D major has no stored shape: the root goes to the open D string, the
// higher strings take the nearest chord tones, and string 1 adds the bass A
// at 0.66 of the velocity.
TEST_F(StrumTest, DMajorGenericVoicingWithBass) {
    Hold({62, 66, 69});
    SetStep(0, row::guitar::kStepType, kStrumDown);
    CheckStrum(Play(0), {{1, 45, 0, 63}, {2, 50, 0, 102}, {3, 57, 240, 102}, {4, 62, 480, 96}, {5, 66, 720, 89}},
               24000);

    SetStep(0, row::guitar::kStepType, kStrumPick);
    CheckStrum(Play(0), {{2, 50, 0, 96}, {3, 57, 0, 96}, {4, 62, 0, 96}, {5, 66, 0, 96}}, 24000);
}

TEST_F(StrumTest, StrumSpeedSetsTheSpacing) {
    struct Case {
        const char* name;
        int progSpeed, stepSpeed;
        int spacing;
    };
    const Case cases[] = {
        {"speed 0: 5 ms", 0, 0, 240},      {"speed 2: 3 ms", 2, 0, 144},
        {"speed 5: all at once", 5, 0, 0}, {"speed 8: never negative", 5, 3, 0},
        {"speed -1: 6.5 ms", 0, -1, 312},  {"speed -2: 0.005 + 2 x 2.25 ms", -1, -1, 456},
    };
    Hold({60, 64, 67});
    Prog()[prog::guitar::kSpread] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prog()[prog::guitar::kSpeed] = static_cast<int8_t>(c.progSpeed);
        SetStep(0, row::guitar::kStrumSpeed, c.stepSpeed);
        const auto notes = Play(0);
        for (int s = 1; s <= 5; ++s) EXPECT_FLOAT_EQ(notes.at(Id(s)).onDelay, (s - 1) * c.spacing) << s;
    }
}

// Strings struck for each strings-hit value (list "2-3" ... "6") on a fresh
// output list: ringing strings add nothing. C major starts on string 1, D
// major on string 2 (where string 1 adds its bass for "all" .. "6-4").
TEST_F(StrumTest, StringsHitPatterns) {
    struct Case {
        int hits;
        std::vector<int> cMajor, dMajor;
    };
    const Case cases[] = {
        {-5, {3, 4}, {4}},
        {-4, {2, 3, 4}, {3, 4}},
        {-3, {4, 5}, {5}},
        {-2, {3, 4, 5}, {4, 5}},
        {-1, {2, 3, 4, 5}, {3, 4, 5}},
        {0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {1, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {2, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {3, {1, 2, 3}, {1, 2, 3}},
        {4, {1, 2}, {2, 3}},
        {5, {1}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        SetStep(0, row::guitar::kStringsHit, c.hits);
        SetStep(0, row::guitar::kStepType, kStrumDown);
        for (bool d : {false, true}) {
            if (d)
                Hold({62, 66, 69});
            else
                Hold({60, 64, 67});
            const auto notes = Play(0);
            std::vector<int> strings;
            for (auto& [id, r] : notes) strings.insert(strings.begin(), 255 - id);
            EXPECT_EQ(strings, d ? c.dMajor : c.cMajor) << (d ? "D major" : "C major");
        }
    }
}

// A strum after a strum: struck strings retrigger, ringing strings keep
// sounding and only get a longer countdown.
TEST_F(StrumTest, RingingStringsKeepSounding) {
    Hold({60, 64, 67});
    SetStep(0, row::guitar::kStepType, kStrumShortPick);
    Play(0);
    MarkSounding(&e->mOutNotes);
    SetStep(1, row::guitar::kStepType, kStrumDown);
    SetStep(1, row::guitar::kStringsHit, 5);  // "6": only the lowest sounding string
    const auto notes = Play(1, false);
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes.at(Id(1)).state, kNoteRetrigger);
    for (int s = 2; s <= 5; ++s) {
        EXPECT_EQ(notes.at(Id(s)).state, kNoteSounding) << s;
        EXPECT_FLOAT_EQ(notes.at(Id(s)).offCountdown, 24000) << s;
    }
}

// Struck with another note while the chord stays (the capo moved the
// voicing to x 48 55 60 64 67): a pitch that stays is struck again on its
// one record, whichever string sounded it before, so no pitch sounds twice
// on a channel; the pitch that left (52) ends on the step.
TEST_F(StrumTest, RestrikeWithAnotherNote) {
    Hold({60, 64, 67});
    SetStep(0, row::guitar::kStepType, kStrumDown);
    Play(0);
    MarkSounding(&e->mOutNotes);
    Prog()[prog::guitar::kCapo] = 2;
    e->mPrevChord.changed = 0;
    Play(0, false);
    std::map<int, std::vector<NoteRec_t>> byPitch;
    for (int i = 0; i < e->mOutNotes.count; ++i)
        byPitch[e->mOutNotes.notes[i].outNote].push_back(e->mOutNotes.notes[i]);
    ASSERT_EQ(byPitch.size(), 6u);
    ASSERT_EQ(byPitch[52].size(), 1u);
    EXPECT_TRUE(EndsAtStep(byPitch[52][0]));
    const int strings[] = {1, 2, 3, 4, 5};
    const int pitches[] = {48, 55, 60, 64, 67};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(pitches[i]);
        ASSERT_EQ(byPitch[pitches[i]].size(), 1u);
        const NoteRec_t& r = byPitch[pitches[i]][0];
        EXPECT_EQ(r.inNote, Id(strings[i]));
        EXPECT_TRUE(r.state == kNoteNew || r.state == kNoteRetrigger);
        EXPECT_FLOAT_EQ(r.onDelay, 240.0f * i);
    }
}

// A new chord ends what the strings rang with; the next strum appends.
TEST_F(StrumTest, ChordChangeEndsOtherNotesOfAString) {
    Hold({60, 64, 67});
    SetStep(0, row::guitar::kStepType, kStrumDown);
    Play(0);
    MarkSounding(&e->mOutNotes);
    Hold({62, 66, 69});
    ASSERT_TRUE(e->mPrevChord.changed);
    SetStep(1, row::guitar::kStepType, kStrumDown);
    SetStep(1, row::guitar::kStringsHit, 5);  // only string 2 struck
    Play(1, false);
    int ended = 0, fresh = 0;
    for (int i = 0; i < e->mOutNotes.count; ++i) {
        const NoteRec_t& r = e->mOutNotes.notes[i];
        if (EndsAtStep(r)) ++ended;
        if (r.state == kNoteNew) ++fresh;
    }
    EXPECT_EQ(ended, 5);  // every C major string: muted now, or another note
    EXPECT_EQ(fresh, 1);  // the D string's root
    EXPECT_FALSE(e->mPrevChord.changed);
}

TEST_F(StrumTest, LengthsByStepType) {
    struct Case {
        const char* name;
        int type;
        float length;
        uint8_t held;
    };
    const Case cases[] = {
        {"Dn rings a beat and until struck again", kStrumDown, 24000, 1},
        {"Pk likewise", kStrumPick, 24000, 1},
        {"sPk: min(0.75 step, 75 ms)", kStrumShortPick, 3600, 0},
        {"chuck: min(0.75 step, 33 ms)", kStrumChuckDown, 1584, 0},
    };
    Hold({60, 64, 67});
    Prog()[prog::guitar::kSpeed] = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStep(0, row::guitar::kStepType, c.type);
        const auto notes = Play(0);
        ASSERT_FALSE(notes.empty());
        for (auto& [id, r] : notes) {
            EXPECT_FLOAT_EQ(r.offCountdown, c.length) << id;
            EXPECT_EQ(r.held, c.held) << id;
        }
    }
    // At 'Sync' "1/64" (1,500-sample steps) three quarters of a step is shorter.
    e->mSamplesPerStep = 1500;
    SetStep(0, row::guitar::kStepType, kStrumShortPick);
    EXPECT_FLOAT_EQ(Play(0).at(Id(1)).offCountdown, 1125);
}

TEST_F(StrumTest, PalmMuteEndsEverythingAndPlaysItsNote) {
    struct Case {
        const char* name;
        int note, channel;
        int expectedNote, expectedChannel;  // -1: no palm note
    };
    const Case cases[] = {
        {"note value 41 plays note 40 on the output channel", 41, 0, 40, 0},
        {"channel value 3 plays on channel index 2", 41, 3, 40, 2},
        {"\"---\" plays nothing", 0, 0, -1, 0},
        {"a stored channel above 16 uses the output channel", 41, 40, 40, 0},
    };
    Hold({60, 64, 67});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStep(0, row::guitar::kStepType, kStrumDown);
        Play(0);
        MarkSounding(&e->mOutNotes);
        e->mBank.b[bank::guitar::kPalmNote] = static_cast<int8_t>(c.note);
        e->mBank.b[bank::guitar::kPalmChannel] = static_cast<int8_t>(c.channel);
        SetStep(1, row::guitar::kStepType, kStrumMute);
        SetStep(1, row::guitar::kVelocity, 70);
        Play(1, false);
        int pending = 0, ended = 0;
        for (int i = 0; i < e->mOutNotes.count; ++i) {
            const NoteRec_t& r = e->mOutNotes.notes[i];
            if (r.inNote != kNoteNoKey) {
                EXPECT_TRUE(EndsAtStep(r));
                ++ended;
                continue;
            }
            ++pending;
            EXPECT_EQ(r.outNote, c.expectedNote);
            EXPECT_EQ(r.channel, c.expectedChannel);
            EXPECT_EQ(r.velocity, 70);
            EXPECT_FLOAT_EQ(r.offCountdown, 5400);
        }
        EXPECT_EQ(pending, c.expectedNote < 0 ? 0 : 1);
        EXPECT_EQ(ended, 5);
    }
}

// How a chuck ends what sounds: notes never sent are dropped, sounding ones
// end on the step's sample, or are struck again when the chuck plays the
// same pitch; without sample-accurate timing they end at the next block.
TEST_F(StrumTest, ChuckEndsOrRestrikesTheRingingStrings) {
    struct Case {
        const char* name;
        bool sounding, sampleAccurate;
        int palmNote;           // 0: a chuck step, else a palm mute with this value
        int expectedStates[4];  // count of records in states 0, 1, 2, 3
    };
    const Case cases[] = {
        {"unsent notes are dropped", false, true, 0, {0, 5, 0, 0}},
        {"the chuck restrikes the same pitches", true, true, 0, {0, 0, 5, 0}},
        {"a palm mute ends them on the step", true, true, 41, {0, 1, 0, 5}},
        {"block-granular: they end at the next block", true, false, 41, {5, 1, 0, 0}},
    };
    Hold({60, 64, 67});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->mBank.b[bank::kSampleAccurate] = c.sampleAccurate ? 1 : 0;
        e->mBank.b[bank::guitar::kPalmNote] = static_cast<int8_t>(c.palmNote);
        SetStep(0, row::guitar::kStepType, kStrumDown);
        Play(0);
        if (c.sounding) MarkSounding(&e->mOutNotes);
        SetStep(1, row::guitar::kStepType, c.palmNote ? kStrumMute : kStrumChuckDown);
        Play(1, false);
        int states[4] = {};
        for (int i = 0; i < e->mOutNotes.count; ++i) {
            const NoteRec_t& r = e->mOutNotes.notes[i];
            ++states[r.state];
            if (r.state == kNoteSounding) {
                EXPECT_TRUE(EndsAtStep(r));
            }
        }
        for (int st = 0; st < 4; ++st) EXPECT_EQ(states[st], c.expectedStates[st]) << st;
    }
}

// 'Chuck strum mode' "velocity" with value 40 splits the velocities at 40,
// whatever the spread and humanise do to them.
TEST_F(StrumTest, ChuckVelocitySplit) {
    Hold({60, 64, 67});
    e->mBank.b[bank::guitar::kChuckMode] = 3;
    e->mBank.b[bank::guitar::kChuckValue] = 40;
    Prog()[prog::kRandVelocity] = 100;
    Prog()[prog::guitar::kSpread] = 10;
    for (int type : {kStrumChuckDown, kStrumChuckUp, kStrumDown, kStrumUp, kStrumPick, kStrumShortPick}) {
        SCOPED_TRACE(type);
        SetStep(0, row::guitar::kStepType, type);
        for (int velocity : {0, 1, 40, 96, 127}) {
            SetStep(0, row::guitar::kVelocity, velocity);
            for (int round = 0; round < 20; ++round) {
                for (auto& [id, r] : Play(0)) {
                    if (type == kStrumChuckDown || type == kStrumChuckUp) {
                        EXPECT_GE(r.velocity, 1);
                        EXPECT_LE(r.velocity, 40);
                    } else {
                        EXPECT_GE(r.velocity, 41);
                    }
                }
            }
        }
    }
}

TEST_F(StrumTest, ChuckChannelAndOctave) {
    Hold({60, 64, 67});
    SetStep(0, row::guitar::kStepType, kStrumChuckDown);
    e->mBank.b[bank::guitar::kChuckMode] = 1;
    e->mBank.b[bank::guitar::kChuckValue] = 10;
    for (auto& [id, r] : Play(0)) EXPECT_EQ(r.channel, 9);
    e->mBank.b[bank::guitar::kChuckValue] = 60;  // a stored byte naming no channel
    for (auto& [id, r] : Play(0)) EXPECT_EQ(r.channel, 0);

    e->mBank.b[bank::guitar::kChuckMode] = 2;
    e->mBank.b[bank::guitar::kChuckValue] = -1;
    EXPECT_EQ(Play(0).at(Id(1)).outNote, 36);
    e->mBank.b[bank::guitar::kChuckValue] = 3;
    EXPECT_EQ(Play(0).at(Id(5)).outNote, 100);
    SetStep(0, row::guitar::kStepType, kStrumDown);
    EXPECT_EQ(Play(0).at(Id(5)).outNote, 64) << "only chucks move";
}

// Keyswitch mode: entering chuck sends note 26, leaving it note 24, each as
// a note-on and note-off at velocity 96 right away; steps that strum
// nothing leave the articulation as it was.
TEST_F(StrumTest, KeyswitchFollowsTheArticulation) {
    struct Case {
        const char* name;
        std::vector<int> types;
        std::vector<int> switches;  // keyswitch notes in order
    };
    const Case cases[] = {
        {"into and out of chucks", {kStrumDown, kStrumChuckDown, kStrumChuckUp, kStrumDown, kStrumUp}, {26, 24}},
        {"a rest between keeps the state", {kStrumChuckDown, kStrumRest, kStrumDown}, {26, 24}},
        {"a palm mute between keeps the state", {kStrumChuckDown, kStrumMute, kStrumChuckDown, kStrumDown}, {26, 24}},
        {"only normal strums", {kStrumDown, kStrumUp, kStrumPick}, {}},
    };
    Hold({60, 64, 67});
    e->mBank.b[bank::guitar::kChuckMode] = 4;
    e->mBank.b[bank::guitar::kPalmNote] = 41;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->mChuck = 0;
        host.midi.clear();
        for (size_t i = 0; i < c.types.size(); ++i) {
            SetStep(static_cast<int>(i), row::guitar::kStepType, c.types[i]);
            Play(static_cast<int>(i));
        }
        ASSERT_EQ(host.midi.size(), 2 * c.switches.size());
        for (size_t i = 0; i < c.switches.size(); ++i) {
            EXPECT_EQ(host.midi[2 * i].status, 0x90);
            EXPECT_EQ(host.midi[2 * i + 1].status, 0x80);
            for (int j : {0, 1}) {
                EXPECT_EQ(host.midi[2 * i + j].data1, c.switches[i]);
                EXPECT_EQ(host.midi[2 * i + j].data2, 96);
            }
        }
    }
}

TEST_F(StrumTest, OneString) {
    struct Case {
        const char* name;
        bool poly;
        int value;                                  // a value, or with poly the bits
        std::vector<std::pair<int, int>> expected;  // string, note
    };
    const Case cases[] = {
        {"s1: the high E string", false, 1, {{5, 64}}},
        {"s4: the D string", false, 4, {{2, 52}}},
        {"Rt: the root string", false, -1, {{1, 48}}},
        {"5th: a fourth below the root, on the low E string", false, -2, {{0, 43}}},
        {"s6 is muted: the next string towards the treble", false, 6, {{1, 48}}},
        {"poly s1 + s3", true, (1 << 2) | (1 << 4), {{5, 64}, {3, 55}}},
        {"poly Rt", true, 2, {{1, 48}}},
        {"a stored value outside -2..6 plays the whole strum",
         false,
         40,
         {{1, 48}, {2, 52}, {3, 55}, {4, 60}, {5, 64}}},
    };
    Hold({60, 64, 67});
    SetStep(0, row::guitar::kStepType, kStrumDown);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prog()[prog::guitar::kOneStringPoly] = c.poly ? 1 : 0;
        SetStep(0, row::guitar::kOneString, c.value);
        const auto notes = Play(0);
        ASSERT_EQ(notes.size(), c.expected.size());
        for (auto [s, note] : c.expected) {
            ASSERT_TRUE(notes.count(Id(s))) << s;
            EXPECT_EQ(notes.at(Id(s)).outNote, note) << s;
            if (c.expected.size() == 1) {
                EXPECT_FLOAT_EQ(notes.at(Id(s)).onDelay, 0) << s;
            }
        }
    }
}

// On a chuck step the OneString note sounds a beat among the chucked strings.
TEST_F(StrumTest, OneStringOnAChuck) {
    Hold({60, 64, 67});
    SetStep(0, row::guitar::kStepType, kStrumChuckDown);
    SetStep(0, row::guitar::kOneString, 1);
    const auto notes = Play(0);
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_FLOAT_EQ(notes.at(Id(5)).offCountdown, 24000);
    EXPECT_FLOAT_EQ(notes.at(Id(5)).onDelay, 0);
    EXPECT_FLOAT_EQ(notes.at(Id(4)).offCountdown, 720 + 1584);
}

// The capo moves the root position; a stored shape is used only within its
// largest shift of the capo.
TEST_F(StrumTest, Capo) {
    struct Case {
        const char* name;
        std::initializer_list<int> keys;
        int capo;
        std::vector<int> notes;  // strings 0-5, -1 silent
    };
    const Case cases[] = {
        {"F#7, shape of E7 moved 2 frets", {54, 58, 61, 64}, 0, {42, 49, 54, 58, 64, 66}},
        {"F#7 with capo 2: the same shape at the capo", {54, 58, 61, 64}, 2, {42, 49, 54, 58, 64, 66}},
        {"E7 with capo 2: shape out of reach, root on the D string", {52, 56, 59, 62}, 2, {-1, -1, 52, 59, 62, 68}},
        {"C with capo 2: root at fret 1 of the A string", {60, 64, 67}, 2, {-1, 48, 55, 60, 64, 67}},
    };
    Prog()[prog::guitar::kSpeed] = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prog()[prog::guitar::kCapo] = static_cast<int8_t>(c.capo);
        Hold(c.keys);
        SetStep(0, row::guitar::kStepType, kStrumPick);
        const auto notes = Play(0);
        for (int s = 0; s < 6; ++s) {
            if (c.notes[s] < 0) {
                EXPECT_EQ(notes.count(Id(s)), 0u) << s;
                continue;
            }
            ASSERT_EQ(notes.count(Id(s)), 1u) << s;
            EXPECT_EQ(notes.at(Id(s)).outNote, c.notes[s]) << s;
        }
    }
}

TEST_F(StrumTest, InputKeyVoicing) {
    Prog()[prog::guitar::kVoicing] = 0;
    Hold({60, 64, 67});
    SetStep(0, row::guitar::kStepType, kStrumPick);
    auto notes = Play(0);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes.at(Id(3)).outNote, 60);
    EXPECT_EQ(notes.at(Id(4)).outNote, 64);
    EXPECT_EQ(notes.at(Id(5)).outNote, 67);

    // Below the capo's lowest note keys rise by octaves; OneString "s6"
    // reaches the lowest string, which repeats the lowest key.
    Prog()[prog::guitar::kCapo] = 5;
    Hold({30, 40, 50});
    notes = Play(0);
    EXPECT_EQ(notes.at(Id(3)).outNote, 54);
    EXPECT_EQ(notes.at(Id(4)).outNote, 52);
    EXPECT_EQ(notes.at(Id(5)).outNote, 50);
    SetStep(0, row::guitar::kOneString, 6);
    notes = Play(0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.at(Id(0)).outNote, 30);
}

TEST_F(StrumTest, NoKeysNoChord) {
    Hold({60, 64, 67});
    SetStep(0, row::guitar::kStepType, kStrumDown);
    Play(0);
    Hold({});
    Play(0, false);
    for (int i = 0; i < e->mOutNotes.count; ++i) EXPECT_EQ(e->mOutNotes.notes[i].held, 0);
    Hold({60});  // one key: no chord, no voicing
    EXPECT_TRUE(Play(0).empty());
}

// rand() is drawn three times a step (speed, spread, hits), then once each
// for the common start and velocity offsets, then per sounding string the
// velocity random (when set) and the start random (when set).
TEST_F(StrumTest, RandomDrawOrder) {
    struct Case {
        const char* name;
        int type, randVelocity, randStart;
        int draws;
    };
    const Case cases[] = {
        {"a rest step", kStrumRest, 50, 50, 3},
        {"a strum", kStrumDown, 0, 0, 5},
        {"velocity humanise on five strings", kStrumDown, 30, 0, 10},
        {"both on five strings", kStrumDown, 30, 30, 15},
        {"a palm mute", kStrumMute, 30, 30, 3},
    };
    Hold({60, 64, 67});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStep(0, row::guitar::kStepType, c.type);
        Prog()[prog::kRandVelocity] = static_cast<int8_t>(c.randVelocity);
        Prog()[prog::kRandStart] = static_cast<int8_t>(c.randStart);
        ArpSeed(99);
        std::vector<int> seq;
        for (int i = 0; i < 20; ++i) seq.push_back(ArpRand());
        ArpSeed(99);
        Play(0);
        EXPECT_EQ(ArpRand(), seq[c.draws]);
    }
}

// Stored bytes outside their ranges never index past a table, and every
// note and channel stays valid.
TEST_F(StrumTest, OutOfRangeBytesStayInside) {
    ArpSeed(17);
    const int8_t wild[] = {-128, -60, -7, -4, -3, -1, 0, 1, 3, 5, 7, 13, 17, 64, 100, 127};
    auto pick = [&] { return wild[ArpRand() % 16]; };
    for (int round = 0; round < 2000; ++round) {
        Hold(round % 3 ? std::initializer_list<int>{60, 64, 67} : std::initializer_list<int>{50, 53, 57, 60});
        for (int row = 0; row < 6; ++row) SetStep(0, row, pick());
        for (int b : {prog::guitar::kVoicing, prog::guitar::kCapo, prog::guitar::kOneStringPoly, prog::guitar::kSpeed,
                      prog::guitar::kSpread, 29, 31, 32, prog::kRandVelocity, prog::kRandStart})
            Prog()[b] = pick();
        for (int b = 46; b <= 51; ++b) e->mBank.b[b] = pick();
        e->mBank.b[bank::kTranspSemi] = pick() % 13;  // 'Master transp. semi'
        e->mOutNotes = NoteList_t{};
        host.midi.clear();
        Play(0, false);
        ASSERT_LE(e->mOutNotes.count, kMaxNotes);
        for (int i = 0; i < e->mOutNotes.count; ++i) {
            const NoteRec_t& r = e->mOutNotes.notes[i];
            EXPECT_LE(r.outNote, 127);
            EXPECT_LE(r.velocity, 127);
            EXPECT_LE(r.channel, 15);
            EXPECT_GE(r.onDelay, 0);
        }
        for (const IMidiMsg& m : host.midi) EXPECT_LE(m.data1, 127);
    }
}

}  // namespace
}  // namespace cindral
