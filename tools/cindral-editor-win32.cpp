// cindral-editor.exe: the plug-in's editor in a top-level Win32 window, the
// Windows side of `cindral-editor --x11`.
//
//   cindral-editor.exe --win32 [--script FILE] [--grab FILE]
//
// Without a script the window stays open for a person to use. A script is
// the one `cindral-editor --x11` plays (tools/InputScript.h), with input sent
// as real input through SendInput from a thread of the tool's own, so that
// it keeps flowing while the editor sits in a menu or the text entry. The
// menus and dialogs are the window's own: a script answers them with input.
// --grab writes the window's pixels as a PNG once the script has run. Each
// line prints a result line; a failed check makes the tool exit 1, an
// unknown line 2.
//
// The editor's module folder is the folder of this program (its fonts/ and
// skins/). Settings are read from and saved to the configuration folder.
#include "platform/Fonts.h"
#include "platform/Win32EditorLoop.h"
#include "platform/Win32InputDriver.h"
#include "platform/Win32UiServices.h"
#include "platform/Win32Window.h"
#include "plugin/InitGlobalSettings.h"
#include "tools/EditorSession.h"
#include "tools/EditorToolLines.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    cindral::EditorToolOptions options;
    if (!cindral::ParseEditorToolOptions(argc, argv, "--win32", false, &options)) {
        std::fprintf(stderr, "usage: cindral-editor --win32 [--script FILE] [--grab FILE]\n");
        return 2;
    }
    // Each result line as it happens: a run that hangs shows where.
    std::cout.setf(std::ios::unitbuf);
    UseSystemFonts(false);
    cindral::InitGlobalSettingsOnce();

    cindral::Win32Window window;
    cindral::Win32EditorLoop loop(window);
    cindral::Win32UiServices services(loop, window);
    cindral::EditorSession session(window, services);
    if (!session.Open()) {
        std::fprintf(stderr, "cindral-editor: %s\n", session.Error().c_str());
        return 1;
    }
    StyleFromSkin(services, session.Graphics());
    if (options.script.empty()) {
        loop.Run();
        return 0;
    }

    std::ifstream in(options.script);
    if (!in) {
        std::fprintf(stderr, "cindral-editor: cannot read %s\n", options.script.c_str());
        return 2;
    }
    cindral::Win32InputDriver driver;
    driver.SetTarget(window.NativeHandle());
    driver.Attach(window);
    const int result = cindral::PlayScriptInWindow(in, driver, session, services, loop, options.grab);
    window.Destroy();
    return result;
}
