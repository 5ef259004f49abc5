/*
 * Exercises the engine's note lists through the KeyFixture, which supplies the engine e, a
 * FakeHost whose midi vector records each message sent, and helpers such as KeyUp and Prog. Static
 * ArpEngine helpers act on bare NoteList_t values. The member calls follow a key's path:
 * AddInputNote fills mKeysDown, mKeysLatched and mKeysSorted; ReleaseInputNotes and
 * PrepareStepKeys turn these into a snapshot and the ordered mStepKeys; FillMissingKeys and
 * BuildChordKeys complete them; SelectStepKeys and AddOutputNote choose the output records. Where
 * several cases share one engine, InitEngine and SetUp are called again between them, because the
 * calls keep their state in e.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "support/FakeHost.h"
#include "tests/support/KeyFixture.h"

namespace cindral {
namespace {

using test::List;
using test::Notes;
using test::Rec;
using KeyListsTest = test::KeyFixture;

// ---- Note lists ---------------------------------------------------------------

TEST(NoteLists, AFullListDropsItsFirstRecord) {
    NoteList_t l{};
    // Fills the list to capacity in the order 40, 41, ..., so record 0 holds the oldest note, 40.
    for (int i = 0; i < kMaxNotes; ++i) ArpEngine::AppendNote(&l, Rec(40 + i));
    NoteRec_t dropped{};
    bool wasDropped = false;
    // Appending to a full list pushes record 0 (note 40) out into dropped. The rest shift down one
    // place, and the new record goes into the last slot, whose address is returned; the count
    // stays at kMaxNotes.
    NoteRec_t* stored = ArpEngine::AppendNote(&l, Rec(90), &dropped, &wasDropped);
    EXPECT_TRUE(wasDropped);
    EXPECT_EQ(dropped.outNote, 40);
    EXPECT_EQ(l.count, kMaxNotes);
    EXPECT_EQ(l.notes[0].outNote, 41);
    EXPECT_EQ(stored, &l.notes[kMaxNotes - 1]);
    EXPECT_EQ(stored->outNote, 90);
}

TEST(NoteLists, RemoveByPitchMatchesTheInputKeyAndZeroesTheFreedRecord) {
    NoteRec_t moved = Rec(60);
    moved.outNote = 72;  // a folded note keeps its input key
    NoteList_t l = List({Rec(50), moved, Rec(64)});
    // Removal compares the input key. The moved record still has input key 60, so asking for 72,
    // which is only its output note, removes nothing and returns false.
    EXPECT_FALSE(ArpEngine::RemoveNoteByPitch(&l, 72));
    EXPECT_TRUE(ArpEngine::RemoveNoteByPitch(&l, 60));
    EXPECT_EQ(Notes(l), (std::vector<int>{50, 64}));
    // Removing the middle record shifts 64 down to index 1. The slot left behind at index 2 must
    // then be all zero bytes, compared here against a value-initialised record.
    const NoteRec_t zero{};
    EXPECT_EQ(0, std::memcmp(&l.notes[2], &zero, sizeof zero));
}

TEST(NoteLists, CompactCopyAndFind) {
    // Records 50 and 55 get state 0 and count as inactive. 62 keeps Rec's default state and 67 has
    // state 3, so both are active.
    NoteList_t l = List({Rec(50, 1, 0), Rec(62), Rec(55, 1, 0), Rec(67, 1, 3)});
    NoteList_t active{};
    ArpEngine::CopyActiveKeys(&active, &l);
    EXPECT_EQ(Notes(active), (std::vector<int>{62, 67}));
    EXPECT_EQ(ArpEngine::CountActive(&l), 2);
    // FindPitchClass compares notes modulo 12 and returns the first index over all records, active
    // or not. 86 and 50 both give 2, so 50 at index 0 wins over 62 at index 1.
    EXPECT_EQ(ArpEngine::FindPitchClass(&l, 86), 0);  // D: 50 comes first
    // A bare class 0..11 works too: 7 first matches 55 at index 2, ahead of 67 at index 3.
    EXPECT_EQ(ArpEngine::FindPitchClass(&l, 7), 2);   // G
    // No record has class 1 (61 modulo 12), so -1 comes back.
    EXPECT_EQ(ArpEngine::FindPitchClass(&l, 61), -1);
    // Compaction removes the state-0 records in place and keeps the others in their order. Slot 2,
    // behind the new count, reads 0 afterwards.
    ArpEngine::CompactNoteList(&l);
    EXPECT_EQ(Notes(l), (std::vector<int>{62, 67}));
    EXPECT_EQ(l.notes[2].outNote, 0);
}

// ---- Held keys ------------------------------------------------------------------

TEST_F(KeyListsTest, KeysGoIntoTheThreeListsAndTheSortedListStaysSorted) {
    // AddInputNote appends to mKeysDown and mKeysLatched in arrival order, and inserts into
    // mKeysSorted by ascending note.
    for (int k : {60, 52, 67, 55}) e->AddInputNote(static_cast<uint8_t>(k), 100);
    EXPECT_EQ(Notes(e->mKeysDown), (std::vector<int>{60, 52, 67, 55}));
    EXPECT_EQ(Notes(e->mKeysLatched), (std::vector<int>{60, 52, 67, 55}));
    EXPECT_EQ(Notes(e->mKeysSorted), (std::vector<int>{52, 55, 60, 67}));

    // Pressed again: state 2 in place, the sorted record overwritten.
    e->AddInputNote(55, 30);
    EXPECT_EQ(e->mKeysDown.count, 4);
    EXPECT_EQ(e->mKeysDown.notes[3].state, kNoteRetrigger);
    EXPECT_EQ(e->mKeysLatched.notes[3].state, kNoteRetrigger);
    EXPECT_EQ(e->mKeysSorted.count, 4);
    // In the sorted list 55 is at index 1, so its velocity of 30 shows that the record was
    // overwritten rather than appended.
    EXPECT_EQ(e->mKeysSorted.notes[1].velocity, 30);
}

TEST_F(KeyListsTest, A25thKeyDropsTheOldestFromEveryList) {
    // Holds keys from 40 upward until every list is full; key 30 is then one more than fits.
    for (int k = 40; k < 40 + kMaxNotes; ++k) e->AddInputNote(static_cast<uint8_t>(k), 100);
    e->AddInputNote(30, 100);
    // Each list drops its oldest key, 40, the sorted list included, even though 30 rather than 40
    // is now its lowest.
    for (const NoteList_t* l : {&e->mKeysDown, &e->mKeysLatched, &e->mKeysSorted}) {
        EXPECT_EQ(l->count, kMaxNotes);
        for (int i = 0; i < l->count; ++i) EXPECT_NE(l->notes[i].outNote, 40);
    }
    // 30 enters the sorted list at the front, below every remaining key.
    EXPECT_EQ(e->mKeysSorted.notes[0].outNote, 30);
}

// Key 0 is a key like any other: dropping it must not leave a phantom.
TEST_F(KeyListsTest, DroppingKeyZeroLeavesNoPhantomInTheSortedList) {
    // Fills all lists with keys from 0 upward, so key 0 is both the oldest and the lowest; key 24
    // then forces it out.
    for (int k = 0; k < kMaxNotes; ++k) e->AddInputNote(static_cast<uint8_t>(k), 100);
    e->AddInputNote(24, 100);
    ASSERT_EQ(e->mKeysSorted.count, kMaxNotes);
    // Key 0 is gone from the front of the sorted list and 24 lands at its end, so no zero record
    // stays behind.
    EXPECT_EQ(e->mKeysSorted.notes[0].outNote, 1);
    EXPECT_EQ(e->mKeysSorted.notes[kMaxNotes - 1].outNote, 24);
}

TEST_F(KeyListsTest, ReleaseHonoursTheUsedFlag) {
    e->mBank.b[bank::kLatch] = 3;  // sustain: adding keys releases nothing
    e->AddInputNote(60, 100);
    e->AddInputNote(64, 100);
    // Both keys are lifted. They remain in the latched list for ReleaseInputNotes to judge.
    KeyUp(60);
    KeyUp(64);
    e->mKeysLatched.notes[1].used = 1;  // a step took 64 only

    // With true, only keys that are up and have used set are released. 64 becomes kNoteFree and
    // leaves the sorted list, while 60 is kept as kNoteNew; the call returns true because a key
    // went.
    EXPECT_TRUE(e->ReleaseInputNotes(true));
    EXPECT_EQ(e->mKeysLatched.notes[0].state, kNoteNew);
    EXPECT_EQ(e->mKeysLatched.notes[1].state, kNoteFree);
    EXPECT_EQ(Notes(e->mKeysSorted), (std::vector<int>{60}));
    // Nothing is left that is both up and used, so a second call changes nothing and returns
    // false.
    EXPECT_FALSE(e->ReleaseInputNotes(true));

    // With false the used flag is not required, so the lifted, unused 60 goes as well and the
    // sorted list empties.
    EXPECT_TRUE(e->ReleaseInputNotes(false));
    EXPECT_EQ(e->mKeysSorted.count, 0);
}

TEST_F(KeyListsTest, ANewKeyReleasesUsedKeysThatAreUpUnlessSustained) {
    // latch is the bank's kLatch value; sortedAfter is how many keys remain in mKeysSorted after
    // the second key arrives.
    struct Case {
        int latch;
        int sortedAfter;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("latch " + std::to_string(c.latch));
        // Resets the engine and reruns the fixture setup, so each case begins with empty lists.
        e->InitEngine();
        SetUp();
        e->mBank.b[bank::kLatch] = static_cast<int8_t>(c.latch);
        e->AddInputNote(60, 100);
        // Marks 60 as taken by a step, then lifts it. With latch 0, 1 or 2 the arrival of 64
        // releases it and leaves one sorted key; with latch 3 it stays and two remain.
        e->mKeysLatched.notes[0].used = 1;
        KeyUp(60);
        e->AddInputNote(64, 100);
        EXPECT_EQ(e->mKeysSorted.count, c.sortedAfter);
    }
}

// ---- Output notes ----------------------------------------------------------------

TEST_F(KeyListsTest, OutputNoteUpdatesOrAppends) {
    // The expected fields describe the returned record. recState is the state of the record being
    // added, and mode is AddOutputNote's last argument.
    struct Case {
        const char* name;
        bool existing;
        int recState, mode;
        int count, state, velocity;
        float countdown;
    } cases[] = {
        // The existing record: note 60, state 3, velocity 50, countdown 100.
        {"no match, new", false, 1, 0, 2, 1, 90, 500},
        {"no match, sounding becomes retrigger", false, 3, 0, 2, 2, 90, 500},
        {"release", true, 0, 0, 2, 0, 50, 100},
        {"release wins over retrigger mode", true, 0, 1, 2, 0, 50, 100},
        {"retrigger state copies", true, 2, 0, 2, 2, 90, 500},
        {"retrigger mode copies", true, 1, 1, 2, 2, 90, 500},
        {"new keeps the sounding note, new countdown", true, 1, 0, 2, 3, 50, 500},
        {"sounding keeps the note, new countdown", true, 3, 0, 2, 3, 50, 500},
        {"mode 2 always appends", true, 1, 2, 3, 1, 90, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteList_t l{};
        // Every list starts with an unrelated sounding note, 40, so a match for 60 has to be found
        // past index 0.
        ArpEngine::AppendNote(&l, Rec(40, 10, kNoteSounding));
        if (c.existing) {
            NoteRec_t old = Rec(60, 50, kNoteSounding);
            old.offCountdown = 100;
            ArpEngine::AppendNote(&l, old);
        }
        NoteRec_t r = Rec(60, 90, c.recState);
        r.offCountdown = 500;
        r.held = 2;
        // Preset to 7, so the check below proves that AddOutputNote writes -1 when nothing is
        // pushed out.
        int dropped = 7;
        // Without a match, the record is appended and state 3 becomes 2. With a match: state 0
        // wins and keeps the old velocity and countdown; state 2 or mode 1 copies the new record
        // in; states 1 and 3 keep the old state and velocity but take the new countdown. Mode 2
        // appends regardless.
        NoteRec_t* got = e->AddOutputNote(&l, &r, &dropped, c.mode);
        EXPECT_EQ(dropped, -1);
        EXPECT_EQ(l.count, c.count);
        // The matching record sits last in these lists, so one pointer check covers both the
        // update and the append.
        EXPECT_EQ(got, &l.notes[l.count - 1]);
        EXPECT_EQ(got->state, c.state);
        EXPECT_EQ(got->velocity, c.velocity);
        EXPECT_EQ(got->offCountdown, c.countdown);
        // held ends at 2 in every row, whether the record was updated or appended.
        EXPECT_EQ(got->held, 2);
    }
    // No row fills the list, so no note-off may be sent.
    EXPECT_TRUE(host.midi.empty());
}

TEST_F(KeyListsTest, AFullOutputListEndsItsOldestNoteWithANoteOff) {
    struct Case {
        const char* name;
        int oldestState, oldestChannel, outChannel;
        bool sounded;  // its note-on went out
        int status;    // of its note-off; 0: none
    } cases[] = {
        {"sounding", kNoteSounding, 5, 0, true, 0x85},
        {"to be re-sent", kNoteRetrigger, 0, 0, true, 0x80},
        {"to be struck again, never sent", kNoteRetrigger, 0, 0, false, 0},
        {"waiting for its note-off", kNoteFree, 2, 0, true, 0x82},
        {"ended before it was sent", kNoteFree, 2, 0, false, 0},
        {"plug-in's channel", kNoteSounding, 16, 9, true, 0x89},
        {"never started", kNoteNew, 3, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous rows' messages. Sets the host channel, which is used when a record's
        // channel is 16, as the 16-to-9 row shows.
        host.midi.clear();
        host.midiOutChannel = c.outChannel;
        NoteList_t l{};
        // Fills the list with sounding notes from 40 upward. Only record 0, the one to be pushed
        // out, takes the row's state, channel and sounding flag.
        for (int i = 0; i < kMaxNotes; ++i) {
            NoteRec_t r = Rec(40 + i, 100, kNoteSounding);
            r.sounding = 1;
            if (i == 0) {
                r.state = c.oldestState;
                r.channel = static_cast<uint8_t>(c.oldestChannel);
                r.sounding = c.sounded ? 1 : 0;
            }
            ArpEngine::AppendNote(&l, r);
        }
        NoteRec_t r = Rec(90);
        int dropped = -1;
        // Adding 90 to the full list drops 40 into dropped. A note-off follows only where 40's
        // sounding flag was set, in every tested state. It carries the record's channel in the low
        // four bits (channel 5 gives 0x85), release velocity 64 and offset 0.
        NoteRec_t* got = e->AddOutputNote(&l, &r, &dropped, 0);
        EXPECT_EQ(dropped, 40);
        EXPECT_EQ(got, &l.notes[kMaxNotes - 1]);
        EXPECT_EQ(l.notes[0].outNote, 41);
        if (c.status != 0) {
            ASSERT_EQ(host.midi.size(), 1u);
            EXPECT_EQ(host.midi[0].status, c.status);
            EXPECT_EQ(host.midi[0].data1, 40);
            EXPECT_EQ(host.midi[0].data2, 64);
            EXPECT_EQ(host.midi[0].offset, 0);
        } else {
            EXPECT_TRUE(host.midi.empty());
        }
    }
}

// Whatever is added, every note that may have sounded and leaves the list
// gets exactly one note-off, and every byte sent is a MIDI data byte.
TEST_F(KeyListsTest, RandomTrafficNeverLosesASoundingNote) {
    // Seeded, so the 5000 random additions repeat from run to run.
    ArpSeed(1234);
    NoteList_t l{};
    int sent = 0;
    for (int step = 0; step < 5000; ++step) {
        // Random pitch 0..127, state 0..3, channels up to 17 and modes 0..2 mix every merge path
        // the table above covers.
        NoteRec_t r = Rec(ArpRand() % 128, 100, ArpRand() % 4);
        r.channel = static_cast<uint8_t>(ArpRand() % 18);
        // The call shifts the list, so a copy taken beforehand tells which record was first and
        // whether it had sounded.
        NoteList_t before = l;
        int dropped = -1;
        e->AddOutputNote(&l, &r, &dropped, ArpRand() % 3);
        // A drop costs exactly one note-off when the dropped record had its sounding flag, and
        // none otherwise. The running count must therefore equal the host's message count after
        // every step.
        const bool sounded = dropped >= 0 && before.notes[0].sounding;
        sent += sounded ? 1 : 0;
        ASSERT_EQ(host.midi.size(), static_cast<size_t>(sent));
        if (dropped >= 0) {
            EXPECT_EQ(dropped, before.notes[0].outNote);
        }
        // Sounding notes start playing: the block pass does this.
        for (int i = 0; i < l.count; ++i)
            if (l.notes[i].state != kNoteFree && ArpRand() % 2) {
                l.notes[i].state = kNoteSounding;
                l.notes[i].sounding = 1;
            }
    }
    // Every message must be a note-off, 0x80 to 0x8F, with a data byte no higher than 127.
    for (const IMidiMsg& m : host.midi) {
        EXPECT_EQ(m.status & 0xF0, 0x80);
        EXPECT_LE(m.data1, 127);
    }
}

// ---- Texts ---------------------------------------------------------------------

TEST(KeyTexts, KeyList) {
    struct Case {
        const char* name;
        std::vector<int> notes;
        int octNumbering;
        const char* text;
    } cases[] = {
        {"none", {}, 0, "-"},
        {"two padded to five", {60, 64}, 0, "C3, E3, ---, ---, ---"},
        {"five", {60, 61, 62, 63, 64}, 0, "C3, C#3, D3, D#3, E3"},
        {"six", {60, 61, 62, 63, 64, 65}, 0, "C3, C#3, D3, D#3, E3*"},
        {"octave numbering", {0, 127}, 2, "C0, G10, ---, ---, ---"},
    };
    // Up to five names are shown: fewer keys are padded with "---" to five, no key gives "-", and
    // a sixth key adds "*". With numbering 2, note 0 is C0, which puts 60 at C5 against C3 under
    // numbering 0.
    for (const Case& c : cases) {
        NoteList_t l{};
        for (int n : c.notes) ArpEngine::AppendNote(&l, Rec(n));
        char out[32];
        ArpEngine::FormatKeyList(&l, out, sizeof out, c.octNumbering);
        EXPECT_STREQ(out, c.text) << c.name;
    }
    // A full list says so; released keys are not shown.
    NoteList_t full{};
    // The first two records have state 0 and are hidden. The rest are notes from 102 upward, so
    // the text starts at F#6 and ends with "**" because the list is full.
    for (int i = 0; i < kMaxNotes; ++i) ArpEngine::AppendNote(&full, Rec(i < 2 ? 10 : 100 + i, 1, i < 2 ? 0 : 1));
    char out[32];
    ArpEngine::FormatKeyList(&full, out, sizeof out, 0);
    EXPECT_STREQ(out, "F#6, G6, G#6, A6, A#6**");
    // The longest text fits the engine's 32-byte fields.
    for (int i = 0; i < kMaxNotes; ++i) full.notes[i] = Rec(1);
    ArpEngine::FormatKeyList(&full, out, sizeof out, 0);
    EXPECT_STREQ(out, "C#-2, C#-2, C#-2, C#-2, C#-2**");
}

TEST(KeyTexts, SoundingNotes) {
    NoteList_t l{};
    char out[32];
    ArpEngine::FormatNoteList(&l, out, sizeof out, 0);
    EXPECT_STREQ(out, "-");

    // Of these four records, only those with countdown left or with held set appear. ended has
    // neither, and freed is free despite its countdown. Unlike the key list, the names are not
    // padded.
    NoteRec_t timed = Rec(60, 100, kNoteSounding);
    timed.offCountdown = 10;
    NoteRec_t held = Rec(64, 100, kNoteSounding);
    held.held = 2;
    NoteRec_t ended = Rec(67, 100, kNoteSounding);  // countdown run out
    NoteRec_t freed = Rec(70, 100, kNoteFree);
    freed.offCountdown = 10;
    l = List({timed, ended, held, freed});
    ArpEngine::FormatNoteList(&l, out, sizeof out, 0);
    EXPECT_STREQ(out, "C3, E3");

    l = NoteList_t{};
    // Ten names do not fit, so six are shown and "*" marks the rest.
    for (int i = 0; i < 10; ++i) ArpEngine::AppendNote(&l, timed);
    ArpEngine::FormatNoteList(&l, out, sizeof out, 0);
    EXPECT_STREQ(out, "C3, C3, C3, C3, C3, C3*");
}

TEST_F(KeyListsTest, NotesTextRebuildsOnlyOnChange) {
    NoteRec_t r = Rec(60, 100, kNoteSounding);
    r.offCountdown = 100;
    ArpEngine::AppendNote(&e->mOutNotes, r);
    // Returns true when the rebuilt text differs from mNotesText, and stores it. With the list
    // unchanged, the second call returns false.
    EXPECT_TRUE(e->RebuildNotesText());
    EXPECT_STREQ(e->mNotesText, "C3");
    EXPECT_FALSE(e->RebuildNotesText());
}

// ---- Step keys -------------------------------------------------------------------

TEST_F(KeyListsTest, WrapToInputRange) {
    struct Case {
        int lo, hi, note, expected;
    } cases[] = {
        {48, 72, 30, 54},                                              // raised by octaves
        {48, 72, 90, 66},                                              // lowered by octaves
        {48, 72, 60, 60}, {48, 72, 48, 48},        {60, 65, 70, 65},   // no octave of it fits: the edge it came over
        {60, 65, 59, 60}, {60, 50, 40, 50},                            // an inverted window ends, it does not loop
        {0, 127, -5, 7},  {0, 127, 140, 128 - 12}, {-20, 127, -5, 7},  // a stored byte outside 0..127 is no limit
    };
    // The window is read from the bank on each call. 30 climbs to 42, then 54, the first value at
    // or above 48; 140 drops to 128, still above 127, then to 116.
    for (const Case& c : cases) {
        e->mBank.b[bank::kInWrapLow] = static_cast<int8_t>(c.lo);
        e->mBank.b[bank::kInWrapHigh] = static_cast<int8_t>(c.hi);
        EXPECT_EQ(e->WrapToInputRange(c.note), c.expected) << c.lo << ".." << c.hi << " " << c.note;
    }
    int8_t n = 30;
    e->mBank.b[bank::kInWrapLow] = 48;
    e->mBank.b[bank::kInWrapHigh] = 72;
    // The pointer form wraps the stored byte in place.
    e->WrapToInputRange(&n);
    EXPECT_EQ(n, 54);
}

TEST(SortKeys, EveryOrderAlgorithm) {
    // note/velocity; ties on both keys, to see that equal keys keep their order.
    const NoteRec_t a = Rec(60, 100), b = Rec(64, 80), c = Rec(60, 90), d = Rec(55, 100);
    // velocities and notes give the expected order after SortKeys; they are read together to tell
    // the tied records apart.
    struct Case {
        int algorithm;
        std::vector<int> velocities;  // names the records: a 100/60, b 80, c 90, d 100/55
        std::vector<int> notes;
    } cases[] = {
        {0, {100, 100, 90, 80}, {55, 60, 60, 64}},  // d a c b
        {1, {80, 100, 90, 100}, {64, 60, 60, 55}},  // b a c d
        {2, {100, 80, 90, 100}, {60, 64, 60, 55}}, {3, {100, 90, 80, 100}, {55, 60, 64, 60}},
        {4, {80, 90, 100, 100}, {64, 60, 60, 55}},  // b c a d
        {5, {100, 100, 90, 80}, {60, 55, 60, 64}},  // a d c b
        {6, {100, 80, 90, 100}, {60, 64, 60, 55}}, {9, {100, 80, 90, 100}, {60, 64, 60, 55}},
    };
    // In these rows, 0 and 1 sort by note, up and down; 2, 6 and 9 keep the played order; 3
    // reverses it; 4 and 5 sort by velocity, up and down. Ties keep their played order: a before c
    // on note 60, and a before d on velocity 100.
    for (const Case& k : cases) {
        NoteList_t l = List({a, b, c, d});
        ArpEngine::SortKeys(&l, k.algorithm);
        std::vector<int> v;
        for (int i = 0; i < l.count; ++i) v.push_back(l.notes[i].velocity);
        EXPECT_EQ(v, k.velocities) << "algorithm " << k.algorithm;
        EXPECT_EQ(Notes(l), k.notes) << "algorithm " << k.algorithm;
    }
}

TEST_F(KeyListsTest, FillMissingKeys) {
    // subst and transpose go into the program's kMissingKey and kMissingTransp, and mode into
    // mMode; keys are the step keys before the fill.
    struct Case {
        const char* name;
        int subst, transpose, mode;
        std::vector<int> keys;
        std::vector<int> expected;
    } cases[] = {
        {"cyclic", 1, 0, 1, {57, 60}, {57, 60, 57, 60, 57}},
        {"cyclic, three", 1, 0, 1, {57, 60, 64}, {57, 60, 64, 57, 60}},
        {"first key", 2, 0, 1, {57, 60}, {57, 60, 57, 57, 57}},
        {"last key", 3, 0, 1, {57, 60}, {57, 60, 60, 60, 60}},
        {"fixed key +1 octave", 4, 2, 1, {60}, {60, 69, 69, 69, 69}},
        {"fixed key, transpose only in mode 1", 4, 2, 2, {60}, {60, 57, 57, 57, 57}},
        {"cyclic -1 octave", 1, 1, 1, {57, 60}, {57, 60, 45, 48, 45}},
        {"don't play", 0, 2, 1, {57, 60}, {57, 60}},
        {"no key, nothing to fill", 1, 0, 1, {}, {}},
        {"no key, fixed key", 4, 0, 1, {}, {}},
        {"five keys stay", 1, 2, 1, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"never past 127", 3, 2, 1, {120}, {120, 120, 120, 120, 120}},
        {"never below 0", 2, 1, 1, {5}, {5, 5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->mMode = static_cast<uint8_t>(c.mode);
        Prog()[prog::kMissingKey] = static_cast<int8_t>(c.subst);
        Prog()[prog::kMissingTransp] = static_cast<int8_t>(c.transpose);
        e->mStepKeys = NoteList_t{};
        for (int k : c.keys) ArpEngine::AppendNote(&e->mStepKeys, Rec(k));
        // One to four keys are filled up to five. Setting 1 repeats them in turn, 2 the first key,
        // 3 the last, and 4 a fixed key, 57 here. Transpose 1 shifts fillers down an octave and 2
        // up an octave, except in mode 2, and a shift that would pass 127 or go below 0 is not
        // applied. Setting 0 leaves the list short, and an empty list stays empty.
        e->FillMissingKeys();
        EXPECT_EQ(Notes(e->mStepKeys), c.expected);
    }
    // A fixed-key record is a key of its own at velocity 96.
    e->mMode = 1;
    Prog()[prog::kMissingKey] = 4;
    Prog()[prog::kMissingTransp] = 0;
    e->mStepKeys = List({Rec(60, 20)});
    e->FillMissingKeys();
    // The fixed-key record takes nothing from the held key: input key 57, velocity 96 rather than
    // 20, and state kNoteNew.
    EXPECT_EQ(e->mStepKeys.notes[4].inNote, 57);
    EXPECT_EQ(e->mStepKeys.notes[4].velocity, 96);
    EXPECT_EQ(e->mStepKeys.notes[4].state, kNoteNew);
}

// Builds a chord from keys as the recogniser sees them.
class ChordKeysTest : public KeyListsTest {
protected:
    NoteList_t keys{};
    ChordInfo_t chord{};
    // Velocities count down from firstVelocity (100, 99, ...), so each tone's source key can be
    // told by its velocity. The chord is then detected from keys.
    void Hold(std::initializer_list<int> notes, int firstVelocity = 100) {
        keys = NoteList_t{};
        int v = firstVelocity;
        for (int n : notes) ArpEngine::AppendNote(&keys, Rec(n, v--));
        e->DetectChord(&chord, &keys);
    }
    // Builds into a fresh list so that no earlier result remains.
    NoteList_t Build(int algorithm) {
        NoteList_t out{};
        e->BuildChordKeys(&chord, &keys, algorithm, &out);
        return out;
    }
};

TEST_F(ChordKeysTest, NormalizedBuildsFromTheRoot) {
    Hold({52, 55, 60});  // C major over E: root 60
    NoteList_t out = Build(6);
    EXPECT_EQ(Notes(out), (std::vector<int>{60, 64, 67}));
    // Tones take the key and velocity of a held key of their pitch class.
    EXPECT_EQ(out.notes[1].inNote, 52);
    EXPECT_EQ(out.notes[1].velocity, 100);
    EXPECT_EQ(out.notes[0].state, kNoteNew);
}

TEST_F(ChordKeysTest, AsPlayedKeepsTheOctavesAndAddsTheMissingTone) {
    Hold({48, 64});  // C and E: record 7 adds the fifth
    NoteList_t out = Build(7);
    // Algorithm 7 keeps 48 and 64 where they were played, and appends the fifth as 55, seven above
    // the root 48.
    EXPECT_EQ(Notes(out), (std::vector<int>{48, 64, 55}));
    EXPECT_EQ(out.notes[2].inNote, kChordToneNoKey);
    EXPECT_EQ(out.notes[2].velocity, 100) << "the first key's velocity";

    Hold({52, 55, 72});
    out = Build(7);
    // These keys already form a complete triad, so they come back as held.
    EXPECT_EQ(Notes(out), (std::vector<int>{52, 55, 72}));
}

TEST_F(ChordKeysTest, LowRootLowersTheRootAndKeepsIt) {
    Hold({52, 55, 60});
    // Building with 8 or 9 sets chord.root to 48, an octave below 60. Algorithm 8 builds 48, 52,
    // 55 upward from it; algorithm 9 returns the held keys.
    NoteList_t out = Build(8);
    EXPECT_EQ(chord.root, 48);
    EXPECT_EQ(Notes(out), (std::vector<int>{48, 52, 55}));

    Hold({52, 55, 60});
    out = Build(9);
    EXPECT_EQ(chord.root, 48);
    EXPECT_EQ(Notes(out), (std::vector<int>{52, 55, 60}));
}

TEST_F(ChordKeysTest, NoChordCopiesTheKeysAndNoKeysGiveNothing) {
    Hold({60});
    // One key forms no chord, so the key is copied; no keys give an empty list.
    EXPECT_EQ(Notes(Build(6)), (std::vector<int>{60}));
    Hold({});
    EXPECT_EQ(Build(6).count, 0);
}

TEST_F(ChordKeysTest, TonesBeyondTheMidiRangeAreLeftOut) {
    // A "9" chord on 120: 134 and 130 are no notes.
    chord = ChordInfo_t{};
    chord.shape = 96;
    chord.type = 27;
    chord.root = 120;
    keys = List({Rec(120)});
    EXPECT_EQ(Notes(Build(6)), (std::vector<int>{120, 124, 127}));

    // "As played" below 0 after the root went down.
    Hold({2, 7});  // {0 5}: "4" on D
    chord.root = 2;
    chord.rootOffset = 5;
    // With the root set to 2 by hand, algorithm 7 keeps only 2, and no tone above 127 may come
    // out.
    NoteList_t out = Build(7);
    for (int i = 0; i < out.count; ++i) EXPECT_LE(out.notes[i].outNote, 127);
    EXPECT_EQ(Notes(out), (std::vector<int>{2}));
}

class StepKeysTest : public KeyListsTest {
protected:
    ArpStep_t step{};
    // Each test starts from a normal step (type 1) on channel 3, with fixed key 57 and key bit
    // 0x04.
    void SetUp() override {
        KeyListsTest::SetUp();
        step.fixedKey = 57;
        step.stepType = 1;
        step.channel = 3;
        step.keySelect = 0x04;  // k1
    }
    // Velocities count down from 100, so the first step key is the loudest.
    void StepKeys(std::initializer_list<int> notes) {
        e->mStepKeys = NoteList_t{};
        int v = 100;
        for (int n : notes) ArpEngine::AppendNote(&e->mStepKeys, Rec(n, v--));
    }
    NoteList_t Select() {
        NoteList_t out{};
        e->SelectStepKeys(&step, &out);
        return out;
    }
};

TEST_F(StepKeysTest, KeySelectBits) {
    struct Case {
        const char* name;
        int type, select;
        std::vector<int> keys;
        std::vector<int> notes;
    } cases[] = {
        {"k1 k3", 1, 0x04 | 0x10, {48, 52, 55}, {48, 55}},
        {"k5 missing", 1, 0x40 | 0x08, {48, 52, 55}, {52}},
        {"Fix and Rt first", 1, 0x7F, {48, 52, 55}, {57, 43, 48, 52, 55}},
        {"Tie selects like Nrm", 3, 0x08, {48, 52, 55}, {52}},
        {"Off", 0, 0x04, {48, 52, 55}, {}},
        {"Rst", 2, 0x04, {48, 52, 55}, {}},
        {"Chr", 4, 0x00, {48, 52, 55}, {48, 52, 55}},
        {"no keys, only Fix", 1, 0x01, {}, {57}},
        {"no keys, Fix and k1", 1, 0x05, {}, {}},
        {"no keys, Tie Fix", 3, 0x01, {}, {}},
    };
    // The step's chord: root 48, bass 43 (a slash chord).
    e->mPrevChord.root = 48;
    e->mPrevChord.bass = 43;
    // In these rows, 0x01 adds the fixed key 57 and 0x02 the chord's bass 43, both ahead of the
    // keys. Bits 0x04 to 0x40 pick keys one to five, and a missing key adds nothing. Types 0 and 2
    // give nothing, 3 selects like 1, and 4 takes every key whatever the bits. With no keys, only
    // a lone 0x01 sounds; adding a key bit, or using type 3, silences it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->mStepKeys = NoteList_t{};
        for (int n : c.keys) ArpEngine::AppendNote(&e->mStepKeys, Rec(n, 70));
        step.stepType = c.type;
        step.keySelect = static_cast<int16_t>(c.select);
        NoteList_t out = Select();
        EXPECT_EQ(Notes(out), c.notes);
        // Every selected record takes the step's channel, 3.
        for (int i = 0; i < out.count; ++i) EXPECT_EQ(out.notes[i].channel, 3);
    }
}

TEST_F(StepKeysTest, FixedAndRootRecordsAreTiedToNoKey) {
    // Only the fixed key is selected. Its record gets input key 157 instead of a held key,
    // velocity 96 and state kNoteNew.
    step.keySelect = 0x01;
    NoteList_t out = Select();
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.notes[0].inNote, 157);
    EXPECT_EQ(out.notes[0].velocity, 96);
    EXPECT_EQ(out.notes[0].state, kNoteNew);

    StepKeys({60, 64});
    // Fix and Rt are selected with keys 60 and 64 held; the Rt record, second in the list, also
    // carries input key 157.
    e->mPrevChord.root = 60;
    e->mPrevChord.bass = 60;
    step.keySelect = 0x03;
    out = Select();
    ASSERT_EQ(out.count, 2);
    EXPECT_EQ(out.notes[1].inNote, 157);
    EXPECT_EQ(out.notes[1].velocity, 100) << "the first step key's velocity";

    e->mPrevChord.root = -1;  // no chord: no "Rt"
    // With root -1, bit 0x02 adds nothing and only the fixed record remains.
    EXPECT_EQ(Select().count, 1);
}

TEST_F(StepKeysTest, RandomStepPicksOneKeyInRange) {
    StepKeys({48, 52, 55, 60});
    // Type 5 picks one key per call through ArpRand. Seeded, 2000 calls must hit each of the four
    // keys more than 300 times, against an average of 500.
    step.stepType = 5;
    ArpSeed(77);
    int seen[4] = {};
    for (int i = 0; i < 2000; ++i) {
        NoteList_t out = Select();
        ASSERT_EQ(out.count, 1);
        for (int k = 0; k < 4; ++k) seen[k] += out.notes[0].outNote == e->mStepKeys.notes[k].outNote;
    }
    for (int k = 0; k < 4; ++k) EXPECT_GT(seen[k], 300) << k;
}

TEST_F(StepKeysTest, OctaveBits) {
    struct Case {
        const char* name;
        int poly, bits, select;
        std::vector<int> keys;
        std::vector<int> notes;
    } cases[] = {
        {"-1 moves every note", 0, 1 << 2, 0x1C, {48, 52, 55}, {36, 40, 43}},
        {"-1 and +1 cancel", 0, (1 << 2) | (1 << 4), 0x1C, {48, 52, 55}, {48, 52, 55}},
        {"+3 past 127 drops the note", 0, 1 << 6, 0x1C, {48, 52, 100}, {84, 88}},
        {"poly: lowest below and above", 1, (1 << 2) | (1 << 4), 0x1C, {52, 48, 55}, {52, 36, 55, 60}},
        {"poly: one bit moves the lowest", 1, 1 << 5, 0x1C, {48, 52, 55}, {72, 52, 55}},
        {"poly: Rt is the lowest record", 1, (1 << 3) | (1 << 6), 0x1E, {48, 52, 55}, {50, 48, 52, 55, 86}},
        {"poly: out of range copies dropped", 1, (1 << 0) | (1 << 4), 0x04, {20}, {32}},
    };
    e->mPrevChord.root = 50;
    e->mPrevChord.bass = 50;
    // In these rows, bit 2 means -1 octave, bit 3 no shift, bit 4 +1, bit 5 +2 and bit 6 +3.
    // Without poly every note moves by the sum, and a note past 127 is dropped (100 + 36). With
    // poly only the lowest record moves, and an Rt record counts as lowest. The first bit moves it
    // in place and each further bit appends a copy, so 48 with -1 and +1 gives 36 in place and 60
    // at the end. Results out of range are dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->mStepKeys = NoteList_t{};
        for (int n : c.keys) ArpEngine::AppendNote(&e->mStepKeys, Rec(n));
        step.polyOctave = static_cast<uint8_t>(c.poly);
        step.octaveBits = static_cast<int16_t>(c.bits);
        step.keySelect = static_cast<int16_t>(c.select);
        EXPECT_EQ(Notes(Select()), c.notes);
    }
}

// Seeded invariant: whatever the step record says, the selected notes are MIDI notes.
TEST_F(StepKeysTest, SelectedNotesAlwaysStayInTheMidiRange) {
    // Seeded: 3000 random steps, with zero to seven keys, a root of -1 at times, types 0..6 and
    // random bits, must never give more than kMaxNotes records or a note above 127.
    ArpSeed(99);
    for (int i = 0; i < 3000; ++i) {
        e->mStepKeys = NoteList_t{};
        const int n = ArpRand() % 8;
        for (int k = 0; k < n; ++k) ArpEngine::AppendNote(&e->mStepKeys, Rec(ArpRand() % 128));
        e->mPrevChord.root = static_cast<int8_t>(ArpRand() % 129 - 1);
        e->mPrevChord.bass = static_cast<int8_t>(ArpRand() % 128);
        step.stepType = ArpRand() % 7;
        step.keySelect = static_cast<int16_t>(ArpRand() % 256);
        step.octaveBits = static_cast<int16_t>(ArpRand() % 128);
        step.polyOctave = static_cast<uint8_t>(ArpRand() % 2);
        step.fixedKey = static_cast<uint8_t>(ArpRand() % 128);
        NoteList_t out = Select();
        ASSERT_LE(out.count, kMaxNotes);
        for (int k = 0; k < out.count; ++k) ASSERT_LE(out.notes[k].outNote, 127);
    }
}

// ---- PrepareStepKeys ---------------------------------------------------------------

TEST_F(KeyListsTest, PrepareOrdersTheHeldKeysAndRemembersTheChord) {
    // Order 0 sorts by ascending note.
    Prog()[prog::kOrder] = 0;
    for (int k : {64, 60, 67}) {
        e->AddInputNote(static_cast<uint8_t>(k), 100);
        // Redetects after each key, so mChord matches the held keys when PrepareStepKeys runs.
        e->DetectChord(&e->mChord, &e->mKeysSorted);
    }
    // PrepareStepKeys keeps the held keys in played order in mStepSnapshot and sorts them into
    // mStepKeys. It also marks each latched key used, and copies the chord into mPrevChord with
    // changed set.
    e->PrepareStepKeys();
    EXPECT_EQ(Notes(e->mStepSnapshot), (std::vector<int>{64, 60, 67}));
    EXPECT_EQ(Notes(e->mStepKeys), (std::vector<int>{60, 64, 67}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e->mKeysLatched.notes[i].used, 1);
    EXPECT_STREQ(e->mPrevChord.text, "CMaj");
    EXPECT_EQ(e->mPrevChord.changed, 1);
    // The same keys and chord again, so changed drops to 0.
    e->PrepareStepKeys();
    EXPECT_EQ(e->mPrevChord.changed, 0);
}

TEST_F(KeyListsTest, AKeyTappedBetweenStepsPlaysOnceThenGoes) {
    e->AddInputNote(60, 100);
    e->DetectChord(&e->mChord, &e->mKeysSorted);
    // The key is lifted before any step has taken it.
    KeyUp(60);
    // The step still plays the tapped key once, then releases it: mKeysReleased counts one and the
    // sorted list empties.
    e->PrepareStepKeys();
    EXPECT_EQ(Notes(e->mStepKeys), (std::vector<int>{60}));
    EXPECT_EQ(e->mKeysReleased, 1);
    EXPECT_EQ(e->mKeysSorted.count, 0);

    // On the next step no keys remain, and the chord recognised afresh has root -1.
    e->PrepareStepKeys();
    EXPECT_EQ(e->mStepKeys.count, 0);
    EXPECT_EQ(e->mPrevChord.root, -1) << "the chord was recognised anew";
}

TEST_F(KeyListsTest, OneStepRetriggersAKeyPressedAgain) {
    Prog()[prog::kSteps] = 1;
    e->AddInputNote(60, 100);
    e->PrepareStepKeys();
    KeyUp(60);
    e->PrepareStepKeys();  // releases it; the snapshot still holds it
    // Clears the freed records from both lists, so that pressing 60 again creates a fresh record.
    ArpEngine::CompactNoteList(&e->mKeysDown);
    ArpEngine::CompactNoteList(&e->mKeysLatched);
    e->AddInputNote(60, 90);
    // The snapshot still holds 60 from before, so the new press marks that record kNoteRetrigger
    // while the latched list shows it as kNoteNew.
    e->PrepareStepKeys();
    ASSERT_EQ(e->mStepSnapshot.count, 1);
    EXPECT_EQ(e->mStepSnapshot.notes[0].state, kNoteRetrigger);
    EXPECT_EQ(e->mKeysLatched.notes[0].state, kNoteNew);
}

TEST_F(KeyListsTest, ModeTwoPlaysTheFixedInputKeys) {
    e->mMode = 2;
    const int8_t fixed[5] = {49, 51, 0, 56, 58};  // value - 1; 0 none
    for (int i = 0; i < 5; ++i) Prog()[prog::fixed::kInputKey1 + i] = fixed[i];
    // Three rounds give the same four keys, 48, 50, 55 and 57: each stored value minus one, with 0
    // skipped. They play at velocity 96 although no key is held.
    for (int round = 0; round < 3; ++round) {
        e->PrepareStepKeys();
        EXPECT_EQ(Notes(e->mStepKeys), (std::vector<int>{48, 50, 55, 57}));
        EXPECT_EQ(Notes(e->mStepSnapshot), (std::vector<int>{48, 50, 55, 57}));
    }
    EXPECT_EQ(e->mStepKeys.notes[0].velocity, 96);
    // 'Restart On' "key" with no key held: silence.
    e->mBank.b[bank::kRestartOn] = 1;
    e->PrepareStepKeys();
    EXPECT_EQ(e->mStepKeys.count, 0);
    // Any held key, here 30, brings the four fixed keys back.
    e->AddInputNote(30, 100);
    e->PrepareStepKeys();
    EXPECT_EQ(e->mStepKeys.count, 4);
}

TEST_F(KeyListsTest, ModeOneFoldsBuildsAndFills) {
    // The window 60..71 folds 40 up two octaves to 64, and 74 down one octave to 62. Order 0 and
    // cyclic filling then repeat 64 and 62 up to five records, 64 first, since 40 precedes 74 both
    // in play and in pitch.
    e->mBank.b[bank::kInWrapLow] = 60;
    e->mBank.b[bank::kInWrapHigh] = 71;
    Prog()[prog::kOrder] = 0;
    Prog()[prog::kMissingKey] = 1;
    e->AddInputNote(40, 100);
    e->AddInputNote(74, 100);
    e->PrepareStepKeys();
    EXPECT_EQ(Notes(e->mStepKeys), (std::vector<int>{64, 62, 64, 62, 64}));

    // A chord algorithm rebuilds from the step's chord.
    e->InitEngine();
    SetUp();
    Prog()[prog::kOrder] = 6;
    for (int k : {52, 55, 60}) e->AddInputNote(static_cast<uint8_t>(k), 100);
    e->DetectChord(&e->mChord, &e->mKeysSorted);
    e->PrepareStepKeys();
    // Order 6 rebuilds 60, 64, 67 from the chord of C over E.
    EXPECT_EQ(Notes(e->mStepKeys), (std::vector<int>{60, 64, 67}));

    // Other modes keep the played order.
    e->mMode = 3;
    e->PrepareStepKeys();
    EXPECT_EQ(Notes(e->mStepKeys), (std::vector<int>{52, 55, 60}));
}

}  // namespace
}  // namespace cindral
