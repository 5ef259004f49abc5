// cindral-editor-shot: the editor in a headless window, driven by a script
// (tools/EditorScript.h lists its lines): injected input, scripted answers
// to menus and dialogs, PNGs of what it draws, pixel probes and checks.
//
//   cindral-editor-shot SCRIPT
//
// The editor's module folder is a fresh temporary one (its fonts are those
// beside this program; skin lines put their files into its skins folder).
// Settings are read from and saved to the usual configuration folder, so
// scripts run by the tests point XDG_CONFIG_HOME elsewhere. Fontconfig is
// not asked, so the pictures come out the same on every machine.
//
// Exits 0 when every check held, 1 when one failed (or an answer queued in
// the script was never asked for), 2 for an unknown line or a set-up failure.
#include "platform/Fonts.h"
#include "platform/HeadlessWindow.h"
#include "platform/ScriptedUi.h"
#include "plugin/InitGlobalSettings.h"
#include "tests/editor/kit/SkinKit.h"
#include "tools/EditorScript.h"
#include "tools/EditorSession.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

int RunScript(std::istream& in) {
    gfxkit::ModuleFolder module;
    if (module.Path().empty()) {
        std::fprintf(stderr, "cindral-editor-shot: cannot make a module folder\n");
        return 2;
    }
    cindral::ScriptedUi ui;
    ui.SetPluginPath(module.Path());
    cindral::HeadlessWindow window;
    window.SetTextEntryAnswerer(&ui);
    cindral::EditorSession session(window, ui);
    if (!session.Open()) {
        std::fprintf(stderr, "cindral-editor-shot: %s\n", session.Error().c_str());
        return 2;
    }
    cindral::EditorScript script(session, &window, &ui, module.SkinsFolder());
    int result = script.Run(in, std::cout);
    if (result == 0 && !ui.Clean()) {
        std::cout << "FAILED: an answer queued by the script was never asked for\n";
        result = 1;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cindral-editor-shot SCRIPT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cindral-editor-shot: cannot read %s\n", argv[1]);
        return 2;
    }
    UseSystemFonts(false);
    cindral::InitGlobalSettingsOnce();
    const int result = RunScript(in);
    ReleaseFontCachesAtExit();
    return result;
}
