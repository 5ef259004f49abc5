// The modal user interface the plug-in's commands ask of the editor's window:
// popup menus, message boxes, file dialogs, the one-line text entry, opening
// web addresses and files, and the module's folder. Commands never hold the
// plug-in lock while one of these runs: they read what they need under the
// lock, ask here without it, and apply the answer under the lock again.
//
// Two drivers implement it: ScriptedUi answers from a queue (tests and
// headless runs); the window's driver draws menus, boxes and the entry
// inside the editor window and runs the desktop's file dialog.
//
// Rectangles are the editor's design units at scale 1 (window pixels
// divided by the GUI scale, as UnscaleRect gives them); a driver that draws
// scales them back.
//
// Every call: the editor thread. Each call returns only when the request has
// been answered.
#pragma once

#include "platform/IPopupMenu.h"
#include "platform/Kit.h"
#include "platform/Spawn.h"

#include <string>

namespace cindral {

// What ShowMessageBox answers.
enum MessageBoxAnswer { kMessageBoxDismissed = 0, kMessageBoxOk = 1 };
// The message box types the system shows: only an OK button.
enum MessageBoxType { kMessageBoxTypeOk = 0 };

class UiServices {
public:
    virtual ~UiServices() = default;

    // Shows the menu tree at the anchor. Answers the menu holding the choice,
    // whose chosen position is set while every other menu of the tree keeps
    // -1; null when the menu was closed without a choice (every menu -1).
    virtual IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const IRECT& anchor) = 0;

    // A box with the text (lines broken at "\r\n"), the caption and an OK
    // button. kMessageBoxOk once it was closed by the user.
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, int type) = 0;

    // The file dialog, starting in startFolder, offering files ending in
    // "." + extension (no dot given); a save dialog suggests suggestedName.
    // Answers the chosen full path; an empty text is a cancel.
    virtual std::string ChooseFile(FileDialogAction action, const std::string& startFolder,
                                   const std::string& suggestedName, const std::string& extension) = 0;

    // One line of text over the area, in the style's face, size and entry
    // colours, starting with `initial`, at most maxLen characters (no limit
    // when 0 or less). True with the text in *committed when the user
    // committed it; false when the entry was cancelled (*committed unchanged).
    virtual bool OpenTextEntry(const IRECT& area, const IText& style, const std::string& initial, int maxLen,
                               std::string* committed) = 0;

    // Opens a web address (IsWebAddress) when InternetAvailable() says so,
    // or a local file or folder, with the desktop's handler. When nothing
    // could be opened, errorText is shown in a message box with the caption
    // and the answer is false.
    virtual bool OpenURL(const std::string& target, const std::string& caption, const std::string& errorText) = 0;

    // The connection test that guards web addresses.
    virtual bool InternetAvailable() = 0;

    // The folder of the plug-in module, ending in "/".
    virtual std::string PluginPath() = 0;

    // True when the path names an existing folder.
    virtual bool IsFolderAvailable(const std::string& path) = 0;
};

}  // namespace cindral
