// Skin names for the 'GUI_Skin' value texts. The skin record belongs to the
// editor; the engine only asks a source that the editor registers.
#pragma once

namespace cindral {

// Answers the name of skin `number`, or nullptr when there is no such skin.
using SkinNameSource = const char* (*)(int number);

// Registers the process-wide source; nullptr removes it.
void SetSkinNameSource(SkinNameSource source);

// The name of skin `number`; "n/a" with no source registered or no such skin.
const char* SkinName(int number);

}  // namespace cindral
