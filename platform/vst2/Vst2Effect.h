// The VST 2.4 effect record, the functions host and plug-in call each other
// through, and their opcodes, as a Linux x86_64 host sees them.
//
// The calling convention is the plain System V one and records use natural
// alignment; every size and offset is asserted below. The numbers here must
// match what hosts send, so never renumber one to suit our code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/FourCharCode.h"

namespace cindral::vst2 {

using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;
static_assert(sizeof(VstIntPtr) == 8);

struct AEffect;

// ---- Functions -------------------------------------------------------------

// The host's callback (its "audio master"). The plug-in may call it with a
// null effect while it is still being created.
using HostCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt);
using DispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt);
// processReplacing, and the deprecated accumulating process.
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
using SetParameterProc = void (*)(AEffect* effect, VstInt32 index, float value);
using GetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// The module's entry point, exported as VSTPluginMain and as main. Answers
// the effect record or null.
using PluginEntryProc = AEffect* (*)(HostCallback host);

// ---- The effect record --------------------------------------------------------

constexpr VstInt32 kEffectMagic = static_cast<VstInt32>(FourCharCode("VstP"));

// Effect flags. 0x400 and 0x800 are deprecated and stay off.
constexpr VstInt32 kEffFlagsHasEditor = 0x1;
constexpr VstInt32 kEffFlagsHasClip = 0x2;  // deprecated
constexpr VstInt32 kEffFlagsHasVu = 0x4;    // deprecated
constexpr VstInt32 kEffFlagsCanMono = 0x8;  // deprecated
constexpr VstInt32 kEffFlagsCanReplacing = 0x10;
constexpr VstInt32 kEffFlagsProgramChunks = 0x20;
constexpr VstInt32 kEffFlagsIsSynth = 0x100;
constexpr VstInt32 kEffFlagsNoSoundInStop = 0x200;
constexpr VstInt32 kEffFlagsCanDoubleReplacing = 0x1000;

struct AEffect {
    VstInt32 magic;  // kEffectMagic
    DispatcherProc dispatcher;
    ProcessProc process;  // deprecated accumulating form
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr reserved1;     // 0
    VstIntPtr reserved2;     // 0
    VstInt32 initialDelay;   // latency in samples
    VstInt32 realQualities;  // deprecated
    VstInt32 offQualities;   // deprecated
    float ioRatio;           // deprecated
    void* object;            // the plug-in instance
    void* user;              // the host's
    VstInt32 uniqueID;
    VstInt32 version;
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
    char future[56];  // 0
};
static_assert(sizeof(AEffect) == 192 && alignof(AEffect) == 8);
static_assert(offsetof(AEffect, dispatcher) == 8 && offsetof(AEffect, process) == 16 &&
              offsetof(AEffect, setParameter) == 24 && offsetof(AEffect, getParameter) == 32 &&
              offsetof(AEffect, numPrograms) == 40 && offsetof(AEffect, numParams) == 44 &&
              offsetof(AEffect, numInputs) == 48 && offsetof(AEffect, numOutputs) == 52 &&
              offsetof(AEffect, flags) == 56 && offsetof(AEffect, reserved1) == 64 &&
              offsetof(AEffect, reserved2) == 72 && offsetof(AEffect, initialDelay) == 80 &&
              offsetof(AEffect, realQualities) == 84 && offsetof(AEffect, offQualities) == 88 &&
              offsetof(AEffect, ioRatio) == 92 && offsetof(AEffect, object) == 96 && offsetof(AEffect, user) == 104 &&
              offsetof(AEffect, uniqueID) == 112 && offsetof(AEffect, version) == 116 &&
              offsetof(AEffect, processReplacing) == 120 && offsetof(AEffect, processDoubleReplacing) == 128 &&
              offsetof(AEffect, future) == 136);

// ---- Effect opcodes (host -> dispatcher) -----------------------------------------
// Opcodes without a name here (deprecated editor calls 16-18 and 20-21,
// deprecated or offline calls 28, 30-32, 36-41 and 43, and 54, 55, 57) are
// answered with 0.

constexpr VstInt32 kEffOpen = 0;
constexpr VstInt32 kEffClose = 1;       // the plug-in frees itself; no call follows
constexpr VstInt32 kEffSetProgram = 2;  // value = program
constexpr VstInt32 kEffGetProgram = 3;
constexpr VstInt32 kEffSetProgramName = 4;   // ptr = text
constexpr VstInt32 kEffGetProgramName = 5;   // ptr = buffer
constexpr VstInt32 kEffGetParamLabel = 6;    // index; ptr = buffer
constexpr VstInt32 kEffGetParamDisplay = 7;  // index; ptr = buffer
constexpr VstInt32 kEffGetParamName = 8;     // index; ptr = buffer (hosts often allow more than nominal)
constexpr VstInt32 kEffGetVu = 9;            // deprecated
constexpr VstInt32 kEffSetSampleRate = 10;   // opt = rate
constexpr VstInt32 kEffSetBlockSize = 11;    // value = maximum frames
constexpr VstInt32 kEffMainsChanged = 12;    // value 0 = suspend, 1 = resume
constexpr VstInt32 kEffEditGetRect = 13;     // ptr = ERect**, receives the plug-in's own rectangle; answers 1
// ptr = parent window; on Linux an X11 Window id (XID) in the pointer. How
// hosts pass it is their convention, so treat the value as an XID only.
constexpr VstInt32 kEffEditOpen = 14;
constexpr VstInt32 kEffEditClose = 15;
constexpr VstInt32 kEffEditIdle = 19;  // periodic, on the host's user-interface thread
constexpr VstInt32 kEffIdentify = 22;  // deprecated; answers kEffIdentifyAnswer
// index 0 = bank, else program. ptr = void**, receives the data address,
// valid until the next call. Answers the byte size.
constexpr VstInt32 kEffGetChunk = 23;
constexpr VstInt32 kEffSetChunk = 24;           // index as for get chunk; value = byte size; ptr = data
constexpr VstInt32 kEffProcessEvents = 25;      // ptr = VstEvents*
constexpr VstInt32 kEffCanBeAutomated = 26;     // index; answers 1 or 0
constexpr VstInt32 kEffStringToParameter = 27;  // index; ptr = text, may be null
// index = program; value = category (-1); ptr = buffer; answers 1 on success.
constexpr VstInt32 kEffGetProgramNameIndexed = 29;
constexpr VstInt32 kEffGetInputProperties = 33;   // index = pin; ptr = VstPinProperties*; answers 1 if supported
constexpr VstInt32 kEffGetOutputProperties = 34;  // as above
constexpr VstInt32 kEffGetPlugCategory = 35;      // answers a kPlugCateg value
// value = input VstSpeakerArrangement* (as an integer); ptr = output one.
constexpr VstInt32 kEffSetSpeakerArrangement = 42;
constexpr VstInt32 kEffSetBypass = 44;
constexpr VstInt32 kEffGetEffectName = 45;  // ptr = buffer
constexpr VstInt32 kEffGetErrorText = 46;
constexpr VstInt32 kEffGetVendorString = 47;   // ptr = buffer
constexpr VstInt32 kEffGetProductString = 48;  // ptr = buffer
constexpr VstInt32 kEffGetVendorVersion = 49;  // answers the version
constexpr VstInt32 kEffVendorSpecific = 50;    // every argument vendor-defined
constexpr VstInt32 kEffCanDo = 51;             // ptr = text; answers kCanDoYes, kCanDoNo or kCanDoUnknown
constexpr VstInt32 kEffGetTailSize = 52;
constexpr VstInt32 kEffIdle = 53;  // deprecated; answers 1 to keep the idle calls coming
constexpr VstInt32 kEffGetParameterProperties = 56;
constexpr VstInt32 kEffGetVstVersion = 58;  // answers kVstVersion
constexpr VstInt32 kEffEditKeyDown = 59;
constexpr VstInt32 kEffEditKeyUp = 60;
constexpr VstInt32 kEffSetEditKnobMode = 61;
constexpr VstInt32 kEffFirstMidiProgramOpcode = 62;  // 62-65: MIDI program names and categories
constexpr VstInt32 kEffLastMidiProgramOpcode = 65;
constexpr VstInt32 kEffGetMidiKeyName = 66;  // index = MIDI channel; ptr = MidiKeyName*; answers 1 if named
constexpr VstInt32 kEffBeginSetProgram = 67;
constexpr VstInt32 kEffEndSetProgram = 68;
// value = VstSpeakerArrangement** (input); ptr = VstSpeakerArrangement** (output).
constexpr VstInt32 kEffGetSpeakerArrangement = 69;

// Which call sits at which number above 69 is not confirmed; a dispatcher
// answers them all with 0, so use these names for nothing else.
constexpr VstInt32 kEffShellGetNextPlugin = 70;
constexpr VstInt32 kEffStartProcess = 71;
constexpr VstInt32 kEffStopProcess = 72;
constexpr VstInt32 kEffSetTotalSamplesToProcess = 73;
constexpr VstInt32 kEffSetPanLaw = 74;
constexpr VstInt32 kEffBeginLoadBank = 75;
constexpr VstInt32 kEffBeginLoadProgram = 76;
constexpr VstInt32 kEffSetProcessPrecision = 77;
constexpr VstInt32 kEffGetNumMidiInputChannels = 78;
constexpr VstInt32 kEffGetNumMidiOutputChannels = 79;

// Answers.
constexpr VstInt32 kEffIdentifyAnswer = static_cast<VstInt32>(FourCharCode("NvEf"));
constexpr VstInt32 kVstVersion = 2400;
constexpr VstInt32 kCanDoYes = 1;
constexpr VstInt32 kCanDoNo = -1;
constexpr VstInt32 kCanDoUnknown = 0;

// Plug-in categories (kEffGetPlugCategory).
constexpr VstInt32 kPlugCategUnknown = 0;
constexpr VstInt32 kPlugCategEffect = 1;
constexpr VstInt32 kPlugCategSynth = 2;
constexpr VstInt32 kPlugCategAnalysis = 3;
constexpr VstInt32 kPlugCategMastering = 4;
constexpr VstInt32 kPlugCategSpatializer = 5;
constexpr VstInt32 kPlugCategRoomFx = 6;
constexpr VstInt32 kPlugCategSurroundFx = 7;
constexpr VstInt32 kPlugCategRestoration = 8;
constexpr VstInt32 kPlugCategOfflineProcess = 9;
constexpr VstInt32 kPlugCategShell = 10;
constexpr VstInt32 kPlugCategGenerator = 11;

// ---- Host opcodes (plug-in -> host callback) -------------------------------------

constexpr VstInt32 kHostAutomate = 0;  // index = parameter; opt = normalised value
constexpr VstInt32 kHostVersion = 1;   // answers the host's version (2400)
// Deprecated. value = filter; 1 is the conventional value, its meaning
// unconfirmed.
constexpr VstInt32 kHostWantMidi = 6;
constexpr VstIntPtr kWantMidiValue = 1;
constexpr VstInt32 kHostGetTime = 7;        // value = wanted VstTimeInfo flags; answers VstTimeInfo* or 0
constexpr VstInt32 kHostProcessEvents = 8;  // ptr = VstEvents*; answers 1 if taken
constexpr VstInt32 kHostIoChanged = 13;     // after numInputs, numOutputs or initialDelay change
// Deprecated. The plug-in wants idle calls (kEffIdle) outside its editor
// window; hosts that honour it send them from their user-interface thread
// for as long as the idle call answers 1.
constexpr VstInt32 kHostNeedIdle = 14;
constexpr VstInt32 kHostSizeWindow = 15;  // index = width; value = height; answers 1 if done
constexpr VstInt32 kHostGetSampleRate = 16;
constexpr VstInt32 kHostGetBlockSize = 17;
constexpr VstInt32 kHostGetCurrentProcessLevel = 23;  // answers a kProcessLevel value
constexpr VstInt32 kHostGetVendorString = 32;         // ptr = buffer
constexpr VstInt32 kHostGetProductString = 33;        // ptr = buffer
constexpr VstInt32 kHostGetVendorVersion = 34;        // answers an integer
constexpr VstInt32 kHostCanDo = 37;                   // ptr = text
constexpr VstInt32 kHostUpdateDisplay = 42;
constexpr VstInt32 kHostBeginEdit = 43;  // index = parameter
constexpr VstInt32 kHostEndEdit = 44;    // index = parameter

// Process levels (kHostGetCurrentProcessLevel).
constexpr VstInt32 kProcessLevelUnknown = 0;
constexpr VstInt32 kProcessLevelUser = 1;      // the user-interface thread
constexpr VstInt32 kProcessLevelRealtime = 2;  // the audio thread
constexpr VstInt32 kProcessLevelPrefetch = 3;
constexpr VstInt32 kProcessLevelOffline = 4;

// ---- Text sizes ---------------------------------------------------------------
// Nominal lengths of the texts hosts exchange, without the NUL. Hosts give
// buffers of these sizes or more; a plug-in that writes into one bounds its
// text by what it knows the host gives.

constexpr int kMaxProgNameLen = 24;
constexpr int kMaxParamStrLen = 8;
constexpr int kMaxEffectNameLen = 32;
constexpr int kMaxVendorStrLen = 64;
constexpr int kMaxProductStrLen = 64;
constexpr int kMaxNameLen = 64;
constexpr int kMaxLabelLen = 64;
constexpr int kMaxShortLabelLen = 8;

}  // namespace cindral::vst2
