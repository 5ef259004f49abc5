// The render script's text: one command a line, parsed on its own so that
// any tool that plays scripts (the render tool, a host tool) reads them
// alike. Parsing checks the syntax and the ranges a line can check by
// itself; what depends on the engine (a parameter used in this mode, an
// input sample before the current time) is the runner's to check.
//
// Script lines ('#' starts a comment anywhere):
//   rate HZ | tempo BPM | block FRAMES         (defaults 48000, 120, 512)
//   mode N                                     operation mode 1-4 (no bank exchange:
//                                              follow it with init for its defaults)
//   init                                       initialise the bank with its defaults
//   builtin                                    load the built-in bank, as a new plug-in
//                                              object does
//   param INDEX VALUE                          SetParam raw, then OnParamChange with flags 7
//                                              ('param 6 N' switches as the plug-in does,
//                                              with its mode bank)
//   play | stop | position PPQ [SAMPLES]       host transport (PPQ may be negative: a
//                                              count-in before the song's start); SAMPLES
//                                              the host's sample position there (default:
//                                              PPQ at the tempo, to the nearest sample),
//                                              which runs on with the transport
//   position none                              the host plays without a musical position
//                                              until the next 'position PPQ'
//   jitter MS                                  the song position of each block the transport
//                                              runs on into (not a start, a 'position' or a
//                                              tempo change) off by up to +-MS milliseconds,
//                                              as hosts round it to their ticks (0 to 100;
//                                              0 ends it); the same offsets in every tool
//   at SAMPLE on NOTE VELOCITY [CHANNEL]       MIDI input at exactly SAMPLE, channel
//   at SAMPLE off NOTE [CHANNEL]               1-16 (default 1)
//   at SAMPLE cc NUMBER VALUE [CHANNEL]
//   at SAMPLE program NUMBER [CHANNEL]         program change 0-127
//   at SAMPLE bend VALUE [CHANNEL]             pitch bend 0-16383, 8192 the centre
//   at SAMPLE pressure VALUE [CHANNEL]         channel pressure
//   at SAMPLE poly NOTE VALUE [CHANNEL]        polyphonic pressure
//   run SAMPLES                                whole blocks, the last one shortened
// Lines only a host tool plays (a host's own actions on a plug-in module):
//   restore                                    the host reads every parameter and sets
//                                              each one again, as at a session's load
//   text INDEX TEXT                            sets the parameter from a text, as a
//                                              host's text entry (the rest of the line)
//   expect values-changed N                    the module told the host N times since
//                                              the last such line that its values changed
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/EngineHost.h"

namespace cindral::render {

struct ScriptCommand {
    enum class Kind {
        kNone,
        kRate,
        kTempo,
        kBlock,
        kMode,
        kInit,
        kBuiltin,
        kParam,
        kPlay,
        kStop,
        kPosition,
        kPositionNone,
        kJitter,
        kRun,
        kInput,
        kRestore,
        kText,
        kExpectValuesChanged
    };
    Kind kind = Kind::kNone;  // kNone: an empty or comment line
    double number = 0;        // rate, tempo, position, jitter
    int64_t value = 0;        // block, mode, run, expect: its number; param, text: the index;
                              // position: the sample position, when samplesGiven
    int64_t value2 = 0;       // param: the value
    int64_t sample = 0;       // input: its sample
    uint8_t status = 0;       // input: the MIDI message
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    std::string text;  // text: the host's text
    bool samplesGiven = false;  // position: a sample position follows the quarters
};

// Parses one line (without its line end). On a bad line answers false with
// a message without the line number.
bool ParseScriptLine(const std::string& line, ScriptCommand* out, std::string* error);

// Reads a script line by line: a UTF-8 byte-order mark at its start is
// skipped, a line end may be CR LF, and a line holding a NUL byte (not a
// text file) is an error that says so.
class ScriptReader {
public:
    explicit ScriptReader(std::istream& in) : mIn(in) {}
    enum class Result { kCommand, kEnd, kError };
    // The next command; *error gets "line N: message" on kError.
    Result Next(ScriptCommand* out, std::string* error);
    int LineNumber() const { return mLine; }

private:
    std::istream& mIn;
    int mLine = 0;
};

// Reads every command of `in` and hands it to execute(command, its line
// number, error); stops at the first bad line with "line N: message". The
// caller's thread.
bool RunScriptLines(std::istream& in,
                    const std::function<bool(const ScriptCommand& c, int line, std::string* error)>& execute,
                    std::string* error);

// The host's sample position for a song position of `ppq` quarters, as a
// host of one tempo counts it: to the nearest sample.
int64_t SamplesOfPosition(double ppq, double tempo, double sampleRate);

// The song position's jitter for the block that starts at `blockStart`:
// up to +-maxMs milliseconds, at random but the same for every runner.
double PositionJitterMs(int64_t blockStart, double maxMs);

// An input line's message at its sample.
struct ScriptInput {
    int64_t sample = 0;
    IMidiMsg msg;
};

// The message of an input command; false with a message when its sample
// lies before `now`, which a runner can no longer deliver. The caller's
// thread.
bool InputAt(const ScriptCommand& c, int64_t now, ScriptInput* in, std::string* error);

// The script's input waiting for its blocks: kept in script order, and
// during a run handed over by sample (equal samples in script order), each
// message with its offset before the block that holds its sample, as a host
// hands input over. The runner's thread.
class PendingInput {
public:
    void Add(const ScriptInput& in) { mPending.push_back(in); }
    // Orders what waits by sample, for a run.
    void BeginRun();
    // take(msg) for each message whose sample lies in [start, start + frames),
    // its offset counted from `start`.
    template <class Take>
    void TakeBlock(int64_t start, int32_t frames, Take&& take) {
        while (mTaken < mPending.size() && mPending[mTaken].sample < start + frames) {
            const ScriptInput& in = mPending[mTaken++];
            IMidiMsg m = in.msg;
            m.offset = static_cast<int32_t>(in.sample - start);
            take(m);
        }
    }
    // Drops what the run handed over.
    void EndRun();

private:
    std::vector<ScriptInput> mPending;
    size_t mTaken = 0;
};

}  // namespace cindral::render
