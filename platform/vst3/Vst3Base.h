// The ground every VST 3 interface stands on, as a Linux x86_64 host sees it
// (what differs on 64-bit Windows is in platform/*/Vst3PlatformAbi.h):
// scalar types, result codes, interface IDs, FUnknown and IPluginBase.
//
// How these declarations stay binary-compatible with real hosts:
// - Interfaces are structs of pure virtual methods, base first, with no data
//   and no virtual destructor (a destructor would take two vtable slots).
//   Slots follow declaration order, so never reorder, insert or remove a
//   method; tests/platform pins every slot number.
// - Every method is declared PLUGIN_API, as in the published headers: the
//   plain System V convention on Linux, __stdcall on Windows (each
//   platform's Vst3PlatformAbi.h says which).
// - A parameter the host passes by reference arrives as a pointer. We declare
//   it as a pointer (the same bits) so the receiver can refuse a null one
//   instead of binding a null reference.
// - Records use natural alignment, which is what 64-bit Linux hosts use;
//   every size and offset is asserted where the record is declared.
// - Strings are UTF-16 in char16_t, never wchar_t (4 bytes on Linux).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Vst3PlatformAbi.h"

namespace cindral::vst3 {

// ---- Scalar types ----------------------------------------------------------

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

using tresult = int32;
using TBool = uint8;  // 0 or 1
using char8 = char;
using char16 = char16_t;
using TChar = char16_t;
using String128 = char16_t[128];  // NUL-terminated, so at most 127 units of text
using FIDString = const char*;    // an 8-bit text, or 16 raw ID bytes where an ID is passed
using CString = const char*;

using ParamID = uint32;
using ParamValue = double;
using UnitID = int32;
using ProgramListID = int32;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using CtrlNumber = int16;
using TSamples = int64;
using TQuarterNotes = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using UCoord = int32;
using KnobMode = int32;

static_assert(sizeof(char16) == 2);
static_assert(sizeof(TBool) == 1);
static_assert(sizeof(String128) == 256);

// ---- Result codes ----------------------------------------------------------
// The platform's values (Vst3PlatformAbi.h): Windows hosts use COM codes,
// Linux hosts small numbers, so always compare against these names, never
// against a number.

constexpr tresult kResultOk = abi::kResultOk;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = abi::kResultFalse;
constexpr tresult kInvalidArgument = abi::kInvalidArgument;
constexpr tresult kNotImplemented = abi::kNotImplemented;
constexpr tresult kInternalError = abi::kInternalError;
constexpr tresult kNotInitialized = abi::kNotInitialized;
constexpr tresult kOutOfMemory = abi::kOutOfMemory;
constexpr tresult kNoInterface = abi::kNoInterface;

// ---- Interface and class IDs ------------------------------------------------
// An interface ID is four 32-bit words, laid out in memory by the platform's
// rule (Vst3PlatformAbi.h): on Linux the words in order, each most
// significant byte first; on Windows COM's layout, which shuffles the first
// eight bytes. Hosts compare IDs as raw bytes.

using TUID = char[16];  // the form an ID takes as an argument or a record field

struct Tuid {
    char bytes[16];

    const char* data() const { return bytes; }
    constexpr bool operator==(const Tuid&) const = default;
};

// The published words of an interface ID, laid out by the platform's rule.
// Any thread.
constexpr Tuid MakeTuid(uint32 w1, uint32 w2, uint32 w3, uint32 w4) {
    const uint32 words[4] = {w1, w2, w3, w4};
    Tuid id{};
    for (int i = 0; i < 16; ++i) id.bytes[i] = static_cast<char>((words[abi::IdWord(i)] >> abi::IdShift(i)) & 0xFF);
    return id;
}

// An ID given as its 16 memory bytes, the same on every platform (written
// here as four words, most significant byte first): a class ID defined by
// its bytes keeps them on Windows too. Any thread.
constexpr Tuid MakeTuidFromBytes(uint32 b0to3, uint32 b4to7, uint32 b8to11, uint32 b12to15) {
    const uint32 words[4] = {b0to3, b4to7, b8to11, b12to15};
    Tuid id{};
    for (int i = 0; i < 16; ++i) id.bytes[i] = static_cast<char>((words[i / 4] >> (24 - 8 * (i % 4))) & 0xFF);
    return id;
}

// True when the 16 bytes at `raw` are `id`. A null `raw` matches nothing,
// since hosts may pass one. Any thread.
inline bool SameTuid(const void* raw, const Tuid& id) {
    return raw != nullptr && std::memcmp(raw, id.bytes, sizeof id.bytes) == 0;
}

// Writes `id` into a 16-byte field or out-argument. Any thread.
inline void CopyTuid(const Tuid& id, TUID out) { std::memcpy(out, id.bytes, sizeof id.bytes); }

// ---- FUnknown and IPluginBase ----------------------------------------------

// Reference counting and interface lookup, slots 0-2 of every interface.
// A new object starts with one reference. queryInterface adds a reference and
// answers kResultOk, or sets *obj to null and answers kNoInterface; it must
// hand out the address of the base subobject that matches the ID.
struct FUnknown {
    static constexpr Tuid iid = MakeTuid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

    virtual tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) = 0;  // #0
    virtual uint32 PLUGIN_API addRef() = 0;                                             // #1, returns the new count
    virtual uint32 PLUGIN_API release() = 0;                                            // #2, returns the new count
};

// IComponent and IEditController both derive from this without virtual
// inheritance, so a single-component object carries two of these vtables;
// both must reach one initialize and one terminate.
struct IPluginBase : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

    // The context is the host; it offers IHostApplication. On any answer but
    // kResultOk the host releases the object without calling terminate.
    virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;  // #3
    virtual tresult PLUGIN_API terminate() = 0;                    // #4
};

}  // namespace cindral::vst3
