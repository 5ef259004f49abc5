// What the VST 3 interfaces and modules look like on 64-bit Windows, where they differ
// from Linux: the COM result codes, the COM byte layout of interface IDs and
// the module's library and entry points.
// The build puts platform/win32 or platform/linux on the include path, so
// platform/vst3/Vst3Base.h picks up the one of the platform it builds for.
#pragma once

#include <cstdint>

// The calling convention the published headers name on every interface
// method and on GetPluginFactory: __stdcall. x64 Windows has a single
// convention, so the compiler takes the word and changes nothing; it stands
// where the interfaces are declared, as a host's own headers have it.
#define PLUGIN_API __stdcall

namespace cindral::vst3::abi {

constexpr std::int32_t kResultOk = 0;
constexpr std::int32_t kResultFalse = 1;
constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057);
constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80004001);
constexpr std::int32_t kInternalError = static_cast<std::int32_t>(0x80004005);
constexpr std::int32_t kNotInitialized = static_cast<std::int32_t>(0x8000FFFF);
constexpr std::int32_t kOutOfMemory = static_cast<std::int32_t>(0x8007000E);
constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002);

// Where byte `index` (0..15) of an ID's memory form comes from: the word
// (0..3) and the bit shift of the byte within it. COM's layout: bytes 0-3
// are the first word least significant byte first, bytes 4-5 the second
// word's high half and 6-7 its low half, each least significant byte first;
// bytes 8-15 are the last two words most significant byte first.
constexpr int IdWord(int index) { return index < 4 ? 0 : index < 8 ? 1 : index / 4; }
constexpr int IdShift(int index) {
    constexpr int kComShifts[8] = {0, 8, 16, 24, 16, 24, 0, 8};
    return index < 8 ? kComShifts[index] : 24 - 8 * (index % 4);
}

// The module around the interfaces: where a bundle keeps its library
// (Contents/<machine><suffix>/<name><extension>) and the entry points a host
// calls after loading it and before unloading it.
constexpr const char* kBundleLibraryFolderSuffix = "-win";
constexpr const char* kBundleLibraryExtension = ".vst3";
constexpr const char* kModuleEntryName = "InitDll";
constexpr const char* kModuleExitName = "ExitDll";

// The one platform type a view of ours attaches to: the host's HWND, whose
// child our window is.
constexpr const char* kViewPlatformType = "HWND";

// Calls the entry point found by kModuleEntryName: InitDll takes nothing.
inline bool EnterModule(void* entry, void* /*libraryHandle*/) { return reinterpret_cast<bool (*)()>(entry)(); }

}  // namespace cindral::vst3::abi
