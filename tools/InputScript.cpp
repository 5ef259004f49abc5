/*
 * Plays an input script against an editor through an InputDriver, one line at a time, and writes a
 * transcript to `out`. Blank lines and lines whose first non-blank character is '#' are skipped.
 * For the pointer verbs, words holding ':' are first turned into "X Y" by the resolver, which runs
 * inside the driver's Sync. A line whose verb SendInput does not know goes to the handler, also
 * inside Sync. The result is 2 at the first broken line, failed input, unanswered or unknown line
 * (stopping there), otherwise 1 if any handled line did not pass, else 0.
 */
#include "tools/InputScript.h"

#include <sstream>

namespace cindral {
namespace {

// An empty name or "L" is button 1, "M" 2 and "R" 3; any other name is refused.
bool ButtonOf(const std::string& name, int* button) {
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
bool SendInput(const std::string& verb, std::istringstream& args, const std::string& line, InputDriver& d,
               bool* known) {
    *known = true;
    int x = 0, y = 0;
    if (verb == "click") {
        std::string b;
        int button = 1;
        if (!(args >> x >> y)) return false;
        // The button word is optional: when none follows, `b` stays empty and the click uses
        // button 1.
        args >> b;
        return ButtonOf(b, &button) && d.Click(x, y, button);
    }
    // Two plain clicks at the same spot, each with the driver's default button.
    if (verb == "dblclick") return (args >> x >> y) && d.Click(x, y) && d.Click(x, y);
    if (verb == "drag") {
        int x1 = 0, y1 = 0;
        if (!(args >> x >> y >> x1 >> y1) || !d.Move(x, y) || !d.Press(1)) return false;
        // Steps, so that the editor sees a drag and not a jump.
        constexpr int kSteps = 16;
        // Integer steps from the start to the end: for x going from 0 to 100, step 1 lands at 6
        // and step 16 exactly at 100.
        for (int i = 1; i <= kSteps; ++i)
            if (!d.Move(x + (x1 - x) * i / kSteps, y + (y1 - y) * i / kSteps)) return false;
        return d.Release(1);
    }
    if (verb == "move") return (args >> x >> y) && d.Move(x, y);
    if (verb == "wheel") {
        int delta = 0;
        // Only whole notches of 120 are taken: 240 gives 2 notches, -120 gives -1, and 60 is
        // refused.
        return (args >> x >> y >> delta) && delta % 120 == 0 && d.Wheel(x, y, delta / 120);
    }
    if (verb == "key") {
        std::string name;
        return (args >> name) && d.Key(name);
    }
    if (verb == "type") {
        // The text is everything after the first "type " of the raw line, so its spaces are kept.
        const size_t at = line.find("type ");
        return at != std::string::npos && d.Type(line.substr(at + 5));
    }
    *known = false;
    return false;
}

// The pointer input line with its target words replaced by "X Y"; false with
// the word that names nothing.
bool ResolveTargets(const std::string& line, InputDriver& d, const TargetResolver& resolver, std::string* resolved,
                    std::string* failed) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    *resolved = line;
    if (!resolver) return true;
    std::string out = word;
    while (words >> word) {
        // The resolver runs inside the driver's Sync; a failed Sync counts as a name that shows
        // nothing.
        if (word.find(':') != std::string::npos) {
            int x = 0, y = 0;
            bool ok = false;
            if (!d.Sync([&] { ok = resolver(word, &x, &y); }) || !ok) {
                *failed = word;
                return false;
            }
            // Two words, so that SendInput reads them as x and y.
            word = std::to_string(x) + " " + std::to_string(y);
        }
        out += " " + word;
    }
    *resolved = out;
    return true;
}

}  // namespace

int RunInputScript(std::istream& script, InputDriver& driver, const EditorLineHandler& handler, std::ostream& out,
                   const TargetResolver& resolver) {
    int result = 0;
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        // Only these verbs name targets; 'key' and 'type' lines are sent as written.
        const bool input = verb == "click" || verb == "dblclick" || verb == "drag" || verb == "move" || verb == "wheel";
        std::string resolved = line, failed;
        if (input && !ResolveTargets(line, driver, resolver, &resolved, &failed)) {
            out << "line " << number << ": no control shown for " << failed << "\n";
            return 2;
        }
        std::istringstream args(resolved);
        args >> verb;
        bool known = false;
        if (SendInput(verb, args, resolved, driver, &known)) {
            out << resolved << "\n";
            continue;
        }
        // A known verb that failed had bad arguments or a driver that refused the input; either
        // one ends the run.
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
        // A failed check is reported, but the script goes on to its next line.
        if (!answer.passed) {
            out << "FAILED: " << line << "\n";
            result = 1;
        }
    }
    return result;
}

}  // namespace cindral
