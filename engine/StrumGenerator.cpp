// The guitar strum generator of mode 4. Not built yet: a strum step plays nothing.
#include "engine/ArpEngine.h"

namespace cindral {

void ArpEngine::PlayStrumStep(int32_t /*runMode*/, NoteList_t* /*out*/) {}

}  // namespace cindral
