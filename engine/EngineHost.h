// The engine's only way out: every call the engine makes on its plug-in
// object (MIDI out, transport, status texts, host reports, editor refresh)
// goes through this interface. The plug-in object implements it; tests use a
// recording fake. "No editor" is a normal state: every refresh call may be a
// no-op, and the defaults here are exactly that.
//
// Threads: the engine calls every hook on the thread it runs on, with the
// plug-in lock held: the audio thread inside the block pass (MIDI out,
// transport, refresh requests), or a host or editor thread for parameter
// changes and edits. On the audio thread no hook may block or allocate.
#pragma once

#include <cstdint>

namespace cindral {

struct ChunkBuf_t;
// The plug-in object's mode bank: the bank saved at an operation-mode
// switch, and which engine saved it for which mode.
struct ModeBank {
    ChunkBuf_t* buffer = nullptr;  // 92,160 bytes, owned by the plug-in object
    int8_t engineIndex = -1;       // the engine that saved it; -1: nothing saved
    int8_t mode = -1;              // the operation mode of the saved bank
};

// A MIDI message: sample offset within the block and three bytes.
struct IMidiMsg {
    int32_t offset = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

class EngineHost {
public:
    virtual ~EngineHost() = default;

    // MIDI output of the current block.
    virtual void SendMidiMsg(const IMidiMsg&) {}
    // The plug-in's MIDI output channel 0-15, for notes whose channel is above 15.
    virtual int GetMidiOutChannel() { return 0; }

    // Transport as the host reports it for the current block.
    virtual double GetSampleRate() { return 48000.0; }
    virtual double GetTempo() { return 120.0; }
    virtual double GetSongPosPPQ() { return 0.0; }
    // Whether the host gave a musical position for this block at all (a
    // host may play without one); without it GetSongPosPPQ means nothing.
    virtual bool HasSongPosPPQ() { return true; }
    // The host's position in samples for the current block (its project
    // time), which hosts count exactly where they may round the quarters;
    // negative in a count-in. Asked at a start or a jump only.
    virtual bool HasSongPosSamples() { return false; }
    virtual int64_t GetSongPosSamples() { return 0; }
    virtual bool IsTransportPlaying() { return false; }
    // Whether the built-in bank loads with 'Sample-accurate timing' off on
    // this host. Asking may be what identifies the host.
    virtual bool HostTurnsOffSampleAccurate() { return false; }

    // Status messages over the step matrix editor.
    virtual void ShowStatusText(const char*) {}
    virtual void ShowStatusTextTimed(const char*) {}
    virtual void ShowStatusValue(int, const char*) {}
    virtual void ShowStatusValueTimed(int, const char*) {}

    // Report a parameter change to the host (begin edit, change, end edit)
    // and arm the echo guard.
    virtual void ReportParamChange(int /*index*/) {}
    // Rewrite the per-user settings file.
    virtual void SaveSettings() {}
    // Report the current program to the host through its program parameter;
    // the host also hears that most values changed, as below.
    virtual void InformHostOfProgramParam() {}
    // Tell the host that most values changed at once (a program change):
    // it reads every value again.
    virtual void InformHostOfProgramChange() {}
    // The editor switches its lane layout to an operation mode (1-4).
    virtual void ShowModeScreen(int /*mode*/) {}
    // The process-wide skin (951) or GUI scale (952) setting changed.
    virtual void ApplyGuiSetting(int /*index*/, int /*value*/) {}
    // MIDI learn: a note-on arrived while a learn target was set.
    virtual void OnLearnNote(int /*param*/, int /*kind*/, int /*note*/, int /*velocity*/) {}
    // The mode bank of the operation-mode switch (host or editor thread only).
    virtual ModeBank* GetModeBank() { return nullptr; }  // null: nothing is ever saved
    // The plug-in object has built its editor window and controls.
    virtual bool IsEditorBuilt() { return false; }

    // Editor refresh; all no-ops while no editor is built.
    virtual void RequestRefresh(uint32_t /*bits*/) {}
    virtual void RefreshParamControls(int /*index*/) {}
    virtual void RefreshProgramView() {}
    virtual void RefreshModeView() {}
    virtual void RefreshProgramName() {}
    virtual void RefreshChainName() {}
    virtual void RefreshLaneGroups() {}
    virtual void RefreshLaneCaptions(int /*lane*/) {}
    virtual void RefreshPanelSelector(int /*page*/) {}
    virtual void RefreshChainHeader() {}
    virtual void RefreshConditionInputs(int /*opParam*/, bool /*switchPage*/) {}
    virtual void ShowMatrixRow(int /*row*/) {}
    virtual void HighlightChainSlot(int /*slot*/) {}
    virtual void UpdateInfoLine(int /*index*/) {}
    virtual void MatrixSetLit(int /*step*/) {}
    virtual void MatrixSetPage(int /*page*/) {}
    // The LED bar of the page selected for editing lights `page`.
    virtual void PageLedSetLit(int /*page*/) {}
    // The page indicator lights the page of the playing step (-1: none).
    virtual void PlayPageLedSetLit(int /*page*/) {}
    // The step LED bar drops its selection highlight.
    virtual void ClearStepLedHighlight() {}
    // The lane bar of step row 0-5 is redrawn.
    virtual void MarkLaneBarDirty(int /*row*/) {}
    // Drum mode: the drum-lane controls and the matrix editor follow lane 0-5.
    virtual void BindDrumLaneControls(int /*lane*/) {}
    // Drum mode: the matrix cell lit for note 0-4 of the selected lane goes dark.
    virtual void DrumNoteLightOff(int /*note*/) {}
    // Drum mode: note 0-4 of the selected lane just played; its cell lights up.
    virtual void DrumNoteLightOn(int /*note*/) {}
};

// A host that ignores every call; stateless, so one serves every engine.
inline EngineHost& NullEngineHost() {
    static EngineHost host;
    return host;
}

}  // namespace cindral
