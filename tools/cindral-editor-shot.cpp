// cindral-editor-shot: the editor in a headless window, driven by a script
// (tools/EditorScript.h lists its lines): injected input, scripted answers
// to menus and dialogs, PNGs of what it draws, pixel probes and checks.
//
//   cindral-editor-shot [--module FOLDER] SCRIPT
//
// The editor's module folder is a fresh temporary one (its fonts are those
// beside this program; skin lines put their files into its skins folder),
// or with --module a built module's folder, so that what the editor asks
// for there (its fonts, skins and manual) can be checked where a host finds
// it.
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
#include "tools/EditorScript.h"
#include "tools/EditorSession.h"
#include "tools/ModuleFolder.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

// folder: the module folder the editor is given, empty for a fresh one.
int RunScript(std::istream& in, const std::string& folder) {
    std::unique_ptr<gfxkit::ModuleFolder> fresh;
    std::string path = folder;
    if (path.empty()) {
        fresh = std::make_unique<gfxkit::ModuleFolder>();
        path = fresh->Path();
        if (path.empty()) {
            std::fprintf(stderr, "cindral-editor-shot: cannot make a module folder\n");
            return 2;
        }
    }
    cindral::ScriptedUi ui;
    ui.SetPluginPath(path);
    cindral::HeadlessWindow window;
    window.SetTextEntryAnswerer(&ui);
    cindral::EditorSession session(window, ui);
    if (!session.Open()) {
        std::fprintf(stderr, "cindral-editor-shot: %s\n", session.Error().c_str());
        return 2;
    }
    // The services' own form of the folder, which ends in a separator.
    cindral::EditorScript script(session, &window, &ui, ui.PluginPath() + "skins/");
    int result = script.Run(in, std::cout);
    if (result == 0 && !ui.Clean()) {
        std::cout << "FAILED: an answer queued by the script was never asked for\n";
        result = 1;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    if (argc == 4 && std::strcmp(argv[1], "--module") == 0 && argv[2][0] != '\0') folder = argv[2];
    if (argc != 2 && folder.empty()) {
        std::fprintf(stderr, "usage: cindral-editor-shot [--module FOLDER] SCRIPT\n");
        return 2;
    }
    const char* scriptPath = argv[argc - 1];
    std::ifstream in(scriptPath);
    if (!in) {
        std::fprintf(stderr, "cindral-editor-shot: cannot read %s\n", scriptPath);
        return 2;
    }
    UseSystemFonts(false);
    cindral::InitGlobalSettingsOnce();
    const int result = RunScript(in, folder);
    ReleaseFontCachesAtExit();
    return result;
}
