/*
 * Builds, at compile time, a table of note-name texts for all 128 MIDI notes under each of three
 * octave numberings, so every lookup returns a pointer into constant storage. PitchName and
 * NoteName check their ranges and give "n/a" outside them. The one-argument NoteName takes its
 * numbering from the octave setting through OctaveNumbering, which maps any value other than 1 or
 * 2 to 0.
 */
#include "engine/NoteNames.h"

#include <array>

#include "engine/GlobalSettings.h"

namespace cindral {

namespace {

constexpr const char* kPitchNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr int kNumberings = 3;
constexpr int kNotes = 128;
constexpr int kNameLen = 5;  // "G#10" and "C#-2" are the longest

using NameTable = std::array<std::array<std::array<char, kNameLen>, kNotes>, kNumberings>;

constexpr NameTable BuildNames() {
    NameTable t{};
    for (int k = 0; k < kNumberings; ++k) {
        for (int n = 0; n < kNotes; ++n) {
            auto& s = t[k][n];
            int i = 0;
            for (const char* p = kPitchNames[n % 12]; *p; ++p) s[i++] = *p;
            // Numbering k raises every octave by k: note 60 gives octave 3 with k = 0 ("C3"), 4
            // with k = 1 and 5 with k = 2.
            int oct = n / 12 - 2 + k;
            if (oct < 0) {
                s[i++] = '-';
                oct = -oct;
            }
            if (oct >= 10) s[i++] = static_cast<char>('0' + oct / 10);
            s[i++] = static_cast<char>('0' + oct % 10);
            s[i] = 0;
        }
    }
    return t;
}

constexpr NameTable kNoteNames = BuildNames();

}  // namespace

const char* PitchName(int pitchClass) { return (pitchClass >= 0 && pitchClass < 12) ? kPitchNames[pitchClass] : "n/a"; }

int OctaveNumbering() {
    int k = LoadSetting(gSettings.octave_numbering);
    return (k == 1 || k == 2) ? k : 0;
}

const char* NoteName(int note, int octNumbering) {
    if (note < 0 || note >= kNotes) return "n/a";
    int k = (octNumbering == 1 || octNumbering == 2) ? octNumbering : 0;
    return kNoteNames[k][note].data();
}

const char* NoteName(int note) { return NoteName(note, OctaveNumbering()); }

}  // namespace cindral
