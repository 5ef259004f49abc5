/*
 * HostScriptRunner plays a parsed script through one HostedPlugin while keeping the host's
 * transport itself: a sample clock mNow, tempo, rate, block size, play state, and an anchor from
 * which song position and project sample are extrapolated. Run hands each script line to Execute.
 * Commands that change tempo, rate or play state re-anchor first, so positions carry on from where
 * they were. A run command splits its time into blocks of at most mBlock samples, gives each block
 * its queued input in Process, and passes the plug-in's output to the sink. Start reports the
 * opening tempo to the sink, and each later tempo or rate change reports again.
 */
#include "tools/HostScript.h"

#include <algorithm>
#include <cmath>
#include <istream>

#include "engine/ParamIndex.h"

namespace cindral::host {

using render::ScriptCommand;

HostScriptRunner::HostScriptRunner(HostedPlugin& plugin, render::RenderSink& sink) : mPlugin(plugin), mSink(sink) {}

bool HostScriptRunner::Start(std::string* error) { return NoteTempo(error); }

bool HostScriptRunner::NoteTempo(std::string* error) {
    std::string message;
    if (mSink.Tempo({mNow, mTempo, mRate}, &message)) return true;
    if (error) *error = message;
    return false;
}

// Gives quarter notes past the anchor: samples divided by rate gives seconds, and tempo divided by
// 60 gives beats per second. For example, 48000 samples at 48 kHz and 120 bpm add 2.0. While
// stopped the position stays at the anchor.
double HostScriptRunner::SongPosAt(int64_t sample) const {
    if (!mPlaying) return mAnchorPos;
    return mAnchorPos + static_cast<double>(sample - mAnchorSample) / mRate * mTempo / 60.0;
}

double HostScriptRunner::ReportedPosAt(int64_t sample) const {
    // With no position known, the plug-in is told 0 and ppqKnown is false.
    if (!mPositionKnown) return 0.0;
    // A start, a locate and a new tempo land where they say; blocks after
    // them are rounded.
    const bool runsOn = mPlaying && sample != mAnchorSample;
    // Jitter in milliseconds becomes quarter notes: ms / 60000 gives minutes, times tempo. For
    // example, 0.5 ms at 120 bpm gives 0.001.
    const double jitter = runsOn ? render::PositionJitterMs(sample, mJitterMs) / 60000.0 * mTempo : 0.0;
    return SongPosAt(sample) + jitter;
}

int64_t HostScriptRunner::ProjectSampleAt(int64_t sample) const {
    return mPlaying ? mAnchorProjectSample + (sample - mAnchorSample) : mAnchorProjectSample;
}

// The position is frozen at mNow under the values in force before a change. mAnchorSample is set
// last because SongPosAt and ProjectSampleAt still read the old anchor.
void HostScriptRunner::Anchor() {
    mAnchorPos = SongPosAt(mNow);
    mAnchorProjectSample = ProjectSampleAt(mNow);
    mAnchorSample = mNow;
}

bool HostScriptRunner::RunSamples(int64_t samples) {
    const int64_t end = mNow + samples;
    mPending.BeginRun();
    std::vector<IMidiMsg> input, output;
    while (mNow < end) {
        // The last block of a run may be short. For example, 1000 samples with mBlock 256 give
        // blocks of 256, 256, 256 and 232.
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(mBlock, end - mNow));
        input.clear();
        output.clear();
        mPending.TakeBlock(mNow, n, [&](const IMidiMsg& m) { input.push_back(m); });
        HostTransport t;
        t.sampleRate = mRate;
        t.tempo = mTempo;
        t.ppq = ReportedPosAt(mNow);
        t.ppqKnown = mPositionKnown;
        t.samplePos = ProjectSampleAt(mNow);
        t.playing = mPlaying;
        mPlugin.Process(t, n, input, &output);
        // The plug-in's output is timed against this block, so EventSentAt is given the block's
        // start and length.
        for (const IMidiMsg& m : output) mSink.Event(render::EventSentAt(m, mNow, n));
        mNow += n;
    }
    mPending.EndRun();
    return true;
}

bool HostScriptRunner::Execute(const ScriptCommand& c, std::string* error) {
    using Kind = ScriptCommand::Kind;
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    switch (c.kind) {
        case Kind::kNone: return true;
        case Kind::kRate:
        case Kind::kTempo:
            // Re-anchoring before the new tempo or rate is stored keeps the position reached so
            // far under the old values.
            Anchor();
            if (c.kind == Kind::kTempo) {
                mTempo = c.number;
            } else {
                mRate = c.number;
                // A new rate takes effect as hosts apply one: deactivate, set up, activate.
                if (!mPlugin.Configure(mRate, mBlock, error)) return false;
            }
            return NoteTempo(error);
        // The block size is stored first so that Configure applies it, and every later run splits
        // by it.
        case Kind::kBlock: mBlock = static_cast<int32_t>(c.value); return mPlugin.Configure(mRate, mBlock, error);
        case Kind::kMode: return mPlugin.SetParam(kParamOperationMode, c.value, error);
        case Kind::kInit:
        case Kind::kBuiltin:
            return fail(std::string(c.kind == Kind::kInit ? "init" : "builtin") +
                        " is not available through a plug-in module: a plug-in object starts from its built-in "
                        "bank, and no host can initialise it");
        case Kind::kParam: return mPlugin.SetParam(static_cast<int>(c.value), c.value2, error);
        case Kind::kPlay:
        case Kind::kStop:
            Anchor();
            mPlaying = c.kind == Kind::kPlay;
            return true;
        case Kind::kPosition:
            // A locate jumps, so Anchor is not used. The project sample is taken as given, or is
            // derived from the position at the current tempo and rate.
            mAnchorPos = c.number;
            mAnchorProjectSample =
                c.samplesGiven ? c.value : render::SamplesOfPosition(c.number, mTempo, mRate);
            mAnchorSample = mNow;
            mPositionKnown = true;
            return true;
        // Only the reported position is hidden. The anchor keeps running, so playing time still
        // advances the song position.
        case Kind::kPositionNone: mPositionKnown = false; return true;
        case Kind::kJitter: mJitterMs = c.number; return true;
        case Kind::kRun: return RunSamples(c.value);
        case Kind::kRestore: return mPlugin.RestoreParams(error);
        case Kind::kText: return mPlugin.SetParamText(static_cast<int>(c.value), c.text, error);
        case Kind::kExpectValuesChanged: {
            int fromAudio = 0;
            // Notices sent from inside a process call fail before the count is compared. The count
            // must then equal the script's value exactly.
            const int n = mPlugin.TakeValuesChanged(&fromAudio);
            if (fromAudio > 0)
                return fail(std::to_string(fromAudio) +
                            " of the module's notices that its values changed came from inside a process call");
            if (n != c.value)
                return fail("the module told the host that its values changed " + std::to_string(n) + " time(s), not " +
                            std::to_string(c.value));
            return true;
        }
        case Kind::kInput: {
            render::ScriptInput in;
            // Input is checked when it is read and queued by its time, and the next run's blocks
            // take it.
            if (!render::InputAt(c, mNow, &in, error) || !mPlugin.CanTake(in.msg, error)) return false;
            mPending.Add(in);
            return true;
        }
    }
    // This is reached only by a kind that the switch does not list.
    return fail("unknown command");
}

bool HostScriptRunner::Run(std::istream& in, std::string* error) {
    return render::RunScriptLines(
        in, [this](const ScriptCommand& c, int /*line*/, std::string* message) { return Execute(c, message); }, error);
}

}  // namespace cindral::host
