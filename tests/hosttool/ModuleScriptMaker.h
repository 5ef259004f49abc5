// Random scripts for the built modules, seeded so that a failure names the
// script that shows it. The maker plays each line as soon as it has written
// it, through a player that runs it on the modules under test: a
// parameter's value is drawn from the range the modules give it as they
// stand (it follows the operation mode, the program and other parameters).
//
// Two kinds of script:
// - plain: lines both modules take alike (notes on all 16 channels with
//   their samples, parameters, transport, tempo, rate and block size, and
//   'MIDI In Channel', 'MIDI Thru Mode', 'ARP State', the operation mode and
//   the sample rate changing while keys are down; all notes off, the mod
//   wheel with its values repeated, channel pressure and a centred bend on
//   the channel both modules hear them on), for comparing the VST 3 and the
//   VST 2 module line for line;
// - hostile: besides, controllers and program changes on any channel.
// Every script sets 'ARP State' with the host stopped and keys held (or
// just released), in any operation mode, and changes the tempo while the
// host plays without a musical position. Every script ends with its keys
// up, the sustain pedals up and the transport stopped, and runs long enough
// for every note to end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "engine/ParamIndex.h"

namespace cindral::test {

// Script variants that need the count-in and the missing-musical-position
// handling of the engine clock: negative start positions (a host's pre-roll)
// and a host that plays without musical positions ('position none'). The
// one switch for both; the lines they use are written by HostTimingStart
// and HostTimingChange.
constexpr bool kHostTimingVariants = true;

// What the maker plays its lines through.
class ScriptPlayer {
public:
    virtual ~ScriptPlayer() = default;
    // Runs one script line on every module; false with a message.
    virtual bool Line(const std::string& line, std::string* error) = 0;
    // The range of parameter `index` as the modules hold it now; false when
    // it has none a host can set.
    virtual bool Range(int index, int* lo, int* hi) = 0;
    // The value parameter `index` holds in the modules now; false when it
    // cannot be read.
    virtual bool Value(int index, int* value) = 0;
};

class ModuleScriptMaker {
public:
    enum class Kind { kPlain, kHostile };

    ModuleScriptMaker(uint32_t seed, int mode, Kind kind)
        : mRng(seed), mControllerRng(seed ^ 0x9E3779B9u), mMode(mode), mKind(kind) {}

    // Plays a whole script through `player`; false with the player's message.
    bool Play(ScriptPlayer& player, std::string* error) {
        mPlayer = &player;
        mError = error;
        static const int kRates[] = {8000, 22050, 44100, 48000, 96000};
        // Blocks of every size a host uses, the tiny ones left out for time.
        static const int kBlocks[] = {64, 100, 256, 512, 1000, 2048};
        mRates = kRates;
        mBlocks = kBlocks;
        bool ok = Emit("rate " + std::to_string(Pick(kRates))) && Emit("tempo " + std::to_string(Rand(60, 300))) &&
                  Emit("block " + std::to_string(Pick(kBlocks))) && Emit("mode " + std::to_string(mMode));
        // One of the first programs of the mode's built-in bank, as most
        // users start; further on the bank holds copies of silent ones.
        ok = ok && Emit("param " + std::to_string(kParamCurrentProgram) + " " + std::to_string(Rand(0, 20)));
        for (int i = Rand(0, 8); ok && i > 0; --i) ok = SomeParam();
        if (ok && Rand(0, 3) != 0) ok = Emit("play");
        if (ok && kHostTimingVariants) ok = HostTimingStart();
        // Time passes after most actions, so that what they start plays.
        // The state change comes anywhere, or (in half the scripts) last, so
        // that no later stop or start ends what it left sounding.
        const int phases = Rand(10, 40);
        const int stoppedState = Rand(0, 1) ? 0 : Rand(1, phases), tempoWithoutPosition = Rand(1, phases);
        for (int phase = phases; ok && phase > 0; --phase) {
            if (phase == stoppedState) ok = StoppedStateChange();
            if (ok && phase == tempoWithoutPosition && kHostTimingVariants) ok = TempoWithoutPosition();
            ok = ok && Action() && (Rand(0, 4) < 2 || Run(Rand(1, 24000)));
        }
        if (ok && stoppedState == 0) ok = StoppedStateChange();
        return ok && Finish();
    }

    // The script so far, one line each, as cindral-host replays it.
    std::string Text() const { return mText.str(); }
    // Samples where the script itself acted (a key, a controller, a
    // parameter, the transport): a note may end there after any time.
    const std::set<int64_t>& Cuts() const { return mCuts; }

private:
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mRng); }
    template <size_t N>
    int Pick(const int (&values)[N]) {
        return values[Rand(0, static_cast<int>(N) - 1)];
    }
    bool Hostile() const { return mKind == Kind::kHostile; }

    bool Emit(const std::string& line) {
        mText << line << "\n";
        if (line.rfind("at ", 0) == 0)
            mInputAt.insert(std::stoll(line.substr(3)));
        else if (line.rfind("run ", 0) != 0)
            mCuts.insert(mNow);
        return mPlayer->Line(line, mError);
    }

    bool Param(int index) {
        int lo = 0, hi = 0;
        if (!mPlayer->Range(index, &lo, &hi)) return true;
        return Emit("param " + std::to_string(index) + " " + std::to_string(Rand(lo, hi)));
    }

    // A parameter the modules both take: the bank and chain parameters, the
    // program's and the step rows, those whose range follows the bank
    // ('Current chain', 'Pattern page', the ScaleStep rows, the chuck strum
    // value) over their widest range. The mode (6) switches through 'mode';
    // the version bytes and the controller parameters (576-582) are no
    // settings.
    bool SomeParam() {
        const int kind = Rand(0, 9);
        int index;
        if (kind < 2) {
            index = Rand(kParamMidiInChannel, kParamChainProgLast);
        } else if (kind < 7) {
            index = Rand(kParamSteps, kParamDrumLastLaneParam);
        } else {
            index = Rand(kFirstStepParam, kLastStepParam);
        }
        if (index == kParamOperationMode) return true;
        return Param(index);
    }

    int Channel() { return Rand(1, 16); }

    bool Action() {
        const int kind = Rand(0, 21);
        const int64_t at = mLastAt = std::max<int64_t>(mLastAt, mNow + Rand(0, 3000));
        const std::string when = "at " + std::to_string(at) + " ";
        if (kind < 6) return Press(at);
        if (kind < 9 && !mHeld.empty()) {
            auto it = mHeld.begin();
            std::advance(it, Rand(0, static_cast<int>(mHeld.size()) - 1));
            const std::string line = when + "off " + std::to_string(it->second) + " " + std::to_string(it->first);
            mHeld.erase(it);
            mCuts.insert(at);
            return Emit(line);
        }
        if (kind < 11) return SomeParam();
        if (kind == 11) return Emit(Rand(0, 3) != 0 ? "play" : "stop");
        if (kind == 12) return Emit("position " + std::to_string(Rand(0, 64) / 4.0));
        if (kind == 13) return Emit("tempo " + std::to_string(Rand(60, 300)));
        if (kind == 14) return Emit("block " + std::to_string(mBlocks[Rand(0, 5)]));
        if (kind == 15 && Hostile()) return HostileInput(at);
        if (kind == 16 || kind == 17) return Routing();
        if (kind == 18 && kHostTimingVariants) return HostTimingChange();
        return Run(Rand(1, 24000));
    }

    // Input a VST 3 host delivers through parameters and a VST 2 host as
    // events: sustain, all notes off, program changes, any channel.
    bool HostileInput(int64_t at) {
        mCuts.insert(at);
        const std::string when = "at " + std::to_string(at) + " ";
        const std::string ch = " " + std::to_string(Channel());
        switch (Rand(0, 3)) {
            case 0: return Emit(when + "cc 64 " + (Rand(0, 1) ? "127" : "0") + ch);
            case 1: return Emit(when + "cc 123 0" + ch);
            case 2: return Emit(when + "cc 1 " + std::to_string(Rand(0, 127)) + ch);
            default: return Emit(when + "program " + std::to_string(Rand(0, 3)) + ch);
        }
    }

    // A key, or a chord on one channel.
    bool Press(int64_t at) {
        const std::string when = "at " + std::to_string(at) + " ";
        const int ch = Channel();
        for (int n = Rand(0, 2) == 0 ? Rand(2, 4) : 1; n > 0; --n) {
            const int key = Rand(30, 100);
            if (mHeld.count({ch, key})) continue;
            mHeld.insert({ch, key});
            mPressedAt[{ch, key}] = at;
            mCuts.insert(at);
            if (!Emit(when + "on " + std::to_string(key) + " " + std::to_string(Rand(1, 127)) + " " +
                      std::to_string(ch)))
                return false;
        }
        return true;
    }

    // The host stops; in any operation mode keys start the clock, and a new
    // 'ARP State' (mostly one that stops the clock) comes while they are
    // held, or after they went up, while the clock waits out its stop.
    bool StoppedStateChange() {
        if (!Emit("stop") || (Rand(0, 2) != 0 && !Emit("mode " + std::to_string(Rand(1, 4)))) ||
            !Emit("param " + std::to_string(kParamArpState) + " 1"))
            return false;
        const int64_t at = mLastAt = std::max(mLastAt, mNow);
        if (!Press(at) || !Run(static_cast<int>(at - mNow) + Rand(1000, 24000))) return false;
        if (Rand(0, 2) == 0) {
            // The keys go up first: the clock waits out its 1.2 s.
            for (const auto& [ch, key] : mHeld) {
                mCuts.insert(mNow);
                if (!Emit("at " + std::to_string(mNow) + " off " + std::to_string(key) + " " + std::to_string(ch)))
                    return false;
            }
            mHeld.clear();
            if (!Run(Rand(1, 8000))) return false;
        }
        const int states[] = {0, 2, 3};  // "OFF", "THRU", "OFF / CC thru"
        return Emit("param " + std::to_string(kParamArpState) + " " +
                    std::to_string(Rand(0, 3) != 0 ? states[Rand(0, 2)] : Rand(0, 7)));
    }

    // The host plays on without a musical position and changes its tempo.
    bool TempoWithoutPosition() {
        return Emit("position none") && Emit("play") && Run(Rand(1, 24000)) &&
               Emit("tempo " + std::to_string(Rand(60, 300)));
    }

    // What decides where held keys went changes while they are down.
    bool Routing() {
        switch (Rand(0, 7)) {
            case 0:
            case 1: return Param(kParamMidiInChannel);
            case 2: return Param(kParamMidiThruMode);
            case 3: return Emit("rate " + std::to_string(mRates[Rand(0, 4)]));
            case 4: return Param(kParamArpState);
            case 5: return Param(kParamOutOfRangeKeys);
            case 6: return Param(kParamInputRangeLow);
            default: return Emit("mode " + std::to_string(Rand(1, 4)));
        }
    }

    // ---- Host timing variants: every line they need is written here, so
    // that the script language's words for them change in one place.
    // A host's pre-roll: the transport starts before the first bar.
    bool HostTimingStart() {
        if (Rand(0, 2) != 0) return true;
        return Emit("position " + std::to_string(-Rand(1, 8) / 2.0));
    }
    // A host that plays on without musical positions ("position none", until
    // the next position), or jumps back into a pre-roll.
    bool HostTimingChange() {
        if (Rand(0, 1)) return Emit("position " + std::to_string(-Rand(1, 16) / 4.0));
        return Emit("position none");
    }

    bool Run(int samples) {
        if (mKind == Kind::kPlain && !PlainControllers(samples)) return false;
        mNow += samples;
        return Emit("run " + std::to_string(samples));
    }

    // Controllers in the run about to start, in plain scripts: each on a
    // sample no other input holds (a VST 3 host hands parameter changes and
    // events over apart, so their order on one sample is no one's), on the
    // channel both modules hear it on: the input channel, or with "any" the
    // output channel, where the VST 3 module rebuilds what its mapping takes.
    // They come from a random stream of their own, so that every other line
    // of a seed's script stays as it was before they came.
    bool PlainControllers(int samples) {
        auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mControllerRng); };
        if (samples <= 0 || rand(0, 3) != 0) return true;
        int in = 0, out = 0;
        if (!mPlayer->Value(kParamMidiInChannel, &in) || !mPlayer->Value(kParamMidiOutChannel, &out)) return true;
        const int channel = (in >= 0 && in <= 15 ? in : std::clamp(out, 0, 15)) + 1;
        for (int n = rand(1, 3); n > 0; --n) {
            const int64_t at = mNow + rand(0, samples - 1);
            const int kind = rand(0, 5);
            if (mInputAt.count(at)) continue;
            std::string message;
            if (kind < 2) {
                message = "cc 123 0";
                mCuts.insert(at);  // it ends what sounds
            } else if (kind < 4) {
                // The wheel's last value again as often as a new one.
                if (rand(0, 1)) mWheel = rand(0, 127);
                message = "cc 1 " + std::to_string(mWheel);
            } else if (kind == 4) {
                message = "pressure " + std::to_string(rand(0, 1) ? 0 : rand(0, 127));
            } else {
                message = "bend 8192";
            }
            if (!Emit("at " + std::to_string(at) + " " + message + " " + std::to_string(channel))) return false;
        }
        return true;
    }

    // Every key up, every pedal up, the transport stopped, then time for
    // the last notes to end.
    bool Finish() {
        const int64_t end = std::max(mNow, mLastAt);
        for (const auto& [ch, key] : mHeld) {
            const int64_t at = std::max(end, mPressedAt[{ch, key}] + 2);
            mCuts.insert(at);
            if (!Emit("at " + std::to_string(at) + " off " + std::to_string(key) + " " + std::to_string(ch)))
                return false;
        }
        mHeld.clear();
        if (Hostile())  // the pedals: plain scripts send no controllers
            for (int ch = 1; ch <= 16; ++ch)
                if (!Emit("at " + std::to_string(end + 2) + " cc 64 0 " + std::to_string(ch))) return false;
        mCuts.insert(end + 2);
        if (!Run(static_cast<int>(end - mNow + 3))) return false;
        // A latch holds released keys until it opens.
        int lo = 0, hi = 0;
        if (mPlayer->Range(kParamLatch, &lo, &hi) && lo <= 0 && hi >= 0 &&
            !Emit("param " + std::to_string(kParamLatch) + " 0"))
            return false;
        if (!Emit("stop")) return false;
        if (!Emit("block 4096")) return false;
        // Until the longest note (8 steps of a bar at 60 BPM and 8 kHz) has ended.
        return Run(3000000);
    }

    std::mt19937 mRng;
    std::mt19937 mControllerRng;
    int mWheel = 0;
    int mMode;
    Kind mKind;
    ScriptPlayer* mPlayer = nullptr;
    std::string* mError = nullptr;
    const int* mRates = nullptr;
    const int* mBlocks = nullptr;
    int64_t mNow = 0;
    int64_t mLastAt = 0;
    std::set<std::pair<int, int>> mHeld;  // channel, key
    std::map<std::pair<int, int>, int64_t> mPressedAt;
    std::set<int64_t> mCuts;
    std::set<int64_t> mInputAt;  // samples that hold input
    std::ostringstream mText;
};

}  // namespace cindral::test
