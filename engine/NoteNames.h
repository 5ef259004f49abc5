// Note and pitch-class names as the value texts and key lists show them.
#pragma once

namespace cindral {

// "C" "C#" ... "B" for 0..11; "n/a" for anything else.
const char* PitchName(int pitchClass);

// The octave numbering in effect: the 'Oct_numbering' setting when it is 1 or
// 2, else 0.
int OctaveNumbering();

// Name of MIDI note 0..127: pitch name and octave note / 12 - 2 + k, so with
// k = 0 note 0 is "C-2" and 127 "G8"; k outside 1..2 counts as 0. Notes
// outside 0..127 give "n/a". The text is a constant.
const char* NoteName(int note, int octNumbering);
// The same with the 'Oct_numbering' setting.
const char* NoteName(int note);

}  // namespace cindral
