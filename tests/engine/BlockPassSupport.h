// A small fixture for the block pass and the arpeggiator: an engine with its
// default bank on a recording host, keys in, blocks run, MIDI collected with
// absolute sample times in the order a host's output queue keeps them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/ArpEngine.h"
#include "tests/support/FakeHost.h"

namespace cindral::test {

struct TimedMsg {
    int64_t sample;
    IMidiMsg m;
    int type() const { return m.status & 0xF0; }
    bool IsOn() const { return type() == 0x90 && m.data2 > 0; }
    bool IsOff() const { return type() == 0x80 || (type() == 0x90 && m.data2 == 0); }
};

// FakeHost that also keeps the refresh bits and the lit step LEDs.
class RefreshHost : public FakeHost {
public:
    std::vector<uint32_t> refreshBits;
    std::vector<int> litSteps;
    std::vector<int> highlightedSlots;
    void RequestRefresh(uint32_t bits) override {
        refreshBits.push_back(bits);
        FakeHost::RequestRefresh(bits);
    }
    void MatrixSetLit(int step) override {
        litSteps.push_back(step);
        FakeHost::MatrixSetLit(step);
    }
    void HighlightChainSlot(int slot) override {
        highlightedSlots.push_back(slot);
        FakeHost::HighlightChainSlot(slot);
    }
};

class EngineFixture : public ::testing::Test {
protected:
    RefreshHost host;
    std::unique_ptr<ArpEngine> e;
    int64_t now = 0;
    size_t collected = 0;
    std::vector<TimedMsg> out;

    void SetUp() override {
        e = MakeEngine(&host);
        e->InitBank(InitScope::kWholeBank, 0);
    }
    // A fresh engine, host and output, for a case of a loop.
    void Restart() {
        SetUp();
        host = RefreshHost{};
        out.clear();
        now = 0;
        collected = 0;
    }

    // As the editor stores a value: raw, then the change reaction.
    void Param(int index, int value) {
        e->SetParam(index, e->mProgram, value, false);
        e->OnParamChange(index, 0);
    }
    void StepParam(int row, int step, int value) { Param(LaneCode(row) + step, value); }
    void Key(int note, int velocity = 100) {
        e->ApplyMidiInput(velocity > 0 ? 0x90 : 0x80, 0, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity));
    }
    // What MIDI input sent between blocks belongs to the start of this one.
    // The host's song position counts from where a test last set it (or the
    // tempo changed), never as a sum of block lengths.
    void Block(int n) {
        if (host.songPos != nextPos || host.tempo != anchorTempo || host.playing != anchorPlaying) {
            anchorPos = host.songPos;
            anchorAt = now;
            anchorTempo = host.tempo;
            anchorPlaying = host.playing;
        }
        e->ProcessBlock(n);
        const size_t start = out.size();
        for (size_t i = collected; i < host.midi.size(); ++i) out.push_back({now + host.midi[i].offset, host.midi[i]});
        collected = host.midi.size();
        std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                         [](const TimedMsg& a, const TimedMsg& b) { return a.sample < b.sample; });
        now += n;
        if (host.playing) host.songPos = anchorPos + (now - anchorAt) / host.sampleRate * host.tempo / 60.0;
        nextPos = host.songPos;
    }
    double nextPos = 0, anchorPos = 0, anchorTempo = 0;
    int64_t anchorAt = 0;
    bool anchorPlaying = false;
    void Run(int64_t samples, int n = 512) {
        while (samples > 0) {
            const int b = static_cast<int>(std::min<int64_t>(n, samples));
            Block(b);
            samples -= b;
        }
    }
    std::vector<TimedMsg> Ons() const {
        std::vector<TimedMsg> r;
        for (const TimedMsg& t : out)
            if (t.IsOn()) r.push_back(t);
        return r;
    }
    // Length of each note, in note-on order; -1 for a note still sounding.
    std::vector<int64_t> Lengths() const {
        std::vector<int64_t> r;
        for (size_t i = 0; i < out.size(); ++i) {
            if (!out[i].IsOn()) continue;
            int64_t len = -1;
            for (size_t j = i + 1; j < out.size(); ++j)
                if (out[j].IsOff() && out[j].m.data1 == out[i].m.data1 &&
                    (out[j].m.status & 0x0F) == (out[i].m.status & 0x0F)) {
                    len = out[j].sample - out[i].sample;
                    break;
                }
            r.push_back(len);
        }
        return r;
    }
};

}  // namespace cindral::test
