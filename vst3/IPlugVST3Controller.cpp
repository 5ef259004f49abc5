// The VST 3 binding's controller side: parameter objects, normalised values
// and value texts, the host's parameter changes, units and the program
// list, and the MIDI controller mapping. Every answer comes from the plug-in
// object's hooks at the time of the call.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/ParamIndex.h"
#include "platform/vst3/Vst3Strings.h"
#include "plugin/Cindral.h"
#include "vst3/IPlugVST3.h"
#include "vst3/IPlugVST3View.h"

namespace cindral {

using namespace vst3;

namespace {

// A host's value outside 0..1 counts as the nearest end; NaN as 0.
double ClampNormalized(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

// Room for any value text or title the hooks give, in UTF-8.
constexpr size_t kTextSize = 4 * 128 + 1;

}  // namespace

// ---- Parameter objects ---------------------------------------------------------------

void IPlugVST3::AddParameters() {
    mParams.clear();
    mParamSlot.fill(-1);
    // The program-change object stands for 581; each id is registered once.
    HostParam program;
    program.info.id = kParamCtrlProgramChange;
    CopyToString128("Program", program.info.title);
    CopyToString128("Program", program.info.shortTitle);
    program.info.stepCount = kProgramCount;
    program.info.defaultNormalizedValue = 0.0;
    program.info.unitId = kRootUnitId;
    program.info.flags = ParameterInfo::kIsProgramChange;
    program.min = 0;
    program.max = kProgramCount - 1;
    mParamSlot[kParamCtrlProgramChange] = 0;
    mParams.push_back(program);
    for (int index = 0; index < kNumHostParams; ++index) {
        if (index == kParamCtrlProgramChange) continue;
        HostParam p;
        if (!MakeHostParameter(index, &p)) continue;
        mParamSlot[static_cast<size_t>(index)] = static_cast<int16_t>(mParams.size());
        mParams.push_back(p);
        // A controller holds its published default until the host moves it:
        // pitch bend its centre, the others 0.
        if (index >= kFirstHostCtrlParam)
            mCtrlValue[static_cast<size_t>(index - kFirstHostCtrlParam)].store(p.info.defaultNormalizedValue,
                                                                               std::memory_order_relaxed);
    }
}

bool IPlugVST3::MakeHostParameter(int index, HostParam* param) {
    int16_t min = 0, max = 0, def = 0;
    char title[kTextSize] = {}, unit[kTextSize] = {};
    GetParamRangeInfo(index, &min, &max, &def, title, sizeof title, unit, sizeof unit);
    if (title[0] == '\0') return false;
    // A range that follows the bank is published at its widest: every value
    // the parameter may take later is one the host can set.
    GetParamHostRange(index, &min, &max);
    ParameterInfo& info = param->info;
    info = ParameterInfo{};
    info.id = static_cast<ParamID>(index);
    // Texts are UTF-8: decoded, not widened byte by byte.
    CopyToString128(title, info.title);
    CopyToString128(unit, info.units);
    info.unitId = GetParamGroup(index);
    const bool automatable = IsParamAutomatable(index);
    param->min = min;
    param->max = max;
    param->list = IsParamList(index);
    if (param->list) {
        // A list counts its steps as entries - 1; its plain value counts from 0.
        info.flags = ParameterInfo::kIsList | (automatable ? ParameterInfo::kCanAutomate : 0);
        info.stepCount = std::max(max - min, 0);
        info.defaultNormalizedValue = 0.0;
    } else {
        // A range counts its values, max - min + 1: the buckets every
        // conversion of a normalised value uses.
        const int steps = max - min + 1;
        info.flags = automatable ? ParameterInfo::kCanAutomate : 0;
        info.stepCount = steps;
        if (steps > 1)
            info.defaultNormalizedValue = static_cast<double>(def - min) / steps;
        else if (max == min)
            info.defaultNormalizedValue = 0.0;
        else
            info.defaultNormalizedValue = static_cast<double>(def - min) / (max - min);
    }
    return true;
}

const IPlugVST3::HostParam* IPlugVST3::FindParameter(ParamID id) const {
    if (id > static_cast<ParamID>(kLastHostParam)) return nullptr;
    const int slot = mParamSlot[id];
    return slot >= 0 ? &mParams[static_cast<size_t>(slot)] : nullptr;
}

int32 IPlugVST3::getParameterCount() { return static_cast<int32>(mParams.size()); }

tresult IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo* info) {
    if (info == nullptr || paramIndex < 0 || paramIndex >= static_cast<int32>(mParams.size())) return kInvalidArgument;
    *info = mParams[static_cast<size_t>(paramIndex)].info;
    return kResultOk;
}

// ---- Values and texts ------------------------------------------------------------------

bool IPlugVST3::Ranges(ParamID id, ParamRanges* r) {
    if (id > static_cast<ParamID>(kLastHostParam)) return false;
    const int index = static_cast<int>(id);
    int16_t hostMin = 0, hostMax = 0, min = 0, max = 0;
    r->follows = GetParamHostRange(index, &hostMin, &hostMax);
    GetParamRangeInfo(index, &min, &max, nullptr, nullptr, 0, nullptr, 0);
    r->hostMin = hostMin;
    r->hostMax = hostMax;
    r->min = min;
    r->max = max;
    // A range that follows the bank may hold a single value for now (one
    // page, one chain): that value is still one to set.
    return r->follows ? hostMax > 0 : IsParamDefined(index);
}

ParamValue IPlugVST3::getParamNormalized(ParamID id) {
    if (id == static_cast<ParamID>(kParamCtrlProgramChange))
        return CurrentProgramNormalized();
    ParamRanges r;
    if (!Ranges(id, &r)) return 0.0;
    // A controller stores nothing in the engine: it holds what the host last gave it.
    if (id >= static_cast<ParamID>(kFirstHostCtrlParam))
        return mCtrlValue[id - kFirstHostCtrlParam].load(std::memory_order_relaxed);
    // Over the published range: the widest for a range that follows the bank.
    return Plug().GetParamHostNormalized(static_cast<int>(id));
}

tresult IPlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
    if (string == nullptr) return kInvalidArgument;
    ParamRanges r;
    if (!Ranges(id, &r)) return kResultFalse;
    const int index = static_cast<int>(id);
    const int n = std::max(r.hostMax - r.hostMin, 0);
    // The value's bucket, counted from the minimum; 1.0 is the last value,
    // not one past it.
    const int k = std::clamp(static_cast<int>((n + 1) * ClampNormalized(valueNormalized)), 0, n);
    // A value beyond the current range shows as the one the engine keeps.
    const int value = std::clamp(r.hostMin + k, static_cast<int>(r.min), std::max(r.min, r.max));
    char text[kTextSize] = {};
    GetParamValueString(index, text, sizeof text, value - r.min, 0);
    CopyToString128(text, string);
    return kResultOk;
}

tresult IPlugVST3::getParamValueByString(ParamID id, TChar* string, ParamValue* valueNormalized) {
    if (string == nullptr || valueNormalized == nullptr) return kInvalidArgument;
    const HostParam* p = FindParameter(id);
    ParamRanges r;
    if (p == nullptr || !Ranges(id, &r)) return kResultFalse;
    const int index = static_cast<int>(id);
    char text[kTextSize] = {};
    Utf16ToUtf8(string, 128, text, sizeof text);
    const int n = std::max(r.hostMax - r.hostMin, 0);
    // The program object's normalised value is the program / 128.
    const double scale = index == kParamCtrlProgramChange ? kProgramCount : std::max(n, 1);
    auto answer = [&](double plain) {
        *valueNormalized = n > 0 ? (plain - r.hostMin) / scale : 0.0;
        return kResultOk;
    };
    // One of the parameter's own value texts, as the host shows them.
    char candidate[kTextSize];
    for (int k = 0; k <= r.max - r.min; ++k) {
        GetParamValueString(index, candidate, sizeof candidate, k, 0);
        if (std::strcmp(candidate, text) == 0) return answer(r.min + k);
    }
    // A number is read as the texts show it: "2" is the program shown as 2.
    bool found = false;
    const int shown = GetParamFromString(index, text, &found);
    if (found) return answer(shown);
    // A range also takes a plain number beyond what it shows.
    double plain = 0.0;
    if (p->list || !ReadWholeNumber(text, &plain)) return kResultFalse;
    return answer(std::clamp(plain, static_cast<double>(r.min), static_cast<double>(std::max(r.min, r.max))));
}

ParamValue IPlugVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    const HostParam* p = FindParameter(id);
    if (p == nullptr) return valueNormalized;
    const double x = ClampNormalized(valueNormalized);
    if (p->info.flags & ParameterInfo::kIsProgramChange)
        return std::min(std::floor(x * kProgramCount), static_cast<double>(kProgramCount - 1));
    // The same buckets as the engine's setter, the last one ending at the top.
    const int n = std::max(p->max - p->min, 0);
    const double k = std::min(std::floor(x * (n + 1)), static_cast<double>(n));
    return p->list ? k : p->min + k;
}

ParamValue IPlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    ParamRanges r;
    if (!Ranges(id, &r)) return plainValue;
    if (r.hostMax == r.hostMin) return 0.0;
    // A list's plain value counts from 0, a range's from its minimum.
    if (IsParamList(static_cast<int>(id))) return plainValue / (r.hostMax - r.hostMin);
    return (plainValue - r.hostMin) / (r.hostMax - r.hostMin);
}

// ---- The host's changes ------------------------------------------------------------------

tresult IPlugVST3::setParamNormalized(ParamID id, ParamValue value) {
    DeliverBlockProgramChange();
    return ApplyHostValue(id, value, false);
}

int IPlugVST3::HostControllerChannel() {
    // On the input channel when one is chosen: the engine's input filter
    // drops what arrives on any other. Else on the output channel.
    const int in = GetParamForHost(kParamMidiInChannel);
    if (in >= 0 && in <= 15) return in;
    return std::clamp(GetParamForHost(kParamMidiOutChannel), 0, 15);
}

tresult IPlugVST3::ApplyHostValue(ParamID id, ParamValue value, bool inProcess) {
    if (id == kBypassId) {
        SetBypassed(value != 0.0);
        return kResultFalse;
    }
    ParamRanges r;
    if (!Ranges(id, &r)) return kResultFalse;
    const int index = static_cast<int>(id);
    // The echo of a change the plug-in reported itself.
    if (IsHostEcho(index)) return kResultOk;
    const double x = ClampNormalized(value);
    if (index < kFirstHostCtrlParam) {
        if (index != kParamOperationMode) {
            // Over the published range; the engine reacts only to a change.
            Plug().SetParamHostNormalized(index, x);
            return kResultOk;
        }
        const int before = GetParamRaw(index);
        SetParamNormalizedRaw(index, static_cast<float>(x));
        // A switch reloads the bank: every value the host shows is stale.
        if (GetParamRaw(index) != before) RestartComponent(kParamValuesChanged);
        return kResultOk;
    }
    std::atomic<double>& last = mCtrlValue[static_cast<size_t>(index - kFirstHostCtrlParam)];
    if (index == kParamCtrlProgramChange) {
        // The program compares with the program as it stands: a chain may
        // have moved on since the host last set it.
        const bool repeated = last.exchange(x, std::memory_order_relaxed) == x;
        if (repeated && inProcess) return kResultOk;
        const int program = std::min(static_cast<int>(static_cast<float>(x) * kProgramCount), kProgramCount - 1);
        if (!(inProcess && program == GetCurrentProgramIndex())) ChangeProgram(program);
        return kResultOk;
    }
    // The process call hands each of its points over itself.
    if (inProcess) return kResultOk;
    return SetControllerFromHost(index, x);
}

namespace {

// What identifies a controller's message: the 14-bit bend, or the 7-bit value.
int ControllerData(int index, double x) {
    const auto v7 = static_cast<int>(std::min(x * 128.0, 127.0));
    if (index != kParamCtrlPitchBend) return v7;
    return v7 << 7 | static_cast<int>(std::min(x * 16384.0 - v7 * 128.0, 127.0));
}

// A value the host gave the controller, as it waits for its twin in the
// next process call: the process call's count then, and the data.
constexpr uint64_t kPendingValid = uint64_t{1} << 14;
uint64_t PackPending(int data, uint32_t call) {
    return uint64_t{call} << 32 | kPendingValid | static_cast<uint64_t>(data & 0x3FFF);
}

}  // namespace

bool IPlugVST3::ControllerMessage(int index, double x, int32 offset, IMidiMsg* m) {
    const auto c = static_cast<uint8_t>(HostControllerChannel());
    const auto v7 = static_cast<uint8_t>(std::min(x * 128.0, 127.0));
    switch (index) {
        case kParamCtrlModWheel: *m = {offset, static_cast<uint8_t>(0xB0 | c), 1, v7}; return true;
        case kParamCtrlSustain: *m = {offset, static_cast<uint8_t>(0xB0 | c), 64, v7}; return true;
        case kParamCtrlAllNotesOff: *m = {offset, static_cast<uint8_t>(0xB0 | c), 123, v7}; return true;
        case kParamCtrlAfterTouch: *m = {offset, static_cast<uint8_t>(0xD0 | c), v7, 0}; return true;
        case kParamCtrlPitchBend: {
            const auto lsb = static_cast<uint8_t>(std::min(x * 16384.0 - v7 * 128.0, 127.0));
            *m = {offset, static_cast<uint8_t>(0xE0 | c), lsb, v7};
            return true;
        }
        // A pressure value without its key forms no polyphonic-pressure message.
        default: return false;
    }
}

tresult IPlugVST3::SetControllerFromHost(int index, double x) {
    const auto k = static_cast<size_t>(index - kFirstHostCtrlParam);
    const uint32_t now = mProcessCalls.load(std::memory_order_relaxed);
    const bool repeated = mCtrlValue[k].exchange(x, std::memory_order_relaxed) == x;
    // A host hands a value to the controller and to the processor alike
    // (a restore, its own editor): the processor's twin of it, in the next
    // process call, must not act again. The first call with the value the
    // last process call took is the host keeping its controller in step: it
    // has no twin, and a repeated value after it is a player's.
    uint32_t pointCall = now;
    const bool echoOfPoint = repeated && mCtrlPointCall[k].compare_exchange_strong(
                                             pointCall, UINT32_MAX, std::memory_order_relaxed);
    if (!echoOfPoint) mCtrlPending[k].store(PackPending(ControllerData(index, x), now), std::memory_order_relaxed);
    // The value the controller holds already sends nothing: nobody played it.
    if (repeated) return kResultOk;
    IMidiMsg m;
    if (ControllerMessage(index, x, 0, &m)) ProcessMidiMsg(m);
    return kResultOk;
}

void IPlugVST3::ApplyControllerPoint(int index, double value, int32 offset, uint32_t call) {
    const double x = ClampNormalized(value);
    const auto k = static_cast<size_t>(index - kFirstHostCtrlParam);
    mCtrlValue[k].store(x, std::memory_order_relaxed);
    mCtrlPointCall[k].store(call, std::memory_order_relaxed);
    // The twin of a value the controller took since the last process call
    // began acted (or was an echo) there already.
    const uint64_t pending = mCtrlPending[k].load(std::memory_order_relaxed);
    if (pending == PackPending(ControllerData(index, x), call - 1)) {
        mCtrlPending[k].store(0, std::memory_order_relaxed);
        return;
    }
    // Every other point is a message the host hands over, a repeated value
    // included: an all-notes-off carries the 0 it held before.
    IMidiMsg m;
    if (ControllerMessage(index, x, offset, &m)) ProcessMidiMsg(m);
}

tresult IPlugVST3::getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                               ParamID* id) {
    if (id == nullptr) return kInvalidArgument;
    if (busIndex != 0) return kResultFalse;
    const int in = GetParamForHost(kParamMidiInChannel);
    if (in != -1 && channel != in) return kResultFalse;
    switch (midiControllerNumber) {
        case kCtrlModWheel: *id = kParamCtrlModWheel; return kResultOk;
        case kCtrlSustainOnOff: *id = kParamCtrlSustain; return kResultOk;
        case kCtrlAllNotesOff: *id = kParamCtrlAllNotesOff; return kResultOk;
        case kCtrlAfterTouch: *id = kParamCtrlAfterTouch; return kResultOk;
        case kCtrlPitchBend: *id = kParamCtrlPitchBend; return kResultOk;
        case kCtrlProgramChange: *id = kParamCtrlProgramChange; return kResultOk;
        case kCtrlPolyPressure: *id = kParamCtrlPolyPressure; return kResultOk;
        default: return kResultFalse;
    }
}

// ---- Editor and knobs -----------------------------------------------------------------------

IPlugView* IPlugVST3::createView(FIDString name) {
    if (!IsEditorEnabled() || name == nullptr || std::strcmp(name, kEditorViewType) != 0) return nullptr;
    auto* view = new (std::nothrow) IPlugVST3View(*this);
    if (view == nullptr) return nullptr;
    mOpenView = view;
    mViewFrame = nullptr;
    return view;
}

tresult IPlugVST3::setKnobMode(KnobMode mode) {
    if (mode < kCircularMode || mode > kLinearMode) return kResultFalse;
    return kResultOk;
}

tresult IPlugVST3::openHelp(TBool /*onlyCheck*/) { return kResultFalse; }
tresult IPlugVST3::openAboutBox(TBool /*onlyCheck*/) { return kResultFalse; }

// ---- Units and the program list ------------------------------------------------------------

int32 IPlugVST3::getUnitCount() { return GetNumParamGroups(); }

tresult IPlugVST3::getUnitInfo(int32 unitIndex, UnitInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    if (unitIndex < 0 || unitIndex >= GetNumParamGroups()) return kResultFalse;
    *info = UnitInfo{};
    if (unitIndex == 0) {
        info->id = kRootUnitId;
        info->parentUnitId = kNoParentUnitId;
        info->programListId = kProgramListId;
        CopyToString128(GetEffectName(), info->name);
    } else {
        info->id = unitIndex;
        info->parentUnitId = kRootUnitId;
        info->programListId = kNoProgramListId;
        CopyToString128(GetParamGroupName(unitIndex), info->name);
    }
    return kResultOk;
}

int32 IPlugVST3::getProgramListCount() { return 1; }

tresult IPlugVST3::getProgramListInfo(int32 listIndex, ProgramListInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    if (listIndex != 0) return kResultFalse;
    *info = ProgramListInfo{};
    info->id = kProgramListId;
    CopyToString128(kProgramListName, info->name);
    info->programCount = kProgramCount;
    return kResultOk;
}

tresult IPlugVST3::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
    if (name == nullptr) return kInvalidArgument;
    if (listId != kProgramListId || programIndex < 0 || programIndex >= kProgramCount) return kResultFalse;
    char text[kTextSize] = {};
    GetProgramNameAt(programIndex, text, sizeof text);
    CopyToString128(text, name);
    return kResultOk;
}

tresult IPlugVST3::getProgramInfo(ProgramListID, int32, CString, String128) { return kNotImplemented; }
tresult IPlugVST3::hasProgramPitchNames(ProgramListID, int32) { return kNotImplemented; }
tresult IPlugVST3::getProgramPitchName(ProgramListID, int32, int16, String128) { return kNotImplemented; }
tresult IPlugVST3::setUnitProgramData(int32, int32, IBStream*) { return kNotImplemented; }

UnitID IPlugVST3::getSelectedUnit() { return kRootUnitId; }

tresult IPlugVST3::selectUnit(UnitID unitId) { return unitId == kRootUnitId ? kResultOk : kResultFalse; }

tresult IPlugVST3::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 /*channel*/, UnitID* unitId) {
    if (unitId == nullptr) return kInvalidArgument;
    if (type != kMediaEvent || dir != kDirInput || busIndex != 0) return kResultFalse;
    *unitId = kRootUnitId;
    return kResultOk;
}

}  // namespace cindral
