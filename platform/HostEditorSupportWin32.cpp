#include "platform/HostEditorSupport.h"

namespace cindral {

// A Win32 child of the host's HWND (HostEditorWindowWin32.cpp).
bool HostEditorWindowAvailable() { return true; }

}  // namespace cindral
