// The VST 3 module's one factory: it describes the module and its one class,
// the plug-in object, and makes instances of it. It lives in static storage
// for as long as the module is loaded, so a host that releases it to 0 and
// asks again never gets freed memory.
#pragma once

#include <atomic>

#include "platform/vst3/Vst3Factory.h"

namespace cindral {

class PluginFactory : public vst3::IPluginFactory3 {
public:
    // The module's factory. Any thread.
    static PluginFactory& Instance();

    // ---- FUnknown (any thread). The count never frees the factory.
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    // ---- IPluginFactory, 2 and 3 (the host's main thread)
    vst3::tresult getFactoryInfo(vst3::PFactoryInfo* info) override;
    vst3::int32 countClasses() override;
    vst3::tresult getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
    // A new plug-in object answering `iid`, with one reference for the caller.
    vst3::tresult createInstance(vst3::FIDString cid, vst3::FIDString iid, void** obj) override;
    vst3::tresult getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;
    vst3::tresult getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override;
    // Accepted; the plug-in needs nothing from it yet.
    vst3::tresult setHostContext(vst3::FUnknown* context) override;

private:
    PluginFactory() = default;
    std::atomic<vst3::uint32> mRefCount{0};
};

}  // namespace cindral
