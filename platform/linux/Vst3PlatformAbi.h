// What the VST 3 interfaces and modules look like on Linux (and macOS), where they differ
// from Windows: the result codes, the byte layout of interface IDs and the
// module's library and entry points. The
// build puts platform/linux or platform/win32 on the include path, so
// platform/vst3/Vst3Base.h picks up the one of the platform it builds for.
#pragma once

#include <cstdint>

// The calling convention the published headers name on every interface
// method and on GetPluginFactory: on Linux the plain System V one, so it
// spells nothing.
#define PLUGIN_API

namespace cindral::vst3::abi {

constexpr std::int32_t kResultOk = 0;
constexpr std::int32_t kResultFalse = 1;
constexpr std::int32_t kInvalidArgument = 2;
constexpr std::int32_t kNotImplemented = 3;
constexpr std::int32_t kInternalError = 4;
constexpr std::int32_t kNotInitialized = 5;
constexpr std::int32_t kOutOfMemory = 6;
constexpr std::int32_t kNoInterface = -1;

// Where byte `index` (0..15) of an ID's memory form comes from: the word
// (0..3) and the bit shift of the byte within it. Here the four words stand
// in order, each most significant byte first.
constexpr int IdWord(int index) { return index / 4; }
constexpr int IdShift(int index) { return 24 - 8 * (index % 4); }

// The module around the interfaces: where a bundle keeps its library
// (Contents/<machine><suffix>/<name><extension>) and the entry points a host
// calls after loading it and before unloading it.
constexpr const char* kBundleLibraryFolderSuffix = "-linux";
constexpr const char* kBundleLibraryExtension = ".so";
constexpr const char* kModuleEntryName = "ModuleEntry";
constexpr const char* kModuleExitName = "ModuleExit";

// The one platform type a view of ours attaches to: the host's X11 window,
// which our window embeds in.
constexpr const char* kViewPlatformType = "X11EmbedWindowID";

// Calls the entry point found by kModuleEntryName: ModuleEntry takes the
// loader's handle.
inline bool EnterModule(void* entry, void* libraryHandle) {
    return reinterpret_cast<bool (*)(void*)>(entry)(libraryHandle);
}

}  // namespace cindral::vst3::abi
