/*
 * Turns script text into ScriptCommand values and supplies the helpers a runner needs around them.
 * ParseScriptLine strips the comment, splits the line into words and hands them to the parser that
 * kCommands lists for the first word; each parser checks its word count and ranges and fills only
 * the fields its kind uses. ScriptReader feeds it line by line, skipping blank and comment lines,
 * and RunScriptLines passes each command with its line number to the caller's execute until the
 * end or the first failure. The remaining functions turn positions into samples, derive each
 * block's jitter, check an input's time and order PendingInput for a run.
 */
#include "tools/ScriptParser.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <sstream>
#include <vector>

#include "engine/ParamIndex.h"

namespace cindral::render {

namespace {

// Block frames are capped at 1048576, and run lengths and given sample positions at plus or minus
// 2^40.
constexpr int64_t kMaxBlock = 1 << 20;
constexpr int64_t kMaxRun = INT64_C(1) << 40;
constexpr double kMaxJitterMs = 100.0;

std::vector<std::string> Tokens(const std::string& line) {
    // Everything from the first '#' on is dropped before splitting, so "run 512 # warm-up" gives
    // two words and a line of blanks gives none.
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

// The whole word must be a base-10 integer: "12x" fails because strtoll stops before the end, and
// a value beyond long long fails through ERANGE; a leading sign is accepted.
bool ParseInt(const std::string& s, int64_t* out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    *out = v;
    return true;
}

bool ParseNumber(const std::string& s, double* out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Besides trailing junk and overflow, the "inf" and "nan" spellings that strtod accepts are
    // refused by the isfinite test.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Always false, so a parser can end with return Fail(...).
bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// An integer value in lo..hi, or a message naming what was expected.
bool IntArg(const std::string& s, int64_t lo, int64_t hi, const char* what, int64_t* out, std::string* error) {
    // On a range failure *out already holds the parsed value, which callers never use because they
    // return at once; the message reads, for example, "note must be a whole number 0..127, got
    // '200'".
    if (!ParseInt(s, out) || *out < lo || *out > hi) {
        std::ostringstream m;
        m << what << " must be a whole number " << lo << ".." << hi << ", got '" << s << "'";
        return Fail(error, m.str());
    }
    return true;
}

// The MIDI input kinds of an 'at' line: their word, the usage, and how
// many data values follow before the optional channel.
struct InputKind {
    const char* word;
    const char* usage;
    uint8_t type;
    int values;
};

// The values count fixes where the optional channel sits: "on" has its data in words 3 and 4, so a
// channel, if any, is word 5.
constexpr InputKind kInputKinds[] = {
    {"on", "at SAMPLE on NOTE VELOCITY [CHANNEL]", 0x90, 2},
    {"off", "at SAMPLE off NOTE [CHANNEL]", 0x80, 1},
    {"cc", "at SAMPLE cc NUMBER VALUE [CHANNEL]", 0xB0, 2},
    {"program", "at SAMPLE program NUMBER [CHANNEL]", 0xC0, 1},
    {"bend", "at SAMPLE bend VALUE [CHANNEL]", 0xE0, 1},
    {"pressure", "at SAMPLE pressure VALUE [CHANNEL]", 0xD0, 1},
    {"poly", "at SAMPLE poly NOTE VALUE [CHANNEL]", 0xA0, 2},
};

bool ParseInput(const std::vector<std::string>& t, ScriptCommand* out, std::string* error) {
    if (t.size() < 3)
        return Fail(error,
                    "usage: at SAMPLE on|off|cc|program|bend|pressure|poly VALUES [CHANNEL] (see the script format)");
    // Only non-negative here; whether the sample lies before the current time is InputAt's check.
    if (!IntArg(t[1], 0, INT64_MAX, "sample", &out->sample, error)) return false;
    const InputKind* kind = nullptr;
    for (const InputKind& k : kInputKinds)
        if (t[2] == k.word) kind = &k;
    if (!kind) return Fail(error, "unknown input '" + t[2] + "' (on, off, cc, program, bend, pressure or poly)");
    // For "off" (one value) chArg is 4, so the line must have 4 words, or 5 with a channel.
    const size_t first = 3, chArg = first + static_cast<size_t>(kind->values);
    // Past this check every t[3] and t[4] read in the switch exists for its kind.
    if (t.size() < chArg || t.size() > chArg + 1) return Fail(error, std::string("usage: ") + kind->usage);
    int64_t v1 = 0, v2 = 0, ch = 1;
    switch (kind->type) {
        case 0x90:
            if (!IntArg(t[3], 0, 127, "note", &v1, error) || !IntArg(t[4], 0, 127, "velocity", &v2, error))
                return false;
            break;
        case 0x80:
            if (!IntArg(t[3], 0, 127, "note", &v1, error)) return false;
            break;
        case 0xB0:
            if (!IntArg(t[3], 0, 127, "controller", &v1, error) || !IntArg(t[4], 0, 127, "value", &v2, error))
                return false;
            break;
        case 0xC0:
            if (!IntArg(t[3], 0, 127, "program", &v1, error)) return false;
            break;
        case 0xE0: {
            int64_t bend = 0;
            if (!IntArg(t[3], 0, 16383, "bend", &bend, error)) return false;
            // The 14-bit value splits into two 7-bit bytes: 8192 gives data1 0 and data2 64.
            v1 = bend & 0x7F;  // low 7 bits first, as the message carries them
            v2 = bend >> 7;
            break;
        }
        case 0xD0:
            if (!IntArg(t[3], 0, 127, "pressure", &v1, error)) return false;
            break;
        case 0xA0:
            if (!IntArg(t[3], 0, 127, "note", &v1, error) || !IntArg(t[4], 0, 127, "pressure", &v2, error))
                return false;
            break;
        default: break;
    }
    if (t.size() > chArg && !IntArg(t[chArg], 1, 16, "channel", &ch, error)) return false;
    out->kind = ScriptCommand::Kind::kInput;
    // Channel 1..16 becomes 0..15 in the low four bits, so "at 0 on 60 100 10" gives status 0x99.
    out->status = static_cast<uint8_t>(kind->type | (ch - 1));
    out->data1 = static_cast<uint8_t>(v1);
    out->data2 = static_cast<uint8_t>(v2);
    return true;
}

// One script line, split into words, as each command's parser meets it.
struct Line {
    const std::string& text;
    const std::vector<std::string>& t;
    std::string* error;

    // The command takes lo..hi words in all; otherwise the usage is the error.
    bool Count(size_t lo, size_t hi, const std::string& usage) const {
        if (t.size() < lo || t.size() > hi) return Fail(error, "usage: " + usage);
        return true;
    }
};

using Kind = ScriptCommand::Kind;

bool ParseRateOrTempo(const Line& l, ScriptCommand* out) {
    // One parser serves both words; the word picks the kind, the usage and the upper bound (1e6
    // for rate, 10000 for tempo).
    const bool rate = l.t[0] == "rate";
    if (!l.Count(2, 2, rate ? "rate HZ" : "tempo BPM")) return false;
    const double hi = rate ? 1e6 : 10000.0;
    double x = 0;
    // The negated comparison rejects zero and every negative number.
    if (!ParseNumber(l.t[1], &x) || !(x > 0) || x > hi) {
        std::ostringstream m;
        m << l.t[0] << " must be a number above 0 and at most " << hi << ", got '" << l.t[1] << "'";
        return Fail(l.error, m.str());
    }
    out->kind = rate ? Kind::kRate : Kind::kTempo;
    out->number = x;
    return true;
}

// A command of one whole-number argument in lo..hi.
template <Kind kKind, int64_t kLo, int64_t kHi>
bool ParseCount(const Line& l, ScriptCommand* out) {
    const std::string& cmd = l.t[0];
    // The usage names the argument by kind: "run SAMPLES", "block FRAMES", otherwise "mode N".
    if (!l.Count(2, 2, cmd + (kKind == Kind::kRun ? " SAMPLES" : kKind == Kind::kBlock ? " FRAMES" : " N")) ||
        !IntArg(l.t[1], kLo, kHi, cmd.c_str(), &out->value, l.error))
        return false;
    out->kind = kKind;
    return true;
}

// A command that is its word alone.
template <Kind kKind>
bool ParseWord(const Line& l, ScriptCommand* out) {
    // The usage is the word itself, so "play now" fails with "usage: play".
    if (!l.Count(1, 1, l.t[0])) return false;
    out->kind = kKind;
    return true;
}

bool ParseParam(const Line& l, ScriptCommand* out) {
    if (!l.Count(3, 3, "param INDEX VALUE") ||
        !IntArg(l.t[1], 0, kParamPageSelected, "parameter index", &out->value, l.error) ||
        !IntArg(l.t[2], INT32_MIN, INT32_MAX, "parameter value", &out->value2, l.error))
        return false;
    out->kind = Kind::kParam;
    return true;
}

bool ParsePosition(const Line& l, ScriptCommand* out) {
    if (!l.Count(2, 3, "position PPQ [SAMPLES] | position none")) return false;
    // "none" must stand alone; a sample position after it is an error.
    if (l.t[1] == "none") {
        if (l.t.size() > 2) return Fail(l.error, "usage: position none");
        out->kind = Kind::kPositionNone;
        return true;
    }
    // Any finite number is accepted, negative ones included, for a count-in.
    if (!ParseNumber(l.t[1], &out->number))
        return Fail(l.error, "position must be a number of quarter notes or 'none', got '" + l.t[1] + "'");
    if (l.t.size() > 2) {
        if (!IntArg(l.t[2], -kMaxRun, kMaxRun, "sample position", &out->value, l.error)) return false;
        // samplesGiven tells the runner to take value as the host's sample position instead of
        // deriving it from the quarters.
        out->samplesGiven = true;
    }
    out->kind = Kind::kPosition;
    return true;
}

bool ParseJitter(const Line& l, ScriptCommand* out) {
    if (!l.Count(2, 2, "jitter MS")) return false;
    // The negated test rejects negatives; 0 is accepted and ends the jitter.
    if (!ParseNumber(l.t[1], &out->number) || !(out->number >= 0) || out->number > kMaxJitterMs)
        return Fail(l.error, "jitter must be a number of milliseconds from 0 to 100, got '" + l.t[1] + "'");
    out->kind = Kind::kJitter;
    return true;
}

bool ParseAt(const Line& l, ScriptCommand* out) { return ParseInput(l.t, out, l.error); }

bool ParseText(const Line& l, ScriptCommand* out) {
    if (!l.Count(3, SIZE_MAX, "text INDEX TEXT") ||
        !IntArg(l.t[1], 0, kParamPageSelected, "parameter index", &out->value, l.error))
        return false;
    // The text as written after the index, inner blanks kept.
    std::istringstream in(l.text.substr(0, l.text.find('#')));
    std::string word, rest;
    in >> word >> word;
    std::getline(in, rest);
    const size_t start = rest.find_first_not_of(" \t");
    const size_t end = rest.find_last_not_of(" \t\r");
    out->text = rest.substr(start, end - start + 1);
    out->kind = Kind::kText;
    return true;
}

bool ParseExpect(const Line& l, ScriptCommand* out) {
    if (!l.Count(3, 3, "expect values-changed N")) return false;
    // values-changed is the only expectation this parser accepts.
    if (l.t[1] != "values-changed") return Fail(l.error, "unknown expectation '" + l.t[1] + "' (values-changed)");
    if (!IntArg(l.t[2], 0, INT32_MAX, "count", &out->value, l.error)) return false;
    out->kind = Kind::kExpectValuesChanged;
    return true;
}

struct CommandParser {
    const char* word;
    bool (*parse)(const Line&, ScriptCommand*);
};

// Lookup is linear and by exact, case-sensitive word; both "rate" and "tempo" map to one parser.
constexpr CommandParser kCommands[] = {
    {"rate", ParseRateOrTempo},
    {"tempo", ParseRateOrTempo},
    {"block", ParseCount<Kind::kBlock, 1, kMaxBlock>},
    {"mode", ParseCount<Kind::kMode, 1, 4>},
    {"init", ParseWord<Kind::kInit>},
    {"builtin", ParseWord<Kind::kBuiltin>},
    {"param", ParseParam},
    {"play", ParseWord<Kind::kPlay>},
    {"stop", ParseWord<Kind::kStop>},
    {"position", ParsePosition},
    {"jitter", ParseJitter},
    {"run", ParseCount<Kind::kRun, 0, kMaxRun>},
    {"at", ParseAt},
    {"restore", ParseWord<Kind::kRestore>},
    {"text", ParseText},
    {"expect", ParseExpect},
};

}  // namespace

bool ParseScriptLine(const std::string& line, ScriptCommand* out, std::string* error) {
    *out = ScriptCommand{};
    const std::vector<std::string> t = Tokens(line);
    if (t.empty()) return true;
    for (const CommandParser& c : kCommands)
        if (t[0] == c.word) return c.parse(Line{line, t, error}, out);
    return Fail(error, "unknown command '" + t[0] + "'");
}

ScriptReader::Result ScriptReader::Next(ScriptCommand* out, std::string* error) {
    std::string line;
    while (std::getline(mIn, line)) {
        ++mLine;
        // The byte-order mark is skipped only on the first line.
        if (mLine == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        // Dropping a trailing CR makes CR LF scripts parse exactly like LF ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string message;
        // A NUL byte is reported before any parsing, whatever else the line holds.
        if (line.find('\0') != std::string::npos) {
            message = "the line holds a NUL byte: the script must be a text file";
        } else if (ParseScriptLine(line, out, &message)) {
            // Blank and comment lines are skipped here, yet still counted in mLine, so later line
            // numbers match the file.
            if (out->kind == ScriptCommand::Kind::kNone) continue;
            return Result::kCommand;
        }
        if (error) *error = "line " + std::to_string(mLine) + ": " + message;
        return Result::kError;
    }
    return Result::kEnd;
}

bool RunScriptLines(std::istream& in,
                    const std::function<bool(const ScriptCommand& c, int line, std::string* error)>& execute,
                    std::string* error) {
    ScriptReader reader(in);
    ScriptCommand c;
    for (;;) {
        std::string message;
        switch (reader.Next(&c, &message)) {
            case ScriptReader::Result::kEnd: return true;
            case ScriptReader::Result::kError:
                // Next has already prefixed the line number, so its message passes on unchanged.
                if (error) *error = message;
                return false;
            case ScriptReader::Result::kCommand: break;
        }
        if (!execute(c, reader.LineNumber(), &message)) {
            // execute's message carries no line number; it gets one here.
            if (error) *error = "line " + std::to_string(reader.LineNumber()) + ": " + message;
            return false;
        }
    }
}

int64_t SamplesOfPosition(double ppq, double tempo, double sampleRate) {
    // Quarters times 60/tempo gives seconds, times the rate gives samples: 4 quarters at 120 BPM
    // and 48000 Hz give 96000. A tempo of 0 or below gives 0.
    const double samples = tempo > 0 ? ppq * 60.0 / tempo * sampleRate : 0.0;
    // Beyond what 64 bits hold no position is meaningful.
    return std::llround(std::clamp(samples, -9.0e18, 9.0e18));
}

double PositionJitterMs(int64_t blockStart, double maxMs) {
    // A hash of the block's start (splitmix64): no state, so a runner that
    // splits or replays a run finds the same offsets.
    uint64_t z = static_cast<uint64_t>(blockStart) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits scaled to [0, 1) map to [-maxMs, maxMs): unit 0.75 with maxMs 10 gives 5 ms.
    const double unit = static_cast<double>(z >> 11) / static_cast<double>(UINT64_C(1) << 53);  // 0 .. 1
    return (2.0 * unit - 1.0) * maxMs;
}

bool InputAt(const ScriptCommand& c, int64_t now, ScriptInput* in, std::string* error) {
    // An input at exactly the current time is still accepted.
    if (c.sample < now) {
        std::ostringstream m;
        m << "sample " << c.sample << " lies before the current time " << now;
        if (error) *error = m.str();
        return false;
    }
    *in = ScriptInput{c.sample, {}};
    in->msg.status = c.status;
    in->msg.data1 = c.data1;
    in->msg.data2 = c.data2;
    return true;
}

void PendingInput::BeginRun() {
    // A stable sort keeps script order among inputs of equal sample; resetting mTaken makes
    // TakeBlock start from the earliest input.
    std::stable_sort(mPending.begin(), mPending.end(),
                     [](const ScriptInput& a, const ScriptInput& b) { return a.sample < b.sample; });
    mTaken = 0;
}

void PendingInput::EndRun() {
    // Only inputs TakeBlock handed over are dropped; any whose sample lies beyond the run stay,
    // sorted, for the next run.
    mPending.erase(mPending.begin(), mPending.begin() + static_cast<std::ptrdiff_t>(mTaken));
    mTaken = 0;
}

}  // namespace cindral::render
