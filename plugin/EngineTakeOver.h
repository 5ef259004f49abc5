// Taking over what long work did on a scratch copy of an engine.
//
// A mode switch, a state load or save and the preset-file commands run on a
// copy of the live engine, outside the plug-in lock, while the audio thread
// goes on playing the live engine. Afterwards, under the lock, the live
// engine takes over what the work changed, and keeps what it did not:
//
// - the bank records (bank area, chains, programs, step rows), byte by byte:
//   a byte the work changed takes the copy's value, any other byte keeps
//   the live one (a chain switch made by a block meanwhile stays); names go
//   whole, so two edits never mix into one name;
// - the selection, page, chain-position and run-mode fields and the
//   one-shot requests, field by field, by the same rule;
// - held keys, sounding notes, chords, texts and the clock stay the live
//   engine's: the blocks that ran meanwhile own them, and every note that
//   sounds keeps its note-off.
#pragma once

#include "engine/ArpEngine.h"

namespace cindral {

// `before` is the copy as the work found it, `after` the copy when the work
// was done. Thread: any, with the plug-in lock of `live` held.
void TakeOverEngine(ArpEngine& live, const ArpEngine& before, const ArpEngine& after);

}  // namespace cindral
