// A host binding for the tests: it records every host service the plug-in
// calls (reports, MIDI out, program reports) in order, and answers the
// transport from plain fields. It stands where the VST 3 or VST 2 binding
// stands in the chain Cindral : binding : IPlugBase.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PluginLockHeld.h"
#include "plugin/IPlugBase.h"

namespace cindral::test {

class RecordingBinding : public IPlugBase {
public:
    struct Call {
        std::string what;  // "begin", "perform", "end", "program param", "program change", "host menu"
        int index = -1;
        float value = 0.0f;
        // Whether some thread held the plug-in lock while the host was called.
        bool underLock = false;
        int x = 0, y = 0;  // "host menu": where the host's menu opens
        bool operator==(const Call&) const = default;
    };

    // With a host name, the host is identified at once, as a binding that
    // asks its host during creation would have it. `api` stands for the
    // module: kApiVst3 offers the host's own parameter menu, kApiVst2 not.
    explicit RecordingBinding(const char* channelIO = kChannelIO, std::string_view hostName = {},
                              PluginApi api = kApiVst3)
        : IPlugBase(api, channelIO) {
        if (!hostName.empty()) Identify(hostName);
    }

    // Called after each recorded call, as a host may call back into the
    // plug-in from inside its own functions.
    std::function<void(const Call&)> onCall;

    double tempo = 120.0;
    double ppq = 0.0;
    bool playing = false;

    // What the binding saw; the tests read them after the calls are done.
    std::vector<Call> Calls() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    std::vector<IMidiMsg> Sent() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mSent;
    }

    // The host identification a binding does: the product name through the
    // bounded copy, then the code of that name.
    void Identify(std::string_view productName, int32_t version = 0) {
        SetHostName(productName);
        SetHostIdentity(LookUpHost(GetHostName()), version);
    }

    void BeginInformHostOfParamChange(int index) override { Record({"begin", index}); }
    void InformHostOfParamChange(int index) override { Record({"perform", index, GetParamNormalizedRaw(index)}); }
    void EndInformHostOfParamChange(int index) override { Record({"end", index}); }
    void InformHostOfProgramChange() override { Record({"program change"}); }
    void InformHostOfProgramParam() override { Record({"program param"}); }
    void PopupHostContextMenuForParam(int index, int x, int y) override {
        Record({"host menu", index, 0.0f, false, x, y});
    }
    void GetTimeSig(int* numerator, int* denominator) override {
        if (numerator != nullptr) *numerator = 4;
        if (denominator != nullptr) *denominator = 4;
    }
    void ResizeGraphics(int, int) override {}
    void SendMidiMsg(const IMidiMsg& msg) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mSent.push_back(msg);
    }
    double GetTempo() override { return tempo; }
    double GetPPQPos() override { return ppq; }
    bool IsTransportPlaying() override { return playing; }

private:
    void Record(Call c) {
        c.underLock = PluginLockHeld(*this);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mCalls.push_back(c);
        }
        if (onCall) onCall(c);
    }

    mutable std::mutex mMutex;
    std::vector<Call> mCalls;
    std::vector<IMidiMsg> mSent;
};

}  // namespace cindral::test
