#include "vst2/IPlugVST.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/IGraphics.h"
#include "engine/BankRecords.h"
#include "engine/ParamIndex.h"
#include "engine/TextCopy.h"
#include "engine/Version.h"
#include "plugin/Cindral.h"
#include "plugin/ProcessCall.h"
#include "vst2/Vst2MidiEvents.h"
#include "vst2/Vst2ParamTitles.h"
#include "vst2/VstEntry.h"

namespace cindral {

using namespace vst2;

namespace {

// ---- Texts between host and plug-in ----------------------------------------------

// Writes at most `maxChars` characters of `text` and a zero into the host's
// buffer, and nothing beyond.
void CopyToHost(void* ptr, const char* text, int maxChars) {
    CopyText(static_cast<char*>(ptr), static_cast<size_t>(maxChars) + 1, text);
}

// Copies a host's text into our own bounded buffer, stopping at its zero or
// at the buffer's end: the host's buffer is never read past that, nor changed.
template <size_t N>
void ReadFromHost(const void* ptr, char (&out)[N]) {
    CopyText(out, N, static_cast<const char*>(ptr));
}

bool IsHostParam(VstInt32 index) { return static_cast<uint32_t>(index) < static_cast<uint32_t>(kNumHostParams); }

// The editor's rectangle as hosts read it: right - left is the width and
// bottom - top the height, so right and bottom are the size itself, not the
// last pixel (a host cuts the editor's last column and row otherwise).
ERect EditorRectOf(int width, int height) {
    return ERect{0, 0, static_cast<VstInt16>(height), static_cast<VstInt16>(width)};
}

VstInt32 ArrangementFor(int channels) {
    switch (channels) {
        case 0: return kSpeakerArrEmpty;
        case 1: return kSpeakerArrMono;
        case 2: return kSpeakerArrStereo;
        default: return kSpeakerArrUserDefined;
    }
}

// ---- The callbacks in the effect record ------------------------------------------
// None lets an exception reach the host.

VstIntPtr DispatcherCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    try {
        IPlugVST* plug = IPlugVST::FromEffect(effect);
        return plug != nullptr ? plug->Dispatch(opcode, index, value, ptr, opt) : 0;
    } catch (...) {
        return 0;
    }
}

void ProcessReplacingCallback(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    try {
        if (IPlugVST* plug = IPlugVST::FromEffect(effect)) plug->ProcessReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void ProcessDoubleCallback(AEffect* effect, double** inputs, double** outputs, VstInt32 frames) {
    try {
        if (IPlugVST* plug = IPlugVST::FromEffect(effect)) plug->ProcessDoubleReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void ProcessAccumulatingCallback(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    try {
        if (IPlugVST* plug = IPlugVST::FromEffect(effect)) plug->ProcessAccumulating(inputs, outputs, frames);
    } catch (...) {
    }
}

void SetParameterCallback(AEffect* effect, VstInt32 index, float value) {
    try {
        if (IPlugVST* plug = IPlugVST::FromEffect(effect)) plug->SetParameterFromHost(index, value);
    } catch (...) {
    }
}

float GetParameterCallback(AEffect* effect, VstInt32 index) {
    try {
        IPlugVST* plug = IPlugVST::FromEffect(effect);
        return plug != nullptr ? plug->GetParameterForHost(index) : 0.0f;
    } catch (...) {
        return 0.0f;
    }
}

}  // namespace

// ---- Creation ---------------------------------------------------------------------

IPlugVST::IPlugVST(HostCallback host)
    : IPlugBase(kApiVst2), mHost(host), mReports(std::make_unique<ParamReport[]>(kNumHostParams)) {
    mEffect.magic = kEffectMagic;
    mEffect.dispatcher = &DispatcherCallback;
    mEffect.process = &ProcessAccumulatingCallback;
    mEffect.setParameter = &SetParameterCallback;
    mEffect.getParameter = &GetParameterCallback;
    mEffect.numPrograms = kNumPrograms;
    mEffect.numParams = kNumHostParams;
    mEffect.numInputs = NInChannels();
    mEffect.numOutputs = NOutChannels();
    mEffect.flags = kEffFlagsCanReplacing | kEffFlagsProgramChunks | kEffFlagsCanDoubleReplacing;
    if (IsInstrument()) mEffect.flags |= kEffFlagsIsSynth;
    if (LegalIO(1, -1)) mEffect.flags |= kEffFlagsCanMono;
    if (mEditorEnabled) mEffect.flags |= kEffFlagsHasEditor;
    mEffect.initialDelay = GetLatency();
    mEffect.ioRatio = 1.0f;
    mEffect.object = this;
    mEffect.uniqueID = GetUniqueID();
    mEffect.version = Vst2VersionNumber(GetEffectVersion());
    mEffect.processReplacing = &ProcessReplacingCallback;
    mEffect.processDoubleReplacing = &ProcessDoubleCallback;

    mInputArrangement.type = ArrangementFor(NInChannels());
    mInputArrangement.numChannels = NInChannels();
    mOutputArrangement.type = ArrangementFor(NOutChannels());
    mOutputArrangement.numChannels = NOutChannels();
    ConnectInputs(NInChannels());
    ConnectOutputChannels(0, NOutChannels(), true);

    SetBlockSize(1024);
}

IPlugVST::~IPlugVST() = default;

IPlugVST* IPlugVST::FromEffect(AEffect* effect) {
    return effect != nullptr ? static_cast<IPlugVST*>(effect->object) : nullptr;
}

Cindral& IPlugVST::Plug() { return static_cast<Cindral&>(*this); }

VstIntPtr IPlugVST::CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return mHost != nullptr ? mHost(&mEffect, opcode, index, value, ptr, opt) : 0;
}

// ---- The dispatcher ------------------------------------------------------------------

VstIntPtr IPlugVST::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // Handled before the table: the idle calls, process events and any
    // opcode newer than the table.
    if (opcode == kEffEditIdle) return Idle();
    // The idle calls the plug-in asked for at resume: kept coming for as
    // long as it lives, since a process call's program change can only be
    // told to the host from one of them.
    if (opcode == kEffIdle) {
        Idle();
        return 1;
    }
    if (opcode == kEffProcessEvents) return ProcessEvents(static_cast<const VstEvents*>(ptr));
    if (opcode > kEffGetSpeakerArrangement) return 0;

    switch (opcode) {
        case kEffOpen: PrepareForHost(); return 0;
        case kEffClose: return Close();
        case kEffSetProgram: ChangeProgram(static_cast<int>(std::clamp<VstIntPtr>(value, INT_MIN, INT_MAX))); return 0;
        case kEffGetProgram: return GetCurrentProgramIndex();
        case kEffSetProgramName: return SetProgramName(ptr);
        case kEffGetProgramName: return GetProgramName(ptr);
        case kEffGetParamLabel:
        case kEffGetParamDisplay:
        case kEffGetParamName: return GetParamText(opcode, index, ptr);
        case kEffSetSampleRate: SetSampleRate(opt); return 0;
        // Sizes of 0 or less, or absurd ones, are refused by SetBlockSize.
        case kEffSetBlockSize: SetBlockSize(value); return 0;
        case kEffMainsChanged: return MainsChanged(value != 0);
        case kEffEditGetRect: return EditGetRect(ptr);
        case kEffEditOpen: return EditOpen(ptr);
        case kEffEditClose: return EditClose();
        case kEffIdentify: return kEffIdentifyAnswer;
        case kEffGetChunk: return ptr != nullptr ? GetChunk(index == 0, static_cast<void**>(ptr)) : 0;
        case kEffSetChunk: return SetChunk(index, value, ptr);
        case kEffCanBeAutomated: return IsHostParam(index) && IsParamAutomatable(index) ? 1 : 0;
        case kEffStringToParameter: return StringToParameter(index, ptr);
        case kEffGetProgramNameIndexed: return GetProgramNameIndexed(index, ptr);
        case kEffGetInputProperties: return PinProperties(true, index, static_cast<VstPinProperties*>(ptr));
        case kEffGetOutputProperties: return PinProperties(false, index, static_cast<VstPinProperties*>(ptr));
        case kEffGetPlugCategory: return IsInstrument() ? kPlugCategSynth : kPlugCategEffect;
        case kEffSetSpeakerArrangement:
            return SetSpeakerArrangement(reinterpret_cast<const VstSpeakerArrangement*>(value),
                                         static_cast<const VstSpeakerArrangement*>(ptr));
        case kEffGetEffectName: return GetNameText(ptr, GetEffectName());
        case kEffGetVendorString: return GetNameText(ptr, GetVendorName());
        case kEffGetProductString: return GetNameText(ptr, GetProductName());
        // The pointer's meaning is not agreed between hosts: nothing is written to it.
        case kEffGetVendorVersion: return Vst2VersionNumber(GetEffectVersion());
        case kEffVendorSpecific: return VendorSpecific(index, value);
        case kEffCanDo: return CanDo(static_cast<const char*>(ptr));
        case kEffGetVstVersion: return kVstVersion;
        case kEffGetMidiKeyName: return GetMidiKeyName(static_cast<MidiKeyName*>(ptr));
        case kEffGetSpeakerArrangement: return GetSpeakerArrangement(value, ptr);
        default: return 0;
    }
}

// ---- The opcodes of more than a line ---------------------------------------------------
// Text and program opcodes take the index as an unsigned number: a negative
// one is no parameter.

VstIntPtr IPlugVST::Idle() {
    // The host's idle calls are the editor window's only pulse: they serve
    // its events and its redraw timer, then the idle hook.
    if (HostEditorWindow* window = Plug().HostWindow()) window->Pump();
    OnEditorIdle();
    // Update display belongs to the host's user-interface thread, never to a
    // process callback: a block's program change is told here.
    if (mBlockProgramChange.load(std::memory_order_acquire) &&
        mBlockProgramChange.exchange(false, std::memory_order_acq_rel))
        InformHostOfProgramChange();
    return 0;
}

VstIntPtr IPlugVST::MainsChanged(bool on) {
    OnActivate(on);
    // Process calls follow a resume, and a program change one of them makes
    // (an incoming program change, a chain's slot) reaches the host only
    // from an idle call: hosts that send idle calls only while an editor is
    // open, or only once asked, are asked here, on the host's thread, never
    // from inside a process call.
    if (on) CallHost(kHostNeedIdle);
    return 0;
}

VstIntPtr IPlugVST::Close() {
    ReleaseEditor();
    // The effect record goes with the object: nothing of it is touched after
    // this.
    delete this;
    VstEffectClosed();
    return 0;
}

VstIntPtr IPlugVST::SetProgramName(const void* ptr) {
    if (ptr == nullptr) return 0;
    char text[kNameSize] = {};
    ReadFromHost(ptr, text);
    RenameProgram(GetCurrentProgramIndex(), text);
    return 0;
}

VstIntPtr IPlugVST::GetProgramName(void* ptr) {
    if (ptr == nullptr) return 0;
    char text[kNameSize] = {};
    GetCurrentProgramName(GetCurrentProgramIndex(), text, sizeof text);
    CopyToHost(ptr, text, kProgramNameChars);
    return 0;
}

VstIntPtr IPlugVST::GetParamText(VstInt32 opcode, VstInt32 index, void* ptr) {
    if (ptr == nullptr || !IsHostParam(index)) return 0;
    char text[kNameSize] = {};
    if (opcode == kEffGetParamLabel) {
        GetParamUnit(index, text, sizeof text);
        CopyToHost(ptr, text, kLabelChars);
        return 0;
    }
    if (opcode == kEffGetParamDisplay)
        GetParamDisplayString(index, text, sizeof text);
    else
        GetParamTitle(index, text, sizeof text);
    CopyToHost(ptr, text, kParamTextChars);
    return 0;
}

VstIntPtr IPlugVST::EditGetRect(void* ptr) {
    if (ptr == nullptr) return 0;
    if (GetGUI() == nullptr) mEditRect = EditorRectOf(GetEditorWidth(), GetEditorHeight());
    *static_cast<ERect**>(ptr) = &mEditRect;
    return 1;
}

VstIntPtr IPlugVST::EditOpen(void* ptr) {
    // The parent is the host's X11 window; without one our window would open
    // top-level, outside the host.
    if (ptr == nullptr) return 0;
    OpenEditor(ptr);
    if (GetGUI() == nullptr) return 0;
    if (GetGUI()->OpenEditorWindow(ptr) == nullptr) {
        HideEditor();
        return 0;
    }
    return 1;
}

VstIntPtr IPlugVST::EditClose() {
    if (GetGUI() == nullptr) return 0;
    GetGUI()->CloseEditorWindow();
    HideEditor();
    return 1;
}

VstIntPtr IPlugVST::SetChunk(VstInt32 index, VstIntPtr value, const void* ptr) {
    if (ptr != nullptr)
        SetStateChunk(index == 0, static_cast<const uint8_t*>(ptr), static_cast<size_t>(std::max<VstIntPtr>(value, 0)));
    return 0;
}

VstIntPtr IPlugVST::StringToParameter(VstInt32 index, const void* ptr) {
    if (!IsHostParam(index)) return 0;
    if (ptr != nullptr) {
        char entry[kMaxNameLen] = {};
        ReadFromHost(ptr, entry);
        SetParamFromString(index, entry);
    }
    return 1;
}

VstIntPtr IPlugVST::GetProgramNameIndexed(VstInt32 index, void* ptr) {
    if (ptr == nullptr) return 1;
    char text[kNameSize] = {};
    GetProgramNameAt(index, text, sizeof text);
    CopyToHost(ptr, text, kProgramNameChars);
    return text[0] != '\0' ? 1 : 0;
}

VstIntPtr IPlugVST::GetNameText(void* ptr, const char* name) {
    if (ptr == nullptr) return 0;
    CopyToHost(ptr, name, kNameChars);
    return 1;
}

VstIntPtr IPlugVST::VendorSpecific(VstInt32 index, VstIntPtr value) {
    const bool paramQuery =
        index == kVendorParamQuery && static_cast<uint64_t>(value) <= static_cast<uint64_t>(kLastHostParam);
    return paramQuery ? kVendorSpecificAnswer : 0;
}

VstIntPtr IPlugVST::GetMidiKeyName(MidiKeyName* key) {
    if (key == nullptr) return 0;
    key->keyName[0] = '\0';
    return GetMidiKeyNameText(key->thisKeyNumber, key->keyName, sizeof key->keyName) ? 1 : 0;
}

VstIntPtr IPlugVST::GetSpeakerArrangement(VstIntPtr value, void* ptr) {
    if (value != 0) *reinterpret_cast<VstSpeakerArrangement**>(value) = &mInputArrangement;
    if (ptr != nullptr) *static_cast<VstSpeakerArrangement**>(ptr) = &mOutputArrangement;
    return 1;
}

VstIntPtr IPlugVST::ProcessEvents(const VstEvents* events) {
    if (events == nullptr || events->numEvents <= 0) return 0;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* e = events->events[i];
        if (e == nullptr) continue;
        if (e->type == kVstMidiType) {
            // The engine queues it and acts on it at its sample in the next block.
            ProcessMidiMsg(FromVstMidiEvent(*reinterpret_cast<const VstMidiEvent*>(e)));
        } else if (e->type == kVstSysExType) {
            const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(e);
            ProcessSysEx(sysex->deltaFrames, sysex->dumpBytes, reinterpret_cast<const uint8_t*>(sysex->sysexDump));
        }
    }
    return 1;
}

VstIntPtr IPlugVST::PinProperties(bool input, int index, VstPinProperties* pin) {
    const int count = input ? NInChannels() : NOutChannels();
    if (pin == nullptr || index < 0 || index >= count) return 0;
    pin->flags = VstPinProperties::kPinIsActive;
    // Even pins pair with the next one.
    if (index % 2 == 0 && index < count - 1) pin->flags |= VstPinProperties::kPinIsStereo;
    const std::string& label = input ? GetInChannel(index).label : GetOutChannel(index).label;
    if (!label.empty()) {
        CopyToHost(pin->label, label.c_str(), kNameChars);
    } else {
        char text[kMaxLabelLen] = {};
        std::snprintf(text, sizeof text, input ? "Input %d" : "Output %d", index + 1);
        CopyToHost(pin->label, text, kNameChars);
    }
    return 1;
}

VstIntPtr IPlugVST::SetSpeakerArrangement(const VstSpeakerArrangement* in, const VstSpeakerArrangement* out) {
    if (in != nullptr) ConnectInputs(std::clamp(in->numChannels, 0, NInChannels()));
    if (out == nullptr) return 1;
    const int connected = std::clamp(out->numChannels, 0, NOutChannels());
    ConnectOutputChannels(0, connected, true);
    ConnectOutputChannels(connected, NOutChannels() - connected, false);
    return 1;
}

void IPlugVST::ConnectInputs(int count) {
    for (int i = 0; i < NInChannels(); ++i) {
        InChannel& ch = GetInChannel(i);
        ch.connected = i < count;
        if (!ch.connected) *ch.dest = ch.scratch.data();
    }
}

VstIntPtr IPlugVST::CanDo(const char* ptr) {
    if (ptr == nullptr) return 0;
    char text[kMaxNameLen] = {};
    ReadFromHost(ptr, text);
    auto is = [&](const char* s) { return std::strcmp(text, s) == 0; };
    if (is("receiveVstTimeInfo") || is("sizeWindow")) return 1;
    if (DoesMIDI() &&
        (is("sendVstEvents") || is("sendVstMidiEvent") || is("receiveVstEvents") || is("receiveVstMidiEvent")))
        return 1;
    // The two vendor extension texts: recorded, answered with the vendor's answer.
    if (is("hasCockosExtensions")) {
        mHostExtensions |= kHostExtensions;
        return kVendorCanDoAnswer;
    }
    if (is("hasCockosViewAsConfig")) {
        mHostExtensions |= kHostViewAsConfig;
        return kVendorCanDoAnswer;
    }
    return 0;
}

VstIntPtr IPlugVST::GetChunk(bool bank, void** data) {
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    GetStateChunk(bank, &bytes, &length);
    // The data stays in the object's state buffer until the next state call.
    *data = const_cast<uint8_t*>(bytes);
    return static_cast<VstIntPtr>(length);
}

// ---- Process callbacks --------------------------------------------------------------

template <class Render>
void IPlugVST::RunBlock(int frames, Render render) {
    if (DoesMIDI()) CallHost(kHostWantMidi, 0, kWantMidiValue);
    // A program a chain slot loaded is the current-program parameter to the
    // host. The host's MIDI came before the call (processEvents): it is
    // queued already, and joins the block as the lock opens, at delta 0.
    float programValue = 0.0f;
    const ProcessCallReports reports = RunProcessCall(
        Plug(), frames, mReports.get(), kNumHostParams, kParamCurrentProgram, [] {},
        [&] {
            mInBlock = true;
            render();
            mInBlock = false;
        },
        [&](const ProcessCallReports& r) {
            if (r.program) programValue = GetParamNormalizedRaw(kParamCurrentProgram);
        });
    SendBlockMidi();
    // After the lock: a host may set a parameter from inside automate. Only
    // automate: begin and end edit belong to a user's gesture, not to the
    // audio thread.
    for (int i = 0; i < reports.count; ++i) CallHost(kHostAutomate, mReports[i].index, 0, nullptr, mReports[i].value);
    if (reports.program) CallHost(kHostAutomate, kParamCurrentProgram, 0, nullptr, programValue);
    // The new program changed most values: told at the host's next idle call.
    if (reports.valuesChanged || reports.program) mBlockProgramChange.store(true, std::memory_order_release);
}

void IPlugVST::AttachInputs(float** inputs, int offset) {
    int next = 0;
    for (int i = 0; i < NInChannels(); ++i) {
        InChannel& ch = GetInChannel(i);
        float* host = ch.connected && inputs != nullptr ? inputs[next++] : nullptr;
        *ch.dest = host != nullptr ? host + offset : ch.scratch.data();
    }
}

void IPlugVST::PrepareBuffers(float** inputs, float** outputs) {
    AttachInputs(inputs, 0);
    int next = 0;
    for (int i = 0; i < NOutChannels(); ++i) {
        OutChannel& ch = GetOutChannel(i);
        if (!ch.connected) continue;
        float* host = outputs != nullptr ? outputs[next++] : nullptr;
        *ch.dest = host != nullptr ? host : ch.scratch.data();
    }
}

template <class LoadInputs, class Emit>
void IPlugVST::RenderThroughScratch(int frames, LoadInputs loadInputs, Emit emit) {
    for (int i = 0; i < NOutChannels(); ++i) *GetOutChannel(i).dest = GetOutChannel(i).scratch.data();
    const int capacity = std::max(GetBlockSize(), 1);
    for (int done = 0; done < frames;) {
        const int n = std::min(capacity, frames - done);
        loadInputs(done, n);
        if (done == 0) {
            // The whole block's pass, so every queued event acts on its own
            // sample; the audio fills the first piece (the base never writes
            // past a scratch buffer).
            Plug().ProcessFloatBlock(GetInData(), GetOutData(), frames);
        } else {
            IPlugBase::ProcessFloatBlock(GetInData(), GetOutData(), n);
        }
        emit(done, n);
        done += n;
    }
}

void IPlugVST::ProcessReplacing(float** inputs, float** outputs, int frames) {
    frames = std::max(frames, 0);
    RunBlock(frames, [&] {
        PrepareBuffers(inputs, outputs);
        Plug().ProcessFloatBlock(GetInData(), GetOutData(), frames);
    });
}

void IPlugVST::ProcessDoubleReplacing(double** inputs, double** outputs, int frames) {
    frames = std::max(frames, 0);
    RunBlock(frames, [&] {
        // Inputs are converted into their scratch buffers, outputs render
        // there and are converted into the host's buffers, piece by piece.
        auto loadInputs = [&](int offset, int n) { ConvertDoubleInputs(0, NInChannels(), inputs, n, offset); };
        int next = 0;
        for (int i = 0; i < NOutChannels(); ++i) {
            OutChannel& ch = GetOutChannel(i);
            ch.hostDouble = ch.connected && outputs != nullptr ? outputs[next++] : nullptr;
        }
        RenderThroughScratch(frames, loadInputs, [&](int offset, int n) {
            for (int i = 0; i < NOutChannels(); ++i) {
                OutChannel& ch = GetOutChannel(i);
                if (ch.hostDouble != nullptr) CopyFloatToDouble(ch.hostDouble + offset, ch.scratch.data(), n);
            }
        });
    });
}

void IPlugVST::ProcessAccumulating(float** inputs, float** outputs, int frames) {
    frames = std::max(frames, 0);
    RunBlock(frames, [&] {
        // Inputs are read in place; each output renders into its scratch
        // buffer, which is then added into the host's buffer.
        auto loadInputs = [&](int offset, int /*n*/) { AttachInputs(inputs, offset); };
        RenderThroughScratch(frames, loadInputs, [&](int offset, int n) {
            int next = 0;
            for (int i = 0; i < NOutChannels(); ++i) {
                OutChannel& ch = GetOutChannel(i);
                if (!ch.connected) continue;
                float* host = outputs != nullptr ? outputs[next++] : nullptr;
                if (host == nullptr) continue;
                for (int s = 0; s < n; ++s) host[offset + s] += ch.scratch[static_cast<size_t>(s)];
            }
        });
    });
}

// ---- Parameters ---------------------------------------------------------------------

void IPlugVST::SetParameterFromHost(VstInt32 index, float value) {
    if (!IsHostParam(index)) return;
    // The host's echo of the plug-in's own report.
    if (IsHostEcho(index)) return;
    // The host's value is already the stored one.
    const float d = Plug().GetParamHostNormalized(index) - value;
    if (d >= -0.001f && d <= 0.001f) return;
    // A range that follows the bank spans its widest range, as in the VST 3
    // module: a value means the same whatever bank or program is loaded.
    Plug().SetParamHostNormalized(index, value);
}

float IPlugVST::GetParameterForHost(VstInt32 index) {
    if (!IsHostParam(index)) return 0.0f;
    int16_t min = 0, max = 0;
    GetParamHostRange(index, &min, &max);
    if (max == min) return 0.0f;
    return static_cast<float>(GetParamRaw(index) - min) / static_cast<float>(max - min);
}

// ---- Host services -------------------------------------------------------------------

const VstTimeInfo* IPlugVST::HostTime(VstInt32 wanted) {
    return reinterpret_cast<const VstTimeInfo*>(CallHost(kHostGetTime, 0, wanted));
}

namespace {
// Beyond what 64 bits hold no position is meaningful.
bool SamplePosUsable(const VstTimeInfo* t) {
    return t != nullptr && t->samplePos > -9.0e18 && t->samplePos < 9.0e18;
}
}  // namespace

int64_t IPlugVST::GetSamplePos() {
    const VstTimeInfo* t = HostTime(0);
    // A negative position is a count-in, as the quarters' are.
    return SamplePosUsable(t) ? std::llround(t->samplePos) : 0;
}

bool IPlugVST::HasSamplePos() { return SamplePosUsable(HostTime(0)); }

double IPlugVST::GetPPQPos() {
    const VstTimeInfo* t = HostTime(VstTimeInfo::kPpqPosValid);
    if (t == nullptr || !(t->flags & VstTimeInfo::kPpqPosValid) || !std::isfinite(t->ppqPos)) return 0.0;
    // A negative position is a count-in before the song's start: kept, so
    // that the pattern waits for position 0 as it does in the VST 3 module.
    return t->ppqPos;
}

bool IPlugVST::HasPPQPos() {
    const VstTimeInfo* t = HostTime(VstTimeInfo::kPpqPosValid);
    return t != nullptr && (t->flags & VstTimeInfo::kPpqPosValid) != 0 && std::isfinite(t->ppqPos);
}

bool IPlugVST::IsTransportPlaying() {
    const VstTimeInfo* t = HostTime(0);
    return t != nullptr && (t->flags & VstTimeInfo::kTransportPlaying) != 0;
}

double IPlugVST::GetTempo() {
    const VstTimeInfo* t = HostTime(VstTimeInfo::kTempoValid);
    if (t == nullptr || !(t->flags & VstTimeInfo::kTempoValid) || !(t->tempo >= 0.0)) return 0.0;
    return t->tempo;
}

void IPlugVST::GetTime(ITimeInfo* info) {
    if (info == nullptr) return;
    const VstTimeInfo* t = HostTime(VstTimeInfo::kMusicalValidMask);
    if (t == nullptr || !(t->flags & VstTimeInfo::kMusicalValidMask)) return;
    info->samplePos = t->samplePos;
    if ((t->flags & VstTimeInfo::kPpqPosValid) && t->ppqPos >= 0.0) info->ppqPos = t->ppqPos;
    if ((t->flags & VstTimeInfo::kTempoValid) && t->tempo > 0.0) info->tempo = t->tempo;
    if ((t->flags & VstTimeInfo::kBarsValid) && t->barStartPos >= 0.0) info->lastBar = t->barStartPos;
    if ((t->flags & VstTimeInfo::kCyclePosValid) && t->cycleStartPos >= 0.0 && t->cycleEndPos >= 0.0) {
        info->cycleStart = t->cycleStartPos;
        info->cycleEnd = t->cycleEndPos;
    }
    if ((t->flags & VstTimeInfo::kTimeSigValid) && t->timeSigNumerator > 0 && t->timeSigDenominator > 0) {
        info->numerator = t->timeSigNumerator;
        info->denominator = t->timeSigDenominator;
    }
    info->transportRunning = (t->flags & VstTimeInfo::kTransportPlaying) != 0;
    info->loopEnabled = (t->flags & VstTimeInfo::kTransportCycleActive) != 0;
}

void IPlugVST::GetTimeSig(int* numerator, int* denominator) {
    if (numerator != nullptr) *numerator = 0;
    if (denominator != nullptr) *denominator = 0;
    const VstTimeInfo* t = HostTime(VstTimeInfo::kTimeSigValid);
    if (t == nullptr || !(t->flags & VstTimeInfo::kTimeSigValid) || t->timeSigNumerator < 0 ||
        t->timeSigDenominator < 0)
        return;
    if (numerator != nullptr) *numerator = t->timeSigNumerator;
    if (denominator != nullptr) *denominator = t->timeSigDenominator;
}

void IPlugVST::BeginInformHostOfParamChange(int index) { CallHost(kHostBeginEdit, index); }

void IPlugVST::InformHostOfParamChange(int index) {
    CallHost(kHostAutomate, index, 0, nullptr, Plug().GetParamHostNormalized(index));
}

void IPlugVST::EndInformHostOfParamChange(int index) { CallHost(kHostEndEdit, index); }

void IPlugVST::InformHostOfProgramParam() {
    if (!SkipsUpdateDisplay(GetHost())) CallHost(kHostUpdateDisplay);
}

void IPlugVST::InformHostOfProgramChange() {
    if (!SkipsUpdateDisplay(GetHost())) CallHost(kHostUpdateDisplay);
}

bool IPlugVST::IsRenderingOffline() { return CallHost(kHostGetCurrentProcessLevel) == kProcessLevelOffline; }

HostCode_t IPlugVST::GetHost() {
    const HostCode_t known = IPlugBase::GetHost();
    if (known != kHostUnidentified) return known;
    char product[kMaxProductStrLen + 1] = {};
    CallHost(kHostGetProductString, 0, 0, product);
    product[kMaxProductStrLen] = '\0';
    SetHostName(product);
    int32_t version = 0;
    if (product[0] != '\0') {
        // major x 10000 + minor x 100 + patch; a negative answer is none.
        const int64_t v = std::max<int64_t>(CallHost(kHostGetVendorVersion), 0);
        const int64_t major = std::min<int64_t>(v / 10000, 0x7FFF);
        version = static_cast<int32_t>(major << 16 | (v / 100 % 100) << 8 | v % 100);
    }
    const HostCode_t code = LookUpHost(GetHostName());
    SetHostIdentity(code, version);
    return code;
}

const char* IPlugVST::HostParamTitle(int index) { return Vst2FixedParamTitle(GetHost(), index); }

void IPlugVST::ResizeGraphics(int width, int height) {
    if (GetGUI() == nullptr) return;
    mEditRect = EditorRectOf(width, height);
    OnEditorResize(width, height);
    CallHost(kHostSizeWindow, width, height);
}

void IPlugVST::PrepareForHost() {
    if (mHostPrepared != 0) return;
    mHostPrepared = 1;
    if (TakesStereoInputOnly(GetHost())) {
        for (int i = 2; i < NInChannels(); ++i) {
            InChannel& ch = GetInChannel(i);
            ch.connected = false;
            *ch.dest = ch.scratch.data();
        }
    }
    mEffect.numInputs = mInputArrangement.numChannels = NInChannels();
    mEffect.numOutputs = mOutputArrangement.numChannels = NOutChannels();
    OnHostIdentified();
}

void IPlugVST::AttachGraphics(IGraphics* graphics) {
    if (graphics == nullptr) return;
    IPlugBase::AttachGraphics(graphics);
    mEffect.flags |= kEffFlagsHasEditor;
    mEditRect = EditorRectOf(graphics->mLogicalWidth, graphics->mLogicalHeight);
}

void IPlugVST::SetLatency(int samples) {
    IPlugBase::SetLatency(samples);
    mEffect.initialDelay = samples;
}

void IPlugVST::SendMidiMsg(const IMidiMsg& msg) {
    if (mInBlock)
        mBlockMidi.Add(msg);
    else
        SendVstMidi(msg);
}

void IPlugVST::SendBlockMidi() {
    // Room for a typical block's MIDI in one list; a larger burst follows in
    // further lists, still in time order.
    constexpr int kListRoom = 256;
    VstMidiEvent events[kListRoom];
    VstEventsBlock<kListRoom> list;
    for (int first = 0; first < mBlockMidi.Count(); first += kListRoom) {
        const int n = std::min(kListRoom, mBlockMidi.Count() - first);
        for (int i = 0; i < n; ++i) {
            events[i] = ToVstMidiEvent(mBlockMidi[first + i]);
            list.events[i] = reinterpret_cast<VstEvent*>(&events[i]);
        }
        list.numEvents = n;
        CallHost(kHostProcessEvents, 0, 0, list.AsVstEvents());
    }
    mBlockMidi.Clear();
}

bool IPlugVST::SendVstMidi(const IMidiMsg& msg) {
    VstMidiEvent event = ToVstMidiEvent(msg);
    VstEventsBlock<1> list;
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&event);
    return CallHost(kHostProcessEvents, 0, 0, list.AsVstEvents()) == 1;
}

bool IPlugVST::SendSysEx(int offset, int size, const uint8_t* data) {
    VstMidiSysexEvent event{};
    event.type = kVstSysExType;
    event.byteSize = sizeof event;
    event.deltaFrames = offset;
    event.dumpBytes = size;
    event.sysexDump = reinterpret_cast<char*>(const_cast<uint8_t*>(data));
    VstEventsBlock<1> list;
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&event);
    return CallHost(kHostProcessEvents, 0, 0, list.AsVstEvents()) == 1;
}

}  // namespace cindral
