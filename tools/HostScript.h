// Plays a render script (tools/ScriptParser.h) through a plug-in module, as
// a host plays it: blocks with the host's transport, the script's input at
// its samples, and everything the plug-in sends handed to a sink block by
// block, with absolute sample times, as the render tool hands the engine's.
//
// What differs from the render tool: values and controllers reach the
// plug-in as its hosts deliver them (HostedPlugin), a sample rate or block
// size takes effect through the plug-in's set-up, and 'init' and 'builtin'
// are refused: a plug-in object starts from its built-in bank and no host
// can initialise it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/HostedPlugin.h"
#include "tools/RenderScript.h"
#include "tools/ScriptParser.h"

namespace cindral::host {

class HostScriptRunner {
public:
    static constexpr double kDefaultRate = 48000.0;
    static constexpr double kDefaultTempo = 120.0;
    static constexpr int32_t kDefaultBlock = 512;

    // The plug-in must be set up at the defaults above. Every call below:
    // the host's main thread.
    HostScriptRunner(HostedPlugin& plugin, render::RenderSink& sink);

    // Reports the starting tempo to the sink; false with its message.
    bool Start(std::string* error);
    // Runs one command; on a bad one answers false with a message (without
    // the line number).
    bool Execute(const render::ScriptCommand& c, std::string* error);
    // Runs every line; stops at the first bad one with "line N: message".
    bool Run(std::istream& in, std::string* error);

    int64_t Now() const { return mNow; }

private:
    bool RunSamples(int64_t samples);
    double SongPosAt(int64_t sample) const;
    // The song position the host reports for the block at `sample`: with
    // its jitter, 0 without a musical position.
    double ReportedPosAt(int64_t sample) const;
    int64_t ProjectSampleAt(int64_t sample) const;
    void Anchor();
    bool NoteTempo(std::string* error);

    HostedPlugin& mPlugin;
    render::RenderSink& mSink;
    double mRate = kDefaultRate;
    double mTempo = kDefaultTempo;
    int32_t mBlock = kDefaultBlock;
    bool mPlaying = false;
    bool mPositionKnown = true;  // false after 'position none'
    double mJitterMs = 0;
    int64_t mNow = 0;
    // The transport's position is the anchor's plus the samples since it.
    int64_t mAnchorSample = 0;
    double mAnchorPos = 0.0;
    int64_t mAnchorProjectSample = 0;
    render::PendingInput mPending;
};

}  // namespace cindral::host
