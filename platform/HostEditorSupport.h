// Whether this platform has the window back-end an editor shows in a host's
// window with (HostEditorWindow.h). The plug-in offers its editor to hosts
// only where it has: the VST 3 module's createView answers null and the
// VST 2 module's flags have no editor bit where it has not. Each platform's
// file answers (HostEditorSupport.cpp, HostEditorSupportWin32.cpp).
#pragma once

namespace cindral {

// Any thread.
bool HostEditorWindowAvailable();

}  // namespace cindral
