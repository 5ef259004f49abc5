/*
 * Describes the module and its single plug-in class to a VST 3 host, and makes instances of that
 * class. Instance hands out one static factory, and the reference count only tracks addRef and
 * release; it never frees it. Each of the three class-info calls zeroes its record, fills the
 * fields they all share through FillCommon, then adds name, flags, subcategory and version
 * strings, as 8-bit text or converted to UTF-16. createInstance accepts only the plug-in's class
 * id and leaves the caller the one reference its interface query adds.
 */
#include "vst3/PluginFactory.h"

#include <cstring>
#include <new>

#include "engine/TextCopy.h"
#include "engine/Version.h"
#include "platform/vst3/Vst3Strings.h"
#include "plugin/Cindral.h"
#include "vst3/IPlugVST3.h"

#ifndef CINDRAL_VENDOR_URL
#error "the build names the vendor's web address (CINDRAL_VENDOR_URL)"
#endif
#ifndef CINDRAL_VENDOR_EMAIL
#error "the build names the vendor's e-mail address (CINDRAL_VENDOR_EMAIL)"
#endif

namespace cindral {

using namespace vst3;

namespace {

constexpr const char* kSdkVersion = "VST 3.7.1";
constexpr uint32 kClassFlags = kClassSimpleModeSupported;

// Copies `text` into a fixed field, zero-padded, always terminated.
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
    // Zeroing first leaves every byte after the copied text zero, not only the terminator.
    std::memset(field, 0, N);
    CopyText(field, N, text);
}

// Serves PClassInfo, PClassInfo2 and PClassInfoW alike, since each has cid, cardinality and
// category fields of the same kinds.
template <class Info>
void FillCommon(Info* info) {
    CopyTuid(IPlugVST3::kClassId, info->cid);
    info->cardinality = kManyInstances;
    CopyField(info->category, kAudioModuleClass);
}

}  // namespace

PluginFactory& PluginFactory::Instance() {
    // Made on the first call, without a lock of ours: the run time makes
    // function-local statics once.
    static PluginFactory factory;
    return factory;
}

tresult PluginFactory::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (SameTuid(iid, FUnknown::iid) || SameTuid(iid, IPluginFactory::iid) || SameTuid(iid, IPluginFactory2::iid) ||
        SameTuid(iid, IPluginFactory3::iid)) {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PluginFactory::addRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 PluginFactory::release() {
    // compare_exchange_weak reloads n when another thread changed the count in between, and the
    // loop retries with that value. At 0 the count stays as it is and 0 is returned: a count of 1
    // released twice answers 0, then 0 again.
    uint32 n = mRefCount.load(std::memory_order_relaxed);
    // A host releasing more than it holds must not wrap the count.
    while (n > 0 && !mRefCount.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) {
    }
    return n > 0 ? n - 1 : 0;
}

tresult PluginFactory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    CopyField(info->vendor, IPlugBase::kVendorName);
    CopyField(info->url, CINDRAL_VENDOR_URL);
    CopyField(info->email, CINDRAL_VENDOR_EMAIL);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

// With one class, the class-info calls answer only index 0 and reject any other with
// kInvalidArgument.
int32 PluginFactory::countClasses() { return 1; }

tresult PluginFactory::getClassInfo(int32 index, PClassInfo* info) {
    if (info == nullptr || index != 0) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    FillCommon(info);
    CopyField(info->name, IPlugBase::kEffectName);
    return kResultOk;
}

tresult PluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (info == nullptr || index != 0) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    FillCommon(info);
    CopyField(info->name, IPlugBase::kEffectName);
    info->classFlags = kClassFlags;
    CopyField(info->subCategories, kSubCategoryInstrumentSynth);
    // The vendor stays empty: the factory's applies.
    CopyField(info->version, kVersionText.data());
    CopyField(info->sdkVersion, kSdkVersion);
    return kResultOk;
}

tresult PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    if (info == nullptr || index != 0) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    FillCommon(info);
    // 64 is the size of the UTF-16 fields in char16 units, not in bytes.
    Utf8ToUtf16(IPlugBase::kEffectName, info->name, 64);
    info->classFlags = kClassFlags;
    CopyField(info->subCategories, kSubCategoryInstrumentSynth);
    Utf8ToUtf16(kVersionText.data(), info->version, 64);
    Utf8ToUtf16(kSdkVersion, info->sdkVersion, 64);
    return kResultOk;
}

tresult PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    // Any other class id answers kNoInterface with *obj already null.
    if (!SameTuid(cid, IPlugVST3::kClassId)) return kNoInterface;
    // Nothing may be thrown into the host.
    try {
        Cindral* plug = Cindral::Create();
        if (plug == nullptr) return kOutOfMemory;
        IAudioProcessor* processor = plug;
        // If the query succeeds, the release below leaves exactly the reference the caller now
        // holds. If it fails, *obj receives no reference, and the release drops the object.
        const tresult result = processor->queryInterface(iid, obj);
        // The caller holds the one reference the query added; without it the
        // object goes here.
        processor->release();
        return result;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (...) {
        return kInternalError;
    }
}

// The context is not stored, so no reference is taken on it.
tresult PluginFactory::setHostContext(FUnknown* /*context*/) { return kResultOk; }

}  // namespace cindral
