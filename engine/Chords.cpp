// Chord recognition of the held keys.
#include <cstring>

#include "engine/ArpEngine.h"
#include "engine/ChordNames.h"
#include "engine/ChordTables.h"
#include "engine/NoteNames.h"
#include "engine/TextCopy.h"

namespace cindral {

namespace {}  // namespace

void ArpEngine::DetectChord(ChordInfo_t* out, const NoteList_t* keys) {
    // No chord until the keys name one.
    *out = EmptyChord();
    mKeysReleased = 0;
    const int n = NoteCount(*keys);
    if (n > 0) {
        // Pitch classes above the lowest key: bit 11 is the lowest key itself.
        const int lowest = keys->notes[0].outNote;
        int mask = 0;
        for (int i = 0; i < n; ++i) {
            const int interval = ((keys->notes[i].outNote - lowest) % 12 + 12) % 12;
            mask |= 1 << (11 - interval);
        }
        const uint16_t record = ChordShapeForMask(mask & 0x7FF);
        const ChordShape_t* shape = record == kNoChordShape ? nullptr : ChordShapeInfo(record);
        // Root, bass and texts. Notes are worked in int: lowest + offset
        // may pass 127 before the folding below.
        int root = lowest, bass = lowest;
        if (shape) {
            out->shape = static_cast<int16_t>(record);
            out->type = shape->type;
            out->rootOffset = shape->rootOffset;
            root = lowest + shape->rootOffset;
            bass = shape->bassFlag ? lowest : root;
            CopyText(out->text, sizeof out->text, PitchName(root % 12));
            AppendText(out->text, sizeof out->text, ChordTypeName(shape->type));
            if (bass != root) {
                AppendText(out->text, sizeof out->text, "/");
                AppendText(out->text, sizeof out->text, PitchName(bass % 12));
            }
            CopyText(out->suffix, sizeof out->suffix, ChordSuffix(shape->type));
            CopyText(out->simpleText, sizeof out->simpleText, PitchName(root % 12));
            AppendText(out->simpleText, sizeof out->simpleText, out->suffix);
        }
        // Root and bass fold into the input wrap range.
        out->root = static_cast<int8_t>(WrapToInputRange(root));
        out->bass = static_cast<int8_t>(WrapToInputRange(bass));
    }
    // The shown chord text follows.
    if (std::strcmp(mShownChordText, out->text) != 0) {
        std::memset(mShownChordText, 0, sizeof mShownChordText);
        CopyText(mShownChordText, sizeof mShownChordText, out->text);
        if (IsLiveEngine()) mDisplayDirty = 1;
    }
}

}  // namespace cindral
