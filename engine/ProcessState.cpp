// The process-wide records the engine touches.
#include "engine/EditClipboard.h"
#include "engine/GlobalSettings.h"

namespace cindral {

GlobalSettings_t gSettings;
EditClipboard gClipboard;

}  // namespace cindral
