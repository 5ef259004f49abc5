/*
 * Plays a line-based script against the editor. Each line is first tried as an input verb (click,
 * dblclick, move, wheel, key, type) and sent straight through the input driver. Any other line
 * goes to the editor's line handler inside driver.Sync, and its answer is printed. Blank lines and
 * lines whose first non-blank character is '#' are skipped. The result is 0 when every check
 * passed and 1 when one failed, in which case the run goes on. It is 2 at the first failed input,
 * unanswered sync or unknown line, and the run stops there.
 */
#include "tools/X11Script.h"

#include <sstream>

namespace cindral {
namespace {

bool ButtonOf(const std::string& name, int* button) {
    // A missing or empty button word means the left button (1), so "click X Y" and "click X Y L"
    // send the same click.
    if (name.empty() || name == "L")
        *button = 1;
    else if (name == "M")
        *button = 2;
    else if (name == "R")
        *button = 3;
    else
        return false;
    return true;
}

// Sends one input line; false when the line is broken or the input failed.
bool SendInput(const std::string& verb, std::istringstream& args, const std::string& line, X11InputDriver& d,
               bool* known) {
    *known = true;
    int x = 0, y = 0;
    if (verb == "click") {
        std::string b;
        int button = 1;
        if (!(args >> x >> y)) return false;
        // The button word is optional; when it is absent the read fails, b stays empty and
        // ButtonOf picks the left button.
        args >> b;
        return ButtonOf(b, &button) && d.Click(x, y, button);
    }
    if (verb == "dblclick") return (args >> x >> y) && d.Click(x, y) && d.Click(x, y);
    if (verb == "move") return (args >> x >> y) && d.Move(x, y);
    if (verb == "wheel") {
        int delta = 0;
        // The delta must be a whole number of 120 steps: 240 sends Wheel(x, y, 2), and 100 is
        // refused as a broken line.
        return (args >> x >> y >> delta) && delta % 120 == 0 && d.Wheel(x, y, delta / 120);
    }
    if (verb == "key") {
        std::string name;
        return (args >> name) && d.Key(name);
    }
    if (verb == "type") {
        // The text is everything after the first "type " in the line, inner spaces kept: "type a
        // b" sends "a b".
        const size_t at = line.find("type ");
        return at != std::string::npos && d.Type(line.substr(at + 5));
    }
    *known = false;
    return false;
}

}  // namespace

int RunX11Script(std::istream& script, X11InputDriver& driver, const EditorLineHandler& handler, std::ostream& out) {
    int result = 0;
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        // A trailing carriage return is dropped, so scripts with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
        std::istringstream args(line);
        std::string verb;
        args >> verb;
        bool known = false;
        if (SendInput(verb, args, line, driver, &known)) {
            out << line << "\n";
            continue;
        }
        if (known) {
            out << "line " << number << ": input failed: " << line << "\n";
            return 2;
        }
        ScriptLineAnswer answer;
        if (!driver.Sync([&] {
                if (handler) answer = handler(line);
            })) {
            out << "line " << number << ": the editor did not answer\n";
            return 2;
        }
        if (!answer.known) {
            out << "line " << number << ": unknown line: " << line << "\n";
            return 2;
        }
        out << answer.output << "\n";
        if (!answer.passed) {
            out << "FAILED: " << line << "\n";
            result = 1;
        }
    }
    return result;
}

}  // namespace cindral
