#include "platform/HostEditorSupport.h"

namespace cindral {

// An X11 child of the host's window (HostEditorWindow.cpp).
bool HostEditorWindowAvailable() { return true; }

}  // namespace cindral
