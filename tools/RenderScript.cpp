/*
 * Plays a render script against a real ArpEngine with no host around it. ScriptRunner parses lines
 * into commands, keeps a simulated transport (tempo, rate, play state, and song and sample
 * positions anchored at a sample), and runs the engine in blocks. RenderHost stands in for the
 * host and stamps each MIDI message the engine sends with its absolute sample; HandOver sorts
 * those and passes them to the sink after every command and block. Tempo and rate changes also go
 * to the sink, so a MIDI file writer can follow them.
 */
#include "tools/RenderScript.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <sstream>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/Chunks.h"
#include "engine/ParamIndex.h"

namespace cindral::render {

RenderEvent EventSentAt(const IMidiMsg& m, int64_t blockStart, int32_t blockFrames) {
    RenderEvent e;
    // The absolute sample: a message at offset 5 in the block starting at 960 lands on 965.
    e.sample = blockStart + m.offset;
    e.offset = m.offset;
    e.blockFrames = blockFrames;
    e.status = m.status;
    e.data1 = m.data1;
    e.data2 = m.data2;
    return e;
}

void RenderHost::SendMidiMsg(const IMidiMsg& m) { events.push_back(EventSentAt(m, blockStart, blockFrames)); }

int RenderHost::GetMidiOutChannel() {
    if (!engine) return 0;
    // The bank's out channel, kept within 0..15; 0 when no engine is attached.
    return std::clamp<int>(engine->mBank.b[bank::kOutChannel], 0, 15);
}

// Without a sink, events go to the runner's own mKept.
ScriptRunner::ScriptRunner(RenderSink* sink) : mEngine(std::make_unique<ArpEngine>()), mSink(sink ? sink : &mKept) {
    mHost.engine = mEngine.get();
    mEngine->SetHost(&mHost);
    mEngine->InitEngine();
    // A new plug-in object's bank, short of the built-in bank it then loads:
    // scripts start from the defaults.
    mEngine->InitBank(InitScope::kWholeBank, kEditRefresh);
    // Delivers what the engine sent while being set up, then tells the sink the starting tempo and
    // rate.
    HandOver();
    NoteTempo(nullptr);
}

ScriptRunner::~ScriptRunner() = default;

double ScriptRunner::SongPosAt(int64_t sample) const {
    if (!mHost.playing) return mAnchorPos;
    // Quarters advance as seconds times BPM over 60: 48000 samples at 48000 Hz and 120 BPM add 2
    // quarters to the anchor. While stopped, the position holds.
    return mAnchorPos + static_cast<double>(sample - mAnchorSample) / mHost.sampleRate * mHost.tempo / 60.0;
}

double ScriptRunner::ReportedPosAt(int64_t sample) const {
    if (!mHost.songPosKnown) return 0.0;
    // A start, a locate and a new tempo land where they say; blocks after
    // them are rounded.
    const bool runsOn = mHost.playing && sample != mAnchorSample;
    // The jitter turns from milliseconds into quarters at the current tempo: 10 at 120 BPM is 0.02
    // quarters.
    const double jitter = runsOn ? PositionJitterMs(sample, mJitterMs) / 60000.0 * mHost.tempo : 0.0;
    return SongPosAt(sample) + jitter;
}

int64_t ScriptRunner::SamplePosAt(int64_t sample) const {
    return mHost.playing ? mAnchorSamplePos + (sample - mAnchorSample) : mAnchorSamplePos;
}

void ScriptRunner::Anchor() {
    // Must run before any tempo, rate or play-state change, so the position reached so far is kept
    // under the old values; mAnchorSample is set last because both calls read it.
    mAnchorPos = SongPosAt(mNow);
    mAnchorSamplePos = SamplePosAt(mNow);
    mAnchorSample = mNow;
}

bool ScriptRunner::NoteTempo(std::string* error) {
    std::string message;
    // The sink's message goes to a local string, so a null error still works.
    if (mSink->Tempo({mNow, mHost.tempo, mHost.sampleRate}, &message)) return true;
    if (error) *error = message;
    return false;
}

void ScriptRunner::HandOver() {
    // In time order, as a host's output queue has them (equal times keep the
    // order they were sent in).
    std::stable_sort(mHost.events.begin(), mHost.events.end(),
                     [](const RenderEvent& a, const RenderEvent& b) { return a.sample < b.sample; });
    for (const RenderEvent& e : mHost.events) mSink->Event(e);
    mHost.events.clear();
}

bool ScriptRunner::RunSamples(int64_t samples, std::string* /*error*/) {
    const int64_t end = mNow + samples;
    // Input reaches the engine by sample: each message of a block with its
    // offset, before the block, as a host hands them over.
    mPending.BeginRun();
    while (mNow < end) {
        // Splits the run into blocks of mBlock: 1200 samples with blocks of 512 give 512, 512 and
        // 176.
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(mBlock, end - mNow));
        mHost.blockStart = mNow;
        mHost.songPos = ReportedPosAt(mNow);
        mHost.samplePos = SamplePosAt(mNow);
        // The block's pending input goes in with its offsets before the block is processed.
        mPending.TakeBlock(mNow, n, [&](const IMidiMsg& m) { mEngine->ProcessMidiInput(m); });
        mHost.blockFrames = n;
        mEngine->ProcessBlock(n);
        // Zero outside a block.
        mHost.blockFrames = 0;
        HandOver();
        mNow += n;
        // Whatever the engine sends between blocks is timed at the current sample.
        mHost.blockStart = mNow;
    }
    mPending.EndRun();
    return true;
}

bool ScriptRunner::SetParam(int64_t index64, int64_t value64, std::string* error) {
    const int index = static_cast<int>(index64);
    const int32_t value = static_cast<int32_t>(value64);
    const ParamInfo_t info = mEngine->GetParamInfo(index);
    // An empty slot with no name is a parameter the current mode does not use.
    if (info.IsEmpty() && info.name[0] == '\0') {
        std::ostringstream m;
        m << "parameter " << index << " is not used in mode " << mEngine->Mode();
        if (error) *error = m.str();
        return false;
    }
    // What the setter stores instead of an out-of-range value.
    int32_t stored = value;
    // stored serves only the warning: a bits parameter keeps its low byte, an out-of-range program
    // count becomes the maximum, every other value is clamped. With 0..127 and a value of 200 the
    // warning says "set to 127".
    if (info.kind == kKindBits)
        stored = value & 0xFF;
    else if (index == kParamNumPrograms && (value < info.min || value > info.max))
        stored = info.max;
    else
        stored = std::clamp<int32_t>(value, info.min, info.max);
    if (stored != value) {
        std::ostringstream m;
        // The line prefix appears only while Run has set mLine.
        if (mLine > 0) m << "line " << mLine << ": ";
        m << "param " << index << ": " << value << " lies outside " << info.min << ".."
          << (info.kind == kKindBits ? 255 : info.max) << ", set to " << stored;
        mSink->Warning(m.str());
    }
    // The engine gets the value as given and applies its own setter, then the change is announced
    // as coming from the editor.
    mEngine->SetParam(index, mEngine->mProgram, value, false);
    mEngine->OnParamChange(index, kChangeFromEditor);
    return true;
}

bool ScriptRunner::Execute(const ScriptCommand& c, std::string* error) {
    using Kind = ScriptCommand::Kind;
    bool ok = true;
    // What the engine sends outside a block belongs to the current time.
    mHost.blockStart = mNow;
    switch (c.kind) {
        case Kind::kNone: break;
        case Kind::kRate:
        case Kind::kTempo:
            // The position so far is kept under the old tempo or rate before the new one applies.
            Anchor();
            (c.kind == Kind::kRate ? mHost.sampleRate : mHost.tempo) = c.number;
            ok = NoteTempo(error);
            break;
        case Kind::kBlock: mBlock = static_cast<int32_t>(c.value); break;
        case Kind::kMode:
            // The mode alone; 'init' then gives that mode's default bank.
            mEngine->SetParam(kParamOperationMode, mEngine->mProgram, static_cast<int32_t>(c.value), false);
            mEngine->mMode = static_cast<uint8_t>(c.value);
            break;
        case Kind::kInit: mEngine->InitBank(InitScope::kWholeBank, kEditRefresh); break;
        case Kind::kBuiltin:
            // As a new plug-in object: the bank initialised, then the built-in
            // bank of its operation mode.
            mEngine->InitBank(InitScope::kWholeBank, kEditRefresh);
            mEngine->LoadDefaultBank(1, true);
            break;
        case Kind::kParam: ok = SetParam(c.value, c.value2, error); break;
        case Kind::kPlay:
        case Kind::kStop:
            Anchor();
            mHost.playing = c.kind == Kind::kPlay;
            break;
        case Kind::kPosition:
            mAnchorPos = c.number;
            // Without an explicit sample position, one is worked out from the song position at the
            // current tempo and rate.
            mAnchorSamplePos = c.samplesGiven ? c.value : SamplesOfPosition(c.number, mHost.tempo, mHost.sampleRate);
            mAnchorSample = mNow;
            mHost.songPosKnown = true;
            break;
        case Kind::kPositionNone: mHost.songPosKnown = false; break;
        case Kind::kJitter: mJitterMs = c.number; break;
        case Kind::kRun: ok = RunSamples(c.value, error); break;
        case Kind::kInput: {
            ScriptInput in;
            // A bad input line returns at once, without handing over events.
            if (!InputAt(c, mNow, &in, error)) return false;
            mPending.Add(in);
            break;
        }
        // These need a host holding a plug-in module, so they are refused here.
        case Kind::kRestore:
        case Kind::kText:
        case Kind::kExpectValuesChanged:
            if (error) *error = "this line is a host's action on a plug-in module: only cindral-host plays it";
            return false;
    }
    // Delivers anything the engine sent during the command, timed at mNow.
    HandOver();
    return ok;
}

bool ScriptRunner::RunLine(const std::string& line, std::string* error) {
    ScriptCommand c;
    if (!ParseScriptLine(line, &c, error)) return false;
    return Execute(c, error);
}

bool ScriptRunner::Run(std::istream& in, std::string* error) {
    const bool ok = RunScriptLines(
        in,
        [this](const ScriptCommand& c, int line, std::string* message) {
            // Lets SetParam's warnings name the script line; Run sets it back to 0 afterwards.
            mLine = line;
            return Execute(c, message);
        },
        error);
    mLine = 0;
    return ok;
}

bool ScriptRunner::SaveState(std::vector<uint8_t>* bytes, std::string* error) {
    auto buf = std::make_unique<ChunkBuf_t>();
    buf->Reset();
    // The buffer starts reset; false means the bank did not fit in it.
    if (!mEngine->Bank_GetChunk(buf.get(), true)) {
        if (error) *error = "the bank does not fit in a state chunk";
        return false;
    }
    bytes->assign(buf->data, buf->data + buf->length);
    return true;
}

bool ScriptRunner::LoadState(const std::vector<uint8_t>& bytes, std::string* error) {
    auto buf = std::make_unique<ChunkBuf_t>();
    buf->Reset();
    // At most one bank's room, as the plug-in reads its host's stream.
    const size_t n = std::min(bytes.size(), static_cast<size_t>(kChunkCapacity));
    if (n > 0) std::memcpy(buf->data, bytes.data(), n);
    buf->length = static_cast<int32_t>(n);
    // Zeroed, so an empty text means the engine reported nothing.
    char err[kErrorTextSize] = {};
    // Events the engine sends while loading are timed at the current sample.
    mHost.blockStart = mNow;
    const LoadStatus status = mEngine->Bank_SetChunk(buf.get(), 0, 1, err, sizeof err);
    HandOver();
    // Success needs both an ok status and no error text.
    if (status == LoadStatus::kOk && err[0] == '\0') return true;
    if (error) *error = err[0] != '\0' ? err : "the state chunk was rejected";
    return false;
}

std::string FormatEvent(const RenderEvent& e) {
    std::ostringstream out;
    // int() makes byte-sized fields print as numbers rather than characters, e.g. "965 144 60
    // 100".
    out << e.sample << ' ' << int(e.status) << ' ' << int(e.data1) << ' ' << int(e.data2);
    return out.str();
}

}  // namespace cindral::render
