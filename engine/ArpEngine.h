// The arpeggiator and step-sequencer engine together with the pattern bank
// it plays. One instance lives in each plug-in object; it owns no heap
// memory, and it reaches host and editor only through its EngineHost.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/BankLayout.h"
#include "engine/BankRecords.h"
#include "engine/EngineEnums.h"
#include "engine/EngineHost.h"
#include "engine/ParamInfo.h"

namespace cindral {

struct ChunkBuf_t;
enum class LoadStatus;

// The arpeggiator's step record, filled anew for each step.
struct ArpStep_t {
    uint8_t fixedKey;
    uint8_t polyOctave;
    int32_t stepType;  // StepType, after the chance rule
    int32_t nextStepType;
    uint8_t repeatNext;  // the next step's type was already decided by the chance rule
    int16_t keySelect;   // "KeySelect_" bits
    int16_t octaveBits;  // "Octave_" bits
    int16_t scaleStep;
    uint8_t velocityLane;
    int16_t gate;  // percent of a step
    uint8_t channel;
    uint8_t descending;
};

// The one-shot flags that MIDI input, the clock, the chain selection and the
// parameter reactions hand the block pass. ResetAfterBlock clears those the
// block pass takes in every (sub-)block; the others are cleared where they
// are taken, as noted.
struct OneShotFlags {
    // From MIDI input and the parameter reactions.
    uint8_t allNotesOff = 0;    // end every output note
    uint8_t keyDown = 0;        // a key went down
    uint8_t keyUp = 0;          // a key went up
    uint8_t allKeysUp = 0;      // the last held key went up
    uint8_t keysChanged = 0;    // the held keys changed; cleared by the next input event
    uint8_t expireRequest = 0;  // release the notes of keys that are up; cleared when done
    // From the clock.
    uint8_t generate = 0;            // a step is generated
    uint8_t inputEvent = 0;          // the step keys are rebuilt from the held keys
    uint8_t toleranceRetrigger = 0;  // the input-quantize tolerance ran out
    uint8_t restartAtQuant = 0;      // the pattern restarts at this quantize point
    uint8_t justStarted = 0;         // the transport or the internal clock just started
    // From the chain selection and a bank load.
    uint8_t chainSwitchPending = 0;   // a chain selection waits for the chain-quantize point
    uint8_t chainRestartPending = 0;  // the same chain restarts there; cleared when taken
    uint8_t slotRecompute = 0;        // the chain position starts over; cleared by its update
    uint8_t chainReset = 0;           // the chain switch is due at once; cleared at the switch
    uint8_t slotReloadPending = 0;    // the playing slot's program is loaded again
    uint8_t variationChanged = 0;     // the evaluated variation differs; cleared at the variation grid
    uint8_t variationPending = 0;     // a variation change waits for the input-quantize point
    // From the clock.
    uint8_t transportJump = 0;  // the transport started, stopped or jumped: pending roll notes go

    // The flags every block pass takes; it clears them at its end.
    void ResetAfterBlock() {
        allNotesOff = keyDown = keyUp = allKeysUp = 0;
        generate = inputEvent = toleranceRetrigger = restartAtQuant = justStarted = transportJump = 0;
        chainSwitchPending = slotReloadPending = variationPending = 0;
    }
};

// One incoming message waiting for its sample in the coming block.
struct InputEvent_t {
    int32_t offset;  // frames from the block's first sample
    uint8_t type;    // status with the channel bits cleared
    uint8_t channel;
    uint8_t data1;
    uint8_t data2;
};
// Messages one block can hold; a fuller block acts on the earlier ones at
// its start (see ProcessMidiInput).
constexpr int kInputQueueSize = 512;

// What a pressed key started, so that its release undoes exactly that,
// whatever the channel filter, thru mode, range, mode or program say by then.
enum KeyStarted : uint8_t {
    kStartedThruCopy = 0x01,    // the message went out unchanged ('MIDI Thru Mode')
    kStartedHeldKey = 0x02,     // the key is in the key lists
    kStartedThruNote = 0x04,    // a thru note sounds for it (thruNote, thruChannel)
    kStartedBypassNote = 0x08,  // that thru note passed as an out-of-range key: no latch keeps it
    kStartedMuting = 0x10,      // its share of the out-of-range count ("pass thru + mute arp")
    kStartedMutingNote = 0x20,  // the note it sounds for "pass thru + mute arp", held until its release
};
struct KeyStart_t {
    uint8_t what = 0;  // KeyStarted bits
    uint8_t thruNote = 0;
    uint8_t thruChannel = 0;  // as the note record holds it

    // The key now sounds a thru note (bypass: it passed as an out-of-range
    // key, so no latch keeps it).
    // Thread: any, with the plug-in lock held.
    void TookThruNote(uint8_t note, uint8_t channel, bool bypass) {
        what = static_cast<uint8_t>((what | kStartedThruNote) & ~kStartedBypassNote);
        if (bypass) what |= kStartedBypassNote;
        thruNote = note;
        thruChannel = channel;
    }
};

// A repeat of a drum roll waiting for its musical time.
struct RollRepeat_t {
    double at;           // song position, beats
    double lengthBeats;  // how long it sounds
    uint8_t note;
    uint8_t velocity;
    uint8_t channel;
};
// Six lanes of a roll of 1/32 over a step of one bar.
constexpr int kMaxRollRepeats = 6 * 31;

// Threads: ProcessMidiInput and ProcessBlock run on the host's audio thread,
// which holds the plug-in lock for the block; every other call comes from the
// host's or the editor's thread and holds the plug-in lock while it touches
// the engine. Each entry point below names the threads that may call it.
class ArpEngine {
public:
    ArpEngine() = default;
    // The engine is embedded in its plug-in object and never copied: other
    // parts hold its address (clipboard, output owner, engine tables).
    ArpEngine(const ArpEngine&) = delete;

    // Makes this engine a scratch copy of `other`: every field, but its own
    // host. The plug-in object runs long work (a mode switch, a bank load)
    // on such a copy outside its lock. The copy stands for `other` in the
    // clipboard, so what it does there acts for the original.
    // Thread: any; `other` must not change meanwhile (its plug-in lock held).
    void CopyFrom(const ArpEngine& other) {
        EngineHost* const host = mPlug;
        *this = other;
        mPlug = host;
        mClipboardSelf = &other.ClipboardSelf();
    }
    // The engine the clipboard knows this one as: itself, or for a scratch
    // copy the engine it was copied from.
    // Thread: any.
    const ArpEngine& ClipboardSelf() const { return mClipboardSelf ? *mClipboardSelf : *this; }

    // Without a plug-in object the engine talks to a host that ignores
    // everything, so no call site has to test for one.
    // Thread: creation only, before any other thread sees the engine.
    void SetHost(EngineHost* host) { mPlug = host ? host : &NullEngineHost(); }
    // Thread: any.
    EngineHost* Host() const { return mPlug; }
    // The plug-in object's own engine (index 0 of its engine table): the one
    // the editor shows. Other engines make no editor call.
    // Thread: any.
    bool IsLiveEngine() const { return mIndex == 0; }

    // ---- Engine object ----------------------------------------------------
    // Thread: creation only, before any other thread sees the engine.
    void InitEngine();

    // Views of the current program and of the mode-specific tails. They are
    // computed from mProgram, so they follow every program change.
    // Thread (each below): any, with the plug-in lock held.
    ProgramParams_t& CurProgram() { return mPrograms[ProgramIndex(mProgram)]; }
    const ProgramParams_t& CurProgram() const { return mPrograms[ProgramIndex(mProgram)]; }
    int8_t* ArpProg() { return &CurProgram().b[prog::kTail]; }
    int8_t* ArpBank() { return &mBank.b[bank::kTail]; }
    int8_t* DrumBank() { return ArpBank(); }
    // The operation mode as the engine acts on it: an unknown stored mode
    // behaves as mode 1.
    // Thread: any, with the plug-in lock held.
    int Mode() const { return (mMode >= 1 && mMode <= 4) ? mMode : 1; }
    // Thread: any; works on its arguments only.
    static int ProgramIndex(int p) { return (p >= 0 && p < kNumPrograms) ? p : 0; }
    // Thread (each below): any, with the plug-in lock held.
    // Inline: the block pass asks on every sub-block.
    Chain_t* ActiveChain() { return (mChain >= 0 && mChain < kNumChains) ? &mChains[mChain] : nullptr; }
    ChainVar_t* ActiveVariation();

    // ---- Parameter table ---------------------------------------------------
    // The descriptor of an index in this engine's mode and state, by value:
    // ranges that follow the bank are worked out from this engine alone.
    // Thread (each below): any, with the plug-in lock held.
    ParamInfo_t GetParamInfo(int index) const;
    ParamInfo_t GetChainVarValueInfo(int index, int chain, int variation) const;
    // The widest range a parameter can take in this mode when its range
    // follows the bank or another parameter ('Current chain', 'Pattern page',
    // the ScaleStep row, the chuck strum value): true with that range. False
    // for any other index, whose range is its descriptor's.
    bool GetParamWidestRange(int index, int16_t* min, int16_t* max) const;

    // ---- Parameter access and value text -----------------------------------
    // Thread (each below): any, with the plug-in lock held.
    int32_t GetParam(int index, int program, bool highestBit) const;
    bool SetParam(int index, int program, int32_t value, bool asMember);
    float GetParamNormalized(int index) const;
    bool SetParamNormalized(int index, float x);
    bool IsPolyStepParam(int index) const;
    int32_t GetStepParamAhead(int rowBase, int step) const;
    void ToggleStepValue(int index, int32_t value);
    int32_t GetDrumCellVelocity(int index, int program) const;
    void GetParamName(int index, char* out, size_t size) const;
    void GetParamValueText(int index, char* out, size_t size, bool listAll) const;
    void GetParamDisplay(int index, char* out, size_t size) const;
    void FormatParamValue(int index, char* out, size_t size, int32_t v, bool withUnit) const;
    // FormatParamValue under a given descriptor, v counted from its min (no
    // reading of the current value): the condition values of a chain
    // variation that is not the active one.
    // Thread: any, with the plug-in lock held.
    void FormatParamValueAs(const ParamInfo_t& info, int index, char* out, size_t size, int32_t v, bool withUnit) const;
    void FormatBitmaskValue(int index, char* out, size_t size, int32_t v, bool listAll) const;
    void FormatSpecialValue(const ParamInfo_t& info, char* out, size_t size, int32_t v) const;
    void GetParamLabel(int index, char* out, size_t size) const;
    // Answers the value whose text equals `text`, 0 when none matches; `found`
    // tells the two apart. The caller's text is never changed.
    // Thread: any, with the plug-in lock held.
    int32_t ParamValueFromText(int index, const char* text, bool* found = nullptr) const;

    // ---- Bank records and bank, program and page edits ---------------------
    // Edit flags (kEditRefresh ...) and the scope of an initialisation are
    // named in EngineEnums.h.
    // Thread (each below): any, with the plug-in lock held.
    void InitBank(InitScope scope, int flags);
    void InitProgram(int program, InitScope scope, int flags);
    void InsertProgram(int program, int flags);
    void DeleteProgram(int program);
    void CopyProgram(int dst, int src, const ArpEngine* srcEngine);
    void SelectProgram(int program, int flags);
    void SetProgramName(int program, const char* text);
    void SelectPage(int page);
    void UpdatePages();
    void ResetPageState();
    void ClampPage();
    void SwapSteps(int a, int b, int flags);
    void ShiftPattern(int n);
    void MirrorKeySelectRow(int program);
    void ConvertRowPolyMode(int param);
    void ConvertOneStringRow(int toBits);
    // Ends the output notes that wait for a key, a restrike or an
    // all-notes-off (the block pass sends their note-offs).
    // Thread: any, with the plug-in lock held.
    void EndHeldNotes();
    // Ends the output notes that ring until struck again (strummed strings,
    // notes of 'Latch' "latch and sustain"), for when nothing will strike
    // them. Thread: any, with the plug-in lock held.
    void EndSustainedNotes();
    // EndHeldNotes when the program plays fewer than 2 steps.
    // Thread: any, with the plug-in lock held.
    void StopHeldNotes(int program);
    // After a program change: thru, step keys, pattern shift, order, pages.
    // Thread: any, with the plug-in lock held.
    void UpdateRunState();
    // 'Steps' of a program, limited to 0..64.
    // Thread: any, with the plug-in lock held.
    int ProgramSteps(int program) const;
    // 16-step pages of a program of `steps` steps (1 for 0..16).
    // Thread: any; works on its arguments only.
    static int PageCount(int steps);

    // ---- MIDI input --------------------------------------------------------
    // One incoming message of the coming block. It acts on its own sample:
    // ProcessBlock runs the block up to msg.offset (frames from the block's
    // first sample; below 0 counts as 0, past the block as its last sample)
    // before the message acts. Callers hand every message of a block before
    // that block's ProcessBlock, in any order; messages on one sample act in
    // the order they came. Nothing is allocated: the queue is a fixed array,
    // and when a block brings more than it holds the messages queued so far
    // act at once, at the block's start. With 'Sample-accurate timing' off
    // every message acts at the start of its block.
    // Thread: audio, with the plug-in lock held; or any thread under the plug-in lock between two blocks
    // (the message then acts in the next block).
    void ProcessMidiInput(const IMidiMsg& msg);
    // One incoming message acting now, at the sample the block pass has
    // reached: type is the status with the channel bits cleared.
    // Thread: audio, with the plug-in lock held for the block (tests: any, with the lock).
    void ApplyMidiInput(uint8_t type, uint8_t channel, uint8_t data1, uint8_t data2);
    // Queued messages up to and including offset `upTo` act, in order;
    // answers whether any did.
    // Thread: audio, inside the block pass.
    bool ApplyQueuedInput(int32_t upTo);
    // The offset of the first queued message, or INT32_MAX.
    // Thread: audio, inside the block pass.
    int32_t NextInputOffset() const;
    // What the held keys do now (RunMode).
    // Thread (each below): any, with the plug-in lock held.
    int32_t GetRunMode();
    // The key's thru note sounds now; answers its record (valid until the
    // list next changes), else null.
    NoteRec_t* SendThruNote(uint8_t note, uint8_t velocity, bool bypass);
    void ThruHeldKeys();
    void ExpireOutputNotes();
    void StartInternalClock();
    void UpdateInternalClock(bool forceStop);
    // Sends one message at an offset inside the current (sub-)block, which
    // goes to the host counted from its block's start; refuses (false) data bytes
    // outside 0..127 and offsets below 0, so no invalid byte ever leaves.
    // Thread: any, with the plug-in lock held.
    bool SendOutMsg(int32_t offset, int status, int data1, int data2);
    // The plug-in's MIDI output channel, 0-15: controllers, program changes
    // and bank selects go out on it.
    // Thread: any, with the plug-in lock held.
    int OutChannel();
    // 'MIDI Out Channel' as a note record carries it: the byte when it names
    // a channel, else (a damaged byte) kChannelOfPlugIn. Generated, thru and
    // preview notes and the all-notes-off all take their channel from here.
    // Thread: any, with the plug-in lock held.
    uint8_t NoteChannel() const;
    // 'Palm mute: channel' as a record carries it: 1-16 name channels 0-15;
    // "---" (0) and damaged bytes take NoteChannel().
    // Thread: any, with the plug-in lock held.
    uint8_t PalmMuteChannel() const;
    // The channel a record channel is sent on: above 15 the output channel.
    // Thread (each below): any, with the plug-in lock held.
    int SendChannel(int recordChannel);
    int RecordChannel(const NoteRec_t& rec);
    // Output note i ends now: its note-off goes out when it sounded, and it
    // leaves the list.
    // Thread: any, with the plug-in lock held.
    void EndOutputNote(int i);

    // ---- Input keys and chord recognition ----------------------------------
    // Note lists shared by the whole engine: records 0 .. count - 1 are valid
    // and dense; a full list drops record 0 to make room.
    // Appends rec; answers the stored record. When record 0 had to go, it is
    // copied to *dropped (when given) and true goes to *wasDropped.
    // Thread (each below): any; works on its arguments only.
    static NoteRec_t* AppendNote(NoteList_t* list, const NoteRec_t& rec, NoteRec_t* dropped = nullptr,
                                 bool* wasDropped = nullptr);
    static void RemoveNoteAt(NoteList_t* list, int i);
    // The record takes rec's note to be struck again; whether the old one
    // sounds stays, so that the block pass ends it before the new note-on.
    // Thread: any; works on its arguments only.
    static void RetriggerNote(NoteRec_t* f, const NoteRec_t& rec);
    // Removes the first record whose inNote is key.
    // Thread: any; works on its arguments only.
    static bool RemoveNoteByPitch(NoteList_t* list, uint8_t key);
    // Drops every record in state 0, keeping the order.
    // Thread (each below): any; works on its arguments only.
    static void CompactNoteList(NoteList_t* list);
    static void CopyActiveKeys(NoteList_t* to, const NoteList_t* from);
    // Index of the first record whose outNote has the pitch class of note, or -1.
    // Thread (each below): any; works on its arguments only.
    static int8_t FindPitchClass(const NoteList_t* list, uint8_t note);
    static int CountActive(const NoteList_t* list);
    // Adds or updates an output note (AddNoteMode). When the full list has to drop its oldest record and that note
    // may be sounding, its note-off (velocity 64, offset mDropOffset, its own channel)
    // is sent here, so callers send nothing more. *dropped (when given) gets
    // the dropped note, -1 when none.
    // Thread: any, with the plug-in lock held.
    NoteRec_t* AddOutputNote(NoteList_t* list, const NoteRec_t* rec, int* dropped, int32_t mode);

    // Held keys.
    // Thread: any, with the plug-in lock held.
    void AddInputNote(uint8_t key, uint8_t velocity);
    // The memory of a key pressed on `channel`; for a key taken into the key
    // lists, FindHeldKeyStart finds it by its note alone (null when none).
    // Thread (each below): any, with the plug-in lock held.
    KeyStart_t& KeyStartOf(uint8_t channel, uint8_t key) { return mKeyStarts[channel & 15][key & 127]; }
    KeyStart_t* FindHeldKeyStart(uint8_t key);
    // Keys pressed now hold no share of the out-of-range count.
    void ForgetMutingKeys();
    // Releases latched keys no longer down (with onlyUsed: only those a step
    // has taken); answers whether any was released.
    // Thread: any, with the plug-in lock held.
    bool ReleaseInputNotes(bool onlyUsed);

    // Chord recognition of a key list sorted by ascending outNote.
    // Thread: any, with the plug-in lock held.
    void DetectChord(ChordInfo_t* out, const NoteList_t* keys);

    // The step's keys: mStepSnapshot and mStepKeys for the coming step.
    // Thread: any, with the plug-in lock held.
    void PrepareStepKeys();
    // Order algorithms 0-5; other values keep the order.
    // Thread: any; works on its arguments only.
    static void SortKeys(NoteList_t* list, int32_t algorithm);
    // Chord algorithms 6-9; algorithms 8 and 9 write the lowered root back.
    // Thread (each below): any, with the plug-in lock held.
    void BuildChordKeys(ChordInfo_t* chord, const NoteList_t* keys, int32_t algorithm, NoteList_t* out) const;
    void FillMissingKeys();
    // Folds a note by octaves into lo..hi; a note no octave brings inside
    // takes the nearer end it was folded from (lo from below, hi from above).
    // Thread: any; works on its arguments only.
    static int FoldIntoRange(int note, int lo, int hi);
    // Folds a note into 'Input rng wrap (low)' .. 'Input rng wrap (high)'.
    // Thread (each below): any, with the plug-in lock held.
    void WrapToInputRange(int8_t* note) const;
    int WrapToInputRange(int note) const;
    // The keys of one arpeggiator step from mStepKeys.
    // Thread: any, with the plug-in lock held.
    void SelectStepKeys(const ArpStep_t* step, NoteList_t* out);

    // Display texts; out holds at least 32 bytes for the engine's text fields.
    // Thread (each below): any; works on its arguments only.
    static void FormatKeyList(const NoteList_t* list, char* out, size_t size, int octNumbering);
    static void FormatNoteList(const NoteList_t* list, char* out, size_t size, int octNumbering);
    // Rebuilds mNotesText from the output notes; answers whether it changed.
    // Thread: any, with the plug-in lock held.
    bool RebuildNotesText();
    // RebuildNotesText, and the display follows when the text changed.
    // Thread: any, with the plug-in lock held.
    void RefreshNotesText();

    // ---- Clock and step timing ---------------------------------------------
    // Beats of the sync, input-quantize and chain-quantize tables; an index
    // outside a table is clamped into it (the quantize tables give 0 below 0).
    // Thread (each below): any; works on its arguments only.
    static double SyncBeats(int syncIndex);
    static double InputQuantBeats(int index);
    static double ChainQuantBeats(int index);
    // Thread: any, with the plug-in lock held.
    void UpdateStepLength();
    // Positions are those of the block's last sample: a step that begins in
    // this block is found in it, and its offset puts it on its first sample.
    // Thread: audio, inside the block pass.
    void UpdateSongPosition(int32_t nFrames);
    // The internal clock stops once this many samples have passed since the
    // last key went up: the first sample more than 1.2 seconds later.
    // Thread: any, with the plug-in lock held.
    double ClockStopSamples() const;
    // Whether the sample at `pos` (beats) is at or past the point `at` of the
    // same timeline (song position, or the pattern's for the tolerance deadline).
    // Thread: any, with the plug-in lock held.
    bool PointReached(double at, double pos) const;
    // The input-quantize tolerance of a key pressed late, at the
    // sub-block's first sample `first` (pattern position in beats). Answers
    // the grid point to restart from when the deadline asks for a restart,
    // else -1.
    // Thread: audio, inside the block pass.
    double TakeToleranceDeadline(double first);
    // The internal clock stops: every note ends on this sub-block's first sample.
    // Thread: audio, inside the block pass.
    void StopInternalClock();
    // Thread: any, with the plug-in lock held.
    bool IsArpActive();
    // The pattern runs: host playing or internal clock on, and 'ARP State'
    // "ON" or an auto state.
    // Thread: any, with the plug-in lock held.
    bool IsPatternRunning() {
        return (mHostPlaying || mClockState != kClockOff) && ArpStateRuns(mBank.b[bank::kArpState]);
    }
    // Thread: audio, inside the block pass.
    void CheckStepBoundary();
    // Thread (each below): any, with the plug-in lock held.
    void UpdateChainPosition();
    void UpdateStepIndex(int32_t runMode, int32_t nFrames);
    // The step of chord mode (kRunChord), one a quantize point.
    void UpdateChordStep(int32_t nFrames);
    // Thread: audio, inside the block pass.
    void ResetTiming();
    // flags: ChangeFlags (kChangeRefresh, kChangeReport); a chain slot that
    // loads its program passes them on as edit flags.
    // Thread (each below): any, with the plug-in lock held.
    void SelectChain(int chain, uint8_t flags);
    void ApplyChainSelection(bool immediate, uint8_t flags);
    void SwitchChain(int chain);
    // Thread: audio, inside the block pass.
    bool AdvanceChain();
    // Thread: any, with the plug-in lock held.
    void SendBankSelect(int bank);
    // flags: EditFlags for SelectProgram.
    // Thread: any, with the plug-in lock held.
    bool LoadChainSlotProgram(uint8_t flags);
    // The block pass's chain and variation switching (advance, chain grid,
    // variation grid, slot program reload); skipped while 'Page lock' is on.
    // Thread: audio, inside the block pass.
    void SwitchChainsAndVariations(int32_t nFrames);

    // ---- Block processing and arpeggiator generator ------------------------
    // One audio block: clock, chains, step keys, note-offs, the generator of
    // the mode, note-ons and the step display. Allocates nothing, locks nothing.
    // Thread: audio, with the plug-in lock held for the block.
    void ProcessBlock(int32_t nFrames);
    // The block pass over nFrames from mSubBlockStart on, as if they were
    // a block of their own; ProcessBlock has read the host's state and the
    // step length.
    // Thread: audio, inside the block pass.
    void ProcessSubBlock(int32_t nFrames);
    // The longest sub-block that cannot hold two step boundaries (nor two
    // points of a quantize grid).
    // Thread: audio, inside the block pass.
    int32_t SubBlockFrames();
    // Frames the next sub-block may take so that the next point of a
    // quantize grid (input, chain, variation), the tolerance deadline and
    // the internal clock's stop each start a sub-block.
    // Thread: audio, inside the block pass.
    int32_t FramesBeforeNextGrid();
    // Where the host's transport stands at the block's first sample
    // (mHostBlockPos), from the host's song position and the running count.
    // Thread: audio, inside the block pass.
    void TakeHostPosition(double prevTempo, double prevRate);
    // The song position of a block the transport starts or jumps to: the
    // host's quarters, or where its sample position puts the block when the
    // quarters lie within the host's rounding of it.
    // Thread: audio, inside the block pass.
    double ExactHostPosition(double reported);
    // The host's transport start or stop, at the block's first sample and
    // before the block's input acts.
    // Thread: audio, inside the block pass.
    void TakeTransportChange();
    // The generator of the operation mode for one step, into mOutNotes.
    // Thread: audio, inside the block pass.
    void PlayStep(int32_t runMode);
    // The arpeggiator generator of modes 1 and 2.
    // Thread: audio, inside the block pass.
    void PlayArpStep(int32_t runMode, NoteList_t* out);
    // Force to scale (modes 1 and 2), 'Master transp. semi', and with
    // `transpose` 12 x 'Master transp. oct.' and, in mode 1, the output wrap
    // range. The result is always a valid note 0..127.
    // Thread: any, with the plug-in lock held.
    int8_t TransformNote(int16_t note, bool force, int16_t scaleStep, bool transpose);
    // Timing of an output note as the block pass reads it. `start`: samples
    // from the first sample of the current block to the note-on (generators
    // pass the step offset plus their own delay); `length`: samples from the
    // note-on to the note-off. With 'Sample-accurate timing' on, a note starts
    // and ends on its own sample, also in a later block.
    // Thread (each below): any, with the plug-in lock held.
    void SetNoteTiming(NoteRec_t* rec, double start, double length) const;
    bool SampleAccurate() const { return mBank.b[bank::kSampleAccurate] != 0; }

    // ---- Drum and guitar strum generators ----------------------------------
    // Called by the block pass on each new step in modes 3 and 4.
    // Thread (each below): audio, inside the block pass.
    void PlayDrumStep(int32_t runMode, NoteList_t* out);
    // Roll repeats after a step's first wait for their musical time, so
    // that a new tempo moves them with the pattern; each sounds on the first
    // sample at or past it, striking its pitch again when it still sounds.
    // A jump or loop of the transport, a stop or leaving drum mode drops them.
    // Thread (each below): audio, inside the block pass.
    void QueueRollRepeat(const RollRepeat_t& r);
    void PlayRollRepeats();
    void DropRollRepeats() { mRollCount = 0; }
    // Beats between the repeats of the fastest roll a lane plays, 0 none.
    // Thread: any, with the plug-in lock held.
    double ShortestRollBeats() const;
    void PlayStrumStep(int32_t runMode, NoteList_t* out);
    // The dynamics curve of 'Velo amp: value' around 'Velo amp: base
    // velocity' (amp 64 keeps the velocity); the result lies in 1..127.
    // Thread: any; works on its arguments only.
    static int ApplyVelocityAmp(int velocity, int amp, int base);

    // ---- State chunks, preset files, upgrades ------------------------------
    // Writers append at the buffer's length and answer false when the chunk
    // does not fit. They write the version bytes (22) into the engine.
    // Thread (each below): host or editor, with the plug-in lock held; never the audio thread.
    bool Bank_GetChunk(ChunkBuf_t* buf, bool compress);
    bool Program_GetChunk(ChunkBuf_t* buf, int program, bool compress);
    // Readers answer how they ended and leave an error text (empty on
    // success). A failed bank read leaves the bank exactly as it was. Load
    // mode 1 takes the whole bank area; 2 keeps bytes 0-9 and 21-23
    // (channels, ports, state, mode, selection).
    // Thread: host or editor, with the plug-in lock held; never the audio thread.
    LoadStatus Bank_SetChunk(ChunkBuf_t* buf, int start, int loadMode, char* err, size_t errSize);
    // On success *next (when given) is the position after the chunk; a
    // failure appends its text and leaves the program as it was.
    // Thread (each below): host or editor, with the plug-in lock held; never the audio thread.
    LoadStatus Program_SetChunk(ChunkBuf_t* buf, int aProgram, int pos, bool keepVersion, char* err, size_t errSize,
                                int* next = nullptr);
    void LoadDefaultBank(int loadMode, bool applyHostRule);
    // Preset files; failures leave a text in the caller's buffer.
    // Thread (each below): host or editor, with the plug-in lock held; file I/O, never the audio thread.
    void SaveBankFile(const char* path, char* text, size_t textSize);
    LoadStatus LoadBankFile(const char* path, char* text, size_t textSize);
    void WriteProgramFXP(const char* path, char* text, size_t textSize);
    LoadStatus ReadProgramFXP(const char* path, char* text, size_t textSize);
    // Thread: any, with the plug-in lock held.
    bool WriteFXBHeader(ChunkBuf_t* buf) const;
    // Upgrades of chunks written by older versions; both give the stored
    // version (0: not recognised) and may rewrite the buffer and move *pos.
    // Thread (each below): host or editor, with the plug-in lock held; never the audio thread.
    int Convert_Bank(ChunkBuf_t* buf, int* pos);
    int Convert_Program(ChunkBuf_t* buf, int* pos);
    // The in-memory fix-ups of a version-20/21 program record, in this
    // engine's mode.
    // Thread: any, with the plug-in lock held.
    void FixupProgramRecord(int program);

    // ---- Parameter-change reactions ----------------------------------------
    // flags: ChangeFlags.
    // Thread: any, with the plug-in lock held.
    void OnParamChange(int index, int flags);
    // Keeps 'Selected lane' and 'Drum lane (selected)' equal in drum mode.
    // Thread: any, with the plug-in lock held.
    void SelectLane(int index, int lane);
    // Lane code (first step index) of the row 'Selected lane' shows.
    // Thread: any, with the plug-in lock held.
    int GetSelectedLaneCode() const;

    // ---- Chains and chain variations ---------------------------------------
    // Edit flags: kEditRefresh refreshes the editor (live engine),
    // kEditStatus shows the outcome or the refusal. A chain outside 0..15 or
    // a variation outside 0..2 is none: nothing changes.
    // Thread (each below): any, with the plug-in lock held.
    void InsertChain(int chain, int flags);
    void InitChain(int chain, int flags);
    // The whole 126-byte record; srcEngine null: this engine.
    void CopyChain(int dst, int src, const ArpEngine* srcEngine);
    // Cut to 47 characters.
    void SetChainName(int chain, const char* text);
    void InsertChainVar(int chain, int variation, int flags);
    void InitChainVar(int chain, int variation, int flags);
    // Variation -1 is the chain's own parameters and slots; only variation
    // to variation copies the conditions too. srcEngine null: this engine.
    void CopyChainVar(int dstChain, int dstVar, int srcChain, int srcVar, const ArpEngine* srcEngine);
    // The same between two chain records, whichever engine holds them (a
    // paste from another plug-in object copies its source chain first).
    // Thread: any; works on its arguments only.
    static void CopyChainVarRecords(Chain_t& to, int dstVar, const Chain_t& from, int srcVar);
    // The one-line description of condition 0 or 1 of a variation, for the
    // editor's chain header; empty for no chain or variation.
    void GetChainVarConditionText(int chain, int variation, int condition, char* out, size_t size) const;
    // The variation 0-2 whose conditions hold for the active chain, or -1.
    // Thread (each below): any, with the plug-in lock held.
    int EvalChainVariation();
    bool EvalConditionValues(int variation, int condition, int op, const int* values, int count);
    bool EvalConditionText(int variation, int condition, int op, const char* text);
    // Evaluates and applies the variation now (reported to the host).
    // Thread: any, with the plug-in lock held.
    void UpdateChainVariation();

    // ------------------------------------------------------------------------
    // Fields. The audio, host and editor threads share them under the
    // plug-in lock; nothing here is allocated.

    // Identity and selection
    EngineHost* mPlug = &NullEngineHost();  // never null (SetHost)
    int8_t mChain = kNone;
    int8_t mPrevChain = kNone;
    int8_t mVariation = kNone;
    // The condition view flag: the editor's condition button toggles it and
    // shows its state; it clears whenever no variation plays.
    uint8_t mVariationFlag = 0;
    int8_t mProgram = 0;
    uint8_t mArpStateInEffect = 1;
    uint8_t mMode = 1;
    int16_t mLearnParam = 0;
    int16_t mLearnKind = 0;
    // The stored version the last bank load found, for the main menu's debug
    // information.
    int32_t mLoadedBankVersion = 0;
    uint8_t mIndex = 0;
    int8_t mPrevOrderAlg = 0;

    // Clock and timing
    // Positions are double: a float loses sample accuracy within minutes.
    double mStepPos = 0, mPrevStepPos = 0;
    // mPrevSongPos and mPrevStepPos: the sample before the (sub-)block in
    // the current timeline, so that grids are crossed only inside it.
    double mSongPos = 0, mPrevSongPos = 0;
    // Where the host's next sub-block starts when the transport runs on;
    // anything else is a jump.
    double mNextSongPos = 0;
    // The host's song position at the block's first sample, read once per
    // block while its transport runs: each read is a call into the host.
    double mHostBlockPos = 0;
    // The song position the host itself reported for the last block it
    // played: a host whose position stands still is counted on from here.
    double mHostReportedPos = 0;
    // A parameter changed since the last block pass: the pattern's position
    // may have moved (clock offset, restart rule, chain, program).
    uint8_t mTimelineMoved = 0;
    double mShownBeat = 0;
    double mSampleRate = 0;
    double mTempo = 120.0;
    int32_t mStepOffset = 0;  // int32: blocks above 32,767 frames occur
    double mPosEpsilon = 0;
    double mRestartOrigin = 0;
    double mPendingRestart = -1;
    int8_t mRestartState = 0;
    double mToleranceDeadline = -1.0;
    double mLastSelectPos = 0;
    uint8_t mReleaseCount = 0;
    // The internal clock's position comes from sample counts, never from
    // sums of block lengths: samples from its start to the first sample of
    // the coming sub-block, and the anchor of the current tempo (position
    // and sample count where it began, its samples per beat).
    double mClockSamples = 0;
    double mClockAnchorSamples = 0, mClockAnchorPos = 0, mClockAnchorSpb = 0;
    int32_t mClockState = 0;
    double mStopSamples = 0;  // samples since the stop became pending, at the coming sub-block
    uint8_t mHostPlaying = 0, mPrevHostPlaying = 0;
    double mStepBeats = 0, mStepsPerBeat = 0, mSamplesPerBeat = 0, mSamplesPerStep = 0;
    double mSampleBeats = 0;  // beats of one sample, 0 without a tempo
    double mInputQuant = 0, mTolerance = 0;
    // What the seven above were last worked out from: each block asks, and
    // they rarely change.
    struct StepLengthInputs {
        int sync = -1, inputQuant = -1, tolerance = -1;
        double tempo = -1, sampleRate = -1;
        bool operator==(const StepLengthInputs&) const = default;
    };
    StepLengthInputs mStepLengthInputs;
    // Beats from the sub-block's first to its last sample: positions are
    // sub-block ends, input acts at sub-block starts.
    double mBlockBeats = 0;
    // Frames from the host block's first sample to the sub-block the pass
    // works on; sent messages and the host's song position are shifted by it.
    int32_t mSubBlockStart = 0;
    // Where in the (sub-)block a note the full output list drops ends: the
    // step's offset while a generator runs (sample-accurate), else 0.
    int32_t mDropOffset = 0;
    uint8_t mChainWaitTaken = 0;
    int8_t mStep = kNone;
    int8_t mShownStep = kNone;
    uint8_t mNewStep = 0;
    uint8_t mChuck = 0;
    uint8_t mArpActive = 0;
    double mLatchOffset = 0;
    double mStepPosSteps = 0;
    int16_t mStepKeyCount = 0;
    int8_t mChainSlot = kNone;
    int8_t mPrevChainSlot = 0;
    double mChainLength = 0, mSlotPos = 0, mSlotOrigin = 0;
    // Whole chain cycles played, as last seen: a cycle ends when it grows.
    int32_t mChainCycles = 0, mPrevChainCycles = 0;
    uint8_t mPageCount = 0;
    uint8_t mPage = 0;
    int8_t mShownPlayPage = kNone;
    uint8_t mStepsOnPage = 0;  // for the editor's step matrix, which asks for it
    int8_t mCursorStep = 0;
    uint8_t mStepLedsDirty = 0;
    // Held keys, chords or sounding notes changed: the editor's idle refresh
    // rebuilds its key and note texts and clears the flag.
    uint8_t mDisplayDirty = 1;
    OneShotFlags mOneShot{};
    // A bank chunk was read into this engine: the plug-in object's creation
    // loads the built-in bank only while it is 0.
    uint8_t mBankLoaded = 0;

    // Texts
    char mNotesText[32] = {};
    // The sounding-notes text as the editor last showed it; the editor's idle
    // refresh copies mNotesText here when the two differ.
    char mShownNotesText[32] = {};
    // The held keys before and after the key filter as the editor's idle
    // refresh last wrote them (only it writes them, on the live engine).
    char mKeysText[64] = "-";
    char mStepKeysText[64] = "-";
    char mShownChordText[32] = "-";
    char mShownPrevChordText[32] = "-";

    // Run state
    int32_t mRunMode = 0, mPrevRunMode = 0, mOlderRunMode = 0;
    uint8_t mOutOfRangeHeld = 0, mOutOfRangeMute = 0;

    // Key lists
    NoteList_t mKeysDown{}, mKeysLatched{}, mKeysSorted{}, mStepSnapshot{}, mStepKeys{};
    // What each key (by input channel and note) started; cleared at its release.
    KeyStart_t mKeyStarts[16][128]{};

    // Incoming MIDI of the coming block, in offset order.
    // Messages before mInputRead have acted; both go back to 0 once the
    // queue is empty.
    InputEvent_t mInputQueue[kInputQueueSize]{};
    int32_t mInputCount = 0;
    int32_t mInputRead = 0;

    // Chord state
    ChordInfo_t mChord = EmptyChord(), mPrevChord = EmptyChord();
    uint8_t mKeysReleased = 0;

    // Output notes
    NoteList_t mOutNotes{};
    RollRepeat_t mRollRepeats[kMaxRollRepeats]{};
    int16_t mRollCount = 0;

    // Bank
    BankParams_t mBank{};
    int8_t mRuntime[2] = {};
    Chain_t mChains[kNumChains]{};
    uint8_t mLastPressure = 0;
    int8_t mPrevGateLaneMode = kNone;
    uint8_t mDrumNoteLight[5] = {};
    ProgramParams_t mPrograms[kNumPrograms]{};
    StepBlock_t mSteps[kNumPrograms]{};
    ProgramName_t mNames[kNumPrograms]{};
    int32_t mShiftSum = 0;

    // Arpeggiator step
    ArpStep_t mArpStep{};

private:
    ArpEngine& operator=(const ArpEngine&) = default;  // CopyFrom

    const ArpEngine* mClipboardSelf = nullptr;  // null: the engine itself
};

}  // namespace cindral
