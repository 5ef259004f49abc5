/*
 * Hosts one VST 2 effect. Load opens the module, makes the effect with HostCallback as its host,
 * records the audio thread's id, opens the effect and runs Configure. For each block, Process
 * fills the time info and the event list on the main thread and runs process events and
 * processReplacing through mAudio. It then hands on the MIDI the module sent and makes the idle
 * calls. The callback finds this object through the record's user field, or through tCreating
 * while the record is being made; recorded calls and update-display counts share mCallsMutex.
 */
#include "tools/Vst2Plugin.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/ParamIndex.h"
#include "vst2/Vst2MidiEvents.h"

namespace cindral::host {

using namespace vst2;

namespace {

// The plug-in being made: its callbacks come before the effect record is
// ours to mark.
thread_local Vst2Plugin* tCreating = nullptr;

}  // namespace

Vst2Plugin::Vst2Plugin(std::string hostName, Vst2HostIdle idle) : mHostName(std::move(hostName)), mIdle(idle) {
    mSent.reserve(4096);
    mCalls.reserve(1024);
}

Vst2Plugin::~Vst2Plugin() {
    if (mEffect != nullptr) {
        // Mains off comes first only if Configure turned it on; a Load that failed before then
        // closes without it.
        if (mMainsOn) Dispatch(kEffMainsChanged, 0, 0);
        // The effect frees itself; no call follows.
        AEffect* effect = mEffect;
        // The pointer is dropped before the close because the record no longer exists after it.
        mEffect = nullptr;
        effect->dispatcher(effect, kEffClose, 0, 0, nullptr, 0.0f);
    }
    mModule.Unload();
}

std::unique_ptr<Vst2Plugin> Vst2Plugin::Load(const std::string& path, double sampleRate, int32_t maxBlock,
                                             const std::string& hostName, std::string* error, Vst2HostIdle idle) {
    std::unique_ptr<Vst2Plugin> plugin(new Vst2Plugin(hostName, idle));
    if (!plugin->mModule.Load(path, error)) return nullptr;
    // Set only around the entry point: callbacks made on this thread during creation find the
    // plug-in through it, while callbacks from other threads answer 0.
    tCreating = plugin.get();
    AEffect* effect = plugin->mModule.CreateEffect(&HostCallback, error);
    tCreating = nullptr;
    if (effect == nullptr) return nullptr;
    effect->user = plugin.get();
    plugin->mEffect = effect;
    // The callback tells the audio thread by its id, known before any block.
    Vst2Plugin* p = plugin.get();
    // Done before effOpen, so calls the module makes while opening are not taken for the audio
    // thread's.
    p->mAudio.Run([p] { p->mAudioId = std::this_thread::get_id(); });
    plugin->Dispatch(kEffOpen);
    // A failed step returns null, and the destructor then closes the effect and unloads the
    // module.
    if (!plugin->Configure(sampleRate, maxBlock, error)) return nullptr;
    return plugin;
}

VstIntPtr Vst2Plugin::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // Precondition: an opened effect; mEffect is null before Load sets it and after the
    // destructor's close.
    return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
}

std::vector<Vst2HostCall> Vst2Plugin::TakeCalls() {
    std::lock_guard<std::mutex> lock(mCallsMutex);
    std::vector<Vst2HostCall> calls;
    calls.swap(mCalls);
    mCalls.reserve(1024);
    return calls;
}

// ---- The host callback --------------------------------------------------------------

VstIntPtr Vst2Plugin::HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
    // A record whose user field is not yet set belongs to the plug-in being made on this thread;
    // with neither, the answer is 0.
    auto* plugin = effect != nullptr && effect->user != nullptr ? static_cast<Vst2Plugin*>(effect->user) : tCreating;
    // Nothing may leave a callback for the module.
    try {
        return plugin != nullptr ? plugin->Answer(opcode, index, value, ptr, opt) : 0;
    } catch (...) {
        return 0;
    }
}

VstIntPtr Vst2Plugin::Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    const bool onAudio = std::this_thread::get_id() == mAudioId;
    switch (opcode) {
        case kHostVersion: return kVstVersion;
        // The module reads this record during the block; Process refills it before each one.
        case kHostGetTime: return reinterpret_cast<VstIntPtr>(&mTime);
        case kHostGetProductString:
            if (ptr == nullptr) return 0;
            // The buffer holds 64 bytes; the name is cut to fit with its zero.
            std::memset(ptr, 0, kMaxProductStrLen);
            std::memcpy(ptr, mHostName.data(), std::min<size_t>(mHostName.size(), kMaxProductStrLen - 1));
            return 1;
        case kHostGetVendorVersion: return kHostVendorVersion;
        case kHostGetCurrentProcessLevel: return onAudio ? kProcessLevelRealtime : kProcessLevelUser;
        case kHostWantMidi: return 1;
        // Only the first request sets the due time, so repeated requests do not push it back:
        // asked at 1.000 s of playing time, the first idle is due at 1.050 s.
        case kHostNeedIdle:
            // The first idle call comes a period after the request.
            if (!mIdleAsked.exchange(true)) mIdleDue = mPlayed + kAskedIdleSeconds;
            return 1;
        case kHostProcessEvents: {
            const auto* list = static_cast<const VstEvents*>(ptr);
            if (list == nullptr) return 0;
            for (VstInt32 i = 0; i < list->numEvents; ++i) {
                const VstEvent* e = list->events[i];
                // Null entries and events of any other type are skipped.
                if (e == nullptr || e->type != kVstMidiType) continue;
                // Collected into mSent, which Process clears before the block and copies to its
                // output after it.
                mSent.push_back(FromVstMidiEvent(*reinterpret_cast<const VstMidiEvent*>(e)));
            }
            return 1;
        }
        case kHostAutomate:
        case kHostBeginEdit:
        case kHostEndEdit: Record(opcode, index, opt); return 1;
        case kHostUpdateDisplay: Record(opcode, index, 0.0f); return 1;
        // The editor's own thread asks; a request from a block is declined.
        case kHostSizeWindow:
            // Both sizes must be positive and fit an int before the window is asked; from the
            // audio thread or without a window the answer is 0.
            return !onAudio && mSizeWindow && index > 0 && value > 0 && value <= INT_MAX &&
                           mSizeWindow(static_cast<int>(index), static_cast<int>(value))
                       ? 1
                       : 0;
        default: return 0;
    }
}

void Vst2Plugin::Record(VstInt32 opcode, VstInt32 index, float value) {
    std::lock_guard<std::mutex> lock(mCallsMutex);
    // The id comparison marks calls made on the audio thread, for TakeCalls and TakeValuesChanged.
    const bool audio = std::this_thread::get_id() == mAudioId;
    mCalls.push_back({opcode, index, value, audio});
    if (opcode == kHostUpdateDisplay) {
        ++mUpdateDisplays;
        if (audio) ++mUpdateDisplaysFromAudio;
    }
}

bool Vst2Plugin::RestoreParams(std::string* /*error*/) {
    // Each value is written back as read, so the module sees a set for every parameter; error is
    // never set and the answer is always true.
    for (VstInt32 i = 0; i < mEffect->numParams; ++i)
        mEffect->setParameter(mEffect, i, mEffect->getParameter(mEffect, i));
    return true;
}

bool Vst2Plugin::SetParamText(int index, const std::string& text, std::string* error) {
    // A copy, because the opcode gets a writable text pointer.
    std::string entry = text;
    // The index is checked before the module is asked, and only an answer of exactly 1 counts as
    // taken.
    if (index < 0 || index >= mEffect->numParams || Dispatch(kEffStringToParameter, index, 0, entry.data()) != 1) {
        if (error) *error = "the module takes no text for parameter " + std::to_string(index);
        return false;
    }
    return true;
}

int Vst2Plugin::TakeValuesChanged(int* fromAudio) {
    std::lock_guard<std::mutex> lock(mCallsMutex);
    if (fromAudio != nullptr) *fromAudio = std::exchange(mUpdateDisplaysFromAudio, 0);
    return std::exchange(mUpdateDisplays, 0);
}

// ---- What a script asks --------------------------------------------------------------

bool Vst2Plugin::CanTake(const IMidiMsg& m, std::string* error) {
    // Every channel message travels as a MIDI event.
    if (m.status >= 0x80 && m.status < 0xF0) return true;
    // Status bytes from 0xF0 up (system messages) and below 0x80 (data bytes) are refused.
    if (error) *error = "only channel messages travel as VST 2 MIDI events";
    return false;
}

bool Vst2Plugin::SetParam(int index, int64_t value, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    const std::string name = "parameter " + std::to_string(index);
    if (index < 0 || index >= mEffect->numParams)
        return fail(name + " is not one of the module's " + std::to_string(mEffect->numParams));
    ParamInfo_t info{};
    if (!ModuleParamInfo(index, &info, error)) return false;
    // An empty range is refused, which also keeps the division below from dividing by zero.
    if (info.max <= info.min) return fail(name + " has no range to set");
    if (value < info.min || value > info.max)
        return fail("value " + std::to_string(value) + " lies outside the range " + std::to_string(info.min) + ".." +
                    std::to_string(info.max) + " of " + name);
    // For example min 0, max 127 and value 64 give 64 / 127, about 0.504; min and max give 0 and
    // 1.
    const float normalized =
        static_cast<float>(static_cast<double>(value - info.min) / static_cast<double>(info.max - info.min));
    mEffect->setParameter(mEffect, index, normalized);
    return true;
}

bool Vst2Plugin::Configure(double sampleRate, int32_t maxBlock, std::string* error) {
    // Checked before the effect is touched, so a refused size leaves the set-up as it was.
    if (maxBlock < 1) {
        if (error) *error = "block size " + std::to_string(maxBlock) + " is below 1";
        return false;
    }
    // As hosts apply a new set-up: suspended while it changes.
    if (mMainsOn) Dispatch(kEffMainsChanged, 0, 0);
    Dispatch(kEffSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    Dispatch(kEffSetBlockSize, 0, maxBlock);
    // Both output channels are sized to the block and zeroed; Process clamps frames to this size.
    for (std::vector<float>& out : mOut) out.assign(static_cast<size_t>(maxBlock), 0.0f);
    Dispatch(kEffMainsChanged, 0, 1);
    mMainsOn = true;
    return true;
}

void Vst2Plugin::Process(const HostTransport& t, int32_t frames, const std::vector<IMidiMsg>& input,
                         std::vector<IMidiMsg>* output) {
    // A larger count is cut to the block size of the last Configure, and a negative one to 0.
    frames = std::clamp<int32_t>(frames, 0, static_cast<int32_t>(mOut[0].size()));
    // The block's input as the host's event list.
    std::vector<VstMidiEvent> events(input.size());
    std::vector<VstIntPtr> list(2 + input.size());  // numEvents, reserved, then the pointers
    auto* vstEvents = reinterpret_cast<VstEvents*>(list.data());
    vstEvents->numEvents = static_cast<VstInt32>(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        events[i] = ToVstMidiEvent(input[i]);
        vstEvents->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }

    mTime = VstTimeInfo{};
    mTime.samplePos = static_cast<double>(t.samplePos);
    mTime.sampleRate = t.sampleRate;
    mTime.ppqPos = t.ppq;
    mTime.tempo = t.tempo;
    // Bars are taken as 4/4: ppq 9.5 gives floor(2.375) x 4 = 8.
    mTime.barStartPos = std::floor(t.ppq / 4.0) * 4.0;
    mTime.timeSigNumerator = 4;
    mTime.timeSigDenominator = 4;
    mTime.flags = VstTimeInfo::kTempoValid | VstTimeInfo::kTimeSigValid;
    if (t.ppqKnown) mTime.flags |= VstTimeInfo::kPpqPosValid | VstTimeInfo::kBarsValid;
    if (t.playing) mTime.flags |= VstTimeInfo::kTransportPlaying;

    mSent.clear();
    mAudio.Run([&] {
        if (!input.empty()) Dispatch(kEffProcessEvents, 0, 0, vstEvents);
        float* outs[2] = {mOut[0].data(), mOut[1].data()};
        mEffect->processReplacing(mEffect, nullptr, outs, frames);
    });
    output->insert(output->end(), mSent.begin(), mSent.end());
    // Playing time advances by the block's length: 512 frames at 48000 Hz add about 0.0107 s;
    // without a sample rate it does not advance.
    IdleAfterBlock(t.sampleRate > 0 ? frames / t.sampleRate : 0.0);
}

void Vst2Plugin::IdleAfterBlock(double seconds) {
    mPlayed += seconds;
    // The host's idle between blocks, on its user-interface thread.
    if (mIdle == Vst2HostIdle::kEveryBlock) {
        Dispatch(kEffIdle);
        return;
    }
    // Asked for: on the host's timer, which stops at an answer of 0. A late
    // call is not made up for: the next comes a period later.
    if (!mIdleAsked.load() || mPlayed < mIdleDue) return;
    // Due from now, not from the old due time: with 512-frame blocks at 48000 Hz, five blocks,
    // about 53 ms, pass between calls.
    mIdleDue = mPlayed + kAskedIdleSeconds;
    // An answer of 0 stops the calls until the module asks again through need idle.
    if (Dispatch(kEffIdle) == 0) mIdleAsked.store(false);
}

bool Vst2Plugin::SaveState(std::vector<uint8_t>* bytes, std::string* error) {
    void* data = nullptr;
    const VstIntPtr length = Dispatch(kEffGetChunk, 0, 0, &data);
    // A module with no chunk, or an empty one, counts as a failure.
    if (length <= 0 || data == nullptr) {
        if (error) *error = "the module could not save its state";
        return false;
    }
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes->assign(begin, begin + length);
    return true;
}

bool Vst2Plugin::LoadState(const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string refused = "the module refused the state (" + std::to_string(bytes.size()) + " bytes)";
    // The set-chunk opcode answers nothing about the chunk, so the engine's
    // own reader tells a damaged one first, over the bytes the module reads.
    if (bytes.empty()) {
        if (error) *error = refused;
        return false;
    }
    std::string message;
    if (!MirrorBank(bytes, &message)) {
        if (error) *error = refused + ": " + message;
        return false;
    }
    std::vector<uint8_t> before;
    // The bank before the set, for the check below; if the module cannot save, nothing is set.
    if (!SaveState(&before, error)) return false;
    Dispatch(kEffSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), const_cast<uint8_t*>(bytes.data()));
    // A module that kept its bank did not take a state unlike it.
    std::vector<uint8_t> after;
    if (!SaveState(&after, error)) return false;
    // Bytes equal to the bank it already held are taken, even though nothing changes.
    if (bytes != before && after == before) {
        if (error) *error = refused;
        return false;
    }
    return true;
}

}  // namespace cindral::host
