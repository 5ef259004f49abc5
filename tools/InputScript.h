// The script runner of the window tools: input lines go out as real events
// through the driver (XTest from the runner's own display connection on
// Linux, SendInput on Windows), on the caller's thread, so that input keeps
// flowing while the editor sits in a modal loop; every other line is handed
// to the tool's own handler, which runs on the editor thread.
//
// Input lines (blank lines and lines starting with "#" are skipped); X Y is
// a point in window pixels, or one target word ("param:N", "control:I",
// with an optional "@DX,DY") that the tool's resolver turns into a point on
// the editor thread:
//   click X Y [L|R|M]    move, press and release
//   dblclick X Y         two quick left clicks
//   drag X0 Y0 X1 Y1     press the left button, move in steps, release
//   move X Y
//   wheel X Y DELTA      DELTA in wheel units, 120 a notch (+ away from the user)
//   key NAME             a character or a key name (Enter, Escape, Left, F5, ...)
//   type TEXT            the rest of the line, key by key
// Each prints one result line, e.g. "click 115 105".
//
// A handled line prints what the handler answers; a failed check prints its
// line and makes the run end with 1; a line nobody knows stops the run with
// 2 and its line number.
//
// Calls: the script's thread.
#pragma once

#include "platform/InputDriver.h"

#include <functional>
#include <istream>
#include <ostream>
#include <string>

namespace cindral {

struct ScriptLineAnswer {
    bool known = false;  // the handler knows the line
    bool passed = true;  // a check held
    std::string output;  // the result line
};

// Runs on the editor thread, inside the driver's sync.
using EditorLineHandler = std::function<ScriptLineAnswer(const std::string& line)>;
// The window point of a target word; false when it names nothing shown.
// Runs on the editor thread, inside the driver's sync.
using TargetResolver = std::function<bool(const std::string& word, int* x, int* y)>;

// Runs the script; answers 0, 1 (a check failed) or 2 (an unknown or broken
// line, a target that names nothing, or input that could not be sent).
int RunInputScript(std::istream& script, InputDriver& driver, const EditorLineHandler& handler, std::ostream& out,
                   const TargetResolver& resolver = nullptr);

}  // namespace cindral
