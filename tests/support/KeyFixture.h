// The fixture of the key-list and chord tests: an engine whose input wrap
// range is the whole keyboard, 'Latch' off, 16 steps and 'Fixed key' 57,
// with helpers that build key lists as MIDI input and the recogniser see
// them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "tests/support/FakeHost.h"

namespace cindral::test {

// A key record as the input lists hold it.
inline NoteRec_t Rec(int note, int velocity = 100, int state = kNoteNew) {
    NoteRec_t r{};
    r.inNote = r.outNote = static_cast<uint8_t>(note);
    r.velocity = static_cast<uint8_t>(velocity);
    r.state = state;
    return r;
}

inline NoteList_t List(std::initializer_list<NoteRec_t> recs) {
    NoteList_t l{};
    for (const NoteRec_t& r : recs) l.notes[l.count++] = r;
    return l;
}

// The keys sorted by pitch, as chord recognition reads them.
inline NoteList_t SortedKeys(std::vector<int> notes) {
    std::sort(notes.begin(), notes.end());
    NoteList_t l{};
    for (int n : notes) l.notes[l.count++] = Rec(n);
    return l;
}

inline std::vector<int> Notes(const NoteList_t& l) {
    std::vector<int> v;
    for (int i = 0; i < NoteCount(l); ++i) v.push_back(l.notes[i].outNote);
    return v;
}

class KeyFixture : public ::testing::Test {
protected:
    FakeHost host;
    std::unique_ptr<ArpEngine> e = MakeEngine(&host);

    void SetUp() override {
        e->mBank.b[bank::kInWrapLow] = 0;
        e->mBank.b[bank::kInWrapHigh] = 127;
        e->mBank.b[bank::kLatch] = kLatchOff;
        Prog()[prog::kSteps] = 16;
        Prog()[prog::kFixedKey] = 57;
    }
    int8_t* Prog() { return e->CurProgram().b; }

    // As the MIDI input does on a note-off.
    void KeyUp(int key) {
        for (int i = 0; i < NoteCount(e->mKeysDown); ++i)
            if (e->mKeysDown.notes[i].inNote == key) e->mKeysDown.notes[i].state = kNoteFree;
    }

    ChordInfo_t Detect(std::vector<int> notes) {
        const NoteList_t keys = SortedKeys(std::move(notes));
        ChordInfo_t c{};
        e->DetectChord(&c, &keys);
        return c;
    }
};

}  // namespace cindral::test
