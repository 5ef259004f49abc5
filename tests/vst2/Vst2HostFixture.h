// A VST 2 host for the binding's tests: its callback answers what the
// plug-in asks (product string, vendor version, time info, process level)
// from plain fields and records every call in order, with the MIDI events
// of each process-events call copied out. The plug-in object is made as the
// module's entry point makes it and driven through its effect record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Records.h"
#include "plugin/Cindral.h"
#include "tests/plugin/PluginLockHeld.h"
#include "vst2/IPlugVST.h"
#include "vst2/VstEntry.h"

namespace cindral::test {

using namespace vst2;

struct HostCall {
    VstInt32 opcode = 0;
    VstInt32 index = 0;
    VstIntPtr value = 0;
    float opt = 0.0f;
    std::vector<VstMidiEvent> midi;  // process events: the MIDI events handed over
    int sysexCount = 0;
    bool lockHeld = false;  // automate, begin and end edit: the plug-in lock was held
    std::thread::id thread;
};

class RecordingVstHost {
public:
    std::string product = "Test Host";
    VstIntPtr vendorVersion = 10000;
    VstTimeInfo time{};
    bool answerTime = true;
    VstIntPtr processLevel = kProcessLevelRealtime;
    VstIntPtr processEventsAnswer = 1;
    // Called after each recorded call, as a host may call back into the plug-in.
    std::function<void(const HostCall&)> onCall;

    RecordingVstHost() {
        time.sampleRate = 44100.0;
        time.tempo = 120.0;
        time.timeSigNumerator = time.timeSigDenominator = 4;
        time.flags = VstTimeInfo::kTempoValid | VstTimeInfo::kPpqPosValid | VstTimeInfo::kTimeSigValid;
    }
    ~RecordingVstHost() { Close(); }
    RecordingVstHost(const RecordingVstHost&) = delete;
    RecordingVstHost& operator=(const RecordingVstHost&) = delete;

    // Makes the plug-in object as the entry point does; null when it failed.
    AEffect* Create() {
        tCreating = this;
        mEffect = CreateVstEffect(&Callback);
        tCreating = nullptr;
        if (mEffect != nullptr) mEffect->user = this;
        return mEffect;
    }

    AEffect* Effect() const { return mEffect; }
    IPlugVST& Binding() { return *IPlugVST::FromEffect(mEffect); }
    Cindral& Plug() { return static_cast<Cindral&>(Binding()); }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
    }

    // Open, rate, block size, mains on: as hosts start a plug-in.
    void Start(float rate = 44100.0f, int block = 512) {
        Dispatch(kEffOpen);
        Dispatch(kEffSetSampleRate, 0, 0, nullptr, rate);
        Dispatch(kEffSetBlockSize, 0, block);
        Dispatch(kEffMainsChanged, 0, 1);
        time.sampleRate = rate;
    }

    // Hands MIDI events over, as a host does before a process call.
    VstIntPtr SendEvents(const std::vector<VstMidiEvent>& events) {
        std::vector<VstMidiEvent> copy = events;
        std::vector<VstEvent*> pointers;
        for (VstMidiEvent& e : copy) pointers.push_back(reinterpret_cast<VstEvent*>(&e));
        return SendEventList(pointers);
    }
    VstIntPtr SendEventList(std::vector<VstEvent*> events) {
        std::vector<unsigned char> storage(sizeof(VstEvents) + events.size() * sizeof(VstEvent*));
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<VstInt32>(events.size());
        list->reserved = 0;
        for (size_t i = 0; i < events.size(); ++i) list->events[i] = events[i];
        return Dispatch(kEffProcessEvents, 0, 0, list);
    }

    // One processReplacing call into two output buffers, which start with
    // `fill`; the transport moves on by the block while it plays.
    std::vector<std::vector<float>> Process(int frames, float fill = 0.0f) {
        std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<size_t>(frames), fill));
        float* outs[2] = {out[0].data(), out[1].data()};
        mEffect->processReplacing(mEffect, nullptr, outs, frames);
        Advance(frames);
        return out;
    }
    void Advance(int frames) {
        time.samplePos += frames;
        if (time.flags & VstTimeInfo::kTransportPlaying) time.ppqPos += frames / time.sampleRate * time.tempo / 60.0;
    }

    std::vector<HostCall> Calls() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    std::vector<HostCall> Calls(VstInt32 opcode) const {
        std::vector<HostCall> out;
        for (const HostCall& c : Calls())
            if (c.opcode == opcode) out.push_back(c);
        return out;
    }
    std::vector<VstInt32> Opcodes() const {
        std::vector<VstInt32> out;
        for (const HostCall& c : Calls()) out.push_back(c.opcode);
        return out;
    }
    // The MIDI the plug-in sent, in order.
    std::vector<VstMidiEvent> Midi() const {
        std::vector<VstMidiEvent> out;
        for (const HostCall& c : Calls(kHostProcessEvents)) out.insert(out.end(), c.midi.begin(), c.midi.end());
        return out;
    }
    void ClearCalls() {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.clear();
    }

    // Closes the effect (the plug-in frees itself); nothing when closed.
    void Close() {
        if (mEffect == nullptr) return;
        AEffect* e = mEffect;
        mEffect = nullptr;
        e->dispatcher(e, kEffClose, 0, 0, nullptr, 0.0f);
    }

private:
    static inline thread_local RecordingVstHost* tCreating = nullptr;

    static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt) {
        auto* host = effect != nullptr && effect->user != nullptr ? static_cast<RecordingVstHost*>(effect->user)
                                                                   : tCreating;
        return host != nullptr ? host->Answer(effect, opcode, index, value, ptr, opt) : 0;
    }

    VstIntPtr Answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
        HostCall call{opcode, index, value, opt, {}, 0, false, std::this_thread::get_id()};
        VstIntPtr answer = 0;
        switch (opcode) {
            case kHostVersion: answer = kVstVersion; break;
            case kHostGetTime: answer = answerTime ? reinterpret_cast<VstIntPtr>(&time) : 0; break;
            case kHostGetProductString:
                std::strncpy(static_cast<char*>(ptr), product.c_str(), kMaxProductStrLen);
                answer = 1;
                break;
            case kHostGetVendorVersion: answer = vendorVersion; break;
            case kHostGetCurrentProcessLevel: answer = processLevel; break;
            case kHostProcessEvents: {
                const auto* list = static_cast<const VstEvents*>(ptr);
                for (VstInt32 i = 0; i < list->numEvents; ++i) {
                    const VstEvent* e = list->events[i];
                    if (e->type == kVstMidiType)
                        call.midi.push_back(*reinterpret_cast<const VstMidiEvent*>(e));
                    else if (e->type == kVstSysExType)
                        ++call.sysexCount;
                }
                answer = processEventsAnswer;
                break;
            }
            case kHostAutomate:
            case kHostBeginEdit:
            case kHostEndEdit:
            case kHostUpdateDisplay: call.lockHeld = effect != nullptr && effect->object != nullptr && LockHeld(effect);
                break;
            default: break;
        }
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mCalls.push_back(call);
        }
        if (onCall) onCall(call);
        return answer;
    }

    static bool LockHeld(AEffect* effect) { return PluginLockHeld(*IPlugVST::FromEffect(effect)); }

    AEffect* mEffect = nullptr;
    mutable std::mutex mMutex;
    std::vector<HostCall> mCalls;
};

inline VstMidiEvent MidiEvent(int delta, int status, int d1, int d2) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof e;
    e.deltaFrames = delta;
    e.midiData[0] = static_cast<uint8_t>(status);
    e.midiData[1] = static_cast<uint8_t>(d1);
    e.midiData[2] = static_cast<uint8_t>(d2);
    return e;
}

// Runs `f` on the object's engine under its lock.
template <class F>
auto WithEngine(Cindral& plug, F f) {
    Cindral::CommitScope lock(plug);
    return f(plug.CurrentEngine());
}

}  // namespace cindral::test
