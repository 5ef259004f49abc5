#include "tools/RenderScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <sstream>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/ParamIndex.h"

namespace cindral::render {

namespace {

constexpr int32_t kMaxBlock = 1 << 20;
constexpr int kMaxParamIndex = kParamPageSelected;

std::vector<std::string> Tokens(const std::string& line) {
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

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
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// An integer value in lo..hi, or a message naming what was expected.
bool IntArg(const std::string& s, int64_t lo, int64_t hi, const char* what, int64_t* out, std::string* error) {
    if (!ParseInt(s, out) || *out < lo || *out > hi) {
        std::ostringstream m;
        m << what << " must be a whole number " << lo << ".." << hi << ", got '" << s << "'";
        return Fail(error, m.str());
    }
    return true;
}

}  // namespace

void RenderHost::SendMidiMsg(const IMidiMsg& m) {
    RenderEvent e;
    e.sample = blockStart + m.offset;
    e.offset = m.offset;
    e.blockFrames = blockFrames;
    e.status = m.status;
    e.data1 = m.data1;
    e.data2 = m.data2;
    events.push_back(e);
}

int RenderHost::GetMidiOutChannel() {
    if (!engine) return 0;
    return std::clamp<int>(engine->mBank.b[bank::kOutChannel], 0, 15);
}

ScriptRunner::ScriptRunner() : mEngine(std::make_unique<ArpEngine>()) {
    mHost.engine = mEngine.get();
    mEngine->SetHost(&mHost);
    mEngine->InitEngine();
    // A new plug-in object's bank, short of the built-in bank it then loads:
    // scripts start from the defaults.
    mEngine->InitBank(InitScope::kWholeBank, kEditRefresh);
    NoteTempo();
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::NoteTempo() {
    if (!mTempos.empty() && mTempos.back().sample == mNow) mTempos.pop_back();
    mTempos.push_back({mNow, mHost.tempo, mHost.sampleRate});
}

void ScriptRunner::RunSamples(int64_t samples) {
    const int64_t end = mNow + samples;
    while (mNow < end) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(mBlock, end - mNow));
        // Input of this block reaches the engine before the block, as hosts deliver it.
        std::stable_sort(mPending.begin(), mPending.end(),
                         [](const Input& a, const Input& b) { return a.sample < b.sample; });
        size_t taken = 0;
        const size_t first = mHost.events.size();
        mHost.blockStart = mNow;
        mHost.blockFrames = 0;
        while (taken < mPending.size() && mPending[taken].sample < mNow + n) {
            const Input& in = mPending[taken++];
            mEngine->ProcessMidiInput(in.type, in.channel, in.data1, in.data2);
        }
        mPending.erase(mPending.begin(), mPending.begin() + static_cast<std::ptrdiff_t>(taken));
        mHost.blockFrames = n;
        mEngine->ProcessBlock(n);
        mHost.blockFrames = 0;
        // In time order, as a host's output queue has them (equal times keep
        // the order they were sent in).
        std::stable_sort(mHost.events.begin() + static_cast<std::ptrdiff_t>(first), mHost.events.end(),
                         [](const RenderEvent& a, const RenderEvent& b) { return a.sample < b.sample; });
        mNow += n;
        mHost.blockStart = mNow;
        if (mHost.playing) mHost.songPos += n / mHost.sampleRate * mHost.tempo / 60.0;
    }
}

bool ScriptRunner::RunLine(const std::string& line, std::string* error) {
    const std::vector<std::string> t = Tokens(line);
    if (t.empty()) return true;
    const std::string& cmd = t[0];
    auto count = [&](size_t lo, size_t hi, const char* usage) {
        if (t.size() < lo || t.size() > hi) return Fail(error, std::string("usage: ") + usage);
        return true;
    };
    int64_t a = 0, b = 0;
    double x = 0;

    if (cmd == "rate" || cmd == "tempo") {
        const bool rate = cmd == "rate";
        if (!count(2, 2, rate ? "rate HZ" : "tempo BPM")) return false;
        const double hi = rate ? 1e6 : 10000.0;
        if (!ParseNumber(t[1], &x) || !(x > 0) || x > hi) {
            std::ostringstream m;
            m << cmd << " must be a number above 0 and at most " << hi << ", got '" << t[1] << "'";
            return Fail(error, m.str());
        }
        (rate ? mHost.sampleRate : mHost.tempo) = x;
        NoteTempo();
        return true;
    }
    if (cmd == "block") {
        if (!count(2, 2, "block FRAMES") || !IntArg(t[1], 1, kMaxBlock, "block", &a, error)) return false;
        mBlock = static_cast<int32_t>(a);
        return true;
    }
    if (cmd == "mode") {
        if (!count(2, 2, "mode N") || !IntArg(t[1], 1, 4, "mode", &a, error)) return false;
        // The mode alone; 'init' then gives that mode's default bank.
        mEngine->SetParam(kParamOperationMode, mEngine->mProgram, static_cast<int32_t>(a), false);
        mEngine->mMode = static_cast<uint8_t>(a);
        return true;
    }
    if (cmd == "init") {
        if (!count(1, 1, "init")) return false;
        mHost.blockStart = mNow;
        mEngine->InitBank(InitScope::kWholeBank, kEditRefresh);
        return true;
    }
    if (cmd == "param") {
        if (!count(3, 3, "param INDEX VALUE") || !IntArg(t[1], 0, kMaxParamIndex, "parameter index", &a, error) ||
            !IntArg(t[2], INT32_MIN, INT32_MAX, "parameter value", &b, error))
            return false;
        const int index = static_cast<int>(a);
        const ParamInfo_t info = mEngine->GetParamInfo(index);
        if (info.IsEmpty() && info.name[0] == '\0') {
            std::ostringstream m;
            m << "parameter " << index << " is not used in mode " << mEngine->Mode();
            return Fail(error, m.str());
        }
        mHost.blockStart = mNow;
        mEngine->SetParam(index, mEngine->mProgram, static_cast<int32_t>(b), false);
        mEngine->OnParamChange(index, kChangeFromEditor);
        return true;
    }
    if (cmd == "play" || cmd == "stop") {
        if (!count(1, 1, cmd == "play" ? "play" : "stop")) return false;
        mHost.playing = cmd == "play";
        return true;
    }
    if (cmd == "position") {
        if (!count(2, 2, "position PPQ")) return false;
        if (!ParseNumber(t[1], &x))
            return Fail(error, "position must be a number of quarter notes, got '" + t[1] + "'");
        mHost.songPos = x;
        return true;
    }
    if (cmd == "run") {
        if (!count(2, 2, "run SAMPLES") || !IntArg(t[1], 0, INT64_C(1) << 40, "run", &a, error)) return false;
        RunSamples(a);
        return true;
    }
    if (cmd == "at") {
        if (t.size() < 3)
            return Fail(error,
                        "usage: at SAMPLE on NOTE VELOCITY [CHANNEL] | off NOTE [CHANNEL] | cc NUMBER VALUE [CHANNEL]");
        if (!IntArg(t[1], 0, INT64_MAX, "sample", &a, error)) return false;
        if (a < mNow) {
            std::ostringstream m;
            m << "sample " << a << " lies before the current time " << mNow;
            return Fail(error, m.str());
        }
        const std::string& kind = t[2];
        Input in{a, 0, 0, 0, 0};
        int64_t v1 = 0, v2 = 0, ch = 1;
        size_t chArg;
        if (kind == "on") {
            if (!count(5, 6, "at SAMPLE on NOTE VELOCITY [CHANNEL]") || !IntArg(t[3], 0, 127, "note", &v1, error) ||
                !IntArg(t[4], 0, 127, "velocity", &v2, error))
                return false;
            in.type = 0x90;
            chArg = 5;
        } else if (kind == "off") {
            if (!count(4, 5, "at SAMPLE off NOTE [CHANNEL]") || !IntArg(t[3], 0, 127, "note", &v1, error)) return false;
            in.type = 0x80;
            chArg = 4;
        } else if (kind == "cc") {
            if (!count(5, 6, "at SAMPLE cc NUMBER VALUE [CHANNEL]") ||
                !IntArg(t[3], 0, 127, "controller", &v1, error) || !IntArg(t[4], 0, 127, "value", &v2, error))
                return false;
            in.type = 0xB0;
            chArg = 5;
        } else {
            return Fail(error, "unknown input '" + kind + "' (on, off or cc)");
        }
        if (t.size() > chArg && !IntArg(t[chArg], 1, 16, "channel", &ch, error)) return false;
        in.channel = static_cast<uint8_t>(ch - 1);
        in.data1 = static_cast<uint8_t>(v1);
        in.data2 = static_cast<uint8_t>(v2);
        mPending.push_back(in);
        return true;
    }
    return Fail(error, "unknown command '" + cmd + "'");
}

bool ScriptRunner::Run(std::istream& in, std::string* error) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string message;
        if (!RunLine(line, &message)) {
            if (error) *error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
    }
    return true;
}

std::string FormatEvent(const RenderEvent& e) {
    std::ostringstream out;
    out << e.sample << ' ' << int(e.status) << ' ' << int(e.data1) << ' ' << int(e.data2);
    return out.str();
}

}  // namespace cindral::render
