// The VST 2 module as cindral-host plays it: the plain shared library loaded
// with its entry point, one effect opened with our host callback, and the
// host semantics of VST 2 for what a script asks:
// - every channel message (notes and controllers alike) goes in as a MIDI
//   event with its offset, through process events before the block;
// - a parameter's value goes in through setParameter as the normalised
//   value (VALUE - minimum) / (maximum - minimum), the range taken from the
//   engine's parameter table as the module holds its bank now (its current
//   operation mode included), a range that follows the bank at its widest
//   (HostedPlugin::ModuleParamInfo); a value outside it is refused;
// - a sample rate or block size takes effect through mains off, set sample
//   rate, set block size and mains on;
// - the state is the bank chunk (get and set chunk with index 0).
//
// The host callback answers what the module asks (version 2400, time info
// from the script's transport, product string and vendor version, process
// level, want MIDI, need idle, update display, size window), takes the MIDI
// events the module sends, and records automate, begin and end edit and
// update display.
//
// Idle calls, as two kinds of host make them (Vst2HostIdle): an idle call
// (effIdle) after every block, or, as hosts built on a mainstream plug-in
// framework do, none until the module asks for them (need idle), then one
// every 50 ms of playing time until one answers 0; the editor idle
// (effEditIdle) comes only from an open editor (HostEditor.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Records.h"
#include "tools/AudioThread.h"
#include "tools/HostedPlugin.h"
#include "tools/Vst2Module.h"

namespace cindral::host {

// A call of the module's that our host recorded.
struct Vst2HostCall {
    vst2::VstInt32 opcode = 0;  // automate, begin edit, end edit or update display
    vst2::VstInt32 index = 0;
    float value = 0.0f;  // automate: the normalised value
    bool audioThread = false;
};

// When our host sends the module its idle calls (effIdle).
enum class Vst2HostIdle {
    kEveryBlock,  // after every block
    kWhenAsked,   // only after need idle: every 50 ms while the module answers 1
};

class Vst2Plugin : public HostedPlugin {
public:
    // Our host's vendor version, as major x 10000 + minor x 100 + patch.
    static constexpr vst2::VstIntPtr kHostVendorVersion = 10000;
    // The pace of the idle calls a module asked for, in seconds.
    static constexpr double kAskedIdleSeconds = 0.050;

    // Loads the module, makes its effect with our host callback (whose
    // product string is `hostName`), opens it and sets it up at `sampleRate`
    // and `maxBlock` with mains on. Null with a message. Main thread, as
    // every call below.
    static std::unique_ptr<Vst2Plugin> Load(const std::string& path, double sampleRate, int32_t maxBlock,
                                            const std::string& hostName, std::string* error,
                                            Vst2HostIdle idle = Vst2HostIdle::kEveryBlock);
    // Mains off, close, then the module unloads.
    ~Vst2Plugin() override;
    Vst2Plugin(const Vst2Plugin&) = delete;
    Vst2Plugin& operator=(const Vst2Plugin&) = delete;

    bool CanTake(const IMidiMsg& msg, std::string* error) override;
    bool SetParam(int index, int64_t value, std::string* error) override;
    bool Configure(double sampleRate, int32_t maxBlock, std::string* error) override;
    void Process(const HostTransport& transport, int32_t frames, const std::vector<IMidiMsg>& input,
                 std::vector<IMidiMsg>* output) override;
    bool SaveState(std::vector<uint8_t>* bytes, std::string* error) override;
    bool LoadState(const std::vector<uint8_t>& bytes, std::string* error) override;
    // getParameter, then setParameter with its answer, for every parameter.
    bool RestoreParams(std::string* error) override;
    // The string-to-parameter opcode.
    bool SetParamText(int index, const std::string& text, std::string* error) override;
    int TakeValuesChanged(int* fromAudio) override;

    // The opened effect, for tests that ask it more.
    vst2::AEffect* Effect() const { return mEffect; }
    vst2::VstIntPtr Dispatch(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                             void* ptr = nullptr, float opt = 0.0f);
    // Calls our host callback as the module calls it, for tests.
    vst2::VstIntPtr CallHost(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                             void* ptr = nullptr, float opt = 0.0f) {
        return HostCallback(mEffect, opcode, index, value, ptr, opt);
    }
    // The calls recorded since the last take, in order.
    std::vector<Vst2HostCall> TakeCalls();
    // The host's window of the editor, which takes the size the module asks
    // for (audioMasterSizeWindow: width, height); answers whether it did.
    // Without one the request is declined. Main thread.
    using SizeWindow = std::function<bool(int width, int height)>;
    void SetSizeWindow(SizeWindow sizeWindow) { mSizeWindow = std::move(sizeWindow); }

private:
    Vst2Plugin(std::string hostName, Vst2HostIdle idle);
    // The host's idle calls after a block of `seconds`, on its main thread.
    void IdleAfterBlock(double seconds);

    static vst2::VstIntPtr HostCallback(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index,
                                        vst2::VstIntPtr value, void* ptr, float opt);
    vst2::VstIntPtr Answer(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr, float opt);
    void Record(vst2::VstInt32 opcode, vst2::VstInt32 index, float value);

    std::string mHostName;
    Vst2HostIdle mIdle;
    SizeWindow mSizeWindow;
    // The module asked for idle calls and has not yet declined them
    // (kWhenAsked); the next is due at mIdleDue seconds of playing time.
    std::atomic<bool> mIdleAsked{false};
    double mPlayed = 0.0, mIdleDue = 0.0;
    Vst2Module mModule;
    vst2::AEffect* mEffect = nullptr;
    bool mMainsOn = false;
    AudioThread mAudio;
    std::thread::id mAudioId;  // set once, before the first block
    // Set on the main thread before each block; the audio thread reads it
    // while the main thread waits.
    vst2::VstTimeInfo mTime{};
    // What the module sent during the block running now.
    std::vector<IMidiMsg> mSent;
    std::vector<float> mOut[2];
    std::mutex mCallsMutex;
    std::vector<Vst2HostCall> mCalls;
    // Update display calls not yet counted (mCallsMutex).
    int mUpdateDisplays = 0, mUpdateDisplaysFromAudio = 0;
};

}  // namespace cindral::host
