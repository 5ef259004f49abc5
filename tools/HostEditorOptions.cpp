// The options of cindral-host's editor run (HostEditor.h), shared by every
// platform's build of the tool.
#include <cstdlib>
#include <string>

#include "tools/HostEditor.h"

namespace cindral::host {

namespace {

// Accepts only a whole decimal string: strtol must consume characters and stop at the terminator,
// so "" and "12x" fail. Values below the minimum or above one million fail and leave *out
// unchanged, which also keeps the cast to int in range. For example, "3" gives 3, and "-1" fails a
// minimum of 0.
bool ParseCount(const char* text, int minimum, int* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < minimum || v > 1000000) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

// ---- Options ----------------------------------------------------------------------------

bool HostEditorOptions::TakeOption(int argc, char** argv, int* i, std::string* error) {
    const std::string arg = argv[*i];
    // Gives null when the command line ends before that value, so every option checks its values
    // before reading them.
    auto value = [&](int k) { return *i + k < argc ? argv[*i + k] : nullptr; };
    if (arg == "--editor") {
        editor = true;
        return true;
    }
    if (arg == "--grab-after-ms") {
        // Both values must be present before the time is parsed. The time is written into
        // grabAfterMs only when it parses.
        if (value(1) == nullptr || value(2) == nullptr || !ParseCount(value(1), 0, &grabAfterMs)) {
            *error = "--grab-after-ms takes a time in milliseconds (0 or more) and a file";
            return false;
        }
        grabFile = value(2);
        // The grab options overwrite one another, so whichever comes last decides the file and
        // whether the grab is timed or settled.
        grabSettled = false;
        *i += 2;
        return true;
    }
    if (arg == "--grab") {
        if (value(1) == nullptr || *value(1) == '\0') {
            *error = "--grab takes a file";
            return false;
        }
        grabFile = value(1);
        grabSettled = true;
        grabAfterMs = -1;
        *i += 1;
        return true;
    }
    if (arg == "--host-display") {
        if (value(1) == nullptr || *value(1) == '\0') {
            *error = "--host-display takes an X display's name";
            return false;
        }
        hostDisplay = value(1);
        *i += 1;
        return true;
    }
    if (arg == "--host-embed") {
        // A missing value becomes an empty string, which fails the check below and gives the
        // message.
        const std::string way = value(1) != nullptr ? value(1) : "";
        if (way != "at-once" && way != "create-notify") {
            *error = "--host-embed takes at-once or create-notify";
            return false;
        }
        hostEmbed = way == "at-once" ? HostEmbed::kAtOnce : HostEmbed::kOnCreateNotify;
        *i += 1;
        return true;
    }
    if (arg == "--cycles" || arg == "--instances") {
        const bool cyclesArg = arg == "--cycles";
        // One branch serves both counts: cycles may be 0, and instances must be 1 or more.
        if (value(1) == nullptr || !ParseCount(value(1), cyclesArg ? 0 : 1, cyclesArg ? &cycles : &instances)) {
            *error = arg + (cyclesArg ? " takes a count of 0 or more" : " takes a count of 1 or more");
            return false;
        }
        *i += 1;
        return true;
    }
    // An argument that is none of these gives false with *i unmoved and *error unset.
    return false;
}

// Each field is compared with its default in this order, and the first one that differs without
// --editor names the conflict. A --grab alone leaves grabAfterMs at -1, so the grabSettled check
// is the one that reports it.
std::string HostEditorOptions::Conflict() const {
    if (editor) return "";
    if (grabAfterMs >= 0) return "--grab-after-ms needs --editor";
    if (grabSettled) return "--grab needs --editor";
    if (cycles > 0) return "--cycles needs --editor";
    if (instances != 1) return "--instances needs --editor";
    if (!hostDisplay.empty()) return "--host-display needs --editor";
    if (hostEmbed != HostEmbed::kAtOnce) return "--host-embed needs --editor";
    return "";
}

const char* HostEditorOptions::Usage() {
    return "  --editor          open the module's editor in a window of the host's while the script plays\n"
           "                    in real time\n"
           "  --grab FILE       write the host's window with the editor as a PNG once the script has played\n"
           "                    and the editor has settled\n"
           "  --grab-after-ms MS FILE  the same MS ms after it opened, once what the editor drew is shown\n"
           "  --cycles N        close and reopen the editor N times while the script plays\n"
           "  --instances N     play through N plug-in objects, each with its own window\n"
           "  --host-display D  the host's own windows on X display D (the editor keeps $DISPLAY)\n"
           "  --host-embed at-once|create-notify  how the host takes the editor's window into its own: it\n"
           "                    looks for it as the attach returns (at-once, the default), or it hears of\n"
           "                    it only by its CreateNotify, reading its socket only when that wakes it\n";
}

}  // namespace cindral::host
