// cindral-host --editor on Windows: the editor's window in a host's window
// is still to come there (the modules offer no editor), so the run refuses.
#include "tools/HostEditor.h"

namespace cindral::host {

int RunWithEditor(render::ScriptTool& tool, const HostEditorOptions& /*options*/, const PluginLoader& /*load*/) {
    return tool.Fail("--editor: the Windows build has no editor window yet");
}

}  // namespace cindral::host
