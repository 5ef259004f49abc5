// A recording stand-in for the plug-in object: what the engine sent, said
// and asked to refresh.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/Chunks.h"
#include "engine/EngineHost.h"

namespace cindral::test {

class FakeHost : public EngineHost {
public:
    std::vector<IMidiMsg> midi;
    std::vector<std::string> status;       // every status text, in order
    std::vector<int> reported;             // host parameter reports
    std::vector<std::string> editorCalls;  // every editor refresh call
    std::vector<int> refreshedParams;      // indexes of RefreshParamControls calls
    int programReports = 0;                // InformHostOfProgramParam calls
    int midiOutChannel = 0;
    bool turnsOffSampleAccurate = false;
    double sampleRate = 48000.0, tempo = 120.0, songPos = 0.0;
    bool playing = false;
    bool songPosKnown = true;  // false: a host that plays without a musical position
    bool samplePosKnown = false;  // true: the host gives its sample position, samplePos
    int64_t samplePos = 0;
    bool editorBuilt = false;
    // The plug-in object's mode bank, once UseModeBank gave it one; copies of
    // the host share its buffer.
    std::shared_ptr<ChunkBuf_t> modeBankBuffer;
    ModeBank modeBank;

    void UseModeBank() {
        modeBankBuffer = std::make_shared<ChunkBuf_t>();
        modeBankBuffer->Reset();
        modeBank = ModeBank{};
        modeBank.buffer = modeBankBuffer.get();
    }
    ModeBank* GetModeBank() override { return modeBankBuffer ? &modeBank : nullptr; }
    bool IsEditorBuilt() override { return editorBuilt; }

    void SendMidiMsg(const IMidiMsg& m) override { midi.push_back(m); }
    int GetMidiOutChannel() override { return midiOutChannel; }
    bool HostTurnsOffSampleAccurate() override { return turnsOffSampleAccurate; }
    double GetSampleRate() override { return sampleRate; }
    double GetTempo() override { return tempo; }
    double GetSongPosPPQ() override { return songPos; }
    bool HasSongPosPPQ() override { return songPosKnown; }
    bool HasSongPosSamples() override { return samplePosKnown; }
    int64_t GetSongPosSamples() override { return samplePos; }
    bool IsTransportPlaying() override { return playing; }
    void ShowStatusText(const char* t) override { status.emplace_back(t); }
    void ShowStatusTextTimed(const char* t) override { status.emplace_back(t); }
    void ShowStatusValue(int, const char* t) override { status.emplace_back(t); }
    void ShowStatusValueTimed(int, const char* t) override { status.emplace_back(t); }
    void ReportParamChange(int index) override { reported.push_back(index); }

    void RequestRefresh(uint32_t) override { editorCalls.push_back("RequestRefresh"); }
    void RefreshParamControls(int index) override {
        editorCalls.push_back("RefreshParamControls");
        refreshedParams.push_back(index);
    }
    void RefreshProgramView() override { editorCalls.push_back("RefreshProgramView"); }
    void RefreshModeView() override { editorCalls.push_back("RefreshModeView"); }
    void RefreshProgramName() override { editorCalls.push_back("RefreshProgramName"); }
    void RefreshChainName() override { editorCalls.push_back("RefreshChainName"); }
    void RefreshLaneGroups() override { editorCalls.push_back("RefreshLaneGroups"); }
    void RefreshLaneCaptions(int) override { editorCalls.push_back("RefreshLaneCaptions"); }
    void RefreshPanelSelector(int) override { editorCalls.push_back("RefreshPanelSelector"); }
    void RefreshChainHeader() override { editorCalls.push_back("RefreshChainHeader"); }
    void RefreshConditionInputs(int, bool) override { editorCalls.push_back("RefreshConditionInputs"); }
    void ShowMatrixRow(int) override { editorCalls.push_back("ShowMatrixRow"); }
    void HighlightChainSlot(int) override { editorCalls.push_back("HighlightChainSlot"); }
    void UpdateInfoLine(int) override { editorCalls.push_back("UpdateInfoLine"); }
    void MatrixSetLit(int) override { editorCalls.push_back("MatrixSetLit"); }
    void MatrixSetPage(int) override { editorCalls.push_back("MatrixSetPage"); }
    void InformHostOfProgramParam() override { ++programReports; }
    void ShowModeScreen(int) override { editorCalls.push_back("ShowModeScreen"); }
    void ApplyGuiSetting(int, int) override { editorCalls.push_back("ApplyGuiSetting"); }
    void PageLedSetLit(int) override { editorCalls.push_back("PageLedSetLit"); }
    void ClearStepLedHighlight() override { editorCalls.push_back("ClearStepLedHighlight"); }
    void MarkLaneBarDirty(int) override { editorCalls.push_back("MarkLaneBarDirty"); }
    void BindDrumLaneControls(int) override { editorCalls.push_back("BindDrumLaneControls"); }
    void DrumNoteLightOff(int) override { editorCalls.push_back("DrumNoteLightOff"); }
    void DrumNoteLightOn(int) override { editorCalls.push_back("DrumNoteLightOn"); }
};

// The engine is about 70 KB: tests keep it on the heap.
inline std::unique_ptr<ArpEngine> MakeEngine(FakeHost* host) {
    auto e = std::make_unique<ArpEngine>();
    e->SetHost(host);
    e->InitEngine();
    return e;
}

// The operation mode as both the engine and its bank area hold it; the bank
// keeps its contents.
inline void SetModeOnly(ArpEngine& e, int mode) {
    e.mBank.b[bank::kMode] = static_cast<int8_t>(mode);
    e.mMode = static_cast<uint8_t>(mode);
}

// Operation mode `mode` with a fresh bank of that mode's defaults.
inline void SetOperationMode(ArpEngine& e, int mode, int flags = 0) {
    SetModeOnly(e, mode);
    e.InitBank(InitScope::kWholeBank, flags);
}

// An initialised bank in `mode` with the step timing of 120 BPM at 48 kHz
// and 'Sync' "1/16" already worked out (steps of 6,000 samples), for tests
// that call a generator directly.
inline void InitStepTiming(ArpEngine& e, int mode) {
    SetOperationMode(e, mode);
    e.mSampleRate = 48000;
    e.mTempo = 120;
    e.mStepBeats = 0.25;
    e.mSamplesPerStep = 6000;
    e.mSamplesPerBeat = 24000;
    e.mStepOffset = 0;
}

}  // namespace cindral::test
