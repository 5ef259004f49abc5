// The plug-in factory a VST 3 module hands out from GetPluginFactory, and the
// records that describe the module and its classes.
#pragma once

#include "platform/vst3/Vst3Base.h"

namespace cindral::vst3 {

struct PFactoryInfo {
    static constexpr int32 kNoFlags = 0;
    static constexpr int32 kClassesDiscardable = 0x1;
    static constexpr int32 kLicenseCheck = 0x2;
    static constexpr int32 kComponentNonDiscardable = 0x8;
    static constexpr int32 kUnicode = 0x10;  // class names come in UTF-16 through getClassInfoUnicode

    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320 &&
              offsetof(PFactoryInfo, flags) == 448);

// Class cardinality.
constexpr int32 kManyInstances = 0x7FFFFFFF;

// Class flags of PClassInfo2 and PClassInfoW.
constexpr uint32 kClassDistributable = 0x1;
constexpr uint32 kClassSimpleModeSupported = 0x2;

// Class categories.
constexpr const char* kAudioModuleClass = "Audio Module Class";
constexpr const char* kComponentControllerClass = "Component Controller Class";

// Sub-categories, joined with '|'.
constexpr const char* kSubCategoryFx = "Fx";
constexpr const char* kSubCategoryInstrument = "Instrument";
constexpr const char* kSubCategoryInstrumentSynth = "Instrument|Synth";

struct PClassInfo {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20 &&
              offsetof(PClassInfo, name) == 52);

struct PClassInfo2 {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, cardinality) == 16 && offsetof(PClassInfo2, category) == 20 &&
              offsetof(PClassInfo2, name) == 52 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);

// As PClassInfo2, with the name, vendor and versions in UTF-16.
struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char16 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
static_assert(offsetof(PClassInfoW, cardinality) == 16 && offsetof(PClassInfoW, category) == 20 &&
              offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
              offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);

// The host calls the factory on its main thread, the one that loaded the module.
struct IPluginFactory : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

    virtual tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) = 0;           // #3
    virtual int32 PLUGIN_API countClasses() = 0;                                 // #4
    virtual tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) = 0;  // #5
    // Both IDs are 16 raw bytes, not text.
    virtual tresult PLUGIN_API createInstance(FIDString cid, FIDString interfaceId, void** obj) = 0;  // #6
};

struct IPluginFactory2 : IPluginFactory {
    static constexpr Tuid iid = MakeTuid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

    virtual tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) = 0;  // #7
};

struct IPluginFactory3 : IPluginFactory2 {
    static constexpr Tuid iid = MakeTuid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

    virtual tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;  // #8
    // On Linux the context may offer the host's run loop.
    virtual tresult PLUGIN_API setHostContext(FUnknown* context) = 0;  // #9
};

// ---- The exports of a Linux module ------------------------------------------------
// A host loads the module, looks up all three by name, calls ModuleEntry with
// the loader's handle (false: the load failed), then GetPluginFactory, which
// hands out the factory with one reference for the caller. Before unloading
// it releases every object and the factory and calls ModuleExit. Entry and
// exit may nest when a module is loaded more than once; ModuleExit answers
// false when it would go below the entries.

using ModuleEntryFunc = bool (*)(void* libraryHandle);
using ModuleExitFunc = bool (*)();
using GetFactoryProc = IPluginFactory*(PLUGIN_API*)();

// On Windows the entry points are InitDll (without the handle) and ExitDll
// (Vst3PlatformAbi.h); abi::EnterModule calls either.
constexpr const char* kModuleEntryName = abi::kModuleEntryName;
constexpr const char* kModuleExitName = abi::kModuleExitName;
constexpr const char* kGetFactoryName = "GetPluginFactory";

}  // namespace cindral::vst3
