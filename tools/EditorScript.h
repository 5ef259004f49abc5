// The script language of the editor tools, run against an editor session:
// the shot tool runs whole scripts on a headless window, the X11 editor
// tool hands it the lines its own input runner does not send, and tests
// run scripts through it.
//
// One command a line; blank lines and lines starting with "#" are skipped.
// A position (X Y below) is two numbers in window pixels, or one word naming
// a control shown now (see ScriptTargetPoint):
//   param:N[@DX,DY]      the control that takes the mouse for parameter N
//                        (its box), at its centre moved by DX, DY
//   control:I[@DX,DY]    the control at index I of the editor's list
//   set-up    skin default|probe|FILE [N]   the built-in skin, the probe skin
//                                           (a distinct colour per slot), or
//                                           section N (default 1) of a skin
//                                           file, put into the skins folder
//             preset N                      GUI scale preset index (952)
//             percent P                     GUI scale percentage (957)
//             dpi WINDOW SCREEN             the window's and screen's DPI (0: none)
//   input     move X Y
//             down X Y L|R|M [shift] [ctrl] [alt]
//             up X Y L|R|M
//             dblclick X Y
//             wheel X Y DELTA               120 a notch, + away from the user
//             key NAME                      a character, space, Enter, Escape,
//                                           BackSpace, Delete, Home, End, Tab,
//                                           Left, Right, Up, Down, F1..F12
//             drag X0 Y0 X1 Y1              press the left button, move there
//                                           in 16 steps, release
//             leave                         the pointer leaves the window
//             tick [N]                      N runs of the 16 ms timer (default 1)
//   answers   answer menu PATH|dismiss      PATH: item texts joined by " > "
//             answer file PATH|dismiss
//             answer ok
//             answer text TEXT|dismiss
//   output    png FILE [screen]             the draw bitmap, or the presented screen
//             probe X Y                     a pixel of the draw bitmap
//   checks    expect probe X Y AARRGGBB
//             expect size W H               the window's size
//             expect request TEXT           some request so far contains TEXT
//             expect value N V              parameter N's value as its box
//                                           shows it (the current program)
//             expect text N TEXT            parameter N's value text
//             expect name TEXT              the current program's name
//
// Every line prints one result line: "png FILE WxH", "probe X Y AARRGGBB",
// "tick N painted K", "size W H", or the line itself; after it, one line
// "request ..." for each UI request the line caused (RequestLine). A check that fails prints "FAILED: " and its line; a
// request that finds no answer queued fails as a check does. An unknown or
// broken line stops the run.
//
// Every call: the editor thread.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

class IGraphics;

namespace cindral {

class EditorSession;
class HeadlessWindow;
class ScriptedUi;

// What one line did.
struct EditorLineResult {
    bool known = false;               // an unknown or broken line stops the run
    bool passed = true;               // false: a check failed
    std::vector<std::string> output;  // the result lines
};

class EditorScript {
public:
    // headless: the window input lines go to (null: those lines are not
    // served here); ui: the answers queue (null: answer and request lines
    // are not served); skinsFolder: where skin lines put their files
    // (ending in "/").
    EditorScript(EditorSession& session, HeadlessWindow* headless, ScriptedUi* ui, std::string skinsFolder);

    // Runs one line.
    EditorLineResult Line(const std::string& line);

    // Runs a script, printing the result lines. 0 when every check held,
    // 1 when one failed, 2 for an unknown or broken line (its number is
    // printed) or a file that cannot be written.
    int Run(std::istream& script, std::ostream& out);

    // Called after every tick of the timer (tests check invariants here).
    std::function<void()> afterTick;

private:
    EditorLineResult SetUp(const std::string& verb, std::istringstream& args, const std::string& line);
    EditorLineResult Input(const std::string& verb, std::istringstream& args, const std::string& line);
    EditorLineResult Answer(std::istringstream& args, const std::string& line);
    EditorLineResult Output(const std::string& verb, std::istringstream& args);
    EditorLineResult Check(std::istringstream& args, const std::string& line);
    bool SelectSkinFile(const std::string& source, int section, std::string* error);
    // Reads a position: X Y, or one target word.
    bool ReadPoint(std::istringstream& args, int* x, int* y);
    void AddNewRequests(EditorLineResult* r);

    EditorSession& mSession;
    HeadlessWindow* mHeadless;
    ScriptedUi* mUi;
    std::string mSkinsFolder;
    size_t mRequestsSeen = 0;
    int mUnanswered = 0;
    int mUnansweredSeen = 0;
};

// The window point of a target word ("param:N" or "control:I", each with an
// optional "@DX,DY"); false for another word, or a control that is missing
// or not shown now.
bool ScriptTargetPoint(const IGraphics& g, const std::string& word, int* x, int* y);

// The key a script names, or 0 for a name it does not know.
int ScriptKeyCode(const std::string& name);

// A request's text on one line: its line breaks ("\n", and a message's
// "\r\n") become " | ".
std::string RequestLine(const std::string& request);

}  // namespace cindral
