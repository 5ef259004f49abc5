#include "platform/HostEditorSupport.h"

namespace cindral {

// The editor's window inside a Windows host's window is still to come, so
// the Windows modules offer no editor yet.
bool HostEditorWindowAvailable() { return false; }

}  // namespace cindral
